// Models: the .x reader as mesh builder and as animation set, posed at the first key, a
// middle time and past the last key. XFUZZ_HEADER, when given, is put before the input so
// each target works one encoding; texture names go to a hook that opens nothing.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/detail/xfile.h"
#include "platform/rm_animation.h"
#include "platform/rm_frame.h"
#include "platform/rm_mesh.h"
#include "platform/testing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz::PrivateDir();
    plat::SetTextureLoadHook([](const std::string&) {});
    return true;
  }();
  (void)ready;
  std::vector<uint8_t> bytes;
#ifdef XFUZZ_HEADER
  static const char kHeader[] = XFUZZ_HEADER;
  bytes.assign(kHeader, kHeader + std::strlen(kHeader));
#endif
  bytes.insert(bytes.end(), data, data + size);
  fuzz::WriteFile("m.x", bytes.data(), bytes.size());

  // Key times as the file holds them.
  float first = std::numeric_limits<float>::infinity(), last = -first;
  const plat::XLoadResult parsed = plat::ParseXFile(bytes.data(), bytes.size());
  for (const plat::XAnimationSet& set : parsed.file.animationSets)
    for (const plat::XAnimation& a : set.animations) {
      auto take = [&](const auto& keys) {
        for (const auto& k : keys) {
          first = std::min(first, static_cast<float>(k.time));
          last = std::max(last, static_cast<float>(k.time));
        }
      };
      take(a.rotationKeys);
      take(a.scaleKeys);
      take(a.positionKeys);
      take(a.matrixKeys);
    }

  plat::MeshBuilder* mb = plat::MeshBuilder::Create();
  const bool meshLoaded = mb->Load("m.x");
  if (meshLoaded) FUZZ_CHECK(parsed.ok);
  mb->Release();

  plat::Frame* root = plat::Frame::Create(nullptr);
  plat::AnimationSet* anim = plat::AnimationSet::Create();
  if (anim->Load("m.x", root)) {
    FUZZ_CHECK(parsed.ok);
    if (first <= last) {
      anim->SetTime(first);
      anim->SetTime(first + (last - first) / 2);
      anim->SetTime(last + 1.0f);
    } else {
      anim->SetTime(0.0f);
    }
  }
  anim->Release();
  root->Release();
  plat::ClearRecordedBoxes();
  return 0;
}
