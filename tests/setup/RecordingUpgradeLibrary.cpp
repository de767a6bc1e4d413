// A stand-in upgrade library for the restore's tests: each routine appends its
// name and argument to the file named by MIVO_UPGRADE_LOG.
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace {
std::int32_t Record(const char* routine, const char* folder) {
  if (const char* log = std::getenv("MIVO_UPGRADE_LOG")) std::ofstream(log, std::ios::app) << routine << " " << folder << "\n";
  return -1;
}
}  // namespace

extern "C" std::int32_t RenameFundExperts(const char* folder) { return Record("RenameFundExperts", folder); }
extern "C" std::int32_t UpdateFilesLocations(const char* folder) { return Record("UpdateFilesLocations", folder); }
