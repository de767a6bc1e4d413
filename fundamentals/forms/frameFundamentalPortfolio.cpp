#include "fundamentals/forms/frameFundamentalPortfolio.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

#include "fundamentals/forms/FundamentalExpertInfoForm.h"
#include "fundamentals/FundamentalPriceChart.h"
#include "fundamentals/forms/frameFundamentalChart.h"
#include "fundamentals/forms/frameFundamentalKeyFigure.h"
#include "fundamentals/forms/frameFundamentalRating.h"
#include "fundamentals/forms/frmFundamentalDetailUnit.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/GlobalForms.h"

namespace mivo {

namespace {

constexpr int kEarningsItem = 2130;
constexpr int kDividendsItem = 2140;
// Windows colour values (0xBBGGRR).
QColor Win(unsigned v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }
const QColor kCaption = Win(0x7E5935);
const unsigned kSegmentColours[TFundamentalPortfolioFrame::kSegments] = {0x9393FF, 0x6496FF, 0x20E0F0, 0x29E784,
                                                                        0x00BB00};

QWidget* Panel(QWidget* Parent, const char* Name, const char* Caption, QWidget* Content, QVBoxLayout** Layout = nullptr) {
  auto* w = new QWidget(Parent);
  w->setObjectName(Name);
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(1);
  if (Caption) {
    auto* header = new QLabel(Caption, w);
    header->setStyleSheet("background:#576675;color:white;");
    l->addWidget(header);
  }
  if (Content) {
    Content->setParent(w);
    l->addWidget(Content, 1);
  }
  if (Layout) *Layout = l;
  return w;
}

void HorizontalGradient(QPainter& P, const QRect& R, const QColor& To) {
  QLinearGradient g(R.topLeft(), R.topRight());
  g.setColorAt(0, Qt::white);
  g.setColorAt(1, To);
  P.fillRect(R, g);
}

// The chart's caption in its top right corner.
void Caption(QPainter& P, const QWidget& Chart, const QString& Text) {
  P.save();
  P.setPen(kCaption);
  const QFontMetrics fm(Chart.font());
  P.setFont(Chart.font());
  P.drawText(Chart.width() - 5 - fm.horizontalAdvance(Text), 5 + fm.ascent(), Text);
  P.restore();
}

class TBrokerMarks : public QWidget {
public:
  TBrokerMarks(TFundamentalPortfolioFrame* Frame, QWidget* Parent) : QWidget(Parent), frame_(Frame) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMinimumHeight(70);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    frame_->PaintBrokerMarks(p, width(), height());
  }

private:
  TFundamentalPortfolioFrame* frame_;
};

}  // namespace

const char* const* const TFundamentalPortfolioFrame::kLabels = kConsensusLabels;

TFundamentalPortfolioFrame::TFundamentalPortfolioFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName("FundamentalPortfolioFrame");
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  pnlLeft_ = new QWidget(this);
  pnlLeft_->setObjectName("pnlLeft");
  auto* lv = new QVBoxLayout(pnlLeft_);
  lv->setContentsMargins(0, 0, 0, 0);
  lv->setSpacing(2);
  FundamentalRatingFrame_ = new TFundamentalRatingFrame;
  FundamentalRatingFrame_->setObjectName("FundamentalRatingFrame");
  lv->addWidget(Panel(pnlLeft_, "pnlExperts", "  Experts Analysis", FundamentalRatingFrame_), 1);
  FundamentalKeyFigureFrame_ = new TFundamentalKeyFigureFrame;
  FundamentalKeyFigureFrame_->setObjectName("FundamentalKeyFigureFrame");
  pnlKeyFigures_ = Panel(pnlLeft_, "pnlKeyFigures", "  Key Figures", FundamentalKeyFigureFrame_);
  lv->addWidget(pnlKeyFigures_);
  QVBoxLayout* bl;
  QWidget* brokers = Panel(pnlLeft_, "pnlBrokers", "  Brokers' recommendations", nullptr, &bl);
  auto* row = new QHBoxLayout;
  BrokerMarks_ = new TBrokerMarks(this, brokers);
  BrokerMarks_->setObjectName("BrokerMarks");
  row->addWidget(BrokerMarks_, 1);
  imgBrokerHelp_ = new QLabel("?", brokers);
  imgBrokerHelp_->setObjectName("imgBrokerHelp");
  imgBrokerHelp_->setToolTip("About the brokers' recommendations");
  imgBrokerHelp_->setCursor(Qt::PointingHandCursor);
  imgBrokerHelp_->setStyleSheet("color:#35597E;font-weight:bold;padding:2px;");
  imgBrokerHelp_->installEventFilter(this);
  row->addWidget(imgBrokerHelp_, 0, Qt::AlignTop);
  bl->addLayout(row);
  lv->addWidget(brokers);
  h->addWidget(pnlLeft_);

  auto* right = new QWidget(this);
  right->setObjectName("pnlRight");
  auto* rv = new QVBoxLayout(right);
  rv->setContentsMargins(0, 0, 0, 0);
  rv->setSpacing(2);
  auto chart = [&](const char* Panel_, const char* Name, TFundamentalChartFrame*& Frame) {
    Frame = new TFundamentalChartFrame;
    Frame->setObjectName(Name);
    Frame->SetLegendVisible(false);  // the caption takes the legend's corner
    return Panel(right, Panel_, nullptr, Frame);
  };
  pnlEarnings_ = chart("pnlEarnings", "EarningsPerShareFrame", EarningsPerShareFrame_);
  pnlPrice_ = chart("pnlPrice", "PriceEarningsRatioFrame", PriceEarningsRatioFrame_);
  pnlDividends_ = chart("pnlDividends", "DividendsFrame", DividendsFrame_);
  rv->addWidget(pnlEarnings_);
  rv->addWidget(pnlPrice_);
  rv->addWidget(pnlDividends_, 1);
  h->addWidget(right, 1);

  EarningsPerShareFrame_->OnAfterDraw = [this](QPainter& P, const TFundamentalChartFrame::TPlotGeometry&) {
    Caption(P, *EarningsPerShareFrame_, "Earnings per Share");
  };
  DividendsFrame_->OnAfterDraw = [this](QPainter& P, const TFundamentalChartFrame::TPlotGeometry&) {
    Caption(P, *DividendsFrame_, "Dividends per Share");
  };
  PriceEarningsRatioFrame_->OnAfterDraw = [this](QPainter& P, const TFundamentalChartFrame::TPlotGeometry&) {
    const auto* s = PriceEarningsRatioFrame_->Series("Custom");
    if (!s || !s->Active || s->Points.empty()) return;
    char text[64];
    std::snprintf(text, sizeof text, "Last close price: %.2f", s->Points.back().Value);
    Caption(P, *PriceEarningsRatioFrame_, text);
  };
  connect(EarningsPerShareFrame_, &TFundamentalChartFrame::ChartClicked, this, [this] { OpenPage(3, kEarningsItem); });
  connect(DividendsFrame_, &TFundamentalChartFrame::ChartClicked, this, [this] { OpenPage(3, kDividendsItem); });
  connect(PriceEarningsRatioFrame_, &TFundamentalChartFrame::ChartClicked, this, [this] {
    if (!data_ || !TSecurityServices::SymbolExists(data_->Symbol)) return;
    TGlobalForms::OpenChart(data_->Symbol, "", KelvarnSettings()->GetDefaultChartTemplate(), "", "", 0, -1, nullptr,
                            -1, 0, 0);
  });
  FundamentalRatingFrame_->OnCellClick = [this](QTableView* Grid, int Row, int Tag) { CellClicked(Grid, Row, Tag); };
}

void TFundamentalPortfolioFrame::SetData(TFundamentalData* Data) {
  data_ = Data;
  FundamentalKeyFigureFrame_->SetData(Data);
  FundamentalRatingFrame_->OnGroupSelected = [this](TFundamentalRatingFrame*, int Group) { GroupChanged(Group); };
  FundamentalRatingFrame_->SetCompactMode(0);
  PriceEarningsRatioFrame_->setToolTip(TFundamentalChartFrame::kHint);
  PriceEarningsRatioFrame_->setCursor(Qt::PointingHandCursor);
  group_ = -1;
  broker_ = TBrokerRec();
}

void TFundamentalPortfolioFrame::GroupChanged(int Group) {
  if (!data_) return;
  group_ = Group;
  LoadGroupScores(Group);
}

void TFundamentalPortfolioFrame::LoadGroupScores(int Group) {
  TMemoryData scores;
  data_->LoadExpertScores(scores, Group);
  FundamentalRatingFrame_->SetRatingData(scores);
}

void TFundamentalPortfolioFrame::Reload() {
  if (!data_) return;
  broker_ = data_->GetBrokerRecommendation();
  if (group_ < 1 || group_ > 3) {
    if (TFundamentalExpertGroupFrame* growth = FundamentalRatingFrame_->Gauge(1)) {
      if (growth->Selected()) GroupChanged(1);  // selecting it again raises nothing
      else growth->SetSelected(true);
    }
  } else {
    LoadGroupScores(group_);
  }
  TMemoryData averages;
  data_->LoadExpertGroupAverages(averages);
  FundamentalRatingFrame_->SetGroupAverages(averages);
  data_->FillChartValues(*EarningsPerShareFrame_, kEarningsItem);
  data_->FillChartValues(*DividendsFrame_, kDividendsItem);
  LoadPriceChart(PriceEarningsRatioFrame_);
  TMemoryData guests;
  data_->LoadGuestExperts(guests);
  FundamentalRatingFrame_->SetGuestData(guests);
  FundamentalKeyFigureFrame_->Reload();
  BrokerMarks_->update();
}

void TFundamentalPortfolioFrame::ClearCharts() {
  EarningsPerShareFrame_->ClearSeries();
  PriceEarningsRatioFrame_->ClearSeries();
  DividendsFrame_->ClearSeries();
}

void TFundamentalPortfolioFrame::LoadPriceChart(TFundamentalChartFrame* Chart) {
  Chart->ClearSeries();
  if (!data_ || data_->Symbol.Symbol.empty()) return;
  bool requested = false;
  TVKTSecurity* security = TSecurityServices::GetSecurity(data_->Symbol, requested, 0, 2);
  if (!security) return;
  const TDateTime today = std::floor(Now());
  const TDateTime start =
      FundamentalPriceChartStart(today, KelvarnSettings()->GetFundYearsToDisplay(), security->GetFirstDate());
  Chart->SetValues(PriceChartValues(*security, start, today), "");
}

int TFundamentalPortfolioFrame::LabelOf(double Consensus) { return ConsensusSegment(Consensus); }

int TFundamentalPortfolioFrame::MarkerX(int Width, double Consensus) {
  return static_cast<int>(std::lround((Width - 12) - ((Width - 12) - 13) * Consensus / 6));
}

void TFundamentalPortfolioFrame::PaintBrokerMarks(QPainter& P, int W, int H) const {
  P.fillRect(0, 0, W, H, palette().window());
  QFont regular = font();
  regular.setBold(false);
  P.setFont(regular);
  if (broker_.RecCon == -1) {
    P.setPen(Qt::black);
    P.drawText(QRect(0, 0, W, H), Qt::AlignCenter, kNoData);
    return;
  }
  P.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath frame;
  frame.addRoundedRect(QRectF(11, 40, W - 21, 15), 5, 5);
  P.setPen(kCaption);
  P.drawPath(frame);
  HorizontalGradient(P, QRect(QPoint(13, 41), QPoint(W - 12, 53)), Win(0x00BB00));
  const int s = static_cast<int>(std::lround((W - 28) / 5.0));
  const int current = LabelOf(broker_.RecCon);
  const QFontMetrics fm(regular);
  for (int i = 0; i < kSegments; ++i) {
    const QRect segment(QPoint(14 + i * s, 41), QPoint(14 + (i + 1) * s, 53));
    HorizontalGradient(P, segment, Win(kSegmentColours[i]));
    P.setPen(i == current ? QColor(Qt::darkRed) : kCaption);
    const int y = i % 2 == 0 ? 18 : 3;
    P.drawText(QRect(segment.left(), y, segment.width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop, kLabels[i]);
  }
  // The marker: a small triangle pointing up at the consensus.
  const int x = MarkerX(W, broker_.RecCon);
  QPainterPath marker;
  marker.moveTo(x, 54);
  marker.lineTo(x - 5, 64);
  marker.lineTo(x + 5, 64);
  marker.closeSubpath();
  P.fillPath(marker, Qt::darkRed);
}

void TFundamentalPortfolioFrame::CellClicked(QTableView* Grid, int Row, int Tag) {
  if (!data_) return;
  const TMemoryData& table =
      Grid == FundamentalRatingFrame_->GuestGrid() ? FundamentalRatingFrame_->GuestData() : FundamentalRatingFrame_->RatingData();
  const int analysis = Row >= 0 && Row < table.RecordCount() ? table.AsInteger(Row, "AnalysisId") : -1;
  if (Tag == 1) {
    if (analysis != -1) TfrmFundamentalExpertInfo::ShowExpert(this, *data_, analysis);
    return;
  }
  OpenPage(1, analysis);
}

void TFundamentalPortfolioFrame::OpenPage(int Page, int Item) {
  if (data_ && TSecurityServices::SymbolExists(data_->Symbol)) OpenFundamentalPage(data_->Symbol, Page, Item);
}

bool TFundamentalPortfolioFrame::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == imgBrokerHelp_ && Event->type() == QEvent::MouseButtonRelease) {
    TfrmFundamentalExpertInfo::ShowBroker(this);
    return true;
  }
  return QWidget::eventFilter(Watched, Event);
}

void TFundamentalPortfolioFrame::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  pnlLeft_->setFixedWidth(width() / 2);
  pnlEarnings_->setFixedHeight(height() / 3);
  pnlPrice_->setFixedHeight(height() / 3);
  pnlKeyFigures_->setFixedHeight(std::max(0, height() - 2 * (height() / 3)));
  BrokerMarks_->update();
}

}  // namespace mivo
