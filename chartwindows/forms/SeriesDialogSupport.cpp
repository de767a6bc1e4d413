#include "chartwindows/forms/SeriesDialogSupport.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QStyle>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "chart/ChartWindow.h"
#include "chart/MIVOCharterMainSeries.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"

namespace mivo {

std::string ScaleUnitText(double Value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", Value);
  std::string s = buffer;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string CheckScaleEdits(const TScaleEdits& e) {
  if (!e.AutoTop && !IsNumericText(e.Top)) return "Please enter a Valid Value for the Scale Top.";
  if (!e.AutoBottom && !IsNumericText(e.Bottom)) return "Please enter a Valid Value for the Scale Bottom.";
  if (!e.AutoMinimumUnit && !IsNumericText(e.MinimumUnit))
    return "Please enter a Valid Value for the Scale Minimum Unit.";
  if (!e.AutoMaximumUnit && !IsNumericText(e.MaximumUnit))
    return "Please enter a Valid Value for the Scale Maximum Unit.";
  // Ticked boxes still show their automatic values, which take part from here.
  auto number = [](const std::string& t) { return IsNumericText(t) ? std::stod(t) : 0.0; };
  const double top = number(e.Top), bottom = number(e.Bottom);
  const double minUnit = number(e.MinimumUnit), maxUnit = number(e.MaximumUnit);
  if (!(top > bottom)) return "The Scale Top must be above the Scale Bottom.";
  if (minUnit > maxUnit) return "The Scale Maximum Unit must be greater than the Scale Mininum Unit.";
  const double f = (top - bottom) / 1000;
  if (minUnit < f) return "The Scale Minimum Unit cannot be less than " + ScaleUnitText(f) + ".";
  if (maxUnit < f) return "The Scale Maximum Unit cannot be less than " + ScaleUnitText(f) + ".";
  return {};
}

const char* const ScaleEditFormats[4] = {"0.000", "0.000", "0.000###", "0.000###"};

void ShowScaleValues(const TPriceScale& p, const TScaleControls& c, double* const (&Held)[4]) {
  *Held[0] = p.Top();
  *Held[1] = p.Bottom();
  *Held[2] = p.MinimumUnit;
  *Held[3] = p.MaximumUnit;
  const bool autos[4] = {p.AutoTop, p.AutoBottom, p.AutoMinimumUnit, p.AutoMaximumUnit};
  for (int i = 0; i < 4; ++i) {
    c.Auto[i]->setChecked(autos[i]);
    c.Edit[i]->setText(QString::fromStdString(FormatFloat(ScaleEditFormats[i], *Held[i])));
  }
}

void ListLinkCandidates(TSeries& S, const TScaleControls& c, std::vector<TSeries*>& Candidates) {
  if (TChartWindow* pane = S.GetChartWindow())
    for (int i = 0; i < pane->SeriesCount(); ++i) {
      TSeries* o = pane->GetSeries(i);
      // No series whose chain of scale links leads back to this one.
      if (S.ScaleLinkLoops(o)) continue;
      Candidates.push_back(o);
      c.Series->addItem(QString::fromStdString(o->GetDisplayName()));
    }
  if (TSeries* linked = S.GetScaleSeries()) {
    for (std::size_t i = 0; i < Candidates.size(); ++i)
      if (Candidates[i] == linked) c.Series->setCurrentIndex(static_cast<int>(i) + 1);
    c.Link->setChecked(true);
  }
}

std::string CheckScaleControls(const TScaleControls& c) {
  if (!c.Link->isChecked()) {
    auto text = [&](int i) { return c.Edit[i]->text().trimmed().toStdString(); };
    const TScaleEdits e{c.Auto[0]->isChecked(), c.Auto[1]->isChecked(), c.Auto[2]->isChecked(), c.Auto[3]->isChecked(),
                        text(0), text(1), text(2), text(3)};
    return CheckScaleEdits(e);
  }
  return LinkChoiceRefusal(c.Series);
}

TSeries* ReadScaleControls(const TScaleControls& c, const std::vector<TSeries*>& Candidates,
                           bool* const (&Autos)[4], double* const (&Values)[4]) {
  if (c.Link->isChecked()) return Candidates[static_cast<std::size_t>(c.Series->currentIndex() - 1)];
  for (int i = 0; i < 4; ++i) {
    *Autos[i] = c.Auto[i]->isChecked();
    if (!*Autos[i]) *Values[i] = std::stod(c.Edit[i]->text().trimmed().toStdString());
  }
  return nullptr;
}

void ApplyScaleValues(TPriceScale& p, const bool (&Autos)[4], const double (&Values)[4]) {
  p.AutoTop = Autos[0];
  p.AutoBottom = Autos[1];
  p.AutoMinimumUnit = Autos[2];
  p.AutoMaximumUnit = Autos[3];
  if (!Autos[0]) p.SetMaximum(Values[0]);
  if (!Autos[1]) p.SetMinimum(Values[1]);
  p.MinimumUnit = Values[2];
  p.MaximumUnit = Values[3];
}

void ShowParameterRow(QWidget* Parent, int Index, const TSeriesParameter& p) {
  QWidget* w = Parent->findChild<QWidget*>("Param" + QString::number(Index));
  if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(p.AsBoolean());
  if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(c->findText(QString::fromStdString(p.AsText())));
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(QString::fromStdString(p.AsText()));
}

const char* const DefaultDataFields[8] = {"Open", "High", "Low", "Close", "Bid", "Ask", "Volume", "Open Interest"};

QStringList DefaultDataFieldList() {
  QStringList l;
  for (const char* f : DefaultDataFields) l << f;
  return l;
}

const TParameterRowGeometry ChartParameterRows{26, 6, 155, 10, 144, 107, true, true};
const TParameterRowGeometry SeriesPropertyRows{24, 6, 151, 8, 144, 113, false, false};

void CreateParameterRows(QWidget* Parent, const TSeriesParameterList& Parameters, const QStringList& DataFields,
                         const TParameterRowGeometry& Geometry) {
  // The pixel layout was made for a smaller font: the editors move right as
  // far as the longest caption needs, so that no caption is cut.
  TParameterRowGeometry g = Geometry;
  {
    const QFontMetrics metrics(Parent->font());
    QStyle* style = Parent->style();
    const int box = style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 6;
    int extra = 0;
    for (int i = 0; i < Parameters.Count(); ++i) {
      const TSeriesParameter* p = Parameters.GetItem(i);
      const int text = metrics.horizontalAdvance(QString::fromStdString(p->Name) + ":");
      if (p->Kind == 0) extra = std::max(extra, text + box - g.CheckWidth);
      else if (p->Kind <= 4) extra = std::max(extra, text + 4 - (g.EditLeft - g.LabelLeft - 2));
    }
    g.CheckWidth += extra;
    g.EditLeft += extra;
    if (extra > 0) Parent->setMinimumWidth(std::max(Parent->minimumWidth(), g.EditLeft + g.EditWidth + 10));
  }
  for (int i = 0; i < Parameters.Count(); ++i) {
    const TSeriesParameter* p = Parameters.GetItem(i);
    const int top = g.RowHeight * (i + 1);
    const QString name = QString::fromStdString(p->Name) + ":";
    const QString id = QString::number(i);
    if (p->Kind == 0) {
      auto* c = new QCheckBox(name, Parent);
      c->setObjectName("Param" + id);
      c->setLayoutDirection(g.RightJustifiedCheck ? Qt::RightToLeft : Qt::LeftToRight);
      c->setGeometry(g.CheckLeft, top + (g.RightJustifiedCheck ? 0 : 3), g.CheckWidth, 17);
      c->setChecked(p->AsBoolean());
      c->show();
      continue;
    }
    if (p->Kind > 4) continue;
    auto* l = new QLabel(name, Parent);
    l->setObjectName("ParamLabel" + id);
    l->setGeometry(g.LabelLeft, top + 3, g.EditLeft - g.LabelLeft - 2, 13);
    l->show();
    QWidget* editor;
    if (p->Kind == 1) {
      auto* box = new QComboBox(Parent);
      box->addItems(DataFields);
      const int at = box->findText(QString::fromStdString(p->AsText()));
      box->setCurrentIndex(at >= 0 ? at : (g.FirstFieldWhenMissing && box->count() ? 0 : -1));
      editor = box;
    } else {
      editor = new QLineEdit(QString::fromStdString(p->AsText()), Parent);
    }
    editor->setObjectName("Param" + id);
    editor->setGeometry(g.EditLeft, top, g.EditWidth, 21);
    editor->show();
    l->setBuddy(editor);
  }
}

void DestroyParameterRows(QWidget* Parent) {
  for (QWidget* w : Parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->objectName().startsWith("Param")) delete w;
}

namespace {
QString RowText(QWidget* w) {
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex() >= 0 ? c->currentText() : QString();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  return {};
}
QWidget* Row(QWidget* Parent, int i) {
  return Parent->findChild<QWidget*>("Param" + QString::number(i), Qt::FindDirectChildrenOnly);
}
}  // namespace

void ReadParameterRows(QWidget* Parent, TSeriesParameterList& Parameters) {
  for (int i = 0; i < Parameters.Count(); ++i) {
    TSeriesParameter* p = Parameters.GetItem(i);
    QWidget* w = Row(Parent, i);
    if (!w) continue;
    const std::string text = RowText(w).trimmed().toStdString();
    switch (p->Kind) {
      case 0:
        if (auto* c = qobject_cast<QCheckBox*>(w)) p->Value = c->isChecked();
        break;
      case 1:
      case 2:
        p->Value = RowText(w).toStdString();
        break;
      case 3:
        if (IsNumericText(text)) p->Value = static_cast<std::int32_t>(std::trunc(std::stod(text)));
        break;
      case 4:
        if (IsNumericText(text)) p->Value = std::stod(text);
        break;
      default:
        break;
    }
  }
}

std::string CheckParameterRows(QWidget* Parent, const TSeriesParameterList& Parameters) {
  for (int i = 0; i < Parameters.Count(); ++i) {
    const TSeriesParameter* p = Parameters.GetItem(i);
    QWidget* w = Row(Parent, i);
    if (!w) continue;
    const std::string text = RowText(w).trimmed().toStdString();
    if (!IsNumericText(text)) continue;  // kept at its old value
    const double v = std::stod(text);
    if (p->Name == "Box Size" && !(v > 0)) return "The Box Size must be greater than zero.";
    if (p->Name == "Reversal Count" && std::trunc(v) < 1) return "The Reversal Count must be at least 1.";
  }
  return {};
}

std::uint8_t ScaleLocationOfChoice(int Choice) {
  switch (Choice) {
    case 0:
    case 3:
      return 1;
    case 1:
    case 4:
      return 2;
    default:
      return 0;
  }
}

namespace {
using TEntry = std::pair<const char*, int>;
const TEntry kDrawingTools[] = {
    {"Rectangle", 5}, {"Circle", 6}, {"Triangle", 7}, {"Price Target", 8}, {"Arrowline", 9}, {"TrendLine", 10},
    {"Horizontal Line", 11}, {"Vertical Line", 12}, {"Fibonacci Retracement", 13}, {"Gann Retracement", 14},
    {"Regression Line", 15}, {"Raff Regression Channel", 16}, {"Std Dev Channel", 17},
    {"Linear Regression Channel", 89}, {"Andrews Pitchfork", 18}, {"Reg. Percentage Channel", 91},
    {"Price Percentage Channel", 90}, {"Wave Extension", 84}, {"Risk To Reward", 85}, {"Gann Angle", 86},
    {"Gann Box", 87}, {"Gann Line", 88}, {"Range Projection", 94}, {"New Range Projection", 94},
    {"Value Model", 96}, {"ABC Pressure Points", 99}, {"Tubbs 2 Point Swing Rule", 100},
    {"Tubbs 3 Point Swing Rule", 101}, {"Tubbs Law of Proportion", 102}, {"Tubbs Oblique Line", 103},
    {"Balance Time Tool", 111}, {"Square Of Nine", 112}, {"Square of High/Low", 113}, {"Range Square", 114},
    {"458 Gann Square", 115}, {"168 Gann Square", 116}, {"144 Gann Square", 117}, {"52 Gann Square", 118},
    {"Gann Square", 119}, {"Preset Gann Square", 119}, {"Time Extension", 120}, {"Time Cycle Analysis", 121},
    {"Interim Time Frame", 122}, {"Gann Fan", 123}, {"Gann Emblem", 124}, {"Time By Degrees", 125},
    {"Trading Bar Count", 126}, {"Calendar Bar Count", 127}, {"Square of the Range", 128},
    {"Option Scanner Tool", 131}, {"Buy", 186}, {"Sell", 189}, {"Buy with Stop", 188}, {"Sell with Stop", 187}};
const TEntry kOverlays[] = {
    {"Std Dev Channel", 17}, {"Bollinger Bands", 32}, {"Std. Deviation Channel", 70},
    {"Price Percentage Channel", 16}, {"Highest High", 51}, {"Lowest Low", 54}, {"Mov Avg - Displaced", 69},
    {"Parabolic SAR", 64}, {"Mov Avg - Bands", 55}, {"Swing Overlay", 73}, {"Trailing Stop", 75},
    {"Trailing Stop - FXTE", 185}, {"Trailing Stop - Percentage", 177}, {"Trailing Stop - Price", 178},
    {"Mov Avg - Weighted", 81}, {"Mov Avg - Simple", 60}, {"Mov Avg - Exponential", 59}, {"Volex", 92},
    {"Pivot Points", 184}, {"Max Opening Swings", 183}, {"Minimum Range", 182}, {"Maximum Range", 181}};
const TEntry kIndicators[] = {
    {"Accumulation/Distribution", 45}, {"Accumulation Distribution", 45}, {"Average Range", 29},
    {"Average True Range", 30}, {"Bear Power", 31}, {"Bull Power", 33}, {"Chaikin Money Flow", 34},
    {"Commodity Channel Index", 46}, {"Volume", 77}, {"Open Interest", 62}, {"Volume (With MA)", 78},
    {"On Balance Volume", 61}, {"Oscillator", 63}, {"Stochastic", 71}, {"Swing Indicator", 72},
    {"Relative Strength Index", 68}, {"MACD", 57}, {"Momentum", 58}, {"Rate Of Change", 65},
    {"Relative Strength Comparison", 67}, {"Volume Oscillator", 80}, {"DMI", 47}, {"Volatility", 52},
    {"Statistical Volatility", 76}, {"Williams %R", 82}, {"Volume Momentum", 79}, {"Thermometer", 129},
    {"Historical Volatility", 130}, {"Real Trading Range", 180}, {"Beta", 133}, {"Earnings Growth", 134},
    {"Market Cap", 135}, {"Dividend Yield", 140}, {"Price/Earnings Ratio", 141}, {"Earnings Yield", 142},
    {"Price/Sales Ratio", 143}, {"Dividend Payout Ratio", 145}, {"Dividend Growth", 146}, {"Current Ratio", 147},
    {"CapEx/Total Assets", 148}, {"Price/Cash Flow Ratio", 149}, {"Price/Book Value Ratio", 150},
    {"CapEx/Sales", 151}, {"Operating Profit Margin", 153}, {"Gross Profit Margin", 155},
    {"Net Sales/Revenues", 158}, {"Net Margin Growth", 159}, {"Net Sales/Revenues Growth", 160},
    {"Net Income", 161}, {"Total Investment Return", 162}, {"Debt/Assets Ratio", 163},
    {"Debt/Equity Ratio", 164}, {"R & D/Sales", 166}, {"Return on Invested Capital", 167},
    {"Return on Assets", 168}, {"Return on Equity", 169}, {"Quick Ratio", 172}, {"Inventory Turnover", 173},
    {"Interest Cover", 174}, {"PEG Ratio", 176}};
const TEntry kHiLites[] = {
    {"Weekly Trend Filter", 19}, {"Elliott Wave", 20}, {"Gap Down", 21}, {"Gap Up", 22},
    {"Higher Tops and Bottoms", 23}, {"Lower Tops and Bottoms", 24}, {"New High", 25}, {"New Low", 26},
    {"Turning Points", 27}, {"Daily Trend Filter", 28}, {"Elliott Wave (Long Range)", 95},
    {"Candlestick Pattern Identifier", 97}, {"Gartley Pattern", 98}, {"ABC Points - Long", 104},
    {"ABC Points - Short", 105}, {"Inside Days", 106}, {"Outside Days", 107}, {"Reversal Days", 108},
    {"Swing Bottoms", 109}, {"Swing Tops", 110}, {"Company Earnings", 132}, {"Bull/Bear", 179},
    {"Trade History", 190}};

template <std::size_t N>
int Lookup(const TEntry (&Table)[N], const std::string& Name, int Other) {
  const QString n = QString::fromStdString(Name);
  for (const TEntry& e : Table)
    if (n.compare(QLatin1String(e.first), Qt::CaseInsensitive) == 0) return e.second;
  return Other;
}
}  // namespace

int AccessBarImageIndex(TAccessDataType Type, const std::string& Name) {
  switch (Type) {
    case adtTextTool:
      return 1;
    case adtDrawingTool:
      return Lookup(kDrawingTools, Name, 0);
    case adtOverlayIndicator:
      return Lookup(kOverlays, Name, 2);
    case adtIndicator: {
      // The author's own version carries his name in parentheses.
      const QString n = QString::fromStdString(Name);
      if (n.startsWith("Average True Range (", Qt::CaseInsensitive) && n.endsWith(')')) return 93;
      return Lookup(kIndicators, Name, 3);
    }
    case adtHiLite:
      return Lookup(kHiLites, Name, 4);
    default:
      return 0;
  }
}

}  // namespace mivo
