// Text encoding of model files.
#include <charconv>

#include "platform/detail/xfile_tokens.h"

namespace plat::xfile {
namespace {

// Reads the text form by looking at the first character after any blanks and choosing the token
// kind from it. Commas and semicolons count as blanks, so a caller sees names, numbers, strings
// and braces without separators. Numbers are scanned first and converted afterwards, since digits
// may turn out to begin a name. The cursor moves forward through a buffer that the caller must
// keep alive, and errors carry the offset of the token's first character.
bool IsNameStart(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool IsNameChar(uint8_t c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

class TextTokens final : public TokenSource {
 public:
  TextTokens(const uint8_t* data, size_t size, size_t base) : p_(data), begin_(data), end_(data + size), base_(base) {}

  size_t Remaining() const override { return static_cast<size_t>(end_ - p_); }
  // The shortest value is a single digit.
  size_t MinValueBytes() const override { return 1; }

  bool Next(Token& t) override {
    SkipBlanks();
    t.offset = Offset();
    if (p_ >= end_) {
      t.kind = Tok::End;
      return true;
    }
    const uint8_t c = *p_;
    if (c == '{' || c == '}') {
      t.kind = c == '{' ? Tok::OBrace : Tok::CBrace;
      ++p_;
      return true;
    }
    if (c == '"') {
      // There are no escapes: the string runs to the next quote, line breaks included, and both
      // quotes are left out of the text.
      const uint8_t* s = ++p_;
      while (p_ < end_ && *p_ != '"') ++p_;
      if (p_ >= end_) return Fail(t.offset, "unterminated string");
      t.kind = Tok::String;
      t.text.assign(reinterpret_cast<const char*>(s), static_cast<size_t>(p_ - s));
      ++p_;
      return true;
    }
    if (c == '<') {
      while (p_ < end_ && *p_ != '>') ++p_;
      if (p_ >= end_) return Fail(t.offset, "unterminated GUID");
      ++p_;
      t.kind = Tok::Guid;
      return true;
    }
    // A dot starts a number just when a digit follows, so ".5" is a number while a lone "." falls
    // through to Other below.
    if (IsDigit(c) || c == '-' || c == '+' || (c == '.' && p_ + 1 < end_ && IsDigit(p_[1]))) return Number(t);
    if (IsNameStart(c)) {
      const uint8_t* s = p_;
      while (p_ < end_ && IsNameChar(*p_)) ++p_;
      t.text.assign(reinterpret_cast<const char*>(s), static_cast<size_t>(p_ - s));
      // The match is exact and case-sensitive: "Template" is an ordinary name.
      t.kind = t.text == "template" ? Tok::Template : Tok::Name;
      return true;
    }
    if (c == '(' || c == ')' || c == '[' || c == ']' || c == '.') {
      ++p_;
      t.kind = Tok::Other;
      return true;
    }
    return Fail(t.offset, "unexpected character");
  }

 private:
  size_t Offset() const { return base_ + static_cast<size_t>(p_ - begin_); }

  // Loops because blanks and comments may alternate. A comment stops at its newline, which the
  // next pass skips as a blank; a single slash is no comment and ends up as an unexpected
  // character in Next.
  void SkipBlanks() {
    while (p_ < end_) {
      const uint8_t c = *p_;
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';' || c == '\f' || c == '\v' || c == 0) {
        ++p_;
      } else if (c == '#' || (c == '/' && p_ + 1 < end_ && p_[1] == '/')) {
        while (p_ < end_ && *p_ != '\n') ++p_;
      } else {
        return;
      }
    }
  }

  // Finds the extent of the number, then requires from_chars to use all of it. "1.2.3" is scanned
  // as one piece, but the conversion stops at the second dot, so it is refused.
  bool Number(Token& t) {
    const uint8_t* s = p_;
    if (*p_ == '+' || *p_ == '-') ++p_;
    bool isFloat = false;
    while (p_ < end_) {
      const uint8_t c = *p_;
      if (IsDigit(c)) {
        ++p_;
      } else if (c == '.') {
        isFloat = true;
        ++p_;
      } else if ((c == 'e' || c == 'E') && p_ + 1 < end_ &&
                 (IsDigit(p_[1]) || ((p_[1] == '-' || p_[1] == '+') && p_ + 2 < end_ && IsDigit(p_[2])))) {
        isFloat = true;
        // Steps over the "e" and the sign or digit after it; the loop takes the remaining digits.
        // In "1e-5" that leaves the 5. An "e" without digits, as in "1e", is no exponent and makes
        // the whole a name below.
        p_ += 2;
      } else {
        break;
      }
    }
    // The first character must be a digit, so "-5a" gives the number -5 and then the name "a".
    if (p_ < end_ && IsNameStart(*p_) && IsDigit(*s)) {
      // Digits run into letters: a name such as "01_body".
      while (p_ < end_ && IsNameChar(*p_)) ++p_;
      t.text.assign(reinterpret_cast<const char*>(s), static_cast<size_t>(p_ - s));
      t.kind = Tok::Name;
      return true;
    }
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over. A sign alone
    // leaves no digits and fails.
    const char* first = reinterpret_cast<const char*>(*s == '+' ? s + 1 : s);
    const char* last = reinterpret_cast<const char*>(p_);
    if (isFloat) {
      double v = 0;
      auto r = std::from_chars(first, last, v);
      if (r.ec != std::errc() || r.ptr != last) return Fail(t.offset, "bad number");
      float f = 0;
      // Converted from the text again, not narrowed from v, so it is rounded once. It also refuses
      // values that fit a double but not a float, such as 1e39.
      r = std::from_chars(first, last, f);
      if (r.ec != std::errc() || r.ptr != last) return Fail(t.offset, "bad number");
      t.kind = Tok::Float;
      t.num = v;
      t.fnum = f;
    } else {
      long long v = 0;
      // Leading zeros are harmless ("007" is 7); a value beyond 64-bit signed range is refused.
      auto r = std::from_chars(first, last, v);
      if (r.ec != std::errc() || r.ptr != last) return Fail(t.offset, "bad number");
      t.kind = Tok::Int;
      t.num = static_cast<double>(v);
      t.fnum = static_cast<float>(v);
    }
    return true;
  }

  const uint8_t* p_;
  const uint8_t* begin_;
  const uint8_t* end_;
  size_t base_;
};

}  // namespace

// baseOffset is added to each token's offset, for data that starts partway into a file.
std::unique_ptr<TokenSource> MakeTextTokens(const uint8_t* data, size_t size, size_t baseOffset) {
  return std::make_unique<TextTokens>(data, size, baseOffset);
}

}  // namespace plat::xfile
