#pragma once
// The option selection dialog: an underlying's chain as a calls list and a
// puts list; OK answers the focused option. OK is refused with a beep while
// nothing is selected.
#include <QDialog>

#include <functional>
#include <string>

#include "core/SymbolListUnit.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TOptionBase;
class TUnderlyingAssetBase;

class TfrmOptionSelection : public QDialog {
  Q_OBJECT
public:
  static constexpr int kHelpContext = 14231;
  static std::function<void(int Context)> ShowHelp;
  // The underlying of a symbol; the options registry unless replaced.
  static std::function<TUnderlyingAssetBase*(const TSymbolRec& Underlying)> FindUnderlying;

  explicit TfrmOptionSelection(QWidget* Owner = nullptr);

  // Kind 0 calls and puts, 1 calls, 2 puts; the option of that symbol starts
  // focused.
  void Initialise(int Kind, const TSymbolRec& Option, const TSymbolRec& Underlying);
  // The option chosen when the dialog closed with OK; nil otherwise.
  TOptionBase* SelectedOption() const { return selected_; }
  // Reloads the lists from the underlying, keeping the focused option.
  void Reload();

protected:
  void showEvent(QShowEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  void Fill(QTreeWidget* List, bool Calls, const std::string& Preselect);
  TOptionBase* Focused() const;
  void Ok();

  TUnderlyingAssetBase* underlying_ = nullptr;
  TOptionBase* selected_ = nullptr;
  int kind_ = 0;
  QLabel* lblUnderlying_ = nullptr;
  QTreeWidget* vstCalls_ = nullptr;
  QTreeWidget* vstPuts_ = nullptr;
  QTreeWidget* last_ = nullptr;
  QPushButton* btnOk_ = nullptr;
};

// Shows the dialog modally; the chosen option's record after OK.
bool RunOptionSelection(int Kind, const TSymbolRec& Option, const TSymbolRec& Underlying, TSymbolRec& Chosen);
// Installs the dialog as the fair value calculator's option selection.
void InstallOptionSelectionDialog();

}  // namespace mivo
