// The trading plan reports from the frame's "Portfolio Reports" list: the
// blank and completed plan, the ABC listing over the fake ABC series, the
// trade and diary statistics with their parameter dialog, and each printed
// to PDF on a machine without printers, offscreen.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <filesystem>

#include "reports/ReportForms.h"
#include "reports/forms/ReportWindows.h"
#include "reports/forms/TradingPlanDialogs.h"
#include "reports/forms/TradingPlanReports.h"
#include "reports/PortfolioReports.h"
#include "tests/reports/forms/TradingPlansFixture.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/NoPrinterSession.h"

namespace mivo::test {
namespace {

const char* const kNames[] = {"ABC Listing Report", "Completed Trading Plan", "Blank Trading Plan",
                              "Trading Plan Diary Statistics", "Trading Plan Trade Statistics"};

class TradingPlanReports : public TradingPlansFixture {
protected:
  void SetUp() override {
    TradingPlansFixture::SetUp();
    TTradingPlanReportForm::Today = [] { return Day(5); };
    if (ReportIndexOf("Trade Summary") < 0) RegisterPortfolioReports();
    RegisterTradingPlanReports();
    RegisterReports();
    RegisterReportWindows();
  }
  void TearDown() override {
    TTradingPlanReportForm::Today = {};
    TradingPlansFixture::TearDown();
  }
  // "Portfolio Reports", the report chosen in the list; Ask answers its parameter dialog of that name.
  TfrmReport* Open(const std::string& name, const char* dialog = nullptr, std::function<void(QDialog*)> ask = {}) {
    OnNextModal([=](QDialog* list) {
      auto* names = list->findChild<QListWidget*>("lbReports");
      const auto items = names->findItems(QString::fromStdString(name), Qt::MatchExactly);
      ASSERT_EQ(items.size(), 1) << name;
      names->scrollToItem(items.front());
      QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(items.front()).center());
      if (ask) OnModalNamed(dialog, ask);
      Click(list, "btnOpen");
    });
    frame->findChild<QAction*>("actPortfolioReports")->trigger();
    return Window(name);
  }
  TfrmReport* Window(const std::string& name) {
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList())
      if (auto* w = qobject_cast<TfrmReport*>(s->widget()); w && w->GetWindowTitle().rfind("Report - " + name, 0) == 0)
        return w;
    return nullptr;
  }
  static std::vector<std::string> Texts(TfrmReport* w) {
    std::vector<std::string> all;
    for (const TReportPage& p : w->Preview()->Report()->Pages())
      for (const std::string& t : p.Texts()) all.push_back(t);
    return all;
  }
  static int Count(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
  }
  // The step of a text on the first page.
  static const TReportStep* Step(TfrmReport* w, const std::string& text, int nth = 0) {
    for (const TReportStep& s : w->Preview()->Report()->Pages().front().Steps)
      if (s.Kind == TReportStep::Text && s.Value.toStdString() == text && nth-- == 0) return &s;
    return nullptr;
  }
  // Prints the report to a PDF and gives its text.
  std::string PrintToPdf(TfrmReport* w, const std::string& name) {
    NoPrinterSession noPrinters;
    FileDialogRecorder files;
    const std::string pdf = (dir.Path() / (name + ".pdf")).string();
    files.Answer({pdf});
    w->findChild<QAction*>("btnPrint")->trigger();
    EXPECT_TRUE(std::filesystem::exists(pdf)) << name;
    return std::filesystem::exists(pdf) ? PdfText(pdf) : std::string();
  }
  // Entries at 2.00 (100) and 3.00 (300), the exit trigger "Other", performance "Good".
  std::int32_t StoreTwoEntryPlan() {
    TTradingPlan p;
    p.SetSymbol(Rec("BHP"));
    p.Direction = "Long";
    p.ADate = Day(0), p.APrice = 10, p.BDate = Day(2), p.BPrice = 12, p.CDate = Day(4), p.CPrice = 11;
    p.PointSize = 0.01, p.PointValue = 0.01, p.PointCurrency = "AUD";
    p.ExitTrigger = 5;
    p.Performance = 3;
    p.Notes = "Held too long";
    for (const auto& [price, qty] : {std::pair{2.0, 100.0}, std::pair{3.0, 300.0}}) {
      auto e = std::make_unique<TEntryPlan>();
      e->EntryDate = Day(5);
      e->Price = price;
      e->Quantity = qty;
      p.EntryPlans.Add(std::move(e));
    }
    p.Save();
    return p.TradeNumber;
  }
};

TEST_F(TradingPlanReports, TheReportsListHoldsTheFiveInAlphabeticalOrder) {
  std::vector<std::string> registered;
  for (const TReportEntry& e : ReportRegistry())
    for (const char* n : kNames)
      if (e.Name == n) registered.push_back(n);
  EXPECT_EQ(registered, std::vector<std::string>(std::begin(kNames), std::end(kNames)));
  std::vector<std::string> listed;
  OnNextModal([&](QDialog* d) {
    auto* names = d->findChild<QListWidget*>("lbReports");
    for (int i = 0; i < names->count(); ++i) listed.push_back(names->item(i)->text().toStdString());
    d->reject();
  });
  frame->findChild<QAction*>("actPortfolioReports")->trigger();
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.front(), "ABC Listing Report");
  EXPECT_EQ(listed.back(), "Trading Plan Trade Statistics");
}

TEST_F(TradingPlanReports, TheCompletedPlanPrintsItsEntriesExitsAndTicks) {
  const std::int32_t number = StoreTwoEntryPlan();
  const std::int32_t single = Store(Day(1), {1000});
  {
    auto p = TTradingPlan::CreateForTrade(single);
    for (double q : {400.0, 600.0}) {
      auto l = std::make_unique<TLiquidationPlan>();
      l->LiquidationDate = Day(8);
      l->Price = 12;
      l->Quantity = q;
      p->LiquidationPlans.Add(std::move(l));
    }
    p->Save();
  }
  std::vector<std::vector<std::string>> choices;
  TfrmReport* w = Open("Completed Trading Plan", "frmSelectTradingPlan", [&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Select Trading Plan");
    auto* list = d->findChild<QTreeWidget*>("lvwPlans");
    choices = Rows(list, 7);
    Click(d, "btnOK");  // nothing chosen: the message, the dialog stays
    EXPECT_TRUE(d->isVisible());
    Select(list, 0);
    Click(d, "btnOK");
  });
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0], (std::vector<std::string>{std::to_string(number), "BHP", DateToStr(Day(0)),
                                                  DateToStr(Day(9)), "11.9", "Long", "Active"}));
  EXPECT_EQ(messages, (std::vector<std::string>{"Please select a Trading Plan to use for your Report."}));
  const auto texts = Texts(w);
  EXPECT_EQ(Count(texts, "2.50"), 2);  // the plain mean on both entry rows
  EXPECT_EQ(Count(texts, "Held too long"), 1);
  EXPECT_EQ(Count(texts, DateToStr(0)), 0);  // stop dates never set stay blank
  // The exit-trigger tick beside line 8 "Other"; the performance tick beside "Good".
  const TReportStep* tick = Step(w, "\u2713");
  const TReportStep* other = Step(w, "8.  Other");
  ASSERT_NE(tick, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(tick->Rect.top(), other->Rect.top());
  const TReportStep* good = Step(w, "Good");
  const TReportStep* second = Step(w, "\u2713", 1);
  ASSERT_NE(good, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Rect.top(), good->Rect.top());
  EXPECT_LT(second->Rect.left(), good->Rect.left());
  // Range 2 from A 10: estimated C 11, "Enter by 25%" at 11.5, "Major Milestone 150%" at 14.
  for (const char* t : {"TRADING PLAN", "1.   ABC Trade", "Pressure Point Road Map", "Exit Trigger", "11.5", "14",
                        "5.   Summary/Follow Up Orders", "6.   Notes/Mistakes Committed", "Performance on Follow Up"})
    EXPECT_EQ(Count(texts, t) > 0, true) << t;
  Picture(frame.get(), "report_completed_trading_plan");
  const std::string pdf = PrintToPdf(w, "completed");
  EXPECT_NE(pdf.find("TRADING PLAN"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Printed By Mivo Desk"), std::string::npos);

  // "Settings" chooses the other plan: one entry, exits of 400 and 600, no trigger.
  OnNextModal([](QDialog* d) {
    Select(d->findChild<QTreeWidget*>("lvwPlans"), 1);
    Click(d, "btnOK");
  });
  w->findChild<QAction*>("btnSettings")->trigger();
  const auto other2 = Texts(w);
  EXPECT_EQ(Count(other2, "2.50"), 0);
  EXPECT_EQ(Count(other2, "\u2713"), 0);
  auto* form = dynamic_cast<TfrmCompletedTradingPlanReport*>(w->ReportForm());
  ASSERT_NE(form, nullptr);
  std::vector<std::string> remaining;
  for (form->mdLiquidations.First(); !form->mdLiquidations.Eof(); form->mdLiquidations.Next())
    remaining.push_back(form->mdLiquidations.DisplayText("RemainingQuantity"));
  EXPECT_EQ(remaining, (std::vector<std::string>{"600", "0"}));
  form->mdEntries.First();
  EXPECT_EQ(form->mdEntries.DisplayText("Average"), "");
}

TEST_F(TradingPlanReports, TheBlankPlanPrintsWithoutAsking) {
  TfrmReport* w = Open("Blank Trading Plan");  // no parameter dialog to answer
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Preview()->HasPages());
  const auto texts = Texts(w);
  for (const char* t : {"1.   Daily Chart", "2.   Weekly Chart", "Minor Pressure Point Road Map",
                        "Major Pressure Point Road Map", "3.   Entry Plan", "4.   Liquidation Plan",
                        "5.   Summary/Follow Up Orders", "6.   Mistakes Committed", "Performance on Follow Up"})
    EXPECT_EQ(Count(texts, t), 1) << t;
  const std::string pdf = PrintToPdf(w, "blank");
  EXPECT_NE(pdf.find("Daily Chart"), std::string::npos) << pdf;
}

TEST_F(TradingPlanReports, TheAbcListingSortsBothSidesInOneDateOrder) {
  std::string caption;
  TfrmReport* w = Open("ABC Listing Report", "frmABCPointsSelection", [&](QDialog* d) {
    auto* s = qobject_cast<TfrmABCPointsSelection*>(d);
    ASSERT_NE(s, nullptr);
    caption = s->windowTitle().toStdString();
    EXPECT_EQ(s->property("HelpContext").toInt(), 3820);
    s->fraSymbol->SetSymbol("BHP", "ASX", 1, true);
    s->cmbTrades->setCurrentIndex(2);
    Click(s, "btnOK");
  });
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(caption, "ABC Listing Report Parameters");
  auto* form = dynamic_cast<TfrmABCListingReport*>(w->ReportForm());
  ASSERT_NE(form, nullptr);
  auto rows = [form] {
    std::vector<std::vector<std::string>> out;
    TMemoryTable& t = form->mdListing;
    for (t.First(); !t.Eof(); t.Next())
      out.push_back({t.DisplayText("Direction"), t.DisplayText("ADate"), t.DisplayText("APrice"),
                     t.DisplayText("CDate"), t.DisplayText("CPrice")});
    return out;
  };
  const auto d = [](int day) { return DateToStr(Day(day)); };
  const std::vector<std::vector<std::string>> expected = {{"Long", d(0), "10", d(4), "11"},
                                                          {"Short", d(0), "12.5", d(4), "11.9"},
                                                          {"Short", d(4), "11.9", d(8), "11"},
                                                          {"Long", d(6), "10.5", "", ""}};
  EXPECT_EQ(rows(), expected);
  auto texts = Texts(w);
  EXPECT_EQ(Count(texts, "ABC Listing Report - Long and Short Points"), 1);
  EXPECT_EQ(Count(texts, "Symbol: BHP"), 1);
  EXPECT_EQ(Count(texts, "Date of A"), 1);
  // Printing the same preview again lists every formation once.
  w->findChild<QAction*>("btnRefresh")->trigger();
  EXPECT_EQ(rows(), expected);
  texts = Texts(w);
  EXPECT_EQ(Count(texts, "12.5"), 1);
  const std::string pdf = PrintToPdf(w, "abc");
  EXPECT_NE(pdf.find("Long and Short Points"), std::string::npos) << pdf;

  // Long points only: the other title, no short rows.
  OnNextModal([](QDialog* d) {
    auto* s = qobject_cast<TfrmABCPointsSelection*>(d);
    EXPECT_EQ(s->fraSymbol->GetSymbol(), "BHP");
    EXPECT_EQ(s->cmbTrades->currentIndex(), 2);
    s->cmbTrades->setCurrentIndex(0);
    Click(s, "btnOK");
  });
  w->findChild<QAction*>("btnSettings")->trigger();
  EXPECT_EQ(rows().size(), 2u);
  EXPECT_EQ(Count(Texts(w), "ABC Listing Report - Long Points"), 1);
}

TEST_F(TradingPlanReports, StatisticsAskForTheirRangeAndCountTheMatchingPlans) {
  StoreTwoEntryPlan();
  Store(Day(1), {100});
  Store(Day(9), {100});  // after the range
  TStatisticsParameters shown;
  std::string caption;
  TfrmReport* w = Open("Trading Plan Trade Statistics", "frmTradingPlanStatisticsReportParameters", [&](QDialog* d) {
    auto* p = qobject_cast<TfrmTradingPlanStatisticsReportParameters*>(d);
    ASSERT_NE(p, nullptr);
    caption = p->windowTitle().toStdString();
    EXPECT_EQ(p->cmbDateRange->currentText(), "Custom...");
    EXPECT_TRUE(p->rbAllSymbols->isChecked());
    EXPECT_FALSE(p->edtSymbol->isEnabled());
    EXPECT_EQ(p->cmbTrades->currentText(), "Both Long and Short");
    EXPECT_EQ(p->cmbInstruments->currentText(), "All");
    EXPECT_EQ(p->cmbStatus->currentText(), "Both Active and Completed");
    p->cmbDateRange->setCurrentIndex(0);  // "Last 7 Days"
    EXPECT_EQ(DateOfQ(p->dtpStart->date()), Day(-2));
    EXPECT_EQ(DateOfQ(p->dtpEnd->date()), Day(5));
    EXPECT_FALSE(p->dtpStart->isEnabled());
    p->cmbDateRange->setCurrentIndex(1);  // "Last 30 Days"
    EXPECT_EQ(DateOfQ(p->dtpStart->date()), Day(-25));
    p->cmbDateRange->setCurrentIndex(2);
    EXPECT_TRUE(p->dtpStart->isEnabled());
    p->dtpStart->setDate(QDateOf(Day(0)));
    Click(p, "btnOK");
  });
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(caption, "Trading Plan Trade Statistics Report");
  auto texts = Texts(w);
  const auto at = std::find(texts.begin(), texts.end(), "Total Number of All Trades");
  ASSERT_NE(at, texts.end());
  EXPECT_EQ(*(at + 1), "2");
  EXPECT_EQ(*(at + 2), "100%");
  for (const char* t : {"Start Date:", "Symbol:", "All", "Both Long and Short", "Both Active and Completed",
                        "Financial Result Summary (Not Including Brokerage)", "Average Brokerage Per Trade"})
    EXPECT_GE(Count(texts, t), 1) << t;
  EXPECT_EQ(Count(texts, DateToStr(Day(0))), 1);
  bool footer = false;
  for (const auto& t : texts) footer |= t.rfind("Printed by Halvesta Software on " + DateToStr(Day(5)) + " at ", 0) == 0;
  EXPECT_TRUE(footer);
  const std::string pdf = PrintToPdf(w, "trade_statistics");
  EXPECT_NE(pdf.find("Total Number of All Trades"), std::string::npos) << pdf;

  TfrmReport* diary = Open("Trading Plan Diary Statistics", "frmTradingPlanStatisticsReportParameters", [&](QDialog* d) {
    auto* p = qobject_cast<TfrmTradingPlanStatisticsReportParameters*>(d);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "Trading Plan Diary Statistics Report");
    p->dtpStart->setDate(QDateOf(Day(0)));
    p->rbSpecifiedSymbol->setChecked(true);
    EXPECT_TRUE(p->edtSymbol->isEnabled());
    p->edtSymbol->setText("bhp");
    Click(p, "btnOK");
  });
  ASSERT_NE(diary, nullptr);
  texts = Texts(diary);
  const auto good = std::find(texts.begin(), texts.end(), "Performance Rated Good");
  ASSERT_NE(good, texts.end());
  EXPECT_EQ(*(good + 1), "50%");  // one of the two plans
  for (const char* t : {"Pre-Trade Analysis", "Average Trade Preparation", "Post Trade Analysis", "Plan Followed",
                        "bhp"})
    EXPECT_GE(Count(texts, t), 1) << t;
  const std::string diaryPdf = PrintToPdf(diary, "diary_statistics");
  EXPECT_NE(diaryPdf.find("Pre-Trade Analysis"), std::string::npos) << diaryPdf;
}

}  // namespace
}  // namespace mivo::test
