// A screen's look at a list the application owns: it reads the rows, never
// adds, drops or changes one. Empty (and not available) before the list
// came. Valid while the owner keeps the list; a screen reads it when it
// draws, never keeps it past its own life.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

template <class T>
class ReadOnlyList {
 public:
  using Rows = std::vector<std::unique_ptr<T>>;

  class Iterator {
   public:
    explicit Iterator(typename Rows::const_iterator at) : at_(at) {}
    const T* operator*() const { return at_->get(); }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    typename Rows::const_iterator at_;
  };

  ReadOnlyList() = default;
  explicit ReadOnlyList(const Rows* rows) : rows_(rows) {}

  // Whether the owner has the list at all (the server's answer came).
  bool available() const { return rows_ != nullptr; }
  size_t size() const { return rows_ ? rows_->size() : 0; }
  bool empty() const { return size() == 0; }
  // The row at `index`, or null outside the list.
  const T* at(long index) const {
    if (!rows_ || index < 0 || static_cast<size_t>(index) >= rows_->size()) return nullptr;
    return (*rows_)[static_cast<size_t>(index)].get();
  }
  Iterator begin() const { return Iterator(rows_ ? rows_->begin() : empty_.begin()); }
  Iterator end() const { return Iterator(rows_ ? rows_->end() : empty_.end()); }
  // Which list it shows, to tell two views apart.
  const Rows* source() const { return rows_; }

 private:
  static inline const Rows empty_{};
  const Rows* rows_ = nullptr;
};
