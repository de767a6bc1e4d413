#include "research/SquareOf144.h"

#include <cmath>

#include "research/TurningPointWalk.h"

namespace mivo {

TSquareOf144Layout SquareOf144Layout(int From, int To) {
  TSquareOf144Layout l;
  l.First = From / 144;
  if (From < 144) ++l.First;  // the base square already covers 0 to 144
  l.Count = To / 144 - l.First + 3;
  return l;
}

long long SquareOf144CellValue(int First, int Column, int Row) {
  if (Column == 0) return 144 - 4LL * Row;
  return 144LL * (First + Column) - 4LL * Row;
}

const char* SquareOf144PercentText(int Row) {
  switch (Row) {
    case 0: return "100";
    case 9: return "75";
    case 18: return "50";
    case 27: return "25";
    case 36: return "0/100";
    default: return "";
  }
}

bool SquareOf144RowShaded(int Row) {
  int i = Row + 1;
  if (i < 3 || i > 35) return false;
  int m = (i - 1) % 9;
  return m == 0 || m == 1 || m == 8;
}

bool SquareOf144RowBold(int Row) { return Row >= 0 && Row < kSquareOf144Rows && Row % 9 == 0; }

long long SquareOf144MarkIndex(double Value) {
  if (!(Value >= 0) || !std::isfinite(Value)) return -1;
  double q = Value - 4 * std::trunc(Value / 4);
  return static_cast<long long>(q >= 2 ? std::trunc((Value - q + 4) / 4) : std::trunc((Value - q) / 4));
}

void RebuildSquareOf144Marks(TSeriesData* TurningPoints, TSquareOf144Marks& Marks) {
  Marks.clear();
  ForEachTurningPoint(TurningPoints, [&](bool High, int Level, double Value) {
    const long long n = SquareOf144MarkIndex(Value);
    if (n < 0) return;
    Marks[n] |= (High ? kMarkHigh : kMarkLow) | static_cast<std::uint8_t>(1 << Level);
  });
}

TSquareColumnFormats FreshSquareFormats(TColor Shade) {
  TSquareColumnFormats f{};
  for (int r = 0; r < kSquareOf144Rows; ++r) {
    if (SquareOf144RowShaded(r)) f[r + 1].Background = Shade;
    if (SquareOf144RowBold(r)) f[r + 1].Bold = true;
  }
  return f;
}

std::vector<TSquareColumnFormats> CarrySquareFormats(const std::vector<TSquareColumnFormats>& Old, int OldFirst,
                                                     int NewFirst, int NewCount, TColor Shade) {
  std::vector<TSquareColumnFormats> result(static_cast<std::size_t>(std::max(NewCount, 0)), FreshSquareFormats(Shade));
  if (!result.empty() && !Old.empty()) result[0] = Old[0];
  // Column k >= 1 shows square First + k; the last column is "%".
  for (int k = 1; k + 1 < NewCount; ++k) {
    int oldColumn = NewFirst + k - OldFirst;
    if (oldColumn >= 1 && oldColumn + 1 < static_cast<int>(Old.size())) result[k] = Old[oldColumn];
  }
  return result;
}

std::array<TSquareLevelColours, 3> DefaultSquareColours() {
  return {{{RGBColor(0, 128, 0), RGBColor(255, 0, 0)},
           {RGBColor(255, 255, 0), RGBColor(128, 0, 0)},
           {RGBColor(255, 128, 0), RGBColor(0, 0, 255)}}};
}

TSquareCellFill SquareOf144CellFill(std::uint8_t Flags, const std::array<bool, 3>& Shown,
                                    const std::array<TSquareLevelColours, 3>& Colours, TColor Background) {
  const TSquareLevelColours* pair = nullptr;
  for (int level = 0; level < 3 && !pair; ++level)
    if (Shown[level] && (Flags & (1 << level))) pair = &Colours[level];
  if ((Flags & kMarkHigh) && (Flags & kMarkLow)) {
    if (!pair) return {Background, Background, true};
    return {pair->High, pair->Low, true};
  }
  TColor c = !pair ? Background : (Flags & kMarkHigh) ? pair->High : pair->Low;
  return {c, c, false};
}

}  // namespace mivo
