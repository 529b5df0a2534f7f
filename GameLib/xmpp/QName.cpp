#include "GameLib/xmpp/QName.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace buzz {

namespace {

// 2048 slots against about 400 distinct start-up names keeps the load below
// a quarter, so a probe rarely takes more than two steps. A larger program
// needs a larger power of two here; the mask and the step shift follow.
constexpr uint32_t kTableBits = 11;
constexpr uint32_t kTableSize = 1u << kTableBits;
constexpr uint32_t kTableMask = kTableSize - 1;
constexpr uint32_t kStepShift = 10;

struct NameTable {
  QName::Data slots[kTableSize];
  std::mutex internLock;  // serialises writers; readers rely on acquire loads
  std::atomic<uint32_t> occupied{0};
};

// Built on first use; its destructor is registered before that of any static
// name, so static names release their slots before the strings go.
NameTable& Table() {
  static NameTable table;
  return table;
}

uint32_t Hash(std::string_view ns, std::string_view local) {
  uint32_t hash = static_cast<uint32_t>(ns.size()) * 101u;
  for (char c : local) {
    hash = hash * 19u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
  }
  return hash;
}

bool SameText(const std::string& a, std::string_view b) {
  return a.size() == b.size() && (b.empty() || std::memcmp(a.data(), b.data(), b.size()) == 0);
}

// Compares the way names and addresses order: byte-wise over the shorter
// length, the shorter first on a common prefix.
int CompareBytes(const std::string& a, const std::string& b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  int r = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (r != 0) return r;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

namespace {

// The slot holding the name, with *found set; else the free slot where the
// probe stopped, or null when the table is full. The step is odd, so
// kTableSize probes visit every slot once.
QName::Data* Probe(NameTable& table, std::string_view ns, std::string_view local, bool* found) {
  uint32_t hash = Hash(ns, local);
  uint32_t index = hash & kTableMask;
  uint32_t step = (hash >> kStepShift) | 1u;
  for (uint32_t probes = 0; probes < kTableSize; ++probes) {
    QName::Data& slot = table.slots[index];
    if (slot.refcount_.load(std::memory_order_acquire) == 0) {
      *found = false;
      return &slot;
    }
    if (SameText(slot.localPart_, local) && SameText(slot.namespace_, ns)) {
      *found = true;
      return &slot;
    }
    index = (index + step) & kTableMask;
  }
  *found = false;
  return nullptr;
}

}  // namespace

QName::Data* QName::Find(bool add, std::string_view ns, std::string_view local) {
  NameTable& table = Table();
  std::unique_lock<std::mutex> lock(table.internLock, std::defer_lock);
  if (add) lock.lock();

  bool found = false;
  Data* slot = Probe(table, ns, local, &found);
  if (found) {
    slot->AddRef();
    return slot;
  }
  if (!add) return new Data(ns, local);
  if (!slot) {
    // Only start-up names are interned; running out means the build declares
    // more names than the table was sized for. Say so rather than misbehave.
    std::fprintf(stderr, "buzz::QName: name table full (%u slots) interning {%.*s}%.*s\n",
                 kTableSize, static_cast<int>(ns.size()), ns.data(),
                 static_cast<int>(local.size()), local.data());
    std::abort();
  }
  slot->namespace_.assign(ns.data(), ns.size());
  slot->localPart_.assign(local.data(), local.size());
  table.occupied.fetch_add(1, std::memory_order_release);
  // One reference for the caller, one kept by the table for ever.
  slot->refcount_.store(2, std::memory_order_release);
  return slot;
}

QName::Data* QName::EmptyData() {
  // Interned on first use, so a default name is safe in any static
  // initialiser, even before QN_EMPTY itself exists. This reference is kept.
  static Data* data = Find(true, std::string_view(), std::string_view());
  return data;
}

QName::QName() : data_(EmptyData()) { data_->AddRef(); }

QName::QName(bool add, const std::string& ns, const char* local)
    : data_(Find(add, ns, local)) {}

QName::QName(bool add, const std::string& ns, const std::string& local)
    : data_(Find(add, ns, local)) {}

QName::QName(const std::string& ns, const char* local) : data_(Find(false, ns, local)) {}

QName::QName(const std::string& merged) {
  size_t colon = merged.rfind(':');
  if (colon == std::string::npos) {
    data_ = Find(false, std::string_view(), merged);
  } else {
    std::string_view all(merged);
    data_ = Find(false, all.substr(0, colon), all.substr(colon + 1));
  }
}

QName QName::Lookup(std::string_view ns, std::string_view local) {
  return QName(Find(false, ns, local));
}

QName::Data* QName::FindInterned(std::string_view ns, std::string_view local) {
  bool found = false;
  Data* slot = Probe(Table(), ns, local, &found);
  return found ? slot : nullptr;
}

QName QName::NotInterned(std::string_view ns, std::string_view local) {
  return QName(new Data(ns, local));
}

uint32_t QName::InternedCount() { return Table().occupied.load(std::memory_order_acquire); }

std::string QName::Merged() const {
  if (data_->namespace_.empty()) return data_->localPart_;
  std::string merged;
  merged.reserve(data_->namespace_.size() + 1 + data_->localPart_.size());
  merged.append(data_->namespace_).append(1, ':').append(data_->localPart_);
  return merged;
}

bool QName::SameTextAs(const QName& other) const {
  return data_->localPart_ == other.data_->localPart_ &&
         data_->namespace_ == other.data_->namespace_;
}

int QName::Compare(const QName& other) const {
  if (data_ == other.data_) return 0;
  int r = CompareBytes(data_->localPart_, other.data_->localPart_);
  if (r != 0) return r;
  return CompareBytes(data_->namespace_, other.data_->namespace_);
}

bool QName::IsInternedForTesting() const {
  const NameTable& table = Table();
  return data_ >= &table.slots[0] && data_ < &table.slots[kTableSize];
}

const QName QN_EMPTY(true, std::string(), std::string());
const QName QN_XMLNS(true, std::string(), std::string("xmlns"));

}  // namespace buzz
