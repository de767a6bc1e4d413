#pragma once
// The highlighter of a portfolio's value chart: every day with a
// transaction gets a short dash at the day's close, the day's transactions
// stacked above it (bought green, sold red) and its bar in "Portfolio Bar".
// The portfolio window builds the value series, whose "Transaction" column
// is non-zero on transaction days, and hands over its transaction list.
#include <memory>
#include <string>
#include <vector>

#include "hilites/MIVOCharterHiLites.h"

namespace mivo {

// What the highlighter reads of a portfolio's transactions (not owned).
class TPortfolioHiLiteTransactions {
public:
  virtual ~TPortfolioHiLiteTransactions() = default;
  virtual int Count() const = 0;
  virtual TDateTime Date(int Index) const = 0;
  // 1 bought, 2 sold, anything else neither.
  virtual int Direction(int Index) const = 0;
  virtual std::string DisplayText(int Index) const = 0;
  // The first transaction dated on that day, -1 when none.
  virtual int FirstOnDate(TDateTime Date) const;
};

// A plain list, kept in date order.
class TPortfolioTransactionTexts : public TPortfolioHiLiteTransactions {
public:
  struct TItem {
    TDateTime Date = 0;
    int Direction = 0;
    std::string Text;
  };
  void Add(TDateTime Date, int Direction, const std::string& Text);
  int Count() const override { return static_cast<int>(Items_.size()); }
  TDateTime Date(int Index) const override { return Items_[Index].Date; }
  int Direction(int Index) const override { return Items_[Index].Direction; }
  std::string DisplayText(int Index) const override { return Items_[Index].Text; }

private:
  std::vector<TItem> Items_;
};

class TPortfolioHiLite : public THiLite {
public:
  TPortfolioHiLite();

  std::string GetTypeName() const override { return "Portfolio"; }
  std::string GetTitle() const override { return "Portfolio HiLite"; }
  void DrawRange(IChartCanvas& Canvas, int FirstIndex, int LastIndex) override;
  // One day's marks at its column.
  void DrawRangeAt(IChartCanvas& Canvas, int X, TDateTime Date);
  virtual void CalculateHiLite();
  void InitialiseHiLite() override;
  void ApplyColours() override;
  std::unique_ptr<THiLite> CreateInstance() const override { return std::make_unique<TPortfolioHiLite>(); }
  void SetSeriesData(TSeriesData* Data) override;
  void Recalculate() override;

  const TPortfolioHiLiteTransactions* Transactions = nullptr;
};

}  // namespace mivo
