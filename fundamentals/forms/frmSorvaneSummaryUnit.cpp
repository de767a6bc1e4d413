#include "fundamentals/forms/frmSorvaneSummaryUnit.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/QuoteDataUnit.h"
#include "core/RemoteData.h"
#include "core/SymbolListUnit.h"
#include "fundamentals/SummaryPageLists.h"
#include "online/PrecomputedLists.h"
#include "scanner/forms/PrecomputedScansWindow.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

std::string ProgramFolderOfFrame() {
  IMainFrame* main = TGlobalForms::MainForm();
  return main ? main->ProgramFolder() : std::string();
}

// Loads the catalogue of today; Then runs once it is there (at once offline).
void LoadCatalogue(TCountryGroupList& Catalogue, std::function<void()> Then) {
  if (Catalogue.Folder.empty()) Catalogue.Folder = ProgramFolderOfFrame() + "PrecomputedLists/";
  if (TSecurityServices::IsOnline())
    Catalogue.Load(0, 1, true, [Then](TMivoThread*) { Then(); });
  else if (Catalogue.Load(0, 1, false, nullptr))
    Then();
}

TDownloadListGroup* UsGroup(TCountryGroupList& Catalogue, const char* Group) {
  const int c = Catalogue.IndexOfCountry(TSorvaneVolLeaders::kCountry);
  if (c < 0) return nullptr;
  TDownloadListGroupList* country = Catalogue.GetCountry(c);
  const int g = country->IndexOf(kMivoListType, Group);
  return g < 0 ? nullptr : country->GetItem(g);
}

QTableWidget* MakeGrid(QWidget* Parent, const char* Name, const QStringList& Headers) {
  auto* g = new QTableWidget(0, Headers.size(), Parent);
  g->setObjectName(Name);
  g->setHorizontalHeaderLabels(Headers);
  g->verticalHeader()->hide();
  g->verticalHeader()->setDefaultSectionSize(20);
  g->horizontalHeader()->setFixedHeight(20);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  return g;
}

QLabel* MoreLink(QWidget* Parent, const char* Name) {
  auto* l = new QLabel("<a href=\"more\">More...</a>", Parent);
  l->setObjectName(Name);
  return l;
}

}  // namespace

TOverviewFrameFactory& SummaryIndexCharts() {
  static TOverviewFrameFactory factory;
  return factory;
}

// ---- Volume leaders

TSorvaneVolLeaders::TSorvaneVolLeaders(QWidget* Parent)
    : QWidget(Parent), catalogue_(std::make_unique<TCountryGroupList>()) {
  setObjectName("SorvaneVolLeaders");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  const QStringList headers{"SYM", "LAST", "CHG", "% CHG", "VOL"};
  auto panel = [&](const char* Name, const char* Caption, const char* GridName, const char* More,
                   const std::string& List, QTableWidget*& Grid_) {
    auto* p = new QWidget(this);
    p->setObjectName(Name);
    auto* pv = new QVBoxLayout(p);
    pv->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(Caption, p), 1);
    QLabel* more = MoreLink(p, More);
    head->addWidget(more);
    pv->addLayout(head);
    Grid_ = MakeGrid(p, GridName, headers);
    pv->addWidget(Grid_, 1);
    connect(more, &QLabel::linkActivated, this, [List] { OpenPrecomputedScan(kCountry, List, ""); });
    return p;
  };
  pnlNYSE_ = panel("pnlNYSE", "  NYSE Volume Leaders", "grdNYSE", "lblNYSEMore", kNyse, grdNYSE_);
  v->addWidget(pnlNYSE_);
  v->addWidget(panel("pnlNASDAQ", "  NASDAQ Volume Leaders", "grdNASD", "lblNASDAQMore", kNasdaq, grdNASD_), 1);
  for (QTimer* t : {&tmrNYSE, &tmrNASD}) {
    t->setSingleShot(true);
    t->setInterval(100);
  }
  connect(&tmrNYSE, &QTimer::timeout, this, [this] { LoadList(kNyse, grdNYSE_); });
  connect(&tmrNASD, &QTimer::timeout, this, [this] { LoadList(kNasdaq, grdNASD_); });
}

TSorvaneVolLeaders::~TSorvaneVolLeaders() { catalogue_->StopLoading(); }

int TSorvaneVolLeaders::RowLimit() const { return (grdNYSE_->height() - 20) / 20; }

void TSorvaneVolLeaders::LoadList(const std::string& Name, QTableWidget* Grid_) {
  LoadCatalogue(*catalogue_, [this, Name, Grid_] {
    TDownloadListGroup* group = UsGroup(*catalogue_, kGroup);
    if (!group) return;
    for (const auto& list : group->Lists) {
      if (Upper(list->ScanName) != Upper(Name)) continue;
      TDownloadList* l = list.get();
      if (l->Loaded || l->LoadResults()) {
        Fill(l, Grid_);
      } else {
        l->OnLoaded = [this, Grid_](TDownloadList* Done) { Fill(Done, Grid_); };
        l->Download();
      }
      return;
    }
  });
}

void TSorvaneVolLeaders::Fill(TDownloadList* List, QTableWidget* Grid_) {
  Grid_->setRowCount(0);
  if (List && List->Results) {
    // A change is green when up (or none), red when down.
    auto changeItem = [](const std::string& Value) {
      auto* item = new QTableWidgetItem(Q(Value));
      bool ok = false;
      const double n = Q(Value).toDouble(&ok);
      if (ok) item->setForeground(n >= 0 ? QColor(0, 128, 0) : QColor(Qt::red));
      return item;
    };
    for (const TVolumeLeaderRow& row : VolumeLeaderRows(*List->Results, RowLimit())) {
      const int at = Grid_->rowCount();
      Grid_->insertRow(at);
      Grid_->setItem(at, 0, new QTableWidgetItem(Q(row.Symbol)));
      Grid_->setItem(at, 1, new QTableWidgetItem(Q(row.Last)));
      Grid_->setItem(at, 2, changeItem(row.Change));
      Grid_->setItem(at, 3, changeItem(row.PercentChange));
      Grid_->setItem(at, 4, new QTableWidgetItem(Q(row.Volume)));
    }
    if (Grid_->rowCount() > 0) Grid_->selectRow(0);
  }
  if (Grid_ == grdNYSE_) tmrNASD.start();
}

void TSorvaneVolLeaders::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  pnlNYSE_->setFixedHeight(height() / 2);
}

// ---- Trade setups

TSorvaneScreeningFrame::TSorvaneScreeningFrame(QWidget* Parent)
    : QWidget(Parent), catalogue_(std::make_unique<TCountryGroupList>()) {
  setObjectName("SorvaneScreeningFrame");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(new QLabel("  Stock Screenings", this));
  grdScreen_ = MakeGrid(this, "grdScreen", {"", "GROUP", "L", "M", "S", "M"});
  grdScreen_->setColumnHidden(0, true);
  grdScreen_->setMouseTracking(true);
  grdScreen_->viewport()->installEventFilter(this);
  v->addWidget(grdScreen_, 1);
}

TSorvaneScreeningFrame::~TSorvaneScreeningFrame() { catalogue_->StopLoading(); }

void TSorvaneScreeningFrame::Start() {
  LoadCatalogue(*catalogue_, [this] { Fill(); });
}

std::string TSorvaneScreeningFrame::ClassOfTag(int Tag) { return ScreeningClassOfTag(Tag); }

void TSorvaneScreeningFrame::Fill() {
  grdScreen_->setRowCount(0);
  TDownloadListGroup* group = UsGroup(*catalogue_, kGroup);
  if (!group) return;
  for (const TScreeningRow& list : ScreeningRows(*group)) {
    const int at = grdScreen_->rowCount();
    grdScreen_->insertRow(at);
    auto* rank = new QTableWidgetItem(QString::number(list.SortOrder));
    rank->setData(Qt::UserRole, Q(list.SuperGroup));
    grdScreen_->setItem(at, 0, rank);
    grdScreen_->setItem(at, 1, new QTableWidgetItem(Q(list.ScanName)));
    for (std::size_t c = 0; c < list.Counts.size(); ++c)
      grdScreen_->setItem(at, static_cast<int>(c) + 2, new QTableWidgetItem(Q(list.Counts[c])));
  }
  if (grdScreen_->rowCount() > 0) grdScreen_->selectRow(0);
}

bool TSorvaneScreeningFrame::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != grdScreen_->viewport()) return QWidget::eventFilter(Watched, Event);
  if (Event->type() == QEvent::MouseMove) {
    const QModelIndex at = grdScreen_->indexAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
    const int row = at.isValid() ? at.row() : -1, column = at.isValid() ? at.column() : -1;
    if (row != hotRow_ || column != hotColumn_) {
      auto paint = [this](int Row, int Column, bool Hot) {
        if (QTableWidgetItem* item = Row >= 0 ? grdScreen_->item(Row, Column) : nullptr) {
          QFont f = grdScreen_->font();
          f.setUnderline(Hot);
          f.setBold(Hot && Column - 1 < 4);  // the tag of column c is c - 1
          item->setFont(f);
          item->setForeground(Hot ? QColor(Qt::blue) : QColor(Qt::black));
        }
      };
      paint(hotRow_, hotColumn_, false);
      hotRow_ = row;
      hotColumn_ = column;
      paint(hotRow_, hotColumn_, true);
    }
    grdScreen_->viewport()->setCursor(at.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  } else if (Event->type() == QEvent::MouseButtonRelease) {
    const QModelIndex at = grdScreen_->indexAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
    CellReleased(at.isValid() ? at.row() : -1, at.isValid() ? at.column() : -1);
  }
  return QWidget::eventFilter(Watched, Event);
}

void TSorvaneScreeningFrame::CellReleased(int Row, int Column) {
  if (grdScreen_->rowCount() == 0) return;
  hotRow_ = hotColumn_ = -1;
  grdScreen_->viewport()->setCursor(Qt::ArrowCursor);
  if (Row < 0) Row = std::max(0, grdScreen_->currentRow());
  const std::string list = grdScreen_->item(Row, 1)->text().toStdString();
  const std::string super = grdScreen_->item(Row, 0)->data(Qt::UserRole).toString().toStdString();
  const std::string cls = Column >= 2 ? ClassOfTag(Column - 1) : std::string();
  if (Column >= 0)
    OpenPrecomputedScanFiltered(TSorvaneVolLeaders::kCountry, list, cls, super);
  else
    OpenPrecomputedScan(TSorvaneVolLeaders::kCountry, list, super);
}

// ---- The page

TfrmSorvaneStartPage::TfrmSorvaneStartPage(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmSorvaneStartPage");
  FormType = tabSorvane;
  setProperty("HelpContext", kHelpContext);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(2, 2, 2, 2);
  auto* quote = new QGroupBox("Quote", this);
  quote->setObjectName("grpChart");
  auto* qv = new QVBoxLayout(quote);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Symbol", quote));
  FrameSymbolLookup_ = new TFrameSymbolLookup(quote);
  FrameSymbolLookup_->setObjectName("FrameSymbolLookup");
  row->addWidget(FrameSymbolLookup_, 1);
  qv->addLayout(row);
  auto* edit = new QHBoxLayout;
  btnQuote_ = new QToolButton(quote);
  btnQuote_->setObjectName("cxButtonEdit2Quote");
  btnQuote_->setText("Quote");
  edit->addWidget(btnQuote_);
  edtAppPage_ = new QComboBox(quote);
  edtAppPage_->setObjectName("edtAppPage");
  edtAppPage_->addItem("Company Profile", 1);
  edtAppPage_->addItem("Chart", 2);
  edtAppPage_->addItem("Options Chain", 3);
  edit->addWidget(edtAppPage_, 1);
  btnOpen_ = new QToolButton(quote);
  btnOpen_->setObjectName("cxButtonEdit2Open");
  btnOpen_->setText("Go");
  edit->addWidget(btnOpen_);
  qv->addLayout(edit);
  const struct {
    const char* Name;
    const char* Caption;
  } links[] = {{"Label5", "Precomputed Scans"}, {"Label16", "Splits Calendar"}, {"Label17", "Fundamental"},
               {"Label18", "Technical"},        {"Label22", "Portfolio"},       {"Label23", "Watch List"},
               {"Label24", "Paper Trade"},      {"Label2", "Education"}};
  for (const auto& l : links) {
    auto* label = new QLabel(QString("<a href=\"go\">%1</a>").arg(l.Caption), quote);
    label->setObjectName(l.Name);
    const std::string name = l.Name;
    connect(label, &QLabel::linkActivated, this, [this, name] { LinkClicked(name); });
    qv->addWidget(label);
  }
  qv->addStretch(1);
  grid->addWidget(quote, 0, 0);
  grid->addWidget(OverviewFrameSlot(this, FundamentalOverviewFrames().News, "SorvaneNewsFrame", "News", NewsFrame_), 0, 1);
  SorvaneVolLeaders_ = new TSorvaneVolLeaders(this);
  grid->addWidget(SorvaneVolLeaders_, 1, 0);
  grid->addWidget(OverviewFrameSlot(this, SummaryIndexCharts(), "KeyChartFrame", "Index Charts", KeyChartFrame_), 1, 1);
  SorvaneScreeningFrame_ = new TSorvaneScreeningFrame(this);
  grid->addWidget(SorvaneScreeningFrame_, 2, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);

  connect(btnQuote_, &QToolButton::clicked, this, [this] { RefreshQuote(); });
  connect(btnOpen_, &QToolButton::clicked, this, [this] { OpenChosenPage(); });
}

TfrmSorvaneStartPage::~TfrmSorvaneStartPage() {
  if (attached_) RemoteData()->Detach(this);
}

void TfrmSorvaneStartPage::showEvent(QShowEvent* Event) {
  TSubjectForm::showEvent(Event);
  if (shown_) return;
  shown_ = true;
  Quote_ = std::make_unique<TQuote>(TSymbolRec());
  RemoteData()->Attach(this);
  attached_ = true;
  edtAppPage_->setCurrentIndex(0);
  FrameSymbolLookup_->Setup(InstrumentKind(itStock) | InstrumentKind(itIndex), false, false);
  FrameSymbolLookup_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool Found, const TSymbolRec& Rec) {
    SymbolChosen(Found, Rec);
  };
  FrameSymbolLookup_->SetSymbol("INDU", "CBOT", 1, true);
  SorvaneVolLeaders_->Start();
  SorvaneScreeningFrame_->Start();
}

QLabel* TfrmSorvaneStartPage::Link(const char* Name) const { return findChild<QLabel*>(Name); }

void TfrmSorvaneStartPage::SymbolChosen(bool Chosen, const TSymbolRec& Symbol) {
  Notify(3, "");
  if (!Chosen) return;
  if (!SameSymbol(Symbol, last_)) {
    TSecurityServices::AddRecentSymbol(Symbol);
    if (NewsFrame_.LoadSymbol) NewsFrame_.LoadSymbol(Symbol);
    last_ = Symbol;
    RefreshQuote();
  }
  last_ = Symbol;
}

void TfrmSorvaneStartPage::RefreshQuote() {
  if (!Quote_) return;
  Quote_->SetSymbolRec(FrameSymbolLookup_->GetSymbolRec());
  Quote_->RequestUpdate(this, false);
}

void TfrmSorvaneStartPage::OpenChosenPage() {
  const TSymbolRec entry = FrameSymbolLookup_->GetSymbolRec();
  switch (edtAppPage_->currentData().toInt()) {
    case 1: TGlobalForms::OpenCompanyProfile(0, entry); break;
    case 2: TGlobalForms::OpenChart(entry, "", "", "", "", 0, -1, nullptr, -1, 0, 0); break;
    case 3:
      if (IMainFrame* main = TGlobalForms::MainForm()) main->ExecuteCommand("actQuotesOptionChain");
      break;
    default: break;
  }
}

void TfrmSorvaneStartPage::LinkClicked(const std::string& Name) {
  const TSymbolRec entry = FrameSymbolLookup_->GetSymbolRec();
  IMainFrame* main = TGlobalForms::MainForm();
  if (Name == "Label5") OpenPrecomputedScan("", "", "Tarnel Toolkit");
  else if (Name == "Label16") TGlobalForms::OpenCompanyProfile(2, entry);
  else if (Name == "Label17") TGlobalForms::OpenCompanyProfile(1, entry);
  else if (Name == "Label18")
    TGlobalForms::OpenChart(entry, "", KelvarnSettings()->GetDefaultChartTemplate(), "", "", 0, -1, nullptr, -1, 0, 0);
  else if (Name == "Label22" && main)
    main->ExecuteCommand("actPortfolioDisplay");
  else if (Name == "Label24")
    TGlobalForms::OpenPortfolioByName("Paper Trade Portfolio");
  else if (Name == "Label23" && main)
    main->ExecuteCommand("actQuotesList");
  // "Education": no address is configured, so it opens nothing.
}

void TfrmSorvaneStartPage::GetTradeItems(TTradeItemArray& Items) {
  if (!Quote_) return;
  TTradeItem item;
  item.Symbol = Quote_->Symbol;
  item.Quantity = 1;
  Items.push_back(item);
}

void TfrmSorvaneStartPage::Update(std::int32_t Kind, const std::string& Text) {
  TSubjectForm::Update(Kind, Text);
  if ((Kind == 60 || Kind == 62) && KeyChartFrame_.SymbolDataChanged) {
    TSymbolRec rec;
    KeyToSymbolRec(Text, rec);
    KeyChartFrame_.SymbolDataChanged(rec);
  }
}

void TfrmSorvaneStartPage::FormClose() {
  if (attached_) RemoteData()->Detach(this);
  attached_ = false;
  Quote_.reset();
  setAttribute(Qt::WA_DeleteOnClose);
  TSubjectForm::FormClose();
}

void RegisterSummaryPage() {
  TGlobalForms::RegisterWindowClass(TfrmSorvaneStartPage::kClassCaption,
                                    FormClassOf<TfrmSorvaneStartPage>("TfrmSorvaneStartPage"));
}

}  // namespace mivo
