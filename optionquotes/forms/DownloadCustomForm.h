#pragma once
// "Download Custom": how much price history to request for one security,
// days for tick and minute data, months or years for daily to yearly data.
#include <QDialog>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mivo {

class TfrmDownloadCustom : public QDialog {
public:
  explicit TfrmDownloadCustom(QWidget* Owner = nullptr);

  // Sets the dialog up for a data period (0 tick to 5 yearly); any other
  // period raises Exception "Periodicity <name> not supported".
  void SetPeriodicity(std::uint8_t Periodicity);
  std::uint8_t Periodicity() const { return Periodicity_; }
  // The entered number; EConvertError when it is no whole number.
  std::int32_t NumberToRequest() const;
  // The entered number, times 12 for "Years".
  std::int32_t MonthsToRequest() const;
  // "Set as &Default": the number (and unit) become the settings' request amount.
  void SetAsDefault();

private:
  std::uint8_t Periodicity_ = 2;
  QLineEdit* edMonthsToRequest_;
  QComboBox* cbxMonths_;
  QLabel* lblDays_;
};

// The shell's custom history download asks through this dialog.
void InstallDownloadCustomDialog();

}  // namespace mivo
