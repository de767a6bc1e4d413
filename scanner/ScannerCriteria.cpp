#include "scanner/ScannerCriteria.h"

#include <exception>

#include "core/GeneralUtils.h"
#include "scanner/ScannerFiles.h"
#include "scanner/ScannerResults.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

// The object of that name, or an empty stand-in so every read gives its default.
const TObjectFilerObject& ChildOrEmpty(const TObjectFilerObject& parent, const char* name) {
  static const TObjectFilerObject empty;
  const TObjectFilerObject* child = parent.Objects().FindByName(name);
  return child ? *child : empty;
}

void ReadAbout(TObjectFilerObject& object, TMemoryStream& about) {
  about.Clear();
  if (TMemoryStream* stored = object.ReadStream("About", nullptr)) about.SetBytes(stored->Bytes());
}

void WriteAbout(TObjectFilerObject& object, const TMemoryStream& about) {
  TMemoryStream copy(about.Bytes());
  object.WriteStream("About", &copy);
}

template <typename E, std::size_t N>
E ReadValueName(const TObjectFilerObject& object, const char* key, const char* const (&names)[N], E def) {
  const int at = IndexOfValueName(names, static_cast<int>(N), object.ReadString(key, names[def]));
  // A text that names no value reads as the type's first value.
  return static_cast<E>(at < 0 ? 0 : at);
}

template <typename E, std::size_t N>
const char* ValueName(const char* const (&names)[N], E value) {
  return static_cast<std::size_t>(value) < N ? names[value] : names[0];
}

}  // namespace

// ---------------------------------------------------------------------------
// Leaf nodes

void TScanLeafNodes::LoadFromFiler(const TObjectFilerObject& Object) {
  for (int i = 0; i < Object.Objects().Count(); ++i) Add(Object.Objects().GetItem(i)->Clone());
}

void TScanLeafNodes::SaveToFiler(TObjectFilerObject& Object) const {
  for (int i = 0; i < Count(); ++i) Object.Objects().Add(GetItem(i)->Clone());
}

void TScanLeafNodes::Assign(const TScanLeafNodes& Source) {
  if (&Source == this) return;
  Clear();
  for (int i = 0; i < Source.Count(); ++i) Add(Source.GetItem(i)->Clone());
}

// ---------------------------------------------------------------------------
// Market scans

void TStandardScannerSearchCriteria::Assign(const TStandardScannerSearchCriteria& Source) {
  if (&Source == this) return;
  ExchangeChecked = Source.ExchangeChecked;
  UseLastDate = Source.UseLastDate;
  SearchGroup = Source.SearchGroup;
  LeafNodes.Assign(Source.LeafNodes);
  DateToStart = Source.DateToStart;
  DateToUse = Source.DateToUse;
  ScanItems.Clear();
  ScanItems.AssignClones(Source.ScanItems);
  ScanOnline = Source.ScanOnline;
  ScanOnWeekly = Source.ScanOnWeekly;
  About.SetBytes(Source.About.Bytes());
  Market = Source.Market;
  IncludeIndices = Source.IncludeIndices;
  OptionablesOnly = Source.OptionablesOnly;
  Predefined = Source.Predefined;
  PrecomputedCompression = Source.PrecomputedCompression;
  PrecomputedName = Source.PrecomputedName;
  PrecomputedUse = Source.PrecomputedUse;
  ScanResultChecked = Source.ScanResultChecked;
  ScanResult = Source.ScanResult;
  WatchListChecked = Source.WatchListChecked;
  WatchList = Source.WatchList;
}

bool TStandardScannerSearchCriteria::LoadFromFile(const std::string& Path) {
  try {
    TObjectFiler filer;
    if (!LoadScannerDocument(filer, Path)) return false;
    TObjectFilerObject& s = *filer.GetObject("Scan");
    const TDateTime today = DateOf(Now());
    SearchGroup = s.ReadString("SearchGroup", "Stocks;Futures");
    UseLastDate = s.ReadBoolean("UseLastDate", true);
    DateToStart = s.ReadFloat("DateToStart", today);
    DateToUse = s.ReadFloat("DateToUse", today);
    ReadAbout(s, About);
    ScanOnline = s.ReadBoolean("ScanOnline", true);
    ScanOnWeekly = s.ReadBoolean("ScanOnWeekly", false);
    ExchangeChecked = s.ReadBoolean("ExchangeChecked", true);
    Market = s.ReadString("Market", std::string());
    IncludeIndices = s.ReadBoolean("IncludeIndices", false);
    OptionablesOnly = s.ReadBoolean("OptionablesOnly", false);
    WatchListChecked = s.ReadBoolean("WatchListChecked", true);
    WatchList = s.ReadString("WatchList", std::string());
    ScanResultChecked = s.ReadBoolean("ScanResultChecked", true);
    ScanResult = s.ReadString("ScanResult", std::string());
    Predefined = s.ReadBoolean("Predefined", false);
    PrecomputedName = s.ReadString("PrecomputedName", std::string());
    PrecomputedUse = s.ReadBoolean("PrecomputedUse", false);
    PrecomputedCompression = ScanCompressionFromText(s.ReadString("PrecomputedCompression", "scDaily"));
    ScanItems.LoadFromFiler(ChildOrEmpty(s, "ScanItems"));
    LeafNodes.LoadFromFiler(ChildOrEmpty(s, "LeafNodes"));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string TStandardScannerSearchCriteria::FilePath(const std::string& Name) {
  return ScannerFilePath(Name, "Market Scans", ".mks");
}

void TStandardScannerSearchCriteria::SaveToFile(const std::string& Name) {
  TObjectFiler filer;
  filer.SetFileType(ScannerFileKindName(kFileKindMarketScan));
  filer.SetVersion(1.0);
  TObjectFilerObject& s = *filer.GetObject("Scan");
  s.WriteString("SearchGroup", SearchGroup);
  s.WriteBoolean("UseLastDate", UseLastDate);
  s.WriteFloat("DateToStart", DateToStart);
  s.WriteFloat("DateToUse", DateToUse);
  WriteAbout(s, About);
  s.WriteBoolean("ScanOnline", ScanOnline);
  s.WriteBoolean("ScanOnWeekly", ScanOnWeekly);
  s.WriteBoolean("ExchangeChecked", ExchangeChecked);
  s.WriteString("Market", Market);
  s.WriteBoolean("IncludeIndices", IncludeIndices);
  s.WriteBoolean("OptionablesOnly", OptionablesOnly);
  s.WriteBoolean("WatchListChecked", WatchListChecked);
  s.WriteString("WatchList", WatchList);
  s.WriteBoolean("ScanResultChecked", ScanResultChecked);
  s.WriteString("ScanResult", ScanResult);
  s.WriteBoolean("Predefined", Predefined);
  s.WriteString("PrecomputedName", PrecomputedName);
  s.WriteBoolean("PrecomputedUse", PrecomputedUse);
  s.WriteString("PrecomputedCompression", ScanCompressionToText(PrecomputedCompression));
  ScanItems.SaveToFiler(*s.GetObject("ScanItems"));
  LeafNodes.SaveToFiler(*s.GetObject("LeafNodes"));
  filer.SaveToFile(FilePath(Name));
  RefreshFileCatalogue(kCatalogueMarketScans);
}

// ---------------------------------------------------------------------------
// Option scans

bool TOptionScan::LoadFromFile(const std::string& Path) {
  try {
    TObjectFiler filer;
    if (!LoadScannerDocument(filer, Path)) return false;
    TObjectFilerObject& s = *filer.GetObject("Scan");
    ScanOnline = s.ReadBoolean("ScanOnline", true);
    ScanForTrades = s.ReadBoolean("ScanForTrades", true);
    ScanDate = s.ReadInteger("ScanDate", 0);
    UseCurrentData = s.ReadBoolean("UseCurrentData", true);
    SingleStockChecked = s.ReadBoolean("SingleStockChecked", true);
    SingleStock = s.ReadString("SingleStock", std::string());
    WatchListChecked = s.ReadBoolean("WatchListChecked", true);
    WatchList = s.ReadString("WatchList", std::string());
    ScanResultChecked = s.ReadBoolean("ScanResultChecked", true);
    ScanResult = s.ReadString("ScanResult", std::string());
    ExchangeChecked = s.ReadBoolean("ExchangeChecked", true);
    Country = s.ReadString("Country", GetLocaleCountryName());
    UseSpecifiedModel = s.ReadBoolean("UseSpecifiedModel", false);
    ReadAbout(s, About);
    OptionType = ReadValueName(s, "OptionType", OptionTypeValueNames, otNone);
    Entry = s.ReadString("Entry", std::string());
    Return = s.ReadInteger("Return", 100);
    SortBy = s.ReadString("SortBy", std::string());
    StrategyIds = s.ReadString("StrategyIds", std::string());
    MarketOutlook = s.ReadString("MarketOutlook", std::string());
    VolatilityOutlook = s.ReadString("VolatilityOutlook", std::string());
    Steps = s.ReadInteger("Steps", KelvarnSettings()->OptionModel().Steps);
    ImpAvgType = ReadValueName(s, "ImpAvgType", ImpliedAverageTypeValueNames, iaAuto);
    ImpVolType = ReadValueName(s, "ImpVolType", ImpliedVolatilityTypeValueNames, ivLast);
    PricingModel = ReadValueName(s, "PricingModel", PricingModelValueNames, pmBlackScholes);
    PricingStyle = ReadValueName(s, "PricingStyle", PricingStyleValueNames, psEuropean);
    DividendType = ReadValueName(s, "DividendType", DividendTypeValueNames, dtNone);
    VolatilityType = ReadValueName(s, "VolatilityType", VolatilityTypeValueNames, vtImpliedAverage);
    const TObjectFilerObjectList& filters = ChildOrEmpty(s, "ScanFilters").Objects();
    for (int i = 0; i < filters.Count(); ++i) {
      const TObjectFilerObject& f = *filters.GetItem(i);
      auto filter = std::make_unique<TOptionScanFilter>();
      filter->FilerName = f.ReadString("FilerName", std::string());
      if (filter->FilerName.empty()) continue;
      filter->Additional = f.ReadString("Additional", std::string());
      filter->Operator = ReadValueName(f, "Operator", ScannerOperatorValueNames, ioCrossesAbove);
      filter->Use = f.ReadBoolean("Use", false);
      filter->Value = f.ReadFloat("Value", 0);
      filter->Value1 = f.ReadFloat("Value1", 0);
      filter->Value2 = f.ReadFloat("Value2", 0);
      ScanFilters.Add(std::move(filter));
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TOptionScan::SaveToFile(int FileKind, const std::string& Path) {
  TObjectFiler filer;
  filer.SetFileType(ScannerFileKindName(FileKind));
  filer.SetVersion(1.0);
  TObjectFilerObject& s = *filer.GetObject("Scan");
  s.WriteBoolean("ScanOnline", ScanOnline);
  s.WriteBoolean("ScanForTrades", ScanForTrades);
  s.WriteInteger("ScanDate", ScanDate);
  s.WriteBoolean("UseCurrentData", UseCurrentData);
  s.WriteBoolean("SingleStockChecked", SingleStockChecked);
  s.WriteString("SingleStock", SingleStock);
  s.WriteBoolean("WatchListChecked", WatchListChecked);
  s.WriteString("WatchList", WatchList);
  s.WriteBoolean("ScanResultChecked", ScanResultChecked);
  s.WriteString("ScanResult", ScanResult);
  s.WriteBoolean("ExchangeChecked", ExchangeChecked);
  s.WriteString("Country", Country);
  s.WriteBoolean("UseSpecifiedModel", UseSpecifiedModel);
  WriteAbout(s, About);
  s.WriteString("OptionType", ValueName(OptionTypeValueNames, OptionType));
  s.WriteString("Entry", Entry);
  s.WriteInteger("Return", Return);
  s.WriteString("SortBy", SortBy);
  s.WriteString("StrategyIds", StrategyIds);
  s.WriteString("MarketOutlook", MarketOutlook);
  s.WriteString("VolatilityOutlook", VolatilityOutlook);
  s.WriteInteger("Steps", Steps);
  s.WriteString("ImpAvgType", ValueName(ImpliedAverageTypeValueNames, ImpAvgType));
  s.WriteString("ImpVolType", ValueName(ImpliedVolatilityTypeValueNames, ImpVolType));
  s.WriteString("PricingModel", ValueName(PricingModelValueNames, PricingModel));
  s.WriteString("PricingStyle", ValueName(PricingStyleValueNames, PricingStyle));
  s.WriteString("DividendType", ValueName(DividendTypeValueNames, DividendType));
  s.WriteString("VolatilityType", ValueName(VolatilityTypeValueNames, VolatilityType));
  TObjectFilerObject& filters = *s.GetObject("ScanFilters");
  for (int i = 0; i < ScanFilters.Count(); ++i) {
    const TOptionScanFilter& f = *ScanFilters.GetItem(i);
    auto child = std::make_unique<TObjectFilerObject>("ScanFilter");
    child->WriteString("Additional", f.Additional);
    child->WriteString("FilerName", f.FilerName);
    child->WriteString("Operator", ValueName(ScannerOperatorValueNames, f.Operator));
    child->WriteBoolean("Use", f.Use);
    child->WriteFloat("Value", f.Value);
    child->WriteFloat("Value1", f.Value1);
    child->WriteFloat("Value2", f.Value2);
    filters.Objects().Add(std::move(child));
  }
  filer.SaveToFile(Path);
  if (FileKind == kFileKindOptionScan) RefreshFileCatalogue(kCatalogueOptionScans);
  if (FileKind == kFileKindTradeScan) RefreshFileCatalogue(kCatalogueTradeScans);
}

}  // namespace mivo
