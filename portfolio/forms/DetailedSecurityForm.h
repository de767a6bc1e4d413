#pragma once
// "Detailed Symbol Information": one security's listing, its dividends, the
// range of its local daily data and, for user symbols, a spread definition;
// also the editor of a new user symbol. "Detailed Futures Information": the
// contract specification of a futures root.
#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "base/DateTime.h"
#include "core/ObserverSubjectInterfaces.h"
#include "core/SymbolListUnit.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace mivo {

class TFrameSymbolLookup;
class TUnderlyingAssetBase;
class TVKTSecurity;

// The dialogs this one opens that live elsewhere; tests put fakes here.
struct TDetailedSecurityDialogs {
  // The dividend entry dialog: add or edit for the symbol, preset with the
  // ex-date and amount when editing; true after OK with the entered values.
  std::function<bool(bool Add, const TSymbolRec& Symbol, TDateTime& ExDate, double& Amount)> DividendEntry;
};
TDetailedSecurityDialogs& DetailedSecurityDialogs();

class TfrmDetailedFuturesInformation : public QDialog {
public:
  explicit TfrmDetailedFuturesInformation(QWidget* Owner = nullptr);
  void ShowRoot(const std::string& Code);
  const std::string& Root() const { return root_; }

private:
  std::string root_;
  QLineEdit* edtRootSymbol_;
  QLineEdit* exchange_;
  QLineEdit* description_;
  QLineEdit* class_;
  QLineEdit* subClass_;
  QPlainTextEdit* memExpiry_;
  std::array<QCheckBox*, 12> months_{};
  QLineEdit* edtMinFluctuation_;
  QLabel* lblValueCaption_;
  QLineEdit* edtMinFluctuationValue_;
  QLineEdit* edtMinFluctuationCurrency_;
};

class TfrmDetailedSecurityInformation : public QDialog, public IObserver {
public:
  explicit TfrmDetailedSecurityInformation(QWidget* Owner = nullptr);
  ~TfrmDetailedSecurityInformation() override;

  void ShowSymbol(const TSymbolRec& Record);
  void SetEditMode();
  TUnderlyingAssetBase* PresetUnderlying = nullptr;
  void Update(std::int32_t Code, const std::string& Data) override;

  bool EditMode() const { return editMode_; }
  std::int32_t ClassificationID() const { return classificationId_; }
  std::string BuildSpreadText() const;

private:
  void ShowOptionPrices();
  void ShowSpreadEditors(bool Visible);
  void OperatorClick(QToolButton* Button);
  void LoadDividendList();
  void AddDividendEntry();
  void EditDividendEntry();
  void DeleteDividendEntry();
  void PageChanged(int Index);
  void ShowCurrentDates();
  void UpdateClicked();
  void FuturesSpecsClicked();
  void ClassificationClicked();
  void OkClicked();
  void UpdateEditColour(QLineEdit* Edit);
  void DetachFromRemoteData();

  bool editMode_ = false;
  std::int32_t classificationId_ = 0;
  bool classificationChosen_ = false;
  std::int32_t storedClassificationId_ = 0;
  bool dailyDataShown_ = false;
  bool observing_ = false;
  TSymbolRec symbol_;
  std::string rootSymbolKey_;
  TSymbolRec underlyingSymbol_;
  TVKTSecurity* security_ = nullptr;
  TUnderlyingAssetBase* asset_ = nullptr;

  QTabWidget* pages_;
  QWidget* dividendsPage_;
  QWidget* dailyPage_;
  QLineEdit* edSymbol_;
  QLineEdit* edDescription_;
  QLineEdit* edtExchange_;
  QLineEdit* edtInstrument_;
  QComboBox* cbxInstrument_;
  QLineEdit* edtExpiryDate_;
  QDateEdit* dtpExpiryDate_;
  QLineEdit* edClassification_;
  QToolButton* classificationButton_;
  QGroupBox* grpOptionPrice_;
  std::map<std::string, QLineEdit*> prices_;
  QLabel* lblLastTraded_;
  QGroupBox* grpSpread_;
  std::array<TFrameSymbolLookup*, 3> lookups_{};
  std::array<QLineEdit*, 3> quantities_{};
  QToolButton* speedButton1_;
  QToolButton* speedButton2_;
  QLabel* lblSpread_;
  QToolButton* imgDown_;
  QToolButton* imgUp_;
  QTreeWidget* lvDividends_;
  QLineEdit* edDividendRate_;
  QLineEdit* edDateFrom_;
  QLineEdit* edDateTo_;
  QDateEdit* deDateFrom_;
  QDateEdit* deDateTo_;
  QPushButton* btnUpdate_;
  QPushButton* btnFuturesSpecifications_;
  QPushButton* btnClose_;
  QPushButton* btnOK_;
  QPushButton* btnEditSymbol_;
};

// The chart windows' "Information" and the main frame's "New Security".
void InstallDetailedSecurityDialogs();

}  // namespace mivo
