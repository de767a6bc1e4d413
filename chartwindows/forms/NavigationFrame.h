#pragma once
// The symbol navigation panel: one group per instrument kind, each a tree of
// markets and classification levels whose securities load only when a
// branch is opened, plus the groups of the quote pages and chart pages.
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/SymbolListUnit.h"
#include "database/SymbolsClassificationTypes.h"

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace mivo {

class TMIVOTreeBar;

// The SYMBOLS filters; instrument and exchange texts are quoted by the engine
// so that no downloaded code can change what the filter selects.
std::string NavInstrumentFilter(const std::string& Instrument, const std::string& TodayYmd);
std::string NavBranchFilter(const std::string& Instrument, const std::string& Exchange, const std::string& TodayYmd);

// The data of a security node, or of a chart page node (IsChartPage, with
// the page's name, file and the security it shows).
struct TNavSymbol {
  std::string Instrument, Exchange, Symbol, Description;
  int Occurrence = 1;
  bool IsChartPage = false;
  std::string PageName, PageFile;
  bool operator==(const TNavSymbol&) const = default;
  TSymbolRec SymbolRec() const;
};

// A row of a page group as the watch lists build it: its caption, the
// security or chart page it stands for (none for list and folder rows), and
// its rows below.
struct TNavPageNode {
  std::string Caption;
  bool HasData = false;
  TNavSymbol Data;
  std::vector<TNavPageNode> Children;
};
// The page groups' sources once the watch lists are there; the frame's own
// reading of the folders while they are not.
struct TNavigationHooks {
  std::function<std::vector<TNavPageNode>(int DisplayMode)> QuotePages;
  std::function<std::vector<TNavPageNode>()> ChartPages;
};
TNavigationHooks& NavigationHooks();

// The rows of the SYMBOLS table in Folder that a filter selects; none when
// the table cannot be opened.
std::vector<TNavSymbol> QueryNavSymbols(const std::filesystem::path& Folder, const std::string& Filter);
// The same over the symbols database's own table.
std::vector<TNavSymbol> QueryNavSymbols(const std::string& Filter);

// What the frame knows of one exchange.
struct TExchangeMarketHolder {
  std::string Market;
  std::string ExchangeCode;
  std::string ClassificationType;
};

class TFrameNav : public QWidget {
public:
  explicit TFrameNav(QWidget* Parent = nullptr);

  // From the program's own stores: one group per instrument kind listed in
  // the navigation-bar settings, the markets and classification types of the
  // exchange table, the downloaded classifications; Option 1 adds the groups
  // "Quote Pages" and "Chart Pages".
  void Initialise(int Option);
  // Over the SYMBOLS table in Folder with the instrument groups given (name,
  // group caption), exchange code -> market, the display (0 description,
  // 1 symbol, 2 both) and today as yyyymmdd; no classifications, no pages.
  void Initialise(const std::filesystem::path& Folder, const std::vector<std::pair<std::string, std::string>>& Instruments,
                  const std::map<std::string, std::string>& Markets, int Display, const std::string& TodayYmd);
  void Finalise();

  bool LocateSymbol(const TNavSymbol& Symbol);
  bool LocateSymbol(const TSymbolRec& Symbol);
  const TNavSymbol* SelectNextSecurity();
  const TNavSymbol* SelectPreviousSecurity();
  void SetSearchCaption(const QString& Text);
  void EnsureFirstGroupLoaded();
  // What the search button does with the security the symbol search gave:
  // the instrument trees first, then the page groups; tells the user when it
  // is in none of them.
  bool SearchSymbolTree(const TSymbolRec& Symbol);
  // The classification type of an exchange; "ICB" for one the frame does not know.
  std::string ExchangeClassificationType(const std::string& Code) const;

  // The group bar: one group per instrument kind and page list.
  TMIVOTreeBar* Bar() const { return htbTree_; }
  int GroupCount() const { return static_cast<int>(Groups_.size()); }
  // The open group (from 0; -1 without groups) and a group's caption.
  int CurrentGroup() const;
  std::string GroupCaption(int Index) const;
  QTreeWidget* GroupTree(int Index) const;
  bool GroupLoaded(int Index) const;
  void EnsureGroupLoaded(int Index);
  // The data of a security or page node; nullptr for other nodes.
  const TNavSymbol* NodeData(QTreeWidgetItem* Node) const;

  // kind 0 double-click, 1 Enter, 2 next, 3 previous.
  std::function<void(QTreeWidget*, const TNavSymbol&, int)> OnSelect;
  std::function<void(QTreeWidget*, const TNavSymbol&)> OnNodeChange;
  std::function<void(QTreeWidget*, QChar)> OnKeyPress;  // keys other than Enter
  TNavSymbol SelectedSymbol;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  struct GroupInfo {
    std::string Caption;
    std::string Instrument;  // empty for a page group
    QTreeWidget* Tree = nullptr;
    bool Loaded = false;
  };
  struct BranchInfo {
    std::string Instrument;
    std::vector<std::string> Exchanges;
    std::int32_t ClassificationId = -1;
  };
  void AddGroup(const std::string& Caption, const std::string& Instrument);
  void FillGroup(GroupInfo& G);
  void BuildInstrumentTree(GroupInfo& G);
  void FillQuotePages(QTreeWidget* Tree);
  void FillChartPages(QTreeWidget* Tree);
  void AddPageNodes(QTreeWidget* Tree, QTreeWidgetItem* Parent, const std::vector<TNavPageNode>& Nodes);
  void LoadBranch(QTreeWidgetItem* Branch);
  void SelectNode(QTreeWidget* Tree, int Kind);
  void ShowNode(int Group, QTreeWidgetItem* Node);
  void LoadExchangeMarkets();
  // The classification number of a security (-1 without one) and its levels
  // from the top one down.
  std::int32_t Classify(const TNavSymbol& S, const std::string& Type, std::vector<std::string>* Levels) const;
  std::string TypeOf(const TNavSymbol& S) const;
  const TNavSymbol* Step(int Delta);
  std::string DisplayText(const TNavSymbol& S) const;

  TMIVOTreeBar* htbTree_;
  void ShowGroup(int Index);
  QWidget* pnlButtons_;
  QPushButton* btnSearchSymbolTree_;
  std::vector<GroupInfo> Groups_;
  std::function<std::vector<TNavSymbol>(const std::string& Filter)> Query_;
  int Display_ = 2;
  std::string Today_;
  std::map<std::string, TExchangeMarketHolder> ExchangesHash_;
  TSymbolClassificationList Classifications_;
  TDownloadedClassificationList ClassCodes_;
  // branch and security keys -> node
  std::map<std::string, QTreeWidgetItem*> Branches_;
  std::map<QTreeWidgetItem*, BranchInfo> BranchData_;
  std::map<QTreeWidgetItem*, TNavSymbol> Securities_;
};

}  // namespace mivo
