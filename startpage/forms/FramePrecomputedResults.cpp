#include "startpage/forms/FramePrecomputedResults.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

#include <cmath>

#include "base/Formatting.h"
#include "online/PrecomputedLists.h"
#include "scanner/ScannerResults.h"
#include "scanner/forms/ScanResultsFrame.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "startpage/forms/StartPageFolders.h"

namespace mivo {

namespace {

constexpr int kListRole = Qt::UserRole, kMarketRole = Qt::UserRole + 1, kIndexRole = Qt::UserRole + 2;
const QColor kGroupColour(217, 210, 204), kAlternateColour(0xE3, 0xEA, 0xEE);

QDate ToQDate(TDateTime Day) {
  int y = 0, m = 0, d = 0;
  DecodeDate(Day, y, m, d);
  return QDate(y, m, d);
}

QWidget* Captioned(QWidget* Parent, const char* Name, const char* Caption, QWidget*& Body) {
  auto* panel = new QWidget(Parent);
  panel->setObjectName(Name);
  auto* v = new QVBoxLayout(panel);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* header = new QLabel(Caption, panel);
  header->setStyleSheet("background: #4E68AF; color: white; font-weight: bold; padding: 2px;");
  v->addWidget(header);
  Body = panel;
  return panel;
}

}  // namespace

TFramePrecomputedResults::TFramePrecomputedResults(QWidget* Parent)
    : QWidget(Parent), catalogue_(std::make_unique<TCountryGroupList>()) {
  setObjectName("FramePrecomputedResults");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(2);
  pnlTop = new QWidget(this);
  pnlTop->setObjectName("pnlTop");
  auto* top = new QGridLayout(pnlTop);
  top->setContentsMargins(4, 4, 4, 4);
  top->addWidget(new QLabel("Market:", pnlTop), 0, 0);
  cbxCountry = new QComboBox(pnlTop);
  cbxCountry->setObjectName("cbxCountry");
  top->addWidget(cbxCountry, 0, 1, 1, 2);
  chkOptionablesOnly = new QCheckBox("Optionables Only", pnlTop);
  chkOptionablesOnly->setObjectName("chkOptionablesOnly");
  top->addWidget(chkOptionablesOnly, 1, 0, 1, 3);
  chkUseLastDate = new QCheckBox("Use Current Data", pnlTop);
  chkUseLastDate->setObjectName("chkUseLastDate");
  chkUseLastDate->setChecked(true);
  top->addWidget(chkUseLastDate, 2, 0);
  dtSearchDate = new QDateEdit(pnlTop);
  dtSearchDate->setObjectName("dtSearchDate");
  dtSearchDate->setCalendarPopup(true);
  dtSearchDate->setDisplayFormat("d/MM/yyyy");
  // The minimum stands for "no date".
  dtSearchDate->setMinimumDate(QDate(1900, 1, 1));
  dtSearchDate->setSpecialValueText(" ");
  dtSearchDate->setDate(dtSearchDate->minimumDate());
  dtSearchDate->setEnabled(false);
  dtSearchDate->installEventFilter(this);
  top->addWidget(dtSearchDate, 2, 1);
  cbxScanCompression = new QComboBox(pnlTop);
  cbxScanCompression->setObjectName("cbxScanCompression");
  cbxScanCompression->addItems({"Daily", "Weekly"});
  top->addWidget(cbxScanCompression, 2, 2);
  v->addWidget(pnlTop);

  QWidget* listsBody = nullptr;
  pnlLists = Captioned(this, "pnlLists", "Precomputed Lists", listsBody);
  vdtLists = new QTreeWidget(pnlLists);
  vdtLists->setObjectName("vdtLists");
  vdtLists->setColumnCount(2);
  vdtLists->setHeaderLabels({"List Name", "#"});
  vdtLists->setColumnWidth(0, 200);
  vdtLists->setColumnWidth(1, 35);
  vdtLists->setRootIsDecorated(true);
  vdtLists->setTextElideMode(Qt::ElideRight);
  pnlLists->layout()->addWidget(vdtLists);
  lblNoLists = new QLabel(vdtLists->viewport());
  lblNoLists->setObjectName("lblNoLists");
  lblNoLists->setAlignment(Qt::AlignCenter);
  lblNoLists->setWordWrap(true);
  lblNoLists->hide();
  vdtLists->viewport()->installEventFilter(this);
  gvPrecompLists = new QTableWidget(0, 3, pnlLists);
  gvPrecompLists->setObjectName("gvPrecompLists");
  gvPrecompLists->setHorizontalHeaderLabels({"", "List Name", ""});
  gvPrecompLists->setColumnWidth(0, 25);
  gvPrecompLists->setColumnWidth(1, 200);
  gvPrecompLists->setColumnWidth(2, 50);
  gvPrecompLists->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  gvPrecompLists->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
  gvPrecompLists->verticalHeader()->hide();
  gvPrecompLists->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gvPrecompLists->setSelectionBehavior(QAbstractItemView::SelectRows);
  gvPrecompLists->viewport()->setCursor(Qt::PointingHandCursor);
  gvPrecompLists->hide();
  pnlLists->layout()->addWidget(gvPrecompLists);
  v->addWidget(pnlLists, 1);

  QWidget* symbolsBody = nullptr;
  pnlSymbols = Captioned(this, "pnlSymbols", "Symbols", symbolsBody);
  FrameScanResultsDisplay1 = new TFrameScanResultsDisplay(pnlSymbols);
  FrameScanResultsDisplay1->setObjectName("FrameScanResultsDisplay1");
  FrameScanResultsDisplay1->ShowPriceChartColumn = false;
  FrameScanResultsDisplay1->Compact = true;
  pnlSymbols->layout()->addWidget(FrameScanResultsDisplay1);
  lblNoSymbols = new QLabel("Choose a pre-computed list to see its securities.",
                            FrameScanResultsDisplay1->grdResults->viewport());
  lblNoSymbols->setObjectName("lblNoSymbols");
  lblNoSymbols->setAlignment(Qt::AlignCenter);
  lblNoSymbols->setWordWrap(true);
  FrameScanResultsDisplay1->grdResults->viewport()->installEventFilter(this);
  pnlSymbols->setFixedHeight(330);
  v->addWidget(pnlSymbols);

  FrameScanResultsDisplay1->OnSymbolSelected = [this](const TSymbolRec& Record, std::uint8_t, std::uint8_t, TDateTime) {
    const QModelIndex at = FrameScanResultsDisplay1->grdResults->currentIndex();
    if (OnSymbolSelected) OnSymbolSelected(Record, at.isValid() ? at.row() : -1);
  };
  Timer1.setInterval(250);
  Timer1.setSingleShot(true);
  connect(&Timer1, &QTimer::timeout, this, [this] { TimerTick(); });
  connect(vdtLists, &QTreeWidget::currentItemChanged, this, [this] {
    if (!filling_) Timer1.start();
  });
  connect(cbxCountry, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) CountryClick();
  });
  connect(chkOptionablesOnly, &QCheckBox::toggled, this, [this] { SettingsClick(); });
  connect(cbxScanCompression, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) SettingsClick();
  });
  connect(chkUseLastDate, &QCheckBox::toggled, this, [this] { UseLastDateClick(); });
  connect(dtSearchDate->calendarWidget(), &QCalendarWidget::clicked, this, [this] {
    if (dtSearchDate->date() > dtSearchDate->minimumDate()) LoadCatalogue(SearchDate());
  });
  connect(gvPrecompLists, &QTableWidget::cellPressed, this, [this](int Row, int) {
    if (Row < 0 || Row >= gvPrecompLists->rowCount() || !OnWebItemClick) return;
    OnWebItemClick(gvPrecompLists->item(Row, 1)->text().toStdString(),
                   gvPrecompLists->item(Row, 1)->data(kMarketRole).toString().toStdString());
  });
}

TFramePrecomputedResults::~TFramePrecomputedResults() {
  Timer1.stop();
  FrameScanResultsDisplay1->OnSymbolSelected = nullptr;
  FrameScanResultsDisplay1->SetScanResult(nullptr);
  ReleaseLists();
  catalogue_->StopLoading();
}

void TFramePrecomputedResults::ReleaseLists() {
  for (const auto& c : catalogue_->Countries)
    for (const auto& g : c->Groups)
      for (const auto& l : g->Lists) l->OnLoaded = nullptr;
}

void TFramePrecomputedResults::SetViewMode(int Mode) {
  viewMode_ = Mode == 1 ? 1 : 0;
  vdtLists->setVisible(viewMode_ == 0);
  gvPrecompLists->setVisible(viewMode_ == 1);
}

void TFramePrecomputedResults::SetCountry(const std::string& Market) {
  initialMarket_ = Market;
  const int at = cbxCountry->findText(QString::fromStdString(Market), Qt::MatchFixedString);
  if (at >= 0) {
    const bool was = std::exchange(filling_, true);
    cbxCountry->setCurrentIndex(at);
    filling_ = was;
  }
}

TDateTime TFramePrecomputedResults::SearchDate() const {
  if (chkUseLastDate->isChecked()) return 0;
  const QDate d = dtSearchDate->date();
  if (d <= dtSearchDate->minimumDate()) return 0;
  return EncodeDate(d.year(), d.month(), d.day());
}

std::string TFramePrecomputedResults::ChosenMarket() const { return cbxCountry->currentText().toStdString(); }

// A row keeps its list's name; group rows keep none.
std::string TFramePrecomputedResults::FocusedListName() const {
  if (viewMode_ == 1) {
    const int r = gvPrecompLists->currentRow();
    return r >= 0 ? gvPrecompLists->item(r, 1)->text().toStdString() : std::string();
  }
  QTreeWidgetItem* row = vdtLists->currentItem();
  return row && row->parent() ? row->data(0, kListRole).toString().toStdString() : std::string();
}

void TFramePrecomputedResults::EmptyDisplay() {
  // The list keeps its result set; only the display lets go of it.
  FrameScanResultsDisplay1->SetScanResult(nullptr);
}

void TFramePrecomputedResults::LoadCatalogue(TDateTime Date) {
  EmptyDisplay();
  pendingMarket_ = ChosenMarket();
  if (pendingMarket_ == kNoResultsAvailable) pendingMarket_.clear();
  pendingListName_ = FocusedListName();
  selected_ = nullptr;
  ReleaseLists();
  {
    const bool was = std::exchange(filling_, true);
    vdtLists->clear();
    filling_ = was;
  }
  if (catalogue_->Folder.empty())
    catalogue_->Folder = !Folder.empty() ? Folder : StartPageProgramFolder() + "PrecomputedLists/";
  catalogue_->Period = ScanCompressionFromText(cbxScanCompression->currentText().toStdString());
  catalogue_->OptionablesOnly = chkOptionablesOnly->isChecked();
  QPointer<TFramePrecomputedResults> self(this);
  // Without a download login the service is not asked (nor the user
  // reminded in a box): the catalogue on disk is shown.
  const bool atOnce = catalogue_->Load(Date, 1, !QuietLoginID().empty(), [self](TMivoThread*) {
    if (!self) return;
    self->selected_ = nullptr;
    self->CatalogueLoaded();
  });
  if (atOnce || !catalogue_->Worker) {
    selected_ = nullptr;
    CatalogueLoaded();
  }
}

std::vector<std::string> TFramePrecomputedResults::ChosenMarkets() {
  if (ChosenMarketsOf) return ChosenMarketsOf();
  std::vector<std::string> chosen;
  try {
    if (MainDatabase) MainDatabase->GetWizardCountries(chosen);
  } catch (const std::exception&) {
  }
  return chosen;
}

void TFramePrecomputedResults::FillCountryBox() {
  const bool was = std::exchange(filling_, true);
  cbxCountry->clear();
  for (const std::string& n : catalogue_->CountryNames(ChosenMarkets())) cbxCountry->addItem(QString::fromStdString(n));
  filling_ = was;
}

void TFramePrecomputedResults::CatalogueLoaded() {
  const std::string market = !userMarket_.empty() ? userMarket_ : !initialMarket_.empty() ? initialMarket_ : ChosenMarket();
  FillCountryBox();
  {
    const bool was = std::exchange(filling_, true);
    cbxCountry->setCurrentIndex(cbxCountry->findText(QString::fromStdString(market), Qt::MatchFixedString));
    if (cbxCountry->count() == 0) cbxCountry->addItem(kNoResultsAvailable);
    if (cbxCountry->currentIndex() < 0 && cbxCountry->count() > 0) cbxCountry->setCurrentIndex(0);
    if (!pendingMarket_.empty()) {
      const int at = cbxCountry->findText(QString::fromStdString(pendingMarket_), Qt::MatchFixedString);
      if (at >= 0) cbxCountry->setCurrentIndex(at);
    }
    filling_ = was;
  }
  if (!pendingMarket_.empty()) {
    if (TDownloadList* list = catalogue_->FindList(pendingMarket_, pendingListName_)) {
      selected_ = list;
      pendingMarket_.clear();
      OpenSelectedList();
    }
  }
  Rebuild();
}

void TFramePrecomputedResults::Rebuild() {
  const bool was = std::exchange(filling_, true);
  vdtLists->clear();
  vdtLists->headerItem()->setText(0, chkOptionablesOnly->isChecked() ? "List Name (Optionables Only)" : "List Name");
  const int ci = catalogue_->IndexOfCountry(ChosenMarket());
  if (ci >= 0) {
    TDownloadListGroupList* country = catalogue_->GetCountry(ci);
    const std::uint8_t availability = catalogue_->Period == 1 ? kAvailWeekly : kAvailDaily;
    const int groups = country->CountWithLists(kMivoListType, kFeatureChart);
    for (int n = 0; n < groups; ++n) {
      const int gi = country->IndexOfNthWithLists(kMivoListType, kFeatureChart, n);
      if (gi < 0) break;
      TDownloadListGroup* g = country->GetItem(gi);
      auto* group = new QTreeWidgetItem(vdtLists, {QString::fromStdString(g->GroupName), ""});
      for (int c = 0; c < 2; ++c) group->setBackground(c, kGroupColour);
      QFont bold = group->font(0);
      bold.setBold(true);
      group->setFont(0, bold);
      const int lists = g->CountLists(kFeatureChart, availability);
      for (int k = 0; k < lists; ++k) {
        const int li = g->IndexOfNth(kFeatureChart, k);
        if (li < 0) break;
        const TDownloadList& l = *g->Lists[static_cast<std::size_t>(li)];
        auto* row = new QTreeWidgetItem(
            group, {QString::fromStdString(l.ScanName), QString::number(catalogue_->ResultCount(l))});
        row->setData(0, kListRole, QString::fromStdString(l.ScanName));
        row->setData(0, kMarketRole, QString::fromStdString(l.Country));
        row->setData(0, kIndexRole, k);
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        if (k % 2 == 1)
          for (int c = 0; c < 2; ++c) row->setBackground(c, kAlternateColour);
      }
      group->setExpanded(n == 0);
    }
  }
  filling_ = was;
  if (vdtLists->topLevelItemCount() == 0) {
    lblNoLists->setText(QuietLoginID().empty()
                            ? "No pre-computed lists on this computer. They come with a data update, which needs a "
                              "login at the data service: enter it in File > Settings > Data Providers."
                            : "No pre-computed lists for this market and date. A data update (Tools > Update) "
                              "brings them.");
    lblNoLists->setGeometry(vdtLists->viewport()->rect());
  }
  lblNoLists->setVisible(vdtLists->topLevelItemCount() == 0);
  ShowResults();
  if (!pendingListName_.empty()) SelectRowsNamed(std::exchange(pendingListName_, std::string()));
  FillWebItems();
}

void TFramePrecomputedResults::SelectRowsNamed(const std::string& Name) {
  const bool was = std::exchange(filling_, true);
  QTreeWidgetItem* first = nullptr;
  for (int g = 0; g < vdtLists->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = vdtLists->topLevelItem(g);
    group->setSelected(false);
    for (int i = 0; i < group->childCount(); ++i) {
      QTreeWidgetItem* row = group->child(i);
      const bool match = row->data(0, kListRole).toString().toStdString() == Name;
      row->setSelected(match);
      if (match && !first) first = row;
    }
  }
  if (first) {
    vdtLists->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
    first->setSelected(true);
    vdtLists->scrollToItem(first);
  }
  filling_ = was;
}

void TFramePrecomputedResults::ShowResults() {
  if (!pendingListName_.empty()) {
    SelectRowsNamed(std::exchange(pendingListName_, std::string()));
  } else if (!vdtLists->currentItem() && vdtLists->topLevelItemCount() > 0 &&
             vdtLists->topLevelItem(0)->childCount() > 0) {
    // Nothing focused: the first list is focused, and opened by the timer.
    QTreeWidgetItem* first = vdtLists->topLevelItem(0)->child(0);
    vdtLists->setCurrentItem(first);
    vdtLists->scrollToItem(first);
    Timer1.start();
  }
  if (selected_ && selected_->Results) {
    selected_->SetDisplayMode(catalogue_->OptionablesOnly ? 1 : 0);
    selected_->Results->Compression = static_cast<std::uint8_t>(catalogue_->Period == 1 ? scWeekly : scDaily);
    AdditionalSeries = selected_->Results->AdditionalSeries;
    RemovedSeries = selected_->Results->RemoveSeries;
    FrameScanResultsDisplay1->SetScanResult(selected_->Results.get());
    FrameScanResultsDisplay1->RefreshResults();
    if (selected_->Date > 0) {
      const bool was = std::exchange(filling_, true);
      dtSearchDate->setDate(ToQDate(selected_->Date));
      cbxScanCompression->setCurrentText(catalogue_->Period == 1 ? "Weekly" : "Daily");
      filling_ = was;
    }
  } else {
    EmptyDisplay();
  }
  lblNoSymbols->setGeometry(lblNoSymbols->parentWidget()->rect());
  lblNoSymbols->setVisible(!(selected_ && selected_->Results));
}

void TFramePrecomputedResults::OpenSelectedList() {
  ShowResults();
  if (!selected_) return;
  if (selected_->Loaded || selected_->LoadResults()) {
    ShowResults();
    return;
  }
  selected_->OnLoaded = [this](TDownloadList* List) { ListLoaded(List); };
  selected_->Download();
}

void TFramePrecomputedResults::ListLoaded(TDownloadList* List) {
  if (List == selected_) ShowResults();
}

TDownloadList* TFramePrecomputedResults::FindListInGroup(const std::string& Group, int Index) const {
  const int ci = catalogue_->IndexOfCountry(ChosenMarket());
  if (ci < 0) return nullptr;
  TDownloadListGroupList* country = catalogue_->GetCountry(ci);
  const int gi = country->IndexOf(kMivoListType, Group);
  if (gi < 0) return nullptr;
  TDownloadListGroup* g = country->GetItem(gi);
  const int li = g->IndexOfNth(kFeatureChart, Index);
  return li < 0 ? nullptr : g->Lists[static_cast<std::size_t>(li)].get();
}

void TFramePrecomputedResults::TimerTick() {
  Timer1.stop();
  QTreeWidgetItem* row = vdtLists->currentItem();
  if (!row) return;
  if (row->parent()) {
    selected_ = FindListInGroup(row->parent()->text(0).toStdString(), row->data(0, kIndexRole).toInt());
    if (!selected_) return;
    OpenSelectedList();
    if (selected_ && catalogue_->ResultCount(*selected_) == 0 && OnEmptyList) OnEmptyList(0);
  } else {
    selected_ = nullptr;
    EmptyDisplay();
  }
}

void TFramePrecomputedResults::FillWebItems() {
  gvPrecompLists->setRowCount(0);
  const int ci = catalogue_->IndexOfCountry(ChosenMarket());
  if (ci < 0) return;
  TDownloadListGroupList* country = catalogue_->GetCountry(ci);
  for (const auto& g : country->Groups) {
    if (g->ListType != kMivoListType) continue;
    for (const auto& l : g->Lists) {
      if (!(l->Features & kFeatureChart)) continue;
      const int r = gvPrecompLists->rowCount();
      gvPrecompLists->insertRow(r);
      auto* image = new QTableWidgetItem();
      image->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
      gvPrecompLists->setItem(r, 0, image);
      auto* name = new QTableWidgetItem(QString::fromStdString(l->ScanName));
      name->setData(kMarketRole, QString::fromStdString(g->SuperGroup));
      gvPrecompLists->setItem(r, 1, name);
      auto* count = new QTableWidgetItem(QString::number(catalogue_->ResultCount(*l)));
      count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      gvPrecompLists->setItem(r, 2, count);
    }
  }
}

void TFramePrecomputedResults::CountryClick() {
  selected_ = nullptr;
  const std::string text = ChosenMarket();
  if (text != kNoResultsAvailable && !text.empty()) userMarket_ = text;
  pendingMarket_ = userMarket_;
  pendingListName_ = FocusedListName();
  Rebuild();
}

void TFramePrecomputedResults::SettingsClick() {
  catalogue_->OptionablesOnly = chkOptionablesOnly->isChecked();
  catalogue_->Period = ScanCompressionFromText(cbxScanCompression->currentText().toStdString());
  const std::string focused = FocusedListName();
  pendingListName_ = focused;
  Rebuild();
  if (!focused.empty()) SelectRowsNamed(focused);
}

void TFramePrecomputedResults::UseLastDateClick() {
  const bool current = chkUseLastDate->isChecked();
  dtSearchDate->setEnabled(!current);
  if (current && dtSearchDate->date() <= dtSearchDate->minimumDate()) {
    const TDateTime today = std::trunc(Now());
    dtSearchDate->setDate(ToQDate(today));
    return;
  }
  LoadCatalogue(SearchDate());
}

bool TFramePrecomputedResults::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::Resize)
    for (QLabel* notice : {lblNoLists, lblNoSymbols})
      if (notice && Watched == notice->parentWidget()) notice->setGeometry(notice->parentWidget()->rect());
  if (Watched == dtSearchDate && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dtSearchDate->date() > dtSearchDate->minimumDate()) {
      LoadCatalogue(SearchDate());
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TFramePrecomputedResults::Update(std::int32_t Kind, const std::string&) {
  if (Kind != 252) return;
  const std::string remembered = ChosenMarket();
  FillCountryBox();
  const int at = cbxCountry->findText(QString::fromStdString(remembered), Qt::MatchFixedString);
  if (at < 0 && cbxCountry->count() > 0) {
    const bool was = std::exchange(filling_, true);
    cbxCountry->setCurrentIndex(0);
    filling_ = was;
    CountryClick();
  } else if (at >= 0) {
    const bool was = std::exchange(filling_, true);
    cbxCountry->setCurrentIndex(at);
    filling_ = was;
  }
}

}  // namespace mivo
