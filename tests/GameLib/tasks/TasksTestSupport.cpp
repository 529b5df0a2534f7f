/*
 * Turns XML text into a stanza through the real stream parser, and prints a packet with its
 * changing id masked so that tests can compare whole strings.
 */
#include "tests/GameLib/tasks/TasksTestSupport.h"

#include <sstream>

#include "GameLib/xmpp/XmppConstants.h"
#include "GameLib/xmpp/XmppStanzaParser.h"

namespace taskstest {

namespace {
class FirstStanza : public buzz::XmppStanzaParseHandler {
 public:
  void StartStream(const buzz::XmlElement*) override {}
  void Stanza(const buzz::XmlElement* stanza) override {
    // The copy outlives the parser, and the check keeps a later stanza from replacing the first.
    if (!first) first.reset(new buzz::XmlElement(*stanza));
  }
  void EndStream() override {}
  void XmlError() override {}
  std::unique_ptr<buzz::XmlElement> first;
};
}  // namespace

std::unique_ptr<buzz::XmlElement> parseStanza(const std::string& xml) {
  const std::string text =
      "<stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'>" + xml;
  FirstStanza handler;
  buzz::XmppStanzaParser parser(&handler);
  // The stream is left open on purpose: false says more input may follow, so the lacking end tag
  // is no error.
  parser.Parse(text.data(), text.size(), false);
  return std::move(handler.first);
}

}  // namespace taskstest

namespace taskstest {
std::string printedWithoutId(const buzz::XmlElement& packet, const std::string& id) {
  // As the engine writes it: the stream's namespaces are in scope.
  std::ostringstream wire;
  packet.Print(&wire, buzz::XmlnsStreamPrintDecls, buzz::kStreamPrintDeclCount);
  std::string text = wire.str();
  const std::string attr = "id=\"" + id + "\"";
  size_t at = text.find(attr);
  // For id "E7" the text id="E7" becomes id="{id}"; a packet without that id is returned
  // unchanged.
  if (at != std::string::npos) text.replace(at, attr.size(), "id=\"{id}\"");
  return text;
}
}  // namespace taskstest
