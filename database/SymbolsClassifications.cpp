// Classifications (CLASSIFY), class codes (CLASSCODES), symbol
// classifications (SMBCLASS), update stamps (SYSUPDTIME), the stock-class
// lookup tables and the housekeeping of the symbols tables.
#include <cmath>
#include <set>

#include "database/SymbolsCBHelpers.h"
#include "database/SymbolsClassificationTypes.h"
#include "platform/dbase/DbfTypes.h"

namespace mivo {

using namespace symbols_cb;

namespace {

std::string Right11(std::int64_t n) {
  std::string s = std::to_string(n);
  return s.size() >= 11 ? s : std::string(11 - s.size(), ' ') + s;
}

// The lookup tables by their names in a comma list.
std::vector<TCBTable*> LookupTables(TdmSymbolsCB& dm, const std::string& names) {
  std::vector<TCBTable*> tables;
  std::string name;
  auto take = [&] {
    if (name == "FuturesGroups") tables.push_back(&dm.cbtblFuturesGroups);
    else if (name == "StockClasses") tables.push_back(&dm.cbtblStockClasses);
    else if (name == "StockSubClasses") tables.push_back(&dm.cbtblStockSubClasses);
    name.clear();
  };
  for (char c : names) {
    if (c == ',') take();
    else name.push_back(c);
  }
  take();
  return tables;
}

// Closes the table on the way out (also after an error).
class TCloseAfter {
public:
  explicit TCloseAfter(TCBTable& t) : t_(t) {}
  ~TCloseAfter() {
    try {
      CancelPending(t_);
      if (t_.Active()) t_.Close();
    } catch (...) {
    }
  }
  TCloseAfter(const TCloseAfter&) = delete;
  TCloseAfter& operator=(const TCloseAfter&) = delete;

private:
  TCBTable& t_;
};

// Opens the table with its filter off, and closes it on the way out (also
// when switching the filter off fails).
class TOpenUnfiltered : public TCloseAfter {
public:
  explicit TOpenUnfiltered(TCBTable& t) : TCloseAfter(cb_fields::Opened(t)) { t.SetFiltered(false); }
};

// Whether the data module opens; an engine error counts as no.
bool ModuleOpens() {
  bool open = false;
  Guarded([&] { open = OpenModule() != nullptr; });
  return open;
}

}  // namespace

std::string SymbolClassificationKey(const TSymbolClassification& item) {
  return Right11(item.SymbolId) + Right11(item.Occurrence) + Right11(item.ExchangeId) + Right11(item.ClassId);
}

// ---------------------------------------------------------------------------
// Classifications

bool TSymbolsDatabaseCB::AddClassificationRow(const std::vector<std::string>& items) {
  bool done = false;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm || items.size() < 7) return;
    TCBTable& t = dm->cbtblClassify;
    if (!t.Active()) return;
    std::int64_t order = 0, id = 0;
    if (!TryStrToInt(Trim(items[1]), order) || !TryStrToInt(Trim(items[2]), id)) return;
    t.Append();
    try {
      t.FieldByName("CLASS_ID").SetAsInteger(id);
      t.FieldByName("ORDER").SetAsInteger(order);
      t.FieldByName("CLASS_TYPE").SetAsString(items[3]);
      t.FieldByName("CLASS_CODE").SetAsString(items[4]);
      t.FieldByName("FIELD_DESC").SetAsString(items[5]);
      t.FieldByName("FIELD_DATA").SetAsString(items[6]);
      t.Post();
    } catch (...) {
      CancelPending(t);
      throw;
    }
    done = true;
  });
  return done;
}

void TSymbolsDatabaseCB::DeleteClassification(std::int32_t classId) {
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = dmSymbolsCB;
  if (!dm) return;
  TCBTable& t = dm->cbtblClassify;
  DeleteRows(t, [&](TCBTable& row) { return Integer(row, "CLASS_ID") == classId; });
  t.Close();
  t.Open();
}

bool TSymbolsDatabaseCB::LoadClassifications(TClassificationList& list) {
  list.Clear();
  TSymbolsLock lock(Lock());
  if (!ModuleOpens()) return false;
  TCBTable& t = dmSymbolsCB->cbtblClassify;
  TOpenUnfiltered close(t);
  SelectTag(t, "CLASS_ID");
  TClassification* current = nullptr;
  for (t.First(); !t.Eof(); t.Next()) {
    const std::int32_t id = Integer(t, "CLASS_ID");
    if (!current || current->Id != id) {
      auto c = std::make_unique<TClassification>();
      c->Id = id;
      c->ClassType = Text(t, "CLASS_TYPE");
      c->ClassCode = Text(t, "CLASS_CODE");
      current = c.get();
      list.Add(std::move(c));
    }
    current->AddPair(Text(t, "FIELD_DESC"), Text(t, "FIELD_DATA"));
  }
  return true;
}

void TSymbolsDatabaseCB::SaveClassification(const TClassification& classification) {
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = dmSymbolsCB;
  if (!dm) return;
  TCBTable& t = dm->cbtblClassify;
  OpenTable(t);
  t.SetFiltered(false);
  SelectTag(t, "CLASS_ID");
  DeleteClassification(classification.Id);
  std::int32_t order = 0;
  for (const auto& [description, data] : classification.Pairs) {
    t.Append();
    try {
      t.FieldByName("CLASS_ID").SetAsInteger(classification.Id);
      t.FieldByName("CLASS_TYPE").SetAsString(classification.ClassType);
      t.FieldByName("CLASS_CODE").SetAsString("");
      t.FieldByName("FIELD_DESC").SetAsString(description);
      t.FieldByName("FIELD_DATA").SetAsString(data);
      t.FieldByName("ORDER").SetAsInteger(++order);
      t.Post();
    } catch (...) {
      CancelPending(t);
      throw;
    }
  }
  t.Pack();
}

// ---------------------------------------------------------------------------
// Class codes

void TSymbolsDatabaseCB::SaveClassCodes(TDownloadedClassificationList& list) {
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = dmSymbolsCB;
  if (!dm) return;
  TCBTable& t = dm->cbtblClassCodes;
  TOpenUnfiltered close(t);
  for (t.First(); !t.Eof(); t.Next()) t.Delete();
  for (int i = 0; i < list.Count(); ++i) {
    const TDownloadedClassification* n = list.GetItem(i);
    t.Append();
    t.FieldByName("CLASS_ID").SetAsInteger(n->Id);
    t.FieldByName("PARENT_ID").SetAsInteger(n->ParentId);
    t.FieldByName("CLASS_TYPE").SetAsString(n->ClassType);
    t.FieldByName("CLSTYPEID").SetAsInteger(n->ClassTypeId);
    t.FieldByName("CLASS_CODE").SetAsString(n->ClassCode);
    t.FieldByName("LEVEL").SetAsInteger(n->Level);
    t.FieldByName("CODE_NAME").SetAsString(n->CodeName);
    t.FieldByName("LEVEL_NAME").SetAsString(n->LevelName);
    t.Post();
  }
}

void TSymbolsDatabaseCB::LoadClassCodes(TDownloadedClassificationList& list) {
  list.Clear();
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = dmSymbolsCB;
  if (!dm) return;
  TCBTable& t = dm->cbtblClassCodes;
  TOpenUnfiltered close(t);
  t.SetTag("");
  for (t.First(); !t.Eof(); t.Next()) {
    auto n = std::make_unique<TDownloadedClassification>();
    n->Id = Integer(t, "CLASS_ID");
    n->ParentId = Integer(t, "PARENT_ID");
    n->ClassType = Text(t, "CLASS_TYPE");
    n->ClassTypeId = Integer(t, "CLSTYPEID");
    n->ClassCode = Text(t, "CLASS_CODE");
    n->Level = Integer(t, "LEVEL");
    n->CodeName = Text(t, "CODE_NAME");
    n->LevelName = Text(t, "LEVEL_NAME");
    list.Add(std::move(n));
  }
}

void TSymbolsDatabaseCB::FillClassTypes(std::vector<std::string>& list) {
  list.clear();
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblClassCodes;
    TOpenUnfiltered close(t);
    t.SetTag("");
    std::set<std::string> seen;
    for (t.First(); !t.Eof(); t.Next()) {
      const std::string type = Text(t, "CLASS_TYPE");
      if (seen.insert(type).second) list.push_back(type);
    }
  });
}

// ---------------------------------------------------------------------------
// Symbol classifications

void TSymbolsDatabaseCB::ClearSymbolClassifications() {
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = nullptr;
  Guarded([&] { dm = OpenModule(); });
  if (!dm) return;
  TCBTable& t = dm->cbtblSmbClass;
  OpenTable(t);
  TCloseAfter close(t);
  t.Zap();
}

void TSymbolsDatabaseCB::BeginSymbolClassifications() {
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = nullptr;
  Guarded([&] { dm = OpenModule(); });
  if (!dm) return;
  TCBTable& t = dm->cbtblSmbClass;
  if (!t.Active()) {
    t.Open();
    t.Reindex();
  }
  SelectTag(t, "PRIMARYKEY");
}

void TSymbolsDatabaseCB::EndSymbolClassifications() {
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = dmSymbolsCB;
  if (!dm) return;
  TCBTable& t = dm->cbtblSmbClass;
  if (!t.Active()) return;
  TCloseAfter close(t);
  t.Reindex();
}

bool TSymbolsDatabaseCB::SaveSymbolClassification(const TSymbolClassification& item) {
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = dmSymbolsCB;
  if (!dm) return true;
  TCBTable& t = dm->cbtblSmbClass;
  if (!t.Active()) BeginSymbolClassifications();
  SelectTag(t, "PRIMARYKEY");
  const std::string key = SymbolClassificationKey(item);
  const bool found = t.Seek(key) && !t.Eof();
  try {
    if (found) t.Edit();
    else t.Append();
    t.FieldByName("OCCURRENCE").SetAsInteger(item.Occurrence);
    t.FieldByName("SYMBOL_ID").SetAsInteger(item.SymbolId);
    t.FieldByName("EXCH_ID").SetAsInteger(item.ExchangeId);
    t.FieldByName("EXCH_CODE").SetAsString(item.ExchangeCode);
    t.FieldByName("CLSTYPEID").SetAsInteger(item.ClassTypeId);
    t.FieldByName("CLASS_ID").SetAsInteger(item.ClassId);
    t.FieldByName("COUNTRY").SetAsString(item.Country);
    t.FieldByName("CLASS_TYPE").SetAsString(item.ClassType);
    t.FieldByName("INSTRUMENT").SetAsString(item.Instrument);
    t.FieldByName("SYMBOL").SetAsString(item.Symbol);
    t.FieldByName("UPDATEDTS").SetAsDateTime(item.UpdatedTS);
    t.Post();
  } catch (...) {
    CancelPending(t);
    throw;
  }
  return true;
}

bool TSymbolsDatabaseCB::LoadSymbolClassification(TSymbolClassification& item) {
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = dmSymbolsCB;
  if (!dm) return false;
  TCBTable& t = dm->cbtblSmbClass;
  const bool wasOpen = t.Active();
  OpenTable(t);
  const std::string filter = t.Filter();
  const bool filtered = t.Filtered();
  const std::string tag = t.Tag();
  auto restore = [&] {
    try {
      if (!filter.empty()) t.SetFilter(filter);
      t.SetFiltered(filtered);
      t.SetTag(tag);
      if (!wasOpen) t.Close();
    } catch (...) {
    }
  };
  // The texts come with the download; they go in only as quoted constants.
  const std::string expression = "SYMBOL=" + platform::QuoteExprText(item.Symbol) +
                                 " .AND. OCCURRENCE=" + std::to_string(item.Occurrence) +
                                 " .AND. EXCH_CODE=" + platform::QuoteExprText(item.ExchangeCode) +
                                 " .AND. CLASS_TYPE=" + platform::QuoteExprText(item.ClassType);
  bool any = false;
  bool found = false;
  try {
    t.SetFilter(expression);
    t.SetFiltered(true);
    // The filter's text comparison also admits longer texts that begin with
    // the ones asked for; the first row that matches exactly is taken.
    for (t.First(); !t.Eof(); t.Next()) {
      any = true;
      if (Integer(t, "OCCURRENCE") != item.Occurrence || Text(t, "SYMBOL") != item.Symbol ||
          Text(t, "EXCH_CODE") != item.ExchangeCode || Text(t, "CLASS_TYPE") != item.ClassType)
        continue;
      item.SymbolId = Integer(t, "SYMBOL_ID");
      item.ExchangeId = Integer(t, "EXCH_ID");
      item.ClassId = Integer(t, "CLASS_ID");
      item.ClassTypeId = Integer(t, "CLSTYPEID");
      item.Country = Text(t, "COUNTRY");
      item.ClassType = Text(t, "CLASS_TYPE");
      item.Instrument = Text(t, "INSTRUMENT");
      item.UpdatedTS = Date(t, "UPDATEDTS");
      found = true;
      break;
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  if (any && !found) throw EDatabaseError("Error loading Symbol Classification!");
  return found;
}

void TSymbolsDatabaseCB::LoadSymbolClassifications(TSymbolClassificationList& list) {
  list.Clear();
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = dmSymbolsCB;
  if (!dm) return;
  TCBTable& t = dm->cbtblSmbClass;
  OpenTable(t);
  TCloseAfter close(t);
  for (t.First(); !t.Eof(); t.Next()) {
    auto c = std::make_unique<TSymbolClassification>();
    c->Occurrence = Integer(t, "OCCURRENCE");
    c->SymbolId = Integer(t, "SYMBOL_ID");
    c->ExchangeId = Integer(t, "EXCH_ID");
    c->ExchangeCode = Text(t, "EXCH_CODE");
    c->ClassId = Integer(t, "CLASS_ID");
    c->Country = Text(t, "COUNTRY");
    c->ClassType = Text(t, "CLASS_TYPE");
    c->ClassTypeId = Integer(t, "CLSTYPEID");
    c->Instrument = Text(t, "INSTRUMENT");
    c->Symbol = Text(t, "SYMBOL");
    c->UpdatedTS = Date(t, "UPDATEDTS");
    list.Add(std::move(c));
  }
}

// ---------------------------------------------------------------------------
// Update stamps

void TSymbolsDatabaseCB::SaveUpdateStamp(const TSystemUpdatedTimestamp& stamp) {
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = dmSymbolsCB;
  if (!dm) return;
  TCBTable& t = dm->cbtblSysUpdTime;
  TOpenUnfiltered close(t);
  SelectTag(t, "SYSOBJECT");
  const bool found = t.Seek(stamp.SystemObject) && !t.Eof() && Text(t, "SYSOBJECT") == TrimRight(stamp.SystemObject);
  if (found) t.Edit();
  else t.Append();
  t.FieldByName("SYSOBJECT").SetAsString(stamp.SystemObject);
  t.FieldByName("UPD_DATE").SetAsDateTime(std::floor(stamp.UpdateDate));
  t.Post();
  t.Pack();
  t.Close();
  t.Open();
  t.Reindex();
}

bool TSymbolsDatabaseCB::LoadUpdateStamps(TSystemUpdatedTimestampList& list) {
  list.Clear();
  TSymbolsLock lock(Lock());
  if (!ModuleOpens()) return false;
  TCBTable& t = dmSymbolsCB->cbtblSysUpdTime;
  TOpenUnfiltered close(t);
  SelectTag(t, "SYSOBJECT");
  for (t.First(); !t.Eof(); t.Next()) {
    auto s = std::make_unique<TSystemUpdatedTimestamp>();
    s->SystemObject = Text(t, "SYSOBJECT");
    s->UpdateDate = Date(t, "UPD_DATE");
    list.Add(std::move(s));
  }
  return true;
}

TDateTime TSymbolsDatabaseCB::GetUpdateStamp(const std::string& name) {
  TSystemUpdatedTimestampList list;
  try {
    LoadUpdateStamps(list);
  } catch (const Exception&) {
    return 0;
  }
  for (int i = 0; i < list.Count(); ++i)
    if (SameText(list.GetItem(i)->SystemObject, name)) return list.GetItem(i)->UpdateDate;
  return 0;
}

void TSymbolsDatabaseCB::SetUpdateStamp(const std::string& name, TDateTime date) {
  TSystemUpdatedTimestamp stamp;
  stamp.SystemObject = name;
  stamp.UpdateDate = date;
  SaveUpdateStamp(stamp);
}

// ---------------------------------------------------------------------------
// Lookup tables

void TSymbolsDatabaseCB::OpenLookupTables(const std::string& names) {
  Guarded([&] {
    if (TdmSymbolsCB* dm = dmSymbolsCB)
      for (TCBTable* t : LookupTables(*dm, names)) OpenTable(*t);
  });
}

void TSymbolsDatabaseCB::CloseLookupTables(const std::string& names) {
  Guarded([&] {
    if (TdmSymbolsCB* dm = dmSymbolsCB)
      for (TCBTable* t : LookupTables(*dm, names))
        if (t->Active()) t->Close();
  });
}

void TSymbolsDatabaseCB::FillStockClasses(TItemList& combo) {
  Guarded([&] {
    TdmSymbolsCB* dm = dmSymbolsCB;
    if (!dm || !dm->cbtblStockClasses.Active()) return;
    TCBTable& t = dm->cbtblStockClasses;
    t.SetTag("");
    for (t.First(); !t.Eof(); t.Next()) combo.Add(Text(t, "CLASS"));
  });
}

void TSymbolsDatabaseCB::FillSubClasses(TItemList& combo, const std::string& className) {
  combo.Clear();
  combo.Add("All");
  combo.ItemIndex = 0;
  Guarded([&] {
    TdmSymbolsCB* dm = dmSymbolsCB;
    if (!dm) return;
    TCBTable& t = dm->cbtblStockSubClasses;
    OpenTable(t);
    // The class text comes from the symbols; it goes in only as a quoted constant.
    t.SetFilter("CLASS=" + platform::QuoteExprText(className));
    t.SetFiltered(true);
    for (t.First(); !t.Eof(); t.Next())
      if (Text(t, "CLASS") == TrimRight(className)) combo.Add(Text(t, "SUBCLASS"));
  });
}

// ---------------------------------------------------------------------------
// Housekeeping

void TSymbolsDatabaseCB::ClearTable(std::uint8_t kind) {
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    switch (kind) {
      case 1: {
        TCBTable& t = dm->cbtblClassify;
        DeleteRows(t, [](TCBTable& row) { return Integer(row, "CLASS_ID") > 0; });
        t.Close();
        t.Open();
        break;
      }
      case 3: {
        TCBTable& t = dm->cbtblSymbols;
        OpenTable(t);
        t.SetFiltered(false);
        SelectTag(t, "SYMBOL_ID");
        break;
      }
      case 4: {
        TCBTable& t = dm->cbtblFuturesRoot;
        DeleteRows(t, [](TCBTable&) { return true; });
        t.Close();
        t.Open();
        break;
      }
      default: break;
    }
  });
}

void TSymbolsDatabaseCB::ResetCursors(std::int32_t flags, std::uint8_t mode) {
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    if (flags & 8) {
      dm->cbtblSymbols.SetFiltered(false);
      if (mode == 0) SelectTag(dm->cbtblSymbols, "SYMBOL_ID");
    }
    if (flags & 16) {
      dm->cbtblFuturesRoot.SetFiltered(false);
      if (mode == 0) SelectTag(dm->cbtblFuturesRoot, "ROOTSYMBOL");
    }
    if (flags & 4) {
      OpenTable(dm->cbtblExchanges);
      dm->cbtblExchanges.SetFiltered(false);
      if (mode == 2) SelectTag(dm->cbtblExchanges, "CODE");
    }
  });
}

}  // namespace mivo
