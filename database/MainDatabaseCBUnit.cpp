#include "database/MainDatabaseCBUnit.h"

#include <algorithm>

#include "base/Formatting.h"
#include "core/SeriesData.h"
#include "database/CBFieldAccess.h"
#include "database/MainDataModule.h"
#include "platform/FileLookup.h"

namespace mivo {

using platform::TDbfTable;

namespace {

TdmMain& DM() {
  if (!dmMain) throw EDatabaseError("The main data module has not been created");
  return *dmMain;
}

// Closes the table on the way out, whoever opened it.
class TClosedAfter {
public:
  explicit TClosedAfter(TCBTable& table) : table_(table) { table_.Open(); }
  ~TClosedAfter() {
    try {
      if (table_.State() != platform::dbsBrowse && table_.Active()) table_.Cancel();
      table_.Close();
    } catch (...) {
    }
  }
  TClosedAfter(const TClosedAfter&) = delete;
  TClosedAfter& operator=(const TClosedAfter&) = delete;

private:
  TCBTable& table_;
};

using cb_fields::FirstRowWhere;
using cb_fields::Text;
using cb_fields::TShowingDeleted;

std::string PadRight(const std::string& s, std::size_t width) {
  std::string r = s.substr(0, std::min(s.size(), width));
  r.resize(width, ' ');
  return r;
}

constexpr int kSymbolsTableKind = 3;
constexpr int kFuturesRootsTableKind = 4;

struct TPeriodEntry {
  int Count;
  TDataCompression Compression;
};

std::vector<TPeriodEntry> PeriodEntries(bool includeIntraday, bool includeDaily) {
  std::vector<TPeriodEntry> entries;
  if (includeIntraday) {
    entries.push_back({0, dcTick});
    for (int n : {1, 5, 10, 15, 30}) entries.push_back({n, dcMinute});
    for (int n : {1, 2, 4, 8}) entries.push_back({n, dcHourly});
  }
  if (includeDaily)
    for (TDataCompression c : {dcDaily, dcWeekly, dcMonthly, dcQuarterly, dcYearly}) entries.push_back({0, c});
  return entries;
}

std::string PeriodCaption(const TPeriodEntry& e) {
  const std::string name = CompressionToText(e.Compression);
  return e.Count == 0 ? name : IntToStr(e.Count) + " " + name;
}

void AddSortedUnique(std::vector<std::string>& list, const std::string& text) {
  auto at = std::lower_bound(list.begin(), list.end(), text,
                             [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  if (at != list.end() && SameText(*at, text)) return;
  list.insert(at, text);
}

// One instrument kind from the current INST row, with its fields from INSTFLD.
std::unique_ptr<TInstData> ReadInstData(TCBTable& inst, TCBTable& fields, bool withHiddenFields) {
  auto data = std::make_unique<TInstData>();
  data->Instrument = Text(inst, "INSTRUMENT");
  data->Plural = Text(inst, "PLURAL");
  data->AlphaFormat = Text(inst, "ALPHAFMT");
  data->ClassFormat = Text(inst, "CLASSFMT");
  data->ImageIndex = inst.FieldByName("IMAGEIDX").AsInteger();
  if (!data->ClassFormat.empty()) {
    std::string::size_type start = 0;
    while (true) {
      const auto at = data->ClassFormat.find(';', start);
      data->ClassFormatParts.push_back(data->ClassFormat.substr(start, at == std::string::npos ? at : at - start));
      if (at == std::string::npos) break;
      start = at + 1;
    }
  }
  // The kind's name comes from the table; it is quoted so that no character
  // of it can change what the filter selects.
  fields.SetFilter("INSTRUMENT=" + platform::QuoteExprText(data->Instrument));
  fields.SetFiltered(true);
  for (fields.First(); !fields.Eof(); fields.Next()) {
    // The engine compares texts as prefixes; only the kind's own rows count.
    if (Text(fields, "INSTRUMENT") != data->Instrument) continue;
    TInstField f;
    f.Name = Text(fields, "FIELD");
    f.DataType = static_cast<std::uint8_t>(fields.FieldByName("DATATYPE").AsInteger());
    data->Fields.push_back(f);
    if (withHiddenFields && !fields.FieldByName("VISIBLE").AsBoolean()) data->HiddenFields.push_back(f.Name);
  }
  fields.SetFiltered(false);
  return data;
}

void FillInstrumentItems(TMainDatabase& db, TItemList& combo, bool includeAll, bool usePlural, bool filterOptions) {
  std::vector<std::string> filter = db.GetWizardInstruments();
  // Without a wizard selection the list holds only the always-present
  // "Option", which would leave out every other kind: no selection filters
  // nothing.
  if (!WizardChoseInstruments()) filter.clear();
  combo.Clear();
  TInstDataList* kinds = db.InstDataList();
  for (int i = 0; i < kinds->Count(); ++i) {
    const TInstData* kind = kinds->GetInstData(i);
    const bool option = InstrumentTypeFromText(kind->Instrument) == itOption;
    if (option && filterOptions) continue;
    if (!option || filterOptions) {
      if (!filter.empty() && std::none_of(filter.begin(), filter.end(),
                                          [&](const std::string& s) { return SameText(s, kind->Instrument); }))
        continue;
    }
    combo.Add(usePlural ? kind->Plural : kind->Instrument);
  }
  if (includeAll) combo.Insert(0, "All");
  if (combo.Count() > 0) combo.ItemIndex = 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Selection groups

void TMainDatabaseCB::AddSelectionGroup(const std::string& groupType, const std::string& groupName) {
  TCBTable& t = DM().cbtblGroups;
  TClosedAfter open(t);
  t.Append();
  t.FieldByName("GROUP_TYPE").SetAsString(groupType);
  t.FieldByName("GROUP_NAME").SetAsString(groupName);
  t.Post();
}

bool TMainDatabaseCB::DeleteSelectionGroup(const std::string& groupType, const std::string& groupName) {
  bool deleted = false;
  try {
    TCBTable& t = DM().cbtblGroups;
    TOpenedHere open(t);
    {
      TShowingDeleted showing(t);
      for (t.First(); !t.Eof(); t.Next()) {
        if (SameText(Text(t, "GROUP_TYPE"), groupType) && SameText(Text(t, "GROUP_NAME"), groupName)) {
          t.Delete();
          deleted = true;
        }
      }
    }
    t.Pack();
  } catch (const std::exception&) {
  }
  return deleted;
}

void TMainDatabaseCB::LoadSelectionGroups(std::vector<std::string>& groupNames, const std::string& groupType) {
  groupNames.clear();
  TCBTable& t = DM().cbtblGroups;
  if (!t.Active()) t.Open();
  for (t.First(); !t.Eof(); t.Next())
    if (SameText(Text(t, "GROUP_TYPE"), groupType)) groupNames.push_back(Text(t, "GROUP_NAME"));
}

// ---------------------------------------------------------------------------
// Open and close

void TMainDatabaseCB::OpenTables() {
  TCBTable& t = DM().cbtblUniqueNumbers;
  if (!t.Active()) {
    t.Open();
    t.SetTag("TABLE_NAME");
  }
  if (SymbolsDataLink().OpenCurrencies) SymbolsDataLink().OpenCurrencies();
}

void TMainDatabaseCB::CloseTables() {
  TdmMain& dm = DM();
  for (TCBTable* t : {&dm.cbtblAccounts, &dm.cbtblPortfolios, &dm.cbtblPortfolioTypes, &dm.cbtblTransactions,
                      &dm.cbtblTransactionLots, &dm.cbtblTradingDiary, &dm.cbtblBrokers, &dm.cbtblCrossRates,
                      &dm.cbtblUniqueNumbers, &dm.cbtblTradingPlans, &dm.cbtblEntryPlans,
                      &dm.cbtblLiquidationPlans, &dm.cbtblTrades})
    if (t->Active()) t->Close();
  // The trade settings belong to the options data module, opened through the
  // same engine database.
  if (TCBTable* t = dm.cbdbMain.FindOpenTable("TRADESET")) t->Close();
}

void TMainDatabaseCB::GetPortfolioFiles(std::vector<std::string>& files) {
  static const char* const kNames[] = {
      "Accounts.cdx", "Accounts.dbf", "Accounts.fpt", "Brokers.cdx",  "Brokers.dbf",  "Crosrate.cdx",
      "Crosrate.dbf", "Currency.cdx", "Currency.dbf", "Port_typ.cdx", "Port_typ.dbf", "Ports.cdx",
      "Ports.dbf",    "Trans.cdx",    "Trans.dbf",    "Uniqueno.cdx", "Uniqueno.dbf", "TRADES.CDX",
      "TRADES.DBF",   "Tr_diary.cdx", "Tr_diary.dbf", "Tr_lots.cdx",  "Tr_lots.dbf",  "Entrplan.cdx",
      "Entrplan.dbf", "Entrplan.fpt", "Liquplan.cdx", "Liquplan.dbf", "Liquplan.fpt", "Tradplan.cdx",
      "Tradplan.dbf", "Tradplan.fpt", "TRADESET.CDX", "TRADESET.DBF"};
  const std::filesystem::path folder = DM().ProgramFolder() / "DB";
  // The tables are written upper-case; the names find them in whatever case
  // they are on disk.
  for (const char* name : kNames) files.push_back(platform::ResolvePath(folder, name).string());
  CloseTables();
}

// ---------------------------------------------------------------------------
// Symbols-database pass-through

void TMainDatabaseCB::PrepareImportTable(int kind) {
  if ((kind == kSymbolsTableKind || kind == kFuturesRootsTableKind) && SymbolsDataLink().ClearTable)
    SymbolsDataLink().ClearTable(kind);
}

void TMainDatabaseCB::ReindexImportTable(int kind) {
  if ((kind == kSymbolsTableKind || kind == kFuturesRootsTableKind) && SymbolsDataLink().ReIndexTable)
    SymbolsDataLink().ReIndexTable(kind);
}

void TMainDatabaseCB::PrepareTables(int flags, int mode) {
  if ((flags & (8 | 16)) && SymbolsDataLink().ResetCursors) SymbolsDataLink().ResetCursors(flags, mode);
  if (flags & 1) {
    TCBTable& t = DM().cbtblCrossRates;
    if (!t.Active()) t.Open();
    t.SetFiltered(false);
    if (mode == 1) t.SetTag("CROSS");
  }
}

std::string TMainDatabaseCB::GetSymbolDescription(const TSymbolRec& symbol) {
  std::string description;
  TSymbolRec root;
  if (!SymbolsDataLink().GetSymbolTreeData || !SymbolsDataLink().GetSymbolTreeData(symbol, description, root))
    return std::string();
  return description;
}

void TMainDatabaseCB::GetSymbolRoot(const TSymbolRec& symbol, TSymbolRec& rootSymbol) {
  ClearSymbolRec(rootSymbol);
  std::string description;
  TSymbolRec root;
  if (SymbolsDataLink().GetSymbolTreeData && SymbolsDataLink().GetSymbolTreeData(symbol, description, root))
    rootSymbol = root;
}

// ---------------------------------------------------------------------------
// Cross rates

void TMainDatabaseCB::SetCrossRate(const std::string& base, const std::string& cross, TDateTime date,
                                   double value) {
  TCBTable& t = DM().cbtblCrossRates;
  // Callers prepare the table (PrepareTables 1, 1); a table left unprepared
  // is readied here rather than sought without a tag.
  if (!t.Active()) t.Open();
  if (t.Tag().empty()) t.SetTag("CROSS");
  const std::string key = PadRight(base, 10) + PadRight(cross, 10);
  const bool found = t.Seek(key) && !t.Eof() && PadRight(Text(t, "BASE"), 10) + PadRight(Text(t, "CROSS"), 10) == key;
  if (found)
    t.Edit();
  else
    t.Append();
  try {
    t.FieldByName("BASE").SetAsString(base);
    t.FieldByName("CROSS").SetAsString(cross);
    t.FieldByName("DATE").SetAsDateTime(date);
    t.FieldByName("VALUE").SetAsFloat(value);
    t.Post();
  } catch (...) {
    t.Cancel();
    throw;
  }
}

void TMainDatabaseCB::LoadCrossRates(TCrossRateList& list) {
  TCBTable& t = DM().cbtblCrossRates;
  TOpenedHere open(t);
  t.SetFiltered(false);
  for (t.First(); !t.Eof(); t.Next()) {
    auto rate = std::make_unique<TCrossRate>();
    rate->Base = Text(t, "BASE");
    rate->Cross = Text(t, "CROSS");
    rate->Value = t.FieldByName("VALUE").AsFloat();
    rate->ValueDate = t.FieldByName("DATE").AsDateTime();
    list.Add(std::move(rate));
  }
}

// ---------------------------------------------------------------------------
// Brokers

void TMainDatabaseCB::LoadBrokers(TBrokerList& list) {
  list.Clear();
  try {
    TCBTable& t = DM().cbtblBrokers;
    TClosedAfter open(t);
    for (t.First(); !t.Eof(); t.Next()) {
      const std::int32_t id = t.FieldByName("BROKER_ID").AsInteger();
      // Rows of one broker gather on the broker already made for it in this
      // list.
      TBroker* broker = list.FindBroker(id);
      if (!broker) {
        auto b = std::make_unique<TBroker>();
        b->BrokerId = id;
        b->IsDefault = t.FieldByName("DEFAULT").AsBoolean();
        b->Name = Text(t, "NAME");
        b->Active = t.FieldByName("ACTIVE").AsBoolean();
        b->ContactName = Text(t, "CONT_NAME");
        b->ContactPhone = Text(t, "CONT_PHONE");
        b->ReadOnly = false;
        broker = list.GetBroker(list.Add(std::move(b)));
      }
      const std::string instrument = Text(t, "INSTRUMENT");
      if (instrument != "Default")
        broker->AddTriggerType(instrument, Text(t, "TRIG_TYPE"), Text(t, "TRIGGERS"), Text(t, "PRICEORDER"),
                               Text(t, "VARIABLES"), Text(t, "TRIG_KIND"), Text(t, "RATE_TYPE"));
    }
  } catch (const std::exception&) {
  }
}

bool TMainDatabaseCB::SaveBroker(TBroker& broker) {
  try {
    TCBTable& t = DM().cbtblBrokers;
    TClosedAfter open(t);
    const std::int32_t id = broker.BrokerId;
    auto deleteRows = [&](auto&& matches) {
      for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName("BROKER_ID").AsInteger() == id && matches()) t.Delete();
    };
    for (const std::string& instrument : broker.RemovedInstruments)
      deleteRows([&] { return SameText(Text(t, "INSTRUMENT"), instrument); });
    broker.RemovedInstruments.clear();
    for (int i = 0; i < broker.Instruments.Count(); ++i) {
      TBrokerInstrument* entry = broker.Instruments.GetItem(i);
      for (int k = 0; k < entry->RemovedTriggerTypes.Count(); ++k) {
        const std::string name = entry->RemovedTriggerTypes.GetItem(k)->Name;
        deleteRows([&] {
          return SameText(Text(t, "INSTRUMENT"), entry->Instrument) && SameText(Text(t, "TRIG_TYPE"), name);
        });
      }
      entry->RemovedTriggerTypes.Clear();
    }

    auto writeBroker = [&] {
      t.FieldByName("BROKER_ID").SetAsInteger(id);
      t.FieldByName("NAME").SetAsString(broker.Name);
      t.FieldByName("DEFAULT").SetAsBoolean(broker.IsDefault);
      t.FieldByName("ACTIVE").SetAsBoolean(broker.Active);
      t.FieldByName("CONT_NAME").SetAsString(broker.ContactName);
      t.FieldByName("CONT_PHONE").SetAsString(broker.ContactPhone);
    };
    // Edits the broker's first row that matches, or appends one; either way
    // with the broker's own fields written.
    auto editOrAppend = [&](auto&& matches) {
      if (FirstRowWhere(t, [&] { return t.FieldByName("BROKER_ID").AsInteger() == id && matches(); }))
        t.Edit();
      else
        t.Append();
      writeBroker();
    };

    if (broker.Instruments.Count() > 0) {
      deleteRows([&] { return Text(t, "INSTRUMENT") == "Default"; });
      for (int i = 0; i < broker.Instruments.Count(); ++i) {
        const TBrokerInstrument* entry = broker.Instruments.GetItem(i);
        for (int k = 0; k < entry->TriggerTypes.Count(); ++k) {
          const TTriggerType* type = entry->TriggerTypes.GetItem(k);
          editOrAppend([&] {
            return SameText(Text(t, "INSTRUMENT"), entry->Instrument) && SameText(Text(t, "TRIG_TYPE"), type->Name);
          });
          t.FieldByName("INSTRUMENT").SetAsString(entry->Instrument);
          t.FieldByName("RATE_TYPE").SetAsString(RateTypeName(type->RateType));
          t.FieldByName("TRIG_KIND").SetAsString(TriggerKindName(type->Kind));
          t.FieldByName("TRIG_TYPE").SetAsString(type->Name);
          t.FieldByName("TRIGGERS").SetAsString(type->Points.UppersText());
          t.FieldByName("PRICEORDER").SetAsString(type->Points.FixedText());
          t.FieldByName("VARIABLES").SetAsString(type->Points.RatesText());
          t.Post();
        }
      }
    } else {
      editOrAppend([&] { return Text(t, "INSTRUMENT") == "Default"; });
      t.FieldByName("INSTRUMENT").SetAsString("Default");
      t.Post();
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TMainDatabaseCB::DeleteBrokerRows(std::int32_t brokerId, const std::string& instrument,
                                       const std::string& triggerType) {
  try {
    TCBTable& t = DM().cbtblBrokers;
    TOpenedHere open(t);
    {
      TShowingDeleted showing(t);
      for (t.First(); !t.Eof(); t.Next()) {
        if (t.FieldByName("BROKER_ID").AsInteger() != brokerId) continue;
        if (!instrument.empty() && Text(t, "INSTRUMENT") != instrument) continue;
        if (!triggerType.empty() && Text(t, "TRIG_TYPE") != triggerType) continue;
        t.Delete();
      }
    }
    t.Pack();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TMainDatabaseCB::FillBrokerCombo(TItemList& combo, bool includeBlank, bool onlyReadOnly) {
  combo.Clear();
  if (includeBlank) combo.Add("");
  TBrokerList* brokers = Brokers();
  for (int i = 0; i < brokers->Count(); ++i) {
    const TBroker* b = brokers->GetBroker(i);
    if (!b->Active || (onlyReadOnly && !b->ReadOnly)) continue;
    const int index = combo.Add(b->Name, b->BrokerId);
    if (b->IsDefault && combo.ItemIndex < 0) combo.ItemIndex = index;
  }
  if (combo.ItemIndex < 0 && combo.Count() > 0) combo.ItemIndex = 0;
}

// ---------------------------------------------------------------------------
// Instrument kinds and fundamental data types

void TMainDatabaseCB::LoadInstDataList(TInstDataList& list) {
  TdmMain& dm = DM();
  TCBTable& fields = dm.cbtblInstrumentFields;
  TCBTable& inst = dm.cbtblInstruments;
  TClosedAfter fieldsOpen(fields);
  fields.SetTag("INSTRUMENT");
  if (!inst.Active()) inst.Open();
  inst.SetTag("INSTRUMENT");
  for (inst.First(); !inst.Eof(); inst.Next()) {
    auto data = ReadInstData(inst, fields, true);
    data->UpdateStandardFieldIndexes();
    list.Add(std::move(data));
  }
}

std::unique_ptr<TInstData> TMainDatabaseCB::GetInstDataByPlural(const std::string& plural) {
  TdmMain& dm = DM();
  TCBTable& inst = dm.cbtblInstruments;
  // The instrument list normally has the table open already.
  if (!inst.Active()) {
    inst.Open();
    inst.SetTag("INSTRUMENT");
  }
  for (inst.First(); !inst.Eof(); inst.Next()) {
    if (Text(inst, "PLURAL") != plural) continue;
    TCBTable& fields = dm.cbtblInstrumentFields;
    TOpenedHere fieldsOpen(fields);
    fields.SetTag("INSTRUMENT");
    return ReadInstData(inst, fields, false);
  }
  return nullptr;
}

void TMainDatabaseCB::FillInstrumentComboBox(TItemList& combo, bool includeAll, bool usePlural) {
  FillInstrumentItems(*this, combo, includeAll, usePlural, true);
}

void TMainDatabaseCB::FillInstrumentCxComboBox(TItemList& combo, bool includeAll, bool usePlural) {
  FillInstrumentItems(*this, combo, includeAll, usePlural, false);
}

void TMainDatabaseCB::LoadFundDataTypes(TFundDataTypeList& list) {
  list.clear();
  TCBTable& t = DM().cbtblFundamentalDataTypes;
  if (!t.Active()) t.Open();
  for (t.First(); !t.Eof(); t.Next()) {
    auto type = std::make_unique<TFundDataType>();
    type->TypeId = static_cast<std::int32_t>(t.FieldByName("TYPE_ID").AsFloat());
    type->Format = Text(t, "TYPE_FMT");
    type->Name = Text(t, "TYPE_NAME");
    list.push_back(std::move(type));
  }
}

bool TMainDatabaseCB::GetFundDataTypeId(const std::string& name, std::int32_t& typeId) {
  TCBTable& t = DM().cbtblFundamentalDataTypes;
  if (!t.Active()) t.Open();
  for (t.First(); !t.Eof(); t.Next()) {
    if (SameText(Text(t, "TYPE_NAME"), name)) {
      typeId = t.FieldByName("TYPE_ID").AsInteger();
      return true;
    }
  }
  typeId = 0;
  return false;
}

// ---------------------------------------------------------------------------
// Servers

bool TMainDatabaseCB::LoadServers(TServerList& list) {
  list.Clear();
  try {
    TCBTable& t = DM().cbtblServers;
    TClosedAfter open(t);
    for (t.First(); !t.Eof(); t.Next()) {
      auto s = std::make_unique<TServer>();
      s->Description = Text(t, "DESC");
      s->Address = Text(t, "ADDRESS");
      s->Order = t.FieldByName("ORDER").AsInteger();
      s->MailServer = Text(t, "MAIL");
      if (s->MailServer.empty()) s->MailServer = DefaultMailServer();
      s->SupportAddress = Text(t, "SUPPORT");
      if (s->SupportAddress.empty()) s->SupportAddress = DefaultSupportAddress();
      list.Add(std::move(s));
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TMainDatabaseCB::SaveServers(const TServerList& list) {
  try {
    TCBTable& t = DM().cbtblServers;
    TClosedAfter open(t);
    t.Zap();
    // The new rows are written together at the end.
    t.BeginUpdate();
    struct TEnd {
      TCBTable& t;
      ~TEnd() {
        try {
          t.EndUpdate();
        } catch (...) {
        }
      }
    } end{t};
    for (int i = 0; i < list.Count(); ++i) {
      const TServer* s = list.GetServer(i);
      t.Append();
      t.FieldByName("ADDRESS").SetAsString(s->Address);
      t.FieldByName("DESC").SetAsString(s->Description);
      t.FieldByName("ORDER").SetAsInteger(s->Order);
      t.FieldByName("MAIL").SetAsString(s->MailServer);
      t.FieldByName("SUPPORT").SetAsString(s->SupportAddress);
      t.Post();
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// ---------------------------------------------------------------------------
// Price targets

bool TMainDatabaseCB::GetTarget(const TSymbolRec& symbol, TDateTime& startDate, TDateTime& endDate,
                                double& startValue, double& endValue) {
  return DM().GetTarget(symbol, startDate, endDate, startValue, endValue);
}

bool TMainDatabaseCB::SetTarget(const TSymbolRec& symbol, TDateTime startDate, TDateTime endDate,
                                double startValue, double endValue) {
  return DM().SetTarget(symbol, startDate, endDate, startValue, endValue);
}

bool TMainDatabaseCB::DeleteTarget(const TSymbolRec& symbol) { return DM().DeleteTarget(symbol); }

// ---------------------------------------------------------------------------
// Wizard selections

void TMainDatabaseCB::GetWizardCountries(std::vector<std::string>& list) {
  list.clear();
  for (const TWizardLeafNode& node : WizardLeafNodes())
    if (!node.Country.empty()) AddSortedUnique(list, node.Country);
  if (list.empty()) list.push_back("United States");
}

void TMainDatabaseCB::FillCountryCombo(TItemList& combo, bool includeAll) {
  std::vector<std::string> countries;
  GetWizardCountries(countries);
  combo.Clear();
  for (const std::string& c : countries) combo.Add(c);
  if (includeAll) combo.Insert(0, "All");
}

std::vector<std::string> TMainDatabaseCB::GetWizardInstruments() {
  std::vector<std::string> list;
  for (const TWizardLeafNode& node : WizardLeafNodes())
    if (!node.Instrument.empty()) AddSortedUnique(list, node.Instrument);
  AddSortedUnique(list, "Option");
  return list;
}

// ---------------------------------------------------------------------------
// Periods

void TMainDatabaseCB::FillCompressionMenu(TMenuEntries& menu, bool includeIntraday, TMenuClickHandler clickHandler,
                                          bool includeDaily) {
  menu.Items.clear();
  for (const TPeriodEntry& e : PeriodEntries(includeIntraday, includeDaily)) {
    TMenuEntry item;
    item.Caption = PeriodCaption(e);
    item.Tag = e.Compression;
    item.OnClick = clickHandler;
    menu.Items.push_back(std::move(item));
  }
}

void TMainDatabaseCB::FillCompressionPopup(TMenuEntries& menu, bool includeIntraday,
                                           TMenuClickHandler clickHandler, bool includeDaily) {
  for (const TPeriodEntry& e : PeriodEntries(includeIntraday, includeDaily)) {
    TMenuEntry item;
    item.Caption = PeriodCaption(e);
    item.Tag = e.Compression;
    item.CheckStyle = true;
    item.GroupIndex = 1;
    item.CaptionOnly = true;
    item.OnClick = clickHandler;
    menu.Items.push_back(std::move(item));
  }
}

void TMainDatabaseCB::FillCompressionList(TItemList& list, bool includeIntraday, bool includeDaily) {
  list.Clear();
  for (const TPeriodEntry& e : PeriodEntries(includeIntraday, includeDaily)) list.Add(PeriodCaption(e), e.Compression);
}

std::int32_t TMainDatabaseCB::PeriodFromCaption(const std::string& caption) {
  std::string text;
  for (char c : caption)
    if (c != '&') text += c;
  const auto blank = text.find(' ');
  if (blank == std::string::npos) return 1;
  std::int64_t value = 0;
  if (!TryStrToInt(text.substr(0, blank), value)) return 1;
  return static_cast<std::int32_t>(value);
}

// ---------------------------------------------------------------------------
// Files

bool TMainDatabaseCB::IsFileKey(int kind, const std::string& key, const std::string& name) {
  const auto bar = key.find('|');
  if (bar == std::string::npos) return false;
  TUserFileList* list = FileList(kind);
  const std::string extension = list ? list->GetExtension() : std::string();
  return SameText(key.substr(0, bar), extension) && SameText(key.substr(bar + 1), name);
}

// ---------------------------------------------------------------------------

TMainDatabaseCB* MainDatabaseCB() {
  static TMainDatabaseCB instance;
  return &instance;
}

void InstallMainDatabase() { MainDatabase = MainDatabaseCB(); }

}  // namespace mivo
