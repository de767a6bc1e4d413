#include "fundamentals/FundamentalDataUnit.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "fundamentals/FundamentalDatabase.h"
#include "online/distribution/MetaFileProcessor.h"
#include "platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace mivo {

namespace {

void PutDouble(unsigned char* Out, double Value) {
  std::uint64_t bits;
  std::memcpy(&bits, &Value, 8);
  for (int i = 0; i < 8; ++i) Out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

double GetDouble(const unsigned char* In) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(In[i]) << (8 * i);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

bool IsDeviceName(const std::string& Symbol) { return Symbol == "PRN" || Symbol == "AUX"; }

struct TStore {
  fs::path Folder;
  std::unique_ptr<TFundamentalDataList> List;
};

TStore& Store() {
  static TStore store;
  return store;
}

fs::path DefaultFolder() {
  const std::string db = TFundamentalDataProvider::GetDatabaseFile();
  return db.empty() ? fs::path() : fs::path(db).parent_path();
}

// An entry of "funddata.dat" counts only when it names a file directly in the folder.
bool InsideFolder(const fs::path& Folder, const fs::path& File) {
  std::error_code ec;
  const fs::path parent = fs::weakly_canonical(File, ec).parent_path();
  if (ec) return false;
  const fs::path folder = fs::weakly_canonical(Folder, ec);
  return !ec && parent == folder;
}

}  // namespace

// --- records ---------------------------------------------------------------------

bool TFundamentalFileRecord::Empty() const {
  return std::none_of(Slots.begin(), Slots.end(), [](const TFundamentalSlot& s) { return s.Present; });
}

void TFundamentalFileRecord::Encode(unsigned char* Out) const {
  PutDouble(Out, Date);
  for (int k = 0; k < kFundamentalSlotCount; ++k) {
    unsigned char* p = Out + 8 + 11 * k;
    const TFundamentalSlot& s = Slots[static_cast<std::size_t>(k)];
    p[0] = s.Present ? 1 : 0;
    PutDouble(p + 1, s.Value);
    p[9] = s.Annual ? 1 : 0;
    p[10] = s.Months;
  }
}

TFundamentalFileRecord TFundamentalFileRecord::Decode(const unsigned char* In) {
  TFundamentalFileRecord r;
  r.Date = GetDouble(In);
  for (int k = 0; k < kFundamentalSlotCount; ++k) {
    const unsigned char* p = In + 8 + 11 * k;
    TFundamentalSlot& s = r.Slots[static_cast<std::size_t>(k)];
    s.Present = p[0] != 0;
    s.Value = GetDouble(p + 1);
    s.Annual = p[9] != 0;
    s.Months = p[10];
  }
  return r;
}

// --- item ------------------------------------------------------------------------

TFundamentalDataItem::TFundamentalDataItem(std::string symbol, std::string fileName)
    : Symbol(std::move(symbol)), FileName(std::move(fileName)) {}

TFundamentalDataItem::~TFundamentalDataItem() {
  if (!Modified) return;
  try {
    Save();
  } catch (const std::exception&) {
    // The old file stays whole; nothing more can be done at the end.
  }
}

void TFundamentalDataItem::ClearType(int Type) {
  if (Type < 0 || Type >= kFundamentalSlotCount) return;
  for (TFundamentalFileRecord& r : Records) r.Slots[static_cast<std::size_t>(Type)] = TFundamentalSlot();
  Modified = true;
}

void TFundamentalDataItem::Save() {
  const fs::path folder = Folder.empty() ? TFundamentalDataFunctions::DataFolder() : Folder;
  if (FileName.empty() || IsDeviceName(Symbol))
    FileName = (folder / (TFundamentalDataFunctions::SymbolFileName(Symbol) + ".db")).string();
  Records.erase(std::remove_if(Records.begin(), Records.end(), [](const TFundamentalFileRecord& r) { return r.Empty(); }),
                Records.end());
  std::string bytes(Records.size() * kFundamentalRecordSize, '\0');
  for (std::size_t i = 0; i < Records.size(); ++i)
    Records[i].Encode(reinterpret_cast<unsigned char*>(bytes.data()) + i * kFundamentalRecordSize);
  std::string error;
  std::error_code ec;
  fs::create_directories(fs::path(FileName).parent_path(), ec);
  if (!platform::WriteFileAtomically(FileName, bytes, 0644, &error))
    throw Exception("Unable to write " + FileName + (error.empty() ? "" : ": " + error));
  Modified = false;
}

void TFundamentalDataItem::Load() {
  Records.clear();
  std::ifstream in(FileName, std::ios::binary);
  if (!in) return;
  unsigned char buffer[kFundamentalRecordSize];
  while (in.read(reinterpret_cast<char*>(buffer), kFundamentalRecordSize))
    Records.push_back(TFundamentalFileRecord::Decode(buffer));
}

bool TFundamentalDataItem::IsEmpty() {
  if (Records.empty()) Load();
  return Records.empty();
}

std::vector<TDateValueRecord> TFundamentalDataItem::GetValues(int Type) {
  if (Records.empty()) Load();
  std::vector<TDateValueRecord> out;
  if (Type < 0 || Type >= kFundamentalSlotCount) return out;
  for (const TFundamentalFileRecord& r : Records) {
    const TFundamentalSlot& s = r.Slots[static_cast<std::size_t>(Type)];
    if (s.Present) out.push_back({r.Date, s.Value, static_cast<std::uint8_t>(s.Annual ? 1 : 0), s.Months});
  }
  return out;
}

void TFundamentalDataItem::SetValue(int Type, bool Annual, int Months, double Value, TDateTime Date) {
  if (Type < 0 || Type >= kFundamentalSlotCount) return;
  if (Records.empty()) Load();
  auto it = std::find_if(Records.begin(), Records.end(), [&](const TFundamentalFileRecord& r) { return r.Date >= Date; });
  if (it == Records.end() || it->Date != Date) {
    TFundamentalFileRecord fresh;
    fresh.Date = Date;
    it = Records.insert(it, fresh);
  }
  TFundamentalSlot& s = it->Slots[static_cast<std::size_t>(Type)];
  s.Present = true;
  s.Value = Value;
  s.Annual = Annual;
  s.Months = static_cast<std::uint8_t>(Months);
  Modified = true;
}

// --- list ------------------------------------------------------------------------

TFundamentalDataList::~TFundamentalDataList() { Items.clear(); }

std::string TFundamentalDataFunctions::SymbolFileName(const std::string& Symbol) {
  if (IsDeviceName(Symbol)) return Symbol + "!";
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < Symbol.size(); ++i) {
    const auto c = static_cast<unsigned char>(Symbol[i]);
    const bool unsafe = c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '%' || c == ':' || c == '*' ||
                        c == '?' || c == '"' || c == '<' || c == '>' || c == '|' || (i == 0 && c == '.');
    if (unsafe) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string TFundamentalDataFunctions::FileNameSymbol(const std::string& FileName) {
  if (FileName == "PRN!" || FileName == "AUX!") return FileName.substr(0, 3);
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < FileName.size(); ++i) {
    if (FileName[i] == '%' && i + 2 < FileName.size() && value(FileName[i + 1]) >= 0 && value(FileName[i + 2]) >= 0) {
      out += static_cast<char>(value(FileName[i + 1]) * 16 + value(FileName[i + 2]));
      i += 2;
    } else {
      out += FileName[i];
    }
  }
  return out;
}

TFundamentalDataList& TFundamentalDataFunctions::SetDataFolder(const fs::path& Folder) {
  TStore& s = Store();
  std::error_code ec;
  fs::create_directories(Folder, ec);
  if (s.List && s.Folder != Folder) s.List.reset();
  s.Folder = Folder;
  return DataList();
}

fs::path TFundamentalDataFunctions::DataFolder() {
  TStore& s = Store();
  if (s.Folder.empty()) s.Folder = DefaultFolder();
  return s.Folder;
}

TFundamentalDataList& TFundamentalDataFunctions::DataList() {
  TStore& s = Store();
  if (s.List) return *s.List;
  s.List = std::make_unique<TFundamentalDataList>();
  const fs::path folder = DataFolder();
  if (folder.empty()) return *s.List;
  std::vector<fs::path> entries;
  std::error_code ec;
  const fs::path listFile = folder / "funddata.dat";
  if (fs::exists(listFile, ec)) {
    std::ifstream in(listFile);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      fs::path entry(line);
      if (entry.is_relative()) entry = folder / entry;
      if (InsideFolder(folder, entry)) entries.push_back(entry);
    }
  } else {
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec)) entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
  }
  for (const fs::path& entry : entries) {
    if (entry.extension() != ".db") continue;
    const std::string symbol = FileNameSymbol(entry.stem().string());
    // Two paths for one symbol: the first one listed is the one found.
    if (std::any_of(s.List->Items.begin(), s.List->Items.end(),
                    [&](const auto& i) { return SameText(i->Symbol, symbol); }))
      continue;
    auto item = std::make_unique<TFundamentalDataItem>(symbol, entry.string());
    item->Folder = folder;
    s.List->Items.push_back(std::move(item));
  }
  return *s.List;
}

TFundamentalDataItem* TFundamentalDataFunctions::GetItem(const std::string& Symbol) {
  TFundamentalDataList& list = DataList();
  for (const auto& item : list.Items)
    if (SameText(item->Symbol, Symbol)) return item.get();
  const fs::path folder = DataFolder();
  auto item = std::make_unique<TFundamentalDataItem>(Symbol, (folder / (SymbolFileName(Symbol) + ".db")).string());
  item->Folder = folder;
  list.Items.push_back(std::move(item));
  return list.Items.back().get();
}

void TFundamentalDataFunctions::AddValue(const std::string& Symbol, int Type, int Months, bool Annual, double Value,
                                         TDateTime Date) {
  if (Type < 0 || Type >= kFundamentalSlotCount || Months == -1 || Date == -1) return;
  GetItem(Symbol)->SetValue(Type, Annual, Months, Value, Date);
}

void TFundamentalDataFunctions::SaveModified() {
  for (const auto& item : DataList().Items)
    if (item->Modified) item->Save();
}

void TFundamentalDataFunctions::FreeList() {
  TStore& s = Store();
  s.List.reset();
  s.Folder.clear();
}

// --- series ----------------------------------------------------------------------

TFundamentalSeriesData::TFundamentalSeriesData(TFundamentalDataItem& Item, int Filter, bool Annualise, int Type) {
  LoadFrom(Item, Type, Filter, Annualise);
}

void TFundamentalSeriesData::LoadFrom(TFundamentalDataItem& Item, int Type, int Filter, bool Annualise) {
  Clear();
  ClearFieldNames();
  AddFieldNames({"Value", "Annual", "Months"});
  const std::vector<TDateValueRecord> values = Item.GetValues(Type);
  const bool anyAnnual = std::any_of(values.begin(), values.end(), [](const TDateValueRecord& v) { return v.Annual; });
  for (std::size_t i = 0; i < values.size(); ++i) {
    TDateValueRecord v = values[i];
    if (Annualise && anyAnnual && !v.Annual) {
      if (i < 2 || !values[i - 1].Annual || values[i - 2].Annual) continue;
      const double whole = values[i - 1].Value - values[i - 2].Value + v.Value;
      v.Value = StrToFloat(FormatFloat("0.00000##", whole));
    }
    if ((Filter == 1 && !v.Annual) || (Filter == 2 && v.Annual)) continue;
    AddValues({v.Value, v.Annual ? 1.0 : 0.0, static_cast<double>(v.Months)}, v.Date);
  }
}

// --- the downloaded-file processor's store ------------------------------------------

namespace {
class TValueStore : public IFundamentalValueStore {
public:
  void SetFolder(const fs::path& folder) override { TFundamentalDataFunctions::SetDataFolder(folder); }
  void StoreValue(const std::string& symbol, std::int32_t code, TDateTime date, double value, bool flag,
                  std::int64_t thirdValue) override {
    TFundamentalDataFunctions::AddValue(symbol, code, static_cast<int>(thirdValue), flag, value, date);
  }
  void SaveChanged() override { TFundamentalDataFunctions::SaveModified(); }
};
}  // namespace

void InstallFundamentalValueStore() {
  TDistributionServices services = DistributionServices();
  services.FundamentalStore = std::make_shared<TValueStore>();
  SetDistributionServices(std::move(services));
}

}  // namespace mivo
