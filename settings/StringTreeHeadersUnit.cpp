#include "settings/StringTreeHeadersUnit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "base/TextCodec.h"

namespace mivo {

// ---------------------------------------------------------------------------
// Text as the stream keeps it

std::u16string Utf8ToUtf16Units(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned c = p[i];
    char32_t cp;
    std::size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < n) {
      cp = ((c & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu);
      len = 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < n) {
      cp = ((c & 0x0Fu) << 12) | ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu);
      len = 3;
    } else if ((c & 0xF8) == 0xF0 && i + 3 < n) {
      cp = ((c & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) | ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu);
      len = 4;
    } else {
      cp = 0xFFFD;
      len = 1;
    }
    i += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16UnitsToUtf8(const std::u16string& units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    // A lone surrogate is written in its three-byte form so it comes back.
    AppendUtf8(out, cp);
  }
  return out;
}

// ---------------------------------------------------------------------------
// The header

TVTColumn& TVTHeader::Insert(int index, int position) {
  index = std::clamp(index, 0, Count());
  position = std::clamp(position, 0, Count());
  for (auto& c : Columns)
    if (c.Position >= position) ++c.Position;
  TVTColumn column;
  column.Position = position;
  return *Columns.insert(Columns.begin() + index, column);
}

void TVTHeader::Delete(int index) {
  CheckListIndex(index, Count());
  const int position = Columns[static_cast<std::size_t>(index)].Position;
  Columns.erase(Columns.begin() + index);
  for (auto& c : Columns)
    if (c.Position > position) --c.Position;
}

void TVTHeader::MoveIndex(int from, int to) {
  CheckListIndex(from, Count());
  CheckListIndex(to, Count());
  if (from == to) return;
  TVTColumn c = Columns[static_cast<std::size_t>(from)];
  Columns.erase(Columns.begin() + from);
  Columns.insert(Columns.begin() + to, c);
}

int TVTHeader::IndexAtPosition(int position) const {
  for (int i = 0; i < Count(); ++i)
    if (Columns[static_cast<std::size_t>(i)].Position == position) return i;
  return -1;
}

int TVTHeader::IndexOfColumnId(std::int32_t id) const {
  for (int i = 0; i < Count(); ++i)
    if (std::abs(Columns[static_cast<std::size_t>(i)].ColumnId) == std::abs(id)) return i;
  return -1;
}

namespace {

void PutInt(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                     static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
  out.append(b, 4);
}

void PutText(std::string& out, const std::string& text) {
  const std::u16string u = Utf8ToUtf16Units(text);
  PutInt(out, static_cast<std::int32_t>(u.size()));
  for (char16_t c : u) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
}

class THeaderReader {
public:
  explicit THeaderReader(TStream& s) : s_(s) {}
  std::int32_t Int() {
    unsigned char b[4];
    if (s_.Read(b, 4) != 4) throw EReadError("Stream read error");
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                     (static_cast<std::uint32_t>(b[2]) << 16) |
                                     (static_cast<std::uint32_t>(b[3]) << 24));
  }
  std::int32_t Count(std::int64_t unitSize) {
    const std::int32_t n = Int();
    if (n < 0 || static_cast<std::int64_t>(n) * unitSize > s_.Size() - s_.Position())
      throw EReadError("Invalid header stream");
    return n;
  }
  std::string Text() {
    const std::int32_t n = Count(2);
    std::string raw(static_cast<std::size_t>(n) * 2, '\0');
    if (n > 0) s_.ReadBuffer(raw.data(), raw.size());
    std::u16string u(static_cast<std::size_t>(n), u'\0');
    for (std::int32_t i = 0; i < n; ++i)
      u[static_cast<std::size_t>(i)] =
          static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) | (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
    return Utf16UnitsToUtf8(u);
  }

private:
  TStream& s_;
};

}  // namespace

std::string TVTHeader::SaveToBytes() const {
  std::string out;
  PutInt(out, Count());
  for (const auto& c : Columns) {
    PutText(out, c.Text);
    PutText(out, c.Hint);
    PutInt(out, c.Width);
    PutInt(out, c.MinWidth);
    PutInt(out, c.MaxWidth);
    PutInt(out, c.ColumnId);
    PutInt(out, c.Configurable ? 1 : 0);
    PutInt(out, c.Style);
    PutInt(out, c.ImageIndex);
    PutInt(out, c.Layout);
    PutInt(out, c.Margin);
    PutInt(out, c.Spacing);
    PutInt(out, c.BiDiMode);
    PutInt(out, static_cast<std::int32_t>(c.Options));
  }
  for (int p = 0; p < Count(); ++p) PutInt(out, IndexAtPosition(p));
  PutInt(out, AutoSizeIndex);
  PutInt(out, Background);
  PutInt(out, Height);
  PutInt(out, static_cast<std::int32_t>(Options));
  PutInt(out, Style);
  PutInt(out, FontColor);
  PutInt(out, FontHeight);
  const std::string name = Utf8ToCp1252(FontName);
  PutInt(out, static_cast<std::int32_t>(name.size()));
  out += name;
  PutInt(out, FontPitch);
  PutInt(out, FontStyle);
  return out;
}

void TVTHeader::SaveToStream(TStream& stream) const {
  const std::string bytes = SaveToBytes();
  stream.WriteBuffer(bytes.data(), bytes.size());
}

void TVTHeader::LoadFromStream(TStream& stream) {
  THeaderReader r(stream);
  TVTHeader h = *this;
  h.Columns.clear();
  const std::int32_t n = r.Int();
  if (n > 0) {
    // Each record takes at least 56 bytes: refuse counts the stream cannot hold.
    if (static_cast<std::int64_t>(n) * 56 > stream.Size() - stream.Position()) throw EReadError("Invalid header stream");
    h.Columns.resize(static_cast<std::size_t>(n));
    for (auto& c : h.Columns) {
      c.Text = r.Text();
      c.Hint = r.Text();
      c.Width = r.Int();
      c.MinWidth = r.Int();
      c.MaxWidth = r.Int();
      c.ColumnId = r.Int();
      c.Configurable = r.Int() != 0;
      c.Style = r.Int();
      c.ImageIndex = r.Int();
      c.Layout = r.Int();
      c.Margin = r.Int();
      c.Spacing = r.Int();
      c.BiDiMode = r.Int();
      c.Options = static_cast<std::uint32_t>(r.Int());
      c.Position = -1;
    }
    for (std::int32_t p = 0; p < n; ++p) {
      const std::int32_t index = r.Int();
      if (index < 0 || index >= n || h.Columns[static_cast<std::size_t>(index)].Position != -1)
        throw EReadError("Invalid header stream");
      h.Columns[static_cast<std::size_t>(index)].Position = p;
    }
  }
  h.AutoSizeIndex = r.Int();
  h.Background = r.Int();
  h.Height = r.Int();
  h.Options = static_cast<std::uint32_t>(r.Int());
  h.Style = r.Int();
  h.FontColor = r.Int();
  r.Int();  // the stored font height: the header keeps its own
  const std::int32_t b = r.Count(1);
  std::string name(static_cast<std::size_t>(b), '\0');
  if (b > 0) stream.ReadBuffer(name.data(), name.size());
  h.FontName = Cp1252ToUtf8(name);
  h.FontPitch = r.Int();
  h.FontStyle = r.Int();
  *this = std::move(h);
}

// ---------------------------------------------------------------------------
// Entries

std::unique_ptr<TStringTreeHeader> TStringTreeHeader::Clone() const {
  auto e = std::make_unique<TStringTreeHeader>();
  e->Assign(*this);
  return e;
}

void TStringTreeHeader::Assign(const TStringTreeHeader& source) {
  FormName = source.FormName;
  HeaderName = source.HeaderName;
  ViewName = source.ViewName;
  Preset = source.Preset;
  Header.SetBytes(source.Header.Bytes());
}

int TStringTreeHeaderList::IndexOfView(const std::string& formName, const std::string& viewName,
                                       const std::string& headerName) const {
  for (int i = 0; i < Count(); ++i) {
    const auto& e = *items_[static_cast<std::size_t>(i)];
    if (e.FormName == formName && e.ViewName == viewName && e.HeaderName == headerName) return i;
  }
  return -1;
}

TStringTreeHeader* TStringTreeHeaderList::Find(const std::string& formName, const std::string& viewName,
                                               const std::string& headerName) const {
  const int i = IndexOfView(formName, viewName, headerName);
  return i < 0 ? nullptr : GetItem(i);
}

namespace {

// Sorted ignoring case, duplicates (ignoring case) dropped, as a sorted
// string list of the class library keeps them.
void AddSortedDistinct(std::vector<std::string>& list, const std::string& text) {
  auto it = std::lower_bound(list.begin(), list.end(), text,
                             [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  if (it != list.end() && CompareText(*it, text) == 0) return;
  list.insert(it, text);
}

}  // namespace

void TStringTreeHeaderList::GetViewNames(const std::string& formName, std::vector<std::string>& names,
                                         const std::string& headerName) const {
  names.clear();
  for (const auto& e : items_) {
    if (e->FormName != formName || e->IsBase()) continue;
    if (!headerName.empty() && !SameText(e->HeaderName, headerName)) continue;
    AddSortedDistinct(names, e->ViewName);
  }
}

void TStringTreeHeaderList::GetGridAndViewNames(const std::string& formName, std::vector<std::string>& views,
                                                std::vector<std::string>& grids) const {
  views.clear();
  grids.clear();
  for (const auto& e : items_) {
    if (e->FormName != formName || e->IsBase()) continue;
    AddSortedDistinct(views, e->ViewName);
    AddSortedDistinct(grids, e->HeaderName);
  }
}

void TStringTreeHeaderList::CopyFormViews(const std::string& formName, const TStringTreeHeaderList& source) {
  for (const auto& e : source.items_)
    if (e->FormName == formName) {
      auto copy = e->Clone();
      copy->ColumnIds = e->ColumnIds;
      Add(std::move(copy));
    }
}

int TStringTreeHeaderList::AddViewFromBase(const std::string& formName, const std::string& newViewName,
                                           const std::string& headerName) {
  int last = -1;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    const auto& e = *items_[static_cast<std::size_t>(i)];
    if (e.FormName != formName || !e.IsBase()) continue;
    if (!headerName.empty() && e.HeaderName != headerName) continue;
    auto copy = e.Clone();
    copy->ViewName = newViewName;
    copy->Preset = false;
    last = Add(std::move(copy));
  }
  return last;
}

void TStringTreeHeaderList::RenameView(const std::string& formName, const std::string& oldName,
                                       const std::string& newName) {
  for (auto& e : items_)
    if (e->FormName == formName && e->ViewName == oldName) e->ViewName = newName;
}

void TStringTreeHeaderList::DeleteView(const std::string& formName, const std::string& viewName) {
  std::erase_if(items_, [&](const std::unique_ptr<TStringTreeHeader>& e) {
    return e->FormName == formName && e->ViewName == viewName;
  });
}

bool TStringTreeHeaderList::IsValidViewName(const std::string& formName, const std::string& headerName,
                                            const std::string& viewName, bool showMessages) const {
  if (UpperCase(viewName) == kBaseViewName) {
    if (showMessages) MessageDlg("\"" + viewName + "\" is a reserved view name.", mtInformation, {mbOK});
    return false;
  }
  for (const auto& e : items_) {
    if (e->FormName == formName && SameText(e->ViewName, viewName) && SameText(e->HeaderName, headerName)) {
      if (showMessages) MessageDlg("View \"" + viewName + "\" already exists. Please use another.", mtInformation, {mbOK});
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// The store

namespace {

struct TCatalogueRow {
  std::int32_t id;
  const char* caption;
  const char* hint;
};

constexpr TCatalogueRow kCatalogue[] = {
#include "settings/StringTreeColumnCatalogue.inc"
};

bool InRanges(std::int32_t id, std::initializer_list<std::pair<int, int>> ranges) {
  for (const auto& [a, b] : ranges)
    if (id >= a && id <= b) return true;
  return false;
}

}  // namespace

void TStringTreeHeaders::BuildColumnCatalogue() {
  catalogue_.clear();
  catalogue_.reserve(std::size(kCatalogue));
  for (const auto& row : kCatalogue) {
    TColumnData d;
    const std::int32_t id = row.id;
    d.ColumnId = id;
    d.Caption = row.caption;
    d.Hint = row.hint;
    d.AlignText = true;
    if (InRanges(id, {{7, 10}, {16, 16}, {21, 30}, {33, 34}, {36, 38}, {40, 40}, {43, 43}, {45, 45}, {49, 52},
                      {56, 57}, {61, 61}, {63, 67}, {72, 79}, {87, 141}, {144, 144}, {150, 151}, {153, 153},
                      {156, 158}, {200, 202}, {204, 209}, {211, 213}}))
      d.Layout = 1;
    else if (id == 210)
      d.Layout = 2;
    d.Configurable = !InRanges(id, {{1, 1}, {11, 11}, {40, 42}, {47, 47}, {54, 54}, {58, 58}, {81, 81}, {210, 217}});
    d.Margin = InRanges(id, {{48, 48}, {72, 78}}) ? -1 : 0;
    static const std::pair<std::pair<int, int>, int> widths[] = {
        {{1, 1}, 22},     {{12, 12}, 200},  {{39, 39}, 40},   {{42, 42}, 70},   {{45, 45}, 20},   {{46, 47}, 150},
        {{54, 54}, 100},  {{58, 58}, 121},  {{62, 67}, 70},   {{68, 68}, 20},   {{69, 69}, 150},  {{81, 81}, 30},
        {{84, 91}, 80},   {{95, 117}, 80},  {{120, 122}, 20}, {{127, 128}, 20}, {{133, 134}, 80}, {{135, 135}, 20},
        {{144, 144}, 20}, {{210, 210}, 30}, {{211, 211}, 50}, {{212, 212}, 70}, {{213, 214}, 80}, {{215, 215}, 70},
        {{216, 216}, 50}, {{217, 217}, 20}, {{218, 218}, 80}, {{219, 221}, 20}};
    d.Width = -1;
    for (const auto& [range, w] : widths)
      if (id >= range.first && id <= range.second) d.Width = w;
    d.ShortCaption = d.Caption;
    switch (id) {
      case 38: d.ShortCaption = "IV"; break;
      case 63: d.ShortCaption = "OI"; break;
      case 65: d.ShortCaption = "Prev OI"; break;
      case 129: d.ShortCaption = "Cnts"; break;
      case 209: d.ShortCaption = "IV"; break;
      default: break;
    }
    static const std::pair<std::pair<int, int>, const char*> samples[] = {
        {{2, 2}, "WWWWW"},           {{5, 5}, "TRANSACTION TYPE"}, {{6, 6}, "88/88/8888"},
        {{7, 7}, "8888888"},         {{8, 9}, "$ 88.888"},         {{10, 10}, "$ 8888888.888"},
        {{17, 17}, "WWW 88"},        {{21, 21}, "188.000"},        {{22, 27}, "99.000"},
        {{40, 40}, "$ 8888888.888"}, {{41, 41}, "Long Instrument"}, {{43, 43}, "$ 88888.888"},
        {{52, 52}, "% 888"},         {{53, 53}, "88/88"},          {{55, 55}, "dd/mm/yyyy"},
        {{56, 56}, "$88.888"},       {{57, 57}, "$8888.888"},      {{59, 59}, "Out of the money"},
        {{60, 60}, "Watch List 1"},  {{61, 61}, "88/88/8888**"},   {{70, 70}, "Entry/Exit"},
        {{71, 71}, "Closed"},        {{79, 79}, "$ 88888.888"},    {{80, 80}, "WWW"},
        {{92, 92}, "999"},           {{93, 94}, "999999"},         {{126, 126}, "0.00/0.00"},
        {{136, 137}, "100%"},        {{138, 138}, "Last IV"},      {{139, 139}, "Mid IV"},
        {{140, 140}, "Bid IV"},      {{141, 141}, "Ask IV"},       {{142, 142}, "Unfilled"},
        {{143, 143}, "Historical"},  {{150, 151}, "10000.00"},     {{152, 152}, "88/88/8888"},
        {{153, 153}, "100.00"},      {{154, 154}, "Volatility Trailing Stop"}, {{155, 155}, "88/88/8888"},
        {{156, 157}, "100.00%"},     {{158, 158}, "$ 88888.888"},  {{204, 204}, "10000"},
        {{205, 205}, "Long"},        {{206, 206}, "100.00"},       {{207, 208}, "100.00%"},
        {{214, 216}, "99.000"}};
    for (const auto& [range, text] : samples)
      if (id >= range.first && id <= range.second) d.SampleText = text;
    d.VisibleByDefault = id != 81;
    catalogue_.push_back(std::move(d));
  }
}

TStringTreeHeaders::TStringTreeHeaders(std::string programFolder) {
  if (!programFolder.empty() && programFolder.back() != '/') programFolder += '/';
  fileName_ = programFolder + "StringTreeHeaders.dat";
  BuildColumnCatalogue();
  LoadFromFile();
}

const TColumnData* TStringTreeHeaders::FindColumnData(std::int32_t id) const {
  for (const auto& d : catalogue_)
    if (d.ColumnId == id) return &d;
  return nullptr;
}

void TStringTreeHeaders::LoadFromFile() {
  TObjectFiler filer;
  filer.LoadFromFile(fileName_);
  for (int i = 0; i < filer.Objects().Count(); ++i) {
    TObjectFilerObject* o = filer.Objects().GetItem(i);
    auto e = std::make_unique<TStringTreeHeader>(o->ReadString("FormName", ""), o->ReadString("HeaderName", ""),
                                                 o->ReadString("ViewName", ""));
    if (TMemoryStream* s = o->ReadStream("Header", nullptr)) e->Header.SetBytes(s->Bytes());
    entries_.Add(std::move(e));
  }
}

void TStringTreeHeaders::SaveToFile() {
  TObjectFiler filer;
  filer.SetFileType("");
  filer.SetVersion(0);
  for (int i = 0; i < entries_.Count(); ++i) {
    const TStringTreeHeader* e = entries_.GetItem(i);
    auto o = std::make_unique<TObjectFilerObject>(e->HeaderName);
    o->WriteString("FormName", e->FormName);
    o->WriteString("ViewName", e->ViewName);
    o->WriteString("HeaderName", e->HeaderName);
    TMemoryStream copy(e->Header.Bytes());
    o->WriteStream("Header", &copy);
    filer.Objects().Add(std::move(o));
  }
  filer.SaveToFile(fileName_);
}

void TStringTreeHeaders::AddColumn(TVTHeader& header, const TTextWidthFunc& textWidth, int position,
                                   std::int32_t id) const {
  static const TColumnData kEmpty{};
  const TColumnData* found = FindColumnData(std::abs(id));
  const TColumnData& d = found ? *found : kEmpty;
  TVTColumn& c = header.Insert(position, position);
  c.Text = d.Caption;
  c.Hint = d.Hint;
  c.Layout = d.Layout;
  c.Margin = d.Margin;
  c.MinWidth = 20;
  c.ColumnId = d.ColumnId;
  c.Configurable = d.Configurable;
  if (IsMainColumnId(d.ColumnId)) header.MainColumn = c.Position;
  if (id < 0 || !d.VisibleByDefault) c.SetVisible(false);
  if (d.AlignText) c.Options |= coAlignColumnText;
  if (d.Width != -1)
    c.Width = d.Width;
  else if (textWidth)
    c.Width = std::max(textWidth(d.SampleText), textWidth(d.Caption)) + 12;
  else
    c.Width = c.MinWidth;
}

void TStringTreeHeaders::BuildColumns(const std::string& formName, const std::string& headerName, TVTHeader& header,
                                      const TIntArray& ids, int high, const TTextWidthFunc& textWidth) {
  header.Clear();
  const int last = std::min(high, static_cast<int>(ids.size()) - 1);
  for (int k = 0; k <= last; ++k) AddColumn(header, textWidth, k, ids[static_cast<std::size_t>(k)]);
  SaveView(formName, kBaseViewName, headerName, header, false);
  if (TStringTreeHeader* base = entries_.Find(formName, kBaseViewName, headerName))
    base->ColumnIds.assign(ids.begin(), ids.begin() + (last + 1));
  if (!entries_.Find(formName, kDefaultViewName, headerName))
    SaveView(formName, kDefaultViewName, headerName, header, false);
}

bool TStringTreeHeaders::InitTreeColumns(const std::string& formName, const std::string& headerName,
                                         TVTHeader& header, const TIntArray& ids, int high,
                                         const TTextWidthFunc& textWidth) {
  BuildColumns(formName, headerName, header, ids, high, textWidth);
  return true;
}

bool TStringTreeHeaders::AddPresetView(const std::string& formName, const std::string& headerName,
                                       const std::string& viewName, TVTHeader& header, const TIntArray& ids,
                                       int high, const TTextWidthFunc& textWidth) {
  if (TStringTreeHeader* e = entries_.Find(formName, viewName, headerName)) {
    e->Preset = true;
    return false;
  }
  header.Clear();
  const int last = std::min(high, static_cast<int>(ids.size()) - 1);
  for (int k = 0; k <= last; ++k) AddColumn(header, textWidth, k, ids[static_cast<std::size_t>(k)]);
  SaveView(formName, viewName, headerName, header, true);
  return true;
}

void TStringTreeHeaders::Reconcile(const std::string& formName, const std::string& headerName, TVTHeader& header,
                                   const TTextWidthFunc& textWidth) {
  const TStringTreeHeader* base = entries_.Find(formName, kBaseViewName, headerName);
  if (!base) return;
  TVTHeader work = header;
  try {
    const TIntArray& ids = base->ColumnIds;
    for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
      const std::int32_t id = ids[static_cast<std::size_t>(i)];
      const int at = work.IndexOfColumnId(id);
      if (at < 0) {
        AddColumn(work, textWidth, std::min(i, work.Count()), id);
      } else if (at != i && i < work.Count()) {
        work.MoveIndex(at, i);
      }
    }
    for (int i = work.Count() - 1; i >= 0; --i) {
      const std::int32_t id = std::abs(work.Columns[static_cast<std::size_t>(i)].ColumnId);
      const bool wanted =
          std::any_of(ids.begin(), ids.end(), [id](std::int32_t b) { return std::abs(b) == id; });
      if (!wanted) work.Delete(i);
    }
    header = std::move(work);
  } catch (const std::exception&) {
    // The view stays as loaded.
  }
}

bool TStringTreeHeaders::LoadView(const std::string& formName, const std::string& viewName,
                                  const std::string& headerName, TVTHeader& header,
                                  const TTextWidthFunc& textWidth) {
  TStringTreeHeader* e = entries_.Find(formName, viewName, headerName);
  if (!e) e = entries_.Find(formName, kDefaultViewName, headerName);
  bool found = false;
  if (e) {
    try {
      e->Header.SetPosition(0);
      header.LoadFromStream(e->Header);
      header.FontName = "Tahoma";
      found = true;
    } catch (const EStreamError&) {
      // A damaged entry leaves the grid as built.
    }
  }
  Reconcile(formName, headerName, header, textWidth);
  return found;
}

void TStringTreeHeaders::SaveView(const std::string& formName, const std::string& viewName,
                                  const std::string& headerName, const TVTHeader& header, bool preset) {
  if (formName.empty() || viewName.empty() || headerName.empty()) return;
  TStringTreeHeader* e = entries_.Find(formName, viewName, headerName);
  if (!e) e = entries_.GetItem(entries_.Add(std::make_unique<TStringTreeHeader>(formName, headerName, viewName)));
  e->Preset = preset;
  // Rewritten from the start without shortening, as the file has always held it.
  e->Header.SetPosition(0);
  header.SaveToStream(e->Header);
  // A file that cannot be written leaves the view in memory: the grid goes
  // on working and the next save tries again.
  try {
    SaveToFile();
  } catch (const EStreamError& error) {
    std::fprintf(stderr, "%s could not be written: %s\n", fileName_.c_str(), error.what());
  }
}

void TStringTreeHeaders::SetColumnAvailable(TVTHeader& header, TMivoDisplayField field, bool available) const {
  const std::int32_t id = DisplayFieldToColumnTag(field);
  if (id < 0) return;
  for (auto& c : header.Columns)
    if (c.ColumnId == id) {
      c.Configurable = available;
      if (!available) c.SetVisible(false);
      return;
    }
}

std::string TStringTreeHeaders::GetColumnCaption(std::int32_t id) const {
  const TColumnData* d = FindColumnData(id);
  return d ? d->Caption : std::string();
}

std::string TStringTreeHeaders::GetColumnShortCaption(std::int32_t id) const {
  const TColumnData* d = FindColumnData(id);
  return d ? d->ShortCaption : std::string();
}

void TStringTreeHeaders::DeleteFormViews(const std::string& formName) {
  for (int i = entries_.Count() - 1; i >= 0; --i) {
    const TStringTreeHeader* e = entries_.GetItem(i);
    if (e->FormName == formName && !e->IsBase()) entries_.Delete(i);
  }
}

// In StringTreeHeadersInstance.cpp.
std::string SettingsProgramFolder();

namespace {
std::unique_ptr<TStringTreeHeaders> gHeaders;
std::string gHeadersFolder;
}  // namespace

TStringTreeHeaders& StringTreeHeaders() {
  if (!gHeaders) gHeaders = std::make_unique<TStringTreeHeaders>(gHeadersFolder.empty() ? SettingsProgramFolder() : gHeadersFolder);
  return *gHeaders;
}

void ResetStringTreeHeaders(const std::string& programFolder) {
  gHeaders.reset();
  gHeadersFolder = programFolder;
}

}  // namespace mivo
