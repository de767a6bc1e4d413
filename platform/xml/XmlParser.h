#pragma once
// A small pull scanner for the XML replies and descriptions the program reads
// (web services, data server, brokers, skins). It reports one part at a time:
// start tag, end tag, empty-element tag (<a/>, told apart from <a></a>),
// content, CDATA, comments, processing instructions and the prolog. Names are
// reported raw, with any prefix ("soap:Body"). Malformed input stops the scan
// with an error; the scanner never reads outside the buffer it was given.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mivo::platform {

enum TXmlPartType { ptNone, ptXmlProlog, ptComment, ptPI, ptDtdc, ptStartTag, ptEmptyTag, ptEndTag, ptContent, ptCData };

struct TXmlAttr {
  std::string Name;   // raw qualified name
  std::string Value;  // entities decoded
};

class TXmlParser {
public:
  TXmlParser() = default;
  explicit TXmlParser(std::string text) { LoadFromString(std::move(text)); }

  // Takes a copy of the text and rewinds.
  void LoadFromString(std::string text);
  void LoadFromBuffer(const char* data, std::size_t size) { LoadFromString(std::string(data, size)); }
  void StartScan();

  // Moves to the next part. False at the end of the text or on an error
  // (then Failed() tells which).
  bool Scan();

  // With Normalize on (the default) runs of white space in content collapse
  // into one blank, content is trimmed, and content that is only white space
  // is not reported.
  bool Normalize = true;

  TXmlPartType CurPartType() const { return partType_; }
  // Tags: the element name; processing instructions: the target.
  const std::string& CurName() const { return name_; }
  // Content and CDATA: the text (entities decoded in content); comments, PI
  // and DTD parts: their raw inner text.
  const std::string& CurContent() const { return content_; }
  const std::vector<TXmlAttr>& CurAttr() const { return attrs_; }
  // The value of an attribute of the current tag by exact name; empty when absent.
  std::string AttrValue(std::string_view name) const;
  bool HasAttr(std::string_view name) const;
  // Offset of the current part in the text.
  std::size_t CurStart() const { return partStart_; }

  bool Failed() const { return failed_; }
  const std::string& ErrorText() const { return error_; }
  std::size_t ErrorOffset() const { return errorOffset_; }

  // Decodes the five named entities and numeric character references; other
  // "&" sequences are kept as written.
  static std::string DecodeEntities(std::string_view text);

private:
  bool Fail(std::size_t at, const std::string& text);
  bool ScanTag();
  bool ScanEndTag();
  bool ScanMarkup();  // "<!" forms
  bool ScanPI();
  bool ScanContent();
  bool ReadName(std::string& out);
  void SkipBlanks();
  bool AtEnd() const { return pos_ >= text_.size(); }
  bool StartsWith(std::string_view s) const { return text_.compare(pos_, s.size(), s) == 0; }

  std::string text_;
  std::size_t pos_ = 0;
  std::size_t partStart_ = 0;
  TXmlPartType partType_ = ptNone;
  std::string name_;
  std::string content_;
  std::vector<TXmlAttr> attrs_;
  bool failed_ = false;
  std::string error_;
  std::size_t errorOffset_ = 0;
};

}  // namespace mivo::platform
