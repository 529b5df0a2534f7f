#ifndef GAMELIB_XMPP_XMLNSSTACK_H
#define GAMELIB_XMPP_XMLNSSTACK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GameLib/xmpp/QName.h"

namespace buzz {

// The namespace declarations in force, one frame per open element. Serves
// both the parser (resolving prefixes) and the printer (choosing them).
class XmlnsStack {
 public:
  XmlnsStack();
  ~XmlnsStack();

  void PushFrame() { frames_.push_back(count_); }
  void PopFrame() {
    if (frames_.empty()) return;
    count_ = frames_.back();
    frames_.pop_back();
    if (default_at_ > count_) FindDefault();
  }
  void Reset();

  void AddXmlns(std::string_view prefix, std::string_view ns);
  void RemoveXmlns();

  // The namespace bound to the prefix, or null when none is.
  const std::string* NsForPrefix(std::string_view prefix) const;
  // The same, with a number for the namespace found: one number always
  // stands for one namespace text, so a cache may key on it instead of the
  // text. (Numbers are given on first asking; the printer never asks.)
  const std::string* NsForPrefix(std::string_view prefix, uint64_t* binding) const;
  // NsForPrefix of the empty prefix: the default namespace in force.
  const std::string& DefaultNs(uint64_t* binding) const {
    if (default_at_ == 0) {
      *binding = kBindingNone;
      return NoNamespace();
    }
    *binding = BindingOf(default_at_ / 2 - 1);
    return declarations_[default_at_ - 1];
  }
  static const std::string& NoNamespace();
  static constexpr uint64_t kBindingXml = 1;
  static constexpr uint64_t kBindingXmlns = 2;
  static constexpr uint64_t kBindingNone = 3;  // the empty namespace
  bool PrefixMatchesNs(const std::string& prefix, const std::string& ns) const;
  std::pair<std::string, bool> PrefixForNs(const std::string& ns, bool isAttr) const;
  std::pair<std::string, bool> AddNewPrefix(const std::string& ns, bool isAttr);
  std::string FormatQName(const QName& name, bool isAttr) const;
  // FormatQName's text appended to out.
  void AppendQName(std::string* out, const QName& name, bool isAttr) const;
  // The declarations in force, oldest first, as (prefix, namespace) pairs.
  size_t DeclarationCount() const { return count_ / 2; }
  const std::string& DeclaredPrefix(size_t pair) const { return declarations_[pair * 2]; }
  const std::string& DeclaredNamespace(size_t pair) const { return declarations_[pair * 2 + 1]; }

 private:
  // The default namespace in force, without numbering it.
  const std::string& DefaultNamespace() const;
  // Borrowed view of the prefix in force for ns, or null when none is.
  const std::string* FindPrefix(const std::string& ns, bool isAttr) const;

  std::vector<std::string> declarations_;  // prefix, namespace, prefix, ...
  size_t count_;                           // of declarations_ in force
  // Just past the default-namespace declaration in force (0: none), so that
  // every unprefixed element name does not walk the declarations for it.
  size_t default_at_;
  void FindDefault();
  static constexpr size_t kUndeclared = ~size_t{0};
  static constexpr size_t kReserved = kUndeclared - 1;
  static constexpr size_t kBuiltInXml = kUndeclared - 2;
  static constexpr size_t kBuiltInXmlns = kUndeclared - 3;
  size_t FindDeclared(std::string_view prefix, const std::string** ns) const;
  uint64_t BindingOf(size_t pair) const {
    return pair < bindings_.size() && bindings_[pair] != 0 ? bindings_[pair] : NumberBinding(pair);
  }
  uint64_t NumberBinding(size_t pair) const;

  mutable std::vector<uint64_t> bindings_;  // by pair of declarations_; 0 (or none) until asked
  mutable std::vector<std::string> numbered_;  // namespace texts by number
  mutable uint64_t next_unnumbered_;           // once numbered_ is full
  std::vector<size_t> frames_;
};

}  // namespace buzz

#endif
