#pragma once
// The delete confirmation, which makes the user type a word before a
// transaction or a whole trade goes, and the holding selection, which lists
// the symbols still held in a trade detail. Both answer the portfolio
// interface's dialog records.
#include <QDialog>

#include <memory>
#include <string>

#include "portfolio/PortfolioInterface.h"
#include "shell/kit/StringTreeView.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mivo {

class TfrmDeleteTransaction : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDeleteTransaction(QWidget* parent = nullptr);
  // 0 a transaction, 1 a trade with its transactions; other values change nothing.
  void SetMode(int mode);
  int Mode() const { return mode_; }

private:
  int mode_ = 0;
  QLabel* question_;
  QLineEdit* confirm_;
  QPushButton* ok_;
};

class TfrmTransactionSelection : public QDialog {
  Q_OBJECT
public:
  explicit TfrmTransactionSelection(QWidget* parent = nullptr);
  ~TfrmTransactionSelection() override;
  // The detail builds its holdings; one row per holding, the first focused.
  void SetTradeDetail(TTradeDetailBase& detail);
  void SetHoldings(const THoldingArray& holdings);
  // The focused row's holding; a cleared symbol without one.
  void GetSelectedHolding(THolding& holding) const;
  int SelectedIndex() const;
  const std::string& CurrentView() const { return view_; }
  void ChooseView(const std::string& name);

protected:
  void done(int result) override;

private:
  void UpdateOk();
  TVirtualStringTree* tree_;
  QComboBox* views_;
  QPushButton* ok_;
  THoldingArray holdings_;
  std::string view_;
};

// Installs the two dialogs in front of the dialog provider in place; the
// other dialogs still go to it.
void InstallPortfolioFormDialogs();

}  // namespace mivo
