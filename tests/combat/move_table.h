// A player move as a table row (start, end, swing sounds, hit windows with their blows, the
// charge chain and the combo links) and a driver that runs the move tick by tick the way the
// game tick does (attack input, then the state handler) and checks every value of the row: on
// which frames the hit calls and the swings start and stop, what each call carries, what lands
// when every call hits, where a charge request or a queued tap starts the next move, and where
// the move ends. Failures name the move, the field, the value expected and the value seen.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "combat/actor.h"
#include "combat/actor_states.h"
#include "combat/attack_input.h"
#include "combat/effect_pool.h"
#include "combat/hits.h"
#include "engine/audio_record.h"
#include "engine/sound.h"
#include "fighter_fixture.h"
#include "world/game_records.h"

namespace movetable {

// [lo, hi], or (lo, hi) when open.
struct Frames {
  float lo, hi;
  bool open = false;
  bool Has(float f, float eps = 0.0f) const {
    return open ? f > lo - eps && f < hi + eps : f >= lo - eps && f <= hi + eps;
  }
};
inline Frames Open(float lo, float hi) { return {lo, hi, true}; }

// Strike points: the left and right attack points (hands, or the swords' tips), the shoes and
// the body frame.
enum Point { kLeftPoint, kRightPoint, kLeftShoe, kRightShoe, kBody };
inline const char* PointName(int p) {
  static const char* const kNames[] = {"left point", "right point", "left shoe", "right shoe", "body"};
  return p >= 0 && p <= kBody ? kNames[p] : "an unknown frame";
}

struct Blow {
  Point point;
  float reach, power, speed;
  int element, type;
  // The power is a random factor times power: (random mod 100) x 0.1, lowered by 3 when it
  // lies above 4 and below 8.
  bool randomFactor = false;
};

// How a window's blows are tried: one; both on the same tick; the second only when the first
// finds nothing.
enum class Tries { kOne, kBoth, kFallback };

struct Window {
  Frames at;  // the frames the window is tested on
  std::vector<Blow> blows = {};
  Tries tries = Tries::kOne;
  float extra = 0.0f;  // frames the move adds between the window's test and the call
  bool lands = true;   // whether its first tick lands when every call hits
};

// A queued tap in the watched slot that the combo logic turns into the next move once the
// frame reaches the link frame.
struct Link {
  int slot;
  int32_t tap;
  float frame;
  int next;
  float nextFrame;
};

// A foreign charge request, waiting from the start, starts its move on the first tick whose
// frame reaches the chain frame (passes it, with after) in the given pass (passes are counted
// by the frame going back); extra is what the move adds to the frame between the test and the
// chain. A pass of -1: the move never chains.
struct Chain {
  float frame;
  bool after;
  int pass;
  float extra = 0.0f;
};
inline Chain Never() { return {0.0f, false, -1}; }

// What the end empties: the tap slots; the slots and the charge request; nothing.
enum class Empties { kSlots, kSlotsAndRequest, kNothing };

struct Move {
  int id;
  const char* name;
  std::string variant;
  int right = 0, left = 1, book = 0;  // the swords in the hands and the book
  float start = 0.0f, end = 0.0f;
  int32_t request = 0;  // the move's own charge request, kept in the row while it runs
  std::vector<Frames> sounds = {};
  std::vector<Window> windows = {};
  std::optional<Chain> chain = std::nullopt;
  std::vector<Link> links = {};
  Empties empties = Empties::kSlots;
  int endMotion = -1;  // a move that hands over to another motion instead of ending
  float endFrame = 1.0f;
};

// Repeats a run of windows or sounds n times.
template <typename T>
std::vector<T> Times(int n, const std::vector<T>& run) {
  std::vector<T> all;
  for (int i = 0; i < n; ++i) all.insert(all.end(), run.begin(), run.end());
  return all;
}
template <typename T>
std::vector<T> Join(std::initializer_list<std::vector<T>> parts) {
  std::vector<T> all;
  for (const std::vector<T>& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct Call {
  float frame;  // frameTime when the call was made
  AttackHitCall call;
};

struct StepLog {
  float before, after;
  int32_t state, motion;
  int32_t startedMotion;  // after the attack input
  float startedFrame;
  std::vector<Call> calls;
  std::vector<std::pair<float, int>> sounds;  // frame and id
};
using Trace = std::vector<StepLog>;

inline bool SameFloat(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(b)); }

class MoveTable : public fixture::Fighters {
 protected:
  void SetUp() override {
    Fighters::SetUp();
    Actor& p = gActors[0];
    for (int i = 0; i < 2; ++i) p.attackPoint[i] = plat::Frame::Create(p.bodyFrame);
    gPlayerPartFrames[3] = plat::Frame::Create(p.bodyFrame);
    gPlayerPartFrames[4] = plat::Frame::Create(p.bodyFrame);
    SetAttackHitHook([this](const AttackHitCall& c) {
      if (tick_) tick_->calls.push_back({gActors[0].frameTime, c});
      return uint8_t{hitAll_ ? uint8_t{0} : uint8_t{1}};
    });
    SetSpawnEffectSeam([](const SpawnArgs&) { return false; });
    SetAudioCallHook([this](const AudioCall& c) {
      if (tick_ && c.kind == AudioCallKind::Sound) tick_->sounds.push_back({gActors[0].frameTime, c.id});
    });
  }
  void TearDown() override {
    SetAudioCallHook({});
    SetSpawnEffectSeam({});
    SetAttackHitHook({});
    Actor& p = gActors[0];
    for (plat::Frame* f : {p.attackPoint[0], p.attackPoint[1], gPlayerPartFrames[3], gPlayerPartFrames[4]})
      f->Release();
    p.attackPoint[0] = p.attackPoint[1] = nullptr;
    gPlayerPartFrames = {};
    Fighters::TearDown();
  }

  // The character's part: swords, book and the program's hit flags for the row; the foreign
  // request a chain check uses, with the move it starts.
  virtual void Prepare(const Move& m) = 0;
  virtual int32_t ForeignRequest(const Move& m) const = 0;
  virtual std::pair<int, float> ChargeMove(int32_t request) const = 0;

  int PointOf(const plat::Frame* f) const {
    const Actor& p = gActors[0];
    if (f == p.attackPoint[0]) return kLeftPoint;
    if (f == p.attackPoint[1]) return kRightPoint;
    if (f == gPlayerPartFrames[4]) return kLeftShoe;
    if (f == gPlayerPartFrames[3]) return kRightShoe;
    if (f == p.bodyFrame) return kBody;
    return -1;
  }

  static std::string Where(const Move& m) {
    std::ostringstream s;
    s << "motion " << m.id << " \"" << m.name << "\"";
    if (!m.variant.empty()) s << " (" << m.variant << ")";
    return s.str();
  }
  static std::string Show(const Frames& f) {
    std::ostringstream s;
    s << (f.open ? "(" : "[") << f.lo << ", " << f.hi << (f.open ? ")" : "]");
    return s.str();
  }

  // Starts the move at its start frame and runs it until the player leaves it.
  Trace Run(const Move& m, bool hitAll, int32_t request, int linkSlot = -1, int32_t tap = 0) {
    Prepare(m);
    Actor& p = gActors[0];
    p.hitLanded = 0;
    p.stepFlag = 0;
    gMotionLoopCounter = 0;
    gComboLinkFlag = {0, 0};
    for (int32_t& s : p.commandQueue) s = 0;
    p.commandQueue[0] = 4;  // the tap that started the combo, consumed
    for (int k = 1; k < linkSlot; ++k) p.commandQueue[k] = 4;
    if (linkSlot >= 0) p.commandQueue[linkSlot] = tap;
    for (uint32_t& w : p.input) w = 0;
    p.chargeRequest = request;
    p.state = kStateMotion;
    p.motion = m.id;
    p.frameTime = m.start;
    hitAll_ = hitAll;
    Trace trace;
    for (int t = 0; t < 6000 && p.state == kStateMotion && p.motion == m.id; ++t) {
      StepLog k{};
      tick_ = &k;
      k.before = p.frameTime;
      DecodeAttackInput(&p);
      k.startedMotion = p.state == kStateMotion ? p.motion : -1;
      k.startedFrame = p.frameTime;
      if (k.startedMotion == m.id) fixture::Fighters::Tick(0);
      tick_ = nullptr;
      k.after = p.frameTime;
      k.state = p.state;
      k.motion = p.motion;
      trace.push_back(k);
    }
    return trace;
  }

  // Whether tick t went back to an earlier frame (a new pass).
  static bool WentBack(const StepLog& t) { return t.after < t.before; }
  static float FrameBefore(const Move& m, const Trace& tr, size_t k) { return k == 0 ? m.start : tr[k - 1].after; }
  // The frame tick k reached: seen in the reference run when it stayed in the move, else the
  // frame before it plus the advance of the tick before (a skip gives no estimate).
  static bool SeenInReference(const Move& m, const Trace& ref, const Trace& tr, size_t k) {
    bool same = k < ref.size() && ref[k].state == kStateMotion && ref[k].motion == m.id;
    for (size_t i = 0; same && i < k; ++i) same = ref[i].after == tr[i].after;
    return same;
  }
  static std::optional<float> Reached(const Move& m, const Trace& ref, const Trace& tr, size_t k) {
    if (SeenInReference(m, ref, tr, k)) return ref[k].after;
    if (k < 2) return std::nullopt;
    const float step = tr[k - 1].after - tr[k - 1].before;
    if (step <= 0.0f || step > 1.0f) return std::nullopt;
    return tr[k - 1].after + step;
  }

  void CheckMove(const Move& m) {
    SCOPED_TRACE(Where(m));
    const Trace miss = Run(m, false, m.request);
    ASSERT_FALSE(miss.empty());
    ASSERT_TRUE(miss.size() < 6000) << Where(m) << ": never ends";
    CheckEnd(m, miss);
    CheckSounds(m, miss);
    std::vector<std::pair<int, int>> runs = CheckWindows(m, miss);
    CheckLanding(m, miss, runs);
    if (m.chain) CheckChain(m, miss);
    for (const Link& l : m.links) CheckLink(m, l);
  }

  void CheckEnd(const Move& m, const Trace& tr) {
    const Actor& p = gActors[0];
    const size_t k = tr.size() - 1;
    if (m.endMotion < 0) {
      EXPECT_EQ(tr[k].state, kStateIdle) << Where(m) << ": end state";
      EXPECT_EQ(p.frameTime, 1.0f) << Where(m) << ": end frame time";
    } else {
      EXPECT_EQ(tr[k].state, kStateMotion) << Where(m) << ": state after the hand-over";
      EXPECT_EQ(tr[k].motion, m.endMotion) << Where(m) << ": motion handed over to";
      EXPECT_EQ(tr[k].after, m.endFrame) << Where(m) << ": frame handed over at";
    }
    size_t from = 0;
    for (size_t i = 0; i < k; ++i)
      if (WentBack(tr[i])) from = i + 1;
    for (size_t i = from; i < k; ++i)
      EXPECT_LT(tr[i].after, m.end) << Where(m) << ": end frame " << m.end << " passed on tick " << i
                                    << " without ending (frame " << tr[i].after << ")";
    if (const std::optional<float> r = Reached(m, tr, tr, k)) {
      EXPECT_GE(*r + 1e-4f, m.end) << Where(m) << ": ended on tick " << k << " short of the end frame " << m.end
                                   << " (the frame was " << FrameBefore(m, tr, k) << ")";
    }
    if (m.empties != Empties::kNothing) {
      for (int s = 0; s < 6; ++s) EXPECT_EQ(p.commandQueue[s], 0) << Where(m) << ": tap slot " << s << " at the end";
    } else {
      EXPECT_EQ(p.commandQueue[0], 4) << Where(m) << ": tap slot 0 at the end (emptied)";
    }
    if (m.empties == Empties::kSlotsAndRequest) {
      EXPECT_EQ(p.chargeRequest, 0) << Where(m) << ": charge request at the end";
    } else if (m.endMotion < 0) {
      EXPECT_EQ(p.chargeRequest, m.request) << Where(m) << ": charge request at the end (kept)";
    }
  }

  // Events (tick, frame) matched in order to windows of frames; for each window the first and
  // last tick of its run, or -1. A window's run is a run of consecutive ticks.
  std::vector<std::pair<int, int>> Match(const Move& m, const char* what, const std::vector<Frames>& at,
                                         const std::vector<float>& extra,
                                         const std::vector<std::pair<int, float>>& events, const Trace& tr) {
    std::vector<std::pair<int, int>> runs(at.size(), {-1, -1});
    int cur = -1;  // the window of the latest run
    auto unmet = [&](size_t from, size_t to) {
      for (size_t s = from; s < to; ++s)
        ADD_FAILURE() << Where(m) << ": " << what << " window " << s << " " << Show(at[s]) << " never met";
    };
    for (const auto& [t, f] : events) {
      auto inside = [&, f = f](size_t i) { return at[i].Has(f - extra[i], extra[i] != 0.0f ? 1e-4f : 0.0f); };
      const size_t c = static_cast<size_t>(cur);
      if (cur >= 0 && runs[c].second == t - 1 && inside(c)) {
        runs[c].second = t;
        continue;
      }
      size_t n = cur < 0 ? 0 : c + 1;
      while (n < at.size() && !inside(n)) ++n;
      if (n >= at.size()) {
        ADD_FAILURE() << Where(m) << ": " << what << " on tick " << t << " at frame " << f
                      << " outside every window still to come";
        continue;
      }
      unmet(cur < 0 ? 0 : c + 1, n);
      cur = static_cast<int>(n);
      runs[n] = {t, t};
    }
    unmet(cur < 0 ? 0 : static_cast<size_t>(cur) + 1, at.size());
    // Each run starts on the first tick that reaches the window and stops where the frame leaves it.
    for (size_t s = 0; s < at.size(); ++s) {
      const auto [first, last] = runs[s];
      if (first < 0) continue;
      // The tick before was tested short of the window: it ended at or below the window's
      // first frame, or (for a window tested before a range's extra is added) it started as
      // far short of it as this tick's test lies past this tick's start.
      const size_t t0 = static_cast<size_t>(first);
      const float before = FrameBefore(m, tr, t0);
      const float tested = events[static_cast<size_t>(std::find_if(events.begin(), events.end(),
                                                                   [&](const auto& e) { return e.first == first; }) -
                                                      events.begin())]
                               .second -
                           extra[s];
      const float earlier = t0 == 0 ? m.start - 1.0f : tr[t0 - 1].before + (tested - tr[t0].before);
      const bool shortOf = at[s].open ? earlier <= at[s].lo + 1e-4f : earlier < at[s].lo + 1e-4f;
      EXPECT_TRUE(before <= at[s].lo + 1e-4f || shortOf)
          << Where(m) << ": " << what << " window " << s << " " << Show(at[s]) << " first frame: the first " << what
          << " came at frame " << tested << " on tick " << first << ", the frame was already " << before
          << " (the tick before was tested near " << earlier << ")";
      const size_t next = static_cast<size_t>(last) + 1;
      if (next < tr.size() && tr[next].state == kStateMotion && tr[next].motion == m.id) {
        const float f = tr[next].after;
        const bool out = at[s].open ? f >= at[s].hi || f <= at[s].lo : f > at[s].hi || f < at[s].lo;
        EXPECT_TRUE(out) << Where(m) << ": " << what << " window " << s << " " << Show(at[s])
                         << " last frame: none on tick " << next << " though the frame was still " << f;
      }
    }
    return runs;
  }

  void CheckSounds(const Move& m, const Trace& tr) {
    std::vector<std::pair<int, float>> events;
    for (size_t t = 0; t < tr.size(); ++t) {
      for (const auto& [f, id] : tr[t].sounds) {
        EXPECT_EQ(id, kSoundSwing) << Where(m) << ": sound on tick " << t << " at frame " << f;
      }
      if (!tr[t].sounds.empty()) events.push_back({static_cast<int>(t), tr[t].sounds[0].first});
      EXPECT_LE(tr[t].sounds.size(), 1u) << Where(m) << ": swings on tick " << t;
    }
    Match(m, "swing", m.sounds, std::vector<float>(m.sounds.size(), 0.0f), events, tr);
  }

  void ExpectBlow(const Move& m, size_t w, int t, const Call& c, const Blow& b) {
    const std::string at = Where(m) + ": window " + std::to_string(w) + " " + Show(m.windows[w].at) + " tick " +
                           std::to_string(t) + " frame " + std::to_string(c.frame) + ": ";
    EXPECT_EQ(PointOf(c.call.attackPoint), b.point)
        << at << "point: expected the " << PointName(b.point) << ", got the " << PointName(PointOf(c.call.attackPoint));
    EXPECT_EQ(c.call.attacker, 0) << at << "attacker slot";
    EXPECT_TRUE(SameFloat(c.call.reach, b.reach)) << at << "reach: expected " << b.reach << ", got " << c.call.reach;
    if (b.randomFactor) {
      const float f = c.call.power / b.power;
      const bool tenth = std::fabs(f * 10.0f - std::round(f * 10.0f)) < 1e-3f;
      EXPECT_TRUE(tenth && f > -1e-4f && (f < 5.0f - 1e-4f || (f > 8.0f - 1e-4f && f < 9.9f + 1e-4f)))
          << at << "power: expected " << b.power << " times a factor of 0-4.9 or 8-9.9 in tenths, got " << c.call.power;
    } else {
      EXPECT_TRUE(SameFloat(c.call.power, b.power)) << at << "power: expected " << b.power << ", got " << c.call.power;
    }
    EXPECT_TRUE(SameFloat(c.call.reactionSpeed, b.speed))
        << at << "reaction speed: expected " << b.speed << ", got " << c.call.reactionSpeed;
    EXPECT_EQ(c.call.element, b.element) << at << "element";
    EXPECT_EQ(c.call.hitType, b.type) << at << "hit type";
  }

  std::vector<std::pair<int, int>> CheckWindows(const Move& m, const Trace& tr) {
    std::vector<Frames> at;
    std::vector<float> extra;
    for (const Window& w : m.windows) {
      at.push_back(w.at);
      extra.push_back(w.extra);
    }
    std::vector<std::pair<int, float>> events;
    for (size_t t = 0; t < tr.size(); ++t)
      if (!tr[t].calls.empty()) events.push_back({static_cast<int>(t), tr[t].calls[0].frame});
    const auto runs = Match(m, "hit call", at, extra, events, tr);
    // With every call missing, each tick of a window tries all of its blows, in order.
    for (size_t w = 0; w < runs.size(); ++w) {
      if (runs[w].first < 0) continue;
      const Window& win = m.windows[w];
      for (int t = runs[w].first; t <= runs[w].second; ++t) {
        const std::vector<Call>& calls = tr[static_cast<size_t>(t)].calls;
        if (calls.size() != win.blows.size()) {
          ADD_FAILURE() << Where(m) << ": window " << w << " " << Show(win.at) << " tick " << t << ": " << calls.size()
                        << " calls after misses, expected " << win.blows.size();
          continue;
        }
        for (size_t i = 0; i < calls.size(); ++i) ExpectBlow(m, w, t, calls[i], win.blows[i]);
      }
    }
    return runs;
  }

  // With every call hitting, each window that lands calls on its first tick only (both blows,
  // or the first), and the frames run as with every call missing.
  void CheckLanding(const Move& m, const Trace& miss, const std::vector<std::pair<int, int>>& runs) {
    const Trace hit = Run(m, true, m.request);
    ASSERT_EQ(hit.size(), miss.size()) << Where(m) << ": ticks with every call hitting";
    std::vector<size_t> expected(hit.size(), 0);
    std::vector<int> windowAt(hit.size(), -1);
    for (size_t w = 0; w < runs.size(); ++w) {
      if (runs[w].first < 0 || !m.windows[w].lands) continue;
      const size_t t = static_cast<size_t>(runs[w].first);
      expected[t] = m.windows[w].tries == Tries::kBoth ? m.windows[w].blows.size() : 1;
      windowAt[t] = static_cast<int>(w);
    }
    for (size_t t = 0; t < hit.size(); ++t) {
      EXPECT_EQ(hit[t].after, miss[t].after) << Where(m) << ": frame on tick " << t << " with every call hitting";
      if (hit[t].calls.size() != expected[t]) {
        ADD_FAILURE() << Where(m) << ": with every call hitting, tick " << t << " (frame "
                      << (hit[t].calls.empty() ? hit[t].after : hit[t].calls[0].frame) << ") made "
                      << hit[t].calls.size() << " calls, expected " << expected[t]
                      << (windowAt[t] >= 0 ? " (window " + std::to_string(windowAt[t]) + " lands)" : "");
        continue;
      }
      for (size_t i = 0; i < hit[t].calls.size(); ++i)
        ExpectBlow(m, static_cast<size_t>(windowAt[t]), static_cast<int>(t), hit[t].calls[i],
                   m.windows[static_cast<size_t>(windowAt[t])].blows[i]);
    }
  }

  void CheckChain(const Move& m, const Trace& ref) {
    const int32_t request = ForeignRequest(m);
    const Trace tr = Run(m, false, request);
    const Chain& c = *m.chain;
    const size_t k = tr.size() - 1;
    const bool chained = tr[k].state == kStateMotion && tr[k].motion != m.id;
    if (c.pass < 0) {
      EXPECT_FALSE(chained) << Where(m) << ": request " << request << " chained into motion " << tr[k].motion
                            << " on tick " << k << "; the move never chains";
      return;
    }
    ASSERT_TRUE(chained) << Where(m) << ": request " << request << " never chained";
    const auto [next, nextFrame] = ChargeMove(request);
    EXPECT_EQ(tr[k].motion, next) << Where(m) << ": motion chained into";
    EXPECT_EQ(tr[k].after, nextFrame) << Where(m) << ": frame of the chained move";
    int passes = 0;
    size_t from = 0;
    for (size_t i = 0; i < k; ++i)
      if (WentBack(tr[i])) {
        ++passes;
        from = i + 1;
      }
    EXPECT_EQ(passes, c.pass) << Where(m) << ": pass the chain came in";
    for (size_t i = from; i < k; ++i) {
      const float f = tr[i].after;
      const bool reached = c.after ? f > c.frame + 1e-4f : f >= c.frame - 1e-4f;
      EXPECT_FALSE(reached) << Where(m) << ": chain frame " << c.frame << " reached on tick " << i << " (frame "
                            << tr[i].after << ") without chaining";
    }
    if (const std::optional<float> r = Reached(m, ref, tr, k)) {
      const float f = *r - (SeenInReference(m, ref, tr, k) ? c.extra : 0.0f);
      EXPECT_TRUE(c.after ? f > c.frame - 1e-4f : f >= c.frame - 1e-4f)
          << Where(m) << ": chained on tick " << k << " at frame " << f << ", short of the chain frame " << c.frame;
    }
  }

  void CheckLink(const Move& m, const Link& l) {
    SCOPED_TRACE("link to motion " + std::to_string(l.next));
    const Trace tr = Run(m, false, 0, l.slot, l.tap);
    size_t k = 0;
    while (k < tr.size() && tr[k].startedMotion == m.id) ++k;
    ASSERT_LT(k, tr.size()) << Where(m) << ": tap " << l.tap << " in slot " << l.slot << " never linked";
    EXPECT_EQ(tr[k].startedMotion, l.next) << Where(m) << ": motion the tap links to";
    EXPECT_EQ(tr[k].startedFrame, l.nextFrame) << Where(m) << ": frame the linked motion starts at";
    EXPECT_GE(tr[k].before, l.frame) << Where(m) << ": linked on tick " << k << " at frame " << tr[k].before
                                     << ", before the link frame " << l.frame;
    if (k > 0) {
      EXPECT_LT(tr[k - 1].before, l.frame) << Where(m) << ": link frame " << l.frame << " reached on tick " << k - 1
                                           << " (frame " << tr[k - 1].before << ") without linking";
    }
    EXPECT_EQ(gActors[0].commandQueue[l.slot], 4) << Where(m) << ": the linking tap is consumed";
  }

  bool hitAll_ = false;
  StepLog* tick_ = nullptr;
};

}  // namespace movetable
