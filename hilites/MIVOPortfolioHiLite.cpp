#include "hilites/MIVOPortfolioHiLite.h"

#include <algorithm>
#include <cmath>

namespace mivo {

int TPortfolioHiLiteTransactions::FirstOnDate(TDateTime D) const {
  const int day = DayNumber(D);
  for (int i = 0; i < Count(); ++i)
    if (DayNumber(Date(i)) == day) return i;
  return -1;
}

void TPortfolioTransactionTexts::Add(TDateTime Date, int Direction, const std::string& Text) {
  TItem item{Date, Direction, Text};
  auto at = std::upper_bound(Items_.begin(), Items_.end(), Date,
                             [](TDateTime d, const TItem& i) { return DayNumber(d) < DayNumber(i.Date); });
  Items_.insert(at, std::move(item));
}

TPortfolioHiLite::TPortfolioHiLite() {
  HelpContext = 0;
  InitialiseHiLite();
}

void TPortfolioHiLite::InitialiseHiLite() {
  THiLite::InitialiseHiLite();
  AddColorParameter("Portfolio Bar", clFuchsia);
  BulletPosition = 1;
}

void TPortfolioHiLite::SetSeriesData(TSeriesData* Data) {
  THiLite::SetSeriesData(Data);
  CalculateHiLite();
  ApplyColours();
}

void TPortfolioHiLite::Recalculate() {
  CalculateHiLite();
  ApplyColours();
}

void TPortfolioHiLite::CalculateHiLite() {
  BulletStyle = 1;
  BulletPosition = 3;
  TSeriesData* data = GetSeriesData();
  if (!data || data->RecordCount() == 0) {
    SetCalculatedRange(0, -1);
    return;
  }
  SetCalculatedRange(DayNumber(data->GetFirstDate()), DayNumber(data->GetLastDate()));
  const int field = data->IndexOfField("Transaction");
  if (field < 0) return;
  for (data->First(); !data->Eof(); data->Next()) {
    // Only the low byte of the count marks a transaction day.
    const auto count = static_cast<std::int64_t>(std::trunc(data->GetValue(field)));
    if ((count & 0xFF) != 0) SetCalculatedValue(DayNumber(data->CurrentDate()), clBlue, true);
  }
}

void TPortfolioHiLite::ApplyColours() {
  const THiLiteParameter* bar = FindParameter("Portfolio Bar");
  if (!bar) return;
  const auto colour = static_cast<TColor>(static_cast<std::int64_t>(bar->Value));
  for (int day = FirstCalculatedDay(); day <= LastCalculatedDay(); ++day)
    if (GetCalculatedValue(day).Matched) SetCalculatedValue(day, colour, true);
}

void TPortfolioHiLite::DrawRange(IChartCanvas& Canvas, int FirstIndex, int LastIndex) {
  TCharter* chart = Chart();
  if (!chart) return;
  chart->ForEachPaintSlot(FirstIndex, LastIndex,
                          [&](int, int X, TDateTime, TDateTime Date) { DrawRangeAt(Canvas, X, Date); });
}

void TPortfolioHiLite::DrawRangeAt(IChartCanvas& Canvas, int X, TDateTime Date) {
  TSeriesData* data = GetSeriesData();
  if (!data || !data->Locate(Date)) return;
  const int day = DayNumber(Date);
  if (day < FirstCalculatedDay() || day > LastCalculatedDay()) return;
  const THiLiteCalculatedValue v = GetCalculatedValue(day);
  if (!v.Matched) return;
  TCharter* chart = Chart();
  const double s = chart ? chart->OutputScale() : 1;
  const int y = PriceToY(data->GetValueByName("Close"));
  int width = static_cast<int>(std::lround(2 * s));
  if (width <= 0) width = 1;
  const int half = static_cast<int>(std::lround(5 * s));
  Canvas.SetGeometricPen(v.Color, width, cpsSolid);
  Canvas.MoveTo(X - half, y);
  Canvas.LineTo(X + half, y);
  Canvas.SetGeometricPen(v.Color, 2, cpsSolid);
  Canvas.MoveTo(X - 5, y - 1);
  Canvas.LineTo(X + 5, y - 1);
  if (!Transactions) return;
  TChartFontPropertiesRecord font = chart ? chart->Font() : TChartFontPropertiesRecord{};
  font.Size -= 1;
  font.Color = v.Color;
  Canvas.SetFont(font);
  Canvas.SetBrush(clNone, cbsClear);
  const int h = Canvas.TextHeight("A");
  int row = y - 2 * (h / 2) - 2;
  for (int i = Transactions->FirstOnDate(Date); i >= 0 && i < Transactions->Count(); ++i) {
    if (DayNumber(Transactions->Date(i)) != day) break;
    const int dir = Transactions->Direction(i);
    font.Color = dir == 1 ? clGreen : dir == 2 ? clRed : v.Color;
    Canvas.SetFont(font);
    const std::string text = Transactions->DisplayText(i);
    Canvas.TextOut(X - Canvas.TextWidth(text) / 2, row, text);
    row -= h + 2;
  }
}

}  // namespace mivo
