#include "setup/DataCopy.h"

#include <QCoreApplication>

#include <algorithm>
#include <fstream>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/DataFormatLoader.h"
#include "core/InputFilters.h"
#include "core/VKTDataClasses.h"
#include "database/MainDatabaseUnit.h"
#include "platform/Zip.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {

// Archive names use "/", the CD's own lists "\".
std::string Slashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

std::string JoinComma(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& i : items) {
    if (!out.empty()) out += ',';
    out += i.find_first_of(", \"") == std::string::npos ? i : "\"" + i + "\"";
  }
  return out;
}

std::string WithSlash(std::string s) {
  if (!s.empty() && s.back() != '/' && s.back() != '\\') s += '/';
  return s;
}
std::string WithoutLast(const std::string& s) { return s.empty() ? s : s.substr(0, s.size() - 1); }

void ReportCopyError(const char* What, const std::string& Message) {
  MessageDlg(std::string("An Error occured while Copying ") + What + ".\rThe Error that occured is: " + Message +
                 "." + "\r" + "This may be due to lack of hard disk space. Click on OK to continue.",
             mtInformation, {mbOK});
}

std::string InstrumentOfPlural(const std::string& Plural) {
  if (!MainDatabase || !MainDatabase->InstDataList()) return {};
  return MainDatabase->InstDataList()->InstrumentOfPlural(Plural);
}

}  // namespace

std::vector<std::string> SplitAt(const std::string& Text, char At) {
  std::vector<std::string> parts(1);
  for (char c : Text) {
    if (c == At)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

void TNameList::Add(const std::string& Name) {
  if (Contains(Name)) return;
  Items_.insert(std::upper_bound(Items_.begin(), Items_.end(), Name,
                                 [](const std::string& a, const std::string& b) { return LowerCase(a) < LowerCase(b); }),
                Name);
}

bool TNameList::Contains(const std::string& Name) const {
  return std::any_of(Items_.begin(), Items_.end(), [&](const std::string& i) { return SameText(i, Name); });
}

std::string DataCDPassword(const fs::path& ProgramFolder) {
  if (TMIVOKelvarnSettings* settings = KelvarnSettings()) {
    const std::string value = settings->ReadString("DataCopy", "CDPassword", "");
    if (!value.empty()) return value;
  }
  std::ifstream in(ProgramFolder / "DataCD.key", std::ios::binary);
  std::string line;
  if (in && std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
  }
  return {};
}

fs::path FindOnDrive(const fs::path& Root, const std::string& RelativePath) {
  fs::path at = Root;
  for (const std::string& part : SplitAt(Slashes(RelativePath), '/')) {
    if (part.empty()) continue;
    fs::path found;
    std::error_code ec;
    if (fs::is_directory(at, ec))
      for (const auto& entry : fs::directory_iterator(at, ec))
        if (SameText(entry.path().filename().string(), part)) {
          found = entry.path();
          break;
        }
    if (found.empty()) return Root / Slashes(RelativePath);
    at = found;
  }
  return at;
}

// --- processor ------------------------------------------------------------------

bool TDataCopyProcessor::IsMarketSelected(const std::string& InstrumentFolder, const std::string& MarketFolder) const {
  if (SameText(InstrumentFolder, "Forex") || SameText(InstrumentFolder, "Futures")) return true;
  if (Markets.Contains("All") || Markets.Contains(MarketFolder)) return true;
  if (MarketFolder.empty() || !CountryOfMivoCode) return false;
  const std::string country = CountryOfMivoCode(MarketFolder);
  return !country.empty() && Markets.Contains(country);
}

bool TDataCopyProcessor::EntrySelected(const std::string& FullName) const {
  const std::vector<std::string> parts = SplitAt(Slashes(FullName), '/');
  const std::string& instrument = parts[0];
  if (!Instruments.Contains(instrument) && !SameText(instrument, "data.dat")) return false;
  const std::string market = parts.size() > 1 ? parts[1] : std::string();
  return IsMarketSelected(instrument, market);
}

int TDataCopyProcessor::CountArchiveFiles(const std::string& Archive) {
  try {
    platform::TZipReader zip;
    zip.OpenFile(Archive);
    int count = 0;
    for (const platform::TZipEntry& e : zip.Entries()) {
      if (e.IsDirectory) continue;
      const std::string name = Slashes(e.Name);
      const auto slash = name.rfind('/');
      const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
      const std::string path = slash == std::string::npos ? std::string() : name.substr(0, slash);
      if (file.empty()) continue;
      const std::vector<std::string> folders = SplitAt(path, '/');
      if (!Instruments.Contains(folders[0]) && !SameText(file, "data.dat")) continue;
      if (!IsMarketSelected(folders[0], folders.size() > 1 ? folders[1] : std::string())) continue;
      ++count;
    }
    return count;
  } catch (const std::exception&) {
    throw Exception("Invalid Database Zip : " + Archive);
  }
}

std::string TDataCopyProcessor::MetaStockArchive(const std::string& FormatOptions) {
  const std::vector<std::string> parts = SplitAt(FormatOptions, ',');
  return parts.size() > 1 && SameText(parts[1], "CLASS") ? "MSClass.zip" : "MSAlpha.zip";
}

int TDataCopyProcessor::CountFiles() {
  int total = 0;
  if (CopyMivoInt) total += CountArchiveFiles(FindOnDrive(SourceFolder, "MIVOInt.zip").string());
  if (CopyMetaStock) total += CountArchiveFiles(FindOnDrive(SourceFolder, MetaStockArchive(FormatOptions)).string());
  return total;
}

void TDataCopyProcessor::Step() {
  QCoreApplication::processEvents();
  if (Cancel_ && *Cancel_) throw EAbort("Operation aborted");
}

void TDataCopyProcessor::ExtractArchive(const std::string& Destination, const std::string& Archive) {
  platform::TZipReader zip;
  zip.OpenFile(Archive);
  zip.SetPassword(Password);
  std::vector<std::string> selected;
  for (const platform::TZipEntry& e : zip.Entries())
    if (!e.IsDirectory && EntrySelected(e.Name)) selected.push_back(e.Name);
  // Every name is checked before anything is written.
  for (const std::string& name : selected)
    if (!platform::IsSafeEntryPath(name)) throw Exception("The archive holds an unsafe file name: " + name);
  fs::create_directories(Destination);
  for (const std::string& name : selected) {
    ++FilesDone_;
    if (OnProgress) OnProgress(ProgressTitle_, name, TotalFiles_, FilesDone_);
    Step();
    zip.ExtractToFolder(name, Destination);
  }
}

std::string TDataCopyProcessor::ShortSymbol(const std::string& Symbol) {
  std::string s;
  for (char c : Symbol)
    if (c != '-') s += c;
  const auto dot = s.find('.');
  const std::size_t p = dot == std::string::npos ? 0 : dot + 1;  // 1-based
  std::string upper = s;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (p > 5 && upper.find("GANN") == std::string::npos)
    return s.substr(0, p - 5) + s.substr(p - 3, 2) + s.substr(p);
  std::string out;
  for (char c : s)
    if (c != '.') out += c;
  return out;
}

void TDataCopyProcessor::ConvertToShortSymbols(const std::string& Folder, bool& Cancel) {
  Cancel_ = &Cancel;
  ProgressTitle_ = "MetaStock [" + WithoutLast(Folder) + "] - Converting To Short Symbols";
  TVKTDataFormat* format = FindDataFormat("MetaStock");
  if (!format) return;
  TVKTDataDirectoryList list;
  format->LoadDirectories(Folder, list, nullptr, nullptr);
  int total = 0;
  for (int d = 0; d < list.Count(); ++d)
    if (list.GetItem(d)->GetPath().find("Futures") != std::string::npos) total += list.GetItem(d)->GetSecurityCount();
  int number = 1;
  bool stop = false;
  for (int d = 0; d < list.Count() && !stop; ++d) {
    TVKTDataDirectory* dir = list.GetItem(d);
    if (dir->GetPath().find("Futures") == std::string::npos) continue;
    for (int i = 0; i < dir->GetSecurityCount(); ++i) {
      TVKTSecurity* security = dir->GetSecurity(i);
      const std::string old = security->GetSymbol();
      const std::string now = ShortSymbol(old);
      if (OnProgress) OnProgress(ProgressTitle_, old + " -> " + now, total, number);
      QCoreApplication::processEvents();
      if (Cancel) {
        stop = true;
        break;
      }
      security->SetSymbol(now);
      ++number;
    }
  }
  for (int d = list.Count() - 1; d >= 0; --d) list.GetItem(d)->Close();
}

void TDataCopyProcessor::Run() {
  TGlobalFunctions::ResetDefaultDatabase();
  TotalFiles_ = CountFiles();
  FilesDone_ = 0;
  SourceFolder = WithSlash(SourceFolder);
  TMIVOKelvarnSettings* settings = KelvarnSettings();
  // The configured databases, as copies this run may change and append to.
  std::vector<std::unique_ptr<TMIVODatabase>> databases;
  if (RegisterDatabases && settings)
    for (const auto& db : settings->GetDatabases()) {
      auto copy = std::make_unique<TMIVODatabase>();
      copy->FormatName = db->FormatName;
      copy->Location = db->Location;
      copy->Include = db->Include;
      copy->SetDataFormat(db->GetDataFormat());
      if (db->GetDataFormat() && db->GetFormatSettings()) {
        auto s = db->GetDataFormat()->CreateExtendedSettings();
        if (s) s->Assign(*db->GetFormatSettings());
        copy->SetFormatSettings(std::move(s));
      }
      databases.push_back(std::move(copy));
    }
  const std::string daily = WithSlash(MivoDatabaseFolder) + "Daily/";
  if (CopyMivoInt) {
    ProgressTitle_ = "MIVO [" + WithoutLast(daily) + "]";
    ExtractArchive(daily, FindOnDrive(SourceFolder, "MIVOInt.zip").string());
    Step();
    const fs::path dat = fs::path(daily) / "data.dat";
    if (fs::exists(dat)) {
      std::vector<std::string> lines;
      {
        std::ifstream in(dat, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          lines.push_back(line);
        }
      }
      std::vector<std::string> kept;
      for (const std::string& line : lines)
        if (Instruments.Contains(SplitAt(Slashes(line), '/')[0])) kept.push_back(line);
      std::ofstream out(dat, std::ios::binary | std::ios::trunc);
      for (const std::string& line : kept) out << line << "\r\n";
      Step();
    }
  }
  // The instrument kinds the copy brings, added to those already set.
  std::vector<std::string> kinds;
  if (settings) {
    std::vector<std::string> packs = SplitCommaText(settings->GetPackTypes());
    for (const std::string& plural : Instruments.Items()) {
      const std::string kind = InstrumentOfPlural(plural);
      if (kind.empty()) continue;
      if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
      if (std::find(packs.begin(), packs.end(), kind) == packs.end()) packs.push_back(kind);
    }
    settings->SetPackTypes(JoinComma(packs));
  }
  auto registerDatabase = [&](const std::string& format, const std::string& location, TVKTDataFormat* dataFormat) {
    auto same = [&](const std::unique_ptr<TMIVODatabase>& db) {
      return SameText(db->FormatName, format) && SameText(Slashes(WithSlash(db->Location)), Slashes(WithSlash(location)));
    };
    if (std::none_of(databases.begin(), databases.end(), same)) {
      auto db = std::make_unique<TMIVODatabase>();
      db->FormatName = format;
      db->Location = location;
      db->SetDataFormat(dataFormat);
      if (dataFormat) db->SetFormatSettings(dataFormat->CreateExtendedSettings());
      databases.push_back(std::move(db));
    }
    for (auto& db : databases)
      if (same(db))
        for (const std::string& k : kinds)
          if (std::find(db->Include.begin(), db->Include.end(), k) == db->Include.end()) db->Include.push_back(k);
  };
  if (RegisterDatabases && CopyMivoInt) {
    const std::string location = daily.substr(0, daily.size() - 7);
    TVKTDataFormat* format = FindDataFormat("MIVO Int");
    registerDatabase(format ? format->GetName() : "MIVO Int", location + "/", format);
  }
  Step();
  std::string shortFolder;
  if (CopyMetaStock) {
    const std::vector<std::string> parts = SplitAt(FormatOptions, ',');
    const std::string destination = WithSlash(MetaStockFolder);
    ProgressTitle_ = "MetaStock [" + WithoutLast(destination) + "]";
    ExtractArchive(destination, FindOnDrive(SourceFolder, MetaStockArchive(FormatOptions)).string());
    Step();
    if (parts.size() > 2 && SameText(parts[2], "SHORT")) shortFolder = destination;
    Step();
    if (TVKTDataFormat* meta = RegisterDatabases ? FindDataFormat("MetaStock") : nullptr)
      registerDatabase("MetaStock", WithoutLast(destination), meta);
  }
  Step();
  if (!shortFolder.empty()) ConvertToShortSymbols(shortFolder, *Cancel_);
  if (RegisterDatabases && settings) settings->SetDatabases(databases);
}

void TDataCopyProcessor::CopyData(bool& Cancel) {
  Cancel_ = &Cancel;
  // The run starts by letting the default database go; a window that finds
  // a security again while the files are unpacked (a timer runs between
  // files) reads half-copied folders, so it lets go once more at the end,
  // however the run ended, and finds the copied security afterwards.
  try {
    Run();
  } catch (const EAbort&) {
    TGlobalFunctions::ResetDefaultDatabase();
    throw;
  } catch (const std::exception& e) {
    TGlobalFunctions::ResetDefaultDatabase();
    ReportCopyError("Historical Data", e.what());
    throw EAbort("Operation aborted");
  }
  TGlobalFunctions::ResetDefaultDatabase();
}

void TDataCopyProcessor::CopyFundamentalDatabase(bool& Cancel) {
  Cancel_ = &Cancel;
  const fs::path folder = FundamentalFolder;
  fs::path partial;
  try {
    platform::TZipReader zip;
    zip.OpenFile(FindOnDrive(SourceFolder, "FundDB.zip"));
    zip.SetPassword(Password);
    int index = -1;
    for (int i = 0; i < zip.Count(); ++i) {
      const std::string name = Slashes(zip.Entries()[i].Name);
      if (SameText(name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1), "FundDB.db3")) {
        index = i;
        break;
      }
    }
    if (index < 0) return;
    if (OnPercent) OnPercent(0);
    Step();
    // Unpacked beside the old file under another name; the old one is
    // replaced only when the new one is whole.
    fs::create_directories(folder);
    partial = folder / "FundDB.db3.partial";
    {
      const std::string bytes = zip.ExtractToMemory(index);
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) throw Exception("Could not write " + partial.string());
    }
    if (OnPercent) OnPercent(100);
    Step();
    fs::rename(partial, folder / "FundDB.db3");
  } catch (const EAbort&) {
    std::error_code ec;
    if (!partial.empty()) fs::remove(partial, ec);
    throw;
  } catch (const std::exception& e) {
    std::error_code ec;
    if (!partial.empty()) fs::remove(partial, ec);
    ReportCopyError("Fundamental Data", e.what());
    throw EAbort("Operation aborted");
  }
}

// --- setup ------------------------------------------------------------------------

void TDataCopySetup::LoadWizardDataFormats() {
  if (SourceDrive.empty()) throw Exception("Source drive letter not specified.");
  DataFormats.clear();
  std::ifstream in(FindOnDrive(SourceDrive, "Data/WizardDataFormats.txt"), std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    DataFormats.push_back(line);
  }
}

std::string TDataCopySetup::FormatOptionsOf(const std::string& Package) const {
  for (const std::string& line : DataFormats) {
    const auto eq = line.find('=');
    if (eq == std::string::npos || line.substr(0, eq) != Package) continue;
    const std::vector<std::string> parts = SplitAt(line.substr(eq + 1), ';');
    return parts.size() > 1 ? parts[1] : std::string();
  }
  return {};
}

TDataCopyProcessor TDataCopySetup::MakeProcessor() {
  TDataCopyProcessor p;
  p.SourceFolder = FindOnDrive(SourceDrive, "Data").string();
  p.Password = Password;
  p.CountryOfMivoCode = CountryOfMivoCode;
  p.OnProgress = [this](const std::string& title, const std::string& file, int total, int number) {
    if (OnProgress) OnProgress(title, file, Cancelled, total, number);
  };
  p.OnPercent = [this](int percent) {
    if (OnPercent) OnPercent(percent, Cancelled);
  };
  return p;
}

void TDataCopySetup::CopyHistoricalData() {
  Cancelled = false;
  LoadWizardDataFormats();
  TDataCopyProcessor p = MakeProcessor();
  int count = 0;
  for (const std::string& i : Instruments.Items())
    if (i != "Fundamental") {
      p.Instruments.Add(i);
      ++count;
    }
  for (const std::string& m : Markets.Items()) p.Markets.Add(m);
  p.MivoDatabaseFolder = MivoDatabaseFolder;
  p.CopyMivoInt = count > 0 && CopyMivoInt;
  p.CopyMetaStock = CopyMetaStock;
  if (CopyMetaStock) {
    p.MetaStockFolder = MetaStockFolder;
    p.FormatOptions = FormatOptionsOf(ChartingPackage);
  }
  p.RegisterDatabases = true;
  p.CopyData(Cancelled);
}

void TDataCopySetup::CopyFundamentalData() {
  Cancelled = false;
  TDataCopyProcessor p = MakeProcessor();
  p.FundamentalFolder = FundamentalFolder;
  p.CopyFundamentalDatabase(Cancelled);
}

}  // namespace mivo
