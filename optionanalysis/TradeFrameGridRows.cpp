#include "optionanalysis/TradeFrameGridRows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "optionanalysis/CrosstabRows.h"
#include "optionanalysis/TradeFrameGraphs.h"
#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"

namespace mivo {

namespace {

constexpr std::array<std::int32_t, kLegGridColumns> kLegIds = {1,   6,   5,  3,  7,  2,   17, 21, 126,
                                                              119, 56,  8,  10, 38, 209, 93, 94, 92};
constexpr int kGreekSelectors[5] = {-1, 0, 2, 4, 1};

}  // namespace

std::array<std::string, kTradeGridColumns> TradeGridTexts(TOptionTradeDetail& d, const TUnderlyingAssetBase* underlying,
                                                          double ivChange, bool naturalIV, double percentToDouble) {
  std::array<std::string, kTradeGridColumns> texts;
  static const TImpliedAverageType kAverages[kTradeRowAverages] = {iaIvagAll, iaCallAll, iaPutAll, iaPutCallRatio};
  for (int c = 0; c < kTradeRowAverages; ++c) {
    texts[static_cast<std::size_t>(c)] = "-";
    if (underlying) underlying->FormatImpliedAverage(kAverages[c], texts[static_cast<std::size_t>(c)]);
  }
  struct TReset {
    TOptionTradeDetail& d;
    ~TReset() {
      d.VolatilityOffset = 0;
      d.RefreshLegs(3);
    }
  } reset{d};
  try {
    d.CalculateStatistics();
  } catch (const std::exception&) {
    // The figures keep what the statistics could give.
  }
  d.VolatilityOffset = ivChange;
  d.RefreshLegs(naturalIV ? 19 : 3);
  const auto stat = [&](TMivoDisplayField f, double scale) { return d.StatisticText(DisplayFieldFormat(f), f, scale); };
  texts[tcDate] = DateToStrDef(d.ValuationDate);
  texts[tcDays] = stat(mdfDays, 0);
  texts[tcPrice] = stat(mdfStockPrice, 0);
  texts[tcIVChange] = FormatFloat("0.0%", ivChange * 100);
  texts[tcForecast] = stat(mdfForecastValue, 1.0);
  texts[tcProfitLoss] = d.StatisticText("0.00", mdfForecastProfit, 1.0);
  texts[tcDelta] = stat(mdfDelta, 0);
  texts[tcGamma] = stat(mdfGamma, 0);
  texts[tcTheta] = stat(mdfTheta, 0);
  texts[tcVega] = stat(mdfVega, 0);
  // -1 marks a strategy without legs, 0 a line without a doubling price.
  texts[tcPercentToDouble] = percentToDouble == 0 || percentToDouble == -1 ? "n/a" : FormatFloat("0.00%", percentToDouble);
  texts[tcMaxProfit] = stat(mdfMaxProfit1, 1.0);
  texts[tcMaxRisk] = stat(mdfMaxRisk, 1.0);
  return texts;
}

const char* TradeRowCaption(int column) {
  static const char* const kCaptions[kTradeGridColumns] = {
      "Avg IV", "Call IV", "Put IV", "P/C Ratio", "Date",  "Days",  "Price", "IV Chg",     "Forecast",
      "Profit/Loss", "Delta", "Gamma", "Theta", "Vega", "% to D", "Max Profit", "Max Risk"};
  return column >= 0 && column < kTradeGridColumns ? kCaptions[column] : "";
}

const std::array<std::int32_t, kLegGridColumns>& LegGridIds() { return kLegIds; }

bool StrategyOnlyField(TMivoDisplayField f) {
  switch (f) {
    case mdfRank: case mdfStock: case mdfStrategy: case mdfStockPrice: case mdfMaxProfit1: case mdfMaxRisk:
    case mdfProbProfit: case mdfOdds: case mdfOddsOverProbOdds: case mdfExpectedProfit: case mdfMaxProfitOverRisk:
    case mdfMaxProfitOverCost: case mdfExpectedProfitOverRisk: case mdfAtmIvOverSv: case mdfAtmIvNearFar:
    case mdfHighAtmIv: case mdfLowAtmIv: case mdfSv: case mdfModelProfit: case mdfDownsideBreakEven:
    case mdfUpsideBreakEven: case mdfStockChangeToUpsideBE: case mdfStockChangeToDownsideBE:
    case mdfNumOfSvsToUpsideBE: case mdfNumOfSvsToDownsideBE: case mdfReturnRateToExpiration: return true;
    default: return false;
  }
}

bool LegFieldRightAligned(TMivoDisplayField f) {
  switch (f) {
    case mdfFillQuantity: case mdfStrikePrice: case mdfBidAsk: case mdfModelPrice: case mdfEntryPrice: case mdfFees:
    case mdfTotal: case mdfVolatility: case mdfEntryVolatility: case mdfVolume: case mdfOpenInterest: case mdfDays:
      return true;
    default: return false;
  }
}

TLegEditKind LegFieldEditKind(TMivoDisplayField f) {
  if (f == mdfFillQuantity || f == mdfVolatility || f == mdfEntryPrice) return lekNumber;
  if (f == mdfType) return lekBuySell;
  return lekNone;
}

std::vector<TLegGridRow> LegGridRows(const TOptionTradeDetail& d, TUnderlyingAssetBase* underlying) {
  std::vector<TLegGridRow> rows;
  const int legs = d.Transactions->Count();
  std::vector<TLegFigures> figures;
  for (int i = 0; i < legs; ++i) {
    TTransBase* t = d.Transactions->GetItem(i);
    auto* leg = dynamic_cast<TOptionTransBase*>(t);
    const bool optionLeg = leg && leg->Option;
    TLegGridRow row;
    row.Leg = i;
    row.Texts.resize(kLegGridColumns);
    row.Kinds.assign(kLegGridColumns, 0);
    for (int c = 1; c < kLegGridColumns; ++c) {
      const TMivoDisplayField f = ColumnTagToDisplayField(kLegIds[c]);
      row.Kinds[static_cast<std::size_t>(c)] = LegFieldEditKind(f);
      std::string& text = row.Texts[static_cast<std::size_t>(c)];
      if (StrategyOnlyField(f)) {
        text = "n/a";
      } else if (f == mdfEntryVolatility) {
        text = "-";
        if (optionLeg && underlying) {
          const double v = underlying->ImpliedVolatilityAt(*leg->Option, DayNumber(t->GetFillDate()), t->GetFillPrice());
          if (v != -1) text = FormatFloat(DisplayFieldFormat(f), v * 100);
        }
      } else if (f == mdfVolatility && optionLeg && leg->EntryVolatility != 0) {
        row.BoldVolatility = true;
        text = FormatFloat(DisplayFieldFormat(f), leg->EntryVolatility * 100);
      } else {
        t->GetColumnTextFormatted(CrosstabCellFormat(f), f, text, 1.0);
      }
    }
    figures.push_back({t->GetTransType(), t->GetFillPrice(), t->GetFillQuantity(), t->GetMultiplier()});
    rows.push_back(std::move(row));
  }
  TLegGridRow totals;
  totals.Texts.resize(kLegGridColumns);
  totals.Kinds.assign(kLegGridColumns, 0);
  const double signedTotal = d.Transactions->SumColumn(mdfTotal, true, 1);
  for (int c = 1; c < kLegGridColumns; ++c) {
    const TMivoDisplayField f = ColumnTagToDisplayField(kLegIds[c]);
    std::string& text = totals.Texts[static_cast<std::size_t>(c)];
    if (f == mdfFees) text = FormatFloat(DisplayFieldFormat(f), -d.Transactions->SumColumn(mdfFees, false, 1));
    if (f == mdfTotal) {
      text = FormatFloat(DisplayFieldFormat(f), std::fabs(signedTotal));
      if (c + 1 < kLegGridColumns) totals.Texts[static_cast<std::size_t>(c + 1)] = CreditDebitText(legs, signedTotal);
    }
    if (f == mdfEntryPrice) text = FormatFloat(DisplayFieldFormat(f), NetEntryPrice(figures));
  }
  rows.push_back(std::move(totals));
  return rows;
}

std::vector<TGreeksColumn> GreeksGridColumns(TOptionTradeDetail& d, const std::vector<std::string>& priceLabels,
                                             std::int32_t analysisDate) {
  std::vector<TGreeksColumn> columns(priceLabels.size());
  d.ValuationDate = analysisDate;
  // A detail priced through an underlying asset has its symbol.
  const bool hasSymbol = !d.Underlying.Symbol.empty() || d.Asset != nullptr;
  for (std::size_t j = 0; j < priceLabels.size(); ++j) {
    TGreeksColumn& column = columns[j];
    if (!hasSymbol) {
      column.fill(std::string());
      continue;
    }
    double price = 0;
    if (!TryStrToFloat(priceLabels[j], price)) continue;
    try {
      d.OptionUnderlyingPrice = price;
      d.RefreshLegs(1);
      column[0] = FormatFloat("0", d.GetStrategyProfit());
      for (int r = 1; r < 5; ++r) column[static_cast<std::size_t>(r)] = FormatFloat("0.0", d.GetNetGreek(kGreekSelectors[r]));
    } catch (const std::exception&) {
      // That price keeps its cells.
    }
  }
  return columns;
}

TSummaryGrid SummaryGridRows(const std::vector<TOptionTradeDetail*>& strategies, const std::vector<bool>& shown,
                             const std::vector<std::int32_t>& columnIds, std::optional<std::int32_t> analysisDate,
                             double price) {
  TSummaryGrid grid;
  std::size_t mostLegs = 0;
  for (TOptionTradeDetail* d : strategies) {
    if (analysisDate) d->ValuationDate = *analysisDate;
    if (price > 0) d->OptionUnderlyingPrice = price;
    d->RefreshLegs(3);
    mostLegs = std::max(mostLegs, static_cast<std::size_t>(d->Transactions->Count()));
  }
  grid.MostLegs = static_cast<int>(mostLegs);
  const std::size_t columns = std::min<std::size_t>(columnIds.size(), kSummaryGridColumns);
  for (std::size_t k = 0; k < strategies.size(); ++k) {
    if (k < shown.size() && !shown[k]) continue;
    TOptionTradeDetail& d = *strategies[k];
    try {
      d.CalculateStatistics();
    } catch (const std::exception&) {
    }
    TSummaryGridStrategy row;
    row.Strategy = static_cast<int>(k);
    row.Texts.resize(kSummaryGridColumns + 1);
    for (std::size_t c = 0; c < columns; ++c) {
      const TMivoDisplayField f = ColumnTagToDisplayField(std::abs(columnIds[c]));
      if (f == mdfNone || f == mdfBuyIvSellIv) continue;
      if (f == mdfConstruction) {
        std::string lines;
        for (TTransBase* t : d.Transactions->Items()) {
          std::string text;
          t->GetColumnTextFormatted(DisplayFieldFormat(f), f, text, 1.0);
          lines += (lines.empty() ? "" : "\n") + text;
        }
        row.Texts[c] = lines;
      } else if (f == mdfStrategy) {
        row.Texts[c] = d.Trade->Name;
      } else {
        row.Texts[c] = d.StatisticText(DisplayFieldFormat(f), f, 1.0);
      }
    }
    row.Texts[kSummaryGridColumns] = std::to_string(k);
    for (TTransBase* t : d.Transactions->Items()) {
      std::vector<std::string> legTexts(kSummaryGridColumns + 1);
      for (std::size_t c = 0; c < columns; ++c) {
        const TMivoDisplayField f = ColumnTagToDisplayField(std::abs(columnIds[c]));
        if (f == mdfNone) continue;
        if (StrategyOnlyField(f))
          legTexts[c] = "n/a";
        else
          t->GetColumnTextFormatted(CrosstabCellFormat(f), f, legTexts[c], 1.0);
      }
      legTexts[kSummaryGridColumns] = std::to_string(k);
      row.Legs.push_back(std::move(legTexts));
    }
    grid.Strategies.push_back(std::move(row));
  }
  return grid;
}

}  // namespace mivo
