// Player characters "obj/chr/IL" and "obj/chr/tear", the twenty enemy models and the two
// mini-map icons. Every model is a small box figure facing -z with one animation timeline.
#include <cmath>
#include <iterator>
#include <memory>

#include "common.h"
#include "lists.h"
#include "xfile.h"

namespace mk {
namespace {

constexpr float kPi = 3.14159265358979f;

// What a stretch of the timeline shows.
enum class Move {
  Idle,
  Stunned,
  Walk,
  Run,
  Hit,
  Down,
  DownHeavy,
  UseItem,
  // R and L stand for index 0 and 1 in the arrays of Pose.
  SlashR,
  SlashL,
  SlashBoth,
  ThrustR,
  ThrustL,
  ThrustBoth,
  KickR,
  KickL,
  Spin,
  Jump,
  Cast
};

// Both ends are included, and the move plays once from first to last. Frames that belong to no
// segment show the rest pose.
struct Segment {
  int first, last;
  Move move;
};

// Shared by every model: the state poses of frames 1-63.
// clang-format off
constexpr Segment kStateSegments[] = {
    {0, 5, Move::Idle},    {6, 9, Move::Stunned},    {10, 18, Move::Walk},   {19, 19, Move::Idle},
    {20, 28, Move::Run},   {29, 29, Move::Idle},     {30, 32, Move::Hit},    {33, 45, Move::Down},
    {46, 47, Move::Hit},   {48, 60, Move::DownHeavy}, {61, 63, Move::UseItem}, {64, 79, Move::Idle},
};

// Character 0 (sword fighter): motions from frame 80 to 240.
constexpr Segment kSwordSegments[] = {
    {80, 90, Move::SlashR},     {91, 100, Move::SlashL},     {101, 108, Move::ThrustR}, {109, 115, Move::Spin},
    {116, 124, Move::SlashBoth}, {125, 129, Move::Idle},     {130, 138, Move::ThrustL}, {139, 139, Move::Idle},
    {140, 148, Move::Spin},     {149, 156, Move::Jump},      {157, 159, Move::Idle},    {160, 169, Move::SlashBoth},
    {170, 179, Move::ThrustBoth}, {180, 187, Move::Spin},    {188, 190, Move::ThrustR}, {191, 197, Move::SlashL},
    {198, 199, Move::Idle},     {200, 205, Move::Cast},      {206, 212, Move::Spin},    {213, 219, Move::ThrustR},
    {220, 224, Move::SlashR},   {225, 230, Move::Jump},      {231, 235, Move::ThrustBoth}, {236, 240, Move::SlashBoth},
    {241, 250, Move::Idle},
};

// Character 1 (fists and kicks): motions from frame 80 to 245. Each hit window falls on its
// striking limb's swing: punches thrust the left arm, kicks lift a leg forward.
constexpr Segment kFistSegments[] = {
    {80, 83, Move::ThrustL},    {83, 85, Move::ThrustL},    {85, 88, Move::ThrustL},  {89, 91, Move::ThrustL},
    {92, 97, Move::ThrustL},    {110, 114, Move::KickL},    {114, 118, Move::KickR},  {118, 122, Move::KickL},
    {123, 127, Move::KickR},    {140, 143, Move::KickL},    {146, 149, Move::ThrustBoth}, {150, 155, Move::ThrustL},
    {155, 160, Move::ThrustL},  {160, 164, Move::ThrustL},  {165, 172, Move::KickL},  {172, 177, Move::Spin},
    {181, 184, Move::KickR},    {185, 188, Move::KickR},    {189, 192, Move::KickR},  {195, 199, Move::KickL},
    {199, 202, Move::KickL},    {205, 210, Move::Cast},     {211, 216, Move::KickR},  {217, 222, Move::ThrustBoth},
    {223, 225, Move::ThrustL},  {225, 228, Move::ThrustL},  {228, 232, Move::ThrustBoth}, {233, 237, Move::Cast},
    {240, 245, Move::Cast},
};
// clang-format on

// Enemies: motions from frame 80 to 125.
constexpr Segment kEnemySegments[] = {
    {80, 90, Move::SlashR}, {91, 100, Move::ThrustR}, {101, 110, Move::SlashBoth},
    {111, 118, Move::Cast}, {119, 125, Move::Spin},   {126, 130, Move::Idle},
};

// Offsets from the rest pose of the animated frames.
struct Pose {
  // Yaw angles are in degrees. The vectors are shifts in units of a player-sized figure and are
  // multiplied by the figure's scale when the keys are written.
  float bodyYaw = 0;
  // Frame0 is the root of the tree, so this shift carries the legs along as well.
  Vec3 hips;             // Frame0 (whole upper figure)
  float armYaw[2] = {};  // [0] right, [1] left
  Vec3 arm[2];
  Vec3 leg[2];
};

// p runs from 0 at the first frame of a segment to 1 at its last. Forward is -z, so a strike has a
// negative z.
Pose PoseOf(Move move, float p) {
  Pose q;
  // s is 0 at both ends and 1 in the middle, so a move built on it leaves the rest pose and
  // returns to it. wave makes a full swing both ways, which suits the cycles.
  const float s = std::sin(kPi * p), wave = std::sin(2 * kPi * p);
  switch (move) {
    case Move::Idle: q.hips.y = 0.02f * wave; break;
    case Move::Stunned:
      q.bodyYaw = 15 * wave;
      q.hips.y = -0.05f;
      break;
    case Move::Walk:
    case Move::Run: {
      float a = move == Move::Run ? 0.4f : 0.25f;
      // The legs swing against each other and each arm against the leg on its side. Running at p
      // 0.25 has wave 1: right leg 0.4 back, left leg 0.4 forward, right arm 0.24 forward. The
      // hips use the absolute value and so rise twice per cycle.
      q.leg[0].z = a * wave;
      q.leg[1].z = -a * wave;
      q.arm[0].z = -0.6f * a * wave;
      q.arm[1].z = 0.6f * a * wave;
      q.hips.y = 0.04f * std::fabs(wave);
      if (move == Move::Run) q.hips.z = -0.05f;
      break;
    }
    // clang-format off
    case Move::Hit: q.hips.z = 0.15f * s; q.bodyYaw = 10 * s; break;
    // Falling and getting up share one segment: the hips are lowest, by 0.55, at p 0.5 and back at
    // rest height at the end.
    case Move::Down: q.hips.y = -0.55f * s; q.hips.z = 0.3f * s; break;
    case Move::DownHeavy: q.hips.y = -0.75f * s; q.hips.z = 0.5f * s; q.bodyYaw = 20 * s; break;
    case Move::UseItem: q.arm[0].y = q.arm[1].y = 0.3f * s; q.arm[0].z = q.arm[1].z = -0.15f * s; break;
    // Slashes run linearly and do not return to rest: the right arm sweeps from 75 to -75 degrees
    // while the body twists from 20 to -20. The next segment starts from its own pose.
    case Move::SlashR: q.armYaw[0] = 75 - 150 * p; q.bodyYaw = 20 - 40 * p; break;
    case Move::SlashL: q.armYaw[1] = -75 + 150 * p; q.bodyYaw = -20 + 40 * p; break;
    // clang-format on
    case Move::SlashBoth:
      q.armYaw[0] = 60 - 120 * p;
      q.armYaw[1] = -60 + 120 * p;
      q.hips.y = -0.1f * s;
      break;
    // clang-format off
    case Move::ThrustR: q.arm[0].z = -0.5f * s; q.hips.z = -0.1f * s; break;
    case Move::ThrustL: q.arm[1].z = -0.5f * s; q.hips.z = -0.1f * s; break;
    case Move::ThrustBoth: q.arm[0].z = q.arm[1].z = -0.5f * s; q.hips.z = -0.15f * s; break;
    case Move::KickR: q.leg[0].z = -0.55f * s; q.leg[0].y = 0.45f * s; break;
    case Move::KickL: q.leg[1].z = -0.55f * s; q.leg[1].y = 0.45f * s; break;
    // A full turn, so the body ends facing the way it started.
    case Move::Spin: q.bodyYaw = 360 * p; q.armYaw[0] = -30 * s; q.armYaw[1] = 30 * s; break;
    case Move::Jump: q.hips.y = 0.9f * s; q.leg[0].y = q.leg[1].y = 0.2f * s; break;
    // clang-format on
    case Move::Cast:
      q.arm[0].y = q.arm[1].y = 0.35f * s;
      q.arm[0].z = q.arm[1].z = -0.3f * s;
      q.hips.y = 0.05f * s;
      break;
  }
  return q;
}

// The shared state segments are searched first and cover frames 0 to 79, so a motion list takes
// effect from frame 80 on. A frame found in neither, such as 98 for the fist fighter, gets the
// rest pose.
Pose PoseAt(int t, const Segment* motions, size_t motionCount) {
  auto find = [&](const Segment* segs, size_t n) -> const Segment* {
    // The first match wins where segments share a frame. Frame 83 of the fist list is the end of
    // {80, 83}, with the arm back at rest, and frame 84 is then halfway through {83, 85}, with the
    // arm fully out.
    for (size_t i = 0; i < n; ++i)
      if (t >= segs[i].first && t <= segs[i].last) return &segs[i];
    return nullptr;
  };
  const Segment* seg = find(kStateSegments, std::size(kStateSegments));
  if (!seg) seg = find(motions, motionCount);
  if (!seg) return Pose{};
  float span = static_cast<float>(seg->last - seg->first);
  // Frame 85 of {80, 90} gives 0.5. A segment of a single frame, such as {19, 19}, has span 0 and
  // would otherwise divide by zero.
  float p = span > 0 ? (t - seg->first) / span : 0.0f;
  return PoseOf(seg->move, p);
}

enum class Hands { Sword, Fist, Claw };

struct FigureSpec {
  std::string tag;  // part of every frame name ("IL", "tear", ...)
  float scale;      // 1 = player size (about 1.9 tall)
  Material cloth, skin, metal;
  Hands hands;
  // Included in the timeline: 250 produces 251 keys, from 0 to 250.
  int lastFrame;
  // Borrowed, not owned; the array has to live until BuildFigure has sampled it.
  const Segment* motions;
  size_t motionCount;
};

// root owns the frame tree. The tracks refer to frames by name only, so a name must be the same in
// both.
struct Figure {
  std::unique_ptr<Frame> root;
  std::vector<AnimationTrack> tracks;
};

// Builds the tree from the pants outwards, then samples PoseAt once per frame number to fill the
// tracks. Frame pointers such as body and pants are used again after further Add calls, so adding
// a child must not move the frames already there.
Figure BuildFigure(const FigureSpec& spec) {
  const float k = spec.scale;
  // For tag IL, part 3 is named Frame3_IL_R_arm and its mesh Mesh3_IL_R_arm. Paired parts take n
  // for the right side and n + 1 for the left.
  auto name = [&](int n, const char* part) { return Format("Frame%d_%s_%s", n, spec.tag.c_str(), part); };
  auto meshFor = [&](int n, const char* part) { return Mesh(Format("Mesh%d_%s_%s", n, spec.tag.c_str(), part)); };
  // Scales the box and adds a material entry for it, so a mesh with two boxes lists two materials.
  auto box = [&](Mesh& m, Vec3 lo, Vec3 hi, const Material& mat) { m.Box(lo * k, hi * k, m.AddMaterial(mat)); };

  Figure fig;
  fig.root = std::make_unique<Frame>();
  Frame* pants = fig.root.get();
  pants->name = name(0, "pants");
  // The height puts the soles on the ground: 1.0 - 0.05 - 0.5 - 0.42 is 0.03 at the shoe frame,
  // and the shoe reaches 0.03 below that.
  pants->transform.origin = Vec3{0, 1.0f, 0} * k;
  {
    Mesh m = meshFor(0, "pants");
    box(m, {-0.22f, -0.12f, -0.14f}, {0.22f, 0.1f, 0.14f}, spec.cloth);
    pants->meshes.push_back(std::move(m));
  }
  Frame* body = pants->Add(name(1, "body"), Vec3{0, 0.1f, 0} * k);
  {
    Mesh m = meshFor(1, "body");
    box(m, {-0.25f, 0, -0.15f}, {0.25f, 0.55f, 0.15f}, spec.cloth);
    body->meshes.push_back(std::move(m));
  }
  Frame* head = body->Add(name(2, "head"), Vec3{0, 0.6f, 0} * k);
  {
    Mesh m = meshFor(2, "head");
    box(m, {-0.16f, 0, -0.16f}, {0.16f, 0.32f, 0.16f}, spec.skin);
    box(m, {-0.1f, 0.14f, -0.2f}, {0.1f, 0.2f, -0.16f}, spec.metal);  // eyes: the front is -z
    head->meshes.push_back(std::move(m));
  }
  std::vector<Frame*> arms, legs;
  for (int side = 0; side < 2; ++side) {
    // Fighters face -z, so their right side is -x.
    const float sx = side == 0 ? -1.0f : 1.0f;
    const char* armPart = side == 0 ? "R_arm" : "L_arm";
    Frame* arm = body->Add(name(3 + side, armPart), Vec3{0.32f * sx, 0.45f, 0} * k);
    {
      Mesh m = meshFor(3 + side, armPart);
      box(m, {-0.06f, -0.32f, -0.06f}, {0.06f, 0.04f, 0.06f}, spec.cloth);
      // The forearm points forward from the elbow, and the hand frame sits near its front end, at
      // z -0.35.
      box(m, {-0.05f, -0.34f, -0.35f}, {0.05f, -0.25f, 0}, spec.skin);
      arm->meshes.push_back(std::move(m));
    }
    arms.push_back(arm);
    const char* handPart = side == 0 ? "R_hand" : "L_hand";
    Frame* hand = arm->Add(name(5 + side, handPart), Vec3{0, -0.3f, -0.35f} * k);
    Mesh handMesh = meshFor(5 + side, handPart);
    if (spec.hands == Hands::Fist) {
      // The fist lies along the hand frame's -y, turned to point forward (-z) at rest.
      hand->transform.yAxis = {0, 0, 1};
      hand->transform.zAxis = {0, -1, 0};
      box(handMesh, {-0.07f, -0.5f, -0.07f}, {0.07f, 0, 0.07f}, spec.skin);
    } else {
      box(handMesh, {-0.07f, -0.07f, -0.07f}, {0.07f, 0.07f, 0.07f}, spec.skin);
      if (spec.hands == Hands::Claw) box(handMesh, {-0.03f, -0.03f, -0.6f}, {0.03f, 0.03f, -0.07f}, spec.metal);
    }
    hand->meshes.push_back(std::move(handMesh));
    if (spec.hands == Hands::Sword) {
      // The model's own blades run along -z of the sword frames, from the hilt at the origin.
      const char* swordPart = side == 0 ? "sword_0" : "sword_1";
      Frame* sword = hand->Add(name(13 + side, swordPart), Vec3{});
      Mesh m = meshFor(13 + side, swordPart);
      int mat = m.AddMaterial(spec.metal);
      // Uses m.Box and not the scaling helper, so the blade is 1.0 long at any figure scale. The
      // blade and the crosspiece share one material entry.
      m.Box({-0.03f, -0.03f, -1.0f}, {0.03f, 0.03f, 0}, mat);
      m.Box({-0.12f, -0.03f, -0.05f}, {0.12f, 0.03f, 0}, mat);
      sword->meshes.push_back(std::move(m));
    }
    const char* legPart = side == 0 ? "R_leg" : "L_leg";
    // Legs hang from the pants and not from the body, so bodyYaw turns the head and arms but
    // leaves the legs facing forward.
    Frame* leg = pants->Add(name(7 + side, legPart), Vec3{0.13f * sx, -0.05f, 0} * k);
    {
      Mesh m = meshFor(7 + side, legPart);
      box(m, {-0.08f, -0.5f, -0.08f}, {0.08f, 0, 0.08f}, spec.cloth);
      leg->meshes.push_back(std::move(m));
    }
    legs.push_back(leg);
    const char* kneePart = side == 0 ? "R_knee" : "L_knee";
    Frame* knee = leg->Add(name(9 + side, kneePart), Vec3{0, -0.5f, 0} * k);
    {
      Mesh m = meshFor(9 + side, kneePart);
      box(m, {-0.07f, -0.42f, -0.07f}, {0.07f, 0, 0.07f}, spec.skin);
      knee->meshes.push_back(std::move(m));
    }
    const char* shoePart = side == 0 ? "R_shoes" : "L_shoes";
    Frame* shoe = knee->Add(name(11 + side, shoePart), Vec3{0, -0.42f, 0} * k);
    {
      Mesh m = meshFor(11 + side, shoePart);
      box(m, {-0.08f, -0.03f, -0.2f}, {0.08f, 0.08f, 0.08f}, spec.metal);
      shoe->meshes.push_back(std::move(m));
    }
  }

  // One key per frame number on the animated frames.
  AnimationTrack hipsTrack{pants->name, {}, {}}, bodyTrack{body->name, {}, {}};
  AnimationTrack armTrack[2] = {{arms[0]->name, {}, {}}, {arms[1]->name, {}, {}}};
  AnimationTrack legTrack[2] = {{legs[0]->name, {}, {}}, {legs[1]->name, {}, {}}};
  for (int t = 0; t <= spec.lastFrame; ++t) {
    Pose q = PoseAt(t, spec.motions, spec.motionCount);
    // A key holds the full local position, not an offset: the already scaled rest origin plus the
    // scaled shift. Leaving the origin out would collapse the joints onto their parents.
    hipsTrack.positions.push_back({t, pants->transform.origin + q.hips * k});
    bodyTrack.rotations.push_back({t, YawQuaternion(q.bodyYaw)});
    // The body only turns, so its position key repeats the rest origin.
    bodyTrack.positions.push_back({t, body->transform.origin});
    for (int s = 0; s < 2; ++s) {
      armTrack[s].rotations.push_back({t, YawQuaternion(q.armYaw[s])});
      armTrack[s].positions.push_back({t, arms[s]->transform.origin + q.arm[s] * k});
      legTrack[s].positions.push_back({t, legs[s]->transform.origin + q.leg[s] * k});
    }
  }
  fig.tracks = {hipsTrack, bodyTrack, armTrack[0], armTrack[1], legTrack[0], legTrack[1]};
  return fig;
}

// fig keeps ownership of the tree while the writer works from the raw root pointer. The tag also
// names the animation, as in Anim_IL.
void WriteFigure(const std::string& root, const std::string& path, const FigureSpec& spec) {
  Figure fig = BuildFigure(spec);
  WriteOut(root, path, WriteFrameFile({fig.root.get()}, fig.tracks, "Anim_" + spec.tag));
}

Mesh Icon(const std::string& name, Material mat, float size) {
  // An arrow head pointing along -z (the way its actor faces), seen from above.
  Mesh m(name);
  int id = m.AddMaterial(mat);
  // The same triangle is added with its normal up and then down, giving the flat arrow a face on
  // both sides. At size 0.02 the tip is at z -0.02 and the tail corners at z 0.012.
  m.Tri({0, 0, -size}, {-size * 0.6f, 0, size * 0.6f}, {size * 0.6f, 0, size * 0.6f}, {0, 1, 0}, id);
  m.Tri({0, 0, -size}, {-size * 0.6f, 0, size * 0.6f}, {size * 0.6f, 0, size * 0.6f}, {0, -1, 0}, id);
  m.Box({-size * 0.3f, 0, -size * 0.3f}, {size * 0.3f, size * 0.6f, size * 0.3f}, id);
  return m;
}

}  // namespace

// Writes the two player models, one model per entry of kEnemyModelFiles and the two icons below
// root. kEnemyRadius is read with the same index as the file list, so both must keep the same
// order and the radius list must not be shorter.
void MakeCharacterModels(const std::string& root) {
  WriteFigure(root, "obj/chr/IL",
              {"IL", 1.0f, Colour(0.2f, 0.35f, 0.8f), Colour(1.0f, 0.85f, 0.7f), Colour(0.85f, 0.85f, 0.95f),
               Hands::Sword, 250, kSwordSegments, std::size(kSwordSegments)});
  WriteFigure(root, "obj/chr/tear",
              {"tear", 0.95f, Colour(0.8f, 0.25f, 0.35f), Colour(1.0f, 0.85f, 0.7f), Colour(0.95f, 0.8f, 0.3f),
               Hands::Fist, 250, kFistSegments, std::size(kFistSegments)});
  for (size_t kind = 0; kind < kEnemyModelFiles.size(); ++kind) {
    std::string path = kEnemyModelFiles[kind];
    // The tag is the part after the last slash. Without a slash, rfind returns npos, adding 1
    // wraps to 0, and the whole path is used.
    std::string tag = path.substr(path.rfind('/') + 1);
    // Runs from 0 to just under 1 over the list, giving each kind its own cloth colour. At 0.25
    // the cloth is (0.45, 0.575, 0.4).
    float hue = static_cast<float>(kind) / kEnemyModelFiles.size();
    Material cloth = Colour(0.3f + 0.6f * hue, 0.7f - 0.5f * hue, 0.3f + 0.4f * std::fabs(0.5f - hue));
    Material skin = Colour(0.55f, 0.65f - 0.3f * hue, 0.5f);
    Material metal = Colour(0.7f, 0.7f, 0.75f);
    // The scale follows the enemy's radius: 0.8 gives a figure 1.1 times player size, 0.4 one of
    // 0.55. The timeline stops at 130, where the last enemy segment ends.
    WriteFigure(root, path,
                {tag, kEnemyRadius[kind] / 0.8f * 1.1f, cloth, skin, metal, Hands::Claw, 130, kEnemySegments,
                 std::size(kEnemySegments)});
  }
  WriteOut(root, "obj/chr/Icon_hero", WriteMeshFile(Icon("Icon_hero", Colour(0.3f, 0.6f, 1.0f), 0.02f)));
  WriteOut(root, "obj/chr/Icon_enemy", WriteMeshFile(Icon("Icon_enemy", Colour(1.0f, 0.25f, 0.2f), 0.02f)));
}

}  // namespace mk
