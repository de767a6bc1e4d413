#include "optionquotes/ProfitLinesFile.h"

#include <memory>

#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "platform/Folders.h"

namespace mivo {
namespace {

constexpr const char* kFileType = "ProfitLinesFile";
constexpr double kFileVersion = 1.0;
constexpr std::array<const char*, 3> kAppearanceNames = {"atNone", "atBands", "atBars"};
constexpr std::array<const char*, 3> kLabelNames = {"ltNone", "ltLeftJustify", "ltRightJustify"};

// An unknown name counts as the first value.
template <class E, std::size_t N>
E EnumOfName(const std::string& text, const std::array<const char*, N>& names) {
  for (std::size_t i = 0; i < N; ++i)
    if (SameText(text, names[i])) return static_cast<E>(i);
  return static_cast<E>(0);
}

int DaysOfText(const std::string& text) {
  if (text.empty() || SameText(text, "NAN")) return 0;
  return static_cast<int>(StrToIntDef(text, 0));
}

void ReadGeneral(const TObjectFilerObject& o, const TProfitLineSettings& m, TProfitLineSettings& s) {
  s.SelectedLine = o.ReadInteger("SelectedLine", m.SelectedLine);
  s.UseCustomColors = o.ReadBoolean("UseCustomColors", m.UseCustomColors);
  s.UseEarliestExpiry = o.ReadBoolean("UseEarliestExpiry", m.UseEarliestExpiry);
  s.ColorReadout = o.ReadBoolean("ColorReadout", m.ColorReadout);
  s.NaturalIV = o.ReadBoolean("NaturalIV", m.NaturalIV);
  s.ProfitLineLegend = o.ReadBoolean("ProfitLineLegend", m.ProfitLineLegend);
  s.AlwaysShowStrikes = o.ReadBoolean("AlwaysShowStrikes", m.AlwaysShowStrikes);
  s.ShowPrice = o.ReadBoolean("ShowPrice", m.ShowPrice);
  s.ShowLabels = o.ReadBoolean("ShowLabels", m.ShowLabels);
  s.ShowProfit = o.ReadBoolean("ShowProfit", m.ShowProfit);
  s.ShowPriceTargets = o.ReadBoolean("ShowPriceTargets", m.ShowPriceTargets);
  s.ProfitOnXAxis = o.ReadBoolean("ProfitOnXAxis", m.ProfitOnXAxis);
  s.Trans1 = o.ReadInteger("Trans1", m.Trans1);
  s.Trans2 = o.ReadInteger("Trans2", m.Trans2);
  s.TargetTrans = o.ReadInteger("TargetTrans", m.TargetTrans);
  s.StdDevColor = static_cast<TColor>(o.ReadInteger("StdDevColor", m.StdDevColor));
  s.TargetColor = static_cast<TColor>(o.ReadInteger("TargetColor", m.TargetColor));
  s.AppearanceType =
      EnumOfName<TAppearanceType>(o.ReadString("AppearanceType", AppearanceTypeName(m.AppearanceType)), kAppearanceNames);
  s.PriceLabelType = EnumOfName<TLabelType>(o.ReadString("PriceLabelType", LabelTypeName(m.PriceLabelType)), kLabelNames);
  // A missing profit label reads as an empty name, which is the first value.
  s.ProfitLabelType = EnumOfName<TLabelType>(o.ReadString("ProfitLabelType", ""), kLabelNames);
}

void ReadLine(const TObjectFilerObject& o, const TProfitLineSetting& m, TProfitLineSetting& l) {
  l.Use = o.ReadBoolean("Use", m.Use);
  l.LineStyle = o.ReadInteger("LineStyle", m.LineStyle);
  l.LineWeight = o.ReadInteger("LineWeight", m.LineWeight);
  l.DaysText = Trim(o.ReadString("DaysToExp", m.DaysText));
  l.DaysToExp = DaysOfText(l.DaysText);
  l.CustomColor = static_cast<TColor>(o.ReadInteger("CustomColor", m.CustomColor));
}

TObjectFilerObject& AddObject(TObjectFiler& filer, const std::string& name) {
  auto o = std::make_unique<TObjectFilerObject>(name);
  TObjectFilerObject& ref = *o;
  filer.Objects().Add(std::move(o));
  return ref;
}

}  // namespace

std::array<TProfitLineSetting, kProfitLineCount> TProfitLineSettings::DefaultLines() {
  constexpr TColor colors[kProfitLineCount] = {0x800000, 0x0000FF, 0x008000, 0xFF0000, 0};
  std::array<TProfitLineSetting, kProfitLineCount> lines{};
  for (int i = 0; i < kProfitLineCount; ++i) lines[static_cast<std::size_t>(i)].CustomColor = colors[i];
  return lines;
}

const char* AppearanceTypeName(TAppearanceType type) {
  const auto i = static_cast<std::size_t>(type);
  return i < kAppearanceNames.size() ? kAppearanceNames[i] : kAppearanceNames[0];
}

const char* LabelTypeName(TLabelType type) {
  const auto i = static_cast<std::size_t>(type);
  return i < kLabelNames.size() ? kLabelNames[i] : kLabelNames[0];
}

TProfitLineSettings GraphPropertiesDefaults() {
  TProfitLineSettings s;
  s.SelectedLine = 0;  // black
  s.ShowLabels = false;
  s.StdDevColor = RGBColor(0, 0, 128);
  s.TargetColor = RGBColor(128, 0, 0);
  return s;
}

TProfitLinesReading GraphPropertiesReading() {
  TProfitLinesReading r;
  r.LinesByIndex = true;
  r.Missing.ShowLabels = true;
  r.Missing.StdDevColor = RGBColor(128, 0, 128);
  r.Missing.TargetColor = RGBColor(128, 0, 0);
  for (TProfitLineSetting& l : r.Missing.Lines) l.LineWeight = 0;
  return r;
}

std::filesystem::path ProfitLinesFile() { return platform::DataPath("ProfitLines.dat"); }

bool ReadProfitLinesFile(const std::filesystem::path& file, const TProfitLinesReading& reading,
                         TProfitLineSettings& into) {
  TObjectFiler filer;
  try {
    filer.LoadFromFile(file.string());
  } catch (...) {
    return false;
  }
  // A document cut short keeps what it read: none of it is taken.
  if (!filer.LoadError().empty() || filer.FileType() != kFileType) return false;

  TProfitLineSettings s = into;
  const TProfitLineSettings& m = reading.Missing;
  const auto defaults = TProfitLineSettings::DefaultLines();
  int inOrder = 0;
  for (int i = 0; i < filer.Objects().Count(); ++i) {
    const TObjectFilerObject& o = *filer.Objects().GetItem(i);
    if (SameText(o.Name(), "General")) {
      ReadGeneral(o, m, s);
    } else if (SameText(o.Name(), "ProfitPlot")) {
      int line = -1;
      if (reading.LinesByIndex) {
        const std::string index = o.ReadString("Index", "0");
        if (index.size() == 1 && index[0] >= '1' && index[0] <= '0' + kProfitLineCount) line = index[0] - '1';
      } else if (inOrder < kProfitLineCount) {
        line = inOrder++;
      }
      if (line < 0) continue;
      const auto n = static_cast<std::size_t>(line);
      TProfitLineSetting missing = m.Lines[n];
      missing.CustomColor = defaults[n].CustomColor;
      ReadLine(o, missing, s.Lines[n]);
    }
  }
  s.ShowPriceChart = into.ShowPriceChart;
  into = s;
  return true;
}

void WriteProfitLinesFile(const std::filesystem::path& file, const TProfitLineSettings& s) {
  TObjectFiler filer;
  filer.SetFileType(kFileType);
  filer.SetVersion(kFileVersion);
  TObjectFilerObject& g = AddObject(filer, "General");
  g.WriteInteger("SelectedLine", s.SelectedLine);
  g.WriteBoolean("UseCustomColors", s.UseCustomColors);
  g.WriteBoolean("UseEarliestExpiry", s.UseEarliestExpiry);
  g.WriteBoolean("ColorReadout", s.ColorReadout);
  g.WriteBoolean("NaturalIV", s.NaturalIV);
  g.WriteBoolean("ProfitLineLegend", s.ProfitLineLegend);
  g.WriteBoolean("AlwaysShowStrikes", s.AlwaysShowStrikes);
  g.WriteBoolean("ShowPrice", s.ShowPrice);
  g.WriteBoolean("ShowLabels", s.ShowLabels);
  g.WriteBoolean("ShowProfit", s.ShowProfit);
  g.WriteBoolean("ShowPriceTargets", s.ShowPriceTargets);
  g.WriteBoolean("ProfitOnXAxis", s.ProfitOnXAxis);
  g.WriteInteger("Trans1", s.Trans1);
  g.WriteInteger("Trans2", s.Trans2);
  g.WriteInteger("TargetTrans", s.TargetTrans);
  g.WriteInteger("StdDevColor", s.StdDevColor);
  g.WriteInteger("TargetColor", s.TargetColor);
  g.WriteString("AppearanceType", AppearanceTypeName(s.AppearanceType));
  g.WriteString("PriceLabelType", LabelTypeName(s.PriceLabelType));
  g.WriteString("ProfitLabelType", LabelTypeName(s.ProfitLabelType));
  for (int i = 0; i < kProfitLineCount; ++i) {
    const TProfitLineSetting& l = s.Lines[static_cast<std::size_t>(i)];
    TObjectFilerObject& p = AddObject(filer, "ProfitPlot");
    p.WriteString("Index", std::to_string(i + 1));
    p.WriteBoolean("Use", l.Use);
    p.WriteInteger("LineStyle", l.LineStyle);
    p.WriteInteger("LineWeight", l.LineWeight >= 1 && l.LineWeight <= 5 ? l.LineWeight : 2);
    p.WriteString("DaysToExp", Trim(l.DaysText));
    p.WriteInteger("CustomColor", l.CustomColor);
  }
  filer.SaveToFile(file.string());
}

TProfitLineSettings ReadProfitLineSettings(const std::filesystem::path& file, const TProfitLineSettings& current) {
  // The trade frame takes the lines in file order; an empty line object
  // gives weight 1.
  TProfitLinesReading reading;
  for (TProfitLineSetting& l : reading.Missing.Lines) l.LineWeight = 1;
  TProfitLineSettings s;
  s.ShowPriceChart = current.ShowPriceChart;
  if (!ReadProfitLinesFile(file, reading, s)) {
    TProfitLineSettings defaults;
    defaults.ShowPriceChart = true;
    return defaults;
  }
  return s;
}

}  // namespace mivo
