// Writes the generated seed inputs of the fuzz targets into DIR/TARGET/: WAVE variants,
// format 0 and 1 MIDI files, option and update.ini samples, and save and combo files as the
// game writes them. fuzz-seeds DIR
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/midi_fixture.h"
#include "harness/riff_fixture.h"
#include "scenes/combo.h"
#include "scenes/save_records.h"

namespace {

namespace fs = std::filesystem;
// Absolute path of the output folder, set by main before the writers run. Put builds every path
// from it, so its files still land there after Saves has changed the current directory.
std::string gOut;

// A short write or a failed close ends the process with status 1, so an incomplete seed set never
// passes as success. The close is checked too because buffered bytes may only reach the disk
// there.
void Put(const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(gOut + "/" + target);
  FILE* f = std::fopen((gOut + "/" + target + "/" + name).c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "fuzz-seeds: cannot write %s/%s\n", target.c_str(), name.c_str());
    std::exit(1);
  }
}

// A file that cannot be opened gives an empty string, the same result as an empty file.
std::string Slurp(const std::string& path) {
  std::string s;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

// Must stay equal to the separator fuzz::Split cuts at, or the joined save files would reach the
// target as one piece.
const std::string kSep("\xFF\xFE\xFD\xFC", 4);

void Waves() {
  using namespace harness::riff;
  for (int bits : {8, 16})
    for (int channels : {1, 2})
      for (int fmtSize : {16, 18, 40}) {
        const uint32_t rate = 11025;
        // Bytes of one sample across all channels: 2 channels of 16 bits give 4, and so a byte
        // rate of 44100.
        const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
        std::string fmt = Le16(fmtSize == 40 ? 0xFFFE : 1) + Le16(channels) + Le32(rate) + Le32(rate * align) +
                          Le16(align) + Le16(bits);
        if (fmtSize == 18) fmt += Le16(0);
        // The extensible form adds a size word and 22 bytes: 2 for the valid bits, 4 for the
        // speaker mask and 16 for the subformat. With the 16 basic bytes that makes 40. The
        // explicit length of 16 keeps the zero bytes in the literal.
        if (fmtSize == 40) {
          fmt += Le16(22) + Le16(bits) + Le32(channels == 1 ? 4 : 3);
          fmt += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
        }
        std::string data;
        for (int i = 0; i < 64; ++i)
          for (int c = 0; c < channels; ++c) {
            const double v = std::sin(i * 0.3 + c);
            // 8-bit WAVE samples are unsigned around 128, here 28 to 228; 16-bit ones are signed,
            // so the value goes through int16_t before its bits are written.
            if (bits == 8) {
              data += static_cast<char>(128 + static_cast<int>(v * 100));
            } else {
              data += Le16(static_cast<uint16_t>(static_cast<int16_t>(v * 20000)));
            }
          }
        Put("wave",
            "gen_" + std::to_string(bits) + "bit_" + std::to_string(channels) + "ch_fmt" + std::to_string(fmtSize) +
                ".wav",
            Riff("WAVE", Chunk("fmt ", fmt) + Chunk("data", data)));
      }
}

void Midis() {
  using namespace harness::smf;
  const std::string conductor = Track({{0, Tempo(400000)}, {0, TimeSig(3, 2)}, {960, Tempo(600000)}, {0, kEnd}});
  std::vector<Ev> notes;
  for (int i = 0; i < 8; ++i) {
    notes.push_back({i == 0 ? 0u : 120u, NoteOn(i % 3, 60 + i)});
    // Running status: the note-off as a note-on of velocity 0 without its status byte.
    notes.push_back({120, std::string{char(60 + i), 0}});
  }
  // The lengths are given explicitly because a zero byte, as in the pitch bend, would otherwise
  // end the string early.
  notes.push_back({0, std::string("\xC1\x05", 2)});              // program change
  notes.push_back({0, std::string("\xB0\x07\x64", 3)});          // controller
  notes.push_back({0, std::string("\xE0\x00\x40", 3)});          // pitch bend
  notes.push_back({0, std::string("\xFF\x03\x04name", 7)});      // track name
  notes.push_back({0, std::string("\xF0\x03\x7E\x7F\xF7", 5)});  // system exclusive
  notes.push_back({10, kEnd});
  Put("midi", "gen_format1.mid", Smf(1, 480, {conductor, Track(notes)}));
  std::vector<Ev> single = notes;
  // Format 0 has a single track, so the tempo sits among the notes. At time 0 in front it leaves
  // their timing unchanged.
  single.insert(single.begin(), {0, Tempo(500000)});
  Put("midi", "gen_format0.mid", Smf(0, 96, {Track(single)}));
  Put("midi", "gen_empty.mid", Smf(0, 96, {Track({{0, kEnd}})}));
}

void Inis() {
  Put("options", "full",
      "[option]\r\ndifficulty=1\r\nscreen=2\r\nshadowtype=1\r\ntexturetype=0\r\nlightmap=1\r\nsound=1\r\n");
  // Covers a key in the wrong section, spaces around the equals sign, a negative number and a
  // value one past the largest 32-bit signed integer.
  Put("options", "partial", "; comment\n[other]\nscreen=3\n[option]\nscreen = -1\nsound=2147483648\n");
  const std::string ini = "[ApplicationInfo]\r\nname=テスト\r\nbasename=game\r\nnewversion=1.1\r\noldversion=1.0\r\n";
  Put("update_ini", "sample", ini);
  Put("cini", "sample", ini);
  Put("update_ini", "missing_key", "[ApplicationInfo]\r\nname=x\r\nbasename=game\r\n");
  Put("cini", "two_sections", "[A]\nk=v\n[ApplicationInfo]\nname=a b\nbasename=\n");
}

// Lets the game's own save code write the files. Their paths are relative, hence the temporary
// work folder that is made current first.
void Saves() {
  const fs::path work = fs::path(gOut) / "work";
  fs::create_directories(work / "dat");
  fs::create_directories(work / "combo");
  if (chdir(work.c_str()) != 0) std::exit(1);
  for (int variant = 0; variant < 2; ++variant) {
    gSelectedCharacter = variant;
    PlayerStatus& s = gPlayerStatus;
    s = PlayerStatus{};
    s.formatMarker = 5;
    s.swordOwned[0] = s.swordOwned[1] = s.swordOwned[7] = s.swordOwned[12] = 1;
    s.bookOwned[0] = s.bookOwned[3] = s.bookOwned[7] = 1;
    s.bagItems[0] = 1;
    s.bagItems[1] = 3;
    s.bagItems[2] = 8;
    // The equipped swords 7 and 12 and book 3 are among those marked as owned above, which keeps
    // the record consistent.
    s.rightSword = 7;
    s.leftSword = 12;
    s.book = 3;
    s.selectedCombo = 2;
    // The two totals lie on either side of the 10000 that the saves target sets before loading.
    s.totalPoints = variant ? 12000 : 5000;
    SavePlayerFiles();
    // The pieces follow the order of the saves target's file list: both current files, then the
    // four older ones.
    std::string joined = Slurp("dat/itm05_0.dat") + kSep + Slurp("dat/itm05_1.dat");
    // The older formats: 24, 28, 33 and 35 words, each flag word set.
    const int words[4] = {24, 28, 33, 35};
    for (int f = 0; f < 4; ++f) {
      std::string old;
      for (int w = 0; w < words[f]; ++w) old += harness::riff::Le32(w == 0 ? static_cast<uint32_t>(f + 1) : 1u);
      joined += kSep + old;
    }
    Put("saves", "game_written_" + std::to_string(variant), joined);
  }
  for (int n = 0; n < kComboRecordCount; ++n) {
    ComboRecord& r = gComboRecords[n];
    r = ComboRecord{};
    const char* name = n == 0 ? "\x82\xA0\x82\xA2" : n == 1 ? "combo" : "\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49";
    // Copied without a terminator; the reset above has already cleared the rest of the record.
    std::memcpy(r.name, name, std::strlen(name));
    r.words[0] = kComboMark;
    // The filler runs between two marks, at word 0 and at word 40, 80 or 120 for n = 0, 1 or 2.
    for (int w = 1; w < 40 * (n + 1); ++w) r.words[w] = static_cast<uint32_t>((w * 7) & kComboPadMask);
    r.words[40 * (n + 1)] = kComboMark;
    gSelectedCombo = n;
    SaveComboFile();
  }
  Put("combo", "game_written",
      Slurp("combo/combo1.dat") + kSep + Slurp("combo/combo2.dat") + kSep + Slurp("combo/combo3.dat"));
  // Leaves the work folder before deleting it, so the process is not left in a removed directory.
  if (chdir(gOut.c_str()) != 0) std::exit(1);
  fs::remove_all(work);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz-seeds DIR\n");
    return 2;
  }
  fs::create_directories(argv[1]);
  // Made absolute before any writer runs, so that DIR may be given as a relative path.
  gOut = fs::absolute(argv[1]).string();
  Waves();
  Midis();
  Inis();
  Saves();
  return 0;
}
