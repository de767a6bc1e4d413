#include "chartwindows/forms/SymbolLookupFrame.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "base/Dialogs.h"
#include "core/ObjectFilers.h"
#include "database/MainDataModule.h"
#include "settings/FormSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "base/Formatting.h"
#include "database/ClientExchangeUnit.h"
#include "database/MainDatabaseUnit.h"
#include "platform/qt/SystemColors.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

bool KindPasses(TInstrumentKinds Filter, const std::string& Instrument) {
  if (Filter & InstrumentKind(0)) return true;
  const int kind = InstrumentTypeFromText(Instrument);
  return kind > 0 && kind <= 15 && (Filter & InstrumentKind(kind));
}

TMRUSymbolList* Recent() { return SymbolsDatabase ? SymbolsDatabase->GetRecentSymbols() : nullptr; }

// The lookup tables the search dialog keeps open while it lives.
constexpr const char* kSearchTables = "Exchanges,FuturesGroups,StockClasses,StockSubClasses";

// Where "FormSettings.dat" lies: the main frame's folder, else the folder
// the program writes its own files to.
std::string FormSettingsFolder() {
  if (IMainFrame* frame = MainForm()) return frame->ProgramFolder();
  std::string folder = MainProgramFolder().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Detaches a frame's change handling for as long as it lives.
class TDetach {
public:
  explicit TDetach(bool& Flag) : flag_(Flag), was_(Flag) { flag_ = true; }
  ~TDetach() { flag_ = was_; }

private:
  bool& flag_;
  bool was_;
};
}  // namespace

// ---------------------------------------------------------------------------
// Symbol search dialog

std::function<bool(TfrmSymbolSearch&)>& TfrmSymbolSearch::Runner() {
  static std::function<bool(TfrmSymbolSearch&)> runner;
  return runner;
}

bool TfrmSymbolSearch::Execute() { return Runner() ? Runner()(*this) : exec() == QDialog::Accepted; }

TfrmSymbolSearch::TfrmSymbolSearch(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmSymbolSearch");
  setWindowTitle("Symbol Search");
  resize(676, 409);
  if (SymbolsDatabase) SymbolsDatabase->OpenLookupTables(kSearchTables);
  auto* h = new QHBoxLayout(this);
  auto* criteria = new QVBoxLayout;
  h->addLayout(criteria);

  cbxMarket_ = new QComboBox(this);
  cbxMarket_->setObjectName("cbxMarket");
  cbxInstrument_ = new QComboBox(this);
  cbxInstrument_->setObjectName("cbxInstrument");
  criteria->addWidget(new QLabel("Market", this));
  criteria->addWidget(cbxMarket_);
  criteria->addWidget(new QLabel("Instrument", this));
  criteria->addWidget(cbxInstrument_);

  auto* by = new QGroupBox("Search By", this);
  auto* byLayout = new QHBoxLayout(by);
  optDescription_ = new QRadioButton("&Description", by);
  optDescription_->setObjectName("optDescription");
  optSymbol_ = new QRadioButton("S&ymbol", by);
  optSymbol_->setObjectName("optSymbol");
  optDescription_->setChecked(true);
  byLayout->addWidget(optDescription_);
  byLayout->addWidget(optSymbol_);
  criteria->addWidget(by);

  auto* match = new QGroupBox(this);
  auto* matchLayout = new QVBoxLayout(match);
  Label5_ = new QLabel("Description", match);
  Label5_->setObjectName("Label5");
  rbtnStartsWith_ = new QRadioButton("Starts With", match);
  rbtnStartsWith_->setObjectName("rbtnStartsWith");
  rbtnContains_ = new QRadioButton("Contains", match);
  rbtnContains_->setObjectName("rbtnContains");
  rbtnExactMatch_ = new QRadioButton("Equals", match);
  rbtnExactMatch_->setObjectName("rbtnExactMatch");
  rbtnStartsWith_->setChecked(true);
  edtSearchData_ = new QLineEdit(match);
  edtSearchData_->setObjectName("edtSearchData");
  for (QWidget* w : std::initializer_list<QWidget*>{Label5_, rbtnStartsWith_, rbtnContains_, rbtnExactMatch_,
                                                    edtSearchData_})
    matchLayout->addWidget(w);
  criteria->addWidget(match);
  chkIncludeExpiredContracts_ = new QCheckBox("Include Expired Contracts", this);
  chkIncludeExpiredContracts_->setObjectName("chkIncludeExpiredContracts");
  criteria->addWidget(chkIncludeExpiredContracts_);
  btnSearch_ = DialogButton(this, "btnSearch", "&Search!");
  btnSearch_->setDefault(true);
  criteria->addWidget(btnSearch_);
  criteria->addStretch();

  auto* right = new QVBoxLayout;
  h->addLayout(right, 1);
  grdResults_ = new QTreeWidget(this);
  grdResults_->setObjectName("grdResults");
  grdResults_->setRootIsDecorated(false);
  grdResults_->setHeaderLabels({"Symbol", "Exchange", "Type", "Description"});
  grdResults_->header()->setSectionResizeMode(QHeaderView::Stretch);
  grdResults_->setSelectionMode(QAbstractItemView::SingleSelection);
  grdResults_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  right->addWidget(grdResults_, 1);
  auto* pmnuView = new QMenu(grdResults_);
  pmnuView->setObjectName("pmnuView");
  mnuViewInformation_ = pmnuView->addAction("View Information");
  mnuViewInformation_->setObjectName("mnuViewInformation");
  mnuViewInformation_->setEnabled(false);
  grdResults_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grdResults_, &QWidget::customContextMenuRequested, this,
          [this, pmnuView](const QPoint& At) { pmnuView->popup(grdResults_->viewport()->mapToGlobal(At)); });
  connect(mnuViewInformation_, &QAction::triggered, this, &TfrmSymbolSearch::ViewInformation);
  const TOkCancelHelp buttons = OkCancelHelpRow(this, true);
  QPushButton* ok = buttons.Ok;
  QPushButton* cancel = buttons.Cancel;
  right->addLayout(buttons.Row);

  // Markets: "All", then the countries of the exchanges in use.
  cbxMarket_->addItem("All");
  std::set<std::string> countries;
  if (SymbolsDatabase)
    if (TClientExchangeList* list = SymbolsDatabase->GetExchanges())
      for (int i = 0; i < list->Count(); ++i)
        if (list->GetItem(i)->Use && !list->GetItem(i)->Country.empty()) countries.insert(list->GetItem(i)->Country);
  for (const std::string& c : countries) cbxMarket_->addItem(Q(c));
  if (MainDatabase)
    if (TInstDataList* kinds = MainDatabase->InstDataList())
      for (int i = 0; i < kinds->Count(); ++i)
        cbxInstrument_->addItem(Q(kinds->GetInstData(i)->Plural), Q(kinds->GetInstData(i)->Instrument));
  const int stock = cbxInstrument_->findData("Stock");
  cbxInstrument_->setCurrentIndex(stock >= 0 ? stock : (cbxInstrument_->count() ? 0 : -1));

  connect(optDescription_, &QRadioButton::toggled, this, [this](bool on) {
    Label5_->setText(on ? "Description" : "Symbol");
    if (Interactive_) edtSearchData_->setFocus();
  });
  for (QRadioButton* r : {rbtnStartsWith_, rbtnContains_, rbtnExactMatch_})
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) edtSearchData_->setFocus();
    });
  connect(btnSearch_, &QPushButton::clicked, this, [this] { Search(); });
  connect(ok, &QPushButton::clicked, this, &TfrmSymbolSearch::OK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(buttons.Help, &QPushButton::clicked, this, [] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(1630);
  });
  connect(grdResults_, &QTreeWidget::itemDoubleClicked, this, [this] { OK(); });
}

TfrmSymbolSearch::~TfrmSymbolSearch() {
  try {
    SaveSettings();
  } catch (const std::exception&) {
    // An unwritable settings file costs only the remembered criteria.
  }
  if (SymbolsDatabase) SymbolsDatabase->CloseLookupTables(kSearchTables);
}

void TfrmSymbolSearch::SetMultiSelect(bool MultiSelect) {
  MultiSelect_ = MultiSelect;
  grdResults_->setSelectionMode(MultiSelect ? QAbstractItemView::ExtendedSelection
                                            : QAbstractItemView::SingleSelection);
}

void TfrmSymbolSearch::LoadSettings() {
  std::unique_ptr<TObjectFilerObject> entry;
  try {
    entry = TFormSettings::GetSettings(objectName().toStdString(), FormSettingsFolder());
  } catch (const std::exception&) {
  }
  const TObjectFilerObject none;
  const TObjectFilerObject& e = entry ? *entry : none;
  const QString selection = Q(e.ReadString("Selection", "Stock"));
  // The box shows plural names; a stored singular one finds its entry too.
  int at = cbxInstrument_->findText(selection, Qt::MatchFixedString);
  if (at < 0) at = cbxInstrument_->findData(selection, Qt::UserRole, Qt::MatchFixedString);
  if (at >= 0) cbxInstrument_->setCurrentIndex(at);
  cbxMarket_->setCurrentIndex(std::max(0, cbxMarket_->findText(Q(e.ReadString("Market", "All")), Qt::MatchFixedString)));
  (e.ReadBoolean("Description", true) ? optDescription_ : optSymbol_)->setChecked(true);
  if (e.ReadBoolean("ExactMatch", false)) rbtnExactMatch_->setChecked(true);
  else if (e.ReadBoolean("Contains", false)) rbtnContains_->setChecked(true);
  else if (e.ReadBoolean("StartsWith", true)) rbtnStartsWith_->setChecked(true);
}

void TfrmSymbolSearch::SaveSettings() const {
  const std::string folder = FormSettingsFolder();
  std::unique_ptr<TObjectFilerObject> entry = TFormSettings::GetSettings(objectName().toStdString(), folder);
  entry->WriteString("Selection", S(cbxInstrument_->currentText()));
  entry->WriteString("Market", S(cbxMarket_->currentText()));
  entry->WriteBoolean("Description", optDescription_->isChecked());
  entry->WriteBoolean("StartsWith", rbtnStartsWith_->isChecked());
  entry->WriteBoolean("Contains", rbtnContains_->isChecked());
  entry->WriteBoolean("ExactMatch", rbtnExactMatch_->isChecked());
  TFormSettings::SaveSettings(objectName().toStdString(), *entry, folder);
}

void TfrmSymbolSearch::ViewInformation() {
  QTreeWidgetItem* row = grdResults_->currentItem();
  if (!row) return;
  const int at = grdResults_->indexOfTopLevelItem(row);
  if (at < 0 || at >= Results_.Count()) return;
  if (ChartActionHooks().ShowSymbolInformation)
    ChartActionHooks().ShowSymbolInformation(Results_.TSymbolList::GetItem(at)->GetSymbolRec());
}

void TfrmSymbolSearch::SetInstrumentFilter(TInstrumentKinds Filter) {
  if (Filter & InstrumentKind(0)) return;
  for (int i = cbxInstrument_->count() - 1; i >= 0; --i)
    if (!KindPasses(Filter, S(cbxInstrument_->itemData(i).toString()))) cbxInstrument_->removeItem(i);
}

void TfrmSymbolSearch::PresetSearch(const std::string& Text) {
  ChosenSymbols = Text;
  edtSearchData_->setText(Q(Text));
  Interactive_ = false;
  Search();
  Interactive_ = true;
}

bool TfrmSymbolSearch::Search() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  btnSearch_->setEnabled(false);
  const std::string text = S(edtSearchData_->text());
  std::uint8_t mode = 0;
  if (!text.empty()) mode = rbtnExactMatch_->isChecked() ? 1 : rbtnStartsWith_->isChecked() ? 2 : 5;
  bool found = false;
  try {
    if (SymbolsDatabase)
      found = SymbolsDatabase->SearchSymbols(Results_, mode, optSymbol_->isChecked(),
                                             chkIncludeExpiredContracts_->isChecked(), text,
                                             S(cbxInstrument_->currentText()), S(cbxMarket_->currentText()), "All", 0);
  } catch (...) {
    btnSearch_->setEnabled(true);
    QApplication::restoreOverrideCursor();
    throw;
  }
  btnSearch_->setEnabled(true);
  QApplication::restoreOverrideCursor();
  ShowResults();
  if (Interactive_) {
    mnuViewInformation_->setEnabled(Results_.Count() > 0);
    if (Results_.Count() > 0) {
      grdResults_->clearSelection();
      grdResults_->setCurrentItem(grdResults_->topLevelItem(0));
      grdResults_->setFocus();
    } else {
      MessageDlg("There were no Securities found that matched your Search Criteria.", mtInformation, {mbOK});
    }
  }
  return found;
}

void TfrmSymbolSearch::ShowResults() {
  grdResults_->clear();
  for (int i = 0; i < Results_.Count(); ++i) {
    const TSymbolRec r = Results_.TSymbolList::GetItem(i)->GetSymbolRec();
    grdResults_->addTopLevelItem(
        new QTreeWidgetItem(QStringList{Q(r.Symbol), Q(r.Exchange), Q(r.Instrument), Q(r.Description)}));
  }
}

void TfrmSymbolSearch::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (Event->spontaneous()) return;
  LoadSettings();
  if (!ExactSymbolOnShow) return;
  rbtnExactMatch_->setChecked(true);
  optSymbol_->setChecked(true);
  cbxMarket_->setCurrentIndex(0);
  cbxInstrument_->setCurrentIndex(-1);
  chkIncludeExpiredContracts_->setChecked(false);
  Search();
}

void TfrmSymbolSearch::OK() {
  if (Results_.Count() == 0) {
    MessageDlg("Please search for Securities using the Criteria and Filters on the Left.", mtInformation, {mbOK});
    return;
  }
  // The rows in the order they were selected; in single choice the current
  // row counts when it is selected.
  std::vector<int> rows;
  for (QTreeWidgetItem* item : grdResults_->selectedItems()) rows.push_back(grdResults_->indexOfTopLevelItem(item));
  if (!MultiSelect_ && grdResults_->currentItem() && grdResults_->currentItem()->isSelected())
    rows.insert(rows.begin(), grdResults_->indexOfTopLevelItem(grdResults_->currentItem()));
  std::erase_if(rows, [this](int r) { return r < 0 || r >= Results_.Count(); });
  if (rows.empty()) {
    MessageDlg("Please select a Security from the List.", mtInformation, {mbOK});
    return;
  }
  if (!MultiSelect_) rows.resize(1);
  ChosenList.Clear();
  ChosenSymbols.clear();
  ChosenExchanges.clear();
  ChosenInstruments.clear();
  ClearSymbolRec(ChosenSymbolRec);
  ChosenOccurrence = 0;
  for (int r : rows) {
    const TSymbolData* entry = Results_.TSymbolList::GetItem(r);
    const TSymbolRec rec = entry->GetSymbolRec();
    // A security the symbols database does not list yet is kept among the
    // remote symbols, so that it is known the next time.
    if (SymbolsDatabase && !SymbolsDatabase->SymbolExists(rec)) {
      const auto* detailed = dynamic_cast<const TSymbolDataEx*>(entry);
      SymbolsDatabase->SaveRemoteSymbolData(detailed ? *detailed : TSymbolDataEx(rec), !MultiSelect_);
    }
    ChosenList.Add(entry->Clone());
    const char* sep = ChosenList.Count() == 1 ? "" : ";";
    ChosenSymbols += sep + rec.Symbol;
    ChosenExchanges += sep + rec.Exchange;
    ChosenInstruments += sep + rec.Instrument;
    if (!MultiSelect_) {
      ChosenOccurrence = rec.Occurrence;
      ChosenSymbolRec = rec;
    }
  }
  accept();
}

// ---------------------------------------------------------------------------
// Symbol entry frame

namespace {
// The symbol box. A focus from the keyboard, the window or the program
// selects the whole text, so that a code typed replaces it; a code its host
// put in as typed keeps the cursor after it. A click places the cursor.
class TSymbolEdit : public QLineEdit {
public:
  explicit TSymbolEdit(QWidget* Parent, std::function<int()> Kept) : QLineEdit(Parent), Kept_(std::move(Kept)) {}

protected:
  void focusInEvent(QFocusEvent* Event) override {
    QLineEdit::focusInEvent(Event);
    if (Event->reason() == Qt::MouseFocusReason || Event->reason() == Qt::PopupFocusReason) return;
    const int kept = Kept_();
    if (kept > 0) setSelection(kept, 999);
    else selectAll();
  }

private:
  std::function<int()> Kept_;
};
}  // namespace

TFrameSymbolLookup::TFrameSymbolLookup(QWidget* Parent) : QFrame(Parent) {
  setObjectName("FrameSymbolLookup");
  Layout_ = new QGridLayout(this);
  Layout_->setContentsMargins(0, 0, 0, 0);
  edSymbol_ = new TSymbolEdit(this, [this] { return KeepTyped_ ? static_cast<int>(TypedText_.size()) : -1; });
  edSymbol_->setObjectName("edSymbol");
  edSymbol_->setMaxLength(50);
  edSymbol_->setMinimumWidth(72);
  cbxExchange_ = new QComboBox(this);
  cbxExchange_->setObjectName("cbxExchange");
  cbxExchange_->setMinimumWidth(60);
  lblDescription_ = new QLabel(this);
  lblDescription_->setObjectName("lblDescription");
  // Descriptions come from the data services: shown as typed, never as markup
  // (a label without a buddy shows "&" as it is).
  lblDescription_->setTextFormat(Qt::PlainText);
  // Wide enough for its own prompts in bold, whatever layout holds the frame.
  {
    QFont bold = lblDescription_->font();
    bold.setBold(true);
    const QFontMetrics m(bold);
    const int wide = std::max(m.horizontalAdvance("[Click to Search]"), m.horizontalAdvance("Multiple occurrences of Symbol"));
    lblDescription_->setMinimumSize(std::max(160, wide + 8), 22);
  }
  lblDescription_->setCursor(Qt::PointingHandCursor);
  lblDescription_->setAttribute(Qt::WA_Hover);
  ShowLabelLook();
  Layout_->addWidget(edSymbol_, 0, 0);
  Layout_->addWidget(cbxExchange_, 0, 1);
  Layout_->addWidget(lblDescription_, 0, 2);
  Layout_->setColumnStretch(2, 1);

  if (SymbolsDatabase) {
    TItemList exchanges;
    SymbolsDatabase->FillExchangeCombo(exchanges, false);
    for (const auto& e : exchanges.Items) cbxExchange_->addItem(Q(e.Text));
    cbxExchange_->setCurrentIndex(exchanges.ItemIndex);
  }
  edSymbol_->installEventFilter(this);
  lblDescription_->installEventFilter(this);
  // A box in a window's own bar (shown in the frame's bar while the window is
  // active, outside the window) takes the focus the frame gives the window as
  // it becomes active, so that a code can be typed as soon as it opens.
  if (auto* bar = qobject_cast<QToolBar*>(Parent))
    if (auto* window = dynamic_cast<TSubjectForm*>(bar->parentWidget()); window && !window->focusProxy())
      window->setFocusProxy(edSymbol_);
  connect(edSymbol_, &QLineEdit::textChanged, this, [this] {
    if (!ChangeDetached_) SymbolChanged();
  });
  connect(cbxExchange_, &QComboBox::currentIndexChanged, this, [this] {
    if (!ChangeDetached_) ExchangeChanged();
  });
  Lookup(0);
}

void TFrameSymbolLookup::Setup(TInstrumentKinds InstrumentFilter, bool SelectWhileTyping, bool AutoSizeDescription) {
  InstrumentFilter_ = InstrumentFilter;
  SelectWhileTyping_ = SelectWhileTyping;
  AutoSizeDescription_ = AutoSizeDescription;
  Lookup(0);
}

void TFrameSymbolLookup::SetCaptions(const QString& SymbolCaption, const QString& ExchangeCaption,
                                     const QString& DescriptionCaption) {
  if (!lblSymbol_) {
    lblSymbol_ = new QLabel(this);
    lblExchange_ = new QLabel(this);
    lblSymbol_->setBuddy(edSymbol_);
    lblExchange_->setBuddy(cbxExchange_);
    Layout_->removeWidget(edSymbol_);
    Layout_->removeWidget(cbxExchange_);
    Layout_->removeWidget(lblDescription_);
    Layout_->addWidget(lblSymbol_, 0, 0);
    Layout_->addWidget(edSymbol_, 0, 1);
    Layout_->addWidget(lblExchange_, 0, 2);
    Layout_->addWidget(cbxExchange_, 0, 3);
    Layout_->addWidget(lblDescription_, 1, 1, 1, 3);
    Layout_->setColumnStretch(2, 0);
    Layout_->setColumnStretch(1, 1);
  }
  lblSymbol_->setText(SymbolCaption);
  lblExchange_->setText(ExchangeCaption);
  if (!DescriptionCaption.isEmpty()) {
    if (!lblDescriptionCaption_) {
      lblDescriptionCaption_ = new QLabel(this);
      Layout_->removeWidget(lblDescription_);
      Layout_->addWidget(lblDescriptionCaption_, 1, 0, 1, 4);
      Layout_->addWidget(lblDescription_, 2, 0, 1, 4);
    }
    lblDescriptionCaption_->setText(DescriptionCaption);
  }
}

void TFrameSymbolLookup::SetControlsEnabled(bool Enabled) {
  cbxExchange_->setEnabled(Enabled);
  edSymbol_->setEnabled(Enabled);
  lblDescription_->setEnabled(Enabled);
}

std::string TFrameSymbolLookup::GetSymbol() const { return UpperCase(S(edSymbol_->text())); }
std::string TFrameSymbolLookup::GetExchange() const { return UpperCase(S(cbxExchange_->currentText())); }

bool TFrameSymbolLookup::Choice(TSymbolRec& Rec) const {
  ClearSymbolRec(Rec);
  if (MatchIndex_ >= 0 && MatchIndex_ < Matches_.Count()) {
    Rec = Matches_.GetItem(MatchIndex_)->GetSymbolRec();
    return true;
  }
  if (RecentIndex_ >= 0) {
    if (TMRUSymbolList* recent = Recent(); recent && RecentIndex_ < recent->Count()) {
      Rec = recent->GetItem(RecentIndex_)->GetSymbolRec();
      return true;
    }
  }
  return false;
}

std::int32_t TFrameSymbolLookup::GetOccurrence() const {
  TSymbolRec r;
  return Choice(r) ? r.Occurrence : 0;
}

void TFrameSymbolLookup::GetSymbolRec(TSymbolRec& Rec) const { Choice(Rec); }

TSymbolRec TFrameSymbolLookup::GetSymbolRec() const {
  TSymbolRec r;
  Choice(r);
  return r;
}

void TFrameSymbolLookup::SelectExchange(const std::string& Exchange) {
  cbxExchange_->setCurrentIndex(cbxExchange_->findText(Q(Exchange), Qt::MatchFixedString));
}

void TFrameSymbolLookup::Lookup(std::int32_t Occurrence) { LookupText(S(edSymbol_->text()), Occurrence); }

void TFrameSymbolLookup::LookupText(const std::string& Text, std::int32_t Occurrence) {
  Matches_.Clear();
  if (!Text.empty() && SymbolsDatabase) SymbolsDatabase->FindSymbolsByText(Matches_, Text, InstrumentFilter_);
  RecentIndex_ = -1;
  MatchIndex_ = Matches_.IndexOfSymbol(Text, GetExchange(), Occurrence);
  if (MatchIndex_ < 0 && Matches_.Count() == 1) {
    MatchIndex_ = 0;
    // The one listing decides the exchange, whatever was selected.
    TDetach detach(ChangeDetached_);
    SelectExchange(Matches_.GetItem(0)->Exchange);
  }
  QFont f = lblDescription_->font();
  f.setBold(false);
  lblDescription_->setFont(f);
  Warning_ = false;
  if (MatchIndex_ >= 0) {
    const std::string& d = Matches_.GetItem(MatchIndex_)->Description;
    lblDescription_->setText(Q(d));
    lblDescription_->setToolTip(Q(d));
  } else if (Matches_.Count() == 0) {
    lblDescription_->setText("[Click to Search]");
  } else {
    f.setBold(true);
    lblDescription_->setFont(f);
    Warning_ = true;
    lblDescription_->setText("Multiple occurrences of Symbol");
  }
  ShowLabelLook();
  SizeDescription();
}

void TFrameSymbolLookup::SizeDescription() {
  if (!AutoSizeDescription_) return;
  const int width = QFontMetrics(lblDescription_->font()).horizontalAdvance(lblDescription_->text()) + 8 +
                    2 * lblDescription_->frameWidth() + lblDescription_->margin() * 2;
  int w = width;
  if (QWidget* parent = lblDescription_->parentWidget();
      parent && lblDescription_->x() + w > parent->width())
    w = std::max(30, parent->width() - lblDescription_->x() - 4);
  lblDescription_->setFixedWidth(w);
  // The label's cell keeps the room beside the boxes, which would otherwise
  // grow into it and leave the name cut.
  Layout_->setAlignment(lblDescription_, Qt::AlignLeft | Qt::AlignVCenter);
}

void TFrameSymbolLookup::SymbolChanged() {
  RecentIndex_ = -1;
  TypedText_ = S(edSymbol_->text());
  TMRUSymbolList* recent = TypedText_.empty() ? nullptr : Recent();
  if (recent) {
    const int at = recent->FindByPrefix(TypedText_, false, InstrumentFilter_);
    TDetach detach(ChangeDetached_);
    if (at >= 0 && SameText(recent->GetItem(at)->Symbol, TypedText_)) SelectExchange(recent->GetItem(at)->Exchange);
    else if (cbxExchange_->findText(Q(recent->LastSymbol.Exchange), Qt::MatchFixedString) >= 0)
      SelectExchange(recent->LastSymbol.Exchange);
  }
  LookupText(TypedText_, 0);
  if (MatchIndex_ < 0 && CompletionAllowed_ && recent)
    ShowRecent(recent->FindByPrefix(TypedText_, false, InstrumentFilter_));
  if (SelectWhileTyping_) DoSymbolSelected();
  else DoSymbolEdited();
}

void TFrameSymbolLookup::ExchangeChanged() { LookupText(S(edSymbol_->text()), 0); }

void TFrameSymbolLookup::ShowRecent(int Index) {
  RecentIndex_ = Index;
  if (Index < 0) return;
  TMRUSymbolList* recent = Recent();
  if (!recent || Index >= recent->Count()) {
    RecentIndex_ = -1;
    return;
  }
  const TSymbolData* entry = recent->GetItem(Index);
  {
    TDetach detach(ChangeDetached_);
    edSymbol_->setText(Q(entry->Symbol));
    edSymbol_->setSelection(static_cast<int>(TypedText_.size()), 999);
    SelectExchange(entry->Exchange);
  }
  lblDescription_->setText(Q(entry->Description));
  SizeDescription();
  if (SelectWhileTyping_) DoSymbolSelected();
}

std::function<void()>& TFrameSymbolLookup::Beep() {
  static std::function<void()> beep = [] { QApplication::beep(); };
  return beep;
}

void TFrameSymbolLookup::StepRecent(int Delta) {
  TMRUSymbolList* recent = Recent();
  if (RecentIndex_ == -1) {
    RecentIndex_ = recent ? recent->FindByPrefix(GetSymbol(), true, InstrumentFilter_) : -1;
    MatchIndex_ = -1;
  }
  const int count = recent ? recent->Count() : 0;
  if (RecentIndex_ == -1 || (Delta > 0 && RecentIndex_ + Delta > count - 1) || (Delta < 0 && RecentIndex_ + Delta < 0)) {
    if (Beep()) Beep()();
    return;
  }
  ShowRecent(RecentIndex_ + Delta);
  edSymbol_->selectAll();
}

void TFrameSymbolLookup::DoSymbolSelected() {
  if (!NotifyEnabled_ || !OnSymbolSelected) return;
  TSymbolRec rec;
  bool found = false;
  if (MatchIndex_ >= 0 && MatchIndex_ < Matches_.Count()) {
    rec = Matches_.GetItem(MatchIndex_)->GetSymbolRec();
    TDetach detach(ChangeDetached_);
    const bool was = SelectWhileTyping_;
    SelectWhileTyping_ = false;
    edSymbol_->setText(Q(Matches_.GetItem(MatchIndex_)->Symbol));
    edSymbol_->end(false);
    SelectWhileTyping_ = was;
    found = true;
  } else {
    found = Choice(rec);
  }
  OnSymbolSelected(this, found, rec);
}

void TFrameSymbolLookup::DoSymbolEdited() {
  if (!OnSymbolEdited) return;
  TSymbolRec rec;
  const bool found = Choice(rec);
  if (found) KelvarnSettings()->SetLastUsedExchange(rec.Exchange);
  OnSymbolEdited(this, found, rec);
}

void TFrameSymbolLookup::SetSymbol(const std::string& Symbol, const std::string& Exchange, std::int32_t Occurrence,
                                   bool Notify) {
  NotifyEnabled_ = false;
  CompletionAllowed_ = false;
  KeepTyped_ = false;
  try {
    edSymbol_->setText(Q(UpperCase(Symbol)));
    SelectExchange(Exchange);
    Lookup(Occurrence);
  } catch (...) {
    NotifyEnabled_ = true;
    CompletionAllowed_ = true;
    if (Notify) DoSymbolSelected();
    throw;
  }
  NotifyEnabled_ = true;
  CompletionAllowed_ = true;
  if (Notify) DoSymbolSelected();
  // Put in while the box has the focus (a window filling in its last symbol
  // as it opens): selected, as a focus selects it.
  if (edSymbol_->window()->focusWidget() == edSymbol_) edSymbol_->selectAll();
}

void TFrameSymbolLookup::SetSymbolRec(const TSymbolRec& Rec) { SetSymbol(Rec.Symbol, Rec.Exchange, Rec.Occurrence, true); }

void TFrameSymbolLookup::SetSymbolText(const std::string& Symbol) {
  KeepTyped_ = !Symbol.empty();
  edSymbol_->setText(Q(UpperCase(Symbol)));
  if (RecentIndex_ == -1) Lookup(0);
}

void TFrameSymbolLookup::SetExchange(const std::string& Exchange) {
  {
    TDetach detach(ChangeDetached_);
    SelectExchange(Exchange);
  }
  Lookup(0);
}

bool TFrameSymbolLookup::RunSearch(bool ExactSymbol, bool TickExpired, std::string Preset) {
  TfrmSymbolSearch dialog(this);
  dialog.SetInstrumentFilter(InstrumentFilter_);
  if (!Preset.empty()) dialog.PresetSearch(Preset);
  if (TickExpired) dialog.findChild<QCheckBox*>("chkIncludeExpiredContracts")->setChecked(true);
  dialog.ExactSymbolOnShow = ExactSymbol;
  if (!dialog.Execute()) return false;
  SetSymbol(UpperCase(dialog.ChosenSymbols), dialog.ChosenExchanges, dialog.ChosenOccurrence, true);
  return true;
}

bool TFrameSymbolLookup::ValidateSymbol() {
  if (GetSymbol().empty()) {
    MessageDlg("Please Enter a Symbol.", mtInformation, {mbOK});
    return false;
  }
  if (MatchIndex_ == -1 && RecentIndex_ == -1) {
    if (MessageDlg("The Symbol/Exchange combination you have entered does not exist in your local symbol "
                   "listing.\r\rWould you like to search for the symbol?",
                   mtInformation, {mbYes, mbNo}) != mrYes)
      return false;
    if (!RunSearch(false, true, S(edSymbol_->text()))) return false;
  }
  if (MatchIndex_ >= 0 && MatchIndex_ < Matches_.Count())
    TSecurityServices::AddRecentSymbol(Matches_.GetItem(MatchIndex_)->GetSymbolRec());
  return true;
}

void TFrameSymbolLookup::SearchSymbol() {
  RunSearch(Matches_.Count() >= 2 && MatchIndex_ < 0, !GetSymbol().empty(), GetSymbol());
  // The mouse may have left the label while the dialog was up.
  Hot_ = lblDescription_->underMouse();
  ShowLabelLook();
}

void TFrameSymbolLookup::ShowLabelLook() {
  // Colours are the program's (blue, green, red) values.
  auto css = [](TColor c) { return platform::ToQColor(c).name(); };
  QString fill = css(14275276), border = css(14275276), text = Warning_ ? "#ff0000" : css(clWindowText);
  if (Focused_) {
    fill = css(11899525);
    border = "#000080";
    text = "#ffffff";
  } else if (Hot_) {
    fill = css(13811126);
    border = "#000080";
  }
  lblDescription_->setStyleSheet(
      QString("QLabel { background-color: %1; border: 1px solid %2; color: %3; }").arg(fill, border, text));
}

void TFrameSymbolLookup::resizeEvent(QResizeEvent* Event) {
  QFrame::resizeEvent(Event);
  // The room beside the label changes with the host's layout.
  SizeDescription();
}

bool TFrameSymbolLookup::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == lblDescription_) {
    switch (Event->type()) {
      case QEvent::MouseButtonRelease:
        if (!lblDescription_->isEnabled()) break;
        SearchSymbol();
        return true;
      case QEvent::Enter:
      case QEvent::Leave:
        Hot_ = Event->type() == QEvent::Enter;
        ShowLabelLook();
        break;
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        Focused_ = Event->type() == QEvent::FocusIn;
        ShowLabelLook();
        break;
      default: break;
    }
    return QFrame::eventFilter(Watched, Event);
  }
  if (Watched != edSymbol_ || Event->type() != QEvent::KeyPress) return QFrame::eventFilter(Watched, Event);
  auto* key = static_cast<QKeyEvent*>(Event);
  KeepTyped_ = false;
  CompletionAllowed_ = key->key() != Qt::Key_Backspace && key->key() != Qt::Key_Delete;
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Lookup(0);
      DoSymbolSelected();
      edSymbol_->selectAll();
      return false;  // the host's default button still sees Enter
    case Qt::Key_Up: StepRecent(-1); return true;
    case Qt::Key_Down: StepRecent(1); return true;
    case Qt::Key_PageUp: StepRecent(-8); return true;
    case Qt::Key_PageDown: StepRecent(8); return true;
    default: return false;
  }
}

}  // namespace mivo
