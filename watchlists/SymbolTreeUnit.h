#pragma once
// The symbol tree's page groups: the "Quote Pages" tree (one node per quote
// list of the catalogue, its known symbols below it) and the "Chart Pages"
// tree (folder nodes, the saved chart pages in them); the node data a tree
// keeps in its page file ("st_*.dat" in the symbols folder); and the
// program-wide cache of built trees with the operations that drop entries.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/SymbolListUnit.h"

namespace mivo {

class TFilerReader;
class TFilerWriter;

// The data of one node.
struct TInstrumentData {
  std::string Text1;
  std::string InstrumentGroup;  // plural name of the instrument kind
  std::string Instrument;
  std::int32_t Number1 = 0;
  std::string Text2, Text3, Text4;
  bool IsSymbol = false;
  TSymbolRec Symbol;
  bool IsChartPage = false;
  std::string PageName, PageFile;
  std::int32_t Number2 = 0;
  std::string ExchangeCode;
};

// One node of a built tree.
struct TSymbolTreeNode {
  std::string Caption;
  std::int32_t ImageIndex = -1;
  std::shared_ptr<TInstrumentData> Data;  // none for folder and list nodes
  std::vector<TSymbolTreeNode> Children;
};

// What the cache keeps for a group.
class TSymbolTreeCacheObject {
public:
  virtual ~TSymbolTreeCacheObject() = default;
};
using TSymbolTreeFolderCache = std::vector<std::pair<std::string, std::unique_ptr<TSymbolTreeCacheObject>>>;
// The one cache of the run.
TSymbolTreeFolderCache& SymbolTreeFolderCache();

class TSymbolTreeFunctions {
public:
  // The quote lists of the shared catalogue in its order, each with the
  // symbols the symbols database knows, sorted by caption: 0 the
  // description, 1 the code, 2 code " - " description.
  static std::vector<TSymbolTreeNode> FillQuotePagesTree(int DisplayMode);
  // The chart pages below "Chart Pages" beside the program, under one node
  // per folder level (image 0), each page a node of image 1.
  static std::vector<TSymbolTreeNode> FillChartPagesTree();
  // Drops every cached tree and deletes the page files "st_*.dat" of the
  // symbols folder (its sub-folders left alone).
  static void ClearSymbolTreeCache();
  // Drop the last cached entry of that name; nothing when there is none.
  static void ClearChartPagesTreeCache();
  static void ClearQuotePagesTreeCache();

  // A node's data in the object filer's value tags: False without data,
  // else True and the fields in their stored order.
  static void WriteNodeData(TFilerWriter& Writer, const TInstrumentData* Data);
  static std::shared_ptr<TInstrumentData> ReadNodeData(TFilerReader& Reader);
  // A tree in a page file and back: per node its caption, image, data and
  // children. Reading a damaged file raises EReadError.
  static void SavePageFile(const std::filesystem::path& File, const std::vector<TSymbolTreeNode>& Nodes);
  static std::vector<TSymbolTreeNode> LoadPageFile(const std::filesystem::path& File);
  // The folder page files live in (the symbols folder).
  static std::filesystem::path PageFolder();
};

}  // namespace mivo
