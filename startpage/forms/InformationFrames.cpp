#include "startpage/forms/InformationFrames.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include "base/Formatting.h"
#include "core/RemoteData.h"
#include "database/MainDataModule.h"
#include "core/VKTDataClasses.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "startpage/forms/FrameKeyChart.h"
#include "startpage/forms/StartPageFolders.h"

namespace mivo {

namespace {

QLabel* Value(QWidget* Parent, const char* Name) {
  auto* l = new QLabel(Parent);
  l->setObjectName(Name);
  return l;
}

std::string Plain(double V) { return FloatToStr(V); }

}  // namespace

// ---- Quote detail

TSorvaneQuoteDetailFrame::TSorvaneQuoteDetailFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName("SorvaneQuoteDetailFrame");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* caption = new QLabel("  Quote Detail", this);
  caption->setStyleSheet("background: #4E68AF; color: white; font-weight: bold; padding: 2px;");
  v->addWidget(caption);
  pnlLabels = new QWidget(this);
  pnlLabels->setObjectName("pnlLabels");
  auto* g = new QGridLayout(pnlLabels);
  g->setContentsMargins(6, 4, 6, 4);
  g->setVerticalSpacing(2);
  lblClose = Value(pnlLabels, "lblClose");
  lblOpen = Value(pnlLabels, "lblOpen");
  lblChange = Value(pnlLabels, "lblChange");
  lblPercent = Value(pnlLabels, "lblPercent");
  lblHigh = Value(pnlLabels, "lblHigh");
  lblLow = Value(pnlLabels, "lblLow");
  lblRange = Value(pnlLabels, "lblRange");
  lblExchange = Value(pnlLabels, "lblExchange");
  lblVolume = Value(pnlLabels, "lblVolume");
  imgUp = Value(pnlLabels, "imgUp");
  imgDown = Value(pnlLabels, "imgDown");
  imgUp->setPixmap(MovePicture("MOVE_UP"));
  imgDown->setPixmap(MovePicture("MOVE_DOWN"));
  auto* change = new QWidget(pnlLabels);
  auto* c = new QHBoxLayout(change);
  c->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{lblChange, imgUp, imgDown, lblPercent}) c->addWidget(w);
  c->addStretch(1);
  const std::pair<const char*, QWidget*> rows[] = {{"Last Trade", lblClose}, {"Today's Open", lblOpen},
                                                   {"Today's Change", change}, {"High:", lblHigh},
                                                   {"Low:", lblLow},           {"Day Range:", lblRange},
                                                   {"Primary Ex:", lblExchange}, {"Today's Vol:", lblVolume}};
  int r = 0;
  for (const auto& [text, value] : rows) {
    g->addWidget(new QLabel(text, pnlLabels), r, 0);
    g->addWidget(value, r++, 1);
  }
  v->addWidget(pnlLabels, 1);
  grdNorvessaQuoteDetailsView = new QTableWidget(5, 2, this);
  grdNorvessaQuoteDetailsView->setObjectName("grdNorvessaQuoteDetailsView");
  grdNorvessaQuoteDetailsView->horizontalHeader()->hide();
  grdNorvessaQuoteDetailsView->verticalHeader()->hide();
  grdNorvessaQuoteDetailsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdNorvessaQuoteDetailsView->horizontalHeader()->setStretchLastSection(true);
  const char* descs[] = {"High", "Low", "Range", "Exchange", "Volume"};
  for (int i = 0; i < 5; ++i) {
    grdNorvessaQuoteDetailsView->setItem(i, 0, new QTableWidgetItem(descs[i]));
    grdNorvessaQuoteDetailsView->setItem(i, 1, new QTableWidgetItem());
  }
  v->addWidget(grdNorvessaQuoteDetailsView, 1);
  SetMode(true);
  imgUp->hide();
  imgDown->hide();
}

void TSorvaneQuoteDetailFrame::SetMode(bool Labels) {
  mode_ = Labels;
  pnlLabels->setVisible(Labels);
  grdNorvessaQuoteDetailsView->setVisible(!Labels);
  setFixedHeight(Labels ? 152 : 165);
}

void TSorvaneQuoteDetailFrame::LoadSymbol(const TSymbolRec& Symbol) {
  for (QLabel* l : {lblClose, lblOpen, lblChange, lblPercent, lblHigh, lblLow, lblRange, lblExchange, lblVolume})
    l->clear();
  for (int i = 0; i < 5; ++i) grdNorvessaQuoteDetailsView->item(i, 1)->setText(QString());
  imgUp->hide();
  imgDown->hide();
  bool requested = false;
  TVKTSecurity* security = TSecurityServices::GetSecurity(Symbol, requested, 1, kPeriodDaily);
  if (!security) return;
  const TDateTime today = KeyChartToday();
  const std::vector<TKeyBar> bars = ReadKeyBars(security, today - 5, today);
  if (bars.empty()) return;
  const TKeyBar& day = bars.back();
  if (day.Open > 0 && day.Close > 0) {
    lblOpen->setText(QString::fromStdString(Plain(day.Open)));
    lblClose->setText(QString::fromStdString(Plain(day.Close)));
  }
  const std::string texts[] = {FormatFloat("0.00", day.High), FormatFloat("0.00", day.Low),
                               FormatFloat("0.00", day.High) + " - " + FormatFloat("0.00", day.Low),
                               Symbol.Exchange, FormatFloat(",##", day.Volume)};
  QLabel* labels[] = {lblHigh, lblLow, lblRange, lblExchange, lblVolume};
  for (int i = 0; i < 5; ++i) {
    labels[i]->setText(QString::fromStdString(texts[i]));
    grdNorvessaQuoteDetailsView->item(i, 1)->setText(QString::fromStdString(texts[i]));
  }
  if (bars.size() < 2) return;
  const double previous = bars[bars.size() - 2].Close;
  if (previous <= 0 || day.Close <= 0) return;
  const double change = day.Close - previous;
  lblChange->setText(QString::fromStdString(FormatFloat("0.00", change)));
  lblPercent->setText(QString::fromStdString(FormatFloat("0.00", change / previous * 100) + "%"));
  (change >= 0 ? imgUp : imgDown)->show();
}

// ---- Splits calendar

TSorvaneSplitCalendarFrame::TSorvaneSplitCalendarFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName("SorvaneSplitCalendarFrame");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* caption = new QLabel("Splits Calendar", this);
  caption->setStyleSheet("background: #4E68AF; color: white; font-weight: bold; padding: 2px;");
  v->addWidget(caption);
  grdRawDataView = new QTableWidget(0, 7, this);
  grdRawDataView->setObjectName("grdRawDataView");
  grdRawDataView->setHorizontalHeaderLabels({"", "Payable", "Ex Date", "Symbol", "Optionable", "Ratio", "Announced"});
  grdRawDataView->setColumnWidth(0, 22);
  grdRawDataView->verticalHeader()->hide();
  grdRawDataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdRawDataView->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->addWidget(grdRawDataView, 1);
  TStockSpiltsData::Instance().RegisterFrame(this);
}

TSorvaneSplitCalendarFrame::~TSorvaneSplitCalendarFrame() { TStockSpiltsData::Instance().UnregisterFrame(this); }

void TSorvaneSplitCalendarFrame::Fill() {
  grdRawDataView->setUpdatesEnabled(false);
  grdRawDataView->setRowCount(0);
  for (const TStockSplitRow& r : TStockSpiltsData::Instance().Rows(month_, year_)) {
    const int at = grdRawDataView->rowCount();
    grdRawDataView->insertRow(at);
    const std::string cells[] = {"", r.Payable, r.ExDate, r.Symbol, r.Option, r.Ratio, r.Announced};
    for (int c = 0; c < 7; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(cells[c]));
      item->setTextAlignment(Qt::AlignCenter);
      if (c == 0) item->setIcon(QIcon(MovePicture(r.Option == "Y" ? "MOVE_UP" : "MOVE_NONE")));
      grdRawDataView->setItem(at, c, item);
    }
  }
  if (grdRawDataView->rowCount() > 0) grdRawDataView->selectRow(0);
  grdRawDataView->setUpdatesEnabled(true);
}

void TSorvaneSplitCalendarFrame::ShowMonth(TDateTime Date) {
  int y = 0, m = 0, d = 0;
  DecodeDate(Date, y, m, d);
  if (m == month_ && y == year_) return;
  grdRawDataView->setRowCount(0);
  month_ = m;
  year_ = y;
  if (TStockSpiltsData::Instance().HasMonth(m, y)) {
    Fill();
    return;
  }
  TSymbolRec none;
  none.Symbol = "NONE";
  none.Exchange = "NONE";
  none.Instrument = "Stock";
  RemoteData()->RequestStockSplits(none, Date);
}

void TSorvaneSplitCalendarFrame::ShowSymbol(const TSymbolRec& Symbol) {
  grdRawDataView->setRowCount(0);
  if (!TSecurityServices::SymbolExists(Symbol)) return;
  month_ = kSymbolSplitsMonth;
  year_ = kSymbolSplitsYear;
  RemoteData()->RequestStockSplits(Symbol, 0);
}

void TSorvaneSplitCalendarFrame::Refresh() { Fill(); }

// ---- Embedded help

TfraEmbeddedHelp::TfraEmbeddedHelp(QWidget* Parent) : QFrame(Parent) {
  setObjectName("fraEmbeddedHelp");
  setStyleSheet("#fraEmbeddedHelp { background: rgb(176, 221, 255); border: 5px solid #1E50B4; border-radius: 10px; }");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(10, 8, 10, 8);
  lblTitle = new QLabel(this);
  lblTitle->setObjectName("lblTitle");
  lblTitle->setStyleSheet("font-family: Tahoma; font-size: 17px; font-weight: bold; color: black;");
  lblText = new QLabel(this);
  lblText->setObjectName("lblText");
  lblText->setWordWrap(true);
  lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblText->setStyleSheet("font-family: Tahoma; font-size: 11px; color: black;");
  v->addWidget(lblTitle);
  v->addWidget(lblText, 1);
}

void TfraEmbeddedHelp::SetTopic(const std::string& Topic) {
  topic_ = Topic;
  lblTitle->setText(QString::fromStdString(Topic));
  const std::string text = EmbeddedHelpText(StartPageProgramFolder(), Topic);
  // Shown as plain text: the file is outside the program's control.
  lblText->setTextFormat(Qt::PlainText);
  lblText->setText(QString::fromStdString(text.empty() ? kHelpNotAvailable : text));
}

}  // namespace mivo
