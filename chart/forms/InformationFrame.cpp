#include "chart/forms/InformationFrame.h"

#include <QDateTime>
#include <QFont>
#include <QHeaderView>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Formatting.h"
#include "platform/qt/WindowUtils.h"

namespace mivo {
namespace {

QString Amount(double v, bool Dollars) {
  if (v == 0) return "-";
  const QString text = QString::fromStdString(FormatFloat("0.00", v));
  return Dollars ? "$" + text : text;
}

QDateTime ToQt(TDateTime d) {
  int y = 0, m = 0, day = 0;
  DecodeDate(d, y, m, day);
  return QDateTime(QDate(y, m, day), QTime(0, 0));
}

const char* const kCompanyCaptions[] = {"Date", "Type", "Announcement", "Forecast", "Actual"};
const char* const kTradeCaptions[] = {"Date", "Type", "Quantity", "Price", "Account", "Order ID", "Account ID"};

}  // namespace

// --- company events -----------------------------------------------------------------------------

int TCompanyEventItemDataSource::FieldOfColumn(int Column) {
  static const int fields[] = {1, 2, 3, 5, 4};
  return Column >= 0 && Column < 5 ? fields[Column] : -1;
}

QVariant TCompanyEventItemDataSource::FieldValue(int Row, int Field) const {
  const TEventItem* item = List_.GetItem(Row);
  if (!item || !item->Visible) return {};
  const auto* e = dynamic_cast<const TSignificantEventItem*>(item);
  switch (Field) {
    case 0: return item->Extra;
    case 1: return ToQt(item->Date);
    case 2: return QString::fromStdString(EventKindName(item->Kind));
    case 3: return QString::fromStdString(item->Name);
    case 4: return e ? Amount(e->Value, item->Kind == evEarnings) : QVariant();
    case 5: return e ? Amount(e->SecondValue, item->Kind == evEarnings) : QVariant();
    case 6: return e ? QString::fromStdString(e->URL) : QVariant();
    case 7: return QString::fromStdString(item->GetDescription());
    default: return {};
  }
}

bool TCompanyEventItemDataSource::IsLinkCell(int Row, int Column) const {
  const auto* e = dynamic_cast<const TSignificantEventItem*>(List_.GetItem(Row));
  return Column == 2 && e && e->Visible && !e->URL.empty();
}

void TCompanyEventItemDataSource::SetHotCell(int Row, int Column) {
  if (Row == HotRow_ && Column == HotColumn_) return;
  const int oldRow = HotRow_, oldColumn = HotColumn_;
  HotRow_ = Row;
  HotColumn_ = Column;
  if (oldRow >= 0) emit dataChanged(index(oldRow, oldColumn), index(oldRow, oldColumn));
  if (Row >= 0) emit dataChanged(index(Row, Column), index(Row, Column));
}

QVariant TCompanyEventItemDataSource::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid()) return {};
  const bool hotLink = Index.row() == HotRow_ && Index.column() == HotColumn_ && IsLinkCell(Index.row(), Index.column());
  if (Role == Qt::ForegroundRole) return hotLink ? QVariant(QColor(Qt::blue)) : QVariant();
  if (Role == Qt::FontRole) {
    if (!hotLink) return {};
    QFont f;
    f.setUnderline(true);
    return f;
  }
  if (Role != Qt::DisplayRole) return {};
  return FieldValue(Index.row(), FieldOfColumn(Index.column()));
}

QVariant TCompanyEventItemDataSource::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Role != Qt::DisplayRole || Orientation != Qt::Horizontal || Section < 0 || Section >= 5) return {};
  return QString(kCompanyCaptions[Section]);
}

// --- trades -------------------------------------------------------------------------------------

QVariant TTradingEventItemDataSource::FieldValue(int Row, int Field) const {
  const auto* t = dynamic_cast<const TSymbolTradeEventItem*>(List_.GetItem(Row));
  if (!t || !t->Visible) return {};
  switch (Field) {
    case 0: return ToQt(t->Date);
    case 1:
      if (t->Kind == evTradeOrder) return QString::fromStdString(TradeSideText(*t) + " Order");
      if (t->Kind == evTradeFill) return QString::fromStdString(TradeSideText(*t) + " Fill");
      if (t->Kind >= evReporting && t->Kind <= evTradeExit) return QString::fromStdString(EventKindName(t->Kind));
      return QString();
    case 2: return QString::number(t->Quantity);
    case 3: return t->Price;
    case 4: return QString::fromStdString(t->AccountName);
    case 5: return QString::fromStdString(t->OrderID);
    case 6: return QString::fromStdString(t->AccountDetail);
    default: return {};
  }
}

QVariant TTradingEventItemDataSource::data(const QModelIndex& Index, int Role) const {
  if (Role != Qt::DisplayRole || !Index.isValid()) return {};
  return FieldValue(Index.row(), Index.column());
}

QVariant TTradingEventItemDataSource::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Role != Qt::DisplayRole || Orientation != Qt::Horizontal || Section < 0 || Section >= 7) return {};
  return QString(kTradeCaptions[Section]);
}

// --- the frame ----------------------------------------------------------------------------------

TInformationFrame::TInformationFrame(QWidget* Parent) : QFrame(Parent) {
  setObjectName("InformationFrame");
  resize(width(), 180);
  hide();
  auto* layout = new QVBoxLayout(this);
  // The top band is the frame's own: dragging it resizes the frame.
  layout->setContentsMargins(0, kSizingBand + 1, 0, 0);
  setMouseTracking(true);
  Pages_ = new QTabWidget(this);
  Pages_->setObjectName("PageControl1");
  layout->addWidget(Pages_);
  CompanySource_ = std::make_unique<TCompanyEventItemDataSource>(CompanyEvents_);
  TradeSource_ = std::make_unique<TTradingEventItemDataSource>(TradeEvents_);
  auto grid = [this](const char* name, QAbstractItemModel* model) {
    auto* view = new QTableView;
    view->setObjectName(name);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSortingEnabled(false);
    view->setShowGrid(false);
    view->horizontalHeader()->setSectionsMovable(false);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->verticalHeader()->hide();
    return view;
  };
  CompanyGrid_ = grid("cxGridResults", CompanySource_.get());
  CompanyGrid_->setMouseTracking(true);
  CompanyGrid_->viewport()->installEventFilter(this);
  auto* company = new QWidget;
  company->setObjectName("tsCompanyAnnouncements");
  (new QVBoxLayout(company))->addWidget(CompanyGrid_);
  Pages_->addTab(company, "Company Earnings");
  TradeGrid_ = grid("cxTradeHistory", TradeSource_.get());
  TradeGrid_->setColumnHidden(6, true);  // "Account ID" is kept for the handlers
  auto* trades = new QWidget;
  trades->setObjectName("tsTradeHistory");
  (new QVBoxLayout(trades))->addWidget(TradeGrid_);
  Pages_->addTab(trades, "Trade History");

  CompanyGrid_->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* refresh = new QAction("Refresh Company Announcements", CompanyGrid_);
  refresh->setObjectName("mitmRefreshCompanyAnnouncements");
  connect(refresh, &QAction::triggered, this, [this] {
    if (OnRefreshAnnouncements) OnRefreshAnnouncements(this);
  });
  CompanyGrid_->addAction(refresh);

  TradeMenu_ = new QMenu(this);
  TradeMenu_->setObjectName("PopupMenuTradeHistory");
  Amend_ = TradeMenu_->addAction("Amend Order");
  Amend_->setObjectName("minModifyOrder");
  Cancel_ = TradeMenu_->addAction("Cancel Order");
  Cancel_->setObjectName("minCancelOrder");
  connect(Amend_, &QAction::triggered, this, [this] {
    if (auto* t = FocusedTrade(); t && OnAmendOrder) OnAmendOrder(this, t->OrderID, t->AccountDetail);
  });
  connect(Cancel_, &QAction::triggered, this, [this] {
    if (auto* t = FocusedTrade(); t && OnCancelOrder) OnCancelOrder(this, t->OrderID, t->AccountDetail);
  });
  TradeGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(TradeGrid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    UpdateTradeMenu();
    TradeMenu_->popup(TradeGrid_->viewport()->mapToGlobal(at));
  });
  connect(CompanyGrid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() == 2) OpenAnnouncement(index.row());
  });
  for (int i = 0; i < Pages_->count(); ++i) Pages_->setTabVisible(i, false);
}

TInformationFrame::~TInformationFrame() {
  CompanyGrid_->setModel(nullptr);
  TradeGrid_->setModel(nullptr);
}

void TInformationFrame::SetSymbol(const std::string& Symbol, const std::string& Exchange, int Occurrence) {
  SymbolKey_ = Symbol + ";" + Exchange + ";" + std::to_string(Occurrence);
  Title_ = QString::fromStdString("Information for " + Symbol);
}

void TInformationFrame::ShowPage(const std::string& Caption, bool Visible) {
  const QString c = QString::fromStdString(Caption);
  if (!WantedPages_.contains(c)) WantedPages_ << c;
  SetPageVisible(Caption, Visible);
  if (OnPagesChanged) OnPagesChanged(this);
}

void TInformationFrame::SetPageVisible(const std::string& Caption, bool Visible) {
  const QString c = QString::fromStdString(Caption);
  if (!WantedPages_.contains(c)) return;
  for (int i = 0; i < Pages_->count(); ++i)
    if (Pages_->tabText(i) == c && Pages_->isTabVisible(i) != Visible) {
      Pages_->setTabVisible(i, Visible);
      if (Visible) Pages_->setCurrentIndex(i);
    }
}

void TInformationFrame::HidePage(const std::string& Caption) {
  const QString c = QString::fromStdString(Caption);
  WantedPages_.removeAll(c);
  for (int i = 0; i < Pages_->count(); ++i)
    if (Pages_->tabText(i) == c) Pages_->setTabVisible(i, false);
  if (OnPagesChanged) OnPagesChanged(this);
}

void TInformationFrame::ConnectFrame(const THandlers& Handlers) {
  OnPagesChanged = [h = Handlers.TabsChanged](TInformationFrame*) {
    if (h) h();
  };
  OnRefreshAnnouncements = [h = Handlers.Refresh](TInformationFrame*) {
    if (h) h();
  };
  OnCancelOrder = [h = Handlers.CancelOrder](TInformationFrame* f, const std::string& Order, const std::string& Account) {
    if (h) h(f, Order, Account);
  };
  OnAmendOrder = [h = Handlers.AmendOrder](TInformationFrame* f, const std::string& Order, const std::string& Account) {
    if (h) h(f, Order, Account);
  };
}

void TInformationFrame::ListHiLite(const std::string& TypeName) {
  if (std::find(HiLites_.begin(), HiLites_.end(), TypeName) == HiLites_.end()) HiLites_.push_back(TypeName);
}

bool TInformationFrame::AnyPageShown() const {
  for (int i = 0; i < Pages_->count(); ++i)
    if (Pages_->isTabVisible(i)) return true;
  return false;
}

bool TInformationFrame::IsPageShown(const std::string& Caption) const {
  for (int i = 0; i < Pages_->count(); ++i)
    if (Pages_->tabText(i) == QString::fromStdString(Caption) && Pages_->isTabVisible(i)) return true;
  return false;
}

void TInformationFrame::OpenAnnouncement(int Row) {
  const auto* e = dynamic_cast<const TSignificantEventItem*>(CompanyEvents_.GetItem(Row));
  if (!e || !e->Visible || e->URL.empty()) return;
  // Addresses come from downloaded data: only web pages are opened, never
  // local files or programs.
  const QUrl url(QString::fromStdString(e->URL), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) return;
  platform::OpenInDefaultBrowser(url.toString().toStdString());
}

void TInformationFrame::SelectAnnouncements(const std::string& Text, TDateTime Date) {
  CompanyGrid_->clearSelection();
  int last = -1;
  for (int i = 0; i < CompanyEvents_.Count(); ++i) {
    const TEventItem* e = CompanyEvents_.GetItem(i);
    if (e->Date == Date && e->Name.find(Text) != std::string::npos) {
      CompanyGrid_->selectionModel()->select(CompanySource_->index(i, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
      last = i;
    }
  }
  if (last >= 0) CompanyGrid_->selectionModel()->setCurrentIndex(CompanySource_->index(last, 0),
                                                                 QItemSelectionModel::NoUpdate);
}

void TInformationFrame::SelectTrades(const std::string& Text, TDateTime Date) {
  const bool buy = QString::fromStdString(Text).contains("BUY", Qt::CaseInsensitive);
  TradeGrid_->clearSelection();
  int first = -1;
  for (int i = 0; i < TradeEvents_.Count(); ++i) {
    const auto* t = dynamic_cast<const TSymbolTradeEventItem*>(TradeEvents_.GetItem(i));
    if (t && t->Date == Date && t->Side == (buy ? 0 : 1)) {
      TradeGrid_->selectionModel()->select(TradeSource_->index(i, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
      if (first < 0) first = i;
    }
  }
  if (first >= 0)
    TradeGrid_->selectionModel()->setCurrentIndex(TradeSource_->index(first, 0), QItemSelectionModel::NoUpdate);
}

void TInformationFrame::SetCompanyEvents(const TEventItemListList& Events) {
  CompanyEvents_.Clear();
  for (int l = Events.Count() - 1; l >= 0; --l) {
    const TEventItemList* list = Events.GetList(l);
    for (int i = 0; i < list->Count(); ++i) {
      TEventItem* e = list->GetItem(i);
      if (e->Visible && (e->Kind == evEarnings || e->Kind == evDividends)) CompanyEvents_.Add(e);
    }
  }
  CompanySource_->DataChanged();
}

bool TInformationFrame::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == CompanyGrid_->viewport()) {
    if (Event->type() == QEvent::MouseMove && CompanyEvents_.Count() > 0) {
      const QModelIndex at = CompanyGrid_->indexAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
      CompanySource_->SetHotCell(at.isValid() ? at.row() : -1, at.isValid() ? at.column() : -1);
      if (at.isValid() && CompanySource_->IsLinkCell(at.row(), at.column()))
        CompanyGrid_->viewport()->setCursor(Qt::PointingHandCursor);
      else
        CompanyGrid_->viewport()->unsetCursor();
    } else if (Event->type() == QEvent::Leave) {
      CompanyGrid_->viewport()->unsetCursor();
    }
  }
  return QFrame::eventFilter(Watched, Event);
}

TSymbolTradeEventItem* TInformationFrame::FocusedTrade() const {
  const QModelIndex current = TradeGrid_->currentIndex();
  if (!current.isValid()) return nullptr;
  return dynamic_cast<TSymbolTradeEventItem*>(TradeEvents_.GetItem(current.row()));
}

void TInformationFrame::UpdateTradeMenu() {
  const TSymbolTradeEventItem* t = FocusedTrade();
  if (!t) return;
  Amend_->setEnabled(t->Kind == evTradeOrder);
  Cancel_->setEnabled(t->Kind == evTradeOrder);
}

// --- resizing by the top edge ---------------------------------------------------------------------

void TInformationFrame::mousePressEvent(QMouseEvent* Event) {
  const QPoint at = Event->position().toPoint();
  if (Event->button() == Qt::LeftButton && at.y() >= 0 && at.y() <= kSizingBand && at.x() >= 0) {
    Sizing_ = true;
    SizingFromY_ = static_cast<int>(Event->globalPosition().y());
    SizingFromHeight_ = height();
    setCursor(Qt::SplitVCursor);
    return;
  }
  QFrame::mousePressEvent(Event);
}

void TInformationFrame::mouseMoveEvent(QMouseEvent* Event) {
  if (!Sizing_) {
    const QPoint at = Event->position().toPoint();
    if (at.y() >= 0 && at.y() <= kSizingBand) setCursor(Qt::SplitVCursor);
    else unsetCursor();
    QFrame::mouseMoveEvent(Event);
    return;
  }
  // The bottom stays; the top follows the mouse, leaving the panes some room.
  const int room = parentWidget() ? parentWidget()->height() - 60 : 1000;
  const int wanted = SizingFromHeight_ + SizingFromY_ - static_cast<int>(Event->globalPosition().y());
  const int h = std::clamp(wanted, 40, std::max(40, room));
  const int bottom = y() + height();
  setGeometry(x(), bottom - h, width(), h);
}

void TInformationFrame::mouseReleaseEvent(QMouseEvent* Event) {
  if (!Sizing_) {
    QFrame::mouseReleaseEvent(Event);
    return;
  }
  Sizing_ = false;
  unsetCursor();
  if (OnResized) OnResized(this);
}

}  // namespace mivo
