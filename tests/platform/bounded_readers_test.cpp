// Small hostile files: each reader loads or refuses them while holding no more memory than a
// small multiple of the file and of what it keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/pictures.h"
#include "harness/counting_allocator.h"
#include "harness/game_run.h"
#include "harness/midi_fixture.h"
#include "harness/riff_fixture.h"
#include "platform/detail/midi_file.h"
#include "platform/detail/sequencer.h"
#include "platform/detail/xfile.h"
#include "platform/rm_mesh.h"
#include "platform/testing.h"
#include "platform/wave_buffer.h"
#include "xfile_writer.h"

namespace {

using xw::F;
using xw::I;
using xw::O;
using xw::R;
using xw::S;

constexpr size_t kKiB = 1024, kMiB = 1024 * 1024;

// The parser's error text is dropped here; callers learn of failure only through ok, and on
// failure the returned file holds whatever the parser left in it.
plat::MidiFile ParseMidi(const std::string& bytes, bool* ok) {
  plat::MidiFile f;
  std::string error;
  *ok = plat::ParseMidiFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &f, &error);
  return f;
}

// Stands in for a synthesizer so that the sequencer runs without sound. It fills n * 2 floats, two
// channels for each of n frames, so a caller's buffer needs twice the frame count.
class SilentSink : public plat::MidiSink {
 public:
  void Message(uint8_t, uint8_t, uint8_t) override {}
  void Render(float* out, int n) override { std::fill(out, out + n * 2, 0.0f); }
};

// A one-mesh model whose material is given.
xw::Scene Model(xw::Item material) {
  xw::Scene s;
  s.objects.push_back({"Header", "", {I({1}), I({0}), I({1})}});
  s.objects.push_back(material.obj);
  // Three vertices, then one face of three corners using indices 0, 1 and 2. The material list
  // refers to its material by name, so the item passed in must be called Mat.
  s.objects.push_back({"Mesh",
                       "Quad",
                       {I({3}), F({0, 0, 0, 1, 0, 0, 0, 1, 0}), I({1}), I({3, 0, 1, 2}),
                        O("MeshMaterialList", "", {I({1}), I({1}), I({0}), R("Mat")})}});
  return s;
}

std::string Write(const std::string& name, const xw::Bytes& b) {
  const std::string path = harness::ScratchDir("bounded-readers") + "/" + name;
  harness::WriteFile(path, std::string(b.begin(), b.end()));
  return path;
}

}  // namespace

TEST(BoundedReaders, MidiTrackDeclaringBillionsOfBarLines) {
  using namespace harness::smf;
  // One tick per quarter and bars of one tick: the End-of-Track lies 2^28 bars away.
  const std::string bytes = Smf(0, 1, {Track({{0, TimeSig(1, 2)}, {0, NoteOn(0, 60)}, {0x0FFFFFFF, kEnd}})});
  ASSERT_LT(bytes.size(), 64u);
  bool ok = false;
  plat::MidiFile f;
  const size_t peak = harness::PeakBytesDuring([&] { f = ParseMidi(bytes, &ok); });
  ASSERT_TRUE(ok);
  // The largest delta time a MIDI file can hold, four groups of seven bits. One byte kept per bar
  // would already take 256 MB, so the bound below rules out a stored list of bar lines.
  EXPECT_EQ(f.endTick, 0x0FFFFFFFu);
  EXPECT_LT(peak, 16 * kKiB);
  // A change waits for the next bar line, worked out on demand.
  SilentSink sink;
  plat::Sequencer seq(&sink, 44100);
  // Allocated before the measurement so that its 8000 bytes don't count against the sequencer's 16
  // KiB.
  std::vector<float> buf(2 * 1000);
  const size_t peakSeq = harness::PeakBytesDuring([&] {
    seq.PlayNow(&f, 0);
    seq.Render(buf.data(), 1000);
    seq.Transition(&f, 0);
  });
  // With one tick per quarter at the default tempo a tick lasts half a second. The 1000 frames
  // rendered cover about 23 ms, so the next bar line is not reached and the change is still
  // waiting.
  EXPECT_EQ(seq.pending(), &f);
  EXPECT_LT(peakSeq, 16 * kKiB);
}

TEST(BoundedReaders, MidiWithManyTempoChanges) {
  using namespace harness::smf;
  std::vector<Ev> evs;
  // Each pass moves one tick on, sets a tempo and puts a note on that same tick, so note i lies at
  // tick i + 1. Only the notes are expected in events.
  for (int i = 0; i < 60000; ++i) {
    evs.push_back({1, Tempo(400000 + static_cast<uint32_t>(i % 1000))});
    evs.push_back({0, NoteOn(0, 60 + i % 12)});
  }
  evs.push_back({0, kEnd});
  const std::string bytes = Smf(0, 480, {Track(evs)});
  bool ok = false;
  plat::MidiFile f;
  const size_t peak = harness::PeakBytesDuring([&] { f = ParseMidi(bytes, &ok); });
  ASSERT_TRUE(ok);
  ASSERT_EQ(f.events.size(), 60000u);
  // Tick 60000 is 60000 ticks of tempos 400000 to 400999 (the first tick at the default).
  double want = 500000.0 / 480;
  // Stops one short of the note count, because the last tempo starts on the last note's own tick
  // and adds nothing to its time.
  for (int i = 0; i < 59999; ++i) want += (400000.0 + i % 1000) / 480;
  EXPECT_NEAR(f.events.back().micros, want, 1e-3);
  EXPECT_LT(peak, 32 * bytes.size());
}

TEST(BoundedReaders, ModelFiles) {
  struct Case {
    const char* name;
    xw::Bytes bytes;
    bool loads;
    size_t bound;
  };
  const xw::Item nanColour = O("Material", "Mat", {F({NAN, 1, 1, 1}), F({4}), F({0, 0, 0}), F({0, 0, 0})});
  const xw::Item plain = O("Material", "Mat", {F({1, 1, 1, 1}), F({4}), F({0, 0, 0}), F({0, 0, 0})});
  // /dev/zero never reports an end, so a texture reader that read until the end of file would not
  // return. The model itself must still load.
  const xw::Item devZero =
      O("Material", "Mat",
        {F({1, 1, 1, 1}), F({4}), F({0, 0, 0}), F({0, 0, 0}), O("TextureFilename", "", {S("/dev/zero")})});
  // A compressed file whose header states 4 GB, then 13 MB of zeros in small blocks.
  xw::Bytes zeros(16 + 13 * kMiB, 0);
  std::memcpy(zeros.data(), "xof 0303bin 0032", 16);
  xw::Bytes huge = xw::Compress(zeros);
  // Bytes 16 to 19 state the unpacked size; all ones give 4294967295 in either byte order. The
  // real 13 MB is also far above the 256 KiB bound, so the contents can't be unpacked whole before
  // the refusal.
  huge[16] = huge[17] = huge[18] = huge[19] = 0xFF;
  const std::vector<Case> cases = {
      {"a NaN colour in a binary file", xw::WriteBinary(Model(nanColour)), false, 256 * kKiB},
      {"a texture named /dev/zero", xw::WriteText(Model(devZero)), true, 256 * kKiB},
      {"a compressed header stating 4 GB", huge, false, 256 * kKiB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("model", c.bytes);
    plat::MeshBuilder* mb = plat::MeshBuilder::Create();
    bool loaded = false;
    const size_t peak = harness::PeakBytesDuring([&] { loaded = mb->Load(path.c_str()); });
    EXPECT_EQ(loaded, c.loads);
    EXPECT_LT(peak, c.bound);
    if (loaded) {
      ASSERT_EQ(mb->GetFaceCount(), 1);
      EXPECT_EQ(mb->Faces()[0]->GetTexture(), nullptr) << "the texture that fails leaves the face untextured";
    }
    mb->Release();
  }
}

TEST(BoundedReaders, LowRateWaveIsRefusedBeforeConversion) {
  plat::SetOfflineAudioForTests(44100);
  plat::SoundDevice* dev = plat::CreateSoundDevice();
  ASSERT_NE(dev, nullptr);
  // The temporary made by FmtBody lives until the end of this full expression, so the pointer
  // stays valid during the decoding.
  plat::WaveFormat low =
      plat::DecodeWaveFormat(reinterpret_cast<const uint8_t*>(harness::riff::FmtBody(1, 1, 100, 8).data()), 16);
  plat::SoundBuffer* buffer = nullptr;
  const size_t peak = harness::PeakBytesDuring([&] { buffer = dev->CreateBuffer(low, 1u << 20); });
  EXPECT_EQ(buffer, nullptr) << "1 MB at 100 Hz would take 1.8 GB at the device rate";
  EXPECT_LT(peak, 64 * kKiB);
  // The same byte count at 22050 Hz only doubles in frames, to about 2 million against 462 million
  // at 100 Hz. This shows that the rate, not the length, caused the refusal.
  plat::WaveFormat normal = low;
  normal.samplesPerSec = 22050;
  normal.avgBytesPerSec = 22050;
  buffer = dev->CreateBuffer(normal, 1u << 20);
  EXPECT_NE(buffer, nullptr);
  if (buffer) buffer->Release();
  dev->Release();
  plat::SetOfflineAudioForTests(0);
}

TEST(BoundedReaders, BmpDeclaringMoreThanItHolds) {
  // The two headers take 54 bytes, which leaves 6 for pixels, while 4096 x 4096 at 24 bits needs
  // 48 MiB. The declared file size is large enough for that, so only the true length gives the
  // file away.
  std::string f(60, '\0');
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put(2, 60u << 20);  // 60 MB of pixels declared
  put(10, 54);
  put(14, 40);
  put(18, 4096);
  put(22, 4096);
  f[26] = 1;
  f[28] = 24;
  const std::string path = harness::ScratchDir("bounded-readers") + "/big.bmp";
  harness::WriteFile(path, f);
  // Starts at a value other than the expected 0, so the check proves that the loader returned it.
  int result = 1;
  plat::Surface* s = nullptr;
  const size_t peak = harness::PeakBytesDuring([&] { result = LoadBmpToSurface(path.c_str(), &s, 1, 0); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(s, nullptr);
  EXPECT_LT(peak, 64 * kKiB);
}
