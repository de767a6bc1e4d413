#pragma once
// Line-oriented reading of text data files from a stream: TLineInputFilter
// delivers the lines, TCSVInputFilter also splits each line into fields with
// TParser. The files are single-byte text in Windows-1252; lines come back as
// UTF-8.
//
// Lines are separated by any run of carriage returns and line feeds; empty
// lines are never returned, zero bytes are dropped, a line may be of any
// length and the last line needs no separator.
#include <array>
#include <bitset>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace mivo {

class TLineInputFilter {
public:
  static constexpr int BufferSize = 16384;

  // Reads from the stream's current position; the stream is not owned.
  explicit TLineInputFilter(std::istream& Stream);
  virtual ~TLineInputFilter();
  TLineInputFilter(const TLineInputFilter&) = delete;
  TLineInputFilter& operator=(const TLineInputFilter&) = delete;

  // Forgets the buffered block and the end flag; does not move the stream.
  void Reset();
  // The next non-empty line, or the empty text once the data has ended.
  // EndOfData turns true with the call that returns the last line when the
  // data ends without a separator, else with the following call. A stream
  // read error raises EReadError.
  virtual void ReadLine(std::string& Line);
  // The number of ReadLine calls from the stream's start until EndOfData
  // (non-empty lines, plus one when the data ends with a separator or is
  // empty). The stream position and the reading state are kept. Raises
  // EStreamError when the stream cannot seek.
  virtual int GetLineCount();
  // ReadLine into CurrentLine.
  virtual void Next();
  // The value of the first Name=Value item of CurrentLine read as comma text
  // whose name matches ignoring case, or the empty text.
  std::string GetValue(std::string_view Name) const;

  bool EndOfData() const { return endOfData_; }
  const std::string& CurrentLine() const { return currentLine_; }

protected:
  std::istream& stream_;
  std::string currentLine_;

private:
  void ReadBlock();

  std::array<char, BufferSize> buffer_{};
  int bufferLength_ = 0;
  int position_ = -1;  // 1-based index of the next unread byte; -1: no block since the reset
  bool endOfData_ = false;
};

// Splits lines at a set of delimiter characters. Double quotes are dropped
// (they never protect a delimiter); in the last field commas become spaces.
class TParser {
public:
  TParser();

  void SetData(std::string_view Text);
  const std::string& Data() const { return data_; }
  // Delimiters are single ASCII characters; only the comma at first.
  void SetDelimiters(std::string_view Chars);
  int FieldCount() const { return int(fields_.size()); }
  // Field Index counted from 1; the empty text beyond the last field. An
  // Index below 1 raises EListError.
  std::string GetField(int Index) const;

private:
  std::string data_;
  std::bitset<256> delimiters_;
  std::vector<std::string> fields_;
};

class TFieldInputFilter : public TLineInputFilter {
public:
  using TLineInputFilter::TLineInputFilter;
  virtual std::string GetField(int Index) const = 0;
  virtual int GetFieldCount() const = 0;
};

class TCSVInputFilter : public TFieldInputFilter {
public:
  explicit TCSVInputFilter(std::istream& Stream);

  // Reads the next line and splits it into fields.
  void Next() override;
  std::string GetField(int Index) const override { return parser_.GetField(Index); }
  int GetFieldCount() const override { return parser_.FieldCount(); }
  void SetDelimiters(std::string_view Chars) { parser_.SetDelimiters(Chars); }

private:
  TParser parser_;
};

// The class library's comma text: items separated by commas; an item that
// starts with a double quote runs to the closing quote (a doubled quote is
// one quote; without a closing quote, to the end); an unquoted item ends at a
// comma, a space or a control character; blanks around items are dropped.
std::vector<std::string> SplitCommaText(std::string_view text);

}  // namespace mivo
