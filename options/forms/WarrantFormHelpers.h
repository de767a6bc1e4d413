#pragma once
// What the warrant and fair value windows build alike: tool buttons,
// labelled edits and date pickers, the date conversions of the pickers, a
// panel that reports its resizing and the two quote bars.
#include <QFrame>

#include <filesystem>
#include <functional>
#include <string>

#include "base/DateTime.h"

class QAction;
class QDateTimeEdit;
class QTableWidget;
class QGridLayout;
class QLineEdit;
class QToolBar;
class QVBoxLayout;
class QToolButton;

namespace mivo {

class TDatabar;
class TFrameSymbolLookup;
struct TSymbolRec;
class TDividendList;
class TOptionBase;
class TUnderlyingAssetBase;
struct TSymbolRec;

// Where lib/ holds the pricing libraries these windows load (Caddrel,
// Pricora); the program folder when empty.
std::filesystem::path& PricingLibraryFolder();

QToolButton* AddToolButton(QToolBar* Bar, const char* Name, const char* Caption, std::function<void()> Action,
                           bool Checkable = false);
QLineEdit* AddLabelledEdit(QGridLayout* Grid, int Row, const char* Caption, const char* Name, const char* Text);
QDateTimeEdit* AddLabelledDate(QGridLayout* Grid, int Row, const char* Caption, const char* Name);
// The picker's date and time as a date-time, and back.
TDateTime FromPicker(const QDateTimeEdit* Picker);
void ToPicker(QDateTimeEdit* Picker, TDateTime Value);
// The platform's conversions: EConvertError for a text that is no number.
double ReadFloat(const QLineEdit* Edit);
std::int32_t ReadInteger(const QLineEdit* Edit);

// Symbol, data date, open, high, low, last and volume of the underlying's
// first entry; cleared without an underlying.
void ShowUnderlyingBar(TDatabar& Bar, const TUnderlyingAssetBase* Underlying, const TSymbolRec& Symbol);
// The option's or warrant's code, quote date, open, high, low, last, bid,
// ask and volume.
void ShowOptionBar(TDatabar& Bar, const TOptionBase& Option);

// The two quote bars above a calculator (date only, hidden until a
// contract is loaded); the contract's also shows bid, ask and open interest.
// The tool bar's symbol lookup for options and warrants; Chosen runs for a
// symbol that was found.
TFrameSymbolLookup* AddOptionLookup(QToolBar* Bar, std::function<void(const TSymbolRec&)> Chosen);
// The lookup also takes the underlyings options and warrants are written on
// (a stock, an index, a futures root): a calculator shows such a choice as its
// underlying, its market price the last close, and "Select" offers its chain.
bool IsUnderlyingChoice(const TSymbolRec& Symbol);
void AddContractBars(QWidget* Parent, QVBoxLayout* Layout, TDatabar*& Underlying, const char* UnderlyingName,
                     TDatabar*& Contract, const char* ContractName);
// Warrants other than trading warrants are refused with their kind's
// message ("Instalment Warrants are not yet supported." ...); true when refused.
bool RefuseUnsupportedWarrant(std::uint8_t Kind);

// Enter in the edit runs the action and goes no further.
void OnEnterKey(QLineEdit* Edit, std::function<void()> Action);

// The dividend grid ("Ex Date", "Amount") with its add (Insert), edit (F2)
// and delete (Delete) actions in its popup, named as given.
struct TDividendGrid {
  QTableWidget* Grid;
  QAction* Add;
  QAction* Edit;
  QAction* Delete;
};
TDividendGrid MakeDividendGrid(QWidget* Parent, const char* GridName, const char* AddName, const char* EditName,
                               const char* DeleteName);
// One row per dividend with ex-date not after EndDate, by ex-day: "d mmm
// yyyy" and "$0.00##", the list position in the first cell's user data.
void FillDividendRows(QTableWidget* Grid, const TDividendList& Dividends, TDateTime EndDate);

class TResizePanel : public QFrame {
public:
  using QFrame::QFrame;
  std::function<void(int OldWidth, int OldHeight)> OnResize;

protected:
  void resizeEvent(QResizeEvent* Event) override;
};

}  // namespace mivo
