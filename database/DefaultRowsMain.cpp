#include "database/DefaultRowsMain.h"

#include <string>
#include <vector>

#include "database/MivoDefaultRows.h"

namespace mivo {
namespace {

// ALPHAFMT and CLASSFMT: the levels of the symbol tree's alphabetical and
// classification views; IMAGEIDX: the kind's image in the tree.
constexpr TInstDefaultRow kInsts[] = {
    {"Option", "Options", "Inst;Class;SubClass", "Inst;Class;SubClass", 4},
    {"Warrant", "Warrants", "Inst;Class;SubClass", "Inst;Class;SubClass", 5},
    {"Stock", "Stocks", "Inst;Exch;First", "Inst;Exch;Class;SubClass", 3},
    {"Future", "Futures", "Inst;SubClass;Root", "Inst;SubClass;Class", 2},
    {"Forex", "Forex", "Inst;Class;SubClass", "Inst;Class;SubClass", 6},
    {"Index", "Indices", "Inst;Class;SubClass", "Inst;Class;SubClass", 7},
    {"Extras", "Extras", "Inst;Exch;First", "Inst;Exch;Class;SubClass", 3},
    {"Root", "Futures Root", "Inst;Exch;First", "Inst;Exch;Class;SubClass", 3},
    {"CFD", "CFDs", "Inst;Exch;First", "Inst;Exch;Class;SubClass", 3},
};

// Per instrument kind, the price fields in order. DATATYPE: 2 counts and
// cumulative values, 3 prices and option values, 4 the last-traded date,
// 5 volume.
constexpr TInstFldDefaultRow kInstFlds[] = {
    {"Stock", "Open", 3, true},
    {"Stock", "High", 3, true},
    {"Stock", "Low", 3, true},
    {"Stock", "Close", 3, true},
    {"Stock", "Volume", 5, true},
    {"Stock", "Open Interest", 2, false},
    {"Stock", "Bid", 3, true},
    {"Stock", "Ask", 3, true},
    {"Stock", "Occurrence", 2, false},

    {"Future", "Open", 3, true},
    {"Future", "High", 3, true},
    {"Future", "Low", 3, true},
    {"Future", "Close", 3, true},
    {"Future", "Volume", 5, true},
    {"Future", "Open Interest", 2, true},
    {"Future", "Bid", 3, true},
    {"Future", "Ask", 3, true},
    {"Future", "Occurrence", 2, false},

    {"Warrant", "Open", 3, true},
    {"Warrant", "High", 3, true},
    {"Warrant", "Low", 3, true},
    {"Warrant", "Close", 3, true},
    {"Warrant", "Volume", 5, true},
    {"Warrant", "Open Interest", 2, false},
    {"Warrant", "Bid", 3, true},
    {"Warrant", "Ask", 3, true},
    {"Warrant", "Occurrence", 2, false},

    {"Option", "Open", 3, true},
    {"Option", "High", 3, true},
    {"Option", "Low", 3, true},
    {"Option", "Close", 3, true},
    {"Option", "Bid", 3, true},
    {"Option", "Ask", 3, true},
    {"Option", "Volume", 5, true},
    {"Option", "Open Interest", 2, true},
    {"Option", "Occurrence", 2, false},
    {"Option", "LastTraded", 4, true},
    {"Option", "NumBuyers", 2, true},
    {"Option", "NumSellers", 2, true},
    {"Option", "CumSaleValue", 2, true},
    {"Option", "IntrinsicValue", 3, true},
    {"Option", "TimeValue", 3, true},
    {"Option", "MarginValue", 3, true},

    {"Forex", "Open", 3, true},
    {"Forex", "High", 3, true},
    {"Forex", "Low", 3, true},
    {"Forex", "Close", 3, true},
    {"Forex", "Volume", 5, false},
    {"Forex", "Open Interest", 2, false},
    {"Forex", "Bid", 3, true},
    {"Forex", "Ask", 3, true},
    {"Forex", "Occurrence", 2, false},

    {"Index", "Open", 3, true},
    {"Index", "High", 3, true},
    {"Index", "Low", 3, true},
    {"Index", "Close", 3, true},
    {"Index", "Volume", 5, true},
    {"Index", "Open Interest", 2, false},
    {"Index", "Occurrence", 2, false},

    {"Extras", "Open", 3, true},
    {"Extras", "High", 3, true},
    {"Extras", "Low", 3, true},
    {"Extras", "Close", 3, true},
    {"Extras", "Volume", 5, true},
    {"Extras", "Open Interest", 2, false},
    {"Extras", "Bid", 3, true},
    {"Extras", "Ask", 3, true},
    {"Extras", "Occurrence", 2, false},

    {"CFD", "Open", 3, true},
    {"CFD", "High", 3, true},
    {"CFD", "Low", 3, true},
    {"CFD", "Close", 3, true},
    {"CFD", "Volume", 5, true},
    {"CFD", "Open Interest", 2, false},
    {"CFD", "Bid", 3, true},
    {"CFD", "Ask", 3, true},
    {"CFD", "Occurrence", 2, false},
};

constexpr TPortTypeDefaultRow kPortTypes[] = {
    {"Futures"},
    {"Equities"},
    {"Options"},
    {"Other"},
};

// TYPE_FMT is a float format picture; the cent sign is byte 162 in the table.
constexpr TFundTypeDefaultRow kFundTypes[] = {
    {0, "Interest Paid", "Interest Paid", "$ ###,###,###,###,###,##0.00#", "Profit & Loss",
     "Interest expense on loans, other debt securities etc.",
     "$000s"},
    {1, "Investment Income", "Investment Income", "$ ###,###,###,###,###,##0.00#", "Profit & Loss",
     "Dividend income, income from the sale of other investments, income from investments in general.",
     "$000s"},
    {2, "Depreciation", "Depreciation", "$ ###,###,###,###,###,##0.00#", "Profit & Loss",
     "Total amount of depreciation on assets.",
     "$000s"},
    {3, "Amortisation", "Amortisation", "$ ###,###,###,###,###,##0.00#", "Profit & Loss",
     "Total amount of amortisation on assets (intangibles).",
     "$000s"},
    {4, "Op. Profit before Tax", "Operating Profit/(Loss) before Taxation", "$ ###,###,###,###,###,##0.00#", "Profit & Loss",
     "Operating profit or loss before taxation, after abnormals and before extraordinary items.",
     "$000s"},
    {5, "Op. Profit after Tax", "Operating Profit/(Loss) after Taxation", "$ ###,###,###,###,###,##0.00#", "Profit & Loss",
     "Operating profit or loss after taxation & abnormals but  before extraordinary items.",
     "$000s"},
    {6, "NTA (¢)", "NTA (cents)", "0.00 ¢", "Balance Sheet",
     "Theoretical value of net assets attributable to each ordinary share at a point in time (as reported)",
     "cents - up to 2 digits"},
    {7, "Basic EPS (¢/share)", "Basic EPS (cents/share)", "0.00 ¢", "Balance Sheet",
     "Profit attributable to each fully paid ordinary shares. Basic EPS is after abnormals.",
     "cents - up to 2 digits"},
    {8, "Diluted EPS", "Diluted EPS", "0.00 ¢", "Balance Sheet",
     "Profit, as described for Basic EPS, adjusted for the after tax interest saving or income arising fro",
     "cents - up to 2 digits"},
    {9, "NTAB", "Net Tangible Asset Backing", "###,###,###,###,###,##0.####", "Balance Sheet",
     "Net Tangible Asset Backing",
     "number"},
    {10, "Int. Pd on Con Sec.", "Interest Paid on Convertible Securities", "$ ###,###,###,###,###,##0.00#", "Profit & Loss",
     "Total amount of interest paid on convertible securities.",
     "$000s"},
    {11, "% Frank Final Div.", "Percentage Frank Final Dividend", "0.00# %", "Balance Sheet",
     "Represents the extent to which corporate tax has been paid on fiinal dividends.",
     "%"},
    {12, "% Frank Interim Div.", "Percent Frank Interim Dividend", "0.00# %", "Balance Sheet",
     "Represents the extent to which corporate tax has been paid on interim dividends.",
     "%"},
    {13, "Fixed Assets", "Total Fixed Assets", "$ ###,###,###,###,###,##0.00#", "Balance Sheet",
     "Total Fixed Assets from the Balance Sheet",
     "$000s"},
    {14, "Current Assets", "Total Current Assets", "$ ###,###,###,###,###,##0.00#", "Balance Sheet",
     "Total Current Assets from the Balance Sheet",
     "$000s"},
    {15, "Non Current Assets", "Total Non Current Assets", "$ ###,###,###,###,###,##0.00#", "Balance Sheet",
     "Total Non Current Assets from the Balance Sheet",
     "$000s"},
    {16, "Current Liabilities", "Total Current Liabilities", "$ ###,###,###,###,###,##0.00#", "Balance Sheet",
     "Total Current Liabilities from the Balance Sheet",
     "$000s"},
    {17, "Non Current Liab.", "Total Non Current Liabilities", "$ ###,###,###,###,###,##0.00#", "Balance Sheet",
     "Total Non Current Liabilities from the Balance Sheet",
     "$000s"},
    {18, "Shareholder's Equity", "Total Shareholder's Equity", "$ ###,###,###,###,###,##0.00#", "Balance Sheet",
     "Total Shareholder's Equity from the Balance Sheet",
     "$000s"},
    {19, "Profit & Loss", "Profit & Loss", "$ ###,###,###,###,###,##0.00#", "Profit & Loss",
     "Total Profit & Loss",
     "$000s"},
    {20, "Cash Flow", "Cash Flow", "$ ###,###,###,###,###,##0.00#", "Cash Flow",
     "Total Cash Flow",
     "$000s"},
    {21, "Finance Charges", "Finance Charges", "$ ###,###,###,###,###,##0.00#", "Profit & Loss",
     "Finance lease payments.",
     "$000s"},
    {22, "Op. Profit before Ab", "Operating Profit/(Loss) before Abnormals", "$ ###,###,###,###,###,##0.00#", "Profit & Loss",
     "Operating profit before tax and abnormals.",
     "$000s"},
    {23, "ROE", "Return on Equity", "###,###,###,###,###,##0.####", "Ratio",
     "Return on Equity (Calculated)",
     "number"},
    {24, "Current Ratio", "Current Ratio", "###,###,###,###,###,##0.####", "Ratio",
     "Current Ratio (Calculated)",
     "number"},
    {25, "Gearing Ratio", "Gearing Ratio", "###,###,###,###,###,##0.####", "Ratio",
     "Gearing Ratio (Calculated)",
     "number"},
    {26, "Profit Margin", "Profit Margin", "###,###,###,###,###,##0.####", "Ratio",
     "Profit Margin (Calculated)",
     "number"},
    {27, "NIC (ASX)", "Net Interest Cover (ASX)", "###,###,###,###,###,##0.####", "Ratio",
     "Interest Cover - ASX (Calculated)",
     "number"},
    {28, "Total Assets", "Total Assets", "$ ###,###,###,###,###,##0.00#", "Balance Sheet",
     "Total Assets (Calculated)",
     "$000s"},
    {29, "Total Liabilities", "Total Liabilities", "$ ###,###,###,###,###,##0.00#", "Balance Sheet",
     "Total Liabilities (Calculated)",
     "$000s"},
    {30, "EBIT", "EBIT", "$ ###,###,###,###,###,##0.00#", "Profit & Loss",
     "Earnings Before Interest and Tax (See Operating Profit/(Loss) before Taxation)",
     "$000s"},
    {31, "EBITDA", "EBITDA", "$ ###,###,###,###,###,##0.00#", "Profit & Loss",
     "Earnings Before Interest, Tax, Amortisation and Depreciation (Calculated)",
     "$000s"},
    {32, "Int Rev in Op Profit", "Interest Rev. incl. in Operating Profit", "$ ###,###,###,###,###,##0.00#", "Profit & Loss",
     "Includes interest income from wholly-owned subsidiaries, director related entities, other persons an",
     "$000s"},
    {33, "Paid Ord. Shares", "Number of Fully Paid Ordinary Shares", "###,###,###,###,###,##0.####", "Balance Sheet",
     "Total number of fully paid ordinary shares as at balance date.",
     "numeric - full number"},
    {34, "Trading Revenue", "Trading Revenue", "$ ###,###,###,###,###,##0.00#", "Profit & Loss",
     "Sales or trading revenue.",
     "$000s"},
    {35, "Revenue", "Revenue", "$ ###,###,###,###,###,##0.00#", "Profit & Loss",
     "Total Revenue",
     "$000s"},
    {36, "Total Div. (¢/share)", "Total Dividend Rate (cents/share)", "0.00## ¢", "Balance Sheet",
     "Total dividend amount per ordinary share.",
     "cents"},
    {37, "DPS", "Dividend Per Share", "0.00## ¢", "Balance Sheet",
     "Dividend Per Share (See Total Dividend Rate)",
     "cents"},
    {38, "DPS (Calc)", "Dividend Per Share (Calc)", "0.00## ¢", "Balance Sheet",
     "Calculated DPS (Includes Annual and Interim)",
     "cents"},
    {39, "NIC (ASI)", "Net Interest Cover (ASI)", "###,###,###,###,###,##0.####", "Ratio",
     "Net Interest Cover - ASI (Calculated)",
     "number"},
    {40, "Interim Dividend", "Interim Dividend", "0.00## ¢", "Profit & Loss",
     "Amount paid for interim dividend.",
     "cents"},
    {41, "Total Borrowings", "Total Borrowings", "$ ###,###,###,###,###,##0.00#", "Balance Sheet",
     "Total Borrowings (Calculated)",
     "$000s"},
};

}  // namespace

std::vector<TServerDefaultRow> DefaultServerRows(const TServerHostSettings& hosts) {
  return {
      {1, hosts.WebServer, "MIVO Primary Server", hosts.MailServer, hosts.SupportAddress},
      {2, hosts.DemandServer, "MIVO Demand Server", hosts.MailServer, hosts.SupportAddress},
  };
}

std::span<const TInstDefaultRow> DefaultInstRows() { return kInsts; }

std::span<const TInstFldDefaultRow> DefaultInstFldRows() { return kInstFlds; }

std::span<const TPortTypeDefaultRow> DefaultPortTypeRows() { return kPortTypes; }

std::span<const TFundTypeDefaultRow> DefaultFundTypeRows() { return kFundTypes; }

namespace {

std::string Str(std::string_view text) { return std::string(text); }

// FULL_DESC keeps the first 50 characters of the whole text: cut here, at a
// character's end, the table has nothing to report.
constexpr std::size_t kFullDescWidth = 50;
std::string FullDescText(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (characters++ == kFullDescWidth) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

}  // namespace

void RegisterMainDefaultRows() {
  std::vector<TServerTableItem> servers;
  for (auto& r : DefaultServerRows()) servers.emplace_back(r.Order, r.Address, r.Desc, r.Mail, r.Support);
  RegisterDefaultRows(std::move(servers));

  std::vector<TInstTableItem> insts;
  for (const auto& r : DefaultInstRows()) {
    insts.emplace_back(Str(r.Instrument), Str(r.Plural), Str(r.AlphaFmt), Str(r.ClassFmt), r.ImageIdx);
  }
  RegisterDefaultRows(std::move(insts));

  std::vector<TInstFldTableItem> instFlds;
  for (const auto& r : DefaultInstFldRows()) {
    instFlds.emplace_back(Str(r.Instrument), Str(r.Field), r.DataType, r.Visible);
  }
  RegisterDefaultRows(std::move(instFlds));

  std::vector<TPortTypeTableItem> portTypes;
  for (const auto& r : DefaultPortTypeRows()) portTypes.emplace_back(Str(r.PortType));
  RegisterDefaultRows(std::move(portTypes));

  std::vector<TFundTypeTableItem> fundTypes;
  for (const auto& r : DefaultFundTypeRows()) {
    fundTypes.emplace_back(r.TypeId, Str(r.TypeName), Str(r.TypeDesc), Str(r.TypeFmt), Str(r.Category),
                           FullDescText(r.FullDesc), Str(r.StoredIn));
  }
  RegisterDefaultRows(std::move(fundTypes));
}

}  // namespace mivo
