// The "Inter Economy" screen from the main frame's command: its tabs, the
// New Chart dialog over a chart, its template dialog and screen files.
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "chart/Series.h"
#include "chartwindows/forms/ChartChoiceDialogs.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/ObjectFilers.h"
#include "tests/research/InterAnalysisFixture.h"

namespace mivo::test {
namespace {

using InterEconomyTest = InterAnalysisFixture;

TEST_F(InterEconomyTest, FreshScreenShowsStocksOfSixEconomies) {
  TfrmInterEconomy* w = OpenEconomy();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "Inter Economy - Default");
  auto* tabs = w->findChild<QTabBar*>("TabControl");
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(2).toStdString(), "Forex");
  const char* const stocks[6] = {"SPX", "XJO", "Dax-Cash", "LFT-Cash", "SNI-Cash", "TSX"};
  const char* const economies[6] = {"United States", "Australia", "European Monetary Union",
                                    "United Kingdom", "Japan",     "Canada"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(ChartSymbol(w, i), stocks[i]) << i;
    EXPECT_EQ(Caption(w, i), economies[i]) << i;
  }
  ASSERT_NE(w->Frame(0)->MainSeries(), nullptr);
  EXPECT_EQ(w->Frame(0)->MainSeries()->Compression, dcWeekly);
  ASSERT_NE(w->Frame(1)->MainSeries(), nullptr);
  Picture(w, "inter-economy-horizontal");
  w->SetLayout(1);
  QApplication::processEvents();
  Picture(w, "inter-economy-vertical");
  tabs->setCurrentIndex(2);
  EXPECT_EQ(ChartSymbol(w, 0), "DX-Cash");
  EXPECT_EQ(w->Frame(0)->Symbol().Exchange, "NYBT");
  for (int i = 1; i < 6; ++i) EXPECT_EQ(w->Frame(i)->Symbol().Exchange, "FRX") << i;
}

TEST_F(InterEconomyTest, NewChartOfTheSameSecurityChangesNothing) {
  TfrmInterEconomy* w = OpenEconomy();
  ASSERT_NE(w, nullptr);
  w->SelectChart(w->Frame(1));
  w->Frame(1)->Chart().SetModified(false);
  OnModalNamed("frmNewChart", [](QDialog* d) {
    auto* dialog = static_cast<TfrmNewChart*>(d);
    dialog->ValidateSymbol = [](const std::string&, const std::string&) { return true; };
    dialog->SymbolLookup()->SetSymbol("XJO", "ASX", 1, false);
    d->findChild<QPushButton*>("btnOK")->click();
  }, w);
  TypeOver(w->Frame(1)->ChartControl(), Qt::Key_X, "x");
  EXPECT_FALSE(w->Frame(1)->Chart().Modified());
  // Another security replaces the chart and marks it.
  OnModalNamed("frmNewChart", [](QDialog* d) {
    auto* dialog = static_cast<TfrmNewChart*>(d);
    dialog->ValidateSymbol = [](const std::string&, const std::string&) { return true; };
    dialog->SymbolLookup()->SetSymbol("BHP", "ASX", 1, false);
    d->findChild<QPushButton*>("btnOK")->click();
  }, w);
  TypeOver(w->Frame(1)->ChartControl(), Qt::Key_B, "b");
  EXPECT_EQ(ChartSymbol(w, 1), "BHP");
  EXPECT_TRUE(w->Frame(1)->Chart().Modified());
  EXPECT_EQ(w->Template[0].Securities[1].first, "BHP");
}

TEST_F(InterEconomyTest, ScreenFileKeepsTabsCaptionsAndLayout) {
  FileDialogRecorder files;
  TfrmInterEconomy* w = OpenEconomy();
  ASSERT_NE(w, nullptr);
  OnModalNamed("frmInterAnalysisUserTemplate", [](QDialog* d) {
    EXPECT_EQ(d->windowTitle().toStdString(), "Customize Inter-Economy Screen");
    auto* caption = d->findChild<QWidget*>("FrameInterMarketUserDefined6")->findChild<QLineEdit*>("edtCaption");
    caption->clear();
    QTest::keyClicks(caption, "Kanada");
    d->findChild<QWidget*>("rbVertical")->setProperty("checked", true);
    d->findChild<QPushButton*>("btnOK")->click();
  }, w);
  w->findChild<QAction*>("mitmSettings")->trigger();
  EXPECT_EQ(Caption(w, 5), "Kanada");
  EXPECT_TRUE(w->Modified);
  const std::string file = File("economy.ies");
  files.Answer({file});
  w->findChild<QAction*>("btnSaveScreen")->trigger();
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].filter, "Inter Economy Screen (*.ies)|*.ies");
  TObjectFiler doc;
  doc.LoadFromFile(file);
  TObjectFilerObject* p = doc.GetObject("Stocks")->Objects().FindByName("Properties");
  ASSERT_NE(p, nullptr);
  std::vector<std::string> keys;
  for (int i = 0; i < p->Properties().Count(); ++i) keys.push_back(p->Properties().GetItem(i)->Name());
  std::vector<std::string> expected{"TabName"};
  for (const char* suffix : {"", "SymbolKey", "ExchangeKey"})
    for (int i = 1; i <= 6; ++i) expected.push_back("FramePanel" + std::to_string(i) + suffix);
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(p->ReadString("FramePanel6", ""), "Kanada");
  EXPECT_EQ(p->ReadString("FramePanel3SymbolKey", ""), "Dax-Cash");
  // The "Properties" of a tab never shown are written from the template too.
  ASSERT_NE(doc.Objects().FindByName("Forex"), nullptr);
  EXPECT_EQ(doc.GetObject("Forex")->GetObject("Properties")->ReadString("FramePanel2ExchangeKey", ""), "FRX");

  CloseWindow(w);
  TfrmInterEconomy* again = OpenEconomy();
  ASSERT_NE(again, nullptr);
  files.Answer({file});
  again->findChild<QAction*>("mitmLoadScreen")->trigger();
  EXPECT_EQ(again->LayoutIndex, 1);
  EXPECT_EQ(Caption(again, 5), "Kanada");
  EXPECT_EQ(ChartSymbol(again, 1), "XJO");
}

}  // namespace
}  // namespace mivo::test
