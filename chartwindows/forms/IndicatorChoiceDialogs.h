#pragma once
// Picking indicator and HiLite kinds from the registries: the palette's list
// configuration, and adding one indicator or HiLite to a chart.
#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SymbolListUnit.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QLineEdit;

namespace mivo {

class TFrameSymbolLookup;
class TSeries;
class TSeriesAgent;

// A name with the object it carries (the palette's entry or a registry agent).
struct TIndicatorEntry {
  std::string Name;
  void* Object = nullptr;
  bool operator==(const TIndicatorEntry&) const = default;
};
using TIndicatorEntryList = std::vector<TIndicatorEntry>;

class TfrmConfigureIndicatorList : public QDialog {
public:
  explicit TfrmConfigureIndicatorList(QWidget* Parent = nullptr);
  // Assigning updates the dialog; after OK they hold the user's order.
  void SetTopIndicators(const TIndicatorEntryList& List);
  void SetBottomIndicators(const TIndicatorEntryList& List);
  const TIndicatorEntryList& TopIndicators() const { return Top_; }
  const TIndicatorEntryList& BottomIndicators() const { return Bottom_; }

private:
  struct Group {
    QListWidget* Available;
    QListWidget* Current;
    QPushButton *AddOne, *AddAll, *RemoveOne, *RemoveAll, *Up, *Down;
    bool Top;
  };
  void BuildGroup(Group& G, const char* Prefix, const char* Caption, bool Top, QWidget* Box);
  void Apply(Group& G, const TIndicatorEntryList& List);
  void UpdateButtons(Group& G);
  void MoveSelected(QListWidget* From, QListWidget* To, Group& G);
  void MoveAll(QListWidget* From, QListWidget* To, Group& G);
  void MoveItem(Group& G, int Delta);
  void Reset();
  void OK();
  Group TopGroup_{}, BottomGroup_{};
  TIndicatorEntryList Top_, Bottom_;
};

class TfrmAddIndicator : public QDialog {
public:
  explicit TfrmAddIndicator(QWidget* Parent = nullptr);
  bool AllowNewPane = false;
  // After OK: the created indicator, owned by the caller once taken.
  std::unique_ptr<TSeries> NewIndicator;

private:
  void OK();
  QListWidget* lstTopIndicators_;
  QListWidget* lstBottomIndicators_;
};

class TfrmAddHilite : public QDialog {
public:
  explicit TfrmAddHilite(QWidget* Parent = nullptr);
  std::unique_ptr<TSeries> NewHiLite;

private:
  void OK();
  QListWidget* lstHilites_;
};

// Picks one indicator kind and a security for a panel showing that indicator alone.
class TfrmFrameIndicator : public QDialog {
public:
  explicit TfrmFrameIndicator(QWidget* Parent = nullptr);
  // After OK: the security of the lookup frame (also added to the recent
  // symbols) and the chosen kind's agent. OK stays disabled until the frame
  // names a listed security.
  TSymbolRec ChosenSymbol;
  TSeriesAgent* ChosenAgent = nullptr;

private:
  void SymbolLookupChanged(bool Valid, const TSymbolRec& Rec);
  void Search();
  void OK();
  QListWidget* lstIndicators_;
  TFrameSymbolLookup* FrameSymbolLookup1_;
  QPushButton* btnOK_;
};

}  // namespace mivo
