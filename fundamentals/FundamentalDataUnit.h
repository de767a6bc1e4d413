#pragma once
// The older per-symbol store of fundamental figures: one binary file per
// symbol in the folder "Fundamental" of the default database, a plain run of
// 1108-byte records (a date and 100 typed slots), sorted by date. The
// downloaded-file processor fills it; the fundamental data editor shows and
// edits one figure of one symbol through TFundamentalSeriesData.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/SeriesData.h"

namespace mivo {

inline constexpr int kFundamentalSlotCount = 100;
inline constexpr std::size_t kFundamentalRecordSize = 1108;

struct TFundamentalSlot {
  bool Present = false;
  double Value = 0;
  bool Annual = true;
  std::uint8_t Months = 12;
};

struct TFundamentalFileRecord {
  TDateTime Date = 0;
  std::array<TFundamentalSlot, kFundamentalSlotCount> Slots{};
  bool Empty() const;
  // The 1108 bytes as stored, little-endian.
  void Encode(unsigned char* Out) const;
  static TFundamentalFileRecord Decode(const unsigned char* In);
};

struct TDateValueRecord {
  TDateTime Date = 0;
  double Value = 0;
  std::uint8_t Annual = 1;
  std::uint8_t Months = 12;
};

class TFundamentalDataItem {
public:
  TFundamentalDataItem(std::string Symbol, std::string FileName);
  virtual ~TFundamentalDataItem();  // saves first when modified (errors swallowed)
  TFundamentalDataItem(const TFundamentalDataItem&) = delete;
  TFundamentalDataItem& operator=(const TFundamentalDataItem&) = delete;

  std::string Symbol;
  std::string FileName;
  bool Modified = false;
  std::vector<TFundamentalFileRecord> Records;
  // Where a name is built when FileName is empty (the store's folder).
  std::filesystem::path Folder;

  virtual void ClearType(int Type);
  // Writes a temporary file beside the old one and renames it over, so a
  // failed write leaves the old file whole. Raises on an I/O error.
  virtual void Save();
  virtual std::vector<TDateValueRecord> GetValues(int Type);
  virtual void SetValue(int Type, bool Annual, int Months, double Value, TDateTime Date);
  // The file's records; a damaged file gives the whole records before the damage.
  void Load();
  bool IsEmpty();
};

class TFundamentalDataList {
public:
  ~TFundamentalDataList();  // saves modified items
  std::vector<std::unique_ptr<TFundamentalDataItem>> Items;
};

class TFundamentalDataFunctions {
public:
  // The folder (created when missing) becomes the store's; a list of another
  // folder is saved and dropped first.
  static TFundamentalDataList& SetDataFolder(const std::filesystem::path& Folder);
  static std::filesystem::path DataFolder();
  // Filled on first use from "funddata.dat" or the folder's "*.db" files.
  static TFundamentalDataList& DataList();
  static TFundamentalDataItem* GetItem(const std::string& Symbol);
  static void AddValue(const std::string& Symbol, int Type, int Months, bool Annual, double Value, TDateTime Date);
  static void SaveModified();
  // Program end (and tests): every item saved when modified and freed.
  static void FreeList();

  // The file name of a symbol inside the folder: "PRN" and "AUX" take a "!",
  // and characters that cannot stand in a file name (separators, "%",
  // control characters, a leading dot) are written "%XX", so no symbol can
  // name a path outside the folder.
  static std::string SymbolFileName(const std::string& Symbol);
  // The way back: the symbol of a file name (without its folder).
  static std::string FileNameSymbol(const std::string& FileName);
};

// One figure of one symbol as a series with the fields "Value", "Annual"
// and "Months". Filter 0 all, 1 annual only, 2 interim only; Annualise turns
// an interim figure that follows an annual one (itself after an interim one)
// into a whole-year figure.
class TFundamentalSeriesData : public TSeriesData {
public:
  TFundamentalSeriesData(TFundamentalDataItem& Item, int Filter, bool Annualise, int Type);
  virtual void LoadFrom(TFundamentalDataItem& Item, int Type, int Filter, bool Annualise);
};

// Installs the store as the downloaded-file processor's value store.
void InstallFundamentalValueStore();

}  // namespace mivo
