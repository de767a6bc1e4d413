#pragma once
// The program's process-wide state that is not a setting: the product texts
// and colours that branding may override, the registry base key, the status
// messages of the run, the request sequence counter and the close save mode;
// and the configured price database object.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Colors.h"
#include "core/DateTime.h"
#include "core/VKTDataClasses.h"

namespace mivo {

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
  std::uint8_t CloseSaveMode = 0;  // 2: close without saving changed windows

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
// kinds it includes, the format object that reads it and the format's
// settings for it.
class TMIVODatabase {
public:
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
  // A list handed in is not owned; one made by scanning is.
  TVKTDataDirectoryList* GetDirectories() const { return Directories; }
  void SetDirectories(TVKTDataDirectoryList* List) { Directories = List; }

  std::vector<std::string> Include;  // instrument kinds ("Stock", "Future", ...)
  std::string FormatName;
  std::string Location;
  bool DirectoriesScanned = false;

protected:
  TVKTDataFormat* DataFormat = nullptr;
  TVKTDataDirectoryList* Directories = nullptr;
  std::unique_ptr<TVKTExtendedSettings> FormatSettings;
};

// The class-method library through which the program reaches the global state.
class TGlobalFunctions {
public:
  static TGlobalProperties* GlobalProperties() { return mivo::GlobalProperties(); }
  static std::uint8_t GetCloseSaveMode();
  static void SetCloseSaveMode(std::uint8_t Mode);
  static std::int32_t GetProductNumber() { return 34; }

  // The default price database as it stands, without making one.
  static bool HasDefaultDatabase();
  static TMIVODatabase* CurrentDefaultDatabase();
  // Replaces (nullptr: frees) the default database object.
  static void AdoptDefaultDatabase(std::unique_ptr<TMIVODatabase> Database);
  static void ResetDefaultDatabase() { AdoptDefaultDatabase(nullptr); }
};

}  // namespace mivo
