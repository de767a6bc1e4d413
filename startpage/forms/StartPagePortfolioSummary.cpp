#include "startpage/forms/StartPagePortfolioSummary.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/ObjectFilers.h"
#include "core/RemoteData.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/BrowserModule.h"
#include "startpage/forms/StartPageMarketWrapPanel.h"

namespace mivo {

namespace {

const char kHead[] =
    "<HEAD><style type=\"text/css\"><!--td {font-family: Verdana; font-size: 8pt;}--></style></HEAD><hr size=\"1\" "
    "color=\"cccccc\"><table bgcolor=\"white\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\">";
const char kTail[] = "<tr><td align=\"center\" valign=\"top\" colspan=\"4\"><hr size=\"1\" color=\"cccccc\">";
const char kBlack[] = "#000000", kGreen[] = "#339900", kRed[] = "#CC0000";
constexpr std::intptr_t kAllAccounts = -1;  // no account has it
constexpr std::uint32_t kActiveAndClosed = (1u << tsActive) | (1u << tsClosed);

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

TPortfolioSummaryFigures CollectSummaryFigures(const TAccountList& Accounts, const TAccount* Account,
                                               const std::string& Currency) {
  int wins = 0, losses = 0;
  TPortfolioSummaryFigures f;
  if (Account)
    Account->GetStatistics(kActiveAndClosed, Currency, wins, losses, f.GrossProfit, f.GrossLoss, f.WinningCosts,
                           f.LosingCosts);
  else
    Accounts.GetStatistics(kActiveAndClosed, Currency, wins, losses, f.GrossProfit, f.GrossLoss, f.WinningCosts,
                           f.LosingCosts);
  f.Winning = wins;
  f.Losing = losses;
  return f;
}

TfrmStartPagePortfolioSummary::TfrmStartPagePortfolioSummary(QWidget* Owner) : TStartPageFormBase(Owner) {
  setObjectName("frmStartPagePortfolioSummary");
  setWindowTitle("Portfolio Summary");
  QHBoxLayout* bar = nullptr;
  QVBoxLayout* l = AddTopBarPanel("pnlPortfolio", "#0080FF", "Account Summary", lblTitle, bar);
  QWidget* top = bar->parentWidget();
  cbxAccounts = new QComboBox(top);
  cbxAccounts->setObjectName("cbxAccounts");
  // Typing picks among the accounts; it adds none.
  cbxAccounts->setEditable(true);
  cbxAccounts->setInsertPolicy(QComboBox::NoInsert);
  cbxAccounts->setMinimumContentsLength(14);
  cbxCurrency = new QComboBox(top);
  cbxCurrency->setObjectName("cbxCurrency");
  bar->addWidget(cbxAccounts);
  bar->addStretch(1);
  bar->addWidget(cbxCurrency);
  // The page has no links: only its own text is shown.
  WebBrowser1 = AddBrowser(l, [](const std::string& Url) {
    const QString scheme = QUrl(QString::fromStdString(Url)).scheme();
    return scheme == "about" || scheme == "data";
  });

  accounts_.Load();
  accounts_.AttachObserver(this);
  TItemList items;
  if (PortfolioDatabase) {
    try {
      PortfolioDatabase->FillAccountsComboBox(items, false);
    } catch (const std::exception&) {
      items.Clear();
    }
  }
  items.Insert(0, "All Accounts", kAllAccounts);
  for (const TItemEntry& e : items.Items)
    cbxAccounts->addItem(QString::fromStdString(e.Text), QVariant::fromValue<qlonglong>(e.Object));
  TItemList currencies;
  if (SymbolsDatabase) {
    try {
      SymbolsDatabase->FillCurrencyCombo(currencies);
    } catch (const std::exception&) {
      currencies.Clear();
    }
  }
  for (const std::string& c : currencies.Texts()) cbxCurrency->addItem(QString::fromStdString(c));
  const int base = cbxCurrency->findText(QString::fromStdString(KelvarnSettings()->BaseCurrency()));
  cbxCurrency->setCurrentIndex(base >= 0 ? base : (cbxCurrency->count() > 0 ? 0 : -1));
  connect(cbxAccounts, &QComboBox::activated, this, [this] { BuildPage(); });
  connect(cbxCurrency, &QComboBox::activated, this, [this] { BuildPage(); });
  NavigateBrowserFrame(WebBrowser1, "about:blank");
}

TfrmStartPagePortfolioSummary::~TfrmStartPagePortfolioSummary() {
  accounts_.DetachObserver(this);
  accounts_.Clear();
  if (TRemoteData* r = RemoteData()) r->Detach(this);
}

void TfrmStartPagePortfolioSummary::LoadSettings(TObjectFilerObject& Entry) {
  const int at = cbxAccounts->findText(QString::fromStdString(Entry.ReadString("Account", "")));
  cbxAccounts->setCurrentIndex(at >= 0 ? at : 0);
  BuildPage();
}

void TfrmStartPagePortfolioSummary::SaveSettings(TObjectFilerObject& Entry) {
  Entry.WriteString("Account", cbxAccounts->currentText().toStdString());
}

void TfrmStartPagePortfolioSummary::Refresh() {
  for (int a = 0; a < accounts_.Count(); ++a) {
    TPortfolioList& list = accounts_.GetAccount(a)->Portfolios;
    for (int i = 0; i < list.Count(); ++i) list.GetPortfolio(i)->RequestQuotes(this);
  }
  CheckReplies();
}

void TfrmStartPagePortfolioSummary::CheckReplies() {
  for (int a = 0; a < accounts_.Count(); ++a) {
    const TPortfolioList& list = accounts_.GetAccount(a)->Portfolios;
    for (int i = 0; i < list.Count(); ++i)
      if (list.GetPortfolio(i)->AnyQuotePending()) return;
  }
  if (TRemoteData* r = RemoteData()) r->Detach(this);
  BuildPage();
}

void TfrmStartPagePortfolioSummary::Update(std::int32_t Kind, const std::string& /*Text*/) {
  static constexpr std::int32_t kRebuild[] = {41, 42, 43, 45, 47, 203, 204};
  if (std::find(std::begin(kRebuild), std::end(kRebuild), Kind) != std::end(kRebuild))
    BuildPage();
  else if (Kind == 62 || Kind == 66)
    CheckReplies();
}

void TfrmStartPagePortfolioSummary::BuildPage() {
  ++Rebuilds;
  // "All Accounts" matches no account and so stands for them all.
  const int at = accounts_.IndexOfID(static_cast<std::int32_t>(cbxAccounts->currentData().toLongLong()));
  const TAccount* account = at >= 0 ? accounts_.GetAccount(at) : nullptr;
  const std::string currency = cbxCurrency->currentText().toStdString();
  std::string description, sign;
  if (SymbolsDatabase && !currency.empty()) {
    try {
      SymbolsDatabase->GetCurrency(currency, description, sign);
    } catch (const std::exception&) {
      sign.clear();
    }
  }
  page_ = PortfolioSummaryPage(CollectSummaryFigures(accounts_, account, currency), sign);
  LoadHtmlBrowserFrame(WebBrowser1, page_);
}

}  // namespace mivo
