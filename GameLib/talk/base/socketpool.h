// Pools that hand out connected (or connecting) streams for a remote address
// and take them back. The HTTP client lends its connection from a
// ReuseSocketPool; the others are building blocks.
#pragma once

#include <deque>
#include <list>
#include <string>
#include <utility>

#include "GameLib/talk/base/logging.h"
#include "GameLib/talk/base/loggingadapter.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/talk/base/socketfactory.h"
#include "GameLib/talk/base/socketstream.h"
#include "GameLib/talk/base/stream.h"

namespace talk_base {

class SocketAddressPair {
 public:
  SocketAddressPair() = default;
  SocketAddressPair(const SocketAddress& source, const SocketAddress& destination)
      : source_(source), destination_(destination) {}

  const SocketAddress& source() const { return source_; }
  const SocketAddress& destination() const { return destination_; }

  bool operator==(const SocketAddressPair& other) const;
  bool operator<(const SocketAddressPair& other) const;
  size_t Hash() const;

 private:
  SocketAddress source_;
  SocketAddress destination_;
};

class StreamPool {
 public:
  virtual ~StreamPool() = default;
  // A stream that is connected or connecting, owned by the pool until it is
  // returned; null on failure with the code in error (when given).
  virtual StreamInterface* RequestConnectedStream(const SocketAddress& remote, int* error) = 0;
  virtual void ReturnConnectedStream(StreamInterface* stream) = 0;
};

// Keeps returned streams per address in front of another pool.
class StreamCache : public StreamPool, public sigslot::has_slots<> {
 public:
  explicit StreamCache(StreamPool* pool);
  ~StreamCache() override;

  StreamInterface* RequestConnectedStream(const SocketAddress& remote, int* error) override;
  void ReturnConnectedStream(StreamInterface* stream) override;

 private:
  typedef std::pair<SocketAddress, StreamInterface*> ConnectedStream;
  typedef std::list<ConnectedStream> ConnectedList;

  void OnStreamEvent(StreamInterface* stream, int events, int error);

  StreamPool* pool_;
  ConnectedList active_;
  ConnectedList cached_;
};

// A new connection for every request; returned streams are disposed of on the
// current thread's queue.
class NewSocketPool : public StreamPool {
 public:
  explicit NewSocketPool(SocketFactory* factory);
  ~NewSocketPool() override;

  StreamInterface* RequestConnectedStream(const SocketAddress& remote, int* error) override;
  void ReturnConnectedStream(StreamInterface* stream) override;

 private:
  SocketFactory* factory_;
};

// One connection, lent to one user at a time and kept open between uses.
class ReuseSocketPool : public StreamPool, public sigslot::has_slots<> {
 public:
  explicit ReuseSocketPool(SocketFactory* factory);
  ~ReuseSocketPool() override;

  StreamInterface* RequestConnectedStream(const SocketAddress& remote, int* error) override;
  void ReturnConnectedStream(StreamInterface* stream) override;

 private:
  void OnStreamEvent(StreamInterface* stream, int events, int error);

  SocketFactory* factory_;
  SocketStream* stream_ = nullptr;
  SocketAddress remote_;
  bool checked_out_ = false;
};

// Wraps each lent stream in a logging adapter; returned adapters are kept
// for the next request.
class LoggingPoolAdapter : public StreamPool {
 public:
  LoggingPoolAdapter(StreamPool* pool, LoggingSeverity level, const std::string& label, bool binary_mode);
  ~LoggingPoolAdapter() override;

  StreamInterface* RequestConnectedStream(const SocketAddress& remote, int* error) override;
  void ReturnConnectedStream(StreamInterface* stream) override;

 private:
  StreamPool* pool_;
  LoggingSeverity level_;
  std::string label_;
  bool binary_mode_;
  std::deque<LoggingAdapter*> recycle_bin_;
};

}  // namespace talk_base
