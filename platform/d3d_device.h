// The 3D device objects: the Direct3D object of the display, the immediate-mode device on the
// back buffer (with the z-buffer attached to it), the Retained Mode object and its device.
// The device is the platform's own software device; it reports itself as the one hardware
// device with a 16-bit z-buffer. Drawing is attached to these classes by the renderer.
#pragma once
#include <cstdint>

#include "platform/im_draw.h"
#include "platform/ref_counted.h"
#include "platform/rm_frame.h"

namespace plat {

class Surface;

// Identifies a device kind.
struct DeviceGuid {
  uint32_t id;
};
extern const DeviceGuid kHardwareDevice;
extern const DeviceGuid kRampDevice;
extern const DeviceGuid kMmxDevice;
extern const DeviceGuid kRgbDevice;

// Z-buffer depth bits of a device description.
enum ZDepthBits : uint32_t { kZDepth16 = 0x400, kZDepth24 = 0x200, kZDepth32 = 0x100 };

struct DeviceDesc {
  uint32_t colorModel;        // 0: no rasterisation of this kind
  uint32_t zBufferBitDepths;  // kZDepth* bits
};

// Called per device; return true to go on with the enumeration.
using EnumDevicesFn = bool (*)(const DeviceGuid* guid, const char* description, const char* name,
                               const DeviceDesc* hardware, const DeviceDesc* software, void* context);

class D3DDevice;

class Direct3D : public RefCounted {
 public:
  Direct3D() = default;
  // Reports the one device.
  bool EnumDevices(EnumDevicesFn fn, void* context);
  // A device drawing into target (with the z-buffer attached to target, if any); null on failure.
  D3DDevice* CreateDevice(const DeviceGuid& guid, Surface* target);
  // A lighting material for immediate-mode draws; null on failure.
  Material* CreateMaterial();
};

// The immediate-mode device: the software rasterizer on the target's pixels (and the
// z-buffer's, when it is a 16-bit one). Holds references to its render target and z-buffer.
class D3DDevice : public RefCounted, public ImDevice {
 public:
  D3DDevice(const DeviceGuid& guid, Surface* target);
  ~D3DDevice() override;
  const DeviceGuid& Guid() const { return guid_; }
  Surface* RenderTarget() const { return target_; }
  Surface* ZBuffer() const { return z_; }  // null when the target had none
  int Width() const;
  int Height() const;

 private:
  DeviceGuid guid_;
  Surface* target_;
  Surface* z_;
};

// Retained Mode device settings.
enum RenderQuality : uint32_t { kRenderFlat = 1 };  // flat shading, lighting on, solid fill
enum TextureQuality : uint32_t { kTextureNearest = 0, kTextureLinear = 1 };
enum RenderMode : uint32_t { kRenderBlendedTransparency = 1, kRenderSortedTransparency = 2 };

// The Retained Mode device on an immediate-mode device; holds a reference to it.
class RMDevice : public RefCounted {
 public:
  explicit RMDevice(D3DDevice* device);
  ~RMDevice() override;
  D3DDevice* Device() const { return device_; }
  int GetWidth() const { return device_->Width(); }
  int GetHeight() const { return device_->Height(); }
  bool SetBufferCount(int count);
  int BufferCount() const { return bufferCount_; }
  bool SetQuality(uint32_t q) {
    quality_ = q;
    return true;
  }
  uint32_t Quality() const { return quality_; }
  // Also the filter of immediate-mode draws on the device.
  bool SetTextureQuality(uint32_t q);
  uint32_t GetTextureQuality() const { return textureQuality_; }
  bool SetRenderMode(uint32_t m);
  uint32_t GetRenderMode() const { return renderMode_; }
  // Every render goes straight into the back buffer: nothing to do.
  bool Update() { return true; }

 private:
  D3DDevice* device_;
  int bufferCount_ = 1;
  uint32_t quality_ = kRenderFlat;
  uint32_t textureQuality_ = kTextureNearest;
  uint32_t renderMode_ = 0;
};

// The Retained Mode object: makes devices and the scene-graph objects.
class RetainedMode : public RefCounted {
 public:
  // Null on failure.
  static RetainedMode* Create();
  // This object under its newer interface, with a new reference.
  RetainedMode* QueryRetainedMode2();
  RMDevice* CreateDeviceFromD3D(Direct3D* d3d, D3DDevice* device);
  // Each null on failure.
  Frame* CreateFrame(Frame* parent);
  Viewport* CreateViewport(RMDevice* device, Frame* camera, int x, int y, int width, int height);
  MeshBuilder* CreateMeshBuilder();
  AnimationSet* CreateAnimationSet();
  UserVisual* CreateUserVisual(UserVisualCallback callback, void* arg);
};

}  // namespace plat
