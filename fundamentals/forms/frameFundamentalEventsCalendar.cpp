#include "fundamentals/forms/frameFundamentalEventsCalendar.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/forms/FundamentalGridModel.h"
#include "platform/qt/SystemColors.h"
#include "platform/qt/WindowUtils.h"

namespace mivo {

namespace {
constexpr TColor kComingEventColor = 13626611;

std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}
}  // namespace

TFundamentalEventsCalendar::TFundamentalEventsCalendar(QWidget* Parent) : QWidget(Parent) {
  setObjectName("TFundamentalEventsCalendar");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  grdRawDataView_ = new QTableView(this);
  grdRawDataView_->setObjectName("grdRawDataView");
  model_ = new TMemoryDataModel(grdRawDataView_);
  auto text = [](const char* Field) {
    return [Field](const TMemoryData& T, int Row, int Role) -> QVariant {
      if (Role == Qt::DisplayRole && T.FieldIndex(Field) >= 0) return QString::fromStdString(T.AsString(Row, Field));
      return {};
    };
  };
  auto withColours = [](std::function<QVariant(const TMemoryData&, int, int)> Inner) {
    return [Inner](const TMemoryData& T, int Row, int Role) -> QVariant {
      if (Role == Qt::BackgroundRole) {
        // Coming events without an event id stand out.
        const bool coming = T.FieldIndex("EventId") >= 0 && !T.IsNull(Row, "EventId") && T.AsInteger(Row, "EventId") == 0 &&
                            T.AsFloat(Row, "StartDate") > std::floor(Now());
        if (coming) return platform::ToQColor(kComingEventColor);
      }
      return Inner ? Inner(T, Row, Role) : QVariant();
    };
  };
  model_->SetColumns({
      {"", "", withColours([](const TMemoryData&, int, int Role) -> QVariant {
         if (Role == Qt::DecorationRole) return QApplication::style()->standardIcon(QStyle::SP_FileDialogInfoView);
         return {};
       })},
      {"URLType", "", withColours([](const TMemoryData& T, int Row, int Role) -> QVariant {
         if (Role == Qt::DecorationRole && !T.IsNull(Row, "URLType"))
           return QApplication::style()->standardIcon(QStyle::SP_MediaPlay);
         if (Role == Qt::DisplayRole) return QString();
         return {};
       })},
      {"TickerSymbol", "Symbol", withColours([text](const TMemoryData& T, int Row, int Role) -> QVariant {
         if (Role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
         return text("TickerSymbol")(T, Row, Role);
       })},
      {"IssuerName", "Company", withColours(text("IssuerName"))},
      {"StartDate", "Date", withColours([](const TMemoryData& T, int Row, int Role) -> QVariant {
         if (Role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
         if (Role == Qt::DisplayRole)
           return T.IsNull(Row, "StartDate") ? QString()
                                             : QString::fromStdString(FormatDateTime("ddddd", T.AsFloat(Row, "StartDate")));
         return {};
       })},
      {"EventName", "Event", withColours([](const TMemoryData& T, int Row, int Role) -> QVariant {
         if (Role == Qt::DisplayRole) return QString::fromStdString(T.AsString(Row, "EventName")).toUpper();
         return {};
       })},
      {"EventTypeName", "Event Type", withColours({}), true},
      {"URLType", "Media Type", withColours({}), true},
      {"URL", "URL", withColours([](const TMemoryData& T, int Row, int Role) -> QVariant {
         const bool link = !Trimmed(T.AsString(Row, "URL")).empty();
         if (Role == Qt::DisplayRole) return link ? QString("View Online") : QString();
         if (Role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
         if (Role == Qt::ForegroundRole && link) return QColor(Qt::blue);
         return {};
       })},
      {"EventType", "EventType", withColours({}), true},
      {"IssuerId", "IssuerId", withColours({}), true},
      {"EventId", "EventId", withColours({}), true},
      {"TickerSymbol", "TickerSymbol", withColours({}), true},
      {"ExchangeId", "ExchangeId", withColours({}), true},
  });
  // The date column sorts newest first.
  model_->SetRowOrder([](const TMemoryData& T, int A, int B) {
    return T.FieldIndex("StartDate") >= 0 && T.AsFloat(A, "StartDate") > T.AsFloat(B, "StartDate");
  });
  model_->SetTable(&mdEvents_);
  grdRawDataView_->setModel(model_);
  for (int c = 0; c < model_->columnCount(); ++c)
    grdRawDataView_->setColumnHidden(c, model_->Columns()[static_cast<std::size_t>(c)].Hidden);
  grdRawDataView_->setItemDelegateForColumn(2, new TSelectedFontDelegate(true, false, grdRawDataView_));
  grdRawDataView_->setItemDelegateForColumn(4, new TSelectedFontDelegate(true, false, grdRawDataView_));
  grdRawDataView_->setItemDelegateForColumn(kUrlColumn, new TSelectedFontDelegate(false, true, grdRawDataView_));
  grdRawDataView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdRawDataView_->setSelectionMode(QAbstractItemView::SingleSelection);
  grdRawDataView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdRawDataView_->verticalHeader()->hide();
  grdRawDataView_->setColumnWidth(0, 24);
  grdRawDataView_->setColumnWidth(1, 24);
  grdRawDataView_->setColumnWidth(2, 60);
  grdRawDataView_->setColumnWidth(3, 200);
  grdRawDataView_->setColumnWidth(4, 80);
  grdRawDataView_->setColumnWidth(kUrlColumn, 75);
  grdRawDataView_->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
  v->addWidget(grdRawDataView_);
  connect(grdRawDataView_, &QTableView::clicked, this,
          [this](const QModelIndex& Index) { CellClicked(model_->TableRow(Index.row()), Index.column()); });
}

void TFundamentalEventsCalendar::LoadEvents(int StartDate, int Issuer, TEventTypes* Types) {
  if (!data_) return;
  data_->LoadEventCalendar(mdEvents_, StartDate, Issuer);
  model_->SetTable(&mdEvents_);
  if (!Types) return;
  std::vector<int> shown;
  for (int row = 0; row < model_->rowCount(); ++row) shown.push_back(model_->TableRow(row));
  *Types = EventTypesOf(mdEvents_, shown);
}

void TFundamentalEventsCalendar::FilterEventTypes(const std::vector<int>& Types) {
  TEventTypeFilter filter = EventTypeFilter(Types);
  filterText_ = filter.Text;
  model_->SetRowFilter([filter](const TMemoryData& T, int Row) { return filter.Keeps(T, Row); });
}

int TFundamentalEventsCalendar::FocusedRow() const {
  const QModelIndex i = grdRawDataView_->currentIndex();
  return i.isValid() ? model_->TableRow(i.row()) : -1;
}

int TFundamentalEventsCalendar::GetSelectedExchangeId() const {
  const int r = FocusedRow();
  if (r < 0 || mdEvents_.IsNull(r, "ExchangeId")) return -1;
  return mdEvents_.AsInteger(r, "ExchangeId");
}

std::string TFundamentalEventsCalendar::GetSelectedSymbol() const {
  const int r = FocusedRow();
  return r < 0 ? std::string() : mdEvents_.AsString(r, "TickerSymbol");
}

bool TFundamentalEventsCalendar::OpensLink(const std::string& Url) {
  const QUrl url(QString::fromStdString(Trimmed(Url)), QUrl::StrictMode);
  return url.isValid() && !url.host().isEmpty() &&
         (url.scheme().compare("http", Qt::CaseInsensitive) == 0 || url.scheme().compare("https", Qt::CaseInsensitive) == 0);
}

void TFundamentalEventsCalendar::CellClicked(int Row, int Column) {
  if (Row < 0 || Column != kUrlColumn) return;
  const std::string url = Trimmed(mdEvents_.AsString(Row, "URL"));
  if (!url.empty() && OpensLink(url)) platform::OpenInDefaultBrowser(url);
}

}  // namespace mivo
