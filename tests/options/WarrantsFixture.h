#pragma once
// A symbols store of warrants and a warrant price store in memory, behind
// the warrant services, with a recording router and broadcast.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/Dialogs.h"
#include "core/RemoteData.h"
#include "options/Warrants.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/portfolio/PortfolioFakes.h"

namespace mivo::test {

inline TSymbolRec WarrantSym(const std::string& code, const std::string& instrument = "Warrant") {
  TSymbolRec r;
  r.Symbol = code;
  r.Exchange = "ASX";
  r.Occurrence = 1;
  r.Instrument = instrument;
  return r;
}

// One warrant row of the store.
struct TWarrantRow {
  std::string Root;
  std::string TypeCode;
  std::int32_t SecType = 48;
  double Strike = 10;
  std::int32_t Expiry = 0;
  double Ratio = 1;
  double Last = 0.5, Bid = 0.45, Ask = 0.55;
};

class RecordingWarrantStore : public TWarrantsDatabase {
public:
  explicit RecordingWarrantStore(std::map<std::string, TWarrantRow>& rows) : rows_(rows) {}
  bool LoadWarrantPrices(TWarrantBase& w, std::uint8_t kind, double day) override {
    Log.push_back("prices " + w.Symbol + " " + std::to_string(kind) + " " + std::to_string(static_cast<int>(day)));
    const auto at = rows_.find(w.Symbol);
    if (at == rows_.end()) return false;
    w.Last = at->second.Last;
    w.Bid = at->second.Bid;
    w.Ask = at->second.Ask;
    w.QuoteDate = day;
    w.LastTradedDate = day;
    return true;
  }
  bool LoadUnderlyingPrices(TWarrantUnderlyingAsset& u) override {
    Log.push_back("underlying " + u.Symbol.Symbol);
    if (!ReadsUnderlying || u.Underlyings.Count() == 0) return false;
    auto& v = u.Underlyings.GetUnderlying(0)->QuoteValues;
    v[0] = DayNumber(Today());
    v[1] = 11;
    v[2] = 13;
    v[3] = 10.5;
    v[4] = UnderlyingLast;
    v[7] = 123456;
    return true;
  }
  double UnderlyingLast = 12;
  // False: a store that reads no underlying prices, as the program's.
  bool ReadsUnderlying = true;
  std::vector<std::string> Log;

private:
  std::map<std::string, TWarrantRow>& rows_;
};

class WarrantsFixture : public ::testing::Test {
protected:
  void SetUp() override {
    FreeWarrantUnderlyingAssets();
    previousStore_ = WarrantsDatabase;
    WarrantsDatabase = &store;
    today = static_cast<std::int32_t>(DayNumber(Today()));
    TWarrantServices w;
    w.LoadWarrant = [this](TWarrantBase& warrant) {
      const auto at = Rows.find(warrant.Symbol);
      if (at == Rows.end()) return false;
      Fill(warrant, at->second);
      return true;
    };
    w.LoadWarrants = [this](TWarrantList& e, TWarrantList& i, TWarrantList& s, TWarrantList& t, TWarrantList& b,
                            const TSymbolRec& u, TDateTime after) {
      for (const auto& [code, row] : Rows) {
        if (row.Root != u.Symbol || row.Expiry <= after) continue;
        bool listed = false;
        for (TWarrantList* l : {&e, &i, &s, &t, &b}) listed = listed || l->IndexOfCode(code) >= 0;
        if (listed) continue;
        auto warrant = CreateWarrantOfKind(WarrantKindFromTypeCode(row.TypeCode), u, WarrantSym(code));
        if (!warrant) continue;
        Fill(*warrant, row);
        TWarrantList* lists[] = {nullptr, &i, &s, &t, &e, &b};
        lists[warrant->Kind]->Add(std::move(warrant));
      }
      return true;
    };
    previousWarrantServices_ = SetWarrantServices(std::move(w));
    TOptionServices s;
    s.Notify = [this](std::int32_t code, const std::string& text) { Told.emplace_back(code, text); };
    s.HasDefaultDatabase = [this] { return defaultDatabase; };
    s.AskDontAsk = [this](const std::string& text, bool& ticked) {
      Asked.push_back(text);
      ticked = tickBox;
      return answer;
    };
    s.Hourglass = [this](bool on) { Told.emplace_back(on ? -1 : -2, "hourglass"); };
    previousServices_ = SetOptionServices(std::move(s));
    previousUpdate_ = KelvarnSettings()->NoDataUpdateType();
    KelvarnSettings()->SetNoDataUpdateType(duNone);
  }
  void TearDown() override {
    FreeWarrantUnderlyingAssets();
    SetWarrantServices(previousWarrantServices_);
    SetOptionServices(previousServices_);
    WarrantsDatabase = previousStore_;
    KelvarnSettings()->SetNoDataUpdateType(previousUpdate_);
  }
  static void Fill(TWarrantBase& w, const TWarrantRow& row) {
    w.SetTypeCode(row.TypeCode);
    w.SecurityType = row.SecType;
    w.SetOptionType(WarrantOptionTypeFromCode(row.SecType));
    w.SetStrike(row.Strike);
    w.ExpiryDate = row.Expiry;
    w.Ratio = row.Ratio;
    w.SetSymbolText(row.Root + ";ASX;1");
    w.Status = "Q";
  }
  bool ToldCode(std::int32_t code, const std::string& text) const {
    for (const auto& t : Told)
      if (t.first == code && t.second == text) return true;
    return false;
  }

  RouterScope routerScope;
  std::map<std::string, TWarrantRow> Rows;
  RecordingWarrantStore store{Rows};
  std::int32_t today = 0;
  bool defaultDatabase = false;
  std::vector<std::pair<std::int32_t, std::string>> Told;
  std::vector<std::string> Asked;
  bool tickBox = false;
  int answer = mrYes;

private:
  TWarrantsDatabase* previousStore_ = nullptr;
  TWarrantServices previousWarrantServices_;
  TOptionServices previousServices_;
  TDataUpdateType previousUpdate_ = duAuto;
};

}  // namespace mivo::test
