#pragma once
// "Elliott Wave Settings": the property dialog of both Elliott-wave
// highlighters. It keeps plain copies of every value, filled through the
// setters and read back after OK; it never touches the highlighter. Its
// "&Defaults" saves the values under SettingsKey or restores the factory ones.
#include <QDialog>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "elliottwave/forms/TimePriceProjectionToolSettingsForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mivo {

class TColorPicker;
class TEWPointStyle;

class TfrmElliottWaveSettings : public QDialog {
public:
  explicit TfrmElliottWaveSettings(QWidget* Owner = nullptr);

  std::string SettingsKey;
  int HelpContext = 1945;

  // --- setters: each stores the value and shows it
  void SetDataPoints(int Value);
  void SetOscShort(int Value);
  void SetOscLong(int Value);
  void SetDisplayProjection(bool On);
  void SetEwpColor(TColor Color);
  void SetPointSize(int Index);
  void SetAbcColor(TColor Color);
  void SetPointStyle(int Index);
  void SetPointStyles(const std::vector<std::unique_ptr<TEWPointStyle>>& Styles);
  // Waves 3, 4, 5 at 0, 1, 2.
  void SetDeviationLevel1(int Wave, double Value);
  void SetDeviationLevel2(int Wave, double Value);
  void SetDisplayStdDev(int Wave, bool On);
  void SetEbotShowAll(int Wave, bool On);
  void SetEbotColor(int Wave, TColor Color);
  void SetEbotWeighting(int Wave, int Index);
  void SetDataWindowEbot(int Wave, bool On) { DataWindowEbot[Wave] = On; }
  void SetProjection(const TProjectionValues& Values) { Projection = Values; }

  // --- getters that parse their edit, with the fallback for a bad text
  int DataPoints() const;
  int OscShortPeriods() const;
  int OscLongPeriods() const;
  double DeviationLevel1(int Wave) const;
  double DeviationLevel2(int Wave) const;

  // --- plain values read after OK
  bool DisplayProjection = true;
  TColor EwpColor = clPurple;
  int PointSize = 0;
  TColor AbcColor = clRed;
  int PointStyle = 2;
  std::array<bool, 3> DisplayStdDev{false, true, true};
  std::array<bool, 3> EbotShowAll{false, false, false};
  std::array<int, 3> EbotWeighting{3, 3, 3};
  std::array<TColor, 3> EbotColor{clPurple, clBlue, clTeal};
  std::array<bool, 3> DataWindowEbot{true, true, true};
  TProjectionValues Projection;

  void OkClick();
  void DefaultsClick();
  void TappSettingsClick();
  void DataWindowSettingsClick();
  // Point style combo: the drop-down closed on the current item.
  void PointStyleDropDownClosed();
protected:
  void showEvent(QShowEvent* Event) override;


private:
  void EbotClick(int Wave);
  void PointStyleChanged();
  // False (after the conversion message) when an edit is not a number.
  bool SaveDefaults();
  void RestoreFactoryDefaults();

  QLineEdit* OscShort_;
  QLineEdit* OscLong_;
  QLineEdit* DataPoints_;
  QCheckBox* DisplayProjection_;
  QPushButton* TappSettings_;
  TColorPicker* EwpColor_;
  QComboBox* PointSize_;
  TColorPicker* AbcColor_;
  QComboBox* PointStyles_;
  std::array<QLineEdit*, 3> Level1_, Level2_;
  std::array<QCheckBox*, 3> DisplayStdDev_, ShowAll_;
  std::array<TColorPicker*, 3> EbotColor_;
  std::array<QComboBox*, 3> Weighting_;
};

}  // namespace mivo
