// Market scans and option scans and their files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "base/DateTime.h"
#include "core/GeneralUtils.h"
#include "scanner/ScannerCriteria.h"
#include "scanner/ScannerFiles.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/scanner/ScannerFileFixture.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

class MarketScanFile : public ScannerFileFixture {
protected:
  void SetUp() override {
    ScannerFileFixture::SetUp();
    RegisterTestKind("Chart", "Scan Test Gap");
    RegisterTestKind("Fundamental", "Scan Test P/E");
  }
  static std::unique_ptr<TTestCriterion> Criterion(const std::string& group, const std::string& name,
                                                   const std::string& dates, const std::string& note, int ranking) {
    auto c = CreateScannerItem<TTestCriterion>(group, name);
    c->Dates = dates;
    c->Note = note;
    c->Ranking = static_cast<std::uint8_t>(ranking);
    return c;
  }
  // A hand-made document holding one "Scan" object; `fill` writes its keys.
  std::string WriteScanFile(const std::string& name, const std::function<void(TObjectFilerObject&)>& fill) {
    TObjectFiler filer;
    filer.SetFileType("Market Scan");
    filer.SetVersion(1.0);
    fill(*filer.GetObject("Scan"));
    const std::string path = (dir / name).string();
    filer.SaveToFile(path);
    return path;
  }
};

// The keys of the "Scan" object in writing order, with their kinds.
const std::vector<std::pair<std::string, TObjectPropertyKind>> kScanKeys = {
    {"SearchGroup", pkString},       {"UseLastDate", pkBoolean},     {"DateToStart", pkFloat},
    {"DateToUse", pkFloat},          {"About", pkStream},            {"ScanOnline", pkBoolean},
    {"ScanOnWeekly", pkBoolean},     {"ExchangeChecked", pkBoolean}, {"Market", pkString},
    {"IncludeIndices", pkBoolean},   {"OptionablesOnly", pkBoolean}, {"WatchListChecked", pkBoolean},
    {"WatchList", pkString},         {"ScanResultChecked", pkBoolean}, {"ScanResult", pkString},
    {"Predefined", pkBoolean},       {"PrecomputedName", pkString},  {"PrecomputedUse", pkBoolean},
    {"PrecomputedCompression", pkString}};

TEST_F(MarketScanFile, SavedAndLoadedAgainGivesTheSameScan) {
  TStandardScannerSearchCriteria scan;
  scan.ExchangeChecked = true;
  scan.UseLastDate = false;
  scan.SearchGroup = "Stocks;Indices";
  scan.DateToStart = EncodeDate(2024, 1, 12);
  scan.DateToUse = EncodeDate(2024, 1, 15);
  scan.ScanOnline = false;
  scan.ScanOnWeekly = true;
  // Rich text is kept byte for byte, whatever it holds.
  const std::string about = std::string("{\\rtf1 Caf\xe9\x00\xff}", 14);
  scan.About.SetBytes(about);
  scan.Market = "Australia";
  scan.IncludeIndices = true;
  scan.OptionablesOnly = true;
  scan.Predefined = true;
  scan.PrecomputedCompression = 1;
  scan.PrecomputedName = "Volume Leaders";
  scan.PrecomputedUse = true;
  scan.ScanResultChecked = true;
  scan.ScanResult = "Last.msr";
  scan.WatchListChecked = true;
  scan.WatchList = "Mine.mql";
  scan.ScanItems.AddItem(Criterion("Chart", "Scan Test Gap", "1;2;", "first", 2));
  scan.ScanItems.AddItem(Criterion("Fundamental", "Scan Test P/E", "3;", "second", 1));
  // Leaf nodes go back out exactly as they came in.
  auto node = std::make_unique<TObjectFilerObject>("ClassificationNode");
  node->WriteString("Country", "Australia");
  node->WriteInteger("P1", 7);
  scan.LeafNodes.Add(std::move(node));

  scan.SaveToFile("Weekly Movers");
  const std::string path = (dir.Path() / "Market Scans" / "Weekly Movers.mks").string();
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(Refreshes(kCatalogueMarketScans), 1);

  auto filer = Read(path);
  EXPECT_EQ(filer->FileType(), "Market Scan");
  EXPECT_EQ(filer->Version(), 1.0);
  ASSERT_EQ(filer->Objects().Count(), 1);
  const TObjectFilerObject& s = *filer->Objects().GetItem(0);
  EXPECT_EQ(s.Name(), "Scan");
  ASSERT_EQ(s.Properties().Count(), static_cast<int>(kScanKeys.size()));
  for (std::size_t i = 0; i < kScanKeys.size(); ++i) {
    EXPECT_EQ(s.Properties().GetItem(static_cast<int>(i))->Name(), kScanKeys[i].first);
    EXPECT_EQ(s.Properties().GetItem(static_cast<int>(i))->Kind(), kScanKeys[i].second) << kScanKeys[i].first;
  }
  EXPECT_EQ(s.ReadString("PrecomputedCompression", ""), "Weekly");
  ASSERT_EQ(s.Objects().Count(), 2);
  EXPECT_EQ(s.Objects().GetItem(0)->Name(), "ScanItems");
  EXPECT_EQ(s.Objects().GetItem(1)->Name(), "LeafNodes");

  TStandardScannerSearchCriteria back;
  ASSERT_TRUE(back.LoadFromFile(path));
  EXPECT_TRUE(back.ExchangeChecked);
  EXPECT_FALSE(back.UseLastDate);
  EXPECT_EQ(back.SearchGroup, "Stocks;Indices");
  EXPECT_EQ(back.DateToStart, scan.DateToStart);
  EXPECT_EQ(back.DateToUse, scan.DateToUse);
  EXPECT_FALSE(back.ScanOnline);
  EXPECT_TRUE(back.ScanOnWeekly);
  EXPECT_EQ(back.About.Bytes(), about);
  EXPECT_EQ(back.Market, "Australia");
  EXPECT_TRUE(back.IncludeIndices && back.OptionablesOnly && back.Predefined && back.PrecomputedUse);
  EXPECT_EQ(back.PrecomputedCompression, 1);
  EXPECT_EQ(back.PrecomputedName, "Volume Leaders");
  EXPECT_TRUE(back.ScanResultChecked && back.WatchListChecked);
  EXPECT_EQ(back.ScanResult, "Last.msr");
  EXPECT_EQ(back.WatchList, "Mine.mql");
  ASSERT_EQ(back.ScanItems.Count(), 2);
  auto& a = dynamic_cast<TTestCriterion&>(*back.ScanItems.GetItem(0));
  auto& b = dynamic_cast<TTestCriterion&>(*back.ScanItems.GetItem(1));
  EXPECT_EQ(a.ItemName + a.Dates + a.Note, "Scan Test Gap1;2;first");
  EXPECT_EQ(a.Ranking, 2);
  EXPECT_EQ(b.ItemName + b.Dates + b.Note, "Scan Test P/E3;second");
  EXPECT_EQ(b.Ranking, 1);
  ASSERT_EQ(back.LeafNodes.Count(), 1);
  EXPECT_EQ(back.LeafNodes.GetItem(0)->Name(), "ClassificationNode");
  EXPECT_EQ(back.LeafNodes.GetItem(0)->ReadString("Country", ""), "Australia");
  EXPECT_EQ(back.LeafNodes.GetItem(0)->Properties().GetItem(1)->Kind(), pkInteger);

  // A copy holds clones of the criteria and copies of the nodes.
  TStandardScannerSearchCriteria copy;
  copy.Assign(back);
  ASSERT_EQ(copy.ScanItems.Count(), 2);
  EXPECT_NE(copy.ScanItems.GetItem(0), back.ScanItems.GetItem(0));
  EXPECT_EQ(dynamic_cast<TTestCriterion&>(*copy.ScanItems.GetItem(0)).Dates, "1;2;");
  EXPECT_EQ(copy.About.Bytes(), about);
  EXPECT_EQ(copy.LeafNodes.Count(), 1);
  EXPECT_EQ(copy.WatchList, "Mine.mql");
}

TEST_F(MarketScanFile, AbsentKeysReadTheirDefaults) {
  const std::string path = WriteScanFile("bare.mks", [](TObjectFilerObject&) {});
  TStandardScannerSearchCriteria scan;
  const TDateTime before = DateOf(Now());
  ASSERT_TRUE(scan.LoadFromFile(path));
  const TDateTime after = DateOf(Now());
  EXPECT_EQ(scan.SearchGroup, "Stocks;Futures");
  EXPECT_TRUE(scan.UseLastDate);
  EXPECT_TRUE(scan.DateToStart == before || scan.DateToStart == after);
  EXPECT_EQ(scan.DateToUse, scan.DateToStart);
  EXPECT_EQ(scan.DateToUse, std::floor(scan.DateToUse));  // today, without the time
  EXPECT_EQ(scan.About.Size(), 0);
  EXPECT_TRUE(scan.ScanOnline);
  EXPECT_FALSE(scan.ScanOnWeekly);
  EXPECT_TRUE(scan.ExchangeChecked);
  EXPECT_EQ(scan.Market, "");
  EXPECT_FALSE(scan.IncludeIndices);
  EXPECT_FALSE(scan.OptionablesOnly);
  EXPECT_TRUE(scan.WatchListChecked);
  EXPECT_EQ(scan.WatchList, "");
  EXPECT_TRUE(scan.ScanResultChecked);
  EXPECT_EQ(scan.ScanResult, "");
  EXPECT_FALSE(scan.Predefined);
  EXPECT_EQ(scan.PrecomputedName, "");
  EXPECT_FALSE(scan.PrecomputedUse);
  EXPECT_EQ(scan.PrecomputedCompression, 0);
  EXPECT_EQ(scan.ScanItems.Count(), 0);
  EXPECT_EQ(scan.LeafNodes.Count(), 0);

  // Keys in another order, a compression in other letters.
  const std::string other = WriteScanFile("other.mks", [](TObjectFilerObject& s) {
    s.WriteString("PrecomputedCompression", "weekly");
    s.WriteBoolean("UseLastDate", false);
    s.WriteString("Market", "Canada");
  });
  TStandardScannerSearchCriteria second;
  ASSERT_TRUE(second.LoadFromFile(other));
  EXPECT_EQ(second.PrecomputedCompression, 1);
  EXPECT_FALSE(second.UseLastDate);
  EXPECT_EQ(second.Market, "Canada");
  EXPECT_EQ(second.SearchGroup, "Stocks;Futures");
}

TEST_F(MarketScanFile, MissingFileGivesDefaultsAndDamagedFilesGiveFalse) {
  TStandardScannerSearchCriteria missing;
  ASSERT_TRUE(missing.LoadFromFile((dir / "none.mks").string()));
  EXPECT_EQ(missing.SearchGroup, "Stocks;Futures");
  EXPECT_TRUE(missing.ScanOnline);

  TStandardScannerSearchCriteria scan;
  scan.ScanItems.AddItem(Criterion("Chart", "Scan Test Gap", "*", "n", 0));
  const std::string path = (dir / "good.mks").string();
  scan.SaveToFile(path);
  const std::string bytes = ReadFileBytes(path);

  WriteFileBytes(dir / "cut.mks", bytes.substr(0, bytes.size() - 5));
  TStandardScannerSearchCriteria cut;
  EXPECT_FALSE(cut.LoadFromFile((dir / "cut.mks").string()));

  WriteFileBytes(dir / "noise.mks", "not a scan at all");
  TStandardScannerSearchCriteria noise;
  EXPECT_FALSE(noise.LoadFromFile((dir / "noise.mks").string()));

  const std::string wrong = WriteScanFile("wrong.mks", [](TObjectFilerObject& s) {
    s.WriteString("SearchGroup", "Stocks");
    s.WriteString("UseLastDate", "perhaps");
  });
  TStandardScannerSearchCriteria typed;
  EXPECT_FALSE(typed.LoadFromFile(wrong));
  EXPECT_EQ(typed.SearchGroup, "Stocks");  // read before the damage
}

TEST_F(MarketScanFile, LoadingAppendsAfterTheCriteriaAlreadyHeld) {
  TStandardScannerSearchCriteria scan;
  scan.ScanItems.AddItem(Criterion("Chart", "Scan Test Gap", "5;", "", 0));
  scan.SaveToFile((dir / "one.mks").string());
  TStandardScannerSearchCriteria into;
  into.ScanItems.AddItem(Criterion("Chart", "Scan Test Gap", "held;", "", 0));
  ASSERT_TRUE(into.LoadFromFile((dir / "one.mks").string()));
  ASSERT_EQ(into.ScanItems.Count(), 2);
  EXPECT_EQ(dynamic_cast<TTestCriterion&>(*into.ScanItems.GetItem(0)).Dates, "held;");
  EXPECT_EQ(dynamic_cast<TTestCriterion&>(*into.ScanItems.GetItem(1)).Dates, "5;");
}

TEST_F(MarketScanFile, SaveNamesTheFileInItsFolderOrTheScansFolder) {
  EXPECT_EQ(TStandardScannerSearchCriteria::FilePath("Movers"), (dir.Path() / "Market Scans" / "Movers.mks").string());
  EXPECT_TRUE(fs::is_directory(dir.Path() / "Market Scans"));
  const fs::path own = dir.Path() / "elsewhere";
  fs::create_directories(own);
  EXPECT_EQ(TStandardScannerSearchCriteria::FilePath((own / "Movers.old.mks").string()), (own / "Movers.mks").string());
  TStandardScannerSearchCriteria scan;
  scan.SaveToFile((own / "Movers.txt").string());
  EXPECT_TRUE(fs::exists(own / "Movers.mks"));
}

// ---------------------------------------------------------------------------
// Option scans

class OptionScanFile : public ScannerFileFixture {};

const std::vector<std::string> kOptionScanKeys = {
    "ScanOnline",    "ScanForTrades", "ScanDate",       "UseCurrentData",    "SingleStockChecked", "SingleStock",
    "WatchListChecked", "WatchList",  "ScanResultChecked", "ScanResult",     "ExchangeChecked",   "Country",
    "UseSpecifiedModel", "About",     "OptionType",     "Entry",             "Return",            "SortBy",
    "StrategyIds",   "MarketOutlook", "VolatilityOutlook", "Steps",          "ImpAvgType",        "ImpVolType",
    "PricingModel",  "PricingStyle",  "DividendType",   "VolatilityType"};

TEST_F(OptionScanFile, KeysFiltersAndRoundTrip) {
  TOptionScan scan;
  scan.ScanOnline = false;
  scan.ScanDate = 45300;
  scan.Country = "Australia";
  scan.SingleStock = "BHP";
  scan.OptionType = otPut;
  scan.Entry = "Debit";
  scan.Return = 40;
  scan.StrategyIds = "27|29|";
  scan.Steps = 75;
  scan.ImpAvgType = iaPut30to60;
  scan.ImpVolType = ivAsk;
  scan.PricingModel = pmBinomial;
  scan.PricingStyle = psAmerican;
  scan.DividendType = dtSpecified;
  scan.VolatilityType = vtManual;
  scan.About.SetBytes("about");
  auto filter = std::make_unique<TOptionScanFilter>("Delta", true, 0.2, ioIsBetween);
  filter->Additional = "calls";
  filter->Value1 = 0.1;
  filter->Value2 = 0.3;
  scan.ScanFilters.Add(std::move(filter));
  const std::string path = (dir / "scan.ops").string();
  scan.SaveToFile(kFileKindOptionScan, path);
  EXPECT_EQ(Refreshes(kCatalogueOptionScans), 1);

  auto filer = Read(path);
  EXPECT_EQ(filer->FileType(), "Option Scan");
  const TObjectFilerObject& s = *filer->Objects().GetItem(0);
  EXPECT_EQ(s.Name(), "Scan");
  EXPECT_EQ(Keys(s), kOptionScanKeys);
  EXPECT_EQ(s.ReadString("ImpAvgType", ""), "iaPut30to60");
  EXPECT_EQ(s.ReadString("OptionType", ""), "otPut");
  const TObjectFilerObject& filters = *s.Objects().FindByName("ScanFilters");
  ASSERT_EQ(filters.Objects().Count(), 1);
  EXPECT_EQ(filters.Objects().GetItem(0)->Name(), "ScanFilter");
  EXPECT_EQ(Keys(*filters.Objects().GetItem(0)),
            (std::vector<std::string>{"Additional", "FilerName", "Operator", "Use", "Value", "Value1", "Value2"}));
  EXPECT_EQ(filters.Objects().GetItem(0)->ReadString("Operator", ""), "ioIsBetween");

  TOptionScan back;
  ASSERT_TRUE(back.LoadFromFile(path));
  EXPECT_FALSE(back.ScanOnline);
  EXPECT_EQ(back.ScanDate, 45300);
  EXPECT_EQ(back.Country, "Australia");
  EXPECT_EQ(back.SingleStock, "BHP");
  EXPECT_EQ(back.OptionType, otPut);
  EXPECT_EQ(back.Return, 40);
  EXPECT_EQ(back.StrategyIds, "27|29|");
  EXPECT_EQ(back.Steps, 75);
  EXPECT_EQ(back.ImpAvgType, iaPut30to60);
  EXPECT_EQ(back.ImpVolType, ivAsk);
  EXPECT_EQ(back.PricingModel, pmBinomial);
  EXPECT_EQ(back.PricingStyle, psAmerican);
  EXPECT_EQ(back.DividendType, dtSpecified);
  EXPECT_EQ(back.VolatilityType, vtManual);
  EXPECT_EQ(back.About.Bytes(), "about");
  ASSERT_EQ(back.ScanFilters.Count(), 1);
  const TOptionScanFilter& f = *back.ScanFilters.GetItem(0);
  EXPECT_EQ(f.FilerName, "Delta");
  EXPECT_EQ(f.Additional, "calls");
  EXPECT_EQ(f.Operator, ioIsBetween);
  EXPECT_TRUE(f.Use);
  EXPECT_EQ(f.Value, 0.2);
  EXPECT_EQ(f.Value1, 0.1);
  EXPECT_EQ(f.Value2, 0.3);

  scan.SaveToFile(kFileKindTradeScan, (dir / "scan.trs").string());
  EXPECT_EQ(Read((dir / "scan.trs").string())->FileType(), "Trade Scan");
}

TEST_F(OptionScanFile, DefaultsUnknownValueNamesAndUnnamedFilters) {
  TObjectFiler filer;
  filer.SetFileType("Option Scan");
  TObjectFilerObject& s = *filer.GetObject("Scan");
  s.WriteString("PricingModel", "pmMonteCarlo");
  s.WriteString("VolatilityType", "vtGuess");
  TObjectFilerObject& filters = *s.GetObject("ScanFilters");
  auto add = [&](const std::string& name, const std::string& op) {
    auto f = std::make_unique<TObjectFilerObject>("ScanFilter");
    if (!name.empty()) f->WriteString("FilerName", name);
    f->WriteString("Operator", op);
    filters.Objects().Add(std::move(f));
  };
  add("OpenInt", "ioIsGreaterThan");
  add("", "ioIsLessThan");
  add("ATM", "ioIsSomewhere");
  const std::string path = (dir / "hand.ops").string();
  filer.SaveToFile(path);

  TOptionScan scan;
  ASSERT_TRUE(scan.LoadFromFile(path));
  EXPECT_EQ(scan.PricingModel, pmBlackScholes);
  EXPECT_EQ(scan.VolatilityType, vtImplied);
  ASSERT_EQ(scan.ScanFilters.Count(), 2);
  EXPECT_EQ(scan.ScanFilters.GetItem(0)->Operator, ioIsGreaterThan);
  EXPECT_EQ(scan.ScanFilters.GetItem(1)->FilerName, "ATM");
  EXPECT_EQ(scan.ScanFilters.GetItem(1)->Operator, ioCrossesAbove);

  TOptionScan defaults;
  ASSERT_TRUE(defaults.LoadFromFile((dir / "missing.ops").string()));
  EXPECT_TRUE(defaults.ScanOnline && defaults.ScanForTrades && defaults.UseCurrentData);
  EXPECT_TRUE(defaults.SingleStockChecked && defaults.WatchListChecked && defaults.ScanResultChecked &&
              defaults.ExchangeChecked);
  EXPECT_FALSE(defaults.UseSpecifiedModel);
  EXPECT_EQ(defaults.ScanDate, 0);
  EXPECT_EQ(defaults.Return, 100);
  EXPECT_EQ(defaults.Country, GetLocaleCountryName());
  EXPECT_EQ(defaults.Steps, KelvarnSettings()->OptionModel().Steps);
  EXPECT_EQ(defaults.OptionType, otNone);
  EXPECT_EQ(defaults.ImpAvgType, iaAuto);
  EXPECT_EQ(defaults.ImpVolType, ivLast);
  EXPECT_EQ(defaults.PricingModel, pmBlackScholes);
  EXPECT_EQ(defaults.PricingStyle, psEuropean);
  EXPECT_EQ(defaults.DividendType, dtNone);
  EXPECT_EQ(defaults.VolatilityType, vtImpliedAverage);
  EXPECT_EQ(defaults.ScanFilters.Count(), 0);

  WriteFileBytes(dir / "cut.ops", ReadFileBytes(path).substr(0, 40));
  TOptionScan cut;
  EXPECT_FALSE(cut.LoadFromFile((dir / "cut.ops").string()));
}

}  // namespace
}  // namespace mivo::test
