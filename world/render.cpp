/*
 * Draws a frame of the game scene in a fixed order. Some 3D frames are hung under the scene root
 * for the render, the scene goes into the back buffer, HUD quads and texts are laid over it, the
 * result is copied to the primary surface, and the frames return to their parents. The update
 * functions write positions, texture coordinates and visibility into the shared gHudQuads, and
 * DrawHudQuads turns these into device calls. The target and hit counter timers count calls, so
 * their update functions should run once per rendered frame.
 */
#include "world/render.h"

#include "combat/actor.h"
#include "combat/effects.h"
#include "combat/hits.h"
#include "combat/motions.h"
#include "engine/entry.h"
#include "engine/graphics.h"
#include "engine/hud.h"
#include "engine/map_frames.h"
#include "engine/options.h"
#include "engine/pictures.h"
#include "engine/scene_root.h"
#include "engine/textures.h"
#include "platform/fixed_table.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "platform/rm_viewport.h"
#include "scenes/practice.h"
#include "scenes/save_records.h"
#include "scenes/title.h"
#include "world/game_scene.h"
#include "world/ring_menu.h"
#include "world/room_items.h"
#include "world/texts.h"

// KEPT: the target records live through room changes and new games, so a target picked in one
// room can still be named for the rest of its frames in the next.
int32_t gTargetSlot = 0;
int32_t gTargetTimer = 0;
// Indexed by enemy slot minus one. A slot that UpdateStatusGauges did not reach keeps its old
// value here and so still counts as changed on the next call.
std::array<int32_t, 3> gLastEnemyHp{};
int32_t gHitCounterTimer = 0;
int32_t gHitCounterPop = 0;
int32_t gHitCounterLastCount = 0;

namespace {

// Indices into gHudQuads and also the drawing order: with depth testing off, a higher role covers
// a lower one. The gauge and flash roles, and the hit and damage roles, must stay contiguous
// because loops run across them.
enum HudQuadRole : int {
  kQuadGaugeZ = 0,
  kQuadGaugeX = 1,
  kQuadFlashZ = 2,
  kQuadFlashX = 3,
  kQuadPlayerHp = 4,
  kQuadTargetHp = 5,
  kQuadHitTens = 6,
  kQuadHitOnes = 7,
  kQuadHitLabel = 8,
  kQuadDamageHundreds = 9,
  kQuadDamageTens = 10,
  kQuadDamageOnes = 11,
  kQuadDamageLabel = 12,
  kQuadRoomClear = 13,
  kQuadPlayerFace = 14,
  kQuadTargetFace = 15,
};

enum Vertex : int { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3 };

constexpr int kTextureFaceIcon = 8;
constexpr int kTextureFaceIcon2 = 27;
constexpr int kTargetFrames = 120;
constexpr int kHitCounterFrames = 40;
constexpr int kHitCounterPopSize = 10;
constexpr int kHitCounterReset = 100;
constexpr int kBarLength = 108;
constexpr float kBlankDigitU = 0.01f;
constexpr int kGaugePicture = 1;  // the gauge frame among the game pictures

// Design coordinates of the 320 x 240 layout to screen pixels.
float StoreX(int x) { return static_cast<float>(x * gScreenWidth) * 0.003125f; }
float StoreY(int y) { return static_cast<float>(y * gScreenHeight) * 0.004166667f; }

HudQuad& Quad(int i) { return gHudQuads[i]; }

void SetU(HudQuad& q, float left, float right) {
  q.vertices[kTopLeft].tu = left;
  q.vertices[kBottomLeft].tu = left;
  q.vertices[kTopRight].tu = right;
  q.vertices[kBottomRight].tu = right;
}

void SetV(HudQuad& q, float top, float bottom) {
  q.vertices[kTopLeft].tv = top;
  q.vertices[kTopRight].tv = top;
  q.vertices[kBottomLeft].tv = bottom;
  q.vertices[kBottomRight].tv = bottom;
}

// Left and right edges at design x0 and x1, top and bottom at y0 and y1.
void PlaceDesign(HudQuad& q, int x0, int y0, int x1, int y1) {
  // x0 may lie to the right of x1, as in a mirrored flash. That reverses the winding, which
  // DrawHudQuads allows for by switching culling off.
  const float l = StoreX(x0), r = StoreX(x1), t = StoreY(y0), b = StoreY(y1);
  q.vertices[kTopLeft].sx = l;
  q.vertices[kBottomLeft].sx = l;
  q.vertices[kTopRight].sx = r;
  q.vertices[kBottomRight].sx = r;
  q.vertices[kTopLeft].sy = t;
  q.vertices[kTopRight].sy = t;
  q.vertices[kBottomLeft].sy = b;
  q.vertices[kBottomRight].sy = b;
}

// A bar's length in design pixels for hp of maxHp.
int BarLength(const Actor& a) {
  // MENDED: a fighter without a maximum HP (an empty row) would divide by zero; its bar is empty.
  if (a.maxHp == 0) return 0;
  // Integer division rounds down: 50 of 200 HP gives 27 pixels, while 1 of 200 gives 0.
  return a.hp * kBarLength / a.maxHp;
}

// Faces sit four to a row. Kinds 0 to 13 take cells 2 to 15 of the first texture; from 14 on, the
// second texture starts at cell 0 with cells twice as high. Kind 5 is cell 7, so u 0.75 and v
// 0.25; kind 19 is cell 5 of the second, so u 0.25 and v 0.5.
void ShowTargetFace(int kind) {
  HudQuad& q = Quad(kQuadTargetFace);
  int cell = kind + 2;
  float cellHeight = 0.25f;
  q.textureIndex = kTextureFaceIcon;
  if (kind >= 14) {
    cell = kind - 14;
    cellHeight = 0.5f;
    q.textureIndex = kTextureFaceIcon2;
  }
  const float u = static_cast<float>(cell % 4) * 0.25f;
  const float v = static_cast<float>(cell / 4) * cellHeight;
  SetU(q, u, u + 0.25f);
  SetV(q, v, v + cellHeight);
}

// The left edge of a charge gauge for a hold count, in design x.
int GaugeEdge(int h) {
  // Three linear stages of 20 counts that meet without a jump: 0 gives 158, 20 gives 134, 40 gives
  // 95 and 60 gives 42, where the edge then stays. In between, 30 gives 134 - 10 * 39 / 20 = 115.
  if (h <= 20) return 158 - h * 24 / 20;
  if (h <= 40) return 134 - (h - 20) * 39 / 20;
  if (h <= 60) return 95 - (h - 40) * 53 / 20;
  return 42;
}

void ParkFlash(HudQuad& q) {
  for (plat::TLVertex& v : q.vertices) {
    v.sx = -1.0f;
    v.sy = -1.0f;
    v.color = 0;
  }
}

// The stage flash of a hold count; mirrored for the right-hand gauge.
void PlaceFlash(HudQuad& q, int h, bool mirrored) {
  if (h < 21 || h > 80) return;
  // Left end of the segment each stage completes, and its u.
  constexpr auto kStageLeft = FixedTable<int, 3>({134, 95, 42});
  constexpr auto kStageU = FixedTable<float, 3>({102.0f / 128.0f, 63.0f / 128.0f, 10.0f / 128.0f});
  // Subtracting 1 keeps a count of 40 in stage 1 and starts stage 2 at 41. At h = 21, k is 1 and
  // grow 19, so the flash spans x 115 to 158 and y -21 to 87; by h = 40 it has shrunk to x 134 to
  // 158 and y 17 to 49.
  const int s = (h - 1) / 20;  // 1, 2 or 3
  const int k = h - 20 * s;
  const int grow = 20 - k;
  int left = kStageLeft[s - 1] - grow;
  int right = 158;
  if (mirrored) {
    left = 320 - left;
    right = 320 - right;
  }
  PlaceDesign(q, left, 17 - 2 * grow, right, 49 + 2 * grow);
  q.vertices[kTopLeft].tu = kStageU[s - 1];
  q.vertices[kBottomLeft].tu = kStageU[s - 1];
  // At k = 20 the product would be 256, which does not fit a colour byte and would spill into its
  // neighbour when shifted, so 255 is used instead.
  const uint32_t g = k == 20 ? 255u : static_cast<uint32_t>(k * 256 / 20);
  const uint32_t color = (g << 24) | (g << 16) | (g << 8) | g;
  for (plat::TLVertex& v : q.vertices) v.color = color;
}

void PlaceGauge(HudQuad& q, int h, bool mirrored) {
  const int x = GaugeEdge(h);
  // One design pixel is 1/128 of u, so moving the edge uncovers the picture instead of stretching
  // it: x 158 gives 126/128 and x 42 gives 10/128. The mirrored gauge keeps the same u.
  const float u = static_cast<float>(x - 32) / 128.0f;
  const float sx = StoreX(mirrored ? 320 - x : x);
  q.vertices[kTopLeft].sx = sx;
  q.vertices[kBottomLeft].sx = sx;
  q.vertices[kTopLeft].tu = u;
  q.vertices[kBottomLeft].tu = u;
}

// A digit quad showing digit d, or blank.
void ShowDigit(HudQuad& q, int d, bool blank) {
  if (blank) {
    SetU(q, kBlankDigitU, kBlankDigitU);
    return;
  }
  const float u = static_cast<float>(d) * 0.1f;
  SetU(q, u, u + 0.1f);
}

void SetCounterVisible(uint8_t visible) {
  for (int i = kQuadHitTens; i <= kQuadDamageLabel; ++i) Quad(i).visible = visible;
}

// Detaches frame from its parent 'from' and adds it under 'to'.
void MoveFrame(plat::Frame* frame, plat::Frame* from, plat::Frame* to) {
  if (!frame || !to) return;
  frame->AddRef();  // the parent's reference goes between the two calls
  if (from) from->DeleteChild(frame);
  to->AddChild(frame);
  frame->Release();
}

// The part frame of the player's shadow (effect slot 0), when it is built.
plat::Frame* ShadowPartFrame() {
  const EffectSlot& s = gEffectSlots[0];
  if (!s.frame || !s.parts || s.partCount < 1) return nullptr;
  return s.parts[0].frame;
}

// Asked both when attaching and when detaching, so the answer must not change between the two, or
// a body would be left under the wrong parent.
bool MovesActor(const Actor& a) { return a.active && a.invulnerableTicks > 0 && a.bodyFrame; }
bool MovesBook(int slot) { return gRoomItemCategory[slot] == 2 && gRoomItemFrames[slot]; }

// A lying book turned to face the camera, with the player's body frame as reference.
void TurnBookToCamera(plat::Frame* item) {
  plat::Frame* body = gActors[0].bodyFrame;
  plat::Vec3 c;
  if (!body || !gCameraFrame || !gCameraFrame->GetPosition(body, &c)) return;
  // c is the camera as seen from the body, so -c points from the camera towards the player.
  // Leaving out y keeps the book from tilting.
  item->SetOrientation(body, -c.x, 0.0f, -c.z, 0.0f, 1.0f, 0.0f);
}

}  // namespace

bool RenderGameScene() {
  if (gSceneId != kSceneGame) return true;
  AttachRenderFrames();
  if (gViewport) gViewport->Clear();
  if (gBackBuffer) gBackBuffer->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill | plat::kBltWait, &gClearBltFx);
  if (gViewport && gSceneRoot) gViewport->Render(gSceneRoot);
  if (gRMDevice) gRMDevice->Update();

  UpdateStatusGauges();
  UpdateChargeGauges();
  UpdateHitCounter();

  Quad(kQuadRoomClear).visible = 1;
  for (int slot = 1; slot < kActorCount; ++slot)
    if (gActors[slot].active) Quad(kQuadRoomClear).visible = 0;

  const GamePicture& gauge = gGamePictures[kGaugePicture];
  if (gBackBuffer && gauge.surface)
    gBackBuffer->Blt(&gauge.destRects[0], gauge.surface, &gauge.srcRects[0], plat::kBltKeySrc | plat::kBltWait,
                     nullptr);

  if (gSelectedCharacter != 0) DrawMoveBannerChar1();
  else DrawMoveBannerChar0();
  if (gGameSubState == kSubStateRingMenu) {
    DrawRingDescription();
    DrawRingTitle();
  }
  DrawHudQuads();
  if (gTitleMenuChoice == 1 && gGameSubState != kSubStateRingMenu) DrawPracticeTexts();

  if (gPrimarySurface && gBackBuffer) gPrimarySurface->Blt(nullptr, gBackBuffer, nullptr, plat::kBltWait, nullptr);
  DetachRenderFrames();
  return true;
}

// Each move here has its counterpart in DetachRenderFrames under the same condition, so a new one
// must be added to both.
void AttachRenderFrames() {
  for (Actor& a : gActors)
    if (MovesActor(a)) MoveFrame(a.bodyFrame, gWorldFrame, gSceneRoot);
  if (gOptions.lightmap == 1) {
    // The first layer follows the player's shadow while it is drawn.
    MoveFrame(gLightmapFrames[0], gWorldFrame, ShadowPartFrame());
    MoveFrame(gLightmapFrames[1], gWorldFrame, gSceneRoot);
  }
  // KEPT: the skill ring is drawn from the root whenever it was the last ring shown, open or not.
  if (gRingIndex == 1) MoveFrame(gRingRoot, gWorldFrame, gSceneRoot);
  for (int slot = 0; slot < kRoomItemSlots; ++slot) {
    if (!MovesBook(slot)) continue;
    if (gRoomItemState[slot] == 0) TurnBookToCamera(gRoomItemFrames[slot]);
    MoveFrame(gRoomItemFrames[slot], gWorldFrame, gSceneRoot);
  }
}

void DetachRenderFrames() {
  for (Actor& a : gActors)
    if (MovesActor(a)) MoveFrame(a.bodyFrame, gSceneRoot, gWorldFrame);
  if (gOptions.lightmap == 1) {
    // Left where it is when the shadow was never there to take it.
    if (plat::Frame* shadow = ShadowPartFrame()) MoveFrame(gLightmapFrames[0], shadow, gWorldFrame);
    MoveFrame(gLightmapFrames[1], gSceneRoot, gWorldFrame);
  }
  if (gRingIndex == 1) MoveFrame(gRingRoot, gSceneRoot, gWorldFrame);
  for (int slot = 0; slot < kRoomItemSlots; ++slot)
    if (MovesBook(slot)) MoveFrame(gRoomItemFrames[slot], gSceneRoot, gWorldFrame);
}

void UpdateStatusGauges() {
  HudQuad& face = Quad(kQuadPlayerFace);
  face.visible = 1;
  const float faceU = gSelectedCharacter == 0 ? 0.0f : 0.25f;
  SetU(face, faceU, faceU + 0.25f);
  SetV(face, 0.0f, 0.25f);

  HudQuad& hp = Quad(kQuadPlayerHp);
  hp.visible = 1;
  const int q = BarLength(gActors[0]);
  const float edge = StoreX(33 + q);
  hp.vertices[kTopRight].sx = edge;
  hp.vertices[kBottomRight].sx = edge;
  hp.vertices[kTopRight].tu = static_cast<float>(q + 1) / 128.0f;
  hp.vertices[kBottomRight].tu = static_cast<float>(q + 1) / 128.0f;

  // The name is drawn before this frame's target is looked for. A fresh target therefore gets its
  // name from the next frame on, for 120 frames, and the frame after those hides face and bar.
  if (gTargetTimer > 0) {
    --gTargetTimer;
    DrawTargetName(gTargetSlot);
  } else {
    Quad(kQuadTargetFace).visible = 0;
    Quad(kQuadTargetHp).visible = 0;
  }

  const bool practice = gTitleMenuChoice == 1;
  int picked = 0;
  for (int slot = 1; slot < kActorCount; ++slot) {
    const Actor& e = gActors[slot];
    if (!e.active) continue;
    if (!practice && e.hp == gLastEnemyHp[slot - 1]) continue;
    gLastEnemyHp[slot - 1] = e.hp;
    // A changed HP that equals the maximum is recorded above but does not make the enemy the
    // target.
    if (e.hp == e.maxHp) continue;
    if (!practice) {
      picked = slot;
      // Stopping here leaves later slots unrecorded: if slots 1 and 2 are hit in the same frame,
      // slot 1 becomes the target now and slot 2 on the next frame.
      break;
    }
  }
  if (picked == 0) return;

  const Actor& target = gActors[picked];
  gTargetSlot = picked;
  gTargetTimer = kTargetFrames;
  Quad(kQuadTargetFace).visible = 1;
  ShowTargetFace(target.kind);

  HudQuad& bar = Quad(kQuadTargetHp);
  bar.visible = 1;
  const int t = BarLength(target);
  // This bar is mirrored, so the vertices named right hold its moving left end. Half HP gives t =
  // 54, which puts them at 233 with u 55/128.
  const float left = StoreX(287 - t);
  bar.vertices[kTopRight].sx = left;
  bar.vertices[kBottomRight].sx = left;
  bar.vertices[kTopRight].tu = static_cast<float>(t + 1) / 128.0f;
  bar.vertices[kBottomRight].tu = static_cast<float>(t + 1) / 128.0f;
}

void UpdateChargeGauges() {
  for (int i = kQuadGaugeZ; i <= kQuadFlashX; ++i) Quad(i).visible = 1;
  // PlaceFlash writes nothing for counts outside 21 to 80, so without parking first an old flash
  // would stay on the screen.
  ParkFlash(Quad(kQuadFlashZ));
  ParkFlash(Quad(kQuadFlashX));
  PlaceGauge(Quad(kQuadGaugeZ), gHoldZ, false);
  PlaceGauge(Quad(kQuadGaugeX), gHoldX, true);
  PlaceFlash(Quad(kQuadFlashZ), gHoldZ, false);
  PlaceFlash(Quad(kQuadFlashX), gHoldX, true);
}

void UpdateHitCounter() {
  // The last count is zeroed too, so a gHitCount still above zero looks like a new hit on the next
  // call and brings the counter back.
  if (gHitCounterState == kHitCounterReset) {
    gHitCounterState = 0;
    gHitCounterTimer = 0;
    gHitCounterPop = 0;
    gHitCounterLastCount = 0;
    SetCounterVisible(0);
    return;
  }
  int timer = gHitCounterTimer;
  int pop = gHitCounterPop;
  if (gHitCount != gHitCounterLastCount || gHitCounterState == 1) {
    gHitCounterState = 0;
    timer = kHitCounterFrames;
    pop = kHitCounterPopSize;
  }
  // The call that starts the timer also lowers it, so the figures are refreshed while it runs from
  // 39 to 1. At 0 the quads stay as they were, and one call later -1 hides them: 40 frames in all.
  gHitCounterTimer = timer - 1;
  if (gHitCounterTimer < 0) {
    SetCounterVisible(0);
    gHitCounterTimer = 0;
  }
  gHitCounterPop = pop - 1 < 0 ? 0 : pop - 1;

  const int p = gHitCounterPop;
  struct DigitCorner {
    int quad, x, y;
  };
  constexpr auto kDigits = FixedTable<DigitCorner, 5>({
      {kQuadHitTens, 220, 58},
      {kQuadHitOnes, 232, 58},
      {kQuadDamageHundreds, 208, 78},
      {kQuadDamageTens, 220, 78},
      {kQuadDamageOnes, 232, 78},
  });
  // p falls from 9 to 0 after a hit and widens the digit on every side: 34 design pixels at first,
  // 16 at rest, around a fixed centre.
  for (const DigitCorner& d : kDigits) PlaceDesign(Quad(d.quad), d.x - p, d.y - p, d.x + 16 + p, d.y + 16 + p);

  if (gHitCounterTimer > 0) {
    Quad(kQuadHitTens).visible = 1;
    Quad(kQuadHitOnes).visible = 1;
    Quad(kQuadHitLabel).visible = 1;
    ShowDigit(Quad(kQuadHitOnes), gHitCount % 10, false);
    ShowDigit(Quad(kQuadHitTens), gHitCount / 10 % 10, gHitCount < 10);
    for (int i = kQuadDamageHundreds; i <= kQuadDamageLabel; ++i) Quad(i).visible = 1;
    ShowDigit(Quad(kQuadDamageOnes), gComboDamage % 10, false);
    ShowDigit(Quad(kQuadDamageTens), gComboDamage / 10 % 10, gComboDamage < 10);
    // MENDED: a first blow can bring the combo damage past 999; the hundreds digit wraps rather than
    // reading past the figure texture's ten digits.
    ShowDigit(Quad(kQuadDamageHundreds), gComboDamage / 100 % 10, gComboDamage < 100);
  }
  gHitCounterLastCount = gHitCount;
}

bool DrawHudQuads() {
  plat::D3DDevice* d = gD3DDevice;
  if (!d) return false;
  using plat::BlendFactor;
  using plat::RenderState;
  d->BeginScene();
  d->SetRenderState(RenderState::ZEnable, 0);
  d->SetRenderState(RenderState::ZWriteEnable, 0);
  d->SetRenderState(RenderState::AlphaBlendEnable, 1);
  d->SetRenderState(RenderState::TexturePerspective, 1);
  d->SetRenderState(RenderState::SpecularEnable, 0);
  d->SetRenderState(RenderState::CullMode, uint32_t(plat::CullMode::None));
  for (const HudQuad& q : gHudQuads) {
    if (!q.visible) continue;
    // 0 is ordinary transparency, 1 adds the quad to the picture, and 2 multiplies the picture by
    // the quad's colour.
    switch (q.blend) {
      case 0:
        d->SetRenderState(RenderState::SrcBlend, uint32_t(BlendFactor::SrcAlpha));
        d->SetRenderState(RenderState::DestBlend, uint32_t(BlendFactor::InvSrcAlpha));
        break;
      case 1:
        d->SetRenderState(RenderState::SrcBlend, uint32_t(BlendFactor::One));
        d->SetRenderState(RenderState::DestBlend, uint32_t(BlendFactor::One));
        break;
      case 2:
        d->SetRenderState(RenderState::SrcBlend, uint32_t(BlendFactor::Zero));
        d->SetRenderState(RenderState::DestBlend, uint32_t(BlendFactor::SrcColor));
        break;
      default: break;  // the previous pair stays in force
    }
    d->SetMaterialHandle(q.material ? q.material->GetHandle() : 0);
    // An index outside the table gives texture handle 0 instead of reading past gTextures.
    const bool known = q.textureIndex >= 0 && q.textureIndex < kTextureCount;
    d->SetRenderState(RenderState::TextureHandle, known ? gTextures[q.textureIndex].handle : 0);
    d->DrawTLStrip(q.vertices, 4);
  }
  // A state switched above needs its counterpart here, or the HUD's setting would carry over into
  // later drawing.
  d->SetRenderState(RenderState::ZEnable, 1);
  d->SetRenderState(RenderState::ZWriteEnable, 1);
  d->SetRenderState(RenderState::AlphaBlendEnable, 0);
  d->SetRenderState(RenderState::SrcBlend, uint32_t(BlendFactor::SrcAlpha));
  d->SetRenderState(RenderState::DestBlend, uint32_t(BlendFactor::InvSrcAlpha));
  d->SetRenderState(RenderState::TexturePerspective, 0);
  d->SetRenderState(RenderState::SpecularEnable, 1);
  d->SetRenderState(RenderState::CullMode, uint32_t(plat::CullMode::Ccw));
  return d->EndScene();
}
