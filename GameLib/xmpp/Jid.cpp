/*
 * Parses, prepares and compares XMPP addresses. The constructors hand the parts to Build, which
 * creates a Data record only when all three prep functions accept them; otherwise data_ stays null
 * and the address is empty. The special constructor skips preparation. Since a record's parts
 * never change, copies share it through a reference count, and comparisons work bytewise on parts
 * whose ASCII case was already settled.
 */
#include "GameLib/xmpp/Jid.h"

#include <string_view>

#include "GameLib/xmpp/XmlConstants.h"

namespace buzz {

namespace {

// Each prepared part must stay below this many bytes.
constexpr size_t kMaxPartBytes = 1024;
constexpr size_t kMaxLabelBytes = 63;

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// One label of a domain, lower-cased onto the end of prepared.
bool AppendDomainLabel(std::string_view label, std::string* prepared) {
  // The empty-label test also rejects "a..b" and a trailing dot, since both produce a label of
  // length zero.
  if (label.empty() || label.size() > kMaxLabelBytes || label.front() == '-' || label.back() == '-')
    return false;
  for (char c : label) {
    unsigned char byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up, as in UTF-8 text, pass and are kept unchanged; only ASCII letters are
    // folded.
    if (!(byte >= 0x80 || c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
          (c >= 'A' && c <= 'Z')))
      return false;
  }
  const size_t at = prepared->size();
  prepared->append(label);
  for (size_t i = at; i < prepared->size(); ++i) (*prepared)[i] = AsciiLower((*prepared)[i]);
  return true;
}

}  // namespace

void Jid::Data::Release() {
  // fetch_sub returns the count before the decrement, so 1 means this was the last holder. The
  // acquire-release order makes other threads' earlier use of the record complete before the
  // delete.
  if (refcount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

Jid::Jid() : data_(nullptr) {}

Jid::Jid(const std::string& text) : data_(nullptr) {
  if (text.empty()) return;
  size_t slash = text.find('/');
  size_t domainEnd = slash == std::string::npos ? text.size() : slash;
  std::string resource = slash == std::string::npos ? std::string() : text.substr(slash + 1);
  size_t at = text.find('@');
  size_t domainStart = 0;
  std::string node;
  // An '@' after the first slash belongs to the resource: "a.com/x@y" has no node, the domain
  // "a.com" and the resource "x@y".
  if (at != std::string::npos && at < domainEnd) {
    node = text.substr(0, at);
    domainStart = at + 1;
  }
  std::string domain = text.substr(domainStart, domainEnd - domainStart);
  if (domain.empty()) return;
  Build(node, domain, resource);
}

Jid::Jid(const std::string& node, const std::string& domain, const std::string& resource)
    : data_(nullptr) {
  if (domain.empty()) return;
  Build(node, domain, resource);
}

Jid::Jid(bool special, const std::string& node) : data_(nullptr) {
  if (special) data_ = new Data(node, std::string(), std::string());
}

Jid::Jid(const Jid& other) : data_(other.data_) {
  if (data_) data_->AddRef();
}

Jid& Jid::operator=(const Jid& other) {
  if (other.data_) other.data_->AddRef();  // before releasing: self-assignment is safe
  if (data_) data_->Release();
  data_ = other.data_;
  return *this;
}

Jid::~Jid() {
  if (data_) data_->Release();
}

// Expects data_ to be null, as it is in the constructors that call it; an earlier record would not
// be released here. One bad part rejects the whole address.
void Jid::Build(const std::string& node, const std::string& domain, const std::string& resource) {
  std::string preppedNode, preppedDomain, preppedResource;
  if (!prepNode(node, &preppedNode) || !prepDomain(domain, &preppedDomain) ||
      !prepResource(resource, &preppedResource)) {
    return;
  }
  data_ = new Data(preppedNode, preppedDomain, preppedResource);
}

const std::string& Jid::node() const {
  return data_ ? data_->node_ : XmlConstants::str_empty();
}

const std::string& Jid::domain() const {
  return data_ ? data_->domain_ : XmlConstants::str_empty();
}

const std::string& Jid::resource() const {
  return data_ ? data_->resource_ : XmlConstants::str_empty();
}

std::string Jid::Str() const {
  if (!data_ || data_->domain_.empty()) return std::string();
  std::string text;
  text.reserve(data_->node_.size() + data_->domain_.size() + data_->resource_.size() + 2);
  if (!data_->node_.empty()) text.append(data_->node_).append(1, '@');
  text.append(data_->domain_);
  if (!data_->resource_.empty()) text.append(1, '/').append(data_->resource_);
  return text;
}

bool Jid::IsValid() const { return data_ && !data_->domain_.empty(); }

bool Jid::IsFull() const { return !domain().empty() && !resource().empty(); }

// The empty address counts as bare, while a special one, which has a record but no domain, does
// not.
bool Jid::IsBare() const { return !data_ || (!data_->domain_.empty() && data_->resource_.empty()); }

Jid Jid::BareJid() const {
  if (!data_ || data_->domain_.empty()) return Jid();
  // With no resource to drop, the copy shares this record instead of preparing the parts again.
  if (data_->resource_.empty()) return *this;
  return Jid(data_->node_, data_->domain_, std::string());
}

bool Jid::operator==(const Jid& other) const {
  // One shared record, or two empty addresses, match without comparing text.
  if (data_ == other.data_) return true;
  if (!data_ || !other.data_) return false;
  return data_->node_ == other.data_->node_ && data_->domain_ == other.data_->domain_ &&
         data_->resource_ == other.data_->resource_;
}

bool Jid::BareEquals(const Jid& other) const {
  if (data_ == other.data_) return true;
  if (!data_ || !other.data_) return false;
  return data_->node_ == other.data_->node_ && data_->domain_ == other.data_->domain_;
}

// Orders by node, then domain, then resource, with the empty address before all others. Only the
// sign of the result matters.
int Jid::Compare(const Jid& other) const {
  if (data_ == other.data_) return 0;
  if (!data_) return -1;
  if (!other.data_) return 1;
  int r = data_->node_.compare(other.data_->node_);
  if (r == 0) r = data_->domain_.compare(other.data_->domain_);
  if (r == 0) r = data_->resource_.compare(other.data_->resource_);
  return r;
}

uint32_t Jid::ComputeLameHash() const {
  uint32_t hash = 0;
  for (const std::string* part : {&node(), &domain(), &resource()}) {
    for (char c : *part) {
      // Going through signed char gives the same hash whether or not plain char is signed; the sum
      // wraps modulo 2^32. "ab" gives 97 * 5 + 98 = 583. The parts run together without a
      // separator, so different addresses can share a hash.
      hash = hash * 5u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    }
  }
  return hash;
}

// On failure prepared may hold the part of the node read so far, so callers must check the result
// before using it.
bool Jid::prepNode(const std::string& node, std::string* prepared) {
  prepared->clear();
  prepared->reserve(node.size());
  for (char c : node) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      prepared->push_back(c);
      continue;
    }
    if (byte <= 0x17 || byte == 0x7F) return false;
    switch (c) {
      case ' ': case '"': case '&': case '\'': case '/': case ':': case '<': case '>': case '@':
        return false;
      default:
        prepared->push_back(AsciiLower(c));
    }
  }
  return prepared->size() < kMaxPartBytes;
}

bool Jid::prepDomainLabel(const std::string& label, std::string* prepared) {
  prepared->clear();
  return AppendDomainLabel(label, prepared);
}

bool Jid::prepDomain(const std::string& domain, std::string* prepared) {
  prepared->clear();
  prepared->reserve(domain.size());
  const std::string_view text(domain);
  size_t start = 0;
  // Each pass takes the text up to the next dot: "A.b" appends "a", then ".", then "b". An empty
  // domain yields one empty label and fails.
  while (true) {
    const size_t dot = text.find('.', start);
    const size_t end = dot == std::string_view::npos ? text.size() : dot;
    if (!AppendDomainLabel(text.substr(start, end - start), prepared)) return false;
    if (dot == std::string_view::npos) break;
    prepared->push_back('.');
    start = dot + 1;
  }
  return prepared->size() < kMaxPartBytes;
}

// A resource keeps its case, unlike node and domain. On failure prepared is left untouched.
bool Jid::prepResource(const std::string& resource, std::string* prepared) {
  for (char c : resource) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= 0x17 || byte == 0x7F) return false;
  }
  if (resource.size() >= kMaxPartBytes) return false;
  *prepared = resource;
  return true;
}

}  // namespace buzz
