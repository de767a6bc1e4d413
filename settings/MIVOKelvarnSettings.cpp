#include "settings/MIVOKelvarnSettings.h"

#include <algorithm>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/DataFormatLoader.h"
#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "core/Encrypt.h"
#include "base/MainThreadDispatcher.h"
#include "base/TextCodec.h"
#include "platform/FileLookup.h"
#include "platform/Folders.h"

namespace mivo {

namespace {

std::function<void()>& DefaultOptionModelHandler() {
  static std::function<void()> handler;
  return handler;
}

std::function<void(const std::string&)>& LoginNoteHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

std::unique_ptr<TMIVOKelvarnSettings> gSettings;

// Closes the accessor's key however the operation ends.
// The registry object keeps one open key, so one use at a time: worker
// threads read settings while the window thread reads and writes them.
std::recursive_mutex& RegistryUse() {
  static std::recursive_mutex m;
  return m;
}

struct KeyCloser {
  explicit KeyCloser(TExtRegistry& r) : reg(r), lock(RegistryUse()) {}
  ~KeyCloser() { reg.CloseKey(); }
  TExtRegistry& reg;
  std::lock_guard<std::recursive_mutex> lock;
};

// The class library's comma text: items split at commas and blanks, quoted
// items kept whole, a closing comma giving an empty last item.
std::vector<std::string> SplitCommaText(const std::string& text) {
  std::vector<std::string> items;
  std::size_t p = 0;
  auto blank = [&](std::size_t i) { return i < text.size() && static_cast<unsigned char>(text[i]) <= ' '; };
  while (blank(p)) ++p;
  while (p < text.size()) {
    std::string item;
    if (text[p] == '"') {
      ++p;
      while (p < text.size()) {
        if (text[p] == '"') {
          if (p + 1 < text.size() && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      while (p < text.size() && static_cast<unsigned char>(text[p]) > ' ' && text[p] != ',') item += text[p++];
    }
    items.push_back(item);
    while (blank(p)) ++p;
    if (p < text.size() && text[p] == ',') {
      if (p + 1 == text.size()) items.emplace_back();
      do {
        ++p;
      } while (blank(p));
    }
  }
  return items;
}

std::string JoinCommaText(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    const std::string& s = items[i];
    bool quote = false;
    for (char c : s)
      if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"') quote = true;
    if (!quote) {
      out += s;
      continue;
    }
    out += '"';
    for (char c : s) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

// English name of the country of the user's locale ("en_AU.UTF-8" gives
// "Australia"); only the countries the program tells apart are named.
std::string UserLocaleCountry() {
  for (const char* var : {"LC_ALL", "LC_MONETARY", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s = v;
    std::size_t us = s.find('_');
    if (us == std::string::npos) return {};
    std::string code = s.substr(us + 1, 2);
    if (code == "AU") return "Australia";
    if (code == "GB") return "United Kingdom";
    if (code == "US") return "United States";
    return {};
  }
  return {};
}

bool IsValidUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : c >= 0xC2 && c < 0xE0 ? 1 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xF0 && c < 0xF5 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

std::string LoginNeededText(const std::string& Feature) {
  return Feature + " needs a login at the data service, and none has been entered.\r\rEnter your login and "
                   "password in File > Settings > Data Providers.";
}

void ShowLoginMessage() {
  static const char text[] = "Please enter your Login Settings\rin File > Settings > Data Providers.";
  auto& dispatcher = TMainThreadDispatcher::Instance();
  if (dispatcher.IsMainThread())
    MessageDlg(text, mtInformation, {mbOK});
  else
    dispatcher.Post([] { MessageDlg(text, mtInformation, {mbOK}); });
}

constexpr const char* kInstrumentTypes[] = {"Stock", "Future", "Option", "Warrant", "Forex", "Index"};

}  // namespace

void SetDefaultOptionModelHandler(std::function<void()> Handler) { DefaultOptionModelHandler() = std::move(Handler); }
void SetLoginNoteHandler(std::function<void(const std::string&)> Handler) { LoginNoteHandler() = std::move(Handler); }

// --- construction -----------------------------------------------------------

TMIVOKelvarnSettings::TMIVOKelvarnSettings(TSettingsEnvironment Environment)
    : ProgramFolder_(Environment.ProgramFolder.empty() ? platform::DataFolder().string()
                                                       : Environment.ProgramFolder),
      Secrets_(Environment.Secrets ? Environment.Secrets : platform::TSecretStore::Default()),
      Registry_(Environment.Hive ? Environment.Hive : platform::TRegistryHive::Default()),
      FormatSettings_(Environment.FormatSettings.value_or(TFormatSettings::Default())),
      LocaleCountry_(Environment.LocaleCountry ? *Environment.LocaleCountry : UserLocaleCountry()) {
  if (ProgramFolder_.empty() || ProgramFolder_.back() != '/') ProgramFolder_ += '/';
  ReminderBox_ = [](const std::string& caption, const std::string& text, bool&) {
    return MessageDlg(text, mtConfirmation, {mbYes, mbNo}, caption);
  };
  // The first run makes every section key; one save for all of them.
  platform::TRegistryUpdate update(Registry_.Hive());
  // The text cipher's key is a setting; without one the program's own applies.
  SetTextCipherKey(ReadString("General", "TextCipherKey", ""));
  OptionModel_ = LoadOptionModelSettings("OptionModel");
  InstalmentWarrantModel_ = LoadOptionModelSettings("InstalmentWarrantModel");
  TradingWarrantModel_ = LoadOptionModelSettings("TradingWarrantModel");
  StruInvWarrantModel_ = LoadOptionModelSettings("StruInvWarrantModel");
  EndowmentWarrantModel_ = LoadOptionModelSettings("EndowmentWarrantModel");
  LoginMessageShown_ = false;
  ReloadLogin();
  ReadCachedValues();
}

TMIVOKelvarnSettings::~TMIVOKelvarnSettings() = default;

void TMIVOKelvarnSettings::ReadCachedValues() {
  ReadBaseCurrency();
  ReadLastUsedExchange();
  ReadLoadMRUSymbol();
  LocalTaxName_ = ReadString("General", "LocalTaxName", "Local Tax");
  double rate = 0;
  LocalTaxRate_ = TryStrToFloat(ReadString("General", "LocalTaxRate", "0"), rate, FormatSettings_) ? rate : 0;
  ReadStreamOnOpen();
  ReadUpdateOnOpen();
  ReadRequestType();
  ReadFundRequestType();
  ReadRequestMinute();
  ReadRequestNumber();
  ReadFundRequestNumber();
  ReadRequestTick();
  RecalcRequestMonths();
  ReadNoDataUpdateType();
  ReadOldDataUpdateType();
  ReadNoFundDataUpdateType();
  ReadOldFundDataUpdateType();
  ReadFundDataType();
  ReadDefaultStartPage();
}

void TMIVOKelvarnSettings::RecalcRequestMonths() {
  RequestMonths_ = RequestType_ == "Years" ? RequestNumber_ * 12 : RequestNumber_;
  FundRequestMonths_ = FundRequestType_ == "Years" ? FundRequestNumber_ * 12 : FundRequestNumber_;
}

std::string TMIVOKelvarnSettings::BaseKey() const { return GlobalProperties()->RegistryBaseKey; }

// --- generic access -----------------------------------------------------------

bool TMIVOKelvarnSettings::ReadBool(const std::string& Section, const std::string& Name, bool Default) {
  KeyCloser closer{Registry_};
  try {
    if (Registry_.OpenKey(SectionKey(Section), true) && Registry_.ValueExists(Name)) return Registry_.ReadBool(Name);
  } catch (const Exception&) {
  }
  return Default;
}

std::int32_t TMIVOKelvarnSettings::ReadInteger(const std::string& Section, const std::string& Name,
                                               std::int32_t Default) {
  KeyCloser closer{Registry_};
  try {
    if (Registry_.OpenKey(SectionKey(Section), true) && Registry_.ValueExists(Name))
      return Registry_.ReadInteger(Name);
  } catch (const Exception&) {
  }
  return Default;
}

std::string TMIVOKelvarnSettings::ReadString(const std::string& Section, const std::string& Name,
                                             const std::string& Default) {
  KeyCloser closer{Registry_};
  try {
    if (Registry_.OpenKey(SectionKey(Section), true) && Registry_.ValueExists(Name))
      return Registry_.ReadString(Name);
  } catch (const Exception&) {
  }
  return Default;
}

void TMIVOKelvarnSettings::WriteBool(const std::string& Section, const std::string& Name, bool Value) {
  KeyCloser closer{Registry_};
  try {
    if (Registry_.OpenKey(SectionKey(Section), true)) Registry_.WriteBool(Name, Value);
  } catch (const Exception&) {
  }
}

void TMIVOKelvarnSettings::WriteInteger(const std::string& Section, const std::string& Name, std::int32_t Value) {
  KeyCloser closer{Registry_};
  try {
    if (Registry_.OpenKey(SectionKey(Section), true)) Registry_.WriteInteger(Name, Value);
  } catch (const Exception&) {
  }
}

void TMIVOKelvarnSettings::WriteString(const std::string& Section, const std::string& Name,
                                       const std::string& Value) {
  KeyCloser closer{Registry_};
  try {
    if (Registry_.OpenKey(SectionKey(Section), true)) Registry_.WriteString(Name, Value);
  } catch (const Exception&) {
  }
}

template <typename E, std::size_t N>
E TMIVOKelvarnSettings::ReadEnum(const std::string& Section, const std::string& Name, const char* const (&Names)[N],
                                 E Default, E EmptyText) {
  const std::string text = ReadString(Section, Name, Names[Default]);
  if (text.empty()) return EmptyText;
  for (std::size_t i = 0; i < N; ++i)
    if (SameText(text, Names[i])) return static_cast<E>(i);
  return Default;  // a name the enumeration does not have (a hand-edited value)
}

template <typename E, std::size_t N>
void TMIVOKelvarnSettings::WriteEnum(const std::string& Section, const std::string& Name,
                                     const char* const (&Names)[N], E Value) {
  if (static_cast<std::size_t>(Value) < N) WriteString(Section, Name, Names[Value]);
}

// --- secrets --------------------------------------------------------------------

std::string TMIVOKelvarnSettings::SecretName(const std::string& KeyPath, const std::string& Name) const {
  // Registry names ignore case; so do the names of their secrets.
  return LowerCase(std::string(platform::kCurrentUserRoot) + "\\" + KeyPath + "\\" + Name);
}

std::string TMIVOKelvarnSettings::ReadSecret(const std::string& KeyPath, const std::string& Name) {
  const std::string secret = SecretName(KeyPath, Name);
  std::string value;
  if (Secrets_->Get(secret, value)) return value;
  // An older version kept the value in the hive in the clear: move it over.
  KeyCloser closer{Registry_};
  try {
    if (!Registry_.OpenKey("\\" + KeyPath, false) || !Registry_.ValueExists(Name)) return {};
    value = Registry_.ReadString(Name);
  } catch (const Exception&) {
    return {};
  }
  try {
    Secrets_->Put(secret, value);
    Registry_.DeleteValue(Name);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\\%s could not be moved into the secrets store: %s\n", KeyPath.c_str(), Name.c_str(),
                 e.what());
  }
  return value;
}

void TMIVOKelvarnSettings::WriteSecret(const std::string& KeyPath, const std::string& Name,
                                       const std::string& Value) {
  try {
    Secrets_->Put(SecretName(KeyPath, Name), Value);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\\%s could not be stored: %s\n", KeyPath.c_str(), Name.c_str(), e.what());
  }
  // No clear copy stays behind in the hive.
  KeyCloser closer{Registry_};
  try {
    if (Registry_.OpenKey("\\" + KeyPath, false) && Registry_.ValueExists(Name)) Registry_.DeleteValue(Name);
  } catch (const Exception&) {
  }
}

// --- Alerts ---------------------------------------------------------------------

bool TMIVOKelvarnSettings::GetRunAfterDownload() { return ReadBool("Alerts", "RunAfterDownload", false); }
void TMIVOKelvarnSettings::SetRunAfterDownload(bool Value) { WriteBool("Alerts", "RunAfterDownload", Value); }

// --- General --------------------------------------------------------------------

bool TMIVOKelvarnSettings::GetAlwaysUseDefaultTemplate() { return ReadBool("General", "AlwaysUseDefaultTemplate", false); }
void TMIVOKelvarnSettings::SetAlwaysUseDefaultTemplate(bool Value) { WriteBool("General", "AlwaysUseDefaultTemplate", Value); }
std::string TMIVOKelvarnSettings::GetFundCurrentMarket() { return ReadString("General", "FundCurrentMarket", ""); }
void TMIVOKelvarnSettings::SetFundCurrentMarket(const std::string& Value) { WriteString("General", "FundCurrentMarket", Value); }

std::string TMIVOKelvarnSettings::ReadBaseCurrency() {
  std::string def = "USD";
  if (SameText(LocaleCountry_, "Australia"))
    def = "AUD";
  else if (SameText(LocaleCountry_, "United Kingdom"))
    def = "GBP";
  BaseCurrency_ = ReadString("General", "BaseCurrency", def);
  return BaseCurrency_;
}

void TMIVOKelvarnSettings::SetBaseCurrency(const std::string& Value) {
  BaseCurrency_ = Value;
  WriteString("General", "BaseCurrency", Value);
}

bool TMIVOKelvarnSettings::GetShowStartPage() { return ReadBool("General", "ShowStartPage", true); }
void TMIVOKelvarnSettings::SetShowStartPage(bool Value) { WriteBool("General", "ShowStartPage", Value); }
void TMIVOKelvarnSettings::SetUpdateManagerLastRun(std::int32_t Day) { WriteInteger("General", "UpdateManagerLastRun", Day); }
std::int32_t TMIVOKelvarnSettings::GetRunUpdateManagerEvery() { return ReadInteger("General", "RunUpdateManagerEvery", 1); }
void TMIVOKelvarnSettings::SetRunUpdateManagerEvery(std::int32_t Days) { WriteInteger("General", "RunUpdateManagerEvery", Days); }
bool TMIVOKelvarnSettings::GetSampleInstalled() { return ReadBool("General", "SampleInstalled", false); }
void TMIVOKelvarnSettings::SetSampleInstalled(bool Value) { WriteBool("General", "SampleInstalled", Value); }

bool TMIVOKelvarnSettings::ReadLoadMRUSymbol() { return LoadMRUSymbol_ = ReadBool("General", "LoadMRUSymbol", true); }
void TMIVOKelvarnSettings::SetLoadMRUSymbol(bool Value) {
  LoadMRUSymbol_ = Value;
  WriteBool("General", "LoadMRUSymbol", Value);
}

TStartPageType TMIVOKelvarnSettings::ReadDefaultStartPage() {
  return DefaultStartPage_ = ReadEnum("General", "DefaultStartPage", StartPageTypeValueNames, spMivoDesk, spMivoDesk);
}
void TMIVOKelvarnSettings::SetDefaultStartPage(TStartPageType Value) {
  DefaultStartPage_ = Value;
  WriteEnum("General", "DefaultStartPage", StartPageTypeValueNames, Value);
}

std::string TMIVOKelvarnSettings::ReadLastUsedExchange() {
  return LastUsedExchange_ = ReadString("General", "LastUsedExchange", "ASX");
}
void TMIVOKelvarnSettings::SetLastUsedExchange(const std::string& Value) {
  if (Value == LastUsedExchange_) return;
  LastUsedExchange_ = Value;
  WriteString("General", "LastUsedExchange", Value);
}

bool TMIVOKelvarnSettings::GetEditServers() { return ReadBool("General", "EditServers", false); }

std::string TMIVOKelvarnSettings::GetNewsDefaultMarket() {
  NewsDefaultMarket_ = ReadString("General", "NewsDefaultMarket", "United States");
  if (NewsDefaultMarket_.empty()) NewsDefaultMarket_ = "United States";
  return NewsDefaultMarket_;
}
void TMIVOKelvarnSettings::SetNewsDefaultMarket(const std::string& Value) {
  NewsDefaultMarket_ = Value;
  WriteString("General", "NewsDefaultMarket", Value);
}
std::int32_t TMIVOKelvarnSettings::GetNewsArticleLimit() {
  return NewsArticleLimit_ = ReadInteger("General", "NewsArticleLimit", 25);
}
void TMIVOKelvarnSettings::SetNewsArticleLimit(std::int32_t Value) {
  NewsArticleLimit_ = Value;
  WriteInteger("General", "NewsArticleLimit", Value);
}

void TMIVOKelvarnSettings::SetLocalTaxName(const std::string& Value) {
  LocalTaxName_ = Value;
  WriteString("General", "LocalTaxName", Value);
}
void TMIVOKelvarnSettings::SetLocalTaxRate(double Value) {
  LocalTaxRate_ = Value;
  WriteString("General", "LocalTaxRate", FloatToStr(Value, FormatSettings_));
}

bool TMIVOKelvarnSettings::GetFXCashContract() { return ReadBool("General", "FXCashContract", true); }
void TMIVOKelvarnSettings::SetFXCashContract(bool Value) { WriteBool("General", "FXCashContract", Value); }
bool TMIVOKelvarnSettings::GetFXDaySession() { return ReadBool("General", "FXDaySession", true); }
void TMIVOKelvarnSettings::SetFXDaySession(bool Value) { WriteBool("General", "FXDaySession", Value); }
bool TMIVOKelvarnSettings::GetFXFullSession() { return ReadBool("General", "FXFullSession", true); }
void TMIVOKelvarnSettings::SetFXFullSession(bool Value) { WriteBool("General", "FXFullSession", Value); }
bool TMIVOKelvarnSettings::GetFXGannContract() { return ReadBool("General", "FXGannContract", true); }
void TMIVOKelvarnSettings::SetFXGannContract(bool Value) { WriteBool("General", "FXGannContract", Value); }
bool TMIVOKelvarnSettings::GetFXNightSession() { return ReadBool("General", "FXNightSession", true); }
void TMIVOKelvarnSettings::SetFXNightSession(bool Value) { WriteBool("General", "FXNightSession", Value); }
bool TMIVOKelvarnSettings::GetFXSpotContract() { return ReadBool("General", "FXSpotContract", true); }
void TMIVOKelvarnSettings::SetFXSpotContract(bool Value) { WriteBool("General", "FXSpotContract", Value); }
bool TMIVOKelvarnSettings::GetFXSpotVContract() { return ReadBool("General", "FXSpotVContract", true); }
void TMIVOKelvarnSettings::SetFXSpotVContract(bool Value) { WriteBool("General", "FXSpotVContract", Value); }

// --- Charts -----------------------------------------------------------------------

bool TMIVOKelvarnSettings::GetFundCharts3D() { return ReadBool("Charts", "FundCharts3D", false); }
void TMIVOKelvarnSettings::SetFundCharts3D(bool Value) { WriteBool("Charts", "FundCharts3D", Value); }

TDataCompression TMIVOKelvarnSettings::GetDefaultChartPeriods() {
  const std::string text = ReadString("Charts", "DefaultChartPeriods", DataCompressionName(dcDaily));
  TDataCompression c = dcDaily;
  return TryDataCompressionFromName(text, c) ? c : dcDaily;
}
void TMIVOKelvarnSettings::SetDefaultChartPeriods(TDataCompression Value) {
  WriteString("Charts", "DefaultChartPeriods", DataCompressionName(Value));
}
std::int32_t TMIVOKelvarnSettings::GetDefaultChartCompressionPeriods() {
  return ReadInteger("Charts", "DefaultChartCompressionPeriods", 1);
}
void TMIVOKelvarnSettings::SetDefaultChartCompressionPeriods(std::int32_t Value) {
  WriteInteger("Charts", "DefaultChartCompressionPeriods", Value);
}
std::string TMIVOKelvarnSettings::GetDefaultChartTemplate() { return ReadString("Charts", "DefaultChartTemplate", ""); }
void TMIVOKelvarnSettings::SetDefaultChartTemplate(const std::string& Value) { WriteString("Charts", "DefaultChartTemplate", Value); }
std::string TMIVOKelvarnSettings::GetDefaultChartType() { return ReadString("Charts", "DefaultChartType", "Bar"); }
void TMIVOKelvarnSettings::SetDefaultChartType(const std::string& Value) { WriteString("Charts", "DefaultChartType", Value); }
bool TMIVOKelvarnSettings::GetPromptToSaveOnModify() { return ReadBool("Charts", "PromptToSaveOnModify", true); }
void TMIVOKelvarnSettings::SetPromptToSaveOnModify(bool Value) { WriteBool("Charts", "PromptToSaveOnModify", Value); }
bool TMIVOKelvarnSettings::GetPromptToTrade() { return ReadBool("Charts", "PromptToTrade", true); }
bool TMIVOKelvarnSettings::GetTradeFromRiskToReward() { return ReadBool("Charts", "TradeFromRiskToReward", true); }
void TMIVOKelvarnSettings::SetTradeFromRiskToReward(bool Value) { WriteBool("Charts", "TradeFromRiskToReward", Value); }
std::int32_t TMIVOKelvarnSettings::GetBarSpacing() { return ReadInteger("Charts", "BarSpacing", 2); }

// --- Connection -------------------------------------------------------------------

bool TMIVOKelvarnSettings::GetAutoDisconnect() { return ReadBool("Connection", "AutoDisconnect", false); }
void TMIVOKelvarnSettings::SetAutoDisconnect(bool Value) { WriteBool("Connection", "AutoDisconnect", Value); }
bool TMIVOKelvarnSettings::GetDisconnectExisting() { return ReadBool("Connection", "DisconnectExisting", false); }
void TMIVOKelvarnSettings::SetDisconnectExisting(bool Value) { WriteBool("Connection", "DisconnectExisting", Value); }
std::string TMIVOKelvarnSettings::GetDUNEntry() { return ReadString("Connection", "DUNEntry", ""); }
void TMIVOKelvarnSettings::SetDUNEntry(const std::string& Value) { WriteString("Connection", "DUNEntry", Value); }
bool TMIVOKelvarnSettings::GetNoServerPing() { return true; }
void TMIVOKelvarnSettings::SetNoServerPing(bool) { WriteBool("Connection", "NoServerPing", true); }
bool TMIVOKelvarnSettings::GetPassive() { return ReadBool("Connection", "Passive", true); }
void TMIVOKelvarnSettings::SetPassive(bool Value) { WriteBool("Connection", "Passive", Value); }
bool TMIVOKelvarnSettings::GetUseHTTP() { return ReadBool("Connection", "UseHTTP", true); }
void TMIVOKelvarnSettings::SetUseHTTP(bool Value) { WriteBool("Connection", "UseHTTP", Value); }
std::string TMIVOKelvarnSettings::GetProxyAddress() { return ReadString("Connection", "ProxyAddress", ""); }
void TMIVOKelvarnSettings::SetProxyAddress(const std::string& Value) { WriteString("Connection", "ProxyAddress", Value); }
std::string TMIVOKelvarnSettings::GetProxyUsername() { return ReadSecret(BaseKey() + "Connection", "ProxyUsername"); }
void TMIVOKelvarnSettings::SetProxyUsername(const std::string& Value) {
  WriteSecret(BaseKey() + "Connection", "ProxyUsername", Value);
}
std::string TMIVOKelvarnSettings::GetProxyPassword() { return ReadSecret(BaseKey() + "Connection", "ProxyPassword"); }
void TMIVOKelvarnSettings::SetProxyPassword(const std::string& Value) {
  WriteSecret(BaseKey() + "Connection", "ProxyPassword", Value);
}
std::string TMIVOKelvarnSettings::GetFTPPassword() { return ReadSecret(BaseKey() + "Connection", "FTPPassword"); }
void TMIVOKelvarnSettings::SetFTPPassword(const std::string& Value) {
  WriteSecret(BaseKey() + "Connection", "FTPPassword", Value);
}
std::string TMIVOKelvarnSettings::GetArchivePassword() {
  return ReadSecret(BaseKey() + "Connection", "ArchivePassword");
}
void TMIVOKelvarnSettings::SetArchivePassword(const std::string& Value) {
  WriteSecret(BaseKey() + "Connection", "ArchivePassword", Value);
}
bool TMIVOKelvarnSettings::GetProxyAdvanced() { return ReadBool("Connection", "ProxyAdvanced", false); }
void TMIVOKelvarnSettings::SetProxyAdvanced(bool Value) { WriteBool("Connection", "ProxyAdvanced", Value); }
std::string TMIVOKelvarnSettings::GetProxyFTPAddress() { return ReadString("Connection", "ProxyFTPAddress", ""); }
void TMIVOKelvarnSettings::SetProxyFTPAddress(const std::string& Value) { WriteString("Connection", "ProxyFTPAddress", Value); }
std::int32_t TMIVOKelvarnSettings::GetProxyFTPPort() { return ReadInteger("Connection", "ProxyFTPPort", 0); }
void TMIVOKelvarnSettings::SetProxyFTPPort(std::int32_t Value) { WriteInteger("Connection", "ProxyFTPPort", Value); }
std::string TMIVOKelvarnSettings::GetProxyHTTPAddress() { return ReadString("Connection", "ProxyHTTPAddress", ""); }
void TMIVOKelvarnSettings::SetProxyHTTPAddress(const std::string& Value) { WriteString("Connection", "ProxyHTTPAddress", Value); }
std::int32_t TMIVOKelvarnSettings::GetProxyHTTPPort() { return ReadInteger("Connection", "ProxyHTTPPort", 0); }
void TMIVOKelvarnSettings::SetProxyHTTPPort(std::int32_t Value) { WriteInteger("Connection", "ProxyHTTPPort", Value); }
std::int32_t TMIVOKelvarnSettings::GetProxyPort() { return ReadInteger("Connection", "ProxyPort", 0); }
void TMIVOKelvarnSettings::SetProxyPort(std::int32_t Value) { WriteInteger("Connection", "ProxyPort", Value); }
bool TMIVOKelvarnSettings::GetLANConnection() { return ReadBool("Connection", "LANConnection", true); }
void TMIVOKelvarnSettings::SetLANConnection(bool Value) { WriteBool("Connection", "LANConnection", Value); }
bool TMIVOKelvarnSettings::GetModemConnection() { return ReadBool("Connection", "ModemConnection", false); }
void TMIVOKelvarnSettings::SetModemConnection(bool Value) { WriteBool("Connection", "ModemConnection", Value); }
bool TMIVOKelvarnSettings::GetUseProxy() { return ReadBool("Connection", "UseProxy", false); }
void TMIVOKelvarnSettings::SetUseProxy(bool Value) { WriteBool("Connection", "UseProxy", Value); }
std::string TMIVOKelvarnSettings::GetEmailAddress() { return ReadString("Connection", "EmailAddress", ""); }
void TMIVOKelvarnSettings::SetEmailAddress(const std::string& Value) { WriteString("Connection", "EmailAddress", Value); }
std::string TMIVOKelvarnSettings::GetMailLogin() { return ReadSecret(BaseKey() + "Connection", "MailLogin"); }
void TMIVOKelvarnSettings::SetMailLogin(const std::string& Value) { WriteSecret(BaseKey() + "Connection", "MailLogin", Value); }
std::string TMIVOKelvarnSettings::GetMailPassword() { return ReadSecret(BaseKey() + "Connection", "MailPassword"); }
void TMIVOKelvarnSettings::SetMailPassword(const std::string& Value) {
  WriteSecret(BaseKey() + "Connection", "MailPassword", Value);
}

// --- Databases ----------------------------------------------------------------------

std::string TMIVOKelvarnSettings::GetPackTypes() { return ReadString("Databases", "PackTypes", ""); }
void TMIVOKelvarnSettings::SetPackTypes(const std::string& Value) { WriteString("Databases", "PackTypes", Value); }

const std::vector<std::unique_ptr<TMIVODatabase>>& TMIVOKelvarnSettings::GetDatabases() {
  Databases_.clear();
  platform::TRegistryUpdate update(Registry_.Hive());
  std::vector<std::string> names;
  {
    KeyCloser closer{Registry_};
    if (Registry_.OpenKey(SectionKey("Databases"), true)) names = Registry_.GetKeyNames();
  }
  // Of several entries in the old layout, the last one converted names the pack types.
  std::string packTypes;
  for (const std::string& name : names) {
    KeyCloser closer{Registry_};
    if (!Registry_.OpenKey(SectionKey("Databases\\" + name), false)) continue;
    auto db = std::make_unique<TMIVODatabase>();
    db->FormatName = Registry_.ReadStringDef("DatabaseFormat", "");
    db->Location = Registry_.ReadStringDef("DatabaseLocation", "");
    if (Registry_.ValueExists("Exclude")) {
      const std::string exclude = Registry_.ReadStringDef("Exclude", "");
      std::string include;
      for (const char* type : kInstrumentTypes)
        if (exclude.find(type) == std::string::npos) include += std::string(type) + ",";
      try {
        Registry_.DeleteValue("Exclude");
        Registry_.WriteString("Include", include);
      } catch (const Exception&) {
      }
      packTypes = include + exclude;
    }
    db->Include = SplitCommaText(Registry_.ReadStringDef("Include", ""));
    TVKTDataFormat* format = FindDataFormat(db->FormatName);
    if (!format) continue;  // no loaded plug-in reads this format
    db->SetDataFormat(format);
    std::unique_ptr<TVKTExtendedSettings> settings = format->CreateExtendedSettings();
    if (settings) settings->LoadFromRegistry(Registry_);
    db->SetFormatSettings(std::move(settings));
    Databases_.push_back(std::move(db));
  }
  if (!packTypes.empty()) WriteString("Databases", "PackTypes", packTypes);
  return Databases_;
}

bool TMIVOKelvarnSettings::GetSampleDatabaseCreated() { return ReadBool("Databases", "SampleDatabaseCreated", false); }
void TMIVOKelvarnSettings::SetSampleDatabaseCreated(bool Value) {
  WriteBool("Databases", "SampleDatabaseCreated", Value);
}

void TMIVOKelvarnSettings::SetDatabases(const std::vector<std::unique_ptr<TMIVODatabase>>& List) {
  platform::TRegistryUpdate update(Registry_.Hive());
  {
    KeyCloser closer{Registry_};
    try {
      if (Registry_.OpenKey(SectionKey("Databases"), true))
        for (const std::string& name : Registry_.GetKeyNames()) Registry_.DeleteKey(name);
    } catch (const Exception&) {
    }
  }
  for (std::size_t i = 0; i < List.size(); ++i) {
    const TMIVODatabase& db = *List[i];
    const std::string section = "Databases\\Database" + std::to_string(i + 1);
    WriteString(section, "DatabaseFormat", db.FormatName);
    WriteString(section, "DatabaseLocation", db.Location);
    WriteString(section, "Include", JoinCommaText(db.Include));
    KeyCloser closer{Registry_};
    try {
      if (db.GetFormatSettings() && Registry_.OpenKey(SectionKey(section), true))
        db.GetFormatSettings()->SaveToRegistry(Registry_);
    } catch (const Exception&) {
    }
  }
  if (!List.empty() && TGlobalFunctions::HasDefaultDatabase())
    TGlobalFunctions::CurrentDefaultDatabase()->Include = List.front()->Include;
}

void TMIVOKelvarnSettings::ReloadDatabaseIncludes(const std::vector<std::unique_ptr<TMIVODatabase>>& List) {
  std::vector<std::string> names;
  {
    KeyCloser closer{Registry_};
    if (Registry_.OpenKey(SectionKey("Databases"), true)) names = Registry_.GetKeyNames();
  }
  for (const std::string& name : names) {
    KeyCloser closer{Registry_};
    if (!Registry_.OpenKey(SectionKey("Databases\\" + name), false)) continue;
    const std::string format = Registry_.ReadStringDef("DatabaseFormat", "");
    const std::string location = Registry_.ReadStringDef("DatabaseLocation", "");
    for (const auto& db : List)
      if (db->FormatName == format && db->Location == location) {
        db->Include = SplitCommaText(Registry_.ReadStringDef("Include", ""));
        break;
      }
  }
}

// --- Download ---------------------------------------------------------------------------

void TMIVOKelvarnSettings::ReloadLogin() {
  static const char* const names[] = {"LoginID", "LoginPassword", "CommunityHandle"};
  const std::string key = BaseKey() + "Download";
  std::string values[3];
  platform::TRegistryUpdate update(Registry_.Hive());
  if (ReadBool("Download", "Encrypted", false)) {
    // Values an older version enciphered with the program's key: deciphered
    // once and moved into the secrets store.
    bool moved = true;
    for (int i = 0; i < 3; ++i) {
      values[i] = DecryptText(ReadString("Download", names[i], ""));
      if (!IsValidUtf8(values[i])) values[i] = Cp1252ToUtf8(values[i]);
      try {
        Secrets_->Put(SecretName(key, names[i]), values[i]);
      } catch (const Exception& e) {
        moved = false;
        std::fprintf(stderr, "The login could not be moved into the secrets store: %s\n", e.what());
      }
    }
    if (moved) {
      KeyCloser closer{Registry_};
      try {
        if (Registry_.OpenKey(SectionKey("Download"), true)) {
          for (const char* name : names) Registry_.DeleteValue(name);
          Registry_.WriteBool("Encrypted", false);
        }
      } catch (const Exception&) {
      }
    }
  } else {
    for (int i = 0; i < 3; ++i) values[i] = ReadSecret(key, names[i]);
  }
  std::lock_guard lock(LoginLock_);
  LoginID_ = values[0];
  LoginPassword_ = values[1];
  CommunityHandle_ = values[2];
}

std::string TMIVOKelvarnSettings::GetLoginID(bool Ask) {
  std::string text;
  bool show = false;
  {
    std::lock_guard lock(LoginLock_);
    text = LoginID_;
    show = text.empty() && Ask && !LoginMessageShown_;
    if (show) LoginMessageShown_ = true;
  }
  if (show) ShowLoginMessage();
  return text;
}

std::string TMIVOKelvarnSettings::GetLoginPassword(bool Ask) {
  std::string text;
  bool show = false;
  {
    std::lock_guard lock(LoginLock_);
    text = LoginPassword_;
    show = text.empty() && Ask && !LoginMessageShown_;
    if (show) LoginMessageShown_ = true;
  }
  if (show) ShowLoginMessage();
  return text;
}

std::string TMIVOKelvarnSettings::GetCommunityHandle() {
  std::lock_guard lock(LoginLock_);
  return CommunityHandle_;
}

void TMIVOKelvarnSettings::SetLoginID(const std::string& Value) {
  {
    std::lock_guard lock(LoginLock_);
    LoginID_ = Value;
    LoginMessageShown_ = false;
    LoginNotesShown_.clear();
  }
  WriteSecret(BaseKey() + "Download", "LoginID", Value);
}

void TMIVOKelvarnSettings::SetLoginPassword(const std::string& Value) {
  {
    std::lock_guard lock(LoginLock_);
    LoginPassword_ = Value;
    LoginMessageShown_ = false;
  }
  WriteSecret(BaseKey() + "Download", "LoginPassword", Value);
}

void TMIVOKelvarnSettings::SetCommunityHandle(const std::string& Value) {
  {
    std::lock_guard lock(LoginLock_);
    CommunityHandle_ = Value;
  }
  WriteSecret(BaseKey() + "Download", "CommunityHandle", Value);
}

bool TMIVOKelvarnSettings::IsLoginMissing(bool Ask) {
  if (GetLoginID(Ask).empty()) return true;
  return GetLoginPassword(Ask).empty();
}

bool TMIVOKelvarnSettings::NoteLoginNeeded(const std::string& Feature) {
  if (!IsLoginMissing(false)) return false;
  bool show = false;
  {
    std::lock_guard lock(LoginLock_);
    show = std::find(LoginNotesShown_.begin(), LoginNotesShown_.end(), Feature) == LoginNotesShown_.end();
    if (show) LoginNotesShown_.push_back(Feature);
  }
  // Short enough for the status bar's panel; the box names the feature.
  const std::string note = "Login needed: File > Settings > Data Providers";
  auto& dispatcher = TMainThreadDispatcher::Instance();
  // Every time in the status bar, so a second try is answered too.
  if (dispatcher.IsMainThread()) {
    if (LoginNoteHandler()) LoginNoteHandler()(note);
  } else {
    dispatcher.Post([note] {
      if (LoginNoteHandler()) LoginNoteHandler()(note);
    });
  }
  if (show) {
    const std::string text = LoginNeededText(Feature);
    if (dispatcher.IsMainThread())
      MessageDlg(text, mtInformation, {mbOK});
    else
      dispatcher.Post([text] { MessageDlg(text, mtInformation, {mbOK}); });
  }
  return true;
}

bool TMIVOKelvarnSettings::GetLoginOffered() { return ReadBool("Download", "LoginOffered", false); }
void TMIVOKelvarnSettings::SetLoginOffered(bool Value) { WriteBool("Download", "LoginOffered", Value); }

std::string TMIVOKelvarnSettings::ReadLoginIDFrom(const std::string& OtherBaseKey) {
  std::string key = OtherBaseKey;
  while (!key.empty() && key.front() == '\\') key.erase(0, 1);
  if (!key.empty() && key.back() != '\\') key += '\\';
  return ReadSecret(key + "Download", "LoginID");
}

bool TMIVOKelvarnSettings::GetRemoveDownloadedFiles() { return ReadBool("Download", "RemoveDownloadedFiles", false); }
std::int32_t TMIVOKelvarnSettings::GetRemoveDownloadedFilesDays() {
  return ReadInteger("Download", "RemoveDownloadedFilesDays", 90);
}

// --- ExportAscii ------------------------------------------------------------------------

bool TMIVOKelvarnSettings::GetExportAscii() { return ReadBool("ExportAscii", "ExportAscii", false); }
void TMIVOKelvarnSettings::SetExportAscii(bool Value) { WriteBool("ExportAscii", "ExportAscii", Value); }

const std::vector<std::string>& TMIVOKelvarnSettings::GetExportAsciiListing() {
  ExportAsciiListing_.clear();
  KeyCloser closer{Registry_};
  if (Registry_.OpenKey(SectionKey("ExportAsciiListing"), true))
    for (const std::string& name : Registry_.GetValueNames()) {
      try {
        ExportAsciiListing_.push_back(Registry_.ReadString(name));
      } catch (const Exception&) {
      }
    }
  return ExportAsciiListing_;
}

void TMIVOKelvarnSettings::SetExportAsciiListing(const std::vector<std::string>& List) {
  ExportAsciiListing_ = List;
  platform::TRegistryUpdate update(Registry_.Hive());
  KeyCloser closer{Registry_};
  try {
    if (!Registry_.OpenKey(SectionKey("ExportAsciiListing"), true)) return;
    for (const std::string& name : Registry_.GetValueNames()) Registry_.DeleteValue(name);
    for (std::size_t i = 0; i < List.size(); ++i)
      Registry_.WriteString("ExportSpecification" + std::to_string(i + 1), List[i]);
  } catch (const Exception&) {
  }
}

// --- Indicators, Initialisation, NavigationBar --------------------------------------------

void TMIVOKelvarnSettings::SetTopIndicators(const std::string& Value) { WriteString("Indicators", "TopIndicators", Value); }
void TMIVOKelvarnSettings::SetBottomIndicators(const std::string& Value) { WriteString("Indicators", "BottomIndicators", Value); }

bool TMIVOKelvarnSettings::GetDatabaseCopied() { return ReadBool("Initialisation", "DatabaseCopied", false); }
bool TMIVOKelvarnSettings::GetClientDatabaseStructure() { return ReadBool("Initialisation", "ClientDatabaseStructure", true); }
void TMIVOKelvarnSettings::SetClientDatabaseStructure(bool Value) { WriteBool("Initialisation", "ClientDatabaseStructure", Value); }
bool TMIVOKelvarnSettings::GetSymbolsDatabaseStructure() { return ReadBool("Initialisation", "SymbolsDatabaseStructure", true); }
void TMIVOKelvarnSettings::SetSymbolsDatabaseStructure(bool Value) { WriteBool("Initialisation", "SymbolsDatabaseStructure", Value); }
void TMIVOKelvarnSettings::SetShowStartupWizard(bool Value) { WriteBool("Initialisation", "ShowStartupWizard", Value); }

bool TMIVOKelvarnSettings::GetNavOpenInChartWindow() { return ReadBool("NavigationBar", "ChartWindow", false); }
void TMIVOKelvarnSettings::SetNavOpenInChartWindow(bool Value) { WriteBool("NavigationBar", "ChartWindow", Value); }
bool TMIVOKelvarnSettings::GetNavOpenInWatchList() { return ReadBool("NavigationBar", "WatchList", false); }
void TMIVOKelvarnSettings::SetNavOpenInWatchList(bool Value) { WriteBool("NavigationBar", "WatchList", Value); }
std::int32_t TMIVOKelvarnSettings::GetSymbolTreeDisplay() { return ReadInteger("NavigationBar", "SymbolTreeDisplay", 2); }
void TMIVOKelvarnSettings::SetSymbolTreeDisplay(std::int32_t Value) { WriteInteger("NavigationBar", "SymbolTreeDisplay", Value); }
std::string TMIVOKelvarnSettings::GetSymbolTreeInstruments() { return ReadString("NavigationBar", "SymbolTreeInstruments", ""); }
void TMIVOKelvarnSettings::SetSymbolTreeInstruments(const std::string& Value) {
  WriteString("NavigationBar", "SymbolTreeInstruments", Value);
}

// --- RemoteData ---------------------------------------------------------------------------

bool TMIVOKelvarnSettings::GetESignalInstalled() { return ReadBool("RemoteData", "eSignalInstalled", false); }
void TMIVOKelvarnSettings::SetESignalInstalled(bool Value) { WriteBool("RemoteData", "eSignalInstalled", Value); }

TDataUpdateType TMIVOKelvarnSettings::ReadNoDataUpdateType() {
  return NoDataUpdateType_ = ReadEnum("RemoteData", "NoDataUpdateType", DataUpdateTypeValueNames, duAuto, duAsk);
}
void TMIVOKelvarnSettings::SetNoDataUpdateType(TDataUpdateType Value) {
  NoDataUpdateType_ = Value;
  WriteEnum("RemoteData", "NoDataUpdateType", DataUpdateTypeValueNames, Value);
}
TDataUpdateType TMIVOKelvarnSettings::ReadOldDataUpdateType() {
  return OldDataUpdateType_ = ReadEnum("RemoteData", "OldDataUpdateType", DataUpdateTypeValueNames, duAuto, duAsk);
}
void TMIVOKelvarnSettings::SetOldDataUpdateType(TDataUpdateType Value) {
  OldDataUpdateType_ = Value;
  WriteEnum("RemoteData", "OldDataUpdateType", DataUpdateTypeValueNames, Value);
}
TDataUpdateType TMIVOKelvarnSettings::ReadNoFundDataUpdateType() {
  return NoFundDataUpdateType_ =
             ReadEnum("RemoteData", "NoFundDataUpdateType", DataUpdateTypeValueNames, duAuto, duAsk);
}
void TMIVOKelvarnSettings::SetNoFundDataUpdateType(TDataUpdateType Value) {
  NoFundDataUpdateType_ = Value;
  WriteEnum("RemoteData", "NoFundDataUpdateType", DataUpdateTypeValueNames, Value);
}
TDataUpdateType TMIVOKelvarnSettings::ReadOldFundDataUpdateType() {
  return OldFundDataUpdateType_ =
             ReadEnum("RemoteData", "OldFundDataUpdateType", DataUpdateTypeValueNames, duAuto, duAsk);
}
void TMIVOKelvarnSettings::SetOldFundDataUpdateType(TDataUpdateType Value) {
  OldFundDataUpdateType_ = Value;
  WriteEnum("RemoteData", "OldFundDataUpdateType", DataUpdateTypeValueNames, Value);
}

std::string TMIVOKelvarnSettings::ReadFundDataType() { return FundDataType_ = ReadString("RemoteData", "FundDataType", "Annual"); }
void TMIVOKelvarnSettings::SetFundDataType(const std::string& Value) {
  FundDataType_ = Value;
  WriteString("RemoteData", "FundDataType", Value);
}
std::int32_t TMIVOKelvarnSettings::ReadRequestMinute() { return RequestMinute_ = ReadInteger("RemoteData", "RequestMinute", 10); }
void TMIVOKelvarnSettings::SetRequestMinute(std::int32_t Value) {
  RequestMinute_ = Value;
  WriteInteger("RemoteData", "RequestMinute", Value);
}
std::int32_t TMIVOKelvarnSettings::ReadRequestNumber() { return RequestNumber_ = ReadInteger("RemoteData", "RequestNumber", 36); }
void TMIVOKelvarnSettings::SetRequestNumber(std::int32_t Value) {
  RequestNumber_ = Value;
  RecalcRequestMonths();
  WriteInteger("RemoteData", "RequestNumber", Value);
}
std::int32_t TMIVOKelvarnSettings::ReadRequestTick() { return RequestTick_ = ReadInteger("RemoteData", "RequestTick", 2); }
void TMIVOKelvarnSettings::SetRequestTick(std::int32_t Value) {
  RequestTick_ = Value;
  WriteInteger("RemoteData", "RequestTick", Value);
}
std::string TMIVOKelvarnSettings::ReadRequestType() { return RequestType_ = ReadString("RemoteData", "RequestType", "Months"); }
void TMIVOKelvarnSettings::SetRequestType(const std::string& Value) {
  RequestType_ = Value;
  RecalcRequestMonths();
  WriteString("RemoteData", "RequestType", Value);
}
std::int32_t TMIVOKelvarnSettings::ReadFundRequestNumber() {
  return FundRequestNumber_ = ReadInteger("RemoteData", "FundRequestNumber", 60);
}
void TMIVOKelvarnSettings::SetFundRequestNumber(std::int32_t Value) {
  FundRequestNumber_ = Value;
  RecalcRequestMonths();
  WriteInteger("RemoteData", "FundRequestNumber", Value);
}
std::string TMIVOKelvarnSettings::ReadFundRequestType() {
  return FundRequestType_ = ReadString("RemoteData", "FundRequestType", "Months");
}
void TMIVOKelvarnSettings::SetFundRequestType(const std::string& Value) {
  FundRequestType_ = Value;
  RecalcRequestMonths();
  WriteString("RemoteData", "FundRequestType", Value);
}
bool TMIVOKelvarnSettings::ReadStreamOnOpen() { return StreamOnOpen_ = ReadBool("RemoteData", "StreamOnOpen", false); }
void TMIVOKelvarnSettings::SetStreamOnOpen(bool Value) {
  StreamOnOpen_ = Value;
  WriteBool("RemoteData", "StreamOnOpen", Value);
}
bool TMIVOKelvarnSettings::ReadUpdateOnOpen() { return UpdateOnOpen_ = ReadBool("RemoteData", "UpdateOnOpen", true); }
void TMIVOKelvarnSettings::SetUpdateOnOpen(bool Value) {
  UpdateOnOpen_ = Value;
  WriteBool("RemoteData", "UpdateOnOpen", Value);
}
std::int32_t TMIVOKelvarnSettings::GetFundYearsToDisplay() { return ReadInteger("RemoteData", "FundYearsToDisplay", 5); }
void TMIVOKelvarnSettings::SetFundYearsToDisplay(std::int32_t Value) { WriteInteger("RemoteData", "FundYearsToDisplay", Value); }

bool TMIVOKelvarnSettings::CheckESignalInstalled(std::string& ProviderName) {
  // The feed and its registration exist only on Windows.
  ProviderName.clear();
  SetESignalInstalled(false);
  WriteBool("RemoteData", "eSignalAsked", false);
  return false;
}

// --- StringTrees ------------------------------------------------------------------------------

std::string TMIVOKelvarnSettings::GetStringTreeSetting(const std::string& Name, const std::string& Default) {
  const std::string s = ReadString("StringTrees", Name, Default);
  return s.empty() ? Default : s;
}
void TMIVOKelvarnSettings::SetStringTreeSetting(const std::string& Name, const std::string& Value) {
  WriteString("StringTrees", Name, Value);
}

// --- option models ------------------------------------------------------------------------------

TOptionModelSettings TMIVOKelvarnSettings::LoadOptionModelSettings(const std::string& Section) {
  TOptionModelSettings m;
  const std::int64_t steps = StrToIntDef(ReadString(Section, "Steps", "50"), 0);
  m.Steps = steps >= std::numeric_limits<std::int32_t>::min() && steps <= std::numeric_limits<std::int32_t>::max()
                ? static_cast<std::int32_t>(steps)
                : 0;
  m.CascadeVolatility = ReadBool(Section, "CascadeVolatility", true);
  m.ManualVolatility = ReadBool(Section, "ManualVolatility", false);
  m.DividendType = ReadEnum(Section, "DividendType", DividendTypeValueNames, dtNone, dtNone);
  m.ImpliedVolatilityType = ReadEnum(Section, "ImpliedVolatilityType", ImpliedVolatilityTypeValueNames, ivBidAsk, ivLast);
  m.ImpliedAverageType = ReadEnum(Section, "ImpliedAverageType", ImpliedAverageTypeValueNames, iaAuto, iaIvagAll);
  double rate = 0;
  m.VolatilityRate = TryStrToFloat(ReadString(Section, "VolatilityRate", "0.2"), rate, FormatSettings_) ? rate : 0.2;
  const std::string volatility = ReadString(Section, "VolatilityType", "vtImpliedSkew");
  m.VolatilityType = vtImplied;
  if (!volatility.empty()) {
    m.VolatilityType = vtImpliedSkew;
    for (std::size_t i = 0; i < std::size(VolatilityTypeValueNames); ++i)
      if (SameText(volatility, VolatilityTypeValueNames[i])) m.VolatilityType = static_cast<TVolatilityType>(i);
  }
  // A manual volatility is stored as the skew with the manual flag.
  if (m.VolatilityType == vtManual) {
    m.VolatilityType = vtImpliedSkew;
    m.ManualVolatility = true;
  }
  m.PricingModel = ReadEnum(Section, "PricingModel", PricingModelValueNames, pmBlackScholes, pmBinomial);
  m.PricingStyle = ReadEnum(Section, "PricingStyle", PricingStyleValueNames, psEuropean, psAmerican);
  return m;
}

void TMIVOKelvarnSettings::SaveOptionModelSettings(const std::string& Section, const TOptionModelSettings& Source,
                                                   TOptionModelSettings& Kept) {
  Kept = Source;
  if (Kept.VolatilityType == vtManual) {
    Kept.VolatilityType = vtImpliedSkew;
    Kept.ManualVolatility = true;
  }
  {
    platform::TRegistryUpdate update(Registry_.Hive());
    WriteString(Section, "Steps", IntToStr(Kept.Steps));
    WriteBool(Section, "CascadeVolatility", Kept.CascadeVolatility);
    WriteString(Section, "VolatilityRate", FloatToStr(Kept.VolatilityRate, FormatSettings_));
    WriteBool(Section, "ManualVolatility", Kept.ManualVolatility);
    WriteEnum(Section, "ImpliedVolatilityType", ImpliedVolatilityTypeValueNames, Kept.ImpliedVolatilityType);
    WriteEnum(Section, "ImpliedAverageType", ImpliedAverageTypeValueNames, Kept.ImpliedAverageType);
    WriteEnum(Section, "PricingModel", PricingModelValueNames, Kept.PricingModel);
    WriteEnum(Section, "VolatilityType", VolatilityTypeValueNames, Kept.VolatilityType);
    WriteEnum(Section, "PricingStyle", PricingStyleValueNames, Kept.PricingStyle);
    WriteEnum(Section, "DividendType", DividendTypeValueNames, Kept.DividendType);
  }
  Kept.ManualVolatility = Source.ManualVolatility;
  if (const auto& handler = DefaultOptionModelHandler()) handler();
}

void TMIVOKelvarnSettings::SetOptionModel(const TOptionModelSettings& Value) {
  SaveOptionModelSettings("OptionModel", Value, OptionModel_);
}

void TMIVOKelvarnSettings::SetTradingWarrantModel(const TOptionModelSettings& Value) {
  SaveOptionModelSettings("TradingWarrantModel", Value, TradingWarrantModel_);
}

std::string TMIVOKelvarnSettings::FormatOptionModelCaption(const TOptionModelSettings& Model) {
  const std::size_t pm = Model.PricingModel < std::size(PricingModelNames) ? Model.PricingModel : 0;
  const std::size_t ps = Model.PricingStyle < std::size(PricingStyleNames) ? Model.PricingStyle : 0;
  return std::string(PricingModelNames[pm]) + " " + PricingStyleNames[ps];
}

// --- update manager -------------------------------------------------------------------------------

bool TMIVOKelvarnSettings::CheckUpdateManagerReminder() {
  const std::int32_t last = ReadInteger("General", "UpdateManagerLastRun", 0);
  const std::int32_t every = ReadInteger("General", "RunUpdateManagerEvery", 1);
  if (every == 0 || DayNumber(Today()) - last < every) return false;
  const std::string period = every == 1 ? std::string("day") : std::to_string(every) + " days";
  const std::string text = Format(
      "%s has detected that you have not run the Update Manager in the last %s.\rWould you like to run the "
      "Update Manager now?\r\rThe frequency of this reminder can be changed on the General tab of the Application "
      "Settings.",
      GlobalProperties()->ProductTitle.c_str(), period.c_str());
  bool doNotRemind = false;
  const int answer = ReminderBox_("Run Update Manager", text, doNotRemind);
  if (doNotRemind) SetRunUpdateManagerEvery(0);
  return answer == mrYes;
}

// --- export and import -----------------------------------------------------------------------------

bool TMIVOKelvarnSettings::BackupSettings(std::vector<std::string>* Failures) {
  bool ok = true;
  auto exportAll = [&](const char* folder, const char* extension, auto& sections) {
    for (const char* section : sections) {
      if (std::string(section) == "ChartFavorites") continue;  // the main frame's own document
      const std::string key = SectionKey(section);
      if (!Registry_.KeyExists(key)) continue;  // an older file stays as it is
      const auto file = platform::ResolvePath(ProgramFolder_, std::string(folder) + section + extension);
      std::string error;
      if (!Registry_.ExportKey(key, file, &error)) {
        ok = false;
        if (Failures) Failures->push_back(error);
        std::fprintf(stderr, "Settings export failed: %s\n", error.c_str());
      }
    }
  };
  exportAll("Settings/AppSettings/", ".aps", AppSettingsSections);
  exportAll("Settings/ChartDefaults/", ".chd", ChartDefaultsSections);
  return ok;
}

bool TMIVOKelvarnSettings::RestoreSettings(int Kind, std::vector<std::string>* Failures) {
  if (Kind != 0 && Kind != 1) return true;
  bool ok = true;
  auto importAll = [&](const char* folder, const char* extension, auto& sections) {
    for (const char* section : sections) {
      if (std::string(section) == "ChartFavorites") continue;
      const auto file = platform::FindPathIgnoringCase(ProgramFolder_, std::string(folder) + section + extension);
      if (!file) continue;  // no file: the section stays as it is
      // Read in full first; only a good file replaces the section, in one step.
      std::string error;
      if (!Registry_.ImportKey(*file, &error, SectionKey(section), true)) {
        ok = false;
        if (Failures) Failures->push_back(error);
        std::fprintf(stderr, "Settings not restored from %s: %s\n", file->c_str(), error.c_str());
      }
    }
  };
  if (Kind == 0) {
    importAll("Settings/AppSettings/", ".aps", AppSettingsSections);
    // Logins of older files go into the secrets store, and the held values follow the restored ones.
    GetProxyUsername();
    GetProxyPassword();
    ReadCachedValues();
  } else {
    importAll("Settings/ChartDefaults/", ".chd", ChartDefaultsSections);
  }
  return ok;
}

// --- the singleton -----------------------------------------------------------------------------------

TMIVOKelvarnSettings* KelvarnSettings() {
  if (!gSettings) gSettings = std::make_unique<TMIVOKelvarnSettings>();
  return gSettings.get();
}

void FreeKelvarnSettings() { gSettings.reset(); }

}  // namespace mivo
