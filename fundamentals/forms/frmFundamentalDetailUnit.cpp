#include "fundamentals/forms/frmFundamentalDetailUnit.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/RemoteData.h"
#include "fundamentals/forms/EventTypeList.h"
#include "fundamentals/forms/FundamentalExpertInfoForm.h"
#include "fundamentals/forms/FundamentalGridModel.h"
#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "fundamentals/forms/SelectEditSecurityForm.h"
#include "fundamentals/forms/frameFundamentalComparison.h"
#include "fundamentals/forms/frameFundamentalCriteria.h"
#include "fundamentals/forms/frameFundamentalEventsCalendar.h"
#include "fundamentals/forms/frameFundamentalExpertDetail.h"
#include "fundamentals/forms/frameFundamentalKeyFigure.h"
#include "fundamentals/forms/frameFundamentalReport.h"
#include "fundamentals/forms/frameFundamentalStatements.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

namespace {

constexpr std::int32_t kHistoryCallType = 2;
constexpr std::int32_t kIssuerEventsCallType = 4;
constexpr int kAllGroups = 4;
constexpr int kUnknownIssuer = -999;
const char* const kPageCaptions[TfrmFundamentalDetail::kPageCount] = {
    "Stock Overview", "Experts Analysis", "Financial Statements", "Reported Data",
    "Ratio Analysis", "Company Comparison", "Events Calendar"};
const char* const kPageNames[TfrmFundamentalDetail::kPageCount] = {
    "tsStockOverview", "tsExpert", "tsStatement", "tsReportedData", "tsRatio", "tsComparison", "tsEventsCalendar"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

// Same exchange, the symbol in any case, the same occurrence.
bool SameStock(const TSymbolRec& A, const TSymbolRec& B) {
  return A.Exchange == B.Exchange && Upper(A.Symbol) == Upper(B.Symbol) && A.Occurrence == B.Occurrence;
}

std::string Description(const TSymbolRec& Symbol) {
  std::string text;
  TSecurityServices::GetSymbolRecDescription(Symbol, text);
  return text.empty() ? Symbol.Description : text;
}

QTableView* MakeGrid(QWidget* Parent, const char* Name, TMemoryDataModel*& Model, TMemoryData* Table,
                     std::vector<TMemoryDataModel::TColumn> Columns) {
  auto* grid = new QTableView(Parent);
  grid->setObjectName(Name);
  Model = new TMemoryDataModel(grid);
  Model->SetColumns(std::move(Columns));
  Model->SetTable(Table);
  grid->setModel(Model);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  return grid;
}

QGroupBox* Group(QWidget* Parent, const char* Caption, QWidget* Content) {
  auto* box = new QGroupBox(Caption, Parent);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(2, 2, 2, 2);
  Content->setParent(box);
  l->addWidget(Content);
  return box;
}

QWidget* PoweredBy(QWidget* Parent) {
  auto* label = new QLabel("Powered By Thomson Reuters", Parent);
  label->setObjectName("pnlPoweredBy");
  label->setAttribute(Qt::WA_OpaquePaintEvent, false);
  return label;
}

// The criteria frame under its header text.
QWidget* HeadedFrame(QWidget* Parent, const char* Header, const char* Name, TFundamentalCriteriaFrame*& Frame) {
  auto* w = new QWidget(Parent);
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  auto* header = new QLabel(QString("  ") + Header, w);
  header->setObjectName(QString(Name) + "Header");
  header->setStyleSheet("QLabel{background:#576675;color:white;font-weight:bold;padding:3px;}");
  l->addWidget(header);
  Frame = new TFundamentalCriteriaFrame(w);
  Frame->setObjectName(Name);
  l->addWidget(Frame, 1);
  return w;
}

// A page of a narrow column of lists beside a wide frame: the page, its
// column (laid out top to bottom) and the splitter that takes the frame.
QWidget* SidePage(int LeftWidth, QWidget*& Left, QVBoxLayout*& Column, QSplitter*& Split) {
  auto* page = new QWidget;
  auto* h = new QHBoxLayout(page);
  h->setContentsMargins(0, 0, 0, 0);
  Split = new QSplitter(Qt::Horizontal, page);
  h->addWidget(Split);
  Left = new QWidget(Split);
  Left->setMaximumWidth(LeftWidth);
  Column = new QVBoxLayout(Left);
  Column->setContentsMargins(2, 2, 2, 2);
  return page;
}

}  // namespace

TFundamentalOverviewFrames& FundamentalOverviewFrames() {
  static TFundamentalOverviewFrames frames;
  return frames;
}

void KeepOpenedCaption(QWidget* Window, QEvent* Event, const char* Title, std::string& Opened) {
  if (Event->type() != QEvent::WindowTitleChange || Window->windowTitle() == Title) return;
  if (Opened.empty()) Opened = Window->windowTitle().toStdString();
  Window->setWindowTitle(Title);
}

TfrmFundamentalDetail::TfrmFundamentalDetail(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmFundamentalDetail");
  FormType = tabFundData;
  AccessPages = AccessTypeBit(atRemoteAction) | AccessTypeBit(atQuotePages);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);

  // The tool bar the main frame shows while the window is active.
  barTools_ = new QToolBar("Tools", this);
  barTools_->setObjectName("barTools");
  btnGo_ = new QToolButton(barTools_);
  btnGo_->setObjectName("btnGo");
  btnGo_->setText("Refresh");
  btnGo_->setToolTip("Refresh");
  btnGo_->setEnabled(false);
  btnGo_->setPopupMode(QToolButton::MenuButtonPopup);
  goMenu_ = new QMenu(this);
  goMenu_->setObjectName("pmGo");
  mnuSettings_ = goMenu_->addAction("");
  mnuSettings_->setObjectName("mnuSettings");
  mnuCustom_ = goMenu_->addAction("Custom...");
  mnuCustom_->setObjectName("mnuCustom");
  btnGo_->setMenu(goMenu_);
  barTools_->addWidget(btnGo_);
  FrameSymbolLookup_ = new TFrameSymbolLookup(barTools_);
  FrameSymbolLookup_->setObjectName("FrameSymbolLookup");
  barTools_->addWidget(FrameSymbolLookup_);
  barTools_->addSeparator();
  mnuDate_ = new QLabel(barTools_);
  mnuDate_->setObjectName("mnuDate");
  barTools_->addWidget(mnuDate_);
  TGlobalForms::StyleToolbar(barTools_);
  v->addWidget(barTools_);

  PageControl_ = new QTabWidget(this);
  PageControl_->setObjectName("PageControl");
  PageControl_->setDocumentMode(true);
  PageControl_->setStyleSheet(
      "QTabBar::tab{background:#e3e8ec;border:1px solid #9aa6b2;padding:4px 12px;margin-right:1px;}"
      "QTabBar::tab:selected{background:#576675;color:white;}");
  v->addWidget(PageControl_, 1);

  Experts_ = new TFundamentalExpertDetailFrame;
  Experts_->setObjectName("FundamentalExpertAnalysisFrame");
  Statements_ = new TFundamentalStatementsPage;
  Comparison_ = new TFundamentalComparisonPage;
  auto* expertPage = new QWidget;
  (new QVBoxLayout(expertPage))->setContentsMargins(0, 0, 0, 0);
  Experts_->setParent(expertPage);
  expertPage->layout()->addWidget(Experts_);
  QWidget* pages[kPageCount] = {BuildOverview(), expertPage, Statements_, BuildReportedData(),
                                BuildRatios(),   Comparison_, BuildEvents()};
  for (int i = 0; i < kPageCount; ++i) {
    pages[i]->setObjectName(kPageNames[i]);
    PageControl_->addTab(pages[i], kPageCaptions[i]);
  }
  Experts_->SetData(&Data_);
  Statements_->SetData(&Data_);
  Comparison_->SetData(&Data_);
  ReportedDataFrame_->SetFundamentalData(&Data_);
  RatioFrame_->SetFundamentalData(&Data_);
  EventsFrame_->SetFundamentalData(&Data_);

  // Stocks only; both callbacks enable Refresh.
  FrameSymbolLookup_->Setup(InstrumentKind(itStock), false, false);
  FrameSymbolLookup_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool Found, const TSymbolRec& Rec) {
    SymbolSelected(Found, Rec);
  };
  FrameSymbolLookup_->OnSymbolEdited = [this](TFrameSymbolLookup*, bool Found, const TSymbolRec& Rec) {
    btnGo_->setEnabled(Found && !Rec.Symbol.empty());
  };
  connect(btnGo_, &QToolButton::clicked, this, [this] { Refresh(); });
  connect(goMenu_, &QMenu::aboutToShow, this, [this] {
    TMIVOKelvarnSettings* s = KelvarnSettings();
    mnuSettings_->setText(Q(std::to_string(std::abs(s->ReadFundRequestNumber())) + " " + s->ReadFundRequestType()));
  });
  connect(mnuSettings_, &QAction::triggered, this, [this] { RequestWholeHistory(); });
  connect(mnuCustom_, &QAction::triggered, this, [this] { RequestCustom(); });
  connect(PageControl_, &QTabWidget::currentChanged, this, [this](int Index) { PageChanged(Index); });

  // The queue is made on first need: a window open before the first reply is told too.
  TSQLiteThreadProcessor::Create().AddObserver(this);
  RemoteData()->Attach(this);
  RouterAttached_ = true;
}

TfrmFundamentalDetail::~TfrmFundamentalDetail() {
  if (TSQLiteThreadProcessor* queue = TSQLiteThreadProcessor::Instance()) queue->RemoveObserver(this);
  if (RouterAttached_) RemoteData()->Detach(this);
}

QWidget* OverviewFrameSlot(QWidget* Parent, const TOverviewFrameFactory& Factory, const char* Name,
                           const char* Caption, TOverviewFrame& Frame) {
  auto* box = new QGroupBox(Caption, Parent);
  box->setObjectName(QString("pnl") + Name);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(2, 2, 2, 2);
  if (Factory) Frame = Factory(box);
  if (!Frame.Widget) Frame.Widget = new QWidget(box);
  Frame.Widget->setObjectName(Name);
  l->addWidget(Frame.Widget);
  return box;
}

QWidget* TfrmFundamentalDetail::BuildOverview() {
  const TFundamentalOverviewFrames& frames = FundamentalOverviewFrames();
  auto* page = new QWidget;
  auto* h = new QHBoxLayout(page);
  h->setContentsMargins(2, 2, 2, 2);
  auto* left = new QVBoxLayout;
  QWidget* quote = OverviewFrameSlot(nullptr, frames.QuoteDetail, "QuoteDetailFrame", "Quote Detail", QuoteDetailFrame_);
  quote->setFixedHeight(165);
  left->addWidget(quote);
  FundKeyFrame_ = new TSorvaneFundKeyFrame(page);
  FundKeyFrame_->setObjectName("FundKeyFrame");
  FundKeyFrame_->SetLayout(false);
  FundKeyFrame_->setFixedHeight(217);
  left->addWidget(FundKeyFrame_);
  left->addWidget(OverviewFrameSlot(nullptr, frames.KeyChart, "FrameKeyChart", "Chart", KeyChartFrame_), 1);
  auto* right = new QVBoxLayout;
  right->addWidget(OverviewFrameSlot(nullptr, frames.News, "NewsFrame", "News Headlines", NewsFrame_), 1);
  right->addWidget(OverviewFrameSlot(nullptr, frames.Articles, "ArticlesListingFrame", "Articles", ArticlesFrame_), 1);
  h->addLayout(left, 2);
  h->addLayout(right, 3);
  return page;
}

QWidget* TfrmFundamentalDetail::BuildReportedData() {
  QWidget* left;
  QVBoxLayout* lv;
  QSplitter* split;
  QWidget* page = SidePage(280, left, lv, split);
  grdRawData_ = MakeGrid(left, "grdRawData", rawModel_, &mdRawData_, {{"ItemName", "Item", {}}});
  grdRawData_->horizontalHeader()->hide();
  lv->addWidget(Group(left, "Reported Items", grdRawData_), 1);
  lv->addWidget(PoweredBy(left));
  HeadedFrame(split, "Reported Data", "FundamentalReportedDataFrame", ReportedDataFrame_);
  split->setStretchFactor(1, 1);
  connect(grdRawData_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowReportedItem(); });
  return page;
}

QWidget* TfrmFundamentalDetail::BuildRatios() {
  QWidget* left;
  QVBoxLayout* lv;
  QSplitter* split;
  QWidget* page = SidePage(280, left, lv, split);
  grdRatioGroup_ = MakeGrid(left, "grdRatioGroup", groupModel_, &mdRatioGroup_, {{"RatioGroupName", "Group", {}}});
  grdRatioGroup_->horizontalHeader()->hide();
  grdRatioItem_ = MakeGrid(left, "grdRatioItem", ratioModel_, &mdRatioItem_, {{"ItemName", "Ratio", {}}});
  grdRatioItem_->horizontalHeader()->hide();
  lv->addWidget(Group(left, "Groups", grdRatioGroup_), 1);
  lv->addWidget(Group(left, "Ratios", grdRatioItem_), 2);
  lv->addWidget(PoweredBy(left));
  HeadedFrame(split, "Ratio Data", "FundamentalRatioAnalysisFrame", RatioFrame_);
  split->setStretchFactor(1, 1);
  connect(grdRatioGroup_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { LoadRatioItems(); });
  connect(grdRatioGroup_, &QTableView::clicked, this, [this] { ShowRatioItem(); });
  connect(grdRatioItem_, &QTableView::clicked, this, [this] { ShowRatioItem(); });
  connect(ratioModel_, &QAbstractItemModel::modelReset, this, [this] {
    if (ratioModel_->rowCount() > 0) grdRatioItem_->setCurrentIndex(ratioModel_->index(0, 0));
  });
  connect(grdRatioItem_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowRatioItem(); });
  // Keys in the group list do nothing.
  grdRatioGroup_->installEventFilter(this);
  return page;
}

QWidget* TfrmFundamentalDetail::BuildEvents() {
  QWidget* left;
  QVBoxLayout* lv;
  QSplitter* split;
  QWidget* page = SidePage(240, left, lv, split);
  clbEventTypes_ = NewEventTypeList(left);
  lv->addWidget(Group(left, "Filter", clbEventTypes_), 1);
  lv->addWidget(PoweredBy(left));
  auto* right = new QWidget(split);
  auto* rv = new QVBoxLayout(right);
  rv->setContentsMargins(0, 0, 0, 0);
  EventsFrame_ = new TFundamentalEventsCalendar(right);
  EventsFrame_->setObjectName("FundamentalEventsCalendarFrame");
  rv->addWidget(EventsFrame_);
  split->setStretchFactor(1, 1);
  connect(clbEventTypes_, &QListWidget::itemChanged, this, [this] { FilterEvents(); });
  return page;
}

// ---- Openers' side

void TfrmFundamentalDetail::SetOption(const std::string& Option, int Value) {
  if (Option == "Page") PendingPage_ = std::clamp(Value, 0, kPageCount - 1);
  if (Option == "Item") PendingItem_ = Value;
}

void TfrmFundamentalDetail::SetSymbol(const TSymbolRec& Record) {
  if (OpenedCaption_.empty()) OpenedCaption_ = windowTitle().toStdString();
  ShowSymbol(Record, PendingPage_, PendingItem_);
  PendingItem_ = -1;
}

bool TfrmFundamentalDetail::ShowsSymbol(const TSymbolRec& Record) { return Comparison_->HasComparisonSymbol(Record); }

void TfrmFundamentalDetail::AddSymbol(const TSymbolRec& Record) {
  Comparison_->AddComparisonSymbol(Record);
  Comparison_->RefreshComparison();
}

std::string TfrmFundamentalDetail::GetDescription() { return "Fundamental (" + Data_.Symbol.Symbol + ")"; }

void TfrmFundamentalDetail::GetTradeItems(TTradeItemArray& Items) {
  Items.clear();
  if (!Quote_) return;
  TTradeItem item;
  item.Symbol = Quote_->Symbol;
  item.Quantity = 1;
  Items.push_back(item);
}

// ---- Loading

void TfrmFundamentalDetail::ShowSymbol(const TSymbolRec& Symbol, int Page, int Item) {
  repaint();
  SuspendItemLoads_ = true;
  FrameSymbolLookup_->SetSymbol(Symbol.Symbol, Symbol.Exchange, Symbol.Occurrence > 0 ? Symbol.Occurrence : 1, true);
  LoadLists(Page, Item);
  PageControl_->setCurrentIndex(std::clamp(Page, 0, kPageCount - 1));
  SuspendItemLoads_ = false;
  LoadPages(Page, Item);
}

bool TfrmFundamentalDetail::IsStock(const TSymbolRec& Symbol) const {
  if (Symbol.Symbol.empty() || !TSecurityServices::SymbolExists(Symbol)) return false;
  std::string instrument;
  TSecurityServices::GetInstrument(Symbol, instrument);
  return Upper(instrument) == "STOCK";
}

void TfrmFundamentalDetail::SymbolSelected(bool Valid, const TSymbolRec& Symbol) {
  btnGo_->setEnabled(Valid && !Symbol.Symbol.empty());
  if (Valid && !SameStock(Symbol, Data_.Symbol)) {
    PagesLoaded_ = false;
    TSecurityServices::AddRecentSymbol(Symbol);
    LoadSymbol(Symbol);
    RequestQuote();
    // One question for this change: the events check below takes its answer.
    const bool allowed = IsStock(Symbol) && Data_.AskCheckRemoteServers();
    if (allowed && (Data_.NeedsRequest(kHistoryCallType) || Data_.Info.HistoryLastDate == -1))
      RequestHistory(Data_.Info.HistoryLastDate, TFundamentalData::GetRequestMonths());
    LoadNews();
    CheckEvents(allowed);
  }
  if (Valid) {
    Caption_ = "Fundamental (" + Description(Symbol) + ")";
    setWindowTitle(Q(Caption_));
  }
}

void TfrmFundamentalDetail::ClearFrames() {
  Statements_->ReportFrame()->ShowEmpty();
  ReportedDataFrame_->ClearView();
  RatioFrame_->ClearView();
  Experts_->Clear();
}

void TfrmFundamentalDetail::LoadSymbol(const TSymbolRec& Symbol) {
  ClearFrames();
  if (!IsStock(Symbol)) return;
  Data_.SetSymbol(Symbol);
  if (!Quote_) Quote_ = std::make_unique<TQuote>(Symbol);
  else Quote_->SetSymbolRec(Symbol);
  Notify(3, "");
  UpdateCaption();
  if (!SuspendItemLoads_) LoadPages(-1, -1);
  if (QuoteDetailFrame_.LoadSymbol) QuoteDetailFrame_.LoadSymbol(Symbol);
  FundKeyFrame_->SetSymbol(Symbol);
  if (KeyChartFrame_.LoadSymbol) KeyChartFrame_.LoadSymbol(Symbol);
}

void TfrmFundamentalDetail::LoadLists(int Page, int Item) {
  Data_.LoadDataTypes(mdRawData_);
  rawModel_->SetTable(&mdRawData_);
  Data_.LoadRatioGroups(mdRatioGroup_);
  {
    // The first group's ratios load once, not once per row change.
    const bool suspended = SuspendItemLoads_;
    SuspendItemLoads_ = true;
    groupModel_->SetTable(&mdRatioGroup_);
    if (mdRatioGroup_.RecordCount() > 0) grdRatioGroup_->setCurrentIndex(groupModel_->index(0, 0));
    else LoadRatioItems();
    SuspendItemLoads_ = suspended;
  }
  Statements_->LoadReports();
  Comparison_->FillComparisonLists(Data_.Symbol);
  if (auto* years = Statements_->findChild<QListWidget*>("lbYear")) {
    years->clear();
    int y = 0, m = 0, d = 0;
    DecodeDate(Now(), y, m, d);
    years->addItem(QString::number(y - 1));
  }
  int row = 0;
  if ((Page == pgStatements || Page == pgReportedData) && Item > 0) {
    const int found = mdRawData_.Locate("ReportItemId", TFieldValue(Item));
    if (found >= 0) row = found;
  }
  if (mdRawData_.RecordCount() > 0) {
    const bool suspended = SuspendItemLoads_;
    SuspendItemLoads_ = true;
    for (int shown = 0; shown < rawModel_->rowCount(); ++shown)
      if (rawModel_->TableRow(shown) == row) grdRawData_->setCurrentIndex(rawModel_->index(shown, 0));
    SuspendItemLoads_ = suspended;
  }
}

void TfrmFundamentalDetail::LoadPages(int Page, int Item) {
  if (PagesLoaded_) return;
  setUpdatesEnabled(false);
  struct TUnlock {
    QWidget* w;
    ~TUnlock() { w->setUpdatesEnabled(true); }
  } unlock{this};
  ShowReportedItem();
  ShowRatioItem();
  if (Page == pgOverview) Experts_->SelectedAnalysis = Item;
  Experts_->SetGroup(kAllGroups);
  if (!SuspendItemLoads_) Statements_->ShowReport();
  LoadEventTypes();
  ShowDataDate();
  Comparison_->RefreshComparison();
  PagesLoaded_ = true;
}

void TfrmFundamentalDetail::ShowReportedItem() {
  if (SuspendItemLoads_) return;
  const int row = rawModel_->TableRow(grdRawData_->currentIndex().row());
  if (row < 0) ReportedDataFrame_->ClearView();
  else ReportedDataFrame_->ShowItem(mdRawData_.AsInteger(row, "ReportItemId"));
}

void TfrmFundamentalDetail::ShowRatioItem() {
  if (SuspendItemLoads_) return;
  const int row = ratioModel_->TableRow(grdRatioItem_->currentIndex().row());
  if (row < 0) RatioFrame_->ClearView();
  else RatioFrame_->ShowRatio(mdRatioItem_.AsInteger(row, "RatioReportItemId"), mdRatioItem_.AsString(row, "DisplayFormat"));
}

void TfrmFundamentalDetail::LoadRatioItems() {
  const bool suspended = SuspendItemLoads_;
  SuspendItemLoads_ = true;
  const int row = groupModel_->TableRow(grdRatioGroup_->currentIndex().row());
  if (row < 0) mdRatioItem_.Close();
  else Data_.LoadRatioItems(mdRatioItem_, mdRatioGroup_.AsInteger(row, "RatioGroupId"));
  ratioModel_->SetTable(&mdRatioItem_);
  SuspendItemLoads_ = suspended;
}

void TfrmFundamentalDetail::LoadEventTypes() {
  clbEventTypes_->clear();
  EventsFrame_->FilterEventTypes({});
  EventsFrame_->LoadEvents(-1, Data_.Info.IssuerId > 0 ? Data_.Info.IssuerId : kUnknownIssuer);
  const TFundamentalEventsCalendar::TEventTypes types = LoadedEventTypes(EventsFrame_->Events());
  if (types.empty()) return;
  FillEventTypes(clbEventTypes_, types);
  FilterEvents();
}

void TfrmFundamentalDetail::FilterEvents() { EventsFrame_->FilterEventTypes(CheckedEventTypes(clbEventTypes_)); }

void TfrmFundamentalDetail::ShowDataDate() {
  std::string text = "Last reported date for (" + Data_.Symbol.Symbol + ", " + Data_.Info.CountryCode + "): ";
  if (Data_.Info.HistoryLastDate > 0) text += Upper(FormatDateTime("dd mmmm yy", Data_.Info.HistoryLastDate));
  mnuDate_->setText(Q(text));
}

void TfrmFundamentalDetail::UpdateCaption() {
  Caption_ = "Fundamental (" + Description(Data_.Symbol) + ")";
  setWindowTitle(Q(Caption_));
}

// ---- Requests

void TfrmFundamentalDetail::RequestHistory(std::int32_t From, std::int32_t Months) {
  if (!IsStock(Data_.Symbol)) return;
  RemoteData()->RequestFundamentals(Data_.Symbol, From, Months, kHistoryCallType);
}

void TfrmFundamentalDetail::RequestEvents(std::int32_t CallType) {
  if (!IsStock(Data_.Symbol)) return;
  RemoteData()->RequestFundamentals(Data_.Symbol, DayNumber(Now()), 0, CallType);
}

void TfrmFundamentalDetail::CheckEvents(bool Allowed) {
  if (Allowed && Data_.EventsNeedRequest(DayNumber(Now()), Data_.Info.IssuerId, kIssuerEventsCallType))
    RequestEvents(kIssuerEventsCallType);
}

void TfrmFundamentalDetail::SyncLookupSymbol() {
  const TSymbolRec typed = FrameSymbolLookup_->GetSymbolRec();
  if (!typed.Symbol.empty() && TSecurityServices::SymbolExists(typed) && !Data_.Symbol.Symbol.empty() &&
      TSecurityServices::SymbolExists(Data_.Symbol) && !SameStock(typed, Data_.Symbol)) {
    PagesLoaded_ = false;
    LoadSymbol(typed);
  }
}

void TfrmFundamentalDetail::RequestQuote() {
  if (Quote_) Quote_->RequestUpdate(this, false);
}

void TfrmFundamentalDetail::LoadNews() {
  if (NewsFrame_.LoadSymbol && !Data_.Symbol.Symbol.empty()) NewsFrame_.LoadSymbol(Data_.Symbol);
}

void TfrmFundamentalDetail::Refresh() {
  SyncLookupSymbol();
  Comparison_->RequestFailedRowsAgain();
  RequestQuote();
  RequestHistory(Data_.Info.HistoryLastDate, TFundamentalData::GetRequestMonths());
  LoadNews();
  CheckEvents(IsStock(Data_.Symbol) && Data_.AskCheckRemoteServers());
}

void TfrmFundamentalDetail::RequestWholeHistory() {
  SyncLookupSymbol();
  RequestQuote();
  RequestHistory(-1, TFundamentalData::GetRequestMonths());
  LoadNews();
  CheckEvents(IsStock(Data_.Symbol) && Data_.AskCheckRemoteServers());
}

void TfrmFundamentalDetail::RequestCustom() {
  TfrmDownloadCustomFund dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  const int months = dialog.GetMonthsToRequest();
  if (months <= 0) return;
  SyncLookupSymbol();
  RequestHistory(-1, months);
  RequestQuote();
  CheckEvents(IsStock(Data_.Symbol) && Data_.AskCheckRemoteServers());
  LoadNews();
}

// ---- Notifications

void TfrmFundamentalDetail::ChangeSymbol(const TSymbolRec& Symbol) {
  if (!Data_.Symbol.Symbol.empty() && SameStock(Symbol, Data_.Symbol)) {
    PagesLoaded_ = false;
    const TSymbolRec current = Data_.Symbol;
    LoadSymbol(current);
    LoadEventTypes();
  }
  Comparison_->UpdateRequestedRows(Symbol);
}

void TfrmFundamentalDetail::Update(std::int32_t Kind, const std::string& Text) {
  TSubjectForm::Update(Kind, Text);
  if (TFundamentalData::IsRequestFailure(Kind) && !Text.empty()) {
    TSymbolRec rec;
    KeyToSymbolRec(Text, rec);
    Comparison_->RequestFailed(rec);
  }
  switch (Kind) {
    case 3:
      UpdateCaption();
      break;
    case 60:
    case 62: {
      if (Text.empty() || !KeyChartFrame_.SymbolDataChanged) break;
      TSymbolRec rec;
      KeyToSymbolRec(Text, rec);
      KeyChartFrame_.SymbolDataChanged(rec);
      break;
    }
    case 231:
      LoadPages(-1, -1);
      break;
    default:
      break;
  }
}

void TfrmFundamentalDetail::PageChanged(int Index) {
  setUpdatesEnabled(true);
  if (Index >= 0 && Index < kPageCount) HelpContext_ = kHelpContexts[Index];
  setProperty("HelpContext", HelpContext_);
}

bool TfrmFundamentalDetail::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == grdRatioGroup_ && Event->type() == QEvent::KeyPress) return true;
  return TSubjectForm::eventFilter(Watched, Event);
}

void TfrmFundamentalDetail::FormClose() {
  if (TSQLiteThreadProcessor* queue = TSQLiteThreadProcessor::Instance()) queue->RemoveObserver(this);
  if (RouterAttached_) RemoteData()->Detach(this);
  RouterAttached_ = false;
  Quote_.reset();
  setAttribute(Qt::WA_DeleteOnClose);
  TSubjectForm::FormClose();
}

// ---- Openers

TSimpleSubjectForm* OpenFundamentalPage(const TSymbolRec& Symbol, int Page, int Item) {
  const std::string caption = "Fundamental (" + Description(Symbol) + ")";
  TSimpleSubjectForm* form = TGlobalForms::OpenWindow(
      0, TfrmFundamentalDetail::kClassCaption, caption, TGlobalForms::okOpenChildFormLocked,
      [&](IOpenedWindow& w) {
        w.SetOption("Page", Page);
        w.SetOption("Item", Item);
        w.SetSymbol(Symbol);
      });
  if (form) form->setWindowTitle(Q(caption));
  return form;
}

void RegisterFundamentalDetail() {
  TGlobalForms::RegisterWindowClass(TfrmFundamentalDetail::kClassCaption,
                                    FormClassOf<TfrmFundamentalDetail>("TfrmFundamentalDetail"));
  for (int page = 0; page < TfrmFundamentalDetail::kPageCount; ++page)
    RegisterDialogClass("TfrmFundamentalPage:" + std::to_string(page), [page](QWidget* Owner) {
      auto dialog = std::make_unique<TfrmSelectEditSecurity>(Owner);
      TfrmSelectEditSecurity* d = dialog.get();
      d->SetShowDataKind(false);
      QObject::connect(d, &QDialog::accepted, d, [d, page] { OpenFundamentalPage(d->Symbol, page, -1); });
      return dialog;
    });
}

}  // namespace mivo
