/*
 * Runs the playable scene in fixed ticks: GameSceneFrame measures how far the clock is ahead,
 * calls GameTick once for each full period owed and renders once after them. A tick first lets
 * RunSubState handle menus, fades and player input; only if that returns true do the enemies
 * think, the actors run their states and SyncActorPhysics settle their positions. gGameSubState
 * carries the mode from tick to tick, and gNextTickTime marks how much clock time has been played.
 */
#include "world/game_scene.h"

#include <cmath>

#include "combat/actor.h"
#include "combat/actor_states.h"
#include "combat/attack_input.h"
#include "combat/effects.h"
#include "combat/enemy_ai.h"
#include "combat/locomotion.h"
#include "engine/entry.h"
#include "engine/frame_rate.h"
#include "engine/hud.h"
#include "engine/music.h"
#include "engine/pad.h"
#include "engine/scene_root.h"
#include "engine/sound.h"
#include "platform/clock.h"
#include "platform/rm_frame.h"
#include "platform/rm_viewport.h"
#include "scenes/combo.h"
#include "scenes/practice.h"
#include "scenes/save_records.h"
#include "scenes/story_events.h"
#include "scenes/title.h"
#include "world/camera.h"
#include "world/face_sets.h"
#include "world/physics.h"
#include "world/render.h"
#include "world/ring_menu.h"
#include "world/room_items.h"
#include "world/rooms.h"

// The clock time up to which ticks have been played: the next tick runs once the clock is a full
// period past it.
double gNextTickTime = 0.0;
double gTickLag = 0.0;
int32_t gGameSubState = kSubStatePlay;
float gViewField = 0.0f;

namespace {
constexpr float kViewFieldRest = 0.8f;
constexpr float kViewFieldEase = 0.025f;

constexpr int kFadeStep = 4;

// At 0.025 a tick the field takes about 32 ticks, roughly half a second, from 0 to its rest of
// 0.8. A value above the rest drops to it in one tick.
void EaseViewField() {
  gViewField += kViewFieldEase;
  if (gViewField > kViewFieldRest) gViewField = kViewFieldRest;
  if (gViewport) gViewport->SetField(gViewField);
}

void PlayerInputStep(Actor& player) {
  DecodeAttackInput(&player);
  UpdatePlayerLocomotion();
}

// The sub-state step; false when it ends the tick.
bool RunSubState(Actor& player) {
  // Both menus return true, so enemies, actors and physics go on while one is open; the player's
  // input step is what is left out.
  switch (gGameSubState) {
    case kSubStatePlay:
      if (player.state == kStateIdle && (player.input[0] & kPadC)) {
        gGameSubState = kSubStateRingMenu;
        return false;
      }
      if (gTitleMenuChoice == 1 && player.state == kStateIdle && (player.input[0] & kPadS)) {
        gComboMenuState = 0;
        gGameSubState = kSubStateComboMenu;
        return false;
      }
      PlayerInputStep(player);
      return true;
    case kSubStateRingMenu: RunRingMenu(); return true;
    case kSubStateFadeOut:
      if (StepScreenFade(1, kFadeStep) == 100) {
        if (player.hp < 1) {
          gSceneId = kSceneGameOver;
        } else if (gTitleMenuChoice == 1) {
          StopMusic(kMusicBoss6);  // KEPT: leaving practice stops piece 12 only, whatever plays
          gSceneId = kSceneTitle;
        } else {
          gGameSubState = kSubStateFadeIn;
          EnterRoom();
          // This branch ends its tick with false, before the actor loop, so the player's state is
          // run once here for the new room.
          RunActorState(&player);
          // The time the room took to load is not caught up.
          gNextTickTime = static_cast<double>(plat::TimeGetTime());
        }
      }
      return false;
    case kSubStateFadeIn: {
      const int r = StepScreenFade(0, kFadeStep);
      if (r == 100) {
        gGameSubState = kSubStatePlay;
        return true;
      }
      // At 50 the fade is not over, yet the player and the world already run.
      if (r == 50) {
        PlayerInputStep(player);
        return true;
      }
      return false;
    }
    case kSubStateComboMenu: RunComboMenu(); return true;
    default: return true;
  }
}
}  // namespace

bool GameSceneFrame() {
  if (static_cast<double>(plat::TimeGetTime()) < gNextTickTime)
    gNextTickTime = static_cast<double>(plat::TimeGetTime());
  gTickLag = std::fabs(static_cast<double>(plat::TimeGetTime()) - gNextTickTime);
  if (gTickLag < kTickPeriodMs) return true;
  // With a lag of 40 ms two ticks run, leaving 23.34 and then 6.68 ms. The remainder stays as the
  // distance between the clock and gNextTickTime and counts towards a later frame.
  do {
    gTickLag -= kTickPeriodMs;
    PollInput();
    GameTick();
    EaseViewField();
    if (gSceneRoot) gSceneRoot->Move(1.0f);
    gNextTickTime += kTickPeriodMs;
  } while (gTickLag >= kTickPeriodMs);
  RenderGameScene();
  MeasureFrameRate();
  return true;
}

bool GameTick() {
  if (gSceneId != kSceneGame) return true;
  UpdateComboPlayback();
  if (gTitleMenuChoice == 1) UpdateComboRecorder();
  UpdateCamera(&gCamera, &gCameraFaceSet);
  UpdateCompass();
  Actor& player = gActors[0];
  if (gTitleMenuChoice == 0 && PadNewlyPressed(kPadS)) {
    PlaySound(kSoundCursor);
    gSelectedCombo = (gSelectedCombo + 1) % 3;
    gPlayerStatus.selectedCombo = gSelectedCombo;
  }
  if (!RunSubState(player)) return true;
  for (int slot = 1; slot < kActorCount; ++slot)
    if (gActors[slot].active) EnemyThink(slot);
  for (int slot = 0; slot < kActorCount; ++slot) {
    if (!gActors[slot].active) continue;
    RunActorState(&gActors[slot]);
    CountDownInvulnerability(slot);
  }
  SyncActorPhysics();
  UpdateRoomItems();
  UpdateEffects();
  CheckRoomClearEvent();
  return true;
}

void SyncActorPhysics() {
  for (Actor& a : gActors) {
    if (!a.active) continue;
    // Saved before the frame's position is read, so that position minus previousPosition is this
    // tick's motion, by which the wall scan judges direction.
    for (int k = 0; k < 3; ++k) a.previousPosition[k] = a.position[k];
    plat::Vec3 v;
    if (a.bodyFrame && a.bodyFrame->GetPosition(gSceneRoot, &v)) {
      a.position[0] = v.x;
      a.position[1] = v.y;
      a.position[2] = v.z;
    }
  }
  SeparateActors();
  for (Actor& a : gActors)
    if (a.active) UpdateActorPhysics(&a, &gActorFaceSet);
  UpdateRoomBoundsAndExits();
}

void SeparateActors() {
  for (int i = 0; i < kActorCount; ++i) {
    Actor& a = gActors[i];
    if (!a.active) continue;
    const float p[3] = {a.position[0], a.position[1], a.position[2]};
    for (int j = 0; j < kActorCount; ++j) {
      Actor& b = gActors[j];
      if (j == i || !b.active) continue;
      const float d[3] = {p[0] - b.position[0], p[1] - b.position[1], p[2] - b.position[2]};
      const float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      const float reach = a.radius + b.radius;
      // MENDED: coinciding centres give no direction to push along (a division by zero): the pair stays put this tick.
      if (dist >= reach || dist == 0.0f) continue;
      // Both actors move by the full overlap: with radii 1 and 1 and centres 1.5 apart, each moves
      // 0.5 and the centres end 2.5 apart, so the pair's second visit usually finds nothing to
      // push.
      const float overlap = reach - dist;
      for (int k = 0; k < 3; ++k) {
        const float n = d[k] / dist;
        a.position[k] += n * overlap;
        b.position[k] -= n * overlap;
      }
    }
  }
}

void CountDownInvulnerability(int slot) {
  Actor& a = gActors[slot];
  if (a.active && a.invulnerableTicks > 0) --a.invulnerableTicks;
}
