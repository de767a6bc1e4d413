#include "reports/forms/AlertsForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "platform/qt/ItemViewLooks.h"
#include "reports/forms/DialogButtons.h"
#include "reports/forms/GridPrinting.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {

namespace {

constexpr const char* kClassCaption = "Alerts";

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string DescriptionOf(const TScannerCriteriaItem& item) {
  std::string text;
  item.GetDescription(text);
  return text;
}

TFrameSymbolLookup* SymbolLookup(QDialog* d, QVBoxLayout* v) {
  auto* frame = new TFrameSymbolLookup(d);
  frame->setObjectName("fraSymbolLookup");
  frame->Setup(1, false, false);
  frame->SetCaptions("Symbol:", "Exchange:");
  v->addWidget(frame);
  return frame;
}

// An item whose kind has no parameters has nothing to confirm.
bool EditParameters(TScannerCriteriaItem& item) {
  if (item.GetParametersFormClass() == &PlainParametersFormClass) return true;
  return item.ExecuteParametersDialog(false);
}

void AskToView(int count, const std::function<void()>& view) {
  const char* alerts = count == 1 ? " New Alert." : " New Alerts.";
  if (MessageDlg("You have " + IntToStr(count) + alerts + "\nDo you wish to view them now?", mtInformation,
                 {mbYes, mbNo}) == mrYes)
    view();
}

}  // namespace

std::function<void(int)> TfrmAlerts::ShowHelp;

// ---------------------------------------------------------------------------
// Alert Status

TfrmAlertStatus::TfrmAlertStatus(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmAlertStatus");
  setWindowTitle("Alert Status");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  auto* v = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Alert:", this));
  lblStatus_ = new QLabel("Not Available", this);
  lblStatus_->setObjectName("lblStatus");
  lblStatus_->setMinimumWidth(260);
  row->addWidget(lblStatus_, 1);
  v->addLayout(row);
  pbProgress_ = new QProgressBar(this);
  pbProgress_->setObjectName("pbProgress");
  pbProgress_->setRange(0, 100);
  pbProgress_->setValue(0);
  v->addWidget(pbProgress_);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("btnCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addStretch();
  v->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &TfrmAlertStatus::reject);
  CloseTimer_.setSingleShot(true);
  CloseTimer_.setInterval(100);
  connect(&CloseTimer_, &QTimer::timeout, this, [this] { QDialog::done(Cancelled_ ? Rejected : Accepted); });
}

void TfrmAlertStatus::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (Started_) return;
  Started_ = true;
  QTimer::singleShot(0, this, [this] {
    if (OnProcess) OnProcess(*this);
    CloseTimer_.start();
  });
}

void TfrmAlertStatus::ShowProgress(int Position, const std::string& Status) {
  pbProgress_->setValue(Position);
  lblStatus_->setText(Q(Status));
  QApplication::processEvents();
}

void TfrmAlertStatus::Cancel() {
  Cancelled_ = true;
  CloseTimer_.start();
}

void TfrmAlertStatus::reject() {
  if (Cancelled_) return;
  if (MessageDlg("Are you sure you wish to stop Processing Alerts?", mtConfirmation, {mbYes, mbNo}) == mrYes)
    Cancel();
}

void ExecuteAlertRun(TAlertProcessor& Processor) {
  TfrmAlertStatus dialog(QApplication::activeWindow());
  dialog.OnProcess = [&Processor](TfrmAlertStatus& d) { Processor.ProcessAlerts(d); };
  dialog.exec();
  if (!Processor.ErrorText.empty())
    MessageDlg("Processing Alerts stopped: " + Processor.ErrorText, mtError, {mbOK});
}

// ---------------------------------------------------------------------------
// Add Alert

TfrmAddAlert::TfrmAddAlert(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmAddAlert");
  setWindowTitle("Add Alert");
  setProperty("HelpContext", 3150);
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* inner = new QVBoxLayout;
  fraSymbol = SymbolLookup(this, inner);
  top->addLayout(inner, 1);
  auto* search = new QPushButton("Sea&rch", this);
  search->setObjectName("btnSearch");
  top->addWidget(search, 0, Qt::AlignTop);
  v->addLayout(top);
  auto* form = new QFormLayout;
  cboAlertType = new QComboBox(this);
  cboAlertType->setObjectName("cboAlertType");
  form->addRow("Alert &Type:", cboAlertType);
  lstAlertItems = new QListWidget(this);
  lstAlertItems->setObjectName("lstAlertItems");
  lstAlertItems->setMinimumHeight(160);
  form->addRow("Alert &Item:", lstAlertItems);
  v->addLayout(form);
  chkActive = new QCheckBox("&Active", this);
  chkActive->setObjectName("chkActive");
  chkActive->setChecked(true);
  v->addWidget(chkActive);
  AddDialogButtons(this, v, 3150);

  for (const TScannerCategory& c : ScannerRegistry().GetCategories())
    if (c.Name != "Signals") cboAlertType->addItem(Q(c.Name));
  connect(cboAlertType, &QComboBox::currentIndexChanged, this, [this] { FillItems(); });
  connect(lstAlertItems, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  connect(search, &QPushButton::clicked, this, [this] { fraSymbol->SearchSymbol(); });
  FillItems();
}

void TfrmAddAlert::FillItems() {
  lstAlertItems->clear();
  Items_.clear();
  const TScannerCategoryItems* items = ScannerRegistry().GetCategoryItems(cboAlertType->currentText().toStdString());
  if (!items) return;
  for (int i = 0; i < items->Count(); ++i) {
    if (!items->Prototype(i)) continue;
    Items_.push_back(items->Prototype(i)->Clone());
    lstAlertItems->addItem(Q(items->Name(i)));
  }
}

void TfrmAddAlert::accept() {
  const int row = lstAlertItems->currentRow();
  if (row < 0 || !lstAlertItems->currentItem()->isSelected()) {
    MessageDlg("Please select an Alert Item.", mtInformation, {mbOK});
    return;
  }
  TScannerCriteriaItem& prototype = *Items_[static_cast<std::size_t>(row)];
  if (!EditParameters(prototype)) return;
  Alert = std::make_unique<TAlert>();
  Alert->SetSymbol(fraSymbol->GetSymbolRec());
  Alert->Active = chkActive->isChecked();
  Alert->ScannerItem = prototype.Clone();
  prototype.LoadDefaults();
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// Edit Alert

TfrmEditAlert::TfrmEditAlert(TAlert& Alert, QWidget* Parent) : QDialog(Parent), Alert_(Alert) {
  setObjectName("frmEditAlert");
  setWindowTitle("Edit Alert");
  setProperty("HelpContext", 3160);
  auto* v = new QVBoxLayout(this);
  fraSymbol = SymbolLookup(this, v);
  auto* form = new QFormLayout;
  lblAlertType = new QLabel(this);
  lblAlertType->setObjectName("lblAlertType");
  lblAlertItem = new QLabel(this);
  lblAlertItem->setObjectName("lblAlertItem");
  lblParameters = new QLabel(this);
  lblParameters->setObjectName("lblParameters");
  lblParameters->setWordWrap(true);
  form->addRow("Alert Type:", lblAlertType);
  form->addRow("Alert Item:", lblAlertItem);
  form->addRow("Parameters:", lblParameters);
  v->addLayout(form);
  auto* parameters = new QPushButton("&Parameters", this);
  parameters->setObjectName("btnParameters");
  v->addWidget(parameters, 0, Qt::AlignLeft);
  chkActive = new QCheckBox("&Active", this);
  chkActive->setObjectName("chkActive");
  v->addWidget(chkActive);
  AddDialogButtons(this, v, 3160);

  fraSymbol->SetSymbolRec(Alert.Symbol);
  chkActive->setChecked(Alert.Active);
  if (Alert.ScannerItem) {
    Working_ = Alert.ScannerItem->Clone();
    lblAlertType->setText(Q(Working_->GroupName));
    lblAlertItem->setText(Q(Working_->ItemName));
    lblParameters->setText(Q(DescriptionOf(*Working_)));
  }
  parameters->setEnabled(Working_ != nullptr);
  connect(parameters, &QPushButton::clicked, this, [this] {
    if (Working_ && Working_->ExecuteParametersDialog(false)) lblParameters->setText(Q(DescriptionOf(*Working_)));
  });
}

void TfrmEditAlert::accept() {
  Alert_.SetSymbol(fraSymbol->GetSymbolRec());
  if (Working_) Alert_.ScannerItem = std::move(Working_);
  Alert_.Active = chkActive->isChecked();
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// The window

TfrmAlerts::TfrmAlerts(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmAlerts");
  setWindowTitle("Alerts");
  FormType = tabAlerts;
  setProperty("HelpContext", 3100);

  auto action = [this](const char* name, const char* caption, auto slot) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  actCheck_ = action("actCheck", "Check", [this] { Check(); });
  actAdd_ = action("actAdd", "Add", [this] { AddAlert(); });
  actEdit_ = action("actEdit", "Edit", [this] { EditAlert(); });
  actRemove_ = action("actRemove", "Remove", [this] { RemoveAlerts(); });
  auto openSelected = [this](auto open) {
    return [this, open] {
      TSymbolRec rec;
      if (SelectedSymbol(rec)) open(rec);
    };
  };
  actPriceData_ = action("actPriceData", "&Price Data for Selected Item",
                         openSelected([](const TSymbolRec& r) { TGlobalForms::OpenPriceData(r); }));
  actFundamentalData_ = action("actFundamentalData", "&Fundamental Data for Selected Item",
                               openSelected([](const TSymbolRec& r) { TGlobalForms::OpenFundamentalDetail(r); }));
  actPriceChart_ = action("actPriceChart", "&Chart Selected Item", openSelected([](const TSymbolRec& r) {
                            const std::string type = KelvarnSettings()->GetDefaultChartType();
                            TGlobalForms::OpenChart(r, "", type.empty() ? "Bar" : type, "", "", 0, 0, nullptr, -1,
                                                    0, 0);
                          }));
  actInformation_ = action("actInformation", "&Information on Selected Item", openSelected([](const TSymbolRec& r) {
                             if (ChartActionHooks().ShowSymbolInformation) ChartActionHooks().ShowSymbolInformation(r);
                           }));
  actPrint_ = action("actPrint", "&Print...", [this] { Print(); });
  actHelp_ = action("actHelp", "&Help", [] {
    if (ShowHelp) ShowHelp(3100);
  });
  actCurrentAlerts_ = action("actCurrentAlerts", "Current Alerts", [this] { ShowCurrentPage(); });
  actActivatedAlerts_ = action("actActivatedAlerts", "Activated Alerts", [this] { ShowActivatedPage(); });

  auto* popup = new QMenu(this);
  popup->setObjectName("mnuAlerts");
  for (QAction* a : {actPriceData_, actFundamentalData_, actPriceChart_, actInformation_}) popup->addAction(a);
  popup->addSeparator();
  popup->addAction(actHelp_);
  popup->addAction(actPrint_);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* bar = new QToolBar(this);
  bar->setObjectName("tbAlerts");
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (QAction* a : {actCheck_, actAdd_, actEdit_, actRemove_}) bar->addAction(a);
  auto* actionButton = new QToolButton(bar);
  actionButton->setObjectName("btnAction");
  actionButton->setText("Action");
  actionButton->setPopupMode(QToolButton::InstantPopup);
  actionButton->setMenu(popup);
  bar->addWidget(actionButton);
  outer->addWidget(bar);

  auto* body = new QHBoxLayout;
  body->setSpacing(0);
  auto* side = new QWidget(this);
  side->setObjectName("pnlAlertActions");
  side->setFixedWidth(170);
  auto* links = new QVBoxLayout(side);
  auto* title = new QLabel("<b>Alert Actions</b>", side);
  links->addWidget(title);
  const std::pair<const char*, QAction*> linkRows[] = {
      {"lnkCurrentAlerts", actCurrentAlerts_}, {"lnkActivatedAlerts", actActivatedAlerts_},
      {"lnkCheck", actCheck_},                 {"lnkAdd", actAdd_},
      {"lnkRemove", actRemove_},               {"lnkEdit", actEdit_},
      {"lnkPrint", actPrint_},                 {"lnkPriceData", actPriceData_},
      {"lnkChart", actPriceChart_},            {"lnkInformation", actInformation_}};
  const char* linkCaptions[] = {"Current Alerts",       "Activated Alerts",      "Check for New Alerts",
                                "Add a New Alert",      "Remove Selected Alert", "Edit Selected Alert",
                                "Print",                "Price Data",            "Chart",
                                "Information"};
  int n = 0;
  for (const auto& [name, act] : linkRows) {
    auto* link = new QPushButton(linkCaptions[n++], side);
    link->setObjectName(name);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet("QPushButton { text-align: left; color: #1f4fa0; } QPushButton:disabled { color: gray; }");
    QAction* a = act;
    connect(link, &QPushButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::changed, link, [link, a] { link->setEnabled(a->isEnabled()); });
    links->addWidget(link);
  }
  links->addStretch();
  body->addWidget(side);

  auto* right = new QVBoxLayout;
  lblHeader_ = new QLabel(this);
  lblHeader_->setObjectName("lblHeader");
  lblHeader_->setStyleSheet("QLabel { font-weight: bold; padding: 4px; }");
  right->addWidget(lblHeader_);
  pages_ = new QStackedWidget(this);
  auto grid = [this, popup](const char* name, const QStringList& headers) {
    auto* g = new QTreeWidget(this);
    g->setObjectName(name);
    g->setRootIsDecorated(false);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setHeaderLabels(headers);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QTreeWidget::customContextMenuRequested, this,
            [g, popup](const QPoint& at) { popup->popup(g->viewport()->mapToGlobal(at)); });
    connect(g, &QTreeWidget::itemSelectionChanged, this, &TfrmAlerts::UpdateActions);
    g->installEventFilter(this);
    pages_->addWidget(g);
    return g;
  };
  grdCurrent_ = grid("grdCurrentAlerts", {"Symbol", "Alert Type", "Details", "Additional Information", "Alert Status"});
  grdActivated_ =
      grid("grdActivatedAlerts", {"Date Activated", "Symbol", "Alert Type", "Details", "Additional Information"});
  // Every header is readable in full.
  for (QTreeWidget* g : {grdCurrent_, grdActivated_})
    for (int c = 0; c < g->columnCount(); ++c)
      g->setColumnWidth(c, std::max(g->columnWidth(c), g->header()->sectionSizeHint(c) + 12));
  platform::SetEmptyNote(grdCurrent_, "No alerts have been set. Add sets one.");
  platform::SetEmptyNote(grdActivated_, "No alert has been activated.");
  grdCurrent_->setColumnWidth(2, 220);
  grdActivated_->setColumnWidth(3, 220);
  connect(grdCurrent_, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (actEdit_->isEnabled()) EditAlert();
  });
  right->addWidget(pages_, 1);
  body->addLayout(right, 1);
  outer->addLayout(body, 1);

  Alerts_.LoadFromFile();
  Activated_.LoadFromFile();
  RefreshGrids();
  ShowCurrentPage();
}

TfrmAlerts::~TfrmAlerts() = default;

void TfrmAlerts::RefreshGrids() {
  grdCurrent_->clear();
  for (int i = 0; i < Alerts_.Count(); ++i) {
    const TAlert& a = *Alerts_.GetItem(i);
    auto* row = new QTreeWidgetItem(grdCurrent_);
    row->setText(0, Q(a.Symbol.Symbol));
    row->setText(1, Q(a.ScannerItem->GroupName));
    row->setText(2, Q(DescriptionOf(*a.ScannerItem)));
    row->setText(3, Q(a.ScannerItem->ItemName));
    row->setText(4, a.Active ? "Active" : "Inactive");
    row->setForeground(4, a.Active ? QColor(0, 128, 0) : QColor(Qt::red));
  }
  grdActivated_->clear();
  for (int i = 0; i < Activated_.Count(); ++i) {
    const TActivatedAlert& a = *Activated_.GetItem(i);
    auto* row = new QTreeWidgetItem(grdActivated_);
    row->setText(0, Q(DateToStr(a.DateActivated)));
    row->setText(1, Q(a.Symbol.Symbol));
    row->setText(2, Q(a.ScannerItem->GroupName));
    row->setText(3, Q(DescriptionOf(*a.ScannerItem)));
    row->setText(4, Q(a.ScannerItem->ItemName));
  }
  UpdateActions();
}

bool TfrmAlerts::ActivatedPageShown() const { return pages_->currentWidget() == grdActivated_; }
QTreeWidget* TfrmAlerts::VisibleGrid() const { return ActivatedPageShown() ? grdActivated_ : grdCurrent_; }

void TfrmAlerts::ShowCurrentPage() {
  pages_->setCurrentWidget(grdCurrent_);
  lblHeader_->setText("Current Alerts");
  UpdateActions();
}

void TfrmAlerts::ShowActivatedPage() {
  pages_->setCurrentWidget(grdActivated_);
  lblHeader_->setText("Activated Alerts");
  UpdateActions();
}

std::vector<int> TfrmAlerts::SelectedRows() const {
  std::set<int> rows;
  QTreeWidget* g = VisibleGrid();
  for (QTreeWidgetItem* item : g->selectedItems()) rows.insert(g->indexOfTopLevelItem(item));
  return {rows.begin(), rows.end()};
}

bool TfrmAlerts::SelectedSymbol(TSymbolRec& Record) const {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1) return false;
  Record = ActivatedPageShown() ? Activated_.GetItem(rows[0])->Symbol : Alerts_.GetItem(rows[0])->Symbol;
  return !Record.Symbol.empty();
}

void TfrmAlerts::UpdateActions() {
  const bool current = !ActivatedPageShown();
  const std::size_t selected = SelectedRows().size();
  TSymbolRec rec;
  const bool one = SelectedSymbol(rec);
  actAdd_->setEnabled(current);
  actRemove_->setEnabled(selected > 0);
  actEdit_->setEnabled(current && selected == 1);
  for (QAction* a : {actPriceData_, actFundamentalData_, actPriceChart_, actInformation_}) a->setEnabled(one);
}

bool TfrmAlerts::eventFilter(QObject* Watched, QEvent* Event) {
  if ((Watched == grdCurrent_ || Watched == grdActivated_) && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    QAction* run = key == Qt::Key_Return || key == Qt::Key_Enter ? actEdit_
                   : key == Qt::Key_Insert                       ? actAdd_
                   : key == Qt::Key_Delete                       ? actRemove_
                                                                 : nullptr;
    if (run) {
      if (run->isEnabled()) run->trigger();
      return true;
    }
  }
  return TSubjectForm::eventFilter(Watched, Event);
}

void TfrmAlerts::AddAlert() {
  if (!actAdd_->isEnabled()) return;
  TfrmAddAlert dialog(this);
  if (dialog.exec() != QDialog::Accepted || !dialog.Alert) return;
  Alerts_.Add(std::move(dialog.Alert));
  Alerts_.SaveToFile();
  RefreshGrids();
  ShowCurrentPage();
}

void TfrmAlerts::EditAlert() {
  if (!actEdit_->isEnabled()) return;
  const std::vector<int> rows = SelectedRows();
  TfrmEditAlert dialog(*Alerts_.GetItem(rows[0]), this);
  if (dialog.exec() != QDialog::Accepted) return;
  Alerts_.SaveToFile();
  RefreshGrids();
  grdCurrent_->topLevelItem(rows[0])->setSelected(true);
}

void TfrmAlerts::RemoveAlerts() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  const bool activated = ActivatedPageShown();
  const std::string what = activated ? "Activated Alert" : "Alert";
  const std::string text = rows.size() == 1 ? "Are you sure you wish to delete the selected " + what + "?"
                                            : "Are you sure you wish to delete " + IntToStr(rows.size()) +
                                                  " selected " + what + "s?";
  if (MessageDlg(text, mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (activated)
      Activated_.Delete(*it);
    else
      Alerts_.Delete(*it);
  }
  if (activated)
    Activated_.SaveToFile();
  else
    Alerts_.SaveToFile();
  RefreshGrids();
}

void TfrmAlerts::Check() {
  TAlertProcessor processor;
  processor.Alerts = &Alerts_;
  processor.ActivatedAlerts = &Activated_;
  const int found = processor.Execute();
  if (found > 0) {
    Activated_.SaveToFile();
    Notify(90, std::string());
    if (!ActivatedPageShown()) AskToView(found, [this] { ShowActivatedPage(); });
  }
  RefreshGrids();
}

void TfrmAlerts::Print() {
  const bool activated = ActivatedPageShown();
  QTreeWidget* g = VisibleGrid();
  TPrintedGrid grid;
  grid.Caption = activated ? "Activated Alerts" : "Alerts";
  for (int c = 0; c < g->columnCount(); ++c) grid.Headers.push_back(g->headerItem()->text(c).toStdString());
  for (int r = 0; r < g->topLevelItemCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < g->columnCount(); ++c) row.push_back(g->topLevelItem(r)->text(c).toStdString());
    grid.Rows.push_back(std::move(row));
  }
  grid.Footer = GridPrintFooter(Now());
  PreviewGrid(grid, this);
}

void TfrmAlerts::Update(std::int32_t Code, const std::string& Data) {
  TSubjectForm::Update(Code, Data);
  if (Code == 90) {
    Activated_.LoadFromFile();
    RefreshGrids();
  } else if (Code == 91) {
    ShowActivatedPage();
  } else if (Code == 92) {
    Alerts_.LoadFromFile();
    RefreshGrids();
  }
}

void TfrmAlerts::SetOption(const std::string& Option, int Value) {
  if (Option == "Page" && Value == 1) ShowActivatedPage();
}

void TfrmAlerts::SaveLists() {
  try {
    Alerts_.SaveToFile();
    Activated_.SaveToFile();
  } catch (const std::exception& e) {
    MessageDlg(std::string("The alerts could not be saved: ") + e.what(), mtError, {mbOK});
  }
}

void TfrmAlerts::closeEvent(QCloseEvent* Event) {
  SaveLists();
  TSubjectForm::closeEvent(Event);
}

// ---------------------------------------------------------------------------

void RegisterAlertsWindow() {
  TGlobalForms::RegisterWindowClass(kClassCaption, FormClassOf<TfrmAlerts>("TfrmAlerts"));
  TAlertProcessor::ShowStatus = [](TAlertProcessor& p) { ExecuteAlertRun(p); };
  TfrmAlerts::ShowHelp = [](int Context) {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(Context);
  };
  AlertSecuritySource().Database = [] { return TPriceDatabases::DefaultDatabase(false); };
  AlertSecuritySource().Find = [](TMIVODatabase&, const TSymbolRec& rec) {
    bool requested = false;
    return TSecurityServices::GetSecurity(rec, requested, 0, kPeriodDaily);
  };
  DownloadAlertRun() = [] { return RunAlertsAfterDownload(); };
}

int RunAlertsAfterDownload() {
  TAlertList alerts;
  TActivatedAlertList activated;
  alerts.LoadFromFile();
  activated.LoadFromFile();
  TAlertProcessor processor;
  processor.Alerts = &alerts;
  processor.ActivatedAlerts = &activated;
  const int found = processor.Execute();
  if (found > 0) {
    try {
      activated.SaveToFile();
    } catch (const std::exception& e) {
      MessageDlg(std::string("The activated alerts could not be saved: ") + e.what(), mtError, {mbOK});
    }
    if (IMainFrame* frame = TGlobalForms::MainForm()) frame->NotifyWindows(90, std::string());
  }
  return found;
}

}  // namespace mivo
