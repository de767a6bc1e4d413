#include "database/MainDatabaseUnit.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/ComUtils.h"
#include "core/ObjectFilers.h"
#include "database/MainDataModule.h"
#include "database/ServerRows.h"
#include "platform/FileLookup.h"

namespace fs = std::filesystem;

namespace mivo {

namespace {

[[noreturn]] void AbstractCall() { throw EAbstractError("Abstract Error"); }

template <class T>
T* ItemAt(const std::vector<std::unique_ptr<T>>& items, int index, const char* owner) {
  if (index < 0 || index >= static_cast<int>(items.size()))
    throw EListError(Format("%s: List index out of bounds (%d)", owner, index));
  return items[index].get();
}

std::vector<std::string> SplitText(const std::string& text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::string::size_type start = 0;
  while (true) {
    const auto at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

bool ContainsText(const std::vector<std::string>& list, const std::string& text) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& s) { return SameText(s, text); });
}

// The texts of the brokerage scales keep '.' as their decimal separator
// whatever the user's locale, since ',' separates the values.
const TFormatSettings& ScaleFormat() { return TFormatSettings::Default(); }

double ScaleNumber(const std::string& text) { return StrToFloatDef(Trim(text), 0, ScaleFormat()); }

std::string ScaleText(double value) { return FloatToStr(value, ScaleFormat()); }

// ---------------------------------------------------------------------------
// Cached singletons

struct TSingletons {
  std::unique_ptr<TInstDataList> InstData;
  std::unique_ptr<TUserFileList> FileLists[kUserFileListKinds];  // 0 market-scan results, ...
  std::unique_ptr<TServerList> Servers;
  std::unique_ptr<TBrokerList> Brokers;
  std::unique_ptr<TChartPageList> ChartPages;
  std::unique_ptr<TCrosstabViewList> CrosstabViews;
  std::unique_ptr<std::vector<std::string>> ServiceTags;
  std::unique_ptr<TCrossRateList> CrossRates;

  // Freed in the unit's order: instrument kinds, market-scan results, servers,
  // brokers, chart pages, chart templates, cross-tab views, quote lists,
  // service tags, option scans, trade scans, trade-scan results, online
  // market scans, cross rates.
  void Free() {
    InstData.reset();
    FileLists[0].reset();
    Servers.reset();
    Brokers.reset();
    ChartPages.reset();
    FileLists[1].reset();
    CrosstabViews.reset();
    FileLists[2].reset();
    ServiceTags.reset();
    for (int k = 3; k < kUserFileListKinds; ++k) FileLists[k].reset();
    CrossRates.reset();
  }
  ~TSingletons() { Free(); }
};

TSingletons& Singletons() {
  static TSingletons s;
  return s;
}

std::map<int, TUserFileListFactory>& FileListFactories() {
  static std::map<int, TUserFileListFactory> factories;
  return factories;
}

std::function<std::vector<TWizardLeafNode>()>& WizardLeafNodeSource() {
  static std::function<std::vector<TWizardLeafNode>()> source;
  return source;
}

std::string& MailServerDefault() {
  static std::string s;
  return s;
}

std::string& SupportAddressDefault() {
  static std::string s;
  return s;
}

// The class reference's first value; an address constant, so it is set
// before any unit's initialisation runs.
TMainDatabase gBaseClass;

}  // namespace

TMainDatabase* MainDatabase = &gBaseClass;

// ---------------------------------------------------------------------------
// Item lists

int TItemList::Add(std::string text, std::intptr_t object) {
  Items.push_back({std::move(text), object});
  return Count() - 1;
}

void TItemList::Insert(int index, std::string text, std::intptr_t object) {
  index = std::clamp(index, 0, Count());
  Items.insert(Items.begin() + index, TItemEntry{std::move(text), object});
  if (ItemIndex >= index) ++ItemIndex;
}

int TItemList::IndexOf(const std::string& text) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items[i].Text, text)) return i;
  return -1;
}

std::vector<std::string> TItemList::Texts() const {
  std::vector<std::string> texts;
  for (const TItemEntry& e : Items) texts.push_back(e.Text);
  return texts;
}

// ---------------------------------------------------------------------------
// Cross-tab views

namespace {

constexpr const char* kCrosstabFileType = "CrosstabFile";
constexpr double kCrosstabFileVersion = 1.0;
constexpr const char* kDefaultViewName = "Default View";

TCrosstabCell Cell(int left, int width, TMivoDisplayField field, const char* format) {
  TCrosstabCell c;
  c.CellLeft = left;
  c.CellWidth = width;
  c.DisplayField = field;
  c.Format = format;
  return c;
}

const char* ImpliedVolatilityTypeName(TImpliedVolatilityType t) {
  return t <= ivAsk ? ImpliedVolatilityTypeValueNames[t] : ImpliedVolatilityTypeValueNames[ivLast];
}

// Names that are no value give ivLast.
TImpliedVolatilityType ImpliedVolatilityTypeFromName(const std::string& name) {
  for (int i = ivLast; i <= ivAsk; ++i)
    if (SameText(ImpliedVolatilityTypeValueNames[i], name)) return static_cast<TImpliedVolatilityType>(i);
  return ivLast;
}

void ResizeCells(TCrosstabCellArray& cells, int columns, int rows) {
  cells.resize(std::max(rows, 0));
  for (auto& row : cells) row.resize(std::max(columns, 0));
}

// One grid of a view object: its counts and cells, or its default cells.
void LoadGrid(const TObjectFilerObject& object, const std::string& type, bool optionGrid,
              TCrosstabCellArray& cells) {
  int columns = object.ReadInteger(type + "Columns", 0);
  int rows = object.ReadInteger(type + "Rows", 0);
  // Files written before the grids were typed hold the option grid's counts
  // untyped.
  if (optionGrid && (columns == 0 || rows == 0)) {
    columns = object.ReadInteger("Columns", 0);
    rows = object.ReadInteger("Rows", 0);
  }
  if (columns <= 0 || rows <= 0) {
    cells = optionGrid ? DefaultOptionCells() : DefaultFutureCells();
    return;
  }
  cells.clear();
  ResizeCells(cells, columns, rows);
  const TObjectFilerObjectList& children = object.Objects();
  for (int i = 0; i < children.Count(); ++i) {
    const TObjectFilerObject* child = children.GetItem(i);
    if (child->Name() != "CrossTabField") continue;
    if (!SameText(child->ReadString("CellType", "Option"), type)) continue;
    const int row = child->ReadInteger("Row", 0);
    const int column = child->ReadInteger("Column", 0);
    // Cells outside the stored size have no place in the grid.
    if (row < 0 || row >= rows || column < 0 || column >= columns) continue;
    TCrosstabCell& cell = cells[row][column];
    TMivoDisplayField field = mdfNone;
    if (!TryTextToDisplayField(child->ReadString("DisplayField", ""), field)) field = mdfNone;
    cell.DisplayField = field;
    cell.CellLeft = child->ReadInteger("CellLeft", 0);
    cell.CellWidth = child->ReadInteger("CellWidth", 0);
    cell.Format = child->ReadString("Format", "0.00");
  }
}

void SaveGrid(TObjectFilerObject& object, const std::string& type, const TCrosstabCellArray& cells) {
  object.WriteInteger(type + "Rows", static_cast<std::int32_t>(cells.size()));
  if (!cells.empty()) object.WriteInteger(type + "Columns", static_cast<std::int32_t>(cells[0].size()));
  for (std::size_t r = 0; r < cells.size(); ++r) {
    for (std::size_t c = 0; c < cells[r].size(); ++c) {
      const TCrosstabCell& cell = cells[r][c];
      auto child = std::make_unique<TObjectFilerObject>("CrossTabField");
      child->WriteString("CellType", type);
      child->WriteInteger("Column", static_cast<std::int32_t>(c));
      child->WriteInteger("Row", static_cast<std::int32_t>(r));
      child->WriteString("DisplayField", DisplayFieldName(cell.DisplayField));
      child->WriteString("DisplayName", cell.Format);
      child->WriteString("Format", cell.Format);
      child->WriteInteger("CellLeft", cell.CellLeft);
      child->WriteInteger("CellWidth", cell.CellWidth);
      object.Objects().Add(std::move(child));
    }
  }
}

}  // namespace

TCrosstabCellArray DefaultOptionCells() {
  return {{Cell(0, 40, mdfBid, "0.00"), Cell(40, 40, mdfAsk, "0.00"), Cell(80, 40, mdfVolatility, "0.0%"),
           Cell(120, 30, mdfContracts, "")}};
}

TCrosstabCellArray DefaultFutureCells() {
  return {{Cell(0, 40, mdfBid, "0.00"), Cell(40, 40, mdfAsk, "0.00"), Cell(120, 30, mdfContracts, "")}};
}

TCrosstabView::TCrosstabView()
    : RankerVisible{true, true, true, true},
      RankerColor{static_cast<TColor>(0x000000FF), static_cast<TColor>(0x00FFCF84),
                  static_cast<TColor>(0x009CFB9C), static_cast<TColor>(0x0000D7FF)} {}

void TCrosstabView::GetCells(int axis, TCrosstabCellArray& cells) const {
  if (axis == kCrosstabOptionAxis)
    cells = OptionCells;
  else if (axis == kCrosstabFutureAxis)
    cells = FutureCells;
}

void TCrosstabView::SetCells(int axis, const TCrosstabCellArray& cells) {
  if (axis == kCrosstabOptionAxis)
    OptionCells = cells;
  else if (axis == kCrosstabFutureAxis)
    FutureCells = cells;
}

void TCrosstabView::SetSize(int axis, int columns, int rows) {
  if (axis == kCrosstabOptionAxis)
    ResizeCells(OptionCells, columns, rows);
  else if (axis == kCrosstabFutureAxis)
    ResizeCells(FutureCells, columns, rows);
}

TCrosstabViewList::TCrosstabViewList(fs::path fileName) : fileName_(std::move(fileName)) {
  if (fileName_.empty()) fileName_ = platform::ResolvePath(MainProgramFolder(), "Crosstab.dat");
}

TCrosstabView* TCrosstabViewList::GetView(int index) const { return ItemAt(views_, index, "TCrosstabViewList.GetView"); }

int TCrosstabViewList::Add(std::unique_ptr<TCrosstabView> view) {
  views_.push_back(std::move(view));
  return Count() - 1;
}

void TCrosstabViewList::Delete(int index) {
  ItemAt(views_, index, "TCrosstabViewList.Delete");
  views_.erase(views_.begin() + index);
}

int TCrosstabViewList::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(views_[i]->Name, name)) return i;
  return -1;
}

TCrosstabView* TCrosstabViewList::DefaultView() {
  const int i = IndexOfName(kDefaultViewName);
  if (i >= 0) return views_[i].get();
  auto view = std::make_unique<TCrosstabView>();
  view->Name = kDefaultViewName;
  view->OptionCells = DefaultOptionCells();
  view->FutureCells = DefaultFutureCells();
  return views_[Add(std::move(view))].get();
}

TCrosstabView* TCrosstabViewList::ViewByName(const std::string& name) {
  const int i = IndexOfName(name);
  return i >= 0 ? views_[i].get() : DefaultView();
}

void TCrosstabViewList::Load() {
  Clear();
  TObjectFiler filer;
  try {
    filer.LoadFromFile(fileName_.string());
  } catch (const std::exception&) {
    filer.Objects().Clear();
  }
  static const TObjectFilerObject kNone;
  for (int i = 0; i < filer.Objects().Count(); ++i) {
    const TObjectFilerObject* object = filer.Objects().GetItem(i);
    if (object->Name().empty()) continue;
    auto view = std::make_unique<TCrosstabView>();
    view->Name = object->Name();
    LoadGrid(*object, "Option", true, view->OptionCells);
    LoadGrid(*object, "Future", false, view->FutureCells);

    const TObjectFilerObject* rankers = object->Objects().FindByName("Rankers");
    if (!rankers) rankers = &kNone;
    MinRankerHigh = std::max(MinRankerHigh, rankers->ReadFloat("MinRankerHigh", 0));
    MinRankerLow = std::max(MinRankerLow, rankers->ReadFloat("MinRankerLow", 0));
    VolTypeHigh = ImpliedVolatilityTypeFromName(rankers->ReadString("VolTypeHigh", "ivAsk"));
    VolTypeLow = ImpliedVolatilityTypeFromName(rankers->ReadString("VolTypeLow", "ivAsk"));
    int ranker = 0;
    for (int k = 0; k < rankers->Objects().Count() && ranker < 4; ++k) {
      const TObjectFilerObject* r = rankers->Objects().GetItem(k);
      if (!SameText(r->Name(), "Ranker")) continue;
      view->RankerVisible[ranker] = r->ReadBoolean("Visible", true);
      view->RankerColor[ranker] = static_cast<TColor>(r->ReadInteger("Color", view->RankerColor[ranker]));
      ++ranker;
    }
    Add(std::move(view));
  }
  if (views_.empty()) DefaultView();
}

void TCrosstabViewList::Reload() {
  Load();
  UpdateRankerFields();
  Sort();
}

void TCrosstabViewList::Sort() {
  std::stable_sort(views_.begin(), views_.end(), [](const auto& a, const auto& b) {
    return CompareText(a->Name, b->Name) < 0;
  });
}

void TCrosstabViewList::Save() {
  TObjectFiler filer;
  filer.SetFileType(kCrosstabFileType);
  filer.SetVersion(kCrosstabFileVersion);
  for (const auto& view : views_) {
    auto object = std::make_unique<TObjectFilerObject>(view->Name);
    SaveGrid(*object, "Option", view->OptionCells);
    SaveGrid(*object, "Future", view->FutureCells);
    auto rankers = std::make_unique<TObjectFilerObject>("Rankers");
    rankers->WriteFloat("MinRankerHigh", MinRankerHigh);
    rankers->WriteFloat("MinRankerLow", MinRankerLow);
    rankers->WriteString("VolTypeHigh", ImpliedVolatilityTypeName(VolTypeHigh));
    rankers->WriteString("VolTypeLow", ImpliedVolatilityTypeName(VolTypeLow));
    for (int i = 0; i < 4; ++i) {
      auto r = std::make_unique<TObjectFilerObject>("Ranker");
      r->WriteBoolean("Visible", view->RankerVisible[i]);
      r->WriteInteger("Color", static_cast<std::int32_t>(view->RankerColor[i]));
      rankers->Objects().Add(std::move(r));
    }
    object->Objects().Add(std::move(rankers));
    filer.Objects().Add(std::move(object));
  }
  filer.SaveToFile(fileName_.string());
}

void TCrosstabViewList::Commit() {
  Save();
  UpdateRankerFields();
}

void TCrosstabViewList::UpdateRankerFields() {
  HighRankerField = static_cast<TMivoDisplayField>(int{mdfLastIV} + int{VolTypeHigh});
  LowRankerField = static_cast<TMivoDisplayField>(int{mdfLastIV} + int{VolTypeLow});
}

void TCrosstabViewList::FillCombo(TItemList& combo, const std::string& selectName) const {
  combo.Clear();
  for (const auto& view : views_) combo.Add(view->Name);
  combo.ItemIndex = combo.IndexOf(selectName);
}

void TCrosstabViewList::FillPopupMenu(TMenuEntries& menu, const std::string& currentName,
                                      TMenuClickHandler clickHandler) const {
  menu.Items.clear();
  for (int i = 0; i < Count(); ++i) {
    TMenuEntry e;
    e.Caption = views_[i]->Name;
    e.CheckStyle = true;
    e.Checked = views_[i]->Name == currentName;
    e.Tag = i;
    e.GroupIndex = menu.Tag;
    e.BeginGroup = i == 1;
    e.OnClick = clickHandler;
    menu.Items.push_back(std::move(e));
  }
}

// ---------------------------------------------------------------------------
// Instrument kinds

const char* const kStandardFieldNames[kStandardFieldCount] = {
    "Data Date", "Open",     "High",      "Low",       "Close",         "Bid",           "Ask",
    "Volume",    "Open Interest", "Occurrence", "LastTraded", "NumBuyers", "NumSellers", "CumSalesValue",
    "IntrinsicValue", "TimeValue", "MarginValue"};

int TInstData::IndexOfFieldName(const std::string& name) const {
  for (int i = 0; i < FieldCount(); ++i)
    if (Fields[i].Name == name) return i;
  return -1;
}

std::uint8_t TInstData::FieldDataType(const std::string& name) const {
  const int i = IndexOfFieldName(name);
  return i < 0 ? 3 : Fields[i].DataType;
}

int TInstData::IndexOfStandardField(int index) const {
  return index >= 0 && index < kStandardFieldCount ? StandardFieldIndex[index] : -1;
}

bool TInstData::IsFieldVisible(const std::string& name) const { return !ContainsText(HiddenFields, name); }

void TInstData::UpdateStandardFieldIndexes() {
  for (int i = 0; i < kStandardFieldCount; ++i) StandardFieldIndex[i] = IndexOfFieldName(kStandardFieldNames[i]);
}

TInstData* TInstDataList::GetInstData(int index) const { return ItemAt(items_, index, "TInstDataList.GetInstData"); }

int TInstDataList::Add(std::unique_ptr<TInstData> item) {
  items_.push_back(std::move(item));
  return Count() - 1;
}

int TInstDataList::IndexOfInstrument(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i]->Instrument == name) return i;
  return -1;
}

int TInstDataList::IndexOfPlural(const std::string& plural) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i]->Plural == plural) return i;
  return -1;
}

std::string TInstDataList::PluralOfInstrument(const std::string& name) const {
  const int i = IndexOfInstrument(name);
  return i < 0 ? std::string() : items_[i]->Plural;
}

std::string TInstDataList::InstrumentOfPlural(const std::string& plural) const {
  const int i = IndexOfPlural(plural);
  return i < 0 ? std::string() : items_[i]->Instrument;
}

// ---------------------------------------------------------------------------
// Brokerage scales

namespace {
constexpr const char* kTriggerKindNames[] = {"tkAll", "tkExchange", "tkFutureRoot"};
constexpr const char* kRateTypeNames[] = {"rtDollarValue", "rtPerContract", "rtPerShare"};
}  // namespace

const char* const kRateTypeTexts[3] = {"% of Order Value", "Per Contract", "Per Share"};

const char* TriggerKindName(TTriggerKind kind) { return kind <= tkFutureRoot ? kTriggerKindNames[kind] : ""; }
const char* RateTypeName(TRateType rateType) { return rateType <= rtPerShare ? kRateTypeNames[rateType] : ""; }

TTriggerKind TriggerKindFromName(const std::string& name) {
  for (int i = 0; i < 3; ++i)
    if (SameText(kTriggerKindNames[i], Trim(name))) return static_cast<TTriggerKind>(i);
  return tkAll;
}

TRateType RateTypeFromName(const std::string& name) {
  for (int i = 0; i < 3; ++i)
    if (SameText(kRateTypeNames[i], Trim(name))) return static_cast<TRateType>(i);
  return rtDollarValue;
}

TTriggerPoint* TTriggerPointList::GetPoint(int index) const {
  return ItemAt(items_, index, "TTriggerPointList.GetPoint");
}

int TTriggerPointList::Add(std::unique_ptr<TTriggerPoint> point) {
  items_.push_back(std::move(point));
  return Count() - 1;
}

void TTriggerPointList::LoadFromTexts(const std::string& triggers, const std::string& priceOrders,
                                      const std::string& variables) {
  Clear();
  std::vector<std::string> uppers = SplitText(triggers, ',');
  // The writers end every value with ",", which leaves an empty last entry.
  if (!uppers.empty() && Trim(uppers.back()).empty()) uppers.pop_back();
  const std::vector<std::string> fixed = SplitText(priceOrders, ',');
  const std::vector<std::string> rates = SplitText(variables, ',');
  double previousUpper = 0;
  for (std::size_t i = 0; i < uppers.size(); ++i) {
    auto point = std::make_unique<TTriggerPoint>();
    point->Lower = previousUpper;
    point->Upper = ScaleNumber(uppers[i]);
    point->Fixed = i < fixed.size() ? ScaleNumber(fixed[i]) : 0;
    point->Rate = i < rates.size() ? ScaleNumber(rates[i]) : 0;
    previousUpper = point->Upper;
    Add(std::move(point));
  }
  CloseRanges();
}

std::string TTriggerPointList::UppersText() const {
  std::string s;
  for (const auto& p : items_) s += ScaleText(p->Upper) + ",";
  return s;
}

std::string TTriggerPointList::FixedText() const {
  std::string s;
  for (const auto& p : items_) s += ScaleText(p->Fixed) + ",";
  return s;
}

std::string TTriggerPointList::RatesText() const {
  std::string s;
  for (const auto& p : items_) s += ScaleText(p->Rate) + ",";
  return s;
}

void TTriggerPointList::CloseRanges() {
  if (items_.empty()) return;
  items_[0]->Lower = 0;
  for (std::size_t i = 1; i < items_.size(); ++i) {
    if (RateType == rtDollarValue)
      items_[i]->Lower = items_[i - 1]->Upper + 0.01;
    else if (RateType == rtPerContract)
      items_[i]->Lower = items_[i - 1]->Upper + 1;
  }
}

double TTriggerPointList::Calculate(int kind, double amount, double def) const {
  if (amount == 0 || items_.empty()) return def;
  const double charged = std::fabs(amount);
  const TTriggerPoint* band = items_.back().get();
  for (const auto& p : items_) {
    if (p->Upper > charged) {
      band = p.get();
      break;
    }
  }
  switch (kind) {
    case rtDollarValue: return charged * band->Rate / 100 + band->Fixed;
    case rtPerContract:
    case rtPerShare: return band->Fixed + charged * band->Rate;
    default: return def;
  }
}

TTriggerType* TTriggerTypeList::GetItem(int index) const { return ItemAt(items_, index, "TTriggerTypeList.GetItem"); }

int TTriggerTypeList::Add(std::unique_ptr<TTriggerType> item) {
  items_.push_back(std::move(item));
  return Count() - 1;
}

void TTriggerTypeList::Delete(int index) {
  ItemAt(items_, index, "TTriggerTypeList.Delete");
  items_.erase(items_.begin() + index);
}

int TTriggerTypeList::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[i]->Name, name)) return i;
  return -1;
}

TTriggerType* TTriggerTypeList::FindOrAll(const std::string& name) const {
  int i = IndexOfName(name);
  if (i < 0) i = IndexOfName("All");
  return i < 0 ? nullptr : items_[i].get();
}

void TTriggerTypeList::RemoveName(const std::string& name) {
  const int i = IndexOfName(name);
  if (i >= 0) Delete(i);
}

void TBrokerInstrument::SetRateTypeByText(const std::string& text) {
  TRateType rateType = rtDollarValue;
  for (int i = 0; i < 3; ++i) {
    if (text.find(kRateTypeTexts[i]) != std::string::npos) {
      rateType = static_cast<TRateType>(i);
      break;
    }
  }
  for (int i = 0; i < TriggerTypes.Count(); ++i) {
    TTriggerType* t = TriggerTypes.GetItem(i);
    t->RateType = rateType;
    t->Points.RateType = rateType;
    t->Points.CloseRanges();
  }
}

TBrokerInstrument* TBrokerInstrumentList::GetItem(int index) const {
  return ItemAt(items_, index, "TBrokerInstrumentList.GetItem");
}

int TBrokerInstrumentList::Add(std::unique_ptr<TBrokerInstrument> item) {
  items_.push_back(std::move(item));
  return Count() - 1;
}

void TBrokerInstrumentList::Delete(int index) {
  ItemAt(items_, index, "TBrokerInstrumentList.Delete");
  items_.erase(items_.begin() + index);
}

int TBrokerInstrumentList::IndexOfInstrument(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[i]->Instrument, name)) return i;
  return -1;
}

void TBroker::AddTriggerType(const std::string& instrument, const std::string& triggerType,
                             const std::string& triggers, const std::string& priceOrders,
                             const std::string& variables, const std::string& kindName,
                             const std::string& rateTypeName) {
  RemovedInstruments.erase(std::remove_if(RemovedInstruments.begin(), RemovedInstruments.end(),
                                          [&](const std::string& s) { return SameText(s, instrument); }),
                           RemovedInstruments.end());
  int index = Instruments.IndexOfInstrument(instrument);
  if (index < 0) {
    auto entry = std::make_unique<TBrokerInstrument>();
    entry->Instrument = instrument;
    index = Instruments.Add(std::move(entry));
  }
  TBrokerInstrument* entry = Instruments.GetItem(index);
  entry->RemovedTriggerTypes.RemoveName(triggerType);
  auto type = std::make_unique<TTriggerType>();
  type->Name = triggerType;
  type->Kind = TriggerKindFromName(kindName);
  type->RateType = RateTypeFromName(rateTypeName);
  type->Points.RateType = type->RateType;
  type->Points.LoadFromTexts(triggers, priceOrders, variables);
  entry->TriggerTypes.Add(std::move(type));
}

double TBroker::CalculateForSymbol(const TSymbolRec& symbol, std::int32_t quantity, double orderValue,
                                   double contracts) const {
  const int index = Instruments.IndexOfInstrument(symbol.Instrument);
  if (index < 0) return 0;
  const TBrokerInstrument* entry = Instruments.GetItem(index);
  std::string name = "All";
  switch (InstrumentTypeFromText(symbol.Instrument)) {
    case itFuture: {
      TSymbolRec root;
      try {
        MainDatabase->GetSymbolRoot(symbol, root);
      } catch (const std::exception&) {
        ClearSymbolRec(root);
      }
      name = root.Symbol;
      break;
    }
    case itStock:
    case itOption: name = symbol.Exchange; break;
    default: break;
  }
  const TTriggerType* type = entry->TriggerTypes.FindOrAll(name);
  if (!type) return 0;
  double amount = 0;
  switch (type->RateType) {
    case rtDollarValue: amount = orderValue; break;
    case rtPerContract: amount = contracts; break;
    case rtPerShare: amount = quantity; break;
  }
  // The scale charges on the amount; with nothing to charge on there is no
  // brokerage.
  return type->Points.Calculate(type->RateType, amount, 0);
}

TBroker* TBrokerList::GetBroker(int index) const { return ItemAt(items_, index, "TBrokerList.GetBroker"); }

int TBrokerList::Add(std::unique_ptr<TBroker> broker) {
  items_.push_back(std::move(broker));
  return Count() - 1;
}

void TBrokerList::MarkDeleted(std::int32_t brokerId) {
  DeletedIds.push_back(brokerId);
  const int i = IndexOfBroker(brokerId);
  if (i >= 0) items_.erase(items_.begin() + i);
}

double TBrokerList::CalculateBrokerage(std::int32_t brokerId, const TSymbolRec& symbol, double orderValue,
                                       double contracts, std::int32_t quantity) const {
  const TBroker* broker = FindBroker(brokerId);
  return broker ? broker->CalculateForSymbol(symbol, quantity, orderValue, contracts) : 0;
}

std::int32_t TBrokerList::DefaultBrokerID() const {
  for (const auto& b : items_)
    if (b->IsDefault) return b->BrokerId;
  return 0;
}

TBroker* TBrokerList::FindBroker(std::int32_t brokerId) const {
  const int i = IndexOfBroker(brokerId);
  return i < 0 ? nullptr : items_[i].get();
}

int TBrokerList::IndexOfBroker(std::int32_t brokerId) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i]->BrokerId == brokerId) return i;
  return -1;
}

int TBrokerList::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[i]->Name, name)) return i;
  return -1;
}

void TBrokerList::Reload() {
  DeletedIds.clear();
  MainDatabase->LoadBrokers(*this);
  SortByName();
}

void TBrokerList::SortByName() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return CompareText(a->Name, b->Name) < 0; });
}

std::string TBrokerList::NewBrokerName() const {
  for (int n = 1;; ++n) {
    const std::string name = "NewBroker" + IntToStr(n);
    if (IndexOfName(name) < 0) return name;
  }
}

std::int32_t TBrokerList::NewBrokerId() const {
  for (std::int32_t id = 1;; ++id) {
    if (IndexOfBroker(id) < 0 && std::find(DeletedIds.begin(), DeletedIds.end(), id) == DeletedIds.end())
      return id;
  }
}

bool TBrokerList::SaveAll() {
  bool ok = true;
  for (std::int32_t id : DeletedIds) ok = MainDatabase->DeleteBrokerRows(id, "", "") && ok;
  for (const auto& b : items_) ok = MainDatabase->SaveBroker(*b) && ok;
  return ok;
}

// ---------------------------------------------------------------------------
// Cross rates and servers

TCrossRate* TCrossRateList::GetItem(int index) const { return ItemAt(items_, index, "TCrossRateList.GetItem"); }

int TCrossRateList::Add(std::unique_ptr<TCrossRate> rate) {
  items_.push_back(std::move(rate));
  return Count() - 1;
}

bool TCrossRateList::GetRate(const std::string& from, const std::string& to, double& rate) {
  rate = 1;
  if (to.compare(0, from.size(), from) == 0) return true;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    TCrossRate* r = items_[i].get();
    if (from.compare(0, r->Base.size(), r->Base) != 0 || to.compare(0, r->Cross.size(), r->Cross) != 0) continue;
    rate = r->Value;
    if (!r->Used) {
      r->Used = true;
      std::rotate(items_.begin(), items_.begin() + i, items_.begin() + i + 1);
    }
    return true;
  }
  return false;
}

void SetServerDefaults(std::string mailServer, std::string supportAddress) {
  MailServerDefault() = std::move(mailServer);
  SupportAddressDefault() = std::move(supportAddress);
}
const std::string& DefaultMailServer() { return MailServerDefault(); }
const std::string& DefaultSupportAddress() { return SupportAddressDefault(); }

TServer* TServerList::GetServer(int index) const { return ItemAt(items_, index, "TServerList.GetServer"); }

int TServerList::Add(std::unique_ptr<TServer> server) {
  items_.push_back(std::move(server));
  return Count() - 1;
}

bool TServerList::Load() { return MainDatabase->LoadServers(*this); }
bool TServerList::Save() {
  const bool saved = MainDatabase->SaveServers(*this);
  if (saved) ServersChanged();
  return saved;
}

namespace {
std::map<int, std::function<void()>>& ServerWatchers() {
  static std::map<int, std::function<void()>> watchers;
  return watchers;
}
}  // namespace

int WatchServers(std::function<void()> Watcher) {
  static int next = 0;
  ServerWatchers()[++next] = std::move(Watcher);
  return next;
}

void UnwatchServers(int Id) { ServerWatchers().erase(Id); }

void ServersChanged() {
  // Read in place: a reader holding the list keeps a valid one.
  if (auto& cached = Singletons().Servers; cached && MainDatabase) {
    TServerList fresh;
    if (MainDatabase->LoadServers(fresh)) {
      cached->Clear();
      for (int i = 0; i < fresh.Count(); ++i) cached->Add(std::make_unique<TServer>(*fresh.GetServer(i)));
    }
  }
  // A watcher may remove itself (or another) while running.
  std::vector<int> ids;
  for (const auto& [id, watcher] : ServerWatchers()) ids.push_back(id);
  for (int id : ids) {
    auto it = ServerWatchers().find(id);
    if (it == ServerWatchers().end()) continue;
    std::function<void()> watcher = it->second;
    try {
      watcher();
    } catch (...) {
      // One reader that cannot follow leaves the others to follow.
    }
  }
}

std::string TServerList::DemandServerAddress() const {
  for (const auto& s : items_)
    if (s->Description.find("Demand") != std::string::npos) return s->Address;
  return std::string();
}

TServer* TServerList::PrimaryServer() const {
  for (const auto& s : items_)
    if (s->Description.find("Primary") != std::string::npos) return s.get();
  MessageDlg("Could not locate primary server.", mtError, {mbOK});
  return nullptr;
}

// ---------------------------------------------------------------------------
// Registrations

void RegisterUserFileList(int kind, TUserFileListFactory factory) { FileListFactories()[kind] = std::move(factory); }

void SetWizardLeafNodeSource(std::function<std::vector<TWizardLeafNode>()> source) {
  WizardLeafNodeSource() = std::move(source);
}

std::vector<TWizardLeafNode> WizardLeafNodes() {
  return WizardLeafNodeSource() ? WizardLeafNodeSource()() : std::vector<TWizardLeafNode>();
}

bool WizardChoseInstruments() {
  const std::vector<TWizardLeafNode> nodes = WizardLeafNodes();
  return std::any_of(nodes.begin(), nodes.end(), [](const TWizardLeafNode& n) { return !n.Instrument.empty(); });
}

// ---------------------------------------------------------------------------
// The main database: abstract operations and the cached singletons

void TMainDatabase::AddSelectionGroup(const std::string&, const std::string&) { AbstractCall(); }
void TMainDatabase::OpenTables() { AbstractCall(); }
void TMainDatabase::CloseTables() { AbstractCall(); }
void TMainDatabase::PrepareImportTable(int) { AbstractCall(); }

TChartPageList* TMainDatabase::ChartPages() {
  auto& s = Singletons().ChartPages;
  if (!s) {
    std::string folder = MainProgramFolder().string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    s = std::make_unique<TChartPageList>(folder);
    s->LoadDefault();
  }
  return s.get();
}

TCrossRateList* TMainDatabase::CrossRates() {
  auto& s = Singletons().CrossRates;
  if (!s) {
    s = std::make_unique<TCrossRateList>();
    LoadCrossRates(*s);
  }
  return s.get();
}

TCrosstabViewList* TMainDatabase::CrosstabViews() {
  auto& s = Singletons().CrosstabViews;
  if (!s) {
    s = std::make_unique<TCrosstabViewList>();
    s->Reload();
  }
  return s.get();
}

void TMainDatabase::SetCrossRate(const std::string&, const std::string&, TDateTime, double) { AbstractCall(); }
bool TMainDatabase::DeleteBrokerRows(std::int32_t, const std::string&, const std::string&) { AbstractCall(); }
bool TMainDatabase::DeleteSelectionGroup(const std::string&, const std::string&) { AbstractCall(); }
bool TMainDatabase::DeleteTarget(const TSymbolRec&) { AbstractCall(); }
void TMainDatabase::ReindexImportTable(int) { AbstractCall(); }
std::string TMainDatabase::GetSymbolDescription(const TSymbolRec&) { AbstractCall(); }
void TMainDatabase::GetSymbolRoot(const TSymbolRec&, TSymbolRec&) { AbstractCall(); }
std::unique_ptr<TInstData> TMainDatabase::GetInstDataByPlural(const std::string&) { AbstractCall(); }
void TMainDatabase::PrepareTables(int, int) { AbstractCall(); }

TInstDataList* TMainDatabase::InstDataList() {
  auto& s = Singletons().InstData;
  if (!s) {
    s = std::make_unique<TInstDataList>();
    LoadInstDataList(*s);
  }
  return s.get();
}

bool TMainDatabase::IsFileKey(int, const std::string&, const std::string&) { AbstractCall(); }
void TMainDatabase::LoadBrokers(TBrokerList&) { AbstractCall(); }
void TMainDatabase::FillBrokerCombo(TItemList&, bool, bool) { AbstractCall(); }
void TMainDatabase::LoadFundDataTypes(TFundDataTypeList&) { AbstractCall(); }
void TMainDatabase::LoadInstDataList(TInstDataList&) { AbstractCall(); }
void TMainDatabase::FillInstrumentComboBox(TItemList&, bool, bool) { AbstractCall(); }
void TMainDatabase::FillInstrumentCxComboBox(TItemList&, bool, bool) { AbstractCall(); }
void TMainDatabase::FillCompressionMenu(TMenuEntries&, bool, TMenuClickHandler, bool) { AbstractCall(); }
void TMainDatabase::FillCompressionPopup(TMenuEntries&, bool, TMenuClickHandler, bool) { AbstractCall(); }
void TMainDatabase::FillCompressionList(TItemList&, bool, bool) { AbstractCall(); }
void TMainDatabase::LoadCrossRates(TCrossRateList&) { AbstractCall(); }
void TMainDatabase::LoadSelectionGroups(std::vector<std::string>&, const std::string&) { AbstractCall(); }
void TMainDatabase::GetWizardCountries(std::vector<std::string>&) { AbstractCall(); }
void TMainDatabase::FillCountryCombo(TItemList&, bool) { AbstractCall(); }
void TMainDatabase::GetPortfolioFiles(std::vector<std::string>&) { AbstractCall(); }
std::vector<std::string> TMainDatabase::GetWizardInstruments() { AbstractCall(); }
bool TMainDatabase::LoadServers(TServerList&) { AbstractCall(); }
bool TMainDatabase::GetTarget(const TSymbolRec&, TDateTime&, TDateTime&, double&, double&) { AbstractCall(); }
std::int32_t TMainDatabase::PeriodFromCaption(const std::string&) { AbstractCall(); }
bool TMainDatabase::SaveBroker(TBroker&) { AbstractCall(); }
bool TMainDatabase::SaveServers(const TServerList&) { AbstractCall(); }
bool TMainDatabase::GetPriceTarget(const TSymbolRec& symbol, TDateTime& startDate, double& endValue,
                                   double& startValue, TDateTime& endDate) {
  return GetTarget(symbol, startDate, endDate, startValue, endValue);
}

bool TMainDatabase::SetTarget(const TSymbolRec&, TDateTime, TDateTime, double, double) { AbstractCall(); }
bool TMainDatabase::GetFundDataTypeId(const std::string&, std::int32_t&) { AbstractCall(); }

TServerList* TMainDatabase::Servers() {
  auto& s = Singletons().Servers;
  if (!s) {
    s = std::make_unique<TServerList>();
    s->Load();
  }
  return s.get();
}

TBrokerList* TMainDatabase::Brokers() {
  auto& s = Singletons().Brokers;
  if (!s) {
    s = std::make_unique<TBrokerList>();
    s->Reload();
  }
  return s.get();
}

TUserFileList* TMainDatabase::FileList(int kind) {
  if (kind < 0 || kind >= kUserFileListKinds) return nullptr;
  auto& s = Singletons().FileLists[kind];
  if (!s) {
    auto it = FileListFactories().find(kind);
    if (it == FileListFactories().end() || !it->second) return nullptr;
    s = it->second();
    if (s) s->Load();
  }
  return s.get();
}

const std::vector<std::string>& TMainDatabase::ServiceTagList() {
  auto& s = Singletons().ServiceTags;
  if (!s) {
    s = std::make_unique<std::vector<std::string>>();
    TComUtils::FillTagList(*s);
  }
  return *s;
}

void TMainDatabase::BuildFilePath(int kind, const std::string& fileName, bool useOwnFolder, std::string& path) {
  std::string name = fileName;
  std::string folder;
  const auto slash = fileName.find_last_of("/\\");
  if (slash != std::string::npos) {
    folder = fileName.substr(0, slash);
    name = fileName.substr(slash + 1);
  }
  const auto dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  TUserFileList* list = FileList(kind);
  const std::string extension = list ? list->GetExtension() : std::string();
  if (useOwnFolder && !folder.empty()) {
    path = folder + "/" + name + extension;
  } else {
    std::string base = MainProgramFolder().string();
    if (!base.empty() && base.back() != '/') base += '/';
    path = base + name + extension;
  }
}

bool TMainDatabase::FindFileKind(const std::string& extension, std::int32_t& kind) {
  for (int k = 0; k <= 8; ++k) {
    TUserFileList* list = FileList(k);
    if (list && SameText(list->GetExtension(), extension)) {
      kind = list->FileKind();
      return true;
    }
  }
  return false;
}

void TMainDatabase::FreeSingletons() { Singletons().Free(); }

}  // namespace mivo
