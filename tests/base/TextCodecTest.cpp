#include <gtest/gtest.h>

#include "base/TextCodec.h"

using namespace mivo;

TEST(TextCodec, RoundTripsEveryCp1252Byte) {
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(TextCodec, CurrencySignsAndUnmappable) {
  EXPECT_EQ(Cp1252ToUtf8("\x80\xA3\xA5"), "\u20AC\u00A3\u00A5");
  EXPECT_EQ(Utf8ToCp1252("\u20AC10"), "\x80" "10");
  EXPECT_EQ(Utf8ToCp1252("\u4E2D"), "?");
  // A stray byte that is not UTF-8 is kept as it is.
  EXPECT_EQ(Utf8ToCp1252("a\xE9z"), "a\xE9z");
}
