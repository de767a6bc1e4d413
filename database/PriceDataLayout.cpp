#include "database/PriceDataLayout.h"

#include "core/VKTDataClasses.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "settings/MIVOKelvarnGlobal.h"

namespace mivo {

std::int32_t GetPriceDataLayout(std::int32_t& FieldCount, const std::string& Instrument, const std::string& Exchange,
                                std::uint8_t Flag, TStandardFieldIndexArray& Indexes) {
  FieldCount = 0;
  Indexes.fill(-1);
  TInstDataList* list = MainDatabase->InstDataList();
  const int index = list ? list->IndexOfInstrument(Instrument) : -1;
  if (index < 0) return -1;
  const TInstData* inst = list->GetInstData(index);
  for (std::size_t i = 0; i < Indexes.size(); ++i) Indexes[i] = inst->StandardFieldIndex[i];
  FieldCount = inst->FieldCount();
  TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase();
  if (!db) return 0;
  TVKTDataDirectoryList* directories = db->GetDirectories();
  const int at = directories->FindDirectory(inst->Plural, Exchange, Flag);
  if (at < 0) return -1;
  TVKTDataDirectory* d = directories->GetItem(at);
  const std::int32_t* standard = d->StandardFields();
  for (std::size_t i = 0; i < Indexes.size(); ++i) Indexes[i] = standard[i];
  FieldCount = d->GetFieldCount();
  return FieldCount;
}

std::int32_t GetSymbolPriceDataLayout(TSymbolRec& Record, std::int32_t& FieldCount, std::uint8_t Flag,
                                      TStandardFieldIndexArray& Indexes) {
  if (InstrumentTypeFromText(Record.Instrument) == itNone) {
    std::string instrument;
    SymbolsDatabase->GetInstrument(Record, instrument);
    Record.Instrument = instrument;
  }
  return GetPriceDataLayout(FieldCount, Record.Instrument, Record.Exchange, Flag, Indexes);
}

}  // namespace mivo
