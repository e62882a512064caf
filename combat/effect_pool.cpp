#include <new>
#include <utility>

#include "combat/actor.h"
#include "combat/effect_builders.h"
#include "combat/effect_kinds.h"
#include "combat/effects.h"
#include "engine/scene_root.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"

std::array<EffectSlot, kEffectSlotCount> gEffectSlots{};

namespace {

SpawnEffectSeam& Seam() {
  static SpawnEffectSeam seam;
  return seam;
}

bool OwnerActive(int owner) { return owner >= 0 && owner < kActorCount && gActors[owner].active != 0; }

int FindFreeSlot(int owner) {
  const int last = OwnerActive(owner) ? kEffectSlotCount : kPersistentEffectSlots;
  for (int i = 0; i < last; ++i)
    if (gEffectSlots[i].state == kEffectFree) return i;
  return -1;
}

// Undoes a spawn that could not be completed: the slot is left free as it was found.
void AbandonSpawn(EffectSlot& s) {
  for (int i = 0; s.parts && i < s.partCount; ++i)
    if (s.parts[i].material) s.parts[i].material->Release();
  delete[] s.parts;
  if (s.frame) {
    if (plat::Frame* parent = s.frame->GetParent()) parent->DeleteChild(s.frame);
    s.frame->Release();
  }
  s = EffectSlot{};
}

}  // namespace

void SetSpawnEffectSeam(SpawnEffectSeam seam) { Seam() = std::move(seam); }

void SpawnEffect(int kind, int builder, int owner, plat::Frame* refFrame, int partCount, float rate, float size,
                 float param, float x, float y, float z, float r, float g, float b, int texture, float damage,
                 int element) {
  SpawnEffect(SpawnArgs{kind, builder, owner, refFrame, partCount, rate, size, param, x, y, z, r, g, b, texture, damage,
                        element});
}

void SpawnEffect(const SpawnArgs& a) {
  if (const SpawnEffectSeam& seam = Seam(); seam && !seam(a)) return;
  if (!a.refFrame) return;
  // MENDED: a kind, builder or owner out of range would index past its table; such a spawn
  // is dropped.
  if (a.kind < 1 || a.kind > kEffectKindCount || a.builder < 0 || a.builder >= kEffectBuilderCount || a.owner < 0 ||
      a.owner >= kActorCount || a.partCount < 0)
    return;
  const int slot = FindFreeSlot(a.owner);
  if (slot < 0) return;
  EffectSlot& s = gEffectSlots[slot];

  s.state = kEffectSpawned;
  s.kind = a.kind;
  s.owner = a.owner;
  s.refFrame = a.refFrame;
  // Value-initialised: the kinds may read a part's life before writing it (a forced fade of
  // a sword trail right after start-up).
  s.parts = new (std::nothrow) EffectPart[static_cast<size_t>(a.partCount)]();
  s.partCount = a.partCount;
  s.param = a.param;
  s.x = a.x;
  s.y = a.y;
  s.z = a.z;
  s.r = a.r;
  s.g = a.g;
  s.b = a.b;
  s.rate = a.rate;
  s.element = a.element;
  s.damage = a.damage;
  s.timer = 0;
  // MENDED: a spawn whose parts, frame or materials cannot be made is refused and the slot
  // stays free, instead of leaving a part count without parts.
  if (!s.parts) return AbandonSpawn(s);
  s.frame = plat::Frame::Create(gSceneRoot);
  if (!s.frame) return AbandonSpawn(s);
  for (int i = 0; i < s.partCount; ++i) {
    plat::Material* m = plat::Material::Create();
    if (!m) return AbandonSpawn(s);
    m->diffuse = m->ambient = m->specular = {0, 0, 0, 0};
    m->emissive = {a.r, a.g, a.b, 0};
    m->power = 0;
    s.parts[i].material = m;
  }
  gEffectBuilders[static_cast<size_t>(a.builder)](slot, a.size, a.texture);
}

void UpdateEffects() {
  // By index: kinds spawn into the array while it is walked, and a slot spawned above the
  // current one has its first update in this same pass.
  for (int i = 0; i < kEffectSlotCount; ++i) {
    EffectSlot& s = gEffectSlots[i];
    if (s.state == kEffectFinished) {
      ReleaseEffectSlot(i);
    } else if (i >= kPersistentEffectSlots && !OwnerActive(s.owner)) {
      ReleaseEffectSlot(i);
    } else if (s.state >= 1 && s.state < kEffectFinished && s.kind >= 1 && s.kind <= kEffectKindCount &&
               s.frame) {  // MENDED: a slot marked live without its frame has nothing to move
      gEffectKindUpdates[static_cast<size_t>(s.kind)](i);
    }
  }
}

void ReleaseEffectSlot(int slot) {
  if (slot < 0 || slot >= kEffectSlotCount) return;
  EffectSlot& s = gEffectSlots[slot];
  s.state = 0;
  s.kind = 0;
  s.rate = 0;
  s.timer = 0;
  s.param = 0;
  s.owner = 0;
  s.refFrame = nullptr;
  if (!s.frame) return;
  for (int i = 0; s.parts && i < s.partCount; ++i) {
    EffectPart& p = s.parts[i];
    p.life = 0;
    if (p.material) p.material->Release();
    p.material = nullptr;
    if (p.frame) {
      s.frame->DeleteChild(p.frame);
      p.frame->Release();  // its destroy callback frees the strip's vertices
      p.frame = nullptr;
    }
  }
  delete[] s.parts;
  s.parts = nullptr;
  s.partCount = 0;
  if (plat::Frame* parent = s.frame->GetParent()) parent->DeleteChild(s.frame);
  s.frame->Release();
  s.frame = nullptr;
}

bool CreatePersistentEffects() {
  // clang-format off
  static constexpr auto kPersistent = std::to_array<SpawnArgs>({
      {.kind = kEffectShadow, .builder = 0, .owner = 0, .partCount = 1, .rate = 1.0f, .size = 10.0f,
       .param = 10.0f, .r = 1, .g = 1, .b = 1, .texture = 9},
      {.kind = kEffectShadow, .builder = 0, .owner = 1, .partCount = 1, .rate = 1.0f, .size = 10.0f,
       .param = 10.0f, .r = 1, .g = 1, .b = 1, .texture = 9},
      {.kind = kEffectShadow, .builder = 0, .owner = 2, .partCount = 1, .rate = 1.0f, .size = 10.0f,
       .param = 10.0f, .r = 1, .g = 1, .b = 1, .texture = 9},
      {.kind = kEffectShadow, .builder = 0, .owner = 3, .partCount = 1, .rate = 1.0f, .size = 10.0f,
       .param = 10.0f, .r = 1, .g = 1, .b = 1, .texture = 9},
      {.kind = kEffectChargeAura, .builder = 5, .owner = 0, .partCount = 3, .rate = 1.0f, .size = 2.0f,
       .param = 2.0f, .r = 0.7f, .g = 1.0f, .b = 0.9f, .texture = 11},
      {.kind = kEffectSwordTrail, .builder = 6, .owner = 0, .partCount = 1, .rate = 1.0f, .size = 1.0f,
       .param = 1.0f, .r = 1, .g = 1, .b = 1, .texture = 11},
      {.kind = kEffectSwordTrail, .builder = 6, .owner = 0, .partCount = 1, .rate = 1.0f, .size = 1.0f,
       .param = 2.0f, .r = 1, .g = 1, .b = 1, .texture = 11},
  });
  // clang-format on
  static_assert(kPersistent.size() == kPersistentEffectSlots);
  // MENDED: reports failure unless every one of the seven took its own slot, so the loading
  // box can appear.
  for (size_t i = 0; i < kPersistent.size(); ++i) {
    EffectSlot& s = gEffectSlots[i];
    if (s.state != kEffectFree) return false;
    SpawnArgs a = kPersistent[i];
    a.refFrame = gSceneRoot;
    SpawnEffect(a);
    if (s.state != kEffectSpawned || s.kind != a.kind || !s.frame) return false;
  }
  return true;
}
