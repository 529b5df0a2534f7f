// Signals and slots: a signal is a member of the emitting object; objects that
// derive from has_slots connect member functions to it and are called,
// synchronously and in connection order, when the signal is emitted.
//
// Both sides remember each other, so destroying either one removes every
// connection between them. An emission may disconnect (or destroy) any
// receiver, and even destroy the signal itself: connections removed while an
// emission runs are only blanked and are swept once the outermost emission
// has finished, so a removed slot is never called again and never touched
// after it has been freed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <set>

namespace sigslot {

// The only policy in use: nothing is locked, a signal and its receivers live
// on one thread.
class single_threaded {
 public:
  virtual ~single_threaded() = default;
  virtual void lock() {}
  virtual void unlock() {}
};

template <class mt_policy = single_threaded>
class has_slots;

template <class mt_policy = single_threaded>
class lock_block {
 public:
  explicit lock_block(mt_policy* mtx) : m_mutex(mtx) { m_mutex->lock(); }
  ~lock_block() { m_mutex->unlock(); }

 private:
  mt_policy* m_mutex;
};

template <class mt_policy = single_threaded>
class _signal_base : public mt_policy {
 public:
  virtual void slot_disconnect(has_slots<mt_policy>* pslot) = 0;
  virtual void slot_duplicate(const has_slots<mt_policy>* poldslot,
                              has_slots<mt_policy>* pnewslot) = 0;
};

template <class mt_policy>
class has_slots : public mt_policy {
 public:
  using sender_set = std::set<_signal_base<mt_policy>*>;

  has_slots() = default;

  // A copy receives the same connections as the original.
  has_slots(const has_slots& other) : mt_policy() {
    lock_block<mt_policy> lock(this);
    for (_signal_base<mt_policy>* sender : other.m_senders) {
      sender->slot_duplicate(&other, this);
      m_senders.insert(sender);
    }
  }

  has_slots& operator=(const has_slots&) = delete;

  ~has_slots() override { disconnect_all(); }

  void signal_connect(_signal_base<mt_policy>* sender) {
    lock_block<mt_policy> lock(this);
    m_senders.insert(sender);
  }

  void signal_disconnect(_signal_base<mt_policy>* sender) {
    lock_block<mt_policy> lock(this);
    m_senders.erase(sender);
  }

  void disconnect_all() {
    lock_block<mt_policy> lock(this);
    // Take the set first: slot_disconnect never calls back, but a fresh set
    // keeps this safe against any re-entry.
    sender_set senders;
    senders.swap(m_senders);
    for (_signal_base<mt_policy>* sender : senders) sender->slot_disconnect(this);
  }

 private:
  sender_set m_senders;
};

template <class mt_policy, class... Args>
class _connection_base {
 public:
  virtual ~_connection_base() = default;
  virtual has_slots<mt_policy>* getdest() const = 0;
  virtual void emit(Args... args) = 0;
  virtual _connection_base* clone() = 0;
  virtual _connection_base* duplicate(has_slots<mt_policy>* pnewdest) = 0;
};

template <class dest_type, class mt_policy, class... Args>
class _connection : public _connection_base<mt_policy, Args...> {
 public:
  using method = void (dest_type::*)(Args...);

  _connection(dest_type* pobject, method pmemfun) : m_pobject(pobject), m_pmemfun(pmemfun) {}

  has_slots<mt_policy>* getdest() const override { return m_pobject; }
  void emit(Args... args) override { (m_pobject->*m_pmemfun)(args...); }
  _connection_base<mt_policy, Args...>* clone() override {
    return new _connection(*this);
  }
  // Called while a copy of the object is still being built (from the
  // has_slots copy constructor), so the new target is not yet a dest_type:
  // reach it by the base's offset rather than a checked downcast.
  _connection_base<mt_policy, Args...>* duplicate(has_slots<mt_policy>* pnewdest) override {
    const std::ptrdiff_t offset =
        reinterpret_cast<char*>(static_cast<has_slots<mt_policy>*>(m_pobject)) -
        reinterpret_cast<char*>(m_pobject);
    return new _connection(
        reinterpret_cast<dest_type*>(reinterpret_cast<char*>(pnewdest) - offset), m_pmemfun);
  }

 private:
  dest_type* m_pobject;
  method m_pmemfun;
};

// The connection list and everything but emission, shared by every arity.
template <class mt_policy, class... Args>
class _signal_base_n : public _signal_base<mt_policy> {
 public:
  using connection = _connection_base<mt_policy, Args...>;
  using connections_list = std::list<connection*>;

  _signal_base_n() = default;

  _signal_base_n(const _signal_base_n& other) : _signal_base<mt_policy>() {
    lock_block<mt_policy> lock(this);
    for (connection* conn : other.m_connected_slots) {
      if (!conn) continue;
      conn->getdest()->signal_connect(this);
      m_connected_slots.push_back(conn->clone());
    }
  }

  _signal_base_n& operator=(const _signal_base_n&) = delete;

  ~_signal_base_n() override {
    disconnect_all();
    // Tell running emissions of this signal that it is gone.
    for (emission* e = m_emissions; e; e = e->outer) e->signal_destroyed = true;
  }

  bool is_empty() const {
    for (connection* conn : m_connected_slots)
      if (conn) return false;
    return true;
  }

  void disconnect_all() {
    lock_block<mt_policy> lock(this);
    for (auto it = m_connected_slots.begin(); it != m_connected_slots.end(); ++it) {
      connection* conn = *it;
      if (!conn) continue;
      conn->getdest()->signal_disconnect(this);
      forget(it);
    }
    sweep();
  }

  // Removes the first connection to pclass; the signal stays in the object's
  // sender set while further connections to it remain, so the object's
  // destruction still finds them.
  void disconnect(has_slots<mt_policy>* pclass) {
    lock_block<mt_policy> lock(this);
    auto it = std::find_if(m_connected_slots.begin(), m_connected_slots.end(),
                           [pclass](connection* c) { return c && c->getdest() == pclass; });
    if (it == m_connected_slots.end()) return;
    forget(it);
    sweep();
    if (!connected_to(pclass)) pclass->signal_disconnect(this);
  }

  void slot_disconnect(has_slots<mt_policy>* pslot) override {
    lock_block<mt_policy> lock(this);
    for (auto it = m_connected_slots.begin(); it != m_connected_slots.end(); ++it)
      if (*it && (*it)->getdest() == pslot) forget(it);
    sweep();
  }

  void slot_duplicate(const has_slots<mt_policy>* oldtarget,
                      has_slots<mt_policy>* newtarget) override {
    lock_block<mt_policy> lock(this);
    // Only the connections present now: the list grows while we walk it.
    auto end = m_connected_slots.end();
    std::list<connection*> added;
    for (auto it = m_connected_slots.begin(); it != end; ++it)
      if (*it && (*it)->getdest() == oldtarget) added.push_back((*it)->duplicate(newtarget));
    m_connected_slots.splice(m_connected_slots.end(), added);
  }

 protected:
  // One per running emission, on the emitter's stack (no allocation).
  struct emission {
    emission* outer;
    bool signal_destroyed;
  };

  void append(connection* conn) {
    lock_block<mt_policy> lock(this);
    m_connected_slots.push_back(conn);
    conn->getdest()->signal_connect(this);
  }

  void emit_all(Args... args) {
    this->lock();
    emission self{m_emissions, false};
    m_emissions = &self;
    auto it = m_connected_slots.begin();
    while (it != m_connected_slots.end()) {
      // The successor is taken before the call: a connection appended while
      // the last one runs waits for the next emission. Nodes are never
      // erased during an emission, so the iterator stays valid.
      auto next = std::next(it);
      if (connection* conn = *it) {
        conn->emit(args...);
        if (self.signal_destroyed) return;  // a slot destroyed this signal
      }
      it = next;
    }
    m_emissions = self.outer;
    sweep();
    this->unlock();
  }

 private:
  bool connected_to(has_slots<mt_policy>* pclass) const {
    for (connection* conn : m_connected_slots)
      if (conn && conn->getdest() == pclass) return true;
    return false;
  }

  // Frees a connection but keeps its node while an emission may be standing
  // on it.
  void forget(typename connections_list::iterator it) {
    delete *it;
    *it = nullptr;
  }

  void sweep() {
    if (m_emissions) return;
    m_connected_slots.remove(nullptr);
  }

  connections_list m_connected_slots;
  emission* m_emissions = nullptr;
};

template <class mt_policy = single_threaded>
using _signal_base0 = _signal_base_n<mt_policy>;
template <class a1, class mt_policy = single_threaded>
using _signal_base1 = _signal_base_n<mt_policy, a1>;
template <class a1, class a2, class mt_policy = single_threaded>
using _signal_base2 = _signal_base_n<mt_policy, a1, a2>;
template <class a1, class a2, class a3, class mt_policy = single_threaded>
using _signal_base3 = _signal_base_n<mt_policy, a1, a2, a3>;
template <class a1, class a2, class a3, class a4, class mt_policy = single_threaded>
using _signal_base4 = _signal_base_n<mt_policy, a1, a2, a3, a4>;
template <class a1, class a2, class a3, class a4, class a5, class mt_policy = single_threaded>
using _signal_base5 = _signal_base_n<mt_policy, a1, a2, a3, a4, a5>;

template <class mt_policy = single_threaded>
using _connection_base0 = _connection_base<mt_policy>;
template <class a1, class mt_policy = single_threaded>
using _connection_base1 = _connection_base<mt_policy, a1>;
template <class a1, class a2, class mt_policy = single_threaded>
using _connection_base2 = _connection_base<mt_policy, a1, a2>;
template <class a1, class a2, class a3, class mt_policy = single_threaded>
using _connection_base3 = _connection_base<mt_policy, a1, a2, a3>;
template <class a1, class a2, class a3, class a4, class mt_policy = single_threaded>
using _connection_base4 = _connection_base<mt_policy, a1, a2, a3, a4>;
template <class a1, class a2, class a3, class a4, class a5, class mt_policy = single_threaded>
using _connection_base5 = _connection_base<mt_policy, a1, a2, a3, a4, a5>;

template <class dest_type, class mt_policy = single_threaded>
using _connection0 = _connection<dest_type, mt_policy>;
template <class dest_type, class a1, class mt_policy = single_threaded>
using _connection1 = _connection<dest_type, mt_policy, a1>;
template <class dest_type, class a1, class a2, class mt_policy = single_threaded>
using _connection2 = _connection<dest_type, mt_policy, a1, a2>;
template <class dest_type, class a1, class a2, class a3, class mt_policy = single_threaded>
using _connection3 = _connection<dest_type, mt_policy, a1, a2, a3>;
template <class dest_type, class a1, class a2, class a3, class a4,
          class mt_policy = single_threaded>
using _connection4 = _connection<dest_type, mt_policy, a1, a2, a3, a4>;

// The signal of one arity: connect and emit.
template <class mt_policy, class... Args>
class _signal_n : public _signal_base_n<mt_policy, Args...> {
 public:
  template <class desttype>
  void connect(desttype* pclass, void (desttype::*pmemfun)(Args...)) {
    this->append(new _connection<desttype, mt_policy, Args...>(pclass, pmemfun));
  }

  void emit(Args... args) { this->emit_all(args...); }
  void operator()(Args... args) { this->emit_all(args...); }
};

template <class mt_policy = single_threaded>
class signal0 : public _signal_n<mt_policy> {};

template <class a1, class mt_policy = single_threaded>
class signal1 : public _signal_n<mt_policy, a1> {};

template <class a1, class a2, class mt_policy = single_threaded>
class signal2 : public _signal_n<mt_policy, a1, a2> {};

template <class a1, class a2, class a3, class mt_policy = single_threaded>
class signal3 : public _signal_n<mt_policy, a1, a2, a3> {};

template <class a1, class a2, class a3, class a4, class mt_policy = single_threaded>
class signal4 : public _signal_n<mt_policy, a1, a2, a3, a4> {};

template <class a1, class a2, class a3, class a4, class a5, class mt_policy = single_threaded>
class signal5 : public _signal_n<mt_policy, a1, a2, a3, a4, a5> {};

}  // namespace sigslot
