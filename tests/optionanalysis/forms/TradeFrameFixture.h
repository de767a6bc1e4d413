#pragma once
// The trade frame in a small host (the option analysis window that will hold
// it comes separately) over the quoted chain, with a fake of the floating
// option tables and the portfolio store in a temporary folder.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <set>

#include <gtest/gtest.h>

#include "optionanalysis/forms/TradeFrame.h"
#include "platform/Registry.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/database/StoresFixture.h"
#include "tests/optionanalysis/forms/CrosstabFixture.h"
#include "tests/optionanalysis/forms/FakeFloatingTables.h"
#include "tests/support/DialogRecorder.h"

namespace mivo::test {

// A second chain over the same contracts: the back-test copy.
inline std::unique_ptr<CrosstabAsset> CopyOfChain(const TSymbolRec& symbol) {
  auto copy = std::make_unique<CrosstabAsset>();
  copy->Symbol = symbol;
  for (int days : {kNearDays, kFarDays})
    for (double k : kStrikes)
      for (TOptionType type : {otCall, otPut}) copy->Add(type, k, days, 2, 2.1, 2.05).Multiplier = 100;
  copy->Build();
  return copy;
}

class TradeFrameFixture : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    platform::TRegistry reg(KelvarnSettings()->Registry().Hive());
    reg.DeleteKey("\\" + KelvarnSettings()->BaseKey() + "Dialogs");
    chain = std::make_unique<CrosstabChain>();
    chain->asset.Symbol = Sym("BHP");
    host.resize(1000, 700);
    auto* layout = new QVBoxLayout(&host);
    frame = new TFrameTrade(&host);
    layout->addWidget(frame);
    frame->SymbolKnown = [this](const TSymbolRec& s) { return s.Symbol != "NEW"; };
    frame->FetchSymbol = [this](const TSymbolRec& s) { fetched.push_back(s.Symbol); };
    frame->UnderlyingOf = [this](const TSymbolRec& s) {
      ++lookups;
      return s.Symbol == "BHP" ? static_cast<TUnderlyingAssetBase*>(&chain->asset) : nullptr;
    };
    frame->OnSymbolRequested = [this](TFrameTrade&) { ++requested; };
    // The window's order: the floating tables, then the first page.
    frame->SetFloatingTables(&tables);
    frame->AddStrategyPage(nullptr, 0);
    host.show();
    QApplication::processEvents();
  }
  void TearDown() override {
    host.hide();
    delete frame;
    chain.reset();
    StoresFixture::TearDown();
  }
  std::vector<std::string> TabTexts() const {
    std::vector<std::string> t;
    for (int i = 0; i < frame->PageControl()->count(); ++i) t.push_back(frame->PageControl()->tabText(i).toStdString());
    return t;
  }
  // Right-clicks the tab and answers the page menu shown.
  QMenu* RightClickTab(int index) {
    QTabBar* bar = frame->PageControl()->tabBar();
    const QPoint at = bar->tabRect(index).center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &e);
    QApplication::processEvents();
    return frame->PageMenu();
  }
  QAction* Item(const char* name) { return frame->PageMenu()->findChild<QAction*>(name); }
  // A leg of Count contracts on the option of strategy Index.
  void AddLeg(int index, TOptionBase& option, int count) {
    TOptionTradeDetail* d = frame->StrategyDetail(index);
    auto* row = new TPersistedTransaction;
    row->TransID = row->ID = TPortfolioInterface::NextTemporaryID();
    row->SetInstrument("Option");
    row->RootSymbol = chain->asset.Symbol;
    row->TradeID = d->Trade->TradeID;
    row->PortfolioID = d->Trade->PortfolioID;
    Repository().AddObject(row);
    std::unique_ptr<TTransBase> t = TPortfolioInterface::LoadTransaction(row->TransID, false);
    auto* leg = dynamic_cast<TOptionTransBase*>(t.get());
    leg->SetOption(&option, false);
    leg->SetTransType(count < 0 ? 2 : 1);
    leg->SetFillQuantity(std::abs(count) * option.Multiplier);
    leg->SetFillPrice(2.0);
    leg->SetFillDate(mivo::Today());
    leg->CalculateTotal();
    d->AddTransaction(t.release());
  }

  std::unique_ptr<CrosstabChain> chain;
  FakeFloatingTables tables;
  QWidget host;
  TFrameTrade* frame = nullptr;
  std::vector<std::string> fetched;
  int lookups = 0, requested = 0;
  DialogRecorder dialogs;
};

}  // namespace mivo::test
