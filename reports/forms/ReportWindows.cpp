#include "reports/forms/ReportWindows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Dialogs.h"
#include "platform/qt/ExtPrinterDialogs.h"
#include "platform/qt/ExtPrinters.h"
#include "reports/PortfolioReports.h"
#include "reports/forms/ReportParamsForm.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {

namespace {
constexpr const char* kReportClass = "Report";
constexpr int kAgentRole = Qt::UserRole + 1;
}  // namespace

// ---------------------------------------------------------------------------
// The list

TfrmReportList::TfrmReportList(QWidget* owner) : QDialog(owner) {
  setObjectName("frmReportList");
  setWindowTitle("Reports");
  setProperty("HelpContext", 3700);
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName("lbReports");
  list_->setSortingEnabled(true);
  for (auto& entry : ReportRegistry()) {
    auto* item = new QListWidgetItem(QString::fromStdString(entry.Name));
    item->setData(kAgentRole, QVariant::fromValue(static_cast<void*>(entry.Agent.get())));
    list_->addItem(item);
  }
  // Sorted as the user reads them: ignoring case.
  list_->sortItems();
  {
    std::vector<QListWidgetItem*> items;
    while (list_->count()) items.push_back(list_->takeItem(0));
    std::stable_sort(items.begin(), items.end(), [](QListWidgetItem* a, QListWidgetItem* b) {
      return a->text().compare(b->text(), Qt::CaseInsensitive) < 0;
    });
    list_->setSortingEnabled(false);
    for (QListWidgetItem* i : items) list_->addItem(i);
  }
  layout->addWidget(list_);
  auto* buttons = new QHBoxLayout;
  open_ = new QPushButton("&Open", this);
  open_->setObjectName("btnOpen");
  open_->setDefault(true);
  open_->setEnabled(false);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("btnCancel");
  auto* help = new QPushButton("&Help", this);
  help->setObjectName("btnHelp");
  buttons->addStretch();
  buttons->addWidget(open_);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  layout->addLayout(buttons);
  connect(list_, &QListWidget::itemClicked, this, [this] { open_->setEnabled(!list_->selectedItems().isEmpty()); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OpenChosen(); });
  connect(open_, &QPushButton::clicked, this, [this] { OpenChosen(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(3700);
  });
  resize(320, 300);
}

void TfrmReportList::OpenChosen() {
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) {
    MessageDlg("Please select a report from the list to open.", mtInformation, {mbOK});
    return;
  }
  name_ = selected.front()->text().toStdString();
  agent_ = static_cast<TMIVOReportFormAgent*>(selected.front()->data(kAgentRole).value<void*>());
  accept();
}

// ---------------------------------------------------------------------------
// The preview

TReportPreview::TReportPreview(QWidget* parent) : QWidget(parent) {
  setObjectName("qrpPreview");
  setProperty("HelpContext", 3720);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  setPalette(p);
  Relayout();
}

void TReportPreview::ShowPages(TQuickReport& report) {
  report_ = &report;
  page_ = 1;
  Relayout();
}

void TReportPreview::SetPageNumber(int page) {
  page_ = std::clamp(page, 1, std::max(1, PageCount()));
  update();
}

void TReportPreview::SetZoom(int percent) {
  zoom_ = std::max(10, percent);
  Relayout();
}

void TReportPreview::Relayout() {
  // Points to screen pixels at 96 per inch.
  const QSizeF page = report_ ? report_->PageSize() : QSizeF(595, 842);
  const double scale = zoom_ / 100.0 * 96.0 / 72.0;
  setFixedSize(static_cast<int>(page.width() * scale) + 20, static_cast<int>(page.height() * scale) + 20);
  update();
}

void TReportPreview::paintEvent(QPaintEvent*) {
  if (!HasPages()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double scale = zoom_ / 100.0 * 96.0 / 72.0;
  const QSizeF size = report_->PageSize() * scale;
  painter.translate(10, 10);
  painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
  TQuickReport::Draw(report_->Pages()[static_cast<size_t>(page_ - 1)], painter, scale);
}

// ---------------------------------------------------------------------------
// The report window

TfrmReport::TfrmReport(QWidget* owner) : TSubjectForm(owner) {
  setObjectName("frmReport");
  FormType = tabReport;
  setProperty("HelpContext", 3710);
  setWindowTitle("Report");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QToolBar(this);
  bar->setObjectName("tbReport");
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto add = [&](const char* caption, const char* name, void (TfrmReport::*slot)()) {
    QAction* a = bar->addAction(caption);
    a->setObjectName(name);
    a->setToolTip(caption);
    a->setStatusTip(caption);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  settings_ = add("Settings", "btnSettings", &TfrmReport::Settings);
  refresh_ = add("Refresh", "btnRefresh", &TfrmReport::Refresh);
  zoomIn_ = add("Zoom In", "btnZoomIn", &TfrmReport::ZoomIn);
  zoomOut_ = add("Zoom Out", "btnZoomOut", &TfrmReport::ZoomOut);
  printSetup_ = add("Print Setup", "btnPrintSetup", &TfrmReport::PrintSetup);
  print_ = add("Print", "btnPrint", &TfrmReport::Print);
  previous_ = add("Previous Page", "btnPreviousPage", &TfrmReport::PreviousPage);
  next_ = add("Next Page", "btnNextPage", &TfrmReport::NextPage);
  layout->addWidget(bar);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("sbPreview");
  preview_ = new TReportPreview;
  scroll_->setWidget(preview_);
  scroll_->setAlignment(Qt::AlignHCenter);
  layout->addWidget(scroll_, 1);
  UpdateToolbar();
}

TfrmReport::~TfrmReport() {
  // The report's pages go before the report form that owns them.
  preview_->Release();
  form_.reset();
}

void TfrmReport::SetReportForm(std::unique_ptr<TMIVOReportForm> form) {
  form_ = std::move(form);
  if (!form_) return;
  form_->SetPreview(preview_);
  PrepareAndPreview();
  if (form_->HelpContext) {
    setProperty("HelpContext", form_->HelpContext);
    preview_->setProperty("HelpContext", form_->HelpContext);
  }
  setWindowTitle(QString::fromStdString(GetWindowTitle()));
  UpdateToolbar();
}

void TfrmReport::PrepareAndPreview() {
  if (!form_ || !form_->Report()) return;
  TQuickReport& report = *form_->Report();
  if (report.Prepare()) {
    report.Preview();
  } else {
    preview_->Release();
  }
  preview_->SetZoom(70);
}

std::string TfrmReport::GetTabCaption() {
  return form_ && form_->Report() ? form_->Report()->ReportTitle : "Report";
}

std::string TfrmReport::GetWindowTitle() {
  return form_ && form_->Report() ? "Report - " + form_->Report()->ReportTitle : "Report";
}

void TfrmReport::Settings() {
  if (form_) {
    if (preview_->HasPages()) {
      if (form_->AskParameters()) form_->RefreshReport();
    } else {
      PrepareAndPreview();
    }
  }
  UpdateToolbar();
}

void TfrmReport::Refresh() {
  if (form_) {
    if (preview_->HasPages())
      form_->RefreshReport();
    else
      PrepareAndPreview();
  }
  UpdateToolbar();
}

void TfrmReport::ZoomIn() { preview_->SetZoom(preview_->Zoom() + 20); }
void TfrmReport::ZoomOut() { preview_->SetZoom(preview_->Zoom() - 20); }

void TfrmReport::PrintSetup() {
  platform::TExtPrinterSetupDialog dialog;
  dialog.Execute();
  UpdateToolbar();
}

void TfrmReport::Print() {
  if (!preview_->HasPages()) return;
  TQuickReport& report = *preview_->Report();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
  platform::TExtPrinter* printer = platform::ExtPrinter();
  if (platform::ChoosePrintFile(report.ReportTitle)) {
    try {
      report.Print(*printer);
    } catch (const std::exception& e) {
      MessageDlg(e.what(), mtError, {mbOK});
    }
  }
  UpdateToolbar();
}

void TfrmReport::PreviousPage() {
  preview_->SetPageNumber(preview_->PageNumber() - 1);
  UpdateToolbar();
}

void TfrmReport::NextPage() {
  preview_->SetPageNumber(preview_->PageNumber() + 1);
  UpdateToolbar();
}

void TfrmReport::UpdateToolbar() {
  const bool pages = preview_->HasPages();
  const bool printer = platform::ExtPrinter() != nullptr;
  zoomIn_->setEnabled(pages);
  zoomOut_->setEnabled(pages);
  printSetup_->setEnabled(pages && printer);
  print_->setEnabled(pages && printer);
  if (pages && printer) {
    previous_->setEnabled(preview_->PageNumber() > 1);
    next_->setEnabled(preview_->PageNumber() < preview_->PageCount());
  } else {
    previous_->setEnabled(pages);
    next_->setEnabled(pages);
  }
  settings_->setEnabled(true);
  refresh_->setEnabled(true);
}

void TfrmReport::closeEvent(QCloseEvent* event) {
  preview_->Release();
  TSubjectForm::closeEvent(event);
}

// ---------------------------------------------------------------------------



void RegisterReportWindows() {
  TGlobalForms::UnregisterWindowClass(kReportClass);
  TGlobalForms::RegisterWindowClass(kReportClass, FormClassOf<TfrmReport>("TfrmReport"));
  RegisterDialogClass("TfrmReportList", [](QWidget* owner) {
    auto dialog = std::make_unique<TfrmReportList>(owner);
    TfrmReportList* list = dialog.get();
    // OK opens the chosen report: one window per report, made only once.
    QObject::connect(list, &QDialog::accepted, list, [list] {
      const std::string name = list->ChosenName();
      TMIVOReportFormAgent* agent = list->ChosenAgent();
      TGlobalForms::OpenWindow(0, kReportClass, "Report - " + name, TGlobalForms::okOpenExLocked,
                               [agent](IOpenedWindow& w) {
                                 if (auto* report = dynamic_cast<TfrmReport*>(&w); report && agent)
                                   report->SetReportForm(agent->CreateReportForm());
                               });
    });
    return std::unique_ptr<QDialog>(std::move(dialog));
  });
  InstallReportParamsDialog();
}

}  // namespace mivo
