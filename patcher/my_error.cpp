#include "patcher/my_error.h"

#include <cerrno>
#include <fstream>
#include <locale>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "patcher/patcher_ui.h"

namespace patcher {
namespace {

// While empty, both overrides leave the real program path and clock in use.
std::optional<std::string> gModuleOverride;
std::function<bool(std::tm&)> gLocalTimeOverride;

bool LocalNow(std::tm& out) {
  if (gLocalTimeOverride) return gLocalTimeOverride(out);
  std::time_t now = std::time(nullptr);
  return localtime_r(&now, &out) != nullptr;
}

std::string NameAndExtension(const std::string& path) {
  // Cuts at either kind of slash, so "src\a.cpp" and "src/a.cpp" both give "a.cpp".
  std::string::size_type slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every "\n" is stored as "\r\n", as a text-mode stream writes it.
std::string ToCrlf(const std::string& s) {
  std::string out;
  out.reserve(s.size() + 16);
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void ErrorLogOut(const std::exception& e, long long limit, const std::string& logFile) {
  std::ofstream log(logFile, std::ios::out | std::ios::app | std::ios::binary);
  if (!log.is_open()) throw "ErrorLogOut LogFile Open Faild";
  // A file opened for appending may report position 0 until the first write, so the seek is needed
  // to learn its length.
  log.seekp(0, std::ios::end);
  long long length = static_cast<long long>(log.tellp());
  // The limit is tested before the new entry is added, so the file can exceed it by one entry.
  // With limit 1000, a length of 1000 still appends and 1001 starts the file afresh; 0 means no
  // limit.
  if (limit != 0 && length > limit) {
    log.close();
    log.open(logFile, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!log.is_open()) throw "ErrorLogOut LogFile Open Faild";
  }
  log << ToCrlf(std::string(e.what()) + "\n");
  log.close();
}

}  // namespace

void SetModuleFileNameForTest(std::optional<std::string> path) { gModuleOverride = std::move(path); }
void SetLocalTimeForTest(std::function<bool(std::tm&)> localTime) { gLocalTimeOverride = std::move(localTime); }

std::string ModuleFileName() {
  if (gModuleOverride) return *gModuleOverride;
  std::string buf(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return "";
  buf.resize(static_cast<size_t>(n));
  // The file was replaced or removed while running: no usable path.
  static const std::string kDeleted = " (deleted)";
  if (buf.size() >= kDeleted.size() && buf.compare(buf.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
    return "";
  return buf;
}

my_error::my_error(const std::string& message, const std::string& sourceFile, int line) {
  try {
    std::string file = NameAndExtension(sourceFile);
    std::string module = ModuleFileName();
    if (module.empty()) throw "my_error::my_error GetModuleFileName";
    std::tm t{};
    int year = 0, month = 0;
    if (LocalNow(t)) {
      year = t.tm_year + 1900;
      month = t.tm_mon + 1;
    } else {
      t = std::tm{};
    }
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << "module : " << module << "\n"
      << "file : " << file << "\n"
      << "line : " << line << "\n"
      << "time : " << year << "/" << month << "/" << t.tm_mday << " " << t.tm_hour << ":" << t.tm_min << ":" << t.tm_sec
      << "\n"
      << "error : " << message << "\n";
    text = s.str();
  } catch (const char* t) {
    ShowErrorBox(t, "my_error::my_error Internal Error");
  } catch (...) {
    ShowErrorBox("Unknown Exception", "my_error::my_error Internal Error");
  }
}

void TransactionError(const std::exception& e, int flags, long long limit, const std::string& logFile) {
  // A log that cannot be written is reported, and the error itself is still shown after it.
  try {
    // Log and box are independent bits, each with its own try block, so one failing does not stop
    // the other.
    if (flags & kReportLog) ErrorLogOut(e, limit, logFile);
  } catch (const char* t) {
    ShowErrorBox(t, "TransactionError Internal Error");
  } catch (...) {
    ShowErrorBox("Unknown Exception", "TransactionError Internal Error");
  }
  try {
    if (flags & kReportBox) ShowErrorBox(e.what(), "TransactionError");
  } catch (const char* t) {
    ShowErrorBox(t, "TransactionError Internal Error");
  } catch (...) {
    ShowErrorBox("Unknown Exception", "TransactionError Internal Error");
  }
}

void TransactionUnkownError(int flags, long long limit, const std::string& logFile) {
  try {
    // Saved first, because later library calls may overwrite errno.
    int code = errno;
    std::string system = std::system_category().message(code);
    if (system.empty()) throw "Faild TransactionUnkownError::FormatMessage";
    // The second argument fills the "file" line of the report; having no slash, it is kept whole.
    my_error e(system, "From TransactionUnkownError", 0);
    TransactionError(e, flags, limit, logFile);
  } catch (const char* t) {
    ShowErrorBox(t, "TransactionUnkownError Internal Error");
  } catch (...) {
    ShowErrorBox("Unknown Exception", "TransactionUnkownError Internal Error");
  }
}

}  // namespace patcher
