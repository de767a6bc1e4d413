#pragma once
// The symbol navigation panel: one group per instrument kind, each a tree of
// markets and branches whose securities load only when a branch is opened.
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QToolBox;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace mivo {

// The SYMBOLS filters; instrument and exchange texts are quoted by the engine
// so that no downloaded code can change what the filter selects.
std::string NavInstrumentFilter(const std::string& Instrument, const std::string& TodayYmd);
std::string NavBranchFilter(const std::string& Instrument, const std::string& Exchange, const std::string& TodayYmd);

struct TNavSymbol {
  std::string Instrument, Exchange, Symbol, Description;
  int Occurrence = 1;
  bool operator==(const TNavSymbol&) const = default;
};

// The rows of the SYMBOLS table in Folder that a filter selects; none when
// the table cannot be opened.
std::vector<TNavSymbol> QueryNavSymbols(const std::filesystem::path& Folder, const std::string& Filter);

class TFrameNav : public QWidget {
public:
  explicit TFrameNav(QWidget* Parent = nullptr);

  // Where SYMBOLS is read, the instrument groups (name, group caption),
  // exchange code -> market, the display (0 description, 1 symbol, 2 both)
  // and today as yyyymmdd.
  void Initialise(const std::filesystem::path& Folder, const std::vector<std::pair<std::string, std::string>>& Instruments,
                  const std::map<std::string, std::string>& Markets, int Display, const std::string& TodayYmd);

  bool LocateSymbol(const TNavSymbol& Symbol);
  const TNavSymbol* SelectNextSecurity();
  const TNavSymbol* SelectPreviousSecurity();
  void SetSearchCaption(const QString& Text);

  QToolBox* Bar() const { return htbTree_; }
  QTreeWidget* GroupTree(int Index) const;
  bool GroupLoaded(int Index) const;
  void EnsureGroupLoaded(int Index);

  // kind 0 double-click, 1 Enter, 2 next, 3 previous.
  std::function<void(QTreeWidget*, const TNavSymbol&, int)> OnSelect;
  TNavSymbol SelectedSymbol;

private:
  struct GroupInfo {
    std::string Instrument;
    QTreeWidget* Tree = nullptr;
    bool Loaded = false;
  };
  void FillGroup(GroupInfo& G);
  void LoadBranch(QTreeWidgetItem* Branch);
  const TNavSymbol* Step(int Delta);
  std::string DisplayText(const TNavSymbol& S) const;

  QToolBox* htbTree_;
  QPushButton* btnSearchSymbolTree_;
  std::vector<GroupInfo> Groups_;
  std::filesystem::path Folder_;
  std::map<std::string, std::string> Markets_;
  int Display_ = 2;
  std::string Today_;
  // instrument_exchange -> branch node; _symbol_exchange_occurrence_ -> security node.
  std::map<std::string, QTreeWidgetItem*> Branches_;
  std::map<QTreeWidgetItem*, TNavSymbol> Securities_;
};

}  // namespace mivo
