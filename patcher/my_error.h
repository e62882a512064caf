// The tool's error class and the two end-of-run reporters (error log plus box).
#pragma once
#include <ctime>
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace patcher {

class my_error : public std::exception {
 public:
  // message, the source file that raises it (only name and extension are kept), line.
  my_error(const std::string& message, const std::string& sourceFile, int line);
  my_error(const my_error&) = default;
  ~my_error() override = default;
  const char* what() const noexcept override { return text.c_str(); }

 private:
  std::string text;
};

// Full path of the running program, from /proc/self/exe; "" when it cannot be had.
std::string ModuleFileName();

// Test hooks: a fixed program path ("" acts as a failed lookup, none restores the real
// one) and a fixed local time (an empty function restores the clock; returning false acts
// as a failed conversion).
void SetModuleFileNameForTest(std::optional<std::string> path);
void SetLocalTimeForTest(std::function<bool(std::tm&)> localTime);

// Flag values.
constexpr int kReportBox = 1;
constexpr int kReportLog = 2;

// Appends what() to the log (emptied first when longer than limit bytes; 0: no limit) and
// shows it in a box. Nothing escapes.
void TransactionError(const std::exception& e, int flags, long long limit, const std::string& logFile);
// The same for an unidentified failure, with the system text of the last error.
void TransactionUnkownError(int flags, long long limit, const std::string& logFile);

}  // namespace patcher
