#include "fundamentals/SummaryPageLists.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "base/Formatting.h"
#include "online/PrecomputedLists.h"
#include "scanner/ScannerResults.h"

namespace mivo {

namespace {
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}
}  // namespace

std::vector<TVolumeLeaderRow> VolumeLeaderRows(TScanerResult& Result, int Limit) {
  std::vector<TVolumeLeaderRow> rows;
  Result.ApplyFilter();
  std::set<const TScannerResultItem*> shown;
  for (int i = 0; i < Result.ShownRows.Count(); ++i) shown.insert(Result.ShownRows.GetItem(i));
  auto column = [&](const char* Caption) {
    for (int c = 0; c < Result.Columns.Count(); ++c)
      if (Upper(Result.Columns.GetItem(c)->ColumnName) == Caption) return c;
    return -1;
  };
  const int price = column("PRICE"), volume = column("VOLUME"), change = column("CHANGE"),
            percent = column("CHANGE %");
  for (int i = 0; i < Result.AllRows.Count() && i <= Limit; ++i) {
    const TScannerResultItem* row = Result.AllRows.GetItem(i);
    if (!shown.count(row)) continue;  // hidden by the result's filter
    auto text = [&](int c) {
      return c >= 0 && c < static_cast<int>(row->Display.size()) ? row->Display[static_cast<std::size_t>(c)]
                                                                 : std::string();
    };
    rows.push_back({row->Symbol, text(price), text(change), text(percent), text(volume)});
  }
  return rows;
}

std::vector<TScreeningRow> ScreeningRows(const TDownloadListGroup& Group) {
  std::vector<TScreeningRow> rows;
  for (const auto& list : Group.Lists) {
    if (list->SortOrder > 3) continue;
    const bool arrows = SameText(list->ScanName, "3 Green Arrows") || SameText(list->ScanName, "3 Red Arrows");
    TScreeningRow row;
    row.SortOrder = list->SortOrder;
    row.SuperGroup = list->SuperGroup;
    row.ScanName = list->ScanName;
    row.Counts = {arrows ? list->Lamc2 : list->Lamc, arrows ? list->Memc2 : list->Memc,
                  arrows ? list->Smmc2 : list->Smmc, arrows ? list->Mimc2 : list->Mimc};
    rows.push_back(row);
  }
  return rows;
}

std::string ScreeningClassOfTag(int Tag) {
  static const char* const classes[] = {"", "Large", "Medium", "Small", "Micro"};
  return Tag >= 0 && Tag <= 4 ? classes[Tag] : "";
}

}  // namespace mivo
