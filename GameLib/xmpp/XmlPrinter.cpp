#include "GameLib/xmpp/XmlPrinter.h"

#include <optional>
#include <ostream>

#include "GameLib/xmpp/XmlChars.h"
#include "GameLib/xmpp/XmlConstants.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmlnsStack.h"

namespace buzz {

class XmlPrinterImpl {
 public:
  XmlPrinterImpl(std::string* out, XmlnsStack* xmlns) : out_(*out), xmlns_(xmlns) {}
  void PrintElement(const XmlElement* element);

 private:
  void PrintEscaped(const std::string& text, bool isAttr);

  std::string& out_;
  XmlnsStack* xmlns_;
};

namespace {

// Each print starts from a fresh namespace stack; one kept per thread and
// reset keeps its strings' storage from stanza to stanza.
class ScratchStack {
 public:
  ScratchStack() {
    if (InUse()) {
      stack_ = &own_.emplace();
      return;
    }
    InUse() = true;
    stack_ = &Shared();
    stack_->Reset();
  }
  ~ScratchStack() {
    if (stack_ == &Shared()) InUse() = false;
  }
  ScratchStack(const ScratchStack&) = delete;
  ScratchStack& operator=(const ScratchStack&) = delete;
  XmlnsStack* get() { return stack_; }

 private:
  static XmlnsStack& Shared() {
    thread_local XmlnsStack stack;
    return stack;
  }
  static bool& InUse() {
    thread_local bool inUse = false;
    return inUse;
  }
  std::optional<XmlnsStack> own_;
  XmlnsStack* stack_;
};

}  // namespace

void XmlPrinter::PrintXml(std::ostream* out, const XmlElement* element) {
  PrintXml(out, element, nullptr, 0);
}

void XmlPrinter::PrintXml(std::ostream* out, const XmlElement* element, const std::string* decls,
                          int count) {
  // One write to the stream: its sentry and locale cost more than the text.
  std::string text;
  PrintXml(&text, element, decls, count);
  out->write(text.data(), static_cast<std::streamsize>(text.size()));
}

void XmlPrinter::PrintXml(std::string* out, const XmlElement* element, const std::string* decls,
                          int count) {
  ScratchStack xmlns;
  for (int i = 0; i + 1 < count; i += 2) xmlns.get()->AddXmlns(decls[i], decls[i + 1]);
  XmlPrinterImpl(out, xmlns.get()).PrintElement(element);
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

  // What the names need beyond that is declared here: the declarations the
  // stack gains from now on.
  // (An attribute in no namespace never takes a prefix: most attributes
  // cost no look-up here or below.)
  const size_t firstNew = xmlns_->DeclarationCount();
  xmlns_->AddNewPrefix(element->Name().Namespace(), false);
  for (const XmlAttr* attr = element->FirstAttr(); attr; attr = attr->NextAttr()) {
    if (!attr->Name().Namespace().empty()) xmlns_->AddNewPrefix(attr->Name().Namespace(), true);
  }
  const size_t endNew = xmlns_->DeclarationCount();

  out_.push_back('<');
  const size_t nameAt = out_.size();
  xmlns_->AppendQName(&out_, element->Name(), false);
  const size_t nameLength = out_.size() - nameAt;
  for (const XmlAttr* attr = element->FirstAttr(); attr; attr = attr->NextAttr()) {
    out_.push_back(' ');
    if (attr->Name().Namespace().empty()) {
      out_.append(attr->Name().LocalPart());
    } else {
      xmlns_->AppendQName(&out_, attr->Name(), true);
    }
    out_.append("=\"", 2);
    PrintEscaped(attr->Value(), true);
    out_.push_back('"');
  }
  // Namespaces are escaped like any value: one read from the stream may
  // hold a quote or an ampersand.
  for (size_t i = firstNew; i < endNew; ++i) {
    const std::string& prefix = xmlns_->DeclaredPrefix(i);
    if (prefix.empty()) {
      out_.append(" xmlns=\"", 8);
    } else {
      out_.append(" xmlns:", 7).append(prefix).append("=\"", 2);
    }
    PrintEscaped(xmlns_->DeclaredNamespace(i), true);
    out_.push_back('"');
  }

  if (!element->FirstChild()) {
    out_.append("/>", 2);
  } else {
    out_.push_back('>');
    for (const XmlChild* child = element->FirstChild(); child; child = child->NextChild()) {
      if (!child->IsText()) {
        PrintElement(child->AsElement());
      } else if (element->IsCDATA()) {
        out_.append("<![CDATA[", 9).append(child->AsText()->Text()).append("]]>", 3);
      } else {
        PrintEscaped(child->AsText()->Text(), false);
      }
    }
    out_.append("</", 2);
    out_.append(out_, nameAt, nameLength);
    out_.push_back('>');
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
    out_.append(text, safe, i - safe).append(entity);
    safe = i + length;
    i += length - 1;
  }
  out_.append(text, safe, std::string::npos);
}

}  // namespace buzz
