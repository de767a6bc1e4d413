#pragma once
// The symbol and exchange entry frame that dialogs embed to name a security,
// and the symbol search dialog it (and its hosts) open to find one by name.
//
// The frame looks the typed code up in the symbols database, shows the
// security's description, completes partly typed codes from the recently used
// symbols and pages through them with the cursor keys.
#include <QDialog>
#include <QFrame>

#include <functional>
#include <string>

#include "core/SymbolListUnit.h"
#include "database/SymbolsDatabaseUnit.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QAction;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace mivo {

// "Symbol Search": searches the symbols database by market, instrument, code
// or description and gives the chosen security, or several in multiple choice.
class TfrmSymbolSearch : public QDialog {
public:
  explicit TfrmSymbolSearch(QWidget* Parent = nullptr);
  // Keeps the criteria for the next search dialog.
  ~TfrmSymbolSearch() override;

  // Several rows may be chosen; the choice then comes in ChosenList and the
  // ";"-joined texts.
  void SetMultiSelect(bool MultiSelect);
  bool MultiSelect() const { return MultiSelect_; }

  // Puts the text into the search box and searches at once, quietly.
  void PresetSearch(const std::string& Text);
  // Removes the instruments outside the set from the instrument box (bit 0
  // keeps them all).
  void SetInstrumentFilter(TInstrumentKinds Filter);
  // Runs the search with the criteria shown; true when anything was found.
  bool Search();
  // Shows the dialog modally; true when it closed with a chosen security.
  bool Execute();
  // Stands in for the modal loop when set (tests drive the dialog in it).
  static std::function<bool(TfrmSymbolSearch& Dialog)>& Runner();

  // When set, showing switches to an exact symbol search over all markets.
  bool ExactSymbolOnShow = false;

  // The choice, after OK: copies of the chosen entries, their codes,
  // exchanges and instruments (";" between entries), and in single choice the
  // entry's occurrence and record.
  TSymbolList ChosenList;
  std::string ChosenSymbols;
  std::string ChosenExchanges;
  std::string ChosenInstruments;
  std::int32_t ChosenOccurrence = 0;
  TSymbolRec ChosenSymbolRec;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void OK();
  void ShowResults();
  void LoadSettings();
  void SaveSettings() const;
  void ViewInformation();

  QComboBox* cbxMarket_;
  QComboBox* cbxInstrument_;
  QRadioButton* optDescription_;
  QRadioButton* optSymbol_;
  QRadioButton* rbtnStartsWith_;
  QRadioButton* rbtnContains_;
  QRadioButton* rbtnExactMatch_;
  QLabel* Label5_;
  QLineEdit* edtSearchData_;
  QCheckBox* chkIncludeExpiredContracts_;
  QTreeWidget* grdResults_;
  QPushButton* btnSearch_;
  QAction* mnuViewInformation_;
  TSymbolListEx Results_;
  bool Interactive_ = true;
  bool MultiSelect_ = false;
};

class TFrameSymbolLookup : public QFrame {
public:
  explicit TFrameSymbolLookup(QWidget* Parent = nullptr);

  // Which instruments the lookup and the completion accept (bit 0: all),
  // whether every edit counts as a choice, and whether the description label
  // follows its text's width. Hosts call it once; it looks the box up again.
  void Setup(TInstrumentKinds InstrumentFilter, bool SelectWhileTyping, bool AutoSizeDescription);
  void Release() {}
  // Labels beside the boxes, for hosts that want them inside the frame; with
  // a description caption the description goes on a row of its own under it.
  void SetCaptions(const QString& SymbolCaption, const QString& ExchangeCaption,
                   const QString& DescriptionCaption = QString());
  void SetControlsEnabled(bool Enabled);

  std::string GetSymbol() const;    // the symbol box text, upper case
  std::string GetExchange() const;  // the exchange box text, upper case
  std::int32_t GetOccurrence() const;
  // The current choice; emptied when there is none.
  void GetSymbolRec(TSymbolRec& Rec) const;
  TSymbolRec GetSymbolRec() const;
  // Index of the chosen listing entry among the securities carrying the code;
  // -1 when the choice is not a listed entry.
  std::int32_t EntryValue() const { return MatchIndex_; }

  void SetSymbol(const std::string& Symbol, const std::string& Exchange, std::int32_t Occurrence, bool Notify);
  void SetSymbolRec(const TSymbolRec& Rec);
  void SetSymbolText(const std::string& Symbol);
  void SetExchange(const std::string& Exchange);

  // Checks the entry before the host uses it; shows its own messages and
  // offers the search for a code that is not listed. False stops the host.
  bool ValidateSymbol();

  void Lookup(std::int32_t Occurrence);
  void LookupText(const std::string& Text, std::int32_t Occurrence);
  void SearchSymbol();
  void StepRecent(int Delta);
  void ShowRecent(int Index);

  // The system beep of paging past either end (tests listen in).
  static std::function<void()>& Beep();

  // The text typed so far (completion selects what follows it).
  const std::string& TypedText() const { return TypedText_; }

  using TSymbolEvent = std::function<void(TFrameSymbolLookup* Sender, bool Found, const TSymbolRec& Symbol)>;
  TSymbolEvent OnSymbolSelected;  // the user committed a choice
  TSymbolEvent OnSymbolEdited;    // the text changed while typing

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void SymbolChanged();
  void ExchangeChanged();
  void DoSymbolSelected();
  void DoSymbolEdited();
  bool Choice(TSymbolRec& Rec) const;
  void SelectExchange(const std::string& Exchange);
  void ShowDescription(const std::string& Text);
  void SizeDescription();
  // The label's fill, border and text colour for its state.
  void ShowLabelLook();
  bool RunSearch(bool ExactSymbol, bool TickExpired, std::string Preset);

  QGridLayout* Layout_;
  QLineEdit* edSymbol_;
  QComboBox* cbxExchange_;
  QLabel* lblDescription_;
  QLabel* lblSymbol_ = nullptr;
  QLabel* lblExchange_ = nullptr;
  QLabel* lblDescriptionCaption_ = nullptr;

  TInstrumentKinds InstrumentFilter_ = 1;
  bool SelectWhileTyping_ = false;
  bool AutoSizeDescription_ = false;
  TSymbolList Matches_;
  int MatchIndex_ = -1;
  int RecentIndex_ = -1;
  std::string TypedText_;
  bool CompletionAllowed_ = true;
  bool KeepTyped_ = false;  // the text was put in as typed: a focus keeps it unselected
  bool NotifyEnabled_ = true;
  bool ChangeDetached_ = false;
  bool Warning_ = false;  // several listings, none chosen: bold red
  bool Hot_ = false;
  bool Focused_ = false;
};

}  // namespace mivo
