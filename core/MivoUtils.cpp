#include "core/MivoUtils.h"

#include <atomic>
#include <mutex>

#include "base/Exception.h"

namespace mivo {

// --- versions ---------------------------------------------------------------------

int TVersion::IndexOfUnit(std::string_view name) const {
  for (std::size_t i = 0; i < Units.size(); ++i)
    if (SameText(Units[i].Name, name)) return static_cast<int>(i);
  return -1;
}

std::int32_t TVersion::UnitVersion(std::string_view name) const {
  const int i = IndexOfUnit(name);
  return i < 0 ? -1 : Units[static_cast<std::size_t>(i)].Version;
}

void TVersionList::AddModule(const std::string& Name, const std::string& Version, std::int32_t ModuleVersion,
                             const std::string& ModuleName) {
  int i = IndexOfVersion(Version);
  if (i < 0) {
    TVersion v;
    v.Name = Name;
    v.VersionText = Version;
    Items_.push_back(std::move(v));
    i = Count() - 1;
  }
  Items_[static_cast<std::size_t>(i)].AddUnit(ModuleName, ModuleVersion);
}

int TVersionList::IndexOfVersion(const std::string& Version) const {
  for (std::size_t i = 0; i < Items_.size(); ++i)
    if (Items_[i].VersionText == Version) return static_cast<int>(i);
  return -1;
}

bool VersionMatches(const TVersion& Entry, const TVersion& Other) {
  for (const TVersionUnit& u : Entry.Units) {
    const int j = Other.IndexOfUnit(u.Name);
    if (j >= 0 && Other.Units[static_cast<std::size_t>(j)].Version != u.Version) return false;
  }
  return true;
}

bool TVersionList::Check(const TVersion& Other, std::string& Message) const {
  Message.clear();
  if (Items_.empty()) return false;
  if (VersionMatches(Items_.back(), Other)) return true;
  auto first = [&](const TVersion& e) {
    return Other.Name + " is using the incorrect version of " + e.Name + ".\r\rPlease terminate " + Other.Name +
           " and contact support to get the correct version of " + e.Name + ".";
  };
  for (int i = Count() - 2; i >= 0; --i) {
    const TVersion& e = Items_[static_cast<std::size_t>(i)];
    if (VersionMatches(e, Other)) {
      Message = first(e) + "\r\rThe correct version of " + e.Name + " is version " + e.VersionText + ".";
      return false;
    }
  }
  Message = first(Items_.front());
  return false;
}

namespace {
struct VersionRow {
  const char* Version;
  std::int32_t Remote, Utils, DataClasses, SymbolList, SymbolSupport, SeriesData;  // 0: not listed
};
constexpr VersionRow kDataProviderRows[] = {
    {"1.0", 1, 1, 1, 1, 1, 0}, {"1.1", 1, 1, 1, 1, 2, 0}, {"1.2", 1, 1, 1, 1, 2, 2},
    {"1.3", 1, 1, 2, 1, 2, 2}, {"3.0", 1, 1, 3, 1, 2, 2},
};
}  // namespace

void FillDataProviderVersionTable(TVersionList& List) {
  for (const VersionRow& r : kDataProviderRows) {
    const std::pair<const char*, std::int32_t> units[] = {
        {"MivoRemoteDataClasses", r.Remote}, {"MivoUtils", r.Utils},
        {"VKTDataClasses", r.DataClasses},   {"SymbolListUnit", r.SymbolList},
        {"MivoSymbolSupportIntf", r.SymbolSupport}, {"SeriesData", r.SeriesData}};
    for (const auto& [unit, v] : units)
      if (v > 0) List.AddModule(kDataProviderDllName, r.Version, v, unit);
  }
}

TVersion DataProviderOwnVersion() {
  TVersionList table;
  FillDataProviderVersionTable(table);
  TVersion own = table.Item(table.Count() - 1);
  return own;
}

std::string DataProviderVersionMessage(const TVersion& Host) {
  TVersionList table;
  FillDataProviderVersionTable(table);
  std::string message;
  if (!table.Check(DataProviderOwnVersion(), message))
    return std::string(kDataProviderDllName) +
           " has been complied with incorrect version numbers.\r\rPlease terminate " + Host.Name +
           " and contact support.";
  if (table.Check(Host, message)) return {};
  return message;
}

// --- exchanges ----------------------------------------------------------------------

void TExchange::Assign(const TExchange& o) {
  if (&o == this) return;
  Code = o.Code;
  Country = o.Country;
  Currency = o.Currency;
  DataProvider = o.DataProvider;
  Name = o.Name;
  OffsetMinutes = o.OffsetMinutes;
  TimeOffset = o.TimeOffset;
  MivoCode = o.MivoCode;
  ID = o.ID;
  Instrument = o.Instrument;
  IVMargin = o.IVMargin;
  NegTimeOffset = o.NegTimeOffset;
  ShortCode = o.ShortCode;
  TimeZone = o.TimeZone;
  TimeZoneName = o.TimeZoneName;
  Use = o.Use;
  ZoneBias = o.ZoneBias;
  ZoneBiasDays = o.ZoneBiasDays;
}

std::unique_ptr<TExchange> TExchange::Clone() const {
  auto e = std::make_unique<TExchange>();
  e->Assign(*this);
  return e;
}

TExchange* TExchangeList::Add(std::unique_ptr<TExchange> item) {
  Items_.push_back(std::move(item));
  return Items_.back().get();
}

TExchange* TExchangeList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return Items_[static_cast<std::size_t>(index)].get();
}

TExchange* TExchangeList::FindByCode(std::string_view code) const {
  for (const auto& e : Items_)
    if (SameText(e->Code, code)) return e.get();
  return nullptr;
}

TExchange* TExchangeList::FindByMivoCode(std::string_view code) const {
  for (const auto& e : Items_)
    if (SameText(e->MivoCode, code)) return e.get();
  return nullptr;
}

double TExchangeList::GetTimeOffset(std::string_view code) const {
  const TExchange* e = FindByCode(code);
  return e ? e->TimeOffset : 0;
}

int TExchangeList::IndexOfID(std::int32_t id) const {
  for (std::size_t i = 0; i < Items_.size(); ++i)
    if (Items_[i]->ID == id) return static_cast<int>(i);
  return -1;
}

std::string TExchangeList::GetCurrencyByMivoCode(std::string_view code) const {
  const TExchange* e = FindByMivoCode(code);
  return e ? e->Currency : std::string();
}

std::string TExchangeList::GetCountryByMivoCode(std::string_view code) const {
  const TExchange* e = FindByMivoCode(code);
  return e ? e->Country : std::string();
}

void TExchangeList::AssignFrom(const TExchangeList& other) {
  if (&other == this) {
    const std::size_t n = Items_.size();
    for (std::size_t i = 0; i < n; ++i) Items_.push_back(Items_[i]->Clone());
    return;
  }
  for (const auto& e : other.Items_) Items_.push_back(e->Clone());
}

// --- text helpers -----------------------------------------------------------------------

namespace {
const char* const kMonthCodes[12] = {"JA", "FE", "MA", "AP", "MY", "JN", "JL", "AU", "SE", "OC", "NO", "DE"};
}  // namespace

std::string FormatOptionDescription(bool isCall, bool pointsStrike, TDateTime expiry, double strike,
                                    const TFormatSettings& fs) {
  std::string pattern = pointsStrike ? "0" : "$0.00#";
  pattern += isCall ? " Call" : " Put";
  pattern += " Option Expiring ";
  return FormatFloat(pattern, strike, fs) + FormatDateTime("dd-mmm-yyyy", expiry, fs);
}

std::string FormatShortOptionName(bool isCall, bool pointsStrike, TDateTime expiry, double strike,
                                  const TFormatSettings& fs) {
  const double number = pointsStrike ? strike : strike * 100;
  return FormatDateTime("mmm-yy", expiry, fs) + FormatFloat(isCall ? " Call Opt 0" : " Put Opt 0", number, fs);
}

std::string FormatOptionCode(bool isCall, bool pointsStrike, TDateTime expiry, double strike) {
  int y, m, d;
  DecodeDate(expiry, y, m, d);
  if (m < 1 || m > 12) return {};
  const double number = pointsStrike ? strike : strike * 100;
  const TFormatSettings& inv = TFormatSettings::Invariant();
  return std::string(kMonthCodes[m - 1]) + FormatDateTime("yy", expiry, inv) + (isCall ? "C" : "P") +
         FloatToStr(number, inv);
}

bool ParseBoolean(std::string_view text, bool allowNumber) {
  const std::string t = LowerCase(Trim(text));
  static const struct { const char* word; bool value; } kWords[] = {
      {"yes", true}, {"no", false}, {"on", true}, {"off", false}, {"true", true}, {"false", false}};
  for (const auto& w : kWords)
    if (t == w.word) return w.value;
  std::int64_t n;
  if (allowNumber && TryStrToInt(t, n)) return n != 0;
  throw EConvertError("\"" + std::string(text) + "\" is not boolean");
}

std::string BoolToLowerText(bool value) { return value ? "true" : "false"; }

double StrToFloatDefault(std::string_view text, double def) {
  double v;
  return TryStrToFloat(text, v, TFormatSettings::Invariant()) ? v : def;
}

bool IsIntegerString(std::string_view text) {
  std::size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i >= text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  std::int64_t v;
  return TryStrToInt(text, v);
}

int GetDateMonth(TDateTime dt) { return MonthOf(dt); }
int GetDateYear(TDateTime dt) { return YearOf(dt); }

TDateTime BusinessDaysBefore(TDateTime dt, int days) {
  if (days <= 0) return dt;
  TDateTime day = DateOf(dt);
  while (days > 0) {
    day -= 1;
    const int w = DayOfWeek(day);
    if (w != 1 && w != 7) --days;
  }
  return day;
}

namespace {
std::atomic<int> gHourglassDepth{0};
std::mutex gHourglassMutex;
THourglassHandler gHourglassHandler;

void ShowHourglass(bool busy) {
  THourglassHandler h;
  {
    std::lock_guard<std::mutex> lock(gHourglassMutex);
    h = gHourglassHandler;
  }
  if (h) h(busy);
}
}  // namespace

THourglassHandler SetHourglassHandler(THourglassHandler handler) {
  std::lock_guard<std::mutex> lock(gHourglassMutex);
  std::swap(handler, gHourglassHandler);
  return handler;
}

void BeginHourglass() {
  ++gHourglassDepth;
  ShowHourglass(true);
}

void EndHourglass() {
  // The count never goes below 0, so an unmatched End cannot cut a later
  // nested Begin short.
  int depth = gHourglassDepth.load();
  while (depth > 0 && !gHourglassDepth.compare_exchange_weak(depth, depth - 1)) {
  }
  if (depth <= 1) ShowHourglass(false);
}

int HourglassDepth() { return gHourglassDepth.load(); }

}  // namespace mivo
