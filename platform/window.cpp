/*
 * Owns the process's single SDL window, the video and joystick subsystems behind it, and a lock
 * file that keeps a second instance from running. InitWindowSystem has to succeed before
 * CreateMainWindow can work, and ShutdownWindowSystem undoes both. The state sits in file-level
 * variables, with a null window, a false gVideoUp and a negative descriptor meaning "not there",
 * so most calls are harmless when made too early. The instance lock is independent of the window
 * and can be taken before it.
 */
#include "platform/window.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/input.h"
#include "platform/detail/sdl_window.h"
#include "platform/testing.h"

namespace plat {
namespace {
SDL_Window* gWindow = nullptr;
bool gVideoUp = false;
bool gCursorShown = true;
int gLockFd = -1;
std::string gLockName = "RZ";

std::string LockPath(const std::string& name) {
  // An empty variable counts as unset. With neither set, name "RZ" and user id 1000 give
  // /tmp/RZ-1000.lock; the id keeps users apart in a shared directory.
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (!dir || !*dir) dir = std::getenv("TMPDIR");
  if (!dir || !*dir) dir = "/tmp";
  return std::string(dir) + "/" + name + "-" + std::to_string(getuid()) + ".lock";
}
}  // namespace

SDL_Window* SdlMainWindow() { return gWindow; }

namespace {
PresentPath gForcedPath = PresentPath::Auto;
}  // namespace

void SetPresentPathForTests(PresentPath path) { gForcedPath = path; }

bool HardwarePresentLikely() {
  if (gForcedPath != PresentPath::Auto) return gForcedPath == PresentPath::Accelerated;
  const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  // Any non-empty value except "0" counts as a request for software rendering.
  if (soft && *soft && std::strcmp(soft, "0") != 0) return false;
  std::error_code ec;
  // With the error code argument, a missing /dev/dri gives an empty loop instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = e.path().filename().string();
    // A device node counts if this user can both read and write it; its mere presence is not
    // enough.
    if ((name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) && access(e.path().c_str(), R_OK | W_OK) == 0)
      return true;
  }
  return false;
}

bool AcquireInstanceLock(const std::string& name) {
  // A process that already holds a lock succeeds at once, whatever name it passes.
  if (gLockFd >= 0) return true;
  // O_CLOEXEC keeps programs started through exec from inheriting the descriptor, which would hold
  // the lock after this process ends.
  int fd = open(LockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no lock file possible: do not refuse to run
  // LOCK_NB makes a held lock fail at once instead of waiting for its holder to exit.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  gLockFd = fd;
  return true;
}

void ReleaseInstanceLock() {
  // Closing the descriptor drops the lock; the file itself stays for the next run.
  if (gLockFd >= 0) close(gLockFd);
  gLockFd = -1;
}

void SetInstanceLockName(const std::string& name) { gLockName = name; }
const std::string& InstanceLockName() { return gLockName; }

bool InitWindowSystem() {
  if (gVideoUp) return true;
  // The pad is read also while another window has the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Otherwise SDL catches SIGINT and SIGTERM and turns them into quit events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // The result is ignored, so a failing joystick subsystem does not stop the window from coming
  // up.
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  gVideoUp = true;
  OpenJoystick();
  return true;
}

bool CreateMainWindow(const std::string& title, int width, int height) {
  if (!gVideoUp) return false;
  // Made as the present path needs it, so that no renderer has to make it again.
  const bool gl = HardwarePresentLikely() && DisplayAvailable();
  gWindow = SDL_CreateWindow(title.c_str(), 0, 0, width, height,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | (gl ? SDL_WINDOW_OPENGL : 0));
  return gWindow != nullptr;
}

bool MainWindowExists() { return gWindow != nullptr; }

void ShowMainWindow() {
  if (gWindow) SDL_ShowWindow(gWindow);
}

void HideMainWindow() {
  if (gWindow) SDL_HideWindow(gWindow);
}

bool MainWindowVisible() { return gWindow && (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_SHOWN); }

void ShowCursor(bool show) {
  gCursorShown = show;
  if (gVideoUp) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool CursorVisible() { return gCursorShown; }

void DisableTextInput() {
  if (gVideoUp) SDL_StopTextInput();
}

bool DisplayAvailable() {
  // Once video runs, the driver in use decides; before that, the answer is predicted from the
  // environment variables.
  if (gVideoUp) {
    const char* d = SDL_GetCurrentVideoDriver();
    return d && std::strcmp(d, "dummy") != 0 && std::strcmp(d, "offscreen") != 0;
  }
  const char* want = std::getenv("SDL_VIDEODRIVER");
  if (want && (std::strcmp(want, "dummy") == 0 || std::strcmp(want, "offscreen") == 0)) return false;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

void ShutdownWindowSystem() {
  // The window has to go before the video subsystem it belongs to.
  if (gWindow) SDL_DestroyWindow(gWindow);
  gWindow = nullptr;
  if (gVideoUp) {
    CloseJoystick();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  gVideoUp = false;
}

}  // namespace plat
