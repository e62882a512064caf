// Scripted play one game tick at a time: steps run on the ticks until each says it is done.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat/actor.h"
#include "engine/pad.h"
#include "harness/game_run.h"
#include "platform/rm_object.h"
#include "world/game_scene.h"
#include "platform/input.h"
#include "platform/random.h"

namespace harness {

inline uint32_t PadBit(int vk) {
  switch (vk) {
    case plat::kVkUp: return kPadUp;
    case plat::kVkDown: return kPadDown;
    case 'X': return kPadX;
    case 'Z': return kPadZ;
    case 'S': return kPadS;
    case 'C': return kPadC;
    case plat::kVkLeft: return kPadLeft;
    case plat::kVkRight: return kPadRight;
    default: return 0;
  }
}

// One tick's worth of a scripted player: each step runs on the ticks until it says it is done.
struct Script {
  using Step = std::function<bool(Context&)>;
  std::vector<Step> steps;
  size_t at = 0;
  int phase = 0;  // of the step under way
  int ticks = 0;  // since the step began
  void Run(Context& c) {
    if (at >= steps.size()) return;
    if (steps[at](c)) {
      ++at;
      phase = ticks = 0;
    } else {
      ++ticks;
    }
  }
};

// Keys held together until a tick has read them all, then let go until a tick has read none.
inline Script::Step Tap(Script& s, std::vector<int> keys) {
  return [&s, keys](Context& c) {
    uint32_t bits = 0;
    for (int k : keys) bits |= PadBit(k);
    const uint32_t in = gActors[0].input[0];
    if (s.phase == 0) {
      for (int k : keys) c.Hold(k);
      if ((in & bits) == bits) s.phase = 1;
      return false;
    }
    for (int k : keys) c.Release(k);
    return (in & bits) == 0;
  };
}
// The key held until reached() says so, then let go until a tick has read it released.
inline Script::Step HoldUntil(Script& s, int key, std::function<bool()> reached) {
  return [&s, key, reached](Context& c) {
    if (s.phase == 0) {
      c.Hold(key);
      if (reached()) s.phase = 1;
      return false;
    }
    c.Release(key);
    return (gActors[0].input[0] & PadBit(key)) == 0;
  };
}
inline Script::Step Until(std::function<bool()> done) {
  return [done](Context&) { return done(); };
}
inline Script::Step Do(std::function<void(Context&)> f) {
  return [f](Context& c) {
    f(c);
    return true;
  };
}

// After a frame call: true when it ran a game tick (a frame call runs at most one here, as
// the driven clock advances one millisecond a read).
struct TickWatch {
  double last = -1.0;
  bool Ticked() {
    const bool ticked = last >= 0.0 && gNextTickTime != last;
    last = gNextTickTime;
    return ticked;
  }
};

// A script and the ticks it has seen.
struct TickRun {
  Script script;
  TickWatch watch;
  int tick = 0;
};
// From frame 3, where start() sets the play up (kept as "start": "ok" or "failed") after the
// game's random numbers are seeded alike for every run (the game seeds them from the time), the
// script runs one game tick at a time; ESC once it is done, or after 5000 ticks ("stuck").
// Keeps the live object count after the run as "objects".
inline void DriveInRoom(RunSpec& spec, std::shared_ptr<TickRun> run, std::function<bool()> start) {
  spec.atFrame.insert({3, [start](Context& c) {
                         plat::SeedRandom(1);
                         c.Save("start", start() ? "ok" : "failed");
                       }});
  spec.everyFrame = [run](Context& c) {
    if (c.frame < 4 || !run->watch.Ticked()) return;
    ++run->tick;
    if (run->script.at >= run->script.steps.size()) return c.KeyDown(plat::kVkEscape);
    if (run->tick > 5000 && !c.saved.count("stuck")) {
      c.Save("stuck", "step " + std::to_string(run->script.at));
      return c.KeyDown(plat::kVkEscape);
    }
    run->script.Run(c);
  };
  spec.afterRun = [](Context& c) { c.Save("objects", std::to_string(plat::LiveObjectCount())); };
}

// A DriveInRoom run ended cleanly with its start made and its script run to the end.
inline void ExpectDriveEnded(const RunResult& r) {
  ExpectCleanEnd(r);
  EXPECT_EQ(Saved(r, "start"), "ok");
  EXPECT_EQ(Saved(r, "stuck"), "(not reached)");
}

}  // namespace harness
