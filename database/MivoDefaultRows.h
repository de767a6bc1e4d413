#pragma once
// The default rows of the lookup tables, in source form.
//
// Each lookup table has one item class below whose constructor takes a row's
// values as typed parameters, in the column order of the table's writer
// (database/MivoDatabasePopulateUtil.h). A data unit hands a table its rows with
// one registration, for example:
//
//   mivo::RegisterDefaultRows<mivo::TCountryTableItem>({
//       {1, "AU", "Australia"},
//       {2, "US", "United States"},
//   });
//
// inside its Register...DefaultRows() function, which the registry runs on its
// first read. The rows are appended in the order given. Texts are UTF-8 here;
// the writer converts them to the tables' code page. Registering the same item
// class twice appends the second list after the first.
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "base/DateTime.h"

namespace mivo {

// A date for a date column (a TDateTime is a plain double, which would go to
// a numeric column).
struct TTableDate {
  TDateTime Value = 0;
};

// Null leaves the column blank.
using TTableNull = std::monostate;
inline constexpr TTableNull Null{};

// One value of a default row: null, integer, text, Boolean, date or float.
using TTableValue = std::variant<TTableNull, std::int64_t, std::string, bool, TTableDate, double>;

// One default row: one value per column of its writer, in column order.
// Items are never changed once made.
class TTableItem {
public:
  virtual ~TTableItem() = default;
  std::vector<TTableValue> Values;

protected:
  TTableItem() = default;
};

using TTableItemList = std::vector<std::shared_ptr<const TTableItem>>;

// Columns "Use,Rate_Type,Country,Periods,Data_Date,Value,IsReal".
class TBondRatesTableItem : public TTableItem {
public:
  TBondRatesTableItem(bool use, std::string rateType, std::string country, std::string periods, TDateTime dataDate,
                      double value, bool isReal);
};

// Columns "Class_Id, Order, Class_Type, Class_Code, Field_Desc, Field_Data".
class TClassificationTableItem : public TTableItem {
public:
  TClassificationTableItem(int classId, int order, std::string classType, std::string classCode,
                           std::string fieldDesc, std::string fieldData);
};

// Columns "Id,Code,Desc".
class TCountryTableItem : public TTableItem {
public:
  TCountryTableItem(int id, std::string code, std::string desc);
};

// Columns "ShortSym,ForexSym,Desc,Char"; the sign is given in UTF-8 ("£").
class TCurrencyTableItem : public TTableItem {
public:
  TCurrencyTableItem(std::string shortSym, std::string forexSym, std::string desc, std::string sign);
};

// Columns "ID,Type,IVMargin,ShortCode,Code,MivoCode,Currency,Instrument,
// Data_Pro,Country,Timezone,Name,Use". The item also carries the row's
// classification type as a fourteenth value, which no column receives.
class TExchangeTableItem : public TTableItem {
public:
  TExchangeTableItem(int id, int type, int ivMargin, std::string shortCode, std::string code, std::string mivoCode,
                     std::string currency, std::string instrument, std::string dataPro, std::string country,
                     std::string timezone, std::string name, bool use, std::string classType = std::string());
};

// Columns "Instrument,Plural,AlphaFmt,ClassFmt,ImageIdx".
class TInstTableItem : public TTableItem {
public:
  TInstTableItem(std::string instrument, std::string plural, std::string alphaFmt, std::string classFmt,
                 int imageIdx);
};

// Columns "Instrument,Field,DataType,Visible".
class TInstFldTableItem : public TTableItem {
public:
  TInstFldTableItem(std::string instrument, std::string field, int dataType, bool visible);
};

// Column "Port_Type".
class TPortTypeTableItem : public TTableItem {
public:
  explicit TPortTypeTableItem(std::string portType);
};

// Columns "Order,Address,Desc,Mail,Support".
class TServerTableItem : public TTableItem {
public:
  TServerTableItem(int order, std::string address, std::string desc, std::string mail, std::string support);
};

// Columns "TYPE_ID, TYPE_NAME, TYPE_DESC, TYPE_FMT, CATEGORY, FULL_DESC, STORED_IN".
class TFundTypeTableItem : public TTableItem {
public:
  TFundTypeTableItem(int typeId, std::string typeName, std::string typeDesc, std::string typeFmt,
                     std::string category, std::string fullDesc, std::string storedIn);
};

// Columns "ID,Strat_Type,Desc,Desc1,Desc2,Risk,MktBias,TimeEfefct,Volitility,
// Entry_Pnt,Margins,Max_Profit,Max_Loss,Break_Evn,UserDef,Group_ID,Price_Type,
// OST". OST is stored as "Y" for true and "N" for false.
class TOptStratTableItem : public TTableItem {
public:
  TOptStratTableItem(int id, int stratType, std::string desc, std::string desc1, std::string desc2, std::string risk,
                     std::string mktBias, std::string timeEffect, std::string volatility, std::string entryPoint,
                     std::string margins, std::string maxProfit, std::string maxLoss, std::string breakEven,
                     TTableValue userDef, int groupId, std::string priceType, bool ost);
};

// Columns "ID,Trans_Typ,Opt_Type,Quantity,Date_Type,Sym_Desc,UserDef".
class TStratLegTableItem : public TTableItem {
public:
  TStratLegTableItem(int id, int transType, int optType, int quantity, int dateType, std::string symDesc,
                     TTableValue userDef);
};

// Columns "StratID,LineID,LegID,Order,Natural,UserDef,Money_Type".
class TStratLineTableItem : public TTableItem {
public:
  TStratLineTableItem(int stratId, int lineId, int legId, int order, bool natural, TTableValue userDef,
                      std::string moneyType);
};

// Columns "ID,NAME,IDDS".
class TWorldClockCountryTableItem : public TTableItem {
public:
  TWorldClockCountryTableItem(int id, std::string name, int idds);
};

// Columns "ID,STARTWDORD,STARTWD,STARTMONTH,ENDWDORD,ENDWD,ENDMONTH".
class TWorldClockDaylightSavingTableItem : public TTableItem {
public:
  TWorldClockDaylightSavingTableItem(int id, int startWdOrd, int startWd, int startMonth, int endWdOrd, int endWd,
                                     int endMonth);
};

// Columns "ID,NAME,IDCOUNTRY,IDDS,GMTOFFSET".
class TWorldClockCityTableItem : public TTableItem {
public:
  TWorldClockCityTableItem(int id, std::string name, int idCountry, int idds, double gmtOffset);
};

namespace detail {
// The registered rows of one item class, in registration order.
TTableItemList& DefaultRowStore(std::type_index itemClass);
}  // namespace detail

// Adds rows of one item class to the default rows of its table.
template <class Item>
void RegisterDefaultRows(std::vector<Item> rows) {
  auto& store = detail::DefaultRowStore(std::type_index(typeid(Item)));
  for (auto& row : rows) store.push_back(std::make_shared<const Item>(std::move(row)));
}

// The registered rows of an item class (empty when none were registered);
// the first read registers the shipped rows of every table.
const TTableItemList& RegisteredDefaultRows(std::type_index itemClass);

template <class Item>
const TTableItemList& RegisteredDefaultRows() {
  return RegisteredDefaultRows(std::type_index(typeid(Item)));
}

}  // namespace mivo
