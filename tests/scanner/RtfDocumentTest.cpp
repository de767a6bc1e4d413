// The RTF reader and writer of the notes kept in scan files.
#include <gtest/gtest.h>

#include "core/RtfDocument.h"

namespace mivo::test {
namespace {

TRtfRun Span(const std::string& text, TRtfCharFormat f = {}) { return {text, f}; }

TEST(RtfDocument, WhatIsWrittenReadsBackTheSame) {
  TRtfCharFormat bold;
  bold.Bold = true;
  TRtfCharFormat fancy;
  fancy.Italic = fancy.Underline = true;
  fancy.Font = "Courier New";
  fancy.HalfPoints = 28;
  fancy.HasColour = true;
  fancy.Red = 200;
  fancy.Green = 10;
  fancy.Blue = 30;
  TRtfDocument doc;
  doc.Paragraphs.push_back({{Span("Breakouts ", bold), Span("{above} \\ the 20-day high")}});
  doc.Paragraphs.push_back({});
  doc.Paragraphs.push_back({{Span("Caf\xC3\xA9 \xE2\x82\xAC 5 \xE2\x86\x92 next\ttab", fancy)}});
  const std::string rtf = WriteRtf(doc);
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
  EXPECT_NE(rtf.find("\\'e9"), std::string::npos);   // in the code page
  EXPECT_NE(rtf.find("\\'80"), std::string::npos);   // the euro sign of 1252
  EXPECT_NE(rtf.find("\\u8594?"), std::string::npos);  // outside it
  const TRtfDocument back = ReadRtf(rtf);
  ASSERT_EQ(back.Paragraphs.size(), 3u);
  EXPECT_EQ(back.Paragraphs[0], doc.Paragraphs[0]);
  EXPECT_TRUE(back.Paragraphs[1].Runs.empty());
  EXPECT_EQ(back.Paragraphs[2], doc.Paragraphs[2]);
  EXPECT_EQ(back.PlainText(), "Breakouts {above} \\ the 20-day high\n\nCaf\xC3\xA9 \xE2\x82\xAC 5 \xE2\x86\x92 next\ttab");
  EXPECT_EQ(WriteRtf(TRtfDocument{}), "");
}

TEST(RtfDocument, ForeignRtfKeepsItsTextAndSkipsWhatItDoesNotKnow) {
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}{\\f1\\froman Times New "
      "Roman;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n{\\*\\generator Riched20 10.0;}{\\info{\\title "
      "Hidden}}\\viewkind4\\uc1 \r\n\\pard\\f0\\fs17 Plain \\b bold\\b0  \\cf1 red\\cf0  \\f1\\i "
      "roman\\i0\\par\r\n{\\pict\\wmetafile8 0102ff}\\'93quoted\\'94 \\u1071?\\par\r\n}";
  const TRtfDocument doc = ReadRtf(rtf);
  ASSERT_EQ(doc.Paragraphs.size(), 2u);
  EXPECT_EQ(doc.PlainText(), "Plain bold red roman\n\xE2\x80\x9Cquoted\xE2\x80\x9D \xD0\xAF");
  const auto& runs = doc.Paragraphs[0].Runs;
  ASSERT_GE(runs.size(), 5u);
  EXPECT_FALSE(runs[0].Format.Bold);
  EXPECT_EQ(runs[0].Format.HalfPoints, 17);
  EXPECT_TRUE(runs[1].Format.Bold);
  EXPECT_TRUE(runs[3].Format.HasColour);
  EXPECT_EQ(runs[3].Format.Red, 255);
  EXPECT_EQ(runs.back().Format.Font, "Times New Roman");
  EXPECT_TRUE(runs.back().Format.Italic);
  EXPECT_EQ(doc.CodePage, 1252);
}

TEST(RtfDocument, PlainAndDamagedInputReadWithoutFailing) {
  EXPECT_EQ(ReadRtf("first line\r\nsecond").PlainText(), "first line\nsecond");
  EXPECT_TRUE(ReadRtf("").Paragraphs.empty());
  for (const char* damaged : {"{\\rtf1 unclosed {\\b group", "{\\rtf1 \\'zz bad hex}", "{\\rtf1 }}}} extra",
                              "{\\rtf1 \\u", "{\\rtf1 \\", "{\\rtf1 \\fonttbl{\\f0 Arial"}) {
    const TRtfDocument doc = ReadRtf(damaged);
    (void)doc.PlainText();
  }
  EXPECT_EQ(ReadRtf("{\\rtf1 unclosed {\\b group").PlainText(), "unclosed group");
}

}  // namespace
}  // namespace mivo::test
