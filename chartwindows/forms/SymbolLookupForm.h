#pragma once
// "Symbol Lookup": a small dialog around one symbol entry frame. It gives one
// validated security, or tells its caller that the user asked for the symbol
// search instead (the result kSymbolLookupSearch).
#include <QDialog>

#include <string>

#include "core/SymbolListUnit.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QPushButton;

namespace mivo {

class TFrameSymbolLookup;

inline constexpr int kSymbolLookupSearch = 8;

// Its symbol provider gives the chosen security to callers that open it by class name.
class TfrmSymbolLookup : public QDialog, public ISymbolProvider {
public:
  explicit TfrmSymbolLookup(QWidget* Parent = nullptr);

  // One field each of the frame's current choice.
  virtual std::string GetDescription() const;
  virtual std::string GetExchange() const;
  virtual std::int32_t GetOccurrence() const;
  virtual std::string GetSymbol() const;
  virtual TSymbolRec GetSymbolRec() const;
  bool GetCurrentSymbol(TSymbolRec& Symbol) override;

  TFrameSymbolLookup* Frame() const { return FrameSymbolLookup1_; }
  // Callers that open the search themselves hide the button.
  void SetSearchVisible(bool Visible);

  void setVisible(bool Visible) override;

private:
  TFrameSymbolLookup* FrameSymbolLookup1_;
  QPushButton* btnSearch_;
  QPushButton* btnOK_;
};

// Puts the symbol dialogs in the table of dialogs the main frame's commands
// open by class name.
void RegisterSymbolLookupDialogs();

}  // namespace mivo
