// Reference counting shared by the display and device objects: starts at 1, deleted at 0.
// Every live object counts in LiveGraphicsObjects.
#pragma once

namespace plat {

namespace detail {
void CountLive(int delta);
}

class RefCounted {
 public:
  void AddRef() { ++refs_; }
  // Drops one reference; the object is deleted at 0. Returns the references left.
  int Release();
  int RefCount() const { return refs_; }

 protected:
  RefCounted() { detail::CountLive(1); }
  virtual ~RefCounted() { detail::CountLive(-1); }

 private:
  int refs_ = 1;
};

inline int RefCounted::Release() {
  int left = --refs_;
  if (left <= 0) delete this;
  return left;
}

}  // namespace plat
