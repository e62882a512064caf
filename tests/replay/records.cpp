/*
 * Turns the game's global state into a flat, named table of values that can be snapshotted, hashed
 * and printed. Build walks the listed globals, and Add and Describe call each other to break
 * arrays and structs down to scalars, storing addresses rather than contents. The table is made
 * once on first use; after that Snapshot reads the live memory through it, so position i in a
 * snapshot belongs to entry i of GameRecords. FormatValue turns such a raw number back into text
 * when given the kind of its entry. The same Describe functions also serve to list the memory
 * ranges of a single struct.
 */
#include "replay/records.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "combat/actor.h"
#include "combat/actor_states.h"
#include "combat/attack_input.h"
#include "combat/effects.h"
#include "combat/enemy_ai.h"
#include "combat/hits.h"
#include "combat/locomotion.h"
#include "combat/motions.h"
#include "combat/motions_char1.h"
#include "combat/swords.h"
#include "engine/entry.h"
#include "platform/rm_frame.h"
#include "platform/testing.h"
#include "scenes/combo.h"
#include "scenes/cut_scene.h"
#include "scenes/door_scene.h"
#include "scenes/ending.h"
#include "scenes/game_over.h"
#include "scenes/practice.h"
#include "scenes/result.h"
#include "scenes/save_records.h"
#include "scenes/select.h"
#include "scenes/story_events.h"
#include "scenes/title.h"
#include "world/camera.h"
#include "world/face_sets.h"
#include "world/game_records.h"
#include "world/game_scene.h"
#include "world/population.h"
#include "world/ring_menu.h"
#include "world/room_items.h"
#include "world/rooms.h"

namespace replay {

// Adds two entries under one name: the value says how to read the memory, the range says which
// bytes are covered.
void Builder::Scalar(const std::string& name, ValueKind kind, const void* addr, size_t size) {
  values.push_back({name, kind, addr});
  ranges.push_back({name, addr, size});
}

// framePointer is the address of the pointer, not of the frame, so a later snapshot follows the
// pointer if it changes. One frame gives 17 values, its presence and 16 matrix cells, but a single
// range of pointer size. Cell 6 is named world[1][2].
void Builder::Frame(const std::string& name, const void* framePointer) {
  values.push_back({name, ValueKind::Presence, framePointer});
  for (int cell = 0; cell < 16; ++cell)
    values.push_back({name + ".world[" + std::to_string(cell / 4) + "][" + std::to_string(cell % 4) + "]",
                      ValueKind::Matrix, framePointer, cell});
  ranges.push_back({name, framePointer, sizeof(plat::Frame*)});
}

namespace {

// Declared ahead of its body because the Describe functions call Add and Add calls them. A new
// Describe overload has to stand above the body of Add, or the call there will not find it.
template <class T>
void Add(Builder& b, const std::string& name, const T& v);

// Relies on the parameter names b, n and v, so it works only inside functions that use them. The
// member's own spelling becomes the last part of the value's name.
#define FIELD(f) Add(b, n + "." #f, v.f)

// The order of the fields is the order of the values in a snapshot. Moving, adding or removing one
// shifts the entries after it and can change the hash, so stored snapshots or hashes no longer
// line up.
void Describe(Builder& b, const std::string& n, const Actor& v) {
  // clang-format off
  FIELD(bodyFrame); FIELD(animationSet); FIELD(attackPoint); FIELD(iconFrame); FIELD(iconMesh);
  FIELD(input); FIELD(kind); FIELD(aiType); FIELD(speed); FIELD(sight); FIELD(radius); FIELD(maxHp);
  FIELD(hp); FIELD(attack); FIELD(defence); FIELD(reactionAllowed); FIELD(elementPercent);
  FIELD(crushTicks); FIELD(invulnerableTicks); FIELD(stunTicks); FIELD(position);
  FIELD(previousPosition); FIELD(gravity); FIELD(airTime); FIELD(launchSpeed); FIELD(baseHeight);
  FIELD(groundPoint); FIELD(commandQueue); FIELD(chargeRequest); FIELD(stepFlag); FIELD(hitLanded);
  FIELD(reactionSpeed); FIELD(frameTime); FIELD(motion); FIELD(state); FIELD(slot); FIELD(active);
}

void Describe(Builder& b, const std::string& n, const EffectSlot& v) {
  FIELD(frame); FIELD(refFrame); FIELD(parts); FIELD(x); FIELD(y); FIELD(z); FIELD(r); FIELD(g);
  // FIELD(b) expands to Add(b, n + ".b", v.b): the first b is the Builder, the last one the
  // member.
  FIELD(b); FIELD(rate); FIELD(timer); FIELD(param); FIELD(damage); FIELD(element); FIELD(kind);
  FIELD(partCount); FIELD(owner); FIELD(state);
  // clang-format on
}

void Describe(Builder& b, const std::string& n, const CameraState& v) {
  FIELD(position);
  FIELD(previousPosition);
  FIELD(followDistance);
  FIELD(minHeight);
  FIELD(groundPoint);
}

void Describe(Builder& b, const std::string& n, const FaceSet& v) {
  FIELD(floorFaces);
  FIELD(ceilingFaces);
  FIELD(wallFaces);
  FIELD(floorCount);
  FIELD(wallCount);
  FIELD(ceilingCount);
}

void Describe(Builder& b, const std::string& n, const RoomRecord& v) {
  FIELD(cutoutFlag);
  FIELD(leaveCount);
  FIELD(itemTaken);
  FIELD(eventState);
}

void Describe(Builder& b, const std::string& n, const PlayerStatus& v) {
  // clang-format off
  FIELD(formatMarker); FIELD(swordOwned); FIELD(bookOwned); FIELD(bagItems); FIELD(rightSword);
  FIELD(leftSword); FIELD(book); FIELD(itemUseRequest); FIELD(selectedCombo); FIELD(totalPoints);
  // clang-format on
}

void Describe(Builder& b, const std::string& n, const ComboRecord& v) {
  FIELD(name);
  FIELD(words);
}

void Describe(Builder& b, const std::string& n, const SwordSpec& v) {
  // clang-format off
  FIELD(length); FIELD(slashPower); FIELD(thrustPower); FIELD(rightSpecialMotion);
  FIELD(leftSpecialMotion); FIELD(rightSpecialFrame); FIELD(leftSpecialFrame); FIELD(element);
  // clang-format on
}

#undef FIELD

// Picks the treatment from the exact static type. T is deduced without const, so const data
// matches the same branches. A type that fits none of them ends at Describe and needs an overload
// there.
template <class T>
void Add(Builder& b, const std::string& name, const T& v) {
  // Must come before the general pointer test, which would also match a Frame* and record its
  // presence without the matrix.
  if constexpr (std::is_same_v<T, plat::Frame*>) {
    b.Frame(name, &v);
  } else if constexpr (std::is_pointer_v<T>) {
    b.Scalar(name, ValueKind::Presence, &v, sizeof v);  // pointers by presence only
  } else if constexpr (std::is_same_v<T, int32_t>) {
    b.Scalar(name, ValueKind::I32, &v, sizeof v);
  } else if constexpr (std::is_same_v<T, uint32_t>) {
    b.Scalar(name, ValueKind::U32, &v, sizeof v);
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    b.Scalar(name, ValueKind::U8, &v, sizeof v);
  } else if constexpr (std::is_same_v<T, float>) {
    b.Scalar(name, ValueKind::F32, &v, sizeof v);
  } else if constexpr (std::is_same_v<T, double>) {
    b.Scalar(name, ValueKind::F64, &v, sizeof v);
  } else if constexpr (std::is_array_v<T>) {
    // Recursion handles nested arrays: an int32_t a[2][3] yields six values, a[0][0] to a[1][2].
    for (size_t i = 0; i < std::extent_v<T>; ++i) Add(b, name + "[" + std::to_string(i) + "]", v[i]);
  } else if constexpr (requires {
                         v.size();
                         v[0];
                       }) {
    // The size and the element addresses are taken once, when the table is built. A container
    // listed here must therefore keep its size and storage afterwards, or the entries would point
    // to stale memory.
    for (size_t i = 0; i < v.size(); ++i) Add(b, name + "[" + std::to_string(i) + "]", v[i]);
  } else {
    Describe(b, name, v);
  }
}

// Expands to two statements, so it cannot be the unbraced body of an if. It expects a Builder
// called b in scope.
#define ROOT(g) \
  b.Root(#g);   \
  Add(b, #g, g)

Builder Build() {
  Builder b;
  ROOT(gSceneId);
  // Added by hand because there is no global to pass to ROOT. The value is pushed directly rather
  // than through Scalar, which would also add a range with no memory behind it.
  b.Root("random");
  // The generator's state is read through its own call, not an address.
  b.values.push_back({"random.state", ValueKind::U32, nullptr});
  // world
  // clang-format off
  ROOT(gCamera); ROOT(gFirstPersonView); ROOT(gFirstPersonHistory);
  ROOT(gActorFaceSet); ROOT(gCameraFaceSet);
  ROOT(gSwordMeshes); ROOT(gSkillMeshes); ROOT(gItemMeshes); ROOT(gPlayerPartFrames); ROOT(gPlayerSwordMeshes);
  ROOT(gGameSubState); ROOT(gViewField);
  ROOT(gDefeatedCount); ROOT(gPracticeEnemyKind);
  ROOT(gRingRoot); ROOT(gRing); ROOT(gRingHolderFrames); ROOT(gStarFrames); ROOT(gStarMeshes);
  ROOT(gRingIndex); ROOT(gRingMenuState); ROOT(gRingNextTab); ROOT(gRingItemCount); ROOT(gRingCursor);
  ROOT(gRingAnim); ROOT(gRingMarkR); ROOT(gRingMarkL);
  ROOT(gRoomItemFrames); ROOT(gRoomItemCategory); ROOT(gRoomItemIndex); ROOT(gRoomItemState); ROOT(gItemRiseTicks);
  ROOT(gRoomRecords); ROOT(gCurrentCell); ROOT(gPreviousCell);
  // combat
  ROOT(gActors); ROOT(gDeathTimer); ROOT(gCrushedPosition); ROOT(gCrushedDirection); ROOT(gCrushedUp);
  ROOT(gComboLinkFlag); ROOT(gEffectSlots);
  ROOT(gPracticeEnemiesAttack); ROOT(gEnemyAiCounter); ROOT(gEnemyAiReset); ROOT(gEnemyAiAction);
  ROOT(gHitCount); ROOT(gComboDamage); ROOT(gHitCounterState);
  ROOT(gDoubleTapTimer); ROOT(gCurseTick);
  ROOT(gMotionTableChar0); ROOT(gMotionTableChar1); ROOT(gEnemyMotionTable);
  ROOT(gHoldX); ROOT(gHoldZ); ROOT(gMotionLoopCounter);
  ROOT(gChar1HitFlags); ROOT(gRushHitFlags); ROOT(gRepeatFlag24); ROOT(gRepeatFlag28); ROOT(gRushPhase);
  ROOT(gRushCycle); ROOT(gSwordTable);
  // scenes
  ROOT(gComboRecords); ROOT(gSelectedCombo); ROOT(gComboRecordState); ROOT(gComboPlayRequest);
  ROOT(gComboMenuState); ROOT(gComboRecordTick); ROOT(gComboPlayTick);
  ROOT(gCutSceneId); ROOT(gCutSceneFrame); ROOT(gCutSceneAnimSet); ROOT(gEventAnimTime);
  ROOT(gDoorStep);
  ROOT(gEndingPhase); ROOT(gEndingStep); ROOT(gEndingCounter);
  ROOT(gGameOverPhase); ROOT(gGameOverStep);
  ROOT(gMenuCursor); ROOT(gKanaColumn); ROOT(gComboNameLength); ROOT(gComboMenuCloseTicks);
  ROOT(gClearTime); ROOT(gClearPoints); ROOT(gPointUnlockId); ROOT(gTimeUnlockId); ROOT(gResultPhase);
  ROOT(gResultStep);
  ROOT(gPlayerStatus); ROOT(gSavedPlayerStatus); ROOT(gCharacterHp); ROOT(gSelectedCharacter);
  ROOT(gSelectPhase); ROOT(gSelectStep);
  ROOT(gEventStep); ROOT(gCutPlays); ROOT(gCutTick); ROOT(gEventMessageId);
  ROOT(gTitlePhase); ROOT(gTitleLogoStep); ROOT(gTitleLogoCounter); ROOT(gTitleMenuStep); ROOT(gTitleMenuCursor);
  ROOT(gTitleMenuChoice); ROOT(gGameResourcesLoaded);
  // clang-format on
  return b;
}

#undef ROOT

// The local static is built on the first call and never changed, so references to its vectors stay
// valid until the program exits.
const Builder& Built() {
  static const Builder b = Build();
  return b;
}

// p must point to a live T, since Describe asks any container in it for its size. The names start
// with "x", as in "x.hp"; the values collected on the way are dropped.
template <class T>
std::vector<Range> RangesOf(const void* p) {
  Builder b;
  Describe(b, "x", *static_cast<const T*>(p));
  return b.ranges;
}

// Packs each value into 64 bits by copying its bits, not by converting it: 1.0f becomes
// 0x3F800000, and 0.0f and -0.0f stay different. An int32_t of -1 is stored as 4294967295, without
// sign extension.
uint64_t Read(const Value& v) {
  switch (v.kind) {
    case ValueKind::I32:
    case ValueKind::U32:
    case ValueKind::F32: {
      // The random state is the one entry Build adds with a null address, so null here means
      // asking the generator.
      if (!v.addr) return plat::RandomState();
      uint32_t x;
      std::memcpy(&x, v.addr, sizeof x);
      return x;
    }
    case ValueKind::U8: return *static_cast<const uint8_t*>(v.addr);
    case ValueKind::F64: {
      uint64_t x;
      std::memcpy(&x, v.addr, sizeof x);
      return x;
    }
    case ValueKind::Presence: {
      const void* p;
      std::memcpy(&p, v.addr, sizeof p);
      // Reduced to 0 or 1 because addresses can differ from run to run even when the game state is
      // the same.
      return p != nullptr;
    }
    case ValueKind::Matrix: {
      const plat::Frame* f = *static_cast<plat::Frame* const*>(v.addr);
      // A missing frame reads as 0 in all its cells, just like a cell holding 0.0f; the presence
      // value stored ahead of them tells the two apart.
      if (!f) return 0;
      // Runs once per cell, so a present frame has its world matrix fetched 16 times in each
      // snapshot.
      const plat::Mat4 m = f->WorldMatrix();
      uint32_t x;
      std::memcpy(&x, &m.m[v.cell / 4][v.cell % 4], sizeof x);
      return x;
    }
  }
  return 0;
}

}  // namespace

const std::vector<Value>& GameRecords() { return Built().values; }
const std::vector<std::string>& RecordRoots() { return Built().roots; }

// Build does not consult this list. These globals stay out of the table because they have no ROOT
// line, so adding a name here does not remove a value from the snapshots.
const std::vector<Exclusion>& ExcludedRecords() {
  static const std::vector<Exclusion> list = {
      {"gNextTickTime", "a clock reading"},
      {"gTickLag", "derived from clock readings"},
      {"gEndingLastFrameTime", "a clock reading"},
      {"gGameOverLastFrameTime", "a clock reading"},
      {"gResultLastFrameTime", "a clock reading"},
      {"gSelectLastFrameTime", "a clock reading"},
      {"gTitleLastFrameTime", "a clock reading"},
      {"gGameStartTime", "a clock reading"},
      {"gTargetSlot", "kept by the HUD drawing only"},
      {"gTargetTimer", "kept by the HUD drawing only"},
      {"gLastEnemyHp", "kept by the HUD drawing only"},
      {"gHitCounterTimer", "kept by the HUD drawing only"},
      {"gHitCounterPop", "kept by the HUD drawing only"},
      {"gHitCounterLastCount", "kept by the HUD drawing only"},
  };
  return list;
}

// Every element is overwritten, so out can be passed in again and its storage reused.
void Snapshot(std::vector<uint64_t>& out) {
  const auto& values = GameRecords();
  out.resize(values.size());
  for (size_t i = 0; i < values.size(); ++i) out[i] = Read(values[i]);
}

// Each value feeds eight bytes whatever its kind: 0x0102 gives 02, 01 and six zeros. Shifting
// instead of reading memory makes the result independent of the host's byte order. Names and kinds
// are not mixed in, and an empty vector returns the starting constant.
uint64_t HashValues(const std::vector<uint64_t>& values) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a over the little-endian bytes
  for (uint64_t v : values)
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  return h;
}

// v must be in the form Read produces for the same kind, or the bits are misread.
std::string FormatValue(ValueKind kind, uint64_t v) {
  char buf[64];
  switch (kind) {
    // Narrowing to 32 bits first brings the sign back: 4294967295 prints as -1.
    case ValueKind::I32: return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(v)));
    case ValueKind::U32:
    case ValueKind::U8: return std::to_string(v);
    case ValueKind::Presence: return v ? "present" : "null";
    case ValueKind::F32:
    case ValueKind::Matrix: {
      float f;
      const uint32_t x = static_cast<uint32_t>(v);
      std::memcpy(&f, &x, sizeof f);
      // Nine digits tell any two finite floats apart, and the hex bits also separate NaNs with
      // different payloads. 1.0f prints as "1 (0x3f800000)".
      std::snprintf(buf, sizeof buf, "%.9g (0x%08x)", static_cast<double>(f), x);
      return buf;
    }
    case ValueKind::F64: {
      double d;
      std::memcpy(&d, &v, sizeof d);
      // Seventeen significant digits are what a double needs to read back exactly.
      std::snprintf(buf, sizeof buf, "%.17g", d);
      return buf;
    }
  }
  return "?";
}

// The void pointer hides the type from the compiler, so the caller must pick the function that
// matches the object p points to.
std::vector<Range> DescribeActor(const void* p) { return RangesOf<Actor>(p); }
std::vector<Range> DescribeEffectSlot(const void* p) { return RangesOf<EffectSlot>(p); }
std::vector<Range> DescribeCamera(const void* p) { return RangesOf<CameraState>(p); }
std::vector<Range> DescribeFaceSet(const void* p) { return RangesOf<FaceSet>(p); }
std::vector<Range> DescribeRoomRecord(const void* p) { return RangesOf<RoomRecord>(p); }
std::vector<Range> DescribePlayerStatus(const void* p) { return RangesOf<PlayerStatus>(p); }
std::vector<Range> DescribeComboRecord(const void* p) { return RangesOf<ComboRecord>(p); }
std::vector<Range> DescribeSwordSpec(const void* p) { return RangesOf<SwordSpec>(p); }

}  // namespace replay
