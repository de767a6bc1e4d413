#include "backtest/SystemStops.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "backtest/SystemTrades.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/InputFilters.h"
#include "core/MivoUtils.h"
#include "scanner/ScannerFiles.h"

namespace mivo {

namespace {

const char* const kStopTypeNames[kStopTypeCount] = {
    "Price Stop Loss",         "Break Even",
    "Price Target",            "Step Stop",
    "Capital Stop Loss",       "Profit Target",
    "Profit Protection",       "Indicator Signal",
    "Swing Top/Bottom",        "Scan Criteria Not Met",
    "Elliott Wave Extension",  "Elliott Wave Retracement",
    "Swing Extension",         "Swing Retracement",
    "Volatility Trailing Stop", "Profit Protection Trailing Stop",
    "Turning Point Stop",      "Price Bar Stop",
    "ABC Stock",               "ABC Currency",
    "ABC Stock Index",         "Entry Bar Range Target",
    "Price Trailing Stop",     "Percentage Trailing Stop",
    "Time Stop",               "Elliott Wave Price Percent",
    "Elliott Wave Time Percent", "Elliott Wave End Point",
    "Profit/Loss Stop"};

const char* const kActivationNames[kActivationTypeCount] = {"Immediate", "Price Level", "Profit Level", "Loss Level",
                                                            "Time"};

std::map<std::uint8_t, TSystemStopCreator>& StopKinds() {
  static std::map<std::uint8_t, TSystemStopCreator> kinds;
  return kinds;
}

// Numbers in stop texts never follow the locale.
const TFormatSettings& Dot() { return TFormatSettings::Invariant(); }

}  // namespace

std::string StopTypeName(int Code) {
  if (Code < 0 || Code >= kStopTypeCount) return "Stop Type " + IntToStr(Code);
  return kStopTypeNames[Code];
}

std::string ActivationTypeName(int Code) {
  if (Code < 0 || Code >= kActivationTypeCount) return std::string();
  return kActivationNames[Code];
}

// ---------------------------------------------------------------------------
// Parameters as comma text

TStopParams::TStopParams(const std::string& Text) {
  const std::vector<std::string> items = SplitCommaText(Text);
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::string item = items[i];
    // A quoted name with blanks ends at its quote; its "=value" follows as
    // the next item.
    if (item.find('=') == std::string::npos && i + 1 < items.size() && !items[i + 1].empty() &&
        items[i + 1][0] == '=')
      item += items[++i];
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    pairs_.emplace_back(item.substr(0, eq), item.substr(eq + 1));
  }
}

bool TStopParams::Has(const std::string& Name) const {
  return std::any_of(pairs_.begin(), pairs_.end(), [&](const auto& p) { return SameText(p.first, Name); });
}

std::string TStopParams::Text(const std::string& Name) const {
  for (const auto& p : pairs_)
    if (SameText(p.first, Name)) return p.second;
  return std::string();
}

void TStopParams::ReadBoolean(const std::string& Name, bool& Value) const {
  if (Has(Name)) Value = ParseBoolean(Text(Name), true);
}

void TStopParams::ReadFloat(const std::string& Name, double& Value) const {
  if (Has(Name)) Value = StrToFloatNaN(Trim(Text(Name)), Dot());
}

void TStopParams::ReadInteger(const std::string& Name, std::int32_t& Value) const {
  if (Has(Name)) Value = static_cast<std::int32_t>(StrToIntNaN(Trim(Text(Name))));
}

void TStopParams::Add(std::string& Out, const std::string& Name, const std::string& Value, const char* Separator) {
  if (!Out.empty()) Out += Separator;
  if (Name.find(' ') != std::string::npos)
    Out += "\"" + Name + "\"";
  else
    Out += Name;
  Out += "=" + Value;
}

std::string TStopParams::BooleanText(bool Value) { return Value ? "true" : "false"; }
std::string TStopParams::FloatText(double Value) { return FloatToStr(Value, Dot()); }
std::string TStopParams::IntegerText(std::int64_t Value) { return IntToStr(Value); }

// ---------------------------------------------------------------------------
// TSystemStop

std::string TSystemStop::GetIndicatorKey() const { return std::string(); }
std::string TSystemStop::GetDescription() const { return StopTypeName(StopType); }
std::string TSystemStop::GetParamsAsString() const { return std::string(); }
void TSystemStop::SetParamsAsString(const std::string&) {}

std::unique_ptr<TSystemStop> TSystemStop::Clone() const {
  std::unique_ptr<TSystemStop> stop = NewStop();
  stop->Assign(*this);
  return stop;
}

void TSystemStop::Assign(const TSystemStop& Source) {
  if (&Source == this) return;
  ActivationAddSubtract = Source.ActivationAddSubtract;
  ActivationIndicatorFirstSeries = Source.ActivationIndicatorFirstSeries;
  ActivationIndicatorName = Source.ActivationIndicatorName;
  ActivationIndicatorOperator = Source.ActivationIndicatorOperator;
  ActivationIndicatorSecondSeries = Source.ActivationIndicatorSecondSeries;
  ActivationPriceLevel = Source.ActivationPriceLevel;
  ActivationPriceLevelAdd = Source.ActivationPriceLevelAdd;
  ActivationProfitLevel = Source.ActivationProfitLevel;
  ActivationTimeLength = Source.ActivationTimeLength;
  ActivationIncludeBrokerage = Source.ActivationIncludeBrokerage;
  ActivationType = Source.ActivationType;
  ExitDetail = Source.ExitDetail;
  StopType = Source.StopType;
  StopVersion = Source.StopVersion;
  ValueCount = Source.ValueCount;
}

const TPriceBar* TSystemStop::Today(const TPriceBarArray& Prices, int Index) {
  if (Index < 0 || static_cast<std::size_t>(Index) >= Prices.size()) return nullptr;
  return &Prices[static_cast<std::size_t>(Index)];
}

double TSystemStop::Value(const TStopData& Data, int Index) {
  return Index >= 0 && static_cast<std::size_t>(Index) < Data.Values.size() ? Data.Values[static_cast<std::size_t>(Index)]
                                                                           : 0.0;
}

void TSystemStop::SetValue(TStopData& Data, int Index, double V) {
  if (Index < 0) return;
  if (static_cast<std::size_t>(Index) >= Data.Values.size()) Data.Values.resize(static_cast<std::size_t>(Index) + 1);
  Data.Values[static_cast<std::size_t>(Index)] = V;
}

bool TSystemStop::CheckActivation(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) {
  const TPriceBar* bar = Today(Prices, Index);
  if (!bar) return false;
  const double E = Trade.EntryPrice;
  const double Q = Trade.SharesBought;
  const double B = Trade.Brokerage;
  bool result = false;
  // Per cent of profit at a price, counting brokerage when asked.
  auto profitPercent = [&](double price) {
    if (ActivationIncludeBrokerage) {
      const double K = Q * E + 2 * B;
      const double V = Q * price - 2 * B;
      if (K == 0) return 0.0;
      return Trade.Long ? (V - K) / K * 100 : (K - V) / K * 100;
    }
    const double K = Q * E;
    if (K == 0) return 0.0;
    return Trade.Long ? (Q * price - K) / K * 100 : (K - Q * price) / K * 100;
  };
  switch (ActivationType) {
    case atImmediate: result = true; break;
    case atPriceLevel: {
      const double P = ActivationPriceLevelAdd ? E + E * ActivationPriceLevel / 100 : E - E * ActivationPriceLevel / 100;
      if (Trade.Long)
        result = ActivationAddSubtract == 0 ? bar->High > P : bar->Close > P;
      else
        result = ActivationAddSubtract == 0 ? bar->Low < P : bar->Close < P;
      break;
    }
    case atProfitLevel:
      result = profitPercent(Trade.Long ? bar->High : bar->Low) >= ActivationProfitLevel;
      break;
    case atLossLevel:
      result = profitPercent(Trade.Long ? bar->Low : bar->High) <= -ActivationProfitLevel;
      break;
    case atTime: result = ActivationTimeLength <= 0 || Trade.DaysHeld >= ActivationTimeLength; break;
    default: result = false;
  }
  if (result) SetValue(Data, 1, bar->Date);
  return result;
}

bool TSystemStop::CheckStop(TSystemTrade&, TStopData&, const TPriceBarArray&, int) { return false; }
int TSystemStop::GetLookbackBars(const TSystemTrade*) const { return 1; }
void TSystemStop::InitialiseForTrade(TSystemTrade&, TStopData&, const TPriceBarArray&, int) {}
std::string TSystemStop::GetParamValue(const std::string& Name) const {
  return TStopParams(GetParamsAsString()).Text(Name);
}

bool TSystemStop::GapTest(const TSystemTrade& Trade, const TPriceBar& Bar, double Level, bool Target) {
  if (Target) return Trade.Long ? Bar.Open >= Level : Bar.Open <= Level;
  return Trade.Long ? Bar.Open <= Level : Bar.Open >= Level;
}

bool TSystemStop::RangeTest(const TSystemTrade& Trade, const TPriceBar& Bar, double Level, bool Target) {
  if (Target) return Trade.Long ? Bar.High >= Level : Bar.Low <= Level;
  return Trade.Long ? Bar.Low <= Level : Bar.High >= Level;
}

bool TSystemStop::StandardCheck(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index,
                                bool Target) {
  const TPriceBar* bar = Today(Prices, Index);
  if (!bar) return false;
  if (Value(Data, 2) == bar->Date) return false;
  const double level = Value(Data, 0);
  const bool entryDay = bar->Date == Trade.EntryData.TradeDate;
  if (!entryDay && GapTest(Trade, *bar, level, Target)) {
    Trade.ExitPrice = bar->Open;
    Trade.ExitAtOpen = true;
    return true;
  }
  const bool enteredAtClose = entryDay && Trade.EntryData.PriceField == mdfLast;
  if (!enteredAtClose && RangeTest(Trade, *bar, level, Target)) {
    Trade.ExitPrice = level;
    return true;
  }
  SetValue(Data, 2, bar->Date);
  return false;
}

std::string TSystemStop::ActivationTypeAsString() const {
  std::string text = ActivationTypeName(ActivationType);
  switch (ActivationType) {
    case atPriceLevel:
      text += " (Entry Price " + std::string(ActivationPriceLevelAdd ? "+ " : "- ") +
              FormatFloat("0.###", ActivationPriceLevel, Dot()) + "%)";
      break;
    case atProfitLevel:
    case atLossLevel:
      text += " (" + FormatFloat("0.##", ActivationProfitLevel, Dot()) + "%" +
              (ActivationIncludeBrokerage ? " Including Brokerage)" : " Excluding Brokerage)");
      break;
    case atTime: text += " (Activate after " + IntToStr(ActivationTimeLength) + " Bars)"; break;
    default: break;
  }
  return text;
}

void TSystemStop::SaveToFiler(TObjectFilerObject& Object) const {
  Object.WriteInteger("ActivationType", ActivationType);
  Object.WriteInteger("ActivationAddSubtract", ActivationAddSubtract);
  Object.WriteString("ActivationTypeAsString", ActivationTypeAsString());
  Object.WriteBoolean("ActivationPriceLevelAdd", ActivationPriceLevelAdd);
  Object.WriteFloat("ActivationPriceLevel", ActivationPriceLevel);
  Object.WriteInteger("StopType", StopType);
  Object.WriteFloat("ActivationProfitLevel", ActivationProfitLevel);
  Object.WriteInteger("ActivationTimeLength", ActivationTimeLength);
  Object.WriteString("ActivationIndicatorName", ActivationIndicatorName);
  Object.WriteString("ActivationIndicatorFirstSeries", ActivationIndicatorFirstSeries);
  Object.WriteInteger("ActivationIndicatorOperator", ActivationIndicatorOperator);
  Object.WriteString("ActivationIndicatorSecondSeries", ActivationIndicatorSecondSeries);
  Object.WriteBoolean("ActivationIncludeBrokerage", ActivationIncludeBrokerage);
  Object.WriteFloat("StopVersion", StopVersion);
  Object.WriteString("ParamsAsString", GetParamsAsString());
}

void TSystemStop::LoadFromFiler(const TObjectFilerObject& Object) {
  // -1 names no activation type: such a stop never activates.
  ActivationType = static_cast<std::uint8_t>(Object.ReadInteger("ActivationType", -1));
  ActivationAddSubtract = Object.ReadInteger("ActivationAddSubtract", 0);
  ActivationPriceLevelAdd = Object.ReadBoolean("ActivationPriceLevelAdd", false);
  ActivationPriceLevel = Object.ReadFloat("ActivationPriceLevel", 0);
  ActivationProfitLevel = Object.ReadFloat("ActivationProfitLevel", 0);
  ActivationIncludeBrokerage = Object.ReadBoolean("ActivationIncludeBrokerage", false);
  ActivationTimeLength = Object.ReadInteger("ActivationTimeLength", 1);
  StopVersion = Object.ReadFloat("StopVersion", 0);
  if (StopVersion < 1.0) {
    // Older versions meant other things by the activation; the version stays
    // so the stop is still shown as old.
    if (ActivationType == atPriceLevel) {
      const bool wasAbove = ActivationPriceLevelAdd;
      ActivationType = wasAbove ? atProfitLevel : atImmediate;
      ActivationProfitLevel = wasAbove ? ActivationPriceLevel : 0;
      ActivationAddSubtract = 0;
      ActivationPriceLevelAdd = false;
      ActivationPriceLevel = 0;
      ActivationIncludeBrokerage = false;
    } else if (ActivationType == atProfitLevel) {
      ActivationIncludeBrokerage = true;
    }
  }
  ActivationIndicatorName = Object.ReadString("ActivationIndicatorName", std::string());
  ActivationIndicatorFirstSeries = Object.ReadString("ActivationIndicatorFirstSeries", std::string());
  ActivationIndicatorOperator = static_cast<std::uint8_t>(Object.ReadInteger("ActivationIndicatorOperator", -1));
  ActivationIndicatorSecondSeries = Object.ReadString("ActivationIndicatorSecondSeries", std::string());
  SetParamsAsString(Object.ReadString("ParamsAsString", std::string()));
}

// ---------------------------------------------------------------------------
// TSystemStopList

void TSystemStopList::RegisterStopKind(std::uint8_t Code, TSystemStopCreator Creator) {
  if (!Creator) return;
  StopKinds().emplace(Code, std::move(Creator));
}

bool TSystemStopList::IsStopKindRegistered(int Code) {
  return Code >= 0 && Code <= 255 && StopKinds().count(static_cast<std::uint8_t>(Code)) > 0;
}

void TSystemStopList::AssignClones(const TSystemStopList& Other) {
  const int count = Other.Count();  // a list may be given itself
  for (int i = 0; i < count; ++i) Add(Other.GetItem(i)->Clone());
}

std::string TSystemStopList::GetIndicatorKeys() const {
  std::string keys;
  for (int i = 0; i < Count(); ++i) keys += GetItem(i)->GetIndicatorKey();
  return keys;
}

int TSystemStopList::AddNewStop(int Code) {
  std::unique_ptr<TSystemStop> stop;
  if (IsStopKindRegistered(Code)) stop = StopKinds().at(static_cast<std::uint8_t>(Code))(static_cast<std::uint8_t>(Code));
  if (!stop) throw ESystemStopError("Error: Unsupported stop type [" + StopTypeName(Code) + "]");
  stop->StopType = static_cast<std::uint8_t>(Code);
  return Add(std::move(stop));
}

void TSystemStopList::LoadFromFiler(const TObjectFilerObject& Object) {
  for (int i = 0; i < Object.Objects().Count(); ++i) {
    const TObjectFilerObject& child = *Object.Objects().GetItem(i);
    const int at = AddNewStop(child.ReadInteger("StopType", -1));
    GetItem(at)->LoadFromFiler(child);
  }
}

void TSystemStopList::SaveToFiler(TObjectFilerObject& Object) const {
  for (int i = 0; i < Count(); ++i) {
    auto child = std::make_unique<TObjectFilerObject>("SystemStopItem");
    GetItem(i)->SaveToFiler(*child);
    Object.Objects().Add(std::move(child));
  }
}

void TSystemStopList::InitialiseTradeStops(TSystemTrade& Trade, const TPriceBarArray& Prices, int Index) const {
  Trade.StopDataList.Clear();
  for (int i = 0; i < Count(); ++i) Trade.StopDataList.Add(std::make_unique<TStopData>(GetItem(i)->StopType, GetItem(i)->ValueCount));
  for (int i = 0; i < Count(); ++i) GetItem(i)->InitialiseForTrade(Trade, *Trade.StopDataList.GetItem(i), Prices, Index);
}

bool TSystemStopList::CheckTradeStops(TSystemTrade& Trade, const TPriceBarArray& Prices, int Index,
                                      std::string& ExitReason) const {
  // A trade read from a file may hold fewer states than the strategy has stops.
  const int count = std::min(Count(), Trade.StopDataList.Count());
  for (int i = 0; i < count; ++i) {
    TStopData& data = *Trade.StopDataList.GetItem(i);
    if (!data.Active) data.Active = GetItem(i)->CheckActivation(Trade, data, Prices, Index);
  }
  for (int i = 0; i < count; ++i) {
    TStopData& data = *Trade.StopDataList.GetItem(i);
    TSystemStop& stop = *GetItem(i);
    if (data.Active && stop.CheckStop(Trade, data, Prices, Index)) {
      ExitReason = StopTypeName(stop.StopType) + " " + stop.ExitDetail;
      return true;
    }
  }
  return false;
}

void TSystemStopList::LoadFromFile(const std::string& Path) {
  TObjectFiler filer;
  if (!LoadBacktestDocument(filer, Path)) return;
  TSystemStopList fresh;
  if (const TObjectFilerObject* stops = filer.Objects().FindByName("SystemStops")) fresh.LoadFromFiler(*stops);
  Swap(fresh);
}

void TSystemStopList::SaveToFile(const std::string& Path) const {
  TObjectFiler filer;
  filer.SetFileType(ScannerFileKindName(7));
  filer.SetVersion(1.0);
  SaveToFiler(*filer.GetObject("SystemStops"));
  filer.SaveToFile(Path);
}

std::string TSystemStopList::FilePath(const std::string& Name) { return ScannerFilePath(Name, "System Stops", ".stp"); }

bool LoadBacktestDocument(TObjectFiler& Filer, const std::string& Path) {
  std::error_code ec;
  if (!std::filesystem::exists(Path, ec)) return false;
  if (!LoadScannerDocument(Filer, Path)) {
    const std::string why = Filer.LoadError().empty() ? std::string("it is not a document") : Filer.LoadError();
    throw EBacktestFileError("The file \"" + Path + "\" could not be read: " + why + ".");
  }
  return true;
}

}  // namespace mivo
