#pragma once
// Splits a brokerage amount into commission, fees and the local tax (a
// goods-and-services tax whose name and rate are settings), keeping the
// four boxes consistent as any of them is typed.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace mivo {

class TdlgBrokerage : public QDialog {
public:
  explicit TdlgBrokerage(QWidget* parent = nullptr);
  // Ticks "Calculate" when a local tax is named and equals (commission + fees) x rate.
  void SetValues(double commission, double fees, double localTax);
  void GetValues(double& localTax, double& fees, double& commission) const;

private:
  void CommissionOrFeesChanged();
  void LocalTaxChanged();
  void TotalChanged();
  void ShowTotal(double commission, double fees, double localTax);
  QLineEdit* commission_;
  QLineEdit* fees_;
  QLineEdit* localTax_;
  QLineEdit* total_;
  QCheckBox* calculate_;
  QLabel* localTaxLabel_;
  double rate_ = 0;
  bool updating_ = false;
};

}  // namespace mivo
