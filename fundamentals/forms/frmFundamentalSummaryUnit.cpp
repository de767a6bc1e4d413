#include "fundamentals/forms/frmFundamentalSummaryUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/RemoteData.h"
#include "core/SymbolListUnit.h"
#include "fundamentals/FundamentalExpertGroups.h"
#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "fundamentals/forms/frameFundamentalPortfolio.h"
#include "fundamentals/forms/frameFundamentalRating.h"
#include "fundamentals/forms/frmFundamentalDetailUnit.h"
#include "online/PrecomputedLists.h"
#include "platform/qt/QtClock.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"

namespace mivo {

namespace {

constexpr std::int32_t kAnalysisCallType = 1;
const char* const kPageCaptions[TfrmFundamentalDetail::kPageCount] = {
    "Stock Overview", "Experts Analysis", "Financial Statements", "Reported Data",
    "Ratio Analysis", "Company Comparison", "Events Calendar"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

// Trees of this window take no keys.
class TKeyEater : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* Event) override { return Event->type() == QEvent::KeyPress; }
};

QTreeWidget* Tree(QWidget* Parent, const char* Name, const QStringList& Headers) {
  auto* t = new QTreeWidget(Parent);
  t->setObjectName(Name);
  t->setHeaderLabels(Headers);
  t->setRootIsDecorated(true);
  t->installEventFilter(new TKeyEater(t));
  return t;
}

}  // namespace

TfrmFundamentalSummary::TfrmFundamentalSummary(QWidget* Owner)
    : TSubjectForm(Owner), catalogue_(std::make_unique<TCountryGroupList>()) {
  setObjectName("frmFundamentalSummary");
  FormType = tabFundData;
  setProperty("HelpContext", kHelpContext);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);

  barTools_ = new QToolBar("Tools", this);
  barTools_->setObjectName("barTools");
  btnRefresh_ = new QToolButton(barTools_);
  btnRefresh_->setObjectName("btnRefresh");
  btnRefresh_->setText("Refresh");
  btnRefresh_->setEnabled(false);
  barTools_->addWidget(btnRefresh_);
  FrameSymbolLookup_ = new TFrameSymbolLookup(barTools_);
  FrameSymbolLookup_->setObjectName("FrameSymbolLookup");
  barTools_->addWidget(FrameSymbolLookup_);
  barTools_->addSeparator();
  for (int page = 0; page < TfrmFundamentalDetail::kPageCount; ++page) {
    auto* b = new QToolButton(barTools_);
    b->setObjectName("btnPage" + QString::number(page));
    b->setText(kPageCaptions[page]);
    b->setProperty("Tag", page);
    connect(b, &QToolButton::clicked, this, [this, page] { OpenPage(page); });
    barTools_->addWidget(b);
  }
  barTools_->addSeparator();
  lblDate_ = new QLabel(barTools_);
  lblDate_->setObjectName("lblDate");
  barTools_->addWidget(lblDate_);
  TGlobalForms::StyleToolbar(barTools_);
  v->addWidget(barTools_);

  auto* split = new QSplitter(Qt::Horizontal, this);
  v->addWidget(split, 1);
  auto* left = new QWidget(split);
  left->setObjectName("pnlLeft");
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(2, 2, 2, 2);
  auto* marketRow = new QHBoxLayout;
  marketRow->addWidget(new QLabel("Market:", left));
  cbxMarket_ = new QComboBox(left);
  cbxMarket_->setObjectName("cbxMarket");
  marketRow->addWidget(cbxMarket_, 1);
  lv->addLayout(marketRow);
  auto* dateRow = new QHBoxLayout;
  chkCurrentData_ = new QCheckBox("Current Data", left);
  chkCurrentData_->setObjectName("chkCurrentData");
  chkCurrentData_->setChecked(true);
  dateRow->addWidget(chkCurrentData_);
  edtDate_ = new QDateEdit(CurrentQDate(), left);
  edtDate_->setObjectName("edtDate");
  edtDate_->setCalendarPopup(true);
  edtDate_->setEnabled(false);
  dateRow->addWidget(edtDate_, 1);
  lv->addLayout(dateRow);
  tlExperts_ = Tree(left, "tlExperts", {"Experts", "Index", "Group", "Expert Group", "Results"});
  for (int c = ecIndex; c <= ecCount; ++c) tlExperts_->setColumnHidden(c, true);
  lv->addWidget(tlExperts_, 1);
  tlSymbols_ = Tree(left, "tlSymbols", {"Symbol", "Description", "Exchange"});
  tlSymbols_->setRootIsDecorated(false);
  lv->addWidget(tlSymbols_, 2);
  auto* powered = new QLabel("Powered by Thomson Reuters", left);
  powered->setObjectName("pnlPoweredBy");
  lv->addWidget(powered);
  Portfolio_ = new TFundamentalPortfolioFrame(split);
  split->setStretchFactor(1, 1);
  split->setSizes({260, 900});

  FrameSymbolLookup_->Setup(InstrumentKind(itStock), false, false);
  FrameSymbolLookup_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool Found, const TSymbolRec& Rec) {
    SymbolSelected(Found, Rec);
  };
  FrameSymbolLookup_->OnSymbolEdited = [this](TFrameSymbolLookup*, bool Found, const TSymbolRec& Rec) {
    btnRefresh_->setEnabled(Found && !Rec.Symbol.empty());
  };
  Portfolio_->SetData(&Data_);
  connect(btnRefresh_, &QToolButton::clicked, this, [this] { Refresh(); });
  connect(cbxMarket_, &QComboBox::currentIndexChanged, this, [this] { MarketChanged(); });
  connect(tlExperts_, &QTreeWidget::itemClicked, this, [this] { ExpertClicked(); });
  connect(tlSymbols_, &QTreeWidget::itemClicked, this, [this] { SymbolClicked(); });
  connect(tlSymbols_, &QTreeWidget::itemDoubleClicked, this, [this] { OpenPage(0); });
  connect(chkCurrentData_, &QCheckBox::clicked, this, [this] {
    edtDate_->setEnabled(!chkCurrentData_->isChecked());
    LoadCatalogue();
  });
  connect(edtDate_, &QDateEdit::dateChanged, this, [this] {
    if (edtDate_->isEnabled()) LoadCatalogue();
  });

  TSQLiteThreadProcessor::Create().AddObserver(this);
  LoadCatalogue();
}

TfrmFundamentalSummary::~TfrmFundamentalSummary() {
  if (TSQLiteThreadProcessor* queue = TSQLiteThreadProcessor::Instance()) queue->RemoveObserver(this);
  if (attached_) RemoteData()->Detach(this);
  catalogue_->StopLoading();
}

QToolButton* TfrmFundamentalSummary::PageButton(int Page) const {
  return barTools_->findChild<QToolButton*>("btnPage" + QString::number(Page));
}

void TfrmFundamentalSummary::SetOption(const std::string& Option, int Value) {
  if (Option == "Page") SelectStartGroup(Value);
}

void TfrmFundamentalSummary::SetStartSymbol(const TSymbolRec& Symbol) {
  startSymbol_ = Symbol;
  hasStartSymbol_ = !Symbol.Symbol.empty();
  if (hasStartSymbol_) FrameSymbolLookup_->SetSymbol(Symbol.Symbol, Symbol.Exchange, 1, true);
}

void TfrmFundamentalSummary::SelectStartGroup(int Group) {
  if (Group >= 1 && Group <= 3) SelectGroupGauge(Group);
}

void TfrmFundamentalSummary::SelectGroupGauge(int Group) {
  if (TFundamentalExpertGroupFrame* g = Portfolio_->Rating()->Gauge(Group))
    if (!g->Selected()) g->SetSelected(true);
}

void TfrmFundamentalSummary::LoadCatalogue() {
  {
    const QSignalBlocker block(cbxMarket_);
    cbxMarket_->clear();
  }
  tlExperts_->clear();
  tlSymbols_->clear();
  TDateTime date = 0;
  if (!chkCurrentData_->isChecked()) {
    const QDate d = edtDate_->date();
    date = DayNumber(EncodeDate(d.year(), d.month(), d.day()));
  }
  // The catalogue beside the running program's frame.
  if (catalogue_->Folder.empty())
    if (IMainFrame* main = TGlobalForms::MainForm()) catalogue_->Folder = main->ProgramFolder() + "PrecomputedLists/";
  const bool online = TSecurityServices::IsOnline();
  if (online && (date == 0 || !std::filesystem::exists(catalogue_->CatalogueFile(date)))) {
    catalogue_->Load(date, 1, true, [this](TMivoThread*) { CatalogueLoaded(); });
  } else if (catalogue_->Load(date, 1, false, nullptr)) {
    CatalogueLoaded();
  }
}

void TfrmFundamentalSummary::CatalogueLoaded() {
  fillingMarkets_ = true;
  {
    const QSignalBlocker block(cbxMarket_);
    cbxMarket_->clear();
    for (const auto& country : catalogue_->Countries)
      if (HasExpertListGroups(*country)) cbxMarket_->addItem(Q(country->CountryName));
    const int stored = cbxMarket_->findText(Q(KelvarnSettings()->GetFundCurrentMarket()), Qt::MatchFixedString);
    cbxMarket_->setCurrentIndex(stored >= 0 ? stored : (cbxMarket_->count() > 0 ? 0 : -1));
  }
  fillingMarkets_ = false;
  // The shown market's lists, without storing a market the user did not choose.
  tlExperts_->clear();
  tlSymbols_->clear();
  if (catalogue_->IndexOfCountry(cbxMarket_->currentText().toStdString()) < 0) return;
  LoadExperts();
  if (tlExperts_->topLevelItemCount() > 0) {
    tlExperts_->setCurrentItem(tlExperts_->topLevelItem(0));
    LoadListResults(tlExperts_->topLevelItem(0));
  }
}

void TfrmFundamentalSummary::MarketChanged() {
  if (fillingMarkets_) return;
  tlExperts_->clear();
  tlSymbols_->clear();
  const std::string market = cbxMarket_->currentText().toStdString();
  if (catalogue_->IndexOfCountry(market) < 0) return;
  KelvarnSettings()->SetFundCurrentMarket(market);
  LoadExperts();
  if (tlExperts_->topLevelItemCount() > 0) {
    tlExperts_->setCurrentItem(tlExperts_->topLevelItem(0));
    LoadListResults(tlExperts_->topLevelItem(0));
  }
}

void TfrmFundamentalSummary::LoadExperts() {
  tlExperts_->clear();
  const int c = catalogue_->IndexOfCountry(cbxMarket_->currentText().toStdString());
  if (c < 0) return;
  TDownloadListGroupList* country = catalogue_->GetCountry(c);
  TMemoryData mapping;
  Data_.LoadGroupMapping(mapping);
  QFont bold = tlExperts_->font();
  bold.setBold(true);
  auto show = [](QTreeWidgetItem* Item, const TExpertListNode& Node) {
    Item->setText(ecName, Q(Node.Name));
    Item->setText(ecIndex, QString::number(Node.Index));
    Item->setText(ecGroup, Q(Node.Group));
    Item->setText(ecExpertGroup, QString::number(Node.ExpertGroup));
    Item->setText(ecCount, QString::number(Node.Count));
  };
  for (const TExpertListNode& node : ExpertListTree(*catalogue_, *country, mapping)) {
    auto* top = new QTreeWidgetItem(tlExperts_);
    show(top, node);
    top->setFont(ecName, bold);
    top->setForeground(ecName, QColor(0x4E, 0x68, 0xAF));  // 0xAF684E as a Windows colour
    for (const TExpertListNode& child : node.Children) show(new QTreeWidgetItem(top), child);
  }
  tlExperts_->expandAll();
}

TDownloadList* TfrmFundamentalSummary::ListOf(QTreeWidgetItem* Node) const {
  if (!Node) return nullptr;
  const int c = catalogue_->IndexOfCountry(cbxMarket_->currentText().toStdString());
  const int index = Node->text(ecIndex).toInt();
  if (c < 0 || index < 0) return nullptr;
  TDownloadListGroupList* country = catalogue_->GetCountry(c);
  const int g = country->IndexOf(kMivoListType, Node->text(ecGroup).toStdString());
  if (g < 0) return nullptr;
  TDownloadListGroup* group = country->GetItem(g);
  return index < static_cast<int>(group->Lists.size()) ? group->Lists[static_cast<std::size_t>(index)].get() : nullptr;
}

void TfrmFundamentalSummary::ExpertClicked() {
  tlSymbols_->clear();
  QTreeWidgetItem* node = tlExperts_->currentItem();
  if (!node) return;
  if (node->text(ecIndex).toInt() != -1) LoadListResults(node);
  const int group = node->text(ecExpertGroup).toInt();
  if (group >= 1 && group <= 3) SelectGroupGauge(group);
}

void TfrmFundamentalSummary::LoadListResults(QTreeWidgetItem* Node) {
  TDownloadList* list = ListOf(Node);
  if (!list) return;
  if (list->Loaded || list->LoadResults()) {
    ShowListSymbols(Node);
  } else {
    list->OnLoaded = [this](TDownloadList*) { ShowListSymbols(tlExperts_->currentItem()); };
    list->Download();
  }
  if (list->Date > 0 && chkCurrentData_->isChecked()) {
    int y, m, d;
    DecodeDate(list->Date, y, m, d);
    const QSignalBlocker block(edtDate_);
    edtDate_->setDate(QDate(y, m, d));
  }
}

void TfrmFundamentalSummary::ShowListSymbols(QTreeWidgetItem* Node) {
  tlSymbols_->clear();
  TDownloadList* list = ListOf(Node);
  if (!list || !list->Results) return;
  for (int i = 0; i < list->Results->AllRows.Count(); ++i) {
    const TScannerResultItem* row = list->Results->AllRows.GetItem(i);
    if (row->Compression == scWeekly) continue;  // daily rows only
    auto* item = new QTreeWidgetItem(tlSymbols_);
    item->setText(0, Q(row->Symbol));
    item->setText(1, Q(row->Description));
    item->setText(2, Q(row->Exchange));
  }
  if (!hasStartSymbol_ && tlSymbols_->topLevelItemCount() > 0) {
    tlSymbols_->setCurrentItem(tlSymbols_->topLevelItem(0));
    SymbolClicked();
  }
  hasStartSymbol_ = false;
}

void TfrmFundamentalSummary::SymbolClicked() {
  QTreeWidgetItem* item = tlSymbols_->currentItem();
  if (!item) return;
  FrameSymbolLookup_->SetSymbol(item->text(0).toStdString(), item->text(2).toStdString(), 1, true);
}

void TfrmFundamentalSummary::SymbolSelected(bool Valid, const TSymbolRec& Symbol) {
  btnRefresh_->setEnabled(Valid && !Symbol.Symbol.empty());
  if (!Valid || (!Data_.Symbol.Symbol.empty() && SameSymbol(Symbol, Data_.Symbol))) return;
  TSecurityServices::AddRecentSymbol(Symbol);
  LoadSymbol(Symbol);
  if (Data_.NeedsRequest(kAnalysisCallType) || Data_.Info.AnalysisLastDate == -1)
    if (Data_.AskCheckRemoteServers()) RequestAnalysis(Data_.Info.AnalysisLastDate, TFundamentalData::GetRequestMonths());
}

void TfrmFundamentalSummary::LoadSymbol(const TSymbolRec& Symbol) {
  Portfolio_->ClearCharts();
  TSymbolRec stock = Symbol;
  if (stock.Instrument.empty()) stock.Instrument = "Stock";
  if (!SameText(stock.Instrument, "Stock") || !TSecurityServices::SymbolExists(stock)) return;
  Data_.SetSymbol(stock);
  Portfolio_->Reload();
  std::string text = "Data date for (" + Data_.Symbol.Symbol + ", " + Data_.Info.CountryCode + "): ";
  if (Data_.Info.AnalysisLastDate > 0) text += Upper(FormatDateTime("dd mmmm yy", Data_.Info.AnalysisLastDate));
  lblDate_->setText(Q(text));
}

void TfrmFundamentalSummary::RequestAnalysis(std::int32_t From, std::int32_t Months) {
  if (!attached_) RemoteData()->Attach(this);
  attached_ = true;
  RemoteData()->RequestFundamentals(Data_.Symbol, From, Months, kAnalysisCallType);
}

void TfrmFundamentalSummary::Refresh() {
  const TSymbolRec typed = FrameSymbolLookup_->GetSymbolRec();
  if (!typed.Symbol.empty() && !Data_.Symbol.Symbol.empty() && !SameSymbol(typed, Data_.Symbol)) LoadSymbol(typed);
  if (!Data_.Symbol.Symbol.empty()) RequestAnalysis(Data_.Info.HistoryLastDate, TFundamentalData::GetRequestMonths());
}

void TfrmFundamentalSummary::OpenPage(int Page) {
  if (!Data_.Symbol.Symbol.empty()) OpenFundamentalPage(Data_.Symbol, Page, -1);
}

void TfrmFundamentalSummary::GetTradeItems(TTradeItemArray& Items) {
  TTradeItem item;
  item.Symbol = FrameSymbolLookup_->GetSymbolRec();
  item.Quantity = 1;
  Items.push_back(item);
}

void TfrmFundamentalSummary::ChangeSymbol(const TSymbolRec& Symbol) {
  if (!Data_.Symbol.Symbol.empty() && SameSymbol(Symbol, Data_.Symbol)) {
    const TSymbolRec current = Data_.Symbol;
    LoadSymbol(current);
  }
}

void TfrmFundamentalSummary::Update(std::int32_t Kind, const std::string& Text) {
  TSubjectForm::Update(Kind, Text);
  if (Kind == 60) Portfolio_->LoadPriceChart(Portfolio_->PriceChart());
  if (Kind == 231) Portfolio_->Reload();
}

void TfrmFundamentalSummary::changeEvent(QEvent* Event) {
  TSubjectForm::changeEvent(Event);
  KeepOpenedCaption(this, Event, kClassCaption, openedCaption_);
}

void TfrmFundamentalSummary::FormClose() {
  if (TSQLiteThreadProcessor* queue = TSQLiteThreadProcessor::Instance()) queue->RemoveObserver(this);
  if (attached_) RemoteData()->Detach(this);
  attached_ = false;
  setAttribute(Qt::WA_DeleteOnClose);
  TSubjectForm::FormClose();
}

void RegisterFundamentalSummary() {
  TGlobalForms::RegisterWindowClass(TfrmFundamentalSummary::kClassCaption,
                                    FormClassOf<TfrmFundamentalSummary>("TfrmFundamentalSummary"));
}

}  // namespace mivo
