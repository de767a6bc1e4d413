#include "core/RtfDocument.h"

#include "base/TextCodec.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace mivo {

namespace {

// Text bytes of the document's code page; Windows-1252 (and its Latin-1 subset) is read for every page.
std::string FromCodePage(unsigned char c) { return Cp1252ToUtf8(std::string(1, static_cast<char>(c))); }

// The Windows-1252 byte of a code point, or -1 when it has none.
int ToCp1252(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  std::string utf8;
  AppendUtf8(utf8, c);
  const std::string b = Utf8ToCp1252(utf8);
  return b.size() == 1 && b[0] != '?' ? static_cast<unsigned char>(b[0]) : -1;
}

std::string Utf8Of(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

// The next code point of UTF-8 text; a byte that starts no valid sequence stands for itself.
char32_t NextUtf8(const std::string& s, std::size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (extra == 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return c;
  }
  char32_t v = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((n & 0xC0) != 0x80) {
      ++i;
      return c;
    }
    v = (v << 6) | (n & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return v;
}

bool IsDestination(const std::string& w) {
  static const char* const skipped[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer",
                                        "headerl", "headerr", "footerl", "footerr", "object", "listtable",
                                        "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "themedata",
                                        "colorschememapping", "latentstyles", "datastore", "filetbl", "revtbl",
                                        "pgdsctbl", "footnote", "field", "fldinst"};
  for (const char* s : skipped)
    if (w == s) return true;
  return false;
}

struct TReaderState {
  TRtfCharFormat Format;
  int FontIndex = -1;
  int ColourIndex = 0;
  bool Skip = false;
  int UnicodeSkip = 1;
  std::string Destination;  // "fonttbl" or "colortbl" while inside one
};

class TRtfReader {
public:
  explicit TRtfReader(const std::string& b) : b_(b) {}

  TRtfDocument Read() {
    doc_.Paragraphs.emplace_back();
    std::vector<TReaderState> stack;
    TReaderState st;
    int pendingSkip = 0;
    std::size_t i = 0;
    while (i < b_.size()) {
      const char c = b_[i];
      if (c == '{') {
        stack.push_back(st);
        ++i;
        if (b_.compare(i, 3, "\\*\\") == 0) st.Skip = true;
        continue;
      }
      if (c == '}') {
        FinishTableEntry(st);
        if (stack.empty()) break;
        st = stack.back();
        stack.pop_back();
        ++i;
        continue;
      }
      if (c == '\\') {
        ++i;
        if (i >= b_.size()) break;
        const char n = b_[i];
        if (n == '\\' || n == '{' || n == '}') {
          Text(st, static_cast<unsigned char>(n), pendingSkip);
          ++i;
          continue;
        }
        if (n == '\'') {
          const std::string hex = b_.substr(i + 1, 2);
          i += 3;
          char* end = nullptr;
          const long v = std::strtol(hex.c_str(), &end, 16);
          if (end && *end == '\0' && hex.size() == 2) {
            if (pendingSkip > 0) --pendingSkip;
            else Char(st, FromCodePage(static_cast<unsigned char>(v)));
          }
          continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(n))) {
          if (n == '~') Char(st, Utf8Of(0xA0));
          ++i;
          continue;
        }
        std::string word;
        while (i < b_.size() && std::isalpha(static_cast<unsigned char>(b_[i]))) word += b_[i++];
        bool hasParam = false;
        long param = 0;
        std::size_t start = i;
        if (i < b_.size() && (b_[i] == '-' || std::isdigit(static_cast<unsigned char>(b_[i])))) {
          ++i;
          while (i < b_.size() && std::isdigit(static_cast<unsigned char>(b_[i]))) ++i;
          param = std::strtol(b_.substr(start, i - start).c_str(), nullptr, 10);
          hasParam = true;
        }
        if (i < b_.size() && b_[i] == ' ') ++i;
        Control(st, word, hasParam, param, pendingSkip);
        continue;
      }
      if (c == '\r' || c == '\n') {
        ++i;
        continue;
      }
      Text(st, static_cast<unsigned char>(c), pendingSkip);
      ++i;
    }
    while (!doc_.Paragraphs.empty() && doc_.Paragraphs.back().Runs.empty() && trailingEmpty_) {
      doc_.Paragraphs.pop_back();
      trailingEmpty_ = false;
    }
    return doc_;
  }

private:
  void Text(TReaderState& st, unsigned char c, int& pendingSkip) {
    if (pendingSkip > 0) {
      --pendingSkip;
      return;
    }
    if (st.Destination == "fonttbl" && !st.Skip) {
      if (c == ';') FinishFont(st);
      else fontName_ += static_cast<char>(c);
      return;
    }
    if (st.Destination == "colortbl" && !st.Skip) {
      if (c == ';') {
        colours_.push_back(colour_);
        colour_ = {};
      }
      return;
    }
    if (st.Skip) return;
    // Text bytes outside escapes are in the document's code page too.
    Char(st, FromCodePage(c));
  }

  void Char(TReaderState& st, const std::string& utf8) {
    if (st.Skip || !st.Destination.empty()) return;
    TRtfCharFormat f = st.Format;
    if (st.FontIndex >= 0) {
      auto at = fonts_.find(st.FontIndex);
      f.Font = at != fonts_.end() && st.FontIndex != defaultFont_ ? at->second : std::string();
    }
    // Entry 0 of the colour table is the automatic colour.
    if (st.ColourIndex > 0 && st.ColourIndex < static_cast<int>(colours_.size())) {
      const auto& col = colours_[static_cast<std::size_t>(st.ColourIndex)];
      f.HasColour = true;
      f.Red = col.r;
      f.Green = col.g;
      f.Blue = col.b;
    }
    auto& runs = doc_.Paragraphs.back().Runs;
    if (runs.empty() || !(runs.back().Format == f)) runs.push_back({std::string(), f});
    runs.back().Text += utf8;
    trailingEmpty_ = false;
  }

  void FinishFont(TReaderState& st) {
    std::string name = fontName_;
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (fontEntry_ >= 0) fonts_[fontEntry_] = name;
    fontName_.clear();
    fontEntry_ = -1;
    (void)st;
  }
  void FinishTableEntry(TReaderState& st) {
    if (st.Destination == "fonttbl" && fontEntry_ >= 0 && !fontName_.empty()) FinishFont(st);
  }

  void Control(TReaderState& st, const std::string& w, bool hasParam, long p, int& pendingSkip) {
    if (IsDestination(w)) {
      if (w == "fonttbl" || w == "colortbl") st.Destination = w;
      else st.Skip = true;
      return;
    }
    if (st.Destination == "fonttbl") {
      if (w == "f") fontEntry_ = static_cast<int>(p);
      return;
    }
    if (st.Destination == "colortbl") {
      if (w == "red") colour_.r = static_cast<std::uint8_t>(p);
      else if (w == "green") colour_.g = static_cast<std::uint8_t>(p);
      else if (w == "blue") colour_.b = static_cast<std::uint8_t>(p);
      return;
    }
    const bool on = !hasParam || p != 0;
    if (w == "ansicpg") doc_.CodePage = static_cast<int>(p);
    else if (w == "deff") defaultFont_ = static_cast<int>(p);
    else if (w == "b") st.Format.Bold = on;
    else if (w == "i") st.Format.Italic = on;
    else if (w == "ul") st.Format.Underline = on;
    else if (w == "ulnone") st.Format.Underline = false;
    else if (w == "f") st.FontIndex = static_cast<int>(p);
    else if (w == "fs") st.Format.HalfPoints = static_cast<int>(p);
    else if (w == "cf") st.ColourIndex = static_cast<int>(p);
    else if (w == "plain") {
      st.Format = {};
      st.FontIndex = -1;
      st.ColourIndex = 0;
    } else if (w == "uc") st.UnicodeSkip = static_cast<int>(p);
    else if (w == "u") {
      if (!st.Skip) Char(st, Utf8Of(static_cast<char32_t>(p < 0 ? p + 65536 : p)));
      pendingSkip = st.UnicodeSkip;
    } else if (w == "par" && !st.Skip && st.Destination.empty()) {
      doc_.Paragraphs.emplace_back();
      trailingEmpty_ = true;
    } else if (w == "line") Char(st, "\n");
    else if (w == "tab") Char(st, "\t");
  }

  struct TColour {
    std::uint8_t r = 0, g = 0, b = 0;
  };
  const std::string& b_;
  TRtfDocument doc_;
  std::map<int, std::string> fonts_;
  int defaultFont_ = 0;
  int fontEntry_ = -1;
  std::string fontName_;
  std::vector<TColour> colours_;
  TColour colour_;
  bool trailingEmpty_ = false;
};

void EscapeText(std::string& out, const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextUtf8(text, i);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\line ";
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const int b = ToCp1252(c); b >= 0) {
      static const char* hex = "0123456789abcdef";
      out += "\\'";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else if (c < 0x10000) {
      const long v = c >= 0x8000 ? static_cast<long>(c) - 65536 : static_cast<long>(c);
      out += "\\u" + std::to_string(v) + "?";
    } else {
      out += "?";
    }
  }
}

}  // namespace

std::string TRtfDocument::PlainText() const {
  std::string text;
  for (std::size_t p = 0; p < Paragraphs.size(); ++p) {
    if (p) text += '\n';
    for (const TRtfRun& r : Paragraphs[p].Runs) text += r.Text;
  }
  return text;
}

std::string WriteRtf(const TRtfDocument& Document) {
  if (Document.Paragraphs.empty()) return {};
  std::vector<std::string> fonts{"Arial"};
  struct TColour {
    std::uint8_t r, g, b;
  };
  std::vector<TColour> colours;
  auto fontIndex = [&](const std::string& f) {
    if (f.empty()) return 0;
    for (std::size_t i = 0; i < fonts.size(); ++i)
      if (fonts[i] == f) return static_cast<int>(i);
    fonts.push_back(f);
    return static_cast<int>(fonts.size()) - 1;
  };
  auto colourIndex = [&](const TRtfCharFormat& f) {
    if (!f.HasColour) return 0;
    for (std::size_t i = 0; i < colours.size(); ++i)
      if (colours[i].r == f.Red && colours[i].g == f.Green && colours[i].b == f.Blue) return static_cast<int>(i) + 1;
    colours.push_back({f.Red, f.Green, f.Blue});
    return static_cast<int>(colours.size());
  };
  std::string body;
  for (std::size_t p = 0; p < Document.Paragraphs.size(); ++p) {
    for (const TRtfRun& r : Document.Paragraphs[p].Runs) {
      const TRtfCharFormat& f = r.Format;
      body += "{\\f" + std::to_string(fontIndex(f.Font));
      if (f.HalfPoints > 0) body += "\\fs" + std::to_string(f.HalfPoints);
      if (f.Bold) body += "\\b";
      if (f.Italic) body += "\\i";
      if (f.Underline) body += "\\ul";
      if (const int c = colourIndex(f)) body += "\\cf" + std::to_string(c);
      body += ' ';
      EscapeText(body, r.Text);
      body += '}';
    }
    if (p + 1 < Document.Paragraphs.size()) body += "\\par\r\n";
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg" + std::to_string(Document.CodePage) + "\\deff0{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil ";
    EscapeText(out, fonts[i]);
    out += ";}";
  }
  out += "}";
  if (!colours.empty()) {
    out += "{\\colortbl ;";
    for (const TColour& c : colours)
      out += "\\red" + std::to_string(c.r) + "\\green" + std::to_string(c.g) + "\\blue" + std::to_string(c.b) + ";";
    out += "}";
  }
  out += "\r\n\\viewkind4\\uc1\\pard " + body + "\\par\r\n}\r\n";
  return out;
}

TRtfDocument ReadRtf(const std::string& Bytes) {
  std::size_t at = 0;
  while (at < Bytes.size() && std::isspace(static_cast<unsigned char>(Bytes[at]))) ++at;
  if (Bytes.compare(at, 5, "{\\rtf") != 0) {
    TRtfDocument doc;
    if (Bytes.empty()) return doc;
    std::string line;
    auto flush = [&] {
      TRtfParagraph p;
      if (!line.empty()) p.Runs.push_back({line, {}});
      doc.Paragraphs.push_back(std::move(p));
      line.clear();
    };
    for (std::size_t i = 0; i < Bytes.size(); ++i) {
      if (Bytes[i] == '\r') continue;
      if (Bytes[i] == '\n') flush();
      else line += Bytes[i];
    }
    flush();
    return doc;
  }
  try {
    return TRtfReader(Bytes).Read();
  } catch (...) {
    return {};
  }
}

}  // namespace mivo
