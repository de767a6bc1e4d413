#include "chartwindows/forms/ChartTemplateInfo.h"

#include <filesystem>

#include "core/ObjectFilers.h"

namespace mivo {

std::optional<TChartTemplateInfo> ReadChartTemplateInfo(const std::string& File) {
  std::error_code ec;
  if (File.empty() || !std::filesystem::is_regular_file(File, ec)) return std::nullopt;
  TObjectFiler filer;
  try {
    filer.LoadFromFile(File);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const TObjectFilerObject* chart = filer.Objects().FindByName("Chart");
  if (!chart) return std::nullopt;
  TChartTemplateInfo info;
  info.Compression = chart->ReadString("Compression", "dcDaily");
  if (const TObjectFilerObject* base = chart->Objects().FindByName("BaseSeries"))
    info.SeriesName = base->ReadString("SeriesName", "Bar");
  return info;
}

}  // namespace mivo
