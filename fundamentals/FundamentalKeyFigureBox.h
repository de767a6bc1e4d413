#pragma once
// The compact "Fundamentals" box of a company: eleven fixed figures from the
// latest yearly reports and the key table, and the rank of one expert
// analysis, as the texts the box shows.
#include <map>
#include <string>

namespace mivo {

class TFundamentalData;

// "$" + scaled value with its unit, "0.00" with "%", "0.00" alone, "$" + "0.00".
enum TKeyFigureKind { fkMoney, fkPercent, fkPlain, fkDollarPlain };
struct TKeyFigureInfo {
  int Item;
  const char* Caption;
  TKeyFigureKind Kind;
  int Row, Column;  // the grid cell of the value
};
inline constexpr int kKeyFigureCount = 11;
extern const TKeyFigureInfo kKeyFigures[kKeyFigureCount];
// nullptr for an item the box does not show.
const TKeyFigureInfo* KeyFigureInfo(int Item);

struct TKeyFigureText {
  std::string Value, Unit;
};
// The texts of a stored value; both empty for a text that is no number.
TKeyFigureText KeyFigureText(TKeyFigureKind Kind, const std::string& Stored);

// The fixed key-figure query of the box.
const char* KeyFigureBoxSql();

struct TKeyFigureBox {
  int Score = -1;        // the expert score 0..100, -1 without one
  std::string RankText;  // the score as "0.0" out of ten, empty without one
  std::map<int, TKeyFigureText> Figures;
};
// The box of an issuer; nothing without an issuer or annual type, and an
// unreadable database leaves the figures empty.
TKeyFigureBox LoadKeyFigureBox(const TFundamentalData& Data, int Issuer, int AnnualType, int RankingAnalysis);

}  // namespace mivo
