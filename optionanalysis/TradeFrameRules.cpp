#include "optionanalysis/TradeFrameRules.h"

#include <algorithm>

#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "platform/Folders.h"

namespace mivo {
namespace {

constexpr const char* kFileType = "ProfitLinesFile";

template <class E, std::size_t N>
E EnumOfName(const std::string& text, const std::array<const char*, N>& names) {
  for (std::size_t i = 0; i < N; ++i)
    if (SameText(text, names[i])) return static_cast<E>(i);
  return static_cast<E>(0);
}

int DaysOfText(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty() || SameText(t, "NAN")) return 0;
  return static_cast<int>(StrToIntDef(t, 0));
}

}  // namespace

std::array<TProfitLineSetting, kProfitLineCount> TProfitLineSettings::DefaultLines() {
  constexpr TColor colors[kProfitLineCount] = {0x800000, 0x0000FF, 0x008000, 0xFF0000, 0};
  std::array<TProfitLineSetting, kProfitLineCount> lines{};
  for (int i = 0; i < kProfitLineCount; ++i) lines[static_cast<std::size_t>(i)].CustomColor = colors[i];
  return lines;
}

std::filesystem::path ProfitLinesFile() { return platform::DataPath("ProfitLines.dat"); }

TProfitLineSettings ReadProfitLineSettings(const std::filesystem::path& file, const TProfitLineSettings& current) {
  TProfitLineSettings defaults;
  defaults.ShowPriceChart = true;
  TObjectFiler filer;
  try {
    filer.LoadFromFile(file.string());
  } catch (...) {
    return defaults;
  }
  if (filer.FileType() != kFileType) return defaults;

  TProfitLineSettings s;
  s.ShowPriceChart = current.ShowPriceChart;
  static constexpr std::array<const char*, 3> appearance = {"atNone", "atBands", "atBars"};
  static constexpr std::array<const char*, 3> labels = {"ltNone", "ltLeftJustify", "ltRightJustify"};
  int line = 0;
  for (int i = 0; i < filer.Objects().Count(); ++i) {
    const TObjectFilerObject& o = *filer.Objects().GetItem(i);
    if (SameText(o.Name(), "General")) {
      s.SelectedLine = o.ReadInteger("SelectedLine", 0);
      s.UseCustomColors = o.ReadBoolean("UseCustomColors", true);
      s.UseEarliestExpiry = o.ReadBoolean("UseEarliestExpiry", true);
      s.ColorReadout = o.ReadBoolean("ColorReadout", true);
      s.NaturalIV = o.ReadBoolean("NaturalIV", false);
      s.ProfitLineLegend = o.ReadBoolean("ProfitLineLegend", false);
      s.AlwaysShowStrikes = o.ReadBoolean("AlwaysShowStrikes", false);
      s.ShowLabels = o.ReadBoolean("ShowLabels", false);
      s.ShowProfit = o.ReadBoolean("ShowProfit", true);
      s.Trans1 = o.ReadInteger("Trans1", 95);
      s.Trans2 = o.ReadInteger("Trans2", 90);
      s.ProfitOnXAxis = o.ReadBoolean("ProfitOnXAxis", false);
      s.StdDevColor = static_cast<TColor>(o.ReadInteger("StdDevColor", 0x800000));
      s.ShowPriceTargets = o.ReadBoolean("ShowPriceTargets", true);
      s.TargetColor = static_cast<TColor>(o.ReadInteger("TargetColor", 128));
      s.TargetTrans = o.ReadInteger("TargetTrans", 95);
      s.AppearanceType = EnumOfName<TAppearanceType>(o.ReadString("AppearanceType", "atNone"), appearance);
      s.PriceLabelType = EnumOfName<TLabelType>(o.ReadString("PriceLabelType", "ltLeftJustify"), labels);
      s.ProfitLabelType = EnumOfName<TLabelType>(o.ReadString("ProfitLabelType", ""), labels);
    } else if (SameText(o.Name(), "ProfitPlot") && line < kProfitLineCount) {
      TProfitLineSetting& l = s.Lines[static_cast<std::size_t>(line)];
      l.Use = o.ReadBoolean("Use", true);
      l.LineWeight = o.ReadInteger("LineWeight", 1);
      l.LineStyle = o.ReadInteger("LineStyle", 0);
      l.DaysToExp = DaysOfText(o.ReadString("DaysToExp", ""));
      l.CustomColor = static_cast<TColor>(o.ReadInteger("CustomColor", static_cast<std::int32_t>(l.CustomColor)));
      ++line;
    }
  }
  return s;
}

std::string NextStrategyName(const std::vector<std::string>& names) {
  std::int64_t largest = 0;
  for (const std::string& name : names) {
    const std::size_t blank = name.find(' ');
    const std::string rest = Trim(blank == std::string::npos ? name : name.substr(blank + 1));
    std::int64_t n = 0;
    if (TryStrToInt(rest, n)) largest = std::max(largest, n);
  }
  return "Strategy " + std::to_string(largest + 1);
}

std::string DaysToExpiryNotice(int line, int days, std::int32_t selectedExpiry, std::int32_t earliestExpiry) {
  return "Please note that you are setting profit line " + std::to_string(line + 1) + " to represent " +
         std::to_string(days) + " days to the earliest expiry date\r\rThis will correspond to " +
         std::to_string(days + selectedExpiry - earliestExpiry) + " days to expiry for the selected strategy";
}

}  // namespace mivo
