#include "scanner/ScannerResults.h"

#include <algorithm>
#include <exception>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "database/SymbolsDatabaseUnit.h"
#include "scanner/ScannerFiles.h"

namespace mivo {

namespace {

const char* const kCompressionNames[2] = {"Daily", "Weekly"};

// The pieces of a text of items each followed by "|"; a trailing piece
// without its "|" is given apart.
std::vector<std::string> TerminatedItems(const std::string& text, std::string* trailing = nullptr) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (std::size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
    items.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  if (trailing) *trailing = text.substr(start);
  return items;
}

std::vector<double> NumbersOf(const std::string& text) {
  std::vector<double> values;
  for (const std::string& item : TerminatedItems(text)) {
    double v;
    values.push_back(TryStrToFloat(Trim(item), v) ? v : -1);
  }
  return values;
}

// A count read from a file: never negative, never more entries than the
// object holds properties for.
std::int32_t CheckedCount(const TObjectFilerObject& object, const char* key) {
  const std::int32_t n = object.ReadInteger(key, 0);
  if (n < 0 || n > object.Properties().Count())
    throw EReadError(Format("The value %d of \"%s\" does not fit the file", n, key));
  return n;
}

std::string Indexed(const char* format, int index) { return Format(format, index); }

void WriteStrategy(TObjectFilerObject& o, const TPrecomputedScanStrategy& s) {
  o.WriteInteger("Strategy.StratId", s.StratId);
  o.WriteInteger("Strategy.LineId", s.LineId);
  o.WriteString("Strategy.StratDesc", s.StratDesc);
  o.WriteInteger("Length(Strategy.LegIDs)", static_cast<std::int32_t>(s.LegIDs.size()));
  for (std::size_t i = 0; i < s.LegIDs.size(); ++i)
    o.WriteInteger(Indexed("Strategy.LegIDs[%d]", static_cast<int>(i)), s.LegIDs[i]);
  o.WriteInteger("Length(Strategy.LegSymbols)", static_cast<std::int32_t>(s.LegSymbols.size()));
  for (std::size_t i = 0; i < s.LegSymbols.size(); ++i) {
    const int k = static_cast<int>(i);
    const TSymbolRec& r = s.LegSymbols[i];
    o.WriteString(Indexed("Strategy.LegSymbols[%d].Description", k), r.Description);
    o.WriteString(Indexed("Strategy.LegSymbols[%d].Exchange", k), r.Exchange);
    o.WriteString(Indexed("Strategy.LegSymbols[%d].Instrument", k), r.Instrument);
    o.WriteInteger(Indexed("Strategy.LegSymbols[%d].Occurrence", k), r.Occurrence);
    o.WriteString(Indexed("Strategy.LegSymbols[%d].Symbol", k), r.Symbol);
    o.WriteString(Indexed("Strategy.LegSymbols[%d].ExportDir", k), r.Extra);
  }
  o.WriteInteger("Strategy.LegDescriptions.Count", static_cast<std::int32_t>(s.LegDescriptions.size()));
  for (std::size_t i = 0; i < s.LegDescriptions.size(); ++i)
    o.WriteString(Indexed("Strategy.LegDescriptions[%d]", static_cast<int>(i)), s.LegDescriptions[i]);
  auto floats = [&o](const char* length, const char* entry, const std::vector<double>& values) {
    o.WriteInteger(length, static_cast<std::int32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) o.WriteFloat(Indexed(entry, static_cast<int>(i)), values[i]);
  };
  floats("Length(Strategy.LegEntryPrices)", "Strategy.LegEntryPrices[%d]", s.LegEntryPrices);
  floats("Length(Strategy.LegVolumes)", "Strategy.LegVolumes[%d]", s.LegVolumes);
  floats("Length(Strategy.LegContracts)", "Strategy.LegContracts[%d]", s.LegContracts);
}

void ReadStrategy(const TObjectFilerObject& o, TPrecomputedScanStrategy& s) {
  s.StratId = o.ReadInteger("Strategy.StratId", -1);
  s.LineId = o.ReadInteger("Strategy.LineId", -1);
  s.StratDesc = o.ReadString("Strategy.StratDesc", std::string());
  s.LegIDs.resize(static_cast<std::size_t>(CheckedCount(o, "Length(Strategy.LegIDs)")));
  for (std::size_t i = 0; i < s.LegIDs.size(); ++i)
    s.LegIDs[i] = o.ReadInteger(Indexed("Strategy.LegIDs[%d]", static_cast<int>(i)), 0);
  s.LegSymbols.resize(static_cast<std::size_t>(CheckedCount(o, "Length(Strategy.LegSymbols)")));
  for (std::size_t i = 0; i < s.LegSymbols.size(); ++i) {
    const int k = static_cast<int>(i);
    TSymbolRec& r = s.LegSymbols[i];
    r.Description = o.ReadString(Indexed("Strategy.LegSymbols[%d].Description", k), std::string());
    r.Exchange = o.ReadString(Indexed("Strategy.LegSymbols[%d].Exchange", k), std::string());
    r.Instrument = o.ReadString(Indexed("Strategy.LegSymbols[%d].Instrument", k), std::string());
    r.Occurrence = o.ReadInteger(Indexed("Strategy.LegSymbols[%d].Occurrence", k), 0);
    r.Symbol = o.ReadString(Indexed("Strategy.LegSymbols[%d].Symbol", k), std::string());
    r.Extra = o.ReadString(Indexed("Strategy.LegSymbols[%d].ExportDir", k), std::string());
  }
  s.LegDescriptions.resize(static_cast<std::size_t>(CheckedCount(o, "Strategy.LegDescriptions.Count")));
  for (std::size_t i = 0; i < s.LegDescriptions.size(); ++i)
    s.LegDescriptions[i] = o.ReadString(Indexed("Strategy.LegDescriptions[%d]", static_cast<int>(i)), std::string());
  auto floats = [&o](const char* length, const char* entry, std::vector<double>& values) {
    values.resize(static_cast<std::size_t>(CheckedCount(o, length)));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = o.ReadFloat(Indexed(entry, static_cast<int>(i)), 0);
  };
  floats("Length(Strategy.LegEntryPrices)", "Strategy.LegEntryPrices[%d]", s.LegEntryPrices);
  floats("Length(Strategy.LegVolumes)", "Strategy.LegVolumes[%d]", s.LegVolumes);
  floats("Length(Strategy.LegContracts)", "Strategy.LegContracts[%d]", s.LegContracts);
}

}  // namespace

std::string ScanCompressionToText(std::uint8_t Compression) {
  return Compression < 2 ? kCompressionNames[Compression] : kCompressionNames[0];
}

std::uint8_t ScanCompressionFromText(const std::string& Text) {
  for (std::uint8_t i = 0; i < 2; ++i)
    if (SameText(Text, kCompressionNames[i])) return i;
  return scDaily;
}

std::string ResultTypeToText(std::uint8_t ResultType) {
  if (ResultType == 0) return "Setup";
  if (ResultType == 1) return "Watch";
  return std::string();
}

std::uint8_t ResultTypeFromText(const std::string& Text) {
  if (SameText(Text, "Setup")) return 0;
  if (SameText(Text, "Watch")) return 1;
  return 2;
}

std::string TradeTypeToText(std::uint8_t TradeType) {
  if (TradeType == 1) return "Long";
  if (TradeType == 2) return "Short";
  return std::string();
}

std::uint8_t TradeTypeFromText(const std::string& Text) {
  if (SameText(Text, "Long")) return 1;
  if (SameText(Text, "Short")) return 2;
  return 0;
}

// ---------------------------------------------------------------------------
// Strategy

void TPrecomputedScanStrategy::SetLegIDs(const std::string& Text) {
  LegIDs.clear();
  for (const std::string& item : TerminatedItems(Text)) {
    std::int64_t v;
    LegIDs.push_back(TryStrToInt(Trim(item), v) && v >= INT32_MIN && v <= INT32_MAX ? static_cast<std::int32_t>(v)
                                                                                      : -1);
  }
}

void TPrecomputedScanStrategy::SetLegSymbols(const std::string& Text) {
  LegSymbols.clear();
  for (const std::string& item : TerminatedItems(Text)) {
    TSymbolRec rec;
    KeyToSymbolRec(item, rec);
    if (!IsValidSymbolRec(rec)) continue;
    // Option legs are kept two occurrences up, as the option tables count them.
    if (InstrumentTypeFromText(rec.Instrument) == itOption) rec.Occurrence += 2;
    LegSymbols.push_back(rec);
  }
}

void TPrecomputedScanStrategy::SetLegDescriptions(const std::string& Text) {
  std::string trailing;
  LegDescriptions = TerminatedItems(Text, &trailing);
  if (!trailing.empty()) LegDescriptions.push_back(trailing);
}

void TPrecomputedScanStrategy::SetLegEntryPrices(const std::string& Text) { LegEntryPrices = NumbersOf(Text); }
void TPrecomputedScanStrategy::SetLegVolumes(const std::string& Text) { LegVolumes = NumbersOf(Text); }
void TPrecomputedScanStrategy::SetLegContracts(const std::string& Text) { LegContracts = NumbersOf(Text); }

void TPrecomputedScanStrategy::Clear() { *this = TPrecomputedScanStrategy(); }

// ---------------------------------------------------------------------------
// Rows

TScannerResultItem::TScannerResultItem(int CriteriaCount) { Resize(CriteriaCount); }

void TScannerResultItem::Resize(int CriteriaCount) {
  const std::size_t n = static_cast<std::size_t>(std::max(CriteriaCount, 0));
  Results.resize(n, false);
  Display.resize(n, "-");
}

bool TScannerResultItem::AllResultsMet() const {
  return std::all_of(Results.begin(), Results.end(), [](bool met) { return met; });
}

void TScannerResultItem::GetSymbolRec(TSymbolRec& Record) const {
  Record.Symbol = Symbol;
  Record.Exchange = Exchange;
  Record.Description = Description;
  Record.Occurrence = Occurrence;
  Record.Instrument = Instrument;
  Record.Extra.clear();
}

TScannerResultItem* TScannerResultList::GetItem(int Index) const {
  CheckListIndex(Index, Count());
  return Items_[static_cast<std::size_t>(Index)];
}

int TScannerResultList::Add(TScannerResultItem* Item) {
  try {
    Items_.push_back(Item);
  } catch (...) {
    if (Owning_) delete Item;
    throw;
  }
  return Count() - 1;
}

void TScannerResultList::Clear() {
  if (Owning_)
    for (TScannerResultItem* item : Items_) delete item;
  Items_.clear();
}

int TScannerResultList::IndexOfSymbol(const TSymbolRec& Record) const {
  for (int i = 0; i < Count(); ++i) {
    const TScannerResultItem* row = Items_[static_cast<std::size_t>(i)];
    if (row->Occurrence == Record.Occurrence && SameText(row->Symbol, Record.Symbol) &&
        SameText(row->Exchange, Record.Exchange))
      return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// The result

TScanerResult::TScanerResult() = default;

void TScanerResult::Clear(bool ClearColumns, bool ClearSeries) {
  ShownRows.Clear();
  AllRows.Clear();
  if (ClearColumns) Columns.Clear();
  if (ClearSeries) {
    AdditionalSeries.clear();
    RemoveSeries.clear();
  }
}

void TScanerResult::ApplyFilter() {
  ShownRows.Clear();
  bool anyOf = false;
  for (int c = 0; c < Columns.Count(); ++c)
    if (Columns.GetItem(c)->Sequence != -1 && Columns.GetItem(c)->Filter == 2) anyOf = true;
  for (int r = 0; r < AllRows.Count(); ++r) {
    TScannerResultItem* row = AllRows.GetItem(r);
    auto met = [row](std::int32_t sequence) {
      return static_cast<std::size_t>(sequence) < row->Results.size() && row->Results[static_cast<std::size_t>(sequence)];
    };
    bool ok = true;
    int hits = 0;
    for (int c = 0; c < Columns.Count() && ok; ++c) {
      const TScannerResultColumn& column = *Columns.GetItem(c);
      if (column.Sequence < 0) continue;
      if (column.Filter == 1) ok = met(column.Sequence);
      else if (column.Filter == 2 && met(column.Sequence)) ++hits;
    }
    if (anyOf) ok = ok && hits > 0;
    if (OptionablesOnly) ok = ok && row->Optionable;
    ok = ok && row->Compression == Compression;
    if (ok) ShownRows.Add(row);
  }
}

void TScanerResult::SetOptionablesOnly(bool Flag) {
  OptionablesOnly = Flag;
  ApplyFilter();
}

void TScanerResult::AddDefaultColumns() {
  auto add = [this](const std::string& name, const std::string& hint, std::int32_t sequence) {
    auto column = std::make_unique<TScannerResultColumn>();
    column->ColumnName = name;
    column->ColumnHint = hint;
    column->Sequence = sequence;
    Columns.Add(std::move(column));
  };
  add(std::string(), "Price Chart", -1);
  add(std::string(), "Buy", -1);
  add(std::string(), "Sell", -1);
  add("Symbol", std::string(), -1);
  for (std::int32_t i = 0; i < NumberOfScanners; ++i) add("Column" + IntToStr(i + 1), std::string(), i);
}

void TScanerResult::GetCellText(int Column, int Row, std::string& Text, bool Compact) const {
  Text.clear();
  if (Row < 0 || Row >= ShownRows.Count()) return;
  const TScannerResultItem& row = *ShownRows.GetItem(Row);
  if (Compact) {
    if (Column == 0) Text = row.Symbol;
    else if (Column == 1) Text = row.Description;
    return;
  }
  if (Column < 0 || Column >= Columns.Count()) return;
  const TScannerResultColumn& column = *Columns.GetItem(Column);
  if (column.Sequence >= 0) {
    if (static_cast<std::size_t>(column.Sequence) < row.Display.size())
      Text = row.Display[static_cast<std::size_t>(column.Sequence)];
    return;
  }
  if (column.ColumnName == "Symbol") Text = row.Symbol;
  else if (column.ColumnName == "Description") Text = row.Description;
  else if (column.ColumnName == "Exchange") Text = row.Exchange;
  else if (column.ColumnName == "Data Date" && row.DataDate != 0) Text = DateToStr(row.DataDate);
}

TChartListItemList& TScanerResult::GetChartList() {
  ChartList.Clear();
  const bool shown = ShownRows.Count() > 0;
  const TScannerResultList& rows = shown ? ShownRows : AllRows;
  for (int i = 0; i < rows.Count(); ++i) {
    const TScannerResultItem& row = *rows.GetItem(i);
    TSymbolRec rec;
    if (shown) {
      row.GetSymbolRec(rec);
    } else {
      TSymbolRec key;
      row.GetSymbolRec(key);
      KeyToSymbolRec(SymbolRecToShortKey(key), rec);
    }
    ChartList.Add(std::make_unique<TChartListItem>(rec, row.DataDate != 0 ? row.DataDate : DataDate));
  }
  return ChartList;
}

std::string TScanerResult::FilePath(const std::string& FileName) {
  return ScannerFilePath(FileName, "Market Scan Results", ".msr");
}

bool TScanerResult::SaveToFile(const std::string& FileName, const std::string& Name, bool AllRowsToo) {
  const int contents = AllRowsToo ? AllRows.Count() : ShownRows.Count();
  if (!AllRowsToo) ApplyFilter();
  const TScannerResultList& rows = AllRowsToo ? AllRows : ShownRows;
  DateModified = Now();

  TObjectFiler filer;
  filer.SetFileType(ScannerFileKindName(kFileKindMarketScanResult));
  filer.SetVersion(1.0);
  TObjectFilerObject& desc = *filer.GetObject("FileDesc");
  desc.WriteFloat("DateModified", DateModified);
  desc.WriteString("Description", std::string());
  desc.WriteFloat("DataDate", DataDate);
  desc.WriteFloat("ServerDate", ServerDate);
  desc.WriteString("Compression", ScanCompressionToText(Compression));
  desc.WriteString("ContentsCount", IntToStr(contents));
  desc.WriteString("AdditionalSeries", AdditionalSeries);
  desc.WriteString("RemoveSeries", RemoveSeries);

  TObjectFilerObject& columns = *filer.GetObject("Columns");
  for (int c = 0; c < Columns.Count(); ++c) {
    const TScannerResultColumn& column = *Columns.GetItem(c);
    auto o = std::make_unique<TObjectFilerObject>("Column");
    o->WriteString("ColumnName", column.ColumnName);
    o->WriteString("ColumnHint", column.ColumnHint);
    o->WriteInteger("Sequence", column.Sequence);
    columns.Objects().Add(std::move(o));
  }

  TObjectFilerObject& list = *filer.GetObject("ScanResults")->GetObject("ResultsList");
  list.WriteInteger("NumberOfScanners", NumberOfScanners);
  list.WriteString("ScanName", Name);
  list.WriteString("ScanDescription", ScanDescription + " Compression: " + ScanCompressionToText(Compression) + ".");
  for (int r = 0; r < rows.Count(); ++r) {
    TScannerResultItem& row = *rows.GetItem(r);
    row.ResultsCtr = static_cast<std::int32_t>(row.Results.size());
    row.DisplayCtr = static_cast<std::int32_t>(row.Display.size());
    auto o = std::make_unique<TObjectFilerObject>("Result");
    o->WriteString("Symbol", row.Symbol);
    o->WriteString("Exchange", row.Exchange);
    o->WriteString("Description", row.Description);
    o->WriteInteger("Occurrence", row.Occurrence);
    o->WriteInteger("ResultsCtr", row.ResultsCtr);
    o->WriteInteger("DisplayCtr", row.DisplayCtr);
    o->WriteBoolean("Optionable", row.Optionable);
    o->WriteString("ResultType", ResultTypeToText(row.ResultType));
    o->WriteString("TradeType", TradeTypeToText(row.TradeType));
    o->WriteString("Compression", ScanCompressionToText(row.Compression));
    o->WriteInteger("DataDate", row.DataDate);
    for (std::size_t i = 0; i < row.Results.size(); ++i)
      o->WriteBoolean("Results" + IntToStr(static_cast<std::int64_t>(i)), row.Results[i]);
    for (std::size_t i = 0; i < row.Display.size(); ++i)
      o->WriteString("Display" + IntToStr(static_cast<std::int64_t>(i)), row.Display[i]);
    WriteStrategy(*o, row.Strategy);
    list.Objects().Add(std::move(o));
  }
  filer.SaveToFile(FilePath(FileName));
  RefreshFileCatalogue(kCatalogueMarketScanResults);
  return true;
}

bool TScanerResult::LoadFromFile(const std::string& FileName) {
  ShownRows.Clear();
  AllRows.Clear();
  try {
    TObjectFiler filer;
    const bool whole = LoadScannerDocument(filer, FileName);
    const TObjectFilerObject empty;
    auto top = [&](const char* name) -> const TObjectFilerObject& {
      const TObjectFilerObject* o = filer.Objects().FindByName(name);
      return o ? *o : empty;
    };
    const TObjectFilerObject& desc = top("FileDesc");
    DateModified = desc.ReadFloat("DateModified", 0);
    DataDate = desc.ReadFloat("DataDate", 0);
    ServerDate = desc.ReadFloat("ServerDate", 0);
    Description = desc.ReadString("Description", std::string());
    AdditionalSeries = desc.ReadString("AdditionalSeries", std::string());
    RemoveSeries = desc.ReadString("RemoveSeries", std::string());
    Compression = ScanCompressionFromText(desc.ReadString("Compression", "scDaily"));

    Columns.Clear();
    const TObjectFilerObjectList& columns = top("Columns").Objects();
    for (int c = 0; c < columns.Count(); ++c) {
      const TObjectFilerObject& o = *columns.GetItem(c);
      auto column = std::make_unique<TScannerResultColumn>();
      column->ColumnName = o.ReadString("ColumnName", std::string());
      column->ColumnHint = o.ReadString("ColumnHint", std::string());
      column->Sequence = o.ReadInteger("Sequence", -1);
      Columns.Add(std::move(column));
    }

    const TObjectFilerObject* listObject = top("ScanResults").Objects().FindByName("ResultsList");
    const TObjectFilerObject& list = listObject ? *listObject : empty;
    NumberOfScanners = list.ReadInteger("NumberOfScanners", 0);
    ScanName = list.ReadString("ScanName", std::string());
    ScanDescription = list.ReadString("ScanDescription", std::string());
    // The criteria count sizes every row and the default columns: it cannot
    // be more than the columns or a row's entries the file holds.
    int room = Columns.Count();
    for (int r = 0; r < list.Objects().Count(); ++r) room = std::max(room, list.Objects().GetItem(r)->Properties().Count());
    if (NumberOfScanners < 0 || NumberOfScanners > room) {
      NumberOfScanners = 0;
      return false;
    }
    for (int r = 0; r < list.Objects().Count(); ++r) {
      const TObjectFilerObject& o = *list.Objects().GetItem(r);
      auto row = std::make_unique<TScannerResultItem>(NumberOfScanners);
      row->Symbol = o.ReadString("Symbol", std::string());
      row->Exchange = o.ReadString("Exchange", std::string());
      row->Description = o.ReadString("Description", std::string());
      row->Occurrence = o.ReadInteger("Occurrence", 0);
      row->ResultsCtr = CheckedCount(o, "ResultsCtr");
      row->DisplayCtr = CheckedCount(o, "DisplayCtr");
      row->Optionable = o.ReadBoolean("Optionable", false);
      row->ResultType = ResultTypeFromText(o.ReadString("ResultType", std::string()));
      row->TradeType = TradeTypeFromText(o.ReadString("TradeType", std::string()));
      row->Compression = ScanCompressionFromText(o.ReadString("Compression", std::string()));
      row->DataDate = o.ReadInteger("DataDate", 0);
      row->Results.resize(static_cast<std::size_t>(row->ResultsCtr));
      row->Display.resize(static_cast<std::size_t>(row->DisplayCtr));
      for (std::size_t i = 0; i < row->Results.size(); ++i)
        row->Results[i] = o.ReadBoolean("Results" + IntToStr(static_cast<std::int64_t>(i)), false);
      for (std::size_t i = 0; i < row->Display.size(); ++i)
        row->Display[i] = o.ReadString("Display" + IntToStr(static_cast<std::int64_t>(i)), std::string());
      try {
        ReadStrategy(o, row->Strategy);
      } catch (const std::exception&) {
        row->Strategy.StratId = -1;
      }
      AllRows.Add(std::move(row));
    }
    return whole;
  } catch (const std::exception&) {
    return false;
  }
}

// ---------------------------------------------------------------------------

void TScannerFunctions::LoadSymbolsFromScanResult(TSymbolList& SymbolList, const std::string& FileName) {
  TScanerResult result;
  if (result.LoadFromFile(FileName)) AddSymbolsOfRows(SymbolList, result, result.Compression);
}

void TScannerFunctions::AddSymbolsOfRows(TSymbolList& SymbolList, const TScanerResult& Result,
                                         std::uint8_t Compression) {
  for (int i = 0; i < Result.AllRows.Count(); ++i) {
    const TScannerResultItem& row = *Result.AllRows.GetItem(i);
    if (row.Compression != Compression) continue;
    TSymbolRec rec;
    rec.Symbol = row.Symbol;
    rec.Exchange = row.Exchange;
    rec.Occurrence = row.Occurrence;
    try {
      if (SymbolsDatabase) SymbolsDatabase->CompleteSymbolRec(rec);
    } catch (const std::exception&) {
      // Without the symbols tables the security still goes in, uncompleted.
    }
    SymbolList.Add(TSymbolData::CreateFromRec(rec));
  }
}

}  // namespace mivo
