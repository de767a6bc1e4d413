#include "chart/Series.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "chart/ChartRegistries.h"
#include "chart/ChartWindow.h"
#include "chart/MIVOCharter.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"

namespace mivo {

namespace {
TChartMenuPopupHandler g_popup;
TChartClipboardDataHandler g_clipboardData;
TChartClipboardTextHandler g_clipboard;
std::function<void(int)> g_help;
int g_menuImages[kChartMenuImageCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                          -1, -1, -1, -1, -1, -1, -1, -1, -1};

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

// Walks the records from the first on or after From up to and including To.
template <typename F>
void WalkRange(TSeriesData& data, TDateTime From, TDateTime To, F&& visit) {
  if (!data.LocateOnOrAfter(From)) return;
  while (!data.Eof() && data.CurrentDate() <= To) {
    visit(data);
    data.Next();
  }
}
}  // namespace

int PriceColumn(const TSeriesData& data, int field) {
  static const char* const names[] = {"Open", "High", "Low", "Close"};
  const char* name = (field >= 0 && field <= 2) ? names[field] : names[3];
  const int col = data.IndexOfField(name);
  return col < 0 ? 0 : col;
}

void RegressionEnds(const double* Values, std::size_t Count, double& First, double& Last) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0, last = 0;
  int n = 0;
  for (std::size_t i = 0; i < Count; ++i) {
    const double v = Values[i];
    sx += n;
    sy += v;
    sxx += static_cast<double>(n) * n;
    sxy += n * v;
    last = v;
    ++n;
  }
  if (n < 2) {
    First = Last = last;
  } else {
    const double slope = (sxy - sx * sy / n) / (sxx - sx * sx / n);
    First = sy / n - slope * sx / n;
    Last = First + slope * n;
  }
}

double StandardDeviation(const double* Values, std::size_t Count) {
  if (Count < 2) return 0;
  const double* end = Values + Count;
  // No spread when every value shows as the same text. The text rounds to 15
  // digits, which keeps the order, so for finite values the lowest and the
  // highest showing alike says it of all of them; two values further apart
  // than a few units of the 14th digit never show alike.
  const auto [lo, hi] = std::minmax_element(Values, end);
  if (std::all_of(Values, end, [](double v) { return std::isfinite(v); })) {
    const bool apart = *hi - *lo > 1e-12 * std::max(std::fabs(*lo), std::fabs(*hi));
    if (*lo == *hi || (!apart && FloatToStr(*lo) == FloatToStr(*hi))) return 0;
  } else {
    const std::string first = FloatToStr(Values[0]);
    if (std::all_of(Values, end, [&](double v) { return FloatToStr(v) == first; })) return 0;
  }
  double mean = 0;
  for (const double* v = Values; v != end; ++v) mean += *v;
  mean /= static_cast<double>(Count);
  double ss = 0;
  for (const double* v = Values; v != end; ++v) ss += (*v - mean) * (*v - mean);
  const double sd = std::sqrt(ss / static_cast<double>(Count - 1));
  return std::isfinite(sd) ? sd : 0;
}

const char* const ChartMenuBitmapNames[kChartMenuImageCount] = {
    "COPY_MENU_BITMAP",       "CUT_MENU_BITMAP",          "PASTE_MENU_BITMAP",
    "DELETE_MENU_BITMAP",     "PROPERTIES_MENU_BITMAP",   "SAVEASGIF_MENU_BITMAP",
    "HELP_MENU_BITMAP",       "LOCK_MENU_BITMAP",         "UNLOCK_MENU_BITMAP",
    "INCREASESPACING_MENU_BITMAP", "DECREASESPACING_MENU_BITMAP", "PRINT_MENU_BITMAP",
    "PRINTPREVIEW_MENU_BITMAP", "RESETSCALE_MENU_BITMAP", "DOWNLOAD_DATA_MENU_BITMAP",
    "CROSSHAIR_MENU_BITMAP",  "TRADE_BUY_MENU_BITMAP",    "TRADE_SELL_MENU_BITMAP"};

int ChartMenuImageIndex(TChartMenuImage Image) { return g_menuImages[Image]; }
void SetChartMenuImageIndex(TChartMenuImage Image, int Index) { g_menuImages[Image] = Index; }

TChartMenuItem* TChartMenu::Find(const std::string& Caption) {
  for (auto& item : Items)
    if (item.Caption == Caption) return &item;
  return nullptr;
}

TChartMenuItem& TChartMenu::Add(const std::string& Caption, const std::string& Hint, int ImageIndex,
                                std::function<void()> OnClick) {
  TChartMenuItem item;
  item.Caption = Caption;
  item.Hint = Hint;
  item.ImageIndex = ImageIndex;
  item.OnClick = std::move(OnClick);
  Items.push_back(std::move(item));
  return Items.back();
}

void SetChartMenuPopupHandler(TChartMenuPopupHandler Handler) { g_popup = std::move(Handler); }
void PopupChartMenuAt(TChartMenu& Menu, TPoint ScreenPoint) {
  if (g_popup) g_popup(Menu, ScreenPoint);
}
void SetChartClipboardTextHandler(TChartClipboardTextHandler Handler) { g_clipboard = std::move(Handler); }
void CopyTextToChartClipboard(const std::string& Text) {
  if (g_clipboard) g_clipboard(Text);
}
void SetChartClipboardDataHandler(TChartClipboardDataHandler Handler) { g_clipboardData = std::move(Handler); }
void CopyDataToChartClipboard(const std::string& Format, const std::string& Bytes) {
  if (g_clipboardData) g_clipboardData(Format, Bytes);
}
void SetChartHelpHandler(std::function<void(int)> Handler) { g_help = std::move(Handler); }
void ShowChartHelp(int HelpContext) {
  if (g_help) g_help(HelpContext);
}

// --- TSeriesList ---------------------------------------------------------------------

int TSeriesList::Add(TSeries* Series) {
  Items_.push_back(Series);
  return Count() - 1;
}
TSeries* TSeriesList::GetItem(int Index) const {
  return (Index >= 0 && Index < Count()) ? Items_[static_cast<std::size_t>(Index)] : nullptr;
}
int TSeriesList::IndexOf(const TSeries* Series) const {
  auto it = std::find(Items_.begin(), Items_.end(), Series);
  return it == Items_.end() ? -1 : static_cast<int>(it - Items_.begin());
}
bool TSeriesList::Remove(TSeries* Series) {
  auto it = std::find(Items_.begin(), Items_.end(), Series);
  if (it == Items_.end()) return false;
  Items_.erase(it);
  return true;
}

// --- TPriceScale ---------------------------------------------------------------------

void TPriceScale::SetMinimum(double Value) {
  Bottom_ = Value;
  Range_ = Top_ - Value;
}

void TPriceScale::SetMaximum(double Value) {
  Top_ = Value;
  Range_ = Value - Bottom_;
}

void TPriceScale::Assign(const TPriceScale& s) {
  AutoBottom = s.AutoBottom;
  AutoTop = s.AutoTop;
  AutoMinimumUnit = s.AutoMinimumUnit;
  MinimumUnit = s.MinimumUnit;
  AutoMaximumUnit = s.AutoMaximumUnit;
  MaximumUnit = s.MaximumUnit;
  UseSeriesColor = s.UseSeriesColor;
  Location = s.Location;
  Color = s.Color;
  DisplayFormat = s.DisplayFormat;
  DisplayFormatString = s.DisplayFormatString;
  DefaultColor = s.DefaultColor;
  SetMinimum(s.Bottom_);
  SetMaximum(s.Top_);
}

std::string TPriceScale::AutoFormatString() const {
  const double u = MaximumUnit;
  if (u >= 1) return "0";
  if (u == 0.25) return "0.00";
  if (u >= 0.1) return "0.0";
  if (u >= 0.01) return "0.00";
  if (u >= 0.001) return "0.000";
  if (u >= 0.0001) return "0.0000";
  if (u >= 0.00001) return "0.00000";
  return "0.000000";
}

void TPriceScale::SaveToFiler(TObjectFilerObject& o) const {
  o.WriteBoolean("AutoMinimumUnit", AutoMinimumUnit);
  o.WriteFloat("MinimumUnit", MinimumUnit);
  o.WriteBoolean("AutoMaximumUnit", AutoMaximumUnit);
  o.WriteFloat("MaximumUnit", MaximumUnit);
  o.WriteBoolean("AutoBottom", AutoBottom);
  o.WriteFloat("Bottom", Bottom_);
  o.WriteBoolean("AutoTop", AutoTop);
  o.WriteFloat("Top", Top_);
  o.WriteInteger("Color", Color);
  o.WriteBoolean("UseSeriesColor", UseSeriesColor);
  o.WriteInteger("Location", Location);
  o.WriteInteger("DisplayFormat", DisplayFormat);
  o.WriteString("DisplayFormatString", DisplayFormatString);
}

void TPriceScale::LoadFromFiler(const TObjectFilerObject& o) {
  AutoMinimumUnit = o.ReadBoolean("AutoMinimumUnit", AutoMinimumUnit);
  MinimumUnit = o.ReadFloat("MinimumUnit", MinimumUnit);
  AutoMaximumUnit = o.ReadBoolean("AutoMaximumUnit", AutoMaximumUnit);
  MaximumUnit = o.ReadFloat("MaximumUnit", MaximumUnit);
  AutoBottom = o.ReadBoolean("AutoBottom", AutoBottom);
  SetMinimum(o.ReadFloat("Bottom", Bottom_));
  AutoTop = o.ReadBoolean("AutoTop", AutoTop);
  SetMaximum(o.ReadFloat("Top", Top_));
  Color = o.ReadInteger("Color", Color);
  UseSeriesColor = o.ReadBoolean("UseSeriesColor", UseSeriesColor);
  Location = static_cast<std::uint8_t>(o.ReadInteger("Location", Location));
  const int fmt = o.ReadInteger("DisplayFormat", DisplayFormat);
  if (fmt >= dfDecimal && fmt <= dfAuto) DisplayFormat = static_cast<TScaleDisplayFormat>(fmt);
  DisplayFormatString = o.ReadString("DisplayFormatString", DisplayFormatString);
}

// --- TSeries -------------------------------------------------------------------------

TSeries::TSeries() : OwnScale_(std::make_unique<TPriceScale>()) {
  PriceScale_ = OwnScale_.get();
  AllowedCompressions = {dcMinute, dcHourly, dcDaily, dcWeekly, dcMonthly, dcQuarterly, dcYearly};
}

TSeries::~TSeries() {
  // Sharers and the shared scale series keep plain pointers to each other.
  if (PriceScale_->ScaleSeries) PriceScale_->ScaleSeries->ScaleSharers_.Remove(this);
  for (TSeries* s : ScaleSharers_.Items())
    if (s->PriceScale_->ScaleSeries == this) s->PriceScale_->ScaleSeries = nullptr;
}

void TSeries::BuildPopupMenu(TChartMenu& Menu) {
  auto add = [&](const char* caption, const char* hint, int image, std::function<void()> click) {
    Menu.Add(caption, hint, image, std::move(click));
  };
  // Handlers go through the virtual operations so that kinds override them.
  add("&Properties", "Modify Properties for the Current Series", ChartMenuImageIndex(cmiProperties),
      [this] { Properties(); });
  add("-", "", -1, nullptr);
  add("Cu&t", "Cut the Current Series to the Clipboard", ChartMenuImageIndex(cmiCut), [this] { Cut(); });
  add("&Copy", "Copy the Current Series to the Clipboard", ChartMenuImageIndex(cmiCopy), [this] { Copy(); });
  add("&Delete", "Delete the selected Series", ChartMenuImageIndex(cmiDelete), [this] { Delete(); });
  add("-", "", -1, nullptr);
  add("&Help", "Display Help on the current Series", ChartMenuImageIndex(cmiHelp), [this] { ShowHelp(); });
}

// A constructor cannot build it: the derived kind's builder does not run there yet.
TChartMenu& TSeries::PopupMenu() {
  if (!PopupBuilt_) {
    PopupBuilt_ = true;
    BuildPopupMenu(PopupMenu_);
  }
  return PopupMenu_;
}

void TSeries::UpdatePopupMenu(TPoint ScreenPoint) {
  PopupMenu();
  if (!PopupMenu_.Items.empty()) {
    const std::string name = ReplaceAll(GetTypeName(), "&", "and");
    PopupMenu_.Items[0].Caption = name + " &Properties";
    PopupMenu_.Items[0].Hint = "Modify Properties for the selected " + name + " Series";
  }
  PopupChartMenuAt(PopupMenu_, ScreenPoint);
}

bool TSeries::PaneGeometry(int& Height, int& Top) const {
  if (!Pane_) return false;
  Height = Pane_->ChartHeight();
  Top = Pane_->ChartTop();
  return true;
}

TCharter* TSeries::Chart() const { return Pane_ ? Pane_->Chart() : nullptr; }

namespace {
// Rows of prices far off the scale are held a long way off the screen, where
// adding the pane's position still fits an int.
int PixelOffset(double Rows) {
  constexpr double kFar = 1 << 29;
  if (!(Rows == Rows)) return 0;
  return RoundHalfEven(std::clamp(Rows, -kFar, kFar));
}
}  // namespace

int TSeries::PriceToYLinear(double v, double t, double b) const {
  if (PriceScale_->ScaleSeries) return PriceScale_->ScaleSeries->PriceToYLinear(v, t, b);
  int H, T;
  if (!PaneGeometry(H, T)) return -1;
  const double span = t - b;
  const int offset = span == 0 ? 0 : PixelOffset((v - b) * (-H) / span);
  if (Inverted) return T - offset;
  return offset + (H - 1) + T;
}

int TSeries::PriceToYLinearOnScale(double v) const {
  if (PriceScale_->ScaleSeries) return PriceScale_->ScaleSeries->PriceToYLinearOnScale(v);
  return PriceToYLinear(v, PriceScale_->Top(), PriceScale_->Bottom());
}

int TSeries::PriceToYLog(double v, double t, double b) const {
  if (PriceScale_->ScaleSeries) return PriceScale_->ScaleSeries->PriceToYLog(v, t, b);
  int H, T;
  if (!PaneGeometry(H, T)) return -1;
  if (PriceScale_->Bottom() <= 0 || PriceScale_->Top() <= 0) return PriceToYLinear(v, t, b);
  auto ln = [](double x) { return x > 0 ? std::log(x) : 0.0; };
  const double lv = ln(v), lb = ln(b), lt = ln(t);
  if (lt - lb == 0) return T;
  const int offset = PixelOffset((lv - lb) * (-H) / (lt - lb));
  if (Inverted) return T - offset;
  return offset + (H - 1) + T;
}

int TSeries::PriceToYLogOnScale(double v) const {
  if (PriceScale_->ScaleSeries) return PriceScale_->ScaleSeries->PriceToYLogOnScale(v);
  return PriceToYLog(v, PriceScale_->Top(), PriceScale_->Bottom());
}

int TSeries::PriceToYInRange(double v, double t, double b) const {
  if (!Pane_) return 0;
  if (PriceScale_->ScaleSeries) return PriceScale_->ScaleSeries->PriceToYInRange(v, t, b);
  if (t - b == 0) return 0;
  const int row = Logarithmic ? PriceToYLog(v, t, b) : PriceToYLinear(v, t, b);
  double offset = 0;
  if (TCharter* chart = Chart()) offset = chart->PrintTopOffset * chart->OutputScale();
  return RoundHalfEven(static_cast<double>(row) + offset);
}

int TSeries::PriceToY(double v) const {
  if (PriceScale_->ScaleSeries) return PriceScale_->ScaleSeries->PriceToY(v);
  return PriceToYInRange(v, PriceScale_->Top(), PriceScale_->Bottom());
}

double TSeries::YToPrice(int Y) const {
  if (PriceScale_->ScaleSeries) return PriceScale_->ScaleSeries->YToPrice(Y);
  if (PriceScale_->Range() == 0) return 0;
  return Logarithmic ? YToPriceLog(Y) : YToPriceLinear(Y);
}

double TSeries::YToPriceLinear(int y) const {
  int H, T;
  if (!PaneGeometry(H, T) || H == 0) return 0;
  const double r = PriceScale_->Top() - PriceScale_->Bottom();
  if (Inverted) return PriceScale_->Top() - (y - T - H) * (-r) / H;
  return PriceScale_->Bottom() + (y - T - H) * (-r) / H;
}

double TSeries::YToPriceLog(int y) const {
  int H, T;
  if (!PaneGeometry(H, T)) return 0;
  const double b = PriceScale_->Bottom(), t = PriceScale_->Top();
  if (b <= 0 || t <= 0) return YToPriceLinear(y);
  const double L = std::log(b), U = std::log(t);
  if (U - L == 0) return b;
  if (H == 0) return b;
  if (Inverted) return std::exp(L + (U - L) * (y - T) / H);
  return std::exp(U - (U - L) * (y - T) / H);
}

double TSeries::PricePerPixel() const {
  const int yb = PriceToY(PriceScale_->Bottom());
  const int yt = PriceToY(PriceScale_->Top());
  if (yb == yt) return 0;
  return (PriceScale_->Top() - PriceScale_->Bottom()) / (yt - yb);
}

std::string TSeries::GetCompressionText() const {
  switch (Compression) {
    case dcTick: return "Tick";
    case dcMinute: return std::to_string(CompressionPeriods) + " Minute";
    case dcHourly: return std::to_string(CompressionPeriods) + " Hour";
    case dcDaily: return "Daily";
    case dcWeekly: return "Weekly";
    case dcMonthly: return "Monthly";
    case dcQuarterly: return "Quarterly";
    case dcYearly: return "Yearly";
  }
  return "";
}

std::string TSeries::GetTitle() const { return GetCompressionText() + " " + GetTypeName() + " Chart"; }

std::string TSeries::GetDisplayName() const {
  std::string name;
  if (!DisplayName.empty()) {
    name = DisplayName;
  } else if (!GetSeriesData()) {
    name = GetTitle();
  } else if (ShowTitleInName) {
    name = GetSeriesData()->Description() + " - " + GetTitle();
  } else {
    name = GetSeriesData()->Description();
  }
  if (name.find('&') != std::string::npos && name.find("&&") == std::string::npos)
    name = ReplaceAll(name, "&", "&&");
  return name;
}

bool TSeries::AllowsCompression(TDataCompression c) const {
  if (c > dcYearly) return false;
  return std::find(AllowedCompressions.begin(), AllowedCompressions.end(), c) != AllowedCompressions.end();
}

void TSeries::GetValueRange(double& High, double& Low, TDateTime From, TDateTime To) const {
  High = PriceScale_->IncludeHighSet ? PriceScale_->IncludeHigh : 0;
  Low = PriceScale_->IncludeLowSet ? PriceScale_->IncludeLow : 0;
  TSeriesData* data = GetDisplayData();
  if (!data) return;
  int hi = data->IndexOfField("High"), lo = data->IndexOfField("Low");
  if (hi < 0) hi = 0;
  if (lo < 0) lo = 0;
  WalkRange(*data, From, To, [&](TSeriesData& d) {
    const double h = d.GetValue(hi), l = d.GetValue(lo);
    High = std::max(High, h);
    if (Low == 0 || (l < Low && l != 0)) Low = l;
  });
}

void TSeries::CalculatePriceScale(TDateTime From, TDateTime To) {
  TPriceScale& scale = *PriceScale_;
  if (TSeries* shared = scale.ScaleSeries) {
    scale.SetMinimum(shared->PriceScale()->Bottom());
    scale.SetMaximum(shared->PriceScale()->Top());
    scale.MinimumUnit = shared->PriceScale()->MinimumUnit;
    scale.MaximumUnit = shared->PriceScale()->MaximumUnit;
    const std::string type = GetTypeName();
    if (type == "Elliott Wave" || type == "Elliott Wave (Long Range)") {
      double h, l;
      GetValueRange(h, l, From, To);
    }
    return;
  }
  double high, low;
  GetValueRange(high, low, From, To);
  if (scale.AutoTop || scale.AutoBottom) {
    for (TSeries* s : ScaleSharers_.Items()) {
      double h, l;
      s->GetValueRange(h, l, From, To);
      high = std::max(high, h);
      if (l != 0 && l < low) low = l;
    }
  }
  if (high == 0) high = 1;
  if (high == low) {
    if (high >= 0) {
      high *= 1.5;
      low *= 0.5;
    } else {
      high *= 0.5;
      low *= 1.5;
    }
  }
  if (scale.AutoTop) scale.SetMaximum(high);
  if (scale.AutoBottom) scale.SetMinimum(low);
  UpdateScaleUnits();
  for (TSeries* s : ScaleSharers_.Items()) {
    s->PriceScale()->SetMinimum(scale.Bottom());
    s->PriceScale()->SetMaximum(scale.Top());
    s->PriceScale()->MinimumUnit = scale.MinimumUnit;
    s->PriceScale()->MaximumUnit = scale.MaximumUnit;
  }
}

void TSeries::UpdateScaleUnits() {
  TPriceScale& scale = *PriceScale_;
  if (!scale.AutoMinimumUnit && !scale.AutoMaximumUnit) return;
  if (scale.AutoMaximumUnit) {
    const int capacity = Pane_ ? Pane_->LabelCapacity() : 1;
    scale.MaximumUnit = SelectLabelUnit(scale.Range(), std::max(1, capacity));
  }
  if (scale.MaximumUnit < 0.0001) scale.MaximumUnit = 0.0001;
  if (scale.AutoMinimumUnit) scale.MinimumUnit = scale.MaximumUnit / 5;
}

double TSeries::SelectLabelUnit(double Range, int Capacity) const {
  static const double steps[] = {20, 10, 5, 1, 0.5, 0.25, 0.1, 0.05, 0.01};
  for (double s : steps) {
    const double n = std::trunc(Range / s);
    if (n > 5 && n < Capacity) return s;
  }
  return EstimateLabelUnit(Range, Capacity);
}

double TSeries::EstimateLabelUnit(double Range, int Capacity) const {
  double q = Range / std::max(1, Capacity);
  if (q == 0 || !std::isfinite(q)) return 1;
  double p = 1, candidate;
  if (std::fabs(q) >= 1) {
    q = std::nearbyint(q);
    // The digits of the whole part; a range such as 1e32 fits no integer type.
    const double whole = std::fabs(q);
    const std::size_t digits = whole < 1e15 ? std::to_string(static_cast<long long>(whole)).size()
                                            : static_cast<std::size_t>(std::floor(std::log10(whole))) + 1;
    p = std::pow(10.0, static_cast<double>(digits) - 1);
    candidate = q <= 4 * p ? 4 * p : 10 * p;
  } else {
    const std::string text = FormatFloat("0.00########", q, TFormatSettings::Invariant());
    std::size_t i = 2;  // the third character, counted from 0
    while (i < text.size() && text[i] == '0') ++i;
    if (i >= text.size()) return 1;
    // Positions counted from 1 as the text routines count them.
    const int position = static_cast<int>(i) + 1;
    p = 1 / std::pow(10.0, position - 2);
    candidate = 4 * p >= q ? 4 * p : 10 * p;
  }
  if (PriceScale_->Bottom() + candidate <= PriceScale_->Top()) return candidate;
  // Rounded in ten-thousandths, which a unit this large does not fit.
  if (std::fabs(q) >= 1e14) return q;
  const long long qi = std::llround(q * 10000);
  const long long half = std::llround(p / 2 * 10000);
  if (half == 0) return q;
  return static_cast<double>(qi / half * half) / 10000;
}

namespace {
// The field's values from the first record on or after From up to To, in a
// buffer that stays: the Elliott-wave count asks bar after bar.
const std::vector<double>& RangeValues(TSeriesData& Data, int Field, TDateTime From, TDateTime To) {
  thread_local std::vector<double> values;
  values.clear();
  const int col = PriceColumn(Data, Field);
  WalkRange(Data, From, To, [&](TSeriesData& d) { values.push_back(d.GetValue(col)); });
  return values;
}
}  // namespace

void TSeries::GetRegressionEnds(int Field, TDateTime From, TDateTime To, double& First, double& Last) const {
  First = Last = 0;
  TSeriesData* data = GetSeriesData();
  if (!data) return;
  const bool swapped = From > To;
  if (swapped) std::swap(From, To);
  const std::vector<double>& values = RangeValues(*data, Field, From, To);
  RegressionEnds(values.data(), values.size(), First, Last);
  if (swapped) std::swap(First, Last);
}

double TSeries::GetStandardDeviation(int Field, TDateTime From, TDateTime To) const {
  TSeriesData* data = GetSeriesData();
  if (!data) return 0;
  if (From > To) std::swap(From, To);
  const std::vector<double>& values = RangeValues(*data, Field, From, To);
  return StandardDeviation(values.data(), values.size());
}

void TSeries::SetSeriesData(TSeriesData* Data) {
  SeriesData_ = Data;
  if (!Data) {
    Symbol.clear();
    Exchange.clear();
    Occurrence = 0;
    Compression = dcDaily;
    CompressionPeriods = 0;
    return;
  }
  Symbol = Data->Symbol();
  Exchange = Data->Exchange();
  Occurrence = Data->Occurrence();
  Compression = Data->Compression();
  CompressionPeriods = Data->Periods();
  // The copy at the finest period is made again when next asked for.
  BaseData_.reset();
}

TSeriesData* TSeries::BaseData() const {
  if (BaseData_) return BaseData_.get();
  BaseData_ = std::make_unique<TSeriesData>();
  const TSeriesData* data = SeriesData_;
  if (!data) return BaseData_.get();
  // The finest copy of the data's class: from its uncompressed copy when it keeps one.
  BaseData_->Assign(data->BaseData() ? *data->BaseData() : *data);
  TDataCompression finest = dcDaily;
  if (data->Compression() == dcTick) finest = dcTick;
  else if (data->Compression() <= dcHourly) finest = dcMinute;
  try {
    BaseData_->SetCompression(finest, 1);
  } catch (const Exception&) {
    // A copy that cannot be rebuilt at its finest period stays as copied.
  }
  return BaseData_.get();
}

bool TSeries::SetCompression(TDataCompression c, int p) {
  if (c == Compression && p == CompressionPeriods) return false;
  Compression = c;
  CompressionPeriods = p;
  if (SeriesData_) SeriesData_->SetCompression(c, p);
  return true;
}

bool TSeries::ScaleLinkLoops(const TSeries* s) const {
  // Links are only made here, so a chain holds no loop of its own; the bound
  // is a second line of defence.
  int steps = 0;
  for (const TSeries* at = s; at; at = at->PriceScale_->ScaleSeries)
    if (at == this || ++steps > 100000) return true;
  return false;
}

void TSeries::SetScaleSeries(TSeries* s) {
  if (s == PriceScale_->ScaleSeries) return;
  if (s && ScaleLinkLoops(s)) return;
  if (PriceScale_->ScaleSeries) PriceScale_->ScaleSeries->ScaleSharers_.Remove(this);
  PriceScale_->ScaleSeries = s;
  if (s) s->ScaleSharers_.Add(this);
}

void TSeries::SetPriceScale(TPriceScale* Scale) {
  if (Scale) PriceScale_ = Scale;
}

void TSeries::AssignFrom(const TSeries& s) {
  SetSeriesData(s.GetSeriesData());
  if (s.HasDisplayName()) DisplayName = s.GetDisplayName();
  SetCompression(s.Compression, s.CompressionPeriods);
  DefaultColor = s.DefaultColor;
  Color = s.Color;
  SetInverted(s.Inverted);
  SetLogarithmic(s.Logarithmic);
  SetScaleOption(s.ScaleOption_);
  PriceScale_->Assign(*s.PriceScale_);
  OnDefaultsChanged = s.OnDefaultsChanged;
  OnPropertiesChanged = s.OnPropertiesChanged;
}

std::string TSeries::ValuesAsText() const {
  TSeriesData* data = GetDisplayData();
  if (!data) return "";
  std::string text = "Date";
  for (const auto& name : data->FieldNames()) text += "\t" + name;
  text += "\r\n";
  const TFormatSettings& fs = TFormatSettings::Default();
  data->First();
  while (!data->Eof()) {
    text += DateTimeToStr(data->CurrentDate(), fs);
    for (int i = 0; i < data->FieldCount(); ++i) text += "\t" + FormatFloat("0.000#", data->GetValue(i), fs);
    text += "\r\n";
    data->Next();
  }
  return text;
}

void TSeries::CopyValuesToClipboard() {
  if (!GetDisplayData()) return;
  CopyTextToChartClipboard(ValuesAsText());
}

std::string TSeries::IdentityText() const {
  return std::to_string(reinterpret_cast<std::uintptr_t>(static_cast<const void*>(this)));
}

bool TSeries::ExecutePropertiesDialog() { return RunSeriesPropertiesDialog(*this); }

void TSeries::Copy() { CopyValuesToClipboard(); }

void TSeries::Cut() {
  Copy();
  Notify(kNotifySeriesRemoved, IdentityText());
}

void TSeries::Delete() { Notify(kNotifySeriesRemoved, IdentityText()); }

void TSeries::ShowHelp() { ShowChartHelp(GetHelpContext()); }

void TSeries::Properties() {
  TCharter* chart = Chart();
  if (EditProperties() && chart) chart->SetModified(true);
}

bool TSeries::EditProperties() {
  if (!ExecutePropertiesDialog()) return false;
  if (TCharter* chart = Chart()) {
    chart->RebuildDateArray();
    if (!chart->DateArray().empty()) {
      if (chart->IndexOfDate(chart->RightDate()) >= 0)
        chart->SetRightDate(chart->RightDate());
      else
        chart->SetRightDate(chart->DateArray().back());
    } else {
      MessageBoxText("Unable to display the chart using the chosen settings.", "", mtInformation, {mbOK});
    }
  }
  if (OnPropertiesChanged) OnPropertiesChanged(this);
  Notify(kNotifySeriesEdited, GetTypeName());
  return true;
}

void TSeries::SaveToFiler(TObjectFilerObject& o, bool AsTemplate) const {
  o.WriteString("SeriesName", GetTypeName());
  TSeriesData* data = GetSeriesData();
  if (AsTemplate) {
    o.WriteString("Symbol", "Template");
  } else if (data) {
    o.WriteString("Symbol", data->Symbol());
    o.WriteString("Exchange", data->Exchange());
    o.WriteInteger("Occurrence", data->Occurrence());
  }
  o.WriteInteger("Color", Color);
  o.WriteString("Compression", DataCompressionName(Compression));
  o.WriteInteger("CompressionPeriods", CompressionPeriods);
  o.WriteBoolean("Inverted", Inverted);
  o.WriteBoolean("Logarithmic", Logarithmic);
  if (!AsTemplate) {
    auto child = std::make_unique<TObjectFilerObject>("PriceScale");
    PriceScale_->SaveToFiler(*child);
    o.Objects().Add(std::move(child));
  }
}

namespace {
int CompressionClass(TDataCompression c) {
  if (c == dcTick) return 0;
  if (c <= dcHourly) return 1;
  return 2;
}
}  // namespace

void TSeries::LoadFromFiler(TCharter* Chart, const TObjectFilerObject& o) {
  Symbol = o.ReadString("Symbol", "");
  Exchange = o.ReadString("Exchange", "");
  Occurrence = o.ReadInteger("Occurrence", 1);
  TSeriesData* data = nullptr;
  if (Chart && Chart->OnGetSeriesDataSource)
    data = Chart->OnGetSeriesDataSource(Chart, this, Symbol, Exchange, Occurrence);
  if (!data) return;
  data->SetSymbol(Symbol);
  data->SetExchange(Exchange);
  data->SetOccurrence(Occurrence);
  SetSeriesData(data);
  Color = o.ReadInteger("Color", DefaultColor);
  TDataCompression stored = dcDaily;
  if (!TryDataCompressionFromName(o.ReadString("Compression", "dcDaily"), stored)) stored = dcDaily;
  if (CompressionClass(stored) == CompressionClass(data->Compression()))
    SetCompression(stored, o.ReadInteger("CompressionPeriods", 1));
  SetInverted(o.ReadBoolean("Inverted", Inverted));
  SetLogarithmic(o.ReadBoolean("Logarithmic", Logarithmic));
  if (const TObjectFilerObject* scale = o.Objects().FindByName("PriceScale")) {
    PriceScale_->LoadFromFiler(*scale);
  }
}

TSymbolRec SecurityOf(const TSeries& Series) {
  TSymbolRec rec;
  rec.Symbol = Series.Symbol;
  rec.Exchange = Series.Exchange;
  rec.Occurrence = Series.Occurrence;
  return rec;
}

}  // namespace mivo
