#include "GameLib/xmpp/XmlNodeMemory.h"

#include <new>

namespace buzz {

namespace {

// Blocks in classes of 16 bytes up to 256 (every node is smaller, an element
// with its inline attributes included); each list keeps at most as many as a
// large stanza frees at once.
constexpr size_t kGrain = 16;
constexpr size_t kClasses = 16;
constexpr unsigned kMaxFreeBlocks = 512;

struct FreeBlock {
  FreeBlock* next;
};

// Plain data, so that reaching it costs no check of whether it has been
// built yet; the cleaner below frees what is left when the thread ends.
struct FreeLists {
  FreeBlock* head[kClasses];
  unsigned count[kClasses];
  bool armed;  // the cleaner exists
  bool gone;   // the cleaner ran: nodes freed later go straight to the heap
};
thread_local FreeLists t_lists = {};

struct ListsCleaner {
  ~ListsCleaner() {
    for (size_t c = 0; c < kClasses; ++c) {
      while (FreeBlock* block = t_lists.head[c]) {
        XmlNodeMemory::Unpoison(block, (c + 1) * kGrain);
        t_lists.head[c] = block->next;
        ::operator delete(block);
      }
      t_lists.count[c] = 0;
    }
    t_lists.gone = true;
  }
};
thread_local ListsCleaner t_cleaner;

// Wraps for size 0, which then takes the plain path.
size_t ClassOf(size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* XmlNodeMemory::Allocate(size_t size) {
  const size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  const size_t blockSize = (c + 1) * kGrain;
  void* block = nullptr;
  FreeLists& lists = t_lists;
  if (FreeBlock* free = lists.head[c]) {
    Unpoison(free, blockSize);
    lists.head[c] = free->next;
    --lists.count[c];
    block = free;
  }
  // Always a whole class, so that any node of the class fits the block later.
  if (!block) block = ::operator new(blockSize);
  Poison(static_cast<char*>(block) + size, blockSize - size);
  return block;
}

void XmlNodeMemory::Free(void* block, size_t size) noexcept {
  if (!block) return;
  const size_t c = ClassOf(size);
  FreeLists& lists = t_lists;
  if (c < kClasses && !lists.gone) {
    if (!lists.armed) {
      lists.armed = true;
      (void)&t_cleaner;  // built now, so it runs when this thread ends
    }
    if (lists.count[c] < kMaxFreeBlocks) {
      // The write also catches a second delete of the same node, whose block
      // is poisoned by then.
      FreeBlock* free = static_cast<FreeBlock*>(block);
      free->next = lists.head[c];
      Poison(block, (c + 1) * kGrain);
      lists.head[c] = free;
      ++lists.count[c];
      return;
    }
  }
  if (c < kClasses) Unpoison(block, (c + 1) * kGrain);
  ::operator delete(block);
}

}  // namespace buzz
