#include "database/DefaultRowsSymbols.h"

#include <array>
#include <string>
#include <vector>

#include "database/MivoDefaultRows.h"

namespace mivo {
namespace {

constexpr TCountryDefaultRow kCountries[] = {
    {1, "AU", "Australia"},
    {2, "US", "United States"},
    {3, "UK", "United Kingdom"},
};

// The Swiss franc row carries "$" like the dollar rows.
constexpr TCurrencyDefaultRow kCurrencies[] = {
    {"AUD", "AD", "Australian Dollars", "$"},
    {"GBP", "BP", "British Pounds", "£"},
    {"CAD", "CD", "Canadian Dollars", "$"},
    {"EUR", "EU", "Euros", "€"},
    {"JPY", "JY", "Japanese Yen", "¥"},
    {"NZD", "NZ", "New Zealand Dollars", "$"},
    {"CHF", "SF", "Swiss Francs", "$"},
    {"USD", "US", "US Dollars", "$"},
};

// United States first, then Australia. PERIODS: M3, M6 months, Y1, Y2, Y5
// years, Z1 ten and Z3 thirty years; VALUE in percent. Every term is flagged
// (ISREAL), so that "Yield Curve" plots it and gives it a column.
constexpr TBondRatesDefaultRow kBondRates[] = {
    {true, "MIVO", "US", "M3", {2003, 11, 24}, 0.96},
    {true, "MIVO", "US", "M6", {2003, 11, 24}, 1.04},
    {true, "MIVO", "US", "Y1", {2003, 11, 24}, 1.33},
    {true, "MIVO", "US", "Y2", {2003, 11, 24}, 1.89},
    {true, "MIVO", "US", "Y5", {2003, 11, 24}, 3.26},
    {true, "MIVO", "US", "Z1", {2003, 11, 24}, 4.24},
    {true, "MIVO", "US", "Z3", {2003, 11, 24}, 5.08},
    {true, "MIVO", "AU", "M3", {2003, 11, 25}, 5.45},
    {true, "MIVO", "AU", "M6", {2003, 11, 25}, 5.45},
    {true, "MIVO", "AU", "Y1", {2003, 11, 25}, 5.45},
    {true, "MIVO", "AU", "Y2", {2003, 11, 25}, 5.64},
    {true, "MIVO", "AU", "Y5", {2003, 11, 25}, 5.85},
    {true, "MIVO", "AU", "Z1", {2003, 11, 25}, 5.88},
    {true, "MIVO", "AU", "Z3", {2003, 11, 25}, 5.9},
};

// The exchange listing holds the columns that differ from row to row; every
// row has TYPE 0, USE true, the one data provider, and MIVOCODE equal to CODE.
struct TExchangeListing {
  int Id;
  std::string_view Code;
  std::string_view ShortCode;
  std::string_view Currency;
  std::string_view Instrument;
  std::string_view Country;
  std::string_view Timezone;
  std::string_view Name;
  int IVMargin = 0;
  std::string_view ClassType = "";
};

constexpr std::string_view kExchangeDataProvider = "Orvalis";

constexpr TExchangeListing kExchanges[] = {
    {1, "AEX", "AT", "", "Future", "Holland", "W. Europe Standard Time", "Agrarische Termijnmarkt nv"},
    {2, "ASX", "AS", "AUD", "", "Australia", "AUS Eastern Standard Time", "Australian Stock Exchange", 25, "GICS"},
    {3, "BMF", "BD", "", "Future", "Brazil", "E. South America Standard Time", "Bolsa De Mercadorias"},
    {4, "BSGM", "BS", "GBP", "Future", "United Kingdom", "GMT Standard Time", "British Spot Gas Market"},
    {5, "BTU", "BT", "USD", "Future", "United States", "Eastern Standard Time", "BTU Daily Gas Wire"},
    {6, "CBOE", "CB", "USD", "", "United States", "Eastern Standard Time", "Chicago Board of Options Exchange"},
    {7, "CBOT", "CT", "USD", "", "United States", "Eastern Standard Time", "Chicago Board Of Trade"},
    {8, "CEC", "CC", "USD", "Future", "United States", "Eastern Standard Time", "Commodities Exchange Centre"},
    {9, "CED", "CD", "USD", "Future", "United States", "Eastern Standard Time", "Cash Energy Data"},
    {10, "CME", "CM", "USD", "Future", "United States", "Eastern Standard Time", "Chicago Mercantile Exchange"},
    {11, "COMX", "CE", "USD", "Future", "United States", "Eastern Standard Time", "Commmodity Exchange"},
    {12, "CSCE", "CS", "USD", "Future", "United States", "Eastern Standard Time", "Coffee Sugar Cocoa Exchange"},
    {13, "DTB", "DT", "", "Future", "Germany", "W. Europe Standard Time", "Deutsche Termin Bourse"},
    {14, "EUNX", "EI", "", "Future", "Europe", "W. Europe Standard Time", "European Indices"},
    {15, "EUREX", "EU", "", "Future", "Germany", "W. Europe Standard Time", "Eurex"},
    {16, "FRX", "FX", "", "Forex", "Global", "GMT Standard Time", "Foreign Exchange"},
    {17, "HKFE", "HK", "", "Future", "Hong Kong", "China Standard Time", "Hong Kong Futures Exchange"},
    {18, "IMM", "IM", "USD", "Future", "United States", "Eastern Standard Time", "International Monetary Exchange"},
    {19, "IPE", "IP", "GBP", "Future", "United Kingdom", "GMT Standard Time", "Intl Pertroleum Exchange - London"},
    {20, "KCBT", "KC", "USD", "Future", "United States", "Eastern Standard Time", "Kansas City Board of Trade"},
    {21, "KSE", "KS", "", "Future", "Korea", "Korea Standard Time", "Korea Stock Exchange"},
    {22, "LCE", "LC", "GBP", "Future", "United Kingdom", "GMT Standard Time", "London Commodity Exchange"},
    {23, "LIFFE", "LI", "GBP", "Future", "United Kingdom", "GMT Standard Time", "London Financial Futures Exchange"},
    {24, "LME", "LM", "GBP", "Future", "United Kingdom", "GMT Standard Time", "London Metal Exchange"},
    {25, "MATI", "MA", "", "Future", "France", "Romance Standard Time", "Marche a terme Intl de France"},
    {26, "MEFF", "MR", "", "Future", "Spain", "Romance Standard Time", "MEFF Renta Fija"},
    {27, "MEFV", "MV", "", "Future", "Spain", "Romance Standard Time", "MEFF Renta Variable"},
    {28, "MGE", "MG", "USD", "Future", "United States", "Eastern Standard Time", "Minapolous Grain Exchange"},
    {29, "MID", "MI", "", "Future", "Italy", "W. Europe Standard Time", "Mercato Italiana Dei Dervati"},
    {30, "MIDA", "MC", "USD", "Future", "United States", "Eastern Standard Time", "Mid American Commodity Exchange"},
    {31, "MIF", "MF", "", "Future", "France", "Romance Standard Time", "Mercato Italiano dei Futuri"},
    {32, "MONT", "ME", "", "Future", "Canada", "Pacific Standard Time", "Montreal Exchange"},
    {33, "MTLS", "PC", "GBP", "Future", "United Kingdom", "GMT Standard Time", "Precious and Cash"},
    {34, "NANX", "NA", "USD", "Future", "United States", "Eastern Standard Time", "North American Indices"},
    {35, "NASD", "ND", "USD", "", "United States", "Eastern Standard Time", "Nasdaq Stock Exchange"},
    {36, "NYCE", "NC", "USD", "Future", "United States", "Eastern Standard Time", "New York Cotton Exchange"},
    {37, "NYFE", "NF", "USD", "Future", "United States", "Eastern Standard Time", "New York Futures Exchange"},
    {38, "NYMX", "NY", "USD", "Future", "United States", "Eastern Standard Time", "New York Mercantile Exchange"},
    {39, "NYSE", "NS", "USD", "", "United States", "Eastern Standard Time", "New York Stock Exchange"},
    {40, "NZFOE", "NZ", "NZD", "Future", "New Zealand", "New Zealand Standard Time", "New Zealand Futures & Options Exchange"},
    {41, "SFE", "SF", "AUD", "Future", "Australia", "AUS Eastern Standard Time", "Sydney Futures Exchange"},
    {42, "SIME", "SI", "", "Future", "Singapore", "Singapore Standard Time", "Singapore Intl Monetary Exchange"},
    {43, "SOFX", "SO", "", "Future", "Switzerland", "W. Europe Standard Time", "Swiss Options futures Exchange"},
    {44, "TCOM", "TC", "", "Future", "Japan", "Tokyo Standard Time", "Tokyo Commodity Exchange"},
    {45, "TGE", "TG", "", "Future", "Japan", "Tokyo Standard Time", "Tokyo Grain Exchange"},
    {46, "TIFF", "TI", "", "Future", "Japan", "Tokyo Standard Time", "Tokyo Intl Financial Futures"},
    {47, "TORO", "TF", "", "Future", "Canada", "Pacific Standard Time", "Toronto Futures Exchange"},
    {48, "TSE", "TS", "", "", "Japan", "Tokyo Standard Time", "Tokyo Stock Exchange"},
    {49, "WCE", "WI", "USD", "Future", "United States", "Eastern Standard Time", "Winnipeg Commodity Exchange"},
    {50, "OPTS", "OP", "USD", "", "United States", "Eastern Standard Time", "United States Options"},
    {59, "AMEX", "AM", "USD", "", "United States", "Eastern Standard Time", "American Stock Exchange"},
    {63, "PHLX", "PH", "USD", "", "United States", "Eastern Standard Time", "Philadelphia Stock Exchange"},
    {65, "TSX", "TS", "CAD", "", "Canada", "Eastern Standard Time", "Toronto Stock Exchange"},
    {68, "LSE", "LS", "GBP", "", "United Kingdom", "GMT Standard Time", "London Stock Exchange"},
    {69, "SGX", "SG", "SGD", "", "Singapore", "Malay Peninsula Standard Time", "Singapore Stock Exchange"},
    {70, "HKEX", "HK", "HKD", "", "Hong Kong", "China Standard Time", "Hong Kong Stock Exchange"},
    {71, "BSE", "BS", "INR", "", "India", "India Standard Time", "Bombay Stock Exchange"},
    {72, "NSE", "NS", "INR", "", "India", "India Standard Time", "National Stock Exchange"},
    {73, "MDEX", "MS", "", "", "Malaysia", "Singapore Standard Time", "Bursa Malaysia Derivatives Berhad"},
    {74, "KLSE", "KLSE", "MYR", "", "Malaysia", "Singapore Standard Time", "Kuala Lumpur Stock Exchange"},
    {75, "NZX", "NZX", "NZD", "", "New Zealand", "New Zealand Standard Time", "New Zealand Stock Exchange"},
    {76, "XSSE", "XSSE", "SEK", "", "Sweden", "W. Europe Standard Time", "Stockholm Stock Exchange"},
    {77, "ISE", "IS", "EUR", "", "Ireland", "W. Europe Standard Time", "Ireland Stock Exchange"},
    // The inter-market windows chart securities of this exchange, and the
    // upgrade moves the old CEC and CSCE codes to it.
    {78, "NYBT", "NB", "USD", "Future", "United States", "Eastern Standard Time", "New York Board of Trade"},
};

// One entry per classification id (or run of ids with identical rows): its
// level names from sector down; each level becomes one row.
struct TClassificationListing {
  int FirstId;
  int LastId;
  std::string_view ClassType;
  std::string_view ClassCode;
  std::array<std::string_view, 4> Levels;
};

constexpr std::string_view kLevelNames[4] = {"Sector", "Industry Group", "Industry", "Sub Industry"};

constexpr TClassificationListing kClassifications[] = {
    {1, 5, "GICS", "10100000", {"Energy", "Energy"}},
    {6, 10, "GICS", "15101000", {"Materials", "Materials", "Chemicals"}},
    {11, 11, "GICS", "15102000", {"Materials", "Materials", "Construction Materials"}},
    {12, 13, "GICS", "15103000", {"Materials", "Materials", "Containers & Packaging"}},
    {14, 18, "GICS", "15104000", {"Materials", "Materials", "Metals & Mining"}},
    {19, 20, "GICS", "15105000", {"Materials", "Materials", "Paper & Forest Products"}},
    {21, 29, "GICS", "20100000", {"Industrials", "Capital Goods"}},
    {30, 35, "GICS", "20200000", {"Industrials", "Commercial Services & Supplies"}},
    {36, 43, "GICS", "20300000", {"Industrials", "Transportation"}},
    {44, 47, "GICS", "25100000", {"Consumer Discretionary", "Automobile & Components"}},
    {48, 57, "GICS", "25200000", {"Consumer Discretionary", "Consumer Durables & Apparel"}},
    {58, 61, "GICS", "25300000", {"Consumer Discretionary", "Hotels Restaurants & Leisure"}},
    {62, 65, "GICS", "25400000", {"Consumer Discretionary", "Media"}},
    {66, 74, "GICS", "25500000", {"Consumer Discretionary", "Retailing"}},
    {75, 77, "GICS", "30100000", {"Consumer Staple", "Food & Staples Retailing"}},
    {78, 84, "GICS", "30200000", {"Consumer Staple", "Food Beverage & Tobacco"}},
    {85, 86, "GICS", "30300000", {"Consumer Staple", "Household & Personal Products"}},
    {87, 91, "GICS", "35100000", {"Health Care", "Health Care Equipment & Services"}},
    {92, 93, "GICS", "35200000", {"Health Care", "Pharmaceuticals & Biotechnology"}},
    {94, 94, "GICS", "40100000", {"Financials", "Banks"}},
    {95, 97, "GICS", "40200000", {"Financials", "Diversified Financials"}},
    {98, 102, "GICS", "40300000", {"Financials", "Insurance"}},
    {103, 103, "GICS", "40401010", {"Financials", "Real Estate", "Real Estate", "Real Estate Investment Trusts"}},
    {104, 104, "GICS", "40400000", {"Financials", "Real Estate"}},
    {105, 108, "GICS", "45100000", {"Information Technology", "Software & Services"}},
    {109, 116, "GICS", "45200000", {"Information Technology", "Technology Hardware & Equipment"}},
    {117, 119, "GICS", "50100000", {"Telecommunication Services", "Telecommunication Services"}},
    {120, 123, "GICS", "55100000", {"Utilities", "Utilities"}},
    {124, 124, "GICS", "99999999", {"Classification Pending"}},
    {125, 125, "MIVO", "ASXSK01", {"Other Equities", "Preference Shares"}},
    {126, 126, "MIVO", "ASXSK02", {"Other Equities", "Unit Trusts"}},
    {127, 127, "MIVO", "ASXSK03", {"Other Equities", "All Rights"}},
    {128, 128, "MIVO", "ASXSK04", {"Other Equities", "Entitlements"}},
    {129, 129, "MIVO", "ASXSL01", {"Other Equities", "Interest Rate Securities"}},
    {130, 130, "MIVO", "ASXSL02", {"Other Equities", "Company Debentures"}},
    {131, 131, "MIVO", "ASXSL03", {"Other Equities", "Unsecured Notes"}},
    {132, 132, "MIVO", "ASXSL04", {"Other Equities", "Convert. Notes"}},
    {133, 133, "MIVO", "ASXSL05", {"Other Equities", "Transferable Deposits"}},
    {134, 134, "MIVO", "ASXSM01", {"Other Equities", "Listed Options"}},
    {135, 135, "MIVO", "ASXSO01", {"ASX Warrants", "ASX Warrants"}},
    {136, 136, "MIVO", "ASXSP01", {"ASX Options", "ASX Options"}},
    {137, 137, "MIVO", "ASXSX01", {"Indices", "Indices"}},
    {138, 138, "MIVO", "ASXSQ01", {"Other Equities", "ASX Futures"}},
    {139, 139, "MIVO", "ASXST01", {"Other Equities", "ASX Traded Funds"}},
    {140, 140, "MIVO", "ASXOTHER", {"Other Equities", "Other"}},
    {141, 141, "MIVO", "ASXIMPVOL", {"Indicators", "Volatility", "IV Avg."}},
    {143, 143, "MIVO", "ASXSL06", {"Other Equities", "Floating Rate Notes"}},
    {144, 144, "GICS", "45300000", {"Information Technology", "Semiconductors & Semiconductor Equipment"}},
    {146, 147, "MIVO", "ASXSQ02", {"Grain", "Grain.ASX"}},
    {148, 151, "MIVO", "ASXSQ02", {"Grains", "Grains.ASX"}},
    {152, 152, "MIVO", "ASXSQ03", {"Wool", "Wool.ASX"}},
    {153, 153, "MIVO", "ASXSQ02", {"Grains", "Grains.ASX"}},
    {154, 154, "MIVO", "ASXSQ03", {"Wool", "Wool.ASX"}},
    {155, 155, "MIVO", "ASXIVCALL", {"Indicators", "Volatility", "IV Calls"}},
    {156, 156, "MIVO", "ASXIVPUT", {"Indicators", "Volatility", "IV Puts"}},
    {157, 157, "MIVO", "ASXIV30", {"Indicators", "Volatility", "IV 0-30"}},
    {158, 158, "MIVO", "ASXIV60", {"Indicators", "Volatility", "IV 30-60"}},
    {159, 159, "MIVO", "ASXIV90", {"Indicators", "Volatility", "IV 60-90"}},
    {160, 160, "MIVO", "ASXIV90+", {"Indicators", "Volatility", "IV 90+"}},
    {161, 161, "MIVO", "ASXIVP/C", {"Indicators", "IV P/C"}},
};

}  // namespace

TDateTime ToDateTime(const TDefaultDate& date) {
  return EncodeDate(date.Year, date.Month, date.Day);
}

std::span<const TCountryDefaultRow> DefaultCountryRows() { return kCountries; }

std::span<const TCurrencyDefaultRow> DefaultCurrencyRows() { return kCurrencies; }

std::span<const TBondRatesDefaultRow> DefaultBondRatesRows() { return kBondRates; }

std::span<const TExchangeDefaultRow> DefaultExchangeRows() {
  static const std::vector<TExchangeDefaultRow> rows = [] {
    std::vector<TExchangeDefaultRow> out;
    out.reserve(std::size(kExchanges));
    for (const TExchangeListing& e : kExchanges) {
      out.push_back({e.Id, 0, e.IVMargin, e.ShortCode, e.Code, e.Code, e.Currency, e.Instrument,
                     kExchangeDataProvider, e.Country, e.Timezone, e.Name, true, e.ClassType});
    }
    return out;
  }();
  return rows;
}

std::span<const TClassificationDefaultRow> DefaultClassificationRows() {
  static const std::vector<TClassificationDefaultRow> rows = [] {
    std::vector<TClassificationDefaultRow> out;
    for (const TClassificationListing& c : kClassifications) {
      for (int id = c.FirstId; id <= c.LastId; ++id) {
        for (int level = 0; level < 4 && !c.Levels[level].empty(); ++level) {
          out.push_back({id, level + 1, c.ClassType, c.ClassCode, kLevelNames[level], c.Levels[level]});
        }
      }
    }
    return out;
  }();
  return rows;
}

namespace {

std::string Str(std::string_view text) { return std::string(text); }

}  // namespace

void RegisterSymbolsDefaultRows() {
  std::vector<TCountryTableItem> countries;
  for (const auto& r : DefaultCountryRows()) countries.emplace_back(r.Id, Str(r.Code), Str(r.Desc));
  RegisterDefaultRows(std::move(countries));

  std::vector<TCurrencyTableItem> currencies;
  for (const auto& r : DefaultCurrencyRows()) {
    currencies.emplace_back(Str(r.ShortSym), Str(r.ForexSym), Str(r.Desc), Str(r.Char));
  }
  RegisterDefaultRows(std::move(currencies));

  std::vector<TBondRatesTableItem> bondRates;
  for (const auto& r : DefaultBondRatesRows()) {
    bondRates.emplace_back(r.Use, Str(r.RateType), Str(r.Country), Str(r.Periods), ToDateTime(r.DataDate),
                           r.Value, r.IsReal);
  }
  RegisterDefaultRows(std::move(bondRates));

  std::vector<TExchangeTableItem> exchanges;
  for (const auto& r : DefaultExchangeRows()) {
    exchanges.emplace_back(r.Id, r.Type, r.IVMargin, Str(r.ShortCode), Str(r.Code), Str(r.MivoCode),
                           Str(r.Currency), Str(r.Instrument), Str(r.DataPro), Str(r.Country),
                           Str(r.Timezone), Str(r.Name), r.Use, Str(r.ClassType));
  }
  RegisterDefaultRows(std::move(exchanges));

  std::vector<TClassificationTableItem> classifications;
  for (const auto& r : DefaultClassificationRows()) {
    classifications.emplace_back(r.ClassId, r.Order, Str(r.ClassType), Str(r.ClassCode), Str(r.FieldDesc),
                                 Str(r.FieldData));
  }
  RegisterDefaultRows(std::move(classifications));
}

}  // namespace mivo
