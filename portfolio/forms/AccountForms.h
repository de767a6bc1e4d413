#pragma once
// The account dialog, the portfolio dialog (which can make an account on the
// spot) and the chooser between the two that "New Account or Portfolio"
// asks first. The portfolio interface opens them and stores what they return.
#include <QDialog>

#include <cstdint>
#include <string>

#include "portfolio/PortfolioInterface.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace mivo {

class TfrmEditAccount : public QDialog {
public:
  explicit TfrmEditAccount(QWidget* parent = nullptr);
  // New: "New Account" and the base currency; else "Edit Account - " + name.
  void SetNewMode(bool on);
  void LoadFrom(const TPortfolioDialog& d);
  void StoreTo(TPortfolioDialog& d) const;
  bool Validate();

private:
  QLineEdit* name_;
  QLineEdit* description_;
  QLineEdit* number_;
  QComboBox* currency_;
  QPlainTextEdit* comments_;
  QLineEdit* link_;
  QLineEdit* contact_;
  QLineEdit* phone_;
  bool newMode_ = false;
  std::int32_t editedId_ = -1;
};

class TfrmMaintainPortfolio : public QDialog {
public:
  explicit TfrmMaintainPortfolio(QWidget* parent = nullptr);
  void SetNewMode(bool on);
  void LoadFrom(const TPortfolioDialog& d);
  void StoreTo(TPortfolioDialog& d) const;
  bool Validate();
  // "&New": the account dialog in new mode; its OK adds the account, selects
  // it here and tells the windows (51 with the new id).
  void NewAccount();

private:
  QLineEdit* name_;
  QLineEdit* description_;
  QComboBox* type_;
  QComboBox* currency_;
  QComboBox* account_;
  bool newMode_ = false;
  std::int32_t editedId_ = -1;
};

class TfrmNewAccountOrPortfolio : public QDialog {
public:
  explicit TfrmNewAccountOrPortfolio(QWidget* parent = nullptr);
  bool AccountChosen() const { return accountChosen_; }

private:
  QRadioButton* account_;
  QRadioButton* portfolio_;
  bool accountChosen_ = true;
};

void RegisterAccountDialogs();

}  // namespace mivo
