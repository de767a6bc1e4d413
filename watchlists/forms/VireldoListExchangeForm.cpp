#include "watchlists/forms/VireldoListExchangeForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "core/RemoteData.h"
#include "database/ClientExchangeUnit.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "online/VireldoInterfaceUnit.h"
#include "scanner/ScannerResults.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/OpenSaveDialogUnit.h"
#include "base/Dialogs.h"
#include "database/MainDataModule.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "watchlists/UserFileCatalogue.h"
#include "watchlists/WatchListUnit.h"

namespace fs = std::filesystem;

namespace mivo {

namespace {

constexpr int kRoleKind = Qt::UserRole, kRoleNumber = Qt::UserRole + 1, kRolePath = Qt::UserRole + 2;
constexpr const char* kAllLists = "All Lists";

QTreeWidget* MakeTree(QWidget* Parent, const char* Name, const char* First, const char* HeaderColour) {
  auto* t = new QTreeWidget(Parent);
  t->setObjectName(Name);
  t->setColumnCount(2);
  t->setHeaderLabels({First, "Count of Contents"});
  t->header()->setStyleSheet(QString("QHeaderView::section { background: %1; color: white; font: bold 8pt Tahoma; "
                                     "border: 1px solid white; }")
                                 .arg(HeaderColour));
  t->setAlternatingRowColors(true);
  t->setStyleSheet("QTreeWidget { alternate-background-color: #E3EAEE; }");
  t->setColumnWidth(0, 200);
  return t;
}

}  // namespace

TfrmVireldoListExchange::TfrmVireldoListExchange(QWidget* Parent)
    : QDialog(Parent), catalogue_(std::make_unique<TCountryGroupList>()) {
  setObjectName("frmVireldoListExchange");
  setWindowTitle("Vireldo List Exchange");
  resize(760, 480);
  auto* v = new QVBoxLayout(this);
  auto* panes = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  cbxVireldo_ = new QComboBox(this);
  cbxVireldo_->setObjectName("cbxVireldo");
  left->addWidget(cbxVireldo_);
  vdtVireldo_ = MakeTree(this, "vdtVireldo", "Vireldo List Name", "#338433");
  left->addWidget(vdtVireldo_, 1);
  aniWaiting_ = new QLabel("Loading lists...", vdtVireldo_);
  aniWaiting_->setObjectName("aniWaiting");
  aniWaiting_->setAlignment(Qt::AlignCenter);
  aniWaiting_->hide();
  panes->addLayout(left, 1);

  auto* centre = new QVBoxLayout;
  centre->addStretch();
  btnAddToMivo_ = new QPushButton("New >>", this);
  btnAddToMivo_->setObjectName("btnAddToMivo");
  btnOverwriteMivo_ = new QPushButton("Overwrite >>", this);
  btnOverwriteMivo_->setObjectName("btnOverwriteMivo");
  btnOverwriteVireldo_ = new QPushButton("<< Overwrite", this);
  btnOverwriteVireldo_->setObjectName("btnOverwriteVireldo");
  for (QPushButton* b : {btnAddToMivo_, btnOverwriteMivo_, btnOverwriteVireldo_}) centre->addWidget(b);
  centre->addStretch();
  panes->addLayout(centre);

  auto* right = new QVBoxLayout;
  cbxMivoListTypes_ = new QComboBox(this);
  cbxMivoListTypes_->setObjectName("cbxMivoListTypes");
  cbxMivoListTypes_->addItems({"Quote Lists", "Market Scan Results"});
  right->addWidget(cbxMivoListTypes_);
  vdtMivo_ = MakeTree(this, "vdtMivo", "Quorvel List Name", "#5D5E8E");
  right->addWidget(vdtMivo_, 1);
  panes->addLayout(right, 1);
  v->addLayout(panes, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  auto* close = new QPushButton("Close", this);
  close->setObjectName("btnClose");
  bottom->addWidget(close);
  v->addLayout(bottom);

  connect(cbxVireldo_, &QComboBox::currentIndexChanged, this, [this] { FillRemoteTree(); });
  connect(cbxMivoListTypes_, &QComboBox::currentIndexChanged, this, [this] { KindChanged(); });
  connect(vdtVireldo_, &QTreeWidget::currentItemChanged, this, [this] { RemoteFocused(); });
  connect(vdtMivo_, &QTreeWidget::currentItemChanged, this, [this] { OwnFocused(); });
  connect(vdtVireldo_, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* i) { expanded_.insert("vdtVireldo" + i->text(0).toStdString()); });
  connect(vdtVireldo_, &QTreeWidget::itemCollapsed, this,
          [this](QTreeWidgetItem* i) { expanded_.erase("vdtVireldo" + i->text(0).toStdString()); });
  connect(btnAddToMivo_, &QPushButton::clicked, this, [this] { StoreToOwn(false); });
  connect(btnOverwriteMivo_, &QPushButton::clicked, this, [this] { StoreToOwn(true); });
  connect(btnOverwriteVireldo_, &QPushButton::clicked, this, [this] { OverwriteRemote(); });
  connect(close, &QPushButton::clicked, this, [this] {
    // Closed by its button the exchange counts as used: the frame hides its tool button.
    StopCatalogue();
    accept();
  });

  FillOwnTree();
  FillRemoteTree();
  UpdateButtons();
}

TfrmVireldoListExchange::~TfrmVireldoListExchange() {
  StopCatalogue();
  while (busy_ > 0) RestoreCursor();
  // The catalogue's lists detach their running workers as they go.
  catalogue_.reset();
}

bool TfrmVireldoListExchange::Start() {
  auto* t = new TAvailableListsThread();
  if (t->Settings.Username.empty() || t->Settings.Password.empty()) {
    delete t;
    setResult(QDialog::Rejected);
    return false;
  }
  t->RequestId = GlobalProperties()->NextSequenceNumber();
  t->OnTerminate = [this](TMivoThread* done) { CatalogueLoaded(static_cast<TAvailableListsThread*>(done)); };
  worker_ = t;
  logId_ = t->RequestId;
  aniWaiting_->resize(vdtVireldo_->size());
  aniWaiting_->show();
  remoteActions_.Log({2, logId_, true, "Precomputed Lists", "Lists", "", 0});
  QApplication::processEvents();
  t->Resume();
  return true;
}

int TfrmVireldoListExchange::exec() {
  if (!worker_ && !Start()) return QDialog::Rejected;
  return QDialog::exec();
}

void TfrmVireldoListExchange::StopCatalogue() {
  if (!worker_) return;
  TAvailableListsThread* t = worker_;
  worker_ = nullptr;
  t->OnTerminate = nullptr;
  t->Terminate();
  LogRemoteAction({3, logId_, true, "Precomputed Lists", "Lists", "", 0});
  aniWaiting_->hide();
}

void TfrmVireldoListExchange::CatalogueLoaded(TAvailableListsThread* Worker) {
  worker_ = nullptr;
  for (auto& list : Worker->Lists) {
    list->ListsFolder = catalogue_->Folder.empty() ? (MainProgramFolder() / "PrecomputedLists").string() + "/"
                                                    : catalogue_->Folder;
    catalogue_->AddList(std::move(list));
  }
  // The animation stops and the entry closes also without United States lists.
  LogRemoteAction({3, logId_, Worker->Failed, "Precomputed Lists", "Lists", Worker->ErrorMessage, Worker->ErrorCode});
  aniWaiting_->hide();
  {
    const QSignalBlocker block(cbxVireldo_);
    cbxVireldo_->clear();
    const int c = catalogue_->IndexOfCountry(kVireldoCountry);
    if (c >= 0) {
      cbxVireldo_->addItem(kAllLists);
      for (const auto& g : catalogue_->GetCountry(c)->Groups) {
        cbxVireldo_->addItem(QString::fromStdString(g->GroupName));
        expanded_.insert("vdtVireldo" + g->GroupName);
      }
      cbxVireldo_->setCurrentIndex(0);
    }
  }
  FillRemoteTree();
}

void TfrmVireldoListExchange::FillRemoteTree() {
  const QSignalBlocker block(vdtVireldo_);
  vdtVireldo_->clear();
  selected_ = nullptr;
  const int c = catalogue_->IndexOfCountry(kVireldoCountry);
  if (c >= 0) {
    const std::string chosen = cbxVireldo_->currentText().toStdString();
    for (const auto& g : catalogue_->GetCountry(c)->Groups) {
      if (chosen != kAllLists && chosen != g->GroupName) continue;
      auto* row = new QTreeWidgetItem(vdtVireldo_, {QString::fromStdString(g->GroupName)});
      row->setData(0, kRoleKind, 0);
      row->setBackground(0, QColor(196, 238, 209));
      row->setBackground(1, QColor(196, 238, 209));
      for (const auto& l : g->Lists) {
        auto* item = new QTreeWidgetItem(row, {QString::fromStdString(l->ScanName), QString::number(l->DailyCount)});
        item->setData(0, kRoleKind, 1);
        item->setData(0, kRoleNumber, l->ListId);
      }
      row->setExpanded(expanded_.count("vdtVireldo" + g->GroupName) > 0);
    }
  }
  UpdateButtons();
}

int TfrmVireldoListExchange::OwnKind() const { return cbxMivoListTypes_->currentIndex() == 1 ? 0 : 2; }

void TfrmVireldoListExchange::FillOwnTree() {
  const QSignalBlocker block(vdtMivo_);
  vdtMivo_->clear();
  TFileDescList* files = UserFileCatalogue(OwnKind());
  if (!files) return;
  files->Refresh();
  TGroupList& groups = files->Groups();
  for (int g = 0; g < groups.Count(); ++g) {
    TGroup* group = groups.GetItem(g);
    auto* row = new QTreeWidgetItem(vdtMivo_, {QString::fromStdString(group->Name.empty() ? "Default" : group->Name)});
    row->setData(0, kRoleKind, 0);
    row->setBackground(0, QColor(181, 181, 219));
    row->setBackground(1, QColor(181, 181, 219));
    for (const auto& [name, contents] : group->Paths) {
      if (name.empty()) continue;
      // The file where the catalogue found it; else in the group's folder
      // when there is one, else in the kind's folder.
      std::string path;
      const int at = files->IndexOfName(name);
      if (at >= 0) path = files->GetItem(at)->Filename;
      if (path.empty()) {
        std::error_code ec;
        const std::string sub = files->Folder() + group->Name;
        path = (!group->Name.empty() && fs::is_directory(sub, ec) ? sub + "/" : files->Folder()) + name +
               files->GetExtension();
      }
      auto* item = new QTreeWidgetItem(row, {QString::fromStdString(name), QString::number(contents)});
      item->setData(0, kRoleKind, 1);
      item->setData(0, kRolePath, QString::fromStdString(path));
    }
    row->setExpanded(true);
  }
}

void TfrmVireldoListExchange::KindChanged() {
  ownGroup_.clear();
  ownFile_.clear();
  ownPath_.clear();
  FillOwnTree();
  UpdateButtons();
}

void TfrmVireldoListExchange::RemoteFocused() {
  selected_ = nullptr;
  QTreeWidgetItem* item = vdtVireldo_->currentItem();
  if (item && item->data(0, kRoleKind).toInt() == 1)
    selected_ = static_cast<TVireldoDownloadList*>(
        catalogue_->FindListById(kVireldoCountry, item->data(0, kRoleNumber).toInt()));
  UpdateButtons();
}

void TfrmVireldoListExchange::OwnFocused() {
  ownGroup_.clear();
  ownFile_.clear();
  ownPath_.clear();
  if (QTreeWidgetItem* item = vdtMivo_->currentItem()) {
    if (item->data(0, kRoleKind).toInt() == 1) {
      ownFile_ = item->text(0).toStdString();
      ownPath_ = item->data(0, kRolePath).toString().toStdString();
    } else {
      ownGroup_ = item->text(0).toStdString();
    }
  }
  UpdateButtons();
}

void TfrmVireldoListExchange::UpdateButtons() {
  btnAddToMivo_->setEnabled(selected_ != nullptr);
  const bool both = selected_ && !ownFile_.empty();
  btnOverwriteMivo_->setEnabled(both);
  btnOverwriteVireldo_->setEnabled(both);
}

std::string TfrmVireldoListExchange::OwnFilePath() const {
  // The catalogue found the file where it lies: that path, inside the kind's folder.
  return ownPath_;
}

void TfrmVireldoListExchange::RestoreCursor() {
  if (busy_ > 0) {
    --busy_;
    QApplication::restoreOverrideCursor();
  }
}

void TfrmVireldoListExchange::StoreToOwn(bool Overwrite) {
  if (!selected_) return;
  overwrite_ = Overwrite;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++busy_;
  if (selected_->Loaded) {
    StoreRemoteList(selected_);
    return;
  }
  selected_->OnLoaded = [this](TDownloadList* List) { StoreRemoteList(static_cast<TVireldoDownloadList*>(List)); };
  selected_->Download();
}

void TfrmVireldoListExchange::StoreRemoteList(TVireldoDownloadList* List) {
  // Rows take the exchange and details of the symbol in the list's country.
  TScannerResultList& rows = List->Results->AllRows;
  for (int i = 0; i < rows.Count(); ++i) {
    TScannerResultItem* row = rows.GetItem(i);
    if (!row->Exchange.empty()) break;
    TSymbolRec rec;
    if (SymbolsDatabase && SymbolsDatabase->FindSymbolInCountry(row->Symbol, List->Country, rec)) {
      row->Exchange = rec.Exchange;
      row->Description = rec.Description;
      row->Instrument = rec.Instrument;
      row->Occurrence = rec.Occurrence;
    }
  }
  if (List != selected_) return RestoreCursor();
  List->OnLoaded = nullptr;
  TFileDescList* files = UserFileCatalogue(OwnKind());
  const bool quoteLists = OwnKind() == 2;
  std::string target;
  if (!overwrite_) {
    std::string name = List->ScanName;
    const std::string folder = files ? files->Folder() + ownGroup_ : std::string();
    if (!ExecuteFileDialog(this, quoteLists ? "mql" : "msr",
                           quoteLists ? "Quote Lists (*.mql)|*.mql" : "Market Scan Result (*.msr)|*.msr", folder,
                           "Save File As...", name, false, true, true, false, false))
      return RestoreCursor();
    target = name;
  } else {
    target = OwnFilePath();
  }
  if (target.empty()) return RestoreCursor();
  try {
    if (quoteLists) {
      TGroupedWatchList list;
      list.GroupName = overwrite_ ? std::string() : ownGroup_;
      for (int i = 0; i < rows.Count(); ++i) {
        TScannerResultItem* row = rows.GetItem(i);
        TSymbolRec rec;
        row->GetSymbolRec(rec);
        list.Groups.AddQuote(std::make_unique<TWatchListQuote>(rec, 1));
      }
      list.SaveToFile(target);
    } else {
      List->Results->SaveToFile(target, List->GroupName, true);
    }
    if (!overwrite_ && files && !ownGroup_.empty() && ownGroup_ != "Default")
      files->SetFileGroup(fs::path(target).stem().string(), ownGroup_);
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  }
  RestoreCursor();
  FillOwnTree();
}

std::string TfrmVireldoListExchange::BuildUploadText() const {
  std::vector<TSymbolRec> entries;
  const std::string path = OwnFilePath();
  if (OwnKind() == 2) {
    TGroupedWatchList list;
    if (list.LoadFromFile(path))
      for (int g = 0; g < list.Groups.Count(); ++g)
        for (int q = 0; q < list.Groups.GetItem(g)->Quotes.Count(); ++q)
          entries.push_back(list.Groups.GetItem(g)->Quotes.GetItem(q)->Symbol);
  } else {
    TScanerResult result;
    if (result.LoadFromFile(path))
      for (int i = 0; i < result.AllRows.Count(); ++i) {
        TSymbolRec rec;
        result.AllRows.GetItem(i)->GetSymbolRec(rec);
        entries.push_back(rec);
      }
  }
  std::string text;
  TClientExchangeList* exchanges = SymbolsDatabase ? SymbolsDatabase->GetExchanges() : nullptr;
  for (const TSymbolRec& e : entries)
    if (exchanges && exchanges->GetCountryByMivoCode(e.Exchange) == kVireldoCountry) text += " " + e.Symbol;
  return text;
}

void TfrmVireldoListExchange::OverwriteRemote() {
  if (!selected_ || ownFile_.empty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++busy_;
  selected_->OnLoaded = [this](TDownloadList* List) { UploadDone(static_cast<TVireldoDownloadList*>(List)); };
  selected_->Upload(ownFile_, BuildUploadText());
}

void TfrmVireldoListExchange::UploadDone(TVireldoDownloadList* List) {
  List->OnLoaded = nullptr;
  List->Loaded = false;  // the next store downloads it again
  RestoreCursor();
  if (QTreeWidgetItem* item = vdtVireldo_->currentItem())
    if (item->data(0, kRoleKind).toInt() == 1 && item->data(0, kRoleNumber).toInt() == List->ListId) {
      item->setText(0, QString::fromStdString(List->ScanName));
      item->setText(1, QString::number(List->DailyCount));
    }
}

void TfrmVireldoListExchange::closeEvent(QCloseEvent* Event) {
  StopCatalogue();
  QDialog::closeEvent(Event);
}

void TfrmVireldoListExchange::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(Event);
}

void RegisterVireldoListExchange() {
  RegisterDialogClass("TfrmVireldoListExchange",
                      [](QWidget* Owner) { return std::make_unique<TfrmVireldoListExchange>(Owner); });
}

}  // namespace mivo
