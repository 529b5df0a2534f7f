#include "GameLib/talk/base/sigslot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class Receiver : public sigslot::has_slots<> {
 public:
  Receiver(std::string name, Log* log) : name_(std::move(name)), log_(log) {}

  void OnZero() { log_->push_back(name_); }
  void OnOne(int v) { log_->push_back(name_ + std::to_string(v)); }

  void DisconnectSelf() {
    log_->push_back(name_);
    signal->disconnect(this);
  }
  void DisconnectOther() {
    log_->push_back(name_);
    signal->disconnect(other);
  }
  void DestroyOther() {
    log_->push_back(name_);
    owned_other.reset();
  }
  void ConnectOther() {
    log_->push_back(name_);
    signal->connect(other, &Receiver::OnZero);
  }
  void DestroySignal() {
    log_->push_back(name_);
    owned_signal.reset();
  }

  sigslot::signal0<>* signal = nullptr;
  Receiver* other = nullptr;
  std::unique_ptr<Receiver> owned_other;
  std::unique_ptr<sigslot::signal0<>> owned_signal;

 private:
  std::string name_;
  Log* log_;
};

TEST(Sigslot, EmitsInConnectionOrderAndTwiceForDoubleConnect) {
  Log log;
  sigslot::signal1<int> sig;
  sig(1);  // nothing connected: nothing happens
  Receiver a("a", &log), b("b", &log);
  sig.connect(&a, &Receiver::OnOne);
  sig.connect(&b, &Receiver::OnOne);
  sig.connect(&a, &Receiver::OnOne);
  sig(7);
  EXPECT_EQ(log, (Log{"a7", "b7", "a7"}));
}

TEST(Sigslot, DisconnectRemovesFirstAndKeepsRestRegistered) {
  Log log;
  sigslot::signal0<> sig;
  {
    Receiver a("a", &log);
    sig.connect(&a, &Receiver::OnZero);
    sig.connect(&a, &Receiver::OnZero);
    sig.disconnect(&a);
    sig();
    EXPECT_EQ(log, (Log{"a"}));
    Receiver stranger("x", &log);
    sig.disconnect(&stranger);  // not connected: nothing changes
  }
  // a's destruction must have removed the remaining connection.
  log.clear();
  sig();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(sig.is_empty());
}

TEST(Sigslot, SlotDisconnectingItselfDuringEmission) {
  Log log;
  sigslot::signal0<> sig;
  Receiver a("a", &log), b("b", &log), c("c", &log);
  a.signal = &sig;
  sig.connect(&b, &Receiver::OnZero);
  sig.connect(&a, &Receiver::DisconnectSelf);
  sig.connect(&c, &Receiver::OnZero);
  sig();
  sig();
  EXPECT_EQ(log, (Log{"b", "a", "c", "b", "c"}));
}

TEST(Sigslot, SlotDisconnectingOrDestroyingALaterOneDuringEmission) {
  Log log;
  sigslot::signal0<> sig;
  Receiver a("a", &log), b("b", &log);
  a.signal = &sig;
  a.other = &b;
  sig.connect(&a, &Receiver::DisconnectOther);
  sig.connect(&b, &Receiver::OnZero);  // the successor remembered while a runs
  sig();
  EXPECT_EQ(log, (Log{"a"}));

  log.clear();
  sigslot::signal0<> sig2;
  Receiver d("d", &log);
  d.owned_other = std::make_unique<Receiver>("e", &log);
  sig2.connect(&d, &Receiver::DestroyOther);
  sig2.connect(d.owned_other.get(), &Receiver::OnZero);
  sig2.connect(d.owned_other.get(), &Receiver::OnZero);
  Receiver f("f", &log);
  sig2.connect(&f, &Receiver::OnZero);
  sig2();  // e is freed before its turn: never called, never touched
  sig2();
  EXPECT_EQ(log, (Log{"d", "f", "d", "f"}));
}

TEST(Sigslot, ConnectDuringEmissionReachesOnlyNonLastRunner) {
  Log log;
  {
    sigslot::signal0<> sig;
    Receiver a("a", &log), b("b", &log), c("c", &log);
    a.signal = &sig;
    a.other = &c;
    sig.connect(&a, &Receiver::ConnectOther);
    sig.connect(&b, &Receiver::OnZero);
    sig();
    EXPECT_EQ(log, (Log{"a", "b", "c"}));
  }
  log.clear();
  {
    sigslot::signal0<> sig;
    Receiver a("a", &log), c("c", &log);
    a.signal = &sig;
    a.other = &c;
    sig.connect(&a, &Receiver::ConnectOther);
    sig();
    EXPECT_EQ(log, (Log{"a"}));
    log.clear();
    sig.disconnect(&a);
    sig();
    EXPECT_EQ(log, (Log{"c"}));
  }
}

TEST(Sigslot, DestroyingReceiverConnectedToThreeSignals) {
  Log log;
  sigslot::signal0<> s1, s2;
  sigslot::signal1<int> s3;
  Receiver keep("k", &log);
  {
    Receiver gone("g", &log);
    s1.connect(&gone, &Receiver::OnZero);
    s1.connect(&keep, &Receiver::OnZero);
    s1.connect(&gone, &Receiver::OnZero);
    s2.connect(&gone, &Receiver::OnZero);
    s3.connect(&gone, &Receiver::OnOne);
    s3.connect(&keep, &Receiver::OnOne);
  }
  s1();
  s2();
  s3(1);
  EXPECT_EQ(log, (Log{"k", "k1"}));
  EXPECT_TRUE(s2.is_empty());
}

TEST(Sigslot, DestroyingSignalFirstLeavesReceiversClean) {
  Log log;
  auto a = std::make_unique<Receiver>("a", &log);
  {
    sigslot::signal0<> sig;
    sig.connect(a.get(), &Receiver::OnZero);
  }
  a.reset();  // must not touch the destroyed signal (ASan would tell)
  SUCCEED();
}

TEST(Sigslot, SlotDestroyingItsOwnSignalEndsEmission) {
  Log log;
  Receiver a("a", &log), b("b", &log);
  a.owned_signal = std::make_unique<sigslot::signal0<>>();
  a.owned_signal->connect(&a, &Receiver::DestroySignal);
  a.owned_signal->connect(&b, &Receiver::OnZero);
  (*a.owned_signal)();
  EXPECT_EQ(log, (Log{"a"}));
  EXPECT_EQ(a.owned_signal, nullptr);
}

class Plain : public sigslot::has_slots<> {
 public:
  explicit Plain(Log* log) : log_(log) {}
  void OnZero() { log_->push_back("p"); }

 private:
  Log* log_;
};

TEST(Sigslot, CopyOfReceiverGetsSameConnections) {
  Log log;
  sigslot::signal0<> sig;
  Plain a(&log);
  sig.connect(&a, &Plain::OnZero);
  {
    Plain copy(a);
    sig();
    EXPECT_EQ(log, (Log{"p", "p"}));
  }
  log.clear();
  sig();
  EXPECT_EQ(log, (Log{"p"}));
}

}  // namespace
