#pragma once
// "Point Information": the point size, currency and value by which a price
// in points becomes money.
#include <QDialog>

#include <string>

class QComboBox;
class QLineEdit;

namespace mivo {

class TdlgPointInfo : public QDialog {
public:
  explicit TdlgPointInfo(QWidget* parent = nullptr);
  // No selection when the currency table does not list the code.
  void SetPointValues(const std::string& currency, double value, double size);
  // Empty or "NAN" reads as 0; so does any other text that is no number.
  void GetPointValues(double& size, double& value, std::string& currency) const;

private:
  QLineEdit* size_;
  QComboBox* currency_;
  QLineEdit* value_;
};

}  // namespace mivo
