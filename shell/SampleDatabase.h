#pragma once
// The "Sample Data" price database a first start makes when no price
// database is configured, so that there is something to chart: the
// securities of the sample portfolio with generated daily prices.
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/DateTime.h"
#include "core/VKTDataClasses.h"

namespace mivo {

inline constexpr const char* kSampleDatabaseName = "Sample Data";

// Makes the database in DataFolder/"Sample Data" through the "MIVO Int"
// plug-in, registers it as the default in the settings section "Databases"
// and fills it, when no database is configured and none was made before;
// true when it was made. The prices run from 3 January 2003 to the last
// weekday before Today.
bool CreateSampleDatabaseIfNone(const std::filesystem::path& DataFolder, TDateTime Today);

// Whether a configured location is the sample database of that data folder.
bool IsSampleDatabase(const std::filesystem::path& DataFolder, const std::string& Location);

// After the start-up wizard made a new default database: the sample
// securities go into it when it is of the sample's format and holds no
// prices yet (its symbols and fundamentals folders do not count), so the
// first charts still find something. A database holding prices is never
// written. True when they were written.
bool AddSampleSecuritiesIfEmpty(TDateTime Today);
// Whether a price folder below Location (a period folder such as "Daily")
// holds securities.
bool HoldsPriceData(const std::filesystem::path& Location);

// The generated daily bars of one security, the same on every machine:
// a random walk seeded by the key that starts at the first bar's open.
TVKTPriceDataRecordArray SampleBars(const std::string& Key, double StartPrice, TDateTime Today,
                                    const TVKTFieldRecordArray& Fields);

}  // namespace mivo
