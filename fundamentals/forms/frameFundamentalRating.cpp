#include "fundamentals/forms/frameFundamentalRating.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "fundamentals/FundamentalExpertGroups.h"
#include "fundamentals/forms/FundamentalGridModel.h"
#include "platform/qt/SystemColors.h"

namespace mivo {

namespace {
constexpr TColor kBarColor = 9337706;
constexpr TColor kLinkColor = 11495502;
}  // namespace

// ---- Gauge

// The dial (our own picture: a half ring from red through amber to green)
// and the needle.
class TFundamentalExpertGroupFrame::TCompass : public QWidget {
public:
  explicit TCompass(TFundamentalExpertGroupFrame* Owner) : QWidget(Owner), owner_(Owner) {
    setObjectName("Compass");
    setCursor(Qt::PointingHandCursor);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double r = std::min(width() / 2.0, static_cast<double>(height())) - 3;
    const QPointF centre(width() / 2.0, height() - 2);
    const QRectF ring(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    const QColor bands[3] = {QColor(214, 72, 60), QColor(240, 180, 40), QColor(70, 170, 80)};
    for (int i = 0; i < 3; ++i) {
      p.setPen(QPen(bands[i], std::max(3.0, r / 4), Qt::SolidLine, Qt::FlatCap));
      p.drawArc(ring.adjusted(r / 8, r / 8, -r / 8, -r / 8), (180 - 60 * i) * 16, -60 * 16);
    }
    // Heading 0 points up, clockwise: 270 left, 90 right.
    const double a = (owner_->heading_ % 360) * M_PI / 180.0;
    const QPointF tip(centre.x() + std::sin(a) * (r - 2), centre.y() - std::cos(a) * (r - 2));
    const QPointF side(std::cos(a) * 3, std::sin(a) * 3);
    QPainterPath needle;
    needle.moveTo(tip);
    needle.lineTo(centre + side);
    needle.lineTo(centre - side);
    needle.closeSubpath();
    p.fillPath(needle, QColor(40, 40, 40));
    p.setBrush(QColor(90, 90, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, 4, 4);
  }

private:
  TFundamentalExpertGroupFrame* owner_;
};

TFundamentalExpertGroupFrame::TFundamentalExpertGroupFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName("TFundamentalExpertGroupFrame");
  setFixedSize(90, 85);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  pnlHeader_ = new QLabel(this);
  pnlHeader_->setObjectName("pnlHeader");
  pnlHeader_->setAlignment(Qt::AlignCenter);
  pnlHeader_->setCursor(Qt::PointingHandCursor);
  QFont small = pnlHeader_->font();
  small.setPointSizeF(small.pointSizeF() * 0.8);  // "Growth Investor" fits the 90 pixels
  pnlHeader_->setFont(small);
  Compass_ = new TCompass(this);
  pnlFooter_ = new QLabel(this);
  pnlFooter_->setObjectName("pnlFooter");
  pnlFooter_->setAlignment(Qt::AlignCenter);
  v->addWidget(pnlHeader_);
  v->addWidget(Compass_, 1);
  v->addWidget(pnlFooter_);
  pnlHeader_->installEventFilter(this);
  Compass_->installEventFilter(this);
  SetNoRatings();
}

void TFundamentalExpertGroupFrame::SetCaption(const std::string& Text) {
  pnlHeader_->setText(QString::fromStdString(Text));
  SetNoRatings();
  SetSelected(false);
}

// No average received is not an average of 0: the footer says so.
void TFundamentalExpertGroupFrame::SetNoRatings() {
  SetPercent(0);
  pnlFooter_->setText("No ratings");
  pnlFooter_->setToolTip("The experts' ratings come with the fundamental data of the data service.");
}

void TFundamentalExpertGroupFrame::SetPercent(double Value) {
  const TExpertGaugeReading reading = ExpertGaugeReading(Value, ShowPercentSign);
  percent_ = reading.Percent;
  pnlFooter_->setToolTip(QString());
  heading_ = reading.Heading;
  pnlFooter_->setText(QString::fromStdString(reading.Text));
  Compass_->update();
}

void TFundamentalExpertGroupFrame::SetSelected(bool Value) {
  selected_ = Value;
  QFont f = pnlHeader_->font();
  f.setUnderline(Value);
  pnlHeader_->setFont(f);
  if (Value && OnSelect) OnSelect(this);
}

std::string TFundamentalExpertGroupFrame::FooterText() const { return pnlFooter_->text().toStdString(); }
std::string TFundamentalExpertGroupFrame::HeaderText() const { return pnlHeader_->text().toStdString(); }

bool TFundamentalExpertGroupFrame::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonRelease && (Watched == pnlHeader_ || Watched == Compass_)) {
    SetSelected(true);
    return true;
  }
  return QWidget::eventFilter(Watched, Event);
}

// ---- Score bar

void TScoreBarDelegate::DrawScoreBar(QPainter& Painter, const QRect& Cell, const QColor& Background, double Score) {
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing, false);
  Painter.fillRect(Cell, Background);
  const QRect box = Cell.adjusted(1, 5, -1, -5);
  if (box.width() < 2 || box.height() < 2) {
    Painter.restore();
    return;
  }
  const QColor frame = platform::ToQColor(kBarColor);
  Painter.fillRect(box, Qt::white);
  Painter.setPen(frame);
  Painter.drawRect(box.adjusted(0, 0, -1, -1));
  const QRect inner = box.adjusted(1 + 2, 1 + 1, -1 - 2, -1 - 2);
  if (Score >= 1 && inner.width() > 0 && inner.height() > 0) {
    const int width = static_cast<int>(std::trunc(inner.width() * std::min(Score, 100.0) / 100.0));
    for (int x = 0; x < width; ++x) {
      // Each column mixes white and the bar colour at its share of the bar.
      const double share = width > 1 ? std::round(100.0 * x / (width - 1)) / 100.0 : 1.0;
      const QColor c(static_cast<int>(std::lround(255 + (frame.red() - 255) * share)),
                     static_cast<int>(std::lround(255 + (frame.green() - 255) * share)),
                     static_cast<int>(std::lround(255 + (frame.blue() - 255) * share)));
      Painter.setPen(c);
      Painter.drawLine(inner.left() + x, inner.top(), inner.left() + x, inner.bottom());
    }
  }
  Painter.restore();
}

void TScoreBarDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  const bool selected = Option.state & QStyle::State_Selected;
  const QColor background = selected ? Option.palette.highlight().color() : Option.palette.base().color();
  DrawScoreBar(*Painter, Option.rect, background, Index.data(Qt::UserRole).toDouble());
}

// ---- Frame

TFundamentalRatingFrame::TFundamentalRatingFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName("TFundamentalRatingFrame");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  pnlExpertGroup_ = new QWidget(this);
  pnlExpertGroup_->setObjectName("pnlExpertGroup");
  pnlExpertGroup_->setFixedHeight(85);
  pnlExpertGroup_->setMinimumWidth(264);
  pnlExpertGroup_->installEventFilter(this);
  const char* names[3] = {"FundamentalGrowthExpertFrame", "FundamentalValueExpertFrame",
                          "FundamentalIncomeExpertFrame"};
  for (std::size_t i = 0; i < 3; ++i) {
    gauges_[i] = new TFundamentalExpertGroupFrame(pnlExpertGroup_);
    gauges_[i]->setObjectName(names[i]);
    gauges_[i]->setProperty("Tag", static_cast<int>(i + 1));
  }
  v->addWidget(pnlExpertGroup_);
  lblRatingMode_ = new QLabel(this);
  lblRatingMode_->setObjectName("lblRatingMode");
  lblRatingMode_->setCursor(Qt::PointingHandCursor);
  lblRatingMode_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblRatingMode_->installEventFilter(this);
  pages_ = new QStackedWidget(this);
  auto* tsExpert = new QWidget(pages_);
  tsExpert->setObjectName("tsExpert");
  auto* tsGuest = new QWidget(pages_);
  tsGuest->setObjectName("tsGuest");
  (new QVBoxLayout(tsExpert))->setContentsMargins(0, 0, 0, 0);
  (new QVBoxLayout(tsGuest))->setContentsMargins(0, 0, 0, 0);
  grdMarksView_ = MakeGrid("grdMarksView", ratingModel_, &RatingData_);
  grdGuestScoreView_ = MakeGrid("grdGuestScoreView", guestModel_, &mdGuestScore_);
  tsExpert->layout()->addWidget(grdMarksView_);
  tsGuest->layout()->addWidget(grdGuestScoreView_);
  pages_->addWidget(tsExpert);
  pages_->addWidget(tsGuest);
  v->addWidget(pages_, 1);
  v->addWidget(lblRatingMode_);
  // The link starts on the experts list.
  viewMode_ = 1;
  lblRatingModeClick();
  SetCompactMode(0);
}

QTableView* CreateScoreGrid(QWidget* Parent, const char* Name, TMemoryDataModel*& Model, const TMemoryData* Table) {
  auto* grid = new QTableView(Parent);
  grid->setObjectName(Name);
  Model = new TMemoryDataModel(grid);
  auto score = [](const TMemoryData& T, int Row) { return T.FieldIndex("Score") >= 0 ? T.AsFloat(Row, "Score") : 0.0; };
  Model->SetColumns({
      {"", "", [](const TMemoryData&, int, int Role) -> QVariant {
         if (Role == Qt::DecorationRole) return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
         return {};
       }},
      {"Author", "Author", {}},
      {"Score", "", [score](const TMemoryData& T, int Row, int Role) -> QVariant {
         if (Role == Qt::UserRole) return score(T, Row);
         if (Role == Qt::DisplayRole) return QString();
         return {};
       }},
      {"Score", "Score", [](const TMemoryData& T, int Row, int Role) -> QVariant {
         if (Role == Qt::DisplayRole) return QString::fromStdString(FieldText(T.Value(Row, "Score")) + "%");
         if (Role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
         return {};
       }},
      {"AnalysisId", "AnalysisId", {}, true},
  });
  Model->SetTable(Table);
  grid->setModel(Model);
  grid->setItemDelegateForColumn(TFundamentalRatingFrame::kBarColumn, new TScoreBarDelegate(grid));
  grid->setItemDelegateForColumn(3, new TSelectedFontDelegate(true, false, grid));
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->hide();
  grid->setShowGrid(false);
  grid->setColumnHidden(4, true);
  grid->setColumnWidth(0, 22);
  grid->setColumnWidth(1, 140);
  grid->setColumnWidth(3, 48);
  grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  return grid;
}

int FocusedAnalysisOf(QTableView* Grid) {
  auto* model = static_cast<TMemoryDataModel*>(Grid->model());
  const TMemoryData* table = model->Table();
  const int row = model->TableRow(Grid->currentIndex().row());
  if (!table || row < 0 || table->FieldIndex("AnalysisId") < 0 || table->IsNull(row, "AnalysisId")) return -1;
  return table->AsInteger(row, "AnalysisId");
}

QTableView* TFundamentalRatingFrame::MakeGrid(const char* Name, TMemoryDataModel*& Model, const TMemoryData* Table) {
  QTableView* grid = CreateScoreGrid(this, Name, Model, Table);
  TMemoryDataModel* model = Model;
  connect(grid, &QTableView::clicked, this, [this, grid, model](const QModelIndex& Index) {
    const int tag = Index.column() == kInfoColumn ? 1 : Index.column() == kBarColumn ? 2 : 0;
    if (OnCellClick) OnCellClick(grid, model->TableRow(Index.row()), tag);
  });
  return grid;
}

TFundamentalExpertGroupFrame* TFundamentalRatingFrame::Gauge(int Tag) const {
  return Tag >= 1 && Tag <= 3 ? gauges_[static_cast<std::size_t>(Tag - 1)] : nullptr;
}

void TFundamentalRatingFrame::SetCompactMode(int Mode) {
  compactMode_ = Mode;
  pnlExpertGroup_->setVisible(Mode != 1);
  if (Mode == 1) return;
  for (std::size_t i = 0; i < 3; ++i) {
    gauges_[i]->OnSelect = nullptr;
    gauges_[i]->SetCaption(kExpertGroupCaptions[i]);
    gauges_[i]->OnSelect = [this](TFundamentalExpertGroupFrame* g) { GaugeSelected(g); };
  }
}

void TFundamentalRatingFrame::GaugeSelected(TFundamentalExpertGroupFrame* Gauge) {
  for (TFundamentalExpertGroupFrame* g : gauges_)
    if (g != Gauge && g->Selected()) {
      auto keep = std::move(g->OnSelect);
      g->SetSelected(false);
      g->OnSelect = std::move(keep);
      break;
    }
  if (viewMode_ != 0) lblRatingModeClick();
  const int tag = Gauge->property("Tag").toInt();
  if (tag != selectedGroup_) {
    selectedGroup_ = tag;
    if (OnGroupSelected) OnGroupSelected(this, tag);
  }
}

void TFundamentalRatingFrame::SetRatingData(const TMemoryData& Table) {
  RatingData_ = Table;
  ratingModel_->SetTable(&RatingData_);
  if (RatingData_.RecordCount() > 0) grdMarksView_->selectRow(0);
}

void TFundamentalRatingFrame::SetGuestData(const TMemoryData& Table) {
  mdGuestScore_ = Table;
  guestModel_->SetTable(&mdGuestScore_);
  if (mdGuestScore_.RecordCount() > 0) grdGuestScoreView_->selectRow(0);
}

void TFundamentalRatingFrame::SetGroupAverages(const TMemoryData& Table) {
  for (TFundamentalExpertGroupFrame* g : gauges_) g->SetNoRatings();
  if (Table.FieldIndex("GroupId") < 0 || Table.FieldIndex("Average") < 0) return;
  for (int r = 0; r < Table.RecordCount(); ++r)
    if (TFundamentalExpertGroupFrame* g = Gauge(Table.AsInteger(r, "GroupId"))) g->SetPercent(Table.AsFloat(r, "Average"));
}

void TFundamentalRatingFrame::ResetGauges(bool Flag) {
  if (!Flag) return;
  for (TFundamentalExpertGroupFrame* g : gauges_) g->SetNoRatings();
}

void TFundamentalRatingFrame::lblRatingModeClick() {
  QPalette p = lblRatingMode_->palette();
  if (viewMode_ == 0) {
    viewMode_ = 1;
    pages_->setCurrentIndex(1);
    lblRatingMode_->setText("View Special Guests <<");
    p.setColor(QPalette::WindowText, QColor(128, 0, 0));
  } else {
    viewMode_ = 0;
    pages_->setCurrentIndex(0);
    lblRatingMode_->setText("View Special Guests >>");
    p.setColor(QPalette::WindowText, platform::ToQColor(kLinkColor));
  }
  lblRatingMode_->setPalette(p);
  QApplication::processEvents();
}

int TFundamentalRatingFrame::FocusedAnalysis() const {
  return FocusedAnalysisOf(viewMode_ == 0 ? grdMarksView_ : grdGuestScoreView_);
}

void TFundamentalRatingFrame::ArrangeGauges() {
  // Thirds of the panel, the last taking the rest; each gauge centred in its third.
  const int w = pnlExpertGroup_->width(), third = w / 3;
  for (int i = 0; i < 3; ++i) {
    const int left = third * i, width = i == 2 ? w - left : third;
    gauges_[static_cast<std::size_t>(i)]->move(left + (width - 90) / 2, 0);
  }
}

bool TFundamentalRatingFrame::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == lblRatingMode_ && Event->type() == QEvent::MouseButtonRelease) {
    lblRatingModeClick();
    return true;
  }
  if (Watched == pnlExpertGroup_ && Event->type() == QEvent::Resize) ArrangeGauges();
  return QWidget::eventFilter(Watched, Event);
}

}  // namespace mivo
