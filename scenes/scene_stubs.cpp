// Scenes still to be built. Until the title stands, its frame shows black and starts a new
// game in room 1 as soon as X, Z, S or C is down.
#include "combat/actor.h"
#include "engine/entry.h"
#include "engine/graphics.h"
#include "engine/music.h"
#include "engine/pad.h"
#include "engine/scene_stub.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/message_box.h"
#include "scenes/result.h"
#include "scenes/scene_frames.h"
#include "scenes/title.h"
#include "world/game_records.h"
#include "world/game_scene.h"
#include "world/rooms.h"

namespace {

constexpr int32_t kStartCell = 105;  // room 1

bool Fail(const char* text) {
  // The graphics are released before the box opens, so nothing may be drawn after a failure; the
  // false result makes TitleSceneFrame post the quit.
  ReleaseGraphics();
  plat::MessageBox(text, "警告", plat::kBoxTopmost);
  return false;
}

bool StartNewGame() {
  // The flag is raised before the load, so a later new game goes straight to ResetNewGame.
  if (gGameResourcesLoaded == 0) {
    gGameResourcesLoaded = 1;
    if (!LoadGameResources()) return Fail("シーンの作成に失敗しました。");
  }
  ResetNewGame();
  if (!CreatePlayerCharacter()) return Fail("キャラの作成に失敗しました。");
  if (!LoadSkillMeshes()) return Fail("魔法の作成に失敗しました。");
  gCurrentCell = gPreviousCell = kStartCell;
  gGameStartTime = plat::TimeGetTime();
  EnterRoom();
  PlayMusic(kMusicCastle, 60000);
  gSceneId = kSceneGame;
  gGameSubState = kSubStateFadeIn;
  gNextTickTime = static_cast<double>(plat::TimeGetTime());
  return true;
}

}  // namespace

bool TitleSceneFrame() {
  static uint32_t last = 0;
  const uint32_t now = plat::TimeGetTime();
  // Within 16 ms of the last frame nothing is polled or drawn. The unsigned difference survives
  // the clock's wrap: from 0xFFFFFFF8 to 8 it is 16. A zero in last marks the first call.
  if (last != 0 && now - last < 16) return true;
  last = now;
  PollInput();
  if (PadHistory()[0] & (kPadX | kPadZ | kPadS | kPadC)) {
    // Even a failed start returns true; the program ends through the posted quit.
    if (!StartNewGame()) plat::PostQuitMessage(0);
    return true;
  }
  PresentBlackFrame();
  return true;
}
bool GameOverSceneFrame() { return PlaceholderSceneFrame(); }
bool EndingSceneFrame() { return PlaceholderSceneFrame(); }
bool ResultSceneFrame() { return PlaceholderSceneFrame(); }
bool SelectSceneFrame() { return PlaceholderSceneFrame(); }
