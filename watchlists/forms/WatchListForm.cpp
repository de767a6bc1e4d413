#include "watchlists/forms/WatchListForm.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPainter>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/NavigationFrame.h"
#include "shell/DefaultDatabaseUnit.h"
#include "watchlists/SymbolTreeUnit.h"
#include "core/GeneralUtils.h"
#include "core/RemoteData.h"
#include "platform/qt/ItemViewLooks.h"
#include "platform/qt/Resources.h"
#include "platform/qt/SystemColors.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "database/MainDataModule.h"
#include "shell/kit/OpenSaveDialogUnit.h"
#include "shell/kit/ProgressForm.h"
#include "shell/kit/StringTreeView.h"
#include "shell/kit/ViewMenus.h"
#include "shell/kit/VirtualTreeUtils.h"

namespace mivo {

namespace {

constexpr const char* kPriceFormat = "0.000#";
constexpr const char* kChangeFormat = "+0.####;-0.####;0.00";
constexpr const char* kPercentFormat = "+0.###%;-0.###%;0.00%";
constexpr const char* kDefaultView = "Default View";
constexpr TColor kFlashColor = 0x0000FFFF;  // yellow

QColor Q(TColor c) { return platform::ToQColor(c); }

std::string DoubleAmpersands(const std::string& Text) { return ReplaceCharWithText(Text, '&', "&&"); }

// A group row's internal id is 0; a quote row's is its group's index + 1.
constexpr quintptr kGroupRowId = 0;

}  // namespace

const std::array<TWatchListColumn, kWatchListColumnCount>& WatchListColumns() {
  static const std::array<TWatchListColumn, kWatchListColumnCount> columns = {{
      {1, mdfNone, "", "", 22},
      {217, mdfCompanyProfileImage, "", "Show Company Profile.", 20},
      {120, mdfChartImage, "", "Show Price Chart", 20},
      {127, mdfPriceData, "", "Show Price Data", 20},
      {128, mdfFundData, "", "Show Fundamental Data", 20},
      {144, mdfNotes, "", "Notes", 20},
      {121, mdfVolatilityImage, "", "Show Volatility Chart", 20},
      {122, mdfTradeAnalysisImage, "", "Show Trade Analysis", 20},
      {135, mdfOptionsChain, "", "Show Options Chain", 20},
      {219, mdfTradeBuy, "", "Buy", 20},
      {220, mdfTradeSell, "", "Sell", 20},
      {2, mdfSymbol, "Symbol", "Symbol code", 0},
      {12, mdfDescription, "Description", "Description of the symbol", 200},
      {-3, mdfInstrument, "Type", "Instrument Type (Stock, Put, Call etc)", 0},
      {68, mdfDirection, "", "Change direction", 20},
      {27, mdfLast, "Last", "The price at which an instrument last traded.", 0},
      {-200, mdfPrevClose, "Prev Close", "Previous Closing Value", 0},
      {66, mdfChange, "Chg Close", "Change amount from Last to Prev Close", 70},
      {67, mdfChangePercent, "% Close", "Percentage change amount from Last to Prev Close", 70},
      // Volumes run to hundreds of millions ("123,456,789").
      {29, mdfCumSalesVolume, "Volume", "The number of units transacted.", 90},
      {-64, mdfPrevVolume, "Previous Volume", "Previous volume for symbol", 90},
      {-63, mdfOpenInt, "Open Interest", "Open interest for symbol", 70},
      {-65, mdfPrevOpenInt, "Previous Open Int.", "Previous open interest for symbol", 70},
      {-204, mdfTickSize, "Tick Size", "Size of last trade", 0},
      {22, mdfBid, "Bid", "The price at which someone is prepared to buy.", 0},
      {23, mdfAsk, "Ask", "The price at which someone is prepared to sell.", 0},
      {24, mdfHigh, "High", "The highest traded price of the period.", 0},
      {-201, mdfChangeOpen, "Chg Open", "Change amount from Last to Open", 0},
      {-202, mdfPercentOpen, "% Open", "Percentage change amount from Last to Open", 0},
      {-206, mdfWTDNetChg, "Chg Week", "Weekly Net Change", 0},
      {-207, mdfWTDChgPercent, "% Week", "Weekly Percent Change", 0},
      {25, mdfLow, "Low", "The lowest traded price of the period.", 0},
      {26, mdfFirst, "Open", "The first traded price of an option.", 0},
      {80, mdfExchange, "Exchange", "The listing exchange of the symbol", 0},
      {203, mdfLocalTime, "Last Traded (L)", "Local Last Traded", 0},
      {-55, mdfDataDate1, "Last Traded (E)", "Exchange Last Traded", 0},
      {218, mdfRatings, "Rating", "Symbol Rating", 80},
  }};
  return columns;
}

bool IsWatchListButtonField(TMivoDisplayField Field) {
  switch (Field) {
    case mdfChartImage:
    case mdfVolatilityImage:
    case mdfTradeAnalysisImage:
    case mdfPriceData:
    case mdfFundData:
    case mdfOptionsChain:
    case mdfNotes:
    case mdfCompanyProfileImage:
    case mdfRatings:
    case mdfTradeBuy:
    case mdfTradeSell: return true;
    default: return false;
  }
}

namespace {

const char* NumberFormatOf(TMivoDisplayField f) {
  switch (f) {
    case mdfStrikePrice:
    case mdfBid:
    case mdfAsk:
    case mdfHigh:
    case mdfLow:
    case mdfFirst:
    case mdfLast:
    case mdfPrevClose: return kPriceFormat;
    case mdfChange:
    case mdfWTDNetChg:
    case mdfChangeOpen: return kChangeFormat;
    case mdfChangePercent:
    case mdfWTDChgPercent:
    case mdfPercentOpen: return kPercentFormat;
    default: return "";
  }
}

// The value slot a numeric field shows; -1 for the others.
int SlotOf(TMivoDisplayField f) {
  switch (f) {
    case mdfFirst: return qvOpen;
    case mdfHigh: return qvHigh;
    case mdfLow: return qvLow;
    case mdfLast: return qvLast;
    case mdfBid: return qvBid;
    case mdfAsk: return qvAsk;
    case mdfPrevClose: return qvPreviousClose;
    case mdfCumSalesVolume: return qvCumVolume;
    case mdfOpenInt: return qvOpenInterest;
    case mdfTickSize: return qvTradeVolume;
    case mdfDataDate1: return qvTradeDateTime;
    default: return -1;
  }
}

std::string RawCellText(TWatchListQuote& q, TMivoDisplayField f) {
  const char* format = NumberFormatOf(f);
  switch (f) {
    case mdfNone: return {};
    case mdfSymbol: return q.Symbol.Symbol;
    case mdfExchange: return q.Symbol.Exchange;
    case mdfDescription:
      return q.Symbol.Description.find("&&") == std::string::npos ? DoubleAmpersands(q.Symbol.Description)
                                                                   : q.Symbol.Description;
    case mdfInstrument: return q.Symbol.Instrument;
    case mdfDataDate1: return q.FormatQuoteDateTime();
    case mdfLocalTime: return q.FormatQuoteLocalDateTime();
    case mdfFirst:
    case mdfHigh:
    case mdfLow:
    case mdfLast:
    case mdfBid:
    case mdfAsk:
    case mdfPrevClose: return FormatFloat(format, q.GetValue(SlotOf(f)));
    case mdfCumSalesVolume:
    case mdfOpenInt: return FormatFloat("0", q.GetValue(SlotOf(f)));
    case mdfTickSize: return q.GetValue(qvTradeVolume) == 0 ? "-" : FormatFloat("0", q.GetValue(qvTradeVolume));
    case mdfDirection: return QuoteDirectionText(q.GetQuoteDirection());
    case mdfChange: return FormatFloat(format, q.GetChange());
    case mdfChangePercent: return FormatFloat(format, q.GetQuoteChangeRatio() * 100);
    case mdfChangeOpen: return FormatFloat(format, q.GetChangeFromOpen());
    case mdfPercentOpen: return FormatFloat(format, q.GetQuoteChangeRatioFromOpen() * 100);
    case mdfWTDNetChg: return FormatFloat(format, q.GetWeekChange());
    case mdfWTDChgPercent: return FormatFloat(format, q.GetWeekChangeRatio() * 100);
    case mdfRootProd: return q.RootSymbol;
    case mdfAbbDesc: return q.AbbreviatedDescription;
    case mdfShortDesc: return q.ShortDescription;
    case mdfExTypeCode: return q.ExerciseType;
    case mdfMultiplier: return IntToStrNonZero(q.Multiplier);
    case mdfExpiryDate: return DateToStrDef(q.ExpiryDate);
    case mdfFirstActive: return DateToStrDef(q.FirstActive);
    case mdfLastActive: return DateToStrDef(q.LastActive);
    case mdfStrikePrice: return FormatFloatNonZero(kPriceFormat, q.StrikePrice);
    default: return "-";
  }
}

}  // namespace

std::string WatchListCellText(TWatchListQuote& Quote, TMivoDisplayField Field) {
  std::string text;
  try {
    text = RawCellText(Quote, Field);
    if (!Quote.Records.empty()) {
      if (Field != mdfDescription && text.find('&') != std::string::npos && text.find("&&") == std::string::npos)
        text = DoubleAmpersands(text);
      if (const TVKTDataRecord* previous = Quote.PreviousRecord()) {
        if (Field == mdfPrevVolume) text = std::to_string(previous->Volume);
        if (Field == mdfPrevOpenInt) text = std::to_string(previous->OpenInterest);
      }
    }
  } catch (...) {
    text.clear();
  }
  return text;
}

std::vector<std::string> WatchListRowTexts(TWatchListQuote& Quote) {
  std::vector<std::string> texts;
  texts.reserve(kWatchListColumnCount);
  for (const TWatchListColumn& c : WatchListColumns())
    texts.push_back(c.Field == mdfRatings ? std::string("-") : WatchListCellText(Quote, c.Field));
  return texts;
}

namespace {
int Sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

int CompareByField(TWatchListQuote& a, TWatchListQuote& b, TMivoDisplayField f) {
  switch (f) {
    case mdfNone: return 0;
    case mdfInstrument: return CompareText(a.Symbol.Instrument, b.Symbol.Instrument);
    case mdfDescription: return CompareText(a.Symbol.Description, b.Symbol.Description);
    case mdfExchange: return CompareText(a.Symbol.Exchange, b.Symbol.Exchange);
    case mdfBid:
    case mdfAsk:
    case mdfHigh:
    case mdfLow:
    case mdfFirst:
    case mdfLast:
    case mdfCumSalesVolume:
    case mdfDataDate1:
    case mdfOpenInt:
    case mdfTickSize:
    case mdfPrevClose: return Sign(a.GetValue(SlotOf(f)) - b.GetValue(SlotOf(f)));
    case mdfChange: return Sign(a.GetChange() - b.GetChange());
    case mdfChangePercent: return Sign(a.GetQuoteChangeRatio() - b.GetQuoteChangeRatio());
    case mdfWTDNetChg: return Sign(a.GetWeekChange() - b.GetWeekChange());
    case mdfWTDChgPercent: return Sign(a.GetWeekChangeRatio() - b.GetWeekChangeRatio());
    case mdfLocalTime: return Sign(a.GetQuoteLocalDateTime() - b.GetQuoteLocalDateTime());
    case mdfDirection:
      return CompareText(QuoteDirectionText(a.GetQuoteDirection()), QuoteDirectionText(b.GetQuoteDirection()));
    default: break;
  }
  if (a.Records.empty() || b.Records.empty())
    return static_cast<int>(a.Records.size()) - static_cast<int>(b.Records.size());
  const bool inA = QuoteColumnAvailable(&a, f), inB = QuoteColumnAvailable(&b, f);
  if (inA && inB) {
    const TVKTDataRecord& pa = a.Records[a.Records.size() - 2];
    const TVKTDataRecord& pb = b.Records[b.Records.size() - 2];
    if (f == mdfPrevVolume) return Sign(static_cast<double>(pa.Volume - pb.Volume));
    if (f == mdfPrevOpenInt) return Sign(static_cast<double>(pa.OpenInterest) - pb.OpenInterest);
    return 0;
  }
  if (inA != inB) return inA ? 1 : -1;
  return 0;
}
}  // namespace

int CompareWatchListQuotes(TWatchListQuote& A, TWatchListQuote& B, TMivoDisplayField Field) {
  if (Field == mdfSymbol) return CompareText(A.Symbol.Symbol, B.Symbol.Symbol);
  const int result = CompareByField(A, B, Field);
  return result != 0 ? result : CompareText(A.Symbol.Symbol, B.Symbol.Symbol);
}

std::string WatchListButtonHint(const TWatchListQuote& Quote, TMivoDisplayField Field) {
  const std::string& s = Quote.Symbol.Symbol;
  switch (Field) {
    case mdfChartImage: return "Price Chart for " + s;
    case mdfVolatilityImage: return "Volatility Chart for " + s;
    case mdfTradeAnalysisImage: return "Trade Analysis for " + s;
    case mdfPriceData: return "Price Data for " + s;
    case mdfFundData: return "Fundamental Data for " + s;
    case mdfOptionsChain: return "Options Chain for " + s;
    case mdfNotes: {
      if (Quote.Notes.empty()) return "Notes for " + s;
      std::string one;
      for (char c : Quote.Notes)
        if (c != '\r' && c != '\n') one += c;
      return one.size() > 50 ? one.substr(0, 50) + "..." : one;
    }
    case mdfCompanyProfileImage: return "Company Profile for " + s;
    case mdfRatings: return "Rate " + s;
    case mdfTradeBuy: return "Buy " + s;
    case mdfTradeSell: return "Sell " + s;
    default: return {};
  }
}

// --- TWatchListModel --------------------------------------------------------------

void TWatchListModel::TRow::Initialise() const {
  if (Initialised) return;
  Direction = Quote->GetQuoteDirection();
  Texts = WatchListRowTexts(*Quote);
  Initialised = true;
}

TWatchListModel::TWatchListModel(TfrmWatchList& Window) : QAbstractItemModel(&Window), Window_(Window) {}

void TWatchListModel::Rebuild() {
  // Rows out and in rather than a reset: a reset would also reset the header.
  if (!Groups_.empty()) {
    beginRemoveRows(QModelIndex(), 0, GroupCount() - 1);
    Groups_.clear();
    endRemoveRows();
  }
  std::vector<TGroupRow> groups;
  if (TGroupedWatchList* list = Window_.WatchList.get()) {
    groups.resize(static_cast<std::size_t>(list->Groups.Count()));
    for (int g = 0; g < list->Groups.Count(); ++g) {
      TGroupRow& row = groups[static_cast<std::size_t>(g)];
      row.GroupIndex = g;
      const TQuoteGroup& group = *list->Groups.GetItem(g);
      row.Rows.resize(static_cast<std::size_t>(group.Quotes.Count()));
      for (int q = 0; q < group.Quotes.Count(); ++q) {
        TRow& r = row.Rows[static_cast<std::size_t>(q)];
        r.Quote = group.Quotes.GetItem(q);
        r.QuoteIndex = q;
      }
    }
  }
  if (groups.empty()) return;
  beginInsertRows(QModelIndex(), 0, static_cast<int>(groups.size()) - 1);
  Groups_ = std::move(groups);
  endInsertRows();
}

void TWatchListModel::SortRows(TMivoDisplayField Field, Qt::SortOrder Order) {
  emit layoutAboutToBeChanged();
  const QModelIndexList before = persistentIndexList();
  std::vector<std::pair<const TWatchListQuote*, int>> keys;
  for (const QModelIndex& i : before) {
    const TRow* r = RowAt(i);
    keys.push_back({r ? r->Quote : nullptr, i.column()});
  }
  for (TGroupRow& g : Groups_)
    std::stable_sort(g.Rows.begin(), g.Rows.end(), [&](const TRow& a, const TRow& b) {
      const int c = CompareWatchListQuotes(*a.Quote, *b.Quote, Field);
      return Order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
  QModelIndexList after;
  for (int i = 0; i < before.size(); ++i) {
    QModelIndex moved = before[i];
    if (keys[static_cast<std::size_t>(i)].first) {
      const QModelIndex p = before[i].parent();
      const TGroupRow& g = Groups_[static_cast<std::size_t>(p.row())];
      for (std::size_t r = 0; r < g.Rows.size(); ++r)
        if (g.Rows[r].Quote == keys[static_cast<std::size_t>(i)].first)
          moved = createIndex(static_cast<int>(r), keys[static_cast<std::size_t>(i)].second,
                              static_cast<quintptr>(p.row() + 1));
    }
    after.push_back(moved);
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

std::vector<QModelIndex> TWatchListModel::UpdateQuote(const TWatchListQuote* Quote, bool WithRating) {
  std::vector<QModelIndex> changed;
  for (std::size_t g = 0; g < Groups_.size(); ++g)
    for (std::size_t r = 0; r < Groups_[g].Rows.size(); ++r) {
      TRow& row = Groups_[g].Rows[r];
      if (row.Quote != Quote) continue;
      const std::string rating = row.Texts.empty() ? std::string("-") : row.Texts.back();
      row.Initialised = false;
      row.Initialise();
      // No community ratings here yet: the rating name stays "-".
      if (!WithRating) row.Texts.back() = rating;
      const QModelIndex first = createIndex(static_cast<int>(r), 0, static_cast<quintptr>(g + 1));
      const QModelIndex last = createIndex(static_cast<int>(r), kWatchListColumnCount - 1, static_cast<quintptr>(g + 1));
      emit dataChanged(first, last);
      changed.push_back(first);
    }
  // The group captions count directions.
  if (!changed.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, kWatchListColumnCount - 1));
  return changed;
}

const TWatchListModel::TGroupRow* TWatchListModel::GroupAt(const QModelIndex& Index) const {
  if (!Index.isValid()) return nullptr;
  const std::size_t g = Index.internalId() == kGroupRowId ? static_cast<std::size_t>(Index.row())
                                                           : static_cast<std::size_t>(Index.internalId() - 1);
  return g < Groups_.size() ? &Groups_[g] : nullptr;
}

const TWatchListModel::TRow* TWatchListModel::RowAt(const QModelIndex& Index) const {
  if (!Index.isValid() || Index.internalId() == kGroupRowId) return nullptr;
  const TGroupRow* g = GroupAt(Index);
  if (!g || Index.row() < 0 || static_cast<std::size_t>(Index.row()) >= g->Rows.size()) return nullptr;
  return &g->Rows[static_cast<std::size_t>(Index.row())];
}

QModelIndex TWatchListModel::index(int Row, int Column, const QModelIndex& Parent) const {
  if (Row < 0 || Column < 0 || Column >= kWatchListColumnCount) return {};
  if (!Parent.isValid()) return Row < GroupCount() ? createIndex(Row, Column, kGroupRowId) : QModelIndex();
  if (Parent.internalId() != kGroupRowId || Parent.row() >= GroupCount()) return {};
  if (static_cast<std::size_t>(Row) >= Groups_[static_cast<std::size_t>(Parent.row())].Rows.size()) return {};
  return createIndex(Row, Column, static_cast<quintptr>(Parent.row() + 1));
}

QModelIndex TWatchListModel::parent(const QModelIndex& Child) const {
  if (!Child.isValid() || Child.internalId() == kGroupRowId) return {};
  return createIndex(static_cast<int>(Child.internalId() - 1), 0, kGroupRowId);
}

int TWatchListModel::rowCount(const QModelIndex& Parent) const {
  if (!Parent.isValid()) return GroupCount();
  if (Parent.internalId() != kGroupRowId || Parent.column() != 0) return 0;
  const TGroupRow* g = GroupAt(Parent);
  return g ? static_cast<int>(g->Rows.size()) : 0;
}

int TWatchListModel::columnCount(const QModelIndex&) const { return kWatchListColumnCount; }

QVariant TWatchListModel::data(const QModelIndex& Index, int Role) const {
  if (Role != Qt::DisplayRole && Role != Qt::TextAlignmentRole) return {};
  if (Role == Qt::TextAlignmentRole) {
    if (Index.column() < Columns.Count() && Columns.Columns[static_cast<std::size_t>(Index.column())].Layout == 1)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (const TRow* r = RowAt(Index)) {
    r->Initialise();
    return static_cast<std::size_t>(Index.column()) < r->Texts.size()
               ? QString::fromStdString(r->Texts[static_cast<std::size_t>(Index.column())])
               : QString();
  }
  if (Index.column() == 0) {
    const TGroupRow* g = GroupAt(Index);
    if (g && Window_.WatchList)
      if (const TQuoteGroup* group = Window_.WatchList->Groups.GetItem(g->GroupIndex))
        return QString::fromStdString(group->GetCaption());
  }
  return {};
}

QVariant TWatchListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Section < 0 || Section >= Columns.Count()) return {};
  const TVTColumn& c = Columns.Columns[static_cast<std::size_t>(Section)];
  if (Role == Qt::DisplayRole) return QString::fromStdString(c.Text);
  if (Role == Qt::ToolTipRole && !c.Hint.empty()) return QString::fromStdString(c.Hint);
  return {};
}

Qt::ItemFlags TWatchListModel::flags(const QModelIndex& Index) const {
  if (!Index.isValid()) return Qt::NoItemFlags;
  const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  return RowAt(Index) ? flags | Qt::ItemIsDragEnabled : flags;
}

// --- TWatchListDelegate -----------------------------------------------------------

TWatchListDelegate::TWatchListDelegate(TfrmWatchList& Window, QObject* Parent)
    : QStyledItemDelegate(Parent), Window_(Window) {}

void TWatchListDelegate::CellColors(const QModelIndex& Index, bool Selected, TColor& Background, TColor& Font) const {
  const TWatchListModel::TRow* row = Window_.Model->RowAt(Index);
  const TMivoDisplayField field = Window_.FieldOfColumn(Index.column());
  Font = row ? row->Quote->GetFieldColor(field) : clBlack;
  const bool odd = Index.row() % 2 == 1;
  Background = odd ? TVirtualTreeUtils::BandColor() : clWhite;
  if (!row) {
    Background = TVirtualTreeUtils::BeforeItemEraseHot(Index, Selected);
    return;
  }
  if (Selected) {
    Background = TVirtualTreeUtils::SelectionColor();
    return;
  }
  if (Window_.LiveUpdates() && row->Quote->QuoteFieldChangedRecently(field)) Background = kFlashColor;
}

namespace {
// A small picture of our own for each button column.
void DrawButtonPicture(QPainter& p, const QRect& cell, TMivoDisplayField f, bool notesFilled) {
  const QRect r(cell.center().x() - 7, cell.center().y() - 7, 14, 14);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QColor ink(40, 70, 130);
  QString letter;
  switch (f) {
    case mdfChartImage: {
      p.setPen(QPen(ink, 1.5));
      const QPoint pts[] = {{r.left() + 1, r.bottom() - 2}, {r.left() + 5, r.top() + 6}, {r.left() + 8, r.top() + 9},
                            {r.right() - 1, r.top() + 2}};
      p.drawPolyline(pts, 4);
      p.restore();
      return;
    }
    case mdfTradeBuy: ink = QColor(0, 128, 0); letter = "B"; break;
    case mdfTradeSell: ink = QColor(200, 0, 0); letter = "S"; break;
    case mdfFundData: letter = "F"; break;
    case mdfVolatilityImage: letter = "V"; break;
    case mdfTradeAnalysisImage: letter = "T"; break;
    case mdfOptionsChain: letter = "O"; break;
    case mdfPriceData: letter = "P"; break;
    case mdfCompanyProfileImage: letter = "i"; break;
    case mdfNotes:
      p.setPen(ink);
      p.setBrush(notesFilled ? QColor(255, 240, 150) : QColor(Qt::white));
      p.drawRect(r.adjusted(2, 1, -2, -1));
      if (notesFilled)
        for (int y = r.top() + 4; y < r.bottom() - 2; y += 3) p.drawLine(r.left() + 4, y, r.right() - 4, y);
      p.restore();
      return;
    default: p.restore(); return;
  }
  p.setPen(ink);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(11);
  p.setFont(font);
  p.drawText(r, Qt::AlignCenter, letter);
  p.restore();
}
}  // namespace

void TWatchListDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  const bool selected = Option.state & QStyle::State_Selected;
  const TWatchListModel::TRow* row = Window_.Model->RowAt(Index);
  const TMivoDisplayField field = Window_.FieldOfColumn(Index.column());
  TColor background = clWhite, font = clBlack;
  CellColors(Index, selected, background, font);
  Painter->fillRect(Option.rect, Q(background));
  if (!row) {
    // Group rows: the caption in bold across the row from the first column.
    if (Index.column() != 0) return;
    Painter->save();
    QFont bold = Option.font;
    bold.setBold(true);
    Painter->setFont(bold);
    Painter->setPen(selected ? Qt::white : Qt::black);
    const QString caption = Index.data().toString();
    const QRect r = Option.rect.adjusted(22 - Window_.vdtQuotes->indentation() + 2, 0, 2000, 0);
    Painter->setClipping(false);
    Painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    Painter->restore();
    return;
  }
  row->Initialise();
  if (field == mdfDirection) {
    const int d = row->Direction;
    const QPixmap& arrow = Window_.Arrows[static_cast<std::size_t>(d == 1 ? 0 : d == 2 ? 1 : 2)];
    if (!arrow.isNull())
      Painter->drawPixmap(Option.rect.center().x() - arrow.width() / 2, Option.rect.center().y() - arrow.height() / 2,
                          arrow);
    return;
  }
  if (IsWatchListButtonField(field)) {
    if (Index == QModelIndex(Window_.PressedCell) || Index == QModelIndex(Window_.HotCell)) {
      Painter->fillRect(Option.rect, Q(TGlobalForms::HotTrackColor()));
      Painter->setPen(Option.palette.color(QPalette::Highlight));
      Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
    }
    if (field != mdfRatings) {
      DrawButtonPicture(*Painter, Option.rect, field, !row->Quote->Notes.empty());
      return;
    }
  }
  const QString text = Index.data().toString();
  Painter->save();
  Painter->setPen(selected ? QColor(Qt::white) : Q(font));
  const QRect r = Option.rect.adjusted(3, 0, -3, 0);
  const QString shown = Option.fontMetrics.elidedText(text, Qt::ElideRight, r.width());
  const auto align = Index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
  Painter->drawText(r, align | Qt::TextSingleLine, shown);
  Painter->restore();
}

bool TWatchListDelegate::helpEvent(QHelpEvent* Event, QAbstractItemView* View, const QStyleOptionViewItem& Option,
                                   const QModelIndex& Index) {
  const TWatchListModel::TRow* row = Window_.Model->RowAt(Index);
  const std::string hint =
      row ? WatchListButtonHint(*row->Quote, Window_.FieldOfColumn(Index.column())) : std::string();
  if (hint.empty()) {
    QToolTip::hideText();
    Event->ignore();
    return true;
  }
  QToolTip::showText(Event->globalPos(), QString::fromStdString(hint), View, Option.rect);
  return true;
}

// --- TfrmWatchList ------------------------------------------------------------------

void TfrmWatchList::TRouterObserver::Update(std::int32_t Kind, const std::string& Data) {
  if (Kind == 62 || Kind == 66) W_.UpdateRowsForSymbol(Data);
}

TfrmWatchList::TfrmWatchList(QWidget* Owner) : TSubjectForm(Owner), RouterObserver_(*this) {
  OpenWatchLists().insert(this);
  setObjectName("frmWatchList");
  FormType = tabWatchList;
  WatchList = std::make_unique<TGroupedWatchList>();
  const char* arrows[] = {"DIRECTION_UP", "DIRECTION_DOWN", "DIRECTION_NOCHANGE"};
  for (std::size_t i = 0; i < 3; ++i) Arrows[i].load(QString(":/bitmaps/") + arrows[i] + ".png");
  BuildControls();
  BuildColumns();
  SelectView(KelvarnSettings()->GetStringTreeSetting(kWatchListTreeName, kDefaultView));
  // Buy and sell are always offered, whatever the view says.
  for (TMivoDisplayField f : {mdfTradeBuy, mdfTradeSell})
    if (int c = ColumnOfField(f); c >= 0) vdtQuotes->header()->setSectionHidden(c, false);
  CloseConfirmed = false;
}

TfrmWatchList::~TfrmWatchList() {
  OpenWatchLists().erase(this);
  if (!Closed_) DetachRouter();
  if (FrameNav) FrameNav->Finalise();
}

void TfrmWatchList::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  barWatchList = new QToolBar("Quote List", this);
  barWatchList->setObjectName("barWatchList");
  auto action = [this](const char* name, const char* caption) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    barWatchList->addAction(a);
    return a;
  };
  btnRefresh = action("btnRefresh", "Refresh");
  btnAdvancedDOD = action("btnAdvancedDOD", "Advanced Data On Demand");
  btnStream = action("btnStream", "Stream");
  btnStream->setCheckable(true);
  btnSave = action("btnSave", "Save");
  btnSave->setEnabled(false);
  btnNotes = action("btnNotes", "Notes");
  btnNotes->setVisible(false);
  btnToggleNav = action("btnToggleNav", "Toggle Nav");
  btnToggleNav->setCheckable(true);
  btnDefaultView = new QToolButton(barWatchList);
  btnDefaultView->setObjectName("btnDefaultView");
  btnDefaultView->setText(kDefaultView);
  btnDefaultView->setPopupMode(QToolButton::MenuButtonPopup);
  // The saved views of the grid, filled when a view is chosen.
  auto* views = new QMenu(this);
  views->setObjectName("popViews");
  btnDefaultView->setMenu(views);
  barWatchList->addWidget(btnDefaultView);
  TGlobalForms::StyleToolbar(barWatchList);
  layout->addWidget(barWatchList);

  btnStream->setChecked(KelvarnSettings()->ReadStreamOnOpen());
  connect(btnRefresh, &QAction::triggered, this, [this] { StartRefresh(); });
  connect(btnAdvancedDOD, &QAction::triggered, this, [this] { AdvancedDataOnDemand(); });
  connect(btnStream, &QAction::toggled, this, [this](bool on) { SetStreaming(on); });
  connect(btnSave, &QAction::triggered, this, [this] { Save(); });
  connect(btnDefaultView, &QToolButton::clicked, this, [this] {
    if (QAction* checked = GetCheckedMenuButton(btnDefaultView)) SelectView(checked->text().toStdString());
  });

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName("splNav");
  pnlNav = new QWidget(split);
  pnlNav->setObjectName("pnlNav");
  auto* navLayout = new QVBoxLayout(pnlNav);
  navLayout->setContentsMargins(0, 0, 0, 0);
  FrameNav = new TFrameNav(pnlNav);
  FrameNav->SetSearchCaption("Find in &Tree");
  FrameNav->OnSelect = [this](QTreeWidget*, const TNavSymbol& s, int) {
    if (s.IsChartPage) return;
    AddSymbol(s.SymbolRec());
    RebuildTree(true);
  };
  navLayout->addWidget(FrameNav);
  pnlNav->hide();
  connect(btnToggleNav, &QAction::toggled, this, [this](bool on) {
    setUpdatesEnabled(false);
    if (on && FrameNav->GroupCount() == 0) FrameNav->Initialise(1);
    pnlNav->setVisible(on);
    setUpdatesEnabled(true);
  });

  vdtQuotes = new QTreeView(split);
  vdtQuotes->setObjectName("vdtQuotes");
  Model = new TWatchListModel(*this);
  vdtQuotes->setModel(Model);
  // The program's tree style, once: it puts in a header of its own.
  TVirtualTreeUtils::StyleTree(vdtQuotes);
  Delegate = new TWatchListDelegate(*this, vdtQuotes);
  vdtQuotes->setItemDelegate(Delegate);
  vdtQuotes->setSelectionMode(QAbstractItemView::ExtendedSelection);
  vdtQuotes->setSelectionBehavior(QAbstractItemView::SelectRows);
  vdtQuotes->setUniformRowHeights(true);
  vdtQuotes->setAllColumnsShowFocus(true);
  vdtQuotes->setMouseTracking(true);
  vdtQuotes->header()->setSectionsMovable(true);
  vdtQuotes->header()->setStretchLastSection(false);
  vdtQuotes->header()->setMinimumSectionSize(1);
  vdtQuotes->header()->setSortIndicatorShown(true);
  vdtQuotes->header()->setSortIndicator(-1, Qt::AscendingOrder);
  vdtQuotes->header()->setSectionsClickable(true);
  platform::SetEmptyNote(vdtQuotes, "This quote list holds no securities yet: Add puts one in.");
  split->addWidget(vdtQuotes);
  split->setStretchFactor(1, 1);
  layout->addWidget(split);

  connect(vdtQuotes->header(), &QHeaderView::sortIndicatorChanged, this, [this] { Resort(); });
  // A click sorts by the column (the header turns an ascending sort column to
  // descending, any other to ascending) and marks the list modified.
  connect(vdtQuotes->header(), &QHeaderView::sectionClicked, this, [this] {
    WatchList->Modified = true;
    btnSave->setEnabled(true);
  });
  connect(vdtQuotes, &QTreeView::expanded, this, [this](const QModelIndex& i) {
    if (const auto* g = Model->GroupAt(i))
      if (const TQuoteGroup* group = WatchList->Groups.GetItem(g->GroupIndex)) ExpandGroup(group->Id, true);
  });
  connect(vdtQuotes, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
    if (const auto* g = Model->GroupAt(i))
      if (const TQuoteGroup* group = WatchList->Groups.GetItem(g->GroupIndex)) ExpandGroup(group->Id, false);
  });

  vdtQuotes->viewport()->installEventFilter(this);
  vdtQuotes->installEventFilter(this);
  BuildCommands();

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { FlashTimerTick(); });
  tmrCheckFOrWaiting = new QTimer(this);
  tmrCheckFOrWaiting->setObjectName("tmrCheckFOrWaiting");
  tmrCheckFOrWaiting->setInterval(1000);
  connect(tmrCheckFOrWaiting, &QTimer::timeout, this, [this] { CheckWaiting(); });
}

TVTHeader TfrmWatchList::CurrentHeader() const { return HeaderOfView(Model->Columns, *vdtQuotes->header()); }

void TfrmWatchList::ShowHeader(const TVTHeader& h) {
  Model->Columns = h;
  emit Model->headerDataChanged(Qt::Horizontal, 0, kWatchListColumnCount - 1);
  ShowHeaderOnView(h, *vdtQuotes->header());
}

void TfrmWatchList::BuildColumns() {
  TIntArray ids;
  for (const TWatchListColumn& c : WatchListColumns()) ids.push_back(c.Id);
  const QFontMetrics fm(vdtQuotes->header()->font());
  const TTextWidthFunc width = [fm](const std::string& s) { return fm.horizontalAdvance(QString::fromStdString(s)); };
  TVTHeader h;
  const bool firstTime = !StringTreeHeaders().Entries().Find(kWatchListTreeName, kDefaultView, "vdtQuotes");
  StringTreeHeaders().InitTreeColumns(kWatchListTreeName, "vdtQuotes", h, ids, kWatchListColumnCount - 1, width);
  // Our captions, hints and fixed widths over the catalogue's.
  for (int i = 0; i < h.Count() && i < kWatchListColumnCount; ++i) {
    TVTColumn& c = h.Columns[static_cast<std::size_t>(i)];
    const TWatchListColumn& own = WatchListColumns()[static_cast<std::size_t>(i)];
    c.Text = own.Caption;
    c.Hint = own.Hint;
    if (own.Width > 0) c.Width = own.Width;
    if (SlotOf(own.Field) >= 0 || NumberFormatOf(own.Field)[0] != '\0') c.Layout = 1;
  }
  if (firstTime) StringTreeHeaders().SaveView(kWatchListTreeName, kDefaultView, "vdtQuotes", h, false);
  ShowHeader(h);
}

TMivoDisplayField TfrmWatchList::FieldOfColumn(int Column) const {
  if (Column < 0 || Column >= kWatchListColumnCount) return mdfNone;
  return WatchListColumns()[static_cast<std::size_t>(Column)].Field;
}

int TfrmWatchList::ColumnOfField(TMivoDisplayField Field) const {
  for (int i = 0; i < kWatchListColumnCount; ++i)
    if (WatchListColumns()[static_cast<std::size_t>(i)].Field == Field) return i;
  return -1;
}

int TfrmWatchList::SortColumn() const { return vdtQuotes->header()->sortIndicatorSection(); }
Qt::SortOrder TfrmWatchList::SortOrder() const { return vdtQuotes->header()->sortIndicatorOrder(); }

void TfrmWatchList::SaveCurrentView() {
  if (CurrentView.empty()) return;
  StringTreeHeaders().SaveView(kWatchListTreeName, CurrentView, "vdtQuotes", CurrentHeader(), false);
}

void TfrmWatchList::SelectView(const std::string& Name) {
  if (Name == CurrentView) return;
  SaveCurrentView();
  CurrentView = Name;
  FillViewsMenu(StringTreeHeaders(), kWatchListTreeName, btnDefaultView,
                [this](QAction* a) { SelectView(a->text().toStdString()); });
  SelectViewMenuItem(btnDefaultView, Name);
  const QFontMetrics fm(vdtQuotes->header()->font());
  TVTHeader h = CurrentHeader();
  StringTreeHeaders().LoadView(kWatchListTreeName, Name, "vdtQuotes", h,
                               [fm](const std::string& s) { return fm.horizontalAdvance(QString::fromStdString(s)); });
  // Captions and hints stay ours whatever the view file holds.
  for (int i = 0; i < h.Count() && i < kWatchListColumnCount; ++i) {
    h.Columns[static_cast<std::size_t>(i)].Text = WatchListColumns()[static_cast<std::size_t>(i)].Caption;
    h.Columns[static_cast<std::size_t>(i)].Hint = WatchListColumns()[static_cast<std::size_t>(i)].Hint;
  }
  ShowHeader(h);
}

void TfrmWatchList::SetOption(const std::string& Option, int Value) {
  if (Option == "Flag") Untitled = Value != 0;
}

void TfrmWatchList::LoadFile(const std::string& Name, const std::string& File) { SetDocument(Name, File); }

void TfrmWatchList::SetDocument(const std::string& Name, const std::string& File) {
  DocumentName = Name;
  FileName = File;
  if (!Untitled) OpenDocument(File);
  setWindowTitle(QString::fromStdString(GetWindowTitle()));
  Description = WatchList->Description;
  Notify(kNotifyContentChanged, objectName().toStdString());
}

void TfrmWatchList::OpenDocument(const std::string& File) {
  setUpdatesEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct TRestore {
    TfrmWatchList* w;
    ~TRestore() {
      QApplication::restoreOverrideCursor();
      w->setUpdatesEnabled(true);
    }
  } restore{this};
  LoadDocument(File);
  if (Ready && KelvarnSettings()->ReadUpdateOnOpen()) StartRefresh();
}

void TfrmWatchList::LoadDocument(const std::string& File) {
  Ready = false;
  if (!TPriceDatabases::DefaultDatabase(true)) return;
  const bool loaded = WatchList->LoadFromFile(File);
  // The quotes the rows and the flash list pointed at may be gone.
  FlashQuotes.clear();
  Model->Rebuild();
  if (!loaded) return;
  for (int g = 0; g < WatchList->Groups.Count(); ++g) ExpandGroup(WatchList->Groups.GetItem(g)->Id, true);
  Ready = true;
  RefreshAllWithProgress();
  vdtQuotes->header()->blockSignals(true);
  vdtQuotes->header()->setSortIndicator(WatchList->SortColumn,
                                        WatchList->SortDirection == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
  vdtQuotes->header()->blockSignals(false);
  SelectView(WatchList->ViewName.empty() ? kDefaultView : WatchList->ViewName);
  Description = WatchList->Description;
  Resort();
  SetStreaming(btnStream->isChecked());
}

void TfrmWatchList::RefreshAllWithProgress() {
  TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase();
  TfrmProgress progress(this);
  progress.setWindowTitle("Progress");
  progress.ProgressBar->setMaximum(WatchList->Groups.Count());
  progress.OnExecute = [&](bool& Cancelled) {
    // The bar repaints itself at each new value: moved at most every 50 ms,
    // and at the last group, so painting it does not slow a long list.
    using Clock = std::chrono::steady_clock;
    Clock::time_point shown{};
    const int groups = WatchList->Groups.Count();
    for (int g = 0; g < WatchList->Groups.Count() && !Cancelled; ++g) {
      if (g == 0 || g + 1 == groups || Clock::now() - shown >= std::chrono::milliseconds(50)) {
        progress.ProgressBar->setValue(g + 1);
        shown = Clock::now();
      }
      QApplication::processEvents();
      TQuoteGroup& group = *WatchList->Groups.GetItem(g);
      for (int i = 0; i < group.Quotes.Count(); ++i) {
        TWatchListQuote& q = *group.Quotes.GetItem(i);
        q.Security = db ? db->FindSecurity(q.Symbol, kPeriodDaily) : nullptr;
        q.Refresh();
        q.ReadSecurityData();
      }
    }
  };
  progress.ShowModal();
  RebuildTree(true);
}

void TfrmWatchList::SaveDocument(const std::string& Path) {
  const int column = SortColumn();
  WatchList->SortColumn = column;
  WatchList->SortDirection = SortOrder() == Qt::DescendingOrder && column >= 0 ? 1 : 0;
  WatchList->Description = Description;
  WatchList->ViewName = btnDefaultView->text().toStdString();
  WatchList->SaveToFile(Path);
  FileName = Path;
  DocumentName = std::filesystem::path(Path).stem().string();
  TSymbolTreeFunctions::ClearQuotePagesTreeCache();
  Notify(kNotifyWatchListSaved, objectName().toStdString());
  btnSave->setEnabled(false);
}

bool TfrmWatchList::Save() {
  if (Untitled || FileName.empty()) return SaveAs();
  SaveDocument(FileName);
  return true;
}

bool TfrmWatchList::SaveAs() {
  std::string folder = (MainProgramFolder() / kQuoteListFolder).string();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) folder = MainProgramFolder().string();
  std::string file = DocumentName;
  if (!ExecuteFileDialog(this, ".MQL", "Quote Lists (*.mql)|*.mql", folder, "Specify a file...", file, false, true,
                         true, false, false))
    return false;
  const bool untitled = Untitled;
  SaveDocument(file);
  Untitled = untitled;
  SetDocument(DocumentName, FileName);
  return true;
}

void TfrmWatchList::ExpandGroup(std::int32_t Id, bool On) {
  const std::string key = std::to_string(Id);
  auto it = std::find(ExpandedGroups.begin(), ExpandedGroups.end(), key);
  if (On && it == ExpandedGroups.end()) ExpandedGroups.push_back(key);
  if (!On && it != ExpandedGroups.end()) ExpandedGroups.erase(it);
}

bool TfrmWatchList::Expanded(std::int32_t GroupId) const {
  return std::find(ExpandedGroups.begin(), ExpandedGroups.end(), std::to_string(GroupId)) != ExpandedGroups.end();
}

void TfrmWatchList::ApplyExpansion() {
  const std::vector<std::string> wanted = ExpandedGroups;
  for (int g = 0; g < Model->GroupCount(); ++g) {
    const TQuoteGroup* group = WatchList->Groups.GetItem(Model->GroupAt(Model->GroupIndex(g))->GroupIndex);
    const bool on = group && std::find(wanted.begin(), wanted.end(), std::to_string(group->Id)) != wanted.end();
    vdtQuotes->setExpanded(Model->GroupIndex(g), on);
  }
  ExpandedGroups = wanted;
}

void TfrmWatchList::RebuildTree(bool DoResort) {
  Model->Rebuild();
  for (int g = 0; g < Model->GroupCount(); ++g) vdtQuotes->setFirstColumnSpanned(g, QModelIndex(), true);
  ApplyExpansion();
  const bool any = WatchList->QuoteCount() > 0;
  btnRefresh->setEnabled(any);
  btnStream->setEnabled(any);
  btnSave->setEnabled(WatchList->IsModified());
  if (DoResort) Resort();
  vdtQuotes->viewport()->update();
}

void TfrmWatchList::Resort() {
  const int column = SortColumn();
  if (column < 0 || column >= kWatchListColumnCount) return;
  Model->SortRows(FieldOfColumn(column), SortOrder());
}

std::vector<TWatchListQuote*> TfrmWatchList::VisibleQuotes() const {
  std::vector<TWatchListQuote*> quotes;
  for (int g = 0; g < Model->GroupCount(); ++g) {
    const QModelIndex gi = Model->GroupIndex(g);
    if (!vdtQuotes->isExpanded(gi)) continue;
    for (const TWatchListModel::TRow& r : Model->GroupAt(gi)->Rows) quotes.push_back(r.Quote);
  }
  return quotes;
}

void TfrmWatchList::UpdateRowsForSymbol(const std::string& Key) {
  TSymbolRec record;
  KeyToSymbolRec(Key, record);
  for (TWatchListQuote* q : VisibleQuotes()) {
    if (!SameSymbol(q->Symbol, record)) continue;
    if (q->Refresh() && std::find(FlashQuotes.begin(), FlashQuotes.end(), q) == FlashQuotes.end())
      FlashQuotes.push_back(q);
    Model->UpdateQuote(q, true);
  }
  if (!FlashQuotes.empty() && !Timer1->isActive()) Timer1->start();
}

void TfrmWatchList::FlashTimerTick() {
  Timer1->stop();
  const std::vector<TWatchListQuote*> visible = VisibleQuotes();
  for (auto it = FlashQuotes.begin(); it != FlashQuotes.end();) {
    if (std::find(visible.begin(), visible.end(), *it) != visible.end()) Model->UpdateQuote(*it, true);
    if ((*it)->QuoteValuesSettled())
      it = FlashQuotes.erase(it);
    else
      ++it;
  }
  vdtQuotes->viewport()->update();
  if (!FlashQuotes.empty()) Timer1->start();
}

void TfrmWatchList::AttachRouter() {
  if (RouterAttached_) return;
  RemoteData()->Attach(&RouterObserver_);
  RouterAttached_ = true;
}

void TfrmWatchList::DetachRouter() {
  if (!RouterAttached_) return;
  RemoteData()->Detach(&RouterObserver_);
  RouterAttached_ = false;
}

void TfrmWatchList::SetStreaming(bool On) {
  if (On == Streaming) return;
  Streaming = On;
  if (On)
    AttachRouter();
  else if (!Refreshing)
    DetachRouter();
  for (int g = 0; g < WatchList->Groups.Count(); ++g) WatchList->Groups.GetItem(g)->SetActive(On, &RouterObserver_);
  if (btnStream->isChecked() != On) {
    const QSignalBlocker block(btnStream);
    btnStream->setChecked(On);
  }
}

void TfrmWatchList::StartRefresh() {
  Refreshing = true;
  AttachRouter();
  for (int g = 0; g < WatchList->Groups.Count(); ++g) {
    TQuoteGroup& group = *WatchList->Groups.GetItem(g);
    for (int i = 0; i < group.Quotes.Count(); ++i) {
      TWatchListQuote& q = *group.Quotes.GetItem(i);
      if (q.Symbol.Instrument.empty()) continue;
      try {
        q.RequestUpdate(&RouterObserver_, false);
      } catch (...) {
        q.WaitingForReply = false;  // the router cannot place it: nothing to wait for
      }
    }
  }
  btnRefresh->setCheckable(true);
  btnRefresh->setChecked(true);
  tmrCheckFOrWaiting->start();
}

void TfrmWatchList::CheckWaiting() {
  for (TWatchListQuote* q : VisibleQuotes())
    if (q->WaitingForReply) return;  // again on the next tick
  tmrCheckFOrWaiting->stop();
  emit Model->dataChanged(Model->index(0, 0), Model->index(Model->rowCount() - 1, kWatchListColumnCount - 1));
  vdtQuotes->viewport()->update();
  btnRefresh->setChecked(false);
  btnRefresh->setCheckable(false);
  Refreshing = false;
  if (!Streaming) DetachRouter();
}

void TfrmWatchList::Update(std::int32_t Kind, const std::string& Data) {
  TSubjectForm::Update(Kind, Data);
  switch (Kind) {
    case 11: {
      const auto semi = Data.find(';');
      if (semi == std::string::npos || !SameText(Data.substr(0, semi), DocumentName)) return;
      const std::string newName = Data.substr(semi + 1);
      DocumentName = newName;
      const std::filesystem::path renamed =
          FileName.empty() ? std::filesystem::path(newName + kQuoteListExtension)
                           : std::filesystem::path(FileName).parent_path() / (newName + kQuoteListExtension);
      FileName = renamed.string();
      OpenDocument(FileName);
      setWindowTitle(QString::fromStdString(GetWindowTitle()));
      Description = WatchList->Description;
      Notify(kNotifyContentChanged, objectName().toStdString());
      return;
    }
    case 12: {
      bool match = SameText(Data, DocumentName);
      const auto bar = Data.find('|');
      if (!match && bar != std::string::npos)
        match = SameText(Data.substr(0, bar), kQuoteListExtension) && SameText(Data.substr(bar + 1), DocumentName);
      if (!match) return;
      Ready = false;
      CloseUnasked();
      return;
    }
    case 60: {
      TSymbolRec record;
      KeyToSymbolRec(Data, record);
      for (int g = 0; g < WatchList->Groups.Count(); ++g) {
        TQuoteGroup& group = *WatchList->Groups.GetItem(g);
        for (int i = 0; i < group.Quotes.Count(); ++i) {
          TWatchListQuote& q = *group.Quotes.GetItem(i);
          if (Data.empty() || SameSymbol(q.Symbol, record)) q.ReadSecurityData();
        }
      }
      RebuildTree(true);
      return;
    }
    case 62:
    case 240: UpdateRowsForSymbol(Data); return;
    default: return;
  }
}

bool TfrmWatchList::ShowsSymbol(const TSymbolRec& Record) { return WatchList->Groups.ContainsSymbol(Record); }

void TfrmWatchList::AddSymbol(const TSymbolRec& Record) {
  std::int32_t group = 1;
  if (const auto* g = Model->GroupAt(vdtQuotes->currentIndex()))
    if (const TQuoteGroup* qg = WatchList->Groups.GetItem(g->GroupIndex)) group = qg->Id;
  AddSymbolToGroup(Record, group);
}

void TfrmWatchList::AddSymbolToGroup(const TSymbolRec& Record, std::int32_t GroupId) {
  auto quote = std::make_unique<TWatchListQuote>(Record);
  try {
    if (Importing_) {
      // The import's refresh asks for every quote afterwards.
    } else if (Streaming) {
      quote->SetActive(true, &RouterObserver_, pdSnapshot, false);
    } else {
      AttachRouter();
      quote->RequestUpdate(&RouterObserver_, false);
    }
  } catch (...) {
    quote->WaitingForReply = false;
  }
  TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase();
  quote->Security = db ? db->FindSecurity(Record, kPeriodDaily) : nullptr;
  quote->SetGroup(GroupId);
  quote->Refresh();
  quote->ReadSecurityData();
  WatchList->Groups.AddQuote(std::move(quote));
  WatchList->Modified = true;
  ExpandGroup(GroupId, true);
}

void TfrmWatchList::GetTradeItems(TTradeItemArray& Items) {
  const TWatchListModel::TRow* row = Model->RowAt(vdtQuotes->currentIndex());
  if (!row) return;
  TTradeItem item;
  item.Symbol = row->Quote->Symbol;
  item.Quantity = 1;
  Items.assign(1, item);
}

bool TfrmWatchList::GetSelectedSymbol(TSymbolRec& Record) {
  const QModelIndexList rows = vdtQuotes->selectionModel()->selectedRows();
  if (rows.size() != 1) return false;
  const TWatchListModel::TRow* row = Model->RowAt(rows.front());
  if (!row) return false;
  Record = row->Quote->Symbol;
  return true;
}

bool TfrmWatchList::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == vdtQuotes && Event->type() == QEvent::KeyPress && GridKey(static_cast<QKeyEvent*>(Event)))
    return true;
  if (Watched == vdtQuotes->viewport() && GridDrag(Event)) return true;
  if (Watched == vdtQuotes->viewport()) {
    auto buttonAt = [this](const QPoint& At) {
      const QModelIndex i = vdtQuotes->indexAt(At);
      return i.isValid() && Model->RowAt(i) && IsWatchListButtonField(FieldOfColumn(i.column())) ? i : QModelIndex();
    };
    switch (Event->type()) {
      case QEvent::MouseMove: {
        const QModelIndex hot = buttonAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
        if (hot != QModelIndex(HotCell)) {
          HotCell = hot;
          vdtQuotes->viewport()->update();
        }
        break;
      }
      case QEvent::Leave:
        HotCell = QModelIndex();
        vdtQuotes->viewport()->update();
        break;
      case QEvent::MouseButtonDblClick:
        if (GridMouse(Event)) return true;
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: GridMouse(Event); break;
      default: break;
    }
  }
  return TSubjectForm::eventFilter(Watched, Event);
}

bool TfrmWatchList::CloseQuery() {
  SetStreaming(false);
  if (CloseConfirmed || TGlobalFunctions::GetCloseSaveMode() == csmWithoutSaving) return true;
  // A new list the user filled is asked about too, not only a loaded one.
  if ((Ready || Untitled) && WatchList->IsModified()) {
    const int answer = MessageDlg("Do you want to save the changes you made to this Quote list?", mtConfirmation,
                                  {mbYes, mbNo, mbCancel});
    if (answer == mrCancel) return false;
    if (answer == mrYes) Save();
    CloseConfirmed = true;
  }
  return true;
}

void TfrmWatchList::FormClose() {
  SaveCurrentView();
  KelvarnSettings()->SetStringTreeSetting(kWatchListTreeName, CurrentView);
  StringTreeHeaders().SaveToFile();
  Timer1->stop();
  tmrCheckFOrWaiting->stop();
  Refreshing = false;
  SetStreaming(false);
  DetachRouter();
  Closed_ = true;
  TSubjectForm::FormClose();
}

void TfrmWatchList::showEvent(QShowEvent* Event) {
  TSubjectForm::showEvent(Event);
  if (Shown_) return;
  Shown_ = true;
  // The message after showing, as a queued call.
  QMetaObject::invokeMethod(this, [this] { ShownMessage(); }, Qt::QueuedConnection);
}

void TfrmWatchList::ShownMessage() {
  vdtQuotes->viewport()->update();
  if (KelvarnSettings()->GetNavOpenInWatchList()) btnToggleNav->setChecked(true);
  if (pnlNav->isVisible()) FrameNav->EnsureFirstGroupLoaded();
}

namespace {
std::vector<TNavPageNode> NavNodes(const std::vector<TSymbolTreeNode>& Nodes) {
  std::vector<TNavPageNode> out;
  for (const TSymbolTreeNode& n : Nodes) {
    TNavPageNode node;
    node.Caption = n.Caption;
    if (const TInstrumentData* d = n.Data.get()) {
      node.HasData = true;
      node.Data = TNavSymbol{d->Symbol.Instrument, d->Symbol.Exchange, d->Symbol.Symbol, d->Symbol.Description,
                             d->Symbol.Occurrence, d->IsChartPage, d->PageName, d->PageFile};
    }
    node.Children = NavNodes(n.Children);
    out.push_back(std::move(node));
  }
  return out;
}
}  // namespace

void RegisterWatchListWindow() {
  TGlobalForms::UnregisterWindowClass("Quote List");
  TGlobalForms::RegisterWindowClass("Quote List", FormClassOf<TfrmWatchList>("TfrmWatchList"));
  // The navigation tree's page groups come from the quote-list catalogue and the chart pages.
  NavigationHooks().QuotePages = [](int Display) { return NavNodes(TSymbolTreeFunctions::FillQuotePagesTree(Display)); };
  NavigationHooks().ChartPages = [] { return NavNodes(TSymbolTreeFunctions::FillChartPagesTree()); };
}

}  // namespace mivo
