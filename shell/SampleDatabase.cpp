#include "shell/SampleDatabase.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "base/Formatting.h"
#include "core/DataFormatLoader.h"
#include "core/SymbolListUnit.h"
#include "database/MainDatabaseUnit.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SampleOptionChain.h"

namespace mivo {

namespace {

constexpr const char* kSampleFormat = "MIVO Int";
constexpr TDateTime kFirstSampleDay = 37624;  // 3 January 2003, the sample portfolio's fill date

// SplitMix64: a fixed generator, so the bars never depend on the library's.
struct TSampleRandom {
  std::uint64_t State;
  std::uint64_t Next() {
    std::uint64_t z = (State += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // Near-normal with mean 0 and deviation 1, from plain sums and products only.
  double Gaussian() {
    double sum = 0;
    for (int i = 0; i < 12; ++i) sum += Uniform();
    return sum - 6.0;
  }
};

std::uint64_t SeedOf(const std::string& Key) {
  std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
  for (unsigned char c : Key) h = (h ^ c) * 1099511628211ULL;
  return h;
}

double Cents(double Value) { return std::round(Value * 100.0) / 100.0; }

bool IsWeekday(int Day) {
  const int weekday = DayOfWeek(Day);
  return weekday != 1 && weekday != 7;
}

TVKTFieldRecordArray FieldsOf(const std::string& Instrument) {
  TVKTFieldRecordArray fields;
  TInstDataList* list = MainDatabase ? MainDatabase->InstDataList() : nullptr;
  const int index = list ? list->IndexOfInstrument(Instrument) : -1;
  if (index < 0) return fields;
  for (const TInstField& f : list->GetInstData(index)->Fields) fields.push_back({f.Name, f.DataType});
  return fields;
}

}  // namespace

TVKTPriceDataRecordArray SampleBars(const std::string& Key, double StartPrice, TDateTime Today,
                                    const TVKTFieldRecordArray& Fields) {
  TVKTPriceDataRecordArray bars;
  const int first = static_cast<int>(kFirstSampleDay);
  const int last = static_cast<int>(std::floor(Today)) - 1;
  if (last < first || StartPrice <= 0) return bars;
  bars.reserve(static_cast<std::size_t>(last - first + 1) * 5 / 7 + 2);
  TSampleRandom random{SeedOf(Key)};
  // Volumes in round lots, fewer shares for dearer securities.
  const double baseVolume = std::max(1000.0, std::round(2.0e7 / StartPrice / 100.0) * 100.0);
  double close = StartPrice;
  for (int day = first; day <= last; ++day) {
    if (!IsWeekday(day)) continue;
    const bool firstBar = bars.empty();
    const double open = firstBar ? StartPrice : Cents(close * (1.0 + 0.004 * random.Gaussian()));
    // A small drift and a pull back towards the start keep the walk plausible over two decades.
    const double step = 0.0002 + 0.014 * random.Gaussian() - 0.0008 * (close / StartPrice - 1.0);
    close = std::max(0.01, Cents(open * (1.0 + std::clamp(step, -0.2, 0.2))));
    const double high = Cents(std::max(open, close) * (1.0 + 0.008 * random.Uniform()));
    const double low = std::max(0.01, Cents(std::min(open, close) * (1.0 - 0.008 * random.Uniform())));
    const double volume = std::round(baseVolume * (0.4 + 1.2 * random.Uniform()) / 100.0) * 100.0;
    TVKTPriceDataRecord bar;
    bar.Date = day;
    bar.Values.reserve(Fields.size());
    for (const TVKTFieldRecord& f : Fields) {
      double v = 0;
      if (f.FieldName == "Open") v = open;
      else if (f.FieldName == "High") v = high;
      else if (f.FieldName == "Low") v = low;
      else if (f.FieldName == "Close") v = close;
      else if (f.FieldName == "Volume") v = volume;
      bar.Values.push_back(v);
    }
    bars.push_back(std::move(bar));
  }
  return bars;
}

namespace {

// The indices the start page charts and names in its tabs, with levels of
// the sample's first day, so its key charts draw without a data service.
const TSampleHolding kStartPageIndices[] = {
    {"INDU;CBOT;1;Index;Dow Jones Industrial Average", "US Index", "US Index", 0, 8607.52},
    {"NDX;CBOE;1;Index;NASDAQ 100 Index", "US Index", "US Index", 0, 1011.66},
    {"SPX;CBOE;1;Index;S&P 500 Cash", "US Index", "US Index", 0, 909.03},
    {"COMPQ;NASD;1;Index;NASDAQ Composite", "US Index", "US Index", 0, 1384.85},
    {"XJO;ASX;1;Index;S&P/ASX 200", "Indices", "Indices", 137, 2975.50},
    {"FTSE;LSE;1;Index;FTSE 100 Index", "UK Index", "UK Index", 0, 3939.50},
};

// The sample portfolio's securities, then the start page's indices the
// region's sample does not hold already.
std::vector<TSampleHolding> SampleDatabaseSecurities() {
  std::vector<TSampleHolding> list = SampleSecurities();
  for (const TSampleHolding& index : kStartPageIndices) {
    TSymbolRec rec;
    KeyToSymbolRec(index.Key, rec);
    const bool held = std::any_of(list.begin(), list.end(), [&](const TSampleHolding& h) {
      TSymbolRec other;
      KeyToSymbolRec(h.Key, other);
      return SameText(other.Symbol, rec.Symbol) && SameText(other.Exchange, rec.Exchange);
    });
    if (!held) list.push_back(index);
  }
  return list;
}

// The sample's securities with their bars, listed in the symbols tables,
// into the database at Location.
void WriteSampleSecurities(TVKTDataFormat& Format, const std::string& location, TDateTime Today) {
  TVKTDataDirectoryList directories;
  for (const TSampleHolding& h : SampleDatabaseSecurities()) {
    TSymbolRec rec;
    KeyToSymbolRec(h.Key, rec);
    const TVKTFieldRecordArray fields = FieldsOf(rec.Instrument);
    TVKTPriceDataRecordArray bars = SampleBars(h.Key, h.Price, Today, fields);
    if (bars.empty()) continue;
    if (!SymbolsDatabase->SymbolExists(rec)) {
      TSymbolDataEx data(rec.Symbol, rec.Exchange, rec.Occurrence, rec.Instrument, rec.Description);
      data.Class = h.Class;
      data.SubClass = h.SubClass;
      data.ClassId = h.ClassId;
      data.FirstActive = bars.front().Date;
      data.LastActive = bars.back().Date;
      SymbolsDatabase->SaveSymbolData(data);
    }
    TVKTNewSecurityData data;
    if (!SymbolsDatabase->GetNewSecurityData(rec, data)) {
      data = DefaultNewSecurityData(rec.Symbol);
      data.Exchange = rec.Exchange;
      data.Instrument = rec.Instrument;
      data.Description = rec.Description;
      data.Fields = fields;
    }
    data.Occurrence = rec.Occurrence;
    data.Period = kPeriodDaily;
    // One batch per security: every bar goes in with one write.
    Format.AddNewSecurity(location, directories, data, bars);
  }
  for (int i = directories.Count() - 1; i >= 0; --i) directories.GetItem(i)->Close();
  WriteSampleOptionChain(Format, location, Today);
}

// Until the user chose an exchange, symbol boxes propose the one of the
// region's sample listing rather than the built-in default.
void ProposeSampleExchange() {
  TMIVOKelvarnSettings* settings = KelvarnSettings();
  if (!settings->ReadString("General", "LastUsedExchange", "").empty()) return;
  const std::vector<TSampleHolding> holdings = SampleSecurities();
  if (holdings.empty()) return;
  TSymbolRec rec;
  KeyToSymbolRec(holdings.front().Key, rec);
  if (rec.Exchange.empty()) return;
  settings->WriteString("General", "LastUsedExchange", rec.Exchange);
  settings->ReadLastUsedExchange();
}

}  // namespace

bool CreateSampleDatabaseIfNone(const std::filesystem::path& DataFolder, TDateTime Today) {
  TMIVOKelvarnSettings* settings = KelvarnSettings();
  // A configured database is the user's: it is never replaced.
  if (!settings->GetDatabases().empty() || settings->GetSampleDatabaseCreated()) return false;
  TVKTDataFormat* format = FindDataFormat(kSampleFormat);
  if (!format || !SymbolsDatabase) return false;
  const std::string location = (DataFolder / kSampleDatabaseName).string() + "/";
  std::error_code ec;
  std::filesystem::create_directories(location, ec);
  if (ec) return false;

  // Registered as a configured database is, then opened as the default:
  // that makes the symbols tables in its "Symbols" folder.
  {
    std::vector<std::unique_ptr<TMIVODatabase>> list;
    auto entry = std::make_unique<TMIVODatabase>();
    entry->FormatName = kSampleFormat;
    entry->Location = location;
    entry->Include = {"Stock", "Index"};
    entry->SetDataFormat(format);
    entry->SetFormatSettings(format->CreateExtendedSettings());
    list.push_back(std::move(entry));
    settings->SetDatabases(list);
  }
  settings->SetSampleDatabaseCreated(true);
  ProposeSampleExchange();
  TGlobalFunctions::ResetDefaultDatabase();
  if (!TPriceDatabases::DefaultDatabase(false)) return false;

  WriteSampleSecurities(*format, location, Today);
  return true;
}

bool IsSampleDatabase(const std::filesystem::path& DataFolder, const std::string& Location) {
  const std::filesystem::path sample = DataFolder / kSampleDatabaseName;
  std::filesystem::path given(Location);
  if (!given.has_filename()) given = given.parent_path();
  std::error_code ec;
  return given == sample || std::filesystem::equivalent(given, sample, ec);
}

bool AddSampleSecuritiesIfEmpty(TDateTime Today) {
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
  if (!db || db->FormatName != kSampleFormat || !SymbolsDatabase) return false;
  TVKTDataFormat* format = FindDataFormat(kSampleFormat);
  if (!format) return false;
  std::error_code ec;
  if (!std::filesystem::is_directory(db->Location, ec) || HoldsPriceData(db->Location)) return false;
  ProposeSampleExchange();
  WriteSampleSecurities(*format, db->Location, Today);
  return true;
}

bool HoldsPriceData(const std::filesystem::path& Location) {
  // Prices live in "<Period>/<Instrument group>/<Exchange>/mexdex.dat"; other
  // folders ("Symbols", "Fundamental", ...) hold no prices.
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& period : fs::directory_iterator(Location, ec)) {
    if (!period.is_directory(ec)) continue;
    const std::string name = period.path().filename().string();
    if (std::none_of(std::begin(DataPeriodNames), std::end(DataPeriodNames),
                     [&](const char* p) { return SameText(name, p); }))
      continue;
    for (fs::recursive_directory_iterator it(period.path(), fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
      if (it.depth() <= 2 && SameText(it->path().filename().string(), "mexdex.dat")) return true;
  }
  return false;
}

}  // namespace mivo
