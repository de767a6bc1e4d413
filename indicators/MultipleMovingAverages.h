#pragma once
// Up to twenty simple or exponential moving averages in one overlay
// indicator, each with its own period, data field and appearance, and their
// cross signals. For the scanner the kinds switch into a preset
// configuration of two averages.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "indicators/MIVOIndicator.h"

namespace mivo {

inline constexpr int kMultipleAverageCount = 20;

class TIMultipleAverage : public TIndicator {
public:
  void InitialiseIndicator() override;
  void SetPresetMode(bool Flag) override;
  // On a chart's series data: the averages straight from the columns of the
  // data, without the price records (unless the signals read the closes).
  void Calculate() override;
  void CalculateRange(const TMIVOPriceDataRecordArray& Records, int High) override;
  bool ExecutePropertiesDialog() override;
  bool ExecuteIndicatorDialog() override;
  std::string GetTitle() const override;
  const std::vector<std::string>& GetParameterStrings() const override;
  using TIndicator::ApplyParameterStrings;

  // Average n (1 to 20): plot "MA n", parameters "Periods"n and "Data Field"n.
  void AddAverage(int Number);
  // 10, or 20 when the kind's "Parameters 2 Visible" is set; 2 in preset mode.
  void ReadAverageCount();
  // The period count and data field of the plot's average (0 and Close when missing).
  static void AverageSettings(const TPlot& Plot, int& Periods, int& Field);
  // Whether the Name=Value items give average n a period.
  static bool HasPeriods(const std::vector<std::string>& Strings, int Number);

  int AverageCount = 10;

protected:
  virtual TPlotCalculateEvent Routine() const = 0;
  // The kind's average of Periods over the column X of Last + 1 records
  // into the plot's slots of those records.
  virtual void AverageOfColumn(TPlot& Plot, const double* X, const int* Slots, int Last, int Periods) const = 0;
  // The averages of Periods[k] over the same column into Plots[k], k below
  // Count; one after another unless the kind takes them together.
  virtual void AveragesOfColumn(TPlot* const* Plots, const int* Periods, int Count, const double* X, const int* Slots,
                                int Last) const;
  virtual void DefineKind() = 0;
  void ShowAveragesOf(const std::vector<std::string>& Strings);

public:
  void CalculateLeftOut(const TPlot& Plot) override;

private:
  std::string Title(std::vector<std::string>* Fragments) const;
  mutable std::vector<std::string> TitleFragments_;
  // The plots left out are filled from the columns the calculation kept,
  // by the first reader; the lock makes the others wait for it.
  std::mutex FillLock_;
  int LeftOutLast_ = -1;
};

class TIMultipleMA : public TIndicatorOf<TIMultipleMA, TIMultipleAverage> {
public:
  TIMultipleMA() { Initialise(); }
  void ApplyParameterStrings(const std::vector<std::string>& Strings) override;
  static void CalculateSimpleAverage(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);

protected:
  TPlotCalculateEvent Routine() const override { return &CalculateSimpleAverage; }
  void AverageOfColumn(TPlot& Plot, const double* X, const int* Slots, int Last, int Periods) const override;
  void AveragesOfColumn(TPlot* const* Plots, const int* Periods, int Count, const double* X, const int* Slots,
                        int Last) const override;
  void DefineKind() override;
};

class TIMultipleEMA : public TIndicatorOf<TIMultipleEMA, TIMultipleAverage> {
public:
  TIMultipleEMA() { Initialise(); }
  void ApplyParameterStrings(const std::vector<std::string>& Strings) override;
  static void CalculateExponentialAverage(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last);

protected:
  TPlotCalculateEvent Routine() const override { return &CalculateExponentialAverage; }
  void AverageOfColumn(TPlot& Plot, const double* X, const int* Slots, int Last, int Periods) const override;
  void DefineKind() override;
};

// Signals. Average n is column n - 1; the Close is the last column.
class TMA50200BullishCross : public TSignalOf<TMA50200BullishCross> {
public:
  TMA50200BullishCross();
  bool Evaluate(const TSignalRows& Rows) const override;
  void MarkColumnsRead(std::vector<char>& Read) const override;
};
class TMA50200BearishCross : public TSignalOf<TMA50200BearishCross> {
public:
  TMA50200BearishCross();
  bool Evaluate(const TSignalRows& Rows) const override;
  void MarkColumnsRead(std::vector<char>& Read) const override;
};
class TEMA21BullishCross : public TSignalOf<TEMA21BullishCross> {
public:
  TEMA21BullishCross();
  bool Evaluate(const TSignalRows& Rows) const override;
  void MarkColumnsRead(std::vector<char>& Read) const override;
};
class TEMA21BearishCross : public TSignalOf<TEMA21BearishCross> {
public:
  TEMA21BearishCross();
  bool Evaluate(const TSignalRows& Rows) const override;
  void MarkColumnsRead(std::vector<char>& Read) const override;
};
class TEMABullishCross : public TSignalOf<TEMABullishCross> {
public:
  TEMABullishCross();
  bool Evaluate(const TSignalRows& Rows) const override;
  void MarkColumnsRead(std::vector<char>& Read) const override;
};
class TEMABearishCross : public TSignalOf<TEMABearishCross> {
public:
  TEMABearishCross();
  bool Evaluate(const TSignalRows& Rows) const override;
  void MarkColumnsRead(std::vector<char>& Read) const override;
};

}  // namespace mivo
