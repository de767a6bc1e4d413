#include "backtest/DefaultDatabaseSource.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "backtest/TradingSystems.h"
#include "core/VKTDataClasses.h"
#include "core/SymbolListUnit.h"
#include "database/SymbolsClassificationTypes.h"
#include "database/SymbolsDatabaseUnit.h"
#include "scanner/ScannerResults.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "watchlists/WatchListUnit.h"

namespace mivo {

TDefaultDatabaseSource::TDefaultDatabaseSource(TDatabaseProvider Database) : database_(std::move(Database)) {}

std::vector<TSymbolRec> TDefaultDatabaseSource::Securities(const TSystemTest& Test) {
  std::vector<TSymbolRec> list;
  switch (Test.SearchType) {
    case 0:
      if (!Test.SymRec.Symbol.empty()) list.push_back(Test.SymRec);
      break;
    case 1: {
      // The market is a country; its stocks as of the first day of the test.
      if (!SymbolsDatabase) break;
      TSearchGroupList groups;
      auto group = std::make_unique<TSearchGroup>();
      group->Instrument = "Stock";
      group->Country = Test.SearchGroupName;
      groups.Add(std::move(group));
      TSymbolList found;
      try {
        SymbolsDatabase->GetSymbolsForSearchGroups(found, groups, static_cast<std::int32_t>(std::trunc(Test.StartDate)));
      } catch (const std::exception&) {
        break;  // no symbols tables: no securities, which the run reports
      }
      for (int i = 0; i < found.Count(); ++i) list.push_back(found.GetItem(i)->GetSymbolRec());
      break;
    }
    case 3: {
      TScanerResult result;
      result.LoadFromFile(TScanerResult::FilePath(Test.SearchGroupName));
      for (int i = 0; i < result.AllRows.Count(); ++i) {
        TSymbolRec rec;
        result.AllRows.GetItem(i)->GetSymbolRec(rec);
        list.push_back(rec);
      }
      break;
    }
    case 2: {
      // A quote list named by its file, or by its name in "Quote Lists".
      std::error_code ec;
      const std::string file = std::filesystem::exists(Test.SearchGroupName, ec)
                                   ? Test.SearchGroupName
                                   : TFlatWatchList::PathOfName(Test.SearchGroupName);
      TSymbolList found;
      TWatchListFunctions::LoadSymbolList(found, file);
      for (int i = 0; i < found.Count(); ++i) list.push_back(found.GetItem(i)->GetSymbolRec());
      break;
    }
    default: break;
  }
  return list;
}

bool TDefaultDatabaseSource::ReadRecords(const TSymbolRec& Security, TDateTime Day, int Count,
                                         TMIVOPriceDataRecordArray& Out) {
  Out.clear();
  TMIVODatabase* db = database_ ? database_() : TGlobalFunctions::CurrentDefaultDatabase();
  if (!db || Count < 1) return false;
  TVKTSecurity* security = db->FindSecurity(Security, kPeriodDaily);
  if (!security) return false;
  // The first record stays zeroed when the day has none: the run skips it.
  if (!security->LocateOnOrBefore(std::trunc(Day) + 0.99999)) {
    Out.push_back(TMIVOPriceDataRecord{});
    return true;
  }
  TVKTDataRecordArray buffer(static_cast<std::size_t>(Count));
  int got = 0;
  security->GetRecordsUpTo(buffer, Count - 1, security->CurrentDate(), got);
  got = std::clamp(got, 0, Count);
  for (int i = 0; i < got; ++i) {
    const TVKTDataRecord& r = buffer[static_cast<std::size_t>(i)];
    Out.push_back({r.Date, r.Open, r.High, r.Low, r.Close, r.Bid, r.Ask, r.Volume, r.OpenInterest});
  }
  if (Count == 1 && !Out.empty() && std::trunc(Out.back().Date) != std::trunc(Day)) Out.back() = TMIVOPriceDataRecord{};
  if (Out.empty()) Out.push_back(TMIVOPriceDataRecord{});
  return true;
}

void TDefaultDatabaseSource::PointInfo(const TSymbolRec& Security, double& Size, double& Value,
                                       std::string& Currency) {
  if (!SymbolsDatabase) return;
  try {
    double size = Size, value = Value;
    std::string currency = Currency;
    SymbolsDatabase->GetPointInfo(Security, size, value, currency);
    // A symbols database without the security answers no point size.
    if (size > 0) {
      Size = size;
      Value = value;
      Currency = currency;
    }
  } catch (const std::exception&) {
    // No symbols tables: the trade keeps its defaults.
  }
}

}  // namespace mivo
