#include "fundamentals/FundamentalExpertGroups.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/Formatting.h"
#include "fundamentals/FundamentalFieldText.h"
#include "fundamentals/MemoryData.h"
#include "online/PrecomputedLists.h"

namespace mivo {

const char* const kExpertGroupCaptions[3] = {"Growth Investor", "Value Investor", "Income Investor"};

int ExpertGroupOf(const std::string& Name) {
  for (int g = 0; g < 3; ++g)
    if (SameText(Name, kExpertGroupCaptions[g])) return g + 1;
  return 0;
}

const char* const kExpertListGroups[3] = {"Growth", "Income", "Value"};

bool HasExpertListGroups(const TDownloadListGroupList& Country) {
  return std::any_of(std::begin(kExpertListGroups), std::end(kExpertListGroups),
                     [&](const char* g) { return Country.IndexOf(kMivoListType, g) >= 0; });
}

std::vector<TExpertListNode> ExpertListTree(const TCountryGroupList& Catalogue,
                                            const TDownloadListGroupList& Country, const TMemoryData& Mapping) {
  std::vector<TExpertListNode> tree;
  for (const char* name : kExpertListGroups) {
    const int g = Country.IndexOf(kMivoListType, name);
    if (g < 0) continue;
    const TDownloadListGroup* group = Country.GetItem(g);
    auto node = [&](const TDownloadList& List, int Index, int ExpertGroup) {
      TExpertListNode n;
      n.Name = List.ScanName;
      n.Index = Index;
      n.Group = group->GroupName;
      n.ExpertGroup = ExpertGroup;
      n.Count = Catalogue.ResultCount(List);
      return n;
    };
    for (std::size_t i = 0; i < group->Lists.size(); ++i) {
      const TDownloadList& list = *group->Lists[i];
      const int expertGroup = ExpertGroupOf(list.ScanName);
      if (expertGroup != 0) tree.push_back(node(list, static_cast<int>(i), expertGroup));
    }
    if (Mapping.FieldIndex("Author") < 0) continue;  // no mapping to go by
    for (std::size_t i = 0; i < group->Lists.size(); ++i) {
      const TDownloadList& list = *group->Lists[i];
      if (ExpertGroupOf(list.ScanName) != 0) continue;
      for (int r = 0; r < Mapping.RecordCount(); ++r) {
        if (!SameText(Mapping.AsString(r, "Author"), list.ScanName)) continue;
        const int mapped = Mapping.AsInteger(r, "GroupId");
        for (TExpertListNode& top : tree)
          if (top.ExpertGroup == mapped) {
            top.Children.push_back(node(list, static_cast<int>(i), mapped));
            break;
          }
        break;
      }
    }
  }
  return tree;
}

TAnalysisPlace FindAnalysisInGroups(const TExpertScoreTables& Tables, int AnalysisId) {
  auto in = [&](int Table) {
    const TMemoryData& t = Tables[static_cast<std::size_t>(Table)];
    const int row = t.FieldIndex("AnalysisId") < 0 ? -1 : t.Locate("AnalysisId", AnalysisId);
    return row < 0 ? TAnalysisPlace{} : TAnalysisPlace{Table, row};
  };
  for (int table : {0, 1})
    if (const TAnalysisPlace p = in(table); p.Table >= 0) return p;
  if (const TAnalysisPlace p = in(3); p.Table >= 0) return p;
  return in(2);
}

TAnalysisPlace FirstAnalysisInGroups(const TExpertScoreTables& Tables) {
  for (std::size_t i = 0; i < Tables.size(); ++i)
    if (Tables[i].RecordCount() > 0) return {static_cast<int>(i), 0};
  return {};
}

std::map<int, int> ExpertGroupPercents(const TMemoryData& Averages) {
  std::map<int, int> percents;
  for (int r = 0; r < Averages.RecordCount(); ++r)
    percents[std::atoi(FieldText(Averages.Value(r, "GroupId")).c_str())] =
        static_cast<int>(std::lround(std::atof(FieldText(Averages.Value(r, "Average")).c_str())));
  return percents;
}

TExpertGaugeReading ExpertGaugeReading(double Average, bool PercentSign) {
  TExpertGaugeReading reading;
  double value = Average;
  if (!(value >= 0)) value = 0;
  if (value > 100) value = 100;
  reading.Percent = value;
  reading.Heading = 270 + static_cast<int>(std::trunc(std::trunc(value) * 1.8));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  reading.Text = std::string(buf) + (PercentSign ? "%" : "");
  return reading;
}

}  // namespace mivo
