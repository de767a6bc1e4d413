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
  cursors_.clear();
  byAddress_.clear();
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

void TDefaultDatabaseSource::MoveTo(TCursor& Cursor, TDateTime Day) {
  // On or before the day's last moment, as a locate on or before it.
  const TDateTime limit = std::trunc(Day) + 0.99999;
  const TMIVOPriceDataRecordArray& r = Cursor.Records;
  std::size_t end = Cursor.End;
  if (end > 0 && r[end - 1].Date > limit) {
    // A day before the last one asked: found by halving.
    end = static_cast<std::size_t>(
        std::upper_bound(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(end), limit,
                         [](TDateTime d, const TMIVOPriceDataRecord& x) { return d < x.Date; }) -
        r.begin());
  }
  while (end < r.size() && r[end].Date <= limit) ++end;
  Cursor.End = end;
}

void TDefaultDatabaseSource::Load(TMIVODatabase& Database, const TSymbolRec& Security, TCursor& Cursor, TDateTime Day,
                                  int Keep) {
  Cursor = TCursor{};
  Cursor.Symbol = Security.Symbol;
  Cursor.Exchange = Security.Exchange;
  Cursor.Occurrence = Security.Occurrence;
  TVKTSecurity* security = Database.FindSecurity(Security, kPeriodDaily);
  if (!security) return;
  Cursor.Known = true;
  // One walk forward over the whole chain.
  TVKTDataRecordArray buffer(static_cast<std::size_t>(std::max(0, security->GetRecordCount())));
  const int got = std::clamp(security->GetRecords(buffer), 0, static_cast<int>(buffer.size()));
  TMIVOPriceDataRecordArray& out = Cursor.Records;
  out.reserve(static_cast<std::size_t>(got));
  for (int i = 0; i < got; ++i) {
    const TVKTDataRecord& r = buffer[static_cast<std::size_t>(i)];
    out.push_back({r.Date, r.Open, r.High, r.Low, r.Close, r.Bid, r.Ask, r.Volume, r.OpenInterest});
  }
  // The run reads from its first day on: older records beyond what it asks
  // for (and a margin) are let go.
  MoveTo(Cursor, Day);
  const std::size_t keep = static_cast<std::size_t>(std::max(Keep, 1));
  if (Cursor.End > keep) {
    const std::size_t drop = Cursor.End - keep;
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(drop));
    out.shrink_to_fit();
    Cursor.End -= drop;
    Cursor.Dropped = true;
  }
  Cursor.Kept = static_cast<int>(keep);
}

TDefaultDatabaseSource::TCursor* TDefaultDatabaseSource::CursorOf(TMIVODatabase& Database, const TSymbolRec& Security,
                                                                  TDateTime Day, int Count) {
  if (&Database != cursorDatabase_) {
    cursors_.clear();
    byAddress_.clear();
    cursorDatabase_ = &Database;
  }
  TCursor*& cursor = byAddress_[&Security];
  if (!cursor || cursor->Occurrence != Security.Occurrence || cursor->Symbol != Security.Symbol ||
      cursor->Exchange != Security.Exchange) {
    key_.assign(Security.Symbol).append(1, '\t').append(Security.Exchange).append(1, '\t');
    key_ += std::to_string(Security.Occurrence);
    auto found = cursors_.find(key_);
    if (found == cursors_.end()) {
      found = cursors_.emplace(key_, TCursor{}).first;
      Load(Database, Security, found->second, Day, Count + 256);
    }
    cursor = &found->second;
  }
  if (!cursor->Known) return cursor;
  MoveTo(*cursor, Day);
  // Asked for more of the past than was kept: read again, keeping more.
  if (cursor->Dropped && cursor->End < static_cast<std::size_t>(Count)) {
    Load(Database, Security, *cursor, Day, 2 * std::max(Count, cursor->Kept));
    MoveTo(*cursor, Day);
  }
  return cursor;
}

bool TDefaultDatabaseSource::ReadRecords(const TSymbolRec& Security, TDateTime Day, int Count,
                                         TMIVOPriceDataRecordArray& Out) {
  Out.clear();
  TMIVODatabase* db = database_ ? database_() : TGlobalFunctions::CurrentDefaultDatabase();
  if (!db || Count < 1) return false;
  TCursor* cursor = CursorOf(*db, Security, Day, Count);
  if (!cursor->Known) return false;
  // The first record stays zeroed when the day has none: the run skips it.
  const std::size_t end = cursor->End;
  if (end == 0) {
    Out.push_back(TMIVOPriceDataRecord{});
    return true;
  }
  const std::size_t begin = end - std::min(end, static_cast<std::size_t>(Count));
  const auto* first = cursor->Records.data();
  Out.assign(first + begin, first + end);
  if (Count == 1 && std::trunc(Out.back().Date) != std::trunc(Day)) Out.back() = TMIVOPriceDataRecord{};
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
