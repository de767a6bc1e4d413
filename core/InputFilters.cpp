#include "core/InputFilters.h"

#include <algorithm>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "base/TextCodec.h"

namespace mivo {

// ---------------------------------------------------------------------------
// TLineInputFilter

TLineInputFilter::TLineInputFilter(std::istream& Stream) : stream_(Stream) {}

TLineInputFilter::~TLineInputFilter() = default;

void TLineInputFilter::Reset() {
  bufferLength_ = 0;
  position_ = -1;
  buffer_.fill(0);
  endOfData_ = false;
}

void TLineInputFilter::ReadBlock() {
  stream_.read(buffer_.data(), BufferSize);
  std::streamsize n = stream_.gcount();
  if (stream_.bad()) throw EReadError("Stream read error");
  bufferLength_ = int(n);
  position_ = 1;
  if (n == 0) endOfData_ = true;
}

void TLineInputFilter::ReadLine(std::string& Line) {
  std::string raw;
  while (!endOfData_) {
    if (position_ >= 1) {
      while (position_ <= bufferLength_) {
        const char* p = buffer_.data() + position_ - 1;
        const char* end = buffer_.data() + bufferLength_;
        const char* stop = std::find_if(p, end, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
        raw.append(p, stop);
        position_ += int(stop - p);
        if (stop == end) break;
        ++position_;  // the separator or zero byte is consumed
        if (*stop == '\0') continue;
        if (!raw.empty()) {
          Line = Cp1252ToUtf8(raw);
          return;
        }
        // An empty line: skipped.
      }
    }
    if (position_ < 1 || position_ > bufferLength_) ReadBlock();
  }
  Line = Cp1252ToUtf8(raw);
}

int TLineInputFilter::GetLineCount() {
  std::ios::iostate state = stream_.rdstate();
  stream_.clear();
  std::streampos saved = stream_.tellg();
  if (saved == std::streampos(-1)) {
    stream_.setstate(state);
    throw EStreamError("TLineInputFilter.GetLineCount: Stream cannot seek");
  }
  auto savedBuffer = buffer_;
  int savedLength = bufferLength_;
  int savedPosition = position_;
  bool savedEnd = endOfData_;

  stream_.seekg(0);
  Reset();
  int count = 0;
  std::string line;
  try {
    while (!endOfData_) {
      ReadLine(line);
      ++count;
    }
  } catch (...) {
    stream_.clear();
    stream_.seekg(saved);
    buffer_ = savedBuffer;
    bufferLength_ = savedLength;
    position_ = savedPosition;
    endOfData_ = savedEnd;
    throw;
  }
  stream_.clear();
  stream_.seekg(saved);
  stream_.setstate(state);
  buffer_ = savedBuffer;
  bufferLength_ = savedLength;
  position_ = savedPosition;
  endOfData_ = savedEnd;
  return count;
}

void TLineInputFilter::Next() { ReadLine(currentLine_); }

std::string TLineInputFilter::GetValue(std::string_view Name) const {
  for (const std::string& item : SplitCommaText(currentLine_)) {
    std::size_t eq = item.find('=');
    if (eq != std::string::npos && SameText(std::string_view(item).substr(0, eq), Name)) return item.substr(eq + 1);
  }
  return {};
}

// ---------------------------------------------------------------------------
// TParser

TParser::TParser() { SetDelimiters(","); }

void TParser::SetDelimiters(std::string_view Chars) {
  delimiters_.reset();
  for (char c : Chars) delimiters_.set(static_cast<unsigned char>(c));
}

void TParser::SetData(std::string_view Text) {
  data_.assign(Text);
  fields_.clear();
  std::string field;
  for (char c : data_) {
    if (c == '"') continue;
    if (delimiters_.test(static_cast<unsigned char>(c))) {
      fields_.push_back(std::move(field));
      field.clear();
    } else {
      field += c;
    }
  }
  std::replace(field.begin(), field.end(), ',', ' ');
  fields_.push_back(std::move(field));
}

std::string TParser::GetField(int Index) const {
  if (Index < 1) throw EListError(Format("List index out of bounds (%d)", Index - 1));
  if (Index > FieldCount()) return {};
  return fields_[Index - 1];
}

// ---------------------------------------------------------------------------
// TCSVInputFilter

TCSVInputFilter::TCSVInputFilter(std::istream& Stream) : TFieldInputFilter(Stream) {}

void TCSVInputFilter::Next() {
  TLineInputFilter::Next();
  parser_.SetData(currentLine_);
}

// ---------------------------------------------------------------------------

std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> items;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto blank = [&](std::size_t k) { return static_cast<unsigned char>(text[k]) <= ' '; };
  while (i < n && blank(i)) ++i;
  while (i < n) {
    std::string item;
    if (text[i] == '"') {
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      std::size_t start = i;
      while (i < n && !blank(i) && text[i] != ',') ++i;
      item.assign(text.substr(start, i - start));
    }
    items.push_back(std::move(item));
    while (i < n && blank(i)) ++i;
    if (i < n && text[i] == ',') {
      if (i + 1 == n) items.emplace_back();
      ++i;
      while (i < n && blank(i)) ++i;
    }
  }
  return items;
}

}  // namespace mivo
