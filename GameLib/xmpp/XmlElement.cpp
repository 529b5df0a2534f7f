/*
 * Builds, searches, edits and frees an XML tree in which an element keeps its attributes and its
 * children in two singly linked lists. NewAttr and NewText place a node in a slot inside the
 * element while one is free and on the heap otherwise, so nodes must leave through DeleteAttr and
 * DeleteChild, which tell the two apart. Appending goes through the tail pointers, so code that
 * unlinks a node has to correct those too. ForStr fills a tree from the parser, and Str and Print
 * hand it to the printer.
 */
#include "GameLib/xmpp/XmlElement.h"

#include <sstream>

#include "GameLib/xmpp/XmlBuilder.h"
#include "GameLib/xmpp/XmlConstants.h"
#include "GameLib/xmpp/XmlParser.h"
#include "GameLib/xmpp/XmlPrinter.h"

namespace buzz {

XmlChild::~XmlChild() = default;
XmlText::~XmlText() = default;

XmlElement::XmlElement(const QName& name) : name_(name) { PoisonInlineSlots(); }

XmlElement::XmlElement(const QName& name, bool useDefaultNs) : XmlElement(name) {
  if (useDefaultNs) AddAttr(QN_XMLNS, name.Namespace());
}

// Delegating first completes the object, so if a later allocation throws, the destructor still
// runs and frees what was copied so far. The copy starts with no next sibling, whatever list the
// source is in.
XmlElement::XmlElement(const XmlElement& other) : XmlElement(other.name_) {
  for (const XmlAttr* attr = other.first_attr_; attr; attr = attr->next_attr_) {
    AppendAttr(NewAttr(*attr));
  }
  for (const XmlChild* child = other.first_child_; child; child = child->next_child_) {
    if (child->IsText()) {
      AppendChild(NewText(*child->AsText()));
    } else {
      // Recurses once per level of the tree, so stack use grows with its depth.
      AppendChild(new XmlElement(*child->AsElement()));
    }
  }
  cdata_ = other.cdata_;
}

XmlElement::~XmlElement() {
  ClearAttributes();
  ClearChildren();
  // The element's memory may be a stack frame or any other block later.
  XmlNodeMemory::Unpoison(inline_attrs_, sizeof(inline_attrs_));
  XmlNodeMemory::Unpoison(inline_text_, sizeof(inline_text_));
}

namespace {

// The first element from child onwards (child included) that matches.
template <typename Match>
XmlElement* ElementFrom(XmlChild* child, Match match) {
  // The First... methods start at first_child_, the Next... methods at the sibling after this
  // element, so a search never returns the element it started from.
  for (; child; child = child->NextChild()) {
    if (!child->IsText() && match(*child->AsElement())) return child->AsElement();
  }
  return nullptr;
}

bool AnyElement(const XmlElement&) { return true; }

}  // namespace

XmlElement* XmlElement::FirstElement() { return ElementFrom(first_child_, AnyElement); }

XmlElement* XmlElement::NextElement() { return ElementFrom(NextChild(), AnyElement); }

XmlElement* XmlElement::FirstNamed(const QName& name) {
  return ElementFrom(first_child_, [&name](const XmlElement& e) { return e.Name() == name; });
}

XmlElement* XmlElement::NextNamed(const QName& name) {
  return ElementFrom(NextChild(), [&name](const XmlElement& e) { return e.Name() == name; });
}

XmlElement* XmlElement::FirstWithNamespace(const std::string& ns) {
  return ElementFrom(first_child_, [&ns](const XmlElement& e) { return e.Name().Namespace() == ns; });
}

XmlElement* XmlElement::NextWithNamespace(const std::string& ns) {
  return ElementFrom(NextChild(), [&ns](const XmlElement& e) { return e.Name().Namespace() == ns; });
}

const QName& XmlElement::FirstElementName() const {
  const XmlElement* element = FirstElement();
  return element ? element->name_ : QN_EMPTY;
}

// A missing attribute and one with an empty value both give an empty string; HasAttr tells them
// apart.
const std::string& XmlElement::Attr(const QName& name) const {
  for (const XmlAttr* attr = first_attr_; attr; attr = attr->next_attr_) {
    if (attr->name_ == name) return attr->value_;
  }
  return XmlConstants::str_empty();
}

bool XmlElement::HasAttr(const QName& name) const {
  for (const XmlAttr* attr = first_attr_; attr; attr = attr->next_attr_) {
    if (attr->name_ == name) return true;
  }
  return false;
}

const std::string& XmlElement::BodyText() const {
  // Both ends being the same node means exactly one child. Mixed content such as "a", an element,
  // "b" yields the empty string, not "ab".
  if (first_child_ && first_child_ == last_child_ && first_child_->IsText()) {
    return first_child_->AsText()->Text();
  }
  return XmlConstants::str_empty();
}

const std::string& XmlElement::TextNamed(const QName& name) const {
  const XmlElement* element = FirstNamed(name);
  return element ? element->BodyText() : XmlConstants::str_empty();
}

std::string XmlElement::Str() const {
  std::ostringstream out;
  XmlPrinter::PrintXml(&out, this);
  return out.str();
}

void XmlElement::Print(std::ostream* out, const std::string* decls, int count) const {
  XmlPrinter::PrintXml(out, this, decls, count);
}

// Overwrites the first match in place, so its position in the list stays. AddAttr skips this
// search: adding a name twice leaves two attributes, of which Attr finds the first and ClearAttr
// removes only the first.
void XmlElement::SetAttr(const QName& name, const std::string& value) {
  for (XmlAttr* attr = first_attr_; attr; attr = attr->next_attr_) {
    if (attr->name_ == name) {
      attr->value_ = value;
      return;
    }
  }
  AppendAttr(NewAttr(name, value));
}

void XmlElement::AddAttr(const QName& name, const std::string& value) {
  AppendAttr(NewAttr(name, value));
}

void XmlElement::AddAttr(const QName& name, const std::string& value, int depth) {
  LastElementAtDepth(depth)->AddAttr(name, value);
}

void XmlElement::ClearAttr(const QName& name) {
  XmlAttr* previous = nullptr;
  for (XmlAttr* attr = first_attr_; attr; previous = attr, attr = attr->next_attr_) {
    if (attr->name_ == name) {
      if (previous) {
        previous->next_attr_ = attr->next_attr_;
      } else {
        first_attr_ = attr->next_attr_;
      }
      // Removing the only attribute sets the tail to null here, which AppendAttr takes as the sign
      // of an empty list.
      if (last_attr_ == attr) last_attr_ = previous;
      DeleteAttr(attr);
      return;
    }
  }
}

void XmlElement::ClearAttributes() {
  XmlAttr* attr = first_attr_;
  while (attr) {
    // Read before the delete, which ends the node's life and may put its block on a free list.
    XmlAttr* next = attr->next_attr_;
    DeleteAttr(attr);
    attr = next;
  }
  first_attr_ = last_attr_ = nullptr;
}

// The child must come from new and be in no other list: AppendChild overwrites its sibling link,
// and DeleteChild later deletes it.
void XmlElement::AddElement(XmlElement* child) {
  if (child) AppendChild(child);
}

void XmlElement::AddElement(XmlElement* child, int depth) {
  LastElementAtDepth(depth)->AddElement(child);
}

void XmlElement::AddText(const std::string& text) {
  if (text.empty()) return;
  // Joining onto a trailing text keeps one run: "ab" then "cd" becomes a single child "abcd",
  // which BodyText can return whole.
  if (last_child_ && last_child_->IsText()) {
    last_child_->AsText()->AddText(text);
  } else {
    AppendChild(NewText(text));
  }
}

void XmlElement::AddText(const std::string& text, int depth) {
  LastElementAtDepth(depth)->AddText(text);
}

void XmlElement::AddParsedText(const char* data, int len) {
  // Also keeps a negative length from turning into a huge size_t below.
  if (len <= 0) return;
  if (last_child_ && last_child_->IsText()) {
    last_child_->AsText()->AddParsedText(data, len);
  } else {
    AppendChild(NewText(data, static_cast<size_t>(len)));
  }
}

void XmlElement::AddCDATAText(const char* data, int len) {
  // The flag belongs to the whole element, is set even when len is 0, and is not reset by clearing
  // the children.
  cdata_ = true;
  AddParsedText(data, len);
}

void XmlElement::SetBodyText(const std::string& text) {
  if (text.empty()) {
    ClearChildren();
  } else if (first_child_ && first_child_ == last_child_ && first_child_->IsText()) {
    first_child_->AsText()->SetText(text);
  } else {
    ClearChildren();
    AppendChild(NewText(text));
  }
}

void XmlElement::ClearChildren() {
  XmlChild* child = first_child_;
  while (child) {
    XmlChild* next = child->next_child_;
    DeleteChild(child);
    child = next;
  }
  first_child_ = last_child_ = nullptr;
}

void XmlElement::ClearNamedChildren(const QName& name) {
  XmlChild* previous = nullptr;
  XmlChild* child = first_child_;
  while (child) {
    XmlChild* next = child->next_child_;
    if (!child->IsText() && child->AsElement()->name_ == name) {
      // With children a, b, a and the name a, the first goes with previous null, b becomes
      // previous, and the last goes after b, which is then the tail.
      RemoveChildAfter(previous);  // previous stays: its next is now `next`
    } else {
      previous = child;
    }
    child = next;
  }
}

XmlElement* XmlElement::FindOrAddNamedChild(const QName& name) {
  XmlElement* child = FirstNamed(name);
  if (!child) {
    child = new XmlElement(name);
    AppendChild(child);
  }
  return child;
}

// A null predecessor inserts at the front; any other must already be a child of this element, or
// the lists of two elements get mixed.
void XmlElement::InsertChildAfter(XmlChild* predecessor, XmlChild* child) {
  if (!child) return;
  if (predecessor) {
    child->next_child_ = predecessor->next_child_;
    predecessor->next_child_ = child;
  } else {
    child->next_child_ = first_child_;
    first_child_ = child;
  }
  if (!child->next_child_) last_child_ = child;
}

void XmlElement::RemoveChildAfter(XmlChild* predecessor) {
  XmlChild* removed = predecessor ? predecessor->next_child_ : first_child_;
  if (!removed) return;
  if (predecessor) {
    predecessor->next_child_ = removed->next_child_;
  } else {
    first_child_ = removed->next_child_;
  }
  if (last_child_ == removed) last_child_ = predecessor;
  // The node is destroyed, not handed back, so pointers to it or into its subtree end here.
  DeleteChild(removed);
}

XmlElement* XmlElement::ForStr(const std::string& text) {
  XmlBuilder builder;
  XmlParser::ParseXml(&builder, text);
  return builder.CreateElement();
}

// Depth 0 is this element; with children b and c, depth 1 is c. The last child at each level
// passed must exist and be an element, since text gives a null AsElement().
XmlElement* XmlElement::LastElementAtDepth(int depth) {
  XmlElement* element = this;
  for (int i = 0; i < depth; ++i) element = element->last_child_->AsElement();
  return element;
}

}  // namespace buzz
