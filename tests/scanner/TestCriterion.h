#pragma once
// A criterion kind for the tests: it meets on the dates it is given (and,
// when given, only for the symbols named), and stores those keys. In the
// group "Fundamental" it answers through EvaluateSymbolOnly and needs no
// prices; elsewhere through EvaluatePriceData, only when it has records.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "base/Formatting.h"
#include "scanner/ScannerItems.h"

namespace mivo::test {

class TTestCriterion : public TScannerCriteriaItem {
public:
  void LoadDefaults() override {
    Dates = "*";
    Symbols.clear();
    Series.clear();
    Bars = 1;
  }
  void Assign(const TScannerCriteriaItem& Source) override {
    TScannerCriteriaItem::Assign(Source);
    if (auto* s = dynamic_cast<const TTestCriterion*>(&Source)) {
      Dates = s->Dates;
      Symbols = s->Symbols;
      Series = s->Series;
      Bars = s->Bars;
    }
  }
  void LoadFromFiler(const TObjectFilerObject& Object) override {
    TScannerCriteriaItem::LoadFromFiler(Object);
    Dates = Object.ReadString("Dates", "*");
    Symbols = Object.ReadString("Symbols", std::string());
  }
  void SaveToFiler(TObjectFilerObject& Object) const override {
    TScannerCriteriaItem::SaveToFiler(Object);
    Object.WriteString("Dates", Dates);
    Object.WriteString("Symbols", Symbols);
  }
  void GetDescription(std::string& Text) const override { Text = "dates " + Dates; }
  void GetRequiredSeries(std::string& Name, std::string& Definition) const override {
    Name = Series;
    Definition = Series.empty() ? std::string() : Series + "(14)";
  }
  int GetRequiredBars() const override { return Bars; }
  void SetScanSupport(TScannerItemSupport* Support) override {
    SupportDates.push_back(Support ? Support->Date : -1);
    LastSupport = Support;
  }
  TDateTime GetResultDate() const override { return ResultDate; }

  bool EvaluatePriceData(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const std::string& Symbol,
                         TDateTime Date, std::string& Text) override {
    Text = "False";
    if (GroupName == "Fundamental" || LastIndex < 0) return false;
    SeenBars = LastIndex + 1;
    SeenPrices.assign(Prices.begin(), Prices.begin() + LastIndex + 1);
    LastClose = Prices[static_cast<std::size_t>(LastIndex)].Close;
    if (!Meets(Symbol, Date)) return false;
    Text = FloatToStr(LastClose);
    return true;
  }
  bool EvaluateSymbolOnly(const TSymbolRec& Symbol, std::string& Text, TDateTime Date) override {
    Text = "False";
    if (GroupName != "Fundamental" || !Meets(Symbol.Symbol, Date)) return false;
    ResultDate = Date == 0 ? 45000.75 : Date + 0.5;  // the fundamental data's own date
    Text = "True";
    return true;
  }

  // "*" any date, else day numbers each followed by ";".
  std::string Dates = "*";
  // Empty for every symbol, else symbols each followed by ";".
  std::string Symbols;
  std::string Series;
  int Bars = 1;
  TDateTime ResultDate = 0;
  int SeenBars = 0;
  TMIVOPriceDataRecordArray SeenPrices;
  std::vector<std::int32_t> SupportDates;
  TScannerItemSupport* LastSupport = nullptr;
  double LastClose = 0;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override { return std::make_unique<TTestCriterion>(); }

private:
  bool Meets(const std::string& Symbol, TDateTime Date) const {
    if (!Symbols.empty() && !Listed(Symbols, Symbol)) return false;
    return Dates == "*" || Listed(Dates, IntToStr(static_cast<std::int64_t>(std::trunc(Date))));
  }
  static bool Listed(const std::string& list, const std::string& key) {
    return (";" + list).find(";" + key + ";") != std::string::npos;
  }
};

}  // namespace mivo::test
