#pragma once
// "Add a New Database": one price database's format, folder and instrument
// kinds, with the format's own settings object.
#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace mivo {

class TVKTDataFormat;
class TVKTExtendedSettings;

// The formats offered, in the order of the loaded-format list.
using TDataFormatChoices = std::vector<std::pair<std::string, TVKTDataFormat*>>;
TDataFormatChoices LoadedDataFormatChoices();
// Replaces where the formats come from (empty: the loaded plug-ins); answers the previous source.
std::function<TDataFormatChoices()> SetDataFormatChoices(std::function<TDataFormatChoices()> Source);
// Whether a folder lies on a CD or DVD file system; replaceable for tests.
std::function<bool(const std::string&)> SetOpticalDiscTest(std::function<bool(const std::string&)> Test);
bool IsOnOpticalDisc(const std::string& Folder);

class TfrmAddNewDatabase : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAddNewDatabase(QWidget* Parent = nullptr);
  ~TfrmAddNewDatabase() override;

  void SetCaption(const std::string& Caption);
  void SetFormat(const std::string& Name);
  void SetLocation(const std::string& Location);
  // The database's own settings object (not owned; may be null).
  void SetFormatSettings(TVKTExtendedSettings* Settings);
  void SetInclude(const std::string& Text);

  bool IsFirstDatabase = false;
  int HelpContext = 0;
  std::function<void(int)> OnHelp;

  // After OK.
  std::string DatabaseFormat;
  std::string DatabaseLocation;
  std::string IncludeText;
  TVKTDataFormat* ChosenFormat() const;
  // True when the database is to take NewSettings in place of its own
  // (which may have been null); false when its own object stays (possibly
  // refreshed from the working copy).
  bool ReplaceSettings = false;
  std::unique_ptr<TVKTExtendedSettings> NewSettings;

  QComboBox* cmbFormat;
  QLineEdit* edtLocation;
  QPushButton* btnLocation;
  QListWidget* clbInclude;
  QPushButton* btnSettings;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

private:
  void FormatChosen();
  void SettingsClicked();
  void OkClicked();
  void BrowseClicked();

  TDataFormatChoices formats_;
  TVKTExtendedSettings* existing_ = nullptr;
  std::unique_ptr<TVKTExtendedSettings> working_;
};

}  // namespace mivo
