// The export specification of the distribution window tests, kept apart:
// the export's operator names meet the scanner's in the main frame's headers.
#include <filesystem>

#include "online/distribution/AsciiExporter.h"

namespace mivo::test {

bool WriteDailySpecification(const std::filesystem::path& programFolder, const std::filesystem::path& output) {
  TAsciiSpecification spec;
  spec.Name = "Daily";
  spec.OutputLocation = output.string() + "/";
  spec.FileNaming = 1;
  spec.OutputFilename = "daily.txt";
  spec.Fields = "SymbolID,DataDate,ClosePrice";
  spec.FieldDelimiter = ",";
  spec.DateFormat = "yyyymmdd";
  spec.Instruments = "Stock";
  return SaveSpecifications({spec}, programFolder / kExportSpecificationsFile);
}

}  // namespace mivo::test
