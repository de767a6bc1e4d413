#include "scanner/forms/PrecomputedScansWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTextBrowser>
#include <QToolTip>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <filesystem>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "core/TradeItems.h"
#include "settings/MIVOKelvarnSettings.h"
#include "database/MainDataModule.h"
#include "core/ObjectFilers.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "online/PrecomputedLists.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "shell/kit/ImageHolder.h"
#include "shell/kit/OpenSaveDialogUnit.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {
constexpr int kIndexColumn = 3, kGroupColumn = 4;
constexpr int kStateRole = Qt::UserRole + 1;
constexpr const char* kWindowName = "PrecomputedScans";

std::string ProgramFolderOfFrame() {
  IMainFrame* main = TGlobalForms::MainForm();
  return main ? main->ProgramFolder() : MainProgramFolder().string() + "/";
}

// The tab a group belongs to: its super group, else the name of its list type.
std::string TabOf(const TDownloadListGroup& Group) {
  return Group.SuperGroup.empty() ? ListTypeName(Group.ListType) : Group.SuperGroup;
}

// A small square picture of a list row's state: empty box, ticked, ticked with strategies.
QIcon StateIcon(int State) {
  QPixmap p(14, 14);
  // Ticked with strategies: a blue box, so it reads apart from a plain tick.
  p.fill(State == 4 ? QColor(170, 205, 245) : QColor(Qt::white));
  QPainter g(&p);
  g.setPen(Qt::darkGray);
  g.drawRect(0, 0, 13, 13);
  if (State >= 1) {
    g.setPen(QPen(State == 4 ? QColor(0, 110, 200) : QColor(0, 140, 0), 2));
    g.drawLine(3, 7, 6, 10);
    g.drawLine(6, 10, 11, 3);
  }
  return QIcon(p);
}

constexpr const char* kTarnelGroup = "Tarnel Toolkit Rankings";
constexpr const char* kTarnelHint =
    "Note\rOwing to the timeliness of fundamental \r\ndata received the results for the Tarnel \r\nFundamental Rank "
    "may be delayed by up to 1 day";
constexpr int kGroupTextIndent = 35;

// The band behind a group row: a soft vertical gradient.
const QPixmap& GroupBackground() {
  static const QPixmap band = [] {
    QPixmap p(8, 24);
    QPainter g(&p);
    QLinearGradient gradient(0, 0, 0, 24);
    gradient.setColorAt(0, QColor(236, 241, 248));
    gradient.setColorAt(1, QColor(205, 217, 234));
    g.fillRect(p.rect(), gradient);
    g.setPen(QColor(176, 190, 212));
    g.drawLine(0, 23, 7, 23);
    return p;
  }();
  return band;
}

// The picture before a group's name: the information sign, the rankings
// picture, or none.
QPixmap GroupPicture(const QString& Group) {
  if (Group == kTarnelGroup) return TImageHolder::NamedImage("INFO").scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (Group == "Rankings") return TImageHolder::ContextMenuImage(17);
  return {};
}
}  // namespace

// Group rows on their band with the name in bold black; list rows as usual.
class TGroupRowPainter : public QStyledItemDelegate {
public:
  explicit TGroupRowPainter(TfrmPrecomputedScans* Window) : QStyledItemDelegate(Window), Window_(Window) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    if (Index.parent().isValid()) {
      QStyledItemDelegate::paint(Painter, Option, Index);
      return;
    }
    Painter->save();
    Painter->drawTiledPixmap(Option.rect, GroupBackground().scaled(8, Option.rect.height()));
    if (Index.column() == 0) {
      QTreeWidgetItem* group = Window_->tlStandard->topLevelItem(Index.row());
      const QRect picture = Window_->GroupPictureRect(group);
      if (!picture.isEmpty()) Painter->drawPixmap(picture.topLeft(), GroupPicture(group->text(0)));
      QFont bold = Option.font;
      bold.setBold(true);
      Painter->setFont(bold);
      Painter->setPen(Qt::black);
      Painter->drawText(Option.rect.adjusted(kGroupTextIndent, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                        Index.data().toString());
    }
    Painter->restore();
  }

private:
  TfrmPrecomputedScans* Window_;
};

// --- the window --------------------------------------------------------------

TfrmPrecomputedScans::TfrmPrecomputedScans(QWidget* Owner)
    : TSubjectForm(Owner), Catalogue(std::make_unique<TCountryGroupList>()),
      IntersectionResult(std::make_unique<TScanerResult>()) {
  setObjectName("frmPrecomputedScans");
  setWindowTitle("Pre-computed Scans");
  Updating = true;
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QToolBar("Pre-computed Scans", this);
  bar->setObjectName("barPrecomputed");
  barPrecomputed = bar;
  QAction* refresh = bar->addAction("Refresh", this, [this] { Refresh(); });
  refresh->setObjectName("actRefresh");
  btnRefresh = qobject_cast<QToolButton*>(bar->widgetForAction(refresh));
  btnRefresh->setObjectName("btnRefresh");
  mnuAction = new QMenu(this);
  mnuAction->setObjectName("mnuAction");
  mnuActionsFor = mnuAction->addMenu("Actions for ...");
  mnuActionsFor->setObjectName("mnuActionsFor");
  auto act = [this](QMenu* Menu, const char* Name, const char* Caption, void (TScanResultsFrame::*Act)()) {
    QAction* a = Menu->addAction(Caption, this, [this, Act] { (frmResults->*Act)(); });
    a->setObjectName(Name);
    return a;
  };
  act(mnuActionsFor, "mitmActionPriceChart", "Price Chart", &TScanResultsFrame::OpenPriceChart);
  act(mnuActionsFor, "mitmActionFundamental", "Fundamental", &TScanResultsFrame::OpenFundamentals);
  mitmVolatilityChart =
      act(mnuActionsFor, "mitmActionVolatilityChart", "Volatility Chart", &TScanResultsFrame::OpenVolatilityChart);
  mitmOptionAnalysis =
      act(mnuActionsFor, "mitmActionOptionAnalysis", "Option Analysis", &TScanResultsFrame::OpenTradeAnalysis);
  mitmOptionsChain = act(mnuActionsFor, "mitmActionOptionsChain", "Options Chain", &TScanResultsFrame::OpenOptionsChain);
  act(mnuActionsFor, "mitmActionPriceData", "Price Data", &TScanResultsFrame::OpenPriceData);
  act(mnuActionsFor, "mitmActionInformation", "Information", &TScanResultsFrame::ShowInformation);
  mitmDeleteOffline = mnuAction->addAction("Delete all offline content", this, [this] { DeleteOfflineContent(); });
  mitmDeleteOffline->setObjectName("mitmDeleteOffline");
  mnuAction->addSeparator();
  mitmSaveResults = mnuAction->addAction("Save Search Results", this, [this] { SaveSearchResults(); });
  mitmSaveResults->setObjectName("mitmSaveResults");
  mitmPrintResults = act(mnuAction, "mitmPrintResults", "Print Results", &TScanResultsFrame::PrintResults);
  mnuAction->addSeparator();
  mitmBuy = act(mnuAction, "mitmBuy", "Buy", &TScanResultsFrame::Buy);
  mitmSell = act(mnuAction, "mitmSell", "Sell", &TScanResultsFrame::Sell);
  connect(mnuAction, &QMenu::aboutToShow, this, [this] { PrepareActionMenu(); });
  QAction* action = bar->addAction("Action");
  action->setObjectName("actAction");
  action->setMenu(mnuAction);
  btnAction = qobject_cast<QToolButton*>(bar->widgetForAction(action));
  btnAction->setObjectName("btnAction");
  btnAction->setPopupMode(QToolButton::InstantPopup);
  bar->addWidget(new QLabel("Market:", bar));
  cboMarket = new QComboBox(bar);
  cboMarket->setObjectName("cboMarket");
  cboMarket->setMinimumWidth(140);
  bar->addWidget(cboMarket);
  bar->addWidget(new QLabel("Search Date:", bar));
  deDate = new QDateEdit(bar);
  deDate->setObjectName("deDate");
  deDate->setDisplayFormat("dd/MM/yyyy");
  bar->addWidget(deDate);
  chkOptionablesOnly = new QCheckBox("Optionables Only", bar);
  chkOptionablesOnly->setObjectName("chkOptionablesOnly");
  bar->addWidget(chkOptionablesOnly);
  chkUseCurrentData = new QCheckBox("Use Current Data", bar);
  chkUseCurrentData->setObjectName("chkUseCurrentData");
  chkUseCurrentData->setChecked(true);
  bar->addWidget(chkUseCurrentData);
  cboCompression = new QComboBox(bar);
  cboCompression->setObjectName("cboCompression");
  cboCompression->addItems({"Daily", "Weekly"});
  bar->addWidget(cboCompression);
  layout->addWidget(bar);

  auto* split = new QSplitter(this);
  auto* left = new QWidget(split);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  lblListsHeader = new QLabel("Pre-computed Lists", left);
  lblListsHeader->setObjectName("lblListsHeader");
  sSuperGroups = new QTabBar(left);
  sSuperGroups->setObjectName("sSuperGroups");
  tlStandard = new QTreeWidget(left);
  tlStandard->setObjectName("tlStandard");
  tlStandard->setHeaderLabels({"List Name", "Date", "Count", "Index", "Group"});
  tlStandard->setColumnHidden(kIndexColumn, true);
  tlStandard->setColumnHidden(kGroupColumn, true);
  tlStandard->setRootIsDecorated(false);
  tlStandard->setItemsExpandable(false);
  tlStandard->setColumnWidth(0, 170);
  tlStandard->setItemDelegate(new TGroupRowPainter(this));
  tlStandard->viewport()->installEventFilter(this);
  tlStandard->installEventFilter(this);
  tlStandard->viewport()->setMouseTracking(true);
  tlStandard->setColumnWidth(1, 55);
  pnlIntersection = new QWidget(left);
  pnlIntersection->setObjectName("pnlIntersection");
  auto* ilayout = new QVBoxLayout(pnlIntersection);
  ilayout->addWidget(new QLabel("  Displaying Intersection for", pnlIntersection));
  lstIntersection = new QListWidget(pnlIntersection);
  lstIntersection->setObjectName("lstIntersection");
  lstIntersection->setMaximumHeight(80);
  ilayout->addWidget(lstIntersection);
  btnClear = new QPushButton("Clear", pnlIntersection);
  btnClear->setObjectName("btnClear");
  ilayout->addWidget(btnClear);
  pnlIntersection->setVisible(false);
  leftLayout->addWidget(lblListsHeader);
  leftLayout->addWidget(sSuperGroups);
  leftLayout->addWidget(tlStandard, 1);
  leftLayout->addWidget(pnlIntersection);
  auto* right = new QWidget(split);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  lblResultsHeader = new QLabel("Pre-computed Results", right);
  lblResultsHeader->setObjectName("lblResultsHeader");
  frmResults = new TScanResultsFrame(right);
  frmEmbeddedHelp = new QTextBrowser(right);
  frmEmbeddedHelp->setObjectName("frmEmbeddedHelp");
  frmEmbeddedHelp->setMaximumHeight(140);
  frmEmbeddedHelp->hide();
  rightLayout->addWidget(lblResultsHeader);
  rightLayout->addWidget(frmResults, 1);
  rightLayout->addWidget(frmEmbeddedHelp);
  split->addWidget(left);
  split->addWidget(right);
  layout->addWidget(split, 1);
  splMain = split;

  int leftWidth = width() / 2;
  try {
    std::unique_ptr<TObjectFilerObject> settings = TFormSettings::GetSettings(kWindowName, ProgramFolderOfFrame());
    chkOptionablesOnly->setChecked(settings->ReadBoolean("OptionablesOnly", false));
    leftWidth = settings->ReadInteger("LeftWidth", leftWidth);
    PreferredMarket = settings->ReadString("MRUMarket", "United States");
  } catch (const std::exception&) {
    // A damaged settings file leaves the defaults.
  }
  split->setSizes({std::max(120, leftWidth), std::max(200, width() - leftWidth)});

  SetDateControls();
  deDate->installEventFilter(this);
  Updating = false;

  Handler.SetDate(SearchDate());
  Handler.SetCountry(cboMarket->currentText().toStdString());
  Handler.OnListReady = [this] {
    if (Handler.HasLists()) ShowIntersection();
  };
  Handler.OnListAdded = [this](int Position, const std::string& Caption) {
    if (lstIntersection->findItems(QString::fromStdString(Caption), Qt::MatchExactly).isEmpty())
      lstIntersection->insertItem(Position, QString::fromStdString(Caption));
  };
  Handler.OnListRemoved = [this](const std::string& Caption) {
    for (QListWidgetItem* i : lstIntersection->findItems(QString::fromStdString(Caption), Qt::MatchExactly))
      delete i;
  };
  Handler.OnListsReset = [this](TScanIntersectionHandler*) {
    lstIntersection->clear();
    pnlIntersection->setVisible(false);
    MessageDlg("One or more intersected items are unavailable for the selected day.\r\nAll intersections have been "
               "cleared.",
               mtInformation, {mbOK});
  };
  Handler.SetCatalogue(Catalogue.get());

  connect(cboMarket, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (Updating) return;
    PreferredMarket = t.toStdString();
    Handler.SetCountry(PreferredMarket);
    pnlIntersection->setVisible(lstIntersection->count() > 0);
    BuildTree();
  });
  connect(sSuperGroups, &QTabBar::currentChanged, this, [this] {
    if (!Updating) BuildTree();
  });
  connect(chkOptionablesOnly, &QCheckBox::toggled, this, [this] { PeriodOrFlagChanged(); });
  connect(cboCompression, &QComboBox::currentIndexChanged, this, [this] { PeriodOrFlagChanged(); });
  connect(chkUseCurrentData, &QCheckBox::toggled, this, [this] {
    Updating = true;
    SetDateControls();
    Updating = false;
    Handler.SetDate(SearchDate());
    Refresh();
  });
  connect(deDate, &QDateEdit::dateChanged, this, [this] {
    if (!Updating) Refresh();
  });
  connect(tlStandard, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Row) {
    ListHelpContext = 0;
    ShowEmbeddedHelp(Row && Row->parent() ? Row->text(0).toStdString() : std::string());
  });
  connect(btnClear, &QPushButton::clicked, this, [this] { ClearIntersection(); });
  connect(tlStandard, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row, int column) {
    if (!row->parent()) {
      row->setExpanded(!row->isExpanded());
      if (!Handler.HasLists()) {
        CurrentList = nullptr;
        frmResults->ClearResults();
      }
      return;
    }
    // The state image sits at the left of the first column.
    const QRect r = tlStandard->visualItemRect(row);
    if (column == 0 && PressedAt_.x() - r.left() < 22) {
      ToggleRow(row);
    } else if (!Handler.HasLists()) {
      ShowFocusedList();
    }
  });
  Refresh();
}

TfrmPrecomputedScans::~TfrmPrecomputedScans() {
  try {
    TObjectFilerObject settings;
    settings.WriteBoolean("OptionablesOnly", chkOptionablesOnly->isChecked());
    settings.WriteString("MRUMarket", cboMarket->currentText().toStdString());
    settings.WriteInteger("LeftWidth", splMain->sizes().value(0));
    TFormSettings::SaveSettings(kWindowName, settings, ProgramFolderOfFrame());
  } catch (const std::exception&) {
  }
  Catalogue->StopLoading();
}

TDateTime TfrmPrecomputedScans::SearchDate() const {
  if (chkUseCurrentData->isChecked()) return 0;
  const QDate d = deDate->date();
  return EncodeDate(d.year(), d.month(), d.day());
}

void TfrmPrecomputedScans::SetDateControls() {
  const bool current = chkUseCurrentData->isChecked();
  deDate->setEnabled(!current);
  if (current) {
    deDate->setSpecialValueText(" ");
    deDate->setDate(deDate->minimumDate());
    return;
  }
  TDateTime day = IncDay(DateOf(TodayOf ? TodayOf() : Today()), -1);
  while (DayOfWeek(day) == 1 || DayOfWeek(day) == 7) day = IncDay(day, -1);
  int y = 0, m = 0, d = 0;
  DecodeDate(day, y, m, d);
  deDate->setSpecialValueText(QString());
  deDate->setDate(QDate(y, m, d));
}

int TfrmPrecomputedScans::Period() const { return ScanCompressionFromText(cboCompression->currentText().toStdString()); }

void TfrmPrecomputedScans::Refresh() {
  if (Updating) return;
  CurrentList = nullptr;
  frmResults->ClearResults();
  Catalogue->Period = Period();
  Catalogue->OptionablesOnly = chkOptionablesOnly->isChecked();
  if (Catalogue->Folder.empty()) Catalogue->Folder = ProgramFolderOfFrame() + "PrecomputedLists/";
  QPointer<TfrmPrecomputedScans> self(this);
  if (Catalogue->Load(SearchDate(), 1, true, [self](TMivoThread*) {
        if (self) self->CatalogueLoaded();
      }))
    CatalogueLoaded();
  else if (!Catalogue->Worker)
    CatalogueLoaded();
}

void TfrmPrecomputedScans::CatalogueLoaded() {
  std::string market = !RequestedMarket.empty() ? std::exchange(RequestedMarket, std::string())
                                                : !PreferredMarket.empty() ? PreferredMarket
                                                                           : cboMarket->currentText().toStdString();
  Updating = true;
  std::vector<std::string> all;
  for (const auto& c : Catalogue->Countries) all.push_back(c->CountryName);
  const std::vector<std::string> names = Catalogue->CountryNames(all);
  cboMarket->clear();
  for (const std::string& n : names) cboMarket->addItem(QString::fromStdString(n));
  if (names.empty()) cboMarket->addItem("No results available");
  const int at = cboMarket->findText(QString::fromStdString(market), Qt::MatchFixedString);
  cboMarket->setCurrentIndex(at >= 0 ? at : 0);
  Handler.SetCountry(cboMarket->currentText().toStdString());
  while (sSuperGroups->count() > 0) sSuperGroups->removeTab(0);
  Updating = false;
  BuildTree();
  if (!RequestedList.empty()) {
    FocusRowNamed(std::exchange(RequestedList, std::string()));
    ShowFocusedList();
  }
}

std::string TfrmPrecomputedScans::ActiveTab() const {
  return sSuperGroups->currentIndex() >= 0 ? sSuperGroups->tabText(sSuperGroups->currentIndex()).toStdString()
                                           : std::string();
}

void TfrmPrecomputedScans::BuildTree() {
  const bool wasUpdating = std::exchange(Updating, true);
  tlStandard->clear();
  const int ci = Catalogue->IndexOfCountry(cboMarket->currentText().toStdString());
  if (ci >= 0) {
    TDownloadListGroupList* country = Catalogue->GetCountry(ci);
    for (const auto& g : country->Groups) {
      const QString tab = QString::fromStdString(TabOf(*g));
      bool found = false;
      for (int t = 0; t < sSuperGroups->count(); ++t) found = found || sSuperGroups->tabText(t) == tab;
      if (!found) sSuperGroups->addTab(tab);
    }
    if (!RequestedListType.empty() && SelectionRequested) {
      for (int t = 0; t < sSuperGroups->count(); ++t)
        if (SameText(sSuperGroups->tabText(t).toStdString(), RequestedListType)) sSuperGroups->setCurrentIndex(t);
      RequestedListType.clear();
      SelectionRequested = false;
    }
    const std::string active = ActiveTab();
    for (const auto& g : country->Groups) {
      if (TabOf(*g) != active) continue;
      auto* group = new QTreeWidgetItem(tlStandard, {QString::fromStdString(g->GroupName), "", "", "-1",
                                                     QString::fromStdString(g->GroupName)});
      QFont bold = group->font(0);
      bold.setBold(true);
      group->setFont(0, bold);
      group->setBackground(0, QColor(225, 232, 242));
      group->setData(0, kStateRole, -1);
      for (std::size_t i = 0; i < g->Lists.size(); ++i) {
        const TDownloadList& l = *g->Lists[i];
        auto* row = new QTreeWidgetItem(
            group, {QString::fromStdString(l.ScanName), QString::fromStdString(FormatDateTime("dd mmm", l.Date)),
                    QString::number(Catalogue->ResultCount(l)), QString::number(i), QString::fromStdString(g->GroupName)});
        const bool held = Handler.Contains(g->GroupName, l.ScanName);
        const int state = held ? (l.Strs ? 4 : 1) : 0;
        row->setData(0, kStateRole, state);
        row->setIcon(0, StateIcon(state));
      }
    }
  }
  tlStandard->expandAll();
  const bool oneTab = sSuperGroups->count() <= 1;
  lblListsHeader->setVisible(oneTab);
  sSuperGroups->setVisible(!oneTab);
  Updating = wasUpdating;
  if (tlStandard->topLevelItemCount() > 0 && tlStandard->topLevelItem(0)->childCount() > 0)
    tlStandard->setCurrentItem(tlStandard->topLevelItem(0)->child(0));
  if (Handler.HasLists())
    ShowIntersection();
  else
    ShowFocusedList();
}

void TfrmPrecomputedScans::FocusRowNamed(const std::string& Name) {
  for (int g = 0; g < tlStandard->topLevelItemCount(); ++g)
    for (int i = 0; i < tlStandard->topLevelItem(g)->childCount(); ++i)
      if (SameText(tlStandard->topLevelItem(g)->child(i)->text(0).toStdString(), Name)) {
        tlStandard->setCurrentItem(tlStandard->topLevelItem(g)->child(i));
        return;
      }
}

int TfrmPrecomputedScans::StateOf(QTreeWidgetItem* Row) const { return Row ? Row->data(0, kStateRole).toInt() : -1; }

std::string TfrmPrecomputedScans::ResultsHeader() const { return lblResultsHeader->text().toStdString(); }

void TfrmPrecomputedScans::ShowListResults(TDownloadList* List) {
  Downloading = false;
  List->Results->HasStrategies = List->Strs;
  lblResultsHeader->setText(QString::fromStdString("Pre-computed Results (" + List->ScanName + ")"));
  frmResults->ShowResultFiltered(List->Results.get(), chkOptionablesOnly->isChecked(), MarketCapFilter, Period());
}

void TfrmPrecomputedScans::ShowFocusedList() {
  QTreeWidgetItem* row = tlStandard->currentItem();
  if (!row || !row->parent()) return;
  CurrentList = Catalogue->FindList(cboMarket->currentText().toStdString(), row->text(0).toStdString());
  if (!CurrentList) return;
  if (CurrentList->Loaded || CurrentList->LoadResults()) {
    ShowListResults(CurrentList);
    return;
  }
  Downloading = true;
  frmResults->ClearResults();
  lblResultsHeader->setText("Pre-computed Results");
  QPointer<TfrmPrecomputedScans> self(this);
  CurrentList->OnLoaded = [self](TDownloadList* l) {
    if (self && l == self->CurrentList && l->Loaded) self->ShowListResults(l);
    if (self) self->Downloading = false;
  };
  CurrentList->Download();
}

void TfrmPrecomputedScans::ShowIntersection() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Handler.UpdateTexts();
  Handler.Intersect(IntersectionResult.get());
  frmResults->ShowResult(IntersectionResult.get(), chkOptionablesOnly->isChecked(), Period());
  lblResultsHeader->setText("Pre-computed Results (intersected data)");
  QApplication::restoreOverrideCursor();
}

void TfrmPrecomputedScans::ToggleRow(QTreeWidgetItem* Row) {
  if (!Row || !Row->parent()) return;
  const std::string group = Row->parent()->text(kGroupColumn).toStdString(), scan = Row->text(0).toStdString();
  const int state = StateOf(Row);
  if (state == 1 && Handler.IsPending(scan)) return;
  if (state == 0 && Downloading) return;
  int next = 0;
  if (state == 0) {
    Handler.AddList(group, scan);
    TDownloadList* l = Catalogue->FindList(cboMarket->currentText().toStdString(), scan);
    next = l && l->Strs ? 4 : 1;
  } else {
    Handler.RemoveList(group, scan);
  }
  Row->setData(0, kStateRole, next);
  Row->setIcon(0, StateIcon(next));
  tlStandard->setCurrentItem(Row);
  ShowIntersection();
  pnlIntersection->setVisible(lstIntersection->count() > 0);
  if (!Handler.HasLists()) ShowFocusedList();
}

void TfrmPrecomputedScans::ClearIntersection() {
  pnlIntersection->setVisible(false);
  Handler.Clear();
  lstIntersection->clear();
  BuildTree();
}

void TfrmPrecomputedScans::PeriodOrFlagChanged() {
  if (Updating) return;
  Catalogue->Period = Period();
  Catalogue->OptionablesOnly = chkOptionablesOnly->isChecked();
  const std::string market = cboMarket->currentText().toStdString();
  for (int g = 0; g < tlStandard->topLevelItemCount(); ++g)
    for (int i = 0; i < tlStandard->topLevelItem(g)->childCount(); ++i) {
      QTreeWidgetItem* row = tlStandard->topLevelItem(g)->child(i);
      if (TDownloadList* l = Catalogue->FindList(market, row->text(0).toStdString()))
        row->setText(2, QString::number(Catalogue->ResultCount(*l)));
    }
  if (Handler.HasLists())
    ShowIntersection();
  else
    ShowFocusedList();
}

void TfrmPrecomputedScans::DeleteOfflineContent() {
  if (MessageDlg("Are you sure that you want to delete all offline content?", mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  Catalogue->Clear();
  CurrentList = nullptr;
  frmResults->ClearResults();
  std::error_code ec;
  fs::remove_all(ProgramFolderOfFrame() + "PrecomputedLists", ec);
  Refresh();
}

void TfrmPrecomputedScans::PrepareActionMenu() {
  TSymbolRec s;
  frmResults->GetFocusedSymbol(s);
  const bool has = s.Symbol != "NONE" && s.Exchange != "NONE" && !s.Instrument.empty();
  mnuActionsFor->setEnabled(has);
  mnuActionsFor->setTitle(has ? QString::fromStdString("Actions for \"" + s.Symbol + "\"") : "Actions for ...");
  mitmPrintResults->setEnabled(has);
  mitmSaveResults->setEnabled(has);
  const bool stock = has && InstrumentTypeFromText(s.Instrument) == itStock;
  for (QAction* a : {mitmVolatilityChart, mitmOptionAnalysis, mitmOptionsChain}) a->setEnabled(stock);
}

void TfrmPrecomputedScans::SaveSearchResults() {
  TScanerResult* source = Handler.HasLists() ? IntersectionResult.get() : CurrentList ? CurrentList->Results.get()
                                                                                        : nullptr;
  if (!source) return;
  const std::string name = Handler.HasLists() ? "Scan Result - " + FormatDateTime("dd mmm yy", TodayOf ? TodayOf() : Today())
                                               : CurrentList->ScanName;
  // The shown list keeps its criterion columns: the file is written from a copy.
  TScanerResult copy;
  copy.DataDate = source->DataDate;
  copy.HasStrategies = source->HasStrategies;
  for (const char* hint : {"Result Type", "Price Chart"}) {
    auto c = std::make_unique<TScannerResultColumn>();
    c->Sequence = -2;
    c->ColumnHint = hint;
    copy.Columns.Add(std::move(c));
  }
  for (const char* n : {"Symbol", "Description", "Exchange"}) {
    auto c = std::make_unique<TScannerResultColumn>();
    c->Sequence = -1;
    c->ColumnName = n;
    c->ColumnHint = n;
    copy.Columns.Add(std::move(c));
  }
  for (TScannerResultItem* row : frmResults->ShownRows()) copy.AllRows.Add(std::make_unique<TScannerResultItem>(*row));
  copy.SetOptionablesOnly(chkOptionablesOnly->isChecked());
  copy.Compression = static_cast<std::uint8_t>(Period());
  std::string file;
  if (!ExecuteFileDialogEx(this, ".MSR", "Market Scan Result (*.msr)|*.msr",
                           ProgramFolderOfFrame() + "Market Scan Results/", "Save Scan Results As...", file, false, true,
                           true, false, 2820, false) ||
      file.empty())
    return;
  copy.ApplyFilter();
  try {
    if (copy.SaveToFile(file, name, true)) Notify(32, name);
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  }
}

void TfrmPrecomputedScans::SelectListFiltered(const std::string& Market, const std::string& ListName,
                                              const std::string& MarketCap, const std::string& ListType) {
  MarketCapFilter = MarketCap;
  SelectList(Market, ListName, ListType);
}

void TfrmPrecomputedScans::SelectList(const std::string& Market, const std::string& ListName,
                                      const std::string& ListType) {
  RequestedMarket = Market;
  RequestedList = ListName;
  RequestedListType = ListType;
  SelectionRequested = true;
  if (!Market.empty()) {
    const int at = cboMarket->findText(QString::fromStdString(Market), Qt::MatchFixedString);
    if (at >= 0 && at != cboMarket->currentIndex()) cboMarket->setCurrentIndex(at);
  }
  RequestedMarket.clear();
  BuildTree();
  if (!RequestedList.empty()) {
    FocusRowNamed(std::exchange(RequestedList, std::string()));
    if (Handler.HasLists())
      ShowIntersection();
    else
      ShowFocusedList();
  }
}

namespace {
TfrmPrecomputedScans* OpenedPrecomputedScans() {
  IMainFrame* main = TGlobalForms::MainForm();
  if (!main) return nullptr;
  main->ExecuteCommand("actPrecomputedLists");
  for (auto it = main->OpenWindows.rbegin(); it != main->OpenWindows.rend(); ++it)
    if (auto* w = dynamic_cast<TfrmPrecomputedScans*>((*it)->Form)) return w;
  return nullptr;
}
}  // namespace

TfrmPrecomputedScans* OpenPrecomputedScan(const std::string& Market, const std::string& ListName,
                                          const std::string& ListType) {
  TfrmPrecomputedScans* w = OpenedPrecomputedScans();
  if (w) w->SelectList(Market, ListName, ListType);
  return w;
}

TfrmPrecomputedScans* OpenPrecomputedScanFiltered(const std::string& Market, const std::string& ListName,
                                                  const std::string& MarketCap, const std::string& ListType) {
  TfrmPrecomputedScans* w = OpenedPrecomputedScans();
  if (w) w->SelectListFiltered(Market, ListName, MarketCap, ListType);
  return w;
}

QRect TfrmPrecomputedScans::GroupPictureRect(QTreeWidgetItem* Group) const {
  if (!Group || Group->parent() || GroupPicture(Group->text(0)).isNull()) return {};
  const QRect r = tlStandard->visualItemRect(Group);
  return QRect(r.left() + kGroupTextIndent - 20, r.center().y() - 7, 16, 16);
}

std::string TfrmPrecomputedScans::GroupHintAt(const QPoint& At) const {
  QTreeWidgetItem* row = tlStandard->itemAt(At);
  if (!row || row->parent() || row->text(0) != kTarnelGroup) return {};
  return GroupPictureRect(row).contains(At) ? kTarnelHint : std::string();
}

bool TfrmPrecomputedScans::GetSelectedSymbol(TSymbolRec& Record) {
  frmResults->GetFocusedSymbol(Record);
  return frmResults->FocusedRow() != nullptr;
}

void TfrmPrecomputedScans::GetTradeItems(TTradeItemArray& Items) {
  TTradeItem item;
  frmResults->GetFocusedSymbol(item.Symbol);
  item.Quantity = 1;
  Items.assign(1, item);
}

void TfrmPrecomputedScans::ShowEmbeddedHelp(const std::string& ListName) {
  // The help pages of the lists lie beside the program, one per list name;
  // a name that is not a plain file name has none.
  frmEmbeddedHelp->clear();
  const bool plain = !ListName.empty() && ListName.find_first_of("/\\:") == std::string::npos &&
                     ListName.find("..") == std::string::npos;
  const fs::path page = fs::path(ProgramFolderOfFrame()) / "Help" / "Precomputed Lists" / (ListName + ".htm");
  std::error_code ec;
  if (plain && fs::is_regular_file(page, ec)) {
    frmEmbeddedHelp->setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    frmEmbeddedHelp->show();
  } else {
    frmEmbeddedHelp->hide();
  }
}

bool TfrmPrecomputedScans::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == tlStandard && Event->type() == QEvent::KeyPress) return true;  // the list tree takes no keys
  if (Watched == tlStandard->viewport()) {
    if (Event->type() == QEvent::MouseButtonPress) PressedAt_ = static_cast<QMouseEvent*>(Event)->position().toPoint();
    if (Event->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(Event);
      const std::string hint = GroupHintAt(help->pos());
      if (hint.empty())
        QToolTip::hideText();
      else
        QToolTip::showText(help->globalPos(), QString::fromStdString(hint), tlStandard->viewport(),
                           GroupPictureRect(tlStandard->itemAt(help->pos())));
      return true;
    }
  }
  if (Watched == deDate && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) Refresh();
    return true;  // only Enter counts in the date edit
  }
  return TSubjectForm::eventFilter(Watched, Event);
}

void RegisterPrecomputedScansWindow() {
  TGlobalForms::UnregisterWindowClass("Precomputed Scans");
  TGlobalForms::RegisterWindowClass("Precomputed Scans", FormClassOf<TfrmPrecomputedScans>("TfrmPrecomputedScans"));
}

}  // namespace mivo
