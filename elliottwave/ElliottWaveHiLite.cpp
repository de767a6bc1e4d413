#include "elliottwave/ElliottWaveHiLite.h"
#include "elliottwave/ElliottWaveHilite_NoMP.h"

#include <algorithm>
#include <cmath>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "chart/ChartRegistries.h"
#include "chart/ChartWindow.h"
#include "chart/MIVOCharter.h"
#include "core/ExtRegistry.h"
#include "core/ObjectFilers.h"
#include "platform/ColorText.h"
#include "platform/StringResources.h"
#include "elliottwave/WaveData.h"

namespace mivo {

using platform::ColorToString;
using platform::StringToColor;

namespace {
TElliottWaveSettingsDialog g_settingsDialog;
TProjectionSettingsDialog g_projectionDialog;

const char* const kAlwaysShowTarget = "Always Show Target";

// Puts the end limit of a series back (no start limit) when it goes.
struct TLimitsRemoved {
  TSeriesData& Data;
  double End;
  explicit TLimitsRemoved(TSeriesData& d) : Data(d), End(d.EndLimit()) { Data.SetDateLimits(0, 0); }
  ~TLimitsRemoved() { Data.SetDateLimits(0, End); }
};
}  // namespace

void SetElliottWaveSettingsDialog(TElliottWaveSettingsDialog Dialog) { g_settingsDialog = std::move(Dialog); }
void SetProjectionSettingsDialog(TProjectionSettingsDialog Dialog) { g_projectionDialog = std::move(Dialog); }

int BarsToDate(TDataCompression Compression, double A, double B) {
  const int from = static_cast<int>(std::trunc(std::min(A, B))), to = static_cast<int>(std::trunc(std::max(A, B)));
  int weekdays = 0;
  for (int d = from; d <= to; ++d) {
    const int w = DayOfWeek(static_cast<TDateTime>(d));  // 1 Sunday ... 7 Saturday
    if (w != 1 && w != 7) ++weekdays;
  }
  int n = weekdays;
  if (Compression == dcWeekly) n = RoundHalfEven(weekdays / 5.0);
  if (Compression == dcMonthly) n = RoundHalfEven(weekdays / 31.0);
  return std::max(n, 1);
}

std::string RemoveEbotEntries(const std::string& Text, bool Wave3, bool Wave4, bool Wave5) {
  auto starts = [](const std::string& Entry, const char* Name) {
    const std::size_t n = std::char_traits<char>::length(Name);
    return Entry.size() >= n && SameText(Entry.substr(0, n), Name);
  };
  std::string out;
  std::size_t from = 0;
  while (from < Text.size()) {
    std::size_t comma = Text.find(',', from);
    if (comma == std::string::npos) comma = Text.size();
    const std::string entry = Text.substr(from, comma - from);
    from = comma + 1;
    const bool drop = (Wave3 && starts(entry, "W3|Ebot")) || (Wave4 && starts(entry, "W4|Ebot")) ||
                      (Wave5 && starts(entry, "W5|Ebot"));
    if (!drop && !entry.empty()) out += (out.empty() ? "" : ",") + entry;
  }
  return out;
}

const std::vector<std::string>& TElliottWaveHiLite::WaveDataColumns() {
  static const std::vector<std::string> columns = {
      "WaveTrend1",    "WavePoint1",    "Price1",        "Colour",        "Retracement",
      "VolValue",      "AreaValue",     "TotalValue",    "WavePoints",    "StdDevValue31",
      "StdDevValue41", "StdDevValue51", "StdDevValue32", "StdDevValue42", "StdDevValue52"};
  return columns;
}

TElliottWaveHiLite::TElliottWaveHiLite() : TElliottWaveHiLite(false) {}

TElliottWaveHiLite::TElliottWaveHiLite(bool LongRange)
    : LongRange_(LongRange),
      SettingsKey_(platform::LoadStr(300, "Software\\MIVO\\Mivo Desk\\") + "Charts\\HiLites\\ElliottWave" +
                   (LongRange ? " NMP" : "")),
      Measures_(*this),
      Corrective_(*this),
      WaveData_(std::make_unique<TSeriesData>()),
      WorkWave_(std::make_unique<TElliottWave>(this)),
      ElliottWave_(std::make_unique<TElliottWave>(this)),
      Projection_(std::make_unique<TTimePriceProjection>(SettingsKey_)) {
  InitialiseHiLite();
  LoadDefaultSettings();
  LoadPointBitmaps();
  LastCompression = 255;
  WaveData_->AddFieldNames(WaveDataColumns());
  CountStart = -1;
}

TElliottWaveHiLite::~TElliottWaveHiLite() {
  FreePointBitmaps();
  ElliottWave_->Points.Clear();
}

void TElliottWaveHiLite::InitialiseHiLite() {
  THiLite::InitialiseHiLite();
  HelpContext = LongRange_ ? 1947 : 1946;
  ChangeBarColor = false;
  DisplayBullet = false;
  AllowedCompressions = {dcDaily, dcWeekly, dcMonthly, dcQuarterly, dcYearly};
}

std::unique_ptr<TElliottWaveHiLite> TElliottWaveHiLite::CloneWave() const {
  auto copy = std::make_unique<TElliottWaveHiLite>();
  copy->AssignFrom(*this);
  return copy;
}

void TElliottWaveHiLite::AssignFrom(const THiLite& Source) {
  THiLite::AssignFrom(Source);
  // Only a highlighter of the same kind gives its count window.
  auto* s = dynamic_cast<const TElliottWaveHiLite*>(&Source);
  if (s && s->LongRange_ == LongRange_) {
    MaximumDataPoints = s->MaximumDataPoints;
    CountStart = s->CountStart;
  }
}

namespace {
// One setting: its key in the chart document (the registry names "EwpSize"
// "PointSize"), its field and its defaults in the registry and in a chart.
struct TSettingKey {
  enum TKind { kInteger, kBoolean, kFloat, kColour } Kind;
  const char* Name;
  const char* RegistryName;
  int TElliottWaveHiLite::*Integer;
  bool TElliottWaveHiLite::*Boolean;
  double TElliottWaveHiLite::*Float;
  double RegistryDefault, ChartDefault;
  const char* ColourDefault;
};
using H = TElliottWaveHiLite;
TSettingKey Int(const char* Name, int H::*Field, double Default, const char* RegistryName = nullptr) {
  return {TSettingKey::kInteger, Name, RegistryName ? RegistryName : Name, Field, nullptr, nullptr, Default, Default, ""};
}
TSettingKey Bool(const char* Name, bool H::*Field, bool Registry, bool Chart) {
  return {TSettingKey::kBoolean, Name, Name, nullptr, Field, nullptr, Registry ? 1.0 : 0.0, Chart ? 1.0 : 0.0, ""};
}
TSettingKey Float(const char* Name, double H::*Field, double Default) {
  return {TSettingKey::kFloat, Name, Name, nullptr, nullptr, Field, Default, Default, ""};
}
TSettingKey Colour(const char* Name, int H::*Field, const char* Default) {
  return {TSettingKey::kColour, Name, Name, Field, nullptr, nullptr, 0, 0, Default};
}

// In the order the chart document keeps them.
const std::vector<TSettingKey>& SettingKeys() {
  static const std::vector<TSettingKey> keys = {
      Int("DataPoints", &H::MaximumDataPoints, 300),
      Int("PointStyle", &H::PointStyle, 4),
      Bool("DisplayProjection", &H::DisplayProjection, true, true),
      Colour("EwpColor", &H::EwpColor, "clPurple"),
      Int("EwpSize", &H::PointSize, 0, "PointSize"),
      Colour("AbcColor", &H::AbcColor, "clRed"),
      Int("OscShort", &H::OscShort, 5),
      Int("OscLong", &H::OscLong, 35),
      Bool("DisplayW3StdDev", &H::DisplayW3StdDev, false, false),
      Bool("DisplayW4StdDev", &H::DisplayW4StdDev, true, false),
      Bool("DisplayW5StdDev", &H::DisplayW5StdDev, true, false),
      Bool("W3EbotShowAll", &H::W3EbotShowAll, false, false),
      Bool("W4EbotShowAll", &H::W4EbotShowAll, false, false),
      Bool("W5EbotShowAll", &H::W5EbotShowAll, false, false),
      Float("W3DeviationLevel1", &H::W3DeviationLevel1, 2),
      Float("W3DeviationLevel2", &H::W3DeviationLevel2, 2),
      Float("W4DeviationLevel1", &H::W4DeviationLevel1, 2),
      Float("W4DeviationLevel2", &H::W4DeviationLevel2, 2),
      Float("W5DeviationLevel1", &H::W5DeviationLevel1, 2),
      Float("W5DeviationLevel2", &H::W5DeviationLevel2, 2),
      Colour("EbotPoint3Color", &H::EbotPoint3Color, "clRed"),
      Colour("EbotPoint4Color", &H::EbotPoint4Color, "clBlue"),
      Colour("EbotPoint5Color", &H::EbotPoint5Color, "clLime"),
      Int("EbotPoint3Weighting", &H::EbotPoint3Weighting, 3),
      Int("EbotPoint4Weighting", &H::EbotPoint4Weighting, 3),
      Int("EbotPoint5Weighting", &H::EbotPoint5Weighting, 3),
  };
  return keys;
}
}  // namespace

void TElliottWaveHiLite::LoadDefaultSettings() {
  TExtRegistry r(ChartRegistryHive());
  r.OpenKey("\\" + SettingsKey_, true);
  for (const TSettingKey& k : SettingKeys()) switch (k.Kind) {
      case TSettingKey::kInteger: this->*k.Integer = r.ReadIntegerDef(k.RegistryName, static_cast<int>(k.RegistryDefault)); break;
      case TSettingKey::kBoolean: this->*k.Boolean = r.ReadBoolDef(k.RegistryName, k.RegistryDefault != 0); break;
      case TSettingKey::kFloat: this->*k.Float = r.ReadFloatDef(k.RegistryName, k.RegistryDefault); break;
      case TSettingKey::kColour: this->*k.Integer = StringToColor(r.ReadStringDef(k.RegistryName, k.ColourDefault)); break;
    }
  DataWindowEbot3 = DataWindowEbot4 = DataWindowEbot5 = true;
}

void TElliottWaveHiLite::SaveToFiler(TObjectFilerObject& o, bool AsTemplate) const {
  THiLite::SaveToFiler(o, AsTemplate);
  for (const TSettingKey& k : SettingKeys()) switch (k.Kind) {
      case TSettingKey::kInteger: o.WriteInteger(k.Name, this->*k.Integer); break;
      case TSettingKey::kBoolean: o.WriteBoolean(k.Name, this->*k.Boolean); break;
      case TSettingKey::kFloat: o.WriteFloat(k.Name, this->*k.Float); break;
      case TSettingKey::kColour: o.WriteString(k.Name, ColorToString(this->*k.Integer)); break;
    }
}

void TElliottWaveHiLite::LoadFromFiler(TCharter* Chart, const TObjectFilerObject& o) {
  THiLite::LoadFromFiler(Chart, o);
  const int style = PointStyle, size = PointSize;
  for (const TSettingKey& k : SettingKeys()) switch (k.Kind) {
      case TSettingKey::kInteger: this->*k.Integer = o.ReadInteger(k.Name, static_cast<int>(k.ChartDefault)); break;
      case TSettingKey::kBoolean: this->*k.Boolean = o.ReadBoolean(k.Name, k.ChartDefault != 0); break;
      case TSettingKey::kFloat: this->*k.Float = o.ReadFloat(k.Name, k.ChartDefault); break;
      case TSettingKey::kColour: this->*k.Integer = StringToColor(o.ReadString(k.Name, k.ColourDefault)); break;
    }
  if (style != PointStyle || size != PointSize) LoadPointBitmaps();
}

std::string TElliottWaveHiLite::GetTitle() const { return Format("Elliott Wave [%d]", MaximumDataPoints); }

std::string TElliottWaveHiLite::GetShortName() const {
  return "\"SeriesName=" + GetTypeName() + "\",\"MaximumDataPoints=" + IntToStr(MaximumDataPoints) + "\"";
}

void TElliottWaveHiLite::ApplyParameterStrings(const std::vector<std::string>& Strings) {
  auto value = [&](const char* Name) -> std::string {
    for (const std::string& s : Strings) {
      const std::size_t eq = s.find('=');
      if (eq != std::string::npos && SameText(Trim(s.substr(0, eq)), Name)) return Trim(s.substr(eq + 1));
    }
    return "";
  };
  if (std::string v = value("MaximumDataPoints"); !v.empty()) MaximumDataPoints = static_cast<int>(StrToInt(v));
  double* levels[6] = {&W3DeviationLevel1, &W3DeviationLevel2, &W4DeviationLevel1,
                       &W4DeviationLevel2, &W5DeviationLevel1, &W5DeviationLevel2};
  const char* names[6] = {"W3DeviationLevel1", "W3DeviationLevel2", "W4DeviationLevel1",
                          "W4DeviationLevel2", "W5DeviationLevel1", "W5DeviationLevel2"};
  for (int i = 0; i < 6; ++i)
    if (std::string v = value(names[i]); !v.empty()) *levels[i] = StrToFloat(v);
}

TDateTime TElliottWaveHiLite::GetStartDateExtent() const {
  return ElliottWave_->PointCount() > 2 ? ElliottWave_->Point(2)->PointDate : 0;
}

TDateTime TElliottWaveHiLite::GetEndDateExtent() const {
  const TTimePriceProjection& p = *Projection_;
  if (DisplayProjection && (p.ShowW4 || p.ShowW5) && p.W5Level1 > 0) return p.W5TimeEnd;
  return 0;
}

std::string TElliottWaveHiLite::GetDataWindowText(int Day) const {
  try {
    const std::string text = THiLite::GetDataWindowText(Day);
    if (text.empty()) return text;
    return RemoveEbotEntries(text, !DataWindowEbot3, !DataWindowEbot4, !DataWindowEbot5);
  } catch (...) {
    return "";
  }
}

void TElliottWaveHiLite::BuildPopupMenu(TChartMenu& Menu) {
  THiLite::BuildPopupMenu(Menu);
  TChartMenuItem item;
  item.Caption = kAlwaysShowTarget;
  item.Checked = AlwaysShowTarget_;
  item.OnClick = [this] { ToggleAlwaysShowTarget(); };
  const std::size_t at = std::min<std::size_t>(1, Menu.Items.size());
  Menu.Items.insert(Menu.Items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
}

void TElliottWaveHiLite::UpdatePopupMenu(TPoint ScreenPoint) {
  if (TChartMenuItem* item = PopupMenu().Find(kAlwaysShowTarget)) {
    item->Enabled = true;
    item->Checked = AlwaysShowTarget_;
  }
  THiLite::UpdatePopupMenu(ScreenPoint);
}

void TElliottWaveHiLite::ToggleAlwaysShowTarget() {
  AlwaysShowTarget_ = !AlwaysShowTarget_;
  Projection_->AlwaysShowTarget = AlwaysShowTarget_;
  if (TChartMenuItem* item = PopupMenu().Find(kAlwaysShowTarget)) item->Checked = AlwaysShowTarget_;
  if (TCharter* chart = Chart()) {
    chart->BeginUpdate();
    chart->EndUpdate();
  }
}

double TElliottWaveHiLite::DeviationLevel(int Wave, int Level) const {
  switch (Wave * 10 + Level) {
    case 31: return W3DeviationLevel1;
    case 32: return W3DeviationLevel2;
    case 41: return W4DeviationLevel1;
    case 42: return W4DeviationLevel2;
    case 51: return W5DeviationLevel1;
    case 52: return W5DeviationLevel2;
    default: return 0;
  }
}

THiLitemode TElliottWaveHiLite::GetHiLiteMode() const {
  // A chart's step-through counts as the evaluation it is; otherwise the
  // purpose the owner gave. The long-range kind runs none of the scanner's
  // or back-tester's extra steps, also not in a step-through.
  if (LongRange_) return HiLiteMode_;
  return InEvaluationMode() && HiLiteMode_ == hmHiLite ? THiLite::HiLiteMode() : HiLiteMode_;
}

bool TElliottWaveHiLite::ExecutePropertiesDialog() {
  if (ProjectionHit_) {
    if (!g_projectionDialog || !g_projectionDialog(*Projection_)) return false;
    Projection_->Calculate(this);
    return true;
  }
  TElliottWaveDialogData d;
  d.Projection = Projection_.get();
  EnsurePointBitmaps();
  d.PointStyles = &PointStyles_;
  d.HelpContext = HelpContext;
  d.SettingsKey = SettingsKey_;
  d.DataPoints = MaximumDataPoints;
  d.DisplayProjection = DisplayProjection;
  d.ShowDisplayProjection = HiLiteMode_ == hmHiLite;
  d.PointStyle = PointStyle;
  d.EwpColor = EwpColor;
  d.PointSize = PointSize;
  d.AbcColor = AbcColor;
  d.OscShort = OscShort;
  d.OscLong = OscLong;
  // The dialog shows one width per wave; its hidden level-2 fields take the level-1 value.
  d.Level1 = {W3DeviationLevel1, W4DeviationLevel1, W5DeviationLevel1};
  d.Level2 = d.Level1;
  d.DisplayStdDev = {DisplayW3StdDev, DisplayW4StdDev, DisplayW5StdDev};
  d.EbotShowAll = {W3EbotShowAll, W4EbotShowAll, W5EbotShowAll};
  d.EbotWeighting = {EbotPoint3Weighting, EbotPoint4Weighting, EbotPoint5Weighting};
  d.EbotColor = {EbotPoint3Color, EbotPoint4Color, EbotPoint5Color};
  d.DataWindowEbot = {DataWindowEbot3, DataWindowEbot4, DataWindowEbot5};
  TTimePriceProjection saved;
  saved.SettingsKey = Projection_->SettingsKey;
  if (!g_settingsDialog) return false;
  if (!g_settingsDialog(d)) return false;

  const bool rebuild = d.DataPoints != MaximumDataPoints || d.OscShort != OscShort || d.OscLong != OscLong ||
                       d.Level1[0] != W3DeviationLevel1 || d.Level1[1] != W4DeviationLevel1 ||
                       d.Level1[2] != W5DeviationLevel1;
  auto takeWidths = [&] {
    W3DeviationLevel1 = d.Level1[0];
    W4DeviationLevel1 = d.Level1[1];
    W5DeviationLevel1 = d.Level1[2];
    W3DeviationLevel2 = d.Level2[0];
    W4DeviationLevel2 = d.Level2[1];
    W5DeviationLevel2 = d.Level2[2];
  };
  if (rebuild) {
    WalkBackwardsList_.Clear();
    if (d.DataPoints != MaximumDataPoints) {
      MaximumDataPoints = d.DataPoints;
      CountStart = -1;
    }
    OscShort = d.OscShort;
    OscLong = d.OscLong;
    takeWidths();
    if (GetSeriesData()) BuildInputs();
  }
  LastCountEnd = -1;
  MaximumDataPoints = d.DataPoints;
  OscShort = d.OscShort;
  OscLong = d.OscLong;
  DisplayProjection = d.DisplayProjection;
  EwpColor = d.EwpColor;
  AbcColor = d.AbcColor;
  if (d.PointSize != PointSize || d.PointStyle != PointStyle) {
    PointSize = d.PointSize;
    PointStyle = d.PointStyle;
    LoadPointBitmaps();
  }
  DisplayW3StdDev = d.DisplayStdDev[0];
  DisplayW4StdDev = d.DisplayStdDev[1];
  DisplayW5StdDev = d.DisplayStdDev[2];
  W3EbotShowAll = d.EbotShowAll[0];
  W4EbotShowAll = d.EbotShowAll[1];
  W5EbotShowAll = d.EbotShowAll[2];
  EbotPoint3Weighting = d.EbotWeighting[0];
  EbotPoint4Weighting = d.EbotWeighting[1];
  EbotPoint5Weighting = d.EbotWeighting[2];
  takeWidths();
  EbotPoint3Color = d.EbotColor[0];
  EbotPoint4Color = d.EbotColor[1];
  EbotPoint5Color = d.EbotColor[2];
  DataWindowEbot3 = DataWindowEbot4 = DataWindowEbot5 = true;
  if (InEvaluationMode())
    SetEvaluationDate(LongRange_ && GetSeriesData() ? GetSeriesData()->GetLastDate() : EvaluationDate());
  else
    RunCount();
  return true;
}

// --- value range and hit test ----------------------------------------------------------------

void TElliottWaveHiLite::GetValueRange(double& High, double& Low, TDateTime From, TDateTime /*To*/) const {
  High = Low = 0;
  TSeriesData* price = GetSeriesData();
  if (!price || price->Compression() < dcDaily) return;
  TSeriesData& w = *WaveData_;
  const int p = w.IndexOfField("Price1");
  if (w.RecordCount() > 0 && w.LocateOnOrAfter(From))
    for (; !w.Eof(); w.Next()) {
      const double v = w.GetValue(p);
      if (v == 0) continue;
      High = High == 0 ? v : std::max(High, v);
      Low = Low == 0 ? v : std::min(Low, v);
    }
  const TTimePriceProjection& pr = *Projection_;
  if (DisplayProjection && pr.ShowW5 && pr.W5Level1 > 0) {
    High = std::max(High, std::max(pr.W5Level1, pr.W5Level2));
    const double lo = std::min(pr.W5Level1, pr.W5Level2);
    Low = Low == 0 ? lo : std::min(Low, lo);
  }
  if (High == 0 || Low == 0) {
    High = Low = 0;
    return;
  }
  int paneHeight = 0, top = 0;
  double perPixel = 0;
  if (PaneGeometry(paneHeight, top) && paneHeight > 0) perPixel = PriceScale()->Range() / paneHeight;
  EnsurePointBitmaps();
  const int pixels = (WaveBitmaps_[4].isNull() ? 0 : WaveBitmaps_[4].height()) + 5;
  Low -= pixels * perPixel;
  High += pixels * perPixel;
  TCharter* chart = Chart();
  // Scrolling recalculates the scales, which asks for this range again.
  if (!ScaleExtended_ && chart && !Scrolling_) {
    struct TFlag {
      bool& F;
      explicit TFlag(bool& f) : F(f) { F = true; }
      ~TFlag() { F = false; }
    } scrolling(Scrolling_);
    if (chart->RightDate() > price->GetLastDate()) chart->SetRightDate(price->GetLastDate());
    if (DisplayProjection && (pr.ShowW4 || pr.ShowW5)) {
      const TDateArray& dates = chart->DateArray();
      if (pr.W5Level1 > 0 && !dates.empty() && dates.back() < pr.W5TimeEnd) {
        chart->AddFutureDates(BarsToDate(price->Compression(), chart->RightDate(), pr.W5TimeEnd));
        if (!chart->DateArray().empty()) chart->SetRightDate(chart->DateArray().back());
      }
      ScaleExtended_ = true;
    }
  }
}

bool TElliottWaveHiLite::HitTest(int X, int Y) {
  TCharter* chart = Chart();
  if (!chart) return false;
  return HitTestAt(Y, std::trunc(chart->XToDate(X)));
}

bool TElliottWaveHiLite::HitTestAt(int Y, double D) {
  ProjectionHit_ = false;
  const TTimePriceProjection& p = *Projection_;
  TSeriesData& w = *WaveData_;
  const bool row = w.RecordCount() > 0 && w.Locate(D);
  if (!row && DisplayProjection && p.Wave3Bars != -1 && D != p.W4Date && D != p.W5Date) {
    const bool far4 = D < p.W4TimeStart - 3 || D > p.W4TimeEnd + 3;
    const bool far5 = D < p.W5TimeStart - 3 || D > p.W5TimeEnd + 3;
    if (far4 && far5) return false;
  }
  int E = 0, F = 0;
  bool inProjection = false;
  auto stdDevAbove0 = [&] {
    for (const char* c : {"StdDevValue31", "StdDevValue41", "StdDevValue51", "StdDevValue32", "StdDevValue42",
                          "StdDevValue52"})
      if (w.GetValueByName(c) > 0) return true;
    return false;
  };
  if (row && (wavedata::ByName<"Price1">(w) > 0 || stdDevAbove0())) {
    F = PriceToY(wavedata::ByName<"Price1">(w));
    EnsurePointBitmaps();
    const int h = WaveBitmaps_[0].isNull() ? 0 : WaveBitmaps_[0].height();
    if (wavedata::ByName<"WaveTrend1">(w) != 0) {
      E = F - h;
    } else {
      E = F;
      F = F + h;
    }
  } else {
    inProjection = true;
    ProjectionHit_ = true;
    const int e4 = PriceToY(std::max(p.W4Level1, p.W4Level2)), f4 = PriceToY(std::min(p.W4Level1, p.W4Level2));
    const int e5 = PriceToY(std::max(p.W5Level1, p.W5Level2)), f5 = PriceToY(std::min(p.W5Level1, p.W5Level2));
    auto inside = [&](int e, int f) -> bool {
      if (Y < e - 3 || Y > f + 3) return false;
      if (Y < f) {
        E = F = e;
      } else {
        E = F = f;
      }
      return true;
    };
    if (D == p.W4TimeStart || D == p.W4TimeEnd) {
      E = e4;
      F = f4;
    } else if (D == p.W5TimeStart || D == p.W5TimeEnd) {
      E = e5;
      F = f5;
    } else if (D > p.W4TimeStart && D < p.W4TimeEnd) {
      if (!inside(e4, f4)) {
        ProjectionHit_ = false;
        return false;
      }
    } else if (D > p.W5TimeStart && D < p.W5TimeEnd) {
      if (!inside(e5, f5)) {
        ProjectionHit_ = false;
        return false;
      }
    } else {
      E = F = 0;
    }
  }
  const bool hit = (std::abs(Y - E) <= 3 && std::abs(Y - F) <= 3) || (E <= Y && Y <= F);
  ProjectionHit_ = hit && inProjection;
  return hit;
}

int TElliottWaveHiLite::GetYAtDate(TDateTime Date) const {
  TSeriesData& w = *WaveData_;
  if (w.RecordCount() == 0 || !w.Locate(std::trunc(Date))) return -1;
  const double v = wavedata::ByName<"Price1">(w);
  return v > 0 ? PriceToY(v) : -1;
}

// --- registration ------------------------------------------------------------------------------

void RegisterElliottWaveHiLite() {
  if (HiLiteAgents().IndexOfExact(TElliottWaveHiLite::kTypeName) < 0)
    HiLiteAgents().Add(TElliottWaveHiLite::kTypeName, MakeSeriesAgent<TElliottWaveHiLite>());
  // The long-range kind right after it.
  if (HiLiteAgents().IndexOfExact(TElliottWaveHiLite_NoMP::kTypeName) < 0)
    HiLiteAgents().Add(TElliottWaveHiLite_NoMP::kTypeName, MakeSeriesAgent<TElliottWaveHiLite_NoMP>());
}

}  // namespace mivo
