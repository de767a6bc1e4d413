#include "fundamentals/forms/frmFundamentalStreetEventsUnit.h"

#include <QCalendarWidget>
#include <QDate>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "base/DateTime.h"
#include "core/RemoteData.h"
#include "database/ClientExchangeUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "fundamentals/forms/EventTypeList.h"
#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "fundamentals/forms/frameFundamentalEventsCalendar.h"
#include "fundamentals/forms/frmFundamentalDetailUnit.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {

namespace {

constexpr std::int32_t kMarketEventsCallType = 3;

QGroupBox* Box(QWidget* Parent, const char* Caption, const char* Name, QWidget* Content) {
  auto* box = new QGroupBox(Caption, Parent);
  box->setObjectName(Name);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(2, 2, 2, 2);
  Content->setParent(box);
  l->addWidget(Content);
  return box;
}

}  // namespace

TfrmFundamentalStreetEvents::TfrmFundamentalStreetEvents(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmFundamentalStreetEvents");
  FormType = tabFundData;
  setProperty("HelpContext", kHelpContext);
  TSymbolRec key;
  KeyToSymbolRec(kRequestKey, key);
  Data_.SetSymbol(key);

  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  auto* split = new QSplitter(Qt::Horizontal, this);
  h->addWidget(split);
  auto* left = new QWidget(split);
  left->setObjectName("pnlLeft");
  left->setProperty("HelpContext", kHelpContext);
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(2, 2, 2, 2);
  clbEventTypes_ = NewEventTypeList(left);
  lv->addWidget(Box(left, "Event Types", "pnlEventTypes", clbEventTypes_), 1);
  Calendar_ = new QCalendarWidget(left);
  Calendar_->setObjectName("Calendar");
  Calendar_->setSelectionMode(QCalendarWidget::SingleSelection);
  lv->addWidget(Box(left, "Calendar", "pnlCalendar", Calendar_));
  auto* powered = new QLabel("Powered By Thomson Reuters", left);
  powered->setObjectName("pnlPoweredBy");
  lv->addWidget(powered);
  // Only the all-events view is offered: the symbol view has no way in.
  left->setMinimumWidth(250);

  auto* right = new QWidget(split);
  auto* rv = new QVBoxLayout(right);
  rv->setContentsMargins(0, 0, 0, 0);
  EventsFrame_ = new TFundamentalEventsCalendar(right);
  EventsFrame_->setObjectName("FundamentalEventsCalendarFrame");
  rv->addWidget(Box(right, "Events Calendar", "pnlEvents", EventsFrame_), 1);
  split->setStretchFactor(1, 1);
  EventsFrame_->SetFundamentalData(&Data_);

  mnuFundamental_ = new QMenu(this);
  mnuFundamental_->setObjectName("mnuFundamental");
  const struct {
    const char* Name;
    const char* Caption;
    int Page;
  } commands[] = {{"mnuExpert", "Experts Analysis", 1},     {"mnuStatement", "Financial Statements", 2},
                  {"mnuReportedData", "Reported Data", 3}, {"mnuRatioAnalysis", "Ratio Analysis", 4},
                  {"mnuComparison", "Company Comparison", 5}, {"mnuStreetEvents", "Street Events", 6}};
  for (const auto& c : commands) {
    QAction* a = mnuFundamental_->addAction(c.Caption);
    a->setObjectName(c.Name);
    const int page = c.Page;
    connect(a, &QAction::triggered, this, [this, page] {
      if (TSecurityServices::SymbolExists(menuSymbol_)) OpenFundamentalPage(menuSymbol_, page, -1);
    });
  }
  QTableView* grid = EventsFrame_->Grid();
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { PopupAt(p); });
  connect(clbEventTypes_, &QListWidget::itemChanged, this,
          [this] { EventsFrame_->FilterEventTypes(CheckedEventTypes(clbEventTypes_)); });
  connect(Calendar_, &QCalendarWidget::selectionChanged, this, [this] { ReloadDay(); });

  TSQLiteThreadProcessor::Create().AddObserver(this);
  ReloadDay();
}

TfrmFundamentalStreetEvents::~TfrmFundamentalStreetEvents() {
  if (TSQLiteThreadProcessor* queue = TSQLiteThreadProcessor::Instance()) queue->RemoveObserver(this);
  if (attached_) RemoteData()->Detach(this);
}

std::int32_t TfrmFundamentalStreetEvents::Day() const {
  const QDate d = Calendar_->selectedDate();
  return DayNumber(EncodeDate(d.year(), d.month(), d.day()));
}

void TfrmFundamentalStreetEvents::ReloadDay() {
  LoadEvents();
  CheckRequest();
}

void TfrmFundamentalStreetEvents::LoadEvents() {
  clbEventTypes_->clear();
  EventsFrame_->FilterEventTypes({});
  EventsFrame_->LoadEvents(Day(), -1);
  const TFundamentalEventsCalendar::TEventTypes types = LoadedEventTypes(EventsFrame_->Events());
  if (types.empty()) return;
  FillEventTypes(clbEventTypes_, types);
  EventsFrame_->FilterEventTypes(CheckedEventTypes(clbEventTypes_));
}

void TfrmFundamentalStreetEvents::CheckRequest() {
  if (!Data_.AskCheckRemoteServers()) return;
  if (!Data_.EventsNeedRequest(Day(), -1, kMarketEventsCallType)) return;
  if (!attached_) RemoteData()->Attach(this);
  attached_ = true;
  RemoteData()->RequestFundamentals(Data_.Symbol, Day(), 0, kMarketEventsCallType);
}

TSymbolRec TfrmFundamentalStreetEvents::SelectedEventSymbol() const {
  TSymbolRec rec;
  rec.Symbol = EventsFrame_->GetSelectedSymbol();
  if (TClientExchangeList* list = SymbolsDatabase ? SymbolsDatabase->GetExchanges() : nullptr)
    if (TExchange* e = list->GetItem(list->IndexOfID(EventsFrame_->GetSelectedExchangeId()))) rec.Exchange = e->Code;
  rec.Occurrence = 1;
  rec.Instrument = "Stock";
  return rec;
}

void TfrmFundamentalStreetEvents::PopupAt(const QPoint& Pos) {
  QTableView* grid = EventsFrame_->Grid();
  const QModelIndex index = grid->indexAt(Pos);
  if (!index.isValid()) return;
  grid->setCurrentIndex(index);
  menuSymbol_ = SelectedEventSymbol();
  const bool known = !menuSymbol_.Symbol.empty() && TSecurityServices::SymbolExists(menuSymbol_);
  for (QAction* a : mnuFundamental_->actions()) a->setEnabled(known);
  mnuFundamental_->popup(grid->viewport()->mapToGlobal(Pos));
}

void TfrmFundamentalStreetEvents::ChangeSymbol(const TSymbolRec&) { ReloadDay(); }

void TfrmFundamentalStreetEvents::changeEvent(QEvent* Event) {
  TSubjectForm::changeEvent(Event);
  KeepOpenedCaption(this, Event, kClassCaption, openedCaption_);
}

void TfrmFundamentalStreetEvents::FormClose() {
  if (TSQLiteThreadProcessor* queue = TSQLiteThreadProcessor::Instance()) queue->RemoveObserver(this);
  if (attached_) RemoteData()->Detach(this);
  attached_ = false;
  setAttribute(Qt::WA_DeleteOnClose);
  TSubjectForm::FormClose();
}

void RegisterFundamentalStreetEvents() {
  TGlobalForms::RegisterWindowClass(TfrmFundamentalStreetEvents::kClassCaption,
                                    FormClassOf<TfrmFundamentalStreetEvents>("TfrmFundamentalStreetEvents"));
}

}  // namespace mivo
