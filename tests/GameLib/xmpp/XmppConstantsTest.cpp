/*
 * Checks which name constants are equal, which differ, and what namespaces and local parts some of
 * them hold.
 */
#include "GameLib/xmpp/XmppConstants.h"

#include <gtest/gtest.h>

#include "GameLib/xmpp/XmlConstants.h"

namespace buzz {
namespace {

TEST(XmppConstantsTest, NamesThatMustAgreeOrDiffer) {
  EXPECT_EQ(QN_IQ_REGISTER_QUERY, QN_IQ_UNREGISTER_QUERY);
  EXPECT_EQ(NS_IQ_REGISTER, NS_IQ_UNREGISTER);
  EXPECT_NE(QN_SASL_JID, QN_JID);
  EXPECT_NE(QN_STANZA_TEXT, QN_XSTREAM_TEXT);
  // Plain attributes carry no namespace, so these names have an empty one.
  for (const QName* name : {&QN_TYPE, &QN_ID, &QN_FROM, &QN_TO}) {
    EXPECT_EQ("", name->Namespace());
    EXPECT_TRUE(name->IsInternedForTesting());
  }
  EXPECT_EQ("jabber:client", QN_IQ.Namespace());
  EXPECT_EQ("unexpected-request", QN_STANZA_UNEXPECTED_REQUEST.LocalPart());
  EXPECT_EQ("improper-addressing", QN_XSTREAM_IMPROPER_ADDRESSIING.LocalPart());
  EXPECT_EQ(XmlConstants::ns_xmlns(), QN_XMLNS_STREAM.Namespace());
  // The table is read in pairs of prefix and namespace; the empty prefix in the second pair
  // declares the default namespace.
  EXPECT_EQ("stream", XmlnsStreamPrintDecls[0]);
  EXPECT_EQ(Constants::ns_stream(), XmlnsStreamPrintDecls[1]);
  EXPECT_EQ("", XmlnsStreamPrintDecls[2]);
  EXPECT_EQ(Constants::ns_client(), XmlnsStreamPrintDecls[3]);
  EXPECT_FALSE(JID_EMPTY.IsValid());
}

}  // namespace
}  // namespace buzz
