/*
 * Feeds small XML texts to XmppStanzaParser, XmlParser and XmlnsStack and compares what comes out
 * with exact expected strings. Two recording handlers sit at the bottom: each callback appends a
 * line of text, so a whole parse can be checked as a vector. Most stream tests begin with
 * kStreamOpen, which leaves the stream element open so that later elements arrive as its child
 * stanzas. Elements are compared through Describe, which writes names as {namespace}local and
 * shows namespace declarations as ordinary attributes. Other tests look at name reference counts,
 * byte limits and scope rules, where the order of parsing, copying and destruction is itself under
 * test.
 */
#include "GameLib/xmpp/XmlParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameLib/xmpp/XmlBuilder.h"
#include "GameLib/xmpp/XmlConstants.h"
#include "GameLib/xmpp/XmlnsStack.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "GameLib/xmpp/XmppStanzaParser.h"
#include "tests/GameLib/xmpp/XmlTestSupport.h"

namespace buzz {
namespace {

using testing_support::Describe;

// The default namespace declared here is why an unprefixed iq in later text is expected as
// {jabber:client}iq. The element is left open; a test that wants the end event appends the closing
// tag itself.
const std::string kStreamOpen =
    "<?xml version='1.0' encoding='UTF-8'?>"
    "<stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams' "
    "from='game.example' version='1.0'>";

// Records stream events as text, one entry each.
class RecordingStreamHandler : public XmppStanzaParseHandler {
 public:
  // The element is turned into text during the callback, so no pointer into the parser's tree is
  // kept.
  void StartStream(const XmlElement* header) override { events.push_back("start " + Describe(*header)); }
  void Stanza(const XmlElement* stanza) override { events.push_back("stanza " + Describe(*stanza)); }
  void EndStream() override { events.push_back("end"); }
  void XmlError() override { events.push_back("error"); }
  std::vector<std::string> events;
};

// Records raw parser events; the code of the error that ended the parse.
class RecordingParseHandler : public XmlParseHandler {
 public:
  // Keeps the element name and its attribute names but not their values; atts is a flat list of
  // name and value pairs ended by a null pointer, hence the step of two.
  void StartElement(XmlParseContext* context, const char* name, const char** atts) override {
    std::string event = std::string("<") + name;
    for (const char** att = atts; *att; att += 2) event += std::string(" ") + att[0];
    events.push_back(event);
    // Resolved during the callback, while the element's own declarations are in force. The false
    // says the name is an element's, so an unprefixed name takes the default namespace.
    resolved.push_back(context->ResolveQName(name, false));
  }
  void EndElement(XmlParseContext*, const char* name) override {
    events.push_back(std::string("/") + name);
  }
  // The text is bounded by len, not by a terminating zero, so the string is built from pointer and
  // length.
  void CharacterData(XmlParseContext*, const char* text, int len) override {
    events.push_back("'" + std::string(text, len));
  }
  // Appends rather than overwrites, so a test can tell one reported error from two.
  void Error(XmlParseContext*, XML_Error code) override {
    errors.push_back(code);
  }
  std::vector<std::string> events;
  std::vector<QName> resolved;
  std::vector<XML_Error> errors;
};

// Parses text in pieces and returns the events. The cuts are ascending offsets into text: for ten
// bytes, {3, 5} feeds bytes 0-2, 3-4 and 5-9, and an empty list feeds everything at once. Results
// of Parse are ignored because a failure shows as an "error" entry in the returned events.
std::vector<std::string> ParseStream(const std::string& text, const std::vector<size_t>& cuts) {
  RecordingStreamHandler handler;
  XmppStanzaParser parser(&handler);
  size_t from = 0;
  for (size_t cut : cuts) {
    parser.Parse(text.data() + from, cut - from, false);
    from = cut;
  }
  // The rest after the last cut. The final flag stays false here too, so a text that leaves the
  // stream element open is not an error.
  parser.Parse(text.data() + from, text.size() - from, false);
  return handler.events;
}

TEST(XmppStanzaParserTest, SameStanzasWhateverTheChunking) {
  // The text holds a two-byte character, an entity, prefixed names and whitespace between stanzas,
  // so the cuts below fall inside each of these as well as between tags.
  const std::string stream = kStreamOpen +
      "\n  <iq type='set' id='1'><query xmlns='mcg:iq:cardthrown'><card>12</card>"
      "<pile>2</pile></query></iq>\n"
      "  <message to='a@b.c'><body>h\xC3\xA9 &amp; bye</body></message> "
      "<presence/>"
      "<iq type='result' id='2'><p:q xmlns:p='urn:p'><p:c p:k='v' k='w'/></p:q></iq>"
      "</stream:stream>";
  const std::vector<std::string> whole = ParseStream(stream, {});
  // One start, four stanzas and one end; the whitespace between stanzas adds no event.
  ASSERT_EQ(6u, whole.size());
  EXPECT_EQ("start {http://etherx.jabber.org/streams}stream[{}xmlns=jabber:client]"
            "[{http://www.w3.org/2000/xmlns/}stream=http://etherx.jabber.org/streams]"
            "[{}from=game.example][{}version=1.0]()",
            whole[0]);
  // card and pile carry no declaration of their own and take the namespace of query.
  EXPECT_EQ("stanza {jabber:client}iq[{}type=set][{}id=1]({mcg:iq:cardthrown}query"
            "[{}xmlns=mcg:iq:cardthrown]({mcg:iq:cardthrown}card('12'){mcg:iq:cardthrown}pile('2')))",
            whole[1]);
  EXPECT_EQ("stanza {jabber:client}message[{}to=a@b.c]({jabber:client}body('h\xC3\xA9 & bye'))", whole[2]);
  EXPECT_EQ("stanza {jabber:client}presence()", whole[3]);
  // The attribute p:k lies in urn:p while the plain k has no namespace, although both stand on the
  // same element.
  EXPECT_EQ("stanza {jabber:client}iq[{}type=result][{}id=2]({urn:p}q[{http://www.w3.org/2000/xmlns/}p=urn:p]"
            "({urn:p}c[{urn:p}k=v][{}k=w]()))",
            whole[4]);
  EXPECT_EQ("end", whole[5]);

  // Starts at 1 and stops before the size, so both pieces have at least one byte. ASSERT ends the
  // test at the first bad split, and the trace names its offset.
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    SCOPED_TRACE("split at " + std::to_string(cut));
    ASSERT_EQ(whole, ParseStream(stream, {cut}));
  }
  // Every offset is a cut, which makes each call to Parse carry exactly one byte.
  std::vector<size_t> everyByte;
  for (size_t i = 1; i < stream.size(); ++i) everyByte.push_back(i);
  EXPECT_EQ(whole, ParseStream(stream, everyByte));
}

// Each body breaks a rule after a good stream header. The case with a prefix from an earlier
// stanza expects one delivered stanza: the declaration of p ends with the first iq, so the second
// iq fails.
TEST(XmppStanzaParserTest, ErrorsEndTheStreamForGood) {
  struct Case {
    const char* what;
    std::string body;             // after the stream header
    size_t stanzasBeforeError;    // stanzas delivered before the error
  } cases[] = {
      {"undeclared prefix", "<iq><p:q/></iq>", 0},
      {"prefix of an earlier stanza", "<iq><p:q xmlns:p='urn:p'/></iq><iq><p:q/></iq>", 1},
      {"empty prefix declaration", "<iq xmlns:p=''/>", 0},
      {"same name through two prefixes", "<iq xmlns:p='urn:u' xmlns:q='urn:u' p:x='1' q:x='2'/>", 0},
      {"not well-formed", "<iq></message>", 0},
      {"undefined entity", "<iq>&bogus;</iq>", 0},
      {"empty prefix", "<:iq/>", 0},
      {"two colons", "<iq><a:b:c xmlns:a='urn:a'/></iq>", 0},
      {"attribute with an empty local part", "<iq xmlns:a='urn:a' a:=''/>", 0},
      {"local part that cannot start a name", "<iq xmlns:a='urn:a'><a:1x/></iq>", 0},
      {"prefix that cannot start a name", "<iq xmlns:1p='urn:a'/>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingStreamHandler handler;
    XmppStanzaParser parser(&handler);
    // The trailing presence is well-formed and comes in the same call as the broken stanza, so it
    // shows that parsing stops inside a chunk and not just between calls.
    std::string text = kStreamOpen + c.body + "<presence/>";
    EXPECT_FALSE(parser.Parse(text.data(), text.size(), false));
    // The two extra events are the stream start and the error. With one good stanza before the
    // fault the count is 1 + 2 = 3.
    ASSERT_EQ(c.stanzasBeforeError + 2, handler.events.size());
    EXPECT_EQ("error", handler.events.back());
    // Nothing more, however good the input.
    EXPECT_FALSE(parser.Parse("<presence/>", 11, false));
    EXPECT_EQ(c.stanzasBeforeError + 2, handler.events.size());

    parser.Reset();  // a restarted stream parses again
    // After Reset the parser expects a document from its beginning, so the header is needed again.
    // The handler is not cleared, which is why the check below looks at the last event.
    std::string fresh = kStreamOpen + "<presence/>";
    EXPECT_TRUE(parser.Parse(fresh.data(), fresh.size(), false));
    EXPECT_EQ("stanza {jabber:client}presence()", handler.events.back());
  }
}

TEST(XmppStanzaParserTest, RefusesDeclarationsAHostileServerCouldUse) {
  const char* texts[] = {
      "<!DOCTYPE stream:stream [<!ENTITY lol 'lol'>]>",
      "<!DOCTYPE stream:stream SYSTEM 'http://example.invalid/x.dtd'>",
  };
  for (const char* prologue : texts) {
    SCOPED_TRACE(prologue);
    RecordingStreamHandler handler;
    XmppStanzaParser parser(&handler);
    // An XML declaration may stand only at the very start of a document, and a DOCTYPE must come
    // before the root element. The declaration in kStreamOpen is therefore cut off and the
    // prologue is placed between a new one and the stream tag.
    std::string text = std::string("<?xml version='1.0'?>") + prologue +
                       kStreamOpen.substr(kStreamOpen.find("<stream:")) + "<iq/>";
    EXPECT_FALSE(parser.Parse(text.data(), text.size(), false));
    // Exactly one event: the parse fails before the stream start is reported.
    EXPECT_EQ(std::vector<std::string>{"error"}, handler.events);
  }
}

TEST(XmppStanzaParserTest, DepthAndSizeLimits) {
  // Builds depth elements inside one another; nested(2) is <e><e></e></e>. The outermost one is
  // the stanza itself and counts as the first level, so nested(limit) is the deepest tree
  // accepted.
  auto nested = [](int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
      open += "<e>";
      close = "</e>" + close;
    }
    return open + close;
  };
  const int limit = XmppStanzaParser::kMaxStanzaDepth;
  const size_t bytes = XmppStanzaParser::kMaxStanzaBytes;
  // The tags around the long text take 32 bytes, so a text of bytes - 100 ends 68 bytes short of
  // the limit. In the failing case the text alone is already one byte over it.
  struct Case {
    const char* what;
    std::string body;
    bool ok;
  } cases[] = {
      {"deepest allowed", nested(limit), true},
      {"one level too deep", nested(limit + 1), false},
      {"large text within the limit", "<message><body>" + std::string(bytes - 100, 'x') + "</body></message>", true},
      {"text over the limit", "<message><body>" + std::string(bytes + 1, 'x') + "</body></message>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingStreamHandler handler;
    XmppStanzaParser parser(&handler);
    std::string text = kStreamOpen + c.body;
    EXPECT_EQ(c.ok, parser.Parse(text.data(), text.size(), false));
    // Compares only the kind of the last event, cut to the six letters of "stanza" or the five of
    // "error", which keeps a huge stanza text out of the comparison.
    EXPECT_EQ(c.ok ? "stanza" : "error", handler.events.back().substr(0, c.ok ? 6 : 5));
  }

  // Many small stanzas add up to more than the limit without tripping it.
  RecordingStreamHandler handler;
  XmppStanzaParser parser(&handler);
  ASSERT_TRUE(parser.Parse(kStreamOpen.data(), kStreamOpen.size(), false));
  // 1000 letters, 32 bytes of tags and one space make 1033 bytes. The loop passes twice the limit
  // in total, so it succeeds only if the count starts again for each stanza.
  const std::string stanza = "<message><body>" + std::string(1000, 'y') + "</body></message> ";
  for (size_t fed = 0; fed < 2 * bytes; fed += stanza.size()) {
    ASSERT_TRUE(parser.Parse(stanza.data(), stanza.size(), false));
  }

  // A start tag that never ends is refused once it passes the limit, even
  // though Expat reports no event for it.
  RecordingStreamHandler endless;
  XmppStanzaParser endlessParser(&endless);
  ASSERT_TRUE(endlessParser.Parse(kStreamOpen.data(), kStreamOpen.size(), false));
  // Leaves an attribute value open. The chunks that follow contain no quote, so the start tag
  // stays unfinished however many are fed.
  ASSERT_TRUE(endlessParser.Parse("<iq a='", 7, false));
  const std::string chunk(64 * 1024, 'z');
  bool ok = true;
  size_t fed = 0;
  // The bound of twice the limit makes the loop end even if the parser accepts everything; ok
  // would then still be true and the check below would fail.
  while (ok && fed <= 2 * bytes) {
    ok = endlessParser.Parse(chunk.data(), chunk.size(), false);
    fed += chunk.size();
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ("error", endless.events.back());
}

// Each stanza is built from the memory of the nodes of the stanzas before it
// and with the names they looked up: whatever came first, a stanza comes out
// as it does from a parser of its own.
TEST(XmppStanzaParserTest, EachStanzaIsBuiltAfreshWhateverCameBefore) {
  // The shapes differ in depth, attribute count, text length and namespaces. The text of 3000
  // letters, the empty presence and the mixed content around <d/> give very different trees one
  // after another.
  const std::vector<std::string> stanzas = {
      "<iq type='set' id='1'><query xmlns='mcg:iq:cardthrown'><card id='7'>12</card>"
      "<pile>2</pile></query></iq>",
      "<message to='a@b.c' type='chat'><body>" + std::string(3000, 'x') +
          "</body><thread>t</thread></message>",
      "<presence/>",
      "<iq type='result' id='2'><p:q xmlns:p='urn:p' p:k='v'><p:c k='w'>a<d/>b</p:c></p:q></iq>",
      "<iq id='3'><query xmlns='mcg:iq:pileinfo'><pile id='1' x='0' y='1' count='2'/></query></iq>",
      "<message><body/><x xmlns='urn:x' a='1' b='2' c='3'>&lt;</x></message>",
  };
  std::string stream = kStreamOpen;
  std::vector<std::string> expected;
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < stanzas.size(); ++i) {
      // Forwards, then backwards, then forwards again: every shape follows
      // every other.
      const std::string& stanza = stanzas[round == 1 ? stanzas.size() - 1 - i : i];
      stream += stanza;
      // The reference result comes from a new parser that has seen only the header and this
      // stanza. Its two events are the start and the stanza, and the second is kept.
      std::vector<std::string> alone = ParseStream(kStreamOpen + stanza, {});
      ASSERT_EQ(2u, alone.size());
      expected.push_back(alone[1]);
    }
  }
  std::vector<std::string> together = ParseStream(stream, {});
  // Three rounds of six stanzas give 18 expected entries, plus one start event for the shared
  // stream.
  ASSERT_EQ(expected.size() + 1, together.size());
  EXPECT_EQ(expected, std::vector<std::string>(together.begin() + 1, together.end()));
}

// The limit counts from the stanza's first byte (keep-alive whitespace before
// it does not count): here 22 bytes of tags around the text.
TEST(XmppStanzaParserTest, SizeLimitIsExactWhateverTheChunking) {
  const size_t limit = XmppStanzaParser::kMaxStanzaBytes;
  for (const char* lead : {"", "  \n "}) {
    // The 22 is made of <message> (9), <body> (6) and </body> (7); the final </message> is not in
    // that sum. One more letter of text, at limit - 21, must fail.
    for (size_t text : {limit - 22, limit - 21}) {
      const std::string stream = kStreamOpen + lead + "<message><body>" + std::string(text, 'x') +
                                 "</body></message><presence/>";
      // The whole text at once, a small power of two, and one byte more than 64 KiB, so that the
      // chunk edges fall at different places in the stanza.
      for (size_t chunk : {stream.size(), size_t{4096}, size_t{65537}}) {
        SCOPED_TRACE(std::to_string(text) + " in chunks of " + std::to_string(chunk));
        RecordingStreamHandler handler;
        XmppStanzaParser parser(&handler);
        bool ok = true;
        // Stops at the first refusal. The last chunk is usually shorter, hence the min.
        for (size_t at = 0; at < stream.size() && ok; at += chunk) {
          ok = parser.Parse(stream.data() + at, std::min(chunk, stream.size() - at), false);
        }
        EXPECT_EQ(text == limit - 22, ok);
        // Success gives the start, the message and the presence after it. Failure gives the start
        // and the error, with nothing for the oversized message.
        EXPECT_EQ(ok ? 3u : 2u, handler.events.size());
      }
    }
  }
}

// Every element and attribute of a stanza holds one reference to its name,
// and the stanza's end gives them all back; the parser keeps one of each
// name it has read until it goes.
TEST(XmppStanzaParserTest, ParsedNamesAreCountedOncePerHolder) {
  // Reads the counts inside the callback, while the whole stanza tree is still alive and holds its
  // references.
  struct Counting : XmppStanzaParseHandler {
    void StartStream(const XmlElement*) override {}
    void Stanza(const XmlElement*) override {
      iq_during.push_back(QN_IQ.RefCountForTesting());
      id_during.push_back(QN_ID.RefCountForTesting());
    }
    void EndStream() override {}
    void XmlError() override {}
    std::vector<int32_t> iq_during, id_during;
  } handler;
  // The constants are shared by the whole program, so the counts are taken first and each
  // expectation is a difference from them.
  const int32_t iqBefore = QN_IQ.RefCountForTesting();
  const int32_t idBefore = QN_ID.RefCountForTesting();
  {
    XmppStanzaParser parser(&handler);
    const std::string stream = kStreamOpen + "<iq id='1'><iq id='2'/><iq id='3'/></iq><iq/>";
    ASSERT_TRUE(parser.Parse(stream.data(), stream.size(), false));
    // The first stanza holds three iq elements, so the count is the earlier value plus one for the
    // parser plus three. The second stanza holds a single iq.
    EXPECT_EQ((std::vector<int32_t>{iqBefore + 1 + 3, iqBefore + 1 + 1}), handler.iq_during);
    // The second stanza has no id attribute, yet the parser still keeps the name from the first,
    // which leaves one reference above the start.
    EXPECT_EQ((std::vector<int32_t>{idBefore + 1 + 3, idBefore + 1}), handler.id_during);
    // Between the parse and the end of the scope only the parser's own reference is left over.
    // Leaving the scope destroys the parser, and the counts below must be back where they began.
    EXPECT_EQ(iqBefore + 1, QN_IQ.RefCountForTesting());
    EXPECT_EQ(idBefore + 1, QN_ID.RefCountForTesting());
  }
  EXPECT_EQ(iqBefore, QN_IQ.RefCountForTesting());
  EXPECT_EQ(idBefore, QN_ID.RefCountForTesting());
}

// What a handler copies out of a stanza is its own: the stanza and every
// node in it are gone when the parse returns, and the copies, their inline
// attributes and texts included, are read and changed after that.
TEST(XmppStanzaParserTest, CopiesOutOfAStanzaOutliveIt) {
  struct Keeping : XmppStanzaParseHandler {
    void StartStream(const XmlElement*) override {}
    void Stanza(const XmlElement* stanza) override {
      // Copies the whole stanza, then its first child element on its own, so a subtree is also
      // detached from its parent. For this stream kept holds the iq, the query and the presence,
      // which has no child to add a fourth.
      kept.emplace_back(new XmlElement(*stanza));
      if (const XmlElement* query = stanza->FirstElement()) kept.emplace_back(new XmlElement(*query));
    }
    void EndStream() override {}
    void XmlError() override {}
    std::vector<std::unique_ptr<XmlElement>> kept;
  } handler;
  const std::string longValue(30, 'q');
  const std::string stream =
      kStreamOpen + "<iq type='set' id='" + longValue + "' to='a@game.example/" + longValue +
      "'><query xmlns='mcg:iq:pileinfo'><pile id='1' x='0' y='1' count='3' extra='" + longValue +
      "'>" + longValue + "<card>12</card>" + longValue + "</pile></query></iq><presence/>";
  std::vector<std::string> described;
  {
    XmppStanzaParser parser(&handler);
    ASSERT_TRUE(parser.Parse(stream.data(), stream.size(), false));
    // Describes the copies while the parser still lives. The same text is parsed again later for
    // comparison, so a copy that was already wrong at this point is noticed too.
    for (const auto& element : handler.kept) described.push_back(Describe(*element));
  }
  ASSERT_EQ(3u, handler.kept.size());
  // The same trees, built again once the parser and its stanzas are gone.
  const std::vector<std::string> again = ParseStream(stream, {});
  ASSERT_EQ(3u, again.size());
  EXPECT_EQ("stanza " + described[0], again[1]);
  EXPECT_EQ("stanza " + described[2], again[2]);
  // The query inside the copied iq must match the query that was copied separately. The latter's
  // text was taken before the parser went, the former is read only now.
  EXPECT_EQ(Describe(*handler.kept[0]->FirstElement()), described[1]);
  XmlElement* pile = handler.kept[1]->FirstElement();
  ASSERT_NE(nullptr, pile);
  EXPECT_EQ(longValue, pile->Attr(QName(false, "", "extra")));
  // The attributes start as id, x, y, count and extra. Removing the first and giving count a new
  // value must leave the others in order with count in its old place, which is the 0;1;4 checked
  // below.
  pile->ClearAttr(QName(false, "", "id"));
  pile->SetAttr(QName(false, "", "count"), "4");
  // A null predecessor means the first child, here the long text before card. The card element
  // then comes first and the trailing text is its next sibling.
  pile->RemoveChildAfter(nullptr);
  std::string values;
  for (const XmlAttr* attr = pile->FirstAttr(); attr; attr = attr->NextAttr()) {
    values += attr->Value() + ";";
  }
  EXPECT_EQ("0;1;4;" + longValue + ";", values);
  EXPECT_EQ(longValue, pile->FirstChild()->NextChild()->AsText()->Text());
}

TEST(XmlParserTest, NamesComeFromTheTableWhateverWasParsedBefore) {
  RecordingParseHandler handler;
  auto parser = std::make_unique<XmlParser>(&handler);
  // Each fragment continues the same open document, since r is not closed and the final flag is
  // false. A failed ASSERT leaves just the lambda, not the test.
  auto feed = [&](const std::string& text) {
    ASSERT_TRUE(parser->Parse(text.data(), text.size(), false));
  };
  // A name the table lacks is made on the heap once; the parser hands the
  // same one out again (the two read and the parser's own reference).
  feed("<r xmlns='urn:tivoka:test:late'><late/><late/>");
  // One name for r and two for late.
  ASSERT_EQ(3u, handler.resolved.size());
  EXPECT_FALSE(handler.resolved[1].IsInternedForTesting());
  EXPECT_EQ(3, handler.resolved[1].RefCountForTesting());
  EXPECT_EQ(3, handler.resolved[2].RefCountForTesting());
  EXPECT_EQ(handler.resolved[1], handler.resolved[2]);

  // Once the table has it, the parser finds it there.
  static const QName kLate(true, "urn:tivoka:test:late", "late");
  feed("<late/>");
  ASSERT_EQ(4u, handler.resolved.size());
  EXPECT_TRUE(handler.resolved[3].IsInternedForTesting());
  EXPECT_EQ(kLate, handler.resolved[3]);

  // The same local part in another namespace, a prefix bound again, and a
  // declaration in the same place with another text: each its own namespace.
  feed("<x:late xmlns:x='urn:other'/><p:n xmlns:p='urn:a'><p:n xmlns:p='urn:b'/></p:n>"
       "<e xmlns='urn:1'><late/></e><e xmlns='urn:2'><late/></e><e xmlns='urn:1'><late/></e>");
  std::vector<std::string> names;
  // The first four entries belong to the earlier feeds. In the rest, urn:1 returns after urn:2 in
  // the same position, so a result remembered by place alone would give the wrong namespace.
  for (size_t i = 4; i < handler.resolved.size(); ++i) {
    names.push_back("{" + handler.resolved[i].Namespace() + "}" + handler.resolved[i].LocalPart());
  }
  EXPECT_EQ((std::vector<std::string>{"{urn:other}late", "{urn:a}n", "{urn:b}n", "{urn:1}e",
                                      "{urn:1}late", "{urn:2}e", "{urn:2}late", "{urn:1}e",
                                      "{urn:1}late"}),
            names);
}

// The parser finds attribute names it has seen by where they lie; a name
// given from the same place with another text must still be read anew.
TEST(XmlParserTest, AttributeNamesAreResolvedByTheirTextWhereverTheyLie) {
  struct ReusingHandler : RecordingParseHandler {
    // Replaces the recording of the base class: the test resolves its own strings and ignores the
    // element's real name and attributes.
    void StartElement(XmlParseContext* context, const char*, const char**) override {
      char buffer[8];
      for (const char* text : {"k", "kk", "k", "p:k", "k", "q", "kq", "k"}) {
        // Every text is copied to the same address. Going from "k" to "kk" and back keeps the
        // first letter, so neither the address nor the beginning of the text is enough to
        // recognise a name.
        std::strcpy(buffer, text);
        // The true marks an attribute name: without a prefix it gets no namespace. The prefix p is
        // usable because the element that declares it is the one being started.
        const QName name = context->ResolveQName(buffer, true);
        names.push_back("{" + name.Namespace() + "}" + name.LocalPart());
      }
    }
    std::vector<std::string> names;
  } handler;
  XmlParser parser(&handler);
  const std::string text = "<a xmlns:p='urn:p' k='1'/>";
  ASSERT_TRUE(parser.Parse(text.data(), text.size(), true));
  EXPECT_EQ((std::vector<std::string>{"{}k", "{}kk", "{}k", "{urn:p}k", "{}k", "{}q", "{}kq", "{}k"}),
            handler.names);

  // Expat's own names, before and after a reset of the parser.
  XmlBuilder builder;
  // One parser and one builder serve both documents. The second document has k and kk in the other
  // order and no prefix, so anything remembered from the first would show.
  XmlParser building(&builder);
  for (const char* document : {"<a xmlns:p='urn:p' k='1' p:k='2' kk='3'/>", "<b kk='1' k='2' q='3'/>"}) {
    SCOPED_TRACE(document);
    building.Reset();
    ASSERT_TRUE(building.Parse(document, std::strlen(document), true));
    std::unique_ptr<XmlElement> element(builder.CreateElement());
    ASSERT_NE(nullptr, element);
    // ForStr parses the same document independently and gives the tree to compare with.
    std::unique_ptr<XmlElement> fresh(XmlElement::ForStr(document));
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(Describe(*fresh), Describe(*element));
  }
}

TEST(XmlParserTest, AParserGivesBackTheUnknownNamesItKeeps) {
  RecordingParseHandler handler;
  auto parser = std::make_unique<XmlParser>(&handler);
  const std::string text = "<unknown xmlns='urn:tivoka:test:kept'/>";
  ASSERT_TRUE(parser->Parse(text.data(), text.size(), false));
  ASSERT_EQ(1u, handler.resolved.size());
  // Copied before the handler's list is cleared. The two references counted below are then this
  // copy and the parser's, and destroying the parser leaves one.
  const QName kept = handler.resolved[0];
  handler.resolved.clear();
  EXPECT_FALSE(kept.IsInternedForTesting());
  EXPECT_EQ(2, kept.RefCountForTesting());
  parser.reset();
  EXPECT_EQ(1, kept.RefCountForTesting());
}

TEST(XmlParserTest, NamespaceResolution) {
  // The expected strings show where each declaration reaches: an element sees its own, children
  // inherit it, siblings do not. Text, an entity and a CDATA section next to one another come out
  // as a single text node.
  struct Case {
    const char* what;
    const char* text;
    std::string expected;
  } cases[] = {
      {"declared prefix on a child", "<a xmlns='urn:d' xmlns:p='urn:p'><p:b/></a>",
       "{urn:d}a[{}xmlns=urn:d][{http://www.w3.org/2000/xmlns/}p=urn:p]({urn:p}b())"},
      {"an element may use the prefix it declares", "<p:a xmlns:p='urn:p'/>",
       "{urn:p}a[{http://www.w3.org/2000/xmlns/}p=urn:p]()"},
      {"empty default declaration inside a default", "<a xmlns='urn:d'><b xmlns=''><c/></b></a>",
       "{urn:d}a[{}xmlns=urn:d]({}b[{}xmlns=]({}c()))"},
      {"unprefixed attribute has no namespace", "<a xmlns='urn:d' k='v'/>", "{urn:d}a[{}xmlns=urn:d][{}k=v]()"},
      {"xml prefix is built in", "<a xml:lang='en'/>", "{}a[{http://www.w3.org/XML/1998/namespace}lang=en]()"},
      {"a child's declaration does not leak to its sibling",
       "<a><b xmlns='urn:b'/><c/></a>", "{}a({urn:b}b[{}xmlns=urn:b](){}c())"},
      {"text in pieces joins into one node", "<a>x&amp;y<![CDATA[<z>]]></a>", "{}a('x&y<z>')"},
      {"utf-8 declaration in lower case", "<?xml version='1.0' encoding='utf-8'?><a/>", "{}a()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The caller owns the returned element, and a null result means the text did not parse.
    std::unique_ptr<XmlElement> element(XmlElement::ForStr(c.text));
    ASSERT_NE(nullptr, element);
    EXPECT_EQ(c.expected, Describe(*element));
  }
  // Known names share the interned data.
  std::unique_ptr<XmlElement> iq(XmlElement::ForStr("<iq xmlns='jabber:client' type='get'/>"));
  ASSERT_NE(nullptr, iq);
  // The name was read from text, yet it must use the same table entry as the constant QN_IQ and
  // not a separate copy with equal text.
  EXPECT_TRUE(iq->Name().IsInternedForTesting());
  EXPECT_EQ(QN_IQ, iq->Name());
  EXPECT_EQ(STR_GET, iq->Attr(QN_TYPE));
}

TEST(XmlParserTest, ErrorCodesAndNoEventsAfterFailure) {
  struct Case {
    const char* text;
    XML_Error code;
  } cases[] = {
      {"<?xml version='1.0' encoding='ISO-8859-1'?><a/>", XML_ERROR_INCORRECT_ENCODING},
      {"<?xml version='1.1'?><a/>", XML_ERROR_SYNTAX},
      {"<?xml version='1.0' standalone='no'?><a/>", XML_ERROR_SYNTAX},
      {"<!DOCTYPE a [<!ENTITY x 'y'>]><a>&x;</a>", XML_ERROR_SYNTAX},
      {"<a xmlns:p=''><b/></a>", XML_ERROR_SYNTAX},
      {"<a><b></a>", XML_ERROR_TAG_MISMATCH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RecordingParseHandler handler;
    XmlParser parser(&handler);
    std::string text(c.text);
    EXPECT_FALSE(parser.Parse(text.data(), text.size(), false));
    EXPECT_EQ(std::vector<XML_Error>{c.code}, handler.errors);
    // The count need not be zero: in the case with mismatched tags, a and b have started before
    // the error. What matters is that neither list grows on the next call.
    size_t events = handler.events.size();
    EXPECT_FALSE(parser.Parse("<x/>", 4, true));
    EXPECT_EQ(events, handler.events.size());
    EXPECT_EQ(1u, handler.errors.size());
  }

  // An error raised by a handler wins over the rest of the chunk.
  struct RaisingHandler : RecordingParseHandler {
    // Records first and raises afterwards, so "<stop" is in the list. Its end event and the later
    // element must both be missing, though all of them are in the same chunk.
    void StartElement(XmlParseContext* context, const char* name, const char** atts) override {
      RecordingParseHandler::StartElement(context, name, atts);
      if (std::string(name) == "stop") context->RaiseError(XML_ERROR_INVALID_TOKEN);
    }
  } raising;
  XmlParser parser(&raising);
  std::string text = "<a><stop/><later/>";
  EXPECT_FALSE(parser.Parse(text.data(), text.size(), false));
  EXPECT_EQ((std::vector<std::string>{"<a", "<stop"}), raising.events);
  EXPECT_EQ(std::vector<XML_Error>{XML_ERROR_INVALID_TOKEN}, raising.errors);

  // Reset clears the parser's failed state but not the handler's lists, so the events are emptied
  // by hand before the new document.
  parser.Reset();
  raising.events.clear();
  EXPECT_TRUE(parser.Parse("<b/>", 4, true));
  EXPECT_EQ(std::vector<std::string>({"<b", "/b"}), raising.events);
}

TEST(XmlParserTest, PositionIsReported) {
  struct PositionHandler : RecordingParseHandler {
    void StartElement(XmlParseContext* context, const char* name, const char** atts) override {
      unsigned long line = 0, column = 0, byte = 0;
      context->GetPosition(&line, &column, &byte);
      positions.push_back(std::to_string(line) + ":" + std::to_string(column) + ":" + std::to_string(byte));
      // Each output is optional; passing null for all of them must do no harm.
      context->GetPosition(nullptr, nullptr, nullptr);
    }
    std::vector<std::string> positions;
  } handler;
  XmlParser parser(&handler);
  std::string text = "<a>\n  <b/></a>";
  EXPECT_TRUE(parser.Parse(text.data(), text.size(), true));
  EXPECT_EQ((std::vector<std::string>{"1:0:0", "2:2:6"}), handler.positions);
}

TEST(XmlnsStackTest, PrefixesNamespacesAndFrames) {
  XmlnsStack stack;
  // With nothing declared, the empty prefix still has a binding, to the empty namespace. An
  // unknown prefix gives a null pointer, so callers must tell null from a pointer to an empty
  // string.
  EXPECT_EQ(XmlConstants::str_empty(), *stack.NsForPrefix(""));
  EXPECT_EQ(nullptr, stack.NsForPrefix("p"));
  EXPECT_EQ(XmlConstants::ns_xml(), *stack.NsForPrefix("xml"));
  EXPECT_EQ(XmlConstants::ns_xmlns(), *stack.NsForPrefix("xmlns"));
  EXPECT_EQ(nullptr, stack.NsForPrefix("XmLfoo"));  // reserved

  stack.PushFrame();
  stack.AddXmlns("", "urn:d");
  stack.AddXmlns("p", "urn:p");
  // The pair is the prefix and whether one was found. The flag says the name is an attribute's: a
  // default namespace does not apply to attributes, so urn:d has a usable form for an element but
  // not for an attribute.
  EXPECT_EQ(std::make_pair(std::string(""), true), stack.PrefixForNs("urn:d", false));
  EXPECT_EQ(std::make_pair(std::string(""), false), stack.PrefixForNs("urn:d", true));
  EXPECT_EQ(std::make_pair(std::string("p"), true), stack.PrefixForNs("urn:p", true));
  // An attribute in no namespace needs no prefix, so this counts as found even while a default is
  // declared.
  EXPECT_EQ(std::make_pair(std::string(""), true), stack.PrefixForNs("", true));
  EXPECT_EQ(std::make_pair(std::string("xml"), true), stack.PrefixForNs(XmlConstants::ns_xml(), true));

  stack.PushFrame();
  stack.AddXmlns("p", "urn:other");  // shadows p
  // The outer declaration of p still exists, but p now means urn:other. Returning p for urn:p
  // would put the name in the wrong namespace, so the answer must be not found.
  EXPECT_EQ(std::make_pair(std::string(""), false), stack.PrefixForNs("urn:p", true));
  EXPECT_TRUE(stack.PrefixMatchesNs("p", "urn:other"));
  EXPECT_EQ("p:x", stack.FormatQName(QName(false, "urn:other", "x"), true));
  EXPECT_EQ("x", stack.FormatQName(QName(false, "urn:d", "x"), false));
  stack.PopFrame();

  EXPECT_TRUE(stack.PrefixMatchesNs("p", "urn:p"));
  // Takes away the latest declaration, here p, and leaves the frame open with its default
  // namespace. The PopFrame that follows drops the default as well.
  stack.RemoveXmlns();
  EXPECT_EQ(nullptr, stack.NsForPrefix("p"));
  stack.PopFrame();
  EXPECT_EQ(XmlConstants::str_empty(), *stack.NsForPrefix(""));
  // Added with no frame open; Reset must clear such a declaration too.
  stack.AddXmlns("q", "urn:q");
  stack.Reset();
  EXPECT_EQ(nullptr, stack.NsForPrefix("q"));
}

// The default namespace in force is kept at hand rather than looked up; it
// must follow every declaration, frame and removal as the look-up does.
TEST(XmlnsStackTest, TheDefaultNamespaceFollowsFramesAndRemovals) {
  XmlnsStack stack;
  // The steps run in order on one stack and each builds on the state left by the one before, so
  // they cannot be reordered or run singly.
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* expected;
  } steps[] = {
      {"none declared", [] {}, ""},
      {"declared", [&] { stack.PushFrame(); stack.AddXmlns("", "urn:a"); }, "urn:a"},
      {"a prefix on top", [&] { stack.PushFrame(); stack.AddXmlns("p", "urn:p"); }, "urn:a"},
      {"shadowed",
       [&] {
         stack.PushFrame();
         stack.AddXmlns("", "urn:b");
         // Declared after the default, so the first removal further down takes q and leaves urn:b
         // in force. The second removal takes urn:b and brings urn:a back.
         stack.AddXmlns("q", "urn:q");
       },
       "urn:b"},
      {"undeclared", [&] { stack.PushFrame(); stack.AddXmlns("", ""); }, ""},
      {"undeclaring frame closed", [&] { stack.PopFrame(); }, "urn:b"},
      {"the prefix after it removed", [&] { stack.RemoveXmlns(); }, "urn:b"},
      {"the shadowing one removed", [&] { stack.RemoveXmlns(); }, "urn:a"},
      {"its emptied frame closed", [&] { stack.PopFrame(); }, "urn:a"},
      {"the prefix's frame closed", [&] { stack.PopFrame(); }, "urn:a"},
      {"the same slot, another text",
       [&] {
         // Closes the last open frame and opens a new one, so urn:c takes the place urn:a had. A
         // default remembered by its position would still say urn:a.
         stack.PopFrame();
         stack.PushFrame();
         stack.AddXmlns("", "urn:c");
       },
       "urn:c"},
      {"frames closed past the bottom", [&] { stack.PopFrame(); stack.PopFrame(); }, ""},
      {"declared again", [&] { stack.PushFrame(); stack.AddXmlns("", "urn:d"); }, "urn:d"},
      {"reset", [&] { stack.Reset(); }, ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    uint64_t binding = 0;
    // DefaultNs gives the kept value and NsForPrefix finds it by searching. Text and number must
    // agree after every step.
    EXPECT_EQ(step.expected, stack.DefaultNs(&binding));
    uint64_t walked = 0;
    const std::string* found = stack.NsForPrefix("", &walked);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(step.expected, *found);
    EXPECT_EQ(walked, binding);
    // The printer's side: an unprefixed element name in that namespace.
    EXPECT_EQ("x", stack.FormatQName(QName(false, step.expected, "x"), false));
  }
}

// One number per namespace text, whenever and wherever it is declared.
TEST(XmlnsStackTest, NamespaceNumbersFollowTheText) {
  XmlnsStack stack;
  uint64_t none = 0, xml = 0, a1 = 0, b = 0, a2 = 0, c = 0;
  EXPECT_EQ(XmlConstants::str_empty(), *stack.NsForPrefix("", &none));
  EXPECT_EQ(XmlConstants::ns_xml(), *stack.NsForPrefix("xml", &xml));
  // These look-ups fail, and what they leave in a1 is not checked. The successful look-up further
  // down gives a1 the number that is compared at the end.
  EXPECT_EQ(nullptr, stack.NsForPrefix("p", &a1));
  EXPECT_EQ(nullptr, stack.NsForPrefix("xmlfoo", &a1));
  stack.PushFrame();
  stack.AddXmlns("p", "urn:a");
  ASSERT_NE(nullptr, stack.NsForPrefix("p", &a1));
  stack.PushFrame();
  stack.AddXmlns("p", "urn:b");
  EXPECT_EQ("urn:b", *stack.NsForPrefix("p", &b));
  stack.PopFrame();
  stack.PopFrame();
  // The slot that held urn:a now holds another text, then urn:a again.
  stack.PushFrame();
  stack.AddXmlns("q", "urn:c");
  EXPECT_EQ("urn:c", *stack.NsForPrefix("q", &c));
  stack.PopFrame();
  stack.PushFrame();
  // The namespace comes back in another frame and as the default instead of under p, yet it must
  // carry the number it had before.
  stack.AddXmlns("", "urn:a");
  EXPECT_EQ("urn:a", stack.DefaultNs(&a2));
  // A set drops duplicates, so a size of five means that no two of these namespaces share a
  // number.
  const std::set<uint64_t> distinct = {none, xml, a1, b, c};
  EXPECT_EQ(5u, distinct.size());
  EXPECT_EQ(a1, a2);
}

}  // namespace
}  // namespace buzz
