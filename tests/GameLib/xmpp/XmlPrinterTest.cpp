/*
 * Builds element trees by hand, prints them and compares the result with exact strings, then
 * parses printed text back to see that the tree survives. Str prints a standalone element that
 * declares every namespace it uses, while PrintForWire leaves out what the stream header has
 * already declared. CardThrownIq supplies the sample tree for several tests. The remaining tests
 * cover escaping, invalid UTF-8 and the prefixes that XmlnsStack makes up for undeclared
 * namespaces.
 */
#include "GameLib/xmpp/XmlPrinter.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmlnsStack.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "GameLib/xmpp/XmppStanzaParser.h"
#include "tests/GameLib/xmpp/XmlTestSupport.h"

namespace buzz {
namespace {

const std::string kCardThrown = "mcg:iq:cardthrown";

// Passes the declarations of the enclosing stream to the printer, so an iq in jabber:client comes
// out without prefix or xmlns. The result is a fragment that means the same only inside such a
// stream.
std::string PrintForWire(const XmlElement& element) {
  std::ostringstream out;
  element.Print(&out, XmlnsStreamPrintDecls, kStreamPrintDeclCount);
  return out.str();
}

// Builds an iq holding query, which holds pile with the text 3. With defaultNs the query declares
// its namespace as the default; without it the printer has to make up a prefix.
std::unique_ptr<XmlElement> CardThrownIq(bool defaultNs) {
  std::unique_ptr<XmlElement> iq(new XmlElement(QN_IQ));
  iq->AddAttr(QN_TYPE, STR_SET);
  iq->AddAttr(QN_ID, "7");
  iq->AddElement(new XmlElement(QName(false, kCardThrown, "query"), defaultNs));
  // The second argument is a depth along the last children: 1 adds to the iq's last child, query,
  // and 2 on the next line reaches pile. The calls therefore depend on their order.
  iq->AddElement(new XmlElement(QName(false, kCardThrown, "pile")), 1);
  iq->AddText("3", 2);
  return iq;
}

TEST(XmlPrinterTest, ExactStrings) {
  struct Case {
    const char* what;
    std::string actual;
    std::string expected;
  };
  XmlElement withAttrs(QName(false, "", "a"));
  withAttrs.AddAttr(QName(false, "", "k"), "v");

  XmlElement escaped(QName(false, "", "m"));
  escaped.AddAttr(QName(false, "", "q"), "say \"a\" & <b>");
  escaped.AddText("say \"a\" & <b>");

  XmlElement attrInDefault(QName(false, kCardThrown, "query"), true);
  attrInDefault.AddAttr(QN_ID, "1");
  // The attribute shares the namespace of the default, but a default does not cover attributes.
  // The printer must add a prefix for it although the element itself needs none.
  attrInDefault.AddAttr(QName(false, kCardThrown, "k"), "v");

  // Both namespaces shorten to tab, so the second prefix gets a number and becomes tab2.
  XmlElement clash(QName(false, "mcg:iq:tableinfo", "e"));
  clash.AddAttr(QName(false, "mcg:iq:tablelist", "a"), "v");

  XmlElement cdata(QName(false, "", "c"));
  cdata.AddCDATAText("<raw & \"x\">", 11);

  XmlElement lang(QN_MESSAGE);
  lang.AddAttr(QN_XML_LANG, "en");

  XmlElement sibling(QName(false, "", "r"));
  // Both children use the same namespace, but the declaration on the first ends with it, so the
  // second must declare it again.
  sibling.AddElement(new XmlElement(QN_ROSTER_QUERY));
  sibling.AddElement(new XmlElement(QN_ROSTER_ITEM));

  XmlElement noNsChild(QName(false, kCardThrown, "query"), true);
  noNsChild.AddElement(new XmlElement(QName(false, "", "plain")));

  XmlElement whitespace(QName(false, "", "w"));
  // A parser turns a raw tab or line break in an attribute value into a space, so these are
  // written as character references. In text a newline and a tab survive and only the carriage
  // return, which would be read as a newline, is escaped.
  whitespace.AddAttr(QName(false, "", "v"), "a\tb\nc\rd");
  whitespace.AddText("l1\nl2\r\t");

  XmlElement oddNamespace(QName(false, "urn:a\"b&c", "e"));

  XmlElement control(QName(false, "", "k"));
  // The literal is split because b is a hexadecimal digit and would be read as part of the escape.
  // The explicit lengths here and below keep the count exact, and in the text they carry the zero
  // byte past the point where a C string would end.
  control.AddAttr(QName(false, "", "v"), std::string("a\x01" "b\x1f", 4));
  control.AddText(std::string("x\x00y\x07z\x1b", 6));

  Case cases[] = {
      {"default-namespace payload for the wire", PrintForWire(*CardThrownIq(true)),
       "<iq type=\"set\" id=\"7\"><query xmlns=\"mcg:iq:cardthrown\"><pile>3</pile></query></iq>"},
      {"invented prefix without the flag", PrintForWire(*CardThrownIq(false)),
       "<iq type=\"set\" id=\"7\"><car:query xmlns:car=\"mcg:iq:cardthrown\"><car:pile>3</car:pile>"
       "</car:query></iq>"},
      {"Str declares everything", CardThrownIq(true)->Str(),
       "<cli:iq type=\"set\" id=\"7\" xmlns:cli=\"jabber:client\"><query xmlns=\"mcg:iq:cardthrown\">"
       "<pile>3</pile></query></cli:iq>"},
      {"empty-namespace attribute and namespaced attribute under a default", attrInDefault.Str(),
       "<query xmlns=\"mcg:iq:cardthrown\" id=\"1\" car:k=\"v\" xmlns:car=\"mcg:iq:cardthrown\"/>"},
      {"self-closing with attributes", withAttrs.Str(), "<a k=\"v\"/>"},
      {"escaping", escaped.Str(),
       "<m q=\"say &quot;a&quot; &amp; &lt;b&gt;\">say \"a\" &amp; &lt;b&gt;</m>"},
      {"second prefix with the same base", clash.Str(),
       "<tab:e tab2:a=\"v\" xmlns:tab=\"mcg:iq:tableinfo\" xmlns:tab2=\"mcg:iq:tablelist\"/>"},
      {"CDATA text unescaped", cdata.Str(), "<c><![CDATA[<raw & \"x\">]]></c>"},
      {"xml prefix needs no declaration", PrintForWire(lang), "<message xml:lang=\"en\"/>"},
      {"element in no namespace under a default undeclares it", noNsChild.Str(),
       "<query xmlns=\"mcg:iq:cardthrown\"><plain xmlns=\"\"/></query>"},
      {"whitespace a parser would normalise", whitespace.Str(), "<w v=\"a&#9;b&#10;c&#13;d\">l1\nl2&#13;\t</w>"},
      {"control characters XML cannot carry are dropped", control.Str(), "<k v=\"ab\">xyz</k>"},
      {"declared namespaces are escaped", oddNamespace.Str(), "<c:e xmlns:c=\"urn:a&quot;b&amp;c\"/>"},
      {"a declaration is out of force for the next sibling", sibling.Str(),
       "<r><ros:query xmlns:ros=\"jabber:iq:roster\"/><ros:item xmlns:ros=\"jabber:iq:roster\"/></r>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.expected, c.actual);
  }
}

// A chat line with a stray byte must not make the stream not well-formed:
// each bad sequence becomes one U+FFFD, characters XML lacks are dropped.
TEST(XmlPrinterTest, InvalidUtf8BecomesTheReplacementCharacter) {
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    const char* what;
    std::string raw;
    // A sequence that starts validly and is cut short counts as one, so F0 9F 98 before x gives a
    // single replacement. Where the second byte is already not allowed, as in E0 80 AF, every byte
    // is replaced on its own and three come out.
    std::string printed;
    std::string read = {};  // what a parser reads back, when not `printed`
  } cases[] = {
      {"valid multi-byte text is kept", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"stray continuation byte", "a\x80" "b", "a" + R + "b"},
      {"lead byte at the end", "a\xC3", "a" + R},
      {"lead byte before ASCII", "\xC3(", R + "("},
      {"overlong two-byte form", "\xC0\xAF", R + R},
      {"overlong three-byte form", "\xE0\x80\xAF", R + R + R},
      {"surrogate", "\xED\xA0\x80", R + R + R},
      {"past U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
      {"bytes that never lead", "\xF5\xFF", R + R},
      {"four-byte form cut short", "\xF0\x9F\x98x", R + "x"},
      {"non-characters XML excludes are dropped", "a\xEF\xBF\xBE" "b\xEF\xBF\xBF", "ab"},
      {"escaping around a bad byte", "<\xFF&", "&lt;" + R + "&amp;", "<" + R + "&"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XmlElement line(QName(false, "", "t"));
    // The same bytes go into an attribute and into text, since the two are escaped by different
    // rules.
    line.AddAttr(QName(false, "", "v"), c.raw);
    line.AddText(c.raw);
    const std::string printed = line.Str();
    EXPECT_EQ("<t v=\"" + c.printed + "\">" + c.printed + "</t>", printed);
    std::unique_ptr<XmlElement> parsed(XmlElement::ForStr(printed));
    ASSERT_TRUE(parsed) << printed;
    // An empty read means that the parser gives back the printed form. The two differ only where
    // the printed form contains entities.
    const std::string& read = c.read.empty() ? c.printed : c.read;
    EXPECT_EQ(read, parsed->BodyText());
    EXPECT_EQ(read, parsed->Attr(QName(false, "", "v")));
  }
}

TEST(XmlPrinterTest, PrefixChoice) {
  // In these cases a four-letter word is kept whole and a longer one is cut to three letters, in
  // lower case. XMLSTUFF falls back to ns because prefixes beginning with xml are reserved, and
  // 12345 because a name cannot start with a digit.
  struct Case {
    std::string ns;
    std::string prefix;
  } cases[] = {
      {"jabber:iq:roster", "ros"},
      {"mcg:iq:tableinfo", "tab"},
      {"urn:ietf:params:xml:ns:xmpp-sasl", "sasl"},
      {"vcard-temp", "temp"},
      {"http://example.com", "exa"},
      {"http://a.b.info", "b"},
      {"http://jabber.org/protocol/disco#info", "info"},
      {"urn:XMLSTUFF", "ns"},
      {"urn:XMPP", "xmpp"},
      {"12345", "ns"},
      {"a.verylongsuffix", "ver"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ns);
    // A new stack for each case, so no earlier prefix is in the way and no number is appended.
    XmlnsStack stack;
    // The second value tells whether a declaration was added, which is what the printer would have
    // to write out. Asking again for the same namespace must report false.
    std::pair<std::string, bool> added = stack.AddNewPrefix(c.ns, false);
    EXPECT_TRUE(added.second);
    EXPECT_EQ(c.prefix, added.first);
    // In force now: nothing new is added for it.
    EXPECT_FALSE(stack.AddNewPrefix(c.ns, false).second);
  }
}

TEST(XmlPrinterTest, PrintThenParseGivesTheSameTree) {
  // Between them the texts have nested defaults, an undeclared default, two attributes named k in
  // different namespaces, and whitespace that survives only as character references.
  const char* texts[] = {
      "<iq xmlns='jabber:client' type='result' id='a1'><query xmlns='mcg:iq:tableinfo'>"
      "<seat no='1'>x &amp; y</seat><p:pile xmlns:p='mcg:iq:pile' p:id='2'/></query></iq>",
      "<a xmlns='urn:one'><b xmlns=''><c k='&quot;&lt;&gt;'/></b>text\"more</a>",
      "<x:a xmlns:x='urn:x' xmlns:y='urn:y' y:k='1' x:k='2'><y:b xml:lang='nl'/></x:a>",
      "<a k='x&#9;y&#10;z&#13;'>p&#13;q\nr</a>",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::unique_ptr<XmlElement> parsed(XmlElement::ForStr(text));
    ASSERT_NE(nullptr, parsed);
    std::unique_ptr<XmlElement> reparsed(XmlElement::ForStr(parsed->Str()));
    ASSERT_NE(nullptr, reparsed) << parsed->Str();
    EXPECT_EQ(testing_support::Describe(*parsed), testing_support::Describe(*reparsed));
  }

  // Built trees, including namespaces never declared as attributes.
  std::unique_ptr<XmlElement> built = CardThrownIq(false);
  built->AddAttr(QName(false, "mcg:iq:other", "flag"), "1");
  std::unique_ptr<XmlElement> reparsed(XmlElement::ForStr(built->Str()));
  ASSERT_NE(nullptr, reparsed);
  // The printed form adds declaration attributes only where the tree had none.
  EXPECT_EQ(built->FirstElement()->Name(), reparsed->FirstElement()->Name());
  EXPECT_EQ("1", reparsed->Attr(QName(false, "mcg:iq:other", "flag")));
  EXPECT_EQ("3", reparsed->FirstElement()->TextNamed(QName(false, kCardThrown, "pile")));
}

// What the engine sends is read back by a peer inside the stream header's
// declarations; the stanza must come out the same.
TEST(XmlPrinterTest, WireFormParsesBackInsideTheStream) {
  class Keep : public XmppStanzaParseHandler {
   public:
    void StartStream(const XmlElement*) override {}
    // Copies the stanza, since the original does not outlast the parse.
    void Stanza(const XmlElement* stanza) override { kept.emplace_back(new XmlElement(*stanza)); }
    void EndStream() override {}
    void XmlError() override { failed = true; }
    std::vector<std::unique_ptr<XmlElement>> kept;
    bool failed = false;
  };
  const std::string header =
      "<stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'>";

  std::unique_ptr<XmlElement> built = CardThrownIq(true);
  built->AddElement(new XmlElement(QName(false, "urn:extra", "note")));
  // Depth 1 now leads to note, because it was added last and is the iq's last child. Its namespace
  // urn:extra has no declaration in the tree, so the printer makes up the prefix ext.
  built->AddText("a\tb", 1);

  Keep first;
  XmppStanzaParser parser(&first);
  std::string text = header + PrintForWire(*built);
  ASSERT_TRUE(parser.Parse(text.data(), text.size(), false));
  ASSERT_EQ(1u, first.kept.size());
  // The same tree, plus the declaration the printer had to add for urn:extra.
  EXPECT_EQ("{jabber:client}iq[{}type=set][{}id=7]({mcg:iq:cardthrown}query[{}xmlns=mcg:iq:cardthrown]"
            "({mcg:iq:cardthrown}pile('3'))"
            "{urn:extra}note[{http://www.w3.org/2000/xmlns/}ext=urn:extra]('a\tb'))",
            testing_support::Describe(*first.kept[0]));
  EXPECT_FALSE(first.failed);
}

}  // namespace
}  // namespace buzz
