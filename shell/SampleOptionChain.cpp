#include "shell/SampleOptionChain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Formatting.h"
#include "core/OptionModelSettings.h"
#include "core/SymbolListUnit.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "options/OptionProc.h"
#include "shell/SampleDatabase.h"

namespace mivo {

namespace {

constexpr int kStrikesEachSide = 4;
constexpr int kQuotedDays = 5;
constexpr int kMultiplier = 100;
constexpr double kRate = 0.05;
constexpr double kBaseVolatility = 0.30;

double Cents(double Value) { return std::round(Value * 100.0) / 100.0; }

// The third Friday of a month.
std::int32_t ThirdFriday(int Year, int Month) {
  int day = static_cast<int>(EncodeDate(Year, Month, 1));
  while (DayOfWeek(day) != 6) ++day;
  return day + 14;
}

// A step of 1, 2.5 or 5 times a power of ten giving about 2.5 % of the price.
double StrikeStep(double Price) {
  const double target = Price * 0.025;
  double power = std::pow(10.0, std::floor(std::log10(target)));
  for (double m : {1.0, 2.5, 5.0, 10.0})
    if (m * power >= target) return m * power;
  return 10 * power;
}

std::string StrikeText(double Strike) { return FormatFloat("0.00##", Strike); }

// A small smile: dearer away from the money, a little dearer further out.
double SmiledVolatility(double Strike, double Price, double Years) {
  const double m = std::log(Strike / Price);
  return kBaseVolatility + 0.8 * m * m + 0.02 * std::min(1.0, Years);
}

// Open interest falls away from the money and grows with time to expiry.
std::int32_t OpenInterestOf(int Offset, int ExpiryIndex, bool Call) {
  const int base = 2400 - 450 * std::abs(Offset) + 600 * ExpiryIndex + (Call ? 150 : 0);
  return std::max(40, base) / 10 * 10;
}

}  // namespace

std::vector<TSampleOption> SampleOptionChain(const std::string& Root,
                                             const std::vector<std::pair<std::int32_t, double>>& Closes,
                                             TDateTime Today) {
  std::vector<TSampleOption> chain;
  if (Closes.empty() || Closes.back().second <= 0) return chain;
  const double last = Closes.back().second;
  const auto today = static_cast<std::int32_t>(std::floor(Today));

  std::vector<std::int32_t> expiries;
  int year = 0, month = 0, day = 0;
  DecodeDate(today, year, month, day);
  for (int k = 0; expiries.size() < 3; ++k) {
    const int m = (month - 1 + k) % 12 + 1, y = year + (month - 1 + k) / 12;
    const std::int32_t e = ThirdFriday(y, m);
    if (e >= today + 14) expiries.push_back(e);
  }

  const double step = StrikeStep(last);
  const double atm = std::round(last / step) * step;
  const std::size_t first = Closes.size() > kQuotedDays ? Closes.size() - kQuotedDays : 0;
  for (std::size_t x = 0; x < expiries.size(); ++x) {
    const std::int32_t expiry = expiries[x];
    for (int offset = -kStrikesEachSide; offset <= kStrikesEachSide; ++offset) {
      const double strike = atm + offset * step;
      if (strike <= 0) continue;
      for (bool call : {true, false}) {
        TSampleOption o;
        o.Call = call;
        o.Strike = strike;
        o.Expiry = expiry;
        char code[64];
        std::snprintf(code, sizeof code, "%s%s%c%08ld", Root.c_str(), FormatDateTime("yymmdd", expiry).c_str(),
                      call ? 'C' : 'P', std::lround(strike * 1000));
        o.Symbol = code;
        o.Description = Root + " " + FormatDateTime("mmm yy", expiry) + " " + StrikeText(strike) +
                        (call ? " Call" : " Put") + " - " + kSampleOptionNote;
        const std::int32_t interest = OpenInterestOf(offset, static_cast<int>(x), call);
        double previous = 0;
        for (std::size_t i = first; i < Closes.size(); ++i) {
          const auto [barDay, close] = Closes[i];
          const double years = std::max(1.0, static_cast<double>(expiry - barDay)) / 365.25;
          TOptionPricingResult r;
          TOptionProc::PriceWithYield(close, strike, kRate, 0, years, SmiledVolatility(strike, close, years), r, false);
          // Listed contracts are American: never below what they are in the money.
          const double intrinsic = call ? close - strike : strike - close;
          const double value = std::max({0.01, Cents(call ? r.CallPrice : r.PutPrice), Cents(intrinsic)});
          // A spread of about 4 % of the value, at least two cents.
          const double half = std::max(0.01, Cents(value * 0.02));
          TSampleOptionBar b;
          b.Day = barDay;
          b.Close = value;
          b.Open = previous > 0 ? previous : value;
          b.High = std::max(b.Open, b.Close);
          b.Low = std::min(b.Open, b.Close);
          b.Bid = std::max(0.01, Cents(value - half));
          b.Ask = Cents(value + half);
          b.OpenInterest = interest + static_cast<std::int32_t>(i - first) * 10;
          b.Volume = std::max<std::int64_t>(0, interest / 20 - 40 * std::abs(offset) + static_cast<int>(i % 3) * 10);
          o.Bars.push_back(b);
          previous = value;
        }
        chain.push_back(std::move(o));
      }
    }
  }
  return chain;
}

void WriteSampleOptionChain(TVKTDataFormat& Format, const std::string& Location, TDateTime Today) {
  if (!SymbolsDatabase) return;
  const std::vector<TSampleHolding> holdings = SampleSecurities();
  if (holdings.empty()) return;
  const TSampleHolding& h = holdings.front();
  TSymbolRec underlying;
  KeyToSymbolRec(h.Key, underlying);
  // The underlying's own generated bars: the chain is priced off its closes.
  std::vector<std::pair<std::int32_t, double>> closes;
  for (const TVKTPriceDataRecord& bar : SampleBars(h.Key, h.Price, Today, {{"Close", 3}}))
    if (!bar.Values.empty()) closes.emplace_back(static_cast<std::int32_t>(bar.Date), bar.Values[0]);
  const std::vector<TSampleOption> chain = SampleOptionChain(underlying.Symbol, closes, Today);
  if (chain.empty()) return;

  const std::string root = underlying.Symbol + ";" + underlying.Exchange + ";" + std::to_string(underlying.Occurrence);
  TVKTDataDirectoryList directories;
  for (const TSampleOption& o : chain) {
    TSymbolDataEx data(o.Symbol, underlying.Exchange, o.Expiry, "Option", o.Description);
    data.RootSymbol = root;
    data.Class = "Sample options";
    data.SubClass = kSampleOptionNote;
    data.SecurityType = o.Call ? 90 : 91;
    data.Strike = o.Strike;
    data.Multiplier = kMultiplier;
    data.ExpiryDate = o.Expiry;
    data.ExerciseType = "A";
    data.FirstActive = o.Bars.front().Day;
    data.LastActive = o.Expiry;
    TSymbolRec rec = data.GetSymbolRec();
    if (!SymbolsDatabase->SymbolExists(rec)) SymbolsDatabase->SaveSymbolData(data);
    TVKTNewSecurityData security;
    if (!SymbolsDatabase->GetNewSecurityData(rec, security)) continue;
    security.Occurrence = o.Expiry;
    security.Period = kPeriodDaily;
    TVKTPriceDataRecordArray bars;
    for (const TSampleOptionBar& b : o.Bars) {
      TVKTPriceDataRecord bar;
      bar.Date = b.Day;
      for (const TVKTFieldRecord& f : security.Fields) {
        double v = 0;
        if (f.FieldName == "Open") v = b.Open;
        else if (f.FieldName == "High") v = b.High;
        else if (f.FieldName == "Low") v = b.Low;
        else if (f.FieldName == "Close") v = b.Close;
        else if (f.FieldName == "Bid") v = b.Bid;
        else if (f.FieldName == "Ask") v = b.Ask;
        else if (f.FieldName == "Volume") v = static_cast<double>(b.Volume);
        else if (f.FieldName == "Open Interest") v = b.OpenInterest;
        bar.Values.push_back(v);
      }
      bars.push_back(std::move(bar));
    }
    Format.AddNewSecurity(Location, directories, security, bars);
  }
  for (int i = directories.Count() - 1; i >= 0; --i) directories.GetItem(i)->Close();
}

}  // namespace mivo
