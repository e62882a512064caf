/*
 * Keeps the reference counts and the name registry behind Object. A named object sits in the
 * registry set for its name until it is renamed or destroyed, and the registry holds bare pointers
 * without a reference. Serial numbers taken at construction give lookups their newest-first order,
 * since the sets have none.
 */
#include "platform/rm_object.h"
#include "platform/testing.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace plat {

namespace {
uint64_t gNextSerial = 1;
int gLiveObjects = 0;
std::unordered_map<std::string, std::unordered_set<Object*>>& Registry() {
  static std::unordered_map<std::string, std::unordered_set<Object*>> registry;
  return registry;
}
}  // namespace

Object::Object() : serial_(gNextSerial++) { ++gLiveObjects; }

Object::~Object() {
  Unregister();
  --gLiveObjects;
}

void Object::Unregister() {
  if (name_.empty()) return;
  auto it = Registry().find(name_);
  if (it == Registry().end()) return;
  it->second.erase(this);
  if (it->second.empty()) Registry().erase(it);
}

void Object::Release() {
  if (--refs_ == 0) delete this;
}

void Object::SetName(const char* name) {
  std::string n = name ? name : "";
  if (n == name_) return;
  // Must run before name_ changes, because Unregister finds the set through the old name;
  // otherwise a stale pointer would stay there.
  Unregister();
  name_ = n;
  if (!name_.empty()) Registry()[name_].insert(this);
}

Object* FindNamedObject(const char* name) { return FindNamed<Object>(name); }

std::vector<Object*> NamedObjects(const char* name) {
  std::vector<Object*> out;
  if (!name || !*name) return out;
  auto it = Registry().find(name);
  if (it == Registry().end()) return out;
  out.assign(it->second.begin(), it->second.end());
  std::sort(out.begin(), out.end(), [](Object* a, Object* b) { return a->serial_ > b->serial_; });
  return out;
}

int LiveObjectCount() { return gLiveObjects; }

}  // namespace plat
