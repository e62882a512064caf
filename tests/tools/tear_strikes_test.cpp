// The stand-in "obj/chr/tear": in every hit window of character 1's motions the striking limb
// is swung forward of where it rests.
#include <gtest/gtest.h>

#include <string>

#include "harness/game_run.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "platform/rm_object.h"

namespace {

// The values index limbs[] in the test below, so this order and that initialiser have to match.
enum Limb { kLeftHand, kRightHand, kLeftShoe, kRightShoe };

TEST(StandInTear, StrikingLimbSwingsForwardInEachWindow) {
  const std::string data = harness::StandInData();
  ASSERT_FALSE(data.empty());
  plat::Frame* root = plat::Frame::Create(nullptr);
  plat::Frame* body = plat::Frame::Create(root);
  plat::AnimationSet* anim = plat::AnimationSet::Create();
  ASSERT_TRUE(anim->Load((data + "/obj/chr/tear").c_str(), body));
  // Both hand frames are looked up by name, so Load must already have built them. The references
  // are given back at the end of the test.
  plat::Frame* leftHand = plat::FindNamed<plat::Frame>("Frame6_tear_L_hand");
  plat::Frame* rightHand = plat::FindNamed<plat::Frame>("Frame5_tear_R_hand");
  ASSERT_TRUE(leftHand && rightHand);
  plat::Frame* limbs[4] = {plat::Frame::Create(leftHand), plat::Frame::Create(rightHand),
                           plat::FindNamed<plat::Frame>("Frame12_tear_L_shoes"),
                           plat::FindNamed<plat::Frame>("Frame11_tear_R_shoes")};
  // The hand points sit where the game puts them, under the hand frames.
  limbs[0]->SetPosition(leftHand, 0.0f, -0.45f, 0.0f);
  limbs[1]->SetPosition(rightHand, 0.0f, -0.45f, 0.0f);
  // A shoe lookup can come back null, and ahead() dereferences its limb, so the test stops here in
  // that case.
  for (plat::Frame* f : limbs) ASSERT_NE(f, nullptr);

  // Moves the whole animation to time t, then reads the limb in the body's own space, so where the
  // body stands plays no part. Negating z makes a larger result mean further forward: z = -0.6
  // gives 0.6.
  auto ahead = [&](float t, int limb) {
    anim->SetTime(t);
    plat::Vec3 p;
    limbs[limb]->GetPosition(body, &p);
    return -p.z;  // fighters face -z
  };

  // lo and hi are animation times as SetTime takes them. Two limbs striking together get a row
  // each, as at 219 to 219.7.
  struct Window {
    float lo, hi;
    int limb;
  };
  // clang-format off
  const Window windows[] = {
      {81, 82.5f, kLeftHand},      {83, 84.5f, kLeftHand},      {86, 87.5f, kLeftHand},
      {89.5f, 90.5f, kLeftHand},   {93.5f, 95.5f, kLeftHand},   {111.5f, 112.5f, kLeftShoe},
      {115.5f, 116.5f, kRightShoe}, {119.5f, 120.5f, kLeftShoe}, {124.5f, 125.5f, kRightShoe},
      {141, 141.7f, kLeftShoe},    {151.5f, 152.7f, kLeftHand}, {157, 157.7f, kLeftHand},
      {162, 162.5f, kLeftHand},    {167, 170.5f, kLeftShoe},    {182, 183, kRightShoe},
      {186, 187, kRightShoe},      {190, 191, kRightShoe},      {196, 198.5f, kLeftShoe},
      {199, 200.5f, kLeftShoe}, {213, 214, kRightShoe},      {219, 219.7f, kLeftHand},
      {219, 219.7f, kRightHand},   {224, 225, kLeftHand},       {226, 226.8f, kLeftHand},
      {229, 230.7f, kLeftHand},    {229, 230.7f, kRightHand},
  };
  // clang-format on
  for (const Window& w : windows) {
    const float rest = ahead(1.0f, w.limb);
    // The window is sampled once, at its middle: 81 to 82.5 gives 81.75.
    const float mid = ahead(0.5f * (w.lo + w.hi), w.limb);
    // The gain over the same limb's rest position is tested, so a limb that already rests ahead
    // does not pass for that alone.
    EXPECT_GT(mid - rest, 0.25f) << "window [" << w.lo << ", " << w.hi << "] limb " << w.limb << ": " << mid
                                 << " ahead against " << rest << " at rest";
  }

  for (plat::Frame* f : limbs) f->Release();
  leftHand->Release();
  rightHand->Release();
  anim->Release();
  body->Release();
  root->Release();
}

}  // namespace
