// SHA-1 (FIPS 180-1) in the shape of the RFC 3174 reference functions, with
// the digest appended to a string as hexadecimal text.
#pragma once

#include <cstdint>
#include <string>

enum {
  shaSuccess = 0,
  shaNull = 1,
  shaInputTooLong = 2,
  shaStateError = 3,
};

struct SHA1Context {
  uint32_t Intermediate_Hash[5];
  uint32_t Length_Low;
  uint32_t Length_High;
  int_least16_t Message_Block_Index;
  uint8_t Message_Block[64];
  int Computed;
  int Corrupted;
};

int SHA1Reset(SHA1Context* context);
int SHA1Input(SHA1Context* context, const unsigned char* bytes, unsigned length);
int SHA1Result(SHA1Context* context, std::string& out);
void SHA1PadMessage(SHA1Context* context);
void SHA1ProcessMessageBlock(SHA1Context* context);
