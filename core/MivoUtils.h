#pragma once
// Shared helpers of the program and its plug-ins: the version record by which
// they tell each other which editions of the shared units they were built
// with, the exchange record and list, and small text helpers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "base/Formatting.h"

namespace mivo {

// --- versions ---------------------------------------------------------------------

struct TVersionUnit {
  std::string Name;         // shared unit name
  std::int32_t Version = 0; // its interface version
};

class TVersion {
public:
  std::string Name;         // e.g. the application title
  std::string VersionText;
  std::vector<TVersionUnit> Units;

  void AddUnit(const std::string& name, std::int32_t version) { Units.push_back({name, version}); }
  // Index of the unit (letter case ignored); -1 when absent.
  int IndexOfUnit(std::string_view name) const;
  // The unit's interface version; -1 when absent.
  std::int32_t UnitVersion(std::string_view name) const;
};

// One TVersion per plug-in edition, in the order added; the last entry is the
// plug-in's own edition. Owns its entries.
class TVersionList {
public:
  int Count() const { return static_cast<int>(Items_.size()); }
  const TVersion& Item(int Index) const { return Items_.at(static_cast<std::size_t>(Index)); }
  // Finds the entry whose VersionText equals Version exactly or appends one,
  // then adds the unit with its version to it.
  void AddModule(const std::string& Name, const std::string& Version, std::int32_t ModuleVersion,
                 const std::string& ModuleName);
  // The first entry with that exact VersionText; -1 when none.
  int IndexOfVersion(const std::string& Version) const;
  // True when Other fits the own edition (the last entry). Otherwise Message
  // tells the user which edition would fit, or only that none does. An empty
  // list never fits.
  bool Check(const TVersion& Other, std::string& Message) const;

private:
  std::vector<TVersion> Items_;
};

// Every unit of Entry that Other also lists has the same version in both.
bool VersionMatches(const TVersion& Entry, const TVersion& Other);

// The editions of the data-provider plug-in and the unit versions each was
// built against; the last is the current one.
inline constexpr const char* kDataProviderDllName = "MIVO Data Provider dll";
void FillDataProviderVersionTable(TVersionList& List);
// The current edition as a version record.
TVersion DataProviderOwnVersion();
// What the plug-in's Version export checks: empty when the host fits, else
// the text to show.
std::string DataProviderVersionMessage(const TVersion& Host);

// --- exchanges ----------------------------------------------------------------------

class TExchange {
public:
  TExchange() = default;
  virtual ~TExchange() = default;

  // Copies every field except MappingsUpdated and ClassType.
  virtual void Assign(const TExchange& other);
  // A new record of the same kind assigned from this one.
  virtual std::unique_ptr<TExchange> Clone() const;
  // Stores the zone's name; descendants also work out the offsets.
  virtual void SetTimeZone(const std::string& name) { TimeZone = name; }

  const std::string& GetDataProvider() const { return DataProvider; }
  void SetDataProvider(const std::string& value) { DataProvider = value; }

  std::string Code;
  std::string Country;
  std::string Currency;
  std::string DataProvider;          // display name of the exchange's data provider
  std::string Name;
  std::int32_t OffsetMinutes = 0;    // exchange zone minus local zone
  double TimeOffset = 0;             // the same in days
  std::string MivoCode;              // the data service's code
  std::int32_t ID = 0;
  std::string Instrument;
  double IVMargin = 0;
  double NegTimeOffset = 0;          // -TimeOffset
  std::int32_t MappingsUpdated = 0;  // day number
  std::string ShortCode;
  std::string TimeZone;
  std::string TimeZoneName;
  bool Use = true;
  std::int32_t ZoneBias = 0;         // minutes
  double ZoneBiasDays = 0;
  std::string ClassType;
};

// Owning list of exchanges.
class TExchangeList {
public:
  virtual ~TExchangeList() = default;
  // An empty record of the list's item kind.
  virtual std::unique_ptr<TExchange> NewItem() const { return std::make_unique<TExchange>(); }

  TExchange* Add(std::unique_ptr<TExchange> item);
  TExchange* GetItem(int index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Items_.size()); }
  void Clear() { Items_.clear(); }

  // The first record with that code, letter case ignored; nullptr when none.
  TExchange* FindByCode(std::string_view code) const;
  TExchange* FindByMivoCode(std::string_view code) const;
  double GetTimeOffset(std::string_view code) const;  // 0 when not found
  int IndexOfID(std::int32_t id) const;               // -1 when none
  std::string GetCurrencyByMivoCode(std::string_view code) const;
  std::string GetCountryByMivoCode(std::string_view code) const;
  // Appends a clone of every record of the other list.
  void AssignFrom(const TExchangeList& other);

private:
  std::vector<std::unique_ptr<TExchange>> Items_;
};

// --- text helpers -----------------------------------------------------------------------
// PointsStrike: options on futures and indices, whose strikes are points.

// "$12.50 Call Option Expiring 21-Jun-2007".
std::string FormatOptionDescription(bool isCall, bool pointsStrike, TDateTime expiry, double strike,
                                    const TFormatSettings& fs = TFormatSettings::Default());
// "Jun-07 Call Opt 1250" (money strikes times 100).
std::string FormatShortOptionName(bool isCall, bool pointsStrike, TDateTime expiry, double strike,
                                  const TFormatSettings& fs = TFormatSettings::Default());
// "JN07C1250"; empty when the expiry's month cannot be decoded.
std::string FormatOptionCode(bool isCall, bool pointsStrike, TDateTime expiry, double strike);
// yes/no/on/off/true/false (trimmed, any case), or with allowNumber any
// integer (non-zero is true). Raises EConvertError "\"x\" is not boolean".
bool ParseBoolean(std::string_view text, bool allowNumber);
std::string BoolToLowerText(bool value);  // "true" / "false"
// A number with '.' as the separator whatever the locale, or def.
double StrToFloatDefault(std::string_view text, double def);
// An optional sign and decimal digits only.
bool IsIntegerString(std::string_view text);
int GetDateMonth(TDateTime dt);
int GetDateYear(TDateTime dt);
// Steps back from the day of dt until `days` weekdays were passed; dt itself
// for days <= 0.
TDateTime BusinessDaysBefore(TDateTime dt, int days);

// The wait cursor: a process-wide nesting count. The window layer installs a
// handler that shows (true) or restores (false) the cursor.
using THourglassHandler = std::function<void(bool busy)>;
THourglassHandler SetHourglassHandler(THourglassHandler handler);
void BeginHourglass();
void EndHourglass();
int HourglassDepth();

}  // namespace mivo
