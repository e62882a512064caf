// Whole runs with room items and the ring menu: a pickup walked onto and its rise, the ring
// opened, switched to the bag and the memory stone used, the exits held shut while an item
// rises, and a sword taken from the ring with its strike point at the blade's tip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "combat/actor.h"
#include "combat/enemies.h"
#include "combat/swords.h"
#include "engine/audio_record.h"
#include "engine/entry.h"
#include "engine/graphics.h"
#include "engine/scene_root.h"
#include "engine/sound.h"
#include "harness/game_run.h"
#include "harness/practice_start.h"
#include "harness/start_in_room.h"
#include "harness/tick_script.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "platform/rm_object.h"
#include "platform/rm_viewport.h"
#include "platform/surface.h"
#include "scenes/save_records.h"
#include "world/game_records.h"
#include "world/game_scene.h"
#include "world/population.h"
#include "world/ring_menu.h"
#include "world/room_items.h"
#include "world/rooms.h"
#include "tests/harness/start_in_room.h"

using harness::Context;
using harness::Do;
using harness::HoldUntil;
using harness::Script;
using harness::Tap;
using harness::Until;

using harness::Saved;

using harness::CellOf;

namespace {

// Places the player without making it look like a move: the old position is set along with the new
// one, so the next tick measures no travel from where the player stood before. The body frame is
// moved too, since it keeps its own copy of the place. Up walks against the given direction: {0,
// 0, -1} sends the player toward +z, just as the exit test starts with {-1, 0, 0} and walks to +x.
void PlacePlayer(float x, float y, float z, plat::Vec3 direction) {
  Actor& p = gActors[0];
  const float at[3] = {x, y, z};
  for (int k = 0; k < 3; ++k) p.position[k] = p.previousPosition[k] = at[k];
  p.bodyFrame->SetPosition(gSceneRoot, x, y, z);
  p.bodyFrame->SetOrientation(gSceneRoot, direction.x, direction.y, direction.z, 0, 1, 0);
}

// A new game in room 2 as left once: no enemies, the life stone lying in the room.
bool StartInRoom2LeftOnce() {
  if (!harness::StartInRoom(0, CellOf(2), {0, -8, -13}, {0, 0, -1})) return false;
  // PopulateRoom comes last because it fills the room from the record, which must already say that
  // room 2 was left once. The reset comes before leaveCount is written so that it can't undo it.
  ResetRoomState();
  for (int slot = kFirstEnemySlot; slot <= kLastEnemySlot; ++slot) ReleaseEnemy(slot);
  gRoomRecords[2].leaveCount = 1;
  PopulateRoom();
  return true;
}

// Room items store their id less one, so both the category and the shifted index must match.
// Returns -1 when no slot holds the stone.
int LifeStoneSlot() {
  for (int s = 0; s < kRoomItemSlots; ++s)
    if (gRoomItemCategory[s] == kItemBag && gRoomItemIndex[s] == kItemLifeStone - 1) return s;
  return -1;
}

// Every bag place is written, empty ones as 0, each followed by a space. A bag with items 1 and 4
// in eight places reads "1 4 0 0 0 0 0 0 ", trailing space included.
std::string Bag() {
  std::string s;
  for (int32_t id : gPlayerStatus.bagItems) s += std::to_string(id) + " ";
  return s;
}

bool Playing() { return gGameSubState == kSubStatePlay; }
// The open menu alone isn't enough: the ring must also wait for input, or a key tapped while it
// still opens or turns could be lost.
bool RingReady(int ring) {
  return gGameSubState == kSubStateRingMenu && gRingMenuState == kRingInput && gRingIndex == ring;
}

// The script only plays and saves strings under names; the checks on them come after RunGame has
// ended. A step that goes wrong therefore shows up as a wrong saved string.
TEST(ItemsRun, TheLifeStoneIsWalkedOntoAndTheMemoryStoneSavesFromTheRing) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("items-run-pickup");
  ASSERT_FALSE(spec.dir.empty());
  spec.recordAudio = true;
  auto run = std::make_shared<harness::TickRun>();
  // The steps hold references into run's own script, so run has to outlive RunGame. They share
  // slot and rise through shared pointers, because each lambda keeps its own copy of what it
  // captures.
  Script& s = run->script;
  auto slot = std::make_shared<int>(-1);
  auto rise = std::make_shared<int>(0);  // the tick the stone was taken
  s.steps = {
      Until(Playing),
      // Three units before the stone, facing it, up held until it is taken.
      Do([slot](Context& c) {
        *slot = LifeStoneSlot();
        // Saves the stone's slot, then the sum of the three enemies' active flags, for example "0
        // 0" for slot 0 and an empty room.
        c.Save("room",
               std::to_string(*slot) + " " + std::to_string(gActors[1].active + gActors[2].active + gActors[3].active));
        if (*slot < 0) return;
        plat::Vec3 at;
        gRoomItemFrames[*slot]->GetPosition(gSceneRoot, &at);
        PlacePlayer(at.x, gActors[0].position[1], at.z - 3.0f, {0, 0, -1});
      }),
      HoldUntil(s, plat::kVkUp,
                [slot, rise, r = run.get()] {
                  // The slot test comes first, so a -1 from a room without the stone is never used
                  // as an index. The tick counter is reached through a plain pointer: a shared
                  // pointer to run, kept in a step that run itself stores, would form a cycle and
                  // never be freed.
                  const bool taken = *slot >= 0 && gRoomItemState[*slot] == kItemRising;
                  if (taken) *rise = r->tick;
                  return taken;
                }),
      Do([](Context& c) { c.Save("bag", Bag()); }),
      Until([slot, rise, r = run.get()] {
        // Until this step ends, rise holds the tick on which the stone was taken; then it becomes
        // a duration. Taken on tick 500 and no longer rising on tick 600, it ends up as 100.
        if (gRoomItemState[*slot] == kItemRising) return false;
        *rise = r->tick - *rise;
        return true;
      }),
      Do([rise](Context& c) { c.Save("rise", std::to_string(*rise)); }),
      Until([] { return gActors[0].state == kStateIdle; }),
      // C opens the sword ring; down twice reaches the bag.
      HoldUntil(s, 'C', [] { return gGameSubState == kSubStateRingMenu; }),
      Until([] { return RingReady(kRingSwords); }),
      Do([](Context& c) {
        // Looks for the front sword on the screen itself: the holder under the cursor is projected
        // to a pixel, which must differ from 0, the black background. The bounds are checked
        // before the read, and y * width + x takes the rows to lie without gaps.
        plat::Vec3 front;
        gRingHolderFrames[gRingCursor]->GetPosition(nullptr, &front);
        plat::RasterVertex v;
        bool lit = false;
        if (gViewport->Transform(front, &v)) {
          const int x = static_cast<int>(v.x), y = static_cast<int>(v.y);
          lit = x >= 0 && y >= 0 && x < gBackBuffer->Width() && y < gBackBuffer->Height() &&
                gBackBuffer->Pixels16()[y * gBackBuffer->Width() + x] != 0;
        }
        c.Save("sword-ring", std::to_string(gRingItemCount) + (lit ? " lit" : " black"));
        // Read before the stone is used, because the later wait takes a size of 160 bytes as the
        // sign of a save and would prove nothing if the file already had it.
        c.Save("save-before", harness::ReadFile("dat/itm05_0.dat"));
      }),
      Tap(s, {plat::kVkDown}),
      Until([] { return RingReady(kRingBooks); }),
      Tap(s, {plat::kVkDown}),
      Until([] { return RingReady(kRingItems); }),
      Do([](Context& c) { c.Save("selection", std::to_string(GetMenuSelection())); }),
      Tap(s, {'X'}),
      Until([&s] { return harness::ReadFile("dat/itm05_0.dat").size() == 160 || s.ticks > 300; }),
      Do([](Context& c) {
        // The wait above also ends after 300 ticks, so a run in which nothing was saved still gets
        // here and fails on the size.
        c.Save("save-after", harness::ReadFile("dat/itm05_0.dat"));
        c.Save("still-open", std::to_string(gGameSubState));
      }),
      HoldUntil(s, 'C', [] { return gGameSubState != kSubStateRingMenu; }),
      Until(Playing),
      // Play goes on: up walks the player away.
      Do([](Context& c) { c.Save("closed-at", std::to_string(gActors[0].position[2])); }),
      HoldUntil(s, plat::kVkUp, [&s] { return s.ticks > 30; }),
      Do([](Context& c) { c.Save("walked-to", std::to_string(gActors[0].position[2])); }),
  };
  harness::DriveInRoom(spec, run, StartInRoom2LeftOnce);
  const auto r = harness::RunGame(spec);
  harness::ExpectDriveEnded(r);
  EXPECT_EQ(Saved(r, "start"), "ok");
  // Only the text after the first character is compared, so either room slot will do: "1 0" leaves
  // " 0". A missing stone gives "-1 0", which leaves "1 0" and fails.
  EXPECT_EQ(Saved(r, "room").substr(1), " 0") << "the stone lies in the room, no enemies";
  EXPECT_EQ(Saved(r, "bag"), "1 4 0 0 0 0 0 0 ") << "the stone joins the memory stone in the bag";
  EXPECT_EQ(Saved(r, "rise"), "100") << "the taken stone rises for 100 ticks";
  // Exactly one sound: walking onto the stone plays it, and the ticks of the rise must not play it
  // again.
  EXPECT_EQ(std::count(r.audio.begin(), r.audio.end(), AudioCall{AudioCallKind::Sound, kSoundItem, 0}), 1);
  EXPECT_EQ(Saved(r, "sword-ring"), "2 lit") << "both swords of a new game on the ring, the front one shown";
  EXPECT_EQ(Saved(r, "selection"), std::to_string(kItemMemoryStone));
  EXPECT_NE(Saved(r, "save-before").size(), 160u) << "nothing saved before the stone is used";
  const std::string save = Saved(r, "save-after");
  ASSERT_EQ(save.size(), 160u) << "the memory stone writes the save file";
  // The file is read as 32-bit words, the checked one starting at byte 108. The life stone's id 4
  // is stored low byte first, and the explicit length 4 keeps the zero bytes, at which a plain
  // literal would end.
  EXPECT_EQ(save.substr(4 * 27, 4), std::string("\x04\0\0\0", 4)) << "the saved bag holds the life stone";
  EXPECT_EQ(Saved(r, "still-open"), std::to_string(kSubStateRingMenu)) << "the menu stays open after the save";
  EXPECT_NE(Saved(r, "walked-to"), Saved(r, "closed-at")) << "the player walks again once the ring is closed";
}

TEST(ItemsRun, TheExitsStayShutWhileATakenItemRises) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("items-run-exit");
  ASSERT_FALSE(spec.dir.empty());
  auto run = std::make_shared<harness::TickRun>();
  Script& s = run->script;
  struct Seen {
    int beyond = 0;  // ticks of the rise with the player past the east edge
  };
  auto seen = std::make_shared<Seen>();
  s.steps = {
      Until(Playing),
      // A herb on the way to room 8's east exit, up held all the way.
      Do([](Context&) { PlaceRoomItem(0, kItemBag, kItemGreenHerb - 1, 12.0f, -40.0f, 0.0f); }),
      HoldUntil(s, plat::kVkUp, [] { return gRoomItemState[0] == kItemRising; }),
      [seen](Context& c) {
        c.Hold(plat::kVkUp);
        if (gRoomItemState[0] != kItemRising) return true;
        if (gGameSubState != kSubStatePlay || gCurrentCell != 73) c.Save("left", "during the rise");
        // Adds 1 for each tick past the edge. The count shows that the player really reached the
        // exit during the rise; without it, a slow walk would pass for a shut exit.
        seen->beyond += gActors[0].position[0] > kRoomEdge;
        return false;
      },
      [seen, &s](Context& c) {
        if (gGameSubState == kSubStateFadeOut || gCurrentCell != 73) {
          // The script's ticks start again with each step, so 0 means the exit was already taken
          // when this step first ran.
          c.Save("left", std::to_string(s.ticks) + " ticks after the rise");
          c.Save("beyond", std::to_string(seen->beyond));
          c.Release(plat::kVkUp);
          return true;
        }
        // Giving up after 300 ticks leaves "beyond" unsaved, so the checks below fail instead of
        // the run going on.
        return s.ticks > 300;
      },
  };
  harness::DriveInRoom(spec, run, [] {
    if (!harness::StartInRoom(0, 73, {0, -40, 0}, {-1, 0, 0})) return false;
    for (int slot = kFirstEnemySlot; slot <= kLastEnemySlot; ++slot) ReleaseEnemy(slot);
    return true;
  });
  const auto r = harness::RunGame(spec);
  harness::ExpectDriveEnded(r);
  EXPECT_EQ(Saved(r, "start"), "ok");
  EXPECT_GT(std::atoi(Saved(r, "beyond").c_str()), 0) << "the player stood past the edge while the herb rose";
  EXPECT_EQ(Saved(r, "left"), "0 ticks after the rise") << "the exit opens on the first tick after the rise";
}

TEST(ItemsRun, ASwordTakenFromTheRingPutsTheStrikePointAtItsTip) {
  harness::RunSpec spec;
  spec.dir = harness::StandInCopy("items-run-sword");
  ASSERT_FALSE(spec.dir.empty());
  auto run = std::make_shared<harness::TickRun>();
  Script& s = run->script;
  constexpr int kSword = 5;
  // The ring turns on a fresh press, so right goes down for one tick and is let up on the next, as
  // soon as the pad word shows it. The step ends only when the wanted sword is in front and the
  // ring takes input again, so that the X after it counts; after 600 ticks it ends regardless.
  Script::Step turnToSword = [&s](Context& c) {
    if (GetMenuSelection() == kSword && gRingMenuState == kRingInput) {
      c.Release(plat::kVkRight);
      return true;
    }
    if (s.ticks > 600) return true;
    // One turn a press: right held for one tick whenever the ring waits.
    if (gRingMenuState == kRingInput && !(gActors[0].input[0] & kPadRight)) c.Hold(plat::kVkRight);
    else c.Release(plat::kVkRight);
    return false;
  };
  s.steps = {
      Until(Playing),
      Do([](Context&) { gPlayerStatus.swordOwned[kSword] = 1; }),
      HoldUntil(s, 'C', [] { return gGameSubState == kSubStateRingMenu; }),
      Until([] { return RingReady(kRingSwords); }),
      turnToSword,
      Tap(s, {'X'}),
      Until([] { return gPlayerStatus.rightSword == kSword; }),
      Do([](Context& c) {
        plat::Frame* hand = gPlayerPartFrames[1];
        plat::Vec3 tip;
        // Measured relative to the hand, the space in which the sword model's vertices lie, so tip
        // and blade compare directly wherever the player stands.
        gActors[0].attackPoint[1]->GetPosition(hand, &tip);
        // The blade's far end: the lowest z of the sword model on the hand.
        float bladeEnd = 0.0f;
        const auto& visuals = hand->GetVisuals();
        const bool held = std::find(visuals.begin(), visuals.end(), gSwordMeshes[kSword]) != visuals.end();
        for (plat::Face* f : gSwordMeshes[kSword]->Faces())
          for (int i = 0; i < f->GetVertexCount(); ++i) {
            plat::Vec3 v, n;
            f->GetVertex(i, &v, &n);
            bladeEnd = std::min(bladeEnd, v.z);
          }
        char t[128];
        std::snprintf(t, sizeof t, "%d %d (%.4f %.4f %.4f) %.4f %.4f", gPlayerStatus.leftSword, held, tip.x, tip.y,
                      tip.z, bladeEnd, -gSwordTable[kSword].length);
        c.Save("tip", t);
      }),
  };
  harness::DriveInRoom(spec, run, StartInRoom2LeftOnce);
  const auto r = harness::RunGame(spec);
  harness::ExpectDriveEnded(r);
  EXPECT_EQ(Saved(r, "start"), "ok");
  const std::string tip = Saved(r, "tip");
  int left = -1, held = -1;
  float x = 1, y = 1, z = 1, end = 0, length = 0;
  // All seven values must be read back. The text carries four decimals, so the zeros checked below
  // are zeros after rounding, and the 1e-4 margins cover the rounding of two printed numbers.
  ASSERT_EQ(std::sscanf(tip.c_str(), "%d %d (%f %f %f) %f %f", &left, &held, &x, &y, &z, &end, &length), 7) << tip;
  EXPECT_EQ(left, 1) << "the left hand keeps its sword";
  EXPECT_EQ(held, 1) << "the sword's model is in the right hand";
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
  EXPECT_NEAR(z, end, 1e-4f) << "the strike point sits at the blade's far end";
  EXPECT_NEAR(z, length, 1e-4f);
}

}  // namespace
