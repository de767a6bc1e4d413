#pragma once
// Futures, indices and CFDs are held by margin: what counts is the move of
// the price in points times the money value of a point, not the price paid.
// Included at the end of PortfolioClasses.h.
#include <memory>
#include <string>

#include "portfolio/PortfolioClasses.h"

namespace mivo {

// "0." and one "0" per decimal of the point size's shortest text
// (0.25 "0.00", 0.005 "0.000", 1 "0.").
std::string PointSizeFormat(double pointSize);

class TFutureTransaction : public TTransBase {
public:
  using TTransBase::TTransBase;
  std::unique_ptr<TTransBase> Clone() const override {
    return std::make_unique<TFutureTransaction>(ShareStored(*this));
  }
  double GetSortValue() const override { return GetProfit(); }
  double GetProfit() const override;
  // The contract of the symbol from the symbols source.
  void LoadPointInfo() override;
  void GetColumnTextFormatted(const std::string& format, int column, std::string& text, double m) override;
};

class TFutureTrade : public TTrade {
public:
  double GetGrossValue() override;
  double GetValue() override;
  double GetMarketValue() override;
  void GetColumnText(const std::string& format, int column, std::string& text, double m) override;
};

class TFutureOpenPosition : public TOpenPosition {
public:
  void FormatColumnWith(const std::string& format, int displayField, std::string& text,
                        double multiplier) const override;
  double GetReturnOnCost() const override;

protected:
  bool IsFuturePosition() const override { return true; }
};

}  // namespace mivo
