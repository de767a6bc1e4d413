// The "Warrants Scanner" window opened by the main frame's "Warrant
// Scanner" command, offscreen, over an in-memory warrant store: the
// underlying chosen in the tool bar's lookup, the price and date boxes, the
// ranked grid, the messages and their codes.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chartwindows/forms/SymbolLookupFrame.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/qt/QtClock.h"
#include "research/forms/WarrantScannerForm.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainForm.h"
#include "tests/options/WarrantsFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

// The underlyings the lookup knows, and the recently used symbols.
class ScannerSymbols : public TSymbolsDatabase {
public:
  explicit ScannerSymbols(const std::string& folder) : recent_(folder) {}
  bool CompleteSymbolRec(TSymbolRec&) override { return true; }
  void FindSymbolsByText(TSymbolList& list, const std::string& code, TInstrumentKinds) override {
    for (const char* s : {"BHP", "RIO", "NAB", "CBA"})
      if (code == s) list.Add(TSymbolData::CreateFromRec(WarrantSym(s, "Stock")));
  }
  TMRUSymbolList* GetRecentSymbols() override { return &recent_; }
  TClientExchangeList* GetExchanges() override { return nullptr; }
  void FillExchangeCombo(TItemList& combo, bool) override { combo.Add("ASX"); }

private:
  TMRUSymbolList recent_;
};

class WarrantScannerWindowTest : public WarrantsFixture {
protected:
  void SetUp() override {
    WarrantsFixture::SetUp();
    previousSymbols_ = SymbolsDatabase;
    SymbolsDatabase = &symbols;
    RegisterWarrantScannerWindow();
    // Eight trading warrants on BHP (two of them puts), one instalment and
    // one expired trading warrant; RIO has two.
    const double lasts[] = {0.30, 0.45, 0.20, 0.62, 0.15, 0.80, 0.25, 0.50};
    for (int i = 0; i < 8; ++i) {
      const std::string code = "BHPTZ" + std::string(1, static_cast<char>('A' + i));
      Rows[code] = {"BHP", "0000", i % 4 == 3 ? 49 : 48, 10.0 + i, today + 60 + 10 * i, 2, lasts[i], 0, lasts[i] + 0.02};
    }
    Rows["BHPIZA"] = {"BHP", "1000", 48, 8, today + 300, 1, 4.1, 4, 4.2};
    Rows["BHPTZZ"] = {"BHP", "0000", 48, 9, today - 1, 1, 0.5, 0.45, 0.55};
    Rows["RIOTZA"] = {"RIO", "0000", 48, 90, today + 60, 4, 2.1, 2, 2.2};
    Rows["RIOTZB"] = {"RIO", "0000", 49, 95, today + 60, 4, 1.9, 1.8, 2};
    GiveVolatility("BHP", 0.35);
    GiveVolatility("RIO", 0.3);
    frame = std::make_unique<TfrmMain>(data.Path().string() + "/");
    frame->setEnabled(true);
    frame->resize(1100, 700);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass("Warrant Scanner");
    SymbolsDatabase = previousSymbols_;
    WarrantsFixture::TearDown();
  }
  // Every warrant of the underlying priced at a volatility of its own.
  static void GiveVolatility(const char* code, double volatility) {
    TWarrantUnderlyingAsset* u = WarrantUnderlyingAssets().GetAsset(WarrantSym(code, "Stock"), true);
    u->ModelSettings.ManualVolatility = true;
    for (std::uint8_t kind = 1; kind <= 5; ++kind)
      for (int i = 0; i < u->ListOfKind(kind)->Count(); ++i) {
        const TWarrantBase* w = u->ListOfKind(kind)->GetItem(i);
        u->ManualVolatilities.push_back({static_cast<double>(w->GetExpiryDate()), w->Strike, volatility});
      }
  }
  TfrmWarrantScanner* Open() {
    QAction* action = frame->findChild<QAction*>("actScannerWarrant");
    EXPECT_NE(action, nullptr);
    if (!action) return nullptr;
    action->trigger();
    QApplication::processEvents();
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList())
      if (auto* w = qobject_cast<TfrmWarrantScanner*>(s->widget())) return w;
    return nullptr;
  }
  static std::vector<std::string> Column(QTableView* grid, int column) {
    std::vector<std::string> out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      out.push_back(grid->model()->index(r, column).data().toString().toStdString());
    return out;
  }
  static void Choose(TfrmWarrantScanner* w, const char* code) { w->lookup_->SetSymbol(code, "ASX", 1, true); }

  TempDir data;
  ScannerSymbols symbols{data.Path().string() + "/"};
  DialogRecorder boxes;
  std::unique_ptr<TfrmMain> frame;

private:
  TSymbolsDatabase* previousSymbols_ = nullptr;
};

TEST_F(WarrantScannerWindowTest, TheCommandOpensTheScannerWithItsCriteria) {
  TfrmWarrantScanner* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetWindowTitle(), "Warrants Scanner");
  EXPECT_EQ(w->GetTabCaption(), "Warrants Scanner");
  EXPECT_EQ(w->findChild<QLabel*>("lblSearchCriteria")->text(), "Search Criteria");
  EXPECT_EQ(w->findChild<QLabel*>("lblResults")->text(), "Results");
  EXPECT_EQ(w->toolbar_->windowTitle(), "Warrant Default");
  EXPECT_EQ(w->edtStrike->text(), "0");
  EXPECT_TRUE(w->edtStrike->alignment() & Qt::AlignRight);
  EXPECT_EQ(w->deSearchDate->date(), CurrentQDate());
  EXPECT_TRUE(w->chkbxRows->isChecked());
  EXPECT_EQ(w->chkbxRows->text(), "Return Top");
  EXPECT_EQ(w->seNumberOfRows->value(), 5);
  EXPECT_EQ(w->seNumberOfRows->minimum(), 0);
  EXPECT_EQ(w->Scanner().MaxResults, 5);
  EXPECT_EQ(w->btnScan->text(), "Go");
  EXPECT_FALSE(w->btnScan->isEnabled());
  EXPECT_EQ(w->btnDataOnDemand->text(), "Go");
  EXPECT_EQ(w->btnDataOnDemand->toolTip(), "Go");
  EXPECT_FALSE(w->btnDataOnDemand->isEnabled());
  EXPECT_EQ(w->Scan().Kinds, 8u);
  EXPECT_FALSE(w->grdResults->showGrid());
  EXPECT_EQ(w->grdResults->verticalHeader()->defaultSectionSize(), 18);
  EXPECT_EQ(w->grdResults->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(w->grdResults->selectionBehavior(), QAbstractItemView::SelectRows);
  // Return Top cleared keeps everything; the spin box follows the box.
  w->chkbxRows->setChecked(false);
  EXPECT_EQ(w->Scanner().MaxResults, 0);
  EXPECT_FALSE(w->seNumberOfRows->isEnabled());
  w->chkbxRows->setChecked(true);
  w->seNumberOfRows->setValue(3);
  EXPECT_EQ(w->Scanner().MaxResults, 3);
}

TEST_F(WarrantScannerWindowTest, ChoosingAnUnderlyingScansItsTradingWarrantsAtItsLastPrice) {
  TfrmWarrantScanner* w = Open();
  ASSERT_NE(w, nullptr);
  Choose(w, "BHP");
  EXPECT_TRUE(w->btnScan->isEnabled());
  EXPECT_TRUE(w->btnDataOnDemand->isEnabled());
  EXPECT_EQ(w->edtStrike->text(), "12");  // the underlying's last price
  TSymbolRec current;
  ASSERT_TRUE(w->GetCurrentSymbol(current));
  EXPECT_EQ(current.Symbol, "BHP");
  QAbstractItemModel* m = w->grdResults->model();
  ASSERT_EQ(m->columnCount(), 12);
  const char* captions[] = {"Symbol", "Exchange", "Occurrence", "Type",   "Expiry Date", "Strike Price",
                            "Ratio",  "Ask",      "Value",      "Risk",   "Profit",      "Profit/Risk"};
  for (int c = 0; c < 12; ++c) EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString().toStdString(), captions[c]);
  // Five best of the eight live trading warrants, highest profit to risk first.
  const std::vector<std::string> symbols = Column(w->grdResults, 0);
  ASSERT_EQ(symbols.size(), 5u);
  std::vector<double> ranks;
  for (const std::string& r : Column(w->grdResults, 11)) ranks.push_back(std::stod(r));
  for (std::size_t i = 1; i < ranks.size(); ++i) EXPECT_GE(ranks[i - 1], ranks[i]);
  for (const std::string& s : symbols) EXPECT_EQ(s.rfind("BHPTZ", 0), 0u) << s;
  EXPECT_EQ(Column(w->grdResults, 1)[0], "ASX");
  EXPECT_EQ(Column(w->grdResults, 2)[0], "1");
  // The recently used symbols learn the choice.
  ASSERT_GT(symbols.size(), 0u);
  EXPECT_GE(this->symbols.GetRecentSymbols()->Count(), 1);

  // All of them when Return Top is cleared; the expired one never.
  w->chkbxRows->setChecked(false);
  w->btnScan->click();
  EXPECT_EQ(Column(w->grdResults, 0).size(), 8u);
  for (const std::string& s : Column(w->grdResults, 0)) EXPECT_NE(s, "BHPTZZ");
  for (const std::string& t : Column(w->grdResults, 3)) EXPECT_TRUE(t == "Call" || t == "Put") << t;
  w->parentWidget()->resize(1080, 400);
  QApplication::processEvents();
  const std::filesystem::path png = data.Path() / "warrant-scanner.png";
  ASSERT_TRUE(w->grab().save(QString::fromStdString(png.string())));
  KeepPicture(png, "warrant-scanner.png");
}

TEST_F(WarrantScannerWindowTest, ThePriceBoxIsReplacedOnlyForANewSymbolAndCheckedFirst) {
  TfrmWarrantScanner* w = Open();
  ASSERT_NE(w, nullptr);
  Choose(w, "BHP");
  ASSERT_EQ(w->grdResults->model()->rowCount(), 5);
  const std::string best = Column(w->grdResults, 11)[0];
  // The same symbol again keeps the typed price.
  w->edtStrike->setText("13.5");
  w->btnDataOnDemand->click();
  EXPECT_EQ(w->edtStrike->text(), "13.5");
  EXPECT_NE(Column(w->grdResults, 11)[0], best);
  EXPECT_DOUBLE_EQ(w->Scan().TargetPrice, 13.5);
  // A price that is not a number: told, and the last results stay.
  const std::vector<std::string> before = Column(w->grdResults, 0);
  w->edtStrike->setText("12,x");
  EXPECT_EQ(w->RunScan(WarrantSym("BHP", "Stock")), -1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Please enter a Valid Price.");
  EXPECT_EQ(w->grdResults->model()->columnCount(), 12);
  EXPECT_EQ(Column(w->grdResults, 0), before);
  // Another symbol puts its own last price in.
  store.UnderlyingLast = 92;
  WarrantUnderlyingAssets().GetAsset(WarrantSym("RIO", "Stock"), false)->LoadUnderlyings();
  Choose(w, "RIO");
  EXPECT_EQ(w->edtStrike->text(), "92");
  EXPECT_EQ(Column(w->grdResults, 0).size(), 2u);
}

TEST_F(WarrantScannerWindowTest, ScanCodesAndTheNoWarrantsMessage) {
  TfrmWarrantScanner* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->RunScan(TSymbolRec{}), -2);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(w->RunScan(WarrantSym("BHP", "Stock")), 0);
  const int listed = w->grdResults->model()->rowCount();
  // NAB has no warrants: asked whether to check the servers; yes gives the
  // message and code 2, the results stay.
  KelvarnSettings()->SetNoDataUpdateType(duAsk);
  answer = mrYes;
  EXPECT_EQ(w->RunScan(WarrantSym("NAB", "Stock")), 2);
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0],
            "There are currently no warrant symbols downloaded for NAB.\r\rWould you like to check the remote data "
            "severs?");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            "Please ensure that you have the warrant chain for this symbol in your database before performing a scan.");
  EXPECT_EQ(w->grdResults->model()->rowCount(), listed);
  // No: the scan goes on and finds nothing.
  answer = mrNo;
  EXPECT_EQ(w->RunScan(WarrantSym("CBA", "Stock")), 0);
  EXPECT_EQ(w->grdResults->model()->rowCount(), 0);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(WarrantScannerWindowTest, AFailingBinomialPricerIsReportedOncePerScan) {
  TfrmWarrantScanner* w = Open();
  ASSERT_NE(w, nullptr);
  // The tests' folder holds no pricing library: every warrant fails alike.
  w->Scan().ModelSettings.PricingModel = pmBinomial;
  EXPECT_EQ(w->RunScan(WarrantSym("BHP", "Stock")), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].text.find("libpricora.so"), std::string::npos) << boxes.shown[0].text;
  EXPECT_EQ(boxes.shown[0].type, mtError);
  // Every warrant was still evaluated (at a value of 0).
  EXPECT_EQ(w->grdResults->model()->rowCount(), 5);
}

}  // namespace
}  // namespace mivo::test
