// The statement report templates: a page head with the row labels, one period
// column repeated per period, and the page close.
#include "fundamentals/FundamentalDataModule.h"

namespace mivo {

namespace {

constexpr int kHead = -1;
constexpr int kDash = 0;
constexpr int kRowHeight = 18;

std::string Px(int V) { return std::to_string(V) + "px"; }

// Absolute positions in pixels, Tahoma: the title, "In millions", the label
// table at 12/57 and, per period, a column of 88 px at %MARGIN%/57.
TPersistentContainer Statement(const TStatementLayout& L) {
  const std::string style =
      "<style>body{font-family:Tahoma;font-size:8pt;color:#000000;margin:0}"
      "div.t{position:absolute;font-family:Tahoma}"
      "table{border-collapse:collapse;table-layout:fixed;font-family:Tahoma;font-size:8pt}"
      "td{height:" + Px(kRowHeight) + ";padding:0 3px;white-space:nowrap;overflow:hidden}"
      "td.p{font-weight:bold;background:#A8BEDF;height:20px}td.s{background:#C0C0C0}td.b{font-weight:bold}"
      "table.v td{text-align:right}</style>";
  const std::string note = "<div class=\"t\" style=\"left:13px;top:34px;font-size:10pt;font-weight:bold\">In millions</div>";
  std::string head = std::string("<html><head><title>") + L.Title +
                     "</title><meta http-equiv=\"Page-Enter\" content=\"revealTrans(Duration=1,Transition=8)\">" +
                     style + "</head><body><div class=\"t\" style=\"left:13px;top:12px;font-size:12pt;font-weight:bold\">" +
                     L.Title + "</div>";
  if (!L.NoteAtEnd) head += note;
  head += "<div class=\"t\" style=\"left:12px;top:57px;width:" + Px(L.LabelWidth) + ";height:" + Px(L.Height) +
          "\"><table style=\"width:100%\"><tr><td class=\"p\">PERIOD ENDING</td></tr>";
  std::string column = "<div class=\"t\" style=\"left:%MARGIN%px;top:57px;width:88px\"><table class=\"v\" "
                       "style=\"width:100%\"><tr><td class=\"p\">%PERIOD%</td></tr>";
  for (const TStatementRow& row : L.Rows) {
    const char* cls = row.Item == kHead ? " class=\"s\"" : row.Bold ? " class=\"b\"" : "";
    head += std::string("<tr><td") + (row.Item == kHead ? (row.Bold ? " class=\"s b\"" : " class=\"s\"") : cls) + ">" +
            row.Label + "</td></tr>";
    if (row.Item == kHead)
      column += "<tr><td class=\"s\"></td></tr>";
    else if (row.Item == kDash)
      column += std::string("<tr><td") + cls + ">-</td></tr>";
    else
      column += std::string("<tr><td") + cls + ">%" + std::to_string(row.Item) + "%</td></tr>";
  }
  head += "</table></div>";
  column += "</table></div>";
  std::string close;
  if (L.NoteAtEnd) close += note;
  close += "</body></html>";
  return {L.Name, {head, column, close}};
}

const TStatementRow B(const char* Label, int Item) { return {Label, Item, true}; }
const TStatementRow N(const char* Label, int Item) { return {Label, Item, false}; }

}  // namespace

const std::vector<TStatementLayout>& StatementLayouts() {
  static const std::vector<TStatementLayout> layouts = {
      {11, "pcBalance", "BALANCE SHEET", 268, 722, false,
       {B("Assets", kHead), N("Current Assets", kDash), N("Cash And Cash Equivalents", 1011),
        N("Short Term Investments", 1012), N("Net Receivables", 1030), N("Inventory", 1040),
        N("Other Current Assets", 1060), B("Total Current Assets", 1070), N("Long Term Investments", 1080),
        N("Property Plant and Equipment", 1110), N("Goodwill", kDash), N("Intangible Assets", 4013),
        N("Accumulated Amortization", kDash), N("Other Assets", 4010), N("Deferred Long Term Asset Charges", 4011),
        B("Total Assets", 4990), B("Liabilities", kHead), N("Current Liabilities", kDash),
        N("Accounts Payable", 5010), N("Short/Current Long Term Debt", 5020), N("Other Current Liabilities", 5060),
        B("Total Current Liabilities", 5070), N("Long Term Debt", 7010), N("Other Liabilities", 5220),
        N("Deferred Long Term Liability Charges", kDash), N("Minority Interest", 5130), N("Negative Goodwill", kDash),
        B("Total Liabilities", 5290), B("Stockholders' Equity", kHead), N("Misc Stocks Options Warrants", kDash),
        N("Redeemable Preferred Stock", kDash), N("Preferred Stock", kDash), N("Common Stock", 6011),
        N("Retained Earnings", 6016), N("Treasury Stock", kDash), N("Capital Surplus", kDash),
        N("Other Stockholder Equity", kDash), B("Total Stockholder Equity", 6010), B("Net Tangible Assets", kDash)}},
      {12, "pcIncome", "INCOME STATEMENT", 282, 488, true,
       {B("Total Revenue", 1010), N("Cost Of Revenue", 1020), B("Gross Profit", 1040), N("Operating Expenses", kHead),
        N("Research Development", kDash), N("Selling General And Administrative", kDash), N("Non Recurring", kDash),
        N("Others", 3060), N("Total Operating Expenses", 1070), B("Operating Income Or Loss", 1080),
        N("Income From Continuing Operations", kHead), N("Total Other Income/Expenses Net", 1150),
        N("Earnings Before Interest And Taxes", kDash), N("Interest Expense", 2024), N("Income Before Tax", 1180),
        N("Income Tax Expense", 1190), N("Minority Interest", 1200), N("Net Income From Continuing Operations", 1240),
        N("Non-recurring Events", kHead), N("Discontinued Operations", kDash), N("Extraordinary Items", 1270),
        N("Effect Of Accounting Changes", kDash), N("Other Items", 1220), B("Net Income", kDash),
        N("Preferred Stock And Other Adjustments", 1250), B("Net Income Applicable To Common Shares", 1260)}},
      {14, "pcCashFlow", "CASH FLOW STATEMENT", 348, 416, false,
       {B("Net Income", 1010), B("Operating Activities, Cash Flows Provided By or Used In", kHead),
        N("Depreciation", 1020), N("Adjustments To Net Income", 1040), N("Changes In Accounts Receivables", 1071),
        N("Changes In Liabilities", 1076), N("Changes In Inventories", 1072),
        N("Changes In Other Operating Activities", kDash), B("Total Cash Flow From Operating Activities", 2010),
        B("Investing Activities, Cash Flows Provided By or Used In", kHead), N("Capital Expenditures", 1190),
        N("Investments", 1110), N("Other Cashflows from Investing Activities", 2020),
        N("Total Cash Flows From Investing Activities", 2030),
        B("Financing Activities, Cash Flows Provided By or Used In", kHead), N("Dividends Paid", kDash),
        N("Sale Purchase of Stock", 1090), N("Net Borrowings", 1080),
        N("Other Cash Flows from Financing Activities", 2040), B("Total Cash Flows From Financing Activities", 2050),
        N("Effect Of Exchange Rate Changes", 1260), B("Change In Cash and Cash Equivalents", 1270)}},
  };
  return layouts;
}

const TStatementLayout* StatementLayout(int ReportTypeId) {
  for (const TStatementLayout& l : StatementLayouts())
    if (l.ReportTypeId == ReportTypeId) return &l;
  return nullptr;
}

std::map<std::string, TPersistentContainer> BuildReportTemplates() {
  std::map<std::string, TPersistentContainer> t;
  for (const TStatementLayout& l : StatementLayouts()) t[l.Name] = Statement(l);
  t["pcEmpty"] = {"pcEmpty",
                  {"<html><body style=\"margin:0\"><div style=\"position:absolute;left:20px;top:20px;"
                   "font-family:Arial;font-size:10pt\">No data to display...</div></body></html>"}};
  return t;
}

}  // namespace mivo
