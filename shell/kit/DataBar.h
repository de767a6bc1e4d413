#pragma once
// The one-line quote strip above charts and option grids: symbol, data
// date, prices, change, volume, open interest, historical volatility and an
// order quantity, each a short labelled text. Changed values can flash
// yellow for about two seconds while "Show Last" is ticked.
#include <QFrame>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/DateTime.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace mivo {

enum TDataValue {
  dvSymbol, dvDataDate, dvOpen, dvHigh, dvLow, dvLast, dvBid, dvAsk, dvVolume, dvOpenInterest, dvHistVol,
  dvQuantity, dvChange, dvChangePercent
};
inline constexpr int kDataValueCount = 14;
using TVisibleValues = std::uint16_t;
constexpr TVisibleValues ValueBit(TDataValue v) { return static_cast<TVisibleValues>(1u << v); }
inline constexpr TVisibleValues kDefaultVisibleValues =
    ValueBit(dvSymbol) | ValueBit(dvDataDate) | ValueBit(dvOpen) | ValueBit(dvHigh) | ValueBit(dvLow) |
    ValueBit(dvLast) | ValueBit(dvVolume) | ValueBit(dvChange) | ValueBit(dvChangePercent);

class TDatabar : public QFrame {
  Q_OBJECT
public:
  explicit TDatabar(QWidget* Parent = nullptr);
  ~TDatabar() override;

  void SetSymbol(const std::string& Text);
  void SetDataDate(TDateTime Value);
  void SetOpen(double Value);
  void SetHigh(double Value);
  void SetLow(double Value);
  void SetLast(double Value);
  void SetBid(double Value);
  void SetAsk(double Value);
  void SetVolume(std::int64_t Value);
  void SetOpenInterest(std::int32_t Value);
  // -1: none.
  void SetHistVol(double Value);
  void SetChange(double Value);
  // A fraction (0.1 shows as 10.0%).
  void SetChangePercent(double Value);
  void SetPreviousClose(double Value);
  void SetInstrument(const std::string& Text);
  void SetDateOnly(bool Value);
  void Clear(bool AlsoSymbol);
  void SetFlashEnabled(bool Value);
  void SetHighlightChanges(bool Value);
  void SetVisibleValues(TVisibleValues Values);
  int GetQuantity() const;
  void SetQuantity(int Value);
  void SetShowLastVisible(bool Value);
  void Arrange();
  void SetCellHighlight(TDataValue Cell, bool On);
  // Switches off every highlight older than two seconds (the flash timer's work).
  void ExpireHighlights(std::int64_t NowTicks);

  QLabel* CellLabel(TDataValue Cell) const { return labels_[Cell]; }
  QLineEdit* QuantityEdit() const { return QuantityEdit_; }
  QCheckBox* ShowLastBox() const { return ShowLastBox_; }
  QTimer* FlashTimer() const { return FlashTimer_; }
  bool IsHighlighted(TDataValue Cell) const { return CellStamps[Cell] != 0; }

  std::function<void(TDatabar*, int)> OnQuantityChange;
  std::function<void(TDatabar*)> OnShowLastClick;

  double Ask = 0, Bid = 0, Change = 0, ChangePercent = 0;
  bool DateOnly = false;
  TDateTime DataDate = 0;
  double High = 0;
  std::string Instrument;
  bool IsForex = false;
  double Last = 0, Low = 0, Open = 0;
  std::int32_t OpenInterest = 0;
  double PreviousClose = 0;
  bool DayChanged = false;
  std::string PriceFormat = "0.##";
  bool HighlightChanges = false;
  std::string SymbolText;
  bool FlashEnabled = false;
  std::int64_t Volume = 0;
  double HistVol = 0;
  std::array<std::int64_t, kDataValueCount> CellStamps{};
  TVisibleValues VisibleValues = kDefaultVisibleValues;
  // Screen pixels per inch / 96.
  double Scale() const;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void SetText(TDataValue Cell, const std::string& Text);
  std::string Price(double Value) const;
  void RecalcChange();

  std::array<QLabel*, kDataValueCount> labels_{};
  QLineEdit* QuantityEdit_ = nullptr;
  QCheckBox* ShowLastBox_ = nullptr;
  QTimer* FlashTimer_ = nullptr;
  bool showLastVisible_ = true;
  bool settingQuantity_ = false;
};

}  // namespace mivo
