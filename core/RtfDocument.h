#pragma once
// A small reader and writer of rich text (RTF) for the notes the scans and
// trading systems keep: paragraphs of runs with bold, italic, underline, a
// font, a size and a colour, in a code page. Groups the reader does not know
// are skipped; text that is not RTF reads as plain lines.
#include <cstdint>
#include <string>
#include <vector>

namespace mivo {

struct TRtfCharFormat {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  std::string Font;          // empty: the document's default
  int HalfPoints = 0;        // font size in half points; 0: the default
  bool HasColour = false;
  std::uint8_t Red = 0, Green = 0, Blue = 0;
  bool operator==(const TRtfCharFormat&) const = default;
};

struct TRtfRun {
  std::string Text;  // UTF-8
  TRtfCharFormat Format;
  bool operator==(const TRtfRun&) const = default;
};

struct TRtfParagraph {
  std::vector<TRtfRun> Runs;
  bool operator==(const TRtfParagraph&) const = default;
};

struct TRtfDocument {
  std::vector<TRtfParagraph> Paragraphs;
  int CodePage = 1252;
  // The text of every paragraph, joined by "\n".
  std::string PlainText() const;
};

// An empty document gives empty bytes.
std::string WriteRtf(const TRtfDocument& Document);
// Never throws: damaged input gives what could be read.
TRtfDocument ReadRtf(const std::string& Bytes);

}  // namespace mivo
