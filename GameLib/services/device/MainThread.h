// Handing results from any thread to the main thread. The engine's
// perform-in-main-thread queue runs each closure once, on the main thread, in
// queuing order (or the background pump does, while no frames run).
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace zorva {

// An empty closure is dropped.
void postToMainThread(std::function<void()> fn);

// The receiver owns the value it is handed; a value whose closure never runs
// (the queue was cleared) is freed with it.
template <typename T>
void postToMainThread(std::function<void(std::unique_ptr<T>)> callback, std::unique_ptr<T> value) {
  if (!callback) return;
  auto box = std::make_shared<std::unique_ptr<T>>(std::move(value));
  postToMainThread([callback = std::move(callback), box] { callback(std::move(*box)); });
}

}  // namespace zorva
