// Reference-counted scene objects with names, and the registry of live named objects.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  void AddRef() { ++refs_; }
  // Drops one reference; the object is destroyed when the last one goes.
  void Release();
  int RefCount() const { return refs_; }

  void SetName(const char* name);
  const std::string& GetName() const { return name_; }

 protected:
  Object();
  virtual ~Object();

 private:
  int refs_ = 1;
  uint64_t serial_ = 0;  // creation order; later objects win name lookups
  std::string name_;
  void Unregister();
  friend std::vector<Object*> NamedObjects(const char* name);
};

// The most recently created live object with exactly this name, with a reference added,
// or null.
Object* FindNamedObject(const char* name);

// Live objects with exactly this name, newest first (no references added).
std::vector<Object*> NamedObjects(const char* name);

// The newest live object of type T with exactly this name, with a reference added, or null.
template <typename T>
T* FindNamed(const char* name) {
  for (Object* o : NamedObjects(name))
    if (T* t = dynamic_cast<T*>(o)) {
      t->AddRef();
      return t;
    }
  return nullptr;
}

}  // namespace plat
