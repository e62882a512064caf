// Shared helpers of the stand-in data maker: output files, byte packing, a fixed random stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mk {

using Bytes = std::vector<uint8_t>;

// Writes bytes to root/relPath (folders made as needed) through a temporary file and a rename.
void WriteOut(const std::string& root, const std::string& relPath, const Bytes& bytes);
void WriteOut(const std::string& root, const std::string& relPath, const std::string& text);
void MakeDir(const std::string& root, const std::string& relPath);

void Put16(Bytes& b, uint32_t v);
void Put32(Bytes& b, uint32_t v);
void Put16Be(Bytes& b, uint32_t v);
void Put32Be(Bytes& b, uint32_t v);
void PutTag(Bytes& b, const char* tag);  // four characters

// Small fixed-seed generator: the same numbers on every run and every machine.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed ? seed : 1u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }

 private:
  uint32_t state_;
};

// printf-style formatting into a std::string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// One entry point per kind of file.
void MakeOptions(const std::string& root);
void MakePictures(const std::string& root);
void MakeSounds(const std::string& root);
void MakeMusic(const std::string& root);
void MakeCharacterModels(const std::string& root);
void MakeMapModels(const std::string& root);
void MakePropModels(const std::string& root);
void MakeCutSceneModels(const std::string& root);

}  // namespace mk
