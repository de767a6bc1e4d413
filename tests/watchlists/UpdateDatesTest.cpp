// The update dates per symbol group and the request rows for the symbol
// service: which entries apply, the rows' exact text with their dates and
// classification pair, escaping of what the rows carry, and the filer form.
#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "core/ObjectFilers.h"
#include "database/SymbolsClassificationTypes.h"
#include "watchlists/UpdateDates.h"

namespace mivo::test {
namespace {

std::int32_t Day(int y, int m, int d) { return static_cast<std::int32_t>(EncodeDate(y, m, d)); }

TEST(UpdateDates, TheEarliestApplicableEntryWins) {
  TUpdateDateList dates;
  EXPECT_EQ(dates.GetUpdateDate("Australia", "ASX", "Stock"), 0);
  dates.SetUpdateDate("", "", 10, "Stock");            // the instrument alone
  dates.SetUpdateDate("Australia", "", 8, "Stock");    // its country
  dates.SetUpdateDate("Australia", "ASX", 12, "Stock");
  dates.SetUpdateDate("Australia", "", 3, "Index");    // another instrument
  dates.SetUpdateDate("New Zealand", "", 2, "Stock");  // another country
  EXPECT_EQ(dates.GetUpdateDate("Australia", "ASX", "Stock"), 8);
  EXPECT_EQ(dates.GetUpdateDate("australia", "asx", "STOCK"), 8);
  EXPECT_EQ(dates.GetUpdateDate("Canada", "TSX", "Stock"), 10);
  EXPECT_EQ(dates.GetUpdateDate("Canada", "TSX", "Future"), 0);
  // The same three texts in other letters update the entry.
  ASSERT_EQ(dates.Count(), 5);
  dates.SetUpdateDate("AUSTRALIA", "", 5, "stock");
  EXPECT_EQ(dates.Count(), 5);
  EXPECT_EQ(dates.GetItem(1)->UpdateDate, 5);
  dates.DeleteInstrument("STOCK");
  EXPECT_EQ(dates.Count(), 1);
  EXPECT_EQ(dates.GetItem(0)->Instrument, "Index");
}

TEST(UpdateDates, AreKeptThroughTheFiler) {
  TUpdateDateList dates;
  dates.SetUpdateDate("Australia", "ASX", Day(2024, 3, 4), "Stock");
  dates.SetUpdateDate("", "", 0, "Future");
  TObjectFilerObject object("UpdateDates");
  object.Objects().Add(std::make_unique<TObjectFilerObject>("Stale"));
  dates.SaveToFiler(object);
  ASSERT_EQ(object.Objects().Count(), 2);
  EXPECT_EQ(object.Objects().GetItem(0)->Name(), "UpdateDate");
  EXPECT_EQ(object.Objects().GetItem(0)->ReadString("Exchange", ""), "ASX");
  // Read back from any child name, missing values empty and 0.
  object.Objects().Add(std::make_unique<TObjectFilerObject>("Other"));
  TUpdateDateList back;
  back.LoadFromFiler(object);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.GetUpdateDate("Australia", "ASX", "Stock"), Day(2024, 3, 4));
  EXPECT_EQ(back.GetItem(2)->Country + back.GetItem(2)->Instrument, "");
  EXPECT_EQ(back.GetItem(2)->UpdateDate, 0);
}

TEST(UpdateDates, RequestRowsCarryTheDatesAndEscapeTheirValues) {
  TClassificationNode asx, asx2, nzx, odd;
  asx.Instrument = "Stock", asx.Country = "Australia", asx.Exchange = "ASX";
  asx2.Instrument = "stock", asx2.Country = "AUSTRALIA", asx2.Exchange = "asx";  // the same group
  nzx.Instrument = "Stock", nzx.Country = "New Zealand", nzx.Exchange = "NZX";
  odd.Instrument = "Stock", odd.Country = "A&B \"<x>\"", odd.Exchange = "E'1";
  TUpdateDateList dates;
  dates.SetUpdateDate("Australia", "ASX", Day(2024, 3, 4), "Stock");
  dates.SetUpdateDate("Australia", "ASX", Day(2023, 12, 31), "StockSMB_CLASS");
  EXPECT_EQ(BuildRequestRows({&asx, &asx2, &nzx}, dates, false),
            "<r co=\"Australia\" s=\"\" e=\"ASX\" inst=\"Stock\" st=\"0\" sb=\"0\" md=\"20240304\" >"
            "<r co=\"New Zealand\" s=\"\" e=\"NZX\" inst=\"Stock\" st=\"0\" sb=\"0\" md=\"0\" >");
  EXPECT_EQ(BuildRequestRows({&asx, &nzx}, dates, true),
            "<r co=\"Australia\" s=\"\" e=\"ASX\" inst=\"Stock\" st=\"0\" sb=\"0\" md=\"20240304\" scl=\"1\" "
            "cmd=\"20231231\">"
            "<r co=\"New Zealand\" s=\"\" e=\"NZX\" inst=\"Stock\" st=\"0\" sb=\"0\" md=\"0\" scl=\"1\" cmd=\"0\">");
  EXPECT_EQ(BuildRequestRows({&odd}, dates, false),
            "<r co=\"A&amp;B &quot;&lt;x&gt;&quot;\" s=\"\" e=\"E'1\" inst=\"Stock\" st=\"0\" sb=\"0\" md=\"0\" >");
  EXPECT_EQ(BuildRequestRows({}, dates, true), "");

  EXPECT_EQ(BuildSearchRow({"Stock", "Australia", "ASX"}, "BH\"P & <co>", 1, 2),
            "<r co=\"Australia\" s=\"BH&quot;P &amp; &lt;co&gt;\" e=\"ASX\" inst=\"Stock\" st=\"1\" sb=\"2\" "
            "md=\"0\"/>");
  EXPECT_EQ(BuildSearchRow({"Index"}, "", 0, 0),
            "<r co=\"\" s=\"\" e=\"\" inst=\"Index\" st=\"0\" sb=\"0\" md=\"0\"/>");
  EXPECT_EQ(BuildWarrantRow(true), "<r co=\"\" s=\"\" e=\"\" inst=\"Warrant\" st=\"0\" sb=\"0\" md=\"0\">");
  EXPECT_EQ(BuildWarrantRow(false),
            "<r co=\"Australia\" s=\"\" e=\"ASX\" inst=\"Warrant\" st=\"0\" sb=\"0\" md=\"0\"/>");
}

}  // namespace
}  // namespace mivo::test
