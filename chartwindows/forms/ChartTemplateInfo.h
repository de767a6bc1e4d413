#pragma once
// What a chart template file decides: its compression and main-series kind.
#include <optional>
#include <string>

namespace mivo {

struct TChartTemplateInfo {
  std::string Compression;  // the enumeration name as stored
  std::optional<std::string> SeriesName;  // absent without a "BaseSeries" child
};
// Empty for a missing or unreadable file, or one without a "Chart" object.
std::optional<TChartTemplateInfo> ReadChartTemplateInfo(const std::string& File);

}  // namespace mivo
