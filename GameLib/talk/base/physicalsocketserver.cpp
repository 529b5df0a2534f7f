/*
 * Runs sockets, files, a wake-up and relayed POSIX signals from one poll loop. Their dispatchers
 * register in the server's list; Wait polls them, turns the results into event bits and calls
 * OnPreEvent, then OnEvent. Sockets from CreateSocket stay outside the list. Socket interest is
 * one-shot: OnEvent clears a bit before raising its signal, and the I/O call that follows sets it
 * again where needed. Other threads end a Wait through WakeUp, which leaves a mark or writes to a
 * pipe. crit_ guards the list and is held while handlers run; list_version_ shows whether the list
 * has changed since it was laid out.
 */
#include "GameLib/talk/base/physicalsocketserver.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "GameLib/talk/base/asyncresolver.h"

namespace talk_base {

namespace {

// The monotonic clock doesn't jump when the wall clock is set, so deadlines in Wait hold. 5 s and
// 250,000,000 ns give 5250.
int64_t MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool SetNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL, 0);
  return ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

struct OptionMapping {
  int level;
  int name;
};

// Indexed by the numeric value of Option, so the order must follow that enum, with OPTION_NO_DELAY
// last.
const OptionMapping kOptions[] = {
    {IPPROTO_IP, IP_MTU_DISCOVER},
    {SOL_SOCKET, SO_RCVBUF},
    {SOL_SOCKET, SO_SNDBUF},
    {IPPROTO_TCP, TCP_NODELAY},
};

}  // namespace

// ---------------------------------------------------------------------------
// PhysicalSocket

PhysicalSocket::PhysicalSocket(PhysicalSocketServer* ss, int s)
    : ss_(ss), s_(s), enabled_events_(0), udp_(false), error_(0), state_(CONN_CLOSED),
      resolver_(nullptr), stream_(false) {
  // An adopted descriptor, such as one from Accept, is taken as connected and gets read and write
  // interest at once. The kernel is asked for its type; if that fails, both type flags stay false.
  if (s_ != -1) {
    enabled_events_ = EVENT_READ | EVENT_WRITE;
    int type = -1;
    socklen_t len = sizeof(type);
    if (::getsockopt(s_, SOL_SOCKET, SO_TYPE, &type, &len) == 0) {
      udp_ = (type == SOCK_DGRAM);
      stream_ = (type == SOCK_STREAM);
    }
    state_ = CONN_CONNECTED;
  }
}

// Derived parts are already gone here, so a derived class that has more to undo must close in its
// own destructor.
PhysicalSocket::~PhysicalSocket() { ClosePhysical(); }

bool PhysicalSocket::Create(int family, int type) {
  Close();
  s_ = ::socket(family, type, 0);
  udp_ = (type == SOCK_DGRAM);
  stream_ = (type == SOCK_STREAM);
  error_ = errno;
  // A datagram socket can transfer data without connecting. A stream gets its interest later, from
  // DoConnect or Listen.
  if (udp_) enabled_events_ = EVENT_READ | EVENT_WRITE;
  return s_ != -1;
}

SocketAddress PhysicalSocket::GetLocalAddress() const {
  sockaddr_in addr;
  socklen_t addrlen = sizeof(addr);
  SocketAddress address;
  // An IPv6 address reports a length larger than sockaddr_in, so it leaves the result at its
  // default, as a failed call does.
  if (::getsockname(s_, reinterpret_cast<sockaddr*>(&addr), &addrlen) == 0 &&
      addrlen == sizeof(addr))
    address.FromSockAddr(addr);
  return address;
}

SocketAddress PhysicalSocket::GetRemoteAddress() const {
  sockaddr_in addr;
  socklen_t addrlen = sizeof(addr);
  SocketAddress address;
  if (::getpeername(s_, reinterpret_cast<sockaddr*>(&addr), &addrlen) == 0 &&
      addrlen == sizeof(addr))
    address.FromSockAddr(addr);
  return address;
}

int PhysicalSocket::Bind(const SocketAddress& addr) {
  sockaddr_in saddr;
  addr.ToSockAddr(&saddr);
  int err = ::bind(s_, reinterpret_cast<sockaddr*>(&saddr), sizeof(saddr));
  error_ = errno;
  return err;
}

// Works from the closed state. A host name starts a lookup and returns 0 at once; the state is
// then already CONN_CONNECTING, so a second Connect gets EALREADY until the first attempt has
// ended.
int PhysicalSocket::Connect(const SocketAddress& addr) {
  if (state_ != CONN_CLOSED) {
    SetError(EALREADY);
    return -1;
  }
  if (addr.IsUnresolvedIP()) {
    resolver_ = new AsyncResolver();
    resolver_->set_address(addr);
    resolver_->SignalWorkDone.connect(this, &PhysicalSocket::OnResolveResult);
    resolver_->Start();
    state_ = CONN_CONNECTING;
    return 0;
  }
  return DoConnect(addr);
}

int PhysicalSocket::DoConnect(const SocketAddress& connect_addr) {
  // Without a descriptor, a stream socket is made in the family of the address, which is known
  // only after a lookup.
  if (s_ == -1 && !Create(connect_addr.ipaddr().family(), SOCK_STREAM)) return -1;
  sockaddr_storage addr_storage;
  size_t len = connect_addr.ToSockAddrStorage(&addr_storage);
  int err = ::connect(s_, reinterpret_cast<sockaddr*>(&addr_storage),
                      static_cast<socklen_t>(len));
  error_ = errno;
  if (err == 0) {
    state_ = CONN_CONNECTED;
  } else if (IsBlockingError(GetError())) {
    // The connect is still under way. The socket turns writable when it ends, and EVENT_CONNECT
    // makes Wait report that as a connect or, on an error, as a close.
    state_ = CONN_CONNECTING;
    enabled_events_ |= EVENT_CONNECT;
  } else {
    return -1;
  }
  enabled_events_ |= EVENT_READ | EVENT_WRITE;
  return 0;
}

// Connect has already returned 0 by now, so a failure can reach the user only as a close event. A
// signal from a thread other than the current lookup is ignored.
void PhysicalSocket::OnResolveResult(SignalThread* thread) {
  if (thread != resolver_) return;
  int error = resolver_->error();
  if (error == 0) {
    error = DoConnect(resolver_->address());
    if (error == 0) return;
  } else {
    Close();
  }
  SetError(error);
  SignalCloseEvent(this, error);
}

int PhysicalSocket::Send(const void* pv, size_t cb) {
  // MSG_NOSIGNAL: a write to a closed peer fails with EPIPE instead of
  // ending the process.
  int sent = static_cast<int>(::send(s_, pv, cb, MSG_NOSIGNAL));
  error_ = errno;
  // Write interest comes back when the kernel has no room. Asking for it after a complete send
  // would make poll return at once, as an idle socket is nearly always writable.
  if (sent < 0 && IsBlockingError(error_)) enabled_events_ |= EVENT_WRITE;
  return sent;
}

int PhysicalSocket::SendTo(const void* pv, size_t cb, const SocketAddress& addr) {
  sockaddr_in saddr;
  addr.ToSockAddr(&saddr);
  int sent = static_cast<int>(
      ::sendto(s_, pv, cb, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&saddr), sizeof(saddr)));
  error_ = errno;
  if (sent < 0 && IsBlockingError(error_)) enabled_events_ |= EVENT_WRITE;
  return sent;
}

int PhysicalSocket::Recv(void* pv, size_t cb) {
  int received = static_cast<int>(::recv(s_, pv, cb, 0));
  if (received == 0 && cb != 0) {
    // The end of the stream is reported by the server as a close event.
    enabled_events_ |= EVENT_READ;
    error_ = EWOULDBLOCK;
    return -1;
  }
  error_ = errno;
  // Sets the interest that OnEvent cleared. A hard error on a stream leaves it off, while a
  // datagram socket can go on after an error and is armed again.
  if (received >= 0 || udp_ || IsBlockingError(error_)) enabled_events_ |= EVENT_READ;
  return received;
}

int PhysicalSocket::RecvFrom(void* pv, size_t cb, SocketAddress* paddr) {
  sockaddr_in saddr;
  socklen_t addrlen = sizeof(saddr);
  int received = static_cast<int>(
      ::recvfrom(s_, pv, cb, 0, reinterpret_cast<sockaddr*>(&saddr), &addrlen));
  error_ = errno;
  // A result of 0 passes through here, unlike in Recv, because an empty datagram is a valid
  // message.
  if (received >= 0 && paddr) paddr->FromSockAddr(saddr);
  if (received >= 0 || udp_ || IsBlockingError(error_)) enabled_events_ |= EVENT_READ;
  return received;
}

int PhysicalSocket::Listen(int backlog) {
  int err = ::listen(s_, backlog);
  error_ = errno;
  if (err == 0) {
    // A listener shares this state with a pending connect, so Connect on it fails with EALREADY.
    state_ = CONN_CONNECTING;
    enabled_events_ |= EVENT_ACCEPT;
  }
  return err;
}

// Takes one waiting connection and asks for the next. The result is already registered with the
// server, non-blocking and in the connected state.
AsyncSocket* PhysicalSocket::Accept(SocketAddress* paddr) {
  sockaddr_in saddr;
  socklen_t addrlen = sizeof(saddr);
  int s = ::accept(s_, reinterpret_cast<sockaddr*>(&saddr), &addrlen);
  error_ = errno;
  if (s == -1) return nullptr;
  enabled_events_ |= EVENT_ACCEPT;
  if (paddr) paddr->FromSockAddr(saddr);
  return ss_->WrapSocket(s);
}

int PhysicalSocket::Close() { return ClosePhysical(); }

// Can be called repeatedly: with neither a lookup nor a descriptor it returns 0. The lookup is
// handled first, since it can be pending before any descriptor exists.
int PhysicalSocket::ClosePhysical() {
  if (resolver_) {
    // The lookup is dropped; its result never reaches this socket.
    resolver_->SignalWorkDone.disconnect(this);
    resolver_->Destroy(false);
    resolver_ = nullptr;
    state_ = CONN_CLOSED;
  }
  if (s_ == -1) return 0;
  int err = ::close(s_);
  error_ = errno;
  s_ = -1;
  state_ = CONN_CLOSED;
  enabled_events_ = 0;
  return err;
}

// The kernel knows a path MTU only for a connected socket, so a missing peer is reported as
// ENOTCONN before asking.
int PhysicalSocket::EstimateMTU(uint16_t* mtu) {
  SocketAddress addr = GetRemoteAddress();
  if (addr.IsAnyIP()) {
    error_ = ENOTCONN;
    return -1;
  }
  int value;
  socklen_t vlen = sizeof(value);
  int err = ::getsockopt(s_, IPPROTO_IP, IP_MTU, &value, &vlen);
  if (err < 0) {
    error_ = errno;
    return err;
  }
  *mtu = static_cast<uint16_t>(value);
  return 0;
}

int PhysicalSocket::GetOption(Option opt, int* value) {
  // Keeps the index within kOptions.
  if (opt < 0 || opt > OPTION_NO_DELAY) return -1;
  socklen_t optlen = sizeof(*value);
  return ::getsockopt(s_, kOptions[opt].level, kOptions[opt].name, value, &optlen);
}

int PhysicalSocket::SetOption(Option opt, int value) {
  if (opt < 0 || opt > OPTION_NO_DELAY) return -1;
  return ::setsockopt(s_, kOptions[opt].level, kOptions[opt].name, &value, sizeof(value));
}

// ---------------------------------------------------------------------------
// SocketDispatcher

SocketDispatcher::SocketDispatcher(PhysicalSocketServer* ss) : PhysicalSocket(ss) {}

SocketDispatcher::SocketDispatcher(int s, PhysicalSocketServer* ss) : PhysicalSocket(ss, s) {}

// Closes while this class's Close still applies, so the socket leaves the server's list. The base
// destructor would close the descriptor but leave a dangling pointer there.
SocketDispatcher::~SocketDispatcher() { Close(); }

// May run twice for one socket, as Add skips a dispatcher already listed and setting the flag
// again changes nothing.
bool SocketDispatcher::Initialize() {
  ss_->Add(this);
  SetNonBlocking(s_);
  return true;
}

bool SocketDispatcher::Create(int family, int type) {
  if (!PhysicalSocket::Create(family, type)) return false;
  return Initialize();
}

// The state changes before OnEvent, so handlers already see the new one.
void SocketDispatcher::OnPreEvent(uint32_t ff) {
  if (ff & EVENT_CONNECT) state_ = CONN_CONNECTED;
  if (ff & EVENT_CLOSE) state_ = CONN_CLOSED;
}

void SocketDispatcher::OnEvent(uint32_t ff, int err) {
  // Read before connect: a socket that connected and already has data
  // reports both in this order.
  if (ff & EVENT_READ) {
    // Cleared before the signal: the handler usually reads, which sets the bit again, and clearing
    // afterwards would wipe that out. The other bits follow the same order.
    enabled_events_ &= ~EVENT_READ;
    SignalReadEvent(this);
  }
  if (ff & EVENT_WRITE) {
    enabled_events_ &= ~EVENT_WRITE;
    SignalWriteEvent(this);
  }
  if (ff & EVENT_CONNECT) {
    enabled_events_ &= ~EVENT_CONNECT;
    SignalConnectEvent(this);
  }
  // A waiting connection is announced as a read event; the handler answers it with Accept.
  if (ff & EVENT_ACCEPT) {
    enabled_events_ &= ~EVENT_ACCEPT;
    SignalReadEvent(this);
  }
  if (ff & EVENT_CLOSE) {
    // With no interest left, LayOut keeps the descriptor out of the poll, so a dead connection
    // doesn't make poll return over and over.
    enabled_events_ = 0;
    SignalCloseEvent(this, err);
  }
}

// Peeking leaves the byte for the real reader. A result of 0 is the peer's orderly shutdown; of
// the errors, EBADF and ECONNRESET mean closed, while others, such as EAGAIN, count as open.
bool SocketDispatcher::IsDescriptorClosed() {
  char ch;
  ssize_t res = ::recv(s_, &ch, 1, MSG_PEEK);
  if (res > 0) return false;
  if (res == 0) return true;
  return errno == EBADF || errno == ECONNRESET;
}

bool SocketDispatcher::IsReadableDescriptorClosed(bool hangup) {
  // Without a hang-up or a peer shutdown a readable stream has unread bytes:
  // the probe would peek one and say open.
  if (stream_ && !hangup) return false;
  return IsDescriptorClosed();
}

int SocketDispatcher::Close() {
  if (s_ == -1) return PhysicalSocket::ClosePhysical();  // a lookup may be pending
  // Must come before the descriptor is closed: the kernel may reuse its number at once, and Wait
  // would then poll someone else's file under this dispatcher.
  ss_->Remove(this);
  return PhysicalSocket::ClosePhysical();
}

// ---------------------------------------------------------------------------
// EventDispatcher

EventDispatcher::EventDispatcher(PhysicalSocketServer* ss)
    : ss_(ss), fSignaled_(false), in_pipe_(false), between_waits_(false), pollers_(0) {
  if (::pipe2(afd_, O_CLOEXEC) == 0) {
    // Signal writes and OnPreEvent reads while holding crit_, so neither end may block.
    SetNonBlocking(afd_[0]);
    SetNonBlocking(afd_[1]);
  } else {
    afd_[0] = afd_[1] = -1;  // never polled; Signal becomes a no-op
  }
  ss_->Add(this);
}

EventDispatcher::~EventDispatcher() {
  ss_->Remove(this);
  if (afd_[0] != -1) ::close(afd_[0]);
  if (afd_[1] != -1) ::close(afd_[1]);
}

// Repeated calls merge: once fSignaled_ is set, later ones return until OnPreEvent resets it, so
// the pipe holds at most one byte. While a thread is in poll, the byte is needed, as a mark in
// memory can't wake it.
void EventDispatcher::Signal() {
  CritScope cs(&crit_);
  if (fSignaled_ || afd_[1] == -1) return;
  if (pollers_ == 0) {
    // Nobody is blocked: the next poll finds the mark, the byte would only
    // cost a write and a read.
    fSignaled_ = true;
    // Remembers whether the mark came outside a serving pass, which decides in Wait between
    // returning at once and polling first.
    between_waits_ = !ss_->Serving();
    return;
  }
  const uint8_t b[1] = {0};
  // The flags are set after a successful write, so a failed one leaves the next Signal free to try
  // again.
  if (::write(afd_[1], b, sizeof(b)) == 1) {
    fSignaled_ = true;
    in_pipe_ = true;
  }
}

// Consumes the wake-up. The pipe is read only if a byte was written, and the lock makes a Signal
// that arrives later start a new mark.
void EventDispatcher::OnPreEvent(uint32_t ff) {
  CritScope cs(&crit_);
  if (fSignaled_) {
    if (in_pipe_) {
      uint8_t b[4];
      ssize_t n = ::read(afd_[0], b, sizeof(b));
      (void)n;
    }
    fSignaled_ = false;
    in_pipe_ = false;
    between_waits_ = false;
  }
}

// True means a mark is waiting and the caller must not block; the caller isn't counted then and
// must not call EndPoll. Otherwise the caller counts as polling, and a later Signal writes a byte.
// Check and count share the lock with Signal, so no wake-up falls between them.
bool EventDispatcher::BeginPoll() {
  CritScope cs(&crit_);
  if (fSignaled_ && !in_pipe_) return true;
  ++pollers_;
  return false;
}

void EventDispatcher::EndPoll() {
  CritScope cs(&crit_);
  --pollers_;
}

bool EventDispatcher::SignaledBetweenWaits() {
  CritScope cs(&crit_);
  return fSignaled_ && !in_pipe_ && between_waits_;
}

// ---------------------------------------------------------------------------
// FileDispatcher

FileDispatcher::FileDispatcher(int fd, PhysicalSocketServer* ss)
    : ss_(ss), fd_(fd), flags_(EVENT_READ) {
  ss_->Add(this);
  SetNonBlocking(fd_);
}

// Leaves the list; fd_ itself stays open.
FileDispatcher::~FileDispatcher() { ss_->Remove(this); }

// Unlike a socket, a file keeps its interest here, so it is reported again at the next pass while
// it stays ready.
void FileDispatcher::OnEvent(uint32_t ff, int err) {
  if (ff & EVENT_READ) SignalReadReady(this);
  if (ff & EVENT_WRITE) SignalWriteReady(this);
  if (ff & EVENT_CLOSE) SignalFileClosed(this, err);
}

// ---------------------------------------------------------------------------
// POSIX signal relay

namespace {
// Built at load, as the relay's pipe must exist before any handler is set.
PosixSignalHandler* const g_posix_relay = PosixSignalHandler::Instance();

// A signal handler receives just the number, so the relay has to be reached through its global
// instance.
void GlobalSignalHandler(int signum) { PosixSignalHandler::Instance()->OnPosixSignalReceived(signum); }
}  // namespace

PosixSignalHandler* PosixSignalHandler::Instance() {
  static PosixSignalHandler instance;
  return &instance;
}

PosixSignalHandler::PosixSignalHandler() {
  if (::pipe(afd_) == 0) {
    ::fcntl(afd_[0], F_SETFL, O_NONBLOCK);
    ::fcntl(afd_[1], F_SETFL, O_NONBLOCK);
  } else {
    afd_[0] = afd_[1] = -1;
  }
  for (int i = 0; i < kNumPosixSignals; ++i) received_signal_[i] = 0;
}

PosixSignalHandler::~PosixSignalHandler() {
  int fd1 = afd_[0];
  int fd2 = afd_[1];
  // Cleared before closing, so a signal arriving in between doesn't write to a closed descriptor
  // or to one whose number has been reused.
  afd_[0] = -1;
  afd_[1] = -1;
  if (fd1 != -1) ::close(fd1);
  if (fd2 != -1) ::close(fd2);
}

// Runs in signal context, hence no more than a flag and a write. The flag comes first, so whoever
// wakes on the byte finds it set. If the pipe is full, the write fails without blocking, and the
// bytes already there wake the poll.
void PosixSignalHandler::OnPosixSignalReceived(int signum) {
  if (signum < 0 || signum >= kNumPosixSignals) return;
  received_signal_[signum] = 1;
  const uint8_t b[1] = {0};
  if (afd_[1] != -1) {
    ssize_t n = ::write(afd_[1], b, sizeof(b));
    (void)n;
  }
}

bool PosixSignalHandler::IsSignalSet(int signum) const {
  return signum >= 0 && signum < kNumPosixSignals && received_signal_[signum] != 0;
}

void PosixSignalHandler::ClearSignal(int signum) {
  if (signum >= 0 && signum < kNumPosixSignals) received_signal_[signum] = 0;
}

PosixSignalDispatcher::PosixSignalDispatcher(PhysicalSocketServer* owner) : owner_(owner) {
  (void)g_posix_relay;
  owner_->Add(this);
}

PosixSignalDispatcher::~PosixSignalDispatcher() { owner_->Remove(this); }

int PosixSignalDispatcher::GetDescriptor() { return PosixSignalHandler::Instance()->GetDescriptor(); }

// Drains up to 16 bytes; if more are left, the pipe stays readable for the next pass. The flags,
// not the bytes, tell which signals came.
void PosixSignalDispatcher::OnPreEvent(uint32_t ff) {
  uint8_t b[16];
  ssize_t n = ::read(GetDescriptor(), b, sizeof(b));
  (void)n;
}

// Calls the handlers from the thread in Wait, outside signal context, so they aren't bound to
// async-signal-safe calls. A signal that came several times since the last pass is handled once.
void PosixSignalDispatcher::OnEvent(uint32_t ff, int err) {
  PosixSignalHandler* relay = PosixSignalHandler::Instance();
  for (int signum = 0; signum < PosixSignalHandler::kNumPosixSignals; ++signum) {
    if (!relay->IsSignalSet(signum)) continue;
    // Cleared before the handler runs, so the same signal arriving meanwhile is noted again.
    relay->ClearSignal(signum);
    auto it = handlers_.find(signum);
    if (it != handlers_.end()) it->second(signum);
  }
}

// ---------------------------------------------------------------------------
// PhysicalSocketServer

PhysicalSocketServer::PhysicalSocketServer()
    : fWait_(false), list_version_(0), polled_version_(~0ull), wait_depth_(0), serving_(0) {
  // The wake-up gets the address of fWait_, the flag that Wait loops on. It registers itself
  // through Add, so the list must already exist.
  signal_wakeup_ = new Signaler(this, &fWait_);
}

PhysicalSocketServer::~PhysicalSocketServer() {
  // Both dispatchers call Remove when destroyed, so they have to go while the list and its lock
  // are still alive.
  signal_dispatcher_.reset();
  delete signal_wakeup_;
}

Socket* PhysicalSocketServer::CreateSocket(int type) { return CreateSocket(AF_INET, type); }

Socket* PhysicalSocketServer::CreateSocket(int family, int type) {
  PhysicalSocket* socket = new PhysicalSocket(this);
  if (socket->Create(family, type)) return socket;
  delete socket;
  return nullptr;
}

AsyncSocket* PhysicalSocketServer::CreateAsyncSocket(int type) {
  return CreateAsyncSocket(AF_INET, type);
}

AsyncSocket* PhysicalSocketServer::CreateAsyncSocket(int family, int type) {
  SocketDispatcher* dispatcher = new SocketDispatcher(this);
  if (dispatcher->Create(family, type) && dispatcher->Initialize()) return dispatcher;
  delete dispatcher;
  return nullptr;
}

AsyncSocket* PhysicalSocketServer::WrapSocket(int s) {
  SocketDispatcher* dispatcher = new SocketDispatcher(s, this);
  if (dispatcher->Initialize()) return dispatcher;
  delete dispatcher;
  return nullptr;
}

AsyncFile* PhysicalSocketServer::CreateFile(int fd) { return new FileDispatcher(fd, this); }

// A duplicate is ignored and leaves the version alone, so the poll arrays aren't rebuilt for
// nothing.
void PhysicalSocketServer::Add(Dispatcher* pdispatcher) {
  CritScope cs(&crit_);
  if (std::find(dispatchers_.begin(), dispatchers_.end(), pdispatcher) == dispatchers_.end()) {
    dispatchers_.push_back(pdispatcher);
    ++list_version_;
  }
}

void PhysicalSocketServer::Remove(Dispatcher* pdispatcher) {
  CritScope cs(&crit_);
  auto it = std::find(dispatchers_.begin(), dispatchers_.end(), pdispatcher);
  if (it != dispatchers_.end()) {
    dispatchers_.erase(it);
    // Tells a Wait in progress that its positions no longer match the list.
    ++list_version_;
  }
}

size_t PhysicalSocketServer::DispatcherCount() {
  CritScope cs(&crit_);
  return dispatchers_.size();
}

void PhysicalSocketServer::WakeUp() { signal_wakeup_->Signal(); }

// Fills two parallel arrays, with (*fds)[i] belonging to (*polled)[i]. They are rebuilt when the
// version differs, but the requested events are read anew on each call, since handlers change them
// without touching the list. Without process_io only the wake-up is polled: with the wake-up first
// among three dispatchers, entries 1 and 2 keep descriptor -1. wakeup_at equals the size when no
// wake-up is listed.
uint64_t PhysicalSocketServer::LayOut(bool process_io, std::vector<Dispatcher*>* polled,
                                      std::vector<pollfd>* fds, uint64_t laid_out,
                                      size_t* wakeup_at) {
  CritScope cr(&crit_);
  if (laid_out != list_version_) {
    polled->assign(dispatchers_.begin(), dispatchers_.end());
    fds->resize(dispatchers_.size());
  }
  *wakeup_at = fds->size();
  for (size_t i = 0; i < polled->size(); ++i) {
    Dispatcher* pdispatcher = (*polled)[i];
    pollfd& p = (*fds)[i];
    p = pollfd{-1, 0, 0};  // poll skips a negative descriptor
    if (pdispatcher == signal_wakeup_) {
      *wakeup_at = i;
    } else if (!process_io) {
      continue;
    }
    int fd = pdispatcher->GetDescriptor();
    if (fd < 0) continue;
    uint32_t ff = pdispatcher->GetRequestedEvents();
    short events = 0;
    // POLLRDHUP tells a peer's shutdown apart from data (see the close probe).
    if (ff & (EVENT_READ | EVENT_ACCEPT)) events |= POLLIN | POLLRDHUP;
    if (ff & (EVENT_WRITE | EVENT_CONNECT)) events |= POLLOUT;
    // poll reports errors and hang-ups even when nothing is requested, so a dispatcher without
    // interest must keep -1 or it could end each poll at once.
    if (events == 0) continue;
    p.fd = fd;
    p.events = events;
  }
  return list_version_;
}

// Serves events until the time is up or a wake-up clears fWait_, and returns true for both. False
// means that poll failed for a reason other than an interrupting signal. Negative times other than
// kForever count as 0.
bool PhysicalSocketServer::Wait(int cmsWait, bool process_io) {
  const bool forever = cmsWait == kForever;
  const int64_t stop_ms = forever ? 0 : MonotonicMs() + std::max(cmsWait, 0);
  int remaining = forever ? -1 : std::max(cmsWait, 0);

  // A Wait nested in a handler must not disturb its caller's list.
  struct Depth {
    explicit Depth(int* depth) : depth_(depth) { ++*depth_; }
    ~Depth() { --*depth_; }
    int* depth_;
  } depth(&wait_depth_);
  std::vector<Dispatcher*> nested_polled;
  std::vector<pollfd> nested_fds;
  const bool outermost = wait_depth_ == 1;
  std::vector<Dispatcher*>& polled = outermost ? polled_ : nested_polled;
  std::vector<pollfd>& fds = outermost ? pollfds_ : nested_fds;
  // The outermost Wait keeps its arrays between calls and rebuilds them when the list has changed.
  // A nested one starts from a version that matches no list and so builds its own.
  uint64_t laid_out = outermost ? polled_version_ : ~0ull;

  fWait_ = true;
  while (fWait_) {
    size_t wakeup_at;
    laid_out = LayOut(process_io, &polled, &fds, laid_out, &wakeup_at);
    if (outermost) polled_version_ = laid_out;

    // A wake-up marked while nobody polled counts as a readable pipe.
    const bool marked = wakeup_at < fds.size() && fds[wakeup_at].fd >= 0 &&
                        signal_wakeup_->BeginPoll();
    // True exactly when BeginPoll has counted this thread, so that one EndPoll follows.
    const bool counted = wakeup_at < fds.size() && fds[wakeup_at].fd >= 0 && !marked;
    if (marked && remaining != 0 && signal_wakeup_->SignaledBetweenWaits()) {
      // A wake-up from between two waits (most often this thread's own post
      // of a message its queue has handed out since) ends this wait at once,
      // as its byte would, without a poll that could not block: the poll
      // would find what is ready a moment before the next wait's does. One
      // that came while a pass served events still gets its poll, so a
      // handler's wake-up ends the wait after a pass that serves what its
      // handling made ready.
      CritScope cr(&crit_);
      signal_wakeup_->OnPreEvent(EVENT_READ);
      signal_wakeup_->OnEvent(EVENT_READ, 0);
      return true;
    }
    // With a mark waiting, the poll just collects what else is ready and doesn't block.
    int n = ::poll(fds.data(), static_cast<nfds_t>(fds.size()), marked ? 0 : remaining);
    if (counted) signal_wakeup_->EndPoll();
    if (marked && n >= 0) {
      // Makes the mark look like a byte in the pipe. Raising n matters when nothing else is ready:
      // 0 becomes 1 and isn't taken for a timeout.
      fds[wakeup_at].revents |= POLLIN;
      ++n;
    }
    if (n < 0) {
      // After an interrupting signal the remaining time is worked out again and the loop polls
      // once more.
      if (errno != EINTR) return false;
    } else if (n == 0) {
      return true;
    } else {
      // Held while handlers run. A handler that closes a socket enters crit_ again through Remove
      // on the same thread, so the lock has to be recursive.
      CritScope cr(&crit_);
      struct Serving {
        explicit Serving(std::atomic<int>* count) : count_(count) { ++*count_; }
        ~Serving() { --*count_; }
        std::atomic<int>* count_;
      } serving(&serving_);
      // Walk the live list: handlers may close or delete dispatchers (and
      // so move later entries up); one skipped that way is still ready at
      // the next pass.
      for (size_t i = 0; i < dispatchers_.size(); ++i) {
        Dispatcher* pdispatcher = dispatchers_[i];
        size_t at = i;
        // The list has changed, so the index no longer fits and the entry is found by pointer. If
        // A, B, C were polled and A removes itself, C is now at 1 but its result is at 2. B, moved
        // to 0, waits for the next pass, and a dispatcher added meanwhile has no result yet.
        if (laid_out != list_version_) {
          auto found = std::find(polled.begin(), polled.end(), pdispatcher);
          if (found == polled.end()) continue;
          at = static_cast<size_t>(found - polled.begin());
        }
        pollfd& p = fds[at];
        short revents = p.revents;
        // Cleared when taken, so a result isn't served twice if the list shifts during the walk.
        p.revents = 0;
        // A handler may have closed this socket and opened another, in which case the result
        // belongs to the old descriptor.
        if (revents == 0 || p.fd != pdispatcher->GetDescriptor()) continue;

        // Errors and hang-ups count for both directions, because the next read or write is what
        // would meet them.
        const bool readable = (p.events & POLLIN) && (revents & (POLLIN | POLLERR | POLLHUP));
        const bool writable = (p.events & POLLOUT) && (revents & (POLLOUT | POLLERR | POLLHUP));
        // Every pending socket error raises POLLERR; without it SO_ERROR is 0.
        int errcode = 0;
        // Reading SO_ERROR also clears it in the kernel, so the value is kept and handed to
        // OnEvent. For something that isn't a socket the call fails and the code stays 0.
        if ((readable || writable) && (revents & POLLERR)) {
          socklen_t len = sizeof(errcode);
          if (::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &errcode, &len) != 0) errcode = 0;
        }
        uint32_t ff = 0;
        const uint32_t requested = pdispatcher->GetRequestedEvents();
        if (readable) {
          const bool hangup = (revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0;
          // Checked first, as a listener has no data and the recv probe makes no sense on it.
          if (requested & EVENT_ACCEPT)
            ff |= EVENT_ACCEPT;
          else if (errcode || pdispatcher->IsReadableDescriptorClosed(hangup))
            ff |= EVENT_CLOSE;
          else
            ff |= EVENT_READ;
        }
        if (writable) {
          // A connecting socket turns writable whether the attempt worked or not; the error code
          // decides. A refused connection carries ECONNREFUSED and becomes a close.
          if (requested & EVENT_CONNECT)
            ff |= errcode == 0 ? EVENT_CONNECT : EVENT_CLOSE;
          else
            ff |= EVENT_WRITE;
        }
        if (ff != 0) {
          pdispatcher->OnPreEvent(ff);
          pdispatcher->OnEvent(ff, errcode);
        }
      }
    }

    if (!forever) {
      // Measured against the fixed deadline, so time spent in handlers counts: after 30 ms of a
      // 100 ms wait, the next poll gets at most 70. A passed deadline gives 0, which allows one
      // more poll without blocking.
      int64_t left = stop_ms - MonotonicMs();
      remaining = left > 0 ? static_cast<int>(left) : 0;
    }
  }
  return true;
}

bool PhysicalSocketServer::InstallSignal(int signum, void (*handler)(int)) {
  struct sigaction act;
  ::memset(&act, 0, sizeof(act));
  if (sigemptyset(&act.sa_mask) != 0) return false;
  act.sa_handler = handler;
  // Interrupted calls such as a blocking read resume by themselves. poll isn't restarted and
  // returns EINTR, which Wait expects.
  act.sa_flags = SA_RESTART;
  return ::sigaction(signum, &act, nullptr) == 0;
}

// The default and ignore actions go straight to the kernel, and the dispatcher is dropped once no
// handler is left. Any other handler is kept in the dispatcher, while the kernel gets
// GlobalSignalHandler, so the handler itself runs from Wait.
bool PhysicalSocketServer::SetPosixSignalHandler(int signum, void (*handler)(int)) {
  if (handler == SIG_DFL || handler == SIG_IGN) {
    if (!InstallSignal(signum, handler)) return false;
    if (signal_dispatcher_) {
      signal_dispatcher_->ClearHandler(signum);
      if (!signal_dispatcher_->HasHandlers()) signal_dispatcher_.reset();
    }
    return true;
  }
  if (!signal_dispatcher_) signal_dispatcher_.reset(new PosixSignalDispatcher(this));
  // Recorded before the kernel is told, so even the first signal finds its handler.
  signal_dispatcher_->SetHandler(signum, handler);
  return InstallSignal(signum, &GlobalSignalHandler);
}

}  // namespace talk_base
