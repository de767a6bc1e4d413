#pragma once
// The provider's settings dialog: login, download password twice, and
// whether downloaded files are removed after some days.
#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mivo::orvalis {

class TfrmSettings : public QDialog {
public:
  explicit TfrmSettings(QWidget* parent = nullptr);

  void SetAutoRemove(bool Value);
  void SetRemoveDays(int Value);
  void SetLogin(const std::string& Text);
  void SetPassword(const std::string& Text);
  bool GetAutoRemove() const;
  int GetRemoveDays() const;
  std::string GetLogin() const;
  std::string GetPassword() const;
  // Shows the first failure as an information box.
  bool Validate();

  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QLabel* imgBorder_ = nullptr;
  QLineEdit* edtAccountName_ = nullptr;
  QLineEdit* edtPassword_ = nullptr;
  QLineEdit* edtPasswordConfirm_ = nullptr;
  QCheckBox* chkAutoRemove_ = nullptr;
  QLineEdit* edtDays_ = nullptr;
};

// Runs the dialog over the host's window; true after OK.
struct TOrvalisSettings;
bool RunSettingsDialog(TOrvalisSettings& Values);

}  // namespace mivo::orvalis
