// Runs a test body with the current directory set to a fresh scratch folder.
#pragma once
#include <unistd.h>

#include <string>

#include "harness/game_run.h"

namespace harness {

class InDir {
 public:
  explicit InDir(const std::string& name) : dir_(ScratchDir(name)) {
    if (!getcwd(old_, sizeof old_)) old_[0] = 0;
    if (chdir(dir_.c_str()) != 0) dir_.clear();
  }
  ~InDir() {
    if (old_[0]) (void)!chdir(old_);
  }
  InDir(const InDir&) = delete;
  InDir& operator=(const InDir&) = delete;
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  char old_[4096];
};

// Little-endian 32-bit words as file bytes.
inline std::string Words(std::initializer_list<uint32_t> words, size_t total = 0) {
  std::string s;
  for (uint32_t w : words)
    for (int b = 0; b < 4; ++b) s += static_cast<char>(w >> (8 * b));
  if (s.size() < total * 4) s.resize(total * 4, '\0');
  return s;
}

inline uint32_t WordAt(const std::string& bytes, size_t n) {
  uint32_t v = 0;
  for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(4 * n + b))) << (8 * b);
  return v;
}

}  // namespace harness
