// The reply readers on fixture replies: the symbol search, combinations,
// classifications, interest rates, cross rates and the start-page items.
#include <gtest/gtest.h>

#include <fstream>

#include "core/MivoUtils.h"
#include "online/ReferenceDataThreads.h"
#include "online/StartPageItemsThread.h"
#include "online/SymbolSearchThread.h"
#include "tests/online/OnlineFixture.h"

using namespace mivo;
using namespace mivo::test;

namespace {

class ReadersTest : public OnlineFixture {
protected:
  void TearDown() override {
    FreeScanableCombinations();
    SetInterestRateSink(nullptr);
    OnlineFixture::TearDown();
  }
};

struct TSearch {
  TFutureListEx futures;
  TSymbolListEx securities, providers;
  TSymbolClassificationList classifications;
  bool failed = true;
};

void Search(TSearch& out, const std::string& reply, bool withClassifications = true, bool terminate = false) {
  TMivoSymbolSearchThread t;
  t.FuturesList = &out.futures;
  t.SecurityList = &out.securities;
  t.ProviderList = &out.providers;
  if (withClassifications) t.Classifications = &out.classifications;
  if (terminate) t.Terminate();
  t.ProcessReply(reply);
  out.failed = t.Failed;
}

class TRecordingSink : public IInterestRateSink {
public:
  void StoreCurve(const std::string& code, const std::string& name, std::int32_t id, const TBondRate& c) override {
    Curves.push_back({code, name, id, c});
  }
  void StoreTermFlags(const std::string& code, const std::string& name, std::int32_t id, const TBondRate& c) override {
    Flags.push_back({code, name, id, c});
  }
  struct TCall {
    std::string Code, Name;
    std::int32_t Id;
    TBondRate Curve;
  };
  std::vector<TCall> Curves, Flags;
};

std::string Terms(const TBondRate& c) {
  std::string s;
  for (const auto& p : c.Terms) s += p.Name + "=" + FloatToStr(p.Value) + (p.IsReal ? "*" : "") + " ";
  return s;
}

}  // namespace

TEST_F(ReadersTest, SymbolSearchWalk) {
  TSearch s;
  Search(s, ReadFileBytes(SourceDir() / "tests/online/data/SymbolSearchReply.xml"));
  EXPECT_FALSE(s.failed);

  // Kept: the stock and three options; dropped: "x", a bad occurrence.
  ASSERT_EQ(s.securities.Count(), 4);
  const TSymbolDataEx* bhp = s.securities.GetItem(0);
  EXPECT_EQ(bhp->Symbol, "BHP");
  EXPECT_EQ(bhp->Exchange, "ASX");
  EXPECT_EQ(bhp->Occurrence, 1);
  EXPECT_EQ(bhp->Instrument, "Stock");
  EXPECT_EQ(bhp->Description, "BHP Group");
  EXPECT_EQ(bhp->Class, "Materials");
  EXPECT_EQ(bhp->SubClass, "Mining");
  EXPECT_EQ(bhp->ShortDesc, "BHP");
  EXPECT_EQ(bhp->AbbDesc, "BHP Grp");
  EXPECT_EQ(bhp->ClassId, 12);
  EXPECT_EQ(bhp->SecurityType, 2);
  EXPECT_EQ(bhp->Multiplier, 0);  // "NAN"
  EXPECT_EQ(bhp->Strike, 0);      // empty
  EXPECT_EQ(bhp->FirstActive, EncodeDate(2000, 1, 3));
  EXPECT_EQ(bhp->LastActive, 0);
  EXPECT_EQ(bhp->RootCode, "B");
  EXPECT_EQ(bhp->ExerciseType, "A");

  // Options: occurrence from the expiry, texts rebuilt; two expiries of one root are two securities.
  const TSymbolDataEx* o1 = s.securities.GetItem(1);
  const TSymbolDataEx* o2 = s.securities.GetItem(2);
  const TSymbolDataEx* xjo = s.securities.GetItem(3);
  const TDateTime june = EncodeDate(2024, 6, 20), sept = EncodeDate(2024, 9, 19), dec = EncodeDate(2024, 12, 19);
  EXPECT_EQ(o1->ExpiryDate, june);
  EXPECT_EQ(o1->Occurrence, DayNumber(june));
  EXPECT_EQ(o2->Occurrence, DayNumber(sept));  // from "sdt"
  EXPECT_NE(o1->Occurrence, o2->Occurrence);
  EXPECT_EQ(o1->RootSymbol, "BHP;ASX;1;Stock");
  EXPECT_EQ(o1->ShortDesc, FormatOptionCode(true, false, june, 45.5));
  EXPECT_EQ(o1->AbbDesc, FormatShortOptionName(true, false, june, 45.5));
  EXPECT_EQ(o1->Description, FormatOptionDescription(true, false, june, 45.5));
  EXPECT_EQ(o2->Description, FormatOptionDescription(false, false, sept, 45.5));  // type 91: a put
  EXPECT_EQ(xjo->Description, FormatOptionDescription(true, true, dec, 7800));  // index root: points
  EXPECT_EQ(xjo->ShortDesc, FormatOptionCode(true, true, dec, 7800));

  // A provider record stays whatever its error text.
  ASSERT_EQ(s.providers.Count(), 1);
  EXPECT_EQ(s.providers.GetItem(0)->Symbol, "PRV");
  EXPECT_EQ(s.providers.GetItem(0)->ProviderName, "Orvalis");
  EXPECT_EQ(s.providers.GetItem(0)->ProviderSymbol, "PRV.N");

  // Futures roots: one kept; a security tag, a bad month flag and "x" drop the others.
  ASSERT_EQ(s.futures.Count(), 1);
  const TFutureDataEx* spi = s.futures.GetItem(0);
  EXPECT_EQ(spi->Symbol, "SPI");
  EXPECT_EQ(spi->Exchange, "SFE");
  EXPECT_EQ(spi->Occurrence, 1);
  EXPECT_EQ(spi->Description, "SPI 200");
  EXPECT_EQ(spi->Class, "Index");
  EXPECT_EQ(spi->ExpiryCalculation, "third Thursday");
  EXPECT_EQ(spi->BusinessDayOffset, "-1");
  EXPECT_EQ(spi->DayOffset, "2");
  EXPECT_EQ(spi->DayOfMonth, "15");
  EXPECT_EQ(spi->DayOfWeek, "5");
  EXPECT_EQ(spi->Group, "Equity");
  EXPECT_EQ(spi->MinFluctuation, "1");
  EXPECT_EQ(spi->MinFluctuationValue, "25");
  EXPECT_EQ(spi->MinFluctuationCurrency, "AUD");
  EXPECT_EQ(spi->MonthOffset, "0");
  EXPECT_EQ(spi->WeekdayOccurrence, "3");
  EXPECT_EQ(spi->OptionExpiry, "-1");
  EXPECT_EQ(spi->Units, "25");
  const bool months[12] = {false, false, true, false, false, true, false, false, true, false, false, true};
  for (int m = 0; m < 12; ++m) EXPECT_EQ(spi->Months[m], months[m]) << "month " << m + 1;

  // Classifications, any case of "scl".
  ASSERT_EQ(s.classifications.Count(), 2);
  const TSymbolClassification* c = s.classifications.GetItem(0);
  EXPECT_EQ(c->ClassId, 5);
  EXPECT_EQ(c->SymbolId, 100);
  EXPECT_EQ(c->ExchangeId, -1);  // not a number
  EXPECT_EQ(c->Occurrence, 1);
  EXPECT_EQ(c->ClassTypeId, 2);
  EXPECT_EQ(c->UpdatedTS, EncodeDate(2024, 1, 1));
  EXPECT_EQ(c->Symbol, "BHP");
  EXPECT_EQ(c->ClassType, "GICS");
  EXPECT_EQ(c->Country, "Australia");
  EXPECT_EQ(c->ExchangeCode, "ASX");
  EXPECT_EQ(c->Instrument, "Stock");  // "Equity" is kept as "Stock"
  EXPECT_EQ(s.classifications.GetItem(1)->Instrument, "Future");
}

TEST_F(ReadersTest, SymbolSearchEdges) {
  const std::string reply = ReadFileBytes(SourceDir() / "tests/online/data/SymbolSearchReply.xml");
  TSearch none;
  Search(none, reply, false);  // without a classification list the "scl" parts are passed over
  EXPECT_FALSE(none.failed);
  EXPECT_EQ(none.securities.Count(), 4);
  EXPECT_EQ(none.classifications.Count(), 0);

  TSearch stopped;
  Search(stopped, reply, true, true);
  EXPECT_TRUE(stopped.failed);
  EXPECT_EQ(stopped.securities.Count(), 0);

  TSearch empty;
  Search(empty, "");
  EXPECT_TRUE(empty.failed);

  // A required list missing: nothing read.
  TMivoSymbolSearchThread t;
  TSymbolListEx list;
  t.SecurityList = &list;
  t.ProcessReply(reply);
  EXPECT_TRUE(t.Failed);
  EXPECT_EQ(list.Count(), 0);

  // A truncated reply keeps what was read before the break and fails.
  TSearch cut;
  Search(cut, reply.substr(0, reply.find("<r><s>BHPO2")) + "<r><s>BH");
  EXPECT_TRUE(cut.failed);
  EXPECT_EQ(cut.securities.Count(), 2);

  // Every record met with "x" set is dropped, even when every field is good.
  TSearch dropped;
  Search(dropped, "<a><r><s>A</s><e>B</e><u>1</u><inst>Stock</inst><x>gone</x></r></a>");
  EXPECT_FALSE(dropped.failed);
  EXPECT_EQ(dropped.securities.Count(), 0);
  EXPECT_EQ(TMivoSymbolSearchThread::MakeRequest("<C/>", "<S2/>"),
            "<?xml version=|1.0| standalone=|yes| ?><ScanParams><S1><C/></S1><S2/></ScanParams>");
}

TEST_F(ReadersTest, CombinationsAreSavedAndLoadedOnce) {
  EXPECT_EQ(GetScanableCombinations(), nullptr);  // no file yet, asked again later
  struct Case {
    const char* reply;
    std::vector<std::string> names;
    const char* file;
  } cases[] = {{"ASX Stocks|NYSE Options|LSE Futures", {"ASX Stocks", "NYSE Options", "LSE Futures"},
                "ASX Stocks\r\nNYSE Options\r\nLSE Futures\r\n"},
               {"a||b|", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
               {"", {}, ""}};
  for (const auto& c : cases) {
    TMivoCombinationsThread t;
    EXPECT_FALSE(t.Compressed);
    EXPECT_TRUE(t.RequestXML.empty());
    t.ProcessReply(c.reply);
    EXPECT_TRUE(t.Failed);  // users read the saved file
    EXPECT_EQ(t.Combinations, c.names) << c.reply;
    EXPECT_EQ(ReadFileBytes(dir / "ScanableCombinations.dat"), c.file) << c.reply;
  }
  TMivoCombinationsThread t;
  t.ProcessReply("one|two");
  const auto* list = GetScanableCombinations();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(*list, (std::vector<std::string>{"one", "two"}));
  WriteFileBytes(dir / "ScanableCombinations.dat", "changed\r\n");
  EXPECT_EQ(GetScanableCombinations(), list);  // kept, not read again
  EXPECT_EQ(*GetScanableCombinations(), (std::vector<std::string>{"one", "two"}));
  TMivoCombinationsThread next;
  next.ProcessReply("three");  // a new download forgets the kept list
  EXPECT_EQ(*GetScanableCombinations(), std::vector<std::string>{"three"});
}

TEST_F(ReadersTest, ClassificationsAreStoredOnlyWhenTheReplyHasSome) {
  {
    TMivoClassificationsThread t;
    EXPECT_EQ(t.RequestXML, "FromDate=0");
    EXPECT_EQ(t.AccountName, "acct");
  }
  symbolsDb.Stamps["CLASSIFICATIONS"] = EncodeDate(2024, 3, 5);
  TMivoClassificationsThread t;
  EXPECT_EQ(t.RequestXML, "FromDate=20240305");
  t.SetFromDate(0);
  EXPECT_EQ(t.RequestXML, "FromDate=0");

  t.ProcessReply("<c><x/></c>");
  EXPECT_FALSE(t.Failed);
  EXPECT_EQ(symbolsDb.SaveClassCodesCalls, 0);  // an empty reply changes nothing
  EXPECT_EQ(symbolsDb.Stamps["CLASSIFICATIONS"], EncodeDate(2024, 3, 5));

  t.ProcessReply("<c><r CID=\"10\" CPRNT=\"0\" CT=\"3\" L=\"1\" CDC=\"10\" CN=\"Energy\" CLN=\"GICS\" LVLN=\"Sector\"/>"
                 "<r cid=\"11\" cprnt=\"10\" ct=\"x\" l=\"2\" cn=\"Oil\"></r><R CID=\"99\"/></c>");
  EXPECT_FALSE(t.Failed);
  ASSERT_EQ(symbolsDb.SaveClassCodesCalls, 1);
  ASSERT_EQ(symbolsDb.ClassCodes.size(), 2u);  // "R" is not "r"
  const auto& a = symbolsDb.ClassCodes[0];
  EXPECT_EQ(a.Id, 10);
  EXPECT_EQ(a.ParentId, 0);
  EXPECT_EQ(a.ClassTypeId, 3);
  EXPECT_EQ(a.Level, 1);
  EXPECT_EQ(a.ClassCode, "10");
  EXPECT_EQ(a.CodeName, "Energy");
  EXPECT_EQ(a.ClassType, "GICS");
  EXPECT_EQ(a.LevelName, "Sector");
  EXPECT_EQ(symbolsDb.ClassCodes[1].ParentId, 10);
  EXPECT_EQ(symbolsDb.ClassCodes[1].ClassTypeId, -1);
  EXPECT_EQ(symbolsDb.Stamps["CLASSIFICATIONS"], Today());

  TMivoClassificationsThread cut;
  cut.ProcessReply("<c><r CID=\"12\"/><r CID=");  // cut: nothing stored
  EXPECT_TRUE(cut.Failed);
  EXPECT_EQ(symbolsDb.SaveClassCodesCalls, 1);
}

TEST_F(ReadersTest, InterestRateCurvesAndTermFlags) {
  TRecordingSink sink;
  SetInterestRateSink(&sink);
  TMivoInterestRatesThread t;
  EXPECT_EQ(t.RequestXML, "DataDate=0");
  t.ProcessReply(
      "<rates>"
      "<rr CountryCode=\"AU\" M3R=\"1\"/>"  // before any curve: no term to flag
      "<r CountryCode=\"AU\" countryname=\"Australia\" CountryId=\"61\" d=\"20240315\" Y1=\"4.25\" M3=\"4.1\""
      " Z1=\"NAN\" D5=\"4.0\" X9=\"7\"/>"
      "<rr CountryCode=\"AU\" Y1R=\"1\" M3R=\"0\" Y5R=\"1\"/>"
      "<r CountryCode=\"NZ\" CountryName=\"New Zealand\" CountryId=\"64\" M6=\"5.5\"/>"
      "</rates>");
  EXPECT_FALSE(t.Failed);
  ASSERT_EQ(sink.Curves.size(), 2u);
  ASSERT_EQ(sink.Flags.size(), 2u);
  EXPECT_EQ(Terms(sink.Flags[0].Curve), "");
  const auto& au = sink.Curves[0];
  EXPECT_EQ(au.Code, "AU");
  EXPECT_EQ(au.Name, "Australia");
  EXPECT_EQ(au.Id, 61);
  EXPECT_EQ(au.Curve.Name, "MIVO");
  EXPECT_EQ(au.Curve.DataDate, DayNumber(EncodeDate(2024, 3, 15)));
  EXPECT_EQ(Terms(au.Curve), "M3=4.1 Y1=4.25 Z1=0 D5=4 ");  // by length of term (D5 is 15 years); unknown names ignored
  EXPECT_EQ(Terms(sink.Flags[1].Curve), "M3=4.1 Y1=4.25* Z1=0 D5=4 ");
  EXPECT_EQ(sink.Curves[1].Curve.DataDate, 0);  // no "d"
  EXPECT_EQ(Terms(sink.Curves[1].Curve), "M6=5.5 ");

  // A country id that is not a number ends the walk.
  TRecordingSink other;
  SetInterestRateSink(&other);
  TMivoInterestRatesThread bad;
  EXPECT_ANY_THROW(bad.ProcessReply("<x><r CountryId=\"abc\" Y1=\"1\"/><r CountryId=\"1\"/></x>"));
  EXPECT_TRUE(bad.Failed);
  EXPECT_TRUE(other.Curves.empty());
}

TEST_F(ReadersTest, TheDefaultRateSinkAddsCountriesAndCurves) {
  TMivoInterestRatesThread t;
  t.ProcessReply("<x><r CountryCode=\"au\" CountryName=\"Australia\" CountryId=\"61\" d=\"20240315\" Y1=\"4.25\"/>"
                 "<r CountryCode=\"US\" CountryName=\"United States\" CountryId=\"1\" Y2=\"3.5\"/>"
                 "<rr CountryCode=\"US\" CountryName=\"United States\" Y2R=\"1\"/></x>");
  EXPECT_FALSE(t.Failed);
  EXPECT_EQ(symbolsDb.AddedCountries, std::vector<std::string>{"1;US;United States"});  // AU was known
  TBondRateListList* lists = symbolsDb.GetBondRates();
  ASSERT_EQ(lists->Count(), 2);
  TBondRate* us = lists->GetCurveList(1)->FindCurve("MIVO");
  ASSERT_NE(us, nullptr);
  EXPECT_EQ(Terms(*us), "Y2=3.5* ");
  EXPECT_EQ(lists->GetCurveList(1)->GetCurve(0)->Name, "User Defined");
}

TEST_F(ReadersTest, CrossRatesStoreCompleteElementsOnly) {
  TMivoCrossRatesThread t;
  t.ProcessReply("<x>"
                 "<r d=\"20240102\" BaseCurrency=\"AUD\" CrossCurrency=\"USD\" CrossRate=\"0.6812\"/>"
                 "<r D=\"20240102\" basecurrency=\"USD\" crosscurrency=\"EUR\" crossrate=\"0.91\"></r>"
                 "<r d=\"20240102\" BaseCurrency=\"AUD\" CrossCurrency=\"GBP\" CrossRate=\"0\"/>"
                 "<r d=\"20240102\" BaseCurrency=\"AUD\" CrossRate=\"0.5\"/>"
                 "<r BaseCurrency=\"AUD\" CrossCurrency=\"JPY\" CrossRate=\"97\"/>"
                 "<r d=\"20241302\" BaseCurrency=\"AUD\" CrossCurrency=\"NZD\" CrossRate=\"1.1\"/>"
                 "<r d=\"20240102\" BaseCurrency=\"AUD\" CrossCurrency=\"CAD\" CrossRate=\"NAN\"/>"
                 "</x>");
  EXPECT_FALSE(t.Failed);
  ASSERT_EQ(mainDb.CrossRates.size(), 2u);
  EXPECT_EQ(mainDb.CrossRates[0].Base, "AUD");
  EXPECT_EQ(mainDb.CrossRates[0].Cross, "USD");
  EXPECT_DOUBLE_EQ(mainDb.CrossRates[0].Rate, 0.6812);
  EXPECT_EQ(mainDb.CrossRates[0].Date, EncodeDate(2024, 1, 2));
  EXPECT_EQ(mainDb.CrossRates[1].Cross, "EUR");
}

TEST_F(ReadersTest, CrossRatesThroughTheServerAreStoredOnTheMainThread) {
  server.Handle("/scripts/MivoDataUpdateWebSrvP.dll/crossrates", [](const THttpTestRequest&) {
    return Zipped("<x><r d=\"20240102\" BaseCurrency=\"AUD\" CrossCurrency=\"USD\" CrossRate=\"0.68\"/></x>");
  });
  auto* t = new TMivoCrossRatesThread;
  const TOutcome out = RunWorker<TMivoCrossRatesThread>(t);
  EXPECT_FALSE(out.Failed);
  ASSERT_EQ(mainDb.CrossRates.size(), 1u);  // the fake checks the thread
}
