#include <gtest/gtest.h>

#include "core/Encrypt.h"
#include "core/ExtRegistry.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
using mivo::test::TempDir;

namespace {

class ExtRegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(reg_.OpenKey("Software\\Test", true));
    reg_.WriteString("Text", "12");
    reg_.WriteInteger("Int", 12);
  }
  TempDir dir_;
  TExtRegistry reg_{platform::TRegistryHive::Open(dir_ / "registry.reg")};
};

}  // namespace

TEST_F(ExtRegistryTest, ReadsOfTheWrongTypeOrMissingGiveTheDefault) {
  EXPECT_EQ(reg_.ReadIntegerDef("Text", 5), 5);
  EXPECT_EQ(reg_.ReadIntegerDef("Int", 5), 12);
  EXPECT_EQ(reg_.ReadIntegerDef("Missing", 5), 5);
  EXPECT_TRUE(reg_.ReadBoolDef("Text", true));
  EXPECT_FALSE(reg_.ReadBoolDef("Missing", false));
  EXPECT_EQ(reg_.ReadStringDef("Int", "d"), "d");
  EXPECT_EQ(reg_.ReadStringDef("Text", "d"), "12");
  EXPECT_DOUBLE_EQ(reg_.ReadFloatDef("Text", 1.5), 1.5);
  reg_.WriteFloat("Float", 0.25);
  EXPECT_DOUBLE_EQ(reg_.ReadFloatDef("Float", 1.5), 0.25);
}

TEST_F(ExtRegistryTest, ColoursAndFontStylesFromText) {
  struct ColorCase {
    const char* text;
    TColor expected;
  };
  for (const ColorCase& c : {ColorCase{"clRed", clRed}, ColorCase{"clbtnface", clBtnFace},
                             ColorCase{"$00FF0000", clBlue}, ColorCase{"255", clRed}, ColorCase{"nonsense", clLime}}) {
    reg_.WriteString("Colour", c.text);
    EXPECT_EQ(reg_.ReadColorDef("Colour", clLime), c.expected) << c.text;
  }
  EXPECT_EQ(reg_.ReadColorDef("Missing", clLime), clLime);

  const TFontStyles bold = FontStyleBit(fsBold), italic = FontStyleBit(fsItalic), preset = FontStyleBit(fsUnderline);
  struct StyleCase {
    const char* text;
    TFontStyles expected;
  };
  for (const StyleCase& c : {StyleCase{"", 0}, StyleCase{"Bold", bold}, StyleCase{"italic", italic},
                             StyleCase{"BOLD;Italic", TFontStyles(bold) | TFontStyles(italic)},
                             StyleCase{"Underline", 0}, StyleCase{"Italic;Bold", 0}}) {
    reg_.WriteString("Style", c.text);
    EXPECT_EQ(reg_.ReadFontStyleDef("Style", preset), c.expected) << '"' << c.text << '"';
  }
  EXPECT_EQ(reg_.ReadFontStyleDef("Missing", preset), preset);
  EXPECT_EQ(reg_.ReadFontStyleDef("Int", preset), preset);
}

TEST(TextCipher, DecipheringGivesTheTextBack) {
  const std::string texts[] = {"", "a", "1234567", "12345678", "123456789", "Zürich €", std::string("a\0b", 3),
                               std::string(1000, 'x') + "tail"};
  for (const std::string& t : texts) {
    const std::string c = EncryptText(t);
    EXPECT_EQ(DecryptText(c), t);
    if (t.size() > 2) {
      EXPECT_EQ(c.find(t), std::string::npos);
    }
  }
  // The stored form must stay readable by later versions.
  EXPECT_EQ(EncryptText("login@example.com"), "WcpFJxa3id3AzheCPHCUniw=");
  EXPECT_EQ(DecryptText("not base64 !"), "");
}

TEST(TextCipher, TheKeyIsASetting) {
  const std::string c = EncryptText("secret text");
  SetTextCipherKey("another key 123");
  EXPECT_NE(EncryptText("secret text"), c);
  EXPECT_NE(DecryptText(c), "secret text");
  EXPECT_EQ(DecryptText(EncryptText("secret text")), "secret text");
  SetTextCipherKey("");
  EXPECT_EQ(TextCipherKey(), DefaultTextCipherKey());
  EXPECT_EQ(DefaultTextCipherKey().size(), 14u);
  EXPECT_EQ(DecryptText(c), "secret text");
}
