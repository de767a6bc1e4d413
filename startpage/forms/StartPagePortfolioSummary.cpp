#include "startpage/forms/StartPagePortfolioSummary.h"

#include <algorithm>
#include <cmath>

#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "startpage/forms/StartPageMarketWrapPanel.h"

namespace mivo {

namespace {

const char kHead[] =
    "<HEAD><style type=\"text/css\"><!--td {font-family: Verdana; font-size: 8pt;}--></style></HEAD><hr size=\"1\" "
    "color=\"cccccc\"><table bgcolor=\"white\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\">";
const char kTail[] = "<tr><td align=\"center\" valign=\"top\" colspan=\"4\"><hr size=\"1\" color=\"cccccc\">";
const char kBlack[] = "#000000", kGreen[] = "#339900", kRed[] = "#CC0000";

// The labels are the program's own; the values carry the database's currency sign.
std::string Row(const char* LeftLabel, const char* LeftColour, const std::string& LeftValue, const char* RightLabel,
                const char* RightColour, const std::string& RightValue) {
  return std::string("<tr align=\"right\"><td align=\"left\" nowrap colspan=\"1\">") + LeftLabel +
         "</td><td nowrap><font color=\"" + LeftColour + "\" >" + EscapeHtmlText(LeftValue) + "</font></td><td nowrap>" +
         RightLabel + "</td><td nowrap><font color=\"" + RightColour + "\" >" +
         EscapeHtmlText(RightValue) + "</font></td></tr>";
}

}  // namespace

std::string PortfolioSummaryPage(const TPortfolioSummaryFigures& F, const std::string& CurrencySign) {
  const std::int64_t w = F.Winning, l = F.Losing, n = w + l;
  auto money = [&](double v) {
    const std::string text = FormatFloat("#,##0.00", std::abs(v));
    return (v < 0 && text != "0.00" ? "-" : "") + CurrencySign + text;
  };
  auto percent = [](double v) { return FormatFloat("0.00", v) + "%"; };
  const double total = F.GrossProfit + F.GrossLoss, costs = F.WinningCosts + F.LosingCosts;
  const double winning = w == 0 ? 0 : static_cast<double>(w) / static_cast<double>(n) * 100;
  const double losing = l == 0 ? 0 : (1 - static_cast<double>(w) / static_cast<double>(n)) * 100;
  return kHead + Row("Total Trades", kBlack, std::to_string(n), "Winning Trades", kGreen, std::to_string(w)) +
         Row("Total P&L", kBlack, money(total), "Losing Trades", kRed, std::to_string(l)) +
         Row("Average Trade P&L", kBlack, money(total / static_cast<double>(std::max<std::int64_t>(1, n))),
             "% Winning Trades", kGreen, percent(winning)) +
         Row("Gross Profit", kGreen, money(F.GrossProfit), "% Losing Trades", kRed, percent(losing)) +
         Row("Gross Loss", kRed, money(F.GrossLoss), "Win Loss Ratio", kBlack, w == 0 || l == 0 ? "n/a" : FormatRatio(w, l)) +
         Row("Brokerage/Costs", kBlack, money(costs), "Average winning trade", kGreen, money(w ? F.GrossProfit / w : 0)) +
         Row("Net Profit/Loss", kBlack, money(total - costs), "Average losing trade", kRed,
             money(l ? F.GrossLoss / l : 0)) +
         kTail;
}

}  // namespace mivo
