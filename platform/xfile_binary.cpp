// Binary encoding of model files: a stream of 16-bit little-endian tokens.
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/le_bytes.h"
#include "platform/detail/xfile_tokens.h"

namespace plat::xfile {
namespace {

// Token codes as they stand in the stream. The gaps matter: Next takes 12 to 15 and 40 to 52 as
// ranges, so 13, 14 and 41 to 51 are accepted without a name here, while codes outside the cases
// and ranges are refused.
enum : uint16_t {
  kName = 1,
  kString = 2,
  kInteger = 3,
  kGuid = 5,
  kIntegerList = 6,
  kFloatList = 7,
  kOBrace = 10,
  kCBrace = 11,
  kOParen = 12,
  kCBracket = 15,
  kOAngle = 16,
  kCAngle = 17,
  kDot = 18,
  kComma = 19,
  kSemicolon = 20,
  kTemplate = 31,
  kWord = 40,
  kArray = 52,
};

// A cursor over a borrowed buffer, which has to outlive the object. p_ moves only forward and only
// after a length check, so it stays between begin_ and end_.
class BinaryTokens final : public TokenSource {
 public:
  // A floatBits of 64 selects 8-byte floats; every other value falls back to 4.
  BinaryTokens(const uint8_t* data, size_t size, size_t base, int floatBits)
      : p_(data), begin_(data), end_(data + size), base_(base), floatBytes_(floatBits == 64 ? 8 : 4) {}

  size_t Remaining() const override { return static_cast<size_t>(end_ - p_); }
  size_t MinValueBytes() const override { return 4; }

  // Returns one token per call and flattens number lists: a list of three integers comes out as
  // three Int tokens over three calls. At the end of the data it gives End with true, on later
  // calls too; false is kept for malformed input.
  bool Next(Token& t) override {
    for (;;) {
      // Set again on each pass, so after skipped separators or a list header the offset is that of
      // the token really returned.
      t.offset = Offset();
      if (listLeft_ > 0) {
        --listLeft_;
        if (listIsFloat_) {
          // MENDED: non-finite numbers reached float-to-integer conversions. They (and doubles
          // beyond float range) are refused as the text form refuses them.
          if (floatBytes_ == 8) {
            // Copied with memcpy because tokens have no alignment in the stream.
            double d;
            std::memcpy(&d, p_, 8);
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
              return Fail(t.offset, "bad number");
            t.num = d;
            t.fnum = static_cast<float>(d);
          } else {
            float f;
            std::memcpy(&f, p_, 4);
            if (!std::isfinite(f)) return Fail(t.offset, "bad number");
            t.num = f;
            t.fnum = f;
          }
          p_ += floatBytes_;
          t.kind = Tok::Float;
        } else {
          t.num = static_cast<double>(Le32(p_));
          // The float has 24 bits of precision, so 16777217 becomes 16777216 here while num keeps
          // it exactly.
          t.fnum = static_cast<float>(t.num);
          p_ += 4;
          t.kind = Tok::Int;
        }
        return true;
      }
      if (p_ >= end_) {
        t.kind = Tok::End;
        return true;
      }
      if (Remaining() < 2) return Fail(t.offset, "truncated token");
      const uint16_t code = Le16(p_);
      p_ += 2;
      switch (code) {
        case kName:
        case kString: {
          uint32_t n = 0;
          if (!ReadDword(n, t.offset)) return false;
          // Compared with the bytes left instead of forming p_ + n, which could run past the
          // buffer for a huge n.
          if (n > Remaining()) return Fail(t.offset, "truncated name or string");
          t.text.assign(reinterpret_cast<const char*>(p_), n);
          p_ += n;
          t.kind = code == kName ? Tok::Name : Tok::String;
          if (code == kString) {
            // A string ends with its separator token, written as a word or as a dword.
            if (Remaining() >= 2 && (p_[0] == kComma || p_[0] == kSemicolon) && p_[1] == 0) {
              p_ += 2;
              // In the dword form two zero bytes follow the code. Left in place, they would be
              // read as token 0 and refused as unknown.
              if (Remaining() >= 2 && p_[0] == 0 && p_[1] == 0) p_ += 2;
            }
          }
          return true;
        }
        case kInteger: {
          uint32_t v = 0;
          if (!ReadDword(v, t.offset)) return false;
          t.kind = Tok::Int;
          // v is unsigned, so 0xFFFFFFFF becomes 4294967295, not -1.
          t.num = static_cast<double>(v);
          t.fnum = static_cast<float>(v);
          return true;
        }
        case kGuid:
          if (Remaining() < 16) return Fail(t.offset, "truncated GUID");
          p_ += 16;
          t.kind = Tok::Guid;
          return true;
        case kIntegerList:
        case kFloatList: {
          uint32_t n = 0;
          if (!ReadDword(n, t.offset)) return false;
          const size_t each = code == kFloatList ? floatBytes_ : 4;
          // The whole list is checked here, which is why the element reads above need no check of
          // their own. Dividing avoids an overflow in n * each: with 10 bytes left and 8-byte
          // floats, 10 / 8 allows one element, so n = 2 fails.
          if (n > Remaining() / each) return Fail(t.offset, "truncated number list");
          listLeft_ = n;
          listIsFloat_ = code == kFloatList;
          // Back to the top, where the first element is returned; an empty list simply leads on to
          // the next token.
          continue;
        }
        case kOBrace: t.kind = Tok::OBrace; return true;
        case kCBrace: t.kind = Tok::CBrace; return true;
        case kComma:
        case kSemicolon: continue;
        case kTemplate: t.kind = Tok::Template; return true;
        default:
          if ((code >= kOParen && code <= kCBracket) || code == kOAngle || code == kCAngle || code == kDot ||
              (code >= kWord && code <= kArray)) {
            // Known codes that carry no data share one kind.
            t.kind = Tok::Other;
            return true;
          }
          return Fail(t.offset, "unknown binary token " + std::to_string(code));
      }
    }
  }

 private:
  size_t Offset() const { return base_ + static_cast<size_t>(p_ - begin_); }
  // On failure neither v nor the cursor changes; at is the start of the token, not of the dword.
  bool ReadDword(uint32_t& v, size_t at) {
    if (Remaining() < 4) return Fail(at, "truncated token");
    v = Le32(p_);
    p_ += 4;
    return true;
  }

  const uint8_t* p_;
  const uint8_t* begin_;
  const uint8_t* end_;
  size_t base_;
  size_t floatBytes_;
  uint32_t listLeft_ = 0;
  bool listIsFloat_ = false;
};

}  // namespace

std::unique_ptr<TokenSource> MakeBinaryTokens(const uint8_t* data, size_t size, size_t baseOffset, int floatBits) {
  return std::make_unique<BinaryTokens>(data, size, baseOffset, floatBits);
}

}  // namespace plat::xfile
