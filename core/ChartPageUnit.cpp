#include "core/ChartPageUnit.h"

#include <algorithm>
#include <filesystem>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "platform/FileLookup.h"

namespace mivo {
namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Names stored by older versions may carry '\' separators.
std::string ExtractFileName(const std::string& path) {
  const std::size_t p = path.find_last_of("/\\");
  return p == std::string::npos ? path : path.substr(p + 1);
}

// The folder part without its trailing slash.
std::string ExtractFileDir(const std::string& path) {
  const std::size_t p = path.find_last_of('/');
  if (p == std::string::npos) return std::string();
  return path.substr(0, p == 0 ? 1 : p);
}

std::string ExtractFileExt(const std::string& path) {
  const std::string name = ExtractFileName(path);
  const std::size_t p = name.find_last_of('.');
  return p == std::string::npos ? std::string() : name.substr(p);
}

std::string ExtractFileNameWithoutExt(const std::string& path) {
  const std::string name = ExtractFileName(path);
  return name.substr(0, name.find('.'));
}

const char* const kChartPagesFolder = "Chart Pages/";

}  // namespace

// ---------------------------------------------------------------------------

TChartItem::TChartItem(std::string name, std::string fileName, const std::string& programFolder)
    : Name(std::move(name)), FileName(std::move(fileName)) {
  if (UpperCase(ExtractFileExt(FileName)) == ".MCT") return;  // templates have no folders
  const std::string base = WithSlash(programFolder) + kChartPagesFolder;
  std::string path = ExtractFileDir(FileName);
  if (path.find(base.substr(0, base.size() - 1)) != std::string::npos)
    path.erase(0, std::min(path.size(), base.size()));
  // The root of an absolute path is no folder name.
  std::size_t start = !path.empty() && path[0] == '/' ? 1 : 0;
  while (start < path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string piece = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (piece.empty()) break;
    Folders.push_back(piece);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
}

int TChartItemList::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[static_cast<std::size_t>(i)]->Name, name)) return i;
  return -1;
}

int TChartItemList::IndexOfFileName(const std::string& fileName) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)]->FileName == fileName) return i;
  return -1;
}

int TChartItemList::FindBySymbol(const std::string& symbol, const std::string& exchange, std::int32_t occurrence,
                                 int& count) const {
  count = 0;
  int first = -1;
  for (int i = 0; i < Count(); ++i) {
    const TChartItem& item = *items_[static_cast<std::size_t>(i)];
    if (item.Symbol == symbol && item.Exchange == exchange && item.Occurrence == occurrence) {
      if (first < 0) first = i;
      ++count;
    }
  }
  return first;
}

std::string TChartItemList::GetFileNameByName(const std::string& name) const {
  const int i = IndexOfName(name);
  return i < 0 ? std::string() : items_[static_cast<std::size_t>(i)]->FileName;
}

void TChartItemList::Sort(int (*compare)(const TChartItem* a, const TChartItem* b)) {
  std::stable_sort(items_.begin(), items_.end(),
                   [compare](const auto& a, const auto& b) { return compare(a.get(), b.get()) < 0; });
}

int CompareChartItemsFolderFirst(const TChartItem* a, const TChartItem* b) {
  const bool fa = !a->Folders.empty(), fb = !b->Folders.empty();
  if (fa != fb) return fa ? -1 : 1;
  return CompareText(a->FileName, b->FileName);
}

void CollectChartFiles(TChartItemList& list, std::string mask, std::string folder, bool clearFirst, bool recurse,
                       const std::string& programFolder) {
  if (clearFirst) list.Clear();
  std::error_code ec;
  if (!fs::is_directory(fs::path(folder), ec)) return;
  if (mask.empty() || mask[0] != '*') mask = "*" + mask;
  folder = WithSlash(folder);
  const std::string upperMask = UpperCase(mask);
  const bool readSymbols = upperMask == "*.MCP" || upperMask == "*.MCT";
  try {
    // The listing order of the file system is arbitrary; names give a stable one.
    std::vector<fs::directory_entry> entries;
    for (const auto& e : fs::directory_iterator(fs::path(folder))) entries.push_back(e);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    for (const auto& e : entries) {
      const std::string name = e.path().filename().string();
      if (e.is_directory()) {
        // Linked folders are not followed: a link loop would list every chart again and again.
        if (recurse && !e.is_symlink()) CollectChartFiles(list, mask, folder + name, false, true, programFolder);
        continue;
      }
      if ("*" + UpperCase(ExtractFileExt(name)) != upperMask) continue;
      auto item = std::make_unique<TChartItem>(ExtractFileNameWithoutExt(name), folder + name, programFolder);
      TChartItem* added = item.get();
      list.Add(std::move(item));
      if (!readSymbols) continue;
      TObjectFiler filer;
      filer.LoadFromFile(added->FileName);
      const TObjectFilerObject* series = filer.GetObject("Chart")->GetObject("BaseSeries");
      added->Symbol = series->ReadString("Symbol", "");
      added->Exchange = series->ReadString("Exchange", "");
      added->Occurrence = series->ReadInteger("Occurrence", 1);
      added->SeriesName = series->ReadString("SeriesName", "Bar");
    }
  } catch (const std::exception&) {
    // The search of this folder ends here; what was found stays.
  }
}

// ---------------------------------------------------------------------------

void TChartPage::LoadFromObject(const TObjectFilerObject& o) {
  Name = o.ReadString("Name", "");
  Symbol = o.ReadString("Symbol", "");
  Exchange = o.ReadString("Exchange", "");
  Occurrence = o.ReadInteger("Occurrence", 1);
  Filename = o.ReadString("Filename", "");
  Description = o.ReadString("Description", "");
  Author = o.ReadString("Author", "");
  DateCreated = o.ReadFloat("DateCreated", Today());
  SplitScreenFile = o.ReadBoolean("SplitScreenFile", false);
  Group = o.ReadString("Group", "");
  ImageIndex = o.ReadInteger("ImageIndex", SplitScreenFile ? 105 : 0);
  BaseSeriesName = o.ReadString("BaseSeriesName", "Bar");
}

void TChartPage::SaveToObject(TObjectFilerObject& o) const {
  o.WriteString("Name", Name);
  o.WriteString("Symbol", Symbol);
  o.WriteString("Exchange", Exchange);
  o.WriteInteger("Occurrence", Occurrence);
  o.WriteString("Filename", ExtractFileName(Filename));
  o.WriteString("Description", Description);
  o.WriteString("Author", Author);
  o.WriteFloat("DateCreated", DateCreated);
  o.WriteBoolean("SplitScreenFile", SplitScreenFile);
  o.WriteString("BaseSeriesName", BaseSeriesName);
  o.WriteString("Group", Group);
  o.WriteInteger("ImageIndex", ImageIndex);
}

void TChartPageList::Load(const std::string& fileName) {
  items_.clear();
  TObjectFiler filer;
  filer.LoadFromFile(platform::ResolvePath(folder_, fileName).string());
  const TObjectFilerObject* list = filer.GetObject("ChartPageList");
  for (int i = 0; i < list->Objects().Count(); ++i) {
    const TObjectFilerObject* o = list->Objects().GetItem(i);
    if (!SameText(o->Name(), "ChartPage")) continue;
    auto page = std::make_unique<TChartPage>();
    page->LoadFromObject(*o);
    page->Filename = WithSlash(folder_) + ExtractFileName(page->Filename);
    items_.push_back(std::move(page));
  }
  Sort();
}

void TChartPageList::Save(const std::string& fileName) {
  TObjectFiler filer;
  filer.SetFileType("ChartPageListingFile");
  filer.SetVersion(1.0);
  TObjectFilerObject* list = filer.GetObject("ChartPageList");
  for (const auto& page : items_) {
    auto o = std::make_unique<TObjectFilerObject>("ChartPage");
    page->SaveToObject(*o);
    list->Objects().Add(std::move(o));
  }
  filer.SaveToFile(platform::ResolvePath(folder_, fileName).string());
  Sort();
}

TChartPage* TChartPageList::GetItem(int index) const {
  CheckListIndex(index, Count());
  return items_[static_cast<std::size_t>(index)].get();
}

int TChartPageList::Add(std::unique_ptr<TChartPage> page) {
  items_.push_back(std::move(page));
  return Count() - 1;
}

void TChartPageList::Sort() {
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
    const int c = CompareText(a->Name, b->Name);
    return c != 0 ? c < 0 : CompareText(a->Description, b->Description) < 0;
  });
}

// ---------------------------------------------------------------------------

void TWallChartPrintSetup::LoadFromObject(const TObjectFilerObject& o) {
  Name = o.ReadString("Name", "");
  PrinterIndex = o.ReadInteger("PrinterIndex", 0);
  BlackAndWhite = o.ReadBoolean("BlackAndWhite", false);
  GrayScale = o.ReadBoolean("GrayScale", false);
  TractorPaper = o.ReadBoolean("TractorPaper", false);
  Orientation = static_cast<std::uint8_t>(o.ReadInteger("Orientation", 1));
  PaperSize = static_cast<std::int16_t>(o.ReadInteger("PaperSize", 0));
  PaperHeight = o.ReadFloat("PaperHeight", 0);
  PaperHeightCM = o.ReadBoolean("PaperHeightCM", false);
  PaperWidth = o.ReadFloat("PaperWidth", 0);
  PaperWidthCM = o.ReadBoolean("PaperWidthCM", false);
  StartDate = o.ReadFloat("StartDate", 0);
  EndDate = o.ReadFloat("EndDate", 0);
  TopOfChart = o.ReadFloat("TopOfChart", 0);
  BottomOfChart = o.ReadFloat("BottomOfChart", 0);
  BarsPerUnit = o.ReadInteger("BarsPerUnit", 0);
  PointsPerUnit = o.ReadFloat("PointsPerUnit", 0);
  ScaleInCM = o.ReadBoolean("ScaleInCM", false);
  PointSize = o.ReadFloat("PointSize", 1.0);
  MajorUnits = o.ReadInteger("MajorUnits", 0);
  MinorUnits = o.ReadInteger("MinorUnits", 0);
  OverlapPoints = o.ReadBoolean("OverlapPoints", false);
  PointsOverlap = o.ReadFloat("PointsOverlap", 0);
  OverlapBars = o.ReadBoolean("OverlapBars", false);
  BarsOverlap = o.ReadInteger("BarsOverlap", 0);
  DecimalPlaces = o.ReadInteger("DecimalPlaces", 2);
  GridStyle = static_cast<std::uint8_t>(o.ReadInteger("GridStyle", 1));
}

void TWallChartPrintSetup::SaveToObject(TObjectFilerObject& o) const {
  o.WriteString("Name", Name);
  o.WriteInteger("PrinterIndex", PrinterIndex);
  o.WriteBoolean("BlackAndWhite", BlackAndWhite);
  o.WriteBoolean("GrayScale", GrayScale);
  o.WriteBoolean("TractorPaper", TractorPaper);
  o.WriteInteger("Orientation", Orientation);
  o.WriteInteger("PaperSize", PaperSize);
  o.WriteFloat("PaperHeight", PaperHeight);
  o.WriteBoolean("PaperHeightCM", PaperHeightCM);
  o.WriteFloat("PaperWidth", PaperWidth);
  o.WriteBoolean("PaperWidthCM", PaperWidthCM);
  o.WriteFloat("StartDate", StartDate);
  o.WriteFloat("EndDate", EndDate);
  o.WriteFloat("TopOfChart", TopOfChart);
  o.WriteFloat("BottomOfChart", BottomOfChart);
  o.WriteInteger("BarsPerUnit", BarsPerUnit);
  o.WriteFloat("PointsPerUnit", PointsPerUnit);
  o.WriteBoolean("ScaleInCM", ScaleInCM);
  o.WriteFloat("PointSize", PointSize);
  o.WriteInteger("MajorUnits", MajorUnits);
  o.WriteInteger("MinorUnits", MinorUnits);
  o.WriteBoolean("OverlapPoints", OverlapPoints);
  o.WriteFloat("PointsOverlap", PointsOverlap);
  o.WriteBoolean("OverlapBars", OverlapBars);
  o.WriteInteger("BarsOverlap", BarsOverlap);
  o.WriteInteger("DecimalPlaces", DecimalPlaces);
  o.WriteInteger("GridStyle", GridStyle);
}

void TWallChartPrintSetupList::Load() {
  TObjectFiler filer;
  filer.LoadFromFile(platform::ResolvePath(folder_, "PrintSetups.msp").string());
  const TObjectFilerObject* list = filer.GetObject("WallChartPrintSetupList");
  for (int i = 0; i < list->Objects().Count(); ++i) {
    const TObjectFilerObject* o = list->Objects().GetItem(i);
    if (!SameText(o->Name(), "WallChartPrintSetup")) continue;
    auto setup = std::make_unique<TWallChartPrintSetup>();
    setup->LoadFromObject(*o);
    items_.push_back(std::move(setup));
  }
}

void TWallChartPrintSetupList::Save() {
  TObjectFiler filer;
  filer.SetFileType("WallChartPrintSetups");
  filer.SetVersion(1.0);
  TObjectFilerObject* list = filer.GetObject("WallChartPrintSetupList");
  for (const auto& setup : items_) {
    auto o = std::make_unique<TObjectFilerObject>("WallChartPrintSetup");
    setup->SaveToObject(*o);
    list->Objects().Add(std::move(o));
  }
  filer.SaveToFile(platform::ResolvePath(folder_, "PrintSetups.msp").string());
}

TWallChartPrintSetup* TWallChartPrintSetupList::GetItem(int index) const {
  CheckListIndex(index, Count());
  return items_[static_cast<std::size_t>(index)].get();
}

int TWallChartPrintSetupList::Add(std::unique_ptr<TWallChartPrintSetup> setup) {
  items_.push_back(std::move(setup));
  return Count() - 1;
}

}  // namespace mivo
