#include "backtest/SystemTrades.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <new>

#include "backtest/TradingSystems.h"
#include "core/GeneralUtils.h"

namespace mivo {

namespace {

void SavePriceData(TObjectFilerObject& o, const std::string& prefix, const TTradePriceData& d) {
  o.WriteFloat(prefix + "TradeDate", d.TradeDate);
  o.WriteFloat(prefix + "Open", d.Open);
  o.WriteFloat(prefix + "High", d.High);
  o.WriteFloat(prefix + "Low", d.Low);
  o.WriteFloat(prefix + "Close", d.Close);
  o.WriteFloat(prefix + "BidPrice", d.BidPrice);
  o.WriteFloat(prefix + "AskPrice", d.AskPrice);
  o.WriteInt64(prefix + "Volume", d.Volume);
  o.WriteInt64(prefix + "OpenInterest", d.OpenInterest);
}

void LoadPriceData(const TObjectFilerObject& o, const std::string& prefix, TTradePriceData& d) {
  d.TradeDate = o.ReadFloat(prefix + "TradeDate", 0);
  d.Open = o.ReadFloat(prefix + "Open", 0);
  d.High = o.ReadFloat(prefix + "High", 0);
  d.Low = o.ReadFloat(prefix + "Low", 0);
  d.Close = o.ReadFloat(prefix + "Close", 0);
  d.BidPrice = o.ReadFloat(prefix + "BidPrice", 0);
  d.AskPrice = o.ReadFloat(prefix + "AskPrice", 0);
  d.Volume = o.ReadInt64(prefix + "Volume", 0);
  d.OpenInterest = o.ReadInt64(prefix + "OpenInterest", 0);
}

const TObjectFilerObject& ChildOrEmpty(const TObjectFilerObject& parent, const char* name) {
  static const TObjectFilerObject empty;
  const TObjectFilerObject* child = parent.Objects().FindByName(name);
  return child ? *child : empty;
}

// Under the address sanitizer every trade is its own allocation, so that a
// use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define MIVO_TRADE_SLOTS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIVO_TRADE_SLOTS 0
#endif
#endif
#ifndef MIVO_TRADE_SLOTS
#define MIVO_TRADE_SLOTS 1
#endif

#if MIVO_TRADE_SLOTS
// Slots for trades in blocks small enough to stay in the heap (not mapped
// one by one); a free slot holds the next free one. Trades are made on a
// run's worker and freed wherever the test goes, hence the lock.
class TTradeSlots {
public:
  void* Take() {
    std::lock_guard<std::mutex> g(lock_);
    if (!free_) Grow();
    TFree* slot = free_;
    free_ = slot->Next;
    ++live_;
    return slot;
  }
  void Give(void* Slot) {
    std::lock_guard<std::mutex> g(lock_);
    auto* slot = static_cast<TFree*>(Slot);
    slot->Next = free_;
    free_ = slot;
    // The last trade gone: the blocks go back in one go.
    if (--live_ == 0) {
      for (void* block : blocks_) std::free(block);
      blocks_.clear();
      free_ = nullptr;
    }
  }

private:
  struct TFree {
    TFree* Next;
  };
  static constexpr std::size_t kSlot =
      (sizeof(TSystemTrade) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
  static constexpr std::size_t kPerBlock = std::max<std::size_t>(1, 96 * 1024 / kSlot);
  void Grow() {
    char* block = static_cast<char*>(std::malloc(kSlot * kPerBlock));
    if (!block) throw std::bad_alloc();
    blocks_.push_back(block);
    for (std::size_t i = kPerBlock; i-- > 0;) {
      auto* slot = reinterpret_cast<TFree*>(block + i * kSlot);
      slot->Next = free_;
      free_ = slot;
    }
  }
  std::mutex lock_;
  std::vector<void*> blocks_;
  TFree* free_ = nullptr;
  std::size_t live_ = 0;
};

// Never destroyed: a trade may still be freed while the program exits.
TTradeSlots& TradeSlots() {
  static TTradeSlots* slots = new TTradeSlots;
  return *slots;
}
#endif

}  // namespace

void* TSystemTrade::operator new(std::size_t Size) {
#if MIVO_TRADE_SLOTS
  if (Size == sizeof(TSystemTrade)) return TradeSlots().Take();
#endif
  return ::operator new(Size);
}

void TSystemTrade::operator delete(void* Trade, [[maybe_unused]] std::size_t Size) noexcept {
  if (!Trade) return;
#if MIVO_TRADE_SLOTS
  if (Size == sizeof(TSystemTrade)) {
    TradeSlots().Give(Trade);
    return;
  }
#endif
  // The unsized form: clang leaves sized deallocation off by default.
  ::operator delete(Trade);
}

double OffsetPrice(double price, const TSystemActionItem& action, double pointSize) {
  if (action.Points == 0) return price;
  double offset;
  switch (action.PointType) {
    case 0: offset = action.Points * 0.01; break;
    case 2: offset = price * action.Points / 100; break;
    default: offset = action.Points * pointSize; break;
  }
  return action.PointsDirection != 0 ? price - offset : price + offset;
}

void TTradePriceData::Assign(const TPriceBar& Bar, TDateTime Date) {
  TradeDate = Date;
  Open = Bar.Open;
  High = Bar.High;
  Low = Bar.Low;
  Close = Bar.Close;
  BidPrice = Bar.Bid;
  AskPrice = Bar.Ask;
  Volume = Bar.Volume;
  OpenInterest = Bar.OpenInterest;
}

std::string TTradeInfo::Text(const TFormatSettings& Fs) const {
  return ValueSet ? FormatFloat("0.0000", Value, Fs) : std::string();
}

// ---------------------------------------------------------------------------
// TSystemTrade

double TSystemTrade::GetEntryValue(bool IncludeCosts) const {
  double value = SharesBought * EntryPrice;
  if (IncludeCosts) value += (ExitPrice != 0 ? 2 : 1) * Brokerage;
  return value;
}

// A price rounded to cents the way it is shown. Away from a half cent the
// nearest whole number of cents over 100 is that same double (the division
// is correctly rounded, as reading the text is), without the text.
double RoundToCents(double Price) {
  const double cents = Price * 100;
  if (std::fabs(cents) < 1e9) {  // an ulp of the product stays far below the 1e-6 margin
    const double fraction = cents - std::floor(cents);
    if (std::fabs(fraction - 0.5) > 1e-6) return std::round(cents) / 100;
  }
  const TFormatSettings& dot = TFormatSettings::Invariant();
  return StrToFloat(FormatFloat("0.00", Price, dot), dot);
}

double TSystemTrade::GetProfitAt(double Price) const {
  // Rounded to cents the way a price is shown, before anything is subtracted.
  const double rounded = RoundToCents(Price);
  const double move = Long ? rounded - EntryPrice : EntryPrice - rounded;
  return move * SharesBought - 2 * Brokerage;
}

double TSystemTrade::GetNetProfit() const {
  return ExitData.TradeDate >= EntryData.TradeDate ? GetProfitAt(ExitPrice) : GetProfitAt(CurrentClose);
}

double TSystemTrade::GetProfitPercent() const {
  const double cost = SharesBought * EntryPrice + 2 * Brokerage;
  return cost == 0 ? 0.0 : GetNetProfit() / cost;
}

void TSystemTrade::UpdateExcursion(const TPriceBar& Bar, std::uint8_t EntryPriceField, std::uint8_t ExitPriceField) {
  if (ExitData.TradeDate == 0 && CurrentDate != Bar.Date) ++DaysHeld;
  CurrentDate = Bar.Date;
  CurrentClose = Bar.Close;
  if (Bar.Date == EntryData.TradeDate && EntryPriceField == mdfLast) return;
  if (Bar.Date == ExitData.TradeDate && (ExitPriceField == mdfFirst || ExitAtOpen)) {
    const double atOpen = GetProfitAt(Bar.Open);
    MinProfit = std::min(MinProfit, atOpen);
    MaxProfit = std::max(MaxProfit, atOpen);
    return;
  }
  const bool exitDay = Bar.Date == ExitData.TradeDate;
  if (Long) {
    MinProfit = std::min(MinProfit, GetProfitAt(Bar.Low));
    MaxProfit = std::max(MaxProfit, GetProfitAt(exitDay ? ExitPrice : Bar.High));
  } else {
    MinProfit = std::min(MinProfit, GetProfitAt(Bar.High));
    MaxProfit = std::max(MaxProfit, GetProfitAt(exitDay ? ExitPrice : Bar.Low));
  }
}

void TSystemTrade::CloseTrade(const TPriceBar& Bar, const std::string& ExitTypeText, bool ComputePrice,
                              const TSystemActionItem& ExitAction, double BrokerageAmount, TDateTime Day) {
  if (ExitData.TradeDate == 0) ExitData.Assign(Bar, Day);
  double price = ExitPrice;
  if (ComputePrice) {
    switch (ExitAction.PriceField) {
      case mdfHigh: price = ExitData.High; break;
      case mdfLow: price = ExitData.Low; break;
      case mdfFirst: price = ExitData.Open; break;
      default: price = ExitData.Close; break;
    }
    price = OffsetPrice(price, ExitAction, PointSize);
  }
  if (price > Bar.High) price = Bar.High;
  if (price < Bar.Low) price = Bar.Low;
  ExitPrice = price;
  UpdateExcursion(Bar, ExitAction.PriceField, ExitAction.PriceField);
  ExitType = ExitTypeText;
  Brokerage = BrokerageAmount;
  Profit = GetProfitAt(ExitPrice);
  ActiveStopList.Clear();
}

void TSystemTrade::AddWaveInfo(const TWavePoints& Points) {
  WavePoints = Points;
  const bool five = Points.size() >= 5;
  const TWavePoint p4 = five ? Points[4] : TWavePoint{};
  auto add = [&](const char* name, double value, bool set) {
    TradeInfoList.Add(std::make_unique<TTradeInfo>(name, set ? value : 0, set));
  };
  add("Volatility Value", p4.VolatilityValue, five);
  add("Area Value", p4.AreaValue, five);
  add("Total Value", p4.VolatilityValue + p4.AreaValue, five);
  add("Wave 4 Ret/Ext", p4.RetExtRatio, five);
  add("Wave 4 Complex", p4.ComplexCount, five);
  const bool six = Points.size() >= 6;
  add("Wave 5 Ret/Ext", six ? Points[5].RetExtRatio : 0, six);
}

std::string TSystemTrade::GetDisplayText(TMivoDisplayField Field, const TFormatSettings& Fs) const {
  const bool exited = ExitData.TradeDate != 0;
  const double base = std::max(1.0, GetEntryValue(true));
  switch (Field) {
    case mdfTradeNo: return IntToStr(TradeNumber);
    case mdfSymbol: return Security.Symbol;
    case mdfEntryDate: return DateToStrDef(EntryData.TradeDate, {}, Fs);
    case mdfTradeDirection: return Long ? "Long" : "Short";
    case mdfEntryPrice: return FormatFloat("0.00", EntryPrice, Fs);
    case mdfTranCount: return IntToStr(SharesBought);
    case mdfLast: return FormatFloat("0.00", CurrentClose, Fs);
    case mdfMAE: return FormatFloat("0.00", MinProfit, Fs);
    case mdfMFE: return FormatFloat("0.00", MaxProfit, Fs);
    case mdfMAEPercent: return FormatFloat("0.00", 100 * MinProfit / base, Fs) + "%";
    case mdfMFEPercent: return FormatFloat("0.00", 100 * MaxProfit / base, Fs) + "%";
    case mdfExitDate: return DateToStrDef(ExitData.TradeDate, {}, Fs);
    case mdfExitPrice: return exited ? FormatFloat("0.00", ExitPrice, Fs) : std::string();
    case mdfExitType: return ExitType;
    case mdfRealisedProfit: return exited ? FormatFloat("0.00", Profit, Fs) : std::string();
    case mdfProfitPercent: {
      if (!exited) return std::string();
      const double percent = std::trunc(Profit * 100) / std::trunc(base * 100) * 100;
      return FormatFloat("0.00", percent, Fs) + "%";
    }
    default: return std::string();
  }
}

void TSystemTrade::SaveToFiler(TObjectFilerObject& o) const {
  o.WriteFloat("Brokerage", Brokerage);
  o.WriteString("ChartIndicators", ChartIndicators);
  o.WriteFloat("CurrentValue", CurrentValue);
  o.WriteFloat("CurrentDate", CurrentDate);
  o.WriteFloat("CurrentClose", CurrentClose);
  o.WriteBoolean("FExitAtOpen", ExitAtOpen);
  o.WriteFloat("EntryPrice ", EntryPrice);
  o.WriteString("EntryType", EntryType);
  o.WriteFloat("ExitPrice", ExitPrice);
  o.WriteBoolean("ExitTriggered", ExitTriggered);
  o.WriteString("ExitType", ExitType);
  o.WriteBoolean("Long", Long);
  o.WriteFloat("MaxProfit", MaxProfit);
  o.WriteFloat("MinProfit", MinProfit);
  o.WriteFloat("Profit", Profit);
  o.WriteFloat("PointSize", PointSize);
  o.WriteFloat("PointValue", PointValue);
  o.WriteString("PointCurrency", PointCurrency);
  o.WriteInteger("SharesBought", SharesBought);
  o.WriteInteger("TradeNumber", TradeNumber);
  o.WriteString("Symbol", Security.Symbol);
  o.WriteString("Exchange", Security.Exchange);
  o.WriteInteger("Occurrence", Security.Occurrence);
  o.WriteString("Instrument", Security.Instrument);
  SavePriceData(o, "EntryData", EntryData);
  SavePriceData(o, "ExitData", ExitData);
  SaveWavePoints(o, WavePoints);
  ActiveStopList.SaveToFiler(*o.GetObject("ActiveStopList"));
  TObjectFilerObject& infos = *o.GetObject("TradeInfoList");
  for (int i = 0; i < TradeInfoList.Count(); ++i) {
    const TTradeInfo& info = *TradeInfoList.GetItem(i);
    auto child = std::make_unique<TObjectFilerObject>("TradeInfoList");
    child->WriteString("InfoName", info.InfoName);
    child->WriteFloat("Value", info.Value);
    child->WriteBoolean("ValueSet", info.ValueSet);
    infos.Objects().Add(std::move(child));
  }
  StopDataList.SaveToFiler(*o.GetObject("StopDataList"));
}

void TSystemTrade::LoadFromFiler(const TObjectFilerObject& o) {
  Brokerage = o.ReadFloat("Brokerage", 0);
  ChartIndicators = o.ReadString("ChartIndicators", std::string());
  CurrentValue = o.ReadFloat("CurrentValue", 0);
  CurrentDate = o.ReadFloat("CurrentDate", 0);
  CurrentClose = o.ReadFloat("CurrentClose", 0);
  ExitAtOpen = o.ReadBoolean("FExitAtOpen", false);
  EntryPrice = o.ReadFloat("EntryPrice ", 0);
  EntryType = o.ReadString("EntryType", std::string());
  ExitPrice = o.ReadFloat("ExitPrice", 0);
  ExitTriggered = o.ReadBoolean("ExitTriggered", false);
  ExitType = o.ReadString("ExitType", std::string());
  Long = o.ReadBoolean("Long", true);
  MaxProfit = o.ReadFloat("MaxProfit", 0);
  MinProfit = o.ReadFloat("MinProfit", 0);
  Profit = o.ReadFloat("Profit", 0);
  PointSize = o.ReadFloat("PointSize", 0);
  PointValue = o.ReadFloat("PointValue", 0);
  PointCurrency = o.ReadString("PointCurrency", std::string());
  SharesBought = o.ReadInteger("SharesBought", 0);
  TradeNumber = o.ReadInteger("TradeNumber", 0);
  Security.Symbol = o.ReadString("Symbol", std::string());
  Security.Exchange = o.ReadString("Exchange", std::string());
  Security.Occurrence = o.ReadInteger("Occurrence", 0);
  Security.Instrument = o.ReadString("Instrument", std::string());
  LoadPriceData(o, "EntryData", EntryData);
  LoadPriceData(o, "ExitData", ExitData);
  LoadWavePoints(o, WavePoints);
  ActiveStopList.Clear();
  ActiveStopList.LoadFromFiler(ChildOrEmpty(o, "ActiveStopList"));
  TradeInfoList.Clear();
  const TObjectFilerObject& infos = ChildOrEmpty(o, "TradeInfoList");
  for (int i = 0; i < infos.Objects().Count(); ++i) {
    const TObjectFilerObject& child = *infos.Objects().GetItem(i);
    TradeInfoList.Add(std::make_unique<TTradeInfo>(child.ReadString("InfoName", std::string()),
                                                   child.ReadFloat("Value", 0), child.ReadBoolean("ValueSet", false)));
  }
  StopDataList.Clear();
  StopDataList.LoadFromFiler(ChildOrEmpty(o, "StopDataList"));
}

// ---------------------------------------------------------------------------
// TSystemTradeList

int TSystemTradeList::Add(TSystemTrade* Trade) {
  items_.push_back(Trade);
  return Count() - 1;
}

TSystemTrade* TSystemTradeList::GetItem(int Index) const {
  CheckListIndex(Index, Count());
  return items_[static_cast<std::size_t>(Index)];
}

void TSystemTradeList::Remove(TSystemTrade* Trade) {
  const auto at = std::find(items_.begin(), items_.end(), Trade);
  if (at == items_.end()) return;
  items_.erase(at);
  if (owns_) delete Trade;
}

std::unique_ptr<TSystemTrade> TSystemTradeList::Release(TSystemTrade* Trade) {
  const auto at = std::find(items_.begin(), items_.end(), Trade);
  if (at == items_.end()) return nullptr;
  items_.erase(at);
  return std::unique_ptr<TSystemTrade>(Trade);
}

void TSystemTradeList::Clear() {
  std::vector<TSystemTrade*> items;
  items.swap(items_);
  if (owns_)
    for (TSystemTrade* t : items) delete t;
}

int TSystemTradeList::IndexOfSymbol(const TSymbolRec& Symbol) const {
  for (int i = 0; i < Count(); ++i) {
    const TSymbolRec& s = items_[static_cast<std::size_t>(i)]->Security;
    if (s.Symbol == Symbol.Symbol && s.Exchange == Symbol.Exchange && s.Occurrence == Symbol.Occurrence) return i;
  }
  return -1;
}

int TSystemTradeList::IndexOfTradeNumber(std::int32_t Number) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)]->TradeNumber == Number) return i;
  return -1;
}

TSystemTrade* TSystemTradeList::FindByTradeNumber(std::int32_t Number) const {
  const int at = IndexOfTradeNumber(Number);
  return at < 0 ? nullptr : items_[static_cast<std::size_t>(at)];
}

void TSystemTradeList::SaveToFiler(TObjectFilerObject& Object) const {
  auto list = std::make_unique<TObjectFilerObject>("SystemTradeList");
  for (const TSystemTrade* t : items_) {
    auto child = std::make_unique<TObjectFilerObject>("SystemTrade");
    t->SaveToFiler(*child);
    list->Objects().Add(std::move(child));
  }
  Object.Objects().Add(std::move(list));
}

void TSystemTradeList::LoadFromFiler(const TObjectFilerObject& Object) {
  const TObjectFilerObject* list = Object.Objects().FindByName("SystemTradeList");
  // A list that does not own its trades has nowhere to keep new ones.
  if (!list || !owns_) return;
  for (int i = 0; i < list->Objects().Count(); ++i) {
    auto trade = std::make_unique<TSystemTrade>();
    trade->LoadFromFiler(*list->Objects().GetItem(i));
    Add(std::move(trade));
  }
}

std::string CsvField(const std::string& Text) {
  if (Text.find_first_of(",\"\r\n") == std::string::npos) return Text;
  std::string quoted = "\"";
  for (char c : Text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace mivo
