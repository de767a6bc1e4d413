#pragma once
// "Vireldo List Exchange": the user's remote lists of the Vireldo list
// service beside the own quote lists or market scan results; a remote list
// is stored as a new or an existing own file, and an own file's United
// States symbols replace a remote list's content.
#include <QDialog>

#include <memory>
#include <set>
#include <string>

#include "online/PrecomputedLists.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TAvailableListsThread;
class TFileDescList;
class TVireldoDownloadList;

class TfrmVireldoListExchange : public QDialog {
public:
  explicit TfrmVireldoListExchange(QWidget* Parent = nullptr);
  ~TfrmVireldoListExchange() override;

  int HelpContext() const { return 7105; }
  // Starts the catalogue request; false (nothing shown) without the
  // provider's user name and password.
  bool Start();
  // Start, then modal; at once Rejected when it cannot start.
  int exec() override;

  TCountryGroupList& Catalogue() { return *catalogue_; }
  TVireldoDownloadList* SelectedList() const { return selected_; }
  // The own file of the selected row, by the catalogue's path.
  std::string OwnFilePath() const;

protected:
  void closeEvent(QCloseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  void CatalogueLoaded(TAvailableListsThread* Worker);
  void FillRemoteTree();
  void FillOwnTree();
  void KindChanged();
  void RemoteFocused();
  void OwnFocused();
  void UpdateButtons();
  void StoreToOwn(bool Overwrite);
  void StoreRemoteList(TVireldoDownloadList* List);
  void OverwriteRemote();
  void UploadDone(TVireldoDownloadList* List);
  std::string BuildUploadText() const;
  int OwnKind() const;
  void StopCatalogue();
  void RestoreCursor();

  std::unique_ptr<TCountryGroupList> catalogue_;
  TAvailableListsThread* worker_ = nullptr;
  std::int32_t logId_ = 0;
  TRemoteActionRows remoteActions_;  // its request's entry goes with the window
  std::set<std::string> expanded_;
  TVireldoDownloadList* selected_ = nullptr;
  std::string ownGroup_, ownFile_, ownPath_;
  bool overwrite_ = false;
  int busy_ = 0;

  QComboBox* cbxVireldo_;
  QComboBox* cbxMivoListTypes_;
  QTreeWidget* vdtVireldo_;
  QTreeWidget* vdtMivo_;
  QLabel* aniWaiting_;
  QPushButton* btnAddToMivo_;
  QPushButton* btnOverwriteMivo_;
  QPushButton* btnOverwriteVireldo_;
};

// The main frame's "TfrmVireldoListExchange".
void RegisterVireldoListExchange();

}  // namespace mivo
