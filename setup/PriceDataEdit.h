#pragma once
// The rows of the price-data editor without its widgets: one security's
// records as cell texts (date, then one cell per field), the edits the
// toolbar offers, the checks made before a save, the save itself, the
// compressed views and the texts the clipboard and the printout take.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/SeriesData.h"
#include "core/VKTDataClasses.h"

namespace mivo {

class TInstData;

class TPriceDataEdit {
public:
  struct TColumn {
    std::string Name;
    std::uint8_t Type = 3;      // the security's field type
    std::uint8_t CheckType = 3; // the instrument's type: 4 dates, else numbers
    bool Visible = true;
  };
  using TRow = std::vector<std::string>;  // the date, then one cell per column

  TPriceDataEdit();
  ~TPriceDataEdit();

  // The security's records at daily compression; Instrument is the field
  // definitions of its instrument kind (nullptr: not in the instrument list,
  // and the rows stay as they were).
  void Load(TVKTSecurity& Security, const TInstData* Instrument);
  // The columns and rows from a filled series (the loading without a security).
  void Build(const TVKTFieldRecordArray& Fields, const TInstData* Instrument, TSeriesData& Series);
  // Forgets the security: the rows stay.
  void Forget() { HasInstrument_ = false; }

  const std::vector<TColumn>& Columns() const { return Columns_; }
  const std::vector<TRow>& Rows() const { return Rows_; }
  int RowCount() const { return static_cast<int>(Rows_.size()); }
  bool Empty() const { return Empty_; }
  bool Modified() const { return Modified_; }
  void SetModified(bool Value) { Modified_ = Value; }
  TDataCompression Compression() const { return Compression_; }
  bool ReadOnly() const { return Compression_ != dcDaily || Empty_; }
  // Row numbers as shown: from 1, "0" for the placeholder row.
  std::string RowNumber(int Row) const { return Empty_ ? "0" : std::to_string(Row + 1); }

  // Cell 0 is the date, cell c + 1 the column c.
  void SetCell(int Row, int Cell, const std::string& Text);

  // The cell text of a stored value by field type.
  static std::string ValueText(std::uint8_t Type, double Value);

  // The edits of the toolbar; Selected is the row chosen in the grid. Each
  // answers the row to select.
  int AddRow(TDateTime Today);
  int InsertRow(int Selected, TDateTime Today);
  int DeleteRow(int Selected);

  // The checks before a save, with their questions and errors; false when
  // the save is abandoned.
  bool Validate() const;
  // Builds and checks every record first, then replaces the security's
  // records; a failed write puts the old ones back. False on failure (the
  // message shown).
  bool Save(TVKTSecurity& Security);
  // The records the rows make, in order; raises Exception for a cell that
  // is not a number or date.
  TVKTPriceDataRecordArray BuildRecords() const;

  // Another compression; edits made at daily are carried into the view.
  void SetCompression(TDataCompression Compression);

  // The first row whose date text is exactly Text; -1 when none.
  int FindDate(const std::string& Text) const;
  // Every row with the header, cells from the date on, tab separated, CR LF ended.
  std::string ClipboardText() const;
  // Pages of a printout at that many lines per page.
  static int PageCount(int DataRows, int LinesPerPage);
  // The first and last dates of the rows (0 when empty).
  TDateTime FirstDate() const;
  TDateTime LastDate() const;

private:
  void FillRows(TSeriesData& Series);
  void SeriesFromRows(TSeriesData& Series) const;

  std::vector<TColumn> Columns_;
  std::vector<TRow> Rows_;
  std::unique_ptr<TSeriesData> Series_;
  bool HasInstrument_ = false;
  bool Empty_ = true;
  bool Modified_ = false;
  TDataCompression Compression_ = dcDaily;
};

}  // namespace mivo
