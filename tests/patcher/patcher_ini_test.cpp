// The INI reader and the profile answers it relies on.
#include <gtest/gtest.h>

#include "fake_ui.h"
#include "harness/game_run.h"
#include "patcher/ini.h"
#include "patcher/my_error.h"
#include "patcher/profile.h"

namespace {

// A section whose key list takes exactly `bytes` of list data (names plus their NULs).
std::string KeysTaking(size_t bytes) {
  std::string out = "[S]\n";
  size_t used = 0;
  int i = 0;
  // A full key costs 101 bytes and the last one takes what is left: for 4093 bytes, 40 keys cost
  // 4040, and a final name of 52 characters plus its NUL takes the other 53.
  while (used < bytes) {
    size_t left = bytes - used;
    size_t len = left > 101 ? 100 : left - 1;  // each key costs len + 1
    if (left > 101 && left - 101 < 2) len = 98;
    // The running number keeps the names distinct; a repeated key would make Read throw before the
    // size could matter.
    std::string key = "k" + std::to_string(i++);
    key += std::string(len - key.size(), 'x');
    out += key + "=v\n";
    used += len + 1;
  }
  return out;
}

struct Case {
  const char* name;
  std::string content;  // "" with missing = true: no file at all
  bool missing;
  bool readOk;
  int errorLine;                                            // my_error expected from Read: its line, else 0
  std::vector<std::pair<std::string, std::string>> values;  // "section/key" -> value ("-": absent)
};

TEST(PatcherIni, ReadTable) {
  std::string dir = harness::ScratchDir("patcher_ini");
  patcher::SetModuleFileNameForTest("/opt/tool/patcher");
  // clang-format off
  std::vector<Case> cases = {
      {"missing file", "", true, false, 0, {}},
      {"no sections", "name=x\n", false, false, 0, {}},
      {"plain", "[ApplicationInfo]\r\nname = Zazi \r\nbasename=game\r\n", false, true, 0,
       {{"ApplicationInfo/name", "Zazi"}, {"ApplicationInfo/basename", "game"}, {"ApplicationInfo/other", "-"}}},
      {"empty unrelated section fails", "[ApplicationInfo]\nname=x\n[Empty]\n", false, false, 0, {}},
      {"value of 1022 bytes", "[S]\nv=" + std::string(1022, 'a') + "\n", false, true, 0,
       {{"S/v", std::string(1022, 'a')}}},
      {"value of 1023 bytes fails", "[S]\nv=" + std::string(1023, 'a') + "\n", false, false, 0, {}},
      {"key list of 4093 bytes", KeysTaking(4093), false, true, 0, {}},
      {"key list of 4094 bytes is taken as cut", KeysTaking(4094), false, false, 0, {}},
      {"key list of 4095 bytes fills the buffer exactly", KeysTaking(4095), false, true, 0, {}},
      {"key list of 4096 bytes does not fit", KeysTaking(4096), false, false, 0, {}},
      {"duplicate section", "[S]\na=1\n[S]\nb=2\n", false, false, 47, {}},
      {"duplicate key", "[S]\na=1\na=2\n", false, false, 96, {}},
      {"section names are case-sensitive here", "[applicationinfo]\nname=x\n", false, true, 0,
       {{"ApplicationInfo/name", "-"}, {"applicationinfo/name", "x"}}},
      {"quotes, comments, blanks, byte-order mark",
       "\xEF\xBB\xBF[S]\n; note=1\n\n  q = \"quoted value\" \nr='x'\nnoequals\n", false, true, 0,
       {{"S/q", "quoted value"}, {"S/r", "x"}, {"S/note", "-"}, {"S/noequals", ""}}},
      {"lines before the first section are ignored", "stray=1\n[S]\na=1\n", false, true, 0,
       {{"S/a", "1"}, {"S/stray", "-"}}},
      {"case variants of a section both get the first one's keys", "[App]\na=1\n[APP]\nb=2\n", false, true, 0,
       {{"App/a", "1"}, {"APP/a", "1"}, {"APP/b", "-"}}},
      {"Shift-JIS bytes pass unchanged", "[S]\nname=\x83\x65\x83\x58\x83\x67\n", false, true, 0,
       {{"S/name", "\x83\x65\x83\x58\x83\x67"}}},
  };
  // clang-format on
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = dir + "/case" + std::to_string(i++) + ".ini";
    if (!c.missing) harness::WriteFile(file, c.content);
    patcher::CINI ini(file, 4096, 4096, 1024);
    if (c.errorLine) {
      try {
        ini.Read();
        ADD_FAILURE() << "no my_error";
      } catch (const patcher::my_error& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("file : ini.cpp\nline : " + std::to_string(c.errorLine) + "\n"), std::string::npos) << what;
        EXPECT_NE(what.find("error : エラーを詳細を添えて製作者へご一報を・・・\n"), std::string::npos);
      }
      continue;
    }
    EXPECT_EQ(ini.Read(), c.readOk);
    for (const auto& [where, want] : c.values) {
      std::string sec = where.substr(0, where.find('/')), key = where.substr(where.find('/') + 1);
      std::string got = "unchanged";
      bool ok = ini.GetString(sec, key, got);
      EXPECT_EQ(ok, want != "-") << where;
      EXPECT_EQ(ini.IsExist(sec, key), want != "-") << where;
      EXPECT_EQ(got, want == "-" ? std::string("unchanged") : want) << where;
    }
  }
  patcher::SetModuleFileNameForTest(std::nullopt);
}

// Pins the counts that tell a complete answer from a cut one: a list counts the NUL after each
// name but not the closing one, and a value does not count its NUL.
TEST(PatcherIni, ProfileCounts) {
  std::string dir = harness::ScratchDir("patcher_ini_profile");
  std::string file = dir + "/p.ini";
  harness::WriteFile(file, "[One]\nk=value\n[Two]\nk2=v\n");
  char buf[16];
  // "One\0Two\0\0": 8 bytes without the final NUL.
  EXPECT_EQ(patcher::ProfileSectionNames(buf, sizeof buf, file), 8u);
  // Both strings get an explicit length of 9, since building them from a bare pointer would stop
  // at the first NUL.
  EXPECT_EQ(std::string(buf, 9), std::string("One\0Two\0\0", 9));
  // A buffer of 9 holds it exactly; one of 8 does not: size - 2, closed by two NULs.
  EXPECT_EQ(patcher::ProfileSectionNames(buf, 9, file), 8u);
  EXPECT_EQ(patcher::ProfileSectionNames(buf, 8, file), 6u);
  EXPECT_EQ(buf[6], '\0');
  EXPECT_EQ(buf[7], '\0');
  // The file has One and k, so this lookup ignores case, unlike CINI::GetString.
  EXPECT_EQ(patcher::ProfileString("one", "K", "failed", buf, sizeof buf, file), 5u);
  EXPECT_STREQ(buf, "value");
  EXPECT_EQ(patcher::ProfileString("One", "k", "failed", buf, 5, file), 4u) << "cut value: size - 1";
  EXPECT_STREQ(buf, "valu");
  // The default is copied and counted like a found value, so the count alone does not show that
  // the section is absent.
  EXPECT_EQ(patcher::ProfileString("Nope", "k", "failed", buf, sizeof buf, file), 6u);
  EXPECT_STREQ(buf, "failed");
  EXPECT_EQ(patcher::ProfileSectionNames(buf, sizeof buf, dir + "/none.ini"), 0u);
}

TEST(PatcherIni, KeyListFixturesHaveTheirSize) {
  std::string dir = harness::ScratchDir("patcher_ini_sizes");
  // Twice the largest list, so no answer is cut and the returned count is the true size. The null
  // key below asks for the whole key list.
  std::vector<char> big(8192);
  for (size_t bytes : {4093u, 4094u, 4095u, 4096u}) {
    std::string file = dir + "/s" + std::to_string(bytes) + ".ini";
    harness::WriteFile(file, KeysTaking(bytes));
    EXPECT_EQ(patcher::ProfileString("S", nullptr, "failed", big.data(), big.size(), file), bytes);
  }
}

TEST(PatcherIni, SplitListStaysInsideTheCount) {
  std::vector<std::string> out;
  // No terminating empty string within the count: nothing beyond it is read.
  const char buf[] = {'a', '\0', 'b', 'c', 'X', 'X'};
  EXPECT_TRUE(patcher::CINI::SplitList(buf, 4, 100, out));
  EXPECT_EQ(out, (std::vector<std::string>{"a", "bc"}));
  out.clear();
  EXPECT_FALSE(patcher::CINI::SplitList(buf, 0, 100, out));
  // A count of 98 is the size minus 2, the mark of a cut list. The array has only six bytes, so
  // the refusal has to come before the list is read.
  EXPECT_FALSE(patcher::CINI::SplitList(buf, 98, 100, out));
}

}  // namespace
