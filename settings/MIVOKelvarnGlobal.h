#pragma once
// The program's process-wide state that is not a setting: the product texts
// and colours that branding may override, the registry base key, the status
// messages of the run, the request sequence counter and the close save mode;
// and the configured price database object.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "base/DateTime.h"
#include "core/MivoKinds.h"
#include "core/SymbolListUnit.h"
#include "core/VKTDataClasses.h"

namespace mivo {

class TVKTSecurity;

// String-table ids of the branded texts and colours.
enum : int {
  sidRegistryBaseKey = 300,
  sidProductTitle = 1100,
  sidHomePageAddress = 1300,
  sidProductsPageAddress = 1400,
  sidSupportPageAddress = 1500,
  sidProductShortTitle = 1600,
  sidPanelColour = 1700,
  sidChartingOptionCaption = 2300,
  sidCopyrightText = 4000,
  sidChartPrintedByText = 4100,
  sidChartAddressText = 4200,
  sidButtonPanelColour = 5000,
  sidButtonFontColour = 5100,
};

// Puts the product's own entries of those ids into the program's string
// table; entries that branding set before are kept.
void InstallShippedStringTable();

// The branded texts are read from the string table when the object is made;
// an id without text gives the built-in default. They do not change
// afterwards, so any thread may read them.
class TGlobalProperties {
public:
  TGlobalProperties();
  TGlobalProperties(const TGlobalProperties&) = delete;
  TGlobalProperties& operator=(const TGlobalProperties&) = delete;

  // 1, 2, 3, ...: never the same number twice in a run, from any thread.
  std::int32_t NextSequenceNumber();

  // Appends "HH:MM:SS <message>" to StatusMessages. Main thread.
  void AddStatusMessage(const std::string& Message, TDateTime At = Now());

  std::string HomePageAddress;
  std::string RegistryBaseKey;  // under HKEY_CURRENT_USER; always ends with '\'
  std::string SupportPageAddress;
  std::string SymbolsFolder;  // of the default price database; empty without one
  std::string ProductsPageAddress;
  std::string ProductShortTitle;
  std::string ProductTitle;
  TColor PanelColour;
  std::string ChartPrintedByText;
  std::string CopyrightText;
  std::string ChartAddressText;
  std::string ChartingOptionCaption;
  TColor ButtonPanelColour;
  TColor ButtonFontColour;
  std::vector<std::string> StatusMessages;
  TCloseSaveMode CloseSaveMode = csmAsk;

private:
  std::int32_t SequenceCounter = 0;
  std::mutex Lock;
};

// The singleton, made on the first call (after InstallShippedStringTable);
// first called on the main thread during start-up.
TGlobalProperties* GlobalProperties();
// At the end of the run.
void FreeGlobalProperties();

// One configured price database: its format and location, the instrument
// kinds it includes, the format object that reads it, the format's settings
// for it and its data directories, scanned from the location on first use.
class TMIVODatabase {
public:
  using TProgress = std::function<void(const std::string& Text)>;

  TMIVODatabase();
  // When the directories were scanned, closes and frees each, last first.
  ~TMIVODatabase();
  TMIVODatabase(const TMIVODatabase&) = delete;
  TMIVODatabase& operator=(const TMIVODatabase&) = delete;

  // Not owned: the loader owns the format objects.
  TVKTDataFormat* GetDataFormat() const { return DataFormat; }
  void SetDataFormat(TVKTDataFormat* Format) { DataFormat = Format; }
  TVKTExtendedSettings* GetFormatSettings() const { return FormatSettings.get(); }
  void SetFormatSettings(std::unique_ptr<TVKTExtendedSettings> Settings) { FormatSettings = std::move(Settings); }
  // Scans the location first when there is no list yet (through the
  // installed scan presenter, which shows the wait window in the program).
  TVKTDataDirectoryList* GetDirectories();
  // The list as it stands, without scanning.
  TVKTDataDirectoryList* CurrentDirectories() const { return Directories; }
  // A list handed in is not owned; one made by scanning is.
  void SetDirectories(TVKTDataDirectoryList* List) { Directories = List; }

  // Makes a new list and fills it from the location through the data format,
  // each folder's name going to Progress. Always true; a location that is
  // missing or cannot be read leaves the list empty or partial and ScanError
  // says why (the run's status messages say it too).
  bool ScanDirectories(const TProgress& Progress = {});
  // Closes and frees the scanned directories and forgets the list.
  void FreeDirectories();
  // Kind is the data period the lookups compare (2 daily).
  TVKTSecurity* FindSecurity(const TSymbolRec& Record, std::uint8_t Kind);
  // The first directory in list order that holds the security.
  TVKTSecurity* FindSecurityBy(const std::string& Symbol, const std::string& Exchange, std::int32_t Occurrence,
                               std::uint8_t Kind);

  std::vector<std::string> Include;  // instrument kinds ("Stock", "Future", ...)
  std::string FormatName;
  std::string Location;
  bool DirectoriesScanned = false;
  TProgress ScanProgress;       // set only during a scan
  TProgress OnUpgradeProgress;  // the splash sets and clears it
  std::string ScanError;        // empty after a clean scan

protected:
  TVKTDataFormat* DataFormat = nullptr;
  TVKTDataDirectoryList* Directories = nullptr;
  std::unique_ptr<TVKTExtendedSettings> FormatSettings;
};

// Runs a first-use scan of a database: the program shows its
// "Initialising Default Database" window around it. The default runs it directly.
using TScanPresenter = std::function<void(TMIVODatabase& Database, const std::function<void()>& Scan)>;
TScanPresenter SetScanPresenter(TScanPresenter Presenter);

// The class-method library through which the program reaches the global state.
// The price databases and the securities in them are the shell's
// (TPriceDatabases in shell/DefaultDatabaseUnit.h, TSecurityServices in
// shell/SecurityServices.h).
class TGlobalFunctions {
public:
  static TGlobalProperties* GlobalProperties() { return mivo::GlobalProperties(); }
  static TCloseSaveMode GetCloseSaveMode();
  static void SetCloseSaveMode(TCloseSaveMode Mode);
  static std::int32_t GetProductNumber() { return 34; }

  // The default price database as it stands, without making one.
  static bool HasDefaultDatabase();
  static TMIVODatabase* CurrentDefaultDatabase();
  // Replaces (nullptr: frees) the default database object.
  static void AdoptDefaultDatabase(std::unique_ptr<TMIVODatabase> Database);
  static void ResetDefaultDatabase() { AdoptDefaultDatabase(nullptr); }
};

}  // namespace mivo
