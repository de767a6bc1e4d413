#include "database/MivoDefaultRows.h"

#include <map>
#include <utility>

#include "database/DefaultRowsMain.h"
#include "database/DefaultRowsStrategies.h"
#include "database/DefaultRowsSymbols.h"
#include "database/DefaultRowsWorldClock.h"

namespace mivo {

namespace {
TTableValue Int(int v) { return TTableValue(static_cast<std::int64_t>(v)); }
TTableValue Text(std::string v) { return TTableValue(std::move(v)); }
TTableValue Bool(bool v) { return TTableValue(v); }
TTableValue Date(TDateTime v) { return TTableValue(TTableDate{v}); }
TTableValue Float(double v) { return TTableValue(v); }
}  // namespace

TBondRatesTableItem::TBondRatesTableItem(bool use, std::string rateType, std::string country, std::string periods,
                                         TDateTime dataDate, double value, bool isReal) {
  Values = {Bool(use), Text(std::move(rateType)), Text(std::move(country)), Text(std::move(periods)),
            Date(dataDate), Float(value), Bool(isReal)};
}

TClassificationTableItem::TClassificationTableItem(int classId, int order, std::string classType,
                                                   std::string classCode, std::string fieldDesc,
                                                   std::string fieldData) {
  Values = {Int(classId), Int(order), Text(std::move(classType)), Text(std::move(classCode)),
            Text(std::move(fieldDesc)), Text(std::move(fieldData))};
}

TCountryTableItem::TCountryTableItem(int id, std::string code, std::string desc) {
  Values = {Int(id), Text(std::move(code)), Text(std::move(desc))};
}

TCurrencyTableItem::TCurrencyTableItem(std::string shortSym, std::string forexSym, std::string desc,
                                       std::string sign) {
  Values = {Text(std::move(shortSym)), Text(std::move(forexSym)), Text(std::move(desc)), Text(std::move(sign))};
}

TExchangeTableItem::TExchangeTableItem(int id, int type, int ivMargin, std::string shortCode, std::string code,
                                       std::string mivoCode, std::string currency, std::string instrument,
                                       std::string dataPro, std::string country, std::string timezone,
                                       std::string name, bool use, std::string classType) {
  Values = {Int(id),
            Int(type),
            Int(ivMargin),
            Text(std::move(shortCode)),
            Text(std::move(code)),
            Text(std::move(mivoCode)),
            Text(std::move(currency)),
            Text(std::move(instrument)),
            Text(std::move(dataPro)),
            Text(std::move(country)),
            Text(std::move(timezone)),
            Text(std::move(name)),
            Bool(use),
            Text(std::move(classType))};
}

TInstTableItem::TInstTableItem(std::string instrument, std::string plural, std::string alphaFmt,
                               std::string classFmt, int imageIdx) {
  Values = {Text(std::move(instrument)), Text(std::move(plural)), Text(std::move(alphaFmt)),
            Text(std::move(classFmt)), Int(imageIdx)};
}

TInstFldTableItem::TInstFldTableItem(std::string instrument, std::string field, int dataType, bool visible) {
  Values = {Text(std::move(instrument)), Text(std::move(field)), Int(dataType), Bool(visible)};
}

TPortTypeTableItem::TPortTypeTableItem(std::string portType) { Values = {Text(std::move(portType))}; }

TServerTableItem::TServerTableItem(int order, std::string address, std::string desc, std::string mail,
                                   std::string support) {
  Values = {Int(order), Text(std::move(address)), Text(std::move(desc)), Text(std::move(mail)),
            Text(std::move(support))};
}

TFundTypeTableItem::TFundTypeTableItem(int typeId, std::string typeName, std::string typeDesc, std::string typeFmt,
                                       std::string category, std::string fullDesc, std::string storedIn) {
  Values = {Int(typeId),         Text(std::move(typeName)), Text(std::move(typeDesc)), Text(std::move(typeFmt)),
            Text(std::move(category)), Text(std::move(fullDesc)), Text(std::move(storedIn))};
}

TOptStratTableItem::TOptStratTableItem(int id, int stratType, std::string desc, std::string desc1,
                                       std::string desc2, std::string risk, std::string mktBias,
                                       std::string timeEffect, std::string volatility, std::string entryPoint,
                                       std::string margins, std::string maxProfit, std::string maxLoss,
                                       std::string breakEven, TTableValue userDef, int groupId,
                                       std::string priceType, bool ost) {
  Values = {Int(id),
            Int(stratType),
            Text(std::move(desc)),
            Text(std::move(desc1)),
            Text(std::move(desc2)),
            Text(std::move(risk)),
            Text(std::move(mktBias)),
            Text(std::move(timeEffect)),
            Text(std::move(volatility)),
            Text(std::move(entryPoint)),
            Text(std::move(margins)),
            Text(std::move(maxProfit)),
            Text(std::move(maxLoss)),
            Text(std::move(breakEven)),
            std::move(userDef),
            Int(groupId),
            Text(std::move(priceType)),
            Text(ost ? "Y" : "N")};
}

TStratLegTableItem::TStratLegTableItem(int id, int transType, int optType, int quantity, int dateType,
                                       std::string symDesc, TTableValue userDef) {
  Values = {Int(id),       Int(transType),          Int(optType),      Int(quantity),
            Int(dateType), Text(std::move(symDesc)), std::move(userDef)};
}

TStratLineTableItem::TStratLineTableItem(int stratId, int lineId, int legId, int order, bool natural,
                                         TTableValue userDef, std::string moneyType) {
  Values = {Int(stratId),       Int(lineId),        Int(legId), Int(order), Bool(natural), std::move(userDef),
            Text(std::move(moneyType))};
}

TWorldClockCountryTableItem::TWorldClockCountryTableItem(int id, std::string name, int idds) {
  Values = {Int(id), Text(std::move(name)), Int(idds)};
}

TWorldClockDaylightSavingTableItem::TWorldClockDaylightSavingTableItem(int id, int startWdOrd, int startWd,
                                                                       int startMonth, int endWdOrd, int endWd,
                                                                       int endMonth) {
  Values = {Int(id), Int(startWdOrd), Int(startWd), Int(startMonth), Int(endWdOrd), Int(endWd), Int(endMonth)};
}

TWorldClockCityTableItem::TWorldClockCityTableItem(int id, std::string name, int idCountry, int idds,
                                                   double gmtOffset) {
  Values = {Int(id), Text(std::move(name)), Int(idCountry), Int(idds), Float(gmtOffset)};
}

namespace detail {
TTableItemList& DefaultRowStore(std::type_index itemClass) {
  static std::map<std::type_index, TTableItemList> stores;
  return stores[itemClass];
}
}  // namespace detail

const TTableItemList& RegisteredDefaultRows(std::type_index itemClass) {
  // Filled once, before the first read, and only read afterwards.
  static const bool shipped = [] {
    RegisterMainDefaultRows();
    RegisterSymbolsDefaultRows();
    RegisterStrategyDefaultRows();
    RegisterWorldClockDefaultRows();
    return true;
  }();
  (void)shipped;
  return detail::DefaultRowStore(itemClass);
}

}  // namespace mivo
