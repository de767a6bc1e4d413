#pragma once
// The binomial-model pricer: prices through the Pricora library, which it
// binds when created. Fills the same result as the closed form.
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/OptionModelSettings.h"
#include "options/OptionProc.h"

namespace mivo {

class TBinomialTree {
public:
  // Binds lib/libpricora.so of the program folder (the running program's
  // folder when empty); throws Exception with the path when the file, the
  // library or its entry point is missing.
  explicit TBinomialTree(const std::filesystem::path& ProgramFolder = {});
  virtual ~TBinomialTree();
  TBinomialTree(const TBinomialTree&) = delete;
  TBinomialTree& operator=(const TBinomialTree&) = delete;

  // -1 or the current value changes nothing.
  virtual void SetSteps(std::int32_t Steps);
  std::int32_t Steps() const { return Steps_; }
  TPricingStyleType Style() const { return Style_; }
  void SetStyle(TPricingStyleType Style) { Style_ = Style; }

  // True when the result was filled; the Greeks are always computed.
  bool CalcOptionValues(const TOptionModelSettings& Settings, const TDividendList& Dividends, double S, double X,
                        double R, double T, double Sigma, TOptionPricingResult& Result, bool Greeks);
  // The volatility that gives the market price, or -1.
  double ImpliedVolatility(TOptionType OptionType, const TOptionModelSettings& Settings, double S, double X,
                           double R, double T, double MarketPrice, const TDividendList& Dividends);
  static std::string StatusText(int Status);

  // The text of the last input error the library reported; empty when none.
  std::string LastError;
  // The day dividends count from; today when 0.
  std::int32_t ValuationDay = 0;

private:
  struct TCall;
  bool Price(const TCall& Call, std::int16_t OptionType, double Sigma, bool Greeks, double Out[6],
             std::int16_t& Status);

  std::int32_t Steps_ = 0;
  TPricingStyleType Style_ = psAmerican;
  void* Library_ = nullptr;
  void* Entry_ = nullptr;
};

}  // namespace mivo
