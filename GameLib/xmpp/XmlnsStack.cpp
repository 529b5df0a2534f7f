#include "GameLib/xmpp/XmlnsStack.h"

#include "GameLib/xmpp/XmlConstants.h"

namespace buzz {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A short, readable prefix taken from the namespace's own text: the last run
// of letters before any short trailing ".com"-like suffix, at most four
// letters (longer runs give their first three).
std::string PrefixBase(const std::string& ns) {
  size_t end = ns.size();
  size_t dot = ns.rfind('.');
  if (dot != std::string::npos && ns.size() - dot < 6) end = dot;

  size_t last = end;
  while (last > 0 && !IsAsciiLetter(ns[last - 1])) --last;
  if (last == 0) return "ns";
  size_t first = last - 1;
  while (first > 0 && IsAsciiLetter(ns[first - 1])) --first;

  size_t run = last - first;
  std::string base = ns.substr(first, run <= 4 ? run : 3);
  for (char& c : base) c = AsciiLower(c);
  if (base.compare(0, 3, "xml") == 0) base = "ns";
  return base;
}

}  // namespace

XmlnsStack::XmlnsStack() = default;
XmlnsStack::~XmlnsStack() = default;

void XmlnsStack::PushFrame() { frames_.push_back(declarations_.size()); }

void XmlnsStack::PopFrame() {
  if (frames_.empty()) return;
  declarations_.resize(frames_.back());
  frames_.pop_back();
}

void XmlnsStack::Reset() {
  declarations_.clear();
  frames_.clear();
}

void XmlnsStack::AddXmlns(std::string_view prefix, std::string_view ns) {
  declarations_.emplace_back(prefix);
  declarations_.emplace_back(ns);
}

void XmlnsStack::RemoveXmlns() {
  if (declarations_.size() >= 2) declarations_.resize(declarations_.size() - 2);
}

const std::string* XmlnsStack::NsForPrefix(std::string_view prefix) const {
  if (prefix.size() > 2 && AsciiLower(prefix[0]) == 'x' && AsciiLower(prefix[1]) == 'm' &&
      AsciiLower(prefix[2]) == 'l') {
    if (prefix == "xml") return &XmlConstants::ns_xml();
    if (prefix == "xmlns") return &XmlConstants::ns_xmlns();
    return nullptr;  // reserved
  }
  for (size_t i = declarations_.size(); i >= 2; i -= 2) {
    if (declarations_[i - 2] == prefix) return &declarations_[i - 1];
  }
  if (prefix.empty()) return &XmlConstants::str_empty();
  return nullptr;
}

bool XmlnsStack::PrefixMatchesNs(const std::string& prefix, const std::string& ns) const {
  const std::string* bound = NsForPrefix(prefix);
  return bound && *bound == ns;
}

const std::string* XmlnsStack::FindPrefix(const std::string& ns, bool isAttr) const {
  if (ns == XmlConstants::ns_xml()) return &XmlConstants::str_xml();
  if (ns == XmlConstants::ns_xmlns()) return &XmlConstants::str_xmlns();
  if (isAttr ? ns.empty() : PrefixMatchesNs(XmlConstants::str_empty(), ns)) {
    return &XmlConstants::str_empty();
  }
  for (size_t i = declarations_.size(); i >= 2; i -= 2) {
    const std::string& prefix = declarations_[i - 2];
    if (declarations_[i - 1] != ns) continue;
    if (isAttr && prefix.empty()) continue;  // default namespaces never apply to attributes
    if (PrefixMatchesNs(prefix, ns)) return &prefix;  // skip shadowed bindings
  }
  return nullptr;
}

std::pair<std::string, bool> XmlnsStack::PrefixForNs(const std::string& ns, bool isAttr) const {
  const std::string* prefix = FindPrefix(ns, isAttr);
  if (!prefix) return {std::string(), false};
  return {*prefix, true};
}

std::pair<std::string, bool> XmlnsStack::AddNewPrefix(const std::string& ns, bool isAttr) {
  if (FindPrefix(ns, isAttr)) return {std::string(), false};
  if (ns.empty() && !isAttr) {
    // An element in no namespace under some default: a prefix cannot be bound
    // to the empty namespace, but the default can be undeclared.
    AddXmlns(std::string_view(), std::string_view());
    return {std::string(), true};
  }
  std::string base = PrefixBase(ns);
  std::string candidate = base;
  for (int suffix = 2; NsForPrefix(candidate); ++suffix) {
    candidate = base + std::to_string(suffix);
  }
  AddXmlns(candidate, ns);
  return {candidate, true};
}

std::string XmlnsStack::FormatQName(const QName& name, bool isAttr) const {
  const std::string* prefix = FindPrefix(name.Namespace(), isAttr);
  if (!prefix || prefix->empty()) return name.LocalPart();
  std::string text;
  text.reserve(prefix->size() + 1 + name.LocalPart().size());
  text.append(*prefix).append(1, ':').append(name.LocalPart());
  return text;
}

}  // namespace buzz
