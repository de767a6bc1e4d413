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
