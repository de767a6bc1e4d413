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

// The generated daily bars of one security, the same on every machine:
// a random walk seeded by the key that starts at the first bar's open.
TVKTPriceDataRecordArray SampleBars(const std::string& Key, double StartPrice, TDateTime Today,
                                    const TVKTFieldRecordArray& Fields);

}  // namespace mivo
