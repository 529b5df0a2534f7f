/*
 * Counts references and deletes the object once the count falls to zero; autorelease puts one
 * release off by listing the object in the pool until clear runs.
 */
#include "platform/engine/Ref.h"

#include <algorithm>

#include "platform/Application.h"

namespace plat {

Ref::~Ref() = default;

void Ref::retain() { ++referenceCount_; }

void Ref::release() {
  engineAssert(referenceCount_ > 0, "release of an object without references");
  if (referenceCount_ == 0) return;
  if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::getInstance()->addObject(this);
  return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
  static AutoreleasePool pool;
  return &pool;
}

void AutoreleasePool::addObject(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::clear() {
  std::vector<Ref*> taken;
  // Swapped out first because a release can run destructors that autorelease more objects, which
  // would grow the vector under the loop.
  taken.swap(objects_);
  for (Ref* object : taken) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace plat
