#include <gtest/gtest.h>

#include "GameLib/talk/base/streamrelay.h"
#include "tests/GameLib/talk/base/StreamsTestSupport.h"

namespace talk_base {
namespace {

using testing_streams::ScriptedStream;

struct RelayListener : public sigslot::has_slots<> {
  void OnClosed(StreamRelay* relay, int error) { closes.push_back(error); }
  std::vector<int> closes;
};

struct CountListener : public sigslot::has_slots<> {
  void OnCount(size_t total) { totals.push_back(total); }
  std::vector<size_t> totals;
};

TEST(StreamRelay, MovesDataInBufferSizedFills) {
  auto* source = new ScriptedStream("0123456789");
  source->block_at_end_ = true;
  auto* sink = new ScriptedStream;
  StreamRelay relay(source, sink, 4);
  RelayListener listener;
  relay.SignalRelayClosed.connect(&listener, &RelayListener::OnClosed);
  relay.Circulate();
  EXPECT_EQ(sink->output_, "0123456789");
  EXPECT_EQ(sink->write_calls_, 3);  // 4, 4, 2
  EXPECT_TRUE(listener.closes.empty());
}

TEST(StreamRelay, HeldByteGoesOutOnTheSinksNextWriteEvent) {
  auto* source = new ScriptedStream("abcd");
  source->block_at_end_ = true;
  auto* sink = new ScriptedStream;
  sink->write_budget_ = 3;
  StreamRelay relay(source, sink, 4);
  relay.Circulate();
  EXPECT_EQ(sink->output_, "abc");
  sink->write_budget_ = static_cast<size_t>(-1);
  source->input_ += "ef";
  sink->SignalStreamEvent(sink, STREAM_EVENT_WRITE, 0);
  EXPECT_EQ(sink->output_, "abcdef");

  // The other direction works the same way.
  sink->input_ = "back";
  sink->block_at_end_ = true;
  sink->SignalStreamEvent(sink, STREAM_EVENT_READ, 0);
  EXPECT_EQ(source->output_, "back");
}

TEST(StreamRelay, CloseEventClosesBothAndReportsItsError) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    auto* first = new ScriptedStream;
    first->block_at_end_ = true;
    auto* second = new ScriptedStream;
    second->block_at_end_ = true;
    StreamRelay relay(first, second, 8);
    RelayListener listener;
    relay.SignalRelayClosed.connect(&listener, &RelayListener::OnClosed);
    ScriptedStream* closing = which == 0 ? first : second;
    closing->state_ = STREAM_CLOSED;
    closing->SignalStreamEvent(closing, STREAM_EVENT_CLOSE, 104);
    EXPECT_EQ(listener.closes, std::vector<int>{104});
    EXPECT_EQ(first->close_calls_, 1);
    EXPECT_EQ(second->close_calls_, 1);
    // Closed relays no longer listen.
    first->SignalStreamEvent(first, STREAM_EVENT_READ, 0);
    EXPECT_EQ(listener.closes.size(), 1u);
  }
}

TEST(StreamRelay, TransferErrorClosesWithTheTransfersCode) {
  auto* source = new ScriptedStream("data");
  auto* sink = new ScriptedStream;
  sink->writes_before_error_ = 0;
  StreamRelay relay(source, sink, 8);
  RelayListener listener;
  relay.SignalRelayClosed.connect(&listener, &RelayListener::OnClosed);
  relay.Circulate();
  EXPECT_EQ(listener.closes, std::vector<int>{77});
  EXPECT_EQ(source->state_, STREAM_CLOSED);
}

TEST(StreamCounter, ReportsTheRunningTotalAfterEveryTransfer) {
  auto* inner = new ScriptedStream(std::string(12, 'x'));
  StreamCounter counter(inner);
  CountListener listener;
  counter.SignalByteCount.connect(&listener, &CountListener::OnCount);
  char buf[16];
  counter.Read(buf, 5, nullptr, nullptr);
  counter.Read(buf, 7, nullptr, nullptr);
  inner->read_error_ = 3;
  EXPECT_EQ(counter.Read(buf, 7, nullptr, nullptr), STREAM_ERROR);
  size_t written = 0;
  EXPECT_EQ(counter.Write("abc", 3, &written, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(listener.totals, (std::vector<size_t>{5, 12, 12, 15}));
}

}  // namespace
}  // namespace talk_base
