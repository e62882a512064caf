// Blocking message boxes. Texts are UTF-8. Every box is also recorded, in order, for tests
// (platform/testing.h).
#pragma once
#include <string>

namespace plat {

enum BoxFlags : unsigned {
  kBoxOk = 0x0,
  kBoxYesNo = 0x4,
  kBoxIconError = 0x10,
  kBoxIconWarning = 0x30,
  kBoxIconInfo = 0x40,
  kBoxTopmost = 0x40000,
};
enum BoxResult : int { kBoxResultOk = 1, kBoxResultYes = 6, kBoxResultNo = 7 };

// Shows the box where a display exists (else prints text and caption to standard error)
// and returns the button pressed.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

}  // namespace plat
