#ifndef GAMELIB_XMPP_XMLELEMENT_H
#define GAMELIB_XMPP_XMLELEMENT_H

#include <cstdint>
#include <iosfwd>
#include <new>
#include <string>
#include <utility>

#include "GameLib/xmpp/QName.h"
#include "GameLib/xmpp/XmlNodeMemory.h"

namespace buzz {

class XmlElement;
class XmlText;

// A node of an element's child list: an element or a run of text.
class XmlChild {
 public:
  static void* operator new(size_t size) { return XmlNodeMemory::Allocate(size); }
  static void operator delete(void* block, size_t size) { XmlNodeMemory::Free(block, size); }

  XmlChild* NextChild() { return next_child_; }
  const XmlChild* NextChild() const { return next_child_; }

  bool IsText() const { return IsTextImpl(); }
  XmlElement* AsElement() { return AsElementImpl(); }
  const XmlElement* AsElement() const { return AsElementImpl(); }
  XmlText* AsText() { return AsTextImpl(); }
  const XmlText* AsText() const { return AsTextImpl(); }

 protected:
  XmlChild() : next_child_(nullptr) {}
  virtual bool IsTextImpl() const = 0;
  virtual XmlElement* AsElementImpl() const = 0;
  virtual XmlText* AsTextImpl() const = 0;

 public:
  virtual ~XmlChild();

 private:
  friend class XmlElement;
  XmlChild(const XmlChild&) = delete;
  XmlChild& operator=(const XmlChild&) = delete;

  XmlChild* next_child_;
};

class XmlText : public XmlChild {
 public:
  explicit XmlText(const std::string& text) : text_(text) {}
  XmlText(const char* data, size_t len) : text_(data, len) {}
  explicit XmlText(const XmlText& other) : XmlChild(), text_(other.text_) {}
  ~XmlText() override;

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text) { text_ = text; }
  void AddText(const std::string& text) { text_ += text; }
  void AddParsedText(const char* data, int len) { text_.append(data, static_cast<size_t>(len)); }

 protected:
  bool IsTextImpl() const override { return true; }
  XmlElement* AsElementImpl() const override { return nullptr; }
  XmlText* AsTextImpl() const override { return const_cast<XmlText*>(this); }

 private:
  std::string text_;
};

class XmlAttr {
 public:
  static void* operator new(size_t size) { return XmlNodeMemory::Allocate(size); }
  static void operator delete(void* block, size_t size) { XmlNodeMemory::Free(block, size); }

  XmlAttr(const QName& name, const std::string& value)
      : next_attr_(nullptr), name_(name), value_(value) {}
  XmlAttr(const QName& name, const char* value, size_t len)
      : next_attr_(nullptr), name_(name), value_(value, len) {}
  explicit XmlAttr(const XmlAttr& other)
      : next_attr_(nullptr), name_(other.name_), value_(other.value_) {}
  XmlAttr& operator=(const XmlAttr&) = delete;

  XmlAttr* NextAttr() const { return next_attr_; }

  // Takes the name's reference over; the parser's builder uses this for the
  // names it has just resolved.
  struct AdoptName {};
  XmlAttr(AdoptName, QName& name, const char* value, size_t len)
      : next_attr_(nullptr), name_(name.HandOver()), value_(value, len) {}
  const QName& Name() const { return name_; }
  const std::string& Value() const { return value_; }

 private:
  friend class XmlElement;
  XmlAttr* next_attr_;
  QName name_;
  std::string value_;
};

// One element of a stanza tree. It owns its attributes and children;
// returned pointers and strings are borrowed until the tree changes.
class XmlElement : public XmlChild {
 public:
  explicit XmlElement(const QName& name);
  // Takes the name's reference over (see XmlAttr::AdoptName). Inline: the
  // parser makes one per element it reads.
  XmlElement(XmlAttr::AdoptName, QName& name) : name_(name.HandOver()) { PoisonInlineSlots(); }
  // With useDefaultNs true the element carries xmlns="<its namespace>", so it
  // prints unprefixed with a default-namespace declaration.
  XmlElement(const QName& name, bool useDefaultNs);
  XmlElement(const XmlElement& other);  // deep copy
  XmlElement& operator=(const XmlElement&) = delete;
  ~XmlElement() override;

  const QName& Name() const { return name_; }
  void SetName(const QName& name) { name_ = name; }

  // Navigation.
  XmlChild* FirstChild() { return first_child_; }
  const XmlChild* FirstChild() const { return first_child_; }
  XmlElement* FirstElement();
  const XmlElement* FirstElement() const { return const_cast<XmlElement*>(this)->FirstElement(); }
  XmlElement* NextElement();
  const XmlElement* NextElement() const { return const_cast<XmlElement*>(this)->NextElement(); }
  XmlElement* FirstNamed(const QName& name);
  const XmlElement* FirstNamed(const QName& name) const {
    return const_cast<XmlElement*>(this)->FirstNamed(name);
  }
  XmlElement* NextNamed(const QName& name);
  const XmlElement* NextNamed(const QName& name) const {
    return const_cast<XmlElement*>(this)->NextNamed(name);
  }
  XmlElement* FirstWithNamespace(const std::string& ns);
  const XmlElement* FirstWithNamespace(const std::string& ns) const {
    return const_cast<XmlElement*>(this)->FirstWithNamespace(ns);
  }
  XmlElement* NextWithNamespace(const std::string& ns);
  const XmlElement* NextWithNamespace(const std::string& ns) const {
    return const_cast<XmlElement*>(this)->NextWithNamespace(ns);
  }
  const QName& FirstElementName() const;
  XmlAttr* FirstAttr() { return first_attr_; }
  const XmlAttr* FirstAttr() const { return first_attr_; }
  const std::string& Attr(const QName& name) const;
  bool HasAttr(const QName& name) const;
  const std::string& BodyText() const;
  const std::string& TextNamed(const QName& name) const;
  bool IsCDATA() const { return cdata_; }

  // Printing (no namespaces assumed in scope for Str).
  std::string Str() const;
  void Print(std::ostream* out, const std::string* decls, int count) const;

  // Attributes.
  void SetAttr(const QName& name, const std::string& value);
  void AddAttr(const QName& name, const std::string& value);
  void AddAttr(const QName& name, const std::string& value, int depth);
  void ClearAttr(const QName& name);
  void ClearAttributes();

  // Children. AddElement takes ownership; the depth forms descend through
  // the last child at each level and are meant for top-down building only.
  void AddElement(XmlElement* child);
  void AddElement(XmlElement* child, int depth);
  void AddText(const std::string& text);
  void AddText(const std::string& text, int depth);
  void AddParsedText(const char* data, int len);
  void AddCDATAText(const char* data, int len);
  void SetBodyText(const std::string& text);
  void ClearChildren();
  void ClearNamedChildren(const QName& name);
  XmlElement* FindOrAddNamedChild(const QName& name);
  void InsertChildAfter(XmlChild* predecessor, XmlChild* child);
  void RemoveChildAfter(XmlChild* predecessor);

  // Parses one complete XML text; the caller owns the result. Null when the
  // text is not well-formed or a name cannot be resolved.
  static XmlElement* ForStr(const std::string& text);

 protected:
  bool IsTextImpl() const override { return false; }
  XmlElement* AsElementImpl() const override { return const_cast<XmlElement*>(this); }
  XmlText* AsTextImpl() const override { return nullptr; }

 private:
  // Appends without the empty checks; used by the parser's builder.
  friend class XmlBuilder;
  void AppendChild(XmlChild* child) {
    child->next_child_ = nullptr;
    if (last_child_)
      last_child_->next_child_ = child;
    else
      first_child_ = child;
    last_child_ = child;
  }
  // The first few attributes live inside the element: most elements carry
  // no more, and then cost no node of their own to make and free. Later ones
  // are nodes; a slot a removal frees is used again.
  static constexpr unsigned kInlineAttrs = 3;
  template <typename... Args>
  XmlAttr* NewAttr(Args&&... args) {
    // The bits above the slots are never set: kInlineAttrs when all are taken.
    const unsigned slot =
        static_cast<unsigned>(__builtin_ctz(~static_cast<unsigned>(inline_used_)));
    if (slot == kInlineAttrs) return new XmlAttr(std::forward<Args>(args)...);
    void* place = inline_attrs_ + slot * sizeof(XmlAttr);
    XmlNodeMemory::Unpoison(place, sizeof(XmlAttr));
    inline_used_ = static_cast<uint8_t>(inline_used_ | (1u << slot));
    return ::new (place) XmlAttr(std::forward<Args>(args)...);
  }
  bool IsInline(const XmlAttr* attr) const {
    return reinterpret_cast<uintptr_t>(attr) - reinterpret_cast<uintptr_t>(inline_attrs_) <
           sizeof(inline_attrs_);
  }
  void PoisonInlineSlots() {
    XmlNodeMemory::Poison(inline_attrs_, sizeof(inline_attrs_));
    XmlNodeMemory::Poison(inline_text_, sizeof(inline_text_));
  }
  void DeleteAttr(XmlAttr* attr) {
    if (!IsInline(attr)) {
      delete attr;
      return;
    }
    const uintptr_t slot =
        (reinterpret_cast<uintptr_t>(attr) - reinterpret_cast<uintptr_t>(inline_attrs_)) /
        sizeof(XmlAttr);
    attr->~XmlAttr();
    XmlNodeMemory::Poison(attr, sizeof(XmlAttr));
    inline_used_ = static_cast<uint8_t>(inline_used_ & ~(1u << slot));
  }
  // Likewise the first text child made here: most elements that hold text
  // hold one run of it.
  template <typename... Args>
  XmlText* NewText(Args&&... args) {
    if (inline_text_used_) return new XmlText(std::forward<Args>(args)...);
    XmlNodeMemory::Unpoison(inline_text_, sizeof(inline_text_));
    inline_text_used_ = true;
    return ::new (inline_text_) XmlText(std::forward<Args>(args)...);
  }
  bool IsInline(const XmlChild* child) const {
    return static_cast<const void*>(child) == inline_text_;
  }
  void DeleteChild(XmlChild* child) {
    if (!IsInline(child)) {
      delete child;
      return;
    }
    static_cast<XmlText*>(child)->XmlText::~XmlText();  // only texts are made there
    XmlNodeMemory::Poison(inline_text_, sizeof(inline_text_));
    inline_text_used_ = false;
  }
  void AppendAttr(XmlAttr* attr) {
    attr->next_attr_ = nullptr;
    if (last_attr_)
      last_attr_->next_attr_ = attr;
    else
      first_attr_ = attr;
    last_attr_ = attr;
  }
  XmlElement* LastElementAtDepth(int depth);

  QName name_;
  XmlAttr* first_attr_ = nullptr;
  XmlAttr* last_attr_ = nullptr;
  XmlChild* first_child_ = nullptr;
  XmlChild* last_child_ = nullptr;
  bool cdata_ = false;
  bool inline_text_used_ = false;
  uint8_t inline_used_ = 0;  // one bit per slot of inline_attrs_
  alignas(XmlAttr) unsigned char inline_attrs_[kInlineAttrs * sizeof(XmlAttr)];
  alignas(XmlText) unsigned char inline_text_[sizeof(XmlText)];
};

}  // namespace buzz

#endif
