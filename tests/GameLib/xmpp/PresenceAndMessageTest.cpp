/*
 * Checks the XML that presence and message tasks send, and the signals that incoming messages
 * raise. Some tests print the element from TranslateStatus directly; the task tests log a fake
 * connection in, fill and start a task, run the runner and read what reached the socket.
 * TakeWritten has to empty the buffer, because later comparisons expect just the newest stanza.
 * Incoming XML goes the other way, through the push task and its signals into a recorder's log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameLib/xmpp/MessageTasks.h"
#include "GameLib/xmpp/PresenceOutTask.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmlPrinter.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "tests/support/FakeXmppConnection.h"

namespace buzz {
namespace {

using testsupport::FakeXmppConnection;


Status LoginStatus() {
  Status status;
  status.jid = Jid(FakeXmppConnection::kBoundJid);
  status.available = true;
  status.status = "Available";
  status.priority = 0;
  status.show = Status::SHOW_ONLINE;
  status.know_capabilities = true;
  status.version = "1.0.0.67";
  return status;
}

// 2026-12-27 15:04:05 UTC.
const std::time_t kNow = 1798383845;

TEST(Presence, TheLoginPresence) {
  // The tests own the element that TranslateStatus returns, hence the unique_ptr. Passing the time
  // in keeps the stamp fixed: kNow prints as 20261227T15:04:05.
  std::unique_ptr<XmlElement> presence(PresenceOutTask::TranslateStatus(LoginStatus(), kNow));
  // The status also sets know_capabilities and version, yet no capabilities element is expected;
  // it appears in the test that sets announces_capabilities as well.
  EXPECT_EQ("<presence><status>Available</status><priority>0</priority>"
            "<x xmlns=\"jabber:x:delay\" stamp=\"20261227T15:04:05\"/></presence>",
            testsupport::PrintForWire(presence.get()));
}

// Being unavailable outweighs the other fields: status text, priority and delay stamp are all
// dropped, although the status still holds them.
TEST(Presence, UnavailableIsOnlyTheType) {
  Status status = LoginStatus();
  status.available = false;
  std::unique_ptr<XmlElement> presence(PresenceOutTask::TranslateStatus(status, kNow));
  EXPECT_EQ("<presence type=\"unavailable\"/>", testsupport::PrintForWire(presence.get()));
}

TEST(Presence, ShowWords) {
  struct Case {
    int show;
    const char* word;  // null: no show element
  };
  // Values 1 and 5 print no show element, and 42, which has no word of its own, falls back to away
  // just as 0 does.
  const Case cases[] = {{0, "away"}, {1, nullptr}, {2, "xa"},  {3, "away"},
                        {4, "dnd"},  {5, nullptr}, {6, "chat"}, {42, "away"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    Status status = LoginStatus();
    status.show = c.show;
    std::unique_ptr<XmlElement> presence(PresenceOutTask::TranslateStatus(status, kNow));
    const XmlElement* show = presence->FirstNamed(QN_SHOW);
    if (c.word) {
      // Stops here on a missing element, since the next line reads through the pointer.
      ASSERT_NE(nullptr, show);
      EXPECT_EQ(c.word, show->BodyText());
      EXPECT_EQ(QN_SHOW, presence->FirstElement()->Name());
    } else {
      EXPECT_EQ(nullptr, show);
    }
  }
}

TEST(Presence, NicknameAndCapabilitiesWhenAnnounced) {
  Status status = LoginStatus();
  status.nick = "Ann";
  status.announces_capabilities = true;
  status.voice_capability = true;
  status.video_capability = true;
  std::unique_ptr<XmlElement> presence(PresenceOutTask::TranslateStatus(status, kNow));
  const std::string text = testsupport::PrintForWire(presence.get());
  // Fixes the order status, nick, priority, capabilities. The search text stops after the
  // capabilities namespace, so attributes between it and ver are left open.
  EXPECT_NE(std::string::npos,
            text.find("<status>Available</status><nick xmlns=\"http://jabber.org/protocol/nick\">"
                      "Ann</nick><priority>0</priority><c xmlns=\"http://jabber.org/protocol/caps\""));
  EXPECT_NE(std::string::npos, text.find("ver=\"1.0.0.67\" ext=\"voice-v1 video-v1\"/><x "));
}

TEST(Presence, TaskSendsOnceAndEnds) {
  FakeXmppConnection c;
  c.LogIn();
  auto* task = new PresenceOutTask(c.client);
  ASSERT_EQ(XMPP_RETURN_OK, task->Send(LoginStatus()));
  task->Start();
  c.runner.RunTasks();
  // Position 0 means that nothing left from the log-in precedes the stanza. Send is given no time,
  // so the stamp's value can't be known here and the match ends before it.
  EXPECT_EQ(0u, c.socket->TakeWritten().find(
                    "<presence><status>Available</status><priority>0</priority><x "
                    "xmlns=\"jabber:x:delay\" stamp=\""));
  EXPECT_EQ(1u, c.runner.task_count());
}

// Compares the whole output for each builder. The flag picks the positive or negative type:
// SendSubscribe with true gives subscribe, SendSubscribed with false gives unsubscribed. The
// unsubscribed row also drops the /Tivoka resource from the address, while probe and subscribe
// keep it.
TEST(Presence, DirectedBuilders) {
  FakeXmppConnection c;
  c.LogIn();
  const Jid friendJid("f@tivoka.test/Tivoka");
  struct Case {
    const char* name;
    std::function<XmppReturnStatus(PresenceOutTask*)> build;
    const char* expected;
  };
  const Case cases[] = {
      {"probe", [&](PresenceOutTask* t) { return t->SendProbe(friendJid); },
       "<presence to=\"f@tivoka.test/Tivoka\" type=\"probe\"/>"},
      {"subscribe", [&](PresenceOutTask* t) { return t->SendSubscribe(friendJid, true); },
       "<presence to=\"f@tivoka.test/Tivoka\" type=\"subscribe\"/>"},
      {"unsubscribed", [&](PresenceOutTask* t) { return t->SendSubscribed(friendJid, false); },
       "<presence to=\"f@tivoka.test\" type=\"unsubscribed\"/>"},
      {"leave", [&](PresenceOutTask* t) { return t->SendLeaveRoom(Jid("r@muc.test/me")); },
       "<presence to=\"r@muc.test/me\" type=\"unavailable\"/>"},
      {"rejoin", [&](PresenceOutTask* t) { return t->SendRejoinRoom(Jid("r@muc.test/me"), "60"); },
       "<presence to=\"r@muc.test/me\"><x xmlns=\"http://jabber.org/protocol/muc\">"
       "<history seconds=\"60\"/></x></presence>"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    auto* task = new PresenceOutTask(c.client);
    ASSERT_EQ(XMPP_RETURN_OK, row.build(task));
    task->Start();
    c.runner.RunTasks();
    EXPECT_EQ(row.expected, c.socket->TakeWritten());
  }
}

// The ampersand in the body must leave as an entity, and a group message differs from a chat by
// its type and an added x child.
TEST(Message, OutgoingChatAndGroupMessages) {
  FakeXmppConnection c;
  c.LogIn();
  auto* chat = new MessageOutTask(c.client);
  ASSERT_EQ(XMPP_RETURN_OK, chat->Send(Jid("t1@table.tivoka.test"), "hi & bye"));
  chat->Start();
  c.runner.RunTasks();
  EXPECT_EQ("<message to=\"t1@table.tivoka.test\" type=\"chat\"><body>hi &amp; bye</body></message>",
            c.socket->TakeWritten());

  auto* group = new MessageOutTask(c.client);
  group->SendGroup(Jid("r@muc.test"), "all");
  group->Start();
  c.runner.RunTasks();
  EXPECT_EQ("<message to=\"r@muc.test\" type=\"groupchat\"><body>all</body>"
            "<x xmlns=\"jisp:x:jep-0038\"/></message>",
            c.socket->TakeWritten());
}

// Turns each signal into one line of text, so a row checks both which signal fired and its
// arguments. has_slots cuts the connections when the recorder is destroyed, which happens before
// the connection declared ahead of it goes away.
struct Received : public sigslot::has_slots<> {
  void OnMessage(const Jid& from, const std::string& text, MessageReceivedType kind, bool delayed) {
    log.push_back("message " + from.Str() + " [" + text + "] " + std::to_string(kind) +
                  (delayed ? " delayed" : ""));
  }
  void OnNormal(const Jid& from, const std::string& body, const std::string& subject) {
    log.push_back("normal " + from.Str() + " [" + body + "] [" + subject + "]");
  }
  // The line carries the stamp in place of the delayed flag.
  void OnDelayed(const Jid& from, const std::string& body, MessageReceivedType kind, bool delayed,
                 const std::string& stamp) {
    log.push_back("delayed " + from.Str() + " [" + body + "] " + std::to_string(kind) + " " +
                  stamp);
  }
  std::vector<std::string> log;
};

TEST(Message, IncomingKinds) {
  FakeXmppConnection c;
  c.LogIn();
  auto* push = new MessagePushTask(c.client, XmppEngine::HL_TYPE);
  Received received;
  push->SignalMessage.connect(&received, &Received::OnMessage);
  push->SignalNormalMessage.connect(&received, &Received::OnNormal);
  push->SignalDelayedMessage.connect(&received, &Received::OnDelayed);
  push->Start();
  c.runner.RunTasks();

  const std::string stanzas = "urn:ietf:params:xml:ns:xmpp-stanzas";
  struct Case {
    const char* name;
    std::string xml;
    const char* expected;  // null: nothing reported
  };
  // The number after the bracket is the kind, such as 1 for chat, 5 for bot chat or 9 for an
  // error. An error's text is put together from its parts: code 404, text "gone" and body "hi"
  // give error:404:gone:hi. Without a text child the error's own body is used and no colon follows
  // it, hence error:404:losthi. Without a code the word error stands in for it, hence
  // error:errorhi. An error type lacking an error child counts as a plain chat.
  const std::vector<Case> cases = {
      {"chat without body", "<message from=\"a@b.test\" type=\"chat\"><subject>s</subject></message>",
       nullptr},
      {"untyped", "<message from=\"a@b.test\"><body>hi</body></message>",
       "message a@b.test [hi] 1"},
      {"chat", "<message from=\"a@b.test/r\" type=\"chat\"><body>hi</body></message>",
       "message a@b.test/r [hi] 1"},
      {"bot chat", "<message from=\"a@b.test\" type=\"chat\"><body>hi</body><bot/></message>",
       "message a@b.test [hi] 5"},
      {"error with code and text",
       "<message from=\"a@b.test\" type=\"error\"><body>hi</body><error code=\"404\">"
       "<text xmlns=\"" + stanzas + "\">gone</text></error></message>",
       "message a@b.test [error:404:gone:hi] 9"},
      {"error with code, no text",
       "<message from=\"a@b.test\" type=\"error\"><body>hi</body><error code=\"404\">lost</error>"
       "</message>",
       "message a@b.test [error:404:losthi] 9"},
      {"error without code",
       "<message from=\"a@b.test\" type=\"error\"><body>hi</body><error/></message>",
       "message a@b.test [error:errorhi] 9"},
      {"bot error",
       "<message from=\"a@b.test\" type=\"error\"><error code=\"500\"/><bot/></message>",
       "message a@b.test [error:500:] 10"},
      {"error type without error child",
       "<message from=\"a@b.test\" type=\"error\"><body>hi</body></message>",
       "message a@b.test [hi] 1"},
      {"delayed with stamp",
       "<message from=\"a@b.test\"><body>old</body><x xmlns=\"jabber:x:delay\" "
       "stamp=\"20260101T10:00:00\"/></message>",
       "delayed a@b.test [old] 1 20260101T10:00:00"},
      {"delayed without stamp",
       "<message from=\"a@b.test\"><body>old</body><x xmlns=\"jabber:x:delay\"/></message>",
       "message a@b.test [old] 1 delayed"},
      {"groupchat body and subject",
       "<message from=\"r@muc.test/a\" type=\"groupchat\"><subject>s</subject><body>b</body>"
       "</message>",
       "message r@muc.test/a [b] 8"},
      {"groupchat body", "<message from=\"r@muc.test/a\" type=\"groupchat\"><body>b</body></message>",
       "message r@muc.test/a [b] 6"},
      {"groupchat subject",
       "<message from=\"r@muc.test\" type=\"groupchat\"><subject>s</subject></message>",
       "message r@muc.test [s] 7"},
      {"normal", "<message from=\"a@b.test\" type=\"normal\"><body>b</body></message>",
       "normal a@b.test [b] []"},
      {"no body, no subject", "<message from=\"a@b.test\"/>", nullptr},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    received.log.clear();
    c.socket->ServerSends(row.xml);
    c.runner.RunTasks();
    // Exactly one line is allowed, so a stanza that raised two signals would fail. The null case
    // needs its own branch, since a string can't be built from a null pointer.
    if (row.expected)
      EXPECT_EQ(std::vector<std::string>{row.expected}, received.log);
    else
      EXPECT_TRUE(received.log.empty());
  }
  // Presence is not a message: the push task leaves it alone.
  received.log.clear();
  c.socket->ServerSends("<presence from=\"a@b.test\"/>");
  c.runner.RunTasks();
  EXPECT_TRUE(received.log.empty());
  // Covers all the stanzas above: receiving them made the client write nothing back.
  EXPECT_EQ("", c.socket->TakeWritten());
}

}  // namespace
}  // namespace buzz
