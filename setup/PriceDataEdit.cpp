#include "setup/PriceDataEdit.h"

#include <cmath>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "database/MainDatabaseUnit.h"

namespace mivo {

namespace {

bool ReadDate(const std::string& Text, TDateTime& Date) { return TryStrToDate(Text, Date); }

// A plain decimal number: digits with at most one point and a leading sign.
bool ReadNumber(const std::string& Text, double& Value) {
  if (Text.empty()) return false;
  for (char c : Text)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+')) return false;
  return TryStrToFloat(Text, Value);
}

bool IsWeekend(TDateTime Day) {
  const int dow = DayOfWeek(Day);  // 1 Sunday .. 7 Saturday
  return dow == 1 || dow == 7;
}

double CellValue(const TPriceDataEdit::TColumn& Column, const std::string& Text) {
  if (Column.CheckType == 4) {
    if (Text.empty() || Text == "0") return 0;
    TDateTime d = 0;
    if (!ReadDate(Text, d)) throw Exception("'" + Text + "' is not a valid date");
    return d;
  }
  double v = 0;
  if (!TryStrToFloat(Text, v)) throw Exception("'" + Text + "' is not a valid floating point value");
  return v;
}

}  // namespace

TPriceDataEdit::TPriceDataEdit() : Series_(std::make_unique<TSeriesData>()) {}
TPriceDataEdit::~TPriceDataEdit() = default;

std::string TPriceDataEdit::ValueText(std::uint8_t Type, double Value) {
  switch (Type) {
    case 0:
    case 2: return FormatFloat("0", std::trunc(Value));
    case 1: return Value != 0 ? "True" : "False";
    case 4: return Value == 0 ? std::string() : DateToStr(Value);
    default: return FormatFloat("0.0000", Value);
  }
}

void TPriceDataEdit::Load(TVKTSecurity& Security, const TInstData* Instrument) {
  auto series = std::make_unique<TSeriesData>();
  Security.FillSeriesData(*series);
  TVKTFieldRecordArray fields;
  Security.GetFields(fields);
  Series_ = std::move(series);
  Build(fields, Instrument, *Series_);
}

void TPriceDataEdit::Build(const TVKTFieldRecordArray& Fields, const TInstData* Instrument, TSeriesData& Series) {
  Modified_ = false;
  Compression_ = dcDaily;
  HasInstrument_ = Instrument != nullptr;
  if (!Instrument) return;
  Columns_.clear();
  for (const TVKTFieldRecord& f : Fields) {
    TColumn c;
    c.Name = f.FieldName;
    c.Type = f.FieldType;
    c.CheckType = Instrument->FieldDataType(f.FieldName) == 4 ? 4 : 3;
    c.Visible = Instrument->IsFieldVisible(f.FieldName);
    Columns_.push_back(std::move(c));
  }
  if (&Series != Series_.get()) {
    auto copy = std::make_unique<TSeriesData>();
    copy->Assign(Series);
    Series_ = std::move(copy);
  }
  Series_->InitCompression(dcDaily, 1);
  FillRows(*Series_);
}

void TPriceDataEdit::FillRows(TSeriesData& Series) {
  Rows_.clear();
  std::vector<int> index;
  for (const TColumn& c : Columns_) index.push_back(Series.IndexOfField(c.Name));
  Series.WalkRecords([&](TDateTime date, const double* values, int count) {
    TRow row;
    row.reserve(Columns_.size() + 1);
    row.push_back(DateToStr(date));
    for (std::size_t i = 0; i < Columns_.size(); ++i) {
      const int at = index[i];
      row.push_back(ValueText(Columns_[i].Type, at >= 0 && at < count ? values[at] : 0));
    }
    Rows_.push_back(std::move(row));
  });
  Empty_ = Rows_.empty();
  if (Empty_) Rows_.push_back(TRow(Columns_.size() + 1));
}

void TPriceDataEdit::SetCell(int Row, int Cell, const std::string& Text) {
  if (Row < 0 || Row >= RowCount() || Cell < 0 || Cell > static_cast<int>(Columns_.size())) return;
  Rows_[Row][Cell] = Text;
  Modified_ = true;
}

int TPriceDataEdit::AddRow(TDateTime Today) {
  Modified_ = true;
  TDateTime last = std::floor(Today) - 1;
  if (!Empty_) ReadDate(Rows_.back()[0], last);
  TDateTime day = std::floor(last) + 1;
  while (IsWeekend(day)) day += 1;
  if (!Empty_) Rows_.push_back(TRow(Columns_.size() + 1));
  Empty_ = false;
  TRow& row = Rows_.back();
  row[0] = DateToStr(day);
  for (std::size_t i = 1; i < row.size(); ++i) row[i] = "0";
  return RowCount() - 1;
}

int TPriceDataEdit::InsertRow(int Selected, TDateTime Today) {
  if (Empty_) return AddRow(Today);
  Modified_ = true;
  if (Selected < 0 || Selected >= RowCount()) Selected = RowCount() - 1;
  Rows_.insert(Rows_.begin() + Selected, TRow(Columns_.size() + 1, "0"));
  return Selected;
}

int TPriceDataEdit::DeleteRow(int Selected) {
  if (Empty_ || Selected < 0 || Selected >= RowCount()) return Selected;
  if (MessageDlg("Are you sure you wish to delete this Data Record?", mtConfirmation, {mbYes, mbNo}) == mrNo)
    return Selected;
  Modified_ = true;
  if (RowCount() == 1) {
    Rows_[0] = TRow(Columns_.size() + 1);
    Empty_ = true;
    return 0;
  }
  Rows_.erase(Rows_.begin() + Selected);
  return Selected < RowCount() ? Selected : RowCount() - 1;
}

bool TPriceDataEdit::Validate() const {
  if (Empty_) return true;
  if (!HasInstrument_) {
    MessageDlg("Error occurred during validation.  Data not updated.", mtError, {mbOK});
    return true;
  }
  TDateTime previous = 0;
  for (int r = 0; r < RowCount(); ++r) {
    const TRow& row = Rows_[r];
    TDateTime date = 0;
    if (!ReadDate(row[0], date)) {
      MessageDlg("Date is invalid for record " + std::to_string(r + 1) + ".", mtError, {mbOK});
      return false;
    }
    if (r > 0 && previous > date) {
      MessageDlg("Dates in records " + std::to_string(r) + " && " + std::to_string(r + 1) +
                     " are not in chronological order.",
                 mtError, {mbOK});
      return false;
    }
    previous = date;
    for (std::size_t c = 0; c < Columns_.size(); ++c) {
      const std::string& cell = row[c + 1];
      bool good;
      if (Columns_[c].CheckType == 4) {
        TDateTime d;
        good = cell.empty() || cell == "0" || ReadDate(cell, d);
      } else {
        double v;
        good = ReadNumber(cell, v);
      }
      if (!good) {
        MessageDlg(Columns_[c].Name + " Data is invalid for " + row[0] + ".", mtError, {mbOK});
        return false;
      }
    }
    // Open, High, Low and Close are the first four fields; fewer fields have no such checks.
    if (Columns_.size() < 4) continue;
    double o = 0, h = 0, l = 0, cl = 0;
    TryStrToFloat(row[1], o);
    TryStrToFloat(row[2], h);
    TryStrToFloat(row[3], l);
    TryStrToFloat(row[4], cl);
    const struct {
      bool failed;
      const char* text;
    } checks[] = {{o > h, "Open is greater than High for "},
                  {o < l, "Open is less than Low for "},
                  {cl > h, "Close is greater than High for "},
                  {cl < l, "Close is less than Low for "}};
    for (const auto& check : checks) {
      if (!check.failed) continue;
      if (MessageDlg(std::string(check.text) + row[0] + "." + "\r" + "Do you wish to Save anyway?", mtConfirmation,
                     {mbYes, mbNo}) == mrNo)
        return false;
    }
  }
  return true;
}

TVKTPriceDataRecordArray TPriceDataEdit::BuildRecords() const {
  TVKTPriceDataRecordArray records;
  if (Empty_) return records;
  records.reserve(Rows_.size());
  for (const TRow& row : Rows_) {
    TVKTPriceDataRecord rec;
    if (!ReadDate(row[0], rec.Date)) throw Exception("'" + row[0] + "' is not a valid date");
    rec.Values.reserve(Columns_.size());
    for (std::size_t c = 0; c < Columns_.size(); ++c) rec.Values.push_back(CellValue(Columns_[c], row[c + 1]));
    records.push_back(std::move(rec));
  }
  return records;
}

bool TPriceDataEdit::Save(TVKTSecurity& Security) {
  if (!HasInstrument_) {
    MessageDlg("Error occurred during save.  Data not updated.", mtError, {mbOK});
    return false;
  }
  TVKTPriceDataRecordArray records;
  try {
    records = BuildRecords();
  } catch (const std::exception& e) {
    MessageDlg(std::string("Error : ") + e.what() + ".", mtInformation, {mbOK});
    return false;
  }
  // The stored records are kept until the new ones are written.
  TVKTPriceDataRecordArray old;
  {
    TSeriesData stored;
    Security.FillSeriesData(stored);
    std::vector<int> index;
    for (const TColumn& c : Columns_) index.push_back(stored.IndexOfField(c.Name));
    stored.WalkRecords([&](TDateTime date, const double* values, int count) {
      TVKTPriceDataRecord rec;
      rec.Date = date;
      for (int at : index) rec.Values.push_back(at >= 0 && at < count ? values[at] : 0);
      old.push_back(std::move(rec));
    });
  }
  try {
    Security.DeleteAllRecords();
    if (!records.empty()) Security.AddRecords(records);
  } catch (const std::exception& e) {
    try {
      Security.DeleteAllRecords();
      if (!old.empty()) Security.AddRecords(old);
    } catch (...) {
    }
    MessageDlg(std::string("Error : ") + e.what() + ".", mtInformation, {mbOK});
    return false;
  }
  Modified_ = false;
  return true;
}

void TPriceDataEdit::SeriesFromRows(TSeriesData& Series) const {
  for (const TColumn& c : Columns_) Series.AddFieldName(c.Name);
  if (Empty_) return;
  TDateTime first = 0, last = 0;
  ReadDate(Rows_.front()[0], first);
  ReadDate(Rows_.back()[0], last);
  Series.SetDateRange(first, last);
  TValueArray values(Columns_.size());
  for (const TRow& row : Rows_) {
    TDateTime date = 0;
    if (!ReadDate(row[0], date)) continue;
    for (std::size_t c = 0; c < Columns_.size(); ++c) {
      double v = 0;
      if (Columns_[c].CheckType == 4) {
        if (!row[c + 1].empty() && !ReadDate(row[c + 1], v)) v = 0;
      } else {
        v = StrToFloatDef(row[c + 1], 0);
      }
      values[c] = v;
    }
    Series.AddValues(values, date);
  }
}

void TPriceDataEdit::SetCompression(TDataCompression Compression) {
  if (Compression == Compression_) return;
  if (Compression_ == dcDaily) {
    auto series = std::make_unique<TSeriesData>();
    SeriesFromRows(*series);
    series->InitCompression(dcDaily, 1);
    Series_ = std::move(series);
  }
  Series_->SetCompression(Compression, 1);
  Compression_ = Compression;
  const bool wasModified = Modified_;
  FillRows(*Series_);
  Modified_ = wasModified;
}

int TPriceDataEdit::FindDate(const std::string& Text) const {
  if (Empty_) return -1;
  for (int r = 0; r < RowCount(); ++r)
    if (Rows_[r][0] == Text) return r;
  return -1;
}

std::string TPriceDataEdit::ClipboardText() const {
  std::string out = "Date";
  for (const TColumn& c : Columns_) out += "\t" + c.Name;
  out += "\r\n";
  for (const TRow& row : Rows_) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i) out += '\t';
      out += row[i];
    }
    out += "\r\n";
  }
  return out;
}

int TPriceDataEdit::PageCount(int DataRows, int LinesPerPage) {
  const int perPage = LinesPerPage - 7;
  if (perPage <= 0 || DataRows <= 0) return DataRows > 0 ? DataRows : 0;
  return (DataRows + perPage - 1) / perPage;
}

TDateTime TPriceDataEdit::FirstDate() const {
  TDateTime d = 0;
  if (!Empty_) ReadDate(Rows_.front()[0], d);
  return d;
}

TDateTime TPriceDataEdit::LastDate() const {
  TDateTime d = 0;
  if (!Empty_) ReadDate(Rows_.back()[0], d);
  return d;
}

}  // namespace mivo
