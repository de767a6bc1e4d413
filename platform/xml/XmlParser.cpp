#include "platform/xml/XmlParser.h"

#include <cstdint>

namespace mivo::platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsNameChar(char c) { return !IsBlank(c) && c != '/' && c != '>' && c != '<' && c != '=' && c != '"' && c != '\'' && c != '?'; }

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string NormalizeBlanks(std::string_view s) {
  std::string out;
  bool pendingBlank = false;
  for (char c : s) {
    if (IsBlank(c)) {
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out += ' ';
    pendingBlank = false;
    out += c;
  }
  return out;
}

}  // namespace

void TXmlParser::LoadFromString(std::string text) {
  text_ = std::move(text);
  StartScan();
}

void TXmlParser::StartScan() {
  pos_ = 0;
  partStart_ = 0;
  partType_ = ptNone;
  name_.clear();
  content_.clear();
  attrs_.clear();
  failed_ = false;
  error_.clear();
  errorOffset_ = 0;
}

bool TXmlParser::Fail(std::size_t at, const std::string& text) {
  failed_ = true;
  error_ = text;
  errorOffset_ = at;
  partType_ = ptNone;
  pos_ = text_.size();
  return false;
}

std::string TXmlParser::AttrValue(std::string_view name) const {
  for (const TXmlAttr& a : attrs_)
    if (a.Name == name) return a.Value;
  return std::string();
}

bool TXmlParser::HasAttr(std::string_view name) const {
  for (const TXmlAttr& a : attrs_)
    if (a.Name == name) return true;
  return false;
}

std::string TXmlParser::DecodeEntities(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] != '&') {
      out += s[i++];
      continue;
    }
    std::size_t semi = s.find(';', i + 1);
    if (semi == std::string_view::npos || semi - i > 12) {
      out += s[i++];
      continue;
    }
    std::string_view ent = s.substr(i + 1, semi - i - 1);
    bool done = true;
    if (ent == "lt") out += '<';
    else if (ent == "gt") out += '>';
    else if (ent == "amp") out += '&';
    else if (ent == "quot") out += '"';
    else if (ent == "apos") out += '\'';
    else if (ent.size() >= 2 && ent[0] == '#') {
      bool hex = ent[1] == 'x' || ent[1] == 'X';
      std::string_view digits = ent.substr(hex ? 2 : 1);
      std::uint32_t cp = 0;
      bool ok = !digits.empty();
      for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else { ok = false; break; }
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        if (cp > 0x10FFFF) { ok = false; break; }
      }
      if (ok && cp != 0 && !(cp >= 0xD800 && cp <= 0xDFFF)) AppendUtf8(out, cp);
      else done = false;
    } else {
      done = false;
    }
    if (done) {
      i = semi + 1;
    } else {
      out += s[i++];
    }
  }
  return out;
}

void TXmlParser::SkipBlanks() {
  while (!AtEnd() && IsBlank(text_[pos_])) ++pos_;
}

bool TXmlParser::ReadName(std::string& out) {
  std::size_t start = pos_;
  while (!AtEnd() && IsNameChar(text_[pos_])) ++pos_;
  out.assign(text_, start, pos_ - start);
  return !out.empty();
}

bool TXmlParser::Scan() {
  name_.clear();
  content_.clear();
  attrs_.clear();
  partType_ = ptNone;
  for (;;) {
    if (failed_ || AtEnd()) return false;
    partStart_ = pos_;
    if (text_[pos_] != '<') {
      if (ScanContent()) return true;
      if (failed_) return false;
      continue;  // blank content skipped
    }
    if (pos_ + 1 >= text_.size()) return Fail(pos_, "Unterminated tag");
    char next = text_[pos_ + 1];
    if (next == '/') return ScanEndTag();
    if (next == '!') return ScanMarkup();
    if (next == '?') return ScanPI();
    return ScanTag();
  }
}

bool TXmlParser::ScanContent() {
  std::size_t end = text_.find('<', pos_);
  if (end == std::string::npos) end = text_.size();
  std::string_view raw(text_.data() + pos_, end - pos_);
  pos_ = end;
  std::string decoded = DecodeEntities(raw);
  if (Normalize) {
    decoded = NormalizeBlanks(decoded);
    if (decoded.empty()) return false;
  }
  partType_ = ptContent;
  content_ = std::move(decoded);
  return true;
}

bool TXmlParser::ScanTag() {
  std::size_t start = pos_;
  ++pos_;  // '<'
  if (!ReadName(name_)) return Fail(start, "Tag without a name");
  for (;;) {
    SkipBlanks();
    if (AtEnd()) return Fail(start, "Unterminated tag <" + name_);
    char c = text_[pos_];
    if (c == '>') {
      ++pos_;
      partType_ = ptStartTag;
      return true;
    }
    if (c == '/') {
      if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '>') {
        pos_ += 2;
        partType_ = ptEmptyTag;
        return true;
      }
      return Fail(pos_, "Unexpected '/' in tag <" + name_);
    }
    TXmlAttr attr;
    if (!ReadName(attr.Name)) return Fail(pos_, "Bad attribute in tag <" + name_);
    SkipBlanks();
    if (!AtEnd() && text_[pos_] == '=') {
      ++pos_;
      SkipBlanks();
      if (AtEnd()) return Fail(start, "Unterminated tag <" + name_);
      char q = text_[pos_];
      if (q == '"' || q == '\'') {
        std::size_t close = text_.find(q, pos_ + 1);
        if (close == std::string::npos) return Fail(pos_, "Unterminated attribute value in tag <" + name_);
        attr.Value = DecodeEntities(std::string_view(text_.data() + pos_ + 1, close - pos_ - 1));
        pos_ = close + 1;
      } else {
        // Unquoted values as some servers write them: up to a blank or the tag's end.
        std::size_t vstart = pos_;
        while (!AtEnd() && !IsBlank(text_[pos_]) && text_[pos_] != '>' &&
               !(text_[pos_] == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '>'))
          ++pos_;
        if (pos_ == vstart) return Fail(pos_, "Missing attribute value in tag <" + name_);
        attr.Value = DecodeEntities(std::string_view(text_.data() + vstart, pos_ - vstart));
      }
    }
    attrs_.push_back(std::move(attr));
  }
}

bool TXmlParser::ScanEndTag() {
  std::size_t start = pos_;
  pos_ += 2;  // "</"
  if (!ReadName(name_)) return Fail(start, "End tag without a name");
  SkipBlanks();
  if (AtEnd() || text_[pos_] != '>') return Fail(start, "Unterminated end tag </" + name_);
  ++pos_;
  partType_ = ptEndTag;
  return true;
}

bool TXmlParser::ScanMarkup() {
  std::size_t start = pos_;
  if (StartsWith("<!--")) {
    std::size_t end = text_.find("-->", pos_ + 4);
    if (end == std::string::npos) return Fail(start, "Unterminated comment");
    content_.assign(text_, pos_ + 4, end - pos_ - 4);
    pos_ = end + 3;
    partType_ = ptComment;
    return true;
  }
  if (StartsWith("<![CDATA[")) {
    std::size_t end = text_.find("]]>", pos_ + 9);
    if (end == std::string::npos) return Fail(start, "Unterminated CDATA section");
    content_.assign(text_, pos_ + 9, end - pos_ - 9);
    pos_ = end + 3;
    partType_ = ptCData;
    return true;
  }
  // <!DOCTYPE ...> and other declarations, with an internal subset in brackets.
  pos_ += 2;
  int bracket = 0;
  char quote = 0;
  for (; !AtEnd(); ++pos_) {
    char c = text_[pos_];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      ++bracket;
    } else if (c == ']') {
      if (bracket > 0) --bracket;
    } else if (c == '>' && bracket == 0) {
      content_.assign(text_, start + 2, pos_ - start - 2);
      ++pos_;
      partType_ = ptDtdc;
      return true;
    }
  }
  return Fail(start, "Unterminated declaration");
}

bool TXmlParser::ScanPI() {
  std::size_t start = pos_;
  pos_ += 2;  // "<?"
  if (!ReadName(name_)) return Fail(start, "Processing instruction without a target");
  std::size_t end = text_.find("?>", pos_);
  if (end == std::string::npos) return Fail(start, "Unterminated processing instruction");
  std::size_t from = pos_;
  while (from < end && IsBlank(text_[from])) ++from;
  content_.assign(text_, from, end - from);
  pos_ = end + 2;
  partType_ = name_ == "xml" ? ptXmlProlog : ptPI;
  if (partType_ == ptXmlProlog) {
    // version="1.0" encoding="..." as attributes, so readers can see the encoding.
    std::string_view rest(content_);
    while (!rest.empty()) {
      std::size_t eq = rest.find('=');
      if (eq == std::string_view::npos) break;
      std::size_t q1 = rest.find_first_of("\"'", eq);
      if (q1 == std::string_view::npos) break;
      std::size_t q2 = rest.find(rest[q1], q1 + 1);
      if (q2 == std::string_view::npos) break;
      std::string_view n = rest.substr(0, eq);
      while (!n.empty() && IsBlank(n.front())) n.remove_prefix(1);
      while (!n.empty() && IsBlank(n.back())) n.remove_suffix(1);
      attrs_.push_back({std::string(n), DecodeEntities(rest.substr(q1 + 1, q2 - q1 - 1))});
      rest.remove_prefix(q2 + 1);
    }
  }
  return true;
}

}  // namespace mivo::platform
