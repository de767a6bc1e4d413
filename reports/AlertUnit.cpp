#include "reports/AlertUnit.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "base/Dialogs.h"
#include "platform/Folders.h"

namespace mivo {

namespace {

void ReadSymbol(const TObjectFilerObject& o, TSymbolRec& s) {
  s.Symbol = o.ReadString("Symbol", std::string());
  s.Exchange = o.ReadString("Exchange", "ASX");
  s.Occurrence = o.ReadInteger("Occurrence", 1);
  s.Instrument = o.ReadString("Instrument", std::string());
}

void WriteSymbol(TObjectFilerObject& o, const TSymbolRec& s) {
  o.WriteString("Symbol", s.Symbol);
  o.WriteString("Exchange", s.Exchange);
  o.WriteInteger("Occurrence", s.Occurrence);
  o.WriteString("Instrument", s.Instrument);
}

void WriteItem(TObjectFilerObject& o, const TScannerCriteriaItem& item) {
  TObjectFilerObject& child = *o.GetObject("ScannerItem");
  child.WriteString("GroupName", item.GroupName);
  child.WriteString("ItemName", item.ItemName);
  item.SaveToFiler(child);
}

std::unique_ptr<TScannerCriteriaItem> ReadItem(const TObjectFilerObject& o) {
  for (int i = 0; i < o.Objects().Count(); ++i)
    if (o.Objects().GetItem(i)->Name() == "ScannerItem") return ReadAlertScannerItem(*o.Objects().GetItem(i));
  return ReadAlertScannerItem(TObjectFilerObject("ScannerItem"));
}

}  // namespace

std::unique_ptr<TScannerCriteriaItem> ReadAlertScannerItem(const TObjectFilerObject& Child) {
  const std::string group = Child.ReadString("GroupName", std::string());
  const std::string name = Child.ReadString("ItemName", std::string());
  std::unique_ptr<TScannerCriteriaItem> item = ScannerRegistry().FindItem(group, name);
  if (item) item->LoadFromFiler(Child);
  return item;
}

void TAlert::LoadFromObject(const TObjectFilerObject& Object) {
  ReadSymbol(Object, Symbol);
  Active = Object.ReadBoolean("Active", true);
  ScannerItem = ReadItem(Object);
}

void TAlert::SaveToObject(TObjectFilerObject& Object) const {
  if (!ScannerItem) return;
  WriteSymbol(Object, Symbol);
  Object.WriteBoolean("Active", Active);
  WriteItem(Object, *ScannerItem);
}

void TActivatedAlert::LoadFromObject(const TObjectFilerObject& Object) {
  DateActivated = std::round(Object.ReadFloat("DateActivated", 0));
  ReadSymbol(Object, Symbol);
  ScannerItem = ReadItem(Object);
}

void TActivatedAlert::SaveToObject(TObjectFilerObject& Object) const {
  if (!ScannerItem) return;
  Object.WriteFloat("DateActivated", DateActivated);
  WriteSymbol(Object, Symbol);
  WriteItem(Object, *ScannerItem);
}

template <class T>
TAlertFileList<T>::TAlertFileList(const char* ObjectName, const char* File)
    : FileName(platform::DataPath(File).string()), ObjectName_(ObjectName) {}

template <class T>
void TAlertFileList<T>::LoadFromFile() {
  Items_.clear();
  Kept_.clear();
  TObjectFiler filer;
  filer.LoadFromFile(FileName);
  // A damaged file's tail is gone from memory: the next save would
  // overwrite it, so that save keeps the old file first.
  if (!filer.LoadError().empty()) Damaged_ = true;
  const TObjectFilerObjectList& objects = filer.Objects();
  for (int i = 0; i < objects.Count(); ++i) {
    const TObjectFilerObject& o = *objects.GetItem(i);
    if (o.Name() != ObjectName_) continue;
    auto entry = std::make_unique<T>();
    entry->LoadFromObject(o);
    if (entry->ScannerItem)
      Items_.push_back(std::move(entry));
    else
      Kept_.push_back(o.Clone());  // its criterion is not registered here: written back as it was
  }
}

template <class T>
void TAlertFileList<T>::SaveToFile() {
  if (Damaged_) {
    std::error_code ec;
    const std::string copy = FileName + ".damaged";
    if (std::filesystem::exists(FileName, ec) &&
        std::filesystem::copy_file(FileName, copy, std::filesystem::copy_options::overwrite_existing, ec))
      MessageDlg("The file " + FileName + " could not be read completely. A copy of it was kept as " + copy + ".",
                 mtInformation, {mbOK});
    Damaged_ = false;
  }
  TObjectFiler filer;
  filer.SetFileType(std::string());
  filer.SetVersion(0);
  for (const auto& item : Items_) {
    auto o = std::make_unique<TObjectFilerObject>(ObjectName_);
    item->SaveToObject(*o);
    filer.Objects().Add(std::move(o));
  }
  for (const auto& o : Kept_) filer.Objects().Add(o->Clone());
  filer.SaveToFile(FileName);
}

template class TAlertFileList<TAlert>;
template class TAlertFileList<TActivatedAlert>;

TAlertList::TAlertList() : TAlertFileList<TAlert>("Alert", kAlertListingFile) {}
TActivatedAlertList::TActivatedAlertList() : TAlertFileList<TActivatedAlert>("ActivatedAlert", kActivatedAlertsFile) {}

}  // namespace mivo
