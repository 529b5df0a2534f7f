// Reference counting as the engine does it: an object starts with one
// reference held by its creator; `autorelease` hands that reference to the
// frame's pool, which lets go of it when the frame ends. Containers (a node's
// children, running actions, registered listeners) retain what they hold.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace plat {

class Ref {
 public:
  virtual ~Ref();
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  void retain();
  // Deletes the object when the last reference goes.
  void release();
  // Queues one release for the end of the current frame; returns this.
  Ref* autorelease();
  unsigned getReferenceCount() const { return referenceCount_; }

 protected:
  Ref() = default;

 private:
  unsigned referenceCount_ = 1;
};

// The frame's pool. The director clears it at the end of every frame; tests
// that build nodes without stepping a frame clear it through the engine reset.
class AutoreleasePool {
 public:
  static AutoreleasePool* getInstance();
  void addObject(Ref* object);
  // Releases every object once, in the order they were added. Objects
  // autoreleased while clearing wait for the next clear.
  void clear();
  bool contains(const Ref* object) const;
  size_t size() const { return objects_.size(); }

 private:
  AutoreleasePool() = default;
  std::vector<Ref*> objects_;
};

// Holds one reference for its lifetime (tests, and engine code that must keep
// a node alive across a callback).
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) {  // NOLINT: implicit on purpose, like a raw pointer
    if (p_) p_->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  RefPtr& operator=(RefPtr o) {
    std::swap(p_, o.p_);
    return *this;
  }
  ~RefPtr() {
    if (p_) p_->release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() { RefPtr().swap(*this); }
  void swap(RefPtr& o) { std::swap(p_, o.p_); }

 private:
  T* p_ = nullptr;
};

}  // namespace plat
