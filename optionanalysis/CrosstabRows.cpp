#include "optionanalysis/CrosstabRows.h"

#include <cmath>

#include "base/Formatting.h"
#include "core/QuoteDataUnit.h"
#include "options/OptionTransactions.h"
#include "optionanalysis/TradeFrameGridRows.h"
#include "options/UnderlyingAssets.h"

namespace mivo {

namespace {

constexpr std::uint8_t kBuy = 1, kSell = 2;
constexpr TColor kAqua = RGBColor(0, 255, 255);
constexpr TColor kYellow = RGBColor(255, 255, 0);
constexpr TColor kBlue = RGBColor(0, 0, 255);
constexpr TColor kRed = RGBColor(255, 0, 0);

constexpr std::array<std::int32_t, kCrosstabSummaryColumns> kSummaryTags = {1,   6,   5,  3,  7,  2,  17, 21,  126,
                                                                           119, 56,  8,  10, 38, 209, 93, 94, 92};
constexpr TMivoDisplayField kSummaryFields[kCrosstabSummaryColumns] = {
    mdfNone,       mdfFillDate,  mdfType,  mdfInstrument, mdfFillQuantity, mdfSymbol,
    mdfExpiryDate, mdfStrikePrice, mdfBidAsk, mdfModelPrice, mdfEntryPrice, mdfFees,
    mdfTotal,      mdfVolatility, mdfEntryVolatility, mdfVolume, mdfOpenInterest, mdfDays};
constexpr std::uint8_t kSummaryEdit[kCrosstabSummaryColumns] = {0, 0, 2, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0};

// Where an Asset cell's value comes from: the underlying's own text, its
// change, its change per cent, the first leg of the underlying, else the
// underlying's quote slot (qvBid ...).
enum : int { kFromText = -1, kFromChange = -2, kFromChangePercent = -3, kFromLeg = -4 };
struct TAssetColumn {
  const char* Caption;
  TMivoDisplayField Field;
  int Source;
};
constexpr TAssetColumn kAssetColumns[kCrosstabAssetColumns] = {
    {"Last Traded (E)", mdfDataDate1, kFromText},
    {"Bid", mdfBid, qvBid},
    {"Ask", mdfAsk, qvAsk},
    {"Last", mdfLast, qvLast},
    {"Chg Close", mdfChange, kFromChange},
    {"% Close", mdfChangePercent, kFromChangePercent},
    {"Vol", mdfVolume, qvCumVolume},
    {"HV", mdfHistVol, kFromText},
    {"Date", mdfFillDate, kFromLeg},
    {"Action", mdfType, kFromLeg},
    {"Type", mdfInstrument, kFromLeg},
    {"Qty", mdfFillQuantity, kFromLeg}};

std::string Format(TMivoDisplayField field, double value) { return FormatFloat(DisplayFieldFormat(field), value); }

int MultiplierOf(const TOptionBase& o) { return o.Multiplier > 0 ? o.Multiplier : 1; }

bool ValidColumn(int column) { return column >= 0 && column < kCrosstabSummaryColumns; }

// The texts of one cell: one per layout cell, line by line.
template <typename Fill>
void LayOut(const TCrosstabCellSource& source, TCrosstabCellPaint& cell, Fill fill) {
  if (!source.Layout) return;
  const int h = source.TextHeight;
  for (std::size_t line = 0; line < source.Layout->size(); ++line) {
    for (const TCrosstabCell& layout : (*source.Layout)[line]) {
      TCrosstabCellText t;
      t.Left = layout.CellLeft;
      t.Width = layout.CellWidth;
      t.Top = (h + 1) * static_cast<int>(line) + 1;
      t.Height = h;
      fill(layout, t);
      cell.Texts.push_back(std::move(t));
    }
  }
}

}  // namespace

std::string CrosstabCellFormat(TMivoDisplayField field) {
  switch (field) {
    case mdfVega:
    case mdfTheta:
    case mdfGamma:
    case mdfDelta: return "0.00##";
    case mdfBuyIvSellIv: return "0.00%";
    default: return DisplayFieldFormat(field);
  }
}

// ---------------------------------------------------------------------------
// Cells

bool CrosstabQuoteStale(const TOptionBase& option, const TUnderlyingAssetBase* underlying, bool hasOptionLists) {
  if (!hasOptionLists) return true;
  if (underlying && underlying->UseEvaluationDate) return DayNumber(option.QuoteDate) != underlying->EvaluationDay();
  if (OptionServices().IsDataOutOfDate) return OptionServices().IsDataOutOfDate(option.Exchange, false, option.QuoteDate);
  return false;
}

TCrosstabCellPaint CrosstabOptionCell(const TCrosstabCellSource& source, const TOptionBase& option, TColor rowColour,
                                      bool stale) {
  TCrosstabCellPaint cell;
  cell.Background = rowColour;
  cell.HasOption = true;
  const TSymbolRec symbol = option.GetSymbolRec();
  const TOptionTradeDetail* detail = source.Detail;
  const bool leg = detail && detail->Transactions->IndexOfSymbol(symbol) >= 0;
  if (source.ShadeCells) {
    if (leg) cell.Background = kAqua;
    if (const TQuote* q = source.Quotes ? source.Quotes->FindBySymbolRec(symbol) : nullptr) {
      cell.Background = !q->QuoteValuesSettled() ? kYellow
                        : leg                    ? kAqua
                                                 : static_cast<TColor>(OptionMoneynessColor(option));
    }
  }
  const TCrosstabView* view = source.View;
  const TCrosstabViewList* list = source.ViewList;
  LayOut(source, cell, [&](const TCrosstabCell& layout, TCrosstabCellText& t) {
    const TMivoDisplayField f = layout.DisplayField;
    if (view && list) {
      if (f == list->LowRankerField && option.IsMonthLowIV && view->RankerVisible[1]) t.Fill = view->RankerColor[1];
      if (f == list->HighRankerField && option.IsMonthHighIV && view->RankerVisible[0]) t.Fill = view->RankerColor[0];
    }
    if (view && f == mdfCumSalesVolume && option.IsMonthHighVolume && view->RankerVisible[2]) t.Fill = view->RankerColor[2];
    if (view && f == mdfOpenInt && option.IsMonthHighOpenInterest && view->RankerVisible[3]) t.Fill = view->RankerColor[3];
    if (f == mdfContracts) {
      if (leg) {
        int locked = 0;
        const std::int64_t net = detail->Transactions->NetQuantity(symbol, locked) / MultiplierOf(option);
        t.Text = source.CountText ? source.CountText(net) : std::to_string(net);
        t.Bold = true;
        t.Color = detail->Transactions->LockedCountOfSymbol(symbol) > 0 ? kRed : kBlue;
      }
    } else if (f != mdfNone) {
      option.FormatDisplayText(layout.Format, f, t.Text, 1);
      t.Color = stale ? kBlue : clWindowText;
    }
  });
  return cell;
}

TCrosstabCellPaint CrosstabFutureCell(const TCrosstabCellSource& source, const TUnderlying* contract) {
  TCrosstabCellPaint cell;
  cell.HasOption = contract != nullptr;
  if (!contract) return cell;
  const TOptionTradeDetail* detail = source.Detail;
  const bool leg = detail && detail->Transactions->IndexOfSymbol(contract->Symbol) >= 0;
  if (leg) cell.Background = kAqua;
  LayOut(source, cell, [&](const TCrosstabCell& layout, TCrosstabCellText& t) {
    if (layout.DisplayField == mdfContracts) {
      if (leg) {
        int locked = 0;
        // Futures legs count units, not contracts of a multiplier.
        const std::int64_t net = detail->Transactions->NetQuantity(contract->Symbol, locked);
        t.Text = source.CountText ? source.CountText(net) : std::to_string(net);
        t.Bold = true;
        t.Color = detail->Transactions->LockedCountOfSymbol(contract->Symbol) > 0 ? kRed : kBlue;
      }
    } else if (layout.DisplayField != mdfNone) {
      contract->FormatDisplayText(layout.Format, layout.DisplayField, t.Text);
    }
  });
  return cell;
}

// ---------------------------------------------------------------------------
// Asset and Trade rows

const char* CrosstabAssetCaption(int column) {
  return column >= 0 && column < kCrosstabAssetColumns ? kAssetColumns[column].Caption : "";
}

TCrosstabAssetRow CrosstabAssetRow(const TOptionTradeDetail* detail, TUnderlyingAssetBase* underlying,
                                   const TCountText& countText) {
  TCrosstabAssetRow row;
  TTransBase* first = nullptr;
  std::int64_t net = 0;
  if (detail && underlying) {
    int locked = 0;
    const int at = detail->Transactions->IndexOfSymbol(underlying->Symbol);
    if (at >= 0) first = detail->Transactions->GetItem(at);
    net = detail->Transactions->NetQuantity(underlying->Symbol, locked);
    row.Counted = true;
    row.LockedLegs = detail->Transactions->LockedCountOfSymbol(underlying->Symbol);
  }
  row.HasLeg = first != nullptr;
  if (!underlying) return row;
  for (int c = 0; c < kCrosstabAssetColumns; ++c) {
    const TAssetColumn& col = kAssetColumns[c];
    std::string& text = row.Texts[static_cast<std::size_t>(c)];
    switch (col.Source) {
      case kFromText: underlying->GetDisplayText(col.Field, text); break;
      case kFromChange: text = Format(col.Field, underlying->GetUnderlyingChange()); break;
      case kFromChangePercent: text = Format(col.Field, underlying->GetUnderlyingChangePercent() * 100); break;
      case kFromLeg:
        if (!first)
          text = "-";
        else if (col.Field == mdfFillQuantity)
          text = countText ? countText(net) : std::to_string(net);
        else
          first->GetColumnText(col.Field, text, 1);
        break;
      default: text = Format(col.Field, underlying->GetUnderlyingValue(col.Source)); break;
    }
  }
  return row;
}

TCrosstabTradeRow CrosstabTradeRow(TOptionTradeDetail* detail, const TUnderlyingAssetBase* underlying, double ivChange,
                                   IPercentToDoubleExchange* exchange, int strategyId) {
  TCrosstabTradeRow row;
  row.HasLegs = detail && detail->Trade->TradeTransactions->Count() > 0;
  if (detail) {
    const double percent = exchange ? exchange->TradeRowPercentToDouble(strategyId) : -1;
    row.Texts = TradeGridTexts(*detail, underlying, ivChange, exchange && exchange->TradeRowNaturalIV(), percent);
    return row;
  }
  static const TImpliedAverageType kAverages[kTradeRowAverages] = {iaIvagAll, iaCallAll, iaPutAll, iaPutCallRatio};
  for (int c = 0; c < kCrosstabTradeColumns; ++c) {
    std::string& text = row.Texts[static_cast<std::size_t>(c)];
    text = c == tcPercentToDouble ? "n/a" : "-";
    if (c < kTradeRowAverages && underlying) underlying->FormatImpliedAverage(kAverages[c], text);
  }
  return row;
}

// ---------------------------------------------------------------------------
// Strategy Summary

const std::array<std::int32_t, kCrosstabSummaryColumns>& CrosstabSummaryTags() { return kSummaryTags; }

TMivoDisplayField CrosstabSummaryField(int column) { return ValidColumn(column) ? kSummaryFields[column] : mdfNone; }

std::uint8_t CrosstabSummaryEditKind(int column) { return ValidColumn(column) ? kSummaryEdit[column] : 0; }

bool CrosstabSummaryRightAligned(int column) {
  switch (CrosstabSummaryField(column)) {
    case mdfFillQuantity:
    case mdfStrikePrice:
    case mdfBidAsk:
    case mdfModelPrice:
    case mdfEntryPrice:
    case mdfFees:
    case mdfTotal:
    case mdfVolatility:
    case mdfEntryVolatility:
    case mdfVolume:
    case mdfOpenInterest:
    case mdfDays: return true;
    default: return false;
  }
}

std::vector<TCrosstabSummaryRow> CrosstabSummaryRows(const TOptionTradeDetail* detail, TUnderlyingAssetBase* underlying) {
  std::vector<TCrosstabSummaryRow> rows;
  const int legs = detail ? detail->Transactions->Count() : 0;
  double premium = 0;
  for (int i = 0; i < legs; ++i) {
    TTransBase* t = detail->Transactions->GetItem(i);
    auto* leg = dynamic_cast<TOptionTransBase*>(t);
    const bool optionLeg = leg && leg->Option && underlying;
    TCrosstabSummaryRow row;
    row.Leg = i;
    row.Texts.resize(kCrosstabSummaryColumns);
    for (int c = 1; c < kCrosstabSummaryColumns; ++c) {
      const TMivoDisplayField f = kSummaryFields[c];
      std::string& text = row.Texts[static_cast<std::size_t>(c)];
      if (c == kSummaryColEntryIV) {
        text = "-";
        if (optionLeg) {
          const double v = underlying->ImpliedVolatilityAt(
              *leg->Option, static_cast<std::int32_t>(std::floor(t->GetFillDate())), t->GetFillPrice());
          if (v != -1) text = Format(f, v * 100);
        }
      } else if (c == kSummaryColVolatility && !optionLeg) {
        text = "-";
      } else if (c == kSummaryColVolatility && leg->EntryVolatility != 0) {
        row.BoldVolatility = true;
        text = leg->EntryVolatility == -1 ? "-" : Format(f, leg->EntryVolatility * 100);
      } else {
        t->GetColumnTextFormatted(CrosstabCellFormat(f), f, text, 1.0);
      }
    }
    const double m = t->GetMultiplier();
    if (t->GetTransType() == kBuy) {
      if (m != 0) premium -= t->GetFillQuantity() * t->GetFillPrice() / m;
    } else if (t->GetTransType() == kSell) {
      if (m != 0) premium += t->GetFillQuantity() * t->GetFillPrice() / m;
    } else {
      premium += t->GetFillPrice();
    }
    rows.push_back(std::move(row));
  }
  TCrosstabSummaryRow totals;
  totals.Texts.resize(kCrosstabSummaryColumns);
  if (detail) {
    const double fees = detail->Transactions->SumColumn(mdfFees, false, 1);
    const double signedTotal = detail->Transactions->SumColumn(mdfTotal, true, 1);
    totals.Texts[kSummaryColFees] = Format(mdfFees, -fees);
    totals.Texts[kSummaryColTotal] = Format(mdfTotal, std::fabs(signedTotal));
    if (legs > 0) totals.Texts[kSummaryColTotal + 1] = signedTotal > 0 ? "Credit" : "Debit";
    totals.Texts[kSummaryColEntryPrice] = Format(mdfEntryPrice, premium);
  }
  rows.push_back(std::move(totals));
  return rows;
}

}  // namespace mivo
