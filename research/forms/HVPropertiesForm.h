#pragma once
// "Historical Volatility Parameters": the periods and trading days of the
// program-wide historical volatility, stored as the defaults of the
// "Statistical Volatility" indicator and handed to every option underlying.
#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mivo {

class TIHistoricalVolatility;

class TfrmHVProperties : public QDialog {
public:
  explicit TfrmHVProperties(QWidget* Owner = nullptr);
  ~TfrmHVProperties() override;
  static constexpr int kHelpContext = 12550;

  // Reads both boxes (the conversion error is shown and the dialog stays),
  // stores them and gives them to the underlyings; true when stored.
  bool Store();

  QLineEdit* edPeriods;
  QLineEdit* edTradingDays;
  QLabel* lblNote;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

private:
  std::unique_ptr<TIHistoricalVolatility> Indicator_;
};

// The main frame's "Interest Rates", "Yield Curve" and "Historical
// Volatility" commands show their dialogs; the download run refreshes the
// rates through a hidden rate table dialog.
void RegisterRateAndVolatilityDialogs();

}  // namespace mivo
