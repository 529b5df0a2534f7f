/*
 * Takes the cases the header's inline paths leave over, such as an empty list, a full one, a size
 * above 256 bytes or a null block. A thread's first free of a listed size arms the cleaner, which
 * empties the lists at thread end.
 */
#include "GameLib/xmpp/XmlNodeMemory.h"

#include <new>

namespace buzz {

__thread XmlNodeMemory::Lists XmlNodeMemory::t_xml_node_lists = {};

namespace {

struct ListsCleaner {
  ~ListsCleaner() {
    XmlNodeMemory::Lists& lists = XmlNodeMemory::t_xml_node_lists;
    for (size_t c = 0; c < XmlNodeMemory::kClasses; ++c) {
      while (XmlNodeMemory::FreeBlock* block = lists.head[c]) {
        // Must come first, as next lies inside the poisoned block.
        XmlNodeMemory::Unpoison(block, (c + 1) * XmlNodeMemory::kGrain);
        lists.head[c] = block->next;
        ::operator delete(block);
      }
      lists.count[c] = 0;
    }
    lists.gone = true;
  }
};
thread_local ListsCleaner t_cleaner;

}  // namespace

void* XmlNodeMemory::AllocateNew(size_t size) {
  const size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  // Always a whole class, so that any node of the class fits the block later.
  const size_t blockSize = (c + 1) * kGrain;
  void* block = ::operator new(blockSize);
  // A 40-byte node is class 2 and gets 48 bytes, the last 8 poisoned.
  Poison(static_cast<char*>(block) + size, blockSize - size);
  return block;
}

void XmlNodeMemory::FreeSlowly(void* block, size_t size) noexcept {
  if (!block) return;
  const size_t c = ClassOf(size);
  Lists& lists = t_xml_node_lists;
  if (c < kClasses && !lists.gone) {
    if (!lists.armed) {
      lists.armed = true;
      (void)&t_cleaner;  // built now, so it runs when this thread ends
    }
    if (lists.count[c] < kMaxFreeBlocks) {
      // Cannot loop back: the list is armed and has room.
      Free(block, size);
      return;
    }
  }
  if (c < kClasses) Unpoison(block, (c + 1) * kGrain);
  ::operator delete(block);
}

}  // namespace buzz
