#ifndef GAMELIB_XMPP_QNAME_H
#define GAMELIB_XMPP_QNAME_H

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace buzz {

// A namespace-qualified XML name: one pointer to shared, reference-counted
// data. Names declared at start-up are interned in a fixed process-wide
// table, so the parser hands out the same data for every element it reads
// with a known name and equality is usually one pointer comparison.
//
// Interning (add = true) is meant for static initialisation only; later
// names are looked up and, when unknown, live on the heap. Counts are atomic
// because names ride inside records that cross threads.
class QName {
 public:
  struct Data {
    Data() : refcount_(0) {}
    Data(std::string_view ns, std::string_view local)
        : namespace_(ns), localPart_(local), refcount_(1) {}
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    void AddRef() { refcount_.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
      if (refcount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

    std::string namespace_;
    std::string localPart_;
    std::atomic<int32_t> refcount_;
  };

  QName();
  QName(bool add, const std::string& ns, const char* local);
  QName(bool add, const std::string& ns, const std::string& local);
  QName(const std::string& ns, const char* local);
  explicit QName(const std::string& merged);
  QName(const QName& other) : data_(other.data_) { data_->AddRef(); }
  QName& operator=(const QName& other) {
    other.data_->AddRef();  // first, so self-assignment is safe
    data_->Release();
    data_ = other.data_;
    return *this;
  }
  // (Null only in a name whose reference was handed over; see HandOver.)
  ~QName() {
    if (data_) data_->Release();
  }

  // Look-up-only form over borrowed text, for the parser's hot path.
  static QName Lookup(std::string_view ns, std::string_view local);

  // For a cache of look-ups (the parser's): the interned data of a name, or
  // null when the table lacks it; a name sharing interned data; the heap name
  // a look-up makes for a name the table lacks; and how many names the table
  // holds (a cached "not interned" is stale once that changes).
  static Data* FindInterned(std::string_view ns, std::string_view local);
  static QName ShareInterned(Data* interned) {
    interned->AddRef();
    return QName(interned);
  }
  static QName NotInterned(std::string_view ns, std::string_view local);
  static uint32_t InternedCount();

  const std::string& Namespace() const { return data_->namespace_; }
  const std::string& LocalPart() const { return data_->localPart_; }
  std::string Merged() const;

  bool operator==(const QName& other) const { return data_ == other.data_ || SameTextAs(other); }
  bool operator!=(const QName& other) const { return !(*this == other); }
  int Compare(const QName& other) const;

  // For tests of the table: the shared count and whether the data is interned.
  int32_t RefCountForTesting() const { return data_->refcount_.load(); }
  bool IsInternedForTesting() const;

 private:
  // The element tree takes a freshly resolved name's reference as it is,
  // instead of adding one and dropping the other (two atomic operations per
  // parsed name); the name handed over may then only be destroyed.
  friend class XmlElement;
  friend class XmlAttr;
  Data* HandOver() {
    Data* data = data_;
    data_ = nullptr;
    return data;
  }
  explicit QName(Data* adopted) : data_(adopted) {}
  bool SameTextAs(const QName& other) const;
  static Data* Find(bool add, std::string_view ns, std::string_view local);
  static Data* EmptyData();

  Data* data_;
};

// Lets ordered containers of names use QName::Compare.
struct QNameLess {
  bool operator()(const QName& a, const QName& b) const { return a.Compare(b) < 0; }
};

extern const QName QN_EMPTY;
extern const QName QN_XMLNS;

}  // namespace buzz

#endif
