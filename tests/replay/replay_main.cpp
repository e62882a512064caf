// replay record SCRIPT OUT: plays a script and writes its recording.
// replay check REC: plays a recording again; prints the first step that differs and exits 1.
#include <cstdio>
#include <string>
#include <vector>

#include "harness/game_run.h"
#include "platform/file_io.h"
#include "replay/records.h"
#include "replay/replay.h"

namespace {

// Status 2 stands for bad usage or files that cannot be read, parsed or written; 1 is kept for a
// play that failed or differed.
int Usage() {
  std::fprintf(stderr, "usage: replay record SCRIPT OUT\n       replay check REC\n       replay trace REC NAME...\n");
  return 2;
}

// Reads at most 1 GiB. The bytes are copied by range, so zeros inside a recording survive, and out
// is untouched on failure.
bool ReadAll(const std::string& path, std::string& out) {
  std::vector<uint8_t> bytes;
  if (plat::ReadWholeFile(path, &bytes, size_t{1} << 30) != plat::FileResult::Ok) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

// Shows the boxes the game raised during the run, which often explain an early end.
void PrintBoxes(const harness::RunResult& run) {
  for (const auto& b : run.boxes) std::printf("box: %s [%s]\n", b.text.c_str(), b.caption.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string mode = argv[1];
  std::string text;
  // Read before the mode is looked at: the second argument is the script for record and the
  // recording for check and trace.
  if (!ReadAll(argv[2], text)) {
    std::fprintf(stderr, "replay: cannot read %s\n", argv[2]);
    return 2;
  }
  if (mode == "record" && argc == 4) {
    replay::Script script;
    std::string error;
    if (!replay::ParseScript(text, script, error)) {
      std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
      return 2;
    }
    const replay::RecordResult r = replay::RecordScript(script);
    PrintBoxes(r.run);
    if (!r.ok) std::fprintf(stderr, "%s: %s\n", argv[2], r.error.c_str());
    // A script that failed part-way still has its steps written, so they can be examined with
    // trace; the exit status is then 1. Only a run without any step writes nothing.
    if (r.recording.entries.empty()) return 1;
    const std::string bytes = replay::Encode(r.recording);
    if (plat::ReplaceFile(argv[3], bytes.data(), bytes.size()) != plat::FileResult::Ok) {
      std::fprintf(stderr, "replay: cannot write %s\n", argv[3]);
      return 2;
    }
    std::printf("%s: %zu steps, %zu bytes, exit %d\n", argv[3], r.recording.entries.size(), bytes.size(),
                r.run.exitCode);
    return r.ok ? 0 : 1;
  }
  if (mode == "check" && argc == 3) {
    replay::Recording rec;
    std::string error;
    if (!replay::Decode(text, rec, error)) {
      std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
      return 2;
    }
    const replay::CheckResult c = replay::CheckRecording(rec);
    PrintBoxes(c.run);
    if (!c.same) {
      // The report brings its own line end.
      std::printf("%s differs at %s", argv[2], c.report.c_str());
      return 1;
    }
    // Matching steps are not enough: a box, or a leak below, also makes the check fail.
    if (!c.run.boxes.empty()) {
      std::printf("%s: the play showed a box\n", argv[2]);
      return 1;
    }
    if (c.run.leaked) {
      std::printf("%s: the play leaked memory\n", argv[2]);
      return 1;
    }
    std::printf("%s: %zu steps replayed alike\n", argv[2], rec.entries.size());
    return 0;
  }
  if (mode == "trace" && argc >= 4) {
    // Each change of the named values, step by step, read from the recording alone.
    replay::Recording rec;
    std::string error;
    if (!replay::Decode(text, rec, error)) {
      std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
      return 2;
    }
    std::vector<std::string> wanted(argv + 3, argv + argc);
    // Lines come in step order, then in record order, whatever the order of the names given. The
    // first step is measured from zero, so a value that starts at 0 is not listed there, and an
    // unknown name prints nothing. Decode has already checked the indices and kinds used here.
    for (size_t s = 0; s < rec.entries.size(); ++s)
      for (const replay::Change& c : rec.entries[s].changes)
        for (const std::string& w : wanted)
          if (rec.names[c.index] == w)
            std::printf("step %zu pad %03x: %s = %s\n", s, rec.entries[s].pad, w.c_str(),
                        replay::FormatValue(static_cast<replay::ValueKind>(rec.kinds[c.index]), c.value).c_str());
    return 0;
  }
  return Usage();
}
