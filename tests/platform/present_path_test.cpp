// The present path on a display without a GPU (a virtual X server): SDL's software renderer,
// and the same picture as through the accelerated renderer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/display.h"
#include "platform/surface.h"
#include "platform/testing.h"
#include "harness/virtual_display.h"
#include "platform/window.h"

namespace {

// In the child on the virtual display: presents a pattern through one path and prints the
// renderer's name and a digest of the picture read back.
int PresentOnce(plat::PresentPath path) {
  // The path is chosen first so that everything set up below already runs under it. The early
  // returns print no line, so the parent gets no record for that path.
  plat::SetPresentPathForTests(path);
  if (!plat::InitWindowSystem() || !plat::CreateMainWindow("present", 640, 480)) return 1;
  plat::ShowMainWindow();
  if (!plat::EnterGameMode(640, 480)) return 2;
  plat::Surface* s = plat::Surface::Create(640, 480, plat::SurfaceKind::BackBuffer);
  // The products mix both coordinates, so shifted, flipped or swapped rows change the picture; the
  // cast keeps the low 16 bits. At x = 1, y = 1 the value is 37 ^ 101 ^ 1 = 65.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) s->Pixels16()[y * 640 + x] = static_cast<uint16_t>((x * 37) ^ (y * 101) ^ (x * y));
  plat::PresentSurface(*s);
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  const bool read = plat::ReadPresentedPixels(&px, &w, &h);
  uint64_t digest = 1469598103934665603ull;
  // The mask drops the top byte, so a difference there does not count. Multiplying after each xor
  // makes the digest depend on the order of the pixels as well as on their values.
  for (uint32_t p : px) digest = (digest ^ (p & 0xFFFFFF)) * 1099511628211ull;
  std::printf("renderer=%s size=%dx%d read=%d digest=%016llx\n", plat::PresentRendererName().c_str(), w, h, read,
              static_cast<unsigned long long>(digest));
  s->Release();
  plat::LeaveGameMode();
  plat::ShutdownWindowSystem();
  return 0;
}

std::string RunShell(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// Lines count from 0, and a key that is not found gives "". In "renderer=software size=640x480"
// the key size is found at 18, so its value starts at 23 and has 30 - 18 - 4 - 1 = 7 characters.
std::string Field(const std::string& out, int line, const std::string& key) {
  size_t at = 0;
  for (int i = 0; i < line && at != std::string::npos; ++i) at = out.find('\n', at) + 1;
  const size_t k = out.find(key + "=", at);
  if (k == std::string::npos) return "";
  return out.substr(k + key.size() + 1, out.find_first_of(" \n", k) - k - key.size() - 1);
}

}  // namespace

TEST(PresentPath, SoftwareRendererWithoutGpuAndTheSamePictureEitherWay) {
  // The test starts its own binary again; this variable makes the child present and exit before it
  // reaches the code that starts children.
  if (const char* child = std::getenv("RZ_PRESENT_CHILD")) {
    std::exit(PresentOnce(static_cast<plat::PresentPath>(std::atoi(child))));
  }
  if (!harness::HaveVirtualDisplay()) GTEST_SKIP() << "Xvfb missing";
  if (access("/dev/dri", F_OK) == 0) GTEST_SKIP() << "this machine has a GPU device";
  char self[4096];
  // readlink writes no terminating zero, so one byte is held back for the one added below.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  std::string runs;
  // The children run one after another, so when each prints its line, line n of the output belongs
  // to path n.
  for (int path : {0, 1, 2}) {
    // The display libraries keep their caches to the end of the process: not leaks of ours.
    runs += "RZ_PRESENT_CHILD=" + std::to_string(path) +
            " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE= "
            "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" +
            std::string(self) + "' --gtest_filter=PresentPath.* 2>/dev/null | grep '^renderer=';";
  }
  const std::string out =
      RunShell("timeout 120 " + harness::OnVirtualDisplay("640x480x24") + "bash -c \"" + runs + "\" 2>&1");
  ASSERT_NE(Field(out, 0, "renderer"), "") << out;
  EXPECT_EQ(Field(out, 0, "renderer"), "software") << "the automatic choice without a GPU\n" << out;
  EXPECT_EQ(Field(out, 1, "renderer"), "software") << out;
  EXPECT_EQ(Field(out, 0, "read"), "1") << out;
  EXPECT_EQ(Field(out, 0, "size"), "640x480") << out;
  // The accelerated path may be unavailable or end up in software; comparing digests would then
  // prove nothing.
  if (Field(out, 2, "renderer").empty() || Field(out, 2, "renderer") == "software")
    GTEST_SKIP() << "no accelerated renderer on this display to compare with\n" << out;
  EXPECT_EQ(Field(out, 2, "size"), "640x480") << out;
  EXPECT_EQ(Field(out, 2, "digest"), Field(out, 0, "digest"))
      << "the picture read back differs between the software and the " << Field(out, 2, "renderer") << " renderer\n"
      << out;
}
