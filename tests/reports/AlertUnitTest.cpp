// The two alert files: their layout written by hand, defaults, case of the
// object names, whole-day dates, order, and entries whose criterion is not
// registered here kept across a load and a save.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Dialogs.h"
#include "reports/AlertUnit.h"
#include "tests/scanner/TestCriterion.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

class AlertFiles : public ::testing::Test {
protected:
  void SetUp() override {
    if (!ScannerRegistry().FindItem("Chart", "Alert Test"))
      ScannerRegistry().RegisterItem("Chart", "Alert Test", CreateScannerItem<TTestCriterion>("Chart", "Alert Test"));
    alerts.FileName = (dir.Path() / kAlertListingFile).string();
    activated.FileName = (dir.Path() / kActivatedAlertsFile).string();
    previous = SetDialogHandler([this](const TDialogRequest& r) {
      messages.push_back(r.text);
      return TDialogAnswer{};
    });
  }
  void TearDown() override { SetDialogHandler(previous); }

  static std::unique_ptr<TAlert> NewAlert(const std::string& symbol, const std::string& dates, bool active = true) {
    auto a = std::make_unique<TAlert>();
    a->Symbol.Symbol = symbol;
    a->Symbol.Exchange = "ASX";
    a->Symbol.Occurrence = 1;
    a->Symbol.Instrument = "Stock";
    a->Symbol.Description = "not stored";
    a->Active = active;
    a->ScannerItem = ScannerRegistry().FindItem("Chart", "Alert Test");
    static_cast<TTestCriterion&>(*a->ScannerItem).Dates = dates;
    return a;
  }
  void WriteFiler(const TObjectFiler& filer, const std::string& path) { filer.SaveToFile(path); }

  TempDir dir;
  TAlertList alerts;
  TActivatedAlertList activated;
  std::vector<std::string> messages;
  TDialogHandler previous;
};

TEST_F(AlertFiles, AnAlertIsWrittenInTheLaidDownPropertyOrder) {
  alerts.Add(NewAlert("BHP", "1;"));
  alerts.SaveToFile();

  TObjectFiler expected;
  expected.SetFileType("");
  expected.SetVersion(0);
  TObjectFilerObject& a = *expected.GetObject("Alert");
  a.WriteString("Symbol", "BHP");
  a.WriteString("Exchange", "ASX");
  a.WriteInteger("Occurrence", 1);
  a.WriteString("Instrument", "Stock");
  a.WriteBoolean("Active", true);
  TObjectFilerObject& item = *a.GetObject("ScannerItem");
  item.WriteString("GroupName", "Chart");
  item.WriteString("ItemName", "Alert Test");
  item.WriteString("Note", "");
  item.WriteInteger("Ranking", 0);
  item.WriteString("Dates", "1;");
  item.WriteString("Symbols", "");
  EXPECT_EQ(ReadFileBytes(alerts.FileName), expected.SaveToBytes());

  activated.Add(std::make_unique<TActivatedAlert>());
  activated.GetItem(0)->SetSymbol(alerts.GetItem(0)->Symbol);
  activated.GetItem(0)->DateActivated = 39000;
  activated.GetItem(0)->ScannerItem = alerts.GetItem(0)->ScannerItem->Clone();
  activated.SaveToFile();
  TObjectFiler expectedActivated;
  TObjectFilerObject& b = *expectedActivated.GetObject("ActivatedAlert");
  b.WriteFloat("DateActivated", 39000);
  b.WriteString("Symbol", "BHP");
  b.WriteString("Exchange", "ASX");
  b.WriteInteger("Occurrence", 1);
  b.WriteString("Instrument", "Stock");
  b.GetObject("ScannerItem")->Assign(item);
  EXPECT_EQ(ReadFileBytes(activated.FileName), expectedActivated.SaveToBytes());
}

TEST_F(AlertFiles, ReadsDefaultsCaseAndWholeDays) {
  TObjectFiler filer;
  auto add = [&](const char* name) {
    filer.Objects().Add(std::make_unique<TObjectFilerObject>(name));
    return filer.Objects().GetItem(filer.Objects().Count() - 1);
  };
  TObjectFilerObject* bare = add("Alert");
  bare->WriteString("Symbol", "AAA");
  bare->GetObject("ScannerItem")->WriteString("GroupName", "Chart");
  bare->GetObject("ScannerItem")->WriteString("ItemName", "Alert Test");
  TObjectFilerObject* other = add("alert");
  other->Assign(*bare);
  other->SetName("alert");
  WriteFiler(filer, alerts.FileName);
  alerts.LoadFromFile();
  ASSERT_EQ(alerts.Count(), 1);  // "alert" is not an alert
  EXPECT_EQ(alerts.GetItem(0)->Symbol.Exchange, "ASX");
  EXPECT_EQ(alerts.GetItem(0)->Symbol.Occurrence, 1);
  EXPECT_TRUE(alerts.GetItem(0)->Active);

  alerts.Clear();
  alerts.Add(NewAlert("BBB", "*", false));
  alerts.SaveToFile();
  alerts.LoadFromFile();
  ASSERT_EQ(alerts.Count(), 1);
  EXPECT_FALSE(alerts.GetItem(0)->Active);
  EXPECT_EQ(static_cast<TTestCriterion&>(*alerts.GetItem(0)->ScannerItem).Dates, "*");

  struct Case {
    double stored, read;
  } cases[] = {{39000.0, 39000}, {39000.4, 39000}, {39000.6, 39001}};
  for (const Case& c : cases) {
    activated.Clear();
    for (int i = 0; i < 2; ++i) {
      auto a = std::make_unique<TActivatedAlert>();
      a->Symbol.Symbol = i == 0 ? "OLD" : "NEW";
      a->DateActivated = c.stored;
      a->ScannerItem = ScannerRegistry().FindItem("Chart", "Alert Test");
      activated.Insert(0, std::move(a));
    }
    activated.SaveToFile();
    activated.LoadFromFile();
    ASSERT_EQ(activated.Count(), 2);
    EXPECT_EQ(activated.GetItem(0)->Symbol.Symbol, "NEW");  // inserted at 0, first in the file
    EXPECT_EQ(activated.GetItem(0)->DateActivated, c.read) << c.stored;
  }
}

TEST_F(AlertFiles, AnEntryOfAnUnknownCategoryIsKeptAcrossLoadAndSave) {
  alerts.Add(NewAlert("AAA", "*"));
  alerts.Add(NewAlert("GONE", "*"));
  alerts.GetItem(1)->ScannerItem->GroupName = "Retired Kind";
  alerts.Add(NewAlert("CCC", "*"));
  alerts.SaveToFile();

  alerts.LoadFromFile();
  ASSERT_EQ(alerts.Count(), 2);  // not listed, not tested
  EXPECT_EQ(alerts.GetItem(0)->Symbol.Symbol, "AAA");
  EXPECT_EQ(alerts.GetItem(1)->Symbol.Symbol, "CCC");
  EXPECT_EQ(alerts.KeptCount(), 1);
  alerts.Delete(0);
  alerts.SaveToFile();

  TObjectFiler filer;
  filer.LoadFromFile(alerts.FileName);
  ASSERT_EQ(filer.Objects().Count(), 2);
  EXPECT_EQ(filer.Objects().GetItem(0)->ReadString("Symbol", ""), "CCC");
  EXPECT_EQ(filer.Objects().GetItem(1)->ReadString("Symbol", ""), "GONE");  // after the listed ones, unchanged
  EXPECT_EQ(filer.Objects().GetItem(1)->GetObject("ScannerItem")->ReadString("GroupName", ""), "Retired Kind");
  EXPECT_TRUE(messages.empty());
}

TEST_F(AlertFiles, ADamagedFileIsCopiedBeforeTheNextSave) {
  alerts.Add(NewAlert("AAA", "*"));
  alerts.Add(NewAlert("BBB", "*"));
  alerts.SaveToFile();
  std::string bytes = ReadFileBytes(alerts.FileName);
  bytes.resize(bytes.size() - 20);
  WriteFileBytes(alerts.FileName, bytes);

  alerts.LoadFromFile();
  const std::size_t loadMessages = messages.size();  // the filer's own report
  EXPECT_EQ(alerts.Count(), 1);
  alerts.SaveToFile();
  EXPECT_EQ(ReadFileBytes(alerts.FileName + ".damaged"), bytes);
  ASSERT_EQ(messages.size(), loadMessages + 1);
  EXPECT_NE(messages.back().find("A copy of it was kept as"), std::string::npos);
  alerts.SaveToFile();
  EXPECT_EQ(messages.size(), loadMessages + 1);  // said once
}

}  // namespace
}  // namespace mivo::test
