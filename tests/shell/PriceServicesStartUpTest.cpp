// The program's own start-up (the splash's real steps) installs the price
// services of the option, portfolio and symbol stores: afterwards they answer
// from the default price database and see the other configured databases.
#include <QApplication>

#include <gtest/gtest.h>

#include "database/PriceDataLink.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "options/OptionsDatabaseUnit.h"
#include "platform/SingleInstance.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/SplashForm.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

class PriceServicesStartUpTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    SetPriceDataLink({});
    SetOtherDatabasesSource({});
    ASSERT_TRUE(platform::InstanceMutex().Create("Mivo Desk Price Services Test", lockDir.Path()));
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->setEnabled(false);
  }
  void TearDown() override {
    frame.reset();
    SetPriceDataLink({});
    SetOtherDatabasesSource({});
    platform::CloseInstanceMutex();
    PriceDataFixture::TearDown();
  }
  // The splash with the steps the program runs, quickly.
  void RunStartUp() {
    TSplashTiming fast;
    fast.CloseDelayMs = 5;
    fast.StepMinimumMs = 1;
    fast.MainFormWaitMs = 5000;
    auto* splash = new TfrmSplash(std::make_unique<TSplashSteps>(dir.Path().string()), fast);
    splash->tmrCloseTimer();
    QApplication::processEvents();
  }
  TempDir lockDir;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(PriceServicesStartUpTest, TheStoresAnswerPricesAfterTheStartUp) {
  // Closes 20, 21, ... on consecutive days from day 45300; the last is 45309.
  std::map<int, double> closes;
  for (int d = 0; d < 10; ++d) closes[45300 + d] = 20 + d;
  WriteSecurity(Location("Default"), "BHP", closes);
  WriteSecurity(Location("Other"), "RIO", {{45300, 70}});
  Configure({Location("Default"), Location("Other")});
  const TSymbolRec bhp = Rec("BHP");
  ASSERT_NE(OptionsDatabase, nullptr);
  ASSERT_NE(PortfolioDatabase, nullptr);
  EXPECT_EQ(OptionsDatabase->GetCloseOnDate(bhp, 45305), 0);  // nothing installed yet

  RunStartUp();
  EXPECT_TRUE(frame->isEnabled()) << (messages.empty() ? "" : messages.back());

  EXPECT_EQ(OptionsDatabase->GetCloseOnDate(bhp, 45305), 25);
  EXPECT_EQ(OptionsDatabase->GetCloseOnDate(bhp, 45312.5), 0);  // no record that day
  EXPECT_EQ(OptionsDatabase->GetCloseAtDate(bhp, 45312.5), 29);  // the last one before
  EXPECT_EQ(OptionsDatabase->GetCloseAtDate(bhp, 45299), 0);     // before the first
  EXPECT_EQ(OptionsDatabase->GetCloseAtDate(Rec("NAB"), 45305), 0);
  EXPECT_EQ(PortfolioDatabase->GetClosePrice(bhp, 45303), 23);

  TOptionPrices option;
  option.Symbol = bhp;
  ASSERT_TRUE(OptionsDatabase->LoadOptionPrices(option, true, 45304));
  EXPECT_EQ(option.Date, 45304);
  EXPECT_EQ(option.Close, 24);
  EXPECT_EQ(option.High, 25);
  EXPECT_EQ(option.Low, 23);
  EXPECT_EQ(option.Volume, 100);

  TUnderlyingAsset underlying;
  underlying.Symbol = bhp;
  underlying.ToDate = 45306;
  ASSERT_TRUE(OptionsDatabase->LoadUnderlyingPrices(underlying, true));
  EXPECT_EQ(underlying.CurrentPriceDate, 45306);
  EXPECT_EQ(underlying.Price.Close, 26);
  EXPECT_EQ(underlying.Price.PreviousClose, 25);
  TUnderlyingAsset unknown;
  unknown.Symbol = Rec("NAB");
  EXPECT_TRUE(OptionsDatabase->LoadUnderlyingPrices(unknown, true));
  EXPECT_EQ(unknown.CurrentPriceDate, 0);

  // The symbol update sees the databases after the default one.
  TOtherDatabasesSource others = SetOtherDatabasesSource({});
  ASSERT_TRUE(others);
  const std::vector<std::unique_ptr<TMIVODatabase>> list = others();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Location, Location("Other"));
  EXPECT_NE(list[0]->FindSecurity(Rec("RIO"), 2), nullptr);
}

}  // namespace
}  // namespace mivo::test
