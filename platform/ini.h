// Reading integer values from INI text files.
#pragma once
#include <string>

namespace plat {

// Integer value of key in [section] of the file at path. Names compare case-insensitively,
// blanks around names and values are ignored and the first match wins. The value is an
// optional sign with leading decimal digits (or "0x" and hexadecimal digits); text that
// starts otherwise reads as 0. A missing file, section or key gives def.
int GetProfileInt(const std::string& section, const std::string& key, int def, const std::string& path);

// Same rules, for text already in memory.
int ProfileIntFromText(const std::string& text, const std::string& section, const std::string& key, int def);

}  // namespace plat
