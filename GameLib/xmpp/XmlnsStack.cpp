#include "GameLib/xmpp/XmlnsStack.h"

#include "GameLib/xmpp/XmlConstants.h"

namespace buzz {

namespace {

constexpr size_t kNumberedNamespaces = 64;
constexpr uint64_t kFirstUnnumbered = uint64_t{1} << 32;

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

XmlnsStack::XmlnsStack() : count_(0), default_at_(0), next_unnumbered_(kFirstUnnumbered) {}
XmlnsStack::~XmlnsStack() = default;

const std::string& XmlnsStack::NoNamespace() { return XmlConstants::str_empty(); }

void XmlnsStack::Reset() {
  count_ = 0;
  default_at_ = 0;
  frames_.clear();
}

void XmlnsStack::FindDefault() {
  default_at_ = 0;
  for (size_t i = count_; i >= 2; i -= 2) {
    if (declarations_[i - 2].empty()) {
      default_at_ = i;
      return;
    }
  }
}

void XmlnsStack::AddXmlns(std::string_view prefix, std::string_view ns) {
  // Strings beyond the live ones keep their storage for the next declaration.
  if (count_ + 2 > declarations_.size()) declarations_.resize(count_ + 2);
  // A stream declares the same namespace in the same place stanza after
  // stanza: then the text, and its number, stay.
  std::string& nsText = declarations_[count_ + 1];
  if (nsText != ns) {
    nsText.assign(ns.data(), ns.size());
    if (count_ / 2 < bindings_.size()) bindings_[count_ / 2] = 0;
  }
  if (declarations_[count_] != prefix) declarations_[count_].assign(prefix.data(), prefix.size());
  count_ += 2;
  if (prefix.empty()) default_at_ = count_;
}

void XmlnsStack::RemoveXmlns() {
  if (count_ >= 2) count_ -= 2;
  if (default_at_ > count_) FindDefault();
}

uint64_t XmlnsStack::NumberBinding(size_t pair) const {
  // Sized on first asking: the printer's stacks never ask.
  if (bindings_.size() <= pair) bindings_.resize(declarations_.size() / 2);
  uint64_t& binding = bindings_[pair];
  // A stream declares the same few namespaces over and over; the texts seen
  // keep their numbers. Past the table's size, every declaration gets one of
  // its own (a cache then only misses more).
  const std::string& ns = declarations_[pair * 2 + 1];
  size_t i = 0;
  while (i < numbered_.size() && numbered_[i] != ns) ++i;
  if (i < numbered_.size()) {
    binding = kBindingNone + 1 + i;
  } else if (numbered_.size() < kNumberedNamespaces) {
    numbered_.push_back(ns);
    binding = kBindingNone + 1 + i;
  } else {
    binding = next_unnumbered_++;
  }
  return binding;
}

// The pair index of the declaration in force for prefix: kReserved for a
// reserved prefix, kBuiltIn (with ns set) for xml and xmlns, kUndeclared when
// none is.
size_t XmlnsStack::FindDeclared(std::string_view prefix, const std::string** ns) const {
  if (prefix.size() > 2 && AsciiLower(prefix[0]) == 'x' && AsciiLower(prefix[1]) == 'm' &&
      AsciiLower(prefix[2]) == 'l') {
    if (prefix == "xml") {
      *ns = &XmlConstants::ns_xml();
      return kBuiltInXml;
    }
    if (prefix == "xmlns") {
      *ns = &XmlConstants::ns_xmlns();
      return kBuiltInXmlns;
    }
    return kReserved;
  }
  for (size_t i = count_; i >= 2; i -= 2) {
    if (declarations_[i - 2] == prefix) {
      *ns = &declarations_[i - 1];
      return i / 2 - 1;
    }
  }
  return kUndeclared;
}

const std::string* XmlnsStack::NsForPrefix(std::string_view prefix) const {
  const std::string* ns = nullptr;
  const size_t found = FindDeclared(prefix, &ns);
  if (found == kUndeclared) return prefix.empty() ? &XmlConstants::str_empty() : nullptr;
  return found == kReserved ? nullptr : ns;
}

const std::string* XmlnsStack::NsForPrefix(std::string_view prefix, uint64_t* binding) const {
  const std::string* ns = nullptr;
  const size_t found = FindDeclared(prefix, &ns);
  switch (found) {
    case kReserved:
      return nullptr;
    case kBuiltInXml:
      *binding = kBindingXml;
      return ns;
    case kBuiltInXmlns:
      *binding = kBindingXmlns;
      return ns;
    case kUndeclared:
      if (!prefix.empty()) return nullptr;
      *binding = kBindingNone;
      return &XmlConstants::str_empty();
    default:
      *binding = BindingOf(found);
      return ns;
  }
}

const std::string& XmlnsStack::DefaultNamespace() const {
  return default_at_ ? declarations_[default_at_ - 1] : NoNamespace();
}

bool XmlnsStack::PrefixMatchesNs(const std::string& prefix, const std::string& ns) const {
  const std::string* bound = NsForPrefix(prefix);
  return bound && *bound == ns;
}

const std::string* XmlnsStack::FindPrefix(const std::string& ns, bool isAttr) const {
  static const std::string& kNsXml = XmlConstants::ns_xml();
  static const std::string& kNsXmlns = XmlConstants::ns_xmlns();
  if (ns == kNsXml) return &XmlConstants::str_xml();
  if (ns == kNsXmlns) return &XmlConstants::str_xmlns();
  if (isAttr ? ns.empty() : DefaultNamespace() == ns) return &XmlConstants::str_empty();
  for (size_t i = count_; i >= 2; i -= 2) {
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
  std::string text;
  AppendQName(&text, name, isAttr);
  return text;
}

void XmlnsStack::AppendQName(std::string* out, const QName& name, bool isAttr) const {
  const std::string* prefix = FindPrefix(name.Namespace(), isAttr);
  if (prefix && !prefix->empty()) out->append(*prefix).append(1, ':');
  out->append(name.LocalPart());
}

}  // namespace buzz
