// The tree walk: pattern matching, keys in byte order, links and special files.
#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "harness/game_run.h"
#include "patcher/file_search.h"

namespace fs = std::filesystem;
using namespace patcher;

namespace {

// Keeps the full path of each entry the walk reports and notes that the closing callback ran, so a
// test can check the calls themselves.
class Recorder : public CFileSearch {
 public:
  Recorder(const std::string& root, const std::string& pattern, bool dirs, uint32_t depth)
      : CFileSearch(root, pattern, dirs, depth) {}
  bool OnFound(const std::string& path, EntryAttr) override {
    found.push_back(path);
    return true;
  }
  void OnFinish() override { finished = true; }
  std::vector<std::string> found;
  bool finished = false;
};

// The pattern is compared with the end of the path, ignoring case. Two forms differ: ".*" also
// takes names without a dot, and an empty pattern takes a path only if it has no dot at all,
// folders included, as /r.d/plain shows.
TEST(PatcherWalk, MatchPattern) {
  struct Case {
    const char* pattern;
    const char* path;
    bool match;
  };
  for (Case c : std::vector<Case>{{".*", "/r/anything", true},
                                  {".*", "/r/no_dot", true},
                                  {".bin", "/r/a.BIN", true},
                                  {".BIN", "/r/a.bin", true},
                                  {".bin", "/r/a.bit", false},
                                  {".bin", ".bin", false},  // must be longer than the pattern
                                  {".bin", "x.bin", true},
                                  {"", "/r/plain", true},
                                  {"", "/r/a.txt", false},
                                  {"", "/r.d/plain", false}}) {
    Recorder r("/r", c.pattern, false, 0);
    EXPECT_EQ(r.MatchPattern(c.path), c.match) << c.pattern << " " << c.path;
  }
}

class PatcherWalkTree : public ::testing::Test {
 protected:
  void SetUp() override {
    base = harness::ScratchDir("patcher_walk");
    root = base + "/tree";
    harness::WriteFile(root + "/a/x.txt", "x");
    harness::WriteFile(root + "/a/b/deep.bin", "d");
    // Sorts after a/x.txt because '/' (0x2F) comes before '0' (0x30), so the expected keys depend
    // on comparing whole paths byte by byte.
    harness::WriteFile(root + "/a0", "0");
    harness::WriteFile(root + "/Z.txt", "z");
    harness::WriteFile(root + "/.dot", ".");
    // On Linux a backslash is an ordinary character in a name, so this is one file in the root and
    // not a path to the parent.
    harness::WriteFile(root + "/..\\x", "bs");
    fs::create_directories(root + "/B");
    harness::WriteFile(base + "/outside/dir/hidden.txt", "o");
    harness::WriteFile(base + "/outside/file", "o");
    fs::create_directory_symlink(base + "/outside/dir", root + "/linkdir");
    fs::create_symlink(base + "/outside/file", root + "/linkfile");
    // Points at its own folder, so a walk that followed it would find a/x.txt again under a/loop
    // at each level.
    fs::create_directory_symlink(".", root + "/a/loop");
    mkfifo((root + "/pipe").c_str(), 0644);
  }
  std::string base, root;
};

TEST_F(PatcherWalkTree, FileKeysInByteOrderWithoutLinks) {
  CFileList list(root, ".*", false);
  list.Search();
  EntryMap m = list.GetEntries();
  std::vector<std::string> keys;
  for (auto& [k, a] : m) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"..\\x", ".dot", "Z.txt", "a/b/deep.bin", "a/x.txt", "a0"}));
  EXPECT_EQ(m[".dot"], EntryAttrFile | EntryAttrHidden);
  EXPECT_EQ(m["a0"], EntryAttrFile);
  // The three links and the pipe appear in neither this count nor the next.
  EXPECT_EQ(list.AcceptedCount(), 6);
  EXPECT_EQ(list.RejectedCount(), 3) << "B, a and a/b passed through";
}

TEST_F(PatcherWalkTree, FolderKeysIncludeTheRoot) {
  fs::permissions(root + "/B", fs::perms::owner_write, fs::perm_options::remove);
  // The trailing slash must not change the keys: the subfolder is still B, and the root itself is
  // listed as "./".
  CFileList list(root + "/", "", true);
  list.Search();
  EntryMap m = list.GetEntries();
  std::vector<std::string> keys;
  for (auto& [k, a] : m) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"./", "B", "a", "a/b"}));
  EXPECT_EQ(m["./"], EntryAttrDirectory);
  EXPECT_EQ(m["B"], EntryAttrDirectory | EntryAttrReadOnly) << "owner-write bit clear, even for root";
}

TEST_F(PatcherWalkTree, DepthLimitAndFinish) {
  Recorder r(root, ".*", false, 0);
  r.Search();
  EXPECT_TRUE(r.finished);
  // The order in which a folder's entries arrive is not fixed, so the paths are sorted before the
  // comparison. Depth 0 keeps to the root's own files and leaves out a/x.txt.
  std::sort(r.found.begin(), r.found.end());
  EXPECT_EQ(r.found, (std::vector<std::string>{root + "/..\\x", root + "/.dot", root + "/Z.txt", root + "/a0"}));
}

TEST_F(PatcherWalkTree, StrictWalkRefusesLinksAndSpecialFiles) {
  for (const char* odd : {"/linkdir", "/linkfile", "/pipe", "/a/loop"}) {
    SCOPED_TRACE(odd);
    std::string copy = base + "/strict";
    fs::remove_all(copy);
    fs::create_directories(copy + "/a");
    harness::WriteFile(copy + "/a/ok.txt", "ok");
    // Moves the link or pipe itself, not its target, into a tree that otherwise holds one plain
    // file, so that it alone can cause the throw. It is moved back afterwards, before the next
    // round removes the copy.
    fs::rename(root + odd, copy + odd);
    CFileList list(copy, ".*", false);
    list.SetStrict(true);
    try {
      list.Search();
      ADD_FAILURE() << "accepted";
    } catch (const char* text) {
      EXPECT_STREQ(text, "アップデートファイルの列挙に失敗しました。");
    }
    fs::rename(copy + odd, root + odd);
  }
  CFileList missing(base + "/nothing", ".*", false);
  missing.SetStrict(true);
  EXPECT_THROW(missing.Search(), const char*);
  // Without strict mode, a root that does not exist gives an empty result instead of a throw.
  CFileList lenient(base + "/nothing", ".*", false);
  lenient.Search();
  EXPECT_TRUE(lenient.GetEntries().empty());
}

}  // namespace
