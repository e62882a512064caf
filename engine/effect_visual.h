// The effect user visual: an effect part's strip hung in the scene graph and drawn in
// immediate mode from its render callback.
#pragma once
#include "combat/effects.h"
#include "platform/im_draw.h"
#include "platform/rm_frame.h"

// Builds the scaled strip into rec and hangs it on frame. False (nothing added, rec's
// vertices null and count 0) when the visual cannot be made.
bool AttachEffectVisual(plat::Frame* frame, EffectVisual* rec, int slot, int part, const plat::Vertex* shape,
                        int count, float scale, int textureIndex, int blend, bool depthTest);
plat::UserVisual* CreateEffectVisual(EffectVisual* rec, const plat::Vertex* shape, int count, float scale);
bool BuildEffectVertices(EffectVisual* rec, const plat::Vertex* shape, int count, float scale);
int EffectVisualCallback(plat::UserVisual* visual, void* arg, plat::UserVisualReason reason, plat::ImDevice* device,
                         plat::Viewport* viewport);
bool RenderEffectVisual(EffectVisual* rec, plat::ImDevice* device, plat::Viewport* viewport);
// Frame destroy callback: frees rec's vertices.
void FreeEffectVertices(plat::Frame* frame, void* arg);
