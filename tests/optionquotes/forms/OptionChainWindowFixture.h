#pragma once
// A main frame over the options registry with a small symbols store (BHP
// with three expiries of five strikes, WES with calls only), the watch-list
// tests' router standing in for the data service, and a fake tick clock:
// the option windows are opened and fed the way the program does it.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeView>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/QuoteDataUnit.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "options/OptionFilters.h"
#include "options/UnderlyingAssets.h"
#include "optionquotes/forms/OptionQuotesWindow.h"
#include "settings/MIVOKelvarnSettings.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestSupport.h"
#include "tests/watchlists/FakeQuoteRouter.h"

namespace mivo::test {

inline TSymbolRec ChainSym(const std::string& code, const std::string& instrument = "Stock") {
  TSymbolRec r;
  r.Symbol = code;
  r.Exchange = "ASX";
  r.Occurrence = 1;
  r.Instrument = instrument;
  return r;
}

// The listed securities and the recently used symbols.
class ChainSymbolsStore : public TSymbolsDatabase {
public:
  explicit ChainSymbolsStore(const std::string& folder) : recent_(folder) {}
  bool CompleteSymbolRec(TSymbolRec& rec) override {
    if (rec.Instrument.empty()) rec.Instrument = rec.Symbol.size() > 3 ? "Option" : "Stock";
    return true;
  }
  void FindSymbolsByText(TSymbolList& list, const std::string& code, TInstrumentKinds) override {
    for (const char* s : {"BHP", "WES", "RIO"})
      if (code == s) list.Add(TSymbolData::CreateFromRec(ChainSym(s)));
  }
  TMRUSymbolList* GetRecentSymbols() override { return &recent_; }
  TClientExchangeList* GetExchanges() override { return nullptr; }
  void FillExchangeCombo(TItemList& combo, bool) override { combo.Add("ASX"); }

private:
  TMRUSymbolList recent_;
};

struct TChainContract {
  TOptionType Type;
  double Strike;
  int Days;
  std::string Underlying;
};

class OptionChainWindowFixture : public ::testing::Test {
protected:
  static constexpr int kExpiries[3] = {30, 60, 90};
  static constexpr double kStrikes[5] = {90, 95, 100, 105, 110};

  void SetUp() override {
    FreeUnderlyingAssets();
    FreeRemoteData();
    UseFakeQuoteRouter(router);
    previousTicks = SetQuoteTickSource([this] { return ticks; });
    ResetStringTreeHeaders(dir.Path().string() + "/");
    previousSymbols = SymbolsDatabase;
    SymbolsDatabase = &symbols;
    today = static_cast<int>(DayNumber(Today()));
    for (int days : kExpiries)
      for (double strike : kStrikes) {
        for (TOptionType type : {otCall, otPut}) contracts[Code("BHP", type, strike, days)] = {type, strike, days, "BHP"};
        contracts[Code("WES", otCall, strike, days)] = {otCall, strike, days, "WES"};
      }
    TOptionServices s;
    s.CompleteSymbol = [](TSymbolRec&) {};
    s.ReadOptionDetails = [this](TOptionBase& o) {
      const auto at = contracts.find(o.Symbol);
      if (at == contracts.end()) return false;
      o.OptionType = at->second.Type;
      o.Strike = at->second.Strike;
      o.ExpiryDate = today + at->second.Days;
      o.InterestRate = 0.05;
      o.Multiplier = 100;
      o.Underlying = ChainSym(at->second.Underlying);
      return true;
    };
    s.LoadOptionChain = [this](TOptionList& calls, TOptionList& puts, TDateTime, const TSymbolRec& entry) {
      for (const auto& [code, c] : contracts) {
        if (c.Underlying != entry.Symbol) continue;
        auto o = TOption::CreateFor(ChainSym(code, "Option"), 0, false);
        (o->OptionType == otCall ? calls : puts).AddOption(std::move(o));
      }
    };
    s.Notify = [this](std::int32_t code, const std::string& text) {
      if (frame) frame->NotifyWindows(code, text);
    };
    previousServices = SetOptionServices(std::move(s));
    previousUpdate = KelvarnSettings()->NoDataUpdateType();
    KelvarnSettings()->SetNoDataUpdateType(duAuto);
    router->cache[FakeQuoteRouter::KeyOf(ChainSym("BHP"))] = Quote(100, 99);
    router->cache[FakeQuoteRouter::KeyOf(ChainSym("WES"))] = Quote(100, 99);
    RegisterOptionQuotesWindow();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->setEnabled(true);
    frame->resize(1200, 800);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass(kOptionQuotesClass);
    FreeUnderlyingAssets();
    FreeRemoteData();
    SetOptionServices(previousServices);
    KelvarnSettings()->SetNoDataUpdateType(previousUpdate);
    SetQuoteTickSource(previousTicks);
    SymbolsDatabase = previousSymbols;
    FreeOptionFilterList();
    ResetStringTreeHeaders();
    OptionRiskGraphFactory() = nullptr;
    FrameCommandHooks().PlaceTrade = nullptr;
    router = nullptr;
  }

  static std::string Code(const std::string& under, TOptionType type, double strike, int days) {
    return under + (type == otCall ? "C" : "P") + std::to_string(static_cast<int>(strike)) + "-" + std::to_string(days);
  }
  TQuoteValues Quote(double last, double previous, double bid = 0, double ask = 0) const {
    return QuoteValues(last, previous, bid, ask, today + 0.5);
  }
  // The registry's underlying with every contract quoted: calls last at
  // the intrinsic value plus 1, puts at 2, bid and ask either side.
  TUnderlyingAsset* QuotedAsset(const std::string& code) {
    TUnderlyingAsset* a = UnderlyingAssets().FindOrCreateAsset(ChainSym(code), true, false);
    for (TOptionList* l : {&a->Calls, &a->Puts})
      for (TOptionBase* o : l->Items()) {
        o->Last = o->OptionType == otCall ? std::max(0.0, 100 - o->Strike) + 1 : 2;
        o->Bid = o->Last - 0.05;
        o->Ask = o->Last + 0.05;
        o->QuoteDate = today;
        o->LastTradedDate = today;
        o->SetUnderlyingPrice(100);
      }
    return a;
  }
  // Opens the option chain command; the window loads the last used symbol.
  TfrmOptionQuotes* OpenFromMenu(const std::string& last = "BHP") {
    if (!last.empty()) symbols.GetRecentSymbols()->AddSymbol(ChainSym(last), true);
    QAction* action = frame->findChild<QAction*>("actQuotesOptionChain");
    EXPECT_NE(action, nullptr);
    if (!action) return nullptr;
    action->trigger();
    Drain();
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList())
      if (auto* w = qobject_cast<TfrmOptionQuotes*>(s->widget())) return w;
    return nullptr;
  }
  // A streamed quote of the option through the router.
  void Stream(const std::string& code, const TQuoteValues& values) {
    const TSymbolRec option = ChainSym(code, "Option");
    router->cache[FakeQuoteRouter::KeyOf(option)] = values;
    router->Notify(63, SymbolRecToKey(ChainSym(contracts[code].Underlying)) + "|" + SymbolRecToKey(option));
  }
  void Broadcast(std::int32_t code, const std::string& symbol) { router->Notify(code, SymbolRecToKey(ChainSym(symbol))); }

  TempDir dir;
  DialogRecorder dialogs;
  ChainSymbolsStore symbols{dir.Path().string() + "/"};
  FakeQuoteRouter* router = nullptr;
  std::uint64_t ticks = 100000;
  int today = 0;
  std::map<std::string, TChainContract> contracts;
  std::unique_ptr<TfrmMain> frame;

private:
  TTickSource previousTicks;
  TOptionServices previousServices;
  TSymbolsDatabase* previousSymbols = nullptr;
  TDataUpdateType previousUpdate = duAuto;
};

// The texts of one list row by column.
inline QString CellText(QTreeView* list, int row, int column) {
  return list->model()->index(row, column).data().toString();
}
inline int RowOfSymbol(QTreeView* list, const std::string& code) {
  for (int r = 0; r < list->model()->rowCount(); ++r)
    if (CellText(list, r, 1).toStdString() == code) return r;
  return -1;
}
inline void PickRow(QTreeView* list, int row) {
  const QModelIndex at = list->model()->index(row, 1);
  list->setCurrentIndex(at);
  list->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace mivo::test
