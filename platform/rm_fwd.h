// Scene-graph object types, declared for records that only hold pointers to them.
#pragma once

namespace plat {
class Frame;
class Mesh;
class MeshBuilder;
class AnimationSet;
class Viewport;
class Material;
class Texture;
}  // namespace plat
