// The viewport: a camera frame, a field of view and the render of a frame tree into the
// device's colour and depth buffers.
#pragma once
#include <vector>

#include "platform/im_draw.h"
#include "platform/rm_frame.h"

namespace plat {

class Viewport : public Object {
 public:
  // Holds a reference to the camera; the device must outlive the viewport.
  static Viewport* Create(ImDevice* device, Frame* camera, int x, int y, int width, int height);

  // tan(half view angle of the larger side) = field.
  bool SetField(float field);
  float GetField() const { return field_; }
  // The front plane stays at 1.0 for a request of 0 or less (returns false).
  bool SetFront(float front);
  bool SetBack(float back);
  float GetFront() const { return front_; }
  float GetBack() const { return back_; }
  bool SetCamera(Frame* camera);
  Frame* GetCamera() const { return camera_; }
  ImDevice* GetDevice() const { return device_; }
  int GetX() const { return x_; }
  int GetY() const { return y_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }

  // Depth to far and colour to the camera scene's background, over the viewport.
  bool Clear();
  // Draws the tree: opaque faces in traversal order, then user visuals in traversal order
  // (each with its frame's world matrix on the device), then translucent faces back to front.
  // Meshes that come after a user visual in traversal order are drawn in the user-visual
  // pass at their place, with the blend and depth-write states the visuals left on the
  // device, as on a renderer whose meshes and visuals share one device state
  // (SceneSettings::meshesInheritVisualState).
  bool Render(Frame* root);
  bool ForceUpdate(int, int, int, int) { return true; }
  // World point to screen (x, y in pixels, z 0..1, rhw); false when not in front of the camera.
  bool Transform(Vec3 world, RasterVertex* out) const;
  // Makes this viewport's projection the device's (for immediate-mode draws).
  Projection MakeProjection() const;

 private:
  Viewport() = default;
  ~Viewport() override;
  void Visit(Frame* f, const Mat4& parentWorld);
  void DrawMesh(const class Mesh* mesh, const Mat4& world, bool inheritState);

  ImDevice* device_ = nullptr;
  Frame* camera_ = nullptr;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  float field_ = 0.5f, front_ = 1.0f, back_ = 100.0f;

  // Per-render work lists, kept to avoid allocation.
  Projection proj_;
  RenderTarget clipTarget_;
  struct Pending {
    Visual* visual;  // a user visual, or a mesh met after one
    Mat4 world;
  };
  std::vector<Pending> visuals_;
  struct Translucent {
    float depth;
    RasterState state;
    int first, count;
  };
  std::vector<Translucent> translucent_;
  std::vector<RasterVertex> translucentVerts_;
  std::vector<CamVertex> cam_;
  std::vector<RasterVertex> projected_;
};

}  // namespace plat
