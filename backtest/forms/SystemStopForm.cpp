#include "backtest/forms/SystemStopForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

#include "backtest/forms/BacktestFormHelpers.h"
#include "backtest/forms/SystemEntryExitSetup.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"

namespace mivo {

using namespace backtest_forms;

namespace {

constexpr const char* kWindowName = "frmSystemStop";

// How a control writes its parameter.
enum : int {
  fkFraction,       // per cent shown, fraction stored
  fkText,           // the text
  fkTextQ,          // the text, quoted
  fkWholeAbove0,    // the text, only when a whole number above 0
  fkWholeAbove0Q,
  fkWholeQ,         // the text, only when a whole number, quoted
  fkIndex,          // the entry's index
  fkIndexQ,
  fkIndexPlus1,     // the entry's index plus 1
  fkIndexPlus1Q,
  fkFirstTrue,      // "True" for the first entry
  fkFirstTrueQ,
  fkOpenCloseQ,     // 1 for "Open", 4 for "Close", quoted
  fkCheckQ          // "True" / "False", quoted
};

bool Quoted(int Kind) {
  return Kind == fkTextQ || Kind == fkWholeAbove0Q || Kind == fkWholeQ || Kind == fkIndexQ || Kind == fkIndexPlus1Q ||
         Kind == fkFirstTrueQ || Kind == fkOpenCloseQ || Kind == fkCheckQ;
}

bool BooleanText(const std::string& Text) {
  const std::string t = LowerCase(Text);
  if (t == "true" || t == "yes" || t == "on") return true;
  std::int64_t n = 0;
  return TryStrToInt(t, n) && n != 0;
}

double NumberOf(const std::string& Text) {
  double v = 0;
  return TryStrToFloat(Text, v, TFormatSettings::Invariant()) ? v : 0;
}

const char* const kCategoryNames[] = {"Elliott", "Money Management", "Technical", "Trailing"};
const std::vector<int> kCategoryCodes[] = {{27, 25, 26}, {28, 15}, {17, 21, 16, 24}, {23, 22, 14}};
const int kActivationCodes[] = {atImmediate, atProfitLevel, atLossLevel, atTime};

}  // namespace

std::vector<TAvailableStops::TCategory> TAvailableStops::Offered() {
  std::vector<TCategory> list;
  for (int c = 0; c < 4; ++c) {
    TCategory category{kCategoryNames[c], {}};
    for (int code : kCategoryCodes[c])
      if (TSystemStopList::IsStopKindRegistered(code)) category.Codes.push_back(code);
    list.push_back(std::move(category));
  }
  return list;
}

TfrmSystemStop::TfrmSystemStop(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName(kWindowName);
  FormType = tabSystemStop;
  setProperty("HelpContext", 8525);
  BuildControls();
  ReadFormSettings();
  RefreshTree(-1);
}

TfrmSystemStop::~TfrmSystemStop() { WriteFormSettings(); }

QWidget* TfrmSystemStop::Panel(const std::vector<int>& Codes, const char* Name) {
  auto* panel = new QWidget(grpStopDetails);
  panel->setObjectName(Name);
  new QFormLayout(panel);
  grpStopDetails->layout()->addWidget(panel);
  panel->hide();
  for (int code : Codes) KindPanels[code] = panel;
  panelCodes_[panel] = Codes;
  return panel;
}

QLineEdit* TfrmSystemStop::Edit(QWidget* P, const char* Name, const char* Label, const std::string& Param, int Kind) {
  auto* e = new QLineEdit(P);
  e->setObjectName(Name);
  static_cast<QFormLayout*>(P->layout())->addRow(Label, e);
  fields_.push_back({e, Param, Kind});
  const TField f = fields_.back();
  connect(e, &QLineEdit::textEdited, this, [this, f] { WriteField(f); });
  return e;
}

QComboBox* TfrmSystemStop::Combo(QWidget* P, const char* Name, const char* Label, const QStringList& Items,
                                 const std::string& Param, int Kind) {
  auto* c = new QComboBox(P);
  c->setObjectName(Name);
  c->addItems(Items);
  static_cast<QFormLayout*>(P->layout())->addRow(Label, c);
  fields_.push_back({c, Param, Kind});
  const TField f = fields_.back();
  connect(c, &QComboBox::currentIndexChanged, this, [this, f] { WriteField(f); });
  return c;
}

QCheckBox* TfrmSystemStop::Check(QWidget* P, const char* Name, const char* Caption, const std::string& Param,
                                 int Kind) {
  auto* c = new QCheckBox(Caption, P);
  c->setObjectName(Name);
  static_cast<QFormLayout*>(P->layout())->addRow(c);
  fields_.push_back({c, Param, Kind});
  const TField f = fields_.back();
  connect(c, &QCheckBox::toggled, this, [this, f] { WriteField(f); });
  return c;
}

void TfrmSystemStop::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tbToolbar = new QToolBar("Toolbar", this);
  tbToolbar->setObjectName("Toolbar");
  pmnuAction = new QMenu(this);
  pmnuAction->setObjectName("pmnuAction");
  btnAction = new QToolButton(tbToolbar);
  btnAction->setObjectName("btnAction");
  btnAction->setText("Action");
  btnAction->setMenu(pmnuAction);
  btnAction->setPopupMode(QToolButton::InstantPopup);
  tbToolbar->addWidget(btnAction);
  actSave = tbToolbar->addAction("Save");
  actSave->setObjectName("actSave");
  actSave->setEnabled(false);
  pmnuAction->addAction(actSave);
  connect(actSave, &QAction::triggered, this, &TfrmSystemStop::Save);
  layout->addWidget(tbToolbar);

  auto* body = new QHBoxLayout;
  layout->addLayout(body, 1);
  split_ = new QSplitter(Qt::Vertical, this);
  body->addWidget(split_, 3);

  grpStopCriteria = new QGroupBox(" Stop Criteria ", split_);
  grpStopCriteria->setObjectName("grpStopCriteria");
  auto* criteria = new QVBoxLayout(grpStopCriteria);
  tvCriteria = new QTreeWidget(grpStopCriteria);
  tvCriteria->setObjectName("tvCriteria");
  tvCriteria->setColumnCount(3);
  tvCriteria->setHeaderLabels({"Stop", "Activation", "Description"});
  tvCriteria->setRootIsDecorated(false);
  tvCriteria->installEventFilter(this);
  criteria->addWidget(tvCriteria);
  split_->addWidget(grpStopCriteria);

  // The splitter keeps its pane; the area inside it comes and goes with the focused stop.
  auto* pane = new QWidget(split_);
  auto* paneLayout = new QVBoxLayout(pane);
  paneLayout->setContentsMargins(0, 0, 0, 0);
  pnlActivationArea = new QWidget(pane);
  pnlActivationArea->setObjectName("pnlActivationArea");
  paneLayout->addWidget(pnlActivationArea);
  auto* area = new QVBoxLayout(pnlActivationArea);
  area->setContentsMargins(0, 0, 0, 0);
  grpActivation = new QGroupBox(" Activation ", pnlActivationArea);
  grpActivation->setObjectName("grpActivation");
  auto* act = new QVBoxLayout(grpActivation);
  cbxActivation = new QComboBox(grpActivation);
  cbxActivation->setObjectName("cbxActivation");
  for (int code : kActivationCodes) cbxActivation->addItem(Q(ActivationTypeName(code)), code);
  act->addWidget(cbxActivation);
  lblActImmediate = new QLabel("Activate stop immediately", grpActivation);
  lblActImmediate->setObjectName("lblActImmediate");
  act->addWidget(lblActImmediate);
  auto level = [&](const char* name, QLineEdit*& edit, const char* editName, QCheckBox*& check, const char* checkName,
                   const char* caption) {
    auto* p = new QWidget(grpActivation);
    p->setObjectName(name);
    auto* f = new QFormLayout(p);
    edit = new QLineEdit(p);
    edit->setObjectName(editName);
    f->addRow(caption, edit);
    check = new QCheckBox("Include Brokerage", p);
    check->setObjectName(checkName);
    f->addRow(check);
    act->addWidget(p);
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { WriteActivation(edit); });
    connect(check, &QCheckBox::toggled, this, [this, check] { WriteActivation(check); });
    return p;
  };
  pnlActProfit = level("pnlActProfit", edtProfitLevel, "edtProfitLevel", chkProfitBrokerage, "chkProfitBrokerage",
                       "Activate when the profit reaches (%)");
  pnlActLoss = level("pnlActLoss", edtLossLevel, "edtLossLevel", chkLossBrokerage, "chkLossBrokerage",
                     "Activate when the loss reaches (%)");
  pnlActTime = new QWidget(grpActivation);
  pnlActTime->setObjectName("pnlActTime");
  auto* tf = new QFormLayout(pnlActTime);
  edtActBars = new QLineEdit(pnlActTime);
  edtActBars->setObjectName("edtActBars");
  tf->addRow("Activate after bars after entry", edtActBars);
  act->addWidget(pnlActTime);
  act->addStretch();
  connect(edtActBars, &QLineEdit::textEdited, this, [this] { WriteActivation(edtActBars); });
  connect(cbxActivation, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) ActivationChosen();
  });
  area->addWidget(grpActivation, 1);

  grpStopDetails = new QGroupBox(" Stop Details ", pnlActivationArea);
  grpStopDetails->setObjectName("grpStopDetails");
  new QVBoxLayout(grpStopDetails);
  area->addWidget(grpStopDetails, 2);
  split_->addWidget(pane);

  const QStringList direction = {"with the direction of the trade", "against the direction of the trade"};
  const QStringList measured3 = {"High/Low", "Open", "Close"};
  const QStringList waves = {"Wave 1", "Wave 2", "Wave 3", "Wave 4", "Wave 5"};
  QWidget* p = Panel({2, 5}, "pnlPrice");
  Combo(p, "cbxPriceDirection", "Stop price", direction, "Add", fkFirstTrue);
  Edit(p, "edtPricePercent", "Per cent from entry", "Percentage", fkFraction);
  p = Panel({1}, "pnlBreakEven");
  static_cast<QFormLayout*>(p->layout())->addRow(new QLabel("Exit when the price returns to the entry price", p));
  p = Panel({10, 11, 12, 13}, "pnlRange");
  Edit(p, "edtRangePercent", "Range per cent", "Percentage", fkFraction);
  p = Panel({15}, "pnlProfitProtection");
  Edit(p, "edtProtectionPercent", "Protect per cent of profit", "Percentage", fkFraction);
  p = Panel({14}, "pnlVolatility");
  Edit(p, "edtVolPeriods", "Periods", "Periods", fkWholeAbove0);
  Edit(p, "edtAtrMultiple", "ATR multiple", "ATR Multiple", fkTextQ);
  Combo(p, "cbxVolMeasured", "Measured from", {"High/Low", "Close"}, "Add/Subtract Using", fkIndexQ);
  p = Panel({22}, "pnlPriceTrailing");
  Edit(p, "edtPointsDistance", "Points distance", "Points Distance", fkWholeAbove0Q);
  Combo(p, "cbxPtMeasured", "Measured from", measured3, "Add/Subtract Using", fkIndexQ);
  p = Panel({23}, "pnlPercentageTrailing");
  Edit(p, "edtTrailPercent", "Percentage", "Percentage", fkWholeAbove0Q);
  Combo(p, "cbxPctMeasured", "Measured from", measured3, "Add/Subtract Using", fkIndexQ);
  p = Panel({24}, "pnlTime");
  Edit(p, "edtTimeBars", "Exit after bars", "TimePeriod", fkWholeQ);
  Combo(p, "cbxTimeDays", "Days", {"Trading", "Calendar"}, "TradingDays", fkFirstTrueQ);
  Combo(p, "cbxTimeField", "Exit at the", {"Open", "Close"}, "DataField", fkOpenCloseQ);
  p = Panel({16}, "pnlTurningPoint");
  Edit(p, "edtTpPeriods", "Periods", "Periods", fkText);
  Edit(p, "edtTpPoints", "Points", "Points", fkText);
  p = Panel({17}, "pnlPriceBar");
  Edit(p, "edtPbPoints", "Points", "Points", fkText);
  Edit(p, "edtPbPeriods", "Periods", "Periods", fkText);
  Combo(p, "cbxPbField", "Field", {"Open", "High", "Low", "Close"}, "DataField", fkIndexPlus1);
  p = Panel({21}, "pnlEntryBar");
  Edit(p, "edtEbMultiplier", "Multiplier", "Multiplier", fkWholeAbove0);
  Edit(p, "edtEbBars", "Bars", "Periods", fkText);
  Check(p, "chkEbBrokerage", "Include Brokerage", "IncludeBrokerage", fkCheckQ);
  p = Panel({25, 26}, "pnlEwPercent");
  lblEwPercentExit = new QLabel("Exit", p);
  lblEwPercentExit->setObjectName("lblEwPercentExit");
  static_cast<QFormLayout*>(p->layout())->addRow(lblEwPercentExit);
  cbxEwField = Combo(p, "cbxEwField", "", {"Open", "Close"}, "DataField", fkOpenCloseQ);
  Edit(p, "edtEwPercent", "Per cent", "Percentage", fkWholeAbove0Q);
  lblEwPercentCompare = new QLabel("in Price when compared to the length of", p);
  lblEwPercentCompare->setObjectName("lblEwPercentCompare");
  static_cast<QFormLayout*>(p->layout())->addRow(lblEwPercentCompare);
  Combo(p, "cbxEwWave1", "", waves + QStringList{"Wave 0-3"}, "Wave1", fkIndexPlus1Q);
  Combo(p, "cbxEwWave2", "from", {"Wave 0", "Wave 1", "Wave 2", "Wave 3", "Wave 4"}, "Wave2", fkIndexQ);
  p = Panel({27}, "pnlEwEndPoint");
  Edit(p, "edtEpPoints", "Points", "Points", fkWholeAbove0Q);
  Combo(p, "cbxEpWave", "Wave", waves, "Wave1", fkIndexPlus1Q);
  p = Panel({28}, "pnlProfitLoss");
  Combo(p, "cbxPlKind", "Exit at a", {"Profit", "Loss"}, "Add", fkFirstTrueQ);
  Edit(p, "edtPlPercent", "Per cent", "Percentage", fkFraction);
  Check(p, "chkPlBrokerage", "Include Brokerage", "IncludeBrokerage", fkCheckQ);
  static_cast<QVBoxLayout*>(grpStopDetails->layout())->addStretch();

  auto* side = new QVBoxLayout;
  tvAvailable = new QTreeWidget(this);
  tvAvailable->setObjectName("tvAvailable");
  tvAvailable->setHeaderLabel("Available Stops");
  for (const TAvailableStops::TCategory& c : TAvailableStops::Offered()) {
    auto* category = new QTreeWidgetItem(tvAvailable, {Q(c.Name)});
    for (int code : c.Codes) {
      auto* kind = new QTreeWidgetItem(category, {Q(StopTypeName(code))});
      kind->setData(0, Qt::UserRole, code);
    }
    category->setExpanded(true);
  }
  side->addWidget(tvAvailable, 1);
  auto* buttons = new QHBoxLayout;
  btnAdd = new QPushButton("Add", this);
  btnAdd->setObjectName("btnAdd");
  btnRemove = new QPushButton("Remove", this);
  btnRemove->setObjectName("btnRemove");
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnRemove);
  side->addLayout(buttons);
  body->addLayout(side, 2);
  connect(btnAdd, &QPushButton::clicked, this, &TfrmSystemStop::AddFocusedKind);
  connect(tvAvailable, &QTreeWidget::itemDoubleClicked, this, [this] { AddFocusedKind(); });
  connect(btnRemove, &QPushButton::clicked, this, &TfrmSystemStop::RemoveFocusedStop);
  connect(tvCriteria, &QTreeWidget::currentItemChanged, this, [this] {
    if (!filling_) ShowStop();
  });
}

// ---------------------------------------------------------------------------
// Texts, files and names

std::string TfrmSystemStop::GetWindowTitle() {
  if (Embedded) return StopName + (LongStops ? " - Long Stop Criteria" : " - Short Stop Criteria");
  return "System Stop - " + StopName;
}

std::string TfrmSystemStop::GetDescription() {
  if (Embedded) return BaseName(FilePath) + (LongStops ? " - Long Stop" : " - Short Stop");
  return StopName;
}

void TfrmSystemStop::SetOption(const std::string& Option, int Value) {
  if (Option == "Flag") NewFile = Value != 0;
}

void TfrmSystemStop::LoadFile(const std::string& Name, const std::string& File) {
  StopName = Name;
  OpenFile(File);
}

void TfrmSystemStop::OpenFile(const std::string& Path) {
  FilePath = Path;
  if (!Path.empty()) StopName = BaseName(Path);
  setWindowTitle(Q(GetWindowTitle()));
  if (!Embedded && !NewFile) {
    Stops.LoadFromFile(Path);
    RefreshTree(Stops.Count() ? 0 : -1);
    SetModified(false);
  }
  bool old = false;
  for (int i = 0; i < Stops.Count(); ++i) old = old || Stops.GetItem(i)->IsOlderVersion();
  if (old)
    ShowCustomMessage(
        "WARNING: Please note that the System Stops previously available in\rQuorvel are currently being replaced "
        "with more functional versions.\rPlease update all Saved Stops as these older versions are no longer\r"
        "available to assign to new Systems. For guidance on how to update any old\rversion System Stops to the "
        "newer versions, please refer to the Online Help\ron this topic by selecting F1 on your keyboard now or "
        "whenever you see\rthis message.",
        8527);
}

void TfrmSystemStop::SetStops(const TSystemStopList& List) {
  Stops.Clear();
  Stops.AssignClones(List);
  RefreshTree(Stops.Count() ? 0 : -1);
  SetModified(false);
}

void TfrmSystemStop::SetName(const std::string& Name) {
  StopName = Name;
  setWindowTitle(Q(Embedded ? Name + " - Stop Criteria" : "System Stop - " + Name));
  Notify(3, GetWindowTitle());
}

void TfrmSystemStop::SetModified(bool Flag) {
  Modified = Flag;
  actSave->setEnabled(Flag);
}

void TfrmSystemStop::Save() {
  if (NewFile && !Embedded) {
    std::string file;
    if (!AskFile(platform::TFileDialogRequest::fdSave, "Save System Stop As...", "System Stop (*.stp)|*.stp", "stp",
                 UserFolder("System Stops"), StopName, file))
      return;
    FilePath = file;
    NewFile = false;
    SetName(BaseName(file));
  }
  if (Embedded) {
    if (OnStopsChanged) OnStopsChanged(this, Stops, LongStops);
    SetModified(false);
    return;
  }
  if (FilePath.empty()) return;
  try {
    Stops.SaveToFile(FilePath);
  } catch (const std::exception& e) {
    ShowMessage(e.what());
    return;
  }
  SetModified(false);
}

// ---------------------------------------------------------------------------
// The stop list

TSystemStop* TfrmSystemStop::Focused() const {
  QTreeWidgetItem* item = tvCriteria->currentItem();
  if (!item) return nullptr;
  const int i = tvCriteria->indexOfTopLevelItem(item);
  return i >= 0 && i < Stops.Count() ? Stops.GetItem(i) : nullptr;
}

void TfrmSystemStop::RefreshRow(int Index) {
  QTreeWidgetItem* item = tvCriteria->topLevelItem(Index);
  const TSystemStop* s = Stops.GetItem(Index);
  if (!item || !s) return;
  item->setText(0, Q(StopTypeName(s->StopType)));
  item->setText(1, Q(s->ActivationTypeAsString()));
  item->setText(2, Q(s->GetDescription()));
  // A stop of an older version is painted red with white text.
  for (int c = 0; c < 3; ++c) {
    item->setBackground(c, s->IsOlderVersion() ? QBrush(QColor(255, 128, 128)) : QBrush());
    item->setForeground(c, s->IsOlderVersion() ? QBrush(Qt::white) : QBrush());
  }
}

void TfrmSystemStop::RefreshTree(int Focus) {
  filling_ = true;
  tvCriteria->clear();
  for (int i = 0; i < Stops.Count(); ++i) {
    new QTreeWidgetItem(tvCriteria);
    RefreshRow(i);
  }
  filling_ = false;
  if (Focus >= 0 && Focus < Stops.Count()) FocusStop(Focus);
  else ShowStop();
}

void TfrmSystemStop::FocusStop(int Index) {
  QTreeWidgetItem* item = tvCriteria->topLevelItem(Index);
  if (!item) return;
  if (tvCriteria->currentItem() == item) ShowStop();
  else tvCriteria->setCurrentItem(item);
}

void TfrmSystemStop::AddFocusedKind() {
  QTreeWidgetItem* item = tvAvailable->currentItem();
  if (!item || !item->parent()) return;
  try {
    Stops.AddNewStop(item->data(0, Qt::UserRole).toInt());
  } catch (const std::exception& e) {
    ShowMessage(e.what());
    return;
  }
  RefreshTree(Stops.Count() - 1);
  SetModified(true);
}

void TfrmSystemStop::RemoveFocusedStop() {
  TSystemStop* s = Focused();
  if (!s) return;
  const int index = tvCriteria->indexOfTopLevelItem(tvCriteria->currentItem());
  Stops.Delete(index);
  RefreshTree(std::min(index, Stops.Count() - 1));
  SetModified(true);
}

void TfrmSystemStop::showEvent(QShowEvent* Event) {
  TSubjectForm::showEvent(Event);
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!sub || sub == subWindow_) return;
  subWindow_ = sub;
  connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates Was, Qt::WindowStates Now) {
    if ((Was & Qt::WindowActive) && !(Now & Qt::WindowActive) && Embedded && Modified) Save();
  });
}

bool TfrmSystemStop::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == tvCriteria && Event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete) {
    RemoveFocusedStop();
    return true;
  }
  return TSubjectForm::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// Showing and editing a stop

void TfrmSystemStop::ShowStop() {
  TSystemStop* s = Focused();
  for (auto& [panel, codes] : panelCodes_) panel->hide();
  if (!s) {
    pnlActivationArea->hide();
    return;
  }
  if (s->IsOlderVersion()) {
    pnlActivationArea->hide();
    return;
  }
  pnlActivationArea->show();
  auto it = KindPanels.find(s->StopType);
  QWidget* panel = it == KindPanels.end() ? nullptr : it->second;
  if (panel) panel->show();
  const bool timePercent = s->StopType == stElliottWaveTimePercent;
  lblEwPercentExit->setText(timePercent ? "Exit at the" : "Exit");
  cbxEwField->setVisible(timePercent);
  lblEwPercentCompare->setText(timePercent ? "in Time when compared to the length of"
                                           : "in Price when compared to the length of");

  filling_ = true;
  const int choice = cbxActivation->findData(static_cast<int>(s->ActivationType));
  cbxActivation->setCurrentIndex(choice < 0 ? 0 : choice);
  edtProfitLevel->setText(Q(TStopParams::FloatText(s->ActivationProfitLevel)));
  edtLossLevel->setText(Q(TStopParams::FloatText(s->ActivationProfitLevel)));
  chkProfitBrokerage->setChecked(s->ActivationIncludeBrokerage);
  chkLossBrokerage->setChecked(s->ActivationIncludeBrokerage);
  edtActBars->setText(Q(IntToStr(s->ActivationTimeLength)));
  for (const TField& f : fields_) {
    if (!panel || f.Control->parentWidget() != panel) continue;
    const std::string v = s->GetParamValue(f.Param);
    if (auto* e = qobject_cast<QLineEdit*>(f.Control)) {
      e->setText(Q(f.Kind == fkFraction ? FormatFloat("0.####", NumberOf(v) * 100, TFormatSettings::Invariant()) : v));
    } else if (auto* c = qobject_cast<QComboBox*>(f.Control)) {
      const int n = static_cast<int>(NumberOf(v));
      int index = n;
      if (f.Kind == fkIndexPlus1 || f.Kind == fkIndexPlus1Q) index = n - 1;
      else if (f.Kind == fkFirstTrue || f.Kind == fkFirstTrueQ) index = BooleanText(v) ? 0 : 1;
      else if (f.Kind == fkOpenCloseQ) index = n == 4 ? 1 : 0;
      c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
    } else if (auto* k = qobject_cast<QCheckBox*>(f.Control)) {
      k->setChecked(BooleanText(v));
    }
  }
  filling_ = false;
  // The choice applies as if picked: a Price Level activation becomes Immediate.
  ActivationChosen();
}

void TfrmSystemStop::ActivationChosen() {
  TSystemStop* s = Focused();
  if (!s) return;
  const int code = cbxActivation->currentData().toInt();
  lblActImmediate->setVisible(code == atImmediate);
  pnlActProfit->setVisible(code == atProfitLevel);
  pnlActLoss->setVisible(code == atLossLevel);
  pnlActTime->setVisible(code == atTime);
  if (s->ActivationType != code) {
    s->ActivationType = static_cast<std::uint8_t>(code);
    SetModified(true);
    RefreshRow(tvCriteria->indexOfTopLevelItem(tvCriteria->currentItem()));
  }
}

void TfrmSystemStop::WriteActivation(QWidget* Control) {
  TSystemStop* s = Focused();
  if (!s || filling_) return;
  if (Control == edtProfitLevel || Control == edtLossLevel) {
    const std::string text = static_cast<QLineEdit*>(Control)->text().trimmed().toStdString();
    double v = 0;
    if (!text.empty() && !TryStrToFloat(text, v, TFormatSettings::Invariant())) {
      try {
        v = StrToFloat(text);
      } catch (const std::exception& e) {
        ShowMessage(e.what());
        return;
      }
    }
    s->ActivationProfitLevel = v;
  } else if (Control == chkProfitBrokerage || Control == chkLossBrokerage) {
    s->ActivationIncludeBrokerage = static_cast<QCheckBox*>(Control)->isChecked();
  } else if (Control == edtActBars) {
    std::int64_t n = 0;
    if (!TryStrToInt(edtActBars->text().trimmed().toStdString(), n)) n = 0;
    s->ActivationTimeLength = static_cast<std::int32_t>(n);
  }
  SetModified(true);
  RefreshRow(tvCriteria->indexOfTopLevelItem(tvCriteria->currentItem()));
}

void TfrmSystemStop::WriteField(const TField& F) {
  TSystemStop* s = Focused();
  if (!s || filling_) return;
  std::string value;
  if (auto* e = qobject_cast<QLineEdit*>(F.Control)) {
    const std::string text = e->text().trimmed().toStdString();
    std::int64_t n = 0;
    switch (F.Kind) {
      case fkFraction: {
        if (text.empty()) return;
        double v = 0;
        if (!TryStrToFloat(text, v, TFormatSettings::Invariant())) {
          try {
            v = StrToFloat(text);
          } catch (const std::exception& e) {
            // Not a number: the parser's own error, and the stop stays as it was.
            ShowMessage(e.what());
            return;
          }
        }
        value = TStopParams::FloatText(v / 100);
        break;
      }
      case fkWholeAbove0:
      case fkWholeAbove0Q:
        if (!TryStrToInt(text, n) || n <= 0) return;
        value = text;
        break;
      case fkWholeQ:
        if (!TryStrToInt(text, n)) return;
        value = text;
        break;
      default: value = text; break;
    }
  } else if (auto* c = qobject_cast<QComboBox*>(F.Control)) {
    const int i = c->currentIndex();
    if (i < 0) return;
    switch (F.Kind) {
      case fkIndexPlus1:
      case fkIndexPlus1Q: value = IntToStr(i + 1); break;
      case fkFirstTrue:
      case fkFirstTrueQ: value = i == 0 ? "True" : "False"; break;
      case fkOpenCloseQ: value = i == 0 ? "1" : "4"; break;
      default: value = IntToStr(i); break;
    }
  } else if (auto* k = qobject_cast<QCheckBox*>(F.Control)) {
    value = k->isChecked() ? "True" : "False";
  }
  const std::string item = F.Param + "=" + value;
  const bool quote = Quoted(F.Kind) || F.Param.find(' ') != std::string::npos;
  try {
    s->SetParamsAsString(quote ? "\"" + item + "\"" : item);
  } catch (const std::exception& e) {
    ShowMessage(e.what());
    return;
  }
  SetModified(true);
  RefreshRow(tvCriteria->indexOfTopLevelItem(tvCriteria->currentItem()));
}

// ---------------------------------------------------------------------------
// Closing, notifications and settings

bool TfrmSystemStop::CloseQuery() {
  if (AskBeforeClose && Modified && TGlobalFunctions::GetCloseSaveMode() != csmWithoutSaving &&
      MessageDlg("Stop criteria for this stop strategy have changed.\r\rDo you want to save?", mtInformation,
                 {mbYes, mbNo}) == mrYes)
    Save();
  return true;
}

void TfrmSystemStop::CloseWindow() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
  else close();
}

void TfrmSystemStop::Update(std::int32_t Code, const std::string& Data) {
  TSubjectForm::Update(Code, Data);
  if (Code == 30) {
    const auto semi = Data.find(';');
    if (semi == std::string::npos || CompareText(BaseName(Data.substr(0, semi)), StopName) != 0) return;
    const std::string renamed = BaseName(Data.substr(semi + 1));
    if (!FilePath.empty())
      FilePath = (std::filesystem::path(FilePath).parent_path() / (renamed + ".stp")).string();
    SetName(renamed);
  } else if (Code == 31) {
    if (CompareText(BaseName(Data), StopName) != 0) return;
    AskBeforeClose = false;
    QTimer::singleShot(0, this, [this] { CloseWindow(); });
  }
}

void TfrmSystemStop::ReadFormSettings() {
  int height = 155, col0 = 150, col1 = 150;
  try {
    TfrmMain* main = TGlobalForms::MainForm();
    std::unique_ptr<TObjectFilerObject> s =
        TFormSettings::GetSettings(kWindowName, main ? main->ProgramFolder() : MainProgramFolder().string() + "/");
    height = s->ReadInteger("CriteriaHeight", 155);
    col0 = s->ReadInteger("CriteriaCol0Width", 150);
    col1 = s->ReadInteger("CriteriaCol1Width", 150);
  } catch (const std::exception&) {
  }
  const double scale = logicalDpiY() / 96.0;
  criteriaHeight_ = std::max(40, height);
  tvCriteria->setColumnWidth(0, col0);
  tvCriteria->setColumnWidth(1, col1);
  split_->setSizes({static_cast<int>((criteriaHeight_ + 30) * scale), 400});
}

void TfrmSystemStop::WriteFormSettings() {
  try {
    TObjectFilerObject s;
    s.WriteInteger("CriteriaHeight", isVisible() ? tvCriteria->height() : criteriaHeight_);
    s.WriteInteger("CriteriaCol0Width", tvCriteria->columnWidth(0));
    s.WriteInteger("CriteriaCol1Width", tvCriteria->columnWidth(1));
    TfrmMain* main = TGlobalForms::MainForm();
    TFormSettings::SaveSettings(kWindowName, s, main ? main->ProgramFolder() : MainProgramFolder().string() + "/");
  } catch (const std::exception&) {
  }
}

void RegisterSystemStopWindow() {
  TGlobalForms::UnregisterWindowClass("SystemStops");
  TGlobalForms::RegisterWindowClass("SystemStops", FormClassOf<TfrmSystemStop>("TfrmSystemStop"));
}

}  // namespace mivo
