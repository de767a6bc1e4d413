#include "research/forms/SquareOf9Calculator.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupForm.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/SeriesData.h"
#include "core/VKTDataClasses.h"
#include "drawingtools/SunPosition.h"
#include "hilites/TurningPointHiLite.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/DrawingUtils.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

namespace {
constexpr int kFirstRingDay = 81, kLastRingDay = 446;
constexpr const char* kTitle = "Square of 9 Calculator";
}  // namespace

TSquareOf9Calculator::TSquareOf9Calculator(QWidget* Owner)
    : QWidget(Owner),
      Colours(DefaultSquareColours()),
      Series_(std::make_unique<TSeriesData>()),
      HiLite_(std::make_unique<TTurningPointHiLite>()) {
  setObjectName("SquareOf9Calculator1");
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_OpaquePaintEvent);
  for (int level = 0; level < 3; ++level) HiLite_->Levels[level].Visible = true;
  try {
    for (int t = kFirstRingDay; t <= kLastRingDay; ++t)
      Longitude_[t - kFirstRingDay] = RoundHalfEven(SunLongitude(t));
    HaveLongitudes_ = true;
  } catch (const std::exception&) {
    HaveLongitudes_ = false;  // no ephemeris: the ring is left out
  }
}

TSquareOf9Calculator::~TSquareOf9Calculator() = default;

int TSquareOf9Calculator::RingDegree(int Day) const {
  const int l = Longitude_[Day - kFirstRingDay];
  return BullDates ? BullWheelDegree(l) : BearWheelDegree(l);
}

void TSquareOf9Calculator::SetSecurity(TVKTSecurity* Security) {
  Series_ = std::make_unique<TSeriesData>();
  if (Security) Security->FillSeriesData(*Series_);
  HiLite_->SetSeriesData(Series_.get());
  HiLite_->Recalculate();
  RebuildMarks();
}

void TSquareOf9Calculator::RebuildMarks() {
  RebuildSquareOf9Marks(HiLite_->GetDisplayData(), SquareOf9Multiplier(DecimalPlaces, DecimalDirection), Marks_);
}

void TSquareOf9Calculator::Redraw() {
  RenderBitmap();
  update();
}

void TSquareOf9Calculator::RebuildAndRedraw() {
  RebuildMarks();
  Redraw();
}

void TSquareOf9Calculator::RenderBitmap() {
  Bitmap_ = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB888);
  Bitmap_.fill(Qt::white);
  platform::TCanvas c(&Bitmap_);
  c.Font.SetName("Tahoma");
  c.Font.SetSize(FontSize);
  c.Font.SetColor(clBlack);
  const int cell = RoundHalfEven(c.TextWidth(std::to_string(MaximumValue)) * 1.25);
  const int h = cell / 2;
  const int halfText = c.TextHeight("A") / 2;
  Centre_ = {width() / 2 + PanX, height() / 2 + PanY};
  c.Pen = platform::TPen{};
  c.Brush.Style = platform::bsClear;
  int extent = 0;
  const auto spiral = SquareOf9Spiral(MaximumValue);
  for (std::size_t i = 0; i < spiral.size(); ++i) {
    const long long n = static_cast<long long>(i) + 1;
    const int x = Centre_.X + spiral[i].X * cell, y = Centre_.Y + spiral[i].Y * cell;
    c.Brush.Style = platform::bsClear;
    c.Rectangle(x - h - 1, y - h - 1, x + h + 1, y + h + 1);
    auto it = Marks_.find(n);
    if (it != Marks_.end()) {
      const std::uint8_t f = it->second;
      const bool shown[3] = {PrimaryVisible, SecondaryVisible, TertiaryVisible};
      for (int level = 0; level < 3; ++level)
        if (shown[level] && (f & (1 << level))) {
          c.Brush.Style = platform::bsSolid;
          c.Brush.Color = (f & kNineHigh) ? Colours[level].High : Colours[level].Low;
          c.FillRect({x - h - 1, y - h - 1, x + h, y + h});
          break;
        }
    }
    c.Brush.Style = platform::bsClear;
    const std::string text = std::to_string(n);
    c.TextOut(x - c.TextWidth(text) / 2, y - halfText, text);
    extent = std::max({extent, std::abs(Centre_.X - (x - h - 1)), std::abs(x + h + 1 - Centre_.X)});
  }
  Radius_ = RoundHalfEven(std::sqrt(2.0 * extent * extent));

  for (const TOverlayLine& l : SquareOf9OverlayLines()) {
    c.Pen = l.Width > 1 ? platform::CreateStyledPen(l.Width, l.Colour, l.Dashed ? 1 : 0)
                        : platform::TPen{l.Colour, 1, l.Dashed ? platform::psDash : platform::psSolid};
    const TSquarePoint p = WheelPoint(Centre_, Radius_, l.Angle, Rotation);
    c.MoveTo(Centre_.X, Centre_.Y);
    c.LineTo(p.X, p.Y);
  }
  const auto polygon = [&](auto Angles, TColor Colour) {
    std::vector<TPoint> points;
    for (int a : Angles) {
      const TSquarePoint p = WheelPoint(Centre_, Radius_, a, Rotation);
      points.push_back({p.X, p.Y});
    }
    points.push_back(points.front());
    c.Pen = platform::TPen{Colour, 1, platform::psSolid};
    c.Polyline(points);
  };
  polygon(kSquareOf9SquareAngles, clBlue);
  polygon(kSquareOf9TriangleAngles, clGreen);

  const TColor ring = BullDates ? clGreen : clRed;
  c.Pen = platform::TPen{ring, 1, platform::psSolid};
  c.Brush.Style = platform::bsClear;
  c.Ellipse(Centre_.X - Radius_, Centre_.Y - Radius_, Centre_.X + Radius_, Centre_.Y + Radius_);
  if (!HaveLongitudes_) return;
  for (int t = kFirstRingDay; t <= kLastRingDay; ++t) {
    const int w = RingDegree(t);
    const TRingTick tick = SquareOf9RingTick(w);
    const TSquarePoint P = WheelPoint(Centre_, Radius_, w);
    const TSquarePoint Q = WheelPoint(Centre_, Radius_ + tick.Length, w);
    c.Pen = platform::TPen{ring, 2, platform::psSolid};
    c.MoveTo(P.X, P.Y);
    c.LineTo(Q.X, Q.Y);
    if (!tick.Labelled) continue;
    c.Font.SetSize(tick.FontSize);
    c.Font.SetStyle(tick.Bold ? platform::fsBold : 0u);
    const std::string label = FormatDateTime(tick.MonthDay ? "mmm d" : "d", t);
    const TSquarePoint at = SquareOf9LabelAt(w, P, Q, c.TextWidth(label), c.TextHeight("A"));
    c.TextOut(at.X, at.Y, label);
  }
}

void TSquareOf9Calculator::paintEvent(QPaintEvent*) {
  if (Bitmap_.size() != size()) RenderBitmap();
  QPainter p(this);
  p.drawImage(0, 0, Bitmap_);
}

void TSquareOf9Calculator::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  if (!window()->isMinimized() && !window()->isMaximized()) RenderBitmap();
}

void TSquareOf9Calculator::mousePressEvent(QMouseEvent* Event) {
  Drag_ = Event->button() == Qt::RightButton ? dmRotating : dmPanning;
  Last_ = Event->position().toPoint();
}

void TSquareOf9Calculator::mouseMoveEvent(QMouseEvent* Event) {
  if (Drag_ == dmNone) return;
  const QPoint at = Event->position().toPoint();
  if (Drag_ == dmRotating) {
    const int dx = at.x() - Last_.x(), dy = at.y() - Last_.y();
    Rotation += (at.x() > width() / 2 + PanX ? 1 : -1) * dy * 0.1;
    Rotation += (at.y() > height() / 2 + PanY ? -1 : 1) * dx * 0.1;
  } else {
    PanX += at.x() - Last_.x();
    PanY += at.y() - Last_.y();
  }
  Last_ = at;
  Redraw();
}

void TSquareOf9Calculator::mouseReleaseEvent(QMouseEvent*) { Drag_ = dmNone; }

// ---- Settings dialog

TfrmSquareOf9CalculatorSettings::TfrmSquareOf9CalculatorSettings(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmSquareOf9CalculatorSettings");
  setWindowTitle("Square of 9 Calculator Settings");
  auto* v = new QVBoxLayout(this);
  auto* group = new QGroupBox(" Settings ", this);
  auto* g = new QVBoxLayout(group);
  Rows = new TTurningPointRows(group);
  g->addWidget(Rows);
  v->addWidget(group);
  v->addLayout(SquareDialogButtons(this, kHelpContext, [this] { accept(); }));
}

// ---- Window

TfrmSquareOf9Calculator::TfrmSquareOf9Calculator(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmSquareOf9Calculator");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar("Default", this);
  bar->setObjectName("tbDefault");
  TGlobalForms::StyleToolbar(bar);  // the program colours
  const char* const letters[] = {"P", "S", "T"};
  LevelButtons_ = AddLevelButtons(
      bar, letters,
      [this] {
        ApplyVisibility();
        Calculator_->Redraw();
      },
      [this] { ShowSettings(); });
  const auto spin = [&](const char* Name, const char* Label, int Minimum, int Maximum, int Value) {
    bar->addWidget(new QLabel(Label, bar));
    auto* box = new QSpinBox(bar);
    box->setObjectName(Name);
    box->setRange(Minimum, Maximum);
    box->setValue(Value);
    bar->addWidget(box);
    return box;
  };
  seMaximum_ = spin("seMaximumValue", "Maximum Value:", 0, 20000, 289);
  seFontSize_ = spin("seFontSize", "Font Size:", 1, 15, 7);
  bar->addWidget(new QLabel("Direction:", bar));
  cboDirection_ = new QComboBox(bar);
  cboDirection_->setObjectName("cboDirection");
  cboDirection_->addItems({"Bull", "Bear"});
  bar->addWidget(cboDirection_);
  seDecimal_ = spin("seAdjustDecimal", "Adjust Decimal:", 0, 4, 0);
  cboDecimalDirection_ = new QComboBox(bar);
  cboDecimalDirection_->setObjectName("cboDecimalDirection");
  cboDecimalDirection_->addItems({"To The Right", "To The Left"});
  cboDecimalDirection_->setEnabled(false);
  bar->addWidget(cboDecimalDirection_);
  v->addWidget(bar);
  Calculator_ = new TSquareOf9Calculator(this);
  v->addWidget(Calculator_, 1);
  Calculator_->MaximumValue = 289;
  Calculator_->PrimaryVisible = true;

  connect(seMaximum_, &QSpinBox::valueChanged, this, [this](int n) {
    Calculator_->MaximumValue = n;
    Calculator_->Redraw();
  });
  connect(seFontSize_, &QSpinBox::valueChanged, this, [this](int n) {
    Calculator_->FontSize = n;
    Calculator_->Redraw();
  });
  connect(cboDirection_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    Calculator_->BullDates = t.toUpper() == "BULL";
    Calculator_->Redraw();
  });
  connect(seDecimal_, &QSpinBox::valueChanged, this, [this](int n) {
    Calculator_->DecimalPlaces = n;
    cboDecimalDirection_->setEnabled(n > 0);
    Calculator_->RebuildAndRedraw();
  });
  connect(cboDecimalDirection_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    Calculator_->DecimalDirection = t.toUpper() == "TO THE RIGHT" ? ddToTheRight : ddToTheLeft;
    Calculator_->RebuildAndRedraw();
  });
  LevelButtons_[0]->setChecked(true);
  setWindowTitle(QString::fromStdString(GetWindowTitle()));
}

void TfrmSquareOf9Calculator::ApplyVisibility() {
  Calculator_->PrimaryVisible = LevelButtons_[0]->isChecked();
  Calculator_->SecondaryVisible = LevelButtons_[1]->isChecked();
  Calculator_->TertiaryVisible = LevelButtons_[2]->isChecked();
}

void TfrmSquareOf9Calculator::closeEvent(QCloseEvent* Event) {
  Notify(2, "");
  setAttribute(Qt::WA_DeleteOnClose);
  TSubjectForm::closeEvent(Event);
}

void TfrmSquareOf9Calculator::SetSecurity(TVKTSecurity* Security) {
  Symbol_ = Security ? Security->GetSymbol() : std::string();
  Calculator_->SetSecurity(Security);
  ApplyVisibility();
  Calculator_->Redraw();
  setWindowTitle(QString::fromStdString(GetWindowTitle()));
}

std::string TfrmSquareOf9Calculator::GetTabCaption() { return Symbol_; }
std::string TfrmSquareOf9Calculator::GetWindowTitle() {
  return !Symbol_.empty() ? std::string(kTitle) + " - " + Symbol_ : std::string(kTitle);
}

void TfrmSquareOf9Calculator::ShowSettings() {
  TfrmSquareOf9CalculatorSettings dialog(this);
  dialog.Rows->SetRows(LevelSettings(LevelButtons_, Calculator_->HiLite(), Calculator_->Colours));
  if (dialog.exec() == QDialog::Accepted) ApplySettings(dialog.Rows->Rows());
}

void TfrmSquareOf9Calculator::ApplySettings(const std::array<TTurningPointRowSetting, 3>& Rows) {
  ApplyLevelSettings(Rows, LevelButtons_, Calculator_->HiLite(), Calculator_->Colours);
  Calculator_->HiLite().Recalculate();
  Calculator_->RebuildMarks();
  ApplyVisibility();
  Calculator_->Redraw();
}

// ---- The command

std::unique_ptr<QDialog> MakeSquareOf9CalculatorDialog(QWidget* Owner) {
  auto dialog = std::make_unique<TfrmSymbolLookup>(Owner);
  TfrmSymbolLookup* d = dialog.get();
  d->setWindowTitle("Enter Symbol");
  d->SetSearchVisible(false);
  QObject::connect(d, &QDialog::accepted, d, [d] {
    TVKTSecurity* security = FindSecurityOrReport(d->GetSymbolRec(), d->GetSymbol());
    if (!security) return;
    TGlobalForms::OpenWindow(0, kTitle, "Square Of 9 Calculator", TGlobalForms::okOpenEx,
                             [&](IOpenedWindow& w) { w.SetSecurity(security); });
  });
  return dialog;
}

void RegisterSquareOf9Calculator() {
  RegisterDialogClass("TfrmSquareOf9CalculatorSymbol", MakeSquareOf9CalculatorDialog);
  TGlobalForms::RegisterWindowClass(kTitle, FormClassOf<TfrmSquareOf9Calculator>("TfrmSquareOf9Calculator"));
}

}  // namespace mivo
