#pragma once
// The ASCII export: downloaded price records written into plain text files
// by stored export specifications, and "ExportSpecifications.dat", the file
// that keeps them (the filer's tagged values, one specification after the
// other, no header or count).
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/VKTDataClasses.h"
#include "scanner/ScannerOperators.h"

namespace mivo {

struct TAsciiModification {
  bool Enabled = false;
  TModifyOperator Operator = moAdd;
  double Value = 0;
  bool operator==(const TAsciiModification&) const = default;
};

// Entries of TAsciiSpecification::Modifications.
enum TAsciiModified : int { amOpen = 0, amHigh, amLow, amClose, amVolume, amOpenInterest };

struct TAsciiSpecification {
  std::string Name;
  std::string OutputLocation;
  std::int32_t FileNaming = 0;  // 0: prefix + date + extension per day; 1: one fixed name
  std::string FilePrefix;
  std::string FileDateFormat;
  std::string FileExtension;
  std::string OutputFilename;
  bool OverwriteExistingFile = false;
  std::string Fields;  // column names joined by ","
  std::string FieldDelimiter;
  std::string TextDelimiter;
  std::string DateFormat;
  bool HeadingsOnFirstLine = false;
  std::string Instruments;  // instrument definition names joined by ","
  bool ModifyData = false;
  std::array<TAsciiModification, 6> Modifications{};
  bool operator==(const TAsciiSpecification&) const = default;
};

inline constexpr const char* kExportSpecificationsFile = "ExportSpecifications.dat";

// The column names a specification may list, in the order the wizard offers them.
extern const std::array<const char*, 11> AsciiExportColumns;

// Appends every complete specification of the file; a missing file gives
// none, and a damaged one the specifications before the damage.
void LoadSpecifications(std::vector<TAsciiSpecification>& list, const std::filesystem::path& fileName);
// Replaces the file with the list; the old file stays when it cannot be
// written (false then).
bool SaveSpecifications(const std::vector<TAsciiSpecification>& list, const std::filesystem::path& fileName);
// The bytes of the file for the list.
std::string SpecificationsBytes(const std::vector<TAsciiSpecification>& list);

class TAsciiExporter {
public:
  TAsciiExporter() = default;
  ~TAsciiExporter() { CloseFile(); }
  TAsciiExporter(const TAsciiExporter&) = delete;
  TAsciiExporter& operator=(const TAsciiExporter&) = delete;

  void SetSpecification(const TAsciiSpecification& specification);
  // Opens (creates, rewrites or appends to) the output file; failures are
  // silent and leave IsOpen as it was.
  void OpenFile();
  // One line for the record; true also when the security's instrument is not
  // exported. False when the file is not open or the line could not be made
  // (nothing of it is written then).
  bool WriteRecord(const TVKTPriceDataRecord& price, std::string_view symbol, const TVKTNewSecurityData& security);
  void CloseFile();
  // The output file's path for the current specification.
  std::filesystem::path OutputPath() const;

  std::vector<std::string> FieldNames;
  std::vector<std::string> InstrumentNames;
  std::ofstream Output;
  bool IsOpen = false;
  bool KeepExisting = false;
  TAsciiSpecification Specification;

private:
  double Modified(int entry, double value) const;
};

}  // namespace mivo
