#pragma once
// The experts' three investor groups: their captions, the group a
// pre-computed list's name stands for, and what a group's gauge reads for an
// average score.
#include <array>
#include <map>
#include <string>
#include <vector>

namespace mivo {

class TCountryGroupList;
class TDownloadListGroupList;
class TMemoryData;

// Group 1 growth, 2 value, 3 income.
extern const char* const kExpertGroupCaptions[3];  // "Growth Investor", "Value Investor", "Income Investor"
// The group of a top-level list's name (any case): 0 none.
int ExpertGroupOf(const std::string& Name);

// The catalogue groups of a market that hold the experts' lists, in the
// order the start page shows them.
extern const char* const kExpertListGroups[3];  // "Growth", "Income", "Value"
// Whether the market has any of them.
bool HasExpertListGroups(const TDownloadListGroupList& Country);

// A node of the start page's experts tree: a list of the catalogue (its
// index in its group), the group's name, its expert group and result count.
struct TExpertListNode {
  std::string Name;
  int Index = 0;
  std::string Group;
  int ExpertGroup = 0;
  int Count = 0;
  std::vector<TExpertListNode> Children;
};
// The investor lists of the market's expert groups at the top; under them
// the other lists whose author Mapping (Author, GroupId) puts in a shown
// expert group.
std::vector<TExpertListNode> ExpertListTree(const TCountryGroupList& Catalogue,
                                            const TDownloadListGroupList& Country, const TMemoryData& Mapping);

// The expert detail's four group tables of scores: growth, value, income and
// safety, each with its analyses (AnalysisId).
using TExpertScoreTables = std::array<TMemoryData, 4>;
// Where the tables hold an analysis: growth, then value; else safety before
// income. Table -1 when none holds it.
struct TAnalysisPlace {
  int Table = -1, Row = -1;
};
TAnalysisPlace FindAnalysisInGroups(const TExpertScoreTables& Tables, int AnalysisId);
// The first row of the first table that has rows; Table -1 when all are empty.
TAnalysisPlace FirstAnalysisInGroups(const TExpertScoreTables& Tables);
// A group's average (GroupId, Average) as the whole percent its bar shows.
std::map<int, int> ExpertGroupPercents(const TMemoryData& Averages);

// An average score as the gauge shows it: the percent held to 0..100 (what
// is no number reads 0), the needle's heading in degrees (270 at 0, a half
// turn to 100) and the footer text "0.00", with "%" when asked for.
struct TExpertGaugeReading {
  double Percent = 0;
  int Heading = 270;
  std::string Text;
};
TExpertGaugeReading ExpertGaugeReading(double Average, bool PercentSign);

}  // namespace mivo
