/*
 * Gives an effect part its own scaled copy of a vertex strip and draws it from a callback in the
 * scene graph. AttachEffectVisual fills the record, builds the strip and hangs a user visual on
 * the frame; rendering then comes back through EffectVisualCallback to RenderEffectVisual with the
 * same record. The record is shared by pointer, so it must outlive the frame, whose destroy
 * callback frees the strip.
 */
#include "engine/effect_visual.h"

#include <new>

#include "engine/textures.h"
#include "platform/rm_mesh.h"
#include "platform/rm_viewport.h"

namespace {
EffectMaterialFn gMaterialSource = nullptr;

// Clearing the pointer makes a second call harmless, since deleting null does nothing.
void FreeVertices(EffectVisual* rec) {
  delete[] rec->vertices;
  rec->vertices = nullptr;
  rec->count = 0;
}
}  // namespace

void SetEffectMaterialSource(EffectMaterialFn source) { gMaterialSource = source; }

// Overwrites rec->vertices without freeing it, so rec must not own a strip on entry. On success
// count is left untouched: the caller has to set it, as AttachEffectVisual does.
bool BuildEffectVertices(EffectVisual* rec, const plat::Vertex* shape, int count, float scale) {
  rec->vertices = nullptr;
  if (!shape || count <= 0) {
    rec->count = 0;
    return false;
  }
  // The nothrow form turns lack of memory into a null pointer, which is reported as false like an
  // empty shape.
  rec->vertices = new (std::nothrow) plat::Vertex[static_cast<size_t>(count)];
  if (!rec->vertices) {
    rec->count = 0;
    return false;
  }
  for (int i = 0; i < count; ++i) {
    // Copying the whole vertex first keeps its other fields; only the position is scaled. With
    // scale 1.5, an x of 2 becomes 3.
    plat::Vertex v = shape[i];
    v.x = shape[i].x * scale;
    v.y = shape[i].y * scale;
    v.z = shape[i].z * scale;
    rec->vertices[i] = v;
  }
  return true;
}

// If Create fails, the strip is still owned by rec and the caller must free it.
plat::UserVisual* CreateEffectVisual(EffectVisual* rec, const plat::Vertex* shape, int count, float scale) {
  if (!BuildEffectVertices(rec, shape, count, scale)) return nullptr;
  return plat::UserVisual::Create(EffectVisualCallback, rec);
}

bool AttachEffectVisual(plat::Frame* frame, EffectVisual* rec, int slot, int part, const plat::Vertex* shape, int count,
                        float scale, int textureIndex, int blend, bool depthTest) {
  rec->part = part;
  rec->blend = blend;
  rec->texture = textureIndex;
  rec->slot = slot;
  rec->depthTest = depthTest ? 1 : 0;
  // Set before the build, which changes count only when it fails.
  rec->count = count;
  plat::UserVisual* uv = CreateEffectVisual(rec, shape, count, scale);
  // Without a visual (or a frame to hang it on) the strip does not exist: the record says
  // so with null vertices, so in-place writers skip it.
  if (!uv || !frame) {
    if (uv) uv->Release();
    FreeVertices(rec);
    return false;
  }
  frame->AddVisual(uv);
  // From here the frame's destruction frees the strip, so nothing else needs to do it.
  frame->AddDestroyCallback(FreeEffectVertices, rec);
  // Gives up the creating reference; the visual now lives as long as the frame holds it.
  uv->Release();
  return true;
}

int EffectVisualCallback(plat::UserVisual*, void* arg, plat::UserVisualReason reason, plat::ImDevice* device,
                         plat::Viewport* viewport) {
  switch (reason) {
    // Visibility is not tested here: the strip is reported as visible on each query.
    case plat::UserVisualReason::CanSee: return 1;
    case plat::UserVisualReason::Render:
      // The scene renders through the game's one immediate-mode device and main viewport,
      // so the device and viewport handed in are gD3DDevice and gViewport.
      return RenderEffectVisual(static_cast<EffectVisual*>(arg), device, viewport) ? plat::kResultOk
                                                                                   : plat::kResultFail;
  }
  return 0;
}

bool RenderEffectVisual(EffectVisual* rec, plat::ImDevice* device, plat::Viewport* viewport) {
  using plat::RenderState;
  if (!rec || !device) return false;
  if (viewport) device->SetProjection(viewport->MakeProjection());
  // The clip extents are reset before the draw and read back after it, to tell the viewport which
  // rectangle to refresh.
  device->SetClipStatus({2048, 2048, 0, 0});
  device->SetRenderState(RenderState::ZEnable, rec->depthTest);
  // The strip may be hidden by nearer geometry but writes no depth itself, so it cannot hide what
  // is drawn later.
  device->SetRenderState(RenderState::ZWriteEnable, 0);
  device->SetRenderState(RenderState::AlphaBlendEnable, 1);
  device->SetRenderState(RenderState::TexturePerspective, 1);
  device->SetRenderState(RenderState::SpecularEnable, 0);
  device->SetRenderState(RenderState::CullMode, uint32_t(plat::CullMode::None));
  // The result is source * SrcBlend + destination * DestBlend. For blend 2 that is destination *
  // source colour: 0.8 on screen under a strip of 0.5 gives 0.4.
  switch (rec->blend) {
    case 0:
      device->SetRenderState(RenderState::SrcBlend, uint32_t(plat::BlendFactor::SrcAlpha));
      device->SetRenderState(RenderState::DestBlend, uint32_t(plat::BlendFactor::InvSrcAlpha));
      break;
    case 1:
      device->SetRenderState(RenderState::SrcBlend, uint32_t(plat::BlendFactor::One));
      device->SetRenderState(RenderState::DestBlend, uint32_t(plat::BlendFactor::One));
      break;
    case 2:
      device->SetRenderState(RenderState::SrcBlend, uint32_t(plat::BlendFactor::Zero));
      device->SetRenderState(RenderState::DestBlend, uint32_t(plat::BlendFactor::SrcColor));
      break;
    default: break;  // the previous pair stays in force
  }
  // An index outside the table gives handle 0, so the strip is drawn without a texture.
  uint32_t texture = rec->texture >= 0 && rec->texture < kTextureCount ? gTextures[rec->texture].handle : 0;
  device->SetRenderState(RenderState::TextureHandle, texture);
  uint32_t material = 0;
  if (gMaterialSource) {
    if (plat::Material* m = gMaterialSource(rec->slot, rec->part)) material = m->GetHandle();
  }
  device->SetMaterialHandle(material);
  // A record without vertices skips only the draw; the states above and the clip read below still
  // happen.
  if (rec->vertices) device->DrawStrip(rec->vertices, rec->count);
  plat::ClipStatus clip;
  bool ok = device->GetClipStatus(&clip);
  if (ok && viewport)
    viewport->ForceUpdate(static_cast<int>(clip.minX), static_cast<int>(clip.minY), static_cast<int>(clip.maxX),
                          static_cast<int>(clip.maxY));
  // Cull mode is restored on the failure path too.
  device->SetRenderState(RenderState::CullMode, uint32_t(plat::CullMode::Ccw));
  // Success depends on the clip status alone, and the callback turns it into the scene's result
  // code.
  return ok;
}

// Frees only the strip; the record belongs to its effect part.
void FreeEffectVertices(plat::Frame*, void* arg) {
  if (arg) FreeVertices(static_cast<EffectVisual*>(arg));
}
