// A record of any type with exactly one owner. Table events carry the record
// that came with them; the type depends on the event code, so the holder
// remembers the type and hands the record out only as that type. Dropping the
// holder frees the record.
#pragma once

#include <memory>
#include <typeinfo>

class OwnedRecord {
 public:
  OwnedRecord() = default;
  template <class T>
  explicit OwnedRecord(std::unique_ptr<T> record)
      : ptr_(record.release(), &destroy<T>), type_(ptr_ ? &typeid(T) : nullptr) {}

  OwnedRecord(OwnedRecord&&) noexcept = default;
  OwnedRecord& operator=(OwnedRecord&&) noexcept = default;

  bool empty() const { return ptr_ == nullptr; }
  // The record's type, or null when empty.
  const std::type_info* type() const { return ptr_ ? type_ : nullptr; }
  // The record when it is a T, else null (also for a record of another type).
  template <class T>
  T* get() const {
    return holds<T>() ? static_cast<T*>(ptr_.get()) : nullptr;
  }
  template <class T>
  bool holds() const {
    return ptr_ != nullptr && *type_ == typeid(T);
  }
  // Gives up the record when it is a T; otherwise keeps it and returns null.
  template <class T>
  std::unique_ptr<T> take() {
    if (!holds<T>()) return nullptr;
    type_ = nullptr;
    return std::unique_ptr<T>(static_cast<T*>(ptr_.release()));
  }

 private:
  template <class T>
  static void destroy(void* p) {
    delete static_cast<T*>(p);
  }
  static void destroyNothing(void*) {}

  std::unique_ptr<void, void (*)(void*)> ptr_{nullptr, &destroyNothing};
  const std::type_info* type_ = nullptr;
};

template <class T>
OwnedRecord makeRecord(T value) {
  return OwnedRecord(std::make_unique<T>(std::move(value)));
}
