#include "startpage/forms/FrameKeyChart.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTabBar>

#include <algorithm>
#include <cmath>

#include "base/Formatting.h"
#include "core/QuoteDataUnit.h"
#include "core/RemoteData.h"
#include "core/SeriesData.h"
#include "core/VKTDataClasses.h"
#include "fundamentals/forms/frameFundamentalChart.h"
#include "platform/qt/SystemColors.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/GlobalForms.h"
#include "startpage/forms/NewsHeadlinesFrame.h"

namespace mivo {

namespace {

constexpr int kKeyFiguresHeight = 52, kMarketWrapHeight = 40;
constexpr TColor kTitleColour = 11495502;
constexpr TColor kWhite = 0xFFFFFF;

QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text = QString()) {
  auto* l = new QLabel(Text, Parent);
  if (Name) l->setObjectName(Name);
  return l;
}

std::string TabCaption(const std::string& Caption) {
  std::string out;
  for (char c : Caption) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

std::string Trimmed(const std::string& Text) {
  const auto b = Text.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return Text.substr(b, Text.find_last_not_of(' ') - b + 1);
}

}  // namespace

TDateTime KeyChartToday() { return KeyChartTodayOf ? KeyChartTodayOf() : std::trunc(Now()); }

std::vector<TKeyBar> ReadKeyBars(TVKTSecurity* Security, TDateTime From, TDateTime To) {
  std::vector<TKeyBar> bars;
  if (!Security) return bars;
  TSeriesData series;
  if (Security->FillSeriesDataRange(series, std::trunc(From), std::trunc(To)) <= 0) return bars;
  const int open = series.IndexOfField("Open"), high = series.IndexOfField("High"), low = series.IndexOfField("Low"),
            close = series.IndexOfField("Close"), volume = series.IndexOfField("Volume");
  auto value = [&series](int field) { return field < 0 ? 0.0 : series.GetValue(field); };
  // The fill may start at the record before the range; only days inside it count.
  for (series.First(); !series.Eof(); series.Next())
    if (series.CurrentDate() >= std::trunc(From))
      bars.push_back({series.CurrentDate(), value(open), value(high), value(low), value(close), value(volume)});
  return bars;
}

QPixmap MovePicture(const std::string& Name) {
  QPixmap p(12, 12);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::NoPen);
  QPainterPath path;
  if (Name == "MOVE_UP") {
    g.setBrush(QColor(0, 128, 0));
    path.moveTo(6, 1);
    path.lineTo(11, 10);
    path.lineTo(1, 10);
  } else if (Name == "MOVE_DOWN") {
    g.setBrush(QColor(255, 0, 0));
    path.moveTo(1, 2);
    path.lineTo(11, 2);
    path.lineTo(6, 11);
  } else {
    g.setBrush(QColor(90, 90, 90));
    path.addRect(1, 5, 10, 3);
  }
  g.drawPath(path);
  return p;
}

void ShowMovePicture(QLabel* Image, const std::string& Name) {
  Image->setPixmap(MovePicture(Name));
  Image->setProperty("picture", QString::fromStdString(Name));
}

// ---- The frame

TFrameKeyChart::TFrameKeyChart(QWidget* Parent) : TFrameKeyChart(Parent, false) {}

TFrameKeyChart::TFrameKeyChart(QWidget* Parent, bool Sorvane) : QWidget(Parent), sorvane_(Sorvane) {
  setObjectName(Sorvane ? "SorvaneKeyChartFrame" : "FrameKeyChart");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  sPageControl = new QTabBar(this);
  sPageControl->setObjectName("sPageControl");
  sPageControl->setFixedHeight(24);
  sPageControl->setExpanding(false);
  sPageControl->setDrawBase(false);
  sPageControl->setMouseTracking(true);
  sPageControl->installEventFilter(this);
  v->addWidget(sPageControl);
  PriceChartFrame = new TFundamentalChartFrame(this);
  PriceChartFrame->setObjectName("PriceChartFrame");
  PriceChartFrame->setMinimumSize(0, 60);
  PriceChartFrame->SetRightAxisOnly(true);
  PriceChartFrame->SetLegendVisible(false);
  PriceChartFrame->SetSeriesColor("Custom", kWhite);
  // A white line wants a dark ground.
  PriceChartFrame->SetColors(QColor(28, 44, 78), QColor(10, 18, 36), QColor(200, 210, 230), QColor(80, 96, 130));
  PriceChartFrame->SetTitleColor(platform::ToQColor(kTitleColour));
  v->addWidget(PriceChartFrame, 1);
  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName("pnlBottom");
  auto* b = new QVBoxLayout(pnlBottom);
  b->setContentsMargins(0, 0, 0, 0);
  b->setSpacing(0);
  v->addWidget(pnlBottom);

  pnlKeyFigures = new QWidget(pnlBottom);
  pnlKeyFigures->setObjectName("pnlKeyFigures");
  pnlKeyFigures->setFixedHeight(kKeyFiguresHeight);
  auto* k = new QGridLayout(pnlKeyFigures);
  k->setContentsMargins(6, 2, 6, 2);
  k->addWidget(MakeLabel(pnlKeyFigures, nullptr, "Last"), 0, 0, Qt::AlignCenter);
  k->addWidget(MakeLabel(pnlKeyFigures, nullptr, "Open"), 0, 1, Qt::AlignCenter);
  k->addWidget(MakeLabel(pnlKeyFigures, nullptr, "Today's Change"), 0, 2, 1, 3, Qt::AlignCenter);
  lblClose = MakeLabel(pnlKeyFigures, "lblClose");
  lblOpen = MakeLabel(pnlKeyFigures, "lblOpen");
  lblChange = MakeLabel(pnlKeyFigures, "lblChange");
  lblPercent = MakeLabel(pnlKeyFigures, "lblPercent");
  imgUp = MakeLabel(pnlKeyFigures, "imgUp");
  imgDown = MakeLabel(pnlKeyFigures, "imgDown");
  imgUp->setPixmap(MovePicture("MOVE_UP"));
  imgDown->setPixmap(MovePicture("MOVE_DOWN"));
  auto* arrows = new QWidget(pnlKeyFigures);
  auto* a = new QHBoxLayout(arrows);
  a->setContentsMargins(0, 0, 0, 0);
  a->addWidget(imgUp);
  a->addWidget(imgDown);
  for (QLabel* l : {lblClose, lblOpen, lblChange, lblPercent}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  k->addWidget(lblClose, 1, 0, Qt::AlignCenter);
  k->addWidget(lblOpen, 1, 1, Qt::AlignCenter);
  k->addWidget(lblChange, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
  k->addWidget(arrows, 1, 3, Qt::AlignCenter);
  k->addWidget(lblPercent, 1, 4, Qt::AlignLeft | Qt::AlignVCenter);
  b->addWidget(pnlKeyFigures);

  pnlMarketWrap = new QWidget(pnlBottom);
  pnlMarketWrap->setObjectName("pnlMarketWrap");
  pnlMarketWrap->setFixedHeight(kMarketWrapHeight);
  auto* m = new QHBoxLayout(pnlMarketWrap);
  m->setContentsMargins(4, 2, 4, 2);
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    pnlItem[i] = new QWidget(pnlMarketWrap);
    pnlItem[i]->setObjectName(QString::fromStdString("pnlItem" + n));
    auto* g = new QGridLayout(pnlItem[i]);
    g->setContentsMargins(2, 0, 2, 0);
    g->setVerticalSpacing(0);
    lblItemCaption[i] = MakeLabel(pnlItem[i], nullptr);
    lblItemCaption[i]->setObjectName(QString::fromStdString("lblItemCaption" + n));
    lblItemClose[i] = MakeLabel(pnlItem[i], nullptr);
    lblItemClose[i]->setObjectName(QString::fromStdString("lblItemClose" + n));
    lblItemMove[i] = MakeLabel(pnlItem[i], nullptr);
    lblItemMove[i]->setObjectName(QString::fromStdString("lblItemMove" + n));
    imgItem[i] = MakeLabel(pnlItem[i], nullptr);
    imgItem[i]->setObjectName(QString::fromStdString("imgItem" + n));
    g->addWidget(lblItemCaption[i], 0, 0, 1, 3);
    g->addWidget(lblItemClose[i], 1, 0);
    g->addWidget(lblItemMove[i], 1, 1);
    g->addWidget(imgItem[i], 1, 2);
    pnlItem[i]->hide();
    m->addWidget(pnlItem[i]);
  }
  m->addStretch(1);
  b->addWidget(pnlMarketWrap);

  pnlNorvessaKeyFigures = new QWidget(pnlBottom);
  pnlNorvessaKeyFigures->setObjectName("pnlNorvessaKeyFigures");
  auto* nk = new QHBoxLayout(pnlNorvessaKeyFigures);
  lblOpen2 = MakeLabel(pnlNorvessaKeyFigures, "lblOpen2");
  lblClose2 = MakeLabel(pnlNorvessaKeyFigures, "lblClose2");
  lblChange2 = MakeLabel(pnlNorvessaKeyFigures, "lblChange2");
  lblPercent2 = MakeLabel(pnlNorvessaKeyFigures, "lblPercent2");
  lblVolume = MakeLabel(pnlNorvessaKeyFigures, "lblVolume");
  TodaysChangeImage = MakeLabel(pnlNorvessaKeyFigures, "TodaysChangeImage");
  for (const char* c : {"Open", "Last", "Today's Change", "Volume"}) nk->addWidget(MakeLabel(pnlNorvessaKeyFigures, nullptr, c));
  for (QLabel* l : {lblOpen2, lblClose2, lblChange2, lblPercent2, lblVolume, TodaysChangeImage}) nk->addWidget(l);
  pnlNorvessaKeyFigures->hide();
  b->addWidget(pnlNorvessaKeyFigures);

  connect(sPageControl, &QTabBar::currentChanged, this, [this] { TabChange(); });
  connect(PriceChartFrame, &TFundamentalChartFrame::ChartClicked, this, [this] { ChartClicked(); });

  imgUp->hide();
  imgDown->hide();
  if (sorvane_) {
    AddSymbolByParts(" DOW ", "INDU", "DOW", 1, "CBOT", "");
    AddSymbolByParts(" NASDAQ ", "COMPQ", "NASDAQ", 1, "NASD", "");
    AddSymbolByParts(" S&P 500 ", "SPX", "S&P 500", 1, "CBOE", "");
    ArrangeBottom();
    return;
  }
  AddSymbolByParts("DOW", "INDU", "DOW", 1, "CBOT", "");
  AddSymbolByParts("NASD", "NDX", "NASD", 1, "CBOE", "");
  AddSymbolByParts("S&P 500", "SPX", "S&P 500", 1, "CBOE", "");
  marketWrap_ = std::make_unique<TMarketWrapItemList>();
  marketWrap_->OnChange = [this] { TabChange(); };
  ArrangeBottom();
  // The first tab is drawn now rather than at the first market-wrap change.
  TabChange();
}

TFrameKeyChart::~TFrameKeyChart() {
  if (marketWrap_) marketWrap_->OnChange = nullptr;
}

void TFrameKeyChart::AddSymbol(const std::string& Caption, TSymbolRec Record, const std::string& Hint,
                               const std::string& Instrument) {
  if (!Instrument.empty()) Record.Instrument = Instrument;
  // The summary page's captions bring their own blanks.
  const std::string pad = sorvane_ ? "" : " ";
  entries_.push_back({pad + Caption + pad, Record, Hint});
  {
    const QSignalBlocker quiet(sPageControl);
    const int at = sPageControl->addTab(QString::fromStdString(pad + TabCaption(Caption) + pad));
    sPageControl->setTabToolTip(at, QString::fromStdString(Hint.empty() ? Caption : Hint));
  }
  if (current_.Symbol.empty()) {
    {
      const QSignalBlocker quiet(sPageControl);
      sPageControl->setCurrentIndex(0);
    }
    TabChange();
  }
}

void TFrameKeyChart::AddSymbolByParts(const std::string& Caption, const std::string& Code, const std::string& Hint,
                                      std::int32_t Occurrence, const std::string& Exchange,
                                      const std::string& Instrument) {
  TSymbolRec rec;
  KeyToSymbolRec(Code + ";" + Exchange + ";" + std::to_string(Occurrence), rec);
  AddSymbol(Caption, rec, Hint, Instrument);
}

void TFrameKeyChart::ClearSymbols() {
  const QSignalBlocker quiet(sPageControl);
  while (sPageControl->count() > 0) sPageControl->removeTab(0);
  entries_.clear();
}

bool TFrameKeyChart::HasSymbol(const TSymbolRec& Record) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const TEntitledSymbolRec& e) { return SameSymbol(e.Symbol, Record); });
}

void TFrameKeyChart::TabChange() {
  if (!marketWrap_ && !sorvane_) return;
  const int active = sPageControl->currentIndex();
  const std::string market = active >= 0 && active < static_cast<int>(entries_.size())
                                 ? Trimmed(entries_[static_cast<std::size_t>(active)].Caption)
                                 : std::string();
  int panel = 0;
  for (const TMarketWrapItem& item : marketWrap_ ? marketWrap_->Items : std::vector<TMarketWrapItem>{}) {
    if (panel >= 4) break;
    if (market.empty() || !SameText(item.Market, market)) continue;
    pnlItem[panel]->show();
    lblItemCaption[panel]->setText(QString::fromStdString(item.Caption));
    lblItemClose[panel]->setText(QString::fromStdString(FormatFloat("0.0", item.Close) + " "));
    lblItemMove[panel]->setText(QString::fromStdString(" " + FormatFloat("0.0", item.Change) + "%"));
    const char* colour = item.Direction == 1 ? "#FF0000" : item.Direction == 2 ? "#008000" : "#000000";
    lblItemMove[panel]->setStyleSheet(QString("color: %1;").arg(colour));
    ShowMovePicture(imgItem[panel], item.Direction == 1 ? "MOVE_DOWN" : item.Direction == 2 ? "MOVE_UP" : "MOVE_NONE");
    ++panel;
  }
  sPageControl->setToolTip(active >= 0 ? sPageControl->tabToolTip(active) : QString());
  LoadActiveTab();
}

void TFrameKeyChart::LoadActiveTab() {
  const int active = sPageControl->currentIndex();
  if (active < 0 || active >= static_cast<int>(entries_.size())) {
    PriceChartFrame->ClearSeries();
    PriceChartFrame->SetTitle("");
    if (entries_.empty()) PriceChartFrame->SetNoDataReason("Choose a security to chart it.");
    ClearKeyFigures();
    return;
  }
  current_ = entries_[static_cast<std::size_t>(active)].Symbol;
  LoadChart();
}

void TFrameKeyChart::ClearKeyFigures() {
  for (QLabel* l : {lblClose, lblOpen, lblChange, lblPercent, lblOpen2, lblClose2, lblChange2, lblPercent2, lblVolume})
    l->clear();
  imgUp->hide();
  imgDown->hide();
}

void TFrameKeyChart::LoadChart() {
  PriceChartFrame->ClearSeries();
  PriceChartFrame->SetLeftAxisAutomatic();
  PriceChartFrame->SetTitle("");
  PriceChartFrame->setToolTip(QString());
  if (current_.Symbol.empty()) return;
  if (!TSecurityServices::SymbolExists(current_)) {
    PriceChartFrame->SetNoDataReason(current_.Symbol + " is not in the symbols database: download the data or add it.");
    return;
  }
  bool requested = false;
  if (sorvane_) {
    // A security found before is looked up again without the up-to-date check.
    const bool same = security_ && securitySymbol_.Symbol == current_.Symbol && securitySymbol_.Exchange == current_.Exchange;
    security_ = TSecurityServices::GetSecurity(current_, requested, same ? 1 : 0, kPeriodDaily);
    securitySymbol_ = current_;
    if (!security_ && !requested) PriceChartFrame->SetNoDataReason("No prices of " + current_.Symbol + " in the local database.");
    if (!security_ || requested) return;
  } else if (!security_ || securitySymbol_.Symbol != current_.Symbol || securitySymbol_.Exchange != current_.Exchange) {
    security_ = TSecurityServices::GetSecurity(current_, requested, 0, kPeriodDaily);
    securitySymbol_ = current_;
  }
  if (!security_) {
    if (!requested) PriceChartFrame->SetNoDataReason("No prices of " + current_.Symbol + " in the local database.");
    return;
  }
  SetLoading(requested);
  if (requested) return;
  const TDateTime today = KeyChartToday();
  const std::vector<TKeyBar> bars = ReadKeyBars(security_, std::max(today - 365, security_->GetFirstDate()), today);
  TMIVOChartValueList points;
  std::string last;
  for (const TKeyBar& bar : bars) {
    std::string label = FormatDateTime(MonthOf(bar.Date) == 1 ? "yy" : "mmm", bar.Date);
    if (label == last) label.clear();
    else last = label;
    points.push_back({"Custom", label, bar.Close, kWhite, false});
  }
  ClearKeyFigures();
  if (sorvane_) {
    if (!bars.empty()) {
      // A live quote of a later day than the last record supplies the day's figures.
      TQuote quote(current_);
      const TKeyBar& day = bars.back();
      if (quote.RefreshFromRemoteData() && std::trunc(quote.GetValue(qvTradeDateTime)) != std::trunc(day.Date))
        ShowFigures(quote.GetValue(qvOpen), quote.GetValue(qvLast), day.Close, 0);
      else
        ShowFigures(day.Open, day.Close, bars.size() >= 2 ? bars[bars.size() - 2].Close : 0, 0);
    }
    ShowPoints(points, "");
    return;
  }
  if (!bars.empty()) {
    const TKeyBar& day = bars.back();
    if (day.Open > 0 && day.Close > 0) {
      for (QLabel* l : {lblOpen, lblOpen2}) l->setText(QString::fromStdString(FormatFloat("0.00", day.Open)));
      for (QLabel* l : {lblClose, lblClose2}) l->setText(QString::fromStdString(FormatFloat("0.00", day.Close)));
      lblVolume->setText(QString::number(static_cast<qint64>(day.Volume)));
    }
    if (bars.size() >= 2) {
      const double previous = bars[bars.size() - 2].Close;
      if (previous > 0 && day.Close > 0) {
        const double change = day.Close - previous, percent = change / previous * 100;
        for (QLabel* l : {lblChange, lblChange2}) l->setText(QString::fromStdString(FormatFloat("0.00", change)));
        for (QLabel* l : {lblPercent, lblPercent2})
          l->setText(QString::fromStdString(FormatFloat("0.00", percent) + "%"));
        ShowMovePicture(TodaysChangeImage, change < 0 ? "MOVE_DOWN" : change == 0 ? "MOVE_NONE" : "MOVE_UP");
        (change < 0 ? imgDown : imgUp)->show();
      }
    }
  }
  std::string title;
  TSecurityServices::GetSymbolRecDescription(current_, title);
  if (title.empty()) title = current_.Symbol;
  ShowPoints(points, title);
}

void TFrameKeyChart::ShowPoints(const TMIVOChartValueList& Points, const std::string& Title) {
  PriceChartFrame->SetValues(Points, Title);
  if (!PriceChartFrame->HasActiveSeries())
    PriceChartFrame->SetNoDataReason("No prices of the last year in the local database.");
}

void TFrameKeyChart::ShowFigures(double Open, double Close, double Previous, double /*Volume*/) {
  if (Open > 0 && Close > 0) {
    lblOpen->setText(QString::number(Open));
    lblClose->setText(QString::number(Close));
  }
  if (Previous > 0 && Close > 0) {
    const double change = Close - Previous, percent = change / Previous * 100;
    lblChange->setText(QString::fromStdString(FormatFloat("0.00", change)));
    lblPercent->setText(QString::fromStdString(FormatFloat("0.00", percent) + "%"));
    (change < 0 ? imgDown : imgUp)->show();
  }
}

void TFrameKeyChart::Update(std::int32_t Kind, const std::string& Data) {
  if (Kind != 60 && Kind != 62 && Kind != 66) return;
  TSymbolRec rec;
  KeyToSymbolRec(Data, rec);
  const bool mine = !current_.Symbol.empty() && SameSymbol(rec, current_);
  SetLoading(false);
  if (Kind == 66) {
    if (mine) ClearSymbolRec(current_);
    return;
  }
  if (mine) LoadChart();
}

void TFrameKeyChart::SetLoading(bool Loading) {
  if (Loading && !loading_) {
    loading_ = new TfraLoadingAnimation(this);
    loading_->Start();
  } else if (!Loading && loading_) {
    delete loading_;
    loading_ = nullptr;
  }
}

void TFrameKeyChart::ArrangeBottom() {
  pnlKeyFigures->setVisible(showKeyFigures_);
  pnlMarketWrap->setVisible(showMarketWrap_);
  pnlNorvessaKeyFigures->hide();
  pnlBottom->setFixedHeight((showMarketWrap_ ? kMarketWrapHeight : 0) + (showKeyFigures_ ? kKeyFiguresHeight : 0));
}

void TFrameKeyChart::SetShowMarketWrap(bool Show) {
  showMarketWrap_ = Show;
  ArrangeBottom();
  if (Show && marketWrap_) marketWrap_->Refresh();
}

void TFrameKeyChart::SetShowKeyFigures(bool Show) {
  showKeyFigures_ = Show;
  ArrangeBottom();
}

void TFrameKeyChart::SetShowTabs(bool Show) {
  showTabs_ = Show;
  sPageControl->setVisible(Show);
}

void TFrameKeyChart::ChartClicked() {
  if (!sorvane_ && !PriceChartFrame->HasActiveSeries()) return;
  if (OnChartClick && !sorvane_) {
    OnChartClick(current_);
    return;
  }
  TGlobalForms::OpenChart(current_, "", KelvarnSettings()->GetDefaultChartTemplate(),
                          KelvarnSettings()->GetDefaultChartType(), "", 0, -1, nullptr, -1, 0, 0);
}

bool TFrameKeyChart::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == sPageControl && Event->type() == QEvent::MouseMove && HoverSwitching) {
    const int at = sPageControl->tabAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
    if (at >= 0 && at != sPageControl->currentIndex()) sPageControl->setCurrentIndex(at);
  }
  return QWidget::eventFilter(Watched, Event);
}

TSorvaneKeyChartFrame::TSorvaneKeyChartFrame(QWidget* Parent) : TFrameKeyChart(Parent, true) {
  RemoteData()->Attach(this);
}

TSorvaneKeyChartFrame::~TSorvaneKeyChartFrame() { RemoteData()->Detach(this); }

}  // namespace mivo
