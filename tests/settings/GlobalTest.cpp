#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/StringResources.h"
#include "settings/MIVOKelvarnGlobal.h"

using namespace mivo;

namespace {

const int kBrandedIds[] = {sidRegistryBaseKey,     sidProductTitle,      sidHomePageAddress,     sidProductsPageAddress,
                           sidSupportPageAddress,  sidProductShortTitle, sidPanelColour,         sidChartingOptionCaption,
                           sidCopyrightText,       sidChartPrintedByText, sidChartAddressText,   sidButtonPanelColour,
                           sidButtonFontColour};

class GlobalPropertiesTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (int id : kBrandedIds) platform::RemoveStringResource(id);
  }
  void TearDown() override {
    for (int id : kBrandedIds) platform::RemoveStringResource(id);
  }
};

}  // namespace

TEST_F(GlobalPropertiesTest, WithoutStringTableEveryTextTakesItsBuiltInDefault) {
  TGlobalProperties p;
  EXPECT_EQ(p.RegistryBaseKey, "Software\\MIVO\\Kelvarn\\");
  EXPECT_EQ(p.ProductTitle, "MIVO Kelvarn");
  EXPECT_EQ(p.ProductShortTitle, "MIVO");
  EXPECT_EQ(p.ChartPrintedByText, "Chart Printed by MIVO Kelvarn");
  EXPECT_EQ(p.ChartingOptionCaption, "Both MIVO Software and 3rd Party Charting Software");
  EXPECT_EQ(p.PanelColour, clSilver);
  EXPECT_EQ(p.ButtonPanelColour, clSilver);
  EXPECT_EQ(p.ButtonFontColour, clBlack);
  EXPECT_FALSE(p.HomePageAddress.empty());
  EXPECT_TRUE(p.SymbolsFolder.empty());
  EXPECT_TRUE(p.StatusMessages.empty());
  EXPECT_EQ(p.CloseSaveMode, 0);
}

TEST_F(GlobalPropertiesTest, TheShippedTableAndBrandingOverrideTheDefaults) {
  platform::SetStringResource(sidProductShortTitle, "Brand X");  // set by branding before start-up
  platform::SetStringResource(sidPanelColour, "clRed");
  platform::SetStringResource(sidButtonPanelColour, "not a colour");
  InstallShippedStringTable();
  TGlobalProperties p;
  EXPECT_EQ(p.RegistryBaseKey, "Software\\MIVO\\Mivo Desk\\");
  EXPECT_EQ(p.ProductTitle, "Mivo Desk");
  EXPECT_EQ(p.ProductShortTitle, "Brand X");
  EXPECT_EQ(p.ChartPrintedByText, "Chart Printed by Mivo Desk");
  EXPECT_EQ(p.ChartingOptionCaption, "Both Mivo Desk Software and 3rd Party Charting Software");
  EXPECT_EQ(p.PanelColour, clRed);
  EXPECT_EQ(p.ButtonPanelColour, clSilver);

  platform::SetStringResource(sidRegistryBaseKey, "Software\\Other");
  EXPECT_EQ(TGlobalProperties().RegistryBaseKey, "Software\\Other\\");
}

TEST(GlobalProperties, SequenceNumbersNeverRepeatAcrossThreads) {
  TGlobalProperties p;
  constexpr int kThreads = 8, kEach = 5000;
  std::vector<std::vector<std::int32_t>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) got[t].push_back(p.NextSequenceNumber());
    });
  for (auto& t : threads) t.join();
  std::vector<std::int32_t> all;
  for (const auto& g : got) all.insert(all.end(), g.begin(), g.end());
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
  for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], static_cast<std::int32_t>(i + 1));
}

TEST(GlobalProperties, StatusMessagesCarryTheirTime) {
  TGlobalProperties p;
  p.AddStatusMessage("Download complete", EncodeDateTime(2024, 3, 2, 9, 4, 5, 0));
  ASSERT_EQ(p.StatusMessages.size(), 1u);
  EXPECT_EQ(p.StatusMessages[0], "09:04:05 Download complete");
}

TEST(GlobalFunctions, SingletonsAndTheCloseSaveMode) {
  EXPECT_EQ(GlobalProperties(), TGlobalFunctions::GlobalProperties());
  TGlobalFunctions::SetCloseSaveMode(csmWithoutSaving);
  EXPECT_EQ(TGlobalFunctions::GetCloseSaveMode(), 2);
  TGlobalFunctions::SetCloseSaveMode(csmAsk);
  EXPECT_EQ(TGlobalFunctions::GetProductNumber(), 34);
  EXPECT_FALSE(TGlobalFunctions::HasDefaultDatabase());
  TGlobalFunctions::AdoptDefaultDatabase(std::make_unique<TMIVODatabase>());
  EXPECT_TRUE(TGlobalFunctions::HasDefaultDatabase());
  TGlobalFunctions::ResetDefaultDatabase();
  EXPECT_EQ(TGlobalFunctions::CurrentDefaultDatabase(), nullptr);
}
