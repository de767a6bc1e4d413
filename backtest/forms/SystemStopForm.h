#pragma once
// The stop strategy editor: a stop file (".stp") on its own, or, opened by
// the system builder, one side's stop strategy of a trading system, handed
// back to the builder on Save. The user picks stop kinds from the available
// stops, sets each stop's activation and parameters and saves.
#include <QPointer>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backtest/SystemStops.h"
#include "core/forms/SubjectForms.h"
#include "shell/kit/forms/GlobalForms.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

// The kinds offered for new stops, by category.
class TAvailableStops {
public:
  struct TCategory {
    std::string Name;
    std::vector<int> Codes;
  };
  // The table's kinds that have a registered stop kind.
  static std::vector<TCategory> Offered();
};

class TfrmSystemStop : public TSubjectForm, public IOpenedWindow {
  Q_OBJECT
public:
  explicit TfrmSystemStop(QWidget* Owner = nullptr);
  ~TfrmSystemStop() override;

  // TSubjectForm
  std::string GetTabCaption() override { return StopName; }
  std::string GetWindowTitle() override;
  std::string GetDescription() override;
  std::string GetGroupName() override { return "System Stops"; }
  bool GetModified() override { return Modified; }
  bool CloseQuery() override;
  void Update(std::int32_t Code, const std::string& Data) override;

  // IOpenedWindow: "Flag" marks a new file.
  void SetOption(const std::string& Option, int Value) override;
  void LoadFile(const std::string& Name, const std::string& File) override;

  void OpenFile(const std::string& Path);
  void SetStops(const TSystemStopList& List);
  void SetEmbedded(bool Flag) { Embedded = Flag; }
  void SetName(const std::string& Name);
  void Save();
  // Adds a stop of the focused available kind; Remove deletes the focused stop.
  void AddFocusedKind();
  void RemoveFocusedStop();
  void FocusStop(int Index);
  void SetModified(bool Flag);
  // Closes the window with its frame in the client area (the close query runs).
  void CloseWindow();

  TSystemStopList Stops;
  std::string FilePath, StopName;
  bool Modified = false, NewFile = false, Embedded = false, LongStops = true, AskBeforeClose = true;
  std::function<void(TfrmSystemStop* Sender, const TSystemStopList& Stops, bool Long)> OnStopsChanged;

  // Controls, by their names.
  QToolBar* tbToolbar;
  QToolButton* btnAction;
  QMenu* pmnuAction;
  QAction* actSave;
  QGroupBox *grpStopCriteria, *grpActivation, *grpStopDetails;
  QTreeWidget *tvCriteria, *tvAvailable;
  QPushButton *btnAdd, *btnRemove;
  QComboBox* cbxActivation;
  QLabel* lblActImmediate;
  QWidget *pnlActProfit, *pnlActLoss, *pnlActTime, *pnlActivationArea;
  QLineEdit *edtProfitLevel, *edtLossLevel, *edtActBars;
  QCheckBox *chkProfitBrokerage, *chkLossBrokerage;
  // The kind panels by stop-type code.
  std::map<int, QWidget*> KindPanels;
  QLabel *lblEwPercentExit, *lblEwPercentCompare;
  QComboBox* cbxEwField;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

private:
  // Embedded stops go back to the trading system when the user turns to
  // another window, as they do on Save.
  QPointer<QWidget> subWindow_;
  struct TField {
    QWidget* Control;
    std::string Param;
    int Kind;
  };
  void BuildControls();
  QWidget* Panel(const std::vector<int>& Codes, const char* Name);
  QLineEdit* Edit(QWidget* Panel, const char* Name, const char* Label, const std::string& Param, int Kind);
  QComboBox* Combo(QWidget* Panel, const char* Name, const char* Label, const QStringList& Items,
                   const std::string& Param, int Kind);
  QCheckBox* Check(QWidget* Panel, const char* Name, const char* Caption, const std::string& Param, int Kind);
  void RefreshTree(int Focus);
  void RefreshRow(int Index);
  void ShowStop();
  void ActivationChosen();
  void WriteField(const TField& Field);
  void WriteActivation(QWidget* Control);
  TSystemStop* Focused() const;
  void ReadFormSettings();
  void WriteFormSettings();

  std::vector<TField> fields_;
  std::map<QWidget*, std::vector<int>> panelCodes_;
  QSplitter* split_ = nullptr;
  int criteriaHeight_ = 155;
  bool filling_ = false;
};

// Registers the window as "SystemStops".
void RegisterSystemStopWindow();

}  // namespace mivo
