// Symbol-tree rows, the tree data of one symbol, the symbols under chosen
// branches of the classification tree, and the symbols of scan search groups.
#include <algorithm>

#include "database/ClientExchangeUnit.h"
#include "database/SymbolsCBHelpers.h"
#include "database/SymbolsClassificationTypes.h"
#include "platform/dbase/DbfTypes.h"

namespace mivo {

using namespace symbols_cb;

namespace {

std::string UnexpiredFilter(const std::string& instrument, TDateTime asOf) {
  return "INSTRUMENT=" + platform::QuoteExprText(instrument) + " .AND. ((DTOS(EXP_DATE)>='" +
         platform::DtosText(asOf) + "') .OR. (DTOS(EXP_DATE)='" + platform::DtosText(0) + "'))";
}

bool Unexpired(TDateTime expiry, TDateTime asOf) {
  const TDateTime day = DateOf(asOf == 0 ? SymbolsToday() : asOf);
  return expiry == 0 || expiry >= day;
}

// The classification path of the current SYMBOLS row; empty when its
// instrument kind is unknown or a future's root is missing.
std::string ClassificationPath(TdmSymbolsCB& dm, TCBTable& t, bool optionAware) {
  TInstDataList* kinds = MainDatabase ? MainDatabase->InstDataList() : nullptr;
  const std::string instrument = Text(t, "INSTRUMENT");
  const int k = kinds ? kinds->IndexOfInstrument(instrument) : -1;
  if (k < 0) return {};
  const TInstData* kind = kinds->GetInstData(k);
  const bool future = instrument == "Future";
  const bool option = optionAware && instrument == "Option";
  std::string rootClass, rootGroup;
  if (future) {
    if (!dm.FindFuturesRoot(Text(t, "ROOT_SYM"))) return {};
    rootClass = Text(dm.cbtblFuturesRoot, "CLASS");
    rootGroup = Text(dm.cbtblFuturesRoot, "GROUP");
  }
  std::string path;
  for (std::size_t i = 0; i < kind->ClassFormatParts.size(); ++i) {
    const std::string& element = kind->ClassFormatParts[i];
    std::string value;
    if (element == "Inst") {
      value = kind->Plural;
    } else if (element == "Exch") {
      value = Text(t, "EXCH_CODE");
    } else if (element == "Class") {
      value = future ? rootClass : option ? Text(t, "EXCH_CODE") : Text(t, "CLASS");
    } else if (element == "SubClass") {
      if (future) {
        value = rootGroup;
      } else if (option) {
        TSymbolRec underlying;
        KeyToSymbolRec(Text(t, "ROOT_SYM"), underlying);
        value = underlying.Symbol;
      } else {
        value = Text(t, "SUBCLASS");
      }
    } else if (element == "First") {
      value = Text(t, "SYMBOL_ID");
    } else if (element == "Root") {
      value = Text(t, "ROOT_SYM");
    } else {
      value = Text(t, "DESC");
    }
    path += (i == 0 ? "" : "\\") + value;
  }
  return path;
}

bool StartsWithText(const std::string& path, const std::string& prefix) {
  return path.size() >= prefix.size() && SameText(path.substr(0, prefix.size()), prefix);
}

bool IsAll(const std::string& text) { return text == "All"; }

// The symbols of the includes (and not of the excludes) and those of the
// existing list, walking SYMBOLS in code order.
void SelectByPath(TdmSymbolsCB& dm, TSymbolList& result, const TSymbolList* existing,
                  const std::vector<std::string>& includes, const std::vector<std::string>* excludes, TDateTime asOf,
                  bool optionAware, bool withInstrument) {
  SelectTag(dm.cbtblFuturesRoot, "ROOTSYMBOL");
  TCBTable& t = dm.cbtblSymbols;
  t.SetFiltered(false);
  SelectTag(t, "SYMBOL_ID");
  for (t.First(); !t.Eof(); t.Next()) {
    const std::string symbol = Text(t, "SYMBOL_ID");
    const std::string exchange = Text(t, "EXCH_CODE");
    const std::int32_t occurrence = Integer(t, "OCCURRENCE");
    auto add = [&] {
      result.Add(std::make_unique<TSymbolData>(symbol, exchange, occurrence,
                                               withInstrument ? Text(t, "INSTRUMENT") : std::string(), std::string()));
    };
    if (existing && existing->IndexOfSymbol(symbol, exchange, occurrence) >= 0) {
      add();
      continue;
    }
    if (includes.empty()) continue;
    const std::string path = ClassificationPath(dm, t, optionAware);
    bool included = false;
    for (const std::string& item : includes) included = included || IsAll(item) || StartsWithText(path, item);
    if (!included) continue;
    if (excludes)
      for (const std::string& item : *excludes) included = included && !StartsWithText(path, item);
    if (included && Unexpired(Date(t, "EXP_DATE"), asOf)) add();
  }
}

// The rows of every group whose exchange lies in the group's country.
template <class Make>
void SelectSearchGroups(TdmSymbolsCB& dm, TSearchGroupList& groups, std::int32_t asOfDay, TSymbolList& result,
                        Make&& make) {
  TClientExchangeList* exchanges = SymbolsDatabase->GetExchanges();
  for (int g = 0; g < groups.Count(); ++g) {
    const TSearchGroup* group = groups.GetItem(g);
    const std::string instrument = SameText(group->Instrument, "Equity") ? std::string("Stock") : group->Instrument;
    const std::string filter = group->GetFilter(asOfDay);
    for (TCBTable* t : {&dm.cbtblSymbols, &dm.cbtblRemoteSymbols}) {
      t->SetFiltered(false);
      SelectTag(*t, "SYMBOL_ID");
      t->SetFilter(filter);
      t->SetFiltered(true);
      for (t->First(); !t->Eof(); t->Next()) {
        // The filter's text comparison also admits longer instrument names.
        if (!SameText(Text(*t, "INSTRUMENT"), instrument)) continue;
        const std::string exchange = Text(*t, "EXCH_CODE");
        if (!exchanges || !SameText(exchanges->GetCountryByMivoCode(exchange), group->Country)) continue;
        result.Add(make(*t));
      }
    }
  }
  // Left unfiltered: the selection may run between two operations of the
  // main thread, which must not find its filter in place.
  dm.cbtblSymbols.SetFiltered(false);
  dm.cbtblRemoteSymbols.SetFiltered(false);
}

int CompareOptionTreeRows(const TTreeData& a, const TTreeData& b) {
  if (int c = CompareText(a.Underlying.Exchange, b.Underlying.Exchange)) return c;
  if (int c = CompareText(a.Underlying.Symbol, b.Underlying.Symbol)) return c;
  if (a.Underlying.Occurrence != b.Underlying.Occurrence) return a.Underlying.Occurrence < b.Underlying.Occurrence ? -1 : 1;
  if (a.SecurityType != b.SecurityType) return a.SecurityType < b.SecurityType ? -1 : 1;
  if (a.Strike != b.Strike) return a.Strike < b.Strike ? -1 : 1;
  if (a.Expiry != b.Expiry) return a.Expiry < b.Expiry ? -1 : 1;
  return 0;
}

int CompareRootTreeRows(const TTreeData& a, const TTreeData& b) {
  if (int c = CompareText(a.SubClass, b.SubClass)) return c;
  if (int c = CompareText(a.Class, b.Class)) return c;
  return CompareText(a.Description, b.Description);
}

}  // namespace

void TSymbolsDatabaseCB::GetTreeRows(std::vector<std::unique_ptr<TTreeData>>& list, bool rootMode,
                                     const TInstData& inst) {
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    SelectTag(dm->cbtblFuturesRoot, "ROOTSYMBOL");
    TCBTable& t = dm->cbtblSymbols;
    t.SetFiltered(false);
    t.SetFilter(UnexpiredFilter(inst.Instrument, SymbolsToday()));
    t.SetFiltered(true);
    SelectTag(t, "INST_CLASS");
    std::vector<std::unique_ptr<TTreeData>> rows;
    for (t.First(); !t.Eof(); t.Next()) {
      if (Text(t, "INSTRUMENT") != inst.Instrument) continue;
      auto d = std::make_unique<TTreeData>();
      const std::string root = Text(t, "ROOT_SYM");
      if (rootMode) {
        // FindFuturesRoot moves only FUTROOT.
        if (dm->FindFuturesRoot(root)) {
          d->Class = Text(dm->cbtblFuturesRoot, "CLASS");
          d->SubClass = Text(dm->cbtblFuturesRoot, "GROUP");
        } else {
          d->Class = d->SubClass = "Undefined";
        }
      } else {
        d->Class = Text(t, "CLASS");
        d->SubClass = Text(t, "SUBCLASS");
      }
      d->Symbol.Symbol = Text(t, "SYMBOL_ID");
      d->Symbol.Exchange = Text(t, "EXCH_CODE");
      d->Symbol.Occurrence = Integer(t, "OCCURRENCE");
      d->ClassId = Integer(t, "CLASS_ID");
      d->Expiry = Date(t, "EXP_DATE");
      d->ImageIndex = inst.ImageIndex;
      d->Instrument = inst.Instrument;
      KeyToSymbolRec(root, d->Underlying);
      d->Description = Text(t, "DESC");
      d->Strike = Float(t, "STRIKE");
      d->SecurityType = static_cast<std::int32_t>(Float(t, "SEC_TYPE"));
      rows.push_back(std::move(d));
    }
    if (inst.Instrument == "Option")
      std::stable_sort(rows.begin(), rows.end(),
                       [](const auto& a, const auto& b) { return CompareOptionTreeRows(*a, *b) < 0; });
    else if (rootMode)
      std::stable_sort(rows.begin(), rows.end(),
                       [](const auto& a, const auto& b) { return CompareRootTreeRows(*a, *b) < 0; });
    for (auto& r : rows) list.push_back(std::move(r));
  });
}

bool TSymbolsDatabaseCB::GetSymbolTreeData(const TSymbolRec& rec, TTreeData& data) {
  bool found = false;
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) found = dm->GetTreeData(rec, data);
  });
  return found;
}

void TSymbolsDatabaseCB::GetSymbolsByPath(TSymbolList& result, const TSymbolList* existing,
                                          const std::vector<std::string>& includes,
                                          const std::vector<std::string>& excludes, TDateTime asOf) {
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) SelectByPath(*dm, result, existing, includes, &excludes, asOf, false, false);
  });
}

void TSymbolsDatabaseCB::GetSymbolsByPathEx(TSymbolList& result, const TSymbolList* existing,
                                            const std::vector<std::string>& includes, TDateTime asOf) {
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) SelectByPath(*dm, result, existing, includes, nullptr, asOf, true, true);
  });
}

void TSymbolsDatabaseCB::GetSymbolsForSearchGroupsEx(TSearchGroupList& groups, std::int32_t asOfDay,
                                                     TSymbolListEx& result) {
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    SelectSearchGroups(*dm, groups, asOfDay, result, [](TCBTable& t) {
      return std::make_unique<TSymbolDataEx>(Text(t, "SYMBOL_ID"), Text(t, "EXCH_CODE"), Integer(t, "OCCURRENCE"),
                                             Text(t, "INSTRUMENT"), std::string());
    });
  });
}

void TSymbolsDatabaseCB::GetSymbolsForSearchGroups(TSymbolList& result, TSearchGroupList& groups,
                                                   std::int32_t asOfDay) {
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    SelectSearchGroups(*dm, groups, asOfDay, result, [](TCBTable& t) {
      return std::make_unique<TSymbolData>(Text(t, "SYMBOL_ID"), Text(t, "EXCH_CODE"), Integer(t, "OCCURRENCE"),
                                           Text(t, "INSTRUMENT"), std::string());
    });
  });
}

std::int32_t TSymbolsDatabaseCB::IndexOfSymbolInCountry(const TSymbolListEx& list, const std::string& country) {
  std::int32_t index = -1;
  Guarded([&] {
    TClientExchangeList* exchanges = GetExchanges();
    if (!exchanges) return;
    for (int i = 0; i < list.Count(); ++i) {
      const TExchange* e = exchanges->FindByCode(list.TSymbolList::GetItem(i)->Exchange);
      if (e && SameText(e->Country, country)) {
        index = i;
        return;
      }
    }
  });
  return index;
}

void TSymbolsDatabaseCB::GetFuturesClassifications(TClassificationList& list, std::uint8_t kind,
                                                   const std::string& group, const std::string& className) {
  if (kind != 1) return;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblFuturesRoot;
    t.SetFiltered(false);
    for (t.First(); !t.Eof(); t.Next()) {
      const std::string rowGroup = Text(t, "GROUP"), rowClass = Text(t, "CLASS");
      if (!group.empty() && !SameText(rowGroup, group)) continue;
      if (!className.empty() && !SameText(rowClass, className)) continue;
      auto c = std::make_unique<TClassification>();
      c->Id = -1;
      c->AddPair("Group", rowGroup);
      c->AddPair("Class", rowClass);
      list.Add(std::move(c));
    }
  });
}

}  // namespace mivo
