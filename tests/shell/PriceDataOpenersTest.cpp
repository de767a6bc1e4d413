// The price-data opener against a real default price database.
#include <QApplication>

#include "shell/FeatureUsage.h"
#include "shell/forms/GlobalForms.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/shell/ShellFormsFixture.h"

namespace mivo::test {
namespace {

class TPriceDataWindow : public TTestWindow, public IOpenedWindow {
public:
  using TTestWindow::TTestWindow;
  void SetSecurity(TVKTSecurity* s) override { securities.push_back(s); }
  void SetSymbol(const TSymbolRec& r) override { symbols.push_back(r); }
  std::vector<TVKTSecurity*> securities;
  std::vector<TSymbolRec> symbols;
};

// A router whose provider serves every exchange and takes every request.
class TTakingRouter : public TRemoteData {
public:
  bool ShowExchangeStatus(const std::string&) override { return true; }
  bool RequestDataOnDemand(const TSymbolRec& r, bool& Requested, std::uint8_t) override {
    asked.push_back(r.Symbol);
    Requested = true;
    return true;
  }
  std::vector<std::string> asked;
};

class PriceDataOpenersTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
    TGlobalForms::RegisterWindowClass("Price Data", FormClassOf<TPriceDataWindow>("TfrmPriceData"));
    NeighbourServices().UsageFactory = [this](const std::string&, std::int32_t, const std::string&) {
      struct R : IFeatureUsageController {
        std::vector<std::int32_t>* out;
        void RecordFeatureUsage(std::int32_t a) override { out->push_back(a); }
      };
      auto r = std::make_unique<R>();
      r->out = &usage;
      return r;
    };
    FreeUsageController();
  }
  void TearDown() override {
    TGlobalForms::UnregisterWindowClass("Price Data");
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
  ASSERT_NE(TGlobalFunctions::DefaultDatabase(true), nullptr);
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
  ASSERT_NE(TGlobalFunctions::DefaultDatabase(true), nullptr);
  AddSymbolRow("RIO", "ASX", "Rio Tinto");
  SetRemoteDataFactory([] { return std::make_unique<TTakingRouter>(); });
  FreeRemoteData();
  auto* w = dynamic_cast<TPriceDataWindow*>(TGlobalForms::OpenPriceData(Rec("RIO")));
  ASSERT_NE(w, nullptr);
  const auto& asked = static_cast<TTakingRouter*>(RemoteData())->asked;
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0], "RIO");
  EXPECT_EQ(w->windowTitle().toStdString(), "Price Data - Rio Tinto");
  ASSERT_EQ(w->symbols.size(), 1u);
  EXPECT_EQ(w->symbols[0].Symbol, "RIO");
  EXPECT_TRUE(w->securities.empty());
}

}  // namespace
}  // namespace mivo::test
