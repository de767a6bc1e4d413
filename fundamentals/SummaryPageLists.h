#pragma once
// What the summary page's lists show, apart from their grids: the volume
// leaders of a downloaded result and the stock screenings of the catalogue.
#include <array>
#include <string>
#include <vector>

namespace mivo {

class TDownloadListGroup;
class TScanerResult;

struct TVolumeLeaderRow {
  std::string Symbol, Last, Change, PercentChange, Volume;
};
// The first Limit + 1 rows of the result that its filter shows, with the
// texts of its "PRICE", "CHANGE", "CHANGE %" and "VOLUME" columns (any case;
// empty without the column).
std::vector<TVolumeLeaderRow> VolumeLeaderRows(TScanerResult& Result, int Limit);

struct TScreeningRow {
  int SortOrder = 0;
  std::string SuperGroup, ScanName;
  // Large, medium, small and micro caps; the arrow scans count in their own columns.
  std::array<std::string, 4> Counts;
};
// The group's lists of sort order 3 and below, in the group's order.
std::vector<TScreeningRow> ScreeningRows(const TDownloadListGroup& Group);
// The cap class of a count column's tag 1..4 ("Large" .. "Micro"), "" else.
std::string ScreeningClassOfTag(int Tag);

}  // namespace mivo
