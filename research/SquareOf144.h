#pragma once
// Gann's squares of 144 as a grid: column 0 is the base square (144 down to
// 0), each further column one square of 144 counted down from its top in 37
// rows of 4, and a last "%" column marking the quarters. Turning-point
// prices mark the cell holding their nearest multiple of 4.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "base/Colors.h"

namespace mivo {

class TSeriesData;

inline constexpr int kSquareOf144Rows = 37;
inline constexpr int kSquareOf144Formats = kSquareOf144Rows + 1;  // entry 0 belongs to no row

struct TSquareOf144Layout {
  int First = 0;  // the first square shown after the base square
  int Count = 0;  // grid columns, "%" included
};
TSquareOf144Layout SquareOf144Layout(int From, int To);

// Row r of column 0 holds 144 - 4r; of column k >= 1, 144 x (First + k) - 4r.
long long SquareOf144CellValue(int First, int Column, int Row);
// The "%" column's text of a row ("100", "75", "50", "25", "0/100" or empty).
const char* SquareOf144PercentText(int Row);
bool SquareOf144RowShaded(int Row);  // rows 8-10, 17-19, 26-28
bool SquareOf144RowBold(int Row);    // rows 0, 9, 18, 27, 36

// Mark flags of one cell.
enum : std::uint8_t {
  kMarkPrimary = 1,
  kMarkSecondary = 2,
  kMarkTertiary = 4,
  kMarkHigh = 8,
  kMarkLow = 16,
};
// Kept by n, the cell value being 4n: a sparse map, so a far price costs one
// entry and not a list reaching up to it.
using TSquareOf144Marks = std::map<long long, std::uint8_t>;
// The n of the nearest multiple of 4 to Value (halves upwards), or -1 for a
// negative price, which marks nothing.
long long SquareOf144MarkIndex(double Value);
// Rebuilds Marks from a turning-point display series ("HighOrLow",
// "PrimaryValue", "SecondaryValue", "TertiaryValue"); the series' position
// is put back.
void RebuildSquareOf144Marks(TSeriesData* TurningPoints, TSquareOf144Marks& Marks);

struct TSquareCellFormat {
  TColor Background = clWhite;
  TColor Text = clBlack;
  bool Bold = false, Italic = false, Underline = false;
  bool operator==(const TSquareCellFormat&) const = default;
};
using TSquareColumnFormats = std::array<TSquareCellFormat, kSquareOf144Formats>;
// Default formats with the bold rows and the shaded rows in Shade.
TSquareColumnFormats FreshSquareFormats(TColor Shade);
// The formats of a new layout: column 0 keeps its own, a square still in
// view keeps its formats, a square newly in view gets fresh ones.
std::vector<TSquareColumnFormats> CarrySquareFormats(const std::vector<TSquareColumnFormats>& Old, int OldFirst,
                                                     int NewFirst, int NewCount, TColor Shade);

struct TSquareLevelColours {
  TColor High, Low;
};
// Primary green/red, secondary yellow/maroon, tertiary orange/blue.
std::array<TSquareLevelColours, 3> DefaultSquareColours();
// How a marked cell is filled: Left over the left half (width halved towards
// zero) and Right over the rest; both the same for a whole fill.
struct TSquareCellFill {
  TColor Left, Right;
  bool Split = false;
};
TSquareCellFill SquareOf144CellFill(std::uint8_t Flags, const std::array<bool, 3>& Shown,
                                    const std::array<TSquareLevelColours, 3>& Colours, TColor Background);

}  // namespace mivo
