#include "chartwindows/forms/IndicatorChoiceDialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

#include "chart/ChartRegistries.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "base/Dialogs.h"
#include "indicators/MIVOIndicator.h"
#include "shell/SecurityServices.h"

namespace mivo {

namespace {

void AddEntry(QListWidget* List, const std::string& Name, void* Object) {
  auto* item = new QListWidgetItem(Q(Name));
  item->setData(Qt::UserRole, QVariant::fromValue(Object));
  List->addItem(item);
}

void FillFromRegistry(QListWidget* List, const TSeriesAgentList& Registry) {
  for (int i = 0; i < Registry.Count(); ++i) AddEntry(List, Registry.Caption(i), Registry.Agent(i));
}

TIndicatorEntry EntryOf(const QListWidgetItem* Item) {
  return {Item->text().toStdString(), Item->data(Qt::UserRole).value<void*>()};
}

bool AnySelected(const QListWidget* L) { return !L->selectedItems().isEmpty(); }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Whether an entry stands for a fundamental indicator. Entries carried by a
// registry agent answer through a sample the agent makes.
bool EntryIsFundamental(const TIndicatorEntry& E) {
  for (int i = 0; i < WindowIndicators().Count(); ++i) {
    if (WindowIndicators().Agent(i) != E.Object) continue;
    auto s = WindowIndicators().Agent(i)->CreateSeries();
    auto* ind = dynamic_cast<TIndicator*>(s.get());
    return ind && ind->IsFundamental;
  }
  return false;
}

std::unique_ptr<TSeries> CreateFrom(QListWidgetItem* Item) {
  auto* agent = static_cast<TSeriesAgent*>(Item->data(Qt::UserRole).value<void*>());
  return agent ? agent->CreateSeries() : nullptr;
}

void AddOkCancelHelp(QDialog* D, QBoxLayout* Into, QPushButton** Ok) {
  const TOkCancelHelp buttons = OkCancelHelpRow(D, true);
  *Ok = buttons.Ok;
  (*Ok)->setDefault(true);
  Into->addLayout(buttons.Row);
  QObject::connect(buttons.Cancel, &QPushButton::clicked, D, &QDialog::reject);
}
}  // namespace

// ---------------------------------------------------------------------------

TfrmConfigureIndicatorList::TfrmConfigureIndicatorList(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmConfigureIndicatorList");
  setWindowTitle("Configure Indicator List");
  auto* v = new QVBoxLayout(this);
  auto* top = new QGroupBox("Top Indicator List", this);
  top->setObjectName("grpTopList");
  auto* bottom = new QGroupBox("Bottom Indicator List", this);
  bottom->setObjectName("grpBottomList");
  BuildGroup(TopGroup_, "Top", "Indicators:", true, top);
  BuildGroup(BottomGroup_, "Bottom", "Independent Indicators:", false, bottom);
  v->addWidget(top);
  v->addWidget(bottom);
  QPushButton* ok = nullptr;
  AddOkCancelHelp(this, v, &ok);
  auto* reset = DialogButton(this, "btnReset", "&Reset");
  static_cast<QHBoxLayout*>(v->itemAt(v->count() - 1)->layout())->insertWidget(0, reset);
  connect(ok, &QPushButton::clicked, this, &TfrmConfigureIndicatorList::OK);
  connect(reset, &QPushButton::clicked, this, &TfrmConfigureIndicatorList::Reset);
  FillFromRegistry(TopGroup_.Available, OverlayIndicators());
  FillFromRegistry(BottomGroup_.Available, WindowIndicators());
  UpdateButtons(TopGroup_);
  UpdateButtons(BottomGroup_);
}

void TfrmConfigureIndicatorList::BuildGroup(Group& G, const char* Prefix, const char* Caption, bool Top,
                                            QWidget* Box) {
  G.Top = Top;
  const QString p = QString::fromUtf8(Prefix);
  auto* grid = new QGridLayout(Box);
  grid->addWidget(new QLabel(QString("Available ") + Caption, Box), 0, 0);
  grid->addWidget(new QLabel(QString("Current ") + Caption, Box), 0, 2);
  G.Available = new QListWidget(Box);
  G.Available->setObjectName("lstAvailable" + p + "Indicators");
  G.Current = new QListWidget(Box);
  G.Current->setObjectName("lstCurrent" + p + "Indicators");
  for (QListWidget* l : {G.Available, G.Current}) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->addWidget(G.Available, 1, 0);
  grid->addWidget(G.Current, 1, 2);
  auto* mid = new QVBoxLayout;
  G.AddOne = DialogButton(Box, "btnAdd" + p + "One", ">");
  G.AddAll = DialogButton(Box, "btnAdd" + p + "All", ">>");
  G.RemoveOne = DialogButton(Box, "btnRemove" + p + "One", "<");
  G.RemoveAll = DialogButton(Box, "btnRemove" + p + "All", "<<");
  for (QPushButton* b : {G.AddOne, G.AddAll, G.RemoveOne, G.RemoveAll}) mid->addWidget(b);
  grid->addLayout(mid, 1, 1);
  auto* side = new QVBoxLayout;
  G.Up = DialogButton(Box, "btnMoveCurrent" + p + "Up", "Up");
  G.Down = DialogButton(Box, "btnMoveCurrent" + p + "Down", "Down");
  side->addWidget(G.Up);
  side->addWidget(G.Down);
  grid->addLayout(side, 1, 3);
  Group* g = &G;
  connect(G.Available, &QListWidget::itemSelectionChanged, this, [this, g] { UpdateButtons(*g); });
  connect(G.Current, &QListWidget::itemSelectionChanged, this, [this, g] { UpdateButtons(*g); });
  connect(G.Current, &QListWidget::currentRowChanged, this, [this, g] { UpdateButtons(*g); });
  connect(G.AddOne, &QPushButton::clicked, this, [this, g] { MoveSelected(g->Available, g->Current, *g); });
  connect(G.RemoveOne, &QPushButton::clicked, this, [this, g] { MoveSelected(g->Current, g->Available, *g); });
  connect(G.Available, &QListWidget::itemDoubleClicked, this,
          [this, g] { MoveSelected(g->Available, g->Current, *g); });
  connect(G.Current, &QListWidget::itemDoubleClicked, this,
          [this, g] { MoveSelected(g->Current, g->Available, *g); });
  connect(G.AddAll, &QPushButton::clicked, this, [this, g] { MoveAll(g->Available, g->Current, *g); });
  connect(G.RemoveAll, &QPushButton::clicked, this, [this, g] { MoveAll(g->Current, g->Available, *g); });
  connect(G.Up, &QPushButton::clicked, this, [this, g] { MoveItem(*g, -1); });
  connect(G.Down, &QPushButton::clicked, this, [this, g] { MoveItem(*g, +1); });
}

void TfrmConfigureIndicatorList::SetTopIndicators(const TIndicatorEntryList& List) {
  Top_ = List;
  Apply(TopGroup_, List);
}

void TfrmConfigureIndicatorList::SetBottomIndicators(const TIndicatorEntryList& List) {
  Bottom_ = List;
  Apply(BottomGroup_, List);
}

void TfrmConfigureIndicatorList::Apply(Group& G, const TIndicatorEntryList& List) {
  G.Current->clear();
  for (const auto& e : List) {
    AddEntry(G.Current, e.Name, e.Object);
    for (int i = 0; i < G.Available->count(); ++i)
      if (G.Available->item(i)->text().toStdString() == e.Name) {  // case-sensitive, first only
        delete G.Available->takeItem(i);
        break;
      }
  }
  UpdateButtons(G);
}

void TfrmConfigureIndicatorList::UpdateButtons(Group& G) {
  G.AddOne->setEnabled(AnySelected(G.Available));
  G.AddAll->setEnabled(G.Available->count() > 0);
  G.RemoveOne->setEnabled(AnySelected(G.Current));
  G.RemoveAll->setEnabled(G.Current->count() > 0);
  const int at = G.Current->currentRow();
  G.Up->setEnabled(at > 0 && AnySelected(G.Current));
  // The bottom list moves its focused item down even when nothing is selected.
  G.Down->setEnabled(at >= 0 && at < G.Current->count() - 1 && (!G.Top || AnySelected(G.Current)));
}

void TfrmConfigureIndicatorList::MoveSelected(QListWidget* From, QListWidget* To, Group& G) {
  for (int i = 0; i < From->count();) {
    if (From->item(i)->isSelected()) {
      QListWidgetItem* item = From->takeItem(i);
      item->setSelected(false);
      To->addItem(item);
    } else {
      ++i;
    }
  }
  UpdateButtons(G);
}

void TfrmConfigureIndicatorList::MoveAll(QListWidget* From, QListWidget* To, Group& G) {
  while (From->count() > 0) To->addItem(From->takeItem(0));
  To->clearSelection();
  To->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  From->setCurrentRow(-1);
  UpdateButtons(G);
}

void TfrmConfigureIndicatorList::MoveItem(Group& G, int Delta) {
  QListWidget* l = G.Current;
  const int at = l->currentRow();
  const int to = at + Delta;
  if (at < 0 || to < 0 || to >= l->count()) return;
  const bool selected = l->item(at)->isSelected();
  QListWidgetItem* item = l->takeItem(at);
  l->insertItem(to, item);
  l->setCurrentRow(to, QItemSelectionModel::NoUpdate);
  item->setSelected(selected);
  UpdateButtons(G);
}

void TfrmConfigureIndicatorList::Reset() {
  auto collect = [](QListWidget* l) {
    TIndicatorEntryList v;
    for (int i = 0; i < l->count(); ++i) v.push_back(EntryOf(l->item(i)));
    return v;
  };
  auto fill = [](QListWidget* l, const TIndicatorEntryList& v) {
    l->clear();
    for (const auto& e : v) AddEntry(l, e.Name, e.Object);
  };
  TIndicatorEntryList top = collect(TopGroup_.Current);
  for (auto& e : collect(TopGroup_.Available)) top.push_back(e);
  std::stable_sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
  TIndicatorEntryList bottom = collect(BottomGroup_.Current);
  for (auto& e : collect(BottomGroup_.Available)) bottom.push_back(e);
  std::vector<std::pair<bool, TIndicatorEntry>> keyed;
  for (auto& e : bottom) keyed.push_back({EntryIsFundamental(e), e});
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return !a.first;
    return Lower(a.second.Name) < Lower(b.second.Name);
  });
  bottom.clear();
  for (auto& [f, e] : keyed) bottom.push_back(e);
  TopGroup_.Available->clear();
  BottomGroup_.Available->clear();
  fill(TopGroup_.Current, top);
  fill(BottomGroup_.Current, bottom);
  UpdateButtons(TopGroup_);
  UpdateButtons(BottomGroup_);
}

void TfrmConfigureIndicatorList::OK() {
  auto collect = [](QListWidget* l) {
    TIndicatorEntryList v;
    for (int i = 0; i < l->count(); ++i) v.push_back(EntryOf(l->item(i)));
    return v;
  };
  Top_ = collect(TopGroup_.Current);
  Bottom_ = collect(BottomGroup_.Current);
  accept();
}

// ---------------------------------------------------------------------------

TfrmAddIndicator::TfrmAddIndicator(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmAddIndicator");
  setWindowTitle("Add Indicator");
  auto* v = new QVBoxLayout(this);
  auto* lbl = new QLabel("Available Indicators:", this);
  lbl->setObjectName("lblAvailable");
  v->addWidget(lbl);
  lstTopIndicators_ = new QListWidget(this);
  lstTopIndicators_->setObjectName("lstTopIndicators");
  lstBottomIndicators_ = new QListWidget(this);
  lstBottomIndicators_->setObjectName("lstBottomIndicators");
  v->addWidget(lstTopIndicators_);
  v->addWidget(lstBottomIndicators_);
  QPushButton* ok = nullptr;
  AddOkCancelHelp(this, v, &ok);
  connect(ok, &QPushButton::clicked, this, &TfrmAddIndicator::OK);
  FillFromRegistry(lstTopIndicators_, OverlayIndicators());
  FillFromRegistry(lstBottomIndicators_, WindowIndicators());
  // At most one kind is chosen across the two lists.
  connect(lstTopIndicators_, &QListWidget::itemSelectionChanged, this, [this] {
    if (AnySelected(lstTopIndicators_)) lstBottomIndicators_->clearSelection();
  });
  connect(lstBottomIndicators_, &QListWidget::itemSelectionChanged, this, [this] {
    if (AnySelected(lstBottomIndicators_)) lstTopIndicators_->clearSelection();
  });
}

void TfrmAddIndicator::OK() {
  QListWidgetItem* item = nullptr;
  if (AnySelected(lstTopIndicators_)) {
    item = lstTopIndicators_->selectedItems().first();
  } else if (AnySelected(lstBottomIndicators_)) {
    if (!AllowNewPane) {
      MessageDlg("You cannot add any more Sub Indicator windows to this Chart.", mtInformation, {mbOK});
      return;
    }
    item = lstBottomIndicators_->selectedItems().first();
  } else {
    MessageDlg("Please select an Indicator to Add to the Chart.", mtInformation, {mbOK});
    return;
  }
  auto created = CreateFrom(item);
  if (!created || !created->EditProperties()) return;  // a cancelled property dialog frees it
  NewIndicator = std::move(created);
  accept();
}

// ---------------------------------------------------------------------------

TfrmAddHilite::TfrmAddHilite(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmAddHilite");
  setWindowTitle("Add Hilite");
  auto* v = new QVBoxLayout(this);
  auto* lbl = new QLabel("Available Hilites:", this);
  lbl->setObjectName("lblAvailable");
  v->addWidget(lbl);
  lstHilites_ = new QListWidget(this);
  lstHilites_->setObjectName("lstHilites");
  v->addWidget(lstHilites_);
  QPushButton* ok = nullptr;
  AddOkCancelHelp(this, v, &ok);
  connect(ok, &QPushButton::clicked, this, &TfrmAddHilite::OK);
  FillFromRegistry(lstHilites_, HiLiteAgents());
}

void TfrmAddHilite::OK() {
  if (!AnySelected(lstHilites_)) {
    MessageDlg("Please select a Hilite to Add to the Chart.", mtInformation, {mbOK});
    return;
  }
  auto created = CreateFrom(lstHilites_->selectedItems().first());
  if (!created) return;
  NewHiLite = std::move(created);
  accept();
}

// ---------------------------------------------------------------------------

TfrmFrameIndicator::TfrmFrameIndicator(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmFrameIndicator");
  setWindowTitle("New Indicator");
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel("Indicator:", this));
  lstIndicators_ = new QListWidget(this);
  lstIndicators_->setObjectName("lstIndicators");
  v->addWidget(lstIndicators_);
  // The security: code and exchange, with its description shown by the frame.
  FrameSymbolLookup1_ = new TFrameSymbolLookup(this);
  FrameSymbolLookup1_->setObjectName("FrameSymbolLookup1");
  FrameSymbolLookup1_->SetCaptions("&Symbol:", "&Exchange:");
  v->addWidget(FrameSymbolLookup1_);
  auto* search = DialogButton(this, "btnSearch", "&Search");
  v->addWidget(search);
  AddOkCancelHelp(this, v, &btnOK_);
  btnOK_->setEnabled(false);
  connect(btnOK_, &QPushButton::clicked, this, &TfrmFrameIndicator::OK);
  connect(search, &QPushButton::clicked, this, &TfrmFrameIndicator::Search);
  connect(lstIndicators_, &QListWidget::itemDoubleClicked, this, [this] {
    if (btnOK_->isEnabled()) OK();
  });
  FrameSymbolLookup1_->Setup(InstrumentKind(0), false, false);
  auto changed = [this](TFrameSymbolLookup*, bool Valid, const TSymbolRec& Rec) { SymbolLookupChanged(Valid, Rec); };
  FrameSymbolLookup1_->OnSymbolEdited = changed;
  FrameSymbolLookup1_->OnSymbolSelected = changed;
  FillFromRegistry(lstIndicators_, OverlayIndicators());
  FillFromRegistry(lstIndicators_, WindowIndicators());
}

void TfrmFrameIndicator::SymbolLookupChanged(bool Valid, const TSymbolRec& Rec) {
  btnOK_->setEnabled(Valid);
  ChosenSymbol = Rec;
}

void TfrmFrameIndicator::Search() {
  TfrmSymbolSearch dialog(this);
  if (!dialog.Execute()) return;
  FrameSymbolLookup1_->SetSymbolRec(dialog.ChosenSymbolRec);
  const TSymbolRec shown = FrameSymbolLookup1_->GetSymbolRec();
  SymbolLookupChanged(IsValidSymbolRec(shown), shown);
}

void TfrmFrameIndicator::OK() {
  if (!AnySelected(lstIndicators_)) {
    MessageDlg("Please select the Indicator you wish to Chart.", mtInformation, {mbOK});
    return;
  }
  if (!IsValidSymbolRec(ChosenSymbol)) return;
  TSecurityServices::AddRecentSymbol(ChosenSymbol);
  ChosenAgent = static_cast<TSeriesAgent*>(lstIndicators_->selectedItems().first()->data(Qt::UserRole).value<void*>());
  accept();
}

}  // namespace mivo
