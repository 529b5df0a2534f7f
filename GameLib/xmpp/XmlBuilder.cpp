#include "GameLib/xmpp/XmlBuilder.h"

#include <cstring>

namespace buzz {

XmlBuilder::XmlBuilder() : current_element_(nullptr), built_element_(nullptr) {}

XmlBuilder::~XmlBuilder() { delete built_element_; }

inline __attribute__((always_inline)) XmlElement* XmlBuilder::Build(XmlParseContext* context,
                                                                    const char* name,
                                                                    const char** atts) {
  // A name that cannot be resolved comes back as QN_EMPTY; a resolved one
  // always has a local part.
  QName elementName(context->ResolveQName(name, false));
  if (elementName.LocalPart().empty()) return nullptr;

  XmlElement* element = new XmlElement(XmlAttr::AdoptName(), elementName);
  for (const char** att = atts; *att; att += 2) {
    QName attrName(context->ResolveAttrName(att[0]));
    if (attrName.LocalPart().empty()) {
      delete element;
      return nullptr;
    }
    // Expat already refuses repeated raw names; two prefixes bound to one
    // namespace can still make the same name.
    if (!attrName.Namespace().empty() && element->HasAttr(attrName)) {
      delete element;
      return nullptr;
    }
    element->AppendAttr(
        element->NewAttr(XmlAttr::AdoptName(), attrName, att[1], std::strlen(att[1])));
  }
  return element;
}

XmlElement* XmlBuilder::BuildElement(XmlParseContext* context, const char* name,
                                     const char** atts) {
  return Build(context, name, atts);
}

void XmlBuilder::StartElement(XmlParseContext* context, const char* name, const char** atts) {
  XmlElement* element = Build(context, name, atts);
  if (!element) {
    context->RaiseError(XML_ERROR_SYNTAX);
    return;
  }
  if (current_element_) {
    current_element_->AppendChild(element);
    parent_stack_.push_back(current_element_);
  } else {
    delete built_element_;
    built_element_ = element;
    parent_stack_.push_back(nullptr);
  }
  current_element_ = element;
}

void XmlBuilder::Error(XmlParseContext*, XML_Error) { Reset(); }

XmlElement* XmlBuilder::CreateElement() {
  XmlElement* element = built_element_;
  built_element_ = nullptr;
  return element;
}

void XmlBuilder::Reset() {
  delete built_element_;
  built_element_ = nullptr;
  current_element_ = nullptr;
  parent_stack_.clear();
}

}  // namespace buzz
