#include "broking/BrokerBase.h"

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "base/Formatting.h"
#include "platform/Folders.h"

namespace mivo::broking {

std::uint32_t TickCount() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string NewGuidText() {
  static std::mutex lock;
  static std::mt19937_64 gen{std::random_device{}()};
  std::uint64_t a, b;
  {
    std::lock_guard<std::mutex> g(lock);
    a = gen();
    b = gen();
  }
  a = (a & ~0xF000ull) | 0x4000ull;                   // version 4
  b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", unsigned(a >> 32), unsigned((a >> 16) & 0xFFFF),
                unsigned(a & 0xFFFF), unsigned(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return text;
}

bool BrokerTraceEnabled() {
  static const bool on = [] {
    std::error_code ec;
    return std::filesystem::exists(platform::ProgramFolder() / "debug.txt", ec);
  }();
  return on;
}

void WriteTraceLine(const std::string& text) {
  const auto id = std::hash<std::thread::id>{}(std::this_thread::get_id()) & 0x7FFFFFFF;
  std::clog << "Thread: " << id << ", " << text << '\n';
}

TBrokerBase::TBrokerBase() : FDebug(BrokerTraceEnabled()) {}

void TBrokerBase::Trace(const std::string& text) const {
  if (FDebug) WriteTraceLine(text);
}

TBCountry TBrokerBase::CountryFromName(const std::string& text) {
  for (int c = bcAU; c <= kLastCountry; ++c)
    if (c != bcUA && SameText(text, CountryEnumName(c))) return static_cast<TBCountry>(c);
  return bcNone;
}

TBInstrumentType TBrokerBase::InstrumentTypeFromName(const std::string& text) {
  for (int k = biStock; k <= biIndex; ++k)
    if (SameText(text, InstrumentEnumName(k))) return static_cast<TBInstrumentType>(k);
  return biNone;
}

std::string TBrokerBase::InstrumentTypeText(int kind) {
  static const char* const texts[] = {"", "Stock", "Cfd", "Future", "Fx", "Option", "Warrant", "Index"};
  return kind >= 0 && kind <= biIndex ? texts[kind] : "";
}

std::string TBrokerBase::CountryToCode(int country) {
  if (country == bcNone || country == bcUA || country < 0 || country > kLastCountry) return "";
  return CountryEnumName(country).substr(2);
}

TBExchange TBrokerBase::DefaultExchangeOfCountry(int country) {
  return country == bcAU ? beASX : country == bcUS ? beNYSE : beNone;
}

std::string TBrokerBase::ActionCode(int action) {
  static const char* const codes[] = {"None", "BTO", "BTC", "STO", "STC", "Buy", "Sell", "SHRT", "BTOC"};
  return action >= 0 && action <= baBTOC ? codes[action] : "None";
}

std::string TBrokerBase::DurationCode(int duration) {
  static const char* const codes[] = {"", "Day", "GTC", "Date"};
  return duration >= 0 && duration <= bdDate ? codes[duration] : "";
}

std::string TBrokerBase::PriceTypeText(int priceType) {
  static const char* const texts[] = {"",      "Market",          "Limit",        "Stop",
                                      "Stop Limit", "Market on Close", "Even",   "Limit Debit",
                                      "Limit Credit", "Fill or Kill",   "Market to Limit"};
  if (priceType >= 0 && priceType <= kLastPrice) return texts[priceType];
  return Format("%d", priceType);  // a value beyond the names has no other text
}

std::string TBrokerBase::OrderStatusText(int status) {
  return status >= 1 && status <= 7 ? kOrderStatusTexts[status] : "";
}

int TBrokerBase::OrderStatusImageIndex(int status) {
  switch (status) {
    case 1: case 2: case 3: case 6: return 4;
    case 4: return 2;
    case 5: return 1;
    case 7: return 3;
    default: return -1;
  }
}

std::string TBrokerBase::StrategyText(int strategy) {
  static const char* const texts[] = {"",       "Stock", "Option", "CFD",       "Future", "FX",     "Warrant",
                                      "Spread", "Combo", "Straddle", "Butterfly", "Collar", "Condor", "Covered Call"};
  return strategy >= 1 && strategy <= 13 ? texts[strategy] : "";
}

std::string TBrokerBase::EventKindText(int kind) {
  return kind == 1 ? "Trade" : kind == 2 ? "Event" : "Unknown";
}

std::string TBrokerBase::MonthCode(int month) {
  static const char* const codes[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  return month >= 1 && month <= 12 ? codes[month - 1] : "";
}

bool TBrokerBase::IsBuyAction(int action) {
  return action == baBTO || action == baBTC || action == baBUY || action == baBTOC;
}
bool TBrokerBase::IsSellAction(int action) {
  return action == baSTO || action == baSTC || action == baSELL || action == baSHRT;
}

bool TBrokerBase::StringToBool(const std::string& text) {
  const std::string t = UpperCase(Trim(text));
  if (t.empty()) throw EBrokerError("No value supplied to TBrokerBase.StringToBool");
  return t.find("TRUE") != std::string::npos || t.find("YES") != std::string::npos;
}

std::int32_t TBrokerBase::TextToInt(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty()) return 0;
  try {
    std::size_t used = 0;
    const long long v = std::stoll(t, &used, 10);
    if (used != t.size() || v < INT32_MIN || v > INT32_MAX) return 0;
    return static_cast<std::int32_t>(v);
  } catch (...) {
    return 0;
  }
}

std::int64_t TBrokerBase::TextToCurrency(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty()) return 0;
  try {
    std::size_t used = 0;
    const double v = std::stod(t, &used);
    if (used != t.size() || !(v > -9.2e14 && v < 9.2e14)) return 0;
    return static_cast<std::int64_t>(v * 10000.0 + (v < 0 ? -0.5 : 0.5));
  } catch (...) {
    return 0;
  }
}

std::string TBrokerBase::TrimTrailingSeparator(const std::string& text, const std::string& separator) {
  std::string t = Trim(text);
  const std::string sep = Trim(separator);
  if (sep.size() == 1 && !t.empty() && t.back() == sep[0]) t.pop_back();
  return t;
}

std::string TBrokerBase::ErrorText(const char* text) { return text && *text ? text : "Unknown Error"; }

namespace {
int Digits(const std::string& text, std::size_t pos, std::size_t count, bool& ok) {
  if (pos + count > text.size()) {
    ok = false;
    return 0;
  }
  int v = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      ok = false;
      return 0;
    }
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

bool LocalFields(const std::string& text, TDateTime& out) {
  bool ok = true;
  const int y = Digits(text, 0, 4, ok), mo = Digits(text, 5, 2, ok), d = Digits(text, 8, 2, ok);
  const int h = Digits(text, 11, 2, ok), mi = Digits(text, 14, 2, ok), s = Digits(text, 17, 2, ok);
  TDateTime date = 0, time = 0;
  if (!ok || !TryEncodeDate(y, mo, d, date) || !TryEncodeTime(h, mi, s, 0, time)) return false;
  out = date + time;
  return true;
}
}  // namespace

TDateTime TBrokerBase::ParseBrokerDateTime(const std::string& text) {
  TDateTime local = 0;
  if (!LocalFields(text, local)) return 0;
  // The zone as sign, hours and minutes; "+05:30" is five and a half hours.
  double offsetHours = 0;
  if (text.size() >= 33 && (text[27] == '+' || text[27] == '-') && text[30] == ':') {
    bool ok = true;
    const int h = Digits(text, 28, 2, ok), m = Digits(text, 31, 2, ok);
    if (ok && m < 60) offsetHours = (text[27] == '-' ? -1 : 1) * (h + m / 60.0);
  }
  return local - offsetHours / 24.0;
}

TDateTime TBrokerBase::ParseBrokerDateTimeNoZone(const std::string& text) {
  if (text.find('T') == std::string::npos) return 0;
  TDateTime local = 0;
  return LocalFields(text, local) ? local : 0;
}

// --- TMutex ------------------------------------------------------------------------

struct TMutex::TShared {
  std::mutex lock;
  std::condition_variable freed;
  int count = 0;  // held recursively by its owner, as an operating-system mutex is
  std::thread::id owner;
};

namespace {
std::mutex gMutexTableLock;
std::map<std::string, std::weak_ptr<void>>& MutexTable() {
  static std::map<std::string, std::weak_ptr<void>> table;
  return table;
}
}  // namespace

TMutex::TMutex(const std::string& name) : FName(name) {
  std::lock_guard<std::mutex> g(gMutexTableLock);
  auto& slot = MutexTable()[name];
  if (auto existing = slot.lock()) {
    FHandle = std::static_pointer_cast<TShared>(existing);
  } else {
    FHandle = std::make_shared<TShared>();
    slot = FHandle;
  }
}

TMutex::~TMutex() {
  std::lock_guard<std::mutex> g(gMutexTableLock);
  FHandle.reset();
  auto it = MutexTable().find(FName);
  if (it != MutexTable().end() && it->second.expired()) MutexTable().erase(it);
}

bool TMutex::Wait(std::uint32_t milliseconds) {
  std::unique_lock<std::mutex> g(FHandle->lock);
  const auto me = std::this_thread::get_id();
  const bool got = FHandle->freed.wait_for(g, std::chrono::milliseconds(milliseconds),
                                           [&] { return FHandle->count == 0 || FHandle->owner == me; });
  if (!got) return false;
  ++FHandle->count;
  FHandle->owner = me;
  return true;
}

void TMutex::Release() {
  {
    std::lock_guard<std::mutex> g(FHandle->lock);
    if (FHandle->count == 0 || FHandle->owner != std::this_thread::get_id())
      throw EBrokerError("Attempt to release mutex not owned by caller");
    if (--FHandle->count > 0) return;
    FHandle->owner = {};
  }
  FHandle->freed.notify_one();
}

}  // namespace mivo::broking
