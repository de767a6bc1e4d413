#pragma once
// The timing and price of a trading system's entry or exit for one side,
// and the information box with a help button that warns about stops of an
// older version.
#include <QDialog>

#include <functional>
#include <string>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace mivo {

class TTradingSystem;
class TSystemActionItem;

class TfrmSystemEntryExitStopSetup : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSystemEntryExitStopSetup(QWidget* Owner = nullptr);

  // Set before SetSystem.
  bool EntryMode = true;
  bool LongSide = true;
  // Prepares the controls for the mode and side and fills them from the action.
  void SetSystem(TTradingSystem& System);
  // True when the side's entry criteria hold the ABC points criterion.
  bool ABCFlag() const { return abc_; }

  QGroupBox *grpLevel, *grpTiming;
  QLabel *lblLevel, *lblOfThe, *lblThe, *lblAnd, *lblDaysAfter;
  QComboBox *cbxPrice, *cbxPointType, *cbxDirection, *cbxDay;
  QSpinBox *sePoints, *seMinDays, *seMaxDays;
  QRadioButton *rbSignalDay, *rbBetween;
  QPushButton *btnOK, *btnCancel, *btnHelp;

private:
  void Fill(TSystemActionItem& Action);
  void WriteBack();
  void PointsChanged(int Value);
  TSystemActionItem& Action();

  TTradingSystem* system_ = nullptr;
  bool abc_ = false;
  bool filling_ = false;
};

// "Information": a picture, the message and the buttons "Ok" and "Help".
class TfrmCustomMessageDlg : public QDialog {
  Q_OBJECT
public:
  explicit TfrmCustomMessageDlg(QWidget* Owner = nullptr);
  // Lines separated by "\r" as the program writes them.
  void SetMessage(const std::string& Text);
  int HelpContext = 0;

  QLabel *imgPicture, *lblMessage;
  QPushButton *btnOk, *btnHelp;
};

// Shows the information box modally with the text and help context.
void ShowCustomMessage(const std::string& Text, int HelpContext);

}  // namespace mivo
