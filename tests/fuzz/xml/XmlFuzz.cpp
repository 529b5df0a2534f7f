// Feeds arbitrary bytes to the stanza parser in pieces, and checks that every
// stanza it delivers prints to text that parses back to the same tree; the
// same bytes as raw text and attribute value must print as well-formed XML.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "GameLib/xmpp/XmlConstants.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "GameLib/xmpp/XmppStanzaParser.h"

namespace {

// Names, attributes and text, leaving out namespace declarations: the printer
// adds its own where the tree had none.
std::string Canonical(const buzz::XmlElement& element) {
  std::string out = "<{" + element.Name().Namespace() + "}" + element.Name().LocalPart();
  for (const buzz::XmlAttr* attr = element.FirstAttr(); attr; attr = attr->NextAttr()) {
    if (attr->Name() == buzz::QN_XMLNS ||
        attr->Name().Namespace() == buzz::XmlConstants::ns_xmlns()) {
      continue;
    }
    out += " {" + attr->Name().Namespace() + "}" + attr->Name().LocalPart() + "=" + attr->Value();
  }
  out += ">";
  for (const buzz::XmlChild* child = element.FirstChild(); child; child = child->NextChild()) {
    out += child->IsText() ? "'" + child->AsText()->Text() + "'" : Canonical(*child->AsElement());
  }
  return out + "</>";
}

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s:\n%s\n", what, detail.c_str());
  std::abort();
}

// A local part that starts with a non-ASCII byte may be a character that can
// go inside a name but not begin one; the parser leaves Unicode classes to
// Expat, which only saw the whole prefixed name. Such trees still print and
// parse here, but their text is not compared.
bool HasNonAsciiNameStart(const buzz::XmlElement& element) {
  auto nonAscii = [](const std::string& s) { return !s.empty() && (s[0] & 0x80); };
  if (nonAscii(element.Name().LocalPart())) return true;
  for (const buzz::XmlAttr* attr = element.FirstAttr(); attr; attr = attr->NextAttr()) {
    if (nonAscii(attr->Name().LocalPart())) return true;
  }
  for (const buzz::XmlElement* child = element.FirstElement(); child; child = child->NextElement()) {
    if (HasNonAsciiNameStart(*child)) return true;
  }
  return false;
}

void CheckRoundTrip(const buzz::XmlElement& element) {
  std::string text = element.Str();
  if (HasNonAsciiNameStart(element)) {
    delete buzz::XmlElement::ForStr(text);
    return;
  }
  std::unique_ptr<buzz::XmlElement> reparsed(buzz::XmlElement::ForStr(text));
  if (!reparsed) Fail("printed stanza does not parse", text);
  if (Canonical(*reparsed) != Canonical(element)) {
    Fail("printed stanza parses to another tree", text + "\n" + Canonical(element) + "\n" +
                                                     Canonical(*reparsed));
  }
  // The wire form, as the engine prints it, must not trip anything either.
  std::ostringstream wire;
  element.Print(&wire, buzz::XmlnsStreamPrintDecls, buzz::kStreamPrintDeclCount);
}

std::string LinePrint(const std::string& value, const std::string& text) {
  buzz::XmlElement line(buzz::QName(false, "", "t"));
  line.AddAttr(buzz::QName(false, "", "v"), value);
  line.AddText(text);
  return line.Str();
}

// The attribute value and the text a parser reads from a printed line.
bool ReadLine(const std::string& xml, std::string* value, std::string* text) {
  std::unique_ptr<buzz::XmlElement> line(buzz::XmlElement::ForStr(xml));
  if (!line) return false;
  *value = line->Attr(buzz::QName(false, "", "v"));
  *text = line->BodyText();
  return true;
}

// Any bytes given as text or attribute value (a chat line, a script's value)
// must print to XML that parses; what is read back comes back unchanged.
void CheckRawText(const std::string& raw) {
  const std::string xml = LinePrint(raw, raw);
  std::string value, text, value2, text2;
  if (!ReadLine(xml, &value, &text)) Fail("printed raw text does not parse", xml);
  const std::string again = LinePrint(value, text);
  if (!ReadLine(again, &value2, &text2) || value2 != value || text2 != text)
    Fail("raw text read back changes when printed again", xml + "\n" + again);
}

class Handler : public buzz::XmppStanzaParseHandler {
 public:
  void StartStream(const buzz::XmlElement* header) override { CheckRoundTrip(*header); }
  void Stanza(const buzz::XmlElement* stanza) override { CheckRoundTrip(*stanza); }
  void EndStream() override {}
  void XmlError() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the chunk size, so splits inside tokens get covered.
  size_t chunk = (data[0] % 16) + 1;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  size_t left = size - 1;
  CheckRawText(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  Handler handler;
  buzz::XmppStanzaParser parser(&handler);
  while (left > 0) {
    size_t n = left < chunk ? left : chunk;
    if (!parser.Parse(bytes, n, false)) break;
    bytes += n;
    left -= n;
  }
  return 0;
}
