#pragma once
// "Historical Data Copy Wizard": recognises the data CD in a chosen drive or
// folder, lets the user pick what to copy and where, runs the copy and can
// ask the download site to build the days since the CD's data date.
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "setup/HistoricalDataCopy.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QWidget;

namespace mivo {

class TfrmHistoricalDataCopyWizard : public QDialog {
public:
  enum TPage { pgCDDrive, pgDataFormat, pgInstruments, pgDatabaseLocation, pgCopyingData, pgReportDataDate,
               pgDataReportStatus, pgComplete };

  explicit TfrmHistoricalDataCopyWizard(QWidget* Parent = nullptr);
  ~TfrmHistoricalDataCopyWizard() override;

  int Page() const;
  int CDType() const { return CDType_; }
  int HelpContext() const { return HelpContext_; }
  const TSpaceNeeded& Needed() const { return Needed_; }
  // Where the build request goes; tests put a loopback dialer in.
  TBuildRequestHooks RequestHooks;

protected:
  void closeEvent(QCloseEvent* Event) override;
  void reject() override;

private:
  void ShowPage(int Page);
  void UpdateButtons();
  void Next();
  void Previous();
  bool CancelQuery();
  bool RecogniseDrive();
  void LoadMarkets();
  void RecomputeSpace();
  std::vector<std::string> Ticked() const;
  void LocationChanged();
  bool LocationNext();
  void CopyData();
  void Report();
  std::string CDRoot() const;

  QStackedWidget* nbkPages_;
  QComboBox* cbxDrive_;
  QListWidget* lstDataFormats_;
  QLabel* lblInstrumentsCaption_;
  QLabel* lblInstrumentsPrompt_;
  QListWidget* clbMarkets_;
  QLabel* lblTotalSpace_;
  struct TLocation {
    QWidget* Panel;
    QLineEdit* Folder;
    QPushButton* Browse;
    QCheckBox* Overwrite;
  };
  TLocation Mivo_{}, Fundamental_{}, MetaStock_{};
  QLabel* lblCopyDatabase_;
  QLabel* lblCopyFile_;
  QLabel* lblCopyNumber_;
  QProgressBar* pbCopy_;
  QLabel* lblDataDateQuestion_;
  QRadioButton* rbBuild_;
  QRadioButton* rbNoBuild_;
  QLabel* lblReportStatus_;
  QLabel* lblReportError_;
  QTreeWidget* lvComplete_;
  QPushButton* btnCancel_;
  QPushButton* btnPrevious_;
  QPushButton* btnNext_;
  QPushButton* btnHelp_;

  int CDType_ = cdNone;
  TCDMarkets Markets_;
  TSpaceNeeded Needed_;
  std::string DataDate_;
  std::string Password_;
  bool Copying_ = false, Reporting_ = false, Cancelled_ = false;
  int HelpContext_ = 200;
};

// The Tools menu's "Historical Data Copy Wizard".
void RegisterHistoricalDataCopyWizard();

}  // namespace mivo
