#pragma once
// The dividend entry dialog: one dividend (ex-date and amount) of a
// security, stored on OK. A new dividend may not take an ex-date the
// security already has a dividend on.
#include <QDialog>

#include <functional>
#include <string>

#include "base/DateTime.h"
#include "core/SymbolListUnit.h"

class QDateEdit;
class QLineEdit;

namespace mivo {

class TfrmDividendEntry : public QDialog {
  Q_OBJECT
public:
  static constexpr int kHelpContext = 1603;
  static std::function<void(int Context)> ShowHelp;

  explicit TfrmDividendEntry(QWidget* Owner = nullptr);

  // Set by the caller before the dialog is shown.
  TSymbolRec Security;
  bool NewDividend = false;

  double GetAmount() const;
  void SetAmount(double Amount);
  TDateTime GetExDate() const;
  // Shows the date and remembers it as the dividend's previous ex-date.
  void SetExDate(TDateTime ExDate);

private:
  void Ok();

  TDateTime previousExDate_ = 0;
  QDateEdit* dtpExDate_ = nullptr;
  QLineEdit* edAmount_ = nullptr;
};

}  // namespace mivo
