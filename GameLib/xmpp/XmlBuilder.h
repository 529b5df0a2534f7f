#ifndef GAMELIB_XMPP_XMLBUILDER_H
#define GAMELIB_XMPP_XMLBUILDER_H

#include <vector>

#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmlParser.h"

namespace buzz {

// Turns parser events into one element tree.
class XmlBuilder : public XmlParseHandler {
 public:
  XmlBuilder();
  ~XmlBuilder() override;
  XmlBuilder(const XmlBuilder&) = delete;
  XmlBuilder& operator=(const XmlBuilder&) = delete;

  // One element with its attributes, or null when a name cannot be resolved
  // or two attributes resolve to the same namespaced name.
  static XmlElement* BuildElement(XmlParseContext* context, const char* name, const char** atts);

  void StartElement(XmlParseContext* context, const char* name, const char** atts) override;
  // (Inline: the stanza parser calls these for nearly every event.)
  void EndElement(XmlParseContext*, const char*) override {
    if (parent_stack_.empty()) return;
    current_element_ = parent_stack_.back();
    parent_stack_.pop_back();
  }
  void CharacterData(XmlParseContext*, const char* text, int len) override {
    if (current_element_) current_element_->AddParsedText(text, len);
  }
  void Error(XmlParseContext* context, XML_Error code) override;

  // Hands the built root to the caller and forgets it.
  XmlElement* CreateElement();
  XmlElement* BuiltElement() { return built_element_; }
  void Reset();

 private:
  // BuildElement's body, also inlined into StartElement: one call less for
  // every element parsed.
  static inline XmlElement* Build(XmlParseContext* context, const char* name, const char** atts);

  XmlElement* current_element_;  // not owned
  XmlElement* built_element_;    // owned
  std::vector<XmlElement*> parent_stack_;
};

}  // namespace buzz

#endif
