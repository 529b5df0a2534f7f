#include "GameLib/talk/base/socketpool.h"

#include <sys/socket.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "GameLib/talk/base/thread.h"

namespace talk_base {

// SocketAddressPair

bool SocketAddressPair::operator==(const SocketAddressPair& other) const {
  return source_ == other.source_ && destination_ == other.destination_;
}

bool SocketAddressPair::operator<(const SocketAddressPair& other) const {
  if (source_ < other.source_) return true;
  if (other.source_ < source_) return false;
  return destination_ < other.destination_;
}

size_t SocketAddressPair::Hash() const { return source_.Hash() ^ destination_.Hash(); }

// StreamCache

StreamCache::StreamCache(StreamPool* pool) : pool_(pool) {}

StreamCache::~StreamCache() {
  for (auto& entry : active_) delete entry.second;
  for (auto& entry : cached_) delete entry.second;
}

StreamInterface* StreamCache::RequestConnectedStream(const SocketAddress& remote, int* error) {
  for (auto it = cached_.begin(); it != cached_.end(); ++it) {
    if (it->first == remote) {
      it->second->SignalStreamEvent.disconnect(this);
      active_.splice(active_.begin(), cached_, it);
      if (error) *error = 0;
      return active_.front().second;
    }
  }
  StreamInterface* stream = pool_->RequestConnectedStream(remote, error);
  if (stream) active_.push_front(ConnectedStream(remote, stream));
  return stream;
}

void StreamCache::ReturnConnectedStream(StreamInterface* stream) {
  for (auto it = active_.begin(); it != active_.end(); ++it) {
    if (it->second != stream) continue;
    if (stream->GetState() == STREAM_CLOSED) {
      active_.erase(it);
      pool_->ReturnConnectedStream(stream);
    } else {
      stream->SignalStreamEvent.connect(this, &StreamCache::OnStreamEvent);
      cached_.splice(cached_.begin(), active_, it);
    }
    return;
  }
}

void StreamCache::OnStreamEvent(StreamInterface* stream, int events, int) {
  if (!(events & STREAM_EVENT_CLOSE)) return;
  for (auto it = cached_.begin(); it != cached_.end(); ++it) {
    if (it->second != stream) continue;
    stream->SignalStreamEvent.disconnect(this);
    cached_.erase(it);
    pool_->ReturnConnectedStream(stream);
    return;
  }
}

// NewSocketPool

NewSocketPool::NewSocketPool(SocketFactory* factory) : factory_(factory) {}

NewSocketPool::~NewSocketPool() = default;

StreamInterface* NewSocketPool::RequestConnectedStream(const SocketAddress& remote, int* error) {
  AsyncSocket* socket = factory_->CreateAsyncSocket(SOCK_STREAM);
  if (!socket) {
    if (error) *error = -1;
    return nullptr;
  }
  if (socket->Connect(remote) != 0 && !IsBlockingError(socket->GetError())) {
    if (error) *error = socket->GetError();
    delete socket;
    return nullptr;
  }
  if (error) *error = 0;
  return new SocketStream(socket);
}

void NewSocketPool::ReturnConnectedStream(StreamInterface* stream) {
  Thread* thread = Thread::Current();
  if (thread) {
    thread->Dispose(stream);
  } else {
    delete stream;
  }
}

// ReuseSocketPool

ReuseSocketPool::ReuseSocketPool(SocketFactory* factory) : factory_(factory) {}

ReuseSocketPool::~ReuseSocketPool() { delete stream_; }

StreamInterface* ReuseSocketPool::RequestConnectedStream(const SocketAddress& remote, int* error) {
  if (!stream_) {
    AsyncSocket* socket = factory_ ? factory_->CreateAsyncSocket(SOCK_STREAM) : nullptr;
    if (!socket) {
      if (error) *error = -1;
      return nullptr;
    }
    stream_ = new SocketStream(socket);
  }
  if (stream_->GetState() != STREAM_OPEN || remote != remote_) {
    remote_ = remote;
    stream_->Close();
    AsyncSocket* socket = stream_->GetSocket();
    if (socket->Connect(remote_) != 0 && !IsBlockingError(socket->GetError())) {
      if (error) *error = socket->GetError();
      return nullptr;
    }
  }
  stream_->SignalStreamEvent.disconnect(this);
  checked_out_ = true;
  if (error) *error = 0;
  return stream_;
}

void ReuseSocketPool::ReturnConnectedStream(StreamInterface* stream) {
  if (stream != stream_) return;
  checked_out_ = false;
  stream_->SignalStreamEvent.connect(this, &ReuseSocketPool::OnStreamEvent);
}

void ReuseSocketPool::OnStreamEvent(StreamInterface*, int events, int) {
  // An idle connection has nothing to say: data or a close means it is no
  // longer fit for the next request.
  if (events == STREAM_EVENT_WRITE) return;
  stream_->SignalStreamEvent.disconnect(this);
  stream_->Close();
}

// LoggingPoolAdapter

LoggingPoolAdapter::LoggingPoolAdapter(StreamPool* pool, LoggingSeverity level, const std::string& label,
                                       bool binary_mode)
    : pool_(pool), level_(level), label_(label), binary_mode_(binary_mode) {}

LoggingPoolAdapter::~LoggingPoolAdapter() {
  for (LoggingAdapter* adapter : recycle_bin_) delete adapter;
}

StreamInterface* LoggingPoolAdapter::RequestConnectedStream(const SocketAddress& remote, int* error) {
  StreamInterface* stream = pool_->RequestConnectedStream(remote, error);
  if (!stream) return nullptr;
  char address[32];
  snprintf(address, sizeof(address), "(0x%08" PRIxPTR ")", reinterpret_cast<uintptr_t>(stream));
  std::string label = label_ + address;
  if (recycle_bin_.empty()) return new LoggingAdapter(stream, level_, label, binary_mode_);
  LoggingAdapter* adapter = recycle_bin_.front();
  recycle_bin_.pop_front();
  adapter->set_label(label);
  adapter->Attach(stream, true);
  return adapter;
}

void LoggingPoolAdapter::ReturnConnectedStream(StreamInterface* stream) {
  LoggingAdapter* adapter = static_cast<LoggingAdapter*>(stream);
  pool_->ReturnConnectedStream(adapter->Detach());
  recycle_bin_.push_back(adapter);
}

}  // namespace talk_base
