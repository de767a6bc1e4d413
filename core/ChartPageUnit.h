#pragma once
// Catalogues of chart documents: the chart files found below a folder, the
// described chart pages of "ChartPages.msp" and the wall-chart page set-ups
// of "PrintSetups.msp" (both object-filer documents in the program folder).
//
// The program folder is passed in (with or without a trailing '/').
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/OwnedList.h"

namespace mivo {

class TObjectFilerObject;

// One chart file found on disk.
class TChartItem {
public:
  // Folders: the folder names between the program's "Chart Pages/" folder and
  // the file, outermost first (the whole folder path for a file elsewhere;
  // none for a chart template).
  TChartItem(std::string name, std::string fileName, const std::string& programFolder);

  std::string Name;      // file name without folder, cut at its first "."
  std::string FileName;  // the full path as found
  std::string Symbol;
  std::string Exchange;
  std::int32_t Occurrence = 0;
  std::string SeriesName;
  std::vector<std::string> Folders;
};

class TChartItemList : public TOwnedList<TChartItem> {
public:
  int IndexOfName(const std::string& name) const;          // ignoring case
  int IndexOfFileName(const std::string& fileName) const;  // exact
  // Count gets the number of entries with exactly this symbol, exchange and
  // occurrence; answers the first of them, -1 when none.
  int FindBySymbol(const std::string& symbol, const std::string& exchange, std::int32_t occurrence,
                   int& count) const;
  std::string GetFileNameByName(const std::string& name) const;
  void Sort(int (*compare)(const TChartItem* a, const TChartItem* b));
};

// Entries with folders first; then the file names, ignoring case.
int CompareChartItemsFolderFirst(const TChartItem* a, const TChartItem* b);

// Adds every file of `folder` (and, with recurse, of its sub-folders) whose
// extension matches `mask` ("*.mcp"; ".mcp" is taken as "*.mcp"). Chart pages
// and templates also get the symbol of their base series. Failures end the
// search of a folder quietly; entries already added stay.
void CollectChartFiles(TChartItemList& list, std::string mask, std::string folder, bool clearFirst, bool recurse,
                       const std::string& programFolder);

// A described chart page; each field is stored under its own name.
class TChartPage {
public:
  virtual ~TChartPage() = default;
  virtual void LoadFromObject(const TObjectFilerObject& object);
  virtual void SaveToObject(TObjectFilerObject& object) const;

  std::string Author;
  std::string BaseSeriesName;
  TDateTime DateCreated = 0;
  std::string Description;
  std::string Exchange;
  std::string Filename;  // a full path in memory, the file name alone in the file
  std::string Group;
  std::string Name;
  std::int32_t Occurrence = 0;
  bool SplitScreenFile = false;
  std::string Symbol;
  std::int32_t ImageIndex = 0;
};

class TChartPageList {
public:
  explicit TChartPageList(std::string programFolder) : folder_(std::move(programFolder)) {}
  virtual ~TChartPageList() = default;

  // Empties the list, reads program folder + fileName and sorts. A missing
  // file gives an empty list; read errors reach the caller.
  virtual void Load(const std::string& fileName);
  virtual void LoadDefault() { Load("ChartPages.msp"); }
  // Writes program folder + fileName, then sorts.
  virtual void Save(const std::string& fileName);
  virtual TChartPage* GetItem(int index) const;
  virtual int Add(std::unique_ptr<TChartPage> page);
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  // By name, then description, both ignoring case.
  void Sort();

private:
  std::string folder_;
  std::vector<std::unique_ptr<TChartPage>> items_;
};

// A named page set-up for printing a chart as a wall chart.
class TWallChartPrintSetup {
public:
  virtual ~TWallChartPrintSetup() = default;
  virtual void LoadFromObject(const TObjectFilerObject& object);
  virtual void SaveToObject(TObjectFilerObject& object) const;

  std::string Name;
  std::int32_t PrinterIndex = 0;
  bool BlackAndWhite = false;
  bool GrayScale = false;
  bool TractorPaper = false;
  std::uint8_t Orientation = 0;  // 0 portrait, 1 landscape
  std::int16_t PaperSize = 0;    // the printer's paper-size code
  double PaperHeight = 0;
  bool PaperHeightCM = false;
  double PaperWidth = 0;
  bool PaperWidthCM = false;
  TDateTime StartDate = 0;
  TDateTime EndDate = 0;
  double TopOfChart = 0;
  double BottomOfChart = 0;
  std::int32_t BarsPerUnit = 0;
  double PointsPerUnit = 0;
  bool ScaleInCM = false;
  double PointSize = 0;
  std::int32_t MajorUnits = 0;
  std::int32_t MinorUnits = 0;
  bool OverlapPoints = false;
  double PointsOverlap = 0;
  bool OverlapBars = false;
  std::int32_t BarsOverlap = 0;
  std::int32_t DecimalPlaces = 0;
  std::uint8_t GridStyle = 0;
};

class TWallChartPrintSetupList {
public:
  explicit TWallChartPrintSetupList(std::string programFolder) : folder_(std::move(programFolder)) {}
  virtual ~TWallChartPrintSetupList() = default;

  // Appends the set-ups of "PrintSetups.msp" (the list is not emptied first).
  virtual void Load();
  virtual void Save();
  virtual TWallChartPrintSetup* GetItem(int index) const;
  virtual int Add(std::unique_ptr<TWallChartPrintSetup> setup);
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }

private:
  std::string folder_;
  std::vector<std::unique_ptr<TWallChartPrintSetup>> items_;
};

}  // namespace mivo
