#include "shell/forms/ViewLogForm.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "platform/qt/ExtPrinterDialogs.h"
#include "settings/GlobalHousekeeping.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/ProgressForm.h"
#include "shell/kit/VersInfo.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The hourglass for the length of a scope, also when it ends by an exception.
struct TWaitCursor {
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

std::string ApplicationTitle() {
  const std::string t = GlobalProperties()->ProductTitle;
  return t.empty() ? QApplication::applicationName().toStdString() : t;
}

}  // namespace

// ---------------------------------------------------------------------------

TfrmLogEntryDetails::TfrmLogEntryDetails(QWidget* parent) : QDialog(parent) {
  setObjectName("frmLogEntryDetails");
  setWindowTitle("Log Entry Details");
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout();
  auto* caption = new QLabel("Date/Time:", this);
  caption->setObjectName("lblDateTimeCaption");
  time_ = new QLabel(this);
  time_->setObjectName("lblDateTime");
  row->addWidget(caption);
  row->addWidget(time_, 1);
  layout->addLayout(row);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("Memo");
  memo_->setReadOnly(true);
  layout->addWidget(memo_);
  auto* close = new QPushButton("&Close", this);
  close->setObjectName("btnClose");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
  resize(420, 260);
}

void TfrmLogEntryDetails::SetEntryTime(const std::string& text) { time_->setText(Q(text)); }
void TfrmLogEntryDetails::SetEntryText(const std::string& text) { memo_->appendPlainText(Q(text)); }

// ---------------------------------------------------------------------------

TfrmViewLog::TfrmViewLog(QWidget* parent, TMIVOKelvarnSettings* settings) : QDialog(parent), settings_(settings) {
  setObjectName("frmViewLog");
  setModal(true);
  auto* grid = new QGridLayout(this);
  dates_ = new QListWidget(this);
  dates_->setObjectName("lbDates");
  dates_->setMaximumWidth(110);
  grid->addWidget(dates_, 0, 0);

  list_ = new QTreeWidget(this);
  list_->setObjectName("lvEntries");
  list_->setColumnCount(2);
  list_->setHeaderLabels({"Date/Time", "Details"});
  list_->header()->resizeSection(0, 130);
  list_->header()->resizeSection(1, 225);
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setUniformRowHeights(true);
  grid->addWidget(list_, 0, 1);

  auto* buttons = new QVBoxLayout();
  auto button = [&](const char* text, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  btnPrint_ = button("&Print", "btnPrint");
  btnEmail_ = button("&Email", "btnEmail");
  btnDetails_ = button("&Details", "btnDetails");
  btnDetails_->setEnabled(false);
  buttons->addStretch();
  btnHelp_ = button("&Help", "btnHelp");
  btnClose_ = button("&Close", "btnClose");
  btnClose_->setDefault(true);
  grid->addLayout(buttons, 0, 2);
  grid->setColumnStretch(1, 1);
  resize(560, 340);

  connect(dates_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0) return;
    // Shown here as the application would show it: no exception crosses Qt.
    try {
      LoadDay(row);
    } catch (const EInOutError& e) {
      MessageDlg(e.what(), mtError, {mbOK});
    }
  });
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] { EntryChosen(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { ShowDetails(); });
  connect(btnDetails_, &QPushButton::clicked, this, &TfrmViewLog::ShowDetails);
  connect(btnPrint_, &QPushButton::clicked, this, &TfrmViewLog::Print);
  connect(btnEmail_, &QPushButton::clicked, this, &TfrmViewLog::Email);
  connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);

  // The primary server of the main database names the mail host and support's address.
  if (dmMain && MainDatabase) {
    try {
      TServerList servers;
      if (servers.Load())
        if (TServer* primary = servers.PrimaryServer()) SetMailServer(primary->MailServer, primary->SupportAddress);
    } catch (const std::exception& e) {
      DebugTrace(std::string("The servers table: ") + e.what());
    }
  }
}

TMIVOKelvarnSettings& TfrmViewLog::Settings() { return settings_ ? *settings_ : *KelvarnSettings(); }

void TfrmViewLog::SetLogTitle(const std::string& title) {
  title_ = title;
  setWindowTitle(Q(title));
}

void TfrmViewLog::SetMailServer(const std::string& host, const std::string& supportAddress) {
  mailHost_ = host;
  recipient_ = supportAddress.empty() ? std::string() : SupportRecipient(supportAddress);
}

void TfrmViewLog::LoadLogList(const std::string& prefix) {
  prefix_ = prefix;
  const std::string folder = logsFolder_.empty() ? Settings().ProgramFolder() + "Logs/" : logsFolder_;
  items_ = FindLogFiles(folder, prefix);
  dates_->blockSignals(true);
  dates_->clear();
  for (const auto& item : items_)
    dates_->addItem(Q(FormatDateTime("ddddd", item.Date, Settings().NumberFormat())));
  dates_->blockSignals(false);
  if (items_.empty()) {
    list_->clear();
    entries_.clear();
    list_->addTopLevelItem(new QTreeWidgetItem({"-", "No Log Files available."}));
    return;
  }
  dates_->setCurrentRow(static_cast<int>(items_.size()) - 1);
}

void TfrmViewLog::LoadDay(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  TWaitCursor wait;
  list_->setUpdatesEnabled(false);
  list_->clear();
  btnDetails_->setEnabled(false);
  struct TEndUpdate {
    QWidget* w;
    ~TEndUpdate() { w->setUpdatesEnabled(true); }
  } end{list_};
  try {
    ReadLogFile(items_[static_cast<std::size_t>(index)].FileName, entries_);
  } catch (const EInOutError&) {
    // The rows read so far stay; the failure goes on to the caller.
    for (const auto& e : entries_) list_->addTopLevelItem(new QTreeWidgetItem({Q(e.DateTime), Q(e.Details)}));
    throw;
  }
  QList<QTreeWidgetItem*> rows;
  rows.reserve(static_cast<int>(entries_.size()));
  for (const auto& e : entries_) rows.push_back(new QTreeWidgetItem({Q(e.DateTime), Q(e.Details)}));
  list_->addTopLevelItems(rows);
}

void TfrmViewLog::EntryChosen() {
  QTreeWidgetItem* item = list_->currentItem();
  const QString first = item ? item->text(0) : QString();
  btnDetails_->setEnabled(item && !first.isEmpty() && first != "-");
}

void TfrmViewLog::ShowDetails() {
  QTreeWidgetItem* item = list_->currentItem();
  if (!item) return;
  if (item->text(1).isEmpty()) {
    btnDetails_->setEnabled(false);
    return;
  }
  TfrmLogEntryDetails details(this);
  details.SetEntryTime(item->text(0).toStdString());
  details.SetEntryText(item->text(1).toStdString());
  details.exec();
}

std::string TfrmViewLog::SelectedDateText() const {
  return dates_->currentItem() ? dates_->currentItem()->text().toStdString() : std::string();
}

std::vector<std::pair<int, int>> TfrmViewLog::PrintDay(QPagedPaintDevice& device, int perPage, const bool* cancel) {
  std::vector<std::pair<int, int>> pages;
  const int screenDpi = 96;
  const int S = std::max(1, device.logicalDpiY() / screenDpi);
  const int M = 20 * S;
  QFont bold("Tahoma", 8, QFont::Bold);
  QFont plain("Tahoma", 8);
  QPainter p;
  if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->setDocName(Q(title_ + " - " + SelectedDateText()));
  if (!p.begin(&device)) return pages;
  p.setFont(bold);
  const int H = static_cast<int>(1.5 * QFontMetrics(bold, &device).height());
  const int L = perPage > 0 ? perPage : LogEntriesPerPage(device.height(), H);
  const int count = static_cast<int>(entries_.size());
  const int pageCount = LogPageCount(count, L);
  const int width = device.width();
  const int height = device.height();
  const std::string heading = title_ + " - " + SelectedDateText();
  const std::string printedBy = "Printed by " + ApplicationTitle();
  int next = 0;
  for (int page = 1; page <= pageCount; ++page) {
    if (cancel && *cancel) break;
    if (page > 1) device.newPage();
    p.setFont(bold);
    p.drawText(M, M + H, Q(heading));
    const QString pageText = Q("Page " + std::to_string(page) + " of " + std::to_string(pageCount));
    p.drawText(QRect(M, M, width - 2 * M, H), Qt::AlignRight | Qt::AlignTop, pageText);
    p.drawText(M, M + 3 * H, "Date/Time");
    p.drawText(M + 110 * S, M + 3 * H, "Entry");
    p.setFont(plain);
    const int first = next;
    int y = M + 4 * H;
    for (int k = 0; k < L && next < count; ++k, ++next) {
      const TLogEntry& e = entries_[static_cast<std::size_t>(next)];
      y += H;
      p.drawText(M, y, Q(e.DateTime));
      p.drawText(M + 110 * S, y, Q(e.Details));
      if (cancel && *cancel) break;
    }
    pages.emplace_back(first, next - first);
    p.drawLine(M, height - 2 * H, width - M, height - 2 * H);
    p.setFont(bold);
    p.drawText(QRect(0, height - 2 * H, width, static_cast<int>(1.5 * H)), Qt::AlignHCenter | Qt::AlignBottom,
               Q(printedBy));
  }
  p.end();
  return pages;
}

void TfrmViewLog::Print() {
  if (items_.empty()) {
    ShowMessage("There is nothing to Print.");
    return;
  }
  QPrinter printer;
  // Without a printer the log still goes to a PDF file, offered in the data folder.
  if (QPrinterInfo::availablePrinterNames().isEmpty())
    printer.setOutputFileName(Q(platform::SuggestedPrintFile(title_ + " - " + SelectedDateText())));
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The copies chosen in the dialog stay with the printer.
  TfrmProgress status(this);
  status.setWindowTitle("Printing");
  status.lblProgress->setText(Q(SelectedDateText()));
  status.OnExecute = [this, &printer](bool& cancelled) { PrintDay(printer, 0, &cancelled); };
  status.ShowModal();
}

void TfrmViewLog::Email() {
  if (items_.empty()) {
    ShowMessage("There is nothing to Send.");
    return;
  }
  // A mail without a recipient is refused by every server: nothing is asked.
  if (recipient_.empty()) {
    ShowMessage("No support address is set.");
    return;
  }
  if (MessageDlg("Do you wish to Email this Log to Support?", mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  std::string address = Settings().GetEmailAddress();
  if (!InputQuery("Reply Email Address", "Please enter YOUR Email Address:", address)) return;
  if (address.find('@') == std::string::npos) {
    ShowMessage("Please enter a valid Email Address.");
    return;
  }
  std::string error;
  bool sent = false;
  {
    TWaitCursor wait;
    Settings().SetEmailAddress(address);
    platform::TMailMessage m;
    m.From = "<" + address + ">";
    m.To = {recipient_};
    std::string version;
    GetModuleProductVersion(version);
    const int day = dates_->currentRow();
    const TDateTime date = day >= 0 && day < static_cast<int>(items_.size()) ? items_[static_cast<std::size_t>(day)].Date : 0;
    m.Subject = LogMailSubject(title_, Settings().GetLoginID(false), date, ApplicationTitle(), version);
    m.Body = LogMailBody(entries_);
    sent = platform::SendMail(ReadLogMailSettings(Settings(), mailHost_), m, error);
  }
  if (!sent) {
    // The error's own full stop is the sentence's.
    if (!error.empty() && error.back() == '.') error.pop_back();
    MessageDlg("Unable to Connect to Mail Server.\rError : " + error +
                   ".\rPlease make sure you are connected to the Internet before trying again.",
               mtInformation, {mbOK});
    return;
  }
  ShowMessage(title_ + " has been Sent!");
}

}  // namespace mivo
