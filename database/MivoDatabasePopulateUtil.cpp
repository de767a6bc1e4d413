#include "database/MivoDatabasePopulateUtil.h"

#include <cmath>
#include <cstdio>

#include "platform/FileLookup.h"

namespace mivo {

using platform::TDbfField;
using platform::TDbfTable;

std::vector<std::string> SplitColumnNames(std::string_view text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view name = text.substr(start, comma - start);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (!name.empty()) names.emplace_back(name);
    start = comma + 1;
  }
  return names;
}

namespace {

std::string FixedText(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// A number too wide for its column is left blank rather than fail the table.
void AssignNumber(TDbfField field, double value) {
  try {
    field.SetAsFloat(value);
  } catch (const platform::EDbfError& e) {
    std::fprintf(stderr, "%s; the column is left blank\n", e.what());
    field.Clear();
  }
}

}  // namespace

void AssignTableValue(TDbfField field, const TTableValue& value) {
  const char type = field.Type();
  if (std::holds_alternative<TTableNull>(value)) {
    field.Clear();
  } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
    if (type == platform::dftCharacter || type == platform::dftMemo)
      field.SetAsString(std::to_string(*i));
    else if (type == platform::dftLogical)
      field.SetAsBoolean(*i != 0);
    else
      try {
        field.SetAsInteger(*i);
      } catch (const platform::EDbfError&) {
        field.Clear();  // too wide for the column
      }
  } else if (const auto* s = std::get_if<std::string>(&value)) {
    if (s->empty())
      field.Clear();
    else
      field.SetAsString(*s);
  } else if (const auto* b = std::get_if<bool>(&value)) {
    if (type == platform::dftLogical)
      field.SetAsBoolean(*b);
    else if (type == platform::dftCharacter || type == platform::dftMemo)
      field.SetAsString(*b ? "T" : "F");
    else
      field.SetAsInteger(*b ? 1 : 0);
  } else if (const auto* d = std::get_if<TTableDate>(&value)) {
    if (type == platform::dftDate)
      field.SetAsDateTime(d->Value);
    else if (type == platform::dftCharacter || type == platform::dftMemo)
      field.SetAsString(platform::DtosText(d->Value));
    else
      AssignNumber(field, d->Value);
  } else if (const auto* f = std::get_if<double>(&value)) {
    if (type == platform::dftCharacter || type == platform::dftMemo)
      field.SetAsString(FixedText(*f, field.Decimals()));
    else
      AssignNumber(field, *f);
  }
}

TMivoTablePopulateUtil::TMivoTablePopulateUtil(std::filesystem::path dataFolder, std::string tableName,
                                               std::string_view columns, std::string_view updateColumns)
    : dataFolder_(std::move(dataFolder)),
      tableName_(std::move(tableName)),
      columns_(SplitColumnNames(columns)),
      updateColumns_(SplitColumnNames(updateColumns)) {}

TMivoTablePopulateUtil::~TMivoTablePopulateUtil() = default;

void TMivoTablePopulateUtil::AddItems(const TTableItemList& items) {
  Items.insert(Items.end(), items.begin(), items.end());
}

bool TMivoTablePopulateUtil::LocateRow(TDbfTable&, const TTableItem&) { return false; }

void TMivoTablePopulateUtil::OpenTable() {
  if (!TableSet.Active()) TableSet.Open(dataFolder_, tableName_, platform::domExclusive);
}

void TMivoTablePopulateUtil::RunPass(bool update) {
  struct CloseOnExit {
    TDbfTable& table;
    ~CloseOnExit() { table.Close(); }
  } closer{TableSet};
  OpenTable();
  TableSet.SetTag("");
  TableSet.First();
  const bool empty = TableSet.Eof();
  if (update == empty) return;  // fill only an empty table, update only a filled one

  TableSet.BeginUpdate();
  // A lock that cannot be taken does not stop the pass.
  const bool locked = TableSet.LockTable();
  for (size_t i = 0; i < Items.size(); ++i) {
    if (update)
      UpdateRow(i);
    else
      AppendRow(i);
  }
  if (TableSet.State() != platform::dbsBrowse) TableSet.Post();
  if (locked) TableSet.UnlockTable();
  TableSet.EndUpdate();
  TableSet.Reindex();
}

void TMivoTablePopulateUtil::FillIfEmpty() { RunPass(false); }

void TMivoTablePopulateUtil::UpdateExistingRows() { RunPass(true); }

void TMivoTablePopulateUtil::AppendRow(size_t index) {
  const TTableItem& item = *Items.at(index);
  TableSet.Append();
  for (size_t i = 0; i < columns_.size() && i < item.Values.size(); ++i) {
    if (TableSet.HasField(columns_[i])) AssignTableValue(TableSet.FieldByName(columns_[i]), item.Values[i]);
  }
  TableSet.Post();
}

void TMivoTablePopulateUtil::UpdateRow(size_t index) {
  const TTableItem& item = *Items.at(index);
  if (!LocateRow(TableSet, item)) return;
  TableSet.Edit();
  for (size_t i = 0; i < columns_.size() && i < item.Values.size(); ++i) {
    bool listed = false;
    for (const auto& u : updateColumns_) listed = listed || platform::SameTextIgnoringCase(u, columns_[i]);
    if (listed && TableSet.HasField(columns_[i]))
      AssignTableValue(TableSet.FieldByName(columns_[i]), item.Values[i]);
  }
  TableSet.Post();
}

namespace {
template <class Writer>
std::unique_ptr<TMivoTablePopulateUtil> Make(const std::filesystem::path& folder) {
  return std::make_unique<Writer>(folder);
}
}  // namespace

#define MIVO_DEFINE_WRITER(Writer, table, columns)                                                  \
  const TPopulateUtilClass Writer::ClassRef{#Writer, &Make<Writer>};                                \
  Writer::Writer(const std::filesystem::path& dataFolder) : TPopulateTableOf(dataFolder, table, columns) { \
    AddDefaultRows();                                                                               \
  }

MIVO_DEFINE_WRITER(TPopulateBondRatesTable, "BONDRATES", "Use,Rate_Type,Country,Periods,Data_Date,Value,IsReal")
MIVO_DEFINE_WRITER(TPopulateClassificationTable, "Classify",
                   "Class_Id, Order, Class_Type, Class_Code, Field_Desc, Field_Data")
MIVO_DEFINE_WRITER(TPopulateCountryTable, "Country", "Id,Code,Desc")
MIVO_DEFINE_WRITER(TPopulateCurrencyTable, "CURRENCY", "ShortSym,ForexSym,Desc,Char")
MIVO_DEFINE_WRITER(TPopulateInstTable, "INST", "Instrument,Plural,AlphaFmt,ClassFmt,ImageIdx")
MIVO_DEFINE_WRITER(TPopulateInstFldTable, "INSTFLD", "Instrument,Field,DataType,Visible")
MIVO_DEFINE_WRITER(TPopulatePortTypeTable, "PORT_TYP", "Port_Type")
MIVO_DEFINE_WRITER(TPopulateServersTable, "SERVERS", "Order,Address,Desc,Mail,Support")
MIVO_DEFINE_WRITER(TPopulateFundTypeTable, "FUND_TYP",
                   "TYPE_ID, TYPE_NAME, TYPE_DESC, TYPE_FMT, CATEGORY, FULL_DESC, STORED_IN")
MIVO_DEFINE_WRITER(TPopulateOptStratTable, "OPTSTRAT",
                   "ID,Strat_Type,Desc,Desc1,Desc2,Risk,MktBias,TimeEfefct,Volitility,Entry_Pnt,Margins,"
                   "Max_Profit,Max_Loss,Break_Evn,UserDef,Group_ID,Price_Type,OST")
MIVO_DEFINE_WRITER(TPopulateStratLegTable, "STRATLEG", "ID,Trans_Typ,Opt_Type,Quantity,Date_Type,Sym_Desc,UserDef")
MIVO_DEFINE_WRITER(TPopulateStratLineTable, "STRATLNE", "StratID,LineID,LegID,Order,Natural,UserDef,Money_Type")
MIVO_DEFINE_WRITER(TPopulateWorldClockCountryTable, "WCCOUNTRY", "ID,NAME,IDDS")
MIVO_DEFINE_WRITER(TPopulateWorldClockDaylightSavingTable, "WCDS",
                   "ID,STARTWDORD,STARTWD,STARTMONTH,ENDWDORD,ENDWD,ENDMONTH")
MIVO_DEFINE_WRITER(TPopulateWorldClockCityTable, "WCCITY", "ID,NAME,IDCOUNTRY,IDDS,GMTOFFSET")

#undef MIVO_DEFINE_WRITER

const TPopulateUtilClass TPopulateExchangeTable::ClassRef{"TPopulateExchangeTable", &Make<TPopulateExchangeTable>};

TPopulateExchangeTable::TPopulateExchangeTable(const std::filesystem::path& dataFolder)
    : TPopulateTableOf(dataFolder, "EXCHANGE",
                       "ID,Type,IVMargin,ShortCode,Code,MivoCode,Currency,Instrument,Data_Pro,Country,Timezone,Name,Use",
                       "Country,Instrument") {
  AddDefaultRows();
}

// An item updates the stored row of its exchange code (the table's primary
// key); a code the table does not hold is skipped, and only the first row of
// a code is updated.
bool TPopulateExchangeTable::LocateRow(TDbfTable& table, const TTableItem& item) {
  constexpr size_t kCode = 4;
  const auto* code = item.Values.size() > kCode ? std::get_if<std::string>(&item.Values[kCode]) : nullptr;
  if (!code || code->empty() || !table.HasField("CODE")) return false;
  for (table.First(); !table.Eof(); table.Next()) {
    if (table.FieldByName("CODE").AsString() == *code) return true;
  }
  return false;
}

}  // namespace mivo
