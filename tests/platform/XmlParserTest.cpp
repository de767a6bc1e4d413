#include "platform/xml/XmlParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mivo::platform;

namespace {

struct Part {
  TXmlPartType type;
  std::string name;
  std::string content;
  bool operator==(const Part&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Part& p) {
  return os << "{" << p.type << ", '" << p.name << "', '" << p.content << "'}";
}

std::vector<Part> ScanAll(TXmlParser& p) {
  std::vector<Part> out;
  while (p.Scan()) out.push_back({p.CurPartType(), p.CurName(), p.CurContent()});
  return out;
}

}  // namespace

TEST(XmlParser, TellsEmptyElementFromStartAndEndTags) {
  TXmlParser p("<r><a/><a></a><b x='1'/></r>");
  std::vector<Part> parts = ScanAll(p);
  std::vector<Part> want{{ptStartTag, "r", ""}, {ptEmptyTag, "a", ""}, {ptStartTag, "a", ""}, {ptEndTag, "a", ""},
                         {ptEmptyTag, "b", ""}, {ptEndTag, "r", ""}};
  EXPECT_EQ(parts, want);
  EXPECT_FALSE(p.Failed());
}

TEST(XmlParser, KeepsQualifiedNamesAndDecodesAttributes) {
  TXmlParser p(R"(<soap:Envelope xmlns:soap="urn:x" a = "1 &amp; 2" b='&#65;&#x42;' c=plain d><ns1:Body/></soap:Envelope>)");
  ASSERT_TRUE(p.Scan());
  EXPECT_EQ(p.CurName(), "soap:Envelope");
  EXPECT_EQ(p.AttrValue("xmlns:soap"), "urn:x");
  EXPECT_EQ(p.AttrValue("a"), "1 & 2");
  EXPECT_EQ(p.AttrValue("b"), "AB");
  EXPECT_EQ(p.AttrValue("c"), "plain");
  EXPECT_TRUE(p.HasAttr("d"));
  EXPECT_FALSE(p.HasAttr("e"));
  ASSERT_TRUE(p.Scan());
  EXPECT_EQ(p.CurPartType(), ptEmptyTag);
  EXPECT_EQ(p.CurName(), "ns1:Body");
}

TEST(XmlParser, ContentIsDecodedAndNormalised) {
  TXmlParser p("<a>\n  one   &lt;two&gt;\t three &unknown; &#0; </a>\n<b> </b>");
  std::vector<Part> parts = ScanAll(p);
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_EQ(parts[1], (Part{ptContent, "", "one <two> three &unknown; &#0;"}));
  EXPECT_EQ(parts[4].type, ptEndTag);  // blank content between <b> and </b> is not reported

  TXmlParser raw("<a> x </a>");
  raw.Normalize = false;
  std::vector<Part> rawParts = ScanAll(raw);
  ASSERT_EQ(rawParts.size(), 3u);
  EXPECT_EQ(rawParts[1].content, " x ");
}

TEST(XmlParser, PrologCommentsCDataAndDoctype) {
  TXmlParser p(R"(<?xml version="1.0" encoding="windows-1252"?><!DOCTYPE r [<!ENTITY e "x>">]><!-- c -- --><r><![CDATA[<not a tag> & ]]><?pi data?></r>)");
  ASSERT_TRUE(p.Scan());
  EXPECT_EQ(p.CurPartType(), ptXmlProlog);
  EXPECT_EQ(p.AttrValue("encoding"), "windows-1252");
  std::vector<Part> parts = ScanAll(p);
  std::vector<Part> want{{ptDtdc, "", "DOCTYPE r [<!ENTITY e \"x>\">]"}, {ptComment, "", " c -- "},
                         {ptStartTag, "r", ""}, {ptCData, "", "<not a tag> & "}, {ptPI, "pi", "data"},
                         {ptEndTag, "r", ""}};
  EXPECT_EQ(parts, want);
}

// Truncated or broken replies: the scanner stops with an error at the bad
// spot and never reads past the text (the copies below have no terminator
// beyond their length, so a read past the end shows under the sanitizer).
TEST(XmlParser, MalformedInputStopsWithAnError) {
  const char* cases[] = {"<a", "<a b", "<a b=", "<a b=\"x", "<a b='x'", "</a", "</", "<", "<!-- x", "<![CDATA[x",
                         "<!DOCTYPE x [", "<?pi x", "<a / >", "<>", "< a>", "<a =1>"};
  for (const char* c : cases) {
    std::string text(c);
    TXmlParser p;
    p.LoadFromBuffer(text.data(), text.size());
    int n = 0;
    while (p.Scan()) ++n;
    EXPECT_TRUE(p.Failed()) << c;
    EXPECT_FALSE(p.ErrorText().empty()) << c;
    EXPECT_LE(p.ErrorOffset(), text.size()) << c;
    EXPECT_FALSE(p.Scan()) << c;  // stays at the end
  }
}

TEST(XmlParser, ErrorComesAfterTheGoodParts) {
  TXmlParser p("<r><a>1</a><b attr=\"open></r>");
  std::vector<Part> parts = ScanAll(p);
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[3], (Part{ptEndTag, "a", ""}));
  EXPECT_TRUE(p.Failed());
  EXPECT_EQ(p.ErrorOffset(), 19u);
}

TEST(XmlParser, RescanStartsAgain) {
  TXmlParser p("<a>x</a>");
  std::vector<Part> first = ScanAll(p);
  p.StartScan();
  EXPECT_EQ(ScanAll(p), first);
}
