#include "options/BinomialTree.h"

#include <cmath>
#include <vector>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "options/OptionModelUnit.h"
#include "platform/Folders.h"
#include "platform/Modules.h"
#include "pricing/pricora/Pricora.h"

namespace mivo {

namespace {
std::string Quoted(const char* format, const std::string& path) {
  std::string text = format;
  const auto at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, path);
  return text;
}
}  // namespace

TBinomialTree::TBinomialTree(const std::filesystem::path& ProgramFolder) {
  const std::filesystem::path folder = ProgramFolder.empty() ? platform::ProgramFolder() : ProgramFolder;
  const std::string path = (folder / "lib" / "libpricora.so").string();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw Exception(Quoted("File \"%s\" does not exist!", path));
  Library_ = platform::LoadLibrary(path);
  if (!Library_) throw Exception(Quoted("Error loading \"%s\" library!", path));
  Entry_ = platform::GetProcAddress(Library_, "pricora_C");
  if (!Entry_) {
    platform::FreeLibrary(Library_);
    throw Exception("Error loading pricora_C method!");
  }
}

TBinomialTree::~TBinomialTree() {
  if (Library_) platform::FreeLibrary(Library_);
}

void TBinomialTree::SetSteps(std::int32_t Steps) {
  if (Steps == -1 || Steps == Steps_) return;
  Steps_ = Steps;
}

std::string TBinomialTree::StatusText(int Status) {
  switch (Status) {
    case 1: return "Spot price should be positive!";
    case 2: return "Strike price should be positive!";
    case 3: return "Interest rate should be positive!";
    case 4: return "Volatility should be positive!";
    case 5: return "Number of time steps too small. Must be at least 3!";
    case 6: return "Should be at least one repetition!";
    case 7: return "Dividend yield should be positive!";
    case 8: return "Incorrect dividends!";
    default: return "";
  }
}

// What every library call of one operation shares.
struct TBinomialTree::TCall {
  std::int32_t Days = 0;
  double S = 0, X = 0, R = 0, Yield = 0;
  std::int16_t DividendType = 0;
  std::vector<std::int32_t> DividendDays{0};
  std::vector<double> DividendAmounts{0.0};
  std::int16_t Style = 0;

  TCall(const TBinomialTree& tree, const TOptionModelSettings& settings, const TDividendList& dividends, double s,
        double x, double r, double t)
      : S(s), X(x), R(r) {
    const std::int32_t today = tree.ValuationDay ? tree.ValuationDay : DayNumber(Today());
    if (settings.DividendType == dtSpecified && dividends.Count() > 0) {
      DividendType = 1;
      DividendDays.clear();
      DividendAmounts.clear();
      for (int i = 0; i < dividends.Count(); ++i) {
        const TDividend* d = dividends.GetDividend(i);
        DividendDays.push_back(DayNumber(d->ExDate) - today);
        DividendAmounts.push_back(d->Amount);
      }
    } else if (settings.DividendType == dtSpecified) {
      Yield = dividends.DividendYield;
    }
    const double days = std::round(t * 365.25);
    Days = days > 2e9 ? 2000000000 : days < -2e9 ? -2000000000 : static_cast<std::int32_t>(days);
    Style = tree.Style_ == psAmerican ? 1 : 0;
  }
  std::int32_t Count() const { return DividendType == 1 ? static_cast<std::int32_t>(DividendDays.size()) : 0; }
};

bool TBinomialTree::Price(const TCall& c, std::int16_t OptionType, double Sigma, bool Greeks, double Out[6],
                          std::int16_t& Status) {
  auto entry = reinterpret_cast<TPricoraC>(Entry_);
  double price = 0, timeValue = 0, delta = 0, gamma = 0, rho = 0, theta = 0, vega = 0;
  std::int16_t exercise = 0, method = 0;
  Status = 0;
  char message[kPricoraMessageSize] = {};
  entry(c.Days, c.S, c.X, Sigma, c.R, c.Yield, c.DividendType, c.Count(), c.DividendDays.data(),
        c.DividendAmounts.data(), OptionType, c.Style, Steps_, 1, &price, &timeValue, &exercise, &delta, &gamma, &rho,
        &theta, &vega, Greeks ? 1 : 0, &method, &Status, message);
  if (Status > 0) {
    LastError = StatusText(Status);
    return false;
  }
  Out[0] = price;
  Out[1] = delta;
  Out[2] = gamma;
  Out[3] = vega;
  Out[4] = rho;
  Out[5] = theta;
  return true;
}

bool TBinomialTree::CalcOptionValues(const TOptionModelSettings& Settings, const TDividendList& Dividends, double S,
                                     double X, double R, double T, double Sigma, TOptionPricingResult& Result,
                                     bool /*Greeks*/) {
  SetSteps(Settings.Steps);
  Style_ = Settings.PricingStyle;
  LastError.clear();
  ClearPricingResult(Result);
  if (T <= 0) {
    Result.Valid = true;
    if (T == 0) {
      Result.CallPrice = std::fmax(S - X, 0);
      Result.PutPrice = std::fmax(X - S, 0);
    }
    return true;
  }
  const TCall call(*this, Settings, Dividends, S, X, R, T);
  double c[6], p[6];
  std::int16_t status = 0;
  if (!Price(call, 0, Sigma, true, c, status) || !Price(call, 1, Sigma, true, p, status)) {
    ClearPricingResult(Result);
    return false;
  }
  Result.CallPrice = c[0];
  Result.CallDelta = c[1];
  Result.CallGamma = c[2];
  Result.CallVega = c[3] / 100;
  Result.CallRho = c[4] / 100;
  Result.CallTheta = c[5] / 365;
  Result.PutPrice = p[0];
  Result.PutDelta = p[1];
  Result.PutGamma = p[2];
  Result.PutVega = p[3] / 100;
  Result.PutRho = p[4] / 100;
  Result.PutTheta = p[5] / 365;
  if (S != 0) {
    Result.CallPercentToDouble = ((2 * Result.CallPrice + X) / S - 1) * 100;
    Result.PutPercentToDouble = ((X - 2 * Result.PutPrice) / S - 1) * 100;
  }
  Result.Valid = true;
  return true;
}

double TBinomialTree::ImpliedVolatility(TOptionType OptionType, const TOptionModelSettings& Settings, double S,
                                        double X, double R, double T, double MarketPrice,
                                        const TDividendList& Dividends) {
  SetSteps(Settings.Steps);
  Style_ = Settings.PricingStyle;
  LastError.clear();
  const TCall call(*this, Settings, Dividends, S, X, R, T);
  const std::int16_t type = OptionType == otCall ? 0 : 1;
  double low = 0, high = 10, sigma = 0.5, difference = 1;
  int iterations = 0;
  while (difference > 0.00001 && iterations < 100 && sigma > 0.00001) {
    double out[6];
    std::int16_t status = 0;
    if (!Price(call, type, sigma, false, out, status)) return -1;
    difference = std::fabs(out[0] - MarketPrice);
    if (difference <= 0.00001) break;  // this trial is the answer, as in the closed form
    if (out[0] > MarketPrice)
      high = sigma;
    else
      low = sigma;
    sigma = (low + high) / 2;
    ++iterations;
  }
  return sigma < 0.01 ? -1 : sigma;
}

}  // namespace mivo
