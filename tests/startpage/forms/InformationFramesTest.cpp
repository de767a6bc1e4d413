// The quote detail, splits calendar and embedded help frames over a default
// database written through the real data-format plug-in and a router that
// records the stock-split requests it is given.
#include <QApplication>
#include <QLabel>
#include <QTableWidget>

#include <fstream>

#include "base/Formatting.h"
#include "core/RemoteData.h"
#include "shell/DefaultDatabaseUnit.h"
#include "startpage/forms/FrameKeyChart.h"
#include "startpage/forms/InformationFrames.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

constexpr int kToday = 45000;  // 15 March 2023

class SplitsRouter : public TRemoteData {
public:
  void RequestStockSplits(const TSymbolRec& Symbol, TDateTime FromDate) override {
    asked.push_back(Symbol.Symbol + ";" + Symbol.Exchange + ";" + Symbol.Instrument + " " +
                    std::to_string(static_cast<int>(FromDate)));
  }
  static std::vector<std::string> asked;
};
std::vector<std::string> SplitsRouter::asked;

class InformationFrames : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    KeyChartTodayOf = [] { return static_cast<TDateTime>(kToday); };
    SplitsRouter::asked.clear();
    FreeRemoteData();
    previous = SetRemoteDataFactory([] { return std::make_unique<SplitsRouter>(); });
    TStockSpiltsData::Instance().Clear();
    WriteSecurity(Location("Default"), "BHP", {{kToday - 8, 40}, {kToday - 1, 41.5}, {kToday, 42.25}});
    WriteSecurity(Location("Default"), "RIO", {{kToday - 9, 80}, {kToday, 78}});
    ASSERT_NE(TPriceDatabases::DefaultDatabase(false), nullptr);
    AddExchangeRows({{"ASX", "Australia"}});
    AddSymbolRow("BHP", "ASX", "BHP Group");
  }
  void TearDown() override {
    TStockSpiltsData::Instance().Clear();
    FreeRemoteData();
    SetRemoteDataFactory(previous);
    KeyChartTodayOf = nullptr;
    PriceDataFixture::TearDown();
  }
  static TStockSplitsDataRecord Split(const std::string& symbol, TDateTime month, int ratioNew, int ratioOld,
                                      int option, TDateTime ex, TDateTime payable, TDateTime announced = 0) {
    TStockSplitsDataRecord r;
    r.Symbol = symbol;
    r.Code = symbol;
    r.Country = "US";
    r.ExtraDate = month;
    r.Ratio1 = ratioNew;
    r.Ratio2 = ratioOld;
    r.Option = option;
    r.ExDate = ex;
    r.Payable = payable;
    r.Announced = announced;
    return r;
  }
  static std::vector<std::string> Grid(QTableWidget* g) {
    std::vector<std::string> out;
    for (int r = 0; r < g->rowCount(); ++r) {
      std::string line;
      for (int c = 1; c < g->columnCount(); ++c) line += (c > 1 ? "|" : "") + g->item(r, c)->text().toStdString();
      out.push_back(line);
    }
    return out;
  }
  static std::string T(QLabel* l) { return l->text().toStdString(); }
  TRemoteDataFactory previous;
};

TEST_F(InformationFrames, TheQuoteDetailShowsTheLastDayInBothModes) {
  TSorvaneQuoteDetailFrame f;
  f.LoadSymbol(Rec("BHP"));
  // The last two days of the five: change from 41.5 to 42.25.
  EXPECT_EQ(T(f.lblClose), "42.25");
  EXPECT_EQ(T(f.lblOpen), "42.25");
  EXPECT_EQ(T(f.lblHigh), "43.25");
  EXPECT_EQ(T(f.lblLow), "41.25");
  EXPECT_EQ(T(f.lblRange), "43.25 - 41.25");
  EXPECT_EQ(T(f.lblExchange), "ASX");
  EXPECT_EQ(T(f.lblVolume), "100");
  EXPECT_EQ(T(f.lblChange), "0.75");
  EXPECT_EQ(T(f.lblPercent), "1.81%");
  EXPECT_FALSE(f.imgUp->isHidden());
  EXPECT_TRUE(f.imgDown->isHidden());
  EXPECT_EQ(f.height(), 152);
  f.SetMode(false);
  EXPECT_EQ(f.height(), 165);
  EXPECT_TRUE(f.pnlLabels->isHidden());
  EXPECT_FALSE(f.grdNorvessaQuoteDetailsView->isHidden());
  std::vector<std::string> rows;
  for (int r = 0; r < 5; ++r)
    rows.push_back(f.grdNorvessaQuoteDetailsView->item(r, 0)->text().toStdString() + "=" +
                   f.grdNorvessaQuoteDetailsView->item(r, 1)->text().toStdString());
  EXPECT_EQ(rows, (std::vector<std::string>{"High=43.25", "Low=41.25", "Range=43.25 - 41.25", "Exchange=ASX",
                                            "Volume=100"}));
  // One day of records in the five: no change and no arrow.
  f.LoadSymbol(Rec("RIO"));
  EXPECT_EQ(T(f.lblClose), "78");
  EXPECT_EQ(T(f.lblChange), "");
  EXPECT_TRUE(f.imgUp->isHidden());
  EXPECT_TRUE(f.imgDown->isHidden());
  // A symbol without local data leaves everything empty.
  f.LoadSymbol(Rec("ZZZ"));
  EXPECT_EQ(T(f.lblClose), "");
  EXPECT_EQ(f.grdNorvessaQuoteDetailsView->item(0, 1)->text().toStdString(), "");
}

TEST_F(InformationFrames, TheSplitsCalendarAsksForAMonthOnceAndShowsItsRows) {
  TSorvaneSplitCalendarFrame f;
  const TDateTime march = EncodeDate(2023, 3, 1), april = EncodeDate(2023, 4, 10);
  f.ShowMonth(march);
  f.ShowMonth(march + 5);  // the same month
  ASSERT_EQ(SplitsRouter::asked.size(), 1u);
  EXPECT_EQ(SplitsRouter::asked[0], "NONE;NONE;Stock " + std::to_string(static_cast<int>(march)));
  // The reply: a 3 for 2 of an optionable stock; a row without a payable date is left out.
  TStockSpiltsData::Instance().StoreMonth(
      {Split("AAPL", march, 3, 2, 1, EncodeDate(2023, 3, 20), EncodeDate(2023, 3, 17), EncodeDate(2023, 2, 1)),
       Split("XYZ", march, 2, 1, 0, EncodeDate(2023, 3, 21), 0),
       Split("MSFT", march, 4, 1, 0, EncodeDate(2023, 3, 22), EncodeDate(2023, 3, 21))});
  EXPECT_EQ(Grid(f.grdRawDataView),
            (std::vector<std::string>{"17 Mar 23|20 Mar 23|AAPL|Y|3 - 2|01 Feb 23", "21 Mar 23|22 Mar 23|MSFT||4 - 1|"}));
  // Another month is asked for; back to March the cached rows show at once.
  f.ShowMonth(april);
  EXPECT_EQ(SplitsRouter::asked.size(), 2u);
  EXPECT_EQ(f.grdRawDataView->rowCount(), 0);
  f.ShowMonth(march);
  EXPECT_EQ(SplitsRouter::asked.size(), 2u);
  EXPECT_EQ(f.grdRawDataView->rowCount(), 2);
  // A symbol's own splits: month 1 of 9999, asked with date 0.
  f.ShowSymbol(Rec("BHP"));
  EXPECT_EQ(f.Month(), 1);
  EXPECT_EQ(f.Year(), 9999);
  EXPECT_EQ(SplitsRouter::asked.back(), "BHP;ASX; 0");
  TStockSpiltsData::Instance().StoreMonth(
      {Split("BHP", EncodeDate(9999, 1, 1), 2, 1, 0, EncodeDate(2020, 5, 4), EncodeDate(2020, 5, 1))});
  EXPECT_EQ(Grid(f.grdRawDataView), std::vector<std::string>{"01 May 20|04 May 20|BHP||2 - 1|"});
  // A later month request shows that month's entry; an empty reply changes nothing.
  f.ShowMonth(march);
  EXPECT_EQ(f.grdRawDataView->rowCount(), 2);
  TStockSpiltsData::Instance().StoreMonth({});
  EXPECT_EQ(f.grdRawDataView->rowCount(), 2);
  // A symbol the symbols database does not know asks nothing.
  const std::size_t asked = SplitsRouter::asked.size();
  f.ShowSymbol(Rec("QQQ"));
  EXPECT_EQ(SplitsRouter::asked.size(), asked);
}

TEST_F(InformationFrames, EmbeddedHelpShowsTheTopicsTextOrSaysThereIsNone) {
  {
    std::ofstream out(dir.Path() / "embeddedhelp.txt", std::ios::binary);
    out << "New Highs=Stocks at a 52-week high.\r\nGap <Up>=Opened above = the last high\r\nbroken line\r\n";
  }
  TfraEmbeddedHelp f;
  f.SetTopic("new highs");
  EXPECT_EQ(T(f.lblTitle), "new highs");
  EXPECT_EQ(T(f.lblText), "Stocks at a 52-week high.");
  // The first equals sign splits; the text is shown as it is written.
  f.SetTopic("Gap <Up>");
  EXPECT_EQ(T(f.lblText), "Opened above = the last high");
  EXPECT_EQ(f.lblText->textFormat(), Qt::PlainText);
  f.SetTopic("Value Rank");
  EXPECT_EQ(T(f.lblText), "Help is not available");
}

}  // namespace
}  // namespace mivo::test
