// The effect user visual: an effect part's strip hung in the scene graph and drawn in
// immediate mode from its render callback.
#pragma once
#include <cstdint>

#include "platform/im_draw.h"
#include "platform/rm_frame.h"

// The record handed to the effect strip's render callback; lives inside its EffectPart.
struct EffectVisual {
  plat::Vertex* vertices;  // the strip, rewritten in place by some kinds; null when none
  int32_t count;
  int32_t slot;       // index into gEffectSlots
  int32_t part;       // index into that slot's parts
  int32_t texture;    // index into gTextures
  uint8_t depthTest;  // non-zero: tested against the z-buffer
  int32_t blend;      // 0 alpha, 1 additive, 2 multiply
};

// The material of an effect part, looked up by the draw; set by the program to read the
// effect slots. Unset, or null for a part, leaves the strip without a material.
using EffectMaterialFn = plat::Material* (*)(int slot, int part);
void SetEffectMaterialSource(EffectMaterialFn source);

// Builds the scaled strip into rec and hangs it on frame. False (nothing added, rec's
// vertices null and count 0) when the visual cannot be made.
bool AttachEffectVisual(plat::Frame* frame, EffectVisual* rec, int slot, int part, const plat::Vertex* shape, int count,
                        float scale, int textureIndex, int blend, bool depthTest);
plat::UserVisual* CreateEffectVisual(EffectVisual* rec, const plat::Vertex* shape, int count, float scale);
bool BuildEffectVertices(EffectVisual* rec, const plat::Vertex* shape, int count, float scale);
int EffectVisualCallback(plat::UserVisual* visual, void* arg, plat::UserVisualReason reason, plat::ImDevice* device,
                         plat::Viewport* viewport);
bool RenderEffectVisual(EffectVisual* rec, plat::ImDevice* device, plat::Viewport* viewport);
// Frame destroy callback: frees rec's vertices.
void FreeEffectVertices(plat::Frame* frame, void* arg);
