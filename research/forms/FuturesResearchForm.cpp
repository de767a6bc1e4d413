#include "research/forms/FuturesResearchForm.h"

#include "research/forms/ResearchWindowParts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "core/RemoteData.h"
#include "database/MainDataModule.h"
#include "platform/SystemUtils.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/ImageHolder.h"

namespace mivo {

const char* const kResearchGroupTabs[kResearchGroupCount] = {"Grains", "Meats",    "Financials", "Currencies",
                                                             "Metals", "Energies", "Softs"};
const char* const kResearchGroupNames[kResearchGroupCount] = {"grains", "livestock", "financials", "currencies",
                                                              "metals", "energies",  "softs"};

std::string ResearchGroupLabel(const std::string& Group) {
  if (Group.empty()) return " Group";
  std::string s = Group;
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s + " Group";
}

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
constexpr const char* kSettingsName = "TfrmFuturesResearch";
const TDateTime kFirstReport = 39211;  // 9 May 2007

TFuturesKeyChartFactory& KeyChartFactory() {
  static TFuturesKeyChartFactory f;
  return f;
}

// The stand-in for the start page's key chart frame: a page per contract.
class TKeyChartPages : public IFuturesKeyChart {
public:
  explicit TKeyChartPages(QWidget* Parent) : tabs_(new QTabWidget(Parent)) {
    tabs_->setObjectName("sPageControl");
  }
  QWidget* Widget() override { return tabs_; }
  void Clear() override {
    while (tabs_->count()) delete tabs_->widget(0);
    records_.clear();
  }
  void AddSymbol(const std::string& Name, const TSymbolRec& Record, const std::string& Hint,
                 const std::string& Instrument) override {
    TSymbolRec r = Record;
    r.Instrument = Instrument;
    records_.push_back(r);
    auto* page = new QLabel(Q(Record.Symbol + " (" + Record.Exchange + ")"));
    page->setAlignment(Qt::AlignCenter);
    page->setObjectName("PriceChartFrame");
    const int i = tabs_->addTab(page, Q(" " + Name + " "));
    tabs_->setTabToolTip(i, Q(Hint));
    page->installEventFilter(&filter_);
    filter_.Owner = this;
  }
  int PageCount() const override { return tabs_->count(); }
  void SetActivePage(int Index) override { tabs_->setCurrentIndex(Index); }
  int ActivePage() const override { return tabs_->currentIndex(); }
  void ShowActivePage() override { current_ = CurrentAt(tabs_->currentIndex()); }
  TSymbolRec CurrentSymbol() const override { return current_; }

private:
  TSymbolRec CurrentAt(int i) const {
    return i >= 0 && i < static_cast<int>(records_.size()) ? records_[static_cast<std::size_t>(i)] : TSymbolRec();
  }
  struct TFilter : QObject {
    TKeyChartPages* Owner = nullptr;
    bool eventFilter(QObject*, QEvent* E) override {
      if (E->type() == QEvent::MouseButtonDblClick && Owner && Owner->OnChartDblClick) Owner->OnChartDblClick();
      return false;
    }
  } filter_;
  QTabWidget* tabs_;
  std::vector<TSymbolRec> records_;
  TSymbolRec current_;
};

QTableView* Grid(const char* Name, QWidget* Parent, bool Header) {
  auto* g = new QTableView(Parent);
  g->setObjectName(Name);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->verticalHeader()->hide();
  if (!Header) g->horizontalHeader()->hide();
  g->horizontalHeader()->setStretchLastSection(true);
  g->setWordWrap(true);
  return g;
}

QWidget* Pane(const char* Name, QWidget* Parent, QVBoxLayout*& Layout) {
  auto* p = new QWidget(Parent);
  p->setObjectName(Name);
  Layout = new QVBoxLayout(p);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  return p;
}
}  // namespace

void SetFuturesKeyChartFactory(TFuturesKeyChartFactory Factory) { KeyChartFactory() = std::move(Factory); }

// ---- TResearchGridModel

TResearchGridModel::TResearchGridModel(TResearchSource* Source, std::vector<std::string> Captions, int RightFrom,
                                       QObject* Parent)
    : QAbstractTableModel(Parent), Source_(Source), Captions_(std::move(Captions)), RightFrom_(RightFrom) {}

int TResearchGridModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() || !Source_ ? 0 : Source_->RecordCount();
}
int TResearchGridModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(Captions_.size());
}

QVariant TResearchGridModel::data(const QModelIndex& Index, int Role) const {
  if (!Source_) return {};
  const int c = Index.column();
  if (IconColumn && c == 0) {
    if (Role != Qt::DecorationRole) return {};
    const std::string type = Source_->Value(Index.row(), 0);
    if (type == "0") return TImageHolder::ContextMenuImage(171);
    if (type == "1") return TImageHolder::ContextMenuImage(214);
    return {};
  }
  if (Role == Qt::DisplayRole) return Q(Source_->Value(Index.row(), c));
  if (Role == Qt::ToolTipRole && IconColumn && c == 2) return Q(Source_->Value(Index.row(), c));
  if (Role == Qt::TextAlignmentRole && RightFrom_ > 0 && c >= RightFrom_)
    return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant TResearchGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 ||
      Section >= static_cast<int>(Captions_.size()))
    return {};
  return Q(Captions_[static_cast<std::size_t>(Section)]);
}

void TResearchGridModel::Reread() {
  beginResetModel();
  endResetModel();
}

void TResearchGridModel::SetCaptions(std::vector<std::string> Captions) {
  beginResetModel();
  Captions_ = std::move(Captions);
  endResetModel();
}

// ---- TBandedHeader

TBandedHeader::TBandedHeader(std::vector<TBand> Bands, QWidget* Parent)
    : QHeaderView(Qt::Horizontal, Parent), Bands(std::move(Bands)) {
  setSectionsMovable(false);
}

QSize TBandedHeader::sizeHint() const {
  QSize s = QHeaderView::sizeHint();
  s.setHeight(s.height() * 2);
  return s;
}

void TBandedHeader::paintSection(QPainter* Painter, const QRect& Rect, int Section) const {
  // The column's caption in the lower half; the bands go above.
  QRect lower = Rect;
  lower.setTop(Rect.top() + Rect.height() / 2);
  QHeaderView::paintSection(Painter, lower, Section);
}

void TBandedHeader::paintEvent(QPaintEvent* Event) {
  QHeaderView::paintEvent(Event);
  QPainter p(viewport());
  const int h = height() / 2;
  for (const TBand& b : Bands) {
    const int left = sectionViewportPosition(b.First);
    const int right = sectionViewportPosition(b.Last) + sectionSize(b.Last);
    const QRect r(left, 0, right - left - 1, h - 1);
    p.fillRect(r, palette().button());
    p.setPen(palette().mid().color());
    p.drawRect(r);
    p.setPen(palette().buttonText().color());
    p.drawText(r, Qt::AlignCenter, Q(b.Caption));
  }
}

// ---- TfrmFuturesResearch

TfrmFuturesResearch::TfrmFuturesResearch(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmFuturesResearch");
  setWindowTitle(kTitle);
  FormType = tabKavReport;
  auto* v = FillingLayout(this);
  pmAction = new QMenu(this);
  pmAction->setObjectName("pmAction");
  btnDeleteOfflineContent = pmAction->addAction("Delete Offline Content");
  btnDeleteOfflineContent->setObjectName("btnDeleteOfflineContent");
  const TChartDefaultBar bar = MakeChartDefaultBar(this, pmAction);
  dxBarChartDefault = bar.Bar;
  btnDataOnDemand = bar.Refresh;
  btnAction = bar.Action;
  auto* dateLabel = new QLabel("  Report Date:", dxBarChartDefault);
  dateLabel->setObjectName("lblReportDate");
  dxBarChartDefault->addWidget(dateLabel);
  deReportDate = new QDateEdit(dxBarChartDefault);
  deReportDate->setObjectName("deReportDate");
  deReportDate->setCalendarPopup(true);
  deReportDate->setDisplayFormat("d/MM/yyyy");
  dxBarChartDefault->addWidget(deReportDate);
  cbUseCurrentData = new QCheckBox("Use Current Data", dxBarChartDefault);
  cbUseCurrentData->setObjectName("cbUseCurrentData");
  dxBarChartDefault->addWidget(cbUseCurrentData);

  TabControl = new QTabBar(this);
  TabControl->setObjectName("TabControl");
  for (const char* t : kResearchGroupTabs) TabControl->addTab(t);
  TabControl->setStyleSheet("QTabBar::tab { width: 75px; }");
  v->addWidget(TabControl);

  MainSplitter = new QSplitter(Qt::Horizontal, this);
  MainSplitter->setObjectName("MainSplitter");
  QVBoxLayout* l = nullptr;
  // Left column: headlines, commentary titles, commentary.
  pnlLeft = new QWidget(MainSplitter);
  pnlLeft->setObjectName("pnlLeft");
  pnlLeft->setMinimumWidth(370);
  auto* left = new QVBoxLayout(pnlLeft);
  left->setContentsMargins(0, 0, 0, 0);
  LeftSplitter = new QSplitter(Qt::Vertical, pnlLeft);
  LeftSplitter->setObjectName("LeftSplitter");
  left->addWidget(LeftSplitter);
  pnlHeadlines = Pane("pnlHeadlines", LeftSplitter, l);
  l->addWidget(PaneCaption("lblHeadlinesCaption", "Headlines Summary", pnlHeadlines));
  gvHeadline = Grid("gvHeadline", pnlHeadlines, false);
  l->addWidget(gvHeadline, 1);
  pnlCommentary = Pane("pnlCommentary", LeftSplitter, l);
  pnlCommentary->setMinimumHeight(100);
  lblCommentaryCaption = PaneCaption("lblCommentaryCaption", "Commentary Titles", pnlCommentary);
  l->addWidget(lblCommentaryCaption);
  gvCommentaryTitle = Grid("gvCommentaryTitle", pnlCommentary, false);
  gvCommentaryTitle->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  gvCommentaryTitle->installEventFilter(this);
  l->addWidget(gvCommentaryTitle, 1);
  pnlComment = Pane("pnlComment", LeftSplitter, l);
  pnlComment->setMinimumHeight(100);
  lblCommentCaption = PaneCaption("lblCommentCaption", "Commentary", pnlComment);
  l->addWidget(lblCommentCaption);
  reComment = new QTextEdit(pnlComment);
  reComment->setObjectName("reComment");
  reComment->setReadOnly(true);
  l->addWidget(reComment, 1);

  // Right column: statistics and commitment above, the key chart below.
  pnlRight = new QWidget(MainSplitter);
  pnlRight->setObjectName("pnlRight");
  auto* right = new QVBoxLayout(pnlRight);
  right->setContentsMargins(0, 0, 0, 0);
  RightSplitter = new QSplitter(Qt::Vertical, pnlRight);
  RightSplitter->setObjectName("RightSplitter");
  right->addWidget(RightSplitter);
  pnlTableData = Pane("pnlTableData", RightSplitter, l);
  pnlTableData->setMinimumHeight(200);
  TableSplitter = new QSplitter(Qt::Vertical, pnlTableData);
  TableSplitter->setObjectName("TableSplitter");
  l->addWidget(TableSplitter);
  auto* statsPane = Pane("pnlStatistics", TableSplitter, l);
  lblCommodityGroup = new QLabel(statsPane);
  lblCommodityGroup->setObjectName("lblCommodityGroup");
  lblCommodityGroup->setStyleSheet("font-weight: bold; padding: 2px 4px;");
  l->addWidget(lblCommodityGroup);
  tabStatistics = new QTabWidget(statsPane);
  tabStatistics->setObjectName("tabStatistics");
  tabStatistics->setMinimumHeight(150);
  tabStatistics->setStyleSheet("QTabBar::tab { min-width: 120px; }");
  gvTechnicalStatistics = Grid("gvTechnicalStatistics", tabStatistics, true);
  gvSwingStatistics = Grid("gvSwingStatistics", tabStatistics, true);
  tabStatistics->addTab(gvTechnicalStatistics, "Technical Statistics");
  tabStatistics->addTab(gvSwingStatistics, "Swing Statistics");
  l->addWidget(tabStatistics, 1);
  pnlCommitment = Pane("pnlCommitment", TableSplitter, l);
  pnlCommitment->setMinimumHeight(150);
  pnlCommitmentCaption = PaneCaption("pnlCommitmentCaption", "Commitment of Traders", pnlCommitment);
  l->addWidget(pnlCommitmentCaption);
  gvCommitment = Grid("gvCommitment", pnlCommitment, true);
  gvCommitment->setHorizontalHeader(new TBandedHeader(
      {{"", 0, 0}, {"Non-Commercial", 1, 2}, {"Commercial", 3, 4}, {"Non-Reportable", 5, 6}}, gvCommitment));
  gvCommitment->horizontalHeader()->setStretchLastSection(true);
  gvCommitment->setAlternatingRowColors(true);
  l->addWidget(gvCommitment, 1);
  KeyChartFrame = KeyChartFactory() ? KeyChartFactory()(RightSplitter) : std::make_unique<TKeyChartPages>(RightSplitter);
  KeyChartFrame->Widget()->setParent(RightSplitter);
  if (KeyChartFrame->Widget()->objectName().isEmpty()) KeyChartFrame->Widget()->setObjectName("KeyChartFrame");
  RightSplitter->addWidget(KeyChartFrame->Widget());
  KeyChartFrame->OnChartDblClick = [this] {
    PendingChart = KeyChartFrame->CurrentSymbol();
    OpenPendingChart();
  };
  MainSplitter->setStretchFactor(1, 1);
  v->addWidget(MainSplitter, 1);

  HeadlineModel = new TResearchGridModel(&Headlines, {"", "Title", "Content"}, 0, this);
  HeadlineModel->IconColumn = true;
  CommentaryModel = new TResearchGridModel(&Commentary, {"Title"}, 0, this);
  TechnicalModel = new TResearchGridModel(
      &Statistics,
      {"Contract", "Close", "9 Day RSI", "14 Day RSI", "14 Day Slow Stoch D", "14 Day Slow Stoch K", "20 Day M AVG",
       "40 Day M AVG", "50 Day M AVG", "60 Day M AVG"},
      1, this);
  SwingModel = new TResearchGridModel(
      &Statistics, {"Contract", "Description", "Support2", "Support1", "Pivot", "Resist1", "Resist2"}, 2, this);
  CommitmentModel = new TResearchGridModel(&Commitment,
                                           {"Commodity", "Net Position", "Weekly Net Change", "Net Position",
                                            "Weekly Net Change", "Net Position", "Weekly Net Change"},
                                           1, this);
  gvHeadline->setModel(HeadlineModel);
  gvHeadline->setColumnWidth(0, 22);
  gvHeadline->setColumnWidth(1, 120);
  gvHeadline->resizeRowsToContents();
  gvCommentaryTitle->setModel(CommentaryModel);
  gvTechnicalStatistics->setModel(TechnicalModel);
  gvSwingStatistics->setModel(SwingModel);
  gvCommitment->setModel(CommitmentModel);

  // FormCreate.
  const std::string cache = ProgramFolder() + "DailyReports/";
  for (TResearchSource* s : std::initializer_list<TResearchSource*>{&Headlines, &Commentary, &Statistics, &Commitment})
    s->SetCacheFolder(cache);
  Headlines.OnDataChanged = [this] {
    HeadlineModel->Reread();
    gvHeadline->resizeRowsToContents();
    HeadlinesChanged();
  };
  Commentary.OnDataChanged = [this] {
    CommentaryModel->Reread();
    CommentaryChanged();
  };
  Statistics.OnDataChanged = [this] {
    TechnicalModel->Reread();
    SwingModel->Reread();
    CommitmentCaption();
  };
  Commitment.OnDataChanged = [this] {
    CommitmentModel->Reread();
    CommitmentCaption();
  };
  BindFocus(Headlines, gvHeadline);
  BindFocus(Commentary, gvCommentaryTitle);
  BindFocus(Statistics, gvTechnicalStatistics);
  BindFocus(Statistics, gvSwingStatistics);
  BindFocus(Commitment, gvCommitment);
  connect(gvHeadline->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { HeadlineFocusChanged(); });
  connect(gvCommentaryTitle->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { CommentaryFocusChanged(); });
  for (QTableView* g : {gvTechnicalStatistics, gvSwingStatistics}) {
    connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { StatisticsFocusChanged(); });
    connect(g, &QAbstractItemView::doubleClicked, this, [this] { StatisticsDblClick(); });
  }
  Headlines.SetOnLoaded([this](THeaderSummaryDataSource* Source) {
    FromRequest_ = Source != nullptr;
    ReportDate = Headlines.ReportDate();
    if (ReportDate > 0) {
      QSignalBlocker block(deReportDate);
      deReportDate->setDate(QDate(1899, 12, 30).addDays(static_cast<qint64>(ReportDate)));
      if (Ready && Source && Headlines.RecordCount() == 0)
        MessageDlg("There is no report data available for the selected date.", mtWarning, {mbOK});
    }
  });
  LoadWindowSettings();
  cbUseCurrentData->setChecked(true);
  deReportDate->setEnabled(false);
  ReportDate = 0;
  RemoteData()->Attach(this);
  connect(TabControl, &QTabBar::currentChanged, this, [this] { TabControlTabChanged(); });
  connect(tabStatistics, &QTabWidget::currentChanged, this, [this] { tabStatisticsTabChanged(); });
  connect(cbUseCurrentData, &QCheckBox::toggled, this, [this] { cbUseCurrentDataPropertiesChange(); });
  connect(deReportDate, &QDateEdit::editingFinished, this, [this] { deReportDatePropertiesCloseUp(); });
  connect(btnDataOnDemand, &QAction::triggered, this, [this] { btnDataOnDemandClick(); });
  connect(btnDeleteOfflineContent, &QAction::triggered, this, [this] { btnDeleteOfflineContentClick(); });
  Ready = true;
  tabStatisticsTabChanged();
  TabControlTabChanged();
  LoadStep();  // ignored while the first request runs
}

TfrmFuturesResearch::~TfrmFuturesResearch() {
  RemoteData()->Detach(this);
  for (TResearchSource* s : std::initializer_list<TResearchSource*>{&Headlines, &Commentary, &Statistics, &Commitment}) {
    s->OnDataChanged = nullptr;
    s->OnFocusRecord = nullptr;
  }
  Headlines.SetOnLoaded(nullptr);
  for (QTableView* g : {gvHeadline, gvCommentaryTitle, gvTechnicalStatistics, gvSwingStatistics, gvCommitment})
    g->setModel(nullptr);
}

std::string TfrmFuturesResearch::ProgramFolder() const {
  IMainFrame* main = TGlobalForms::MainForm();
  return main ? main->ProgramFolder() : MainProgramFolder().string() + "/";
}

void TfrmFuturesResearch::BindFocus(TResearchSource& Source, QTableView* Grid) {
  connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [&Source](const QModelIndex& Now) { Source.FocusedRecord = Now.isValid() ? Now.row() : -1; });
  auto previous = Source.OnFocusRecord;
  Source.OnFocusRecord = [previous, Grid](int Row) {
    if (previous) previous(Row);
    if (Grid->model()) Grid->setCurrentIndex(Grid->model()->index(Row, Grid->model()->columnCount() > 1 ? 1 : 0));
  };
}

void TfrmFuturesResearch::LoadStep() {
  if (Ready) Headlines.ShowReport(CurrentGroup, Force, ReportDate);
}

void TfrmFuturesResearch::TabControlTabChanged() {
  const int i = TabControl->currentIndex();
  if (i >= 0 && i < kResearchGroupCount) CurrentGroup = kResearchGroupNames[i];
  Force = false;
  LoadStep();
}

void TfrmFuturesResearch::tabStatisticsTabChanged() {
  Statistics.SetViewMode(tabStatistics->currentIndex() == 1 ? 1 : 0);
  if (const TCommentSectionElement* e = Commentary.FocusedElement()) Statistics.FocusContract(e->Symbol);
}

void TfrmFuturesResearch::deReportDatePropertiesCloseUp() {
  if (!Ready) return;
  const TDateTime picked = static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(deReportDate->date()));
  if (picked == ReportDate) return;
  if (picked >= kFirstReport) {
    ReportDate = picked;
    Force = false;
    LoadStep();
    return;
  }
  MessageDlg("There is no report data available prior to 9 May 2007.", mtWarning, {mbOK});
  QSignalBlocker block(deReportDate);
  deReportDate->setDate(QDate(1899, 12, 30).addDays(static_cast<qint64>(ReportDate > 0 ? ReportDate : kFirstReport)));
}

void TfrmFuturesResearch::cbUseCurrentDataPropertiesChange() {
  if (!Ready) return;
  const bool ticked = cbUseCurrentData->isChecked();
  deReportDate->setEnabled(!ticked);
  ReportDate = ticked ? 0 : static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(deReportDate->date()));
  Force = ticked;
  LoadStep();
}

void TfrmFuturesResearch::btnDataOnDemandClick() {
  Force = true;
  LoadStep();
}

void TfrmFuturesResearch::btnDeleteOfflineContentClick() {
  if (MessageDlg("Do you want to remove Futures Research offline content?", mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  // The folder's links go, not what they point to.
  const std::string folder = ProgramFolder() + "DailyReports";
  std::error_code ec;
  const bool gone = !std::filesystem::exists(std::filesystem::symlink_status(folder, ec)) ||
                    platform::DeletePathSilently(folder);
  if (gone)
    MessageDlg("Futures Research offline content has been successfully removed.", mtInformation, {mbOK});
  else
    MessageDlg("Can not remove Futures Research offline content. Try again later.", mtWarning, {mbOK});
}

void TfrmFuturesResearch::HeadlinesChanged() {
  KeyChartFrame->Clear();
  if (const auto* list = Headlines.FrontMonthList())
    for (const TFrontMonthSymbolElement& e : *list) {
      TSymbolRec r;
      KeyToSymbolRec(e.SpecificContract + ";" + e.Exchange + ";1", r);
      KeyChartFrame->AddSymbol(e.CommodityName, r, e.CommodityName + " (" + e.ContractMonth + ")", "Future");
    }
  KeyChartFrame->ShowActivePage();
  if (gvHeadline->currentIndex().row() < 0 && Headlines.RecordCount() > 0)
    gvHeadline->setCurrentIndex(HeadlineModel->index(0, 1));
  else
    HeadlineFocusChanged();
}

void TfrmFuturesResearch::HeadlineFocusChanged() {
  const TSectionElement* s = Headlines.FocusedSection();
  if (!s) {
    Commentary.Clear();
    Statistics.Clear();
    Commitment.Clear();
    return;
  }
  const TSectionElement section = *s;  // the loads below may rebuild the list
  const TCommentSectionElement* focused = Commentary.FocusedElement();
  const std::string title = focused ? focused->Title : std::string();
  Commentary.SkipCacheOnce(Force);
  Commentary.ShowComment(section.IDComment);
  Commentary.SetViewType(section.Type);
  if (!title.empty()) Commentary.FocusTitle(title);
  Statistics.ShowStatistics(section.IDCommodityGroup, Force, Headlines.ReportDate());
  Commitment.ShowCommitment(section.IDCommodityGroup, Force, Headlines.ReportDate());
  lblCommodityGroup->setText(Q(ResearchGroupLabel(section.CommodityGroup)));
  if (section.Type == 0) lblCommentaryCaption->setText("Fundamental Commentary Titles");
  else if (section.Type == 1) lblCommentaryCaption->setText("Technical Commentary Titles");
}

void TfrmFuturesResearch::CommentaryChanged() {
  if (Commentary.RecordCount() > 0) {
    if (gvCommentaryTitle->currentIndex().row() < 0) gvCommentaryTitle->setCurrentIndex(CommentaryModel->index(0, 0));
  } else {
    reComment->clear();
  }
}

void TfrmFuturesResearch::CommentaryFocusChanged() {
  const TCommentSectionElement* e = Commentary.FocusedElement();
  reComment->setPlainText(e ? Q(e->Content) : QString());
  lblCommentCaption->setText(e ? Q(e->Title) : QString("Commentary"));
  if (e) Statistics.FocusContract(e->Symbol);
}

void TfrmFuturesResearch::StatisticsFocusChanged() {
  const std::int32_t id = Statistics.FocusedFutureRootID();
  if (id <= 0) return;
  Commitment.FocusFutureRoot(id);
  if (const auto* list = Headlines.FrontMonthList())
    for (std::size_t i = 0; i < list->size(); ++i)
      if ((*list)[i].FutureRootID == id) {
        KeyChartFrame->SetActivePage(static_cast<int>(i));
        KeyChartFrame->ShowActivePage();
        break;
      }
}

void TfrmFuturesResearch::StatisticsDblClick() {
  const std::string c = Statistics.FocusedContract();
  const auto* list = Headlines.FrontMonthList();
  if (!list || c.empty()) return;
  const std::string cut = c.substr(0, c.size() - 1);
  // Each match tries at once; the first that opens clears the pending symbol.
  for (const TFrontMonthSymbolElement& e : *list) {
    if (e.SpecificContract.empty() || e.SpecificContract.substr(0, e.SpecificContract.size() - 1) != cut) continue;
    PendingChart = TSymbolRec();
    PendingChart.Symbol = c;
    PendingChart.Exchange = e.Exchange;
    PendingChart.Occurrence = 1;
    OpenPendingChart();
    if (PendingChart.Symbol.empty()) break;
  }
}

void TfrmFuturesResearch::OpenPendingChart() {
  if (PendingChart.Symbol.empty()) return;
  bool requested = false;
  if (!TSecurityServices::GetSecurity(PendingChart, requested, 0, 0)) return;
  TGlobalForms::OpenChart(PendingChart, PendingChart.Symbol, KelvarnSettings()->GetDefaultChartTemplate(),
                          KelvarnSettings()->GetDefaultChartType(), "", 0, -1, nullptr, -1, 0, 0);
  PendingChart.Symbol.clear();
  PendingChart.Exchange.clear();
  PendingChart.Occurrence = 0;
}

void TfrmFuturesResearch::CommitmentCaption() {
  std::string caption = "Commitment of Traders";
  if (!Commitment.ReportTitle().empty()) caption = "Commitment of Traders - " + Commitment.ReportTitle();
  if (Commitment.StartDate() > 0) {
    const std::string f = TFormatSettings::Default().ShortDateFormat;
    caption = "Commitment of Traders - " + FormatDateTime(f, Commitment.StartDate()) + " - " +
              FormatDateTime(f, Commitment.EndDate());
  }
  pnlCommitmentCaption->setText(Q(caption));
}

void TfrmFuturesResearch::ShowGroupAndContract(const std::string& Group, const TSymbolRec& Record) {
  int tab = 0;
  for (int i = 0; i < kResearchGroupCount; ++i)
    if (Group == kResearchGroupTabs[i]) tab = i;
  if (TabControl->currentIndex() != tab) TabControl->setCurrentIndex(tab);  // runs the tab change
  else TabControlTabChanged();
  Statistics.FocusContract(Record.Symbol);
}

void TfrmFuturesResearch::Update(std::int32_t Kind, const std::string& Data) {
  if (Kind != '<' && Kind != '>' && Kind != 'B') return TSubjectForm::Update(Kind, Data);
  if (PendingChart.Symbol.empty()) return;
  TSymbolRec r;
  KeyToSymbolRec(Data, r);
  if (SameSymbol(r, PendingChart)) OpenPendingChart();
}

bool TfrmFuturesResearch::eventFilter(QObject* Watched, QEvent* Event) {
  // In the titles the Right arrow acts as Down and the Left arrow as Up.
  if (Watched == gvCommentaryTitle && Event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(Event);
    if (k->key() == Qt::Key_Right || k->key() == Qt::Key_Left) {
      QKeyEvent moved(QEvent::KeyPress, k->key() == Qt::Key_Right ? Qt::Key_Down : Qt::Key_Up, k->modifiers());
      QApplication::sendEvent(gvCommentaryTitle, &moved);
      return true;
    }
  }
  return TSubjectForm::eventFilter(Watched, Event);
}

void TfrmFuturesResearch::LoadWindowSettings() {
  try {
    auto e = TFormSettings::GetSettings(kSettingsName, ProgramFolder());
    QSignalBlocker b1(tabStatistics), b2(TabControl);
    tabStatistics->setCurrentIndex(std::clamp(e->ReadInteger("StatiscticsActiveTab", 0), 0, 1));
    TabControl->setCurrentIndex(std::clamp(e->ReadInteger("CommodityGroupActiveTab", 0), 0, kResearchGroupCount - 1));
    MainSplitter->setSizes({700, e->ReadInteger("pnlRight", 450)});
    LeftSplitter->setSizes({e->ReadInteger("pnlHeadlines", 222), e->ReadInteger("pnlCommentary", 248), 200});
    RightSplitter->setSizes({400, e->ReadInteger("KeyChartFrame", 230)});
    TableSplitter->setSizes({200, e->ReadInteger("pnlCommitment", 190)});
  } catch (const std::exception&) {
  }
}

void TfrmFuturesResearch::FormClose() {
  try {
    TObjectFilerObject e;
    e.WriteInteger("StatiscticsActiveTab", tabStatistics->currentIndex());
    e.WriteInteger("CommodityGroupActiveTab", TabControl->currentIndex());
    e.WriteInteger("pnlRight", pnlRight->width());
    e.WriteInteger("KeyChartFrame", KeyChartFrame->Widget()->height());
    e.WriteInteger("pnlCommitment", pnlCommitment->height());
    e.WriteInteger("pnlCommentary", pnlCommentary->height());
    e.WriteInteger("pnlHeadlines", pnlHeadlines->height());
    TFormSettings::SaveSettings(kSettingsName, e, ProgramFolder());
  } catch (const std::exception&) {
  }
  TSubjectForm::FormClose();
}

void RegisterFuturesResearchWindow() {
  TGlobalForms::RegisterWindowClass("Futures Research", FormClassOf<TfrmFuturesResearch>("TfrmFuturesResearch"));
}

}  // namespace mivo
