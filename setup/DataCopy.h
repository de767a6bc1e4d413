#pragma once
// The copy from the data CD (or any folder holding one): the user's choices
// turned into one run (TDataCopySetup) and the run itself
// (TDataCopyProcessor), which unpacks the CD's encrypted archives into the
// database folders, keeps only the chosen instruments and markets, turns
// MetaStock futures symbols into short ones and registers the databases.
// The password of the CD's archives is configuration, never built in.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/Exception.h"

namespace mivo {

// The parts of a text between the separators (one part without any).
std::vector<std::string> SplitAt(const std::string& Text, char At);

// A list compared without regard to letter case, sorted, no duplicates.
class TNameList {
public:
  void Add(const std::string& Name);
  bool Contains(const std::string& Name) const;
  const std::vector<std::string>& Items() const { return Items_; }
  void Clear() { Items_.clear(); }

private:
  std::vector<std::string> Items_;
};

// Title, current file, cancel flag, total, number.
using TDataCopyProgress = std::function<void(const std::string&, const std::string&, bool&, int, int)>;
// Percent, cancel flag.
using TDataCopyPercent = std::function<void(int, bool&)>;

// The password of the data CD's archives: the setting "DataCopy" "CDPassword",
// else the first line of "DataCD.key" in the program folder; empty when neither.
std::string DataCDPassword(const std::filesystem::path& ProgramFolder);

class TDataCopyProcessor {
public:
  std::string SourceFolder;  // the CD's "Data" folder
  bool CopyMivoInt = false;
  std::string MivoDatabaseFolder;
  TNameList Instruments, Markets;
  bool CopyMetaStock = false;
  std::string MetaStockFolder;
  std::string FormatOptions;
  bool RegisterDatabases = false;
  std::string FundamentalFolder;
  std::string Password;
  std::function<void(const std::string&, const std::string&, int, int)> OnProgress;
  std::function<void(int)> OnPercent;
  // Asked for a market folder that is an exchange's maker code: its country.
  std::function<std::string(const std::string&)> CountryOfMivoCode;

  // The copy run; an error is reported and, like a cancel, ends in EAbort.
  void CopyData(bool& Cancel);
  // FundDB.db3 into FundamentalFolder, through a temporary file replacing the
  // old one only when complete; an error is reported and ends in EAbort.
  void CopyFundamentalDatabase(bool& Cancel);

  int CountFiles();
  int CountArchiveFiles(const std::string& Archive);
  void ExtractArchive(const std::string& Destination, const std::string& Archive);
  bool IsMarketSelected(const std::string& InstrumentFolder, const std::string& MarketFolder) const;
  // Whether an entry's full name (path and file name) passes the filter.
  bool EntrySelected(const std::string& FullName) const;
  void ConvertToShortSymbols(const std::string& Folder, bool& Cancel);
  static std::string ShortSymbol(const std::string& Symbol);
  // The archive of the MetaStock layout the format options name.
  static std::string MetaStockArchive(const std::string& FormatOptions);

private:
  void Step();  // pending events, then EAbort when cancelled
  void Run();
  bool* Cancel_ = nullptr;
  std::string ProgressTitle_;
  int TotalFiles_ = 0;
  int FilesDone_ = 0;
};

class TDataCopySetup {
public:
  bool Cancelled = false;
  bool CopyMetaStock = false;
  bool CopyMivoInt = false;
  std::vector<std::string> DataFormats;  // lines of "WizardDataFormats.txt"
  std::string SourceDrive;               // the CD's root folder
  std::string MivoDatabaseFolder;
  std::string FundamentalFolder;
  TNameList Instruments, Markets;
  TDataCopyProgress OnProgress;
  std::string MetaStockFolder;
  std::string ChartingPackage;
  TDataCopyPercent OnPercent;
  std::string Password;
  std::function<std::string(const std::string&)> CountryOfMivoCode;

  // False when a cancel was noticed between steps; EAbort after an error or
  // a cancel during unpacking.
  void CopyHistoricalData();
  void CopyFundamentalData();
  // Raises Exception "Source drive letter not specified." without a drive.
  void LoadWizardDataFormats();
  // The second ";" part of the charting package's value.
  std::string FormatOptionsOf(const std::string& Package) const;

private:
  TDataCopyProcessor MakeProcessor();
};

// A file of the CD found whatever the letter case of its folders and name
// ("Data\Markets.txt" as "data/MARKETS.TXT"); the path as asked when absent.
std::filesystem::path FindOnDrive(const std::filesystem::path& Root, const std::string& RelativePath);

}  // namespace mivo
