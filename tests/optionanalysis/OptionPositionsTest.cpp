// The option positions document without its window: pairs and their keys,
// the position log, pair volatilities, the ".opl" document byte for byte,
// its load errors and edges, the defaults file and the recent list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/Formatting.h"
#include "tests/options/FilerBytes.h"
#include "tests/optionanalysis/PositionsFixture.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing raised)";
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

TEST(OptionPairCollectionTest, KeysShareOneMonthAndColoursAlternatePerExpiry) {
  EXPECT_EQ(TOptionPairCollection::MakeKey(45, EncodeDate(2009, 3, 20)), "Mar09-45.000");
  EXPECT_EQ(TOptionPairCollection::MakeKey(102.5, EncodeDate(2024, 11, 1)), "Nov24-102.500");

  TOptionPairCollection pairs;
  EXPECT_EQ(pairs.GroupColour, 16777215);
  TOptionPairItem* a = pairs.FindOrAdd(45, EncodeDate(2009, 3, 20));
  TOptionPairItem* b = pairs.FindOrAdd(50, EncodeDate(2009, 3, 20));
  TOptionPairItem* c = pairs.FindOrAdd(45, EncodeDate(2009, 4, 17));
  TOptionPairItem* d = pairs.FindOrAdd(45, EncodeDate(2009, 5, 15));
  // Another series of March at the same strike is the same row.
  EXPECT_EQ(pairs.FindOrAdd(45, EncodeDate(2009, 3, 6)), a);
  EXPECT_EQ(pairs.Count(), 4);
  EXPECT_EQ(a->GroupColour, kPairGroupColour1);
  EXPECT_EQ(b->GroupColour, kPairGroupColour1);
  EXPECT_EQ(c->GroupColour, kPairGroupColour2);
  EXPECT_EQ(d->GroupColour, kPairGroupColour1);
  EXPECT_EQ(pairs.Find(50, EncodeDate(2009, 3, 1)), b);
  EXPECT_EQ(pairs.Find(55, EncodeDate(2009, 3, 1)), nullptr);
  pairs.Clear();
  EXPECT_EQ(pairs.Count(), 0);
  EXPECT_EQ(pairs.Find(45, EncodeDate(2009, 3, 20)), nullptr);
  EXPECT_EQ(pairs.GroupColour, kPairGroupColour2);

  TOptionPairItem p;
  p.CallTransID = -12;
  p.CallEntryCount = 2;
  EXPECT_EQ(p.CallEntryTransID(), kNoEntryTransID);  // two entries that net out
  p.CallNetQuantity = 100;
  EXPECT_EQ(p.CallEntryTransID(), -12);
  p.ResetPosition();
  EXPECT_EQ(p.CallTransID, kNoEntryTransID);
}

using OptionPositionsTest = PositionsFixture;

TEST_F(OptionPositionsTest, LoadLaysOnePairPerExpiryAndStrikeCallsFirst) {
  LoadBhp();
  ASSERT_EQ(doc->Pairs.Count(), 12);
  for (int i = 0; i < doc->Pairs.Count(); ++i) {
    const TOptionPairItem* p = doc->Pairs.GetItem(i);
    ASSERT_TRUE(p->CallOption && p->PutOption) << i;
    EXPECT_EQ(p->CallOption->Strike, p->StrikePrice);
    EXPECT_EQ(p->PutOption->GetExpiryDate(), p->ExpiryDate);
  }
  EXPECT_EQ(doc->Pairs.GetItem(0)->StrikePrice, 90);
  // One band colour per expiry, the next expiry in the other.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(doc->Pairs.GetItem(i)->GroupColour, doc->Pairs.GetItem(0)->GroupColour);
    EXPECT_EQ(doc->Pairs.GetItem(6 + i)->GroupColour, doc->Pairs.GetItem(6)->GroupColour);
  }
  EXPECT_NE(doc->Pairs.GetItem(0)->GroupColour, doc->Pairs.GetItem(6)->GroupColour);
  EXPECT_DOUBLE_EQ(doc->Row.Last, kFixturePrice);
  EXPECT_DOUBLE_EQ(doc->Row.Bid, 102.4);
  EXPECT_EQ(doc->Strategy->OwnAsset, doc->Asset.get());
}

TEST_F(OptionPositionsTest, EntriesAddChangeAndRemoveLogTransactions) {
  LoadBhp();
  const std::int32_t id =
      doc->AddPositionEntry(-3, pekCall, kNoEntryTransID, true, 0, 1.20, 100, Expiry(kNearDays));
  EXPECT_LE(id, -10);  // a temporary id
  ASSERT_EQ(doc->Strategy->StoredTransactions->Count(), 1);
  TTransBase* t = doc->Strategy->StoredTransactions->GetItem(0);
  EXPECT_EQ(t->GetTransType(), ttSell);
  EXPECT_DOUBLE_EQ(t->GetFillQuantity(), 300);
  EXPECT_DOUBLE_EQ(t->GetFillPrice(), 1.20);
  EXPECT_TRUE(t->GetLocked());
  EXPECT_EQ(t->GetSymbolCode(), "C100-12");
  EXPECT_EQ(t->GetTransID(), id);

  doc->RebuildPositions();
  TOptionPairItem& p = Pair(100, kNearDays);
  EXPECT_TRUE(p.HasCallPosition);
  EXPECT_EQ(p.CallEntryAmount, -3);
  EXPECT_EQ(p.CallNetQuantity, -300);
  EXPECT_EQ(p.CallEntryCount, 1);
  EXPECT_EQ(p.CallTransID, id);
  EXPECT_FALSE(p.HasPutPosition);

  // A stock entry and a second call entry on the same pair.
  doc->AddPositionEntry(500, pekStock, kNoEntryTransID, true, 0, 102.0, 0, 0);
  doc->AddPositionEntry(5, pekCall, kNoEntryTransID, true, 0, 1.50, 100, Expiry(kNearDays));
  doc->RebuildPositions();
  EXPECT_EQ(p.CallEntryCount, 2);
  EXPECT_EQ(p.CallNetQuantity, 200);
  EXPECT_EQ(doc->Row.StockNetQuantity, 500);
  EXPECT_EQ(doc->Row.StockEntryCount, 1);

  // Amount 0 with the id removes that one entry.
  EXPECT_EQ(doc->AddPositionEntry(0, pekCall, id, false, 0, 0, 100, Expiry(kNearDays)), kNoEntryTransID);
  doc->RebuildPositions();
  EXPECT_EQ(p.CallEntryCount, 1);
  EXPECT_EQ(p.CallNetQuantity, 500);
  EXPECT_EQ(doc->Strategy->StoredTransactions->IndexOfTransID(id), -1);

  // An option the chain does not have adds nothing and asks for data.
  EXPECT_EQ(doc->AddPositionEntry(1, pekPut, kNoEntryTransID, true, 0, 1, 101, Expiry(kNearDays)), kNoEntryTransID);
  EXPECT_EQ(doc->Strategy->StoredTransactions->Count(), 2);
  EXPECT_EQ(requested, std::vector<std::string>{"BHP"});
}

TEST_F(OptionPositionsTest, PairVolatilitiesTurnManualOnAndClearingNeverTurnsItOff) {
  LoadBhp();
  TOptionModelSettings s = doc->Asset->ModelSettings;
  s.ManualVolatility = false;
  s.VolatilityType = vtImplied;
  doc->ApplyModelSettings(s);
  Pair(105, kFarDays).PairVolatility = 0.25;
  doc->ApplyPairVolatilities();
  ASSERT_EQ(doc->Asset->ManualVolatilities.size(), 1u);
  EXPECT_DOUBLE_EQ(doc->Asset->ManualVolatilities[0].Volatility, 0.25);
  EXPECT_DOUBLE_EQ(doc->Asset->ManualVolatilities[0].Strike, 105);
  EXPECT_TRUE(doc->Asset->ModelSettings.ManualVolatility);
  EXPECT_EQ(doc->Asset->ModelSettings.VolatilityType, vtImplied);
  EXPECT_TRUE(doc->Strategy->ModelSettings.ManualVolatility);
  Pair(105, kFarDays).PairVolatility = -1;
  doc->ApplyPairVolatilities();
  EXPECT_TRUE(doc->Asset->ManualVolatilities.empty());
  EXPECT_TRUE(doc->Asset->ModelSettings.ManualVolatility);
}

TEST_F(OptionPositionsTest, ReloadKeepsVolatilitiesOfTheSameCallAndNeedsEveryLegsTwin) {
  LoadBhp();
  Pair(95, kNearDays).PairVolatility = 0.3;
  doc->AddPositionEntry(2, pekPut, kNoEntryTransID, true, 0, 1.1, 110, Expiry(kFarDays));
  doc->Load(bhp, "");
  EXPECT_DOUBLE_EQ(Pair(95, kNearDays).PairVolatility, 0.3);
  EXPECT_EQ(Pair(110, kFarDays).PutNetQuantity, 200);
  // The new chain lacks the leg's put: the old chain stays.
  missing = "P110-40";
  TUnderlyingAsset* before = doc->Asset.get();
  EXPECT_EQ(Message([&] { doc->Load(bhp, ""); }), "Twin option is not found!");
  EXPECT_EQ(doc->Asset.get(), before);
  EXPECT_EQ(doc->Strategy->OwnAsset, before);
}

// The document of the hand fixture below.
void FillFixtureDocument(TOptionPositionsDocument& doc, FakeRiskGraph& graph) {
  graph.SetProfitOnX(true);
  graph.SetNaturalIV(true);
  for (int i = 0; i < kRiskGraphLineCount; ++i)
    graph.SetLine(i, {255, 2, i, 10 * i, 0, i < 3});
  TColumnStyle header;
  header.Colour = 12632256;
  header.Font.Name = "Tahoma";
  header.Font.Color = 0;
  TFilerFont font;
  font.Name = "Tahoma";
  font.Color = 0;
  doc.BuildColumnStyles({2}, header, font);
  doc.Row.CustomLast = 45.37;
  doc.AddPositionEntry(-3, pekCall, kNoEntryTransID, true, 45000, 1.20, 100, CrosstabAsset::Day() + kNearDays);
  doc.AddPositionEntry(1, pekPut, kNoEntryTransID, true, 45000, 0, 90, CrosstabAsset::Day() + kNearDays);
  doc.Pairs.Find(105, CrosstabAsset::Day() + kFarDays)->PairVolatility = 0.25;
  TOptionModelSettings m;
  m.ImpliedVolatilityType = ivBid;
  m.ImpliedAverageType = iaCallAll;
  m.PricingModel = pmBinomial;
  m.PricingStyle = psAmerican;
  m.VolatilityType = vtImpliedSkew;
  m.Steps = 200;
  m.DividendType = dtSpecified;
  m.CascadeVolatility = false;
  m.ManualVolatility = true;
  doc.ApplyModelSettings(m);
}

std::string FixtureBytes() {
  const int near = CrosstabAsset::Day() + kNearDays, far = CrosstabAsset::Day() + kFarDays;
  FilerBytes b("Option Positions", 1.0);
  b.Begin("Header").Str("Description", "BHP Group").Str("Exchange", "ASX").Str("Instrument", "Stock");
  b.SmallInt("Occurrence", 1).Str("Symbol", "BHP").Str("ExportDir", "").Float("CustomLast", 45.37);
  b.Float("AnalysisDate", 0).End();
  b.Begin("OptionModel").SmallInt("ImpliedVolatilityType", 2).SmallInt("ImpliedAverageType", 2);
  b.SmallInt("PricingModel", 1).SmallInt("PricingStyle", 1).SmallInt("VolatilityType", 3).SmallInt("Steps", 200);
  b.SmallInt("DividendType", 1).Bool("CascadeVolatility", false).Bool("ManualVolatility", true).End();
  b.Begin("RiskGraphPropsItem").Bool("ProfitOnX", true).Bool("LinesOnProfitChart", false).Bool("NaturalIV", true);
  b.End();
  for (int i = 0; i < 5; ++i) {
    b.Begin("RiskGraphLinePropsItem").SmallInt("LineNumber", i).SmallInt("CustomColor", 255);
    b.SmallInt("Weighting", 2).SmallInt("Style", i).SmallInt("DaysToExp", 10 * i).SmallInt("ForecastDate", 0);
    b.Bool("Visible", i < 3).End();
  }
  // The sale of 300 units at multiplier 100; the put bought at 0 is left out.
  b.Begin("PositionLogItem").SmallInt("Kind", 1).SmallInt("ExpiryDate", near).Float("StrikePrice", 100);
  b.SmallInt("Amount", -3).Float("Price", 1.2).Float("DateTime", 45000).End();
  b.Begin("ColumnItem").Str("Name", "ColOptionType").SmallInt("Index", 0).Bool("Visible", true);
  b.SmallInt("Width", 90).End();
  b.Begin("ColumnItem").Str("Name", "ColCallBid").SmallInt("Index", 1).Bool("Visible", true).SmallInt("Width", 60);
  b.End();
  b.Begin("ColumnItem2").Str("Name", "ColStockPos").SmallInt("Index", 0).Bool("Visible", true);
  b.SmallInt("Width", 70).End();
  b.Begin("VolatilityItem").Float("cpVolatility", 0.25).Float("ExpiryDate", far).Float("StrikePrice", 105).End();
  b.Begin("ColumnStyleItem").SmallInt("ColumnIndex", 0);
  b.SmallInt("Header.BackGroundColor", 12632256).Str("Header.Font.Name", "Tahoma").SmallInt("Header.Font.Size", 8);
  b.SmallInt("Header.Font.Color", 0);
  b.SmallInt("Group1.BackGroundColor", 15460841).Str("Group1.Font.Name", "Tahoma").SmallInt("Group1.Font.Size", 8);
  b.SmallInt("Group1.Font.Color", 0);
  b.SmallInt("Group2.BackGroundColor", 16382199).Str("Group2.Font.Name", "Tahoma").SmallInt("Group2.Font.Size", 8);
  b.SmallInt("Group2.Font.Color", 0).SmallInt("DecimalPlaces", 2).End();
  return b.Done();
}

TEST_F(OptionPositionsTest, DocumentIsWrittenAsTheHandFixtureAndReadBack) {
  LoadBhp();
  FillFixtureDocument(*doc, graph);
  TObjectFiler filer;
  doc->SavePositions(filer, false);
  EXPECT_EQ(filer.SaveToBytes(), FixtureBytes());

  // Read into a fresh document.
  const fs::path file = dir / "fixture.opl";
  WriteBytes(file, FixtureBytes());
  doc = std::make_unique<TOptionPositionsDocument>(dir.Path().string());
  FakeRiskGraph other;
  FakeLayout otherLayout;
  otherLayout.grids[0][1].Width = 10;
  doc->RiskGraph = &other;
  doc->Layout = &otherLayout;
  TColumnStyle header;
  doc->BuildColumnStyles({0}, header, TFilerFont());
  doc->LoadPositionsFile(file.string(), false);
  EXPECT_EQ(doc->FileName, file.string());
  EXPECT_EQ(doc->Underlying.Symbol, "BHP");
  EXPECT_DOUBLE_EQ(doc->Row.CustomLast, 45.37);
  ASSERT_EQ(doc->Strategy->StoredTransactions->Count(), 1);
  TTransBase* t = doc->Strategy->StoredTransactions->GetItem(0);
  EXPECT_EQ(t->GetTransType(), ttSell);
  EXPECT_DOUBLE_EQ(t->GetFillQuantity(), 300);
  EXPECT_DOUBLE_EQ(t->GetFillDate(), 45000);
  EXPECT_EQ(Pair(90, kNearDays).HasPutPosition, false);
  EXPECT_DOUBLE_EQ(Pair(105, kFarDays).PairVolatility, 0.25);
  EXPECT_EQ(doc->Asset->ModelSettings.PricingStyle, psAmerican);
  EXPECT_EQ(doc->Asset->ModelSettings.Steps, 200);
  EXPECT_TRUE(other.ProfitOnX());
  EXPECT_FALSE(other.LinesOnProfitChart());
  EXPECT_TRUE(other.NaturalIV());
  for (int i = 0; i < kRiskGraphLineCount; ++i) EXPECT_EQ(other.Line(i), graph.Line(i)) << i;
  EXPECT_EQ(other.syncs, std::vector<int>{0});
  EXPECT_EQ(otherLayout.grids[0][1].Width, 60);
  EXPECT_EQ(doc->ColumnStyles.GetItem(0)->DecimalPlaces, 2);
  EXPECT_EQ(doc->ColumnStyles.GetItem(0)->GetDisplayFormat(), "0.00");
  EXPECT_EQ(doc->ColumnStyles.GetItem(0)->HeaderStyle.Font.Name, "Tahoma");
  // And written again, the same bytes.
  TObjectFiler again;
  doc->SavePositions(again, false);
  EXPECT_EQ(again.SaveToBytes(), FixtureBytes());
}

TEST_F(OptionPositionsTest, LoadErrorsNameWhatIsWrong) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  auto objects = [](std::initializer_list<const char*> names, const char* type = "Option Positions") {
    FilerBytes b(type, 1.0);
    for (const char* n : names) b.Begin(n).End();
    return b.Done();
  };
  FilerBytes line("Option Positions", 1.0);
  line.Begin("Header").End().Begin("OptionModel").End();
  line.Begin("RiskGraphLinePropsItem").SmallInt("LineNumber", 5).End();
  const Case cases[] = {
      {"not a filer document", "just some text", "Invalid OPL file format - filer name is invalid!"},
      {"another file type", objects({"Header", "OptionModel"}, "Watch List"),
       "Invalid OPL file format - filer name is invalid!"},
      {"header only", objects({"Header"}), "Invalid OPL file format - not enough objects!"},
      {"model first", objects({"OptionModel", "Header"}), "Invalid OPL file format - header is invalid!"},
      {"header in lower case", objects({"header", "OptionModel"}), "Invalid OPL file format - header is invalid!"},
      {"no model", objects({"Header", "RiskGraphPropsItem"}), "Invalid OPL file format - option model is invalid!"},
      {"line five", line.Done(), "Line index 5 is incorrect! It must be between 0 and 4."},
  };
  for (const Case& c : cases) {
    const fs::path file = dir / "case.opl";
    WriteBytes(file, c.bytes);
    EXPECT_EQ(Message([&] { doc->LoadPositionsFile(file.string(), true); }), c.message) << c.name;
    EXPECT_EQ(doc->FileName, file.string()) << c.name;
  }
  const std::string gone = (dir / "gone.opl").string();
  EXPECT_EQ(Message([&] { doc->LoadPositionsFile(gone, false); }), "File \"" + gone + "\" not found!");
}

TEST_F(OptionPositionsTest, OlderManualVolatilityTypeOpensAsSkewWithManualOn) {
  LoadBhp();
  FilerBytes b("Option Positions", 1.0);
  b.Begin("Header").End().Begin("OptionModel").SmallInt("VolatilityType", 4).Bool("ManualVolatility", false).End();
  TObjectFiler filer;
  filer.LoadFromBytes(b.Done());
  doc->LoadPositions(filer, true);
  EXPECT_EQ(doc->Asset->ModelSettings.VolatilityType, vtImpliedSkew);
  EXPECT_TRUE(doc->Asset->ModelSettings.ManualVolatility);
}

TEST_F(OptionPositionsTest, DefaultsComeFromTheFileOrTheFactoryImageAndResetAsks) {
  LoadBhp();
  doc->BuildColumnStyles({2, 0}, TColumnStyle(), TFilerFont());
  doc->SaveFactoryDefaults();
  doc->AddPositionEntry(1, pekCall, kNoEntryTransID, true, 0, 1.5, 95, Expiry(kNearDays));
  Pair(95, kNearDays).PairVolatility = 0.4;
  doc->ColumnStyles.GetItem(0)->SetDecimalPlaces(4);
  // No "Default.stn": the designed settings, positions untouched.
  doc->LoadDefaultSettings();
  EXPECT_EQ(doc->ColumnStyles.GetItem(0)->DecimalPlaces, 2);
  EXPECT_EQ(doc->Strategy->StoredTransactions->Count(), 1);
  EXPECT_DOUBLE_EQ(Pair(95, kNearDays).PairVolatility, 0.4);
  EXPECT_EQ(doc->Underlying.Symbol, "BHP");
  EXPECT_TRUE(doc->FileName.empty());

  // The folder is not made for the defaults: the write error comes through.
  EXPECT_THROW(doc->SaveDefaultSettings(), std::exception);
  fs::create_directories(doc->PositionsFolder());
  doc->ColumnStyles.GetItem(0)->SetDecimalPlaces(3);
  doc->SaveDefaultSettings();
  doc->ColumnStyles.GetItem(0)->SetDecimalPlaces(1);
  doc->LoadDefaultSettings();
  EXPECT_EQ(doc->ColumnStyles.GetItem(0)->DecimalPlaces, 3);
  EXPECT_EQ(doc->FileName, doc->DefaultSettingsPath());
  EXPECT_EQ(doc->Strategy->StoredTransactions->Count(), 1);

  std::vector<std::string> asked;
  doc->Hooks.ConfirmOkCancel = [&](const std::string& text) {
    asked.push_back(text);
    return false;
  };
  EXPECT_FALSE(doc->ResetDefaultSettings());
  EXPECT_TRUE(fs::exists(doc->DefaultSettingsPath()));
  EXPECT_EQ(doc->ColumnStyles.GetItem(0)->DecimalPlaces, 3);
  doc->Hooks.ConfirmOkCancel = [&](const std::string& text) {
    asked.push_back(text);
    return true;
  };
  EXPECT_TRUE(doc->ResetDefaultSettings());
  EXPECT_FALSE(fs::exists(doc->DefaultSettingsPath()));
  EXPECT_EQ(doc->ColumnStyles.GetItem(0)->DecimalPlaces, 2);
  EXPECT_EQ(asked, std::vector<std::string>(2, "Default settings will be set to their original values."));
}

TEST_F(OptionPositionsTest, SavingListsTheTenMostRecentFiles) {
  LoadBhp();
  doc->Modified = true;
  std::vector<std::string> saved;
  for (int i = 0; i < 11; ++i) {
    saved.push_back((dir / ("p" + std::to_string(i) + ".opl")).string());
    doc->SavePositionsFile(saved.back(), false);
  }
  EXPECT_FALSE(doc->Modified);
  const std::vector<std::string> recent = RecentPositionsFiles(dir.Path().string());
  ASSERT_EQ(recent.size(), 10u);
  EXPECT_EQ(recent.front(), saved.back());
  EXPECT_EQ(recent.back(), saved[1]);
  EXPECT_TRUE(fs::exists(dir / "Option positions.rfl"));
  // Settings only: not listed.
  doc->SavePositionsFile((dir / "settings.stn").string(), true);
  EXPECT_EQ(RecentPositionsFiles(dir.Path().string()).front(), saved.back());
}

TEST_F(OptionPositionsTest, TruncatedAndGarbledFilesFailWithTheirTexts) {
  LoadBhp();
  FillFixtureDocument(*doc, graph);
  // Priced by Black-Scholes so that the many loads stay quick.
  doc->ApplyModelSettings(TOptionModelSettings());
  TObjectFiler filer;
  doc->SavePositions(filer, false);
  const std::string whole = filer.SaveToBytes();
  const fs::path file = dir / "broken.opl";
  for (std::size_t cut = 0; cut < whole.size(); cut += 29) {
    WriteBytes(file, whole.substr(0, cut));
    TOptionPositionsDocument fresh(dir.Path().string());
    try {
      fresh.LoadPositionsFile(file.string(), false);
    } catch (const std::exception& e) {
      EXPECT_FALSE(std::string(e.what()).empty()) << cut;
    }
  }
  std::string garbled = whole;
  for (std::size_t i = 20; i < garbled.size(); i += 13) garbled[i] = static_cast<char>(garbled[i] ^ 0x5A);
  WriteBytes(file, garbled);
  TOptionPositionsDocument fresh(dir.Path().string());
  EXPECT_NO_FATAL_FAILURE({
    try {
      fresh.LoadPositionsFile(file.string(), false);
    } catch (const std::exception&) {
    }
  });
}

}  // namespace
}  // namespace mivo::test
