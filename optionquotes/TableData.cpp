#include "optionquotes/TableData.h"

#include <cstdlib>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "chart/MIVOCharterLineSeries.h"
#include "core/MivoConstants.h"
#include "options/OptionTransactions.h"
#include "platform/qt/DrawingUtils.h"

namespace mivo {

namespace {
bool InRange(int Index) { return Index >= 0 && Index < kTableLineCount; }
const TTransBaseList* LegsOf(const TTableData& Table) {
  return Table.TradeDetail ? Table.TradeDetail->Transactions.get() : nullptr;
}
}  // namespace

TColor TableLineShade(TColor Base, int Index) {
  return platform::LightenColor(Base, std::abs(Index - (kTableLineCount - 1)) * 18);
}

TTableData::TTableData() {
  for (auto& line : Lines_) line = std::make_unique<TLineSeries>();
}

TTableData::~TTableData() { Values.clear(); }

TLineSeries* TTableData::GetLineSeries(int Index) const {
  return InRange(Index) ? Lines_[static_cast<std::size_t>(Index)].get() : nullptr;
}

void TTableData::SetLinesActive(bool Active) { Active_.fill(Active); }

void TTableData::SetLineActive(int Index, bool Active) {
  if (InRange(Index)) Active_[static_cast<std::size_t>(Index)] = Active;
}

bool TTableData::LineActive(int Index) const { return InRange(Index) && Active_[static_cast<std::size_t>(Index)]; }

TColor TTableData::LineColour(int Index) const {
  if (!CustomColours.empty())
    return Index >= 0 && Index < static_cast<int>(CustomColours.size()) ? CustomColours[static_cast<std::size_t>(Index)]
                                                                         : Colour;
  return TableLineShade(Colour, Index);
}

void TTableData::ApplyColours() {
  for (int i = kTableLineCount - 1; i >= 0; --i) Lines_[static_cast<std::size_t>(i)]->Color = LineColour(i);
}

void TTableData::ResetLineDates() { LineDates.fill(DayNumber(Today())); }

void TTableData::SetLineDate(int Index, std::int32_t Day) {
  if (InRange(Index)) LineDates[static_cast<std::size_t>(Index)] = Day;
}

int TTableData::DatedLineCount() const {
  int n = 0;
  for (std::int32_t d : LineDates) n += d != 0;
  return n;
}

std::string TTableData::LineCaption(std::int32_t Expiry, int Index) const {
  if (!InRange(Index)) return {};
  const std::int32_t day = LineDates[static_cast<std::size_t>(Index)];
  if (day == 0) return {};
  if (day == Expiry) return "Exp";
  return Format("%d days", Expiry - day);
}

int TTableData::LegCount() const {
  const TTransBaseList* legs = LegsOf(*this);
  return legs ? legs->Count() : 0;
}

bool TTableData::HasTransactions() const { return Shown && LegCount() > 0; }

void TTableData::BuildLegTexts() {
  LegTexts.clear();
  const TTransBaseList* legs = LegsOf(*this);
  if (!legs) return;
  for (int i = 0; i < legs->Count(); ++i) {
    std::string text;
    if (TTransBase* t = legs->GetItem(i)) t->GetColumnText(mdfConstruction, text, 1);
    LegTexts.push_back(text);
  }
}

TTableData* TTableDataList::GetTableData(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)].get() : nullptr;
}

TTableData& TTableDataList::Add(std::unique_ptr<TTableData> Table) {
  Items_.push_back(std::move(Table));
  return *Items_.back();
}

void TTableDataList::Delete(int Index) {
  if (Index >= 0 && Index < Count()) Items_.erase(Items_.begin() + Index);
}

std::int32_t TTableDataList::NearestExpiry() const {
  std::int32_t best = 0;
  for (const auto& t : Items_) {
    const TTransBaseList* legs = LegsOf(*t);
    if (!legs) continue;
    const std::int32_t e = DayNumber(legs->NearestOpenExpiry());
    if (e > 0 && (best == 0 || e < best)) best = e;
  }
  return best;
}

int TTableDataList::MaxLegCount() const {
  int most = 0;
  for (const auto& t : Items_) most = std::max(most, t->LegCount());
  return most;
}

void TTableDataList::SetAnalysis(std::int32_t Day, double Price) {
  for (const auto& t : Items_) {
    TOptionTradeDetail* d = t->TradeDetail.get();
    if (!d) continue;
    d->ValuationDate = Day;
    d->OptionUnderlyingPrice = Price;
    if (d->Transactions) d->Transactions->RefreshOptionValues(3);
  }
}

int TTableDataList::ShownCount() const {
  int n = 0;
  for (const auto& t : Items_) n += t->Shown;
  return n;
}

int TTableDataList::ShownTableIndex(int N) const {
  for (int i = 0, seen = 0; i < Count(); ++i)
    if (Items_[static_cast<std::size_t>(i)]->Shown && seen++ == N) return i;
  return -1;
}

}  // namespace mivo
