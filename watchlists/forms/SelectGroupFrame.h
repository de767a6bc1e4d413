#pragma once
// A frame to pick groups of securities (instrument, country, exchange) from
// the program's scannable combinations: the available tree, and either a
// selection tree with add, remove and clear buttons or, in check mode, check
// boxes on the available tree. It keeps the update dates per group and
// writes the request rows for the symbol service.
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "database/SymbolsClassificationTypes.h"
#include "watchlists/UpdateDates.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TFrameSelectGroup : public QWidget {
  Q_OBJECT
public:
  explicit TFrameSelectGroup(QWidget* Parent = nullptr);

  // Lines: the combinations offered; the program's scannable combinations when none are given.
  void Setup(std::uint8_t Mask, bool HasSelection, bool SelectLocalCountry, bool CheckMode,
             const std::vector<std::string>* Lines = nullptr);
  void SetAvailableCaption(const std::string& Text);
  void SetSelectionCaption(const std::string& Text);
  // "\"a\",\"b\"," from the top of the available tree down to its focused row.
  std::string GetFocusedPath() const;
  void SelectPath(const std::string& CommaText);
  std::vector<TClassificationNode*> GetSelectionNodes() const;
  std::vector<std::string> GetChosenInstruments() const;
  void AddNodes(const std::vector<TClassificationNode*>& Nodes);
  void SetUpdateDates(std::int32_t Date);
  void SetClassificationUpdateDates(std::int32_t Date);
  void BuildRequestRows(std::string& Text) const;
  std::string BuildSearchRow(const std::string& S, int St, int Sb) const;
  void AddFocused();
  void RemoveFocused();
  void ClearSelection();
  void RefreshTrees();

  std::uint8_t Mask = 0;
  bool CheckMode = false;
  bool HasSelection = false;
  bool SelectLocalCountry = false;
  bool IncludeClassifications = false;
  // A row of the available tree was ticked or unticked (its text).
  std::function<void(const std::string& Text, bool Checked)> OnNodeChecked;
  TScanableInstrumentList AllGroups;
  std::unique_ptr<TScanableInstrumentList> Selection;
  TUpdateDateList UpdateDates;
  // The selection tree's row colours by level: silver lightened 0 to 120 per cent.
  static constexpr std::size_t kLevels = 7;
  const std::array<TColor, kLevels> LevelColours = LevelColoursFor();

  QTreeWidget* vstClassifications = nullptr;
  QWidget* pnlButtons = nullptr;
  QPushButton *btnAdd = nullptr, *btnRemove = nullptr, *btnClear = nullptr;
  QTreeWidget* vstSelection = nullptr;

private:
  static std::array<TColor, kLevels> LevelColoursFor();
  void FillTree(QTreeWidget* Tree, const TScanableInstrumentList& List, bool Checks);
  std::vector<std::string> FocusedItems() const;
  std::vector<TClassificationNode*> ChosenLeaves() const;
  bool Filling_ = false;
};

}  // namespace mivo
