#pragma once
// Enumerations and small tables that the grids, quote strips, reports and the
// option and portfolio code share: the displayable fields with their number
// formats and grid column ids, the option-strategy enumerations, and the
// texts of transaction types, order states and position states.
//
// Grids and stored views keep a display field by its ordinal, so the order of
// TMivoDisplayField never changes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mivo {

using TStringArray = std::vector<std::string>;
using TIntArray = std::vector<std::int32_t>;
using TFloatArray = std::vector<double>;

enum TMoneyType : std::uint8_t { mtNone, mtInTheMoney, mtAtTheMoney, mtOutTheMoney };

enum TStrategyPricing : std::uint8_t {
  ptNone,
  ptSameStrikeValue,
  ptSameStrikeGap,
  ptABGapEqualsCDGap,
  ptMultiStrikeAndMonth
};

// The kind of an option-strategy result value.
enum TResultType : std::uint8_t { rtZero, rtDebit, rtCredit, rtValid, rtInvalid, rtUnlimited, rtNone };

enum TMivoDisplayField : std::uint8_t {
  mdfNone, mdfFees, mdfFillDate, mdfFillPrice, mdfFillQuantity,
  mdfRunningCash, mdfRootProd, mdfSymbol, mdfTotal, mdfType,
  mdfVolatility, mdfInstrument, mdfRootProdCode, mdfDescription, mdfAbbDesc,
  mdfShortDesc, mdfISIN, mdfMultiplier, mdfExpiryDate, mdfExTypeCode,
  mdfFirstActive, mdfLastActive, mdfStrikePrice, mdfBid, mdfAsk,
  mdfHigh, mdfLow, mdfFirst, mdfLast, mdfCumSalesValue,
  mdfCumSalesVolume, mdfIntrinsicValue, mdfLastTradedDate, mdfLastTradedTime, mdfNumSellers,
  mdfNumBuyers, mdfBroker, mdfMargin, mdfMarginHeld, mdfForecastValue,
  mdfForecastProfit, mdfLeg, mdfButton1, mdfImage1, mdfStrategyName,
  mdfRowHeading, mdfTranCount, mdfBrokerage, mdfProfitPoints, mdfProfitDollars,
  mdfProfitPercent, mdfTradeNo, mdfDataDate1, mdfEntryPrice, mdfMarketValue,
  mdfMoneyType, mdfListingName, mdfListingModified, mdfListingType, mdfMaxProfit,
  mdfMaxLoss, mdfOpenInt, mdfPrevVolume, mdfPrevOpenInt, mdfChange,
  mdfChangePercent, mdfDirection, mdfTradeSymbol, mdfReason, mdfExit,
  mdfStatus, mdfAvgPrice, mdfNetResult, mdfDaysInTrade, mdfRealisedCost,
  mdfRealisedProfit, mdfPeriodHeld, mdfBrokeragePercent, mdfEntryValue, mdfExchange,
  mdfRank, mdfStock, mdfStrategy, mdfConstruction, mdfStockPrice,
  mdfCost, mdfMaxProfit1, mdfMaxRisk, mdfProbProfit, mdfOdds,
  mdfDays, mdfVolume, mdfOpenInterest, mdfOddsOverProbOdds, mdfExpectedProfit,
  mdfMaxProfitOverRisk, mdfMaxProfitOverCost, mdfExpectedProfitOverRisk, mdfAtmIvOverSv, mdfVega,
  mdfTheta, mdfGamma, mdfDelta, mdfAtmIvNearFar, mdfHighAtmIv,
  mdfLowAtmIv, mdfSv, mdfBuyIvSellIv, mdfModelProfit, mdfDownsideBreakEven,
  mdfUpsideBreakEven, mdfStockChangeToUpsideBE, mdfStockChangeToDownsideBE, mdfNumOfSvsToUpsideBE, mdfNumOfSvsToDownsideBE,
  mdfReturnRateToExpiration, mdfPercentOfPortfolio, mdfModelPrice, mdfChartImage, mdfVolatilityImage,
  mdfTradeAnalysisImage, mdfColumn1, mdfColumn2, mdfColumn3, mdfBidAsk,
  mdfPriceData, mdfFundData, mdfContracts, mdfOrderPrice, mdfOrderQuantity,
  mdfOrderDate, mdfRho, mdfMid, mdfOptionsChain, mdfHistVol,
  mdfTickSize, mdfInterestRate, mdfLastIV, mdfMidIV, mdfBidIV,
  mdfAskIV, mdfTransStatus, mdfVolatilityType, mdfNotes, mdfOrderStatus,
  mdfOrderMessage, mdfOrderType, mdfOrderDuration, mdfTotalWithComm, mdfMAE,
  mdfMFE, mdfExitDate, mdfExitPrice, mdfExitType, mdfEntryDate,
  mdfMAEPercent, mdfMFEPercent, mdfWTDNetChg, mdfWTDChgPercent, mdfPrevClose,
  mdfChangeOpen, mdfPercentOpen, mdfLocalTime, mdfHighLow, mdfTradeDirection,
  mdfPercentToDouble, mdfDepthLevel, mdfDepthBidCount, mdfDepthBidVolume, mdfDepthBid,
  mdfDepthAsk, mdfDepthAskVolume, mdfDepthAskCount, mdfEntryVolatility, mdfCompanyProfileImage,
  mdfRatings, mdfTradeBuy, mdfTradeSell, mdfStockOverview,
};
inline constexpr int kDisplayFieldCount = 179;

// The enumeration's own names ("mdfNone" ... "mdfStockOverview").
const char* DisplayFieldName(TMivoDisplayField field);
// The field whose name equals the text ignoring case; false when none does.
bool TryTextToDisplayField(std::string_view text, TMivoDisplayField& field);

// The number format a cell of the field uses; empty for the general format.
std::string DisplayFieldFormat(TMivoDisplayField field);
// The grid column id that shows the field, -1 when no column shows it.
std::int32_t DisplayFieldToColumnTag(TMivoDisplayField field);
// The field a column id shows; mdfNone for ids that show none.
TMivoDisplayField ColumnTagToDisplayField(std::int32_t id);
// Index of the first of values[0..high] whose absolute value is `value` (a
// hidden column keeps its id negated); -1 when none.
int IndexOfAbsValue(std::int32_t value, const TIntArray& values, int high);
int IndexOfDisplayField(TMivoDisplayField field, const TIntArray& ids, int high);

// The value whose identifier equals the text ignoring case; the first value
// when none does.
TMoneyType TextToMoneyType(std::string_view text);
TStrategyPricing TextToStrategyPricing(std::string_view text);
const char* MoneyTypeName(TMoneyType value);
const char* StrategyPricingName(TStrategyPricing value);

// "Zero", "Debit", "Credit", the value in `format`, "n/a", "Unlimited", "".
std::string ResultTypeText(TResultType kind, std::string_view format, double value);

// The kind code of portfolio trades for an instrument text: Stock 1, Option 2,
// Warrant 4, Future 5, Forex 6, Index 7, CFD 10, anything else 0.
std::int32_t InstrumentTypeToTradeKind(const std::string& instrument);

// A sample value of the field for previewing a cell format; empty for fields
// without a sample.
std::string SampleDisplayFieldText(std::string_view format, TMivoDisplayField field);

// Texts by stored code; one table for every window and report that shows them.
inline constexpr const char* kTransactionTypeTexts[] = {
    "None",          "Buy",           "Sell",
    "Transfer Stock In", "Transfer Stock Out", "Stock Split",
    "Cash In",       "Cash Out",      "Dividend ReInvestment",
    "Dividend Income", "Interest Income", "Interest Expense",
    "Miscellaneous Income", "Miscellaneous Expense"};
inline constexpr const char* kOrderStateTexts[] = {"None", "Filled", "Unfilled", "Cancelled", "Placed"};
inline constexpr const char* kPositionStateTexts[] = {"Active", "Closed"};
inline constexpr int kTransactionTypeCount = 14;
inline constexpr int kOrderStateCount = 5;
inline constexpr int kPositionStateCount = 2;

// The text of a code; empty for a code outside its table.
std::string TransactionTypeText(int code);
std::string OrderStateText(int code);
std::string PositionStateText(int code);

}  // namespace mivo
