#pragma once
// The ABC formation search of a symbol's prices and its dialogs: "ABC Points
// Selection" (symbol, trades and settings), "ABC Points Settings", "ABC
// Points Listing" (one formation chosen for a trading plan) and "ABC Point
// Details" (a chart's formation confirmed before it becomes a plan).
#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/SymbolListUnit.h"
#include "hilites/ABCSeries.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace mivo {

class TFrameSymbolLookup;

// Trade type codes: bit 1 long formations, bit 2 short ones.
enum : int { abcLong = 1, abcShort = 2, abcBoth = 3 };

// One formation as the search finds it; B and C may be missing at the end.
struct TABCFormationRow {
  bool Long = true;
  TDateTime ADate = 0;
  double APrice = 0;
  bool HasB = false, HasC = false;
  TDateTime BDate = 0, CDate = 0, StopDate = 0;
  double BPrice = 0, CPrice = 0, EntryStop = 0, ExitStop = 0;
};

// The formations of the symbol's daily prices in the default database, long
// ones first, in date order per side; none without the security. PointSize
// becomes the one the last search used.
std::vector<TABCFormationRow> SearchABCFormations(const TSymbolRec& Symbol, int TradeType,
                                                  const TABCSettings& Settings, double& PointSize);
// Makes the ABC series the search runs (a plain one unless replaced).
using TABCSeriesFactory = std::function<std::unique_ptr<TABCSeries>()>;
TABCSeriesFactory& ABCSeriesFactory();

class TfrmABCPointsSettings : public QDialog {
  Q_OBJECT
public:
  explicit TfrmABCPointsSettings(QWidget* Parent = nullptr);
  // Stores every value and shows it.
  void SetSettings(const TABCSettings& Settings);
  void SetEntryLimit(double Value);
  void SetIncludeOverBalance(bool Value);
  void SetAllowExpandingMarkets(bool Value);
  void SetExcludeAbnormalRanges(bool Value);
  void SetAutoPointSize(bool Value);
  void SetPointSize(double Value);
  void accept() override;

  TABCSettings Settings;

  QRadioButton *rb25, *rb33, *rbOther;
  QLineEdit *edtOther, *edtOverBalanceTimes, *edtExpandingLimit, *edtSwings, *edtAbnormalTimes, *edtPointSize;
  QLabel *lblOtherPercent, *lblOverBalance1, *lblOverBalance2, *lblExpanding, *lblExpandingPercent, *lblSwings,
      *lblAbnormal1, *lblAbnormal2, *lblPointSize;
  QCheckBox *chkOverBalance, *chkExpanding, *chkAbnormal, *chkOpenOutside, *chkAutoPointSize;

private:
  void UpdateEnabled();
};

class TfrmABCPointsSelection : public QDialog {
  Q_OBJECT
public:
  explicit TfrmABCPointsSelection(QWidget* Parent = nullptr);
  // Copies the frame's current symbol into the dialog.
  void TakeFrameSymbol();
  // 1, 2 and 3 choose their item; other codes change nothing.
  void SetTradeType(int Code);
  void ShowSettings();
  void accept() override;

  TSymbolRec Symbol;
  int TradeType = abcLong;
  TABCSettings Settings;
  int SettingsHelpContext = 4330;

  TFrameSymbolLookup* fraSymbol;
  QComboBox* cmbTrades;
  QPushButton *btnSearch, *btnABCSettings, *btnOK;

private:
  void UpdateOK();
};

class TfrmABCPointsListing : public QDialog {
  Q_OBJECT
public:
  explicit TfrmABCPointsListing(QWidget* Parent = nullptr);
  // Lists the symbol's formations, latest A first ("Long" before "Short").
  void SearchFormations(const TSymbolRec& Symbol);
  void accept() override;

  TSymbolRec Symbol;
  int TradeType = abcLong;
  TABCSettings Settings;
  double PointSize = 0;
  // The chosen row, after OK.
  std::string Direction;
  TDateTime ADate = 0, BDate = 0, CDate = 0, StopDate = 0;
  double APrice = 0, BPrice = 0, CPrice = 0, EntryStop = 0, ExitStop = 0;

  QTreeWidget* lvwFormations;

private:
  void SortRows();
};

class TfrmABCPointDetails : public QDialog {
  Q_OBJECT
public:
  explicit TfrmABCPointDetails(QWidget* Parent = nullptr);
  // Option 1 lets the symbol be changed; otherwise it is the chart's.
  void SetDisplayOption(int Option);
  void SetPoints(TDateTime ADate, double APrice, TDateTime BDate, double BPrice, TDateTime CDate, double CPrice);
  void SetReferenceDate(TDateTime Date);
  void SetStops(double EntryStop, TDateTime StopDate, double ExitStop);
  void SetSymbol(const TSymbolRec& Symbol);
  void SetDirection(const std::string& Direction);
  void accept() override;

  TSymbolRec Symbol;
  std::string Direction;
  TDateTime ADate = 0, BDate = 0, CDate = 0, ReferenceDate = 0, StopDate = 0;
  double APrice = 0, BPrice = 0, CPrice = 0, EntryStop = 0, ExitStop = 0;

  TFrameSymbolLookup* fraSymbol;
  QComboBox* cmbDirection;
  QDateEdit *dtpADate, *dtpBDate, *dtpCDate;
  QLineEdit *edtAPrice, *edtBPrice, *edtCPrice, *edtEntryStop, *edtExitStop, *edtReferenceDate, *edtStopDate;
};

}  // namespace mivo
