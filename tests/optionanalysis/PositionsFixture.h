#pragma once
// The option positions document over the crosstab's quoted chain (BHP at
// 102.50, calls and puts 12 and 40 days out at 90 to 115, multiplier 100),
// a recording risk graph frame and a small grid layout, with the stores of
// a temporary program folder.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "optionanalysis/OptionPositions.h"
#include "tests/database/StoresFixture.h"
#include "tests/optionanalysis/CrosstabFixture.h"
#include "tests/support/DialogRecorder.h"

namespace mivo::test {

// Keeps the frame's settings and records what the document hands it.
class FakeRiskGraph : public TRiskGraphSettings {
public:
  void SyncProperties(int direction) override { syncs.push_back(direction); }
  void ShowStrategy(TOptionTradeDetail* s, TUnderlyingAssetBase* a) override {
    shownStrategy = s;
    shownAsset = a;
  }
  std::vector<int> syncs;
  TOptionTradeDetail* shownStrategy = nullptr;
  TUnderlyingAssetBase* shownAsset = nullptr;
};

// Two options-grid columns and one underlying column.
class FakeLayout : public IPositionsLayout {
public:
  std::vector<TPositionsColumn> Columns(int grid) const override { return grids[static_cast<std::size_t>(grid)]; }
  bool FindColumn(int grid, const std::string& name, TPositionsColumn& c) const override {
    for (const TPositionsColumn& x : grids[static_cast<std::size_t>(grid)])
      if (x.Name == name) {
        c = x;
        return true;
      }
    return false;
  }
  void ApplyColumn(int grid, const TPositionsColumn& c) override {
    for (TPositionsColumn& x : grids[static_cast<std::size_t>(grid)])
      if (x.Name == c.Name) x = c;
  }
  std::array<std::vector<TPositionsColumn>, 2> grids{
      std::vector<TPositionsColumn>{{"ColOptionType", 0, true, 90}, {"ColCallBid", 1, true, 60}},
      std::vector<TPositionsColumn>{{"ColStockPos", 0, true, 70}}};
};

// A fresh copy of the chain for every load; Without drops one contract.
inline std::unique_ptr<CrosstabAsset> PositionsChain(const std::string& without = std::string()) {
  auto asset = std::make_unique<CrosstabAsset>();
  asset->Underlyings.GetUnderlying(0)->QuoteValues[5] = 102.4;
  asset->Underlyings.GetUnderlying(0)->QuoteValues[6] = 102.6;
  for (int days : {kNearDays, kFarDays})
    for (double k : kStrikes)
      for (TOptionType type : {otCall, otPut}) {
        const double intrinsic = type == otCall ? std::max(0.0, kFixturePrice - k) : std::max(0.0, k - kFixturePrice);
        const double base = intrinsic + 1.0 + days / 20.0;
        TOptionBase& o = asset->Add(type, k, days, base, base + 0.10, base + 0.05);
        o.Multiplier = 100;
        o.Volatility = 0.25;
        if (o.Symbol == without) (type == otCall ? asset->Calls : asset->Puts).Delete(
            (type == otCall ? asset->Calls : asset->Puts).Count() - 1);
      }
  asset->Build();
  asset->OptionsLoaded = true;
  return asset;
}

class PositionsFixture : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    RegisterOptionTransactions();
    previousFactory = TOptionPositionsDocument::AssetFactory();
    TOptionPositionsDocument::AssetFactory() = [this](const TSymbolRec&) -> std::unique_ptr<TUnderlyingAsset> {
      return PositionsChain(missing);
    };
    doc = std::make_unique<TOptionPositionsDocument>(dir.Path().string());
    doc->RiskGraph = &graph;
    doc->Layout = &layout;
    doc->Hooks.RequestData = [this](const TSymbolRec& s) { requested.push_back(s.Symbol); };
    KeyToSymbolRec("BHP;ASX;1;Stock;BHP Group", bhp);
  }
  void TearDown() override {
    doc.reset();
    TOptionPositionsDocument::AssetFactory() = previousFactory;
    StoresFixture::TearDown();
  }
  void LoadBhp() {
    doc->SetUnderlying(bhp);
    doc->Load(bhp, "");
  }
  static TDateTime Expiry(int days) { return CrosstabAsset::Day() + days; }
  TOptionPairItem& Pair(double strike, int days) { return *doc->Pairs.Find(strike, Expiry(days)); }

  TOptionPositionsDocument::TAssetFactory previousFactory;
  std::unique_ptr<TOptionPositionsDocument> doc;
  FakeRiskGraph graph;
  FakeLayout layout;
  std::vector<std::string> requested;
  std::string missing;
  TSymbolRec bhp;
  DialogRecorder dialogs;
};

}  // namespace mivo::test
