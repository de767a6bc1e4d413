#include <gtest/gtest.h>

#include <string>

#include "core/MD5.h"

using namespace mivo;

namespace {

std::string DigestHex(const std::string& text) {
  TMD5 md5;
  md5.SetInputText(text);
  return md5.CalculateDigest().ToHex();
}

}  // namespace

TEST(MD5, Rfc1321TestSuite) {
  struct Case {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(DigestHex(c.text), c.digest) << '"' << c.text << '"';
}

TEST(MD5, PaddingAtBlockBoundaries) {
  // 55 bytes still fit one padded block, 56 need a second; 63 to 65 cross the block end.
  struct Case {
    std::size_t length;
    const char* digest;
  } cases[] = {
      {55, "ef1772b6dff9a122358552954ad0df65"}, {56, "3b0c8ac703f828b04c6c197006d17218"},
      {63, "b06521f39153d618550606be297466d5"}, {64, "014842d480b571495a4a0363793f7367"},
      {65, "c743a45e0d2e6a95cb859adae0248435"},
  };
  for (const auto& c : cases) EXPECT_EQ(DigestHex(std::string(c.length, 'a')), c.digest) << c.length;
}

TEST(MD5, BufferInputAndOutputRecordAgreeWithText) {
  const std::string text = "message digest";
  TMD5Digest out;
  TMD5 md5;
  md5.SetInputBuffer(text.data(), text.size());
  md5.SetOutput(&out);
  TMD5Digest answer = md5.CalculateDigest();
  EXPECT_EQ(out, answer);
  EXPECT_EQ(out.ToHex(), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(MD5, DigestWordPicksTheBucket) {
  EXPECT_EQ(MD5DigestWord("abc"), 2555380112u);
  EXPECT_EQ(MD5DigestWord("abc") & 1023u, 400u);
  // Word A is the first four digest bytes, little-endian.
  EXPECT_EQ(MD5DigestWord(""), 0xd98c1dd4u);
  EXPECT_NE(MD5DigestWord("abc"), MD5DigestWord("ABC"));
}
