// An offline trade scan of the "Trade Finder" lets events run between
// combinations; a chain reload of the scanned underlying that arrives then
// (the next day's quote has come and the provider has sent the chain) must
// not free the options the scan is walking. Built under AddressSanitizer.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/RemoteData.h"
#include "database/MainDataModule.h"
#include "database/SymbolsDatabaseUnit.h"
#include "optionquotes/forms/OptionScannerForm.h"
#include "options/OptionsClasses.h"
#include "options/OptionsDatabaseUnit.h"
#include "options/UnderlyingAssets.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/forms/MainForm.h"
#include "tests/optionquotes/forms/ScannerWindowOpener.h"
#include "tests/support/SymbolRecs.h"
#include "tests/support/TakingRouter.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

// A data service whose latest quotes the test sets.
class QuotingRouter : public TakingRouter {
public:
  bool GetLatestQuote(const TSymbolRec& r, TQuoteValues& values) override {
    const auto at = Quotes.find(r.Symbol);
    if (at == Quotes.end()) return false;
    values = at->second;
    return true;
  }
  std::map<std::string, TQuoteValues> Quotes;
};

// One scanner strategy: a bull call spread, bought call and sold call.
class SpreadTemplates : public TOptionsDatabase {
public:
  std::int32_t LoadStrategyTemplates(TStrategyTemplateList& list, const TStrategyGroupSet& groups) override {
    if (!groups.Contains(4)) return 1;
    auto s = std::make_unique<TStrategyTemplate>(12);
    s->Desc = "Bull Call Spread";
    s->GroupId = 4;
    s->MarketBiasSet = mbBullish;
    s->VolatilitySet = vsLow;
    list.Add(std::move(s));
    return 1;
  }
  std::int32_t LoadStrategyLines(TStrategyTemplate& s) override {
    auto line = std::make_unique<TStrategyLineBase>();
    line->LineId = s.ID * 10;
    for (int i = 1; i <= 2; ++i) {
      auto leg = std::make_unique<TStrategyLeg>(i, 1, 1);
      leg->Order = i;
      leg->TransactionKind = i == 1 ? 1 : 2;
      leg->OptionType = otCall;
      leg->MoneyType = mtAtTheMoney;
      line->Legs.push_back(std::move(leg));
    }
    s.Lines.push_back(std::move(line));
    return 1;
  }
};

// The Australian market lists BHP only.
class OneStockMarket : public TSymbolsDatabase {
public:
  void FillScannableStockMarkets(TItemList& markets) override {
    markets.Clear();
    markets.Add("Australia");
  }
  bool CompleteSymbolRec(TSymbolRec& rec) override {
    if (rec.Symbol != "BHP") return false;
    rec.Instrument = "Stock";
    return true;
  }
  bool SearchSymbols(TSymbolListEx& list, std::uint8_t, bool, bool, const std::string&, const std::string&,
                     const std::string&, const std::string&, std::int32_t) override {
    list.Clear();
    list.Add(std::make_unique<TSymbolDataEx>("BHP", "ASX", 1, "Stock", "BHP Group"));
    return true;
  }
  TClientExchangeList* GetExchanges() override { return nullptr; }
  void FillExchangeCombo(TItemList& combo, bool) override {
    combo.Clear();
    combo.Add("ASX");
  }
};

struct Contract {
  double Strike;
  std::int32_t Expiry, LastActive;
};

class OptionScannerReload : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("MIVO_DATA_DIR", dir.Path().c_str(), 1);
    SetMainProgramFolder(dir.Path());
    FreeUnderlyingAssets();
    FreeRemoteData();
    previousFactory = SetRemoteDataFactory([] { return std::make_unique<QuotingRouter>(); });
    router = static_cast<QuotingRouter*>(RemoteData());
    oldSymbols = SymbolsDatabase;
    oldOptions = OptionsDatabase;
    SymbolsDatabase = &symbols;
    OptionsDatabase = &templates;
    today = static_cast<std::int32_t>(DayNumber(Today()));
    // Three calls expire today (their last active day); two run a month on.
    contracts = {{"BHPC40", {40, today, today}},      {"BHPC45", {45, today, today}},
                 {"BHPC50", {50, today, today}},      {"BHPD45", {45, today + 30, today + 30}},
                 {"BHPD50", {50, today + 30, today + 30}}};
    TOptionServices s;
    s.ReadOptionDetails = [this](TOptionBase& o) {
      const auto at = contracts.find(o.Symbol);
      if (at == contracts.end()) return false;
      o.OptionType = otCall;
      o.Strike = at->second.Strike;
      o.ExpiryDate = at->second.Expiry;
      o.FirstActive = today - 100;
      o.LastActive = at->second.LastActive;
      o.Multiplier = 100;
      o.Last = o.Bid = o.Ask = 60 - o.Strike;
      o.Underlying = AsxStock("BHP");
      return true;
    };
    // The store's chain as listed on the day, each contract once.
    s.LoadOptionChain = [this](TOptionList& calls, TOptionList&, TDateTime day, const TSymbolRec&) {
      for (const auto& [code, c] : contracts) {
        if (day > c.LastActive) continue;
        TSymbolRec rec = AsxStock(code);
        rec.Instrument = "Option";
        if (calls.IndexOfSymbol(rec) >= 0) continue;
        calls.AddOption(TOption::CreateFor(rec, 0, false));
      }
    };
    s.Notify = [this](std::int32_t code, const std::string& text) { told.emplace_back(code, text); };
    previousServices = SetOptionServices(std::move(s));
    frame = ScannerFrame(dir.Path().string() + "/");
  }
  void TearDown() override {
    CloseScannerFrame(frame);
    FreeUnderlyingAssets();
    FreeRemoteData();
    SetRemoteDataFactory(previousFactory);
    SetOptionServices(previousServices);
    SymbolsDatabase = oldSymbols;
    OptionsDatabase = oldOptions;
    SetMainProgramFolder({});
    unsetenv("MIVO_DATA_DIR");
  }

  // "New Trade Scanner" from the Scanners menu, offline, the spread ticked,
  // the Australian market as its symbols.
  TfrmOptionScanner* OpenOfflineSpreadScan() {
    TfrmOptionScanner* w = OpenNewTradeScanner(*frame);
    if (!w) return nullptr;
    for (QCheckBox* box : {w->chkBullish, w->chkBearish, w->chkNeutral, w->chkHigh, w->chkLow, w->chkVolNeutral})
      if (!box->isChecked()) box->click();
    const int market = w->cbxCountry->findText("Australia");
    EXPECT_GE(market, 0);
    w->cbxCountry->setCurrentIndex(market);
    emit w->cbxCountry->activated(market);
    w->chkScanOnline->trigger();  // offline
    EXPECT_FALSE(w->ScanOnline);
    EXPECT_GT(w->vstStrategies->topLevelItemCount(), 0);
    if (w->vstStrategies->topLevelItemCount() > 0) w->vstStrategies->topLevelItem(0)->setCheckState(0, Qt::Checked);
    w->Timer2->setInterval(24 * 3600 * 1000);  // the test's steps only
    return w;
  }
  int Told(std::int32_t code) const {
    return static_cast<int>(std::count_if(told.begin(), told.end(), [&](const auto& t) { return t.first == code; }));
  }

  TempDir dir;
  DialogRecorder dialogs;
  OneStockMarket symbols;
  SpreadTemplates templates;
  QuotingRouter* router = nullptr;
  std::int32_t today = 0;
  std::map<std::string, Contract> contracts;
  std::vector<std::pair<std::int32_t, std::string>> told;
  std::unique_ptr<TfrmMain> frame;
  TSymbolsDatabase* oldSymbols = nullptr;
  TOptionsDatabase* oldOptions = nullptr;
  TRemoteDataFactory previousFactory;
  TOptionServices previousServices;
};

TEST_F(OptionScannerReload, AChainReloadDuringTheScanWaitsUntilTheStepReturns) {
  TfrmOptionScanner* w = OpenOfflineSpreadScan();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->SymbolsToScan.Count(), 1);
  TUnderlyingAsset* bhp = UnderlyingAssets().FindOrCreateAsset(AsxStock("BHP"), true, false);
  ASSERT_NE(bhp, nullptr);
  ASSERT_EQ(bhp->Calls.Count(), 5);

  // Inside the scan's first event pass the next day's quote is in and the
  // provider's chain notification for BHP comes.
  bool sent = false;
  int callsWhileScanning = -1, reloadsToldWhileScanning = -1;
  w->OnOfflineSymbol = [&](TfrmOptionScanner& window, const TSymbolRec& symbol) {
    QMetaObject::invokeMethod(
        qApp,
        [&] {
          sent = true;
          TQuoteValues q{};
          q[0] = today + 1 + 0.42;
          q[4] = 46;
          router->Quotes["BHP"] = q;
          RemoteData()->Notify(209, "BHP;ASX;1");
          callsWhileScanning = bhp->Calls.Count();
          reloadsToldWhileScanning = Told(209);
        },
        Qt::QueuedConnection);
    window.ScanNextSymbolOffline(symbol);
  };
  w->StartOfflineScan();
  w->OfflineStep();
  ASSERT_TRUE(sent) << "the scan let no events run";
  EXPECT_EQ(w->ScannedOffline, std::vector<std::string>{"BHP"});
  // The scan kept its chain while it ran ...
  EXPECT_EQ(callsWhileScanning, 5);
  EXPECT_EQ(reloadsToldWhileScanning, 0);
  // ... and the reload ran once the step was back: the calls that expired
  // yesterday are gone, the new day is the underlying's, the windows are told.
  EXPECT_EQ(bhp->Calls.Count(), 2);
  EXPECT_EQ(static_cast<std::int32_t>(bhp->EvaluationDate), today + 1);
  EXPECT_EQ(Told(209), 1);
  EXPECT_DOUBLE_EQ(bhp->GetUnderlyingValue(4), 46);

  // A later reload is not held back.
  RemoteData()->Notify(209, "BHP;ASX;1");
  EXPECT_EQ(Told(209), 2);
  w->OfflineStep();
  EXPECT_FALSE(w->OfflineRunning());
}

TEST_F(OptionScannerReload, OfflineOptionResultsAreTheWindowsOwnAndOutliveReloadsAndTheWindow) {
  TfrmOptionScanner* w = OpenOfflineSpreadScan();
  ASSERT_NE(w, nullptr);
  w->rbtnOptions->click();
  ASSERT_FALSE(w->TradeMode);
  TUnderlyingAsset* bhp = UnderlyingAssets().FindOrCreateAsset(AsxStock("BHP"), true, false);
  ASSERT_NE(bhp, nullptr);
  const auto symbols = [](QTreeWidget* grid) {
    std::set<std::string> codes;
    for (int row = 0; row < grid->topLevelItemCount(); ++row)
      for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->topLevelItem(row)->text(c).startsWith("BHP")) codes.insert(grid->topLevelItem(row)->text(c).toStdString());
    return codes;
  };
  // The underlying and its five contracts.
  const std::set<std::string> chain{"BHP", "BHPC40", "BHPC45", "BHPC50", "BHPD45", "BHPD50"};
  // Two runs: the second starts by dropping the first one's results.
  for (int run = 0; run < 2; ++run) {
    w->StartOfflineScan();
    w->OfflineStep();
    w->OfflineStep();
    ASSERT_FALSE(w->OfflineRunning()) << run;
    ASSERT_EQ(w->OptionResults.Count(), 5) << run;
    EXPECT_EQ(symbols(w->vstOptionScanResults), chain) << run;
    EXPECT_EQ(bhp->Calls.Count(), 5) << run;  // the chain keeps its own
  }
  // The next day's reload drops the expired contracts from the chain; the
  // results still show what the scan found.
  TQuoteValues q{};
  q[0] = today + 1 + 0.42;
  router->Quotes["BHP"] = q;
  RemoteData()->Notify(209, "BHP;ASX;1");
  ASSERT_EQ(bhp->Calls.Count(), 2);
  // A click on the Strike header redraws the grid from the results.
  QTreeWidget* g = w->vstOptionScanResults;
  int strike = -1;
  for (int c = 0; c < g->columnCount(); ++c)
    if (g->headerItem()->text(c) == "Strike") strike = c;
  ASSERT_GE(strike, 0);
  QHeaderView* h = g->header();
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(strike) + 5, h->height() / 2));
  EXPECT_EQ(symbols(g), chain);
  EXPECT_TRUE(g->topLevelItem(0)->text(strike).contains("40")) << g->topLevelItem(0)->text(strike).toStdString();
  // Closing the window leaves the chain whole.
  CloseScannerFrame(frame);
  ASSERT_EQ(bhp->Calls.Count(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(bhp->Calls.GetOption(i)->ExpiryDate, today + 30);
}

}  // namespace
}  // namespace mivo::test
