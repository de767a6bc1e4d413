#include "shell/forms/RemoteDataHost.h"

#include <algorithm>
#include <filesystem>

#include "database/SymbolsDatabaseUnit.h"
#include "online/distribution/MetaFileProcessor.h"
#include "platform/FileVersion.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "settings/FeatureUsage.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "settings/NeighbourServices.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"
#include "shell/forms/MainForm.h"
#include "shell/kit/RememberedDialogs.h"
#include "shell/kit/VersInfo.h"

namespace mivo {

namespace {

constexpr std::uint8_t kDailyKind = 2;
constexpr std::uint8_t kSnapshotKind = 7;

std::string WithoutDots(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
  return text;
}

TCallVersionInfo ProgramCallVersion() {
  TCallVersionInfo v;
  platform::TFileVersionNumbers numbers;
  if (platform::GetFileVersionNumbers(platform::ProgramFile(), numbers))
    v.FileVersion = WithoutDots(platform::FileVersionText(numbers));
  std::string product;
  GetModuleProductVersion(product);
  v.ProductVersion = WithoutDots(product);
  v.ProductNumberValue = TGlobalFunctions::GetProductNumber();
  v.ProductNumber = std::to_string(v.ProductNumberValue);
  return v;
}

// The last daily bar of the local security as quote values.
bool LastBarQuote(const TSymbolRec& Symbol, TQuoteValues& Values) {
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
  TVKTSecurity* s = db ? db->FindSecurity(Symbol, kDailyKind) : nullptr;
  if (!s) return false;
  const TDateTime last = s->GetLastDate();
  if (last == 0 || !s->LocateOnOrBefore(last)) return false;
  ClearQuoteValues(Values);
  Values[qvTradeDateTime] = s->CurrentDate();
  const char* names[] = {nullptr, "Open", "High", "Low", "Close", "Bid", "Ask"};
  for (int i = 1; i <= 6; ++i) Values[static_cast<std::size_t>(i)] = s->GetValueByName(names[i]);
  Values[qvCumVolume] = s->GetValueByName("Volume");
  Values[qvOpenInterest] = s->GetValueByName("Open Interest");
  Values[qvExtra] = s->GetValueByName("LastTraded");
  return true;
}

// One snapshot bar of a cached quote into the default database: into the
// security that holds it, else a new one made from the symbols database.
void SaveQuote(const TSymbolRec& Quoted, const TQuoteValues& Values) {
  TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase();
  if (!db || !db->GetDataFormat()) return;
  TSymbolRec rec = Quoted;
  if (SymbolsDatabase) SymbolsDatabase->CompleteSymbolRec(rec);
  std::int32_t count = 0;
  TPriceDatabases::TStandardFieldIndexes layout{};
  TPriceDatabases::GetDataDirectory(count, rec.Instrument, rec.Exchange, kSnapshotKind, layout);
  if (count <= 0) return;
  TVKTPriceDataRecord bar;
  bar.Date = Values[qvTradeDateTime];
  bar.Values.assign(static_cast<std::size_t>(count), 0.0);
  auto put = [&](int field, double value) {
    const int at = layout[static_cast<std::size_t>(field)];
    if (at >= 0 && at < count) bar.Values[static_cast<std::size_t>(at)] = value;
  };
  for (int f = sfOpen; f <= sfAsk; ++f) put(f, Values[static_cast<std::size_t>(f)]);
  put(sfVolume, Values[qvCumVolume]);
  put(sfOpenInterest, Values[qvOpenInterest]);
  put(sfLastTraded, Values[qvExtra]);
  const TVKTPriceDataRecordArray bars{bar};
  TVKTDataDirectoryList* dirs = db->GetDirectories();
  if (!dirs) return;
  for (int i = 0; i < dirs->Count(); ++i) {
    TVKTDataDirectory* d = dirs->GetItem(i);
    const int index = d ? d->IndexOfSecurity(rec.Symbol, rec.Exchange, kSnapshotKind, rec.Occurrence, {}) : -1;
    if (index < 0) continue;
    d->GetSecurity(index)->AddRecords(bars);
    return;
  }
  TVKTNewSecurityData data;
  if (!SymbolsDatabase || !SymbolsDatabase->GetNewSecurityData(rec, data)) return;
  data.Period = kSnapshotKind;
  db->GetDataFormat()->AddNewSecurity(db->Location, *dirs, data, bars);
}

}  // namespace

TFundamentalsHandOver& FundamentalsHandOver() {
  static TFundamentalsHandOver handOver;
  return handOver;
}

TRemoteDataHost MakeProgramRemoteDataHost() {
  TRemoteDataHost host;
  host.FundamentalScript = [](const TSymbolRec& symbol, const std::string& script, std::int32_t callType,
                              std::int32_t startDate) {
    if (FundamentalsHandOver().Script) FundamentalsHandOver().Script(symbol, script, callType, startDate);
  };
  host.StreetEvents = [](const TSymbolRec& symbol, const TStreetEventDataRec& events) {
    if (FundamentalsHandOver().StreetEvents) FundamentalsHandOver().StreetEvents(symbol, events);
  };
  // Fundamental history goes into the older per-symbol store beside the
  // default database, as the downloaded fundamental files do.
  host.FundamentalHistory = [](const TFundamentalRecordArray& records, const TSymbolRec& symbol) {
    const std::shared_ptr<IFundamentalValueStore> store = DistributionServices().FundamentalStore;
    TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase();
    if (!store || !db || records.empty()) return;
    const std::filesystem::path folder = std::filesystem::path(db->Location) / "Fundamental";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    store->SetFolder(folder);
    for (const TFundamentalRecord& r : records)
      store->StoreValue(symbol.Symbol, r.ItemId, r.Date, r.Value, r.Annual != 0, r.Months);
    store->SaveChanged();
  };
  host.StockSplits = [](const TStockSplitsDataArray& splits) {
    if (FundamentalsHandOver().StockSplits) FundamentalsHandOver().StockSplits(splits);
  };
  // The own provider's data on demand needs the data service's login. It is
  // asked for by charts, quotes and look-ups on their own, so the note goes
  // to the status bar, once a session, rather than into a box.
  host.LoginMissing = [noted = std::make_shared<bool>(false)](const std::string& provider) {
    TMIVOKelvarnSettings* settings = KelvarnSettings();
    if (provider != "MIVO" || !settings) return false;
    if (settings->IsLoginMissing(false)) settings->ReloadLogin();
    if (!settings->IsLoginMissing(false)) return false;
    if (!*noted)
      if (TfrmMain* frame = FrameForm()) {
        *noted = true;
        frame->ShowStatus(0, "Data on demand needs a login at the data service: enter it in File > Settings > "
                             "Data Providers.");
      }
    return true;
  };
  host.ShowStatus = [](int kind, const std::string& text) {
    if (TfrmMain* frame = FrameForm()) frame->ShowStatus(kind, text);
  };
  host.NotifyWindows = [](std::int32_t code, const std::string& text) {
    if (TfrmMain* frame = FrameForm()) frame->NotifyWindows(code, text);
  };
  host.RecordFeatureUsage = [](std::int32_t activity) { RecordFeatureUsage(activity); };
  host.LastBarQuote = LastBarQuote;
  host.SaveQuote = SaveQuote;
  host.GetDataUpdateType = [] { return KelvarnSettings()->ReadNoDataUpdateType(); };
  host.SetDataUpdateType = [](TDataUpdateType type) { KelvarnSettings()->SetNoDataUpdateType(type); };
  host.RequestLogged = [](std::int32_t kind, TRequest& request) {
    TfrmMain* frame = FrameForm();
    if (!frame) return;
    TRemoteActionTexts texts;
    texts.Description = TRequestLogList::RequestText(request, texts.Category);
    texts.Name = texts.Description;
    frame->AddRemoteAction(kind, request.SequenceNo, texts, request.Status, request.Image);
  };
  host.AskDontAsk = [](const std::string& text, bool& ticked) {
    return MessageDlgDontAsk(text, mtConfirmation, {mbYes, mbNo}, 0, ticked);
  };
  host.ShowOfflineNotice = [](const std::string& text) {
    MessageDlgDontAskReg(text, mtInformation, {mbOK}, 0, platform::kCurrentUserRoot,
                         KelvarnSettings()->BaseKey() + "Dialogs", "NoInternetConnection");
  };
  // The servers are read once the main database is open, which is after the frame made the router.
  host.GetDemandServer = [] {
    std::string address;
    TSecurityServices::GetDataOnDemandServer(address);
    return address;
  };
  host.SettingsPath = KelvarnSettings()->BaseKey();
  host.CallVersion = ProgramCallVersion();
  host.TickHistoryLength = [] { return KelvarnSettings()->ReadRequestTick(); };
  host.MinuteHistoryLength = [] { return KelvarnSettings()->ReadRequestMinute(); };
  host.HistoryLength = [] {
    TMIVOKelvarnSettings* s = KelvarnSettings();
    const std::int32_t n = s->ReadRequestNumber();
    return s->ReadRequestType() == "Years" ? n * 12 : n;
  };
  host.ProxyPort = [] {
    TMIVOKelvarnSettings* s = KelvarnSettings();
    if (!s->GetUseProxy()) return 0;
    return s->GetProxyAdvanced() ? s->GetProxyHTTPPort() : s->GetProxyPort();
  };
  host.NextSequenceNumber = [] { return GlobalProperties()->NextSequenceNumber(); };
  host.GetFieldLayout = [](std::int32_t& count, const std::string& instrument, const std::string& exchange,
                           TVKTFieldLayout& layout) {
    TPriceDatabases::TStandardFieldIndexes indexes{};
    const std::int32_t found = TPriceDatabases::GetDataDirectory(count, instrument, exchange, kDailyKind, indexes);
    std::copy(indexes.begin(), indexes.end(), layout.begin());
    return found;
  };
  return host;
}

}  // namespace mivo
