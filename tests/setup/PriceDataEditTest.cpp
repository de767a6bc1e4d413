// The price-data editor's rows against a security of a small in-memory
// format: cell texts, row edits, the checks before a save, a save whose
// write fails, the compressed views, the clipboard and the page count.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/SeriesData.h"
#include "database/MainDatabaseUnit.h"
#include "setup/PriceDataEdit.h"

namespace mivo::test {
namespace {

// A security whose records live in memory; AddRecords can be told to fail.
class TFakeSecurity : public TVKTSecurity {
public:
  TVKTFieldRecordArray fields;
  TVKTPriceDataRecordArray records;
  int failWrites = 0;

  void GetFields(TVKTFieldRecordArray& f) override { f = fields; }
  std::string GetDescription() override { return "Fake Ltd"; }
  std::string GetExchange() override { return "ASX"; }
  TDateTime GetFirstDate() override { return records.empty() ? 0 : records.front().Date; }
  std::string GetInstrument() override { return "Stock"; }
  TDateTime GetLastDate() override { return records.empty() ? 0 : records.back().Date; }
  std::uint8_t GetPeriod() override { return kPeriodDaily; }
  std::string GetPeriodName() override { return "Daily"; }
  int GetRecordCount() override { return static_cast<int>(records.size()); }
  std::string GetSymbol() override { return "FAK"; }
  void Reserved26() override {}
  void SetDescription(const std::string&) override {}
  void Reserved28(const std::string&) override {}
  void Reserved29(const std::string&) override {}
  void Reserved32(std::uint8_t) override {}
  void Reserved33() override {}
  void SetSymbol(const std::string&) override {}
  int IndexOfFieldName(const std::string& n) override {
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].FieldName == n) return static_cast<int>(i);
    return -1;
  }
  void Reserved38() override {}
  int GetRecords(TVKTDataRecordArray&) override { return 0; }
  int FillSeriesData(TSeriesData& s) override {
    for (const auto& f : fields) s.AddFieldName(f.FieldName);
    if (records.empty()) return 0;
    s.SetDateRange(records.front().Date, records.back().Date);
    for (const auto& r : records) s.AddValues(r.Values, r.Date);
    return static_cast<int>(records.size());
  }
  void GetRecordsUpTo(TVKTDataRecordArray&, int, TDateTime, int& c) override { c = 0; }
  void GetRecordsFrom(TVKTDataRecordArray&, TDateTime) override {}
  void AddRecords(const TVKTPriceDataRecordArray& r) override {
    if (failWrites > 0) {
      --failWrites;
      records.insert(records.end(), r.begin(), r.begin() + r.size() / 2);  // half written
      throw std::runtime_error("Disk full");
    }
    records.insert(records.end(), r.begin(), r.end());
  }
  void DeleteAllRecords() override { records.clear(); }
};

TVKTPriceDataRecord Rec(TDateTime d, std::vector<double> v) { return {d, std::move(v)}; }

class PriceDataEdit : public ::testing::Test {
protected:
  void SetUp() override {
    previous = SetDialogHandler([this](const TDialogRequest& r) {
      asked.push_back(r.text);
      TDialogAnswer a;
      a.modalResult = answers.empty() ? mrYes : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return a;
    });
    Ohlc();
  }
  void TearDown() override { SetDialogHandler(previous); }

  // Open, High, Low, Close and a hidden Volume, three records from Thursday 4 Jan 2024.
  void Ohlc() {
    security.fields = {{"Open", 3}, {"High", 3}, {"Low", 3}, {"Close", 3}, {"Volume", 2}};
    inst.Fields = {{"Open", 3}, {"High", 3}, {"Low", 3}, {"Close", 3}, {"Volume", 2}};
    inst.HiddenFields = {"Volume"};
    thursday = EncodeDate(2024, 1, 4);
    security.records = {Rec(thursday, {10, 11, 9, 10.5, 100}), Rec(thursday + 1, {10.5, 12, 10, 11, 200}),
                        Rec(thursday + 4, {11, 11.5, 10.75, 11.25, 300})};
  }
  void Load() { edit.Load(security, &inst); }

  TFakeSecurity security;
  TInstData inst;
  TPriceDataEdit edit;
  TDateTime thursday = 0;
  std::vector<std::string> asked;
  std::vector<int> answers;
  TDialogHandler previous;
};

TEST_F(PriceDataEdit, CellTextsFollowTheFieldTypes) {
  security.fields = {{"B", 0}, {"Flag", 1}, {"Count", 2}, {"Price", 3}, {"Expiry", 4}, {"Odd", 9}};
  inst.Fields = {{"Expiry", 4}};
  inst.HiddenFields = {"Count"};
  security.records = {Rec(thursday, {7.9, 1, 42.6, 1.23456, EncodeDate(2024, 3, 15), 2}),
                      Rec(thursday + 1, {0, 0, -3, 0, 0, 0})};
  Load();
  ASSERT_EQ(edit.RowCount(), 2);
  EXPECT_EQ(edit.Rows()[0], (TPriceDataEdit::TRow{"4/01/2024", "7", "True", "42", "1.2346", "15/03/2024", "2.0000"}));
  EXPECT_EQ(edit.Rows()[1], (TPriceDataEdit::TRow{"5/01/2024", "0", "False", "-3", "0.0000", "", "0.0000"}));
  EXPECT_FALSE(edit.Columns()[2].Visible);
  EXPECT_TRUE(edit.Columns()[3].Visible);
  EXPECT_EQ(edit.Columns()[4].CheckType, 4);  // the instrument's date field
  EXPECT_EQ(edit.Columns()[0].CheckType, 3);  // undefined fields count as decimals
  EXPECT_EQ(edit.RowNumber(0), "1");
  EXPECT_FALSE(edit.Modified());
}

TEST_F(PriceDataEdit, EmptySecurityShowsOnePlaceholderUntilARowIsAdded) {
  security.records.clear();
  Load();
  EXPECT_TRUE(edit.Empty());
  EXPECT_TRUE(edit.ReadOnly());
  EXPECT_EQ(edit.RowCount(), 1);
  EXPECT_EQ(edit.RowNumber(0), "0");
  EXPECT_EQ(edit.ClipboardText(), "Date\tOpen\tHigh\tLow\tClose\tVolume\r\n\t\t\t\t\t\r\n");
  // Saturday 6 Jan 2024: the day after yesterday is Sunday, so Monday.
  const int row = edit.AddRow(EncodeDate(2024, 1, 6));
  EXPECT_EQ(row, 0);
  EXPECT_FALSE(edit.Empty());
  EXPECT_EQ(edit.Rows()[0], (TPriceDataEdit::TRow{"8/01/2024", "0", "0", "0", "0", "0"}));
  EXPECT_TRUE(edit.Modified());
}

TEST_F(PriceDataEdit, RowEdits) {
  Load();
  // After Monday 8 Jan comes Tuesday; after a Friday the Monday.
  EXPECT_EQ(edit.AddRow(thursday), 3);
  EXPECT_EQ(edit.Rows()[3][0], "9/01/2024");
  edit.SetCell(3, 0, "12/01/2024");
  edit.AddRow(thursday);
  EXPECT_EQ(edit.Rows()[4][0], "15/01/2024");
  EXPECT_EQ(edit.InsertRow(1, thursday), 1);
  EXPECT_EQ(edit.Rows()[1], (TPriceDataEdit::TRow{"0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(edit.Rows()[2][0], "5/01/2024");
  answers = {mrNo};
  edit.DeleteRow(1);
  EXPECT_EQ(edit.RowCount(), 6);
  EXPECT_EQ(asked.back(), "Are you sure you wish to delete this Data Record?");
  edit.DeleteRow(1);
  EXPECT_EQ(edit.RowCount(), 5);
  EXPECT_EQ(edit.Rows()[1][0], "5/01/2024");
  // The last row deleted leaves the placeholder.
  security.records.resize(1);
  Load();
  edit.DeleteRow(0);
  EXPECT_TRUE(edit.Empty());
  EXPECT_EQ(edit.RowNumber(0), "0");
}

TEST_F(PriceDataEdit, ValidationMessages) {
  const struct {
    int row, cell;
    std::string text;
    std::vector<int> answers;
    bool passes;
    std::vector<std::string> asked;
  } cases[] = {
      {0, 0, "32/01/2024", {}, false, {"Date is invalid for record 1."}},
      {2, 0, "3/01/2024", {}, false, {"Dates in records 2 && 3 are not in chronological order."}},
      {1, 0, "4/01/2024", {}, true, {}},  // equal dates pass
      {1, 2, "1,5", {}, false, {"High Data is invalid for 5/01/2024."}},
      {1, 4, "abc", {}, false, {"Close Data is invalid for 5/01/2024."}},
      {0, 1, "20", {mrYes}, true, {"Open is greater than High for 4/01/2024.\rDo you wish to Save anyway?"}},
      {0, 4, "12", {mrNo}, false, {"Close is greater than High for 4/01/2024.\rDo you wish to Save anyway?"}},
      {0, 1, "5", {mrYes}, true, {"Open is less than Low for 4/01/2024.\rDo you wish to Save anyway?"}},
      {0, 4, "8", {mrNo}, false, {"Close is less than Low for 4/01/2024.\rDo you wish to Save anyway?"}},
  };
  for (const auto& c : cases) {
    Load();
    edit.SetCell(c.row, c.cell, c.text);
    asked.clear();
    answers = c.answers;
    EXPECT_EQ(edit.Validate(), c.passes) << c.text;
    EXPECT_EQ(asked, c.asked) << c.text;
  }
}

TEST_F(PriceDataEdit, FewerThanFourFieldsHaveNoPriceQuestions) {
  security.fields = {{"Close", 3}, {"Volume", 2}};
  inst.Fields = {{"Close", 3}, {"Volume", 2}};
  security.records = {Rec(thursday, {5, 100})};
  Load();
  EXPECT_TRUE(edit.Validate());
  EXPECT_TRUE(asked.empty());
}

TEST_F(PriceDataEdit, SaveWritesTheRowsInOrder) {
  Load();
  edit.SetCell(1, 4, "11.5");
  edit.AddRow(thursday);
  ASSERT_TRUE(edit.Validate());
  ASSERT_TRUE(edit.Save(security));
  EXPECT_FALSE(edit.Modified());
  ASSERT_EQ(security.records.size(), 4u);
  EXPECT_EQ(security.records[1].Values[3], 11.5);
  EXPECT_EQ(security.records[3].Date, EncodeDate(2024, 1, 9));
}

TEST_F(PriceDataEdit, FailedWriteOrBadCellKeepsTheStoredRecords) {
  Load();
  const TVKTPriceDataRecordArray before = security.records;
  // A cell that is no number: nothing is deleted.
  edit.SetCell(0, 2, "x");
  EXPECT_FALSE(edit.Save(security));
  EXPECT_EQ(asked.back(), "Error : 'x' is not a valid floating point value.");
  ASSERT_EQ(security.records.size(), before.size());
  // The write fails half-way: the old records come back.
  edit.SetCell(0, 2, "12");
  security.failWrites = 1;
  EXPECT_FALSE(edit.Save(security));
  EXPECT_EQ(asked.back(), "Error : Disk full.");
  ASSERT_EQ(security.records.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(security.records[i].Date, before[i].Date);
    EXPECT_EQ(security.records[i].Values, before[i].Values);
  }
  EXPECT_TRUE(edit.Modified());
  // Without the instrument nothing is touched.
  edit.Build(security.fields, nullptr, *std::make_unique<TSeriesData>());
  edit.Forget();
  EXPECT_FALSE(edit.Save(security));
  EXPECT_EQ(asked.back(), "Error occurred during save.  Data not updated.");
}

TEST_F(PriceDataEdit, WeeklyViewCarriesUnsavedEditsAndBackToDaily) {
  Load();
  edit.SetCell(0, 2, "30");  // Thursday's high
  edit.SetCompression(dcWeekly);
  EXPECT_TRUE(edit.ReadOnly());
  ASSERT_EQ(edit.RowCount(), 2);
  EXPECT_EQ(edit.Rows()[0][2], "30.0000");  // the week's high
  EXPECT_EQ(edit.Rows()[1][4], "11.2500");
  EXPECT_TRUE(edit.Modified());
  edit.SetCompression(dcDaily);
  ASSERT_EQ(edit.RowCount(), 3);
  EXPECT_EQ(edit.Rows()[0][2], "30.0000");
  EXPECT_TRUE(edit.Modified());
  EXPECT_FALSE(edit.ReadOnly());
}

TEST_F(PriceDataEdit, FindDateClipboardAndPages) {
  Load();
  EXPECT_EQ(edit.FindDate("5/01/2024"), 1);
  EXPECT_EQ(edit.FindDate("05/01/2024"), -1);  // the text must match exactly
  EXPECT_EQ(edit.ClipboardText().substr(0, 68),
            "Date\tOpen\tHigh\tLow\tClose\tVolume\r\n4/01/2024\t10.0000\t11.0000\t9.0000\t10");
  const struct {
    int rows, lines, pages;
  } pages[] = {{3, 60, 1}, {53, 60, 1}, {54, 60, 2}, {25000, 60, 472}, {0, 60, 0}};
  for (const auto& p : pages) EXPECT_EQ(TPriceDataEdit::PageCount(p.rows, p.lines), p.pages) << p.rows;
}

}  // namespace
}  // namespace mivo::test
