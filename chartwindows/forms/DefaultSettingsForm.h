#pragma once
// The "Default Settings" question every property dialog's Defaults button
// asks: save the current settings, restore the built-in ones or (when the
// caller offers it) restore the saved ones. The caller carries out the choice.
#include <QDialog>

#include <functional>

class QRadioButton;
class QGroupBox;

namespace mivo {

class TfrmDefaultSettings : public QDialog {
public:
  explicit TfrmDefaultSettings(QWidget* Owner, bool ShowRestoreSaved = false);
  bool SaveAsDefault = false;
  bool RestoreSaved = false;
  // OK: asks first when the built-in settings would overwrite the saved ones.
  void OkClick();

  // Runs the dialog modally and calls the matching action; nothing on cancel.
  static void Run(QWidget* Owner, const std::function<void()>& Save, const std::function<void()>& RestoreBuiltIn,
                  const std::function<void()>& RestoreSavedAction = nullptr);

private:
  QRadioButton* Save_;
  QRadioButton* Original_;
  QRadioButton* Saved_;
  bool ShowRestoreSaved_;
};

}  // namespace mivo
