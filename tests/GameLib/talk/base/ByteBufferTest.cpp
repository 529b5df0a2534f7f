#include "GameLib/talk/base/bytebuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace talk_base {
namespace {

std::string unread(const ByteBuffer& buffer) { return std::string(buffer.Data(), buffer.Length()); }

TEST(ByteBufferTest, NetworkOrderWritesMostSignificantFirst) {
  ByteBuffer buffer;
  buffer.WriteUInt8(0x01);
  buffer.WriteUInt16(0x0203);
  buffer.WriteUInt24(0x123456);
  buffer.WriteUInt32(0x0708090A);
  buffer.WriteUInt64(0x0102030405060708ULL);
  EXPECT_EQ(std::string("\x01\x02\x03\x12\x34\x56\x07\x08\x09\x0A"
                        "\x01\x02\x03\x04\x05\x06\x07\x08",
                        18),
            unread(buffer));

  uint8_t u8;
  uint16_t u16;
  uint32_t u24, u32;
  uint64_t u64;
  ASSERT_TRUE(buffer.ReadUInt8(&u8));
  ASSERT_TRUE(buffer.ReadUInt16(&u16));
  ASSERT_TRUE(buffer.ReadUInt24(&u24));
  ASSERT_TRUE(buffer.ReadUInt32(&u32));
  ASSERT_TRUE(buffer.ReadUInt64(&u64));
  EXPECT_EQ(0x01, u8);
  EXPECT_EQ(0x0203, u16);
  EXPECT_EQ(0x123456u, u24);
  EXPECT_EQ(0x0708090Au, u32);
  EXPECT_EQ(0x0102030405060708ULL, u64);
  EXPECT_EQ(0u, buffer.Length());
}

TEST(ByteBufferTest, HostOrderUsesTheMachineOrder) {
  ByteBuffer buffer(ByteBuffer::ORDER_HOST);
  EXPECT_EQ(ByteBuffer::ORDER_HOST, buffer.Order());
  buffer.WriteUInt24(0x123456);
  buffer.WriteUInt32(0x01020304);
  uint32_t native = 0x01020304;
  std::string expected_u32(reinterpret_cast<const char*>(&native), 4);
  const uint16_t probe = 1;
  const bool little = *reinterpret_cast<const unsigned char*>(&probe) == 1;
  EXPECT_EQ(little ? std::string("\x56\x34\x12", 3) : std::string("\x12\x34\x56", 3),
            unread(buffer).substr(0, 3));
  EXPECT_EQ(expected_u32, unread(buffer).substr(3));
  uint32_t u24 = 0, u32 = 0;
  ASSERT_TRUE(buffer.ReadUInt24(&u24));
  ASSERT_TRUE(buffer.ReadUInt32(&u32));
  EXPECT_EQ(0x123456u, u24);
  EXPECT_EQ(0x01020304u, u32);
}

TEST(ByteBufferTest, ShortOrNullReadsChangeNothing) {
  ByteBuffer buffer("\x7F", 1);
  uint16_t u16 = 0xAAAA;
  EXPECT_FALSE(buffer.ReadUInt16(&u16));
  EXPECT_EQ(0xAAAA, u16);
  EXPECT_EQ(1u, buffer.Length());
  EXPECT_FALSE(buffer.ReadUInt8(nullptr));
  EXPECT_FALSE(buffer.ReadString(nullptr, 1));
  char bytes[2];
  EXPECT_FALSE(buffer.ReadBytes(bytes, 2));
  EXPECT_EQ(1u, buffer.Length());
}

TEST(ByteBufferTest, ReadStringAppends) {
  ByteBuffer buffer("world");
  std::string text = "hello ";
  ASSERT_TRUE(buffer.ReadString(&text, 5));
  EXPECT_EQ("hello world", text);
}

TEST(ByteBufferTest, GrowsByHalfAndCompacts) {
  ByteBuffer buffer;
  EXPECT_EQ(4096u, buffer.Capacity());
  std::string big(4097, 'x');
  buffer.WriteBytes(big.data(), big.size());
  EXPECT_EQ(6144u, buffer.Capacity());
  EXPECT_EQ(big, unread(buffer));

  // Room after the read position is short, but the total fits: the buffer is
  // compacted to exactly the needed length.
  ByteBuffer small("abcdefgh", 8);
  small.Consume(4);
  small.WriteBytes("ijkl", 4);
  EXPECT_EQ("efghijkl", unread(small));
  EXPECT_EQ(8u, small.Capacity());

  ByteBuffer empty(nullptr, 3);
  EXPECT_EQ(0u, empty.Length());
  EXPECT_EQ(3u, empty.Capacity());
}

TEST(ByteBufferTest, ConsumeAndShift) {
  ByteBuffer buffer("abcdef");
  buffer.Consume(7);
  buffer.Shift(7);
  EXPECT_EQ("abcdef", unread(buffer));
  buffer.Consume(1);
  EXPECT_EQ("bcdef", unread(buffer));
  buffer.Shift(2);
  EXPECT_EQ("def", unread(buffer));
  buffer.WriteString("gh");
  EXPECT_EQ("defgh", unread(buffer));
}

}  // namespace
}  // namespace talk_base
