#pragma once
// The log viewer: the days of one kind of log, a day's entries, their
// details, printing and e-mailing a day to the maker's support.
#include <QDialog>

#include <string>
#include <utility>
#include <vector>

#include "platform/Net.h"
#include "shell/LogViewerModel.h"

class QLabel;
class QListWidget;
class QPagedPaintDevice;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace mivo {

class TMIVOKelvarnSettings;

class TfrmLogEntryDetails : public QDialog {
  Q_OBJECT
public:
  explicit TfrmLogEntryDetails(QWidget* parent = nullptr);
  void SetEntryTime(const std::string& text);
  void SetEntryText(const std::string& text);

private:
  QLabel* time_;
  QPlainTextEdit* memo_;
};

class TfrmViewLog : public QDialog {
  Q_OBJECT
public:
  // The settings are the program's own unless given; logs are read from
  // their program folder's "Logs/".
  explicit TfrmViewLog(QWidget* parent = nullptr, TMIVOKelvarnSettings* settings = nullptr);

  void SetLogTitle(const std::string& title);
  const std::string& LogTitle() const { return title_; }
  void LoadLogList(const std::string& prefix);
  void SetLogsFolder(const std::string& folder) { logsFolder_ = folder; }
  // The primary server's mail host and support address.
  void SetMailServer(const std::string& host, const std::string& supportAddress);
  const std::string& SupportRecipientText() const { return recipient_; }

  // Loads the chosen day into the entry list.
  void LoadDay(int index);
  const std::vector<TLogEntry>& Entries() const { return entries_; }
  const std::vector<TLogFileItem>& Items() const { return items_; }

  void ShowDetails();
  void Print();
  void Email();
  // Prints the chosen day onto the device; perPage 0 takes it from the
  // page. Gives the entries of each page (first, count).
  std::vector<std::pair<int, int>> PrintDay(QPagedPaintDevice& device, int perPage = 0, const bool* cancel = nullptr);

private:
  void EntryChosen();
  TMIVOKelvarnSettings& Settings();
  std::string SelectedDateText() const;

  TMIVOKelvarnSettings* settings_;
  std::vector<TLogFileItem> items_;
  std::vector<TLogEntry> entries_;
  std::string title_;
  std::string prefix_;
  std::string mailHost_;
  std::string recipient_;
  std::string logsFolder_;

  QListWidget* dates_;
  QTreeWidget* list_;
  QPushButton* btnPrint_;
  QPushButton* btnEmail_;
  QPushButton* btnDetails_;
  QPushButton* btnHelp_;
  QPushButton* btnClose_;
};

}  // namespace mivo
