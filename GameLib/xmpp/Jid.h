#ifndef GAMELIB_XMPP_JID_H
#define GAMELIB_XMPP_JID_H

#include <atomic>
#include <cstdint>
#include <string>

namespace buzz {

// An XMPP address (node@domain/resource), prepared part by part and then
// immutable. Copies share one record; the count is atomic because addresses
// travel in records from the XMPP thread to the main thread.
class Jid {
 public:
  struct Data {
    Data(const std::string& node, const std::string& domain, const std::string& resource)
        : node_(node), domain_(domain), resource_(resource), refcount_(1) {}
    void AddRef() { refcount_.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    const std::string node_;
    const std::string domain_;
    const std::string resource_;
    std::atomic<int32_t> refcount_;
  };

  Jid();
  explicit Jid(const std::string& text);
  Jid(const std::string& node, const std::string& domain, const std::string& resource);
  // With special true: the node kept as given, no domain (not a valid address).
  Jid(bool special, const std::string& node);
  Jid(const Jid& other);
  Jid& operator=(const Jid& other);
  ~Jid();

  const std::string& node() const;
  const std::string& domain() const;
  const std::string& resource() const;

  std::string Str() const;
  bool IsValid() const;
  bool IsFull() const;
  bool IsBare() const;
  Jid BareJid() const;

  bool operator==(const Jid& other) const;
  bool operator!=(const Jid& other) const { return !(*this == other); }
  bool BareEquals(const Jid& other) const;
  int Compare(const Jid& other) const;
  uint32_t ComputeLameHash() const;

  // Preparation of each part; false when the part is invalid.
  static bool prepNode(const std::string& node, std::string* prepared);
  static bool prepDomain(const std::string& domain, std::string* prepared);
  static bool prepDomainLabel(const std::string& label, std::string* prepared);
  static bool prepResource(const std::string& resource, std::string* prepared);

 private:
  void Build(const std::string& node, const std::string& domain, const std::string& resource);

  Data* data_;  // null for the empty address
};

}  // namespace buzz

#endif
