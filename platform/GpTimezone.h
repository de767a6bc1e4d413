#pragma once
// The time zones as Windows names them in its registry: each zone by its key
// name ("AUS Eastern Standard Time") with its display name ("(UTC+10:00)
// Canberra, Melbourne, Sydney") and its bias in minutes at a moment, daylight
// saving applied by the zone's rules. Linux has no such registry: the key
// names come from a built-in table that maps each to a zone of the system's
// time-zone database.
//
// Biases follow Windows: UTC minus local time, so positive west of Greenwich
// (New York in winter is 300, Sydney in its summer -660).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"

namespace mivo::platform {

class TGpRegistryTimeZone {
public:
  TGpRegistryTimeZone(std::string keyName, std::string displayName, std::string ianaId)
      : keyName_(std::move(keyName)), displayName_(std::move(displayName)), ianaId_(std::move(ianaId)) {}

  const std::string& KeyName() const { return keyName_; }
  const std::string& DisplayName() const { return displayName_; }
  // The system zone the key name stands for, e.g. "Australia/Sydney".
  const std::string& IanaId() const { return ianaId_; }

  // Whole minutes, UTC minus the zone's local time at the UTC moment.
  int BiasAt(TDateTime utc) const;
  // At TimeZoneUtcNow().
  int CurrentBias() const;
  bool IsDaylightAt(TDateTime utc) const;

private:
  std::string keyName_;
  std::string displayName_;
  std::string ianaId_;
};

// The zone list, in the built-in table's order (west to east). Only zones the
// system's time-zone database knows are listed.
class TGpRegistryTimeZones {
public:
  TGpRegistryTimeZones();  // loads the list

  int Count() const { return static_cast<int>(zones_.size()); }
  const TGpRegistryTimeZone& Item(int index) const { return zones_.at(static_cast<std::size_t>(index)); }
  // The first zone whose key name equals the text, letter case ignored; -1 when none.
  int IndexOfKeyName(std::string_view keyName) const;
  const TGpRegistryTimeZone* FindKeyName(std::string_view keyName) const;

private:
  std::vector<TGpRegistryTimeZone> zones_;
};

// The IANA zone of a Windows key name from the built-in table (letter case
// ignored); empty for a name the table lacks.
std::string IanaIdOfWindowsKey(std::string_view keyName);

// The current UTC time as a date-time. Tests pin it with SetTimeZoneClock;
// an empty clock restores the system's. Returns the previous clock.
using TUtcClock = std::function<TDateTime()>;
TDateTime TimeZoneUtcNow();
TUtcClock SetTimeZoneClock(TUtcClock clock);

// The computer's own bias at a UTC moment (UTC minus local time, minutes);
// 0 when the system reports no zone.
int LocalBiasAt(TDateTime utc);
int CurrentLocalBias();
// Makes the computer's zone the given IANA id or Windows key name for this
// process (tests); an empty text restores the system's zone.
void SetLocalTimeZoneOverride(const std::string& zone);

}  // namespace mivo::platform
