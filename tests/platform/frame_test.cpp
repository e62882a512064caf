#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "platform/testing.h"

using plat::Combine;
using plat::Frame;
using plat::Vec3;

namespace {
void ExpectVec(Vec3 v, float x, float y, float z, float eps = 1e-5f) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

struct Scene {
  Frame* root = Frame::Create(nullptr);
  ~Scene() { root->Release(); }
};
}  // namespace

TEST(Frame, PositionsRelativeToOtherFrames) {
  Scene s;
  Frame* a = Frame::Create(s.root);
  Frame* b = Frame::Create(a);
  a->SetPosition(s.root, 1, 2, 3);
  // a turned to face +x: its own +z is world +x, its own +x is world -z.
  ASSERT_TRUE(a->SetOrientation(s.root, 1, 0, 0, 0, 1, 0));
  b->SetPosition(a, 0, 0, 2);
  Vec3 p;
  ASSERT_TRUE(b->GetPosition(s.root, &p));
  ExpectVec(p, 3, 2, 3);
  ASSERT_TRUE(s.root->GetPosition(b, &p));
  ExpectVec(p, 3, -2, -3);  // b: x = world -z, z = world +x
  // A move along its own axes.
  b->SetPosition(b, 1, 0, 0);
  b->GetPosition(s.root, &p);
  ExpectVec(p, 3, 2, 2);
  Vec3 d, u;
  b->GetOrientation(s.root, &d, &u);
  ExpectVec(d, 1, 0, 0);
  ExpectVec(u, 0, 1, 0);
  Vec3 w;
  b->Transform({0, 0, 1}, &w);
  ExpectVec(w, 4, 2, 2);
  Vec3 l;
  b->InverseTransform(w, &l);
  ExpectVec(l, 0, 0, 1);
  b->Release();
  a->Release();
}

TEST(Frame, AddChildKeepsLocalTransformAndOrder) {
  Scene s;
  Frame* a = Frame::Create(s.root);
  Frame* b = Frame::Create(s.root);
  Frame* c = Frame::Create(a);
  a->SetPosition(s.root, 10, 0, 0);
  c->SetPosition(a, 0, 1, 0);
  ASSERT_TRUE(a->DeleteChild(c));
  EXPECT_FALSE(a->DeleteChild(c));  // not a child any more
  ASSERT_TRUE(b->AddChild(c));
  Vec3 p;
  c->GetPosition(s.root, &p);
  ExpectVec(p, 0, 1, 0);             // local (0,1,0) kept, now under b at the origin
  ASSERT_TRUE(s.root->AddChild(a));  // re-adding moves it to the end
  ASSERT_EQ(s.root->GetChildren().size(), 2u);
  EXPECT_EQ(s.root->GetChildren()[0], b);
  EXPECT_EQ(s.root->GetChildren()[1], a);
  EXPECT_FALSE(c->AddChild(b));  // cycle refused
  a->Release();
  b->Release();
  c->Release();
}

TEST(Frame, MoveAppliesRotationRatesAndVelocity) {
  Scene s;
  Frame* f = Frame::Create(s.root);
  Frame* child = Frame::Create(f);
  child->SetPosition(f, 0, 0, -1);
  f->SetPosition(s.root, 5, 0, 0);
  ASSERT_TRUE(f->SetRotation(f, 0, 1, 0, 0.5f));
  s.root->Move(1.0f);
  s.root->Move(1.0f);
  Vec3 p;
  f->GetPosition(s.root, &p);
  ExpectVec(p, 5, 0, 0);  // turns about its own origin
  child->GetPosition(s.root, &p);
  // Positive angle about +y turns -z toward -x.
  ExpectVec(p, 5 - std::sin(1.0f), 0, -std::cos(1.0f));
  f->SetRotation(f, 0, 1, 0, 0);
  f->SetVelocity(s.root, 0, 1, 0);
  s.root->Move(2.0f);
  f->GetPosition(s.root, &p);
  ExpectVec(p, 5, 2, 0);
  child->Release();
  f->Release();
}

TEST(Frame, OrientationScaleAndLookAt) {
  Scene s;
  Frame* f = Frame::Create(s.root);
  f->SetPosition(s.root, 1, 2, 3);
  f->AddScale(Combine::After, 2, 2, 2);  // scales the translation too
  Vec3 p;
  f->GetPosition(s.root, &p);
  ExpectVec(p, 2, 4, 6);
  f->SetOrientation(s.root, 0, 0, 1, 0, 1, 0);  // rebuilds the axes: scale gone
  Vec3 w;
  f->Transform({1, 0, 0}, &w);
  ExpectVec(w, 3, 4, 6);
  EXPECT_FALSE(f->SetOrientation(s.root, 0, 0, 0, 0, 1, 0));
  EXPECT_FALSE(f->SetOrientation(s.root, 0, 2, 0, 0, 1, 0));
  f->Transform({1, 0, 0}, &w);
  ExpectVec(w, 3, 4, 6);                   // unchanged after the refused calls
  f->AddScale(Combine::Replace, 3, 3, 3);  // whole matrix replaced: back at the origin
  f->GetPosition(s.root, &p);
  ExpectVec(p, 0, 0, 0);

  Frame* target = Frame::Create(s.root);
  target->SetPosition(s.root, 0, 5, 5);
  f->SetPosition(s.root, 0, 0, 0);
  ASSERT_TRUE(f->LookAt(target, s.root));
  Vec3 d, u;
  f->GetOrientation(s.root, &d, &u);
  ExpectVec(d, 0, std::sqrt(0.5f), std::sqrt(0.5f));
  Vec3 x;
  f->Transform({1, 0, 0}, &x);
  EXPECT_NEAR(x.y, 0, 1e-6f);            // no roll: x stays horizontal
  target->SetPosition(s.root, 0, 7, 0);  // straight above: keeps the orientation
  EXPECT_FALSE(f->LookAt(target, s.root));
  f->GetOrientation(s.root, &d, &u);
  ExpectVec(d, 0, std::sqrt(0.5f), std::sqrt(0.5f));
  target->Release();
  f->Release();
}

namespace {
int gDestroyed = 0;
int* gSeenArg = nullptr;
void OnDestroy(Frame*, void* arg) {
  ++gDestroyed;
  gSeenArg = static_cast<int*>(arg);
  *gSeenArg = 7;  // the record must still be writable here
}
}  // namespace

TEST(Frame, DestroyCallbacksRunWhenReallyDestroyed) {
  int before = plat::LiveObjectCount();
  gDestroyed = 0;
  int record = 0;
  {
    Scene s;
    Frame* slot = Frame::Create(s.root);
    Frame* part = Frame::Create(slot);
    auto* visual = plat::Mesh::Create();
    part->AddVisual(visual);
    visual->Release();
    part->AddDestroyCallback(OnDestroy, &record);
    part->Release();  // the slot frame still holds it
    EXPECT_EQ(gDestroyed, 0);
    Frame* kept = part;
    kept->AddRef();
    slot->DeleteChild(part);
    EXPECT_EQ(gDestroyed, 0);
    EXPECT_EQ(kept->GetParent(), nullptr);
    kept->Release();
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(record, 7);
    // Destroying a parent releases its children (and their callbacks run).
    Frame* other = Frame::Create(slot);
    other->AddDestroyCallback(OnDestroy, &record);
    other->Release();
    s.root->DeleteChild(slot);
    slot->Release();
    EXPECT_EQ(gDestroyed, 2);
  }
  EXPECT_EQ(plat::LiveObjectCount(), before);
}

TEST(Frame, NamedLookupPrefersNewestAndForgetsDestroyed) {
  Frame* a = Frame::Create(nullptr);
  Frame* b = Frame::Create(nullptr);
  a->SetName("Frame0_test");
  b->SetName("Frame0_test");
  plat::Object* o = plat::FindNamedObject("Frame0_test");
  EXPECT_EQ(o, b);
  o->Release();
  b->SetName("renamed");
  o = plat::FindNamedObject("Frame0_test");
  EXPECT_EQ(o, a);
  o->Release();
  EXPECT_EQ(plat::FindNamedObject("frame0_test"), nullptr);  // exact case
  a->Release();
  EXPECT_EQ(plat::FindNamedObject("Frame0_test"), nullptr);
  b->Release();
}

TEST(Frame, ChildrenOfAZeroScaleFrameStayPlaceable) {
  Scene s;
  Frame* ring = Frame::Create(s.root);
  Frame* holder = Frame::Create(ring);
  ring->SetPosition(s.root, 0, 0, 2);
  ring->AddScale(Combine::Replace, 0, 0, 0);  // closed: everything below collapses
  ASSERT_TRUE(holder->SetPosition(ring, 0, 0, -4));
  ASSERT_TRUE(holder->SetOrientation(ring, 0, 1, 0, 0, 0, 1));
  Vec3 p;
  ASSERT_TRUE(holder->GetPosition(ring, &p));
  ExpectVec(p, 0, 0, -4);
  ring->AddScale(Combine::Replace, 0.5f, 0.5f, 0.5f);
  holder->GetPosition(s.root, &p);
  ExpectVec(p, 0, 0, -2);
  // The holder's axes carry the ring's scale: its own unit z is half a unit in the world.
  Vec3 w;
  holder->Transform({0, 0, 1}, &w);
  ExpectVec(w, 0, 0.5f, -2);
  holder->Release();
  ring->Release();
}

TEST(Frame, OrientationRelativeToItselfComposesWithThePresentOne) {
  Scene s;
  Frame* f = Frame::Create(s.root);
  f->SetPosition(s.root, 1, 2, 3);
  ASSERT_TRUE(f->SetOrientation(s.root, 1, 0, 0, 0, 1, 0));  // turned 90 degrees about y
  // A further 90 degrees about its own y: sin and cos of the turn in its own axes.
  ASSERT_TRUE(f->SetOrientation(f, 1, 0, 0, 0, 1, 0));
  Vec3 d, u, p;
  f->GetOrientation(s.root, &d, &u);
  ExpectVec(d, 0, 0, -1);
  ExpectVec(u, 0, 1, 0);
  f->GetPosition(s.root, &p);
  ExpectVec(p, 1, 2, 3);
  // Turning back by the opposite angle restores it.
  const float b = -3.14159265f / 2;
  ASSERT_TRUE(f->SetOrientation(f, std::sin(b), 0, std::cos(b), 0, 1, 0));
  f->GetOrientation(s.root, &d, &u);
  ExpectVec(d, 1, 0, 0);
  f->Release();
}

// Positions read through the kept world matrices follow every kind of change to the frame or
// to any frame above it, bit for bit as the matrices computed afresh.
TEST(Frame, KeptWorldMatricesFollowEveryChangeAbove) {
  Frame* root = Frame::Create(nullptr);
  Frame* a = Frame::Create(root);
  Frame* b = Frame::Create(a);
  Frame* leaf = Frame::Create(b);
  Frame* other = Frame::Create(root);
  leaf->SetPosition(b, 0.5f, 1.25f, -2.0f);
  b->SetPosition(a, 3.0f, 0.0f, 1.0f);
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // clang-format off
  const std::vector<Step> steps = {
      {"grandparent moved", [&] { a->SetPosition(root, 1.0f, 2.0f, 3.0f); }},
      {"root turned", [&] { root->AddRotation(Combine::After, 0, 1, 0, 0.3f); }},
      {"parent scaled", [&] { b->AddScale(Combine::Before, 2.0f, 2.0f, 2.0f); }},
      {"parent oriented", [&] { b->SetOrientation(root, 1, 0, 1, 0, 1, 0); }},
      {"root moved by its rate", [&] {
         root->SetRotation(nullptr, 1, 0, 0, 0.2f);
         root->Move(1.0f);
       }},
      {"leaf moved under another parent", [&] { other->AddChild(leaf); }},
      {"new parent moved", [&] { other->SetPosition(nullptr, -4.0f, 0.0f, 0.5f); }},
      {"leaf back, old parent released and a new frame made", [&] {
         b->AddChild(leaf);
         Frame* tmp = Frame::Create(a);
         tmp->Release();
       }},
      {"leaf turned toward another frame", [&] { leaf->LookAt(other, root); }},
  };
  // clang-format on
  for (const Step& s : steps) {
    Vec3 before;
    ASSERT_TRUE(leaf->GetPosition(root, &before));  // fills what is kept
    s.change();
    const plat::Mat4 w = leaf->WorldMatrix();
    Vec3 got, back;
    ASSERT_TRUE(leaf->Transform({0.25f, -1.0f, 2.0f}, &got)) << s.what;
    const Vec3 want = plat::TransformPoint({0.25f, -1.0f, 2.0f}, w);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << s.what;
    plat::Mat4 inv;
    ASSERT_TRUE(plat::InverseAffine(w, &inv));
    ASSERT_TRUE(leaf->InverseTransform({1.0f, 2.0f, 3.0f}, &back)) << s.what;
    const Vec3 wantBack = plat::TransformPoint({1.0f, 2.0f, 3.0f}, inv);
    EXPECT_EQ(std::memcmp(&back, &wantBack, sizeof back), 0) << s.what;
    Vec3 origin;
    ASSERT_TRUE(leaf->GetPosition(nullptr, &origin));
    EXPECT_EQ(origin.x, w.m[3][0]) << s.what;
    EXPECT_EQ(origin.y, w.m[3][1]) << s.what;
    EXPECT_EQ(origin.z, w.m[3][2]) << s.what;
  }
  leaf->Release();
  b->Release();
  a->Release();
  other->Release();
  root->Release();
}
