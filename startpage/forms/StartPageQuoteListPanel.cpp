#include "startpage/forms/StartPageQuoteListPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "core/ObjectFilers.h"
#include "core/RemoteData.h"
#include "core/SymbolListUnit.h"
#include "core/TradeItems.h"
#include "database/MainDataModule.h"
#include "platform/qt/ItemViewLooks.h"
#include "portfolio/PortfolioInterface.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/FrameCommands.h"
#include "watchlists/UserFileCatalogue.h"
#include "watchlists/WatchListUnit.h"
#include "watchlists/forms/WatchListForm.h"

namespace mivo {

namespace {

constexpr const char* kPriceFormat = "0.000#";
constexpr const char* kOpenChangeFormat = "+0.####;-0.####;0.0000";
constexpr const char* kPercentFormat = "+0.###%;-0.###%;0.000%";
constexpr int kChartColumn = 1, kDirectionColumn = 5;
constexpr int kGroupRole = Qt::UserRole, kQuoteRole = Qt::UserRole + 1;

QColor ColorOf(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The watch list's direction pictures; empty ones when they cannot be read.
const std::array<QPixmap, 3>& DirectionPictures() {
  static const std::array<QPixmap, 3> pictures = [] {
    std::array<QPixmap, 3> p;
    const char* names[] = {"DIRECTION_UP", "DIRECTION_DOWN", "DIRECTION_NOCHANGE"};
    for (std::size_t i = 0; i < 3; ++i)
      if (!p[i].load(QString(":/bitmaps/") + names[i] + ".png")) return std::array<QPixmap, 3>{};
    return p;
  }();
  return pictures;
}

// The chart icon's cell filled and framed while it is pressed or under the
// mouse, and the direction picture centred (its text when there is none).
class TQuoteListCellPainter : public QStyledItemDelegate {
public:
  explicit TQuoteListCellPainter(TfrmStartPageQuoteList& Panel) : QStyledItemDelegate(&Panel), panel_(Panel) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const bool quoteRow = Index.parent().isValid();
    if (quoteRow && Index.column() == kChartColumn) {
      if (QPersistentModelIndex(Index) == panel_.PressedCell || QPersistentModelIndex(Index) == panel_.HotCell) {
        Painter->fillRect(Option.rect, ColorOf(TGlobalForms::HotTrackColor()));
        Painter->save();
        Painter->setPen(Option.palette.color(QPalette::Highlight));
        Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
        Painter->restore();
        const QIcon icon = Index.data(Qt::DecorationRole).value<QIcon>();
        icon.paint(Painter, Option.rect, Qt::AlignCenter);
        return;
      }
    }
    if (quoteRow && Index.column() == kDirectionColumn) {
      // The row's fill, then the picture.
      QStyleOptionViewItem background = Option;
      initStyleOption(&background, Index);
      background.text.clear();
      background.icon = QIcon();
      background.features &= ~QStyleOptionViewItem::HasDecoration;
      const QWidget* view = Option.widget;
      (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &background, Painter, view);
      const int d = Index.data(Qt::UserRole).toInt();
      const QPixmap& arrow = DirectionPictures()[static_cast<std::size_t>(d == 1 ? 0 : d == 2 ? 1 : 2)];
      if (!arrow.isNull()) {
        Painter->drawPixmap(Option.rect.center().x() - arrow.width() / 2,
                            Option.rect.center().y() - arrow.height() / 2, arrow);
      } else {
        Painter->drawText(Option.rect, Qt::AlignCenter | Qt::TextSingleLine,
                          d == 1 ? "Up" : d == 2 ? "Down" : "No Change");
      }
      return;
    }
    QStyledItemDelegate::paint(Painter, Option, Index);
  }

private:
  TfrmStartPageQuoteList& panel_;
};

}  // namespace

const std::vector<TQuoteListPanelColumn>& QuoteListPanelColumns() {
  static const std::vector<TQuoteListPanelColumn> columns = {
      {1, mdfNone, "", "", true},
      {120, mdfChartImage, "", "Show Price Chart", true},
      {144, mdfNotes, "", "Notes", true},
      {2, mdfSymbol, "Symbol", "", true},
      {3, mdfInstrument, "Type", "", false},
      {68, mdfDirection, "", "Change direction", true},
      {27, mdfLast, "Last", "", true},
      {200, mdfPrevClose, "Prev Close", "", false},
      {66, mdfChange, "Chg Close", "", true},
      {67, mdfChangePercent, "% Close", "", true},
      {63, mdfOpenInt, "Open Interest", "", false},
      {65, mdfPrevOpenInt, "Previous Open Int.", "", false},
      {204, mdfTickSize, "Tick Size", "", false},
      {201, mdfChangeOpen, "Chg Open", "", false},
      {202, mdfPercentOpen, "% Open", "", false},
      {206, mdfWTDNetChg, "Chg Week", "", false},
      {207, mdfWTDChgPercent, "% Week", "", false},
      {55, mdfDataDate1, "Last Traded (E)", "", false},
  };
  return columns;
}

std::string QuoteListPanelCellText(TWatchListQuote& Quote, TMivoDisplayField Field) {
  try {
    switch (Field) {
      case mdfBid: return FormatFloat(kPriceFormat, Quote.GetValue(qvBid));
      case mdfAsk: return FormatFloat(kPriceFormat, Quote.GetValue(qvAsk));
      case mdfHigh: return FormatFloat(kPriceFormat, Quote.GetValue(qvHigh));
      case mdfLow: return FormatFloat(kPriceFormat, Quote.GetValue(qvLow));
      case mdfFirst: return FormatFloat(kPriceFormat, Quote.GetValue(qvOpen));
      case mdfLast: return FormatFloat(kPriceFormat, Quote.GetValue(qvLast));
      case mdfPrevClose: return FloatToStr(Quote.GetValue(qvPreviousClose));
      case mdfChange: return FormatFloat(kPriceFormat, Quote.GetChange());
      case mdfChangePercent: return FormatFloat(kPercentFormat, Quote.GetQuoteChangeRatio() * 100);
      // The change from the open to the last price, as the watch list shows it.
      case mdfChangeOpen: return FormatFloat(kOpenChangeFormat, Quote.GetChangeFromOpen());
      case mdfPercentOpen: return FormatFloat(kPercentFormat, Quote.GetQuoteChangeRatioFromOpen() * 100);
      case mdfNotes:
      case mdfWTDNetChg:
      case mdfWTDChgPercent: return "-";
      case mdfNone:
      case mdfChartImage: return "";
      default: {
        std::string text = WatchListCellText(Quote, Field);
        // The tree shows an ampersand as itself.
        std::string::size_type at = 0;
        while ((at = text.find("&&", at)) != std::string::npos) text.erase(at++, 1);
        return text;
      }
    }
  } catch (...) {
    return "";
  }
}

namespace {
// The word in the quotes pane while it shows no quotes.
void SayWhyEmpty(const QComboBox* Lists, QTreeWidget* Quotes) {
  platform::SetEmptyNote(Quotes, Lists->count() == 0          ? "No quote lists have been saved."
                                 : Lists->currentIndex() < 0 ? "Choose a quote list above."
                                                             : "This quote list holds no securities.");
}
}  // namespace

TfrmStartPageQuoteList::TfrmStartPageQuoteList(QWidget* Owner)
    : TStartPageFormBase(Owner), WatchList(std::make_unique<TGroupedWatchList>()) {
  setObjectName("frmStartPageQuoteList");
  QHBoxLayout* row = nullptr;
  QVBoxLayout* column = AddHeader("Quotes", row);
  QWidget* header = row->parentWidget();
  cbxQuoteLists = new QComboBox(header);
  cbxQuoteLists->setObjectName("cbxQuoteLists");
  row->addWidget(cbxQuoteLists, 1);

  vdtQuotes = new QTreeWidget(this);
  vdtQuotes->setObjectName("vdtQuotes");
  vdtQuotes->setSelectionBehavior(QAbstractItemView::SelectRows);
  vdtQuotes->setSelectionMode(QAbstractItemView::ExtendedSelection);
  vdtQuotes->setExpandsOnDoubleClick(false);
  vdtQuotes->setContextMenuPolicy(Qt::CustomContextMenu);
  vdtQuotes->header()->setSectionsClickable(true);
  vdtQuotes->header()->setSortIndicatorShown(true);
  vdtQuotes->header()->setSortIndicator(-1, Qt::AscendingOrder);  // no sort column until a header click
  vdtQuotes->header()->setMinimumSectionSize(20);
  std::vector<int> ids, widths;
  for (const TQuoteListPanelColumn& c : QuoteListPanelColumns()) {
    ids.push_back(c.Visible ? c.Id : -c.Id);
    widths.push_back(c.Id == 1 ? 22 : c.Caption[0] == '\0' ? 20 : c.Field == mdfSymbol ? 60 : 0);
  }
  view_.Init(vdtQuotes, ids, widths);
  AlternateRowErase(vdtQuotes);
  PrepareHeader(vdtQuotes);
  view_.Load();
  vdtQuotes->header()->setFixedHeight(20);
  vdtQuotes->setItemDelegate(new TQuoteListCellPainter(*this));
  vdtQuotes->viewport()->setMouseTracking(true);
  vdtQuotes->viewport()->installEventFilter(this);
  vdtQuotes->installEventFilter(this);
  column->addWidget(vdtQuotes, 1);

  pmnuContext = new QMenu(this);
  pmnuContext->setObjectName("pmnuContext");
  const std::pair<TAction, const char*> items[] = {
      {qaPriceData, "Price Data"},         {qaFundamentalData, "Fundamental Data"}, {qaPriceChart, "Price Chart"},
      {qaVolatilityCharts, "Volatility Charts"}, {qaTradeAnalysis, "Trade Analysis"}, {qaOptionsChain, "Options Chain"},
      {qaInformation, "Information"},      {qaBuy, "Buy"},                          {qaSell, "Sell"}};
  for (const auto& [action, caption] : items) {
    QAction* a = pmnuContext->addAction(caption);
    if (action == qaBuy) pmnuContext->insertSeparator(a);
    connect(a, &QAction::triggered, this, [this, action = action] { RunAction(action); });
    ContextItems.push_back(a);
  }
  connect(vdtQuotes, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    UpdateContextMenu();
    pmnuContext->popup(vdtQuotes->viewport()->mapToGlobal(At));
  });
  connect(vdtQuotes->header(), &QHeaderView::sectionClicked, this, [this](int Column) {
    descending_ = Column == sortColumn_ && !descending_;
    SortBy(Column);
  });
  connect(vdtQuotes, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* Item) {
    const std::string id = Item->data(0, kGroupRole + 2).toString().toStdString();
    if (std::find(ExpandedGroups.begin(), ExpandedGroups.end(), id) == ExpandedGroups.end())
      ExpandedGroups.push_back(id);
  });
  connect(vdtQuotes, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* Item) {
    const std::string id = Item->data(0, kGroupRole + 2).toString().toStdString();
    ExpandedGroups.erase(std::remove(ExpandedGroups.begin(), ExpandedGroups.end(), id), ExpandedGroups.end());
  });

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { FlashTick(); });
  Timer1->start();
  tmrCheckForWaiting = new QTimer(this);
  tmrCheckForWaiting->setObjectName("tmrCheckForWaiting");
  tmrCheckForWaiting->setInterval(1000);
  connect(tmrCheckForWaiting, &QTimer::timeout, this, [this] { CheckWaiting(); });

  if (TFileDescList* lists = UserFileCatalogue(2))
    for (int i = 0; i < lists->Count(); ++i)
      cbxQuoteLists->addItem(QString::fromStdString(lists->GetItem(i)->Name),
                             QString::fromStdString(lists->GetItem(i)->Filename));
  connect(cbxQuoteLists, &QComboBox::activated, this, [this] { ChooseList(); });
  SayWhyEmpty(cbxQuoteLists, vdtQuotes);
  CollectChartFiles(ChartFiles, "*.mcp", (MainProgramFolder() / "Chart Pages").string(), true, true,
                    MainProgramFolder().string());
}

TfrmStartPageQuoteList::~TfrmStartPageQuoteList() {
  if (TRemoteData* r = RemoteData()) r->Detach(this);
  view_.Save();
}

void TfrmStartPageQuoteList::LoadSettings(TObjectFilerObject& Entry) {
  const QString name = QString::fromStdString(Entry.ReadString("QuoteList", "DJIA"));
  if (cbxQuoteLists->count() == 0) return;
  const int at = cbxQuoteLists->findText(name);
  cbxQuoteLists->setCurrentIndex(at >= 0 ? at : 0);
  ChooseList();
}

void TfrmStartPageQuoteList::SaveSettings(TObjectFilerObject& Entry) {
  Entry.WriteString("QuoteList", cbxQuoteLists->currentText().toStdString());
}

void TfrmStartPageQuoteList::ChooseList() {
  SayWhyEmpty(cbxQuoteLists, vdtQuotes);
  if (cbxQuoteLists->currentIndex() < 0) return;
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
  if (!db) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct TRestore {
    QWidget* w;
    ~TRestore() {
      w->setUpdatesEnabled(true);
      QApplication::restoreOverrideCursor();
    }
  } restore{this};
  setUpdatesEnabled(false);
  auto list = std::make_unique<TGroupedWatchList>();
  if (!list->LoadFromFile(cbxQuoteLists->currentData().toString().toStdString())) return;
  FlashList.clear();
  WatchList = std::move(list);
  ExpandedGroups.clear();
  for (int g = 0; g < WatchList->Groups.Count(); ++g) {
    TQuoteGroup& group = *WatchList->Groups.GetItem(g);
    ExpandedGroups.push_back(std::to_string(group.Id));
    for (int i = 0; i < group.Quotes.Count(); ++i) {
      TWatchListQuote& q = *group.Quotes.GetItem(i);
      // The first refresh finds the quote's security and reads its prices.
      q.Refresh();
      q.Security = db->FindSecurity(q.Symbol, kPeriodDaily);
    }
  }
  Rebuild();
  if (KelvarnSettings()->ReadBool("RemoteData", "UpdateOnOpen", true)) Refresh();
}

void TfrmStartPageQuoteList::Rebuild() {
  vdtQuotes->clear();
  PressedCell = HotCell = QPersistentModelIndex();
  for (int g = 0; g < WatchList->Groups.Count(); ++g) {
    TQuoteGroup& group = *WatchList->Groups.GetItem(g);
    auto* groupItem = new QTreeWidgetItem(vdtQuotes);
    groupItem->setData(0, kGroupRole, g);
    groupItem->setData(0, kQuoteRole, -1);
    groupItem->setData(0, kGroupRole + 2, QString::number(group.Id));
    for (int i = 0; i < group.Quotes.Count(); ++i) {
      auto* item = new QTreeWidgetItem(groupItem);
      item->setData(0, kGroupRole, g);
      item->setData(0, kQuoteRole, i);
      ShowQuote(item);
    }
    ShowQuote(groupItem);
    groupItem->setFirstColumnSpanned(true);
    const std::string id = std::to_string(group.Id);
    groupItem->setExpanded(std::find(ExpandedGroups.begin(), ExpandedGroups.end(), id) != ExpandedGroups.end());
  }
  SortGroups();
}

TWatchListQuote* TfrmStartPageQuoteList::QuoteOf(const QTreeWidgetItem* Item) const {
  if (!Item || Item->data(0, kQuoteRole).toInt() < 0) return nullptr;
  TQuoteGroup* group = WatchList->Groups.GetItem(Item->data(0, kGroupRole).toInt());
  return group ? group->Quotes.GetItem(Item->data(0, kQuoteRole).toInt()) : nullptr;
}

TWatchListQuote* TfrmStartPageQuoteList::FocusedQuote() const { return QuoteOf(vdtQuotes->currentItem()); }

void TfrmStartPageQuoteList::ShowQuote(QTreeWidgetItem* Item) {
  TWatchListQuote* q = QuoteOf(Item);
  if (!q) {
    // A group row: its caption in bold over the whole row.
    if (TQuoteGroup* group = WatchList->Groups.GetItem(Item->data(0, kGroupRole).toInt())) {
      Item->setText(0, QString::fromStdString(group->GetCaption()));
      QFont bold = vdtQuotes->font();
      bold.setBold(true);
      Item->setFont(0, bold);
    }
    return;
  }
  for (int c = 0; c < kQuoteListPanelColumns; ++c) {
    const TMivoDisplayField f = QuoteListPanelColumns()[static_cast<std::size_t>(c)].Field;
    if (c == kDirectionColumn) {
      Item->setData(c, Qt::UserRole, q->GetQuoteDirection());
      continue;
    }
    if (c == kChartColumn) {
      Item->setIcon(c, QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
      Item->setToolTip(c, QString::fromStdString("Price Chart for " + q->Symbol.Symbol));
      continue;
    }
    Item->setText(c, QString::fromStdString(QuoteListPanelCellText(*q, f)));
    if (c >= 6) Item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    Item->setForeground(c, ColorOf(q->GetFieldColor(f)));
    Item->setBackground(c, f != mdfNone && q->QuoteFieldChangedRecently(f) ? QBrush(Qt::yellow) : QBrush());
  }
  if (QTreeWidgetItem* parent = Item->parent()) ShowQuote(parent);
}

void TfrmStartPageQuoteList::SortBy(int Column) {
  sortColumn_ = Column;
  vdtQuotes->header()->setSortIndicator(Column, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
  SortGroups();
}

void TfrmStartPageQuoteList::SortGroups() {
  if (sortColumn_ <= 0 || sortColumn_ >= kQuoteListPanelColumns) return;
  const TMivoDisplayField f = QuoteListPanelColumns()[static_cast<std::size_t>(sortColumn_)].Field;
  for (int g = 0; g < vdtQuotes->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = vdtQuotes->topLevelItem(g);
    const bool expanded = group->isExpanded();
    QList<QTreeWidgetItem*> rows = group->takeChildren();
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
      TWatchListQuote *qa = QuoteOf(a), *qb = QuoteOf(b);
      int c = CompareWatchListQuotes(*qa, *qb, f);
      if (c == 0 && f != mdfSymbol) c = CompareText(qa->Symbol.Symbol, qb->Symbol.Symbol);
      return descending_ ? c > 0 : c < 0;
    });
    group->addChildren(rows);
    group->setExpanded(expanded);
  }
}

void TfrmStartPageQuoteList::Refresh() {
  TRemoteData* router = RemoteData();
  router->Detach(this);
  router->Attach(this);
  for (int g = 0; g < WatchList->Groups.Count(); ++g) {
    TQuoteGroup& group = *WatchList->Groups.GetItem(g);
    for (int i = 0; i < group.Quotes.Count(); ++i) {
      TWatchListQuote& q = *group.Quotes.GetItem(i);
      if (q.Symbol.Instrument.empty()) continue;  // nothing the router could be asked for
      try {
        q.RequestUpdate(this, false);
      } catch (...) {
        q.WaitingForReply = false;
      }
    }
  }
  tmrCheckForWaiting->start();
  Waiting = true;
}

void TfrmStartPageQuoteList::Update(std::int32_t Kind, const std::string& Text) {
  if (Kind != 62 && Kind != 66) return;
  TSymbolRec key;
  KeyToSymbolRec(Text, key);
  for (int g = 0; g < vdtQuotes->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = vdtQuotes->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i) {
      QTreeWidgetItem* item = group->child(i);
      TWatchListQuote* q = QuoteOf(item);
      if (!q || !SameSymbol(q->Symbol, key)) continue;
      q->WaitingForReply = false;
      if (q->Refresh() && std::find(FlashList.begin(), FlashList.end(), q) == FlashList.end()) FlashList.push_back(q);
      ShowQuote(item);
    }
  }
  if (!FlashList.empty() && !Timer1->isActive()) Timer1->start();
}

void TfrmStartPageQuoteList::FlashTick() {
  Timer1->stop();
  std::vector<TWatchListQuote*> still;
  for (TWatchListQuote* q : FlashList) {
    bool recent = false;
    for (int s = 0; s < kQuoteValueCount && !recent; ++s) recent = q->ElapsedSinceChange(s) < kQuoteFlashMilliseconds;
    if (recent) still.push_back(q);
  }
  for (int g = 0; g < vdtQuotes->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = vdtQuotes->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i)
      if (std::find(FlashList.begin(), FlashList.end(), QuoteOf(group->child(i))) != FlashList.end())
        ShowQuote(group->child(i));
  }
  FlashList = std::move(still);
  if (!FlashList.empty()) Timer1->start();
}

void TfrmStartPageQuoteList::CheckWaiting() {
  tmrCheckForWaiting->stop();
  for (int g = 0; g < WatchList->Groups.Count(); ++g) {
    TQuoteGroup& group = *WatchList->Groups.GetItem(g);
    for (int i = 0; i < group.Quotes.Count(); ++i)
      if (group.Quotes.GetItem(i)->WaitingForReply) {
        tmrCheckForWaiting->start();  // again on the next tick
        return;
      }
  }
  for (int g = 0; g < vdtQuotes->topLevelItemCount(); ++g)
    for (int i = 0; i < vdtQuotes->topLevelItem(g)->childCount(); ++i) ShowQuote(vdtQuotes->topLevelItem(g)->child(i));
  Waiting = false;
}

void TfrmStartPageQuoteList::UpdateContextMenu() {
  TWatchListQuote* q = FocusedQuote();
  const bool stock = q && InstrumentTypeFromText(q->Symbol.Instrument) == itStock;
  for (TAction a : {qaPriceData, qaFundamentalData, qaPriceChart, qaInformation, qaBuy, qaSell})
    ContextItems[a]->setEnabled(q != nullptr);
  for (TAction a : {qaVolatilityCharts, qaTradeAnalysis, qaOptionsChain}) ContextItems[a]->setEnabled(stock);
}

void TfrmStartPageQuoteList::RunAction(TAction Action) {
  TWatchListQuote* q = FocusedQuote();
  if (!q) return;
  const TSymbolRec record = q->Symbol;
  const int kind = InstrumentTypeFromText(record.Instrument);
  switch (Action) {
    case qaPriceData: TGlobalForms::OpenPriceData(record); return;
    case qaFundamentalData: TGlobalForms::OpenFundamentalDetail(record); return;
    case qaPriceChart:
      TGlobalForms::OpenChart(record, "", KelvarnSettings()->GetDefaultChartTemplate(), "", "", 0, -1, nullptr, -1,
                              0, 0);
      return;
    case qaVolatilityCharts:
    case qaTradeAnalysis:
      if (kind != itStock) {
        MessageDlg("Please select a Stock instrument type.", mtInformation, {mbOK});
        return;
      }
      if (Action == qaVolatilityCharts)
        TGlobalForms::OpenVolatilityChart(record);
      else
        TPortfolioInterface::Instance().ShowSymbolOptionAnalysis(record, "CrossTab");
      return;
    case qaOptionsChain:
      if (kind == itStock || kind == itIndex || kind == itRoot)
        TPortfolioInterface::Instance().ShowOptionQuotes(record.Symbol, record.Exchange, record.Occurrence);
      else
        MessageDlg("Please select an optionable instrument type.", mtInformation, {mbOK});
      return;
    case qaInformation:
      if (ChartActionHooks().ShowSymbolInformation) ChartActionHooks().ShowSymbolInformation(record);
      return;
    case qaBuy:
    case qaSell: {
      TTradeItem item;
      item.Symbol = record;
      item.Quantity = 1;
      item.Action = Action == qaBuy ? kTradeActionBuy : kTradeActionSell;
      if (FrameCommandHooks().PlaceTrade) FrameCommandHooks().PlaceTrade({item});
      return;
    }
  }
}

void TfrmStartPageQuoteList::OpenChartPages() {
  TWatchListQuote* q = FocusedQuote();
  if (!q) return;
  OpenQuoteChartPages(ChartFiles, q->Symbol, this, [this] { RunAction(qaPriceChart); }, this);
}

bool TfrmStartPageQuoteList::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == vdtQuotes && Event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
    vdtQuotes->clearSelection();
    vdtQuotes->setCurrentItem(nullptr);
    return true;
  }
  if (Watched == vdtQuotes->viewport()) {
    if (Event->type() == QEvent::MouseButtonDblClick) {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      QTreeWidgetItem* item = vdtQuotes->itemAt(mouse->position().toPoint());
      if (mouse->button() == Qt::LeftButton && QuoteOf(item)) {
        vdtQuotes->setCurrentItem(item);
        OpenChartPages();
        return true;
      }
    }
    if (Event->type() == QEvent::MouseMove || Event->type() == QEvent::Leave) {
      // The chart icon under the mouse is the hot cell, repainted as it changes.
      QModelIndex hot;
      if (Event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(Event)->position().toPoint();
        const QModelIndex cell = vdtQuotes->indexAt(at);
        if (cell.isValid() && cell.parent().isValid() && cell.column() == kChartColumn) hot = cell;
      }
      if (QPersistentModelIndex(hot) != HotCell) {
        const QModelIndex before = HotCell;
        HotCell = hot;
        if (before.isValid()) vdtQuotes->viewport()->update(vdtQuotes->visualRect(before));
        if (hot.isValid()) vdtQuotes->viewport()->update(vdtQuotes->visualRect(hot));
      }
    }
    if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      const QPoint at = mouse->position().toPoint();
      const QModelIndex cell = vdtQuotes->indexAt(at);
      const bool onChart = cell.isValid() && cell.parent().isValid() && cell.column() == kChartColumn;
      if (Event->type() == QEvent::MouseButtonPress) {
        PressedCell = mouse->button() == Qt::LeftButton && onChart ? QPersistentModelIndex(cell) : QPersistentModelIndex();
        // While an action cell is pressed, no dragging and no multiple selection.
        vdtQuotes->setDragEnabled(!PressedCell.isValid());
        vdtQuotes->setSelectionMode(PressedCell.isValid() ? QAbstractItemView::SingleSelection
                                                          : QAbstractItemView::ExtendedSelection);
        if (PressedCell.isValid()) vdtQuotes->viewport()->update(vdtQuotes->visualRect(cell));
      } else {
        const bool run = PressedCell.isValid() && onChart && QPersistentModelIndex(cell) == PressedCell;
        const QModelIndex was = PressedCell;
        PressedCell = QPersistentModelIndex();
        vdtQuotes->setDragEnabled(true);
        vdtQuotes->setSelectionMode(QAbstractItemView::ExtendedSelection);
        if (was.isValid()) vdtQuotes->viewport()->update(vdtQuotes->visualRect(was));
        if (run) {
          vdtQuotes->setCurrentItem(vdtQuotes->itemFromIndex(cell));
          RunAction(qaPriceChart);
        }
      }
    }
  }
  return TStartPageFormBase::eventFilter(Watched, Event);
}

}  // namespace mivo
