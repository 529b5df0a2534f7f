/*
 * Tests how qualified names are stored, split, joined and compared. Interned names share one
 * counted slot in a process-wide table, while other names get counted data of their own, so the
 * tests read reference counts as well as values. The count checks need the test names to have no
 * holders elsewhere.
 */
#include "GameLib/xmpp/QName.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GameLib/xmpp/XmppConstants.h"

namespace buzz {
namespace {

// Interned from a test, as a start-up name would be.
const QName kInternedA(true, "test:qname", "alpha");

TEST(QNameTest, InternedNamesShareOneSlotAndCountEachHolder) {
  QName first(true, std::string("test:qname"), std::string("alpha"));
  EXPECT_TRUE(first.IsInternedForTesting());
  int32_t count = kInternedA.RefCountForTesting();
  // The table's own reference, kInternedA and first.
  EXPECT_EQ(3, count);
  {
    QName lookedUp("test:qname", "alpha");  // look-up only finds the slot
    QName copy(lookedUp);
    EXPECT_TRUE(lookedUp.IsInternedForTesting());
    EXPECT_EQ(count + 2, kInternedA.RefCountForTesting());
  }
  EXPECT_EQ(count, kInternedA.RefCountForTesting());
}

TEST(QNameTest, UnknownNamesLiveOnTheHeapAndCompareByValue) {
  QName a("test:qname", "never-declared");
  // Built apart from a, so equality here can't come from shared data.
  QName b(false, "test:qname", std::string("never-declared"));
  EXPECT_FALSE(a.IsInternedForTesting());
  EXPECT_EQ(1, a.RefCountForTesting());
  EXPECT_EQ(a, b);
  EXPECT_EQ(0, a.Compare(b));
  {
    QName copy(a);
    EXPECT_EQ(2, a.RefCountForTesting());
  }
  EXPECT_EQ(1, a.RefCountForTesting());
  a = a;  // self-assignment keeps the data alive
  EXPECT_EQ("never-declared", a.LocalPart());
}

TEST(QNameTest, MergedFormsRoundTrip) {
  struct Case {
    std::string merged;
    std::string ns;
    std::string local;
  } cases[] = {
      {"jabber:client:iq", "jabber:client", "iq"},
      {"jabber:iq:roster:query", "jabber:iq:roster", "query"},
      {"plain", "", "plain"},
      {"ends:", "ends", ""},
  };
  // The split is at the last colon: jabber:iq:roster:query gives jabber:iq:roster and query.
  // Without a colon the namespace is empty, and joining then adds no colon either.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.merged);
    QName name(c.merged);
    EXPECT_EQ(c.ns, name.Namespace());
    EXPECT_EQ(c.local, name.LocalPart());
    EXPECT_EQ(c.merged, name.Merged());
    EXPECT_EQ(name, QName(name.Merged()));
  }
  EXPECT_EQ(QN_IQ, QName(Constants::ns_client() + ":iq"));
  EXPECT_EQ("iq", QName(false, "", "iq").Merged());
}

TEST(QNameTest, EqualityAndOrdering) {
  EXPECT_EQ(QName(), QN_EMPTY);
  EXPECT_NE(QN_EMPTY, QN_XMLNS);
  EXPECT_NE(QName(false, "a", "x"), QName(false, "b", "x"));

  // Local parts are compared first: "a" in namespace "zzz" sorts before "b"
  // in namespace "aaa".
  QName aInZ(false, "zzz", "a");
  QName bInA(false, "aaa", "b");
  EXPECT_LT(aInZ.Compare(bInA), 0);
  EXPECT_GT(bInA.Compare(aInZ), 0);
  // The shorter string first on a common prefix; bytes compare unsigned.
  EXPECT_LT(QName(false, "", "ab").Compare(QName(false, "", "abc")), 0);
  EXPECT_LT(QName(false, "ns", "x").Compare(QName(false, "nsx", "x")), 0);
  // The byte 0xC3 is 195 unsigned but -61 as a signed char, which would sort it before "a" (97).
  EXPECT_LT(QName(false, "", "a").Compare(QName(false, "", "\xC3\xA9")), 0);

  // The third name equals aInZ by value, so the set keeps two.
  std::set<QName, QNameLess> ordered = {bInA, aInZ, QName(false, "zzz", "a")};
  ASSERT_EQ(2u, ordered.size());
  EXPECT_EQ(aInZ, *ordered.begin());
}

using QNameDeathTest = ::testing::Test;

// The death test fills the table in a child process, so other tests keep theirs usable. Each
// filler dies at once, yet its slot stays taken, because the table holds a reference of its own.
TEST_F(QNameDeathTest, FullTableFailsLoudlyInsteadOfLooping) {
  EXPECT_DEATH(
      {
        for (int i = 0; i < 4096; ++i) {
          QName filler(true, "test:filler", "n" + std::to_string(i));
        }
      },
      "name table full");
}

}  // namespace
}  // namespace buzz
