#include "startpage/forms/StartPageStrategiesPanel.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/ObjectFilers.h"
#include "optionquotes/OptionScanRequest.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/SecurityServices.h"
#include "startpage/forms/StartPageForm.h"
#include "startpage/forms/StartPagePortfolioPanel.h"
#include "startpage/forms/StartPageQuoteListPanel.h"

namespace mivo {

namespace {

constexpr int kChoice = -1;

TTradeFinderFilter Above(const char* Name, double Value) { return {Name, Value, ioIsGreaterThan, "", 0}; }
TTradeFinderFilter Below(const char* Name, double Value) { return {Name, Value, ioIsLessThan, "", 0}; }

std::vector<TTradeFinderFilter> SingleOptionFilters() {
  return {Above("OpenInt", 0), Above("Volume", 0), Below("OTM", 25), Above("ExpiryGreater", 90)};
}
std::vector<TTradeFinderFilter> VerticalFilters() {
  return {Above("OpenInt", 0), Above("Volume", 0), Below("OTM", 40), Above("ExpiryGreater", 90),
          Below("MaxStrikeInc", 10)};
}

// The codes of the boxes' items, in the items' order.
constexpr int kOutlookCodes[] = {3, 0, 2, 1};   // Any, Bullish, Bearish, Neutral
constexpr int kVolatilityCodes[] = {3, 0, 2};   // Any, High, Low

int CodeOf(const QComboBox* Box, const int* Codes, int Count) {
  const int i = Box->currentIndex();
  return i >= 0 && i < Count ? Codes[i] : Codes[0];
}

}  // namespace

const std::vector<TWizardStrategy>& WizardStrategies() {
  static const std::vector<TWizardStrategy> strategies = {
      {"btnLongCall", "Long Call", "Long Call", kChoice, 2, 0, "", "", SingleOptionFilters()},
      {"btnLongPut", "Long Put", "Long Put", kChoice, 2, 2, "", "", SingleOptionFilters()},
      {"btnBullSpread", "Bull Call Spread", "Vertical Spread", kChoice, kChoice, 0, "", "Debit", VerticalFilters()},
      {"btnBearSpread", "Bear Put Spread", "Vertical Spread", kChoice, kChoice, 2, "", "Debit", VerticalFilters()},
      {"btnButterfly", "Butterfly", "Butterfly", kChoice, kChoice, kChoice, "ATM", "",
       {Above("OpenInt", 0), Above("Volume", 0), Below("ExpiryLess", 70), Above("ExpiryGreater", 5),
        Below("MinStrikeInc", 2.5), Below("MaxStrikeInc", 5), Below("StrikeUp", 0), Below("StrikeDown", 0)}},
      {"btnCalendar", "Calendar", "Calendar Spread", kChoice, kChoice, kChoice, "ATM", "",
       {Above("OpenInt", 0), Above("Volume", 0), Below("ExpiryLess", 250), Above("ExpiryGreater", 33),
        Above("CalendarMin", 33), Above("CalendarMax", 150)}},
      {"btnStraddle", "Straddle", "Straddle", kChoice, kChoice, kChoice, "", "",
       {Above("OpenInt", 0), Above("Volume", 0), Below("ExpiryLess", 180), Above("ExpiryGreater", 33),
        Below("StrikeUp", 0), Below("StrikeDown", 0)}},
      {"btnTLJ", "TLJ Backspreads", "TLJ Backspreads", 0, 2, 1, "", "",
       {Above("OpenInt", 0), Above("Volume", 0), Above("CalendarMin", 45), Below("CalendarMax", 93),
        Above("ExpiryGreater", 30), {"Percentile", 20, ioIsLessThan, "iaAvagAll", 12}}},
  };
  return strategies;
}

bool WizardButtonEnabled(const std::string& Button, int m, int v, int t) {
  auto any = [](int code, std::initializer_list<int> of) { return std::find(of.begin(), of.end(), code) != of.end(); };
  if (Button == "btnLongCall") return any(m, {0, 3}) && any(v, {2, 3}) && any(t, {0, 1});
  if (Button == "btnLongPut") return any(m, {2, 3}) && any(v, {2, 3}) && any(t, {0, 2});
  if (Button == "btnBullSpread") return any(m, {0, 3}) && any(t, {0, 1});
  if (Button == "btnBearSpread") return any(m, {2, 3}) && any(t, {0, 2});
  if (Button == "btnButterfly" || Button == "btnCalendar") return any(m, {1, 3}) && any(v, {0, 3});
  if (Button == "btnStraddle") return any(m, {1, 3}) && any(v, {2, 3});
  if (Button == "btnTLJ") return m == 3 && v == 3 && t == 0;
  return false;
}

const std::string& BackspreadAboutText() {
  static const std::string text =
      "A backspread sells a smaller number of near-term options and buys a larger number of options of a later "
      "expiry on the same strike, usually in a ratio of one to two. The position costs little or gives a small "
      "credit, and it gains when the underlying makes a large move in either direction before the near-term "
      "options expire.\r\n\r\n"
      "Because more options are bought than sold, the position gains when implied volatility rises and loses "
      "when it falls. It is therefore best entered when implied volatility is low compared with its own "
      "history.\r\n\r\n"
      "Look for situations that meet these conditions:\r\n"
      "1. The implied volatility of the options is at or near its lowest level of the past two years.\r\n"
      "2. The stock has a history of large price moves, so a low implied volatility is unlikely to last.\r\n"
      "3. The volatility skew favours the trade: the options sold are priced richly against the options "
      "bought.\r\n"
      "4. The options are liquid, with open interest and volume enough to enter and leave at fair prices.\r\n\r\n"
      "The scan ranks the backspreads it finds on these terms; check each candidate's chart, its coming "
      "events and the spread between bid and ask before you trade.\r\n\r\n"
      "CAUTION: A BACKSPREAD CAN LOSE ITS WHOLE COST, AND MORE WHEN IT IS ENTERED FOR A CREDIT, IF THE "
      "UNDERLYING STAYS STILL. NEVER TRADE MORE THAN YOU CAN AFFORD TO LOSE.";
  return text;
}

TfrmStartPageStrategiesForm::TfrmStartPageStrategiesForm(QWidget* Owner) : TStartPageFormBase(Owner) {
  setObjectName("frmStartPageStrategiesForm");
  setFixedWidth(203);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  setPalette(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(3);
  auto* header = new QLabel("  Strategy Wizard", this);
  header->setObjectName("mvskpHeader");
  header->setStyleSheet("background-color: #A4A4A4; color: white; font-weight: bold; padding: 3px;");
  column->addWidget(header);
  auto label = [&](const char* text) {
    auto* l = new QLabel(text, this);
    l->setContentsMargins(5, 0, 0, 0);
    column->addWidget(l);
  };
  label("Enter a Symbol:");
  FrameSymbolLookup1 = new TFrameSymbolLookup(this);
  FrameSymbolLookup1->setObjectName("FrameSymbolLookup1");
  column->addWidget(FrameSymbolLookup1);
  auto box = [&](QComboBox*& b, const char* name, const char* caption, const QStringList& items) {
    label(caption);
    b = new QComboBox(this);
    b->setObjectName(name);
    b->addItems(items);
    column->addWidget(b);
  };
  box(cbxMarket, "cbxMarket", "Market:", {"Any", "Bullish", "Bearish", "Neutral"});
  box(cbxVolatility, "cbxVolatility", "Volatility:", {"Any", "High", "Low"});
  box(cbxOptionType, "cbxOptionType", "Use:", {"Calls and Puts", "Calls Only", "Puts Only"});
  box(cbxSortBy, "cbxSortBy", "Ranked by:", {});
  // The trade finder's rankings, each with its index.
  int widest = 0;
  const QFontMetrics metrics(cbxSortBy->font());
  for (const auto& [text, index] : OptionScanRankings()) {
    cbxSortBy->addItem(QString::fromStdString(text), index);
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(text)));
  }
  cbxSortBy->setMinimumWidth(std::min(widest + 28, 193));
  cbxSortBy->setCurrentText("Cost");

  auto* pages = new QHBoxLayout;
  btnBasic = new QPushButton("Basic", this);
  btnBasic->setObjectName("btnBasic");
  btnAdvanced = new QPushButton("Advanced", this);
  btnAdvanced->setObjectName("btnAdvanced");
  pages->addWidget(btnBasic);
  pages->addWidget(btnAdvanced);
  column->addLayout(pages);
  PageControl = new QStackedWidget(this);
  PageControl->setObjectName("PageControl1");
  tsBasic = new QWidget;
  tsBasic->setObjectName("tsBasic");
  tsAdvanced = new QWidget;
  tsAdvanced->setObjectName("tsAdvanced");
  PageControl->addWidget(tsBasic);
  PageControl->addWidget(tsAdvanced);
  column->addWidget(PageControl, 1);
  connect(btnBasic, &QPushButton::clicked, this, [this] {
    PageControl->setCurrentIndex(0);
    PageControl->setFocus();
  });
  connect(btnAdvanced, &QPushButton::clicked, this, [this] {
    PageControl->setCurrentIndex(1);
    PageControl->setFocus();
  });

  // Our own pictures: the strategy's name and a "GO" arrow, greyed when disabled.
  const QString style =
      "QPushButton { text-align: left; padding-left: 8px; border: 1px solid #6F8FAF; border-radius: 3px;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FDFDFD, stop:1 #D6E0EA); font-weight: bold; }"
      "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFF6D8, stop:1 #F5C96A); }"
      "QPushButton:disabled { color: #A0A0A0; border-color: #C8C8C8; background: #ECECEC; }";
  int basicRow = 0;
  auto place = [&](QWidget* page, int row, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, page);
    b->setObjectName(name);
    b->setGeometry(5, 16 + 33 * row, 193, 30);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(style);
    return b;
  };
  for (const TWizardStrategy& s : WizardStrategies()) {
    const bool advanced = std::string(s.Button) == "btnTLJ";
    QPushButton* b = place(advanced ? tsAdvanced : tsBasic, advanced ? 0 : basicRow++, s.Button,
                           QString("%1   GO \u25B6").arg(s.ScanName));
    StrategyButtons.push_back(b);
    connect(b, &QPushButton::clicked, this, [this, &s] { RunStrategy(s); });
  }
  for (int i = 1; i <= 6; ++i) {
    QPushButton* b = place(tsAdvanced, i, QString("btnAdvanced%1").arg(i), QString());
    b->setEnabled(false);
  }
  for (QComboBox* b : {cbxMarket, cbxVolatility, cbxOptionType})
    connect(b, &QComboBox::currentIndexChanged, this, [this] { UpdateButtons(); });
}

TSymbolRec TfrmStartPageStrategiesForm::CurrentSymbol() const { return FrameSymbolLookup1->GetSymbolRec(); }

int TfrmStartPageStrategiesForm::OutlookCode() const { return CodeOf(cbxMarket, kOutlookCodes, 4); }
int TfrmStartPageStrategiesForm::VolatilityCode() const { return CodeOf(cbxVolatility, kVolatilityCodes, 3); }
int TfrmStartPageStrategiesForm::OptionTypeCode() const { return std::max(0, cbxOptionType->currentIndex()); }

void TfrmStartPageStrategiesForm::UpdateButtons() {
  const int m = OutlookCode(), v = VolatilityCode(), t = OptionTypeCode();
  for (std::size_t i = 0; i < StrategyButtons.size(); ++i)
    StrategyButtons[i]->setEnabled(WizardButtonEnabled(WizardStrategies()[i].Button, m, v, t));
}

void TfrmStartPageStrategiesForm::RunStrategy(const TWizardStrategy& Strategy) {
  const TSymbolRec symbol = CurrentSymbol();
  if (!IsValidSymbolRec(symbol)) {
    MessageDlg("Please select a symbol to scan", mtInformation, {mbOK});
    return;
  }
  auto code = [](int preset, int choice) { return preset == kChoice ? choice : preset; };
  const bool backspread = std::string(Strategy.Button) == "btnTLJ";
  TSecurityServices::OpenTradeFinder(symbol, Strategy.ScanName, false, Strategy.Filters,
                                    code(Strategy.OptionType, OptionTypeCode()),
                                    code(Strategy.Volatility, VolatilityCode()),
                                    code(Strategy.Outlook, OutlookCode()), backspread ? BackspreadAboutText() : "",
                                    Strategy.Placement, Strategy.DebitCredit, cbxSortBy->currentText().toStdString(),
                                    Strategy.Family);
}

void TfrmStartPageStrategiesForm::LoadSettings(TObjectFilerObject& Entry) {
  const std::string key = Entry.ReadString("SymbolRec", "");
  if (!key.empty()) {
    TSymbolRec r;
    KeyToSymbolRec(key, r);
    FrameSymbolLookup1->SetSymbol(r.Symbol, r.Exchange, r.Occurrence, false);
  }
  const int page = Entry.ReadInteger("WizardPageIndex", 0);
  PageControl->setCurrentIndex(page == 1 ? 1 : 0);
}

void TfrmStartPageStrategiesForm::SaveSettings(TObjectFilerObject& Entry) {
  Entry.WriteString("SymbolRec", FrameSymbolLookup1->GetSymbol() + ";" + FrameSymbolLookup1->GetExchange() + ";" +
                                     std::to_string(FrameSymbolLookup1->GetOccurrence()));
  Entry.WriteInteger("WizardPageIndex", PageControl->currentIndex());
}

void RegisterStartPagePanels() {
  auto& classes = StartPagePanelClasses();
  classes["StartPageStrategiesForm"] = [](QWidget* o) { return new TfrmStartPageStrategiesForm(o); };
  classes["StartPageQuoteList"] = [](QWidget* o) { return new TfrmStartPageQuoteList(o); };
  classes["StartPagePortfolio"] = [](QWidget* o) { return new TfrmStartPagePortfolio(o); };
}

}  // namespace mivo
