#ifndef GAMELIB_XMPP_XMLNODEMEMORY_H
#define GAMELIB_XMPP_XMLNODEMEMORY_H

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TIVOKA_XML_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TIVOKA_XML_ASAN 1
#endif
#endif
#ifdef TIVOKA_XML_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace buzz {

// Nodes (elements, texts, attributes) come and go by the dozen with every
// stanza, each too small for the general allocator to keep more than a few
// of; they share a free list per thread instead. Any thread may free a node
// another made: the block joins the freeing thread's list.
//
// Under AddressSanitizer a free block is poisoned, so a node used or deleted
// after its delete is still reported.
struct XmlNodeMemory {
  // The common cases inline (a block from the list, a block onto it); the
  // sizes are known where nodes are made, so the class is found at compile
  // time.
  static void* Allocate(size_t size) {
    const size_t c = ClassOf(size);
    if (c < kClasses) {
      Lists& lists = t_xml_node_lists;
      if (FreeBlock* block = lists.head[c]) {
        Unpoison(block, (c + 1) * kGrain);
        lists.head[c] = block->next;
        --lists.count[c];
        Poison(reinterpret_cast<char*>(block) + size, (c + 1) * kGrain - size);
        return block;
      }
    }
    return AllocateNew(size);
  }
  static void Free(void* block, size_t size) noexcept {
    const size_t c = ClassOf(size);
    Lists& lists = t_xml_node_lists;
    if (block && c < kClasses && lists.armed && !lists.gone && lists.count[c] < kMaxFreeBlocks) {
      // The write also catches a second delete of the same node, whose block
      // is poisoned by then.
      FreeBlock* free = static_cast<FreeBlock*>(block);
      free->next = lists.head[c];
      Poison(block, (c + 1) * kGrain);
      lists.head[c] = free;
      ++lists.count[c];
      return;
    }
    FreeSlowly(block, size);
  }

  // Marks memory as off limits (or usable again) for AddressSanitizer; no-ops
  // in other builds.
#ifdef TIVOKA_XML_ASAN
  static void Poison(const void* begin, size_t size) { ASAN_POISON_MEMORY_REGION(begin, size); }
  static void Unpoison(const void* begin, size_t size) { ASAN_UNPOISON_MEMORY_REGION(begin, size); }
#else
  static void Poison(const void*, size_t) {}
  static void Unpoison(const void*, size_t) {}
#endif

  // Blocks in classes of 16 bytes up to 256 (every node is smaller, an
  // element with its inline attributes included); each list keeps at most as
  // many as a large stanza frees at once.
  static constexpr size_t kGrain = 16;
  static constexpr size_t kClasses = 16;
  static constexpr unsigned kMaxFreeBlocks = 512;
  struct FreeBlock {
    FreeBlock* next;
  };
  // Plain data, so that reaching it costs no check of whether it has been
  // built yet; a cleaner frees what is left when the thread ends.
  struct Lists {
    FreeBlock* head[kClasses];
    unsigned count[kClasses];
    bool armed;  // the cleaner exists
    bool gone;   // the cleaner ran: nodes freed later go straight to the heap
  };
  static __thread Lists t_xml_node_lists;

 private:
  // Wraps for size 0, which then takes the plain path.
  static constexpr size_t ClassOf(size_t size) { return (size + kGrain - 1) / kGrain - 1; }
  static void* AllocateNew(size_t size);
  static void FreeSlowly(void* block, size_t size) noexcept;
};

}  // namespace buzz

#endif
