// The statement report templates: a page head with the row labels, one period
// column repeated per period, and the page close.
#include "fundamentals/FundamentalDataModule.h"

namespace mivo {

namespace {

struct TRow {
  const char* Label;
  int Item;  // > 0 a value, 0 a dash, -1 a heading
};

constexpr int kHead = -1;
constexpr int kDash = 0;

const int kRowHeight = 18;

TPersistentContainer Statement(const char* Name, const char* Title, const char* Heading, std::vector<TRow> Rows,
                               bool NoteAtEnd) {
  std::string head = std::string("<html><head><title>") + Title +
                     "</title><style>body{font-family:Tahoma;font-size:8pt;color:#35597E}"
                     "div.c{position:absolute;width:90px;text-align:right}"
                     "div.r{height:" + std::to_string(kRowHeight) + "px;white-space:nowrap}"
                     "div.h{font-weight:bold}</style></head><body><h3>" + Heading + "</h3>";
  if (!NoteAtEnd) head += "<p>In millions</p>";
  head += "<div style=\"position:relative\"><div style=\"width:300px\"><div class=\"r h\">PERIOD ENDING</div>";
  std::string column = "<div class=\"c\" style=\"left:%MARGIN%px;top:0px\"><div class=\"r h\">%PERIOD%</div>";
  for (const TRow& row : Rows) {
    head += std::string("<div class=\"r") + (row.Item == kHead ? " h" : "") + "\">" + row.Label + "</div>";
    if (row.Item == kHead)
      column += "<div class=\"r\"></div>";
    else if (row.Item == kDash)
      column += "<div class=\"r\">-</div>";
    else
      column += "<div class=\"r\">%" + std::to_string(row.Item) + "%</div>";
  }
  head += "</div>";
  column += "</div>";
  std::string close = "</div>";
  if (NoteAtEnd) close += "<p>In millions</p>";
  close += "</body></html>";
  return {Name, {head, column, close}};
}

}  // namespace

std::map<std::string, TPersistentContainer> BuildReportTemplates() {
  std::map<std::string, TPersistentContainer> t;
  t["pcBalance"] = Statement(
      "pcBalance", "Balance Sheet", "BALANCE SHEET",
      {{"Assets", kHead}, {"Current Assets", kDash}, {"Cash And Cash Equivalents", 1011},
       {"Short Term Investments", 1012}, {"Net Receivables", 1030}, {"Inventory", 1040},
       {"Other Current Assets", 1060}, {"Total Current Assets", 1070}, {"Long Term Investments", 1080},
       {"Property Plant and Equipment", 1110}, {"Goodwill", kDash}, {"Intangible Assets", 4013},
       {"Accumulated Amortization", kDash}, {"Other Assets", 4010}, {"Deferred Long Term Asset Charges", 4011},
       {"Total Assets", 4990}, {"Liabilities", kHead}, {"Current Liabilities", kDash}, {"Accounts Payable", 5010},
       {"Short/Current Long Term Debt", 5020}, {"Other Current Liabilities", 5060},
       {"Total Current Liabilities", 5070}, {"Long Term Debt", 7010}, {"Other Liabilities", 5220},
       {"Deferred Long Term Liability Charges", kDash}, {"Minority Interest", 5130}, {"Negative Goodwill", kDash},
       {"Total Liabilities", 5290}, {"Stockholders' Equity", kHead}, {"Misc Stocks Options Warrants", kDash},
       {"Redeemable Preferred Stock", kDash}, {"Preferred Stock", kDash}, {"Common Stock", 6011},
       {"Retained Earnings", 6016}, {"Treasury Stock", kDash}, {"Capital Surplus", kDash},
       {"Other Stockholder Equity", kDash}, {"Total Stockholder Equity", 6010}, {"Net Tangible Assets", kDash}},
      false);
  t["pcCashFlow"] = Statement(
      "pcCashFlow", "Cash Flow Statement", "CASH FLOW STATEMENT",
      {{"Net Income", 1010}, {"Operating Activities, Cash Flows Provided By or Used In", kHead},
       {"Depreciation", 1020}, {"Adjustments To Net Income", 1040}, {"Changes In Accounts Receivables", 1071},
       {"Changes In Liabilities", 1076}, {"Changes In Inventories", 1072},
       {"Changes In Other Operating Activities", kDash}, {"Total Cash Flow From Operating Activities", 2010},
       {"Investing Activities, Cash Flows Provided By or Used In", kHead}, {"Capital Expenditures", 1190},
       {"Investments", 1110}, {"Other Cashflows from Investing Activities", 2020},
       {"Total Cash Flows From Investing Activities", 2030},
       {"Financing Activities, Cash Flows Provided By or Used In", kHead}, {"Dividends Paid", kDash},
       {"Sale Purchase of Stock", 1090}, {"Net Borrowings", 1080},
       {"Other Cash Flows from Financing Activities", 2040}, {"Total Cash Flows From Financing Activities", 2050},
       {"Effect Of Exchange Rate Changes", 1260}, {"Change In Cash and Cash Equivalents", 1270}},
      false);
  t["pcIncome"] = Statement(
      "pcIncome", "Income Statement", "INCOME STATEMENT",
      {{"Total Revenue", 1010}, {"Cost Of Revenue", 1020}, {"Gross Profit", 1040}, {"Operating Expenses", kHead},
       {"Research Development", kDash}, {"Selling General And Administrative", kDash}, {"Non Recurring", kDash},
       {"Others", 3060}, {"Total Operating Expenses", 1070}, {"Operating Income Or Loss", 1080},
       {"Income From Continuing Operations", kHead}, {"Total Other Income/Expenses Net", 1150},
       {"Earnings Before Interest And Taxes", kDash}, {"Interest Expense", 2024}, {"Income Before Tax", 1180},
       {"Income Tax Expense", 1190}, {"Minority Interest", 1200}, {"Net Income From Continuing Operations", 1240},
       {"Non-recurring Events", kHead}, {"Discontinued Operations", kDash}, {"Extraordinary Items", 1270},
       {"Effect Of Accounting Changes", kDash}, {"Other Items", 1220}, {"Net Income", kDash},
       {"Preferred Stock And Other Adjustments", 1250}, {"Net Income Applicable To Common Shares", 1260}},
      true);
  t["pcEmpty"] = {"pcEmpty",
                  {"<html><body style=\"font-family:Tahoma;font-size:8pt;color:#35597E\">"
                   "<p>No data to display...</p></body></html>"}};
  return t;
}

}  // namespace mivo
