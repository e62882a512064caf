// Character 1's motions, tick by tick: frames, swing sounds, lunges, the blows handed to the
// hit test, the effects spawned, chains and ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "combat/attack_input.h"
#include "combat/effect_pool.h"
#include "combat/hits.h"
#include "combat/motion_tables.h"
#include "combat/motions_char1.h"
#include "engine/pad.h"
#include "engine/sound.h"
#include "fighter_fixture.h"
#include "harness/motion_probe.h"
#include "harness/sound_probe.h"
#include "platform/random.h"
#include "world/game_records.h"

namespace {

// The values index kLimbNames, so the two lists must keep the same order.
enum Limb { kLH, kRH, kLS, kRS, kBody };
const char* const kLimbNames[] = {"LH", "RH", "LS", "RS", "body"};

struct Blow {
  int limb;
  float reach, power, speed;
  int type;
  bool operator<(const Blow& o) const {
    return std::tie(limb, reach, power, speed, type) < std::tie(o.limb, o.reach, o.power, o.speed, o.type);
  }
  // Equality is built from operator<, so the two cannot disagree: blows are equal when neither
  // sorts before the other.
  bool operator==(const Blow& o) const { return !(*this < o) && !(o < *this); }
};

// Text for failure messages, needed because a std::set of Blow has no readable printout of its
// own.
std::string Describe(const std::set<Blow>& blows) {
  std::string s;
  for (const Blow& b : blows)
    s += std::string("(") + kLimbNames[b.limb] + ", " + std::to_string(b.reach) + ", " + std::to_string(b.power) +
         ", " + std::to_string(b.speed) + ", " + std::to_string(b.type) + ") ";
  return s;
}

// What one tick did.
struct TickLog {
  float frame;  // frameTime after the tick
  // On the tick that leaves a motion, these values already belong to what follows, such as Idle or
  // the chained motion.
  int state, motion;
  // Stays false unless the test has set probe_, so a test that checks swings must install a sound
  // probe first.
  bool swing = false;
  // Calls in the order they were made, misses included; the left-before-right test relies on that
  // order.
  std::vector<Blow> tried;
  std::vector<SpawnArgs> spawns;
};

// Runs the motions of actor 0 through Tick and catches what they ask for: two hooks write hit test
// calls and effect spawns into the log of the current tick. Tests place the player with Start,
// advance with Step or RunMotion, then read the logs. The hit test's answer is chosen by the test,
// through hits_ or answer_.
class Char1Motions : public fixture::Fighters {
 protected:
  void SetUp() override {
    // The base setup has to come first, because the player's bodyFrame is used as the parent of
    // the frames created below.
    Fighters::SetUp();
    gSelectedCharacter = 1;
    Actor& p = gActors[0];
    // Four separate child frames let LimbOf tell the limbs apart by pointer. One frame shared by
    // two limbs would make their blows indistinguishable.
    p.attackPoint[0] = plat::Frame::Create(p.bodyFrame);
    p.attackPoint[1] = plat::Frame::Create(p.bodyFrame);
    gPlayerPartFrames[3] = plat::Frame::Create(p.bodyFrame);
    gPlayerPartFrames[4] = plat::Frame::Create(p.bodyFrame);
    harness::ResetMotionState();
    hits_ = 1;
    // The blow is logged before it is answered, so misses appear in the log while landed_ counts
    // just the answers of 0. A test's answer_ takes precedence over the fixed hits_. log_ is null
    // outside Step, hence the check.
    SetAttackHitHook([this](const AttackHitCall& c) {
      EXPECT_EQ(c.attacker, 0);
      EXPECT_EQ(c.element, 0) << "character 1's blows carry no element of their own";
      const Blow b{LimbOf(c.attackPoint), c.reach, c.power, c.reactionSpeed, c.hitType};
      if (log_) log_->tried.push_back(b);
      const uint8_t r = answer_ ? answer_(b) : hits_;
      if (r == 0) ++landed_;
      return r;
    });
    // Keeps the full arguments in spawn order; the tests judge new effects by these requests, not
    // by the contents of gEffectSlots.
    SetSpawnEffectSeam([this](const SpawnArgs& a) {
      if (log_) log_->spawns.push_back(a);
      return false;
    });
  }
  void TearDown() override {
    // Both hooks capture this, so they have to be removed before the fixture object goes; a later
    // call would reach a dead object.
    SetAttackHitHook({});
    SetSpawnEffectSeam({});
    Actor& p = gActors[0];
    for (plat::Frame* f : {p.attackPoint[0], p.attackPoint[1], gPlayerPartFrames[3], gPlayerPartFrames[4]})
      f->Release();
    // The array still holds pointers released just above; emptying it keeps later code from using
    // them.
    gPlayerPartFrames = {};
    gEffectSlots = {};
    Fighters::TearDown();
  }

  // Identifies the limb by pointer identity. In gPlayerPartFrames the left shoe is slot 4 and the
  // right shoe slot 3, the reverse of the enum's left-then-right order.
  int LimbOf(plat::Frame* f) const {
    const Actor& p = gActors[0];
    if (f == p.attackPoint[0]) return kLH;
    if (f == p.attackPoint[1]) return kRH;
    if (f == gPlayerPartFrames[4]) return kLS;
    if (f == gPlayerPartFrames[3]) return kRS;
    if (f == p.bodyFrame) return kBody;
    ADD_FAILURE() << "blow from an unknown frame";
    return -1;
  }

  // Drops the player into a motion without going through the starter or the combo links. Just
  // these four fields change: hit flags, repeat flags, rush counters, stepFlag and the command
  // queue keep what an earlier run left, so a test must reset the ones it depends on.
  static void Start(int motion, float frame, int32_t request = 0) {
    Actor& p = gActors[0];
    p.state = kStateMotion;
    p.motion = motion;
    p.frameTime = frame;
    p.chargeRequest = request;
  }

  // Advances one tick and returns its log. The callback runs inside the logging span and ahead of
  // Tick, so input it feeds belongs to the same tick. log_ points at a local, so it has to be null
  // again before the function returns.
  TickLog Step(const std::function<void()>& before = {}) {
    TickLog t;
    log_ = &t;
    if (before) before();
    Tick(0);
    log_ = nullptr;
    const Actor& p = gActors[0];
    t.frame = p.frameTime;
    t.state = p.state;
    t.motion = p.motion;
    if (probe_) t.swing = probe_->Started().count(kSoundSwing) > 0;
    return t;
  }

  // Ticks while the player stays in `motion`; the tick that leaves it is the last one logged.
  std::vector<TickLog> RunMotion(int limit = 2000) {
    std::vector<TickLog> ticks;
    // The motion number is taken before the first tick, and a change of it or of the state ends
    // the run. A clip that jumps back under the same number still counts as one run, which is how
    // the two-pass kicks and the rush are logged whole. Callers that check frames must treat the
    // last entry apart.
    const int motion = gActors[0].motion;
    for (int i = 0; i < limit; ++i) {
      ticks.push_back(Step());
      if (ticks.back().state != kStateMotion || ticks.back().motion != motion) return ticks;
    }
    // The limit turns a motion that does not end into a test failure instead of a hang.
    ADD_FAILURE() << "motion " << motion << " still running after " << limit << " ticks";
    return ticks;
  }

  // Forward is negative world z, so the sign is flipped to make an advance positive. The value is
  // a distance from the world origin, not from where the motion began.
  static float ForwardOf() { return -fixture::WorldPosition(0).z; }

  TickLog* log_ = nullptr;
  uint8_t hits_ = 1;  // the hit test's answer: 0 hit, 1 nothing
  // When set, it decides blow by blow; left empty, hits_ answers for every blow.
  std::function<uint8_t(const Blow&)> answer_;
  // Adds up across runs until the test sets it back to 0.
  int landed_ = 0;
  // Points at a probe owned by the test body; the fixture does not delete it.
  harness::SoundProbe* probe_ = nullptr;
};

int Count(const std::vector<SpawnArgs>& s, int kind) {
  return static_cast<int>(std::count_if(s.begin(), s.end(), [&](const SpawnArgs& a) { return a.kind == kind; }));
}
// Joins the logs in tick order, the leaving tick included, for checks on totals instead of timing.
std::vector<SpawnArgs> AllSpawns(const std::vector<TickLog>& ticks) {
  std::vector<SpawnArgs> all;
  for (const TickLog& t : ticks) all.insert(all.end(), t.spawns.begin(), t.spawns.end());
  return all;
}

// The hit test answers with a miss by default, so the window stays open to its end and each tick
// inside it has to try exactly one blow.
TEST_F(Char1Motions, FirstPunchTraceWindowsSkipAndEnd) {
  harness::SoundProbe sounds({kSoundSwing});
  probe_ = &sounds;
  Actor& p = gActors[0];
  Start(0, 80.0f, 4);  // a late charge request survives a combo motion
  // Non-zero entries make it visible that the motion empties the queue when it ends.
  p.commandQueue[0] = 4;
  p.commandQueue[1] = 2;
  std::vector<TickLog> ticks = RunMotion();
  float prev = 80.0f;
  int windowTicks = 0;
  bool skipped = false;
  // The last tick is left out: the player is already Idle at frame 1 there, which would upset the
  // frame checks.
  for (size_t i = 0; i + 1 < ticks.size(); ++i) {
    const TickLog& t = ticks[i];
    SCOPED_TRACE("tick " + std::to_string(i) + " frame " + std::to_string(t.frame));
    const bool inWindow = t.frame >= 81.0f && t.frame <= 82.5f;
    EXPECT_EQ(t.swing, t.frame >= 81.0f && t.frame <= 81.5f);
    if (inWindow) {
      ++windowTicks;
      ASSERT_EQ(t.tried.size(), 1u);
      EXPECT_TRUE((t.tried[0] == Blow{kLH, 1.0f, 18.0f, 0.09f, kHitLight}));
    } else {
      EXPECT_TRUE(t.tried.empty());
    }
    // Going from below 83 to 100 or more in a single tick is the jump over the unused part of the
    // clip, and it has to land exactly on 101.
    if (prev < 83.0f && t.frame >= 100.0f) {
      EXPECT_EQ(t.frame, 101.0f) << "the rest of the clip is skipped";
      skipped = true;
    }
    prev = t.frame;
  }
  EXPECT_TRUE(skipped);
  EXPECT_GT(windowTicks, 3);
  // Five ticks in the window would give 5 x 0.04 = 0.2 of advance. A step taken outside the window
  // would show up as an excess.
  EXPECT_NEAR(ForwardOf(), 0.04f * windowTicks, 1e-4f) << "lunges only inside the window";
  // prev now holds the last frame logged inside the motion, because the loop stopped short of the
  // leaving tick.
  EXPECT_GE(prev, 101.0f);
  EXPECT_LT(prev, 102.0f) << "ends on the first tick at 102 or more";
  EXPECT_EQ(p.state, kStateIdle);
  EXPECT_EQ(p.frameTime, 1.0f);
  for (int32_t c : p.commandQueue) EXPECT_EQ(c, 0);
  EXPECT_EQ(p.chargeRequest, 4);
}

// Every motion that strikes directly: the blows it hands to the hit test, how many land when
// every call hits, and how it ends.
TEST_F(Char1Motions, StrikeRowsTryTheirBlowsAndLandTheirCount) {
  // blows is a set while landed counts hits, so the two can differ: motion 15 lists a single blow
  // but lands it 3 times, once in each of its windows, and the rush, motion 25, lists 7 and lands
  // 22.
  struct Row {
    int motion;
    float start;
    int book;
    std::set<Blow> blows;  // right-hand blows are only tried after a left miss
    int landed;            // when every call hits
  };
  // clang-format off
  const std::vector<Row> rows = {
      {0, 80, 0, {{kLH, 1.0f, 18, 0.09f, 0}}, 1},
      {1, 83, 0, {{kLH, 1.0f, 20, 0.09f, 0}}, 1},
      {2, 85, 0, {{kLH, 1.0f, 23, 0.075f, 1}}, 1},
      {3, 88, 0, {{kLH, 1.0f, 28, 0.06f, 3}}, 1},
      {4, 91, 0, {{kLH, 1.0f, 34, 0.06f, 5}}, 1},
      {5, 110, 0, {{kLS, 1.0f, 29, 0.06f, 0}}, 1},
      {6, 113, 0, {{kRS, 1.0f, 28, 0.06f, 1}}, 1},
      {7, 117, 0, {{kLS, 1.5f, 36, 0.06f, 3}}, 1},
      {8, 121, 0, {{kRS, 1.0f, 45, 0.06f, 4}}, 1},
      {9, 140, 0, {{kLS, 1.0f, 32, 0.06f, 3}}, 1},
      {11, 150, 0, {{kLH, 1.0f, 31, 0.06f, 1}}, 1},
      {12, 155, 0, {{kLH, 1.0f, 39, 0.08f, 3}}, 1},
      {13, 223, 0, {{kLH, 1.0f, 32, 0.1f, 1}, {kLH, 1.0f, 37, 0.1f, 5}}, 2},
      {14, 165, 0, {{kLS, 1.0f, 39, 0.06f, 5}}, 1},
      {15, 179, 0, {{kRS, 1.0f, 23, 0.1f, 3}}, 3},
      {16, 210, 0, {{kRS, 1.0f, 65, 0.06f, 4}}, 1},
      {17, 160, 0, {{kLH, 1.0f, 57, 0.06f, 6}}, 1},
      {18, 195, 0, {{kLS, 1.0f, 41, 0.06f, 1}, {kLS, 1.0f, 37, 0.06f, 3}}, 2},
      {19, 216, 0, {{kLH, 1.5f, 97, 0.06f, 4}, {kRH, 1.5f, 97, 0.06f, 4}}, 1},
      {20, 228, 1, {{kLH, 1.0f, 57, 0.06f, 3}, {kRH, 1.0f, 57, 0.06f, 3}}, 1},
      {23, 216, 6, {{kLH, 1.5f, 97, 0.06f, 4}, {kRH, 1.5f, 97, 0.06f, 4}}, 1},
      {24, 180, 6, {{kRS, 1.0f, 19, 0.06f, 3}}, 6},
      {25, 80, 6,
       {{kLH, 1.0f, 7, 0.09f, 0}, {kLS, 1.0f, 9, 0.06f, 0}, {kLH, 1.0f, 13, 0.08f, 1}, {kLS, 1.0f, 15, 0.06f, 1},
        {kLH, 1.0f, 15, 0.06f, 1}, {kLH, 1.0f, 13, 0.1f, 0}, {kLS, 1.0f, 39, 0.06f, 5}},
       22},
      {26, 60, 0, {{kBody, 3.0f, 30, 0.06f, 4}}, 1},
      {27, 150, 7, {{kLH, 1.0f, 52, 0.06f, 1}}, 1},
      {28, 180, 7, {{kRS, 1.0f, 19, 0.12f, 3}}, 6},
      {29, 228, 7, {{kLH, 1.0f, 110, 0.06f, 3}, {kRH, 1.0f, 110, 0.06f, 3}}, 1},
      {31, 228, 8, {{kLH, 1.0f, 110, 0.06f, 3}, {kRH, 1.0f, 110, 0.06f, 3}}, 1},
  };
  // clang-format on
  for (const Row& r : rows) {
    SCOPED_TRACE("motion " + std::to_string(r.motion));
    gPlayerStatus.book = r.book;
    // Pass 0 answers every call with a miss, so windows stay open, the right hand gets its turn
    // and the set shows every blow. Pass 1 answers with a hit, which closes a window at once, so
    // landed_ counts windows. Motion 19 lists two blows, yet lands 1 because the left hand takes
    // the hit.
    for (int pass = 0; pass < 2; ++pass) {
      // These flags can outlive a run. Left set by one pass, they would suppress blows in the
      // next.
      gChar1HitFlags = {};
      gRushHitFlags = {};
      gActors[0].hitLanded = 0;
      gActors[0].stepFlag = 0;
      hits_ = pass == 0 ? 1 : 0;
      landed_ = 0;
      // Request 0 keeps charge chains out of the run. Motion 26 gets 5 because it has to finish
      // with its request intact.
      Start(r.motion, r.start, r.motion == 26 ? 5 : 0);
      gActors[0].commandQueue[0] = 4;
      std::vector<TickLog> ticks = RunMotion();
      std::set<Blow> tried;
      for (const TickLog& t : ticks) tried.insert(t.tried.begin(), t.tried.end());
      const Actor& p = gActors[0];
      if (pass == 0) {
        EXPECT_EQ(tried, r.blows) << "tried " << Describe(tried);
      } else {
        EXPECT_EQ(landed_, r.landed);
      }
      EXPECT_EQ(p.state, kStateIdle);
      EXPECT_EQ(p.frameTime, 1.0f);
      if (r.motion == 26) {
        EXPECT_EQ(p.commandQueue[0], 4) << "the counter-attack empties nothing";
        EXPECT_EQ(p.chargeRequest, 5);
      } else {
        EXPECT_EQ(p.commandQueue[0], 0);
      }
    }
  }
}

TEST_F(Char1Motions, HitFlagsOutliveAnInterruption) {
  hits_ = 0;
  // Motion 1 clears its flag only after its window: a rerun after a hit lands nothing.
  Start(1, 83.0f);
  // Stops on the very tick of the first hit, while the motion is still in its window and has not
  // cleared its flag.
  for (int i = 0; i < 50 && landed_ == 0; ++i) Step();
  ASSERT_EQ(landed_, 1);
  // Stands for the player being struck: the motion is left before it reaches the frames that clear
  // its flag.
  gActors[0].state = kStateHitLight;
  Start(1, 83.0f);
  std::vector<TickLog> again = RunMotion();
  EXPECT_EQ(landed_, 1);
  for (const TickLog& t : again) EXPECT_TRUE(t.tried.empty());
  // Motion 0 clears it in [80, 81) first, so it hits again; motion 23 has a flag of its own.
  landed_ = 0;
  Start(0, 80.0f);
  for (int i = 0; i < 50 && landed_ == 0; ++i) Step();
  ASSERT_EQ(landed_, 1);
  // Restarted straight after the hit, so a second hit shows that the flag is cleared near the
  // start of the motion and not at its end.
  Start(0, 80.0f);
  RunMotion();
  EXPECT_EQ(landed_, 2);
  landed_ = 0;
  // Motions 19 and 23 share their frames and blows. If they shared this flag too, the run below
  // would land nothing.
  gChar1HitFlags[19] = 1;
  gPlayerStatus.book = 6;
  Start(23, 216.0f);
  RunMotion();
  EXPECT_EQ(landed_, 1);
}

TEST_F(Char1Motions, LeftHandFirstRightOnlyAfterALeftMiss) {
  // With the right hand alone connecting, the log shows both the order of the hands and that the
  // fallback happens within the same tick.
  answer_ = [](const Blow& b) -> uint8_t { return b.limb == kRH ? 0 : 1; };
  Start(19, 216.0f);
  std::vector<TickLog> ticks = RunMotion();
  std::vector<std::vector<int>> calls;
  for (const TickLog& t : ticks) {
    if (t.tried.empty()) continue;
    std::vector<int> limbs;
    for (const Blow& b : t.tried) limbs.push_back(b.limb);
    calls.push_back(limbs);
  }
  ASSERT_EQ(calls.size(), 1u) << "one hit closes the window for both hands";
  EXPECT_EQ(calls[0], (std::vector<int>{kLH, kRH}));

  answer_ = [](const Blow&) -> uint8_t { return 0; };
  // Cleared so that the hit of the first run cannot keep this run's window closed.
  gChar1HitFlags = {};
  Start(19, 216.0f);
  ticks = RunMotion();
  int tries = 0;
  for (const TickLog& t : ticks)
    for (const Blow& b : t.tried) {
      ++tries;
      EXPECT_EQ(b.limb, kLH);
    }
  EXPECT_EQ(tries, 1);
}

TEST_F(Char1Motions, DashGlidesIntoTheFifthPunch) {
  Start(10, 146.0f);
  std::vector<TickLog> ticks = RunMotion();
  EXPECT_EQ(ticks.back().state, kStateMotion);
  EXPECT_EQ(ticks.back().motion, 4);
  // The combo link enters motion 4 at frame 91; the dash enters it one frame later.
  EXPECT_EQ(ticks.back().frame, 92.0f);
  for (const TickLog& t : ticks) EXPECT_TRUE(t.tried.empty());
  // ticks.size() counts the tick that hands over to motion 4, so that tick has to move the player
  // as well.
  EXPECT_NEAR(ForwardOf(), 0.02f * ticks.size(), 1e-4f) << "a step every tick";
}

TEST_F(Char1Motions, KicksTwiceOverOnlyTheSecondPassEnds) {
  gPlayerStatus.book = 6;
  Start(24, 180.0f);
  std::vector<TickLog> ticks = RunMotion();
  int backTo181 = 0;
  // Looks for the jump back from beyond 190. It lands on 181 and not on the starting 180 because a
  // frame below 181 clears the repeat flag, which would make the second pass look like the first.
  for (size_t i = 1; i < ticks.size(); ++i)
    if (ticks[i].frame == 181.0f && ticks[i - 1].frame > 190.0f) ++backTo181;
  EXPECT_EQ(backTo181, 1);
  EXPECT_EQ(gRepeatFlag24, 1) << "the flag stays until a frame below 181";
  Start(24, 180.0f);
  Step();
  EXPECT_EQ(gRepeatFlag24, 0);
}

// Charge moves x requests 1-9, the request set from the start: only a foreign request
// chains, once the frame has passed the chain frame; the rush and the counter-attack never do.
TEST_F(Char1Motions, ChainMatrix) {
  // own is the request that starts the move, and chainAfter is the frame that has to be exceeded.
  // The chainAfter of 0 in rows 25 and 26 is not read, since those motions do not chain.
  struct Row {
    int motion;
    float start, chainAfter;
    int32_t own;
    int book;
  };
  const Row rows[] = {
      {11, 150, 153, 4, 0},    {12, 155, 159, 5, 0},    {13, 223, 227, 6, 0},    {14, 165, 176, 1, 0},
      {15, 179, 193, 2, 0},    {16, 210, 215, 3, 0},    {17, 160, 163.5f, 7, 0}, {18, 195, 201, 8, 0},
      {19, 216, 220, 9, 0},    {20, 228, 231.2f, 7, 1}, {21, 205, 208, 8, 1},    {22, 233, 237, 9, 1},
      {23, 216, 220, 7, 6},    {24, 180, 193, 8, 6},    {25, 80, 0, 9, 6},       {26, 60, 0, 0, 0},
      {27, 150, 153, 7, 7},    {28, 180, 193, 8, 7},    {29, 228, 231.2f, 9, 7}, {30, 223, 227, 7, 8},
      {31, 228, 231.2f, 8, 8}, {32, 240, 244.5f, 9, 8},
  };
  for (const Row& r : rows) {
    gPlayerStatus.book = r.book;
    // The frames of a run with no request: the chain tick must be the first past the chain frame.
    gActors[0].stepFlag = 0;
    Start(r.motion, r.start, 0);
    // This run gives the frame of each tick when nothing chains. A chained run shows the new
    // motion's frame on its last tick, so the old motion's frame has to be looked up here.
    std::vector<TickLog> plain = RunMotion();
    for (int32_t request = 1; request <= 9; ++request) {
      SCOPED_TRACE("motion " + std::to_string(r.motion) + " request " + std::to_string(request));
      // A chained run leaves its motion midway, so the step count, rush counters and repeat flags
      // may be left set and have to be cleared for the next request.
      gActors[0].stepFlag = 0;
      gRushPhase = gRushCycle = 0;
      gRepeatFlag24 = gRepeatFlag28 = 0;
      Start(r.motion, r.start, request);
      std::vector<TickLog> ticks = RunMotion();
      const TickLog& last = ticks.back();
      const bool chained = last.state == kStateMotion;
      // For example, motion 11 with request 4 plays to its end and clears the request, while
      // request 5 makes it chain.
      const bool shouldChain = r.motion != 25 && r.motion != 26 && request != r.own;
      ASSERT_EQ(chained, shouldChain);
      if (!chained) {
        EXPECT_EQ(gActors[0].chargeRequest, r.motion == 26 ? request : 0);
        continue;
      }
      EXPECT_EQ(gActors[0].chargeRequest, request) << "the starter leaves the request";
      const size_t k = ticks.size() - 1;
      ASSERT_LT(k, plain.size());
      // k is the chaining tick. For motion 11 the tick before it must still be at 153 or less and
      // tick k beyond 153, which pins the chain to the first possible tick.
      EXPECT_LE(k == 0 ? r.start : plain[k - 1].frame, r.chainAfter);
      // The state check covers a chain frame that coincides with the end of the move: motion 22
      // ends at 237, its chain frame, so the plain run may already be Idle at frame 1 on that
      // tick.
      EXPECT_TRUE(plain[k].state != kStateMotion || plain[k].frame > r.chainAfter) << plain[k].frame;
      if (r.motion == 24) {
        EXPECT_EQ(gRepeatFlag24, 1) << "not in the first pass";
      }
      if (r.motion == 28) {
        EXPECT_EQ(gRepeatFlag28, 1) << "not in the first pass";
      }
    }
  }
}

TEST_F(Char1Motions, RushRestartsAtPhaseZeroAfterAnInterruption) {
  gPlayerStatus.book = 6;
  Start(25, 80.0f, 9);
  // The hit test answers with misses here, so the landed count further down comes from the
  // restarted rush alone.
  for (int i = 0; i < 500 && gRushPhase != 3; ++i) Step();
  ASSERT_EQ(gRushPhase, 3);
  Step();
  gActors[0].state = kStateHitMedium;  // struck mid-rush
  gActors[0].chargeRequest = 9;
  // The starter is called directly because resetting the phase and cycle is its work; Start would
  // leave both as the interruption left them.
  StartChargeMoveChar1(&gActors[0]);
  EXPECT_EQ(gActors[0].motion, 25);
  EXPECT_EQ(gActors[0].frameTime, 80.0f);
  EXPECT_EQ(gRushPhase, 0);
  EXPECT_EQ(gRushCycle, 0);
  hits_ = 0;
  gRushHitFlags = {};
  // The full count of 3 x 7 + 1 = 22 shows that the rush began again from the first phase;
  // resuming at phase 3 would land fewer.
  std::vector<TickLog> ticks = RunMotion(5000);
  EXPECT_EQ(landed_, 22) << "seven a cycle over three cycles, then the finisher";
  EXPECT_EQ(gRushPhase, 0);
  EXPECT_EQ(gRushCycle, 0);
  EXPECT_EQ(gActors[0].chargeRequest, 0);
}

TEST_F(Char1Motions, SpellOfEachBook) {
  // Two of the spells scatter their strikes at random, so the seed is fixed to make the run
  // repeatable.
  plat::SeedRandom(7);
  struct Case {
    int book;
    int kind, count;
  };
  const Case cases[] = {{1, kEffectMissile, 1},
                        {2, kEffectLightning, 9},
                        {3, kEffectIceCrystal, 3},
                        {4, kEffectArcBomb, 5},
                        {5, kEffectArcBomb2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE("book " + std::to_string(c.book));
    gPlayerStatus.book = c.book;
    // The spells keep their step count in stepFlag, and Start does not touch it.
    gActors[0].stepFlag = 0;
    Start(21, 205.0f, 8);
    std::vector<TickLog> ticks = RunMotion();
    std::vector<SpawnArgs> all = AllSpawns(ticks);
    EXPECT_EQ(Count(all, kEffectGather), 1) << "one charge flash";
    EXPECT_EQ(Count(all, c.kind), c.count);
    for (const SpawnArgs& a : all) {
      EXPECT_EQ(a.owner, 0);
      EXPECT_EQ(a.refFrame, gActors[0].bodyFrame);
    }
    if (c.book == 2 || c.book == 5) {
      for (const SpawnArgs& a : all) {
        if (a.kind != c.kind) continue;
        // Positions lie on a grid of 0.1 from -3.0 to 2.9, which is 60 values. 1.7 becomes 17 and
        // passes, 1.75 becomes 17.5 and fails; the small margins absorb float rounding.
        for (float v : {a.x, a.z}) {
          EXPECT_GE(v, -3.0f);
          EXPECT_LE(v, 2.9f + 1e-5f);
          EXPECT_NEAR(v * 10.0f, std::round(v * 10.0f), 1e-3f);
        }
      }
    }
    if (c.book == 2) {
      EXPECT_EQ(Count(all, kEffectSparkleCloud), 9);
    }
    if (c.book == 4) {
      int damaging = 0;
      for (const SpawnArgs& a : all) {
        // Five bombs are spawned but a single one carries damage. Those with damage 0 are passed
        // over here, and the count below makes sure that exactly one was left.
        if (a.kind != kEffectArcBomb || a.damage == 0.0f) continue;
        ++damaging;
        EXPECT_EQ(a.y, 4.0f);
        EXPECT_EQ(a.x, 0.0f);
        EXPECT_EQ(a.damage, 300.0f);
        EXPECT_EQ(a.element, 4);
      }
      EXPECT_EQ(damaging, 1);
    }
    EXPECT_EQ(gActors[0].state, kStateIdle);
  }
}

TEST_F(Char1Motions, ThunderStopsAtANewRequestAndTheNewMoveFollows) {
  gPlayerStatus.book = 2;
  gActors[0].stepFlag = 0;
  Start(21, 205.0f, 8);
  int strikes = 0;
  std::vector<TickLog> ticks;
  // Written out instead of using RunMotion because the request has to change between ticks, at the
  // third strike.
  for (int i = 0; i < 400 && gActors[0].motion == 21 && gActors[0].state == kStateMotion; ++i) {
    ticks.push_back(Step());
    strikes += Count(ticks.back().spawns, kEffectLightning);
    // Testing for request 8 makes the swap happen once. Left alone, the spell would go on to nine
    // strikes.
    if (strikes == 3 && gActors[0].chargeRequest == 8) gActors[0].chargeRequest = 1;
  }
  EXPECT_EQ(strikes, 3);
  EXPECT_EQ(gActors[0].motion, 14) << "past 208 the new move starts";
  EXPECT_EQ(gActors[0].frameTime, 165.0f);
}

TEST_F(Char1Motions, StaleCountStillEndsTheOneStepSpells) {
  for (int book : {1, 3, 4}) {
    for (int32_t stale : {2, 5, 19}) {
      SCOPED_TRACE("book " + std::to_string(book) + " count " + std::to_string(stale));
      gPlayerStatus.book = book;
      // A count above zero is what an interrupted move may leave behind. The spawns must still be
      // 1, 3 and 5, the same as from a count of 0.
      gActors[0].stepFlag = stale;
      Start(21, 205.0f, 8);
      std::vector<TickLog> ticks = RunMotion(300);
      EXPECT_EQ(gActors[0].state, kStateIdle);
      const int kind = book == 1 ? kEffectMissile : book == 3 ? kEffectIceCrystal : kEffectArcBomb;
      EXPECT_EQ(Count(AllSpawns(ticks), kind), book == 1 ? 1 : book == 3 ? 3 : 5);
    }
  }
}

TEST_F(Char1Motions, ShockWavePillarsTenTicksApart) {
  gPlayerStatus.book = 8;
  gActors[0].stepFlag = 0;
  Start(32, 240.0f, 9);
  std::vector<TickLog> ticks = RunMotion();
  std::vector<float> z;
  std::vector<size_t> at;
  size_t released = 0;
  for (size_t i = 0; i < ticks.size(); ++i) {
    for (const SpawnArgs& a : ticks[i].spawns) {
      if (a.kind != kEffectPillar) continue;
      z.push_back(a.z);
      at.push_back(i);
      EXPECT_EQ(a.damage, 60.0f);
      EXPECT_EQ(a.element, 1);
    }
    // 0 serves as the mark for not yet found, so just the first tick beyond frame 244 is kept.
    if (released == 0 && ticks[i].state == kStateMotion && ticks[i].frame > 244.0f) released = i;
  }
  ASSERT_EQ(z.size(), 5u);
  // Forward is negative z, so the pillars stand at -1, -3, -5, -7 and -9, each 2 further ahead of
  // the player.
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_NEAR(z[k], -1.0f - 2.0f * k, 1e-5f);
    if (k > 0) {
      EXPECT_EQ(at[k] - at[k - 1], 10u);
    }
  }
  EXPECT_EQ(Count(AllSpawns(ticks), kEffectGather), 1);
  // If the first pillar comes on tick n, the fifth comes on n + 40 and the frame passes 244 on n +
  // 50.
  EXPECT_EQ(released - at[0], 50u) << "held until the count passes 49";
  EXPECT_EQ(ticks.back().state, kStateIdle);
}

TEST_F(Char1Motions, EnchantmentsFinishOldTrailsAndLayNewOnes) {
  const Actor& p = gActors[0];
  // flashTicks and trailTicks count ticks, not spawns: motion 22 lays eight trails but does so on
  // two ticks.
  struct Case {
    int motion;
    float start;
    int book;
    int flashTicks, trailTicks;
    float rate;
  };
  const Case cases[] = {{20, 228, 5, 1, 1, 0.05f}, {20, 228, 3, 1, 1, 0.05f}, {22, 233, 2, 2, 2, 0.002f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("motion " + std::to_string(c.motion) + " book " + std::to_string(c.book));
    gPlayerStatus.book = c.book;
    gEffectSlots = {};
    gEffectSlots[10] = EffectSlot{};
    // Slots 11 and 12 each differ from slot 10 in one property, the owner or the kind. Together
    // they show that both must match before an old effect is finished.
    gEffectSlots[10].state = 3;
    gEffectSlots[10].kind = kEffectTrail;  // the player's: finished
    gEffectSlots[11] = gEffectSlots[10];
    gEffectSlots[11].owner = 2;  // an enemy's: kept
    gEffectSlots[12] = gEffectSlots[10];
    gEffectSlots[12].kind = kEffectFlash;  // not a trail: kept
    // The motion gets its own request, 7 or 9, so that it plays to the end instead of chaining.
    Start(c.motion, c.start, c.motion == 20 ? 7 : 9);
    std::vector<TickLog> ticks = RunMotion();
    int flashTicks = 0, trailTicks = 0;
    // A multiset keeps duplicates: motion 22 names each limb twice, eight entries that a set would
    // reduce to four.
    std::multiset<int> limbs;
    for (const TickLog& t : ticks) {
      if (Count(t.spawns, kEffectGather) > 0) ++flashTicks;
      if (Count(t.spawns, kEffectTrail) > 0) ++trailTicks;
      for (const SpawnArgs& a : t.spawns) {
        if (a.kind != kEffectTrail) continue;
        limbs.insert(LimbOf(a.refFrame));
        // Book 5 uses element 1, and the texture follows the element: book 5 gives 19, book 2
        // gives 20 and book 3 gives 21.
        const int e = c.book == 5 ? 1 : c.book;
        EXPECT_EQ(a.element, e);
        EXPECT_EQ(a.texture, 18 + e);
        EXPECT_EQ(a.rate, c.rate);
        EXPECT_EQ(a.damage, 0.1f);
        EXPECT_EQ(a.owner, 0);
        EXPECT_EQ(a.partCount, 20);
      }
    }
    EXPECT_EQ(flashTicks, c.flashTicks);
    EXPECT_EQ(trailTicks, c.trailTicks);
    const std::multiset<int> hands{kLH, kRH};
    const std::multiset<int> four{kLH, kRH, kLS, kRS, kLH, kRH, kLS, kRS};
    EXPECT_EQ(limbs, c.motion == 20 ? hands : four);
    EXPECT_EQ(gEffectSlots[10].state, kEffectFinished);
    EXPECT_EQ(gEffectSlots[11].state, 3);
    EXPECT_EQ(gEffectSlots[12].state, 3);
    EXPECT_EQ(p.state, kStateIdle);
  }
}

TEST_F(Char1Motions, OnceEffectsOfTheBookMoves) {
  struct Case {
    int motion;
    float start;
    int book;
    int gathers, flashes, pillars;
  };
  // Flashes count every Flash kind, the charge flash's and the explosions' included.
  const Case cases[] = {
      {26, 60, 0, 1, 3, 1}, {27, 150, 7, 1, 4, 0}, {28, 180, 7, 1, 1, 0}, {30, 223, 8, 0, 2, 2}, {31, 228, 8, 1, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("motion " + std::to_string(c.motion));
    gPlayerStatus.book = c.book;
    gActors[0].stepFlag = 0;
    Start(c.motion, c.start, 0);
    std::vector<SpawnArgs> all = AllSpawns(RunMotion());
    EXPECT_EQ(Count(all, kEffectGather), c.gathers);
    EXPECT_EQ(Count(all, kEffectFlash), c.flashes);
    EXPECT_EQ(Count(all, kEffectPillar), c.pillars);
  }
  // Sparks on every tick of their three ranges, six a tick.
  gPlayerStatus.book = 7;
  Start(29, 228.0f, 0);
  std::vector<TickLog> ticks = RunMotion();
  int sparkTicks = 0;
  for (const TickLog& t : ticks) {
    const int n = Count(t.spawns, kEffectSparks);
    EXPECT_TRUE(n == 0 || n == 6);
    if (n) ++sparkTicks;
  }
  // Three ranges of two or three ticks each make 6 to 9; the bounds leave room for how the ticks
  // fall on the range limits.
  EXPECT_GE(sparkTicks, 6);
  EXPECT_LE(sparkTicks, 9);
}

// Taps fed through the decoder, one pad word a tick, with the motions running behind them.
class Char1Combos : public Char1Motions {
 protected:
  // in[0] is the newest of five words. The loop starts at the oldest so that no word is
  // overwritten before it has been copied.
  void Pad(uint32_t pad) {
    uint32_t* in = gActors[0].input;
    for (int i = 4; i > 0; --i) in[i] = in[i - 1];
    in[0] = pad;
  }
  // Taps the buttons in order, three ticks down and three up each, and plays until Idle.
  std::vector<int> Play(const std::vector<uint32_t>& taps, std::vector<float>* powers) {
    std::vector<int> motions;
    std::vector<uint32_t> pads;
    // The three released ticks separate equal buttons; without them five Z taps would be one long
    // press.
    for (uint32_t b : taps)
      for (int i = 0; i < 6; ++i) pads.push_back(i < 3 ? b : 0);
    for (size_t t = 0; t < 2000; ++t) {
      // The word is decoded ahead of Tick, so the motion code sees a tap on the tick it arrives.
      TickLog log = Step([&] {
        Pad(t < pads.size() ? pads[t] : 0);
        DecodeAttackInput(&gActors[0]);
      });
      const Actor& p = gActors[0];
      // A motion is noted when the number changes, so one lasting many ticks appears once in the
      // list.
      if (p.state == kStateMotion && (motions.empty() || motions.back() != p.motion)) motions.push_back(p.motion);
      // Missed blows are tried again tick after tick, so only a change of power is kept: 18, 18,
      // 18, 20 becomes 18, 20.
      for (const Blow& b : log.tried)
        if (powers->empty() || powers->back() != b.power) powers->push_back(b.power);
      // The player starts out Idle, so Idle counts as the end only after the taps have been fed
      // and a few ticks have passed.
      if (t > pads.size() + 4 && p.state == kStateIdle) break;
    }
    return motions;
  }
};

TEST_F(Char1Combos, TapsChainThePunchAndKickCombos) {
  struct Case {
    std::vector<uint32_t> taps;
    std::vector<int> motions;
    std::vector<float> powers;
  };
  // The dash, motion 10, tries no blow, so the last case has five motions but four powers.
  const Case cases[] = {
      {{kPadZ, kPadZ, kPadZ, kPadZ, kPadZ}, {0, 1, 2, 3, 4}, {18, 20, 23, 28, 34}},
      {{kPadX, kPadX, kPadX, kPadX}, {5, 6, 7, 8}, {29, 28, 36, 45}},
      {{kPadZ, kPadZ, kPadX}, {0, 1, 9}, {18, 20, 32}},
      {{kPadX, kPadX, kPadX, kPadZ}, {5, 6, 7, 10, 4}, {29, 28, 36, 34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("combo of " + std::to_string(c.taps.size()));
    // Hit flags, queued commands and old pad words outlive a case and would leak into the next
    // combo.
    gChar1HitFlags = {};
    gActors[0].state = kStateIdle;
    gActors[0].frameTime = 1.0f;
    for (int32_t& s : gActors[0].commandQueue) s = 0;
    for (uint32_t& w : gActors[0].input) w = 0;
    std::vector<float> powers;
    EXPECT_EQ(Play(c.taps, &powers), c.motions);
    EXPECT_EQ(powers, c.powers);
  }
}

}  // namespace
