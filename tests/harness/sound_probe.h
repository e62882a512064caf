// Hears which sound effects the game plays: every probed id gets a wave of its own that the
// offline mixer renders one frame at a time.
#pragma once
#include <initializer_list>
#include <set>
#include <vector>

namespace harness {

// Brings up offline sound with the sound option 1 and a buffer for each probed id (at most
// seven); the rest stay silent. Undone when the probe goes.
class SoundProbe {
 public:
  explicit SoundProbe(std::initializer_list<int> ids);
  ~SoundProbe();
  SoundProbe(const SoundProbe&) = delete;
  SoundProbe& operator=(const SoundProbe&) = delete;

  // The probed ids played (started or restarted from their start) since the last call.
  std::set<int> Started();

 private:
  std::vector<int> ids_;
};

}  // namespace harness
