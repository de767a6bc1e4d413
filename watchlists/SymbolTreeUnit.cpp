#include "watchlists/SymbolTreeUnit.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/ChartPageUnit.h"
#include "core/ObjectFilers.h"
#include "database/MainDataModule.h"
#include "database/SymbolsDatabaseUnit.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "watchlists/UserFileCatalogue.h"
#include "watchlists/WatchListUnit.h"

namespace mivo {

namespace {
constexpr const char* kQuotePages = "Quote Pages";
constexpr const char* kChartPages = "Chart Pages";
// The first bytes of a page file, so that another file is not read as one.
constexpr const char* kPageFileSignature = "MIVOST1";

void DropLast(const std::string& Name) {
  TSymbolTreeFolderCache& cache = SymbolTreeFolderCache();
  for (auto it = cache.rbegin(); it != cache.rend(); ++it)
    if (it->first == Name) {
      cache.erase(std::next(it).base());
      return;
    }
}

void WriteNodes(TFilerWriter& W, const std::vector<TSymbolTreeNode>& Nodes) {
  W.WriteListBegin();
  for (const TSymbolTreeNode& n : Nodes) {
    W.WriteString(n.Caption);
    W.WriteInteger(n.ImageIndex);
    TSymbolTreeFunctions::WriteNodeData(W, n.Data.get());
    WriteNodes(W, n.Children);
  }
  W.WriteListEnd();
}

std::vector<TSymbolTreeNode> ReadNodes(TFilerReader& R, int Depth) {
  if (Depth > 64) throw EReadError("Stream read error");
  std::vector<TSymbolTreeNode> nodes;
  R.ReadListBegin();
  while (!R.EndOfList()) {
    TSymbolTreeNode n;
    n.Caption = R.ReadString();
    n.ImageIndex = R.ReadInteger();
    n.Data = TSymbolTreeFunctions::ReadNodeData(R);
    n.Children = ReadNodes(R, Depth + 1);
    nodes.push_back(std::move(n));
  }
  R.ReadListEnd();
  return nodes;
}
}  // namespace

TSymbolTreeFolderCache& SymbolTreeFolderCache() {
  static TSymbolTreeFolderCache cache;
  return cache;
}

std::vector<TSymbolTreeNode> TSymbolTreeFunctions::FillQuotePagesTree(int DisplayMode) {
  std::vector<TSymbolTreeNode> tree;
  TFileDescList* lists = UserFileCatalogue(2);
  if (!lists) return tree;
  if (lists->Count() == 0) lists->Refresh();  // not read yet
  for (int i = 0; i < lists->Count(); ++i) {
    const TFileDesc* list = lists->GetItem(i);
    std::filesystem::path file(list->Filename);
    if (!file.has_parent_path()) file = MainProgramFolder() / file;
    TSymbolTreeNode node;
    node.Caption = list->Name;
    node.ImageIndex = 0;
    TSymbolList symbols;
    TWatchListFunctions::LoadSymbolList(symbols, file.string());
    for (int s = 0; s < symbols.Count(); ++s) {
      TSymbolRec rec = symbols.GetItem(s)->GetSymbolRec();
      if (!SymbolsDatabase || !SymbolsDatabase->CompleteSymbolRec(rec)) continue;  // unknown symbols stay out
      TSymbolTreeNode child;
      child.Caption = DisplayMode == 0   ? rec.Description
                      : DisplayMode == 1 ? rec.Symbol
                                         : rec.Symbol + " - " + rec.Description;
      TTreeData tree;
      if (SymbolsDatabase->GetSymbolTreeData(rec, tree)) child.ImageIndex = tree.ImageIndex;
      child.Data = std::make_shared<TInstrumentData>();
      child.Data->IsSymbol = true;
      child.Data->Symbol = rec;
      child.Data->Instrument = rec.Instrument;
      node.Children.push_back(std::move(child));
    }
    std::stable_sort(node.Children.begin(), node.Children.end(),
                     [](const TSymbolTreeNode& a, const TSymbolTreeNode& b) { return a.Caption < b.Caption; });
    tree.push_back(std::move(node));
  }
  return tree;
}

std::vector<TSymbolTreeNode> TSymbolTreeFunctions::FillChartPagesTree() {
  std::vector<TSymbolTreeNode> tree;
  TChartItemList pages;
  CollectChartFiles(pages, "*.mcp", (MainProgramFolder() / kChartPages).string(), true, true,
                    MainProgramFolder().string());
  pages.Sort(CompareChartItemsFolderFirst);
  // "\a\b" -> the path of child positions down to that folder node.
  std::map<std::string, std::vector<std::size_t>> folders;
  auto at = [&](const std::vector<std::size_t>& path) -> std::vector<TSymbolTreeNode>& {
    std::vector<TSymbolTreeNode>* level = &tree;
    for (std::size_t i : path) level = &(*level)[i].Children;
    return *level;
  };
  for (int i = 0; i < pages.Count(); ++i) {
    const TChartItem* page = pages.GetItem(i);
    std::string key;
    std::vector<std::size_t> path;
    for (const std::string& f : page->Folders) {
      key += "\\" + f;
      auto it = folders.find(key);
      if (it == folders.end()) {
        std::vector<TSymbolTreeNode>& level = at(path);
        level.push_back(TSymbolTreeNode{f, 0, nullptr, {}});
        std::vector<std::size_t> made = path;
        made.push_back(level.size() - 1);
        it = folders.emplace(key, made).first;
      }
      path = it->second;
    }
    TSymbolTreeNode node{page->Name, 1, std::make_shared<TInstrumentData>(), {}};
    node.Data->IsChartPage = true;
    node.Data->PageName = page->Name;
    node.Data->PageFile = page->FileName;
    node.Data->Symbol.Symbol = page->Symbol;
    node.Data->Symbol.Exchange = page->Exchange;
    node.Data->Symbol.Occurrence = page->Occurrence;
    at(path).push_back(std::move(node));
  }
  return tree;
}

std::filesystem::path TSymbolTreeFunctions::PageFolder() { return GlobalProperties()->SymbolsFolder; }

void TSymbolTreeFunctions::ClearSymbolTreeCache() {
  SymbolTreeFolderCache().clear();
  const std::filesystem::path folder = PageFolder();
  if (folder.empty()) return;
  std::error_code ec;
  std::vector<std::filesystem::path> doomed;
  for (auto e = std::filesystem::directory_iterator(folder, ec); !ec && e != std::filesystem::directory_iterator();
       e.increment(ec)) {
    const std::string name = e->path().filename().string();
    if (e->is_regular_file(ec) && name.size() >= 7 && SameText(name.substr(0, 3), "st_") &&
        SameText(name.substr(name.size() - 4), ".dat"))
      doomed.push_back(e->path());
  }
  for (const auto& p : doomed) std::filesystem::remove(p, ec);
}

void TSymbolTreeFunctions::ClearChartPagesTreeCache() { DropLast(kChartPages); }
void TSymbolTreeFunctions::ClearQuotePagesTreeCache() { DropLast(kQuotePages); }

void TSymbolTreeFunctions::WriteNodeData(TFilerWriter& W, const TInstrumentData* D) {
  W.WriteBoolean(D != nullptr);
  if (!D) return;
  W.WriteString(D->Text1);
  W.WriteString(D->InstrumentGroup);
  W.WriteInteger(D->Number1);
  W.WriteString(D->Text2);
  W.WriteString(D->Text3);
  W.WriteString(D->Text4);
  W.WriteBoolean(D->IsSymbol);
  W.WriteString(D->Symbol.Symbol);
  W.WriteString(D->Symbol.Exchange);
  W.WriteInteger(D->Symbol.Occurrence);
  W.WriteBoolean(D->IsChartPage);
  W.WriteString(D->PageName);
  W.WriteString(D->PageFile);
}

std::shared_ptr<TInstrumentData> TSymbolTreeFunctions::ReadNodeData(TFilerReader& R) {
  if (!R.ReadBoolean()) return nullptr;
  auto d = std::make_shared<TInstrumentData>();
  d->Text1 = R.ReadString();
  d->InstrumentGroup = R.ReadString();
  d->Number1 = R.ReadInteger();
  d->Text2 = R.ReadString();
  d->Text3 = R.ReadString();
  d->Text4 = R.ReadString();
  d->IsSymbol = R.ReadBoolean();
  d->Symbol.Symbol = R.ReadString();
  d->Symbol.Exchange = R.ReadString();
  d->Symbol.Occurrence = R.ReadInteger();
  d->IsChartPage = R.ReadBoolean();
  d->PageName = R.ReadString();
  d->PageFile = R.ReadString();
  return d;
}

void TSymbolTreeFunctions::SavePageFile(const std::filesystem::path& File, const std::vector<TSymbolTreeNode>& Nodes) {
  TMemoryStream stream;
  {
    TFilerWriter w(stream);
    w.Write(kPageFileSignature, 7);
    WriteNodes(w, Nodes);
    w.Flush();
  }
  std::ofstream out(File, std::ios::binary | std::ios::trunc);
  out.write(stream.Bytes().data(), static_cast<std::streamsize>(stream.Bytes().size()));
  if (!out) throw EWriteError("Stream write error");
}

std::vector<TSymbolTreeNode> TSymbolTreeFunctions::LoadPageFile(const std::filesystem::path& File) {
  std::ifstream in(File, std::ios::binary);
  if (!in) throw EReadError("Stream read error");
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string data = bytes.str();
  if (data.compare(0, 7, kPageFileSignature) != 0) throw EReadError("Stream read error");
  TFilerReader r(data.data() + 7, data.size() - 7);
  return ReadNodes(r, 0);
}

}  // namespace mivo
