// Token streams of the model reader (internal to platform/xfile*.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat::xfile {

enum class Tok {
  End,     // end of input
  Name,    // identifier
  String,  // quoted string
  Int,     // integer value
  Float,   // floating value
  Guid,    // <...> or binary GUID
  OBrace,
  CBrace,
  Template,  // the "template" keyword
  Other,     // any other punctuation or type keyword (only met inside template declarations)
};

struct Token {
  Tok kind = Tok::End;
  std::string text;   // Name and String
  double num = 0;     // Int and Float
  float fnum = 0;     // the value as a float, rounded once from the file's text or taken as stored
  size_t offset = 0;  // byte offset in the data, for messages
};

// Separators (',' and ';') never come out as tokens.
class TokenSource {
 public:
  virtual ~TokenSource() = default;
  // Reads the next token; false on malformed input (Error() then says why).
  virtual bool Next(Token& t) = 0;
  // Bytes of input not read yet.
  virtual size_t Remaining() const = 0;
  // Fewest input bytes one data value can take.
  virtual size_t MinValueBytes() const = 0;
  const std::string& Error() const { return error_; }

 protected:
  bool Fail(size_t offset, const std::string& what) {
    error_ = what + " at byte " + std::to_string(offset);
    return false;
  }
  std::string error_;
};

// data/size: the body after the 16-byte header (the caller keeps it alive).
std::unique_ptr<TokenSource> MakeTextTokens(const uint8_t* data, size_t size, size_t baseOffset);
std::unique_ptr<TokenSource> MakeBinaryTokens(const uint8_t* data, size_t size, size_t baseOffset, int floatBits);

// Inflates the MSZIP body that follows the header of a compressed file (starting with the
// 32-bit total size). False with a message on any fault.
bool InflateMsZip(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& error);

}  // namespace plat::xfile
