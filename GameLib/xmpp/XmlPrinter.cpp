#include "GameLib/xmpp/XmlPrinter.h"

#include <ostream>
#include <vector>

#include "GameLib/xmpp/XmlChars.h"
#include "GameLib/xmpp/XmlConstants.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmlnsStack.h"

namespace buzz {

class XmlPrinterImpl {
 public:
  XmlPrinterImpl(std::ostream* out, XmlnsStack* xmlns) : pout_(out), xmlns_(xmlns) {}
  void PrintElement(const XmlElement* element);

 private:
  void PrintEscaped(const std::string& text, bool isAttr);
  void PrintCDATAText(const std::string& text);

  std::ostream* pout_;
  XmlnsStack* xmlns_;
};

void XmlPrinter::PrintXml(std::ostream* out, const XmlElement* element) {
  PrintXml(out, element, nullptr, 0);
}

void XmlPrinter::PrintXml(std::ostream* out, const XmlElement* element, const std::string* decls,
                          int count) {
  XmlnsStack xmlns;
  for (int i = 0; i + 1 < count; i += 2) xmlns.AddXmlns(decls[i], decls[i + 1]);
  XmlPrinterImpl(out, &xmlns).PrintElement(element);
}

void XmlPrinterImpl::PrintElement(const XmlElement* element) {
  xmlns_->PushFrame();

  // The element's own declarations are in force for its names.
  for (const XmlAttr* attr = element->FirstAttr(); attr; attr = attr->NextAttr()) {
    if (attr->Name() == QN_XMLNS) {
      xmlns_->AddXmlns(XmlConstants::str_empty(), attr->Value());
    } else if (attr->Name().Namespace() == XmlConstants::ns_xmlns()) {
      xmlns_->AddXmlns(attr->Name().LocalPart(), attr->Value());
    }
  }

  std::vector<std::pair<std::string, std::string>> newDecls;
  std::pair<std::string, bool> added = xmlns_->AddNewPrefix(element->Name().Namespace(), false);
  if (added.second) newDecls.emplace_back(added.first, element->Name().Namespace());
  for (const XmlAttr* attr = element->FirstAttr(); attr; attr = attr->NextAttr()) {
    added = xmlns_->AddNewPrefix(attr->Name().Namespace(), true);
    if (added.second) newDecls.emplace_back(added.first, attr->Name().Namespace());
  }

  std::ostream& out = *pout_;
  const std::string name = xmlns_->FormatQName(element->Name(), false);
  out << '<' << name;
  for (const XmlAttr* attr = element->FirstAttr(); attr; attr = attr->NextAttr()) {
    out << ' ' << xmlns_->FormatQName(attr->Name(), true) << "=\"";
    PrintEscaped(attr->Value(), true);
    out << '"';
  }
  // Namespaces are escaped like any value: one read from the stream may
  // hold a quote or an ampersand.
  for (const auto& decl : newDecls) {
    if (decl.first.empty()) {
      out << " xmlns=\"";
    } else {
      out << " xmlns:" << decl.first << "=\"";
    }
    PrintEscaped(decl.second, true);
    out << '"';
  }

  if (!element->FirstChild()) {
    out << "/>";
  } else {
    out << '>';
    for (const XmlChild* child = element->FirstChild(); child; child = child->NextChild()) {
      if (!child->IsText()) {
        PrintElement(child->AsElement());
      } else if (element->IsCDATA()) {
        PrintCDATAText(child->AsText()->Text());
      } else {
        PrintEscaped(child->AsText()->Text(), false);
      }
    }
    out << "</" << name << '>';
  }

  xmlns_->PopFrame();
}

// Attribute values also escape the double quote; body text keeps it.
// Whitespace that a parser would normalise away (tab, line feed and carriage
// return in values, carriage return in text) goes as a character reference,
// so what the peer reads is what we held. Characters XML cannot carry are
// dropped, and each sequence that is not UTF-8 becomes U+FFFD: a peer would
// otherwise end the stream as not well-formed.
void XmlPrinterImpl::PrintEscaped(const std::string& text, bool isAttr) {
  static const char kReplacement[] = "\xEF\xBF\xBD";
  size_t safe = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* entity = "";
    size_t length = 1;
    switch (text[i]) {
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '&': entity = "&amp;"; break;
      case '\r': entity = "&#13;"; break;
      case '"':
        if (!isAttr) continue;
        entity = "&quot;";
        break;
      case '\n':
        if (!isAttr) continue;
        entity = "&#10;";
        break;
      case '\t':
        if (!isAttr) continue;
        entity = "&#9;";
        break;
      default:
        if (static_cast<unsigned char>(text[i]) - 0x20u < 0x60u) continue;  // plain ASCII
        switch (ScanXmlChar(text.data() + i, text.size() - i, &length)) {
          case XmlCharKind::kValid:
            i += length - 1;
            continue;
          case XmlCharKind::kForbidden:
            entity = "";
            break;
          case XmlCharKind::kIllFormed:
            entity = kReplacement;
            break;
        }
        break;
    }
    pout_->write(text.data() + safe, static_cast<std::streamsize>(i - safe));
    *pout_ << entity;
    safe = i + length;
    i += length - 1;
  }
  pout_->write(text.data() + safe, static_cast<std::streamsize>(text.size() - safe));
}

void XmlPrinterImpl::PrintCDATAText(const std::string& text) {
  *pout_ << "<![CDATA[" << text << "]]>";
}

}  // namespace buzz
