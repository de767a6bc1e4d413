#pragma once
// The properties dialog of a pattern highlighter: colours, value
// parameters, bar recolouring and the bullet. It edits a clone, which the
// highlighter takes back on OK, and saves the kind's defaults.
#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace mivo {

class THiLite;
class TColorPicker;

class TfrmHiLiteProperties : public QDialog {
public:
  TfrmHiLiteProperties();
  void SetHiLite(THiLite* Clone);
  std::string RegistryKey;
  bool ColoursChanged = false;
  bool ParametersChanged = false;

  bool ValidateParameters();
  void OkClick();
  void SaveAsDefaults();
  void LoadBuiltInDefaults();
  void RestoreBuiltInDefaults();
  // The form's height for n colour rows (n > 0).
  static int HeightForColours(int Count);

private:
  void BulletRule();
  THiLite* HiLite_ = nullptr;
  QTabWidget* Pages_;
  QWidget* Colors_;
  QWidget* Params_;
  QCheckBox* ChangeBarColor_;
  QCheckBox* DisplayBullet_;
  QComboBox* Location_;
  QComboBox* Style_;
  std::vector<TColorPicker*> Pickers_;
  std::vector<QLineEdit*> Edits_;
};

}  // namespace mivo
