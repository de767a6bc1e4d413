#include "online/ReferenceDataThreads.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "core/ComUtils.h"
#include "core/GeneralUtils.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/AtomicFile.h"
#include "platform/SystemUtils.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

void OnMainThread(const std::function<void()>& call) { TMainThreadDispatcher::Instance().Synchronize(call); }

// --- scannable combinations ----------------------------------------------------

std::unique_ptr<std::vector<std::string>>& CombinationsKept() {
  static std::unique_ptr<std::vector<std::string>> list;
  return list;
}

// --- interest rates -----------------------------------------------------------------

// A received curve is merged into its country: a new curve becomes the one
// in use; flags follow by term.
class TDefaultRateSink : public IInterestRateSink {
public:
  void StoreCurve(const std::string& code, const std::string& name, std::int32_t id, const TBondRate& curve) override {
    if (!SymbolsDatabase) return;
    TCountryList* countries = GetCountries();
    if (countries && countries->IndexOfCode(code) < 0) {
      SymbolsDatabase->AddCountry(id, code, name);
      auto c = std::make_unique<TCountry>();
      c->ID = id;
      c->Code = code;
      c->Description = name;
      countries->Add(std::move(c));
    }
    TBondRateListList* lists = SymbolsDatabase->GetBondRates();
    if (lists) lists->MergeCurve(code, name, curve);
  }
  void StoreTermFlags(const std::string& code, const std::string& name, std::int32_t,
                      const TBondRate& curve) override {
    if (!SymbolsDatabase) return;
    if (TBondRateListList* lists = SymbolsDatabase->GetBondRates()) lists->SetTermFlags(name, curve, code);
  }
};

IInterestRateSink*& RateSink() {
  static TDefaultRateSink fallback;
  static IInterestRateSink* sink = &fallback;
  return sink;
}

IInterestRateSink& CurrentRateSink() { return *RateSink(); }

std::int32_t IntOrMinusOne(const std::string& v) {
  std::int64_t n = 0;
  return TryStrToInt(v, n) ? static_cast<std::int32_t>(n) : -1;
}

}  // namespace

// --- scannable combinations ------------------------------------------------------------

std::string ScanableCombinationsFile() { return (MainProgramFolder() / "ScanableCombinations.dat").string(); }

const std::vector<std::string>* GetScanableCombinations() {
  auto& kept = CombinationsKept();
  if (kept) return kept.get();
  std::ifstream in(ScanableCombinationsFile(), std::ios::binary);
  if (!in) return nullptr;
  auto list = std::make_unique<std::vector<std::string>>();
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    list->push_back(line);
  }
  kept = std::move(list);
  return kept.get();
}

void FreeScanableCombinations() { CombinationsKept().reset(); }

TMivoCombinationsThread::TMivoCombinationsThread(bool createSuspended) : TMivoThread(true) {
  Compressed = false;
  URL = ServiceURL(ServerAddress, "MivoScanWebSrvP", "/ClassTree?");
  if (!createSuspended) Resume();
}

TMivoCombinationsThread::~TMivoCombinationsThread() { StopThread(); }

void TMivoCombinationsThread::ProcessReply(const std::string& reply) {
  Combinations.clear();
  SplitToStrings(reply, '|', Combinations);
  OnMainThread([this] { SaveCombinations(); });
}

void TMivoCombinationsThread::SaveCombinations() {
  FreeScanableCombinations();
  std::string text;
  for (const auto& name : Combinations) text += name + "\r\n";
  if (!platform::WriteFileAtomically(ScanableCombinationsFile(), text, 0644))
    ErrorMessage = "Cannot write " + ScanableCombinationsFile();
}

// --- classifications ---------------------------------------------------------------------

TMivoClassificationsThread::TMivoClassificationsThread(bool createSuspended) : TMivoThread(true) {
  URL = ServiceURL(ServerAddress, "MivoDataUpdateWebSrvP", "classifications?");
  try {
    AccountName = KelvarnSettings()->GetLoginID(true);
  } catch (const std::exception&) {
  }
  UniqueID = platform::GetSystemDriveSerial();
  TDateTime last = 0;
  try {
    if (SymbolsDatabase) last = SymbolsDatabase->GetUpdateStamp("CLASSIFICATIONS");
  } catch (const std::exception&) {
    last = 0;
  }
  SetFromDate(last);
  if (!createSuspended) Resume();
}

TMivoClassificationsThread::~TMivoClassificationsThread() { StopThread(); }

void TMivoClassificationsThread::SetFromDate(TDateTime date) {
  FromDate = date;
  RequestXML = "FromDate=" + TComUtils::FormatDateOrZero("yyyymmdd", date);
}

void TMivoClassificationsThread::ProcessReply(const std::string& reply) {
  Classifications.Clear();
  platform::TXmlParser parser;
  BeginWalk(parser, reply);
  const TParserReset reset{Parser};
  while (NextPart(parser)) {
    const auto kind = parser.CurPartType();
    if ((kind != platform::ptStartTag && kind != platform::ptEmptyTag) || parser.CurName() != "r") continue;
    auto c = std::make_unique<TDownloadedClassification>();
    for (const auto& a : parser.CurAttr()) {
      if (SameText(a.Name, "CID")) c->Id = IntOrMinusOne(a.Value);
      else if (SameText(a.Name, "CPRNT")) c->ParentId = IntOrMinusOne(a.Value);
      else if (SameText(a.Name, "CT")) c->ClassTypeId = IntOrMinusOne(a.Value);
      else if (SameText(a.Name, "L")) c->Level = IntOrMinusOne(a.Value);
      else if (SameText(a.Name, "CDC")) c->ClassCode = a.Value;
      else if (SameText(a.Name, "CN")) c->CodeName = a.Value;
      else if (SameText(a.Name, "CLN")) c->ClassType = a.Value;
      else if (SameText(a.Name, "LVLN")) c->LevelName = a.Value;
    }
    Classifications.Add(std::move(c));
  }
  const bool complete = EndWalk(parser);
  if (!complete) return;  // a cut walk stores nothing
  OnMainThread([this] { StoreClassifications(); });
  Failed = false;
}

void TMivoClassificationsThread::StoreClassifications() {
  if (Classifications.Count() == 0 || !SymbolsDatabase) return;
  SymbolsDatabase->SaveClassCodes(Classifications);
  SymbolsDatabase->SetUpdateStamp("CLASSIFICATIONS", Today());
}

// --- interest rates -----------------------------------------------------------------------

const std::vector<std::string>& InterestRateTerms() {
  static const std::vector<std::string> terms = {"M3", "M6", "Y1", "Y2", "Y3", "Y4", "Y5", "Y6",
                                                 "Y7", "Y8", "Y9", "Z1", "D5", "Z2", "Z3"};
  return terms;
}

void SetInterestRateSink(IInterestRateSink* sink) {
  static TDefaultRateSink fallback;
  RateSink() = sink ? sink : &fallback;
}

TMivoInterestRatesThread::TMivoInterestRatesThread(bool createSuspended) : TMivoThread(true) {
  URL = ServiceURL(ServerAddress, "MivoDataUpdateWebSrvP", "interestrates");
  RequestXML = "DataDate=0";
  if (!createSuspended) Resume();
}

TMivoInterestRatesThread::~TMivoInterestRatesThread() { StopThread(); }

void TMivoInterestRatesThread::ProcessReply(const std::string& reply) {
  platform::TXmlParser parser;
  BeginWalk(parser, reply);
  const TParserReset reset{Parser};
  auto readCountry = [this](const platform::TXmlAttr& a) {
    if (SameText(a.Name, "CountryCode")) CountryCode = a.Value;
    else if (SameText(a.Name, "CountryName")) CountryName = a.Value;
    else if (SameText(a.Name, "CountryId")) CountryId = static_cast<std::int32_t>(StrToInt(a.Value));
    else return false;
    return true;
  };
  while (NextPart(parser)) {
    const auto kind = parser.CurPartType();
    if (kind != platform::ptStartTag && kind != platform::ptEmptyTag) continue;
    const std::string& name = parser.CurName();
    if (name == "r") {
      Curve = TBondRate();
      Curve.Name = "MIVO";
      for (const auto& a : parser.CurAttr()) {
        if (readCountry(a)) continue;
        if (SameText(a.Name, "d")) {
          Curve.DataDate = DayNumber(YYYYMMDDToDateChecked(a.Value, true));
          continue;
        }
        for (const auto& term : InterestRateTerms())
          if (SameText(a.Name, term)) Curve.SetTermRate(term, false, StrToFloatNaN(a.Value, TFormatSettings::Invariant()));
      }
      OnMainThread([this] { CurrentRateSink().StoreCurve(CountryCode, CountryName, CountryId, Curve); });
    } else if (name == "rr") {
      for (const auto& a : parser.CurAttr()) {
        if (readCountry(a)) continue;
        if (a.Name.size() < 2 || (a.Name.back() != 'R' && a.Name.back() != 'r')) continue;
        // Nothing when the curve does not hold that term.
        Curve.SetTermFlag(a.Name.substr(0, a.Name.size() - 1), a.Value != "0");
      }
      OnMainThread([this] { CurrentRateSink().StoreTermFlags(CountryCode, CountryName, CountryId, Curve); });
    }
  }
  const bool complete = EndWalk(parser);
  if (complete) Failed = false;
}

// --- cross rates --------------------------------------------------------------------------

TMivoCrossRatesThread::TMivoCrossRatesThread(bool createSuspended) : TMivoThread(true) {
  URL = ServiceURL(ServerAddress, "MivoDataUpdateWebSrvP", "crossrates");
  RequestXML = "DataDate=0";
  if (!createSuspended) Resume();
}

TMivoCrossRatesThread::~TMivoCrossRatesThread() { StopThread(); }

void TMivoCrossRatesThread::ProcessReply(const std::string& reply) {
  constexpr int tgD = 12, tgBase = 366, tgCross = 367, tgRate = 368;
  platform::TXmlParser parser;
  BeginWalk(parser, reply);
  const TParserReset reset{Parser};
  while (NextPart(parser)) {
    const auto kind = parser.CurPartType();
    if ((kind != platform::ptStartTag && kind != platform::ptEmptyTag) || parser.CurName() != "r") continue;
    BaseCurrency.clear();
    CrossCurrency.clear();
    Rate = 0;
    Date = 0;
    for (const auto& a : parser.CurAttr()) {
      switch (TComUtils::TagIndex(a.Name)) {
        case tgD: Date = DayNumber(YYYYMMDDToDateChecked(a.Value, true)); break;
        case tgBase: BaseCurrency = a.Value; break;
        case tgCross: CrossCurrency = a.Value; break;
        case tgRate: Rate = StrToFloatNaN(a.Value, TFormatSettings::Invariant()); break;
        default: break;
      }
    }
    if (!BaseCurrency.empty() && !CrossCurrency.empty() && Rate != 0 && Date != 0)
      OnMainThread([this] { StoreRate(); });
  }
  const bool complete = EndWalk(parser);
  if (complete) Failed = false;
}

void TMivoCrossRatesThread::StoreRate() {
  if (MainDatabase) MainDatabase->SetCrossRate(BaseCurrency, CrossCurrency, Date, Rate);
}

}  // namespace mivo
