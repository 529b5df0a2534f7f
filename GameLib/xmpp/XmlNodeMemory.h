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
  static void* Allocate(size_t size);
  static void Free(void* block, size_t size) noexcept;

  // Marks memory as off limits (or usable again) for AddressSanitizer; no-ops
  // in other builds.
#ifdef TIVOKA_XML_ASAN
  static void Poison(const void* begin, size_t size) { ASAN_POISON_MEMORY_REGION(begin, size); }
  static void Unpoison(const void* begin, size_t size) { ASAN_UNPOISON_MEMORY_REGION(begin, size); }
#else
  static void Poison(const void*, size_t) {}
  static void Unpoison(const void*, size_t) {}
#endif
};

}  // namespace buzz

#endif
