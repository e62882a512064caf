/*
 * Builds the 3D device objects in layers: a D3DDevice draws into a back buffer's pixels, and an
 * RMDevice puts Retained Mode settings on top of it. Each layer holds a reference to the one
 * below, so callers may release their own references in any order. Several factories first ask
 * GraphicsCallFails and return null when it reports a failure.
 */
#include "platform/d3d_device.h"

#include "platform/rm_animation.h"
#include "platform/rm_mesh.h"
#include "platform/rm_viewport.h"
#include "platform/surface.h"
#include "platform/testing.h"

namespace plat {

const DeviceGuid kHardwareDevice{1};
const DeviceGuid kRampDevice{2};
const DeviceGuid kMmxDevice{3};
const DeviceGuid kRgbDevice{4};

// The callback's result is not needed, because there is no second device to go on to.
bool Direct3D::EnumDevices(EnumDevicesFn fn, void* context) {
  if (!fn) return false;
  // The software device stands in for the hardware device the game looks for.
  const DeviceDesc hardware{1, kZDepth16};
  // Colour model 0 marks the software description as unable to rasterise, so a caller that checks
  // it settles on the hardware one.
  const DeviceDesc software{0, 0};
  fn(&kHardwareDevice, "Software rasterizer", "Direct3D HAL", &hardware, &software, context);
  return true;
}

D3DDevice* Direct3D::CreateDevice(const DeviceGuid& guid, Surface* target) {
  if (GraphicsCallFails(GraphicsCall::CreateDevice)) return nullptr;
  // The constructor uses target without a check, so null has to be stopped here.
  if (!target || target->Kind() != SurfaceKind::BackBuffer) return nullptr;
  return new D3DDevice(guid, target);
}

D3DDevice::D3DDevice(const DeviceGuid& guid, Surface* target)
    : guid_(guid), target_(target), z_(target->AttachedZBuffer()) {
  target_->AddRef();
  if (z_) z_->AddRef();
  const int w = target_->Width(), h = target_->Height();
  plat::RenderTarget t;
  t.color = target_->Pixels16();
  t.colorPitch = w;
  // Depth is attached only from a 16-bit z-buffer that covers the whole target, since rows and
  // columns up to h and w are addressed in it. An 800x600 z-buffer serves a 640x480 target, with a
  // depth pitch of 800 pixels. One that does not fit is still referenced and returned by
  // ZBuffer().
  if (z_ && z_->BytesPerPixel() == 2 && z_->Width() >= w && z_->Height() >= h) {
    t.depth = z_->Pixels16();
    t.depthPitch = z_->Width();
  }
  t.width = w;
  t.height = h;
  t.clipX1 = w;
  t.clipY1 = h;
  SetTarget(t);
}

Material* Direct3D::CreateMaterial() { return Material::Create(); }

D3DDevice::~D3DDevice() {
  if (z_) z_->Release();
  target_->Release();
}

int D3DDevice::Width() const { return target_->Width(); }
int D3DDevice::Height() const { return target_->Height(); }

// Passing the defaults through the setters brings the device's scene flags and filter into line
// with this object, even if an earlier RMDevice changed them.
RMDevice::RMDevice(D3DDevice* device) : device_(device) {
  device_->AddRef();
  SetTextureQuality(textureQuality_);
  SetRenderMode(renderMode_);
}
RMDevice::~RMDevice() { device_->Release(); }

bool RMDevice::SetBufferCount(int count) {
  if (GraphicsCallFails(GraphicsCall::SetBufferCount) || count < 1) return false;
  bufferCount_ = count;
  return true;
}

// Any value other than kTextureLinear selects nearest filtering, though the getter returns the
// value as given. Scene and immediate-mode state are set together so both kinds of drawing match.
bool RMDevice::SetTextureQuality(uint32_t q) {
  textureQuality_ = q;
  device_->scene.linearTextures = q == kTextureLinear;
  device_->SetRenderState(RenderState::TextureFilter, q == kTextureLinear ? 1 : 0);
  return true;
}

// The bits are independent: 3 turns on both blending and sorting, 2 only sorting.
bool RMDevice::SetRenderMode(uint32_t m) {
  renderMode_ = m;
  device_->scene.blendedTransparency = (m & kRenderBlendedTransparency) != 0;
  device_->scene.sortedTransparency = (m & kRenderSortedTransparency) != 0;
  return true;
}

RetainedMode* RetainedMode::Create() {
  if (GraphicsCallFails(GraphicsCall::RetainedModeCreate)) return nullptr;
  return new RetainedMode();
}

// The result is the same object, so the caller owes one Release for it besides the one for the
// original pointer.
RetainedMode* RetainedMode::QueryRetainedMode2() {
  AddRef();
  return this;
}

RMDevice* RetainedMode::CreateDeviceFromD3D(Direct3D* d3d, D3DDevice* device) {
  if (GraphicsCallFails(GraphicsCall::CreateDeviceFromD3D) || !d3d || !device) return nullptr;
  return new RMDevice(device);
}

Frame* RetainedMode::CreateFrame(Frame* parent) {
  if (GraphicsCallFails(GraphicsCall::CreateFrame)) return nullptr;
  return Frame::Create(parent);
}

Viewport* RetainedMode::CreateViewport(RMDevice* device, Frame* camera, int x, int y, int width, int height) {
  // The device must be checked here because the next line dereferences it; camera is passed on as
  // given.
  if (GraphicsCallFails(GraphicsCall::CreateViewport) || !device) return nullptr;
  return Viewport::Create(device->Device(), camera, x, y, width, height);
}

MeshBuilder* RetainedMode::CreateMeshBuilder() { return MeshBuilder::Create(); }

AnimationSet* RetainedMode::CreateAnimationSet() { return AnimationSet::Create(); }

UserVisual* RetainedMode::CreateUserVisual(UserVisualCallback callback, void* arg) {
  if (GraphicsCallFails(GraphicsCall::CreateUserVisual)) return nullptr;
  return UserVisual::Create(callback, arg);
}

}  // namespace plat
