// The socket server over BSD sockets, its dispatchers and the physical
// sockets it hands out.
//
// Wait polls with poll() rather than select(), so descriptors of any number
// are safe; readiness is mapped to the same one-shot event bits. Every
// dispatcher and socket signal runs on the thread that calls Wait.
//
// What poll already tells spares system calls on the hot path, with the same
// outcome: SO_ERROR is read only when poll reports an error (the kernel flags
// every pending socket error that way), the close probe of a stream socket
// runs only when poll reports a hang-up or a peer shutdown (otherwise unread
// data is pending and the probe would say open), and a wake-up while no thread
// is blocked in poll marks the pipe ready instead of writing to it (the next
// poll then neither blocks nor reads a byte).
#pragma once

#include <poll.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "GameLib/talk/base/asyncsocket.h"
#include "GameLib/talk/base/criticalsection.h"
#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/socketserver.h"

namespace talk_base {

class AsyncResolver;
class PhysicalSocketServer;
class SignalThread;

class Dispatcher {
 public:
  virtual ~Dispatcher() = default;
  virtual uint32_t GetRequestedEvents() = 0;
  virtual void OnPreEvent(uint32_t ff) = 0;
  virtual void OnEvent(uint32_t ff, int err) = 0;
  virtual int GetDescriptor() = 0;
  virtual bool IsDescriptorClosed() = 0;
  // Asked of a readable descriptor whose SO_ERROR is 0. hangup: poll also
  // reported a hang-up or a peer shutdown; without one a stream socket has
  // unread data, so only then does it need the probe.
  virtual bool IsReadableDescriptorClosed(bool hangup) { return IsDescriptorClosed(); }
};

// A socket over one BSD descriptor. Blocking as made by CreateSocket; the
// server's non-blocking form is SocketDispatcher.
class PhysicalSocket : public AsyncSocket, public sigslot::has_slots<> {
 public:
  explicit PhysicalSocket(PhysicalSocketServer* ss, int s = -1);
  ~PhysicalSocket() override;

  virtual bool Create(int family, int type);

  SocketAddress GetLocalAddress() const override;
  SocketAddress GetRemoteAddress() const override;
  int Bind(const SocketAddress& addr) override;
  int Connect(const SocketAddress& addr) override;
  int Send(const void* pv, size_t cb) override;
  int SendTo(const void* pv, size_t cb, const SocketAddress& addr) override;
  int Recv(void* pv, size_t cb) override;
  int RecvFrom(void* pv, size_t cb, SocketAddress* paddr) override;
  int Listen(int backlog) override;
  AsyncSocket* Accept(SocketAddress* paddr) override;
  int Close() override;
  int GetError() const override { return error_; }
  void SetError(int error) override { error_ = error; }
  ConnectionState GetState() const override { return state_; }
  int EstimateMTU(uint16_t* mtu) override;
  int GetOption(Option opt, int* value) override;
  int SetOption(Option opt, int value) override;

 protected:
  int DoConnect(const SocketAddress& addr);
  void OnResolveResult(SignalThread* thread);
  // Closes without unregistering; what the destructor and the server's form
  // build on.
  int ClosePhysical();

  PhysicalSocketServer* ss_;
  int s_;
  uint8_t enabled_events_;
  bool udp_;
  int error_;
  ConnectionState state_;
  AsyncResolver* resolver_;
  bool stream_;  // SOCK_STREAM: a read of 0 bytes can only mean the end
};

// The non-blocking, registered socket that the server hands out.
class SocketDispatcher : public Dispatcher, public PhysicalSocket {
 public:
  explicit SocketDispatcher(PhysicalSocketServer* ss);
  SocketDispatcher(int s, PhysicalSocketServer* ss);
  ~SocketDispatcher() override;

  bool Initialize();
  // A fresh descriptor (a reconnect after Close) is registered again.
  bool Create(int family, int type) override;

  uint32_t GetRequestedEvents() override { return enabled_events_; }
  void OnPreEvent(uint32_t ff) override;
  void OnEvent(uint32_t ff, int err) override;
  int GetDescriptor() override { return s_; }
  bool IsDescriptorClosed() override;
  bool IsReadableDescriptorClosed(bool hangup) override;

  int Close() override;
};

// A pipe that makes the server's poll return; at most one byte is ever
// pending, however many signals come.
class EventDispatcher : public Dispatcher {
 public:
  explicit EventDispatcher(PhysicalSocketServer* ss);
  ~EventDispatcher() override;

  virtual void Signal();

  uint32_t GetRequestedEvents() override { return EVENT_READ; }
  void OnPreEvent(uint32_t ff) override;
  void OnEvent(uint32_t ff, int err) override {}
  int GetDescriptor() override { return afd_[0]; }
  bool IsDescriptorClosed() override { return false; }

  // Around the server's poll. BeginPoll is true when a signal is pending
  // without a byte in the pipe: the caller must not block and must take the
  // pipe as readable. Otherwise the caller counts as blocked until EndPoll,
  // and signals meanwhile write their byte.
  bool BeginPoll();
  void EndPoll();
  // The pending signal came while its server served no events (between two
  // waits, or before the first).
  bool SignaledBetweenWaits();

 private:
  PhysicalSocketServer* ss_;
  int afd_[2];
  bool fSignaled_;
  bool in_pipe_;  // the pending signal's byte was written
  bool between_waits_;
  int pollers_;   // threads between BeginPoll and EndPoll
  CriticalSection crit_;
};

// The server's wake-up: its event ends the current Wait.
class Signaler : public EventDispatcher {
 public:
  Signaler(PhysicalSocketServer* ss, bool* pf) : EventDispatcher(ss), pf_(pf) {}
  void OnEvent(uint32_t ff, int err) override { *pf_ = false; }

 private:
  bool* pf_;
};

class AsyncFile {
 public:
  virtual ~AsyncFile() = default;
  virtual bool readable() = 0;
  virtual void set_readable(bool value) = 0;
  virtual bool writable() = 0;
  virtual void set_writable(bool value) = 0;

  sigslot::signal1<AsyncFile*> SignalReadReady;
  sigslot::signal1<AsyncFile*> SignalWriteReady;
  sigslot::signal2<AsyncFile*, int> SignalFileClosed;
};

class FileDispatcher : public Dispatcher, public AsyncFile {
 public:
  FileDispatcher(int fd, PhysicalSocketServer* ss);
  ~FileDispatcher() override;

  uint32_t GetRequestedEvents() override { return flags_; }
  void OnPreEvent(uint32_t ff) override {}
  void OnEvent(uint32_t ff, int err) override;
  int GetDescriptor() override { return fd_; }
  bool IsDescriptorClosed() override { return false; }

  bool readable() override { return (flags_ & EVENT_READ) != 0; }
  void set_readable(bool value) override { flags_ = value ? (flags_ | EVENT_READ) : (flags_ & ~EVENT_READ); }
  bool writable() override { return (flags_ & EVENT_WRITE) != 0; }
  void set_writable(bool value) override { flags_ = value ? (flags_ | EVENT_WRITE) : (flags_ & ~EVENT_WRITE); }

 private:
  PhysicalSocketServer* ss_;
  int fd_;
  uint32_t flags_;
};

// The process-wide relay from POSIX signal handlers to a pipe.
class PosixSignalHandler {
 public:
  static const int kNumPosixSignals = 128;

  static PosixSignalHandler* Instance();
  // Safe inside a signal handler: one flag, one byte.
  void OnPosixSignalReceived(int signum);
  bool IsSignalSet(int signum) const;
  void ClearSignal(int signum);
  int GetDescriptor() const { return afd_[0]; }

  ~PosixSignalHandler();

 private:
  PosixSignalHandler();

  int afd_[2];
  volatile uint8_t received_signal_[kNumPosixSignals];
};

class PosixSignalDispatcher : public Dispatcher {
 public:
  explicit PosixSignalDispatcher(PhysicalSocketServer* owner);
  ~PosixSignalDispatcher() override;

  uint32_t GetRequestedEvents() override { return EVENT_READ; }
  void OnPreEvent(uint32_t ff) override;
  void OnEvent(uint32_t ff, int err) override;
  int GetDescriptor() override;
  bool IsDescriptorClosed() override { return false; }

  void SetHandler(int signum, void (*handler)(int)) { handlers_[signum] = handler; }
  void ClearHandler(int signum) { handlers_.erase(signum); }
  bool HasHandlers() const { return !handlers_.empty(); }

 private:
  std::map<int, void (*)(int)> handlers_;
  PhysicalSocketServer* owner_;
};

class PhysicalSocketServer : public SocketServer {
 public:
  PhysicalSocketServer();
  ~PhysicalSocketServer() override;
  PhysicalSocketServer(const PhysicalSocketServer&) = delete;
  PhysicalSocketServer& operator=(const PhysicalSocketServer&) = delete;

  Socket* CreateSocket(int type) override;
  Socket* CreateSocket(int family, int type) override;
  AsyncSocket* CreateAsyncSocket(int type) override;
  AsyncSocket* CreateAsyncSocket(int family, int type) override;

  bool Wait(int cms, bool process_io) override;
  void WakeUp() override;

  AsyncSocket* WrapSocket(int s);
  AsyncFile* CreateFile(int fd);

  void Add(Dispatcher* dispatcher);
  void Remove(Dispatcher* dispatcher);

  // SIG_DFL or SIG_IGN restore the system's handling; any other handler is
  // called from Wait on this server's thread.
  bool SetPosixSignalHandler(int signum, void (*handler)(int));
  static bool InstallSignal(int signum, void (*handler)(int));

  // How many dispatchers are registered (the wake-up one included).
  size_t DispatcherCount();
  // A pass of some Wait is serving events now.
  bool Serving() const { return serving_.load(std::memory_order_relaxed) > 0; }

 private:
  // Fills one pass's poll list, entry i for polled[i] (descriptor -1 when not
  // polled this pass); polled is copied from the registered list only when
  // that changed since laid_out. Returns the list's version; wakeup_at gets
  // the wake-up signaller's entry.
  uint64_t LayOut(bool process_io, std::vector<Dispatcher*>* polled, std::vector<pollfd>* fds,
                  uint64_t laid_out, size_t* wakeup_at);

  std::unique_ptr<PosixSignalDispatcher> signal_dispatcher_;
  std::vector<Dispatcher*> dispatchers_;
  Signaler* signal_wakeup_;
  CriticalSection crit_;
  bool fWait_;
  // The outermost Wait keeps its poll list across passes and calls; a Wait
  // nested in a handler uses its own.
  uint64_t list_version_;  // counts Add and Remove
  std::vector<Dispatcher*> polled_;
  std::vector<pollfd> pollfds_;
  uint64_t polled_version_;  // list_version_ when polled_ was copied
  int wait_depth_;
  // Passes serving events under way (nested waits count again); read by
  // wake-ups from any thread.
  std::atomic<int> serving_;
};

}  // namespace talk_base
