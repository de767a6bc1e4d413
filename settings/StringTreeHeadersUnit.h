#pragma once
// Column views of the program's tree grids: the catalogue of column
// definitions every grid builds its columns from, the saved views (one header
// state per grid kind, grid and view name) in "StringTreeHeaders.dat", and the
// base view that brings views saved by older versions in line with the
// column set a grid's code asks for.
//
// The header here is plain data; the window layer mirrors it onto Qt's item
// views (collection index = logical index, display position = visual index).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "core/MivoConstants.h"
#include "core/ObjectFilers.h"
#include "core/OwnedList.h"

namespace mivo {

// Column option bits, as the header stream stores them.
enum TVTColumnOption : std::uint32_t {
  coAllowClick = 1,
  coEnabled = 2,
  coMovable = 4,
  coParentBidiMode = 8,
  coResizable = 16,
  coShowDropMark = 32,
  coVisible = 64,
  coAlignColumnText = 128
};
inline constexpr std::uint32_t kDefaultColumnOptions =
    coAllowClick | coEnabled | coMovable | coParentBidiMode | coResizable | coShowDropMark | coVisible;

enum TVTHeaderOption : std::uint32_t {
  hoAutoResize = 1,
  hoColumnResize = 2,
  hoDrag = 4,
  hoHotTrack = 8,
  hoOwnerDraw = 16,
  hoRestrictDrag = 32,
  hoShowHint = 64,
  hoShowImages = 128,
  hoShowSortGlyphs = 256,
  hoVisible = 512
};

// One header column. Its place in TVTHeader::Columns is its collection index.
struct TVTColumn {
  std::string Text;  // UTF-8 (lone UTF-16 surrogates kept as their 3-byte forms)
  std::string Hint;
  std::int32_t Width = 50;
  std::int32_t MinWidth = 10;
  std::int32_t MaxWidth = 10000;
  std::int32_t ColumnId = 0;
  bool Configurable = true;
  std::int32_t Style = 0;  // 0 text, 1 owner-drawn
  std::int32_t ImageIndex = -1;
  std::int32_t Layout = 0;  // 0 left, 1 right, 2 centred
  std::int32_t Margin = 4;
  std::int32_t Spacing = 3;
  std::int32_t BiDiMode = 0;
  std::uint32_t Options = kDefaultColumnOptions;
  std::int32_t Position = 0;  // display position

  bool Visible() const { return (Options & coVisible) != 0; }
  void SetVisible(bool visible) { Options = visible ? (Options | coVisible) : (Options & ~coVisible); }
  bool operator==(const TVTColumn&) const = default;
};

// A tree grid's header: columns and the values saved with them.
struct TVTHeader {
  std::vector<TVTColumn> Columns;
  std::int32_t AutoSizeIndex = -1;
  TColor Background = clBtnFace;
  std::int32_t Height = 18;
  std::uint32_t Options = hoColumnResize | hoDrag | hoShowSortGlyphs | hoVisible;
  std::int32_t Style = 0;
  TColor FontColor = clWindowText;
  std::int32_t FontHeight = -11;
  std::string FontName = "Tahoma";
  std::int32_t FontPitch = 0;
  std::int32_t FontStyle = 0;
  // Not saved: the collection index of the column that carries the tree lines.
  std::int32_t MainColumn = 0;

  int Count() const { return static_cast<int>(Columns.size()); }
  void Clear() { Columns.clear(); }
  // A new column at collection index `index`, shown at `position`; the
  // columns at that position and behind it move one place right.
  TVTColumn& Insert(int index, int position);
  // Removes the column; the ones shown behind it move one place left.
  void Delete(int index);
  // Moves the column to another collection index; display positions stay.
  void MoveIndex(int from, int to);
  // The collection index of the column shown at `position`; -1 when none.
  int IndexAtPosition(int position) const;
  // The first column with the id (absolute values compared); -1 when none.
  int IndexOfColumnId(std::int32_t id) const;

  // The header stream: written from the stream's current position; reading
  // checks every count and index and raises EReadError on a malformed
  // stream, leaving the header unchanged. The stored font height is read
  // but the header keeps its own.
  void SaveToStream(TStream& stream) const;
  void LoadFromStream(TStream& stream);
  std::string SaveToBytes() const;
};

// One catalogue entry.
struct TColumnData {
  bool AlignText = true;
  std::uint8_t Layout = 0;
  bool Configurable = true;
  std::string SampleText;
  std::string Hint;
  std::int32_t ColumnId = 0;
  std::int32_t Margin = 0;
  std::string Caption;
  std::string ShortCaption;
  bool VisibleByDefault = true;
  std::int32_t Width = -1;
};

// Width of a text in the header's font; none: columns that fit their text
// get their minimum width.
using TTextWidthFunc = std::function<int(const std::string&)>;

inline constexpr const char* kBaseViewName = "<<|BASE|>>";
inline constexpr const char* kDefaultViewName = "Default View";

class TStringTreeHeader {
public:
  TStringTreeHeader() = default;
  TStringTreeHeader(std::string formName, std::string headerName, std::string viewName)
      : FormName(std::move(formName)), HeaderName(std::move(headerName)), ViewName(std::move(viewName)) {}

  std::unique_ptr<TStringTreeHeader> Clone() const;
  void Assign(const TStringTreeHeader& source);
  bool IsBase() const { return ViewName == kBaseViewName; }

  std::string FormName;
  std::string HeaderName;
  TMemoryStream Header;
  bool Preset = false;
  std::string ViewName;
  TIntArray ColumnIds;  // base entries only
};

class TStringTreeHeaderList : public TOwnedList<TStringTreeHeader> {
public:
  int IndexOfView(const std::string& formName, const std::string& viewName, const std::string& headerName) const;
  TStringTreeHeader* Find(const std::string& formName, const std::string& viewName,
                          const std::string& headerName) const;
  // Sorted, distinct view names of the kind (base entries left out); with a
  // header name only that grid's (names compared ignoring case).
  void GetViewNames(const std::string& formName, std::vector<std::string>& names,
                    const std::string& headerName = std::string()) const;
  void GetGridAndViewNames(const std::string& formName, std::vector<std::string>& views,
                           std::vector<std::string>& grids) const;
  void CopyFormViews(const std::string& formName, const TStringTreeHeaderList& source);
  int AddViewFromBase(const std::string& formName, const std::string& newViewName,
                      const std::string& headerName = std::string());
  void RenameView(const std::string& formName, const std::string& oldName, const std::string& newName);
  void DeleteView(const std::string& formName, const std::string& viewName);
  bool IsValidViewName(const std::string& formName, const std::string& headerName, const std::string& viewName,
                       bool showMessages) const;
};

class TStringTreeHeaders {
public:
  // Loads "StringTreeHeaders.dat" from the folder (ending with '/'), when present.
  explicit TStringTreeHeaders(std::string programFolder);

  const std::string& FileName() const { return fileName_; }
  TStringTreeHeaderList& Entries() { return entries_; }
  const std::vector<TColumnData>& Catalogue() const { return catalogue_; }
  // The catalogue entry of the id; nullptr when there is none.
  const TColumnData* FindColumnData(std::int32_t id) const;

  // Builds the grid's columns from ids[0..high] and records its base entry
  // (and "Default View" when the grid has none yet). Returns True.
  bool InitTreeColumns(const std::string& formName, const std::string& headerName, TVTHeader& header,
                       const TIntArray& ids, int high, const TTextWidthFunc& textWidth = {});
  bool AddPresetView(const std::string& formName, const std::string& headerName, const std::string& viewName,
                     TVTHeader& header, const TIntArray& ids, int high, const TTextWidthFunc& textWidth = {});
  bool LoadView(const std::string& formName, const std::string& viewName, const std::string& headerName,
                TVTHeader& header, const TTextWidthFunc& textWidth = {});
  void SaveView(const std::string& formName, const std::string& viewName, const std::string& headerName,
                const TVTHeader& header, bool preset);
  void SetColumnAvailable(TVTHeader& header, TMivoDisplayField field, bool available) const;
  std::string GetColumnCaption(std::int32_t id) const;
  std::string GetColumnShortCaption(std::int32_t id) const;
  void DeleteFormViews(const std::string& formName);
  bool ApplyHeaderView(const std::string&, const std::string&, TVTHeader&) { return false; }
  void SaveToFile();

  void AddColumn(TVTHeader& header, const TTextWidthFunc& textWidth, int position, std::int32_t id) const;
  void BuildColumns(const std::string& formName, const std::string& headerName, TVTHeader& header,
                    const TIntArray& ids, int high, const TTextWidthFunc& textWidth);

  static bool IsMainColumnId(std::int32_t id) { return id == 39 || id == 54 || id == 58 || id == 81; }

private:
  void BuildColumnCatalogue();
  void LoadFromFile();
  void Reconcile(const std::string& formName, const std::string& headerName, TVTHeader& header,
                 const TTextWidthFunc& textWidth);

  std::string fileName_;
  std::vector<TColumnData> catalogue_;
  TStringTreeHeaderList entries_;
};

// The program's instance, on the settings' program folder; made on first use.
TStringTreeHeaders& StringTreeHeaders();
// Tests point it at their own folder (a new instance on the next call).
void ResetStringTreeHeaders(const std::string& programFolder = std::string());

// UTF-8 to UTF-16 and back; a lone surrogate survives both ways.
std::u16string Utf8ToUtf16Units(const std::string& text);
std::string Utf16UnitsToUtf8(const std::u16string& units);

}  // namespace mivo
