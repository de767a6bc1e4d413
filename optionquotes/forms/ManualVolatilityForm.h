#pragma once
// The manual volatility dialog: volatilities typed by hand for the expiries
// and strikes of an underlying's calls, grouped by expiry month. OK replaces
// the underlying's manual volatilities and stores them; Cancel reloads the
// stored ones.
#include <QDialog>

#include <functional>

class QKeyEvent;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TUnderlyingAssetBase;

class TfrmManualVolatility : public QDialog {
  Q_OBJECT
public:
  static constexpr int kHelpContext = 12520;
  static std::function<void(int Context)> ShowHelp;

  explicit TfrmManualVolatility(QWidget* Owner = nullptr);

  // Sorts the underlying's options into chain order and lists its calls.
  void SetUnderlying(TUnderlyingAssetBase& Underlying);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void Type(char Character);
  void SetValue(QTreeWidgetItem* Row, const QString& Text);
  void Clear(QTreeWidgetItem* Row);
  void Ok();
  void Cancel();

  TUnderlyingAssetBase* underlying_ = nullptr;
  QTreeWidget* vstOptions_ = nullptr;
  QPushButton* btnDelete_ = nullptr;
  bool fresh_ = true;
};

}  // namespace mivo
