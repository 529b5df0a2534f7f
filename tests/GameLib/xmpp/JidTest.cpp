/*
 * Checks how an XMPP address is split, prepared, compared and hashed. Text goes through one
 * constructor and ready-made parts through another; both prepare the parts by the same rules, and
 * any bad part makes the whole address equal to JID_EMPTY. Most tests are tables whose rows sit on
 * both sides of a limit, so a change of rule shows up in a named row. The static preparation
 * functions are also called directly at the end, to test each part's rules without the splitting.
 */
#include "GameLib/xmpp/Jid.h"

#include <gtest/gtest.h>

#include <string>

#include "GameLib/xmpp/XmppConstants.h"

namespace buzz {
namespace {

TEST(JidTest, ParsingAndPreparation) {
  // The two lengths lie on either side of the limit for one domain label: 63 is taken, 64 refused.
  const std::string label63(63, 'a');
  const std::string label64(64, 'a');
  // The first '/' ends the address before '@' is looked for, so "table/seat@4" has domain "table"
  // and resource "seat@4", not a node. Node and domain are turned to lower case for ASCII letters
  // only: the bytes C3 89 stay as they are. The resource keeps its case. A node may have 1023
  // bytes but not 1024.
  struct Case {
    std::string text;
    bool valid;
    std::string node, domain, resource;
  } cases[] = {
      {"Alice@Example.COM/Home Phone", true, "alice", "example.com", "Home Phone"},
      {"game.example.com", true, "", "game.example.com", ""},
      {"table/seat@4", true, "", "table", "seat@4"},
      {"a@b/c/d@e", true, "a", "b", "c/d@e"},
      {"@example.com", true, "", "example.com", ""},
      {"u@h\xC3\xA9.example", true, "u", "h\xC3\xA9.example", ""},
      {"\xC3\x89ve@x", true, "\xC3\x89ve", "x", ""},
      {"n\x18@x", true, "n\x18", "x", ""},
      {"n@" + label63 + ".com", true, "n", label63 + ".com", ""},
      {"", false, "", "", ""},
      {"user@", false, "", "", ""},
      {"user@/res", false, "", "", ""},
      {"/res", false, "", "", ""},
      {"bad user@x", false, "", "", ""},
      {"bad:user@x", false, "", "", ""},
      {"u@under_score.com", false, "", "", ""},
      {"u@two..dots", false, "", "", ""},
      {"u@-lead.com", false, "", "", ""},
      {"u@trail-.com", false, "", "", ""},
      {"u@trailing.", false, "", "", ""},
      {"u@.leading", false, "", "", ""},
      {"u@" + label64 + ".com", false, "", "", ""},
      {"u@x/ctl\x01", false, "", "", ""},
      {"u@x/del\x7F", false, "", "", ""},
      {std::string(1024, 'n') + "@x", false, "", "", ""},
      {std::string(1023, 'n') + "@x", true, std::string(1023, 'n'), "x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Jid jid(c.text);
    EXPECT_EQ(c.valid, jid.IsValid());
    EXPECT_EQ(c.node, jid.node());
    EXPECT_EQ(c.domain, jid.domain());
    EXPECT_EQ(c.resource, jid.resource());
    // A refused address keeps none of its parts, even those that were fine by themselves:
    // "u@two..dots" also loses its node.
    if (!c.valid) {
      EXPECT_EQ(JID_EMPTY, jid);
      EXPECT_EQ("", jid.Str());
    }
  }
  EXPECT_EQ("alice@example.com/Home Phone", Jid("Alice@Example.COM/Home Phone").Str());
  EXPECT_EQ("game.example.com", Jid("game.example.com").Str());
}

// Each byte the node may not hold, through both constructors. In the text
// form '@' and '/' end the node before it is prepared, so only the parts
// constructor can hand them to it.
TEST(JidTest, EveryProhibitedNodeByteIsRefusedThroughBothConstructors) {
  std::string prohibited;
  // Added byte by byte because a zero in a string literal would end it. The run stops at 0x17;
  // 0x18 is allowed and is tested below.
  for (int byte = 0x00; byte <= 0x17; ++byte) prohibited.push_back(static_cast<char>(byte));
  prohibited += " \"&'/:<>@\x7F";
  for (char c : prohibited) {
    // Adding c as a char keeps a zero byte inside the node, where a C string would be cut short.
    const std::string node = std::string("ab") + c + "cd";
    SCOPED_TRACE("byte " + std::to_string(static_cast<unsigned char>(c)));
    EXPECT_FALSE(Jid(node, "example.com", "r").IsValid());
    EXPECT_EQ(JID_EMPTY, Jid(node, "example.com", "r"));
    if (c != '@' && c != '/') {
      EXPECT_EQ(JID_EMPTY, Jid(node + "@example.com/r"));
    }
  }
  // Their neighbours stay, unchanged.
  const std::string allowed = "\x18\x1F!#$%()*+,-.;=?[\\]^_`{|}~\x80\xFF";
  for (char c : allowed) {
    const std::string node = std::string("ab") + c + "cd";
    // Without the cast, 0x80 would be shown as -128 where char is signed.
    SCOPED_TRACE("byte " + std::to_string(static_cast<unsigned char>(c)));
    EXPECT_EQ(node, Jid(node, "example.com", "r").node());
    EXPECT_EQ(node, Jid(node + "@example.com/r").node());
  }
}

TEST(JidTest, FromPartsAndSpecial) {
  EXPECT_EQ("bob@x.org/r", Jid("BOB", "X.org", "r").Str());
  EXPECT_FALSE(Jid("bob", "", "r").IsValid());
  EXPECT_FALSE(Jid("b b", "x.org", "").IsValid());

  // The flag true stores the text as the node without preparing it, so capital and space survive.
  // Such an address is neither valid nor equal to JID_EMPTY, so the two checks are not
  // interchangeable.
  Jid special(true, "Raw Node");
  EXPECT_FALSE(special.IsValid());
  EXPECT_EQ("Raw Node", special.node());
  EXPECT_EQ("", special.Str());
  EXPECT_NE(JID_EMPTY, special);
  EXPECT_EQ(JID_EMPTY, Jid(false, "ignored"));
}

TEST(JidTest, BareFormsAndKinds) {
  Jid full("a@b.c/r");
  Jid bare = full.BareJid();
  EXPECT_EQ("a@b.c", bare.Str());
  EXPECT_TRUE(bare.IsBare());
  EXPECT_FALSE(full.IsBare());
  EXPECT_TRUE(full.IsFull());
  EXPECT_FALSE(bare.IsFull());

  Jid bareAgain = bare.BareJid();  // shares data: equal by pointer and by value
  EXPECT_EQ(bare, bareAgain);
  EXPECT_EQ(0, bare.Compare(bareAgain));

  // An empty address counts as bare, so IsBare() alone does not show that there is an address.
  EXPECT_TRUE(JID_EMPTY.IsBare());
  EXPECT_FALSE(JID_EMPTY.IsValid());
  EXPECT_FALSE(JID_EMPTY.IsFull());
  EXPECT_EQ(JID_EMPTY, JID_EMPTY.BareJid());
  EXPECT_EQ("", JID_EMPTY.Str());
  // Taking the bare form of a special address loses its raw node.
  EXPECT_EQ(JID_EMPTY, Jid(true, "x").BareJid());
}

TEST(JidTest, ComparisonTable) {
  struct Case {
    Jid a, b;
    bool equal, bareEquals;
    // Equal up to the resource, the first pair still has an order: "one" sorts before "two", which
    // gives -1, while BareEquals() holds.
    int order;  // sign of a.Compare(b)
  } cases[] = {
      {Jid("Alice@Example.com/one"), Jid("alice@example.COM/two"), false, true, -1},
      {Jid("alice@example.com/r"), Jid("alice@example.com/r"), true, true, 0},
      {Jid("alice@example.com"), Jid("bob@example.com"), false, false, -1},
      {Jid("b@a.com"), Jid("a@z.com"), false, false, 1},  // nodes first
      {Jid("a@x"), Jid("a@xy"), false, false, -1},         // shorter first
      {JID_EMPTY, Jid("a@x"), false, false, -1},
      {Jid("a@x"), JID_EMPTY, false, false, 1},
      {JID_EMPTY, Jid(), true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a.Str() + " vs " + c.b.Str());
    EXPECT_EQ(c.equal, c.a == c.b);
    EXPECT_EQ(!c.equal, c.a != c.b);
    EXPECT_EQ(c.bareEquals, c.a.BareEquals(c.b));
    int order = c.a.Compare(c.b);
    // Only the sign of Compare() is relied on, so a difference such as 7 becomes 1 and -3 becomes
    // -1.
    EXPECT_EQ(c.order, (order > 0) - (order < 0));
  }
}

TEST(JidTest, SharingAndHash) {
  // One letter per part keeps the hash easy to follow: n is 110, d is 100 and r is 114, so 110 * 5
  // + 100 = 650 and 650 * 5 + 114 = 3364. The separators '@' and '/' do not count.
  Jid a("n@d/r");
  Jid copy = a;
  copy = copy;  // self-assignment keeps the data
  EXPECT_EQ("n@d/r", copy.Str());
  Jid other;
  other = a;
  EXPECT_EQ(a, other);
  // hash = hash * 5 + byte over node, domain and resource.
  EXPECT_EQ(((uint32_t('n') * 5 + 'd') * 5) + 'r', a.ComputeLameHash());
  // With no bytes to add, the hash keeps its starting value of zero.
  EXPECT_EQ(0u, JID_EMPTY.ComputeLameHash());
}

TEST(JidTest, EachPartIsPreparedOnItsOwn) {
  using Prep = bool (*)(const std::string&, std::string*);
  // All four functions share one signature, so a row can name its function by pointer. The rows
  // also show where empty text is allowed: in a node or resource, but not in a domain label.
  struct Case {
    const char* part;
    Prep prep;
    std::string text;
    bool valid;
    std::string prepared;
  } cases[] = {
      {"node", &Jid::prepNode, "Alice", true, "alice"},
      {"node", &Jid::prepNode, "", true, ""},
      {"node", &Jid::prepNode, "a@b", false, ""},
      {"label", &Jid::prepDomainLabel, "Game-1", true, "game-1"},
      {"label", &Jid::prepDomainLabel, "", false, ""},
      {"label", &Jid::prepDomainLabel, "a.b", false, ""},
      {"label", &Jid::prepDomainLabel, "-a", false, ""},
      {"domain", &Jid::prepDomain, "Game.Tivoka.TEST", true, "game.tivoka.test"},
      {"domain", &Jid::prepDomain, "a..b", false, ""},
      {"resource", &Jid::prepResource, "Tivoka Phone", true, "Tivoka Phone"},
      {"resource", &Jid::prepResource, "", true, ""},
      {"resource", &Jid::prepResource, "r\x7F", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " " + c.text);
    // Filled beforehand so that a function that appends, or leaves the string alone for empty
    // input, fails the comparison.
    std::string prepared = "left over";
    EXPECT_EQ(c.valid, c.prep(c.text, &prepared));
    // The output after a refusal is not part of the check, so callers should go by the returned
    // value.
    if (c.valid) {
      EXPECT_EQ(c.prepared, prepared);
    }
  }
}

}  // namespace
}  // namespace buzz
