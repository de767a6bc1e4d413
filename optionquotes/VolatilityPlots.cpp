#include "optionquotes/VolatilityPlots.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "core/SeriesData.h"
#include "database/SymbolsDatabaseUnit.h"
#include "indicators/IndicatorKinds.h"
#include "indicators/MIVOIndicatorCalculations.h"
#include "options/Decile.h"
#include "platform/Folders.h"

namespace mivo {

namespace {

const char* const kSuffixes[] = {"",       "-IVAG", "-IVC", "-IVP", "",     "-P/C", "-IV30", "-IV60", "-IV90",
                                 "-IV90+", "-C30",  "-C60", "-C90", "-C90+", "-P30", "-P60",  "-P90",  "-P90+"};
constexpr int kSuffixCount = static_cast<int>(sizeof kSuffixes / sizeof kSuffixes[0]);

// Reads a view document; false for a missing file or one of another kind.
// Damage part-way keeps the objects read before it.
bool ReadView(const std::string& FileName, TObjectFiler& Filer) {
  std::error_code ec;
  if (FileName.empty() || !std::filesystem::is_regular_file(FileName, ec)) return false;
  try {
    Filer.LoadFromFile(FileName);
  } catch (const std::exception&) {
    return false;
  }
  return Filer.FileType() == kVolatilityPlotsDocument;
}

}  // namespace

TVolatilityPlot* TVolatilityPlotList::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)].get() : nullptr;
}

void TVolatilityPlotList::DisablePlotsOfSymbol(const TSymbolRec& Symbol) {
  for (auto& p : Items_)
    if (p->SymbolRec.Exchange == Symbol.Exchange && p->SymbolRec.Symbol == Symbol.Symbol &&
        p->SymbolRec.Occurrence == Symbol.Occurrence)
      p->Enabled = false;
}

void TVolatilityPlotList::SetAllEnabled(bool Enabled) {
  for (auto& p : Items_) p->Enabled = Enabled;
}

std::unique_ptr<TVolatilityPlot> BaseVolatilityPlot() {
  auto p = std::make_unique<TVolatilityPlot>();
  p->Index = 0;
  p->VolatilityType = kHistoricalVolatilityType;
  p->Periods = "1";
  p->LineColor = 16777215;
  p->LineStyle = 0;
  p->LineWeight = 1;
  return p;
}

void LoadVolatilityPlots(const std::string& FileName, TVolatilityPlotList& Plots) {
  Plots.Clear();
  Plots.Add(BaseVolatilityPlot());
  try {
    TObjectFiler filer;
    if (!ReadView(FileName, filer)) return;
    for (int i = 0; i < filer.Objects().Count(); ++i) {
      const TObjectFilerObject* o = filer.Objects().GetItem(i);
      if (!o->ReadBoolean("Use", false)) continue;
      auto p = std::make_unique<TVolatilityPlot>();
      p->Periods = o->ReadString("Periods", "");
      p->VolatilityType = o->ReadString("VolatilityType", "");
      p->Index = o->ReadInteger("Index", 0);
      p->LineColor = o->ReadInteger("LineColor", 0);
      p->LineStyle = static_cast<std::uint8_t>(o->ReadInteger("LineStyle", 0));
      p->LineWeight = o->ReadInteger("LineWeight", 0);
      p->Chart = o->ReadBoolean("Chart", true);
      p->Enabled = true;
      Plots.Add(std::move(p));
    }
  } catch (const std::exception&) {
    // What was read so far stays.
  }
}

std::uint8_t VolatilityKindOfType(const std::string& TypeName) {
  if (TypeName.empty() || TypeName == kHistoricalVolatilityType || !SymbolsDatabase) return 0;
  return SymbolsDatabase->GetIVGroupKind(TypeName);
}

std::string VolatilitySuffixOfKind(int Kind) { return Kind >= 0 && Kind < kSuffixCount ? kSuffixes[Kind] : ""; }

TSymbolRec DerivedVolatilitySymbol(const TSymbolRec& Symbol, int Kind) {
  const std::string suffix = VolatilitySuffixOfKind(Kind);
  if (suffix.empty()) return {};
  TSymbolRec r;
  r.Symbol = Symbol.Symbol + suffix;
  r.Exchange = Symbol.Exchange;
  r.Occurrence = Symbol.Occurrence;
  r.Instrument = "Extras";
  return r;
}

bool IsHistoricalPlot(const TVolatilityPlot& Plot) {
  return Plot.VolatilityType.empty() || Plot.VolatilityType == kHistoricalVolatilityType;
}

int PlotPeriods(const TVolatilityPlot& Plot) {
  std::int64_t n = 1;
  return TryStrToInt(Trim(Plot.Periods), n) && n > 0 ? static_cast<int>(n) : 1;
}

std::unique_ptr<TIndicator> MakePlotIndicator(const TVolatilityPlot& Plot, TSeriesData& Data) {
  std::unique_ptr<TIndicator> ind;
  if (IsHistoricalPlot(Plot))
    ind = std::make_unique<TIHistoricalVolatility>();
  else
    ind = std::make_unique<TIMovingAverage>();
  ind->DisplayName = VolatilityPlotName(Plot);
  if (Plot.Index == 0) ind->ShowLabel = false;
  ind->PropertyRestrictions = 31;  // the plot's line and period only
  if (TIndicatorParameter* p = ind->Parameters.GetItem(0)) p->Value = PlotPeriods(Plot);
  if (TPlot* first = ind->Plots.GetItem(0)) {
    first->Color = Plot.LineColor;
    first->SetStyle(Plot.LineStyle);
    first->Weighting = std::max(1, Plot.LineWeight);
  }
  ind->Color = Plot.LineColor;
  ind->SetSeriesData(&Data);
  ind->Calculate();
  return ind;
}

std::string VolatilityPlotName(const TVolatilityPlot& Plot) {
  const std::string type = IsHistoricalPlot(Plot) ? std::string("Historical Volatility") : Plot.VolatilityType;
  return type + " [" + Plot.Periods + "]";
}

std::string ReplacePlotPeriod(const std::string& Name, int Period) {
  const auto open = Name.find('[');
  const auto close = open == std::string::npos ? std::string::npos : Name.find(']', open);
  if (close == std::string::npos) return Name;
  return Name.substr(0, open + 1) + std::to_string(Period) + Name.substr(close);
}

std::vector<TVolatilityPlotRow> ReadVolatilityPlotRows(const std::string& FileName) {
  std::vector<TVolatilityPlotRow> rows;
  TObjectFiler filer;
  if (!ReadView(FileName, filer)) return rows;
  for (int i = 0; i < filer.Objects().Count(); ++i) {
    const TObjectFilerObject* o = filer.Objects().GetItem(i);
    TVolatilityPlotRow r;
    std::int64_t index = 0;
    r.Index = TryStrToInt(o->ReadString("Index", "0"), index) ? static_cast<std::int32_t>(index) : 0;
    r.Use = o->ReadBoolean("Use", false);
    r.Periods = o->ReadString("Periods", "1");
    r.VolatilityType = o->ReadString("VolatilityType", "");
    r.LineStyle = o->ReadInteger("LineStyle", 0);
    r.LineColor = o->ReadInteger("LineColor", 0);
    r.LineWeight = o->ReadInteger("LineWeight", 0);
    r.Chart = o->ReadBoolean("Chart", *r.Use);
    rows.push_back(std::move(r));
  }
  return rows;
}

void WriteVolatilityPlotRows(const std::string& FileName, const std::vector<TVolatilityPlotRow>& Rows) {
  TObjectFiler filer;
  filer.SetFileType(kVolatilityPlotsDocument);
  filer.SetVersion(1.0);
  for (const TVolatilityPlotRow& r : Rows) {
    auto o = std::make_unique<TObjectFilerObject>(kVolatilityPlotObject);
    o->WriteString("Index", std::to_string(r.Index));
    o->WriteBoolean("Use", r.Use.value_or(false));
    if (r.Periods) o->WriteString("Periods", *r.Periods);
    if (r.VolatilityType) o->WriteString("VolatilityType", *r.VolatilityType);
    if (r.LineStyle) o->WriteInteger("LineStyle", *r.LineStyle);
    if (r.LineColor) o->WriteInteger("LineColor", *r.LineColor);
    if (r.LineWeight) o->WriteInteger("LineWeight", *r.LineWeight);
    if (r.Chart) o->WriteBoolean("Chart", *r.Chart);
    filer.Objects().Add(std::move(o));
  }
  filer.SaveToFile(FileName);
}

bool WritePlotPeriodBack(const std::string& FileName, int Index, int Period, int LineStyle, TColor LineColor,
                         int LineWeight) {
  TObjectFiler filer;
  if (Index < 1 || !ReadView(FileName, filer) || filer.Objects().Count() < Index) return false;
  TObjectFilerObject* o = filer.Objects().GetItem(Index - 1);
  o->WriteInteger("Periods", Period);
  o->WriteInteger("LineStyle", LineStyle);
  o->WriteInteger("LineColor", LineColor);
  o->WriteInteger("LineWeight", LineWeight);
  filer.SaveToFile(FileName);
  return true;
}

std::string VolatilityViewFolder() { return platform::DataPath("Settings/VolChartPlots/").string(); }

std::string VolatilityViewFile(const std::string& ViewName) {
  return (std::filesystem::path(VolatilityViewFolder()) / (ViewName + ".vch")).string();
}

void EnsureDefaultVolatilityView() {
  platform::ForceFolders(VolatilityViewFolder());
  const std::string file = VolatilityViewFile(kDefaultVolatilityView);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) std::ofstream(file, std::ios::binary);
}

std::vector<std::string> VolatilityViewNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(VolatilityViewFolder(), ec)) {
    if (!e.is_regular_file(ec) || !SameText(e.path().extension().string(), ".vch")) continue;
    names.push_back(e.path().stem().string());
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareText(a, b) < 0;
  });
  return names;
}

bool ValidVolatilityViewName(const std::string& Name) {
  if (Name.empty() || Name == "." || Name == "..") return false;
  return Name.find_first_of("/\\\0", 0, 3) == std::string::npos;
}

void WriteEmptyVolatilityView(const std::string& FileName) {
  TObjectFiler filer;
  filer.SetFileType(kVolatilityPlotsDocument);
  filer.SetVersion(1.0);
  filer.SaveToFile(FileName);
}

const char* const DecileTableColumns[kDecileTableColumns] = {
    "Chart", "Volatility Type", "Value", "Percentile", "Decile", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

TDecileRowTexts DecileRowTexts(const std::string& Name, double Value, const TDecile& Decile) {
  TDecileRowTexts r;
  r.Texts[1] = Name;
  r.Texts[2] = FormatFloat("0.0%", Value * 100);
  r.Texts[3] = FormatFloat("0", Decile.PercentileOf(Value));
  const int decile = Decile.DecileOf(Value);
  r.Texts[4] = FormatFloat("0", decile);
  for (int i = 0; i < 10; ++i) r.Texts[static_cast<std::size_t>(5 + i)] = FormatFloat("0.0", Decile.Deciles[static_cast<std::size_t>(i)] * 100);
  r.HighlightColumn = decile <= 0 ? 4 : 4 + std::min(decile, 10);
  return r;
}

int ClampDecileMonths(int Months, bool& Beeped) {
  Beeped = Months > kMaximumDecileMonths;
  return Beeped ? kMaximumDecileMonths : Months;
}

}  // namespace mivo
