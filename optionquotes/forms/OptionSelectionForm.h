#pragma once
// The option selection dialog: an underlying's chain in the option chain
// frame; OK answers the selected option. OK is refused with a beep while the
// frame loads or nothing is selected. While the frame's chain or quote
// request is outstanding the dialog listens to the main frame's broadcast.
#include <QDialog>

#include <functional>
#include <string>

#include "core/ObserverSubjectInterfaces.h"
#include "core/SymbolListUnit.h"

class QPushButton;

namespace mivo {

class TFrameOptionQuotes;
class TOptionBase;
class TUnderlyingAssetBase;

class TfrmOptionSelection : public QDialog, public IObserver {
  Q_OBJECT
public:
  static constexpr int kHelpContext = 14231;
  static std::function<void(int Context)> ShowHelp;
  // The underlying of a symbol; the options registry unless replaced.
  static std::function<TUnderlyingAssetBase*(const TSymbolRec& Underlying)> FindUnderlying;

  explicit TfrmOptionSelection(QWidget* Owner = nullptr);
  ~TfrmOptionSelection() override;

  // Kind 0 calls and puts, 1 calls, 2 puts; the option of that symbol starts
  // focused.
  void Initialise(int Kind, const TSymbolRec& Option, const TSymbolRec& Underlying);
  // The option chosen when the dialog closed with OK; nil otherwise.
  TOptionBase* SelectedOption() const { return selected_; }
  TFrameOptionQuotes* Frame() const { return frame_; }
  // The broadcasts of the chain and quote requests, while attached.
  void Update(std::int32_t Code, const std::string& Data) override;
  bool Attached() const { return attached_; }
  // Every notification goes on to these.
  TSimpleSubject Observers;

protected:
  void showEvent(QShowEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  void Ok();
  void Attach();
  void Detach();
  void ShowTitle();

  TFrameOptionQuotes* frame_ = nullptr;
  TOptionBase* selected_ = nullptr;
  bool attached_ = false;
  QPushButton* btnOk_ = nullptr;
};

// Shows the dialog modally; the chosen option's record after OK.
bool RunOptionSelection(int Kind, const TSymbolRec& Option, const TSymbolRec& Underlying, TSymbolRec& Chosen);
// Installs the dialog as the fair value calculator's option selection.
void InstallOptionSelectionDialog();

}  // namespace mivo
