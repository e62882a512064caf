// Line traces written as "== entry" headers followed by "tick: key=value ..." rows, and the
// comparison that names the first difference.
#pragma once
#include <string>

#include "platform/math3d.h"

namespace harness {

// Empty when both traces are the same; otherwise where they first differ: the entry, the
// tick and the field with the value of each side.
std::string FirstTraceDifference(const std::string& expected, const std::string& actual);

// The whole file, or empty when it cannot be read.
std::string ReadTextFile(const std::string& path);
// Written through a temporary file and a rename; false on failure.
bool WriteTextFile(const std::string& path, const std::string& text);

// Appends printf-formatted text.
void Appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A float in the shortest form that reads back to the same value.
std::string Exact(float v);
// x,y,z written so.
std::string Exact(const plat::Vec3& v);
// The seed every traced case starts its random numbers from.
constexpr unsigned kTraceSeed = 20250105;

}  // namespace harness
