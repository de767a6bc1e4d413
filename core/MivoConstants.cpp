#include "core/MivoConstants.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>

#include "base/Formatting.h"
#include "core/MivoKinds.h"
#include "core/SymbolListUnit.h"

namespace mivo {

namespace {

constexpr const char* kDisplayFieldNames[kDisplayFieldCount] = {
    "mdfNone", "mdfFees", "mdfFillDate", "mdfFillPrice",
    "mdfFillQuantity", "mdfRunningCash", "mdfRootProd", "mdfSymbol",
    "mdfTotal", "mdfType", "mdfVolatility", "mdfInstrument",
    "mdfRootProdCode", "mdfDescription", "mdfAbbDesc", "mdfShortDesc",
    "mdfISIN", "mdfMultiplier", "mdfExpiryDate", "mdfExTypeCode",
    "mdfFirstActive", "mdfLastActive", "mdfStrikePrice", "mdfBid",
    "mdfAsk", "mdfHigh", "mdfLow", "mdfFirst",
    "mdfLast", "mdfCumSalesValue", "mdfCumSalesVolume", "mdfIntrinsicValue",
    "mdfLastTradedDate", "mdfLastTradedTime", "mdfNumSellers", "mdfNumBuyers",
    "mdfBroker", "mdfMargin", "mdfMarginHeld", "mdfForecastValue",
    "mdfForecastProfit", "mdfLeg", "mdfButton1", "mdfImage1",
    "mdfStrategyName", "mdfRowHeading", "mdfTranCount", "mdfBrokerage",
    "mdfProfitPoints", "mdfProfitDollars", "mdfProfitPercent", "mdfTradeNo",
    "mdfDataDate1", "mdfEntryPrice", "mdfMarketValue", "mdfMoneyType",
    "mdfListingName", "mdfListingModified", "mdfListingType", "mdfMaxProfit",
    "mdfMaxLoss", "mdfOpenInt", "mdfPrevVolume", "mdfPrevOpenInt",
    "mdfChange", "mdfChangePercent", "mdfDirection", "mdfTradeSymbol",
    "mdfReason", "mdfExit", "mdfStatus", "mdfAvgPrice",
    "mdfNetResult", "mdfDaysInTrade", "mdfRealisedCost", "mdfRealisedProfit",
    "mdfPeriodHeld", "mdfBrokeragePercent", "mdfEntryValue", "mdfExchange",
    "mdfRank", "mdfStock", "mdfStrategy", "mdfConstruction",
    "mdfStockPrice", "mdfCost", "mdfMaxProfit1", "mdfMaxRisk",
    "mdfProbProfit", "mdfOdds", "mdfDays", "mdfVolume",
    "mdfOpenInterest", "mdfOddsOverProbOdds", "mdfExpectedProfit", "mdfMaxProfitOverRisk",
    "mdfMaxProfitOverCost", "mdfExpectedProfitOverRisk", "mdfAtmIvOverSv", "mdfVega",
    "mdfTheta", "mdfGamma", "mdfDelta", "mdfAtmIvNearFar",
    "mdfHighAtmIv", "mdfLowAtmIv", "mdfSv", "mdfBuyIvSellIv",
    "mdfModelProfit", "mdfDownsideBreakEven", "mdfUpsideBreakEven", "mdfStockChangeToUpsideBE",
    "mdfStockChangeToDownsideBE", "mdfNumOfSvsToUpsideBE", "mdfNumOfSvsToDownsideBE", "mdfReturnRateToExpiration",
    "mdfPercentOfPortfolio", "mdfModelPrice", "mdfChartImage", "mdfVolatilityImage",
    "mdfTradeAnalysisImage", "mdfColumn1", "mdfColumn2", "mdfColumn3",
    "mdfBidAsk", "mdfPriceData", "mdfFundData", "mdfContracts",
    "mdfOrderPrice", "mdfOrderQuantity", "mdfOrderDate", "mdfRho",
    "mdfMid", "mdfOptionsChain", "mdfHistVol", "mdfTickSize",
    "mdfInterestRate", "mdfLastIV", "mdfMidIV", "mdfBidIV",
    "mdfAskIV", "mdfTransStatus", "mdfVolatilityType", "mdfNotes",
    "mdfOrderStatus", "mdfOrderMessage", "mdfOrderType", "mdfOrderDuration",
    "mdfTotalWithComm", "mdfMAE", "mdfMFE", "mdfExitDate",
    "mdfExitPrice", "mdfExitType", "mdfEntryDate", "mdfMAEPercent",
    "mdfMFEPercent", "mdfWTDNetChg", "mdfWTDChgPercent", "mdfPrevClose",
    "mdfChangeOpen", "mdfPercentOpen", "mdfLocalTime", "mdfHighLow",
    "mdfTradeDirection", "mdfPercentToDouble", "mdfDepthLevel", "mdfDepthBidCount",
    "mdfDepthBidVolume", "mdfDepthBid", "mdfDepthAsk", "mdfDepthAskVolume",
    "mdfDepthAskCount", "mdfEntryVolatility", "mdfCompanyProfileImage", "mdfRatings",
    "mdfTradeBuy", "mdfTradeSell", "mdfStockOverview",
};
static_assert(sizeof(kDisplayFieldNames) / sizeof(kDisplayFieldNames[0]) == kDisplayFieldCount);
static_assert(mdfStockOverview == kDisplayFieldCount - 1);

// The format sets in the order they are tested; a field in two sets takes the
// first (mdfRho is in the first and the seventh).
struct TFormatSet {
  const char* Format;
  std::initializer_list<TMivoDisplayField> Fields;
};

const std::array<TFormatSet, 8>& FormatSets() {
  static const std::array<TFormatSet, 8> sets = {{
      {"0.000",
       {mdfFees, mdfFillPrice, mdfTotal, mdfStrikePrice, mdfBid, mdfAsk, mdfHigh, mdfLow, mdfFirst, mdfLast,
        mdfCumSalesValue, mdfIntrinsicValue, mdfMarginHeld, mdfForecastValue, mdfForecastProfit, mdfProfitDollars,
        mdfEntryPrice, mdfChange, mdfAvgPrice, mdfNetResult, mdfStockPrice, mdfCost, mdfMaxProfit1, mdfMaxRisk,
        mdfExpectedProfit, mdfModelProfit, mdfDownsideBreakEven, mdfUpsideBreakEven, mdfModelPrice, mdfRho,
        mdfTotalWithComm, mdfExitPrice}},
      {"0%", {mdfMaxProfitOverRisk, mdfMaxProfitOverCost, mdfExpectedProfitOverRisk}},
      {"0.0%", {mdfVolatility, mdfHistVol, mdfLastIV, mdfMidIV, mdfBidIV, mdfAskIV, mdfEntryVolatility}},
      {"0.00%",
       {mdfProfitPercent, mdfChangePercent, mdfOdds, mdfSv, mdfStockChangeToUpsideBE, mdfStockChangeToDownsideBE,
        mdfReturnRateToExpiration, mdfInterestRate, mdfPercentToDouble}},
      {"0", {mdfFillQuantity, mdfVolume, mdfOpenInterest}},
      {"0.####", {}},
      {"0.0",
       {mdfProfitPoints, mdfVega, mdfTheta, mdfGamma, mdfDelta, mdfNumOfSvsToUpsideBE, mdfNumOfSvsToDownsideBE,
        mdfRho}},
      {"MMM YY", {mdfExpiryDate}},
  }};
  return sets;
}

// Column ids by runs of ordinals: each run gives its fields the ordinal plus
// an offset; a run with kNoColumn shows in no column.
constexpr std::int32_t kNoColumn = -1;
struct TColumnRun {
  int First, Last;
  std::int32_t Offset;  // id = ordinal + Offset
  bool Shown;
};

constexpr TColumnRun kColumnRuns[] = {
    {12, 36, -1, true},  {39, 40, -3, true},  {41, 42, 0, true},    {43, 50, 2, true},
    {51, 54, 3, true},   {55, 58, 4, true},   {59, 60, 0, false},   {61, 66, 2, true},
    {67, 67, 0, false},  {68, 79, 1, true},   {80, 134, 2, true},   {136, 156, 1, true},
    {159, 162, 41, true}, {163, 163, 0, false}, {166, 172, 44, true}, {174, 178, 43, true},
};

// Fields whose ids follow no run.
struct TColumnId {
  TMivoDisplayField Field;
  std::int32_t Id;
};
constexpr TColumnId kSingleColumnIds[] = {
    {mdfNone, 81},          {mdfFees, 8},           {mdfFillDate, 6},       {mdfFillPrice, 9},
    {mdfFillQuantity, 7},   {mdfRunningCash, 40},   {mdfRootProd, 4},       {mdfSymbol, 2},
    {mdfTotal, 10},         {mdfType, 5},           {mdfVolatility, 38},    {mdfInstrument, 3},
    {mdfMargin, 43},        {mdfMarginHeld, 158},   {mdfTickSize, 204},     {mdfWTDNetChg, 206},
    {mdfWTDChgPercent, 207}, {mdfTradeDirection, 205}, {mdfPercentToDouble, 208}, {mdfEntryVolatility, 209},
};

constexpr std::int32_t kHighestColumnId = 221;

struct TColumnTables {
  std::array<std::int32_t, kDisplayFieldCount> IdOfField;
  std::array<TMivoDisplayField, kHighestColumnId + 1> FieldOfId;
};

const TColumnTables& ColumnTables() {
  static const TColumnTables tables = [] {
    TColumnTables t;
    t.IdOfField.fill(kNoColumn);
    for (const TColumnRun& run : kColumnRuns)
      for (int f = run.First; f <= run.Last; ++f) t.IdOfField[f] = run.Shown ? f + run.Offset : kNoColumn;
    for (const TColumnId& single : kSingleColumnIds) t.IdOfField[single.Field] = single.Id;

    t.FieldOfId.fill(mdfNone);
    for (int f = 0; f < kDisplayFieldCount; ++f) {
      const std::int32_t id = t.IdOfField[f];
      if (id >= 0 && id <= kHighestColumnId) t.FieldOfId[id] = static_cast<TMivoDisplayField>(f);
    }
    // Ids the grids use for a field other than the one the table gives them.
    t.FieldOfId[11] = mdfRootProd;
    t.FieldOfId[53] = mdfExpiryDate;
    t.FieldOfId[58] = mdfTradeSymbol;
    t.FieldOfId[81] = mdfNone;
    return t;
  }();
  return tables;
}

constexpr const char* kMoneyTypeNames[] = {"mtNone", "mtInTheMoney", "mtAtTheMoney", "mtOutTheMoney"};
constexpr const char* kStrategyPricingNames[] = {"ptNone", "ptSameStrikeValue", "ptSameStrikeGap",
                                                 "ptABGapEqualsCDGap", "ptMultiStrikeAndMonth"};

template <std::size_t N>
int IndexOfName(const char* const (&names)[N], std::string_view text) {
  for (std::size_t i = 0; i < N; ++i)
    if (SameText(names[i], text)) return static_cast<int>(i);
  return -1;
}

std::string TextOfCode(const char* const* texts, int count, int code) {
  return code >= 0 && code < count ? texts[code] : std::string();
}

}  // namespace

const char* DisplayFieldName(TMivoDisplayField field) {
  return field < kDisplayFieldCount ? kDisplayFieldNames[field] : "";
}

bool TryTextToDisplayField(std::string_view text, TMivoDisplayField& field) {
  const int i = IndexOfName(kDisplayFieldNames, text);
  if (i < 0) return false;
  field = static_cast<TMivoDisplayField>(i);
  return true;
}

std::string DisplayFieldFormat(TMivoDisplayField field) {
  for (const TFormatSet& set : FormatSets())
    for (TMivoDisplayField f : set.Fields)
      if (f == field) return set.Format;
  return std::string();
}

std::int32_t DisplayFieldToColumnTag(TMivoDisplayField field) {
  return field < kDisplayFieldCount ? ColumnTables().IdOfField[field] : kNoColumn;
}

TMivoDisplayField ColumnTagToDisplayField(std::int32_t id) {
  if (id < 0 || id > kHighestColumnId) return mdfNone;
  return ColumnTables().FieldOfId[id];
}

int IndexOfAbsValue(std::int32_t value, const TIntArray& values, int high) {
  const int last = std::min(high, static_cast<int>(values.size()) - 1);
  for (int i = 0; i <= last; ++i)
    if (std::abs(values[i]) == value) return i;
  return -1;
}

int IndexOfDisplayField(TMivoDisplayField field, const TIntArray& ids, int high) {
  return IndexOfAbsValue(DisplayFieldToColumnTag(field), ids, high);
}

TMoneyType TextToMoneyType(std::string_view text) {
  const int i = IndexOfName(kMoneyTypeNames, text);
  return i < 0 ? mtNone : static_cast<TMoneyType>(i);
}

TStrategyPricing TextToStrategyPricing(std::string_view text) {
  const int i = IndexOfName(kStrategyPricingNames, text);
  return i < 0 ? ptNone : static_cast<TStrategyPricing>(i);
}

const char* MoneyTypeName(TMoneyType value) { return value <= mtOutTheMoney ? kMoneyTypeNames[value] : ""; }

const char* StrategyPricingName(TStrategyPricing value) {
  return value <= ptMultiStrikeAndMonth ? kStrategyPricingNames[value] : "";
}

std::string ResultTypeText(TResultType kind, std::string_view format, double value) {
  switch (kind) {
    case rtZero: return "Zero";
    case rtDebit: return "Debit";
    case rtCredit: return "Credit";
    case rtValid: return FormatFloat(format, value);
    case rtInvalid: return "n/a";
    case rtUnlimited: return "Unlimited";
    case rtNone: break;
  }
  return std::string();
}

std::int32_t InstrumentTypeToTradeKind(const std::string& instrument) {
  switch (InstrumentTypeFromText(instrument)) {
    case itStock: return trStock;
    case itOption: return trOption;
    case itWarrant: return trWarrant;
    case itFuture: return trFuture;
    case itForex: return trForex;
    case itIndex: return trIndex;
    case itCFD: return trCFD;
    default: return trNone;
  }
}

std::string SampleDisplayFieldText(std::string_view format, TMivoDisplayField field) {
  auto formatted = [&](double v) { return FormatFloat(format, v); };
  switch (field) {
    case mdfFees:
    case mdfFillPrice:
    case mdfTotal:
    case mdfBrokerage: return formatted(30);
    case mdfFillQuantity:
    case mdfContracts: return formatted(1);
    case mdfRootProd: return "ABC";
    case mdfSymbol: return "XYZ";
    case mdfInstrument: return "Stock";
    case mdfVolatility: return formatted(24.3);
    case mdfBid: return formatted(5.75);
    case mdfAsk: return formatted(5.95);
    case mdfHigh: return formatted(6.12);
    case mdfLow: return formatted(5.54);
    case mdfFirst: return formatted(5.63);
    case mdfLast: return formatted(5.85);
    case mdfCumSalesVolume:
    case mdfVolume: return formatted(123);
    case mdfOpenInt:
    case mdfOpenInterest: return formatted(23123256);
    case mdfVega: return "0.03";
    case mdfTheta: return "-0.01";
    case mdfGamma: return "0.13";
    case mdfDelta: return "0.52";
    case mdfModelPrice: return formatted(5.9);
    case mdfLastIV: return formatted(25.3);
    case mdfMidIV: return formatted(24.2);
    case mdfBidIV: return formatted(23.9);
    case mdfAskIV: return formatted(24.4);
    default: return std::string();
  }
}

std::string TransactionTypeText(int code) { return TextOfCode(kTransactionTypeTexts, kTransactionTypeCount, code); }
std::string OrderStateText(int code) { return TextOfCode(kOrderStateTexts, kOrderStateCount, code); }
std::string PositionStateText(int code) { return TextOfCode(kPositionStateTexts, kPositionStateCount, code); }

}  // namespace mivo
