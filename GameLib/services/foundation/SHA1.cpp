/*
 * Computes a SHA-1 digest in a context the caller owns: SHA1Reset first, then SHA1Input as often
 * as needed, then SHA1Result. Input collects in a 64-byte block that is hashed each time it fills;
 * the result call pads the last block, marks the context computed and appends the digest as
 * hexadecimal text. Further input after the result spoils the context until the next reset.
 */
#include "GameLib/services/foundation/SHA1.h"

#include <cstdio>

namespace {
inline uint32_t circularShift(int bits, uint32_t word) {
  return (word << bits) | (word >> (32 - bits));
}
}  // namespace

int SHA1Reset(SHA1Context* context) {
  if (!context) return shaNull;
  context->Length_Low = 0;
  context->Length_High = 0;
  context->Message_Block_Index = 0;
  context->Intermediate_Hash[0] = 0x67452301;
  context->Intermediate_Hash[1] = 0xEFCDAB89;
  context->Intermediate_Hash[2] = 0x98BADCFE;
  context->Intermediate_Hash[3] = 0x10325476;
  context->Intermediate_Hash[4] = 0xC3D2E1F0;
  context->Computed = 0;
  context->Corrupted = 0;
  return shaSuccess;
}

int SHA1Result(SHA1Context* context, std::string& out) {
  if (!context) return shaNull;
  if (context->Corrupted) return context->Corrupted;
  if (!context->Computed) {
    SHA1PadMessage(context);
    // The message bytes are wiped but Intermediate_Hash stays, so a second call skips the padding
    // and appends the same 40 digits again.
    for (int i = 0; i < 64; ++i) context->Message_Block[i] = 0;
    context->Length_Low = 0;
    context->Length_High = 0;
    context->Computed = 1;
  }
  char hex[3];
  for (int i = 0; i < 20; ++i) {
    // Takes the bytes of each word from the top: i = 5 reads word 1 shifted right by 16, its
    // second-highest byte.
    unsigned byte = (context->Intermediate_Hash[i >> 2] >> (8 * (3 - (i & 0x03)))) & 0xff;
    std::snprintf(hex, sizeof hex, "%02x", byte);
    out += hex;
  }
  return shaSuccess;
}

int SHA1Input(SHA1Context* context, const unsigned char* bytes, unsigned length) {
  // Tested before the pointers, so an empty input succeeds even when bytes is null.
  if (!length) return shaSuccess;
  if (!context || !bytes) return shaNull;
  if (context->Computed) {
    context->Corrupted = shaStateError;
    return shaStateError;
  }
  if (context->Corrupted) return context->Corrupted;
  while (length-- && !context->Corrupted) {
    context->Message_Block[context->Message_Block_Index++] = (*bytes & 0xFF);
    context->Length_Low += 8;
    // The low word counts bits in steps of 8 and returns to zero after 2^32 of them, 512 MiB of
    // input, when the carry goes into the high word.
    if (context->Length_Low == 0) {
      context->Length_High++;
      if (context->Length_High == 0) context->Corrupted = 1;  // longer than 2^64 bits
    }
    if (context->Message_Block_Index == 64) SHA1ProcessMessageBlock(context);
    bytes++;
  }
  return shaSuccess;
}

void SHA1ProcessMessageBlock(SHA1Context* context) {
  static const uint32_t K[] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
  uint32_t W[80];
  for (int t = 0; t < 16; t++) {
    // Words are read big-endian: 01 02 03 04 becomes 0x01020304.
    W[t] = uint32_t(context->Message_Block[t * 4]) << 24;
    W[t] |= uint32_t(context->Message_Block[t * 4 + 1]) << 16;
    W[t] |= uint32_t(context->Message_Block[t * 4 + 2]) << 8;
    W[t] |= uint32_t(context->Message_Block[t * 4 + 3]);
  }
  for (int t = 16; t < 80; t++) W[t] = circularShift(1, W[t - 3] ^ W[t - 8] ^ W[t - 14] ^ W[t - 16]);
  uint32_t A = context->Intermediate_Hash[0], B = context->Intermediate_Hash[1],
           C = context->Intermediate_Hash[2], D = context->Intermediate_Hash[3],
           E = context->Intermediate_Hash[4];
  for (int t = 0; t < 80; t++) {
    uint32_t f;
    if (t < 20)
      f = (B & C) | ((~B) & D);
    else if (t < 40)
      f = B ^ C ^ D;
    else if (t < 60)
      f = (B & C) | (B & D) | (C & D);
    else
      f = B ^ C ^ D;
    // The constant changes every 20 rounds, so t = 45 uses K[2]. The sum is taken before the
    // registers move along, as it needs their old values.
    uint32_t temp = circularShift(5, A) + f + E + W[t] + K[t / 20];
    E = D;
    D = C;
    C = circularShift(30, B);
    B = A;
    A = temp;
  }
  context->Intermediate_Hash[0] += A;
  context->Intermediate_Hash[1] += B;
  context->Intermediate_Hash[2] += C;
  context->Intermediate_Hash[3] += D;
  context->Intermediate_Hash[4] += E;
  context->Message_Block_Index = 0;
}

void SHA1PadMessage(SHA1Context* context) {
  // With 56 or more bytes buffered the length no longer fits: pad this block
  // out and put the length in one more.
  if (context->Message_Block_Index > 55) {
    context->Message_Block[context->Message_Block_Index++] = 0x80;
    while (context->Message_Block_Index < 64) context->Message_Block[context->Message_Block_Index++] = 0;
    SHA1ProcessMessageBlock(context);
    while (context->Message_Block_Index < 56) context->Message_Block[context->Message_Block_Index++] = 0;
  } else {
    // Up to 55 buffered bytes fit with the marker and the length, as 55 + 1 + 8 = 64. A message
    // that ends on a block boundary comes here with index 0 and gets a whole block of padding.
    context->Message_Block[context->Message_Block_Index++] = 0x80;
    while (context->Message_Block_Index < 56) context->Message_Block[context->Message_Block_Index++] = 0;
  }
  // The counters still hold the message length alone, because the padding is written straight into
  // the block and not through SHA1Input.
  context->Message_Block[56] = context->Length_High >> 24;
  context->Message_Block[57] = context->Length_High >> 16;
  context->Message_Block[58] = context->Length_High >> 8;
  context->Message_Block[59] = context->Length_High;
  context->Message_Block[60] = context->Length_Low >> 24;
  context->Message_Block[61] = context->Length_Low >> 16;
  context->Message_Block[62] = context->Length_Low >> 8;
  context->Message_Block[63] = context->Length_Low;
  SHA1ProcessMessageBlock(context);
}
