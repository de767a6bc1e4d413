#pragma once
// The FX pairs board without its widgets: the pair grid (seven currency
// areas, six pairs each), the pair names from the currency table, the rule
// that decides whether quotes may stream, and the board's layout numbers.
#include <array>
#include <string>
#include <vector>

namespace mivo {

class TExchangeList;

inline constexpr int kFXPairRows = 7;
inline constexpr int kFXPairColumns = 6;
inline constexpr const char* kFXPairExchange = "FRX";

// The pair code of a grid cell ("EUUS"); the symbol is "FX" + the code.
const char* FXPairCode(int Row, int Column);
std::string FXPairSymbol(int Row, int Column);
// "Euro Zone" .. "Switzerland".
const char* FXPairRowCaption(int Row);

// One row of the currency table.
struct TCurrencyItem {
  std::string ShortSymbol;  // SHORTSYM, "EUR"
  std::string ForexSymbol;  // FOREXSYM, "EU"
};

// "EUR/USD" for "FXEUUS" when both two-letter codes are listed (the last
// match wins); empty otherwise.
std::string PairDisplayName(const std::vector<TCurrencyItem>& Currencies, const std::string& Symbol);

// True when the first exchange whose maker code is exactly "FRX" names
// "eSignal" as its data provider.
bool FXStreamingSupported(const TExchangeList* Exchanges);

// The board's layout on a resize.
struct TFXPairsLayout {
  int WindowHeight = 0;  // the window's height, raised to at least 635
  int RowHeight = 0;     // rows 0..5; row 6 takes the rest
  int SizeMode = 1;      // 1 large type, 2 small
  int ColumnWidth = 0;   // columns 0..4; column 5 takes the rest
};
inline constexpr int kFXPairsMinimumHeight = 635;
TFXPairsLayout FXPairsLayout(int WindowHeight, int TileAreaHeight, int FirstRowWidth, int ClientWidth);

}  // namespace mivo
