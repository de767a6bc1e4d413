#pragma once
// "Time / Price Projection Properties": how the wave 4 and wave 5 zones are
// worked out and how their lines and labels look. Filled by its caller,
// read back after OK; saves or restores the defaults under SettingsKey.
#include <QDialog>

#include <array>
#include <string>

#include "base/Colors.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace mivo {

class TColorPicker;
class TExtRegistry;
class TTimePriceProjection;

// Every projection setting the dialogs edit, as plain values.
struct TProjectionValues {
  TColor Color = clNavy;
  int TimeProjectionType = 1, PriceProjectionType = 1;  // 0 Fibonacci ratios, 1 statistical probability
  double FibW4PriceStart = 38.1, FibW4PriceEnd = 50, FibW4TimeStart = 25, FibW4TimeEnd = 61.8;
  double FibW5PriceStart = 61.8, FibW5PriceEnd = 100, FibW5TimeStart = 100, FibW5TimeEnd = 138.2;
  double FibW4Line = 61.8, FibW5Line = 161.8;
  bool DisplayTimeLine = true;
  // Price, time and projection lines and labels at [0], [1], [2].
  std::array<TColor, 3> LineColor{0x663399, clBlack, clBlack};
  std::array<int, 3> LineStyle{2, 1, 0};
  std::array<int, 3> LineWeighting{1, 1, 1};  // pen width 1..5
  std::array<std::string, 3> FontName{"Tahoma", "Tahoma", "Tahoma"};
  std::array<int, 3> FontSize{8, 8, 12};
  std::array<TColor, 3> FontColor{clBlack, clBlack, clBlack};

  static TProjectionValues Of(const TTimePriceProjection& Projection);
  void ApplyTo(TTimePriceProjection& Projection) const;
  // Writes every value into the open key, in the order the defaults keep.
  void Write(TExtRegistry& Registry) const;
};

class TfrmTimePriceProjectionToolSettings : public QDialog {
public:
  explicit TfrmTimePriceProjectionToolSettings(QWidget* Owner = nullptr);

  std::string SettingsKey;
  int HelpContext = 1945;
  // Shows every value (types apply the enabling rule).
  void SetValues(const TProjectionValues& Values);
  void SetTimeProjectionType(int Index);
  void SetPriceProjectionType(int Index);
  // The values after OK.
  const TProjectionValues& Values() const { return Values_; }

  // OK: takes the values; a bad percentage shows the conversion error and
  // keeps the dialog open.
  void OkClick();
  void DefaultsClick();

private:
  // False (after the message) when a percentage is not a number.
  bool TakeValues();
  void SaveDefaults();
  void RestoreFactoryDefaults();
  void ApplyEnabling();

  TProjectionValues Values_;
  TColorPicker* Color_;
  QComboBox* TimeCalc_;
  QComboBox* PriceCalc_;
  // Wave 4 price start, end, time start, end, line; then the same for wave 5.
  std::array<QLineEdit*, 10> Percent_;
  QCheckBox* DisplayTimeLine_;
  std::array<TColorPicker*, 3> LineColor_;
  std::array<QComboBox*, 3> LineStyle_;
  std::array<QComboBox*, 3> LineWeighting_;
  std::array<QComboBox*, 3> FontName_;
  std::array<QSpinBox*, 3> FontSize_;
  std::array<TColorPicker*, 3> FontColor_;
};

}  // namespace mivo
