#include "options/OptionChain.h"

#include <algorithm>
#include <cmath>

#include "base/Colors.h"
#include "base/Formatting.h"
#include "options/OptionModelUnit.h"
#include "options/UnderlyingAsset.h"

namespace mivo {

const char* const FilterNames[kFilterNameCount] = {
    "OptionType",  "Strike",      "Bid",         "Ask",          "Last",        "AssetLast",   "Volume",
    "OpenInt",     "HasTraded",   "ExpiryGreater", "ExpiryLess", "ModelIV",     "BidIV",       "AskIV",
    "ModelIVHist", "Percentile",  "Delta",       "Gamma",        "Theta",       "Vega",        "ModelPrice",
    "ModelLast",   "ITM",         "OTM",         "ATM",          "StrikeUp",    "StrikeDown",  "MaxStrikeInc",
    "MinStrikeInc", "TradeDelta", "TradeGamma",  "TradeCost",    "TradeRisk",   "BuySell",     "CalendarMin",
    "CalendarMax", "NearIVHigher", "NearIVLower", "AssetVolume", "PercentToDouble"};

std::uint8_t FilterKindOfName(const std::string& Name) {
  for (int i = 0; i < kFilterNameCount; ++i)
    if (Name == FilterNames[i]) return static_cast<std::uint8_t>(i + 1);
  return 0;
}

namespace {
// Through the five-decimal text and back, so equality means what the user typed.
double RoundedToFiveDecimals(double x) {
  return StrToFloatDef(FormatFloat("0.00000", x, TFormatSettings::Invariant()), x, TFormatSettings::Invariant());
}

int Sign(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

std::string Text(const std::string& format, double value) { return FormatFloat(format, value); }
}  // namespace

bool FilterCompare(std::int32_t Operator, double Bound, double Value) {
  switch (Operator) {
    case 1: return Value > Bound;
    case 2: return Value >= Bound;
    case 3: return Value < Bound;
    case 4: return Value <= Bound;
    case 5: return RoundedToFiveDecimals(Value) == Bound;
    case 6: return std::fabs(Value) <= Bound;
    default: return true;
  }
}

std::string MonthYearName(TDateTime Date) { return FormatDateTime("mmm yy", Date); }

// --- TOptionBase ----------------------------------------------------------------------------

TOptionBase::TOptionBase() { ClearPricingResult(Values); }

TOptionBase::TOptionBase(const TSymbolRec& Rec, TDateTime Date) : TOptionBase() {
  Symbol = Rec.Symbol;
  Exchange = Rec.Exchange;
  Occurrence = Rec.Occurrence;
  Refresh(DayNumber(Date));  // the base's own: a descendant refreshes again once it is built
}

std::string TOptionBase::GetMoneyTypeText() const {
  switch (MoneyType) {
    case mtInTheMoney: return "ITM";
    case mtAtTheMoney: return "ATM";
    case mtOutTheMoney: return "OTM";
    default: return "-";
  }
}

std::string TOptionBase::GetOptionTypeText() const { return OptionTypeName(OptionType); }

void TOptionBase::GetSymbolRec(TSymbolRec& Rec) const {
  ClearSymbolRec(Rec);
  Rec.Symbol = Symbol;
  Rec.Exchange = Exchange;
  Rec.Occurrence = Occurrence;
  Rec.Instrument = "Option";
  Rec.Description = Description;
}

double TOptionBase::GetModelValue() const {
  if (OptionType == otCall) return Values.CallPrice;
  if (OptionType == otPut) return Values.PutPrice;
  return 0;
}

void TOptionBase::ClearQuote() {
  QuoteDate = 0;
  Bid = Ask = 0;
  NumBuyers = NumSellers = 0;
  First = High = Low = Last = 0;
  LastTradedDate = LastTradedTime = 0;
  Volume = 0;
  CumSalesValue = 0;
  IntrinsicValue = 0;
  OpenInterest = 0;
}

void TOptionBase::GetDisplayText(TMivoDisplayField Column, std::string& Text, double Scale) const {
  FormatDisplayText(DisplayFieldFormat(Column), Column, Text, Scale);
}

void TOptionBase::FormatDisplayText(const std::string& F, TMivoDisplayField Column, std::string& Out,
                                    double Scale) const {
  const double s = Scale == 0 ? 1 : Scale;
  auto percent = [&](double v) { Out = v > 0 ? Text(F, v * 100) : "-"; };
  auto shortDate = [&](TDateTime d) { Out = d == 0 ? "-" : DateToStr(d); };
  switch (Column) {
    case mdfRootProd: Out = Underlying.Symbol; break;
    case mdfSymbol: Out = Symbol; break;
    case mdfRootProdCode: Out = RootProdCode; break;
    case mdfDescription: Out = Description; break;
    case mdfAbbDesc: Out = AbbDesc; break;
    case mdfShortDesc: Out = ShortDesc; break;
    case mdfISIN: Out = ISIN; break;
    case mdfExTypeCode: Out = ExTypeCode; break;
    case mdfBroker: Out = Broker; break;
    case mdfVolatility: percent(Volatility); break;
    case mdfLastIV: percent(ImpliedVolatilities[ivLast]); break;
    case mdfMidIV: percent(ImpliedVolatilities[ivBidAsk]); break;
    case mdfBidIV: percent(ImpliedVolatilities[ivBid]); break;
    case mdfAskIV: percent(ImpliedVolatilities[ivAsk]); break;
    case mdfInstrument: Out = GetOptionTypeText(); break;
    case mdfMultiplier: Out = Text("0.##", Multiplier); break;
    case mdfExpiryDate:
      if (!F.empty()) Out = FormatDateTime(F, GetExpiryDate());
      else Out = GetExpiryDate() == 0 ? "" : DateToStr(GetExpiryDate());
      break;
    case mdfFirstActive: shortDate(FirstActive); break;
    case mdfLastActive: shortDate(LastActive); break;
    case mdfLastTradedDate: shortDate(LastTradedDate); break;
    case mdfLastTradedTime: Out = LastTradedTime == 0 ? "-" : TimeToStr(LastTradedTime); break;
    case mdfStrikePrice: Out = Text(F, Strike); break;
    case mdfBid: Out = Text(F, Bid * s); break;
    case mdfAsk: Out = Text(F, Ask * s); break;
    case mdfHigh: Out = Text(F, High * s); break;
    case mdfLow: Out = Text(F, Low * s); break;
    case mdfFirst: Out = Text(F, First * s); break;
    case mdfLast: Out = Text(F, Last * s); break;
    case mdfCumSalesValue: Out = Text(F, CumSalesValue); break;
    case mdfCumSalesVolume:
    case mdfVolume: Out = std::to_string(Volume); break;
    case mdfIntrinsicValue: Out = Text(F, GetIntrinsicValue()); break;
    case mdfNumSellers: Out = std::to_string(NumSellers); break;
    case mdfNumBuyers: Out = std::to_string(NumBuyers); break;
    case mdfOpenInt:
    case mdfOpenInterest: Out = std::to_string(OpenInterest); break;
    case mdfMoneyType: Out = GetMoneyTypeText(); break;
    case mdfChange: Out = Last != 0 && PrevClose != 0 ? Text(F, Last - PrevClose) : "-"; break;
    case mdfChangePercent:
      Out = Last != 0 && PrevClose != 0 ? Text(F, (Last - PrevClose) / PrevClose * 100) : "-";
      break;
    case mdfDelta: Out = Text(F, GetGreek(0)); break;
    case mdfVega: Out = Text(F, GetGreek(1)); break;
    case mdfGamma: Out = Text(F, GetGreek(2)); break;
    case mdfRho: Out = Text(F, GetGreek(3)); break;
    case mdfTheta: Out = Text(F, GetGreek(4)); break;
    case mdfModelPrice: Out = ModelPrice == -1 ? "-" : Text(F, ModelPrice); break;
    case mdfBidAsk: Out = Text("0.00", Bid) + "/" + Text("0.00", Ask); break;
    case mdfMid: Out = Text(F, GetMidPrice()); break;
    case mdfInterestRate: Out = Text(F, InterestRate * 100); break;
    case mdfVolatilityType:
      Out = Volatility > 0 && VolatilityTypeUsed <= vtManual ? VolatilityTypeNames[VolatilityTypeUsed] : "-";
      break;
    case mdfPercentToDouble: Out = GetPercentToDouble() != 0 ? Text(F, GetPercentToDouble()) : "-"; break;
    default: Out.clear(); break;
  }
}

bool TOptionBase::MatchesFilter(TFilter Filter, TUnderlyingAssetBase& Underlying) {
  auto c = [&](double x) { return FilterCompare(Filter.Operator, Filter.Value, x); };
  switch (Filter.Kind) {
    case 1:
      if (Filter.Value == 0) return true;
      if (Filter.Value == 1) return OptionType == otCall;
      if (Filter.Value == 2) return OptionType == otPut;
      return false;
    case 2: return c(Strike);
    case 3: return c(Bid);
    case 4: return c(Ask);
    case 5: return c(Last);
    case 7: return c(static_cast<double>(Volume));
    case 8: return c(OpenInterest);
    case 9: return c(Today() - LastTradedDate);
    case 10:
    case 11: return c(GetExpiryDate() - DayNumber(Today()));
    case 12:
    case 16: return c(Volatility);
    case 13: return c(Underlying.GetVolatilityOfType(*this, vtImplied, 0, iaAuto, ivBid));
    case 14: return c(Underlying.GetVolatilityOfType(*this, vtImplied, 0, iaAuto, ivAsk));
    case 15: return Volatility != -1 && c(Volatility);
    case 17: return c(GetGreek(0));
    case 18: return c(GetGreek(2));
    case 19: return c(GetGreek(4));
    case 20: return c(GetGreek(1));
    case 21: return c(GetModelValue());
    case 22: {
      double p;
      if (Filter.Addition == "Last") p = Last;
      else if (Filter.Addition == "Mid") p = GetMidPrice();
      else if (Filter.Addition == "Bid") p = Bid;
      else if (Filter.Addition == "Ask") p = Ask;
      else return true;
      const double model = GetModelValue();
      if (model == 0 || p <= 0) return false;
      const double x = (model - p) / p;
      // Operator 3 here asks for a model price below the market by more than the bound.
      if (Filter.Operator == 3) return x < 0 && std::fabs(x) > Filter.Value;
      return c(x);
    }
    case 23: return MoneyType == mtInTheMoney && c(MoneyDistance);
    case 24: return MoneyType == mtOutTheMoney && c(MoneyDistance);
    case 25: return Filter.Operator == 5 ? c(Strike) : c(MoneyDistance);
    default: return true;
  }
}

void TOptionBase::SetMoneyTypeText(const std::string& Text) {
  if (Text == "ATM") MoneyType = mtAtTheMoney;
  else if (Text == "ITM") MoneyType = mtInTheMoney;
  else if (Text == "OTM") MoneyType = mtOutTheMoney;
  else MoneyType = mtNone;
}

void TOptionBase::Assign(const TOptionBase& Source) {
  const bool highIV = IsMonthHighIV, lowIV = IsMonthLowIV, highVolume = IsMonthHighVolume,
             highOI = IsMonthHighOpenInterest;
  const TVolatilityType used = VolatilityTypeUsed;
  const TDateTime quoteTime = QuoteTime;
  const TImpliedAverageType autoType = const_cast<TOptionBase&>(Source).GetAutoAverageType();
  const double intrinsic = Source.GetIntrinsicValue();
  if (&Source != this) *this = Source;
  IsMonthHighIV = highIV;
  IsMonthLowIV = lowIV;
  IsMonthHighVolume = highVolume;
  IsMonthHighOpenInterest = highOI;
  VolatilityTypeUsed = used;
  QuoteTime = quoteTime;
  IntrinsicValue = intrinsic;
  AutoAverageType = autoType;
  HasData = Source.HasData;
}

void TOptionBase::Clear() {
  ExpiryDate = 0;
  Occurrence = 0;
  Strike = 0;
  Multiplier = 0;
  FirstActive = LastActive = 0;
  InterestRate = 0;
  QuoteRequestDate = 0;
  OptionType = otNone;
  ClearSymbolRec(Underlying);
  AbbDesc.clear();
  Description.clear();
  ExTypeCode.clear();
  ISIN.clear();
  RootProdCode.clear();
  ShortDesc.clear();
  Symbol.clear();
  ClearQuote();
  HasData = false;
}

double TOptionBase::GetPrice(int PriceType, int Side) const {
  double result = 0;
  switch (PriceType) {
    case 0: result = Last; break;
    case 1: result = ModelPrice; break;
    case 2: result = GetMidPrice(); break;
    case 3: result = GetNaturalPrice(Side); break;
    default: break;
  }
  if (result <= 0) result = std::round(ModelPrice * 100) / 100;
  return result;
}

double TOptionBase::GetMidPrice() const {
  if (Bid > 0 && Ask > 0) return (Bid + Ask) / 2;
  if (Bid > 0) return Bid;
  if (Ask > 0) return Ask;
  return 0;
}

double TOptionBase::GetNaturalPrice(int Side) const {
  double p = 0;
  if (Side == 1) p = Ask;
  else if (Side == 2) p = Bid;
  return p == 0 ? GetMidPrice() : p;
}

double TOptionBase::GetIntrinsicValue() const {
  if (OptionType == otCall && UnderlyingPrice >= Strike) return UnderlyingPrice - Strike;
  if (OptionType == otPut && UnderlyingPrice <= Strike) return Strike - UnderlyingPrice;
  return 0;
}

double TOptionBase::GetGreek(int Index) const {
  const bool call = OptionType == otCall;
  if (OptionType == otNone) return 0;
  switch (Index) {
    case 0: return call ? Values.CallDelta : Values.PutDelta;
    case 1: return call ? Values.CallVega : Values.PutVega;
    case 2: return call ? Values.CallGamma : Values.PutGamma;
    case 3: return call ? Values.CallRho : Values.PutRho;
    case 4: return call ? Values.CallTheta : Values.PutTheta;
    default: return 0;
  }
}

void TOptionBase::SetGreek(int Index, double Value) {
  if (OptionType == otNone) return;
  const bool call = OptionType == otCall;
  double* target = nullptr;
  switch (Index) {
    case 0: target = call ? &Values.CallDelta : &Values.PutDelta; break;
    case 1: target = call ? &Values.CallVega : &Values.PutVega; break;
    case 2: target = call ? &Values.CallGamma : &Values.PutGamma; break;
    case 3: target = call ? &Values.CallRho : &Values.PutRho; break;
    case 4: target = call ? &Values.CallTheta : &Values.PutTheta; break;
    default: return;
  }
  *target = Value;
}

double TOptionBase::GetPercentToDouble() const {
  if (OptionType == otCall) return Values.CallPercentToDouble;
  if (OptionType == otPut) return Values.PutPercentToDouble;
  return 0;
}

void TOptionBase::ClearValues() { ClearPricingResult(Values); }

TImpliedAverageType TOptionBase::GetAutoAverageType() {
  if (AutoAverageType < 2) AutoAverageType = ImpliedAverageTypeForExpiry(ExpiryDate, OptionType);
  return AutoAverageType;
}

char TOptionBase::GetOptionTypeLetter() const { return OptionTypeLetter(OptionType); }

void TOptionBase::SetSymbolText(const std::string& Key) {
  ClearSymbolRec(Underlying);
  KeyToSymbolRec(Key, Underlying);
}

void TOptionBase::SetUnderlyingPrice(double P) {
  UnderlyingPrice = P;
  MoneyDistance = 0;
  if (OptionType == otNone) {
    MoneyType = mtNone;
    return;
  }
  const double band = P * 0.01;
  double distance;
  if (OptionType == otCall) {
    if (P - band > Strike) {
      MoneyType = mtInTheMoney;
      distance = P - Strike;
    } else if (Strike <= P + band) {
      MoneyType = mtAtTheMoney;
      distance = std::fabs(P - Strike);
    } else {
      MoneyType = mtOutTheMoney;
      distance = Strike - P;
    }
  } else {
    if (Strike > P + band) {
      MoneyType = mtInTheMoney;
      distance = Strike - P;
    } else if (P - band > Strike) {
      MoneyType = mtOutTheMoney;
      distance = P - Strike;
    } else {
      MoneyType = mtAtTheMoney;
      distance = std::fabs(P - Strike);
    }
  }
  if (P != 0) MoneyDistance = distance / P;
}

void TOptionBase::SetMonthFlags(std::int32_t MaxOpenInterest, TImpliedVolatilityType MaxType, std::int64_t MaxVolume,
                                TImpliedVolatilityType MinType, double MaxIV, double MinIV) {
  IsMonthHighIV = MaxIV > 0 && MaxIV == ImpliedVolatilities[MaxType];
  IsMonthLowIV = MinIV > 0 && MinIV == ImpliedVolatilities[MinType];
  IsMonthHighVolume = MaxVolume > 0 && MaxVolume == Volume;
  IsMonthHighOpenInterest = MaxOpenInterest > 0 && MaxOpenInterest == OpenInterest;
}

int TOptionBase::CompareByColumn(const TOptionBase& O, TMivoDisplayField Column) const {
  int r = 0;
  switch (Column) {
    case mdfRootProd: r = CompareText(Underlying.Symbol, O.Underlying.Symbol); break;
    case mdfSymbol: r = CompareText(Symbol, O.Symbol); break;
    case mdfInstrument: r = CompareText(GetOptionTypeText(), O.GetOptionTypeText()); break;
    case mdfRootProdCode: r = CompareText(RootProdCode, O.RootProdCode); break;
    case mdfDescription: r = CompareText(Description, O.Description); break;
    case mdfAbbDesc: r = CompareText(AbbDesc, O.AbbDesc); break;
    case mdfShortDesc: r = CompareText(ShortDesc, O.ShortDesc); break;
    case mdfISIN: r = CompareText(ISIN, O.ISIN); break;
    case mdfExTypeCode: r = CompareText(ExTypeCode, O.ExTypeCode); break;
    case mdfBroker: r = CompareText(Broker, O.Broker); break;
    case mdfMoneyType: r = CompareText(GetMoneyTypeText(), O.GetMoneyTypeText()); break;
    case mdfVolatility: r = Sign(Volatility, O.Volatility); break;
    case mdfMultiplier: r = Sign(Multiplier, O.Multiplier); break;
    case mdfExpiryDate: r = Sign(GetExpiryDate(), O.GetExpiryDate()); break;
    case mdfFirstActive: r = Sign(FirstActive, O.FirstActive); break;
    case mdfLastActive: r = Sign(LastActive, O.LastActive); break;
    case mdfStrikePrice: r = Sign(Strike, O.Strike); break;
    case mdfBid: r = Sign(Bid, O.Bid); break;
    case mdfAsk: r = Sign(Ask, O.Ask); break;
    case mdfHigh: r = Sign(High, O.High); break;
    case mdfLow: r = Sign(Low, O.Low); break;
    case mdfFirst: r = Sign(First, O.First); break;
    case mdfLast: r = Sign(Last, O.Last); break;
    case mdfCumSalesValue: r = Sign(CumSalesValue, O.CumSalesValue); break;
    case mdfCumSalesVolume: r = Sign(static_cast<double>(Volume), static_cast<double>(O.Volume)); break;
    case mdfIntrinsicValue: r = Sign(GetIntrinsicValue(), O.GetIntrinsicValue()); break;
    case mdfLastTradedDate:
      r = Sign(LastTradedDate, O.LastTradedDate);
      if (r == 0) r = Sign(LastTradedTime, O.LastTradedTime);
      break;
    case mdfLastTradedTime: r = Sign(LastTradedTime, O.LastTradedTime); break;
    case mdfNumSellers: r = Sign(NumSellers, O.NumSellers); break;
    case mdfNumBuyers: r = Sign(NumBuyers, O.NumBuyers); break;
    case mdfOpenInt: r = Sign(OpenInterest, O.OpenInterest); break;
    case mdfModelPrice: r = Sign(ModelPrice, O.ModelPrice); break;
    case mdfLastIV: r = Sign(ImpliedVolatilities[ivLast], O.ImpliedVolatilities[ivLast]); break;
    case mdfMidIV: r = Sign(ImpliedVolatilities[ivBidAsk], O.ImpliedVolatilities[ivBidAsk]); break;
    case mdfBidIV: r = Sign(ImpliedVolatilities[ivBid], O.ImpliedVolatilities[ivBid]); break;
    case mdfAskIV: r = Sign(ImpliedVolatilities[ivAsk], O.ImpliedVolatilities[ivAsk]); break;
    case mdfDelta: r = Sign(GetGreek(0), O.GetGreek(0)); break;
    case mdfVega: r = Sign(GetGreek(1), O.GetGreek(1)); break;
    case mdfGamma: r = Sign(GetGreek(2), O.GetGreek(2)); break;
    case mdfRho: r = Sign(GetGreek(3), O.GetGreek(3)); break;
    case mdfTheta: r = Sign(GetGreek(4), O.GetGreek(4)); break;
    case mdfPercentToDouble: r = Sign(GetPercentToDouble(), O.GetPercentToDouble()); break;
    default: break;
  }
  if (r == 0) r = Sign(Strike, O.Strike);
  if (r == 0) r = CompareText(Symbol, O.Symbol);
  return r;
}

std::uint32_t OptionMoneynessColor(const TOptionBase& Option) {
  switch (Option.MoneyType) {
    case mtInTheMoney: return 0x00CEFFE7;
    case mtAtTheMoney: return 0x00D5FFFF;
    case mtOutTheMoney: return 0x00C6D7FF;
    default: return static_cast<std::uint32_t>(clWindow);
  }
}

bool OptionLessByExpiryStrikeSymbol(const TOptionBase& A, const TOptionBase& B) {
  if (A.GetExpiryDate() != B.GetExpiryDate()) return A.GetExpiryDate() < B.GetExpiryDate();
  if (A.Strike != B.Strike) return A.Strike < B.Strike;
  return CompareText(A.Symbol, B.Symbol) < 0;
}

bool OptionLessByStrikeSymbol(const TOptionBase& A, const TOptionBase& B) {
  if (A.Strike != B.Strike) return A.Strike < B.Strike;
  return CompareText(A.Symbol, B.Symbol) < 0;
}

// --- lists ----------------------------------------------------------------------------------

TOptionBaseList::~TOptionBaseList() { Clear(); }

TOptionBase* TOptionBaseList::GetOption(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)] : nullptr;
}

int TOptionBaseList::Add(TOptionBase* Option) {
  Items_.push_back(Option);
  return Count() - 1;
}

void TOptionBaseList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  if (OwnsObjects_) delete Items_[static_cast<std::size_t>(Index)];
  Items_.erase(Items_.begin() + Index);
}

void TOptionBaseList::Clear() {
  if (OwnsObjects_)
    for (TOptionBase* o : Items_) delete o;
  Items_.clear();
}

TPrice* TPriceList::GetPrice(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)].get() : nullptr;
}

int TPriceList::Add(std::unique_ptr<TPrice> Price) {
  Items_.push_back(std::move(Price));
  return Count() - 1;
}

void TPriceList::Sort() {
  std::stable_sort(Items_.begin(), Items_.end(), [](const auto& a, const auto& b) { return a->Strike < b->Strike; });
}

int TPriceList::IndexOfStrike(double Strike) const {
  for (int i = 0; i < Count(); ++i)
    if (Items_[static_cast<std::size_t>(i)]->Strike == Strike) return i;
  return -1;
}

void TPriceList::FormatPrice(int Index, std::string& Text) const {
  const TPrice* p = GetPrice(Index);
  Text = p ? FormatFloat(StrikeFormat, p->Strike) : std::string();
}

int TPriceList::GetAtTheMoneyIndex() const {
  if (Items_.empty()) return 0;
  TMoneyType run = Items_[0]->MoneyType;
  int first = 0, last = 0;
  for (int i = 0; i < Count(); ++i) {
    const TMoneyType type = Items_[static_cast<std::size_t>(i)]->MoneyType;
    if (type == mtAtTheMoney) {
      if (first == 0) {
        first = last = i;
        run = mtAtTheMoney;
      } else {
        last = i;
      }
    } else if (type != run) {
      return first != 0 ? (first + last) / 2 : i;
    }
  }
  return 0;
}

TExpiryMonth::TExpiryMonth(std::int32_t Expiry, const std::string& MonthName, const std::string& Key)
    : ExpiryDate(Expiry), UnderlyingKey(Key) {
  KeyToSymbolRec(Key, UnderlyingSymbol);
  Name = MonthName.empty() ? MonthYearName(Expiry) : MonthName;
}

void TExpiryMonth::ClearFitData() {
  Strikes.clear();
  Volatilities.clear();
  Sigmas.clear();
}

void TExpiryMonth::AddFitPoint(double Volatility, double Strike) {
  Strikes.push_back(Strike);
  Volatilities.push_back(Volatility);
  Sigmas.resize(Strikes.size());
}

void TExpiryMonth::FitSmile(TVolmesh Routine, double UnderlyingPrice) {
  FitValid = false;
  if (!Routine || Strikes.empty()) return;
  Coefficients.assign(3, 0.0);
  StandardErrors.assign(3, 0.0);
  std::size_t nearest = 0;
  for (std::size_t i = 1; i < Strikes.size(); ++i)
    if (std::fabs(Strikes[i] - UnderlyingPrice) < std::fabs(Strikes[nearest] - UnderlyingPrice)) nearest = i;
  const double atm = Volatilities[nearest];
  Sigmas.resize(Strikes.size());
  // Points far from the at-the-money volatility count less.
  for (std::size_t i = 0; i < Strikes.size(); ++i)
    Sigmas[i] = atm > 0 ? (std::fabs(Volatilities[i] / atm - 1) / 0.1 + 1) * 0.01 : 0.01;
  double chiSquare = 0, value = 0, variance = 0;
  std::int32_t status = -1;
  try {
    Routine(static_cast<std::int32_t>(Strikes.size()), 2, 1, Strikes.data(), Volatilities.data(), Sigmas.data(),
            Coefficients.data(), StandardErrors.data(), &chiSquare, 58.5, &value, &variance, &status);
    FitValid = status == 0;
  } catch (...) {
    FitValid = false;
  }
}

double TExpiryMonth::Evaluate(double Strike) const {
  if (!FitValid) return -1;
  double result = 0, power = 1;
  for (double a : Coefficients) {
    result += a * power;
    power *= Strike;
  }
  return result;
}

void TExpiryMonth::ResetStatistics() {
  MaxOpenInterest = 0;
  MaxVolume = 0;
  MaxIV = 0;
  MinIV = 100000;
}

void TExpiryMonth::AddStatistics(std::int32_t OpenInterest, std::int64_t Volume, double IVForMax, double IVForMin) {
  MaxIV = std::max(MaxIV, IVForMax);
  if (IVForMin > 0) MinIV = std::min(MinIV, IVForMin);
  MaxVolume = std::max(MaxVolume, Volume);
  MaxOpenInterest = std::max(MaxOpenInterest, OpenInterest);
}

int TExpiryMonthList::Add(std::unique_ptr<TExpiryMonth> Month) {
  Items_.push_back(std::move(Month));
  return Count() - 1;
}

TExpiryMonth* TExpiryMonthList::GetMonth(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)].get() : nullptr;
}

int TExpiryMonthList::IndexOfExpiry(std::int32_t ExpiryDate) const {
  for (int i = 0; i < Count(); ++i)
    if (Items_[static_cast<std::size_t>(i)]->ExpiryDate == ExpiryDate) return i;
  return -1;
}

void TExpiryMonthList::AddFitPoint(std::int32_t ExpiryDate, double Volatility, double Strike) {
  if (TExpiryMonth* m = FindMonth(ExpiryDate)) m->AddFitPoint(Volatility, Strike);
}

void TExpiryMonthList::AddStatistics(std::int32_t ExpiryDate, std::int32_t OpenInterest, std::int64_t Volume,
                                     double IVForMax, double IVForMin) {
  if (TExpiryMonth* m = FindMonth(ExpiryDate)) m->AddStatistics(OpenInterest, Volume, IVForMax, IVForMin);
}

void TExpiryMonthList::ClearFitData() {
  for (auto& m : Items_) m->ClearFitData();
}

void TExpiryMonthList::ResetStatistics() {
  for (auto& m : Items_) m->ResetStatistics();
}

void TExpiryMonthList::Sort() {
  std::stable_sort(Items_.begin(), Items_.end(),
                   [](const auto& a, const auto& b) { return a->ExpiryDate < b->ExpiryDate; });
}

TOptionBase* TOptionList::FindByExpiryAndStrike(double Strike, TDateTime Date) const {
  const std::int32_t day = DayNumber(Date);
  for (TOptionBase* o : Items_)
    if (o->GetExpiryDate() == day && o->Strike == Strike) return o;
  return nullptr;
}

int TOptionList::IndexOfSymbolCode(const std::string& Code) const {
  for (int i = 0; i < Count(); ++i)
    if (Items_[static_cast<std::size_t>(i)]->Symbol == Code) return i;
  return -1;
}

int TOptionList::IndexOfStrike(double Strike) const {
  for (int i = 0; i < Count(); ++i)
    if (Items_[static_cast<std::size_t>(i)]->Strike == Strike) return i;
  return -1;
}

int TOptionList::IndexOfSymbol(const TSymbolRec& Rec) const {
  for (int i = 0; i < Count(); ++i)
    if (SameSymbol(Items_[static_cast<std::size_t>(i)]->GetSymbolRec(), Rec)) return i;
  return -1;
}

int TOptionList::IndexOf(const std::string& Symbol, const std::string& Exchange, std::int32_t Occurrence) const {
  for (int i = 0; i < Count(); ++i) {
    const TOptionBase& o = *Items_[static_cast<std::size_t>(i)];
    if (o.Symbol == Symbol && o.Exchange == Exchange && o.Occurrence == Occurrence) return i;
  }
  return -1;
}

void TOptionList::GetPriceText(int Kind, std::string& Text, double Strike, TDateTime Date) const {
  Text.clear();
  const TOptionBase* o = FindByExpiryAndStrike(Strike, Date);
  if (!o) return;
  const std::string volatility = o->Volatility != -1 ? FormatFloat(" [0%]", o->Volatility * 100) : " [-]";
  switch (Kind) {
    case 0: Text = FormatFloat("0.00", o->Last); break;
    case 1: Text = FormatFloat("0.00", o->Last) + volatility; break;
    case 2: Text = FormatFloat("0.00", o->ModelPrice) + volatility; break;
    default: break;
  }
}

void TOptionList::SetUnderlyingSymbol(const TSymbolRec& Rec) {
  UnderlyingSymbol = Rec;
  if (InstrumentTypeFromText(Rec.Instrument) != itStock) Strikes.StrikeFormat = "0.####";
  else Strikes.StrikeFormat = Rec.Exchange == "LSE" ? "0.00##" : "$0.00##";
}

void TOptionList::SortByExpiryStrikeSymbol() {
  std::stable_sort(Items_.begin(), Items_.end(),
                   [](const TOptionBase* a, const TOptionBase* b) { return OptionLessByExpiryStrikeSymbol(*a, *b); });
}

void TOptionList::BuildMonthsAndStrikes(const TUnderlyingList& Quotes) {
  Months.Clear();
  Strikes.Clear();
  SortByExpiryStrikeSymbol();
  for (TOptionBase* o : Items_) {
    o->SetUnderlyingPrice(Quotes.PriceForOccurrence(o->Occurrence));
    if (Months.IndexOfExpiry(o->GetExpiryDate()) < 0)
      Months.Add(std::make_unique<TExpiryMonth>(o->GetExpiryDate(), MonthYearName(o->Occurrence),
                                                SymbolRecToShortKey(o->Underlying)));
    if (Strikes.IndexOfStrike(o->Strike) < 0) {
      auto p = std::make_unique<TPrice>();
      p->Colour = OptionMoneynessColor(*o);
      p->MoneyType = o->MoneyType;
      p->Strike = o->Strike;
      Strikes.Add(std::move(p));
    }
  }
  Strikes.Sort();
  Months.Sort();
}

void TOptionList::RemoveInactive(std::int32_t Day) {
  for (int i = Count() - 1; i >= 0; --i) {
    const TOptionBase& o = *Items_[static_cast<std::size_t>(i)];
    if (Day < o.FirstActive || Day > o.LastActive) Delete(i);
  }
}

void TOptionList::LoadQuotes(std::uint8_t Force, double Date) {
  if (Force == 0 && Date == QuoteRequestDate) return;
  QuoteRequestDate = Date;
  for (TOptionBase* o : Items_) o->LoadQuote(Force, Date);
}

}  // namespace mivo
