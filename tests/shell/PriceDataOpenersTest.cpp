// The price-data opener against a real default price database.
#include <QApplication>

#include "settings/FeatureUsage.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/shell/ShellFormsFixture.h"
#include "tests/shell/UsageRecording.h"
#include "tests/support/TakingRouter.h"

namespace mivo::test {
namespace {

class TPriceDataWindow : public TTestWindow, public IOpenedWindow {
public:
  using TTestWindow::TTestWindow;
  void SetSecurity(TVKTSecurity* s) override { securities.push_back(s); }
  void SetSymbol(const TSymbolRec& r) override { symbols.push_back(r); }
  void SetChartSetup(const TChartOpenSetup& setup) override { setups.push_back(setup); }
  std::vector<TChartOpenSetup> setups;
  bool ShowsSymbol(const TSymbolRec& r) override {
    for (const TSymbolRec& s : listed)
      if (s.Symbol == r.Symbol && s.Exchange == r.Exchange) return true;
    return false;
  }
  void AddSymbol(const TSymbolRec& r) override { listed.push_back(r); }
  void SetOption(const std::string& o, int v) override { options.push_back(o + "=" + std::to_string(v)); }
  std::vector<TSymbolRec> listed;
  std::vector<std::string> options;
  std::vector<TVKTSecurity*> securities;
  std::vector<TSymbolRec> symbols;
};

class PriceDataOpenersTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
    TGlobalForms::RegisterWindowClass("Price Data", FormClassOf<TPriceDataWindow>("TfrmPriceData"));
    TGlobalForms::RegisterWindowClass("Chart", FormClassOf<TPriceDataWindow>(kChartFormClassName));
    TGlobalForms::RegisterWindowClass("Fundamental", FormClassOf<TPriceDataWindow>("TfrmFundamental"));
    RecordUsageInto(usage);
  }
  void TearDown() override {
    TGlobalForms::UnregisterWindowClass("Price Data");
    TGlobalForms::UnregisterWindowClass("Chart");
    TGlobalForms::UnregisterWindowClass("Fundamental");
    NeighbourServices().UsageFactory = nullptr;
    FreeUsageController();
    frame.reset();
    PriceDataFixture::TearDown();
  }
  std::unique_ptr<TfrmMain> frame;
  std::vector<std::int32_t> usage;
};

TEST_F(PriceDataOpenersTest, TheSameSecurityTwiceBringsTheFirstWindowForward) {
  WriteSecurity(Location("Default"), "BHP", {{45300, 10}});
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  AddSymbolRow("BHP", "ASX", "BHP Group");
  auto* first = dynamic_cast<TPriceDataWindow*>(TGlobalForms::OpenPriceData(Rec("BHP")));
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->securities.size(), 1u);
  EXPECT_EQ(first->securities[0]->GetSymbol(), "BHP");
  first->title = "Price Data - BHP";
  EXPECT_EQ(TGlobalForms::OpenPriceData(Rec("BHP")), first);
  EXPECT_EQ(first->securities.size(), 1u);
  EXPECT_EQ(usage, (std::vector<std::int32_t>{87, 87}));
  EXPECT_EQ(frame->OpenWindows.size(), 1u);

  // Not held and no provider: nothing opens.
  EXPECT_EQ(TGlobalForms::OpenPriceData(Rec("RIO")), nullptr);
  EXPECT_EQ(frame->OpenWindows.size(), 1u);
}

TEST_F(PriceDataOpenersTest, ASecurityAskedOfTheRouterOpensTheEditorOnItsSymbol) {
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  AddSymbolRow("RIO", "ASX", "Rio Tinto");
  SetRemoteDataFactory([] { return std::make_unique<TakingRouter>(); });
  FreeRemoteData();
  static_cast<TakingRouter*>(RemoteData())->Takes = {"RIO"};
  auto* w = dynamic_cast<TPriceDataWindow*>(TGlobalForms::OpenPriceData(Rec("RIO")));
  ASSERT_NE(w, nullptr);
  const auto& asked = static_cast<TakingRouter*>(RemoteData())->Asked;
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0], "RIO");
  EXPECT_EQ(w->windowTitle().toStdString(), "Price Data - Rio Tinto");
  ASSERT_EQ(w->symbols.size(), 1u);
  EXPECT_EQ(w->symbols[0].Symbol, "RIO");
  EXPECT_TRUE(w->securities.empty());
}

TEST_F(PriceDataOpenersTest, ChartsAreAlwaysNewAndTakeTheDefaultTemplateWhenAsked) {
  WriteSecurity(Location("Default"), "BHP", {{45300, 10}});
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  AddSymbolRow("BHP", "ASX", "BHP Group");
  KelvarnSettings()->SetAlwaysUseDefaultTemplate(true);
  KelvarnSettings()->WriteString("Charts", "DefaultChartTemplate", "Default.mct");
  const std::vector<std::string> indicators{"MACD", "RSI"};
  auto* a = dynamic_cast<TPriceDataWindow*>(
      TGlobalForms::OpenChart(Rec("BHP"), "BHP daily", "", "x1", "x2", 45290, 1, &indicators, 1, 12.5, 2));
  auto* b = dynamic_cast<TPriceDataWindow*>(
      TGlobalForms::OpenChart(Rec("BHP"), "BHP daily", "Own.mct", "", "", 0, 0, nullptr, -1, 0, 0));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->windowTitle().toStdString(), "Chart - BHP");
  ASSERT_EQ(a->setups.size(), 1u);
  const TChartOpenSetup& s = a->setups[0];
  EXPECT_EQ(s.TemplateFile, "Default.mct");
  EXPECT_EQ(s.DataBarMode, 4);
  EXPECT_TRUE(s.Weekly);
  EXPECT_EQ(s.TargetDate, 45290);
  EXPECT_EQ(s.Indicators, indicators);
  EXPECT_EQ(s.SelectedIndicator, 1);
  EXPECT_EQ(s.TriggerValue, 12.5);
  EXPECT_EQ(s.PeriodicityKind, 2);
  EXPECT_EQ(b->setups[0].TemplateFile, "Own.mct");
  EXPECT_EQ(b->setups[0].DataBarMode, 3);
  EXPECT_FALSE(b->setups[0].Weekly);
  ASSERT_EQ(a->securities.size(), 1u);
  EXPECT_EQ(usage, (std::vector<std::int32_t>{86, 86}));

  auto* c = dynamic_cast<TPriceDataWindow*>(TGlobalForms::OpenChartForCode("BHP", "ASX", "t", 1, "", "note"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->setups[0].ChartAddition1, "note");
  EXPECT_EQ(c->setups[0].DataBarMode, 3);
  EXPECT_EQ(TGlobalForms::OpenChartForCode("NONE", "ASX", "t", 1, "", ""), nullptr);
  KelvarnSettings()->SetAlwaysUseDefaultTemplate(false);
}

TEST_F(PriceDataOpenersTest, AFundamentalListAddsTheKnownSymbolsOnce) {
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  AddSymbolRow("BHP", "ASX", "BHP Group");
  AddSymbolRow("RIO", "ASX", "Rio Tinto");
  TSymbolRec bhp = Rec("BHP");
  bhp.Description = "BHP Group";
  EXPECT_EQ(TGlobalForms::OpenFundamentalList(bhp, nullptr), nullptr);
  const std::vector<std::string> list{"RIO;ASX", "NOSEMICOLON", "ZZZ;ASX", "RIO;ASX", "BHP;ASX"};
  auto* w = dynamic_cast<TPriceDataWindow*>(TGlobalForms::OpenFundamentalList(bhp, &list));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "Fundamental (BHP Group)");
  EXPECT_EQ(w->options, (std::vector<std::string>{"Page=5"}));
  ASSERT_EQ(w->listed.size(), 2u);
  EXPECT_EQ(w->listed[0].Symbol, "RIO");
  EXPECT_EQ(w->listed[0].Instrument, "Stock");
  EXPECT_EQ(w->listed[0].Occurrence, 1);
  EXPECT_EQ(w->listed[1].Symbol, "BHP");
}

}  // namespace
}  // namespace mivo::test
