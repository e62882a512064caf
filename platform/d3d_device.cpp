#include "platform/d3d_device.h"

#include "platform/surface.h"

namespace plat {

namespace detail {
void CountLive(int delta);
}

const DeviceGuid kHardwareDevice{1};
const DeviceGuid kRampDevice{2};
const DeviceGuid kMmxDevice{3};
const DeviceGuid kRgbDevice{4};

RefCounted::RefCounted() { detail::CountLive(1); }
RefCounted::~RefCounted() { detail::CountLive(-1); }

int RefCounted::Release() {
  int left = --refs_;
  if (left <= 0) delete this;
  return left;
}

bool Direct3D::EnumDevices(EnumDevicesFn fn, void* context) {
  if (!fn) return false;
  // The software device stands in for the hardware device the game looks for.
  const DeviceDesc hardware{1, kZDepth16};
  const DeviceDesc software{0, 0};
  fn(&kHardwareDevice, "Software rasterizer", "Direct3D HAL", &hardware, &software, context);
  return true;
}

D3DDevice* Direct3D::CreateDevice(const DeviceGuid& guid, Surface* target) {
  if (GraphicsCallFails(GraphicsCall::CreateDevice)) return nullptr;
  if (!target || target->Kind() != SurfaceKind::BackBuffer) return nullptr;
  return new D3DDevice(guid, target);
}

D3DDevice::D3DDevice(const DeviceGuid& guid, Surface* target) : guid_(guid), target_(target), z_(target->AttachedZBuffer()) {
  target_->AddRef();
  if (z_) z_->AddRef();
}

D3DDevice::~D3DDevice() {
  if (z_) z_->Release();
  target_->Release();
}

int D3DDevice::Width() const { return target_->Width(); }
int D3DDevice::Height() const { return target_->Height(); }

RMDevice::RMDevice(D3DDevice* device) : device_(device) { device_->AddRef(); }
RMDevice::~RMDevice() { device_->Release(); }

bool RMDevice::SetBufferCount(int count) {
  if (GraphicsCallFails(GraphicsCall::SetBufferCount) || count < 1) return false;
  bufferCount_ = count;
  return true;
}

RetainedMode* RetainedMode::Create() {
  if (GraphicsCallFails(GraphicsCall::RetainedModeCreate)) return nullptr;
  return new RetainedMode();
}

RetainedMode* RetainedMode::QueryRetainedMode2() {
  AddRef();
  return this;
}

RMDevice* RetainedMode::CreateDeviceFromD3D(Direct3D* d3d, D3DDevice* device) {
  if (GraphicsCallFails(GraphicsCall::CreateDeviceFromD3D) || !d3d || !device) return nullptr;
  return new RMDevice(device);
}

}  // namespace plat
