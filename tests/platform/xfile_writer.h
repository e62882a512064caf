// Small writer of model files for tests and benchmarks: one tree of data objects written as
// text, binary (32- or 64-bit floats) or either one MSZIP-compressed.
#pragma once
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace xw {

// Node holds a vector of Item and Item holds a Node by value, so one of them has to be declared
// first. std::vector accepts the incomplete Item here because its definition follows before a Node
// is used.
struct Item;

struct Node {
  std::string ident, name;
  std::vector<Item> items;
};

// The writers look at kind alone to pick the field to output, so kind and the filled field must
// agree; the one-letter helpers below set both together.
struct Item {
  enum Kind { Ints, Floats, Str, Obj, Ref } kind = Ints;
  std::vector<uint32_t> ints;
  std::vector<float> floats;
  std::string text;  // Str, Ref
  Node obj;
};

inline Item I(std::vector<uint32_t> v) {
  Item i;
  i.kind = Item::Ints;
  i.ints = std::move(v);
  return i;
}
inline Item F(std::vector<float> v) {
  Item i;
  i.kind = Item::Floats;
  i.floats = std::move(v);
  return i;
}
inline Item S(std::string s) {
  Item i;
  i.kind = Item::Str;
  i.text = std::move(s);
  return i;
}
inline Item R(std::string name) {
  Item i;
  i.kind = Item::Ref;
  i.text = std::move(name);
  return i;
}
// An empty name is left out by both writers. O("Mesh", "", {I({3})}) gives the text "Mesh {", "
// 3;" and "}" on three lines, and 20 bytes in binary.
inline Item O(std::string ident, std::string name, std::vector<Item> items) {
  Item i;
  i.kind = Item::Obj;
  i.obj.ident = std::move(ident);
  i.obj.name = std::move(name);
  i.obj.items = std::move(items);
  return i;
}

struct Scene {
  std::vector<Node> objects;  // top level, in order
  bool withTemplates = true;  // write a template declaration first
};

using Bytes = std::vector<uint8_t>;

inline void Put(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// ---- text -------------------------------------------------------------------------------------
inline std::string FloatText(float f) {
  // Nine significant digits are enough for a float to read back to the same bits; 0.1f becomes
  // 0.100000001. A whole number gets no decimal point, so 1.0f is written as 1.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
  return buf;
}

inline void TextNode(std::string& out, const Node& n, int indent) {
  const std::string pad(static_cast<size_t>(indent) * 2, ' ');
  out += pad + n.ident + (n.name.empty() ? "" : " " + n.name) + " {\n";
  for (const Item& it : n.items) {
    switch (it.kind) {
      case Item::Ints:
      case Item::Floats: {
        out += pad + "  ";
        const size_t count = it.kind == Item::Ints ? it.ints.size() : it.floats.size();
        for (size_t i = 0; i < count; ++i) {
          // The separator goes before each value but the first, with a line break at every eighth:
          // ten values give a line of eight ending in a comma, then a line of two. An empty list
          // leaves just the closing semicolon.
          if (i) out += i % 8 == 0 ? ",\n" + pad + "  " : ",";
          out += it.kind == Item::Ints ? std::to_string(it.ints[i]) : FloatText(it.floats[i]);
        }
        out += ";\n";
        break;
      }
      // The text goes out without escaping, so it must not contain a double quote.
      case Item::Str: out += pad + "  \"" + it.text + "\";\n"; break;
      case Item::Ref: out += pad + "  { " + it.text + " }\n"; break;
      case Item::Obj: TextNode(out, it.obj, indent + 1); break;
    }
  }
  out += pad + "}\n";
}

// boundaries (optional): offsets just after each top-level object.
inline Bytes WriteText(const Scene& s, std::vector<size_t>* boundaries = nullptr) {
  std::string out = "xof 0302txt 0032\n";
  if (boundaries) boundaries->push_back(out.size());
  if (s.withTemplates) {
    out += "template Vector {\n <3D82AB5E-62DA-11cf-AB39-0020AF71E433>\n FLOAT x;\n FLOAT y;\n FLOAT z;\n}\n";
    if (boundaries) boundaries->push_back(out.size());
    out += "template Gadget {\n <11111111-2222-3333-4444-555555555555>\n DWORD n;\n array STRING s[n];\n [...]\n}\n";
    if (boundaries) boundaries->push_back(out.size());
  }
  for (const Node& n : s.objects) {
    TextNode(out, n, 0);
    if (boundaries) boundaries->push_back(out.size());
  }
  return Bytes(out.begin(), out.end());
}

// ---- binary ------------------------------------------------------------------------------------
struct BinOptions {
  // Only 64 selects doubles; any other value gives 32-bit floats, both in the header and in the
  // data.
  int floatBits = 32;
  bool dwordStringEnd = false;  // string separator written as a dword (else a word)
};

inline void W16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void W32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// A name is the word 1, a dword length and the bytes with no terminator, so "Gadget" takes 2 + 4 +
// 6 = 12 bytes.
inline void BinName(Bytes& b, const std::string& s) {
  W16(b, 1);
  W32(b, static_cast<uint32_t>(s.size()));
  Put(b, s);
}
inline void BinGuid(Bytes& b, uint8_t seed) {
  W16(b, 5);
  for (int i = 0; i < 16; ++i) b.push_back(static_cast<uint8_t>(seed + i));
}

inline void BinNode(Bytes& b, const Node& n, const BinOptions& o) {
  BinName(b, n.ident);
  if (!n.name.empty()) BinName(b, n.name);
  W16(b, 10);
  for (const Item& it : n.items) {
    switch (it.kind) {
      case Item::Ints:
        // A single integer has its own short form without a count. Every other size, zero
        // included, is written as a counted list, while floats below are a list even when there is
        // just one.
        if (it.ints.size() == 1) {
          W16(b, 3);
          W32(b, it.ints[0]);
        } else {
          W16(b, 6);
          W32(b, static_cast<uint32_t>(it.ints.size()));
          for (uint32_t v : it.ints) W32(b, v);
        }
        break;
      case Item::Floats:
        W16(b, 7);
        W32(b, static_cast<uint32_t>(it.floats.size()));
        for (float f : it.floats) {
          if (o.floatBits == 64) {
            // Widening a float to double is exact, so both float sizes carry the same value. The
            // low dword goes first, which keeps the whole eight bytes little-endian.
            double d = f;
            uint64_t u;
            std::memcpy(&u, &d, 8);
            W32(b, static_cast<uint32_t>(u));
            W32(b, static_cast<uint32_t>(u >> 32));
          } else {
            uint32_t u;
            std::memcpy(&u, &f, 4);
            W32(b, u);
          }
        }
        break;
      case Item::Str:
        W16(b, 2);
        W32(b, static_cast<uint32_t>(it.text.size()));
        Put(b, it.text);
        // The choice changes the length: the separator 20 takes four bytes as a dword and two as a
        // word, which shifts everything after it.
        if (o.dwordStringEnd) {
          W32(b, 20);
        } else {
          W16(b, 20);
        }
        break;
      case Item::Ref:
        W16(b, 10);
        BinName(b, it.text);
        W16(b, 11);
        break;
      case Item::Obj: BinNode(b, it.obj, o); break;
    }
  }
  W16(b, 11);
}

inline Bytes WriteBinary(const Scene& s, const BinOptions& o = {}, std::vector<size_t>* boundaries = nullptr) {
  Bytes b;
  Put(b, o.floatBits == 64 ? "xof 0303bin 0064" : "xof 0303bin 0032");
  if (boundaries) boundaries->push_back(b.size());
  if (s.withTemplates) {
    // template Gadget { <guid> DWORD n; array STRING s[n]; [...] }
    W16(b, 31);
    // The words spell the declaration above token by token: 10 and 11 are the braces, 14 and 15
    // the square brackets, 20 the semicolon and 18 a single dot, hence three of them in a row.
    BinName(b, "Gadget");
    W16(b, 10);
    BinGuid(b, 0x11);
    W16(b, 41);
    BinName(b, "n");
    W16(b, 20);
    W16(b, 52);
    W16(b, 51);
    BinName(b, "s");
    W16(b, 14);
    BinName(b, "n");
    W16(b, 15);
    W16(b, 20);
    W16(b, 14);
    W16(b, 18);
    W16(b, 18);
    W16(b, 18);
    W16(b, 15);
    W16(b, 11);
  }
  // Pushed even without templates, where it repeats the header offset 16. In a vector that starts
  // empty, the end of the first object is therefore at index 2 either way.
  if (boundaries) boundaries->push_back(b.size());
  for (const Node& n : s.objects) {
    BinNode(b, n, o);
    if (boundaries) boundaries->push_back(b.size());
  }
  return b;
}

// ---- MSZIP ---------------------------------------------------------------------------------------
// Compresses an uncompressed text or binary file into its "tzip"/"bzip" form.
inline Bytes Compress(const Bytes& plain, size_t blockSize = 32768) {
  Bytes out(plain.begin(), plain.begin() + 16);
  std::memcpy(out.data() + 8, std::memcmp(plain.data() + 8, "txt ", 4) == 0 ? "tzip" : "bzip", 4);
  W32(out, static_cast<uint32_t>(plain.size()));
  z_stream z{};
  // Negative window bits make zlib emit raw deflate data, without its own header and checksum.
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> buf(70000);
  for (size_t pos = 16; pos < plain.size(); pos += blockSize) {
    const size_t n = std::min(blockSize, plain.size() - pos);
    // Each block is a complete deflate stream, but it may refer back to earlier plain data. The
    // reset drops that history, so the dictionary has to be set again after it and before deflate
    // runs.
    deflateReset(&z);
    if (pos > 16) {
      // The history starts after the header and is capped at deflate's 32 KB window. With a
      // blockSize of 1000 the second block gets 1000 bytes and the third 2000.
      const size_t dict = std::min<size_t>(pos - 16, 32768);
      deflateSetDictionary(&z, plain.data() + pos - dict, static_cast<uInt>(dict));
    }
    z.next_in = const_cast<Bytef*>(plain.data() + pos);
    z.avail_in = static_cast<uInt>(n);
    z.next_out = buf.data();
    z.avail_out = static_cast<uInt>(buf.size());
    // The block has to finish in this one call, so buf must exceed the largest packed size; 70000
    // is over twice the default block.
    deflate(&z, Z_FINISH);
    const size_t packed = buf.size() - z.avail_out;
    W16(out, static_cast<uint16_t>(n));
    // The stored size also counts the two bytes "CK" that precede the data.
    W16(out, static_cast<uint16_t>(packed + 2));
    out.push_back('C');
    out.push_back('K');
    out.insert(out.end(), buf.begin(), buf.begin() + static_cast<long>(packed));
  }
  deflateEnd(&z);
  return out;
}

}  // namespace xw
