/*
 * Starts the game, hands the scene loop its frame table and window procedure, and handles the few
 * keys that act outside the scenes. WinMain wires the subsystems first, then goes through window,
 * options, graphics, scene data and sound; a failing step shows a message and ends the program
 * with 0. The options must be loaded before the sound steps, because gOptions.sound decides
 * whether those run.
 */
#include "game/program.h"

#include <ctime>

#include "combat/actor.h"
#include "combat/effects.h"
#include "combat/enemy_ai.h"
#include "engine/effect_visual.h"
#include "engine/graphics.h"
#include "engine/music.h"
#include "engine/options.h"
#include "engine/pad.h"
#include "engine/scene.h"
#include "engine/sound.h"
#include "engine/text_font.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/random.h"
#include "platform/window.h"
#include "scenes/practice.h"
#include "scenes/save_records.h"
#include "scenes/scene_frames.h"
#include "world/camera.h"
#include "world/game_records.h"
#include "world/game_scene.h"
#include "platform/fixed_table.h"

// clang-format off
const std::array<SceneFrameFn, kSceneCount> gSceneFrameTable = FixedTable<SceneFrameFn, kSceneCount>({
    TitleSceneFrame, GameSceneFrame,   EventSceneFrame, GameOverSceneFrame,
    EndingSceneFrame, ResultSceneFrame, DoorSceneFrame,  SelectSceneFrame,
});
// clang-format on

namespace {
constexpr const char* kCaptionWarning = "警告";

// Pass release as true only once start-up has got past creating the window; the 0 returned here
// becomes the exit code.
int FailStartup(const char* text, bool release) {
  if (release) ReleaseGraphics();
  plat::MessageBox(text, kCaptionWarning, plat::kBoxTopmost);
  return 0;
}

// Returns null for a slot or part outside its range and for a slot without parts, so callers may
// probe indices freely but must check the result.
plat::Material* EffectPartMaterial(int slot, int part) {
  if (slot < 0 || slot >= kEffectSlotCount) return nullptr;
  const EffectSlot& s = gEffectSlots[slot];
  if (!s.parts || part < 0 || part >= s.partCount) return nullptr;
  return s.parts[part].material;
}
}  // namespace

void ConnectSubsystems() {
  SetGameRecordHooks({ResetGameRecords, ReleaseGameResources});
  SetPadHistory(gActors[0].input);
  SetEffectMaterialSource(EffectPartMaterial);
}

void WindowProc(const plat::Message& msg) {
  if (msg.kind == plat::MessageKind::Destroy) {
    plat::PostQuitMessage(0);
    return;
  }
  if (msg.kind != plat::MessageKind::KeyDown) return;
  switch (msg.vk) {
    case plat::kVkEscape:
      plat::HideMainWindow();
      ReleaseGraphics();
      plat::PostQuitMessage(0);
      break;
    case plat::kVkF1: CyclePracticeEnemy(); break;
    case plat::kVkF2:
      // The score must exceed the limit: at 16000 the key does nothing, at 16001 it toggles. A
      // value of 1 becomes 0, and anything else becomes 1.
      if (gPlayerStatus.totalPoints > 16000) gPracticeEnemiesAttack = gPracticeEnemiesAttack != 1 ? 1 : 0;
      break;
    case plat::kVkF3:
      if (gPlayerStatus.totalPoints > 2000) gFirstPersonView = gFirstPersonView != 1 ? 1 : 0;
      break;
    default: break;
  }
}

int WinMain() {
  ConnectSubsystems();
  if (!plat::AcquireInstanceLock(plat::InstanceLockName())) {
    plat::MessageBox("多重起動はできません。（^^;）", "Project_RZ", plat::kBoxOk);
    return 0;
  }
  if (!RegisterGameWindowClass()) return FailStartup("ウインドウクラスの登録に失敗しました。", false);
  if (!plat::CreateMainWindow("Revo Revo Zazi!", 640, 480))
    return FailStartup("ウインドウの作成に失敗しました。", false);
  plat::TimeBeginPeriod(1);
  plat::DisableTextInput();
  gHwnd = true;
  gInstance = 1;
  plat::ShowMainWindow();
  plat::ShowCursor(false);
  DetectJoystick();
  plat::SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
  // From here on a failure also calls ReleaseGraphics, even before InitGraphics has run, so the
  // release has to cope with graphics that were never or only partly created.
  if (!LoadOptions()) return FailStartup("オプションデータの読み込みに失敗しました。", true);
  if (!InitGraphics()) return FailStartup("Direct3Dの初期化に失敗しました。", true);
  if (!CreateSceneAndViewport()) return FailStartup("基礎データの作成に失敗しました。", true);
  if (gOptions.sound == 1) {
    if (!InitDirectSound(gHwnd)) return FailStartup("DirectSoundの初期化に失敗しました。", true);
    if (!InitDirectMusic()) return FailStartup("DirectMusicの初期化に失敗しました。", true);
    if (!LoadWaves()) return FailStartup("waveの読みこみに失敗しました。", true);
    if (!LoadMidiSegments()) return FailStartup("midiの読みこみに失敗しました。", true);
  }
  CreateTextFont();
  gSceneId = kSceneTitle;
  // Read after all the loading, so the time spent there does not count against the first tick.
  gNextTickTime = static_cast<double>(plat::TimeGetTime());

  return RunSceneLoop(gSceneFrameTable, WindowProc);
}
