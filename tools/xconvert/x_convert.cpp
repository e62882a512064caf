// Converts a text model file into the binary encoding or into a compressed ("tzip"/"bzip")
// form, for test inputs: x-convert IN OUT bin|tzip|bzip.
// Templates are left out of the binary form (readers know the standard ones); compressed
// blocks alternate between stored and fixed-code deflate, so both kinds are met.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, whatever the host's byte order. Bits above the low 16 are dropped, so callers
// must pass a value that fits.
void W16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void W32(Bytes& b, uint32_t v) {
  W16(b, v & 0xFFFF);
  W16(b, v >> 16);
}

[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "x-convert: %s\n", why.c_str());
  std::exit(1);
}

// Text tokens to binary tokens; runs of numbers become integer or float lists.
class ToBinary {
 public:
  explicit ToBinary(const std::string& text) : s_(text) {}

  Bytes Run() {
    // Exactly 16 bytes, the same length as the text header, so p_ can start at 16 to step over the
    // one in the source. main has already checked that the text is that long.
    const char* header = "xof 0303bin 0032";
    Bytes out(header, header + 16);
    p_ = 16;
    while (true) {
      SkipSpace();
      if (p_ >= s_.size()) break;
      const char c = s_[p_];
      // Separators leave the pending list open, because a binary list carries its own count. For
      // example "3;0,1,2;" becomes one integer list of four values: 3, 0, 1, 2.
      if (c == ',' || c == ';') {
        ++p_;
        continue;
      }
      if (IsNumberStart()) {
        ReadNumber(out);
        continue;
      }
      // Any other token ends a run of numbers. The run has to be written first, or it would land
      // after the token that follows it in the source.
      FlushList(out);
      if (c == '{') {
        W16(out, 10);
        ++p_;
      } else if (c == '}') {
        W16(out, 11);
        ++p_;
      } else if (c == '<') {
        Guid(out);
      } else if (c == '"') {
        const size_t end = s_.find('"', p_ + 1);
        if (end == std::string::npos) Die("unterminated string");
        W16(out, 2);
        W32(out, static_cast<uint32_t>(end - p_ - 1));
        out.insert(out.end(), s_.begin() + static_cast<long>(p_ + 1), s_.begin() + static_cast<long>(end));
        // A string is closed by token 20 as well as counted. This is the one place where a
        // separator token is written, since those in the source are skipped above.
        W16(out, 20);
        p_ = end + 1;
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        size_t end = p_;
        while (end < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[end])) || s_[end] == '_' ||
                                   s_[end] == '-' || s_[end] == '.'))
          ++end;
        const std::string word = s_.substr(p_, end - p_);
        p_ = end;
        // The bracketed member lists such as "[...]" occur inside template bodies, so skipping the
        // body whole keeps them from reaching the Die below.
        if (word == "template") {
          SkipBlock();
        } else {
          W16(out, 1);
          W32(out, static_cast<uint32_t>(word.size()));
          out.insert(out.end(), word.begin(), word.end());
        }
      } else {
        Die("unexpected character at byte " + std::to_string(p_));
      }
    }
    // Numbers at the very end of the text have no later token to push them out.
    FlushList(out);
    return out;
  }

 private:
  void SkipSpace() {
    while (p_ < s_.size()) {
      if (std::isspace(static_cast<unsigned char>(s_[p_]))) {
        ++p_;
      } else if (s_[p_] == '#' || (s_[p_] == '/' && p_ + 1 < s_.size() && s_[p_ + 1] == '/')) {
        while (p_ < s_.size() && s_[p_] != '\n') ++p_;
      } else {
        break;
      }
    }
  }
  // A sign or point counts only when a digit or point follows, so "-.5" is a number and a lone "-"
  // is not. Run has checked that p_ is inside the text.
  bool IsNumberStart() const {
    const char c = s_[p_];
    if (std::isdigit(static_cast<unsigned char>(c))) return true;
    return (c == '-' || c == '+' || c == '.') && p_ + 1 < s_.size() &&
           (std::isdigit(static_cast<unsigned char>(s_[p_ + 1])) || s_[p_ + 1] == '.');
  }
  void ReadNumber(Bytes& out) {
    size_t end = p_;
    bool isFloat = false;
    // Signs are accepted anywhere in the run so that an exponent such as "1e-5" stays one number.
    while (end < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[end])) || std::strchr("+-.eE", s_[end]))) {
      if (std::strchr(".eE", s_[end])) isFloat = true;
      ++end;
    }
    const std::string num = s_.substr(p_, end - p_);
    p_ = end;
    // The flush must come before the flag changes, because FlushList picks the list token from the
    // flag. "1;0.5" gives an integer list of one value and then a float list of one.
    if (isFloat != listIsFloat_) FlushList(out);
    listIsFloat_ = isFloat;
    if (isFloat) {
      const float f = std::strtof(num.c_str(), nullptr);
      uint32_t bits;
      // Copies the bit pattern instead of converting the value: 1.0 is kept as 0x3F800000.
      std::memcpy(&bits, &f, 4);
      list_.push_back(bits);
    } else {
      // strtoul accepts a minus sign and wraps, so "-1" is stored as 0xFFFFFFFF.
      list_.push_back(static_cast<uint32_t>(std::strtoul(num.c_str(), nullptr, 10)));
    }
  }
  void FlushList(Bytes& out) {
    if (list_.empty()) return;
    W16(out, listIsFloat_ ? 7 : 6);
    W32(out, static_cast<uint32_t>(list_.size()));
    for (uint32_t v : list_) W32(out, v);
    list_.clear();
  }
  void Guid(Bytes& out) {
    const size_t end = s_.find('>', p_);
    if (end == std::string::npos) Die("unterminated GUID");
    std::string hex;
    for (size_t i = p_ + 1; i < end; ++i)
      if (std::isxdigit(static_cast<unsigned char>(s_[i]))) hex += s_[i];
    if (hex.size() != 32) Die("bad GUID");
    auto h = [&](size_t at, size_t n) { return static_cast<uint32_t>(std::stoul(hex.substr(at, n), nullptr, 16)); };
    // The first three fields are numbers and go out low byte first, so 3D82AB5E becomes 5E AB 82
    // 3D. The last eight bytes keep the order of the text.
    W16(out, 5);
    W32(out, h(0, 8));
    W16(out, h(8, 4));
    W16(out, h(12, 4));
    for (size_t i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(h(16 + 2 * i, 2)));
    p_ = end + 1;
  }
  // Counts nested braces from the first "{" after the keyword and leaves p_ just past the matching
  // "}".
  void SkipBlock() {
    const size_t open = s_.find('{', p_);
    if (open == std::string::npos) Die("template without body");
    int depth = 0;
    for (p_ = open; p_ < s_.size(); ++p_) {
      if (s_[p_] == '{') ++depth;
      if (s_[p_] == '}' && --depth == 0) {
        ++p_;
        return;
      }
    }
    Die("template without end");
  }

  // Only a reference is held, so the text must outlive the converter.
  const std::string& s_;
  size_t p_ = 0;
  std::vector<uint32_t> list_;
  // Applies to all of list_, which therefore holds one kind of number at a time.
  bool listIsFloat_ = false;
};

// Raw deflate bits, least significant first.
class BitWriter {
 public:
  Bytes out;
  // Packs from bit 0 of each byte upward. Put(1, 1) followed by Put(1, 2) leaves 0x03 in the first
  // byte.
  void Put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      if (used_ == 0) out.push_back(0);
      if (value >> i & 1) out.back() |= static_cast<uint8_t>(1u << used_);
      used_ = (used_ + 1) & 7;
    }
  }
  // Huffman codes go most significant bit first.
  void Code(uint32_t code, int bits) {
    for (int i = bits - 1; i >= 0; --i) Put(code >> i & 1, 1);
  }

 private:
  // Bits taken in the last byte of out; 0 means the next bit starts a new byte.
  int used_ = 0;
};

// Returns a complete deflate stream with its final bit set. A stored block has a 16-bit length, so
// n must stay below 65536; Compress passes at most 32768.
Bytes DeflateBlock(const uint8_t* data, size_t n, bool fixedCodes) {
  BitWriter w;
  if (!fixedCodes) {
    w.out.push_back(1);  // final, stored
    W16(w.out, static_cast<uint32_t>(n));
    // The stored form repeats the length as its one's complement: 0x8000 is followed by 0x7FFF.
    W16(w.out, static_cast<uint32_t>(~n & 0xFFFF));
    w.out.insert(w.out.end(), data, data + n);
    return w.out;
  }
  w.Put(1, 1);  // final
  w.Put(1, 2);  // fixed codes
  for (size_t i = 0; i < n; ++i) {
    const uint32_t v = data[i];
    // Each byte is sent as a literal, with no back references. Values below 144 have 8-bit codes
    // and the others 9-bit ones: 65 becomes 0x71 and 200 becomes 0x1C8.
    if (v < 144) {
      w.Code(0x30 + v, 8);
    } else {
      w.Code(0x190 + v - 144, 9);
    }
  }
  w.Code(0, 7);  // end of block
  return w.out;
}

// Needs at least the 16 header bytes in plain. They stay uncompressed, with bytes 8 to 11 replaced
// by the new format name.
Bytes Compress(const Bytes& plain, const char* kind) {
  Bytes out(plain.begin(), plain.begin() + 16);
  std::memcpy(out.data() + 8, kind, 4);
  // The total counts the 16 header bytes too.
  W32(out, static_cast<uint32_t>(plain.size()));
  constexpr size_t kBlock = 32768;
  int block = 0;
  for (size_t pos = 16; pos < plain.size(); pos += kBlock, ++block) {
    const size_t n = std::min(kBlock, plain.size() - pos);
    const Bytes packed = DeflateBlock(plain.data() + pos, n, block % 2 == 1);
    W16(out, static_cast<uint32_t>(n));
    // The packed size includes the two bytes "CK". Even at 9 bits per literal a full block comes
    // to 36868 bytes, which fits in 16 bits.
    W16(out, static_cast<uint32_t>(packed.size() + 2));
    out.push_back('C');
    out.push_back('K');
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) Die("usage: x-convert IN OUT bin|tzip|bzip");
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) Die(std::string("cannot read ") + argv[1]);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() < 16 || text.compare(0, 4, "xof ") != 0 || text.compare(8, 4, "txt ") != 0)
    Die("not a text model file");
  const std::string mode = argv[3];
  Bytes out;
  if (mode == "bin") {
    out = ToBinary(text).Run();
  } else if (mode == "tzip") {
    out = Compress(Bytes(text.begin(), text.end()), "tzip");
  } else if (mode == "bzip") {
    out = Compress(ToBinary(text).Run(), "bzip");
  } else {
    Die("mode must be bin, tzip or bzip");
  }
  // Opened only once the conversion is done, so bad input or a bad mode leaves an existing output
  // file untouched.
  FILE* f = std::fopen(argv[2], "wb");
  // fclose is checked as well, because buffered data may fail to reach the disk only then.
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0)
    Die(std::string("cannot write ") + argv[2]);
  return 0;
}
