#include "startpage/forms/EconomicCalendarWindow.h"

#include <QCalendarWidget>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "database/MainDataModule.h"
#include "platform/SystemUtils.h"
#include "startpage/forms/NewsWindow.h"
#include "startpage/forms/StartPageFolders.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QDate ToQDate(TDateTime d) {
  int y, m, day;
  DecodeDate(d, y, m, day);
  return QDate(y, m, day);
}

TDateTime FromQDate(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()); }

QGroupBox* Box(const char* caption, QWidget* content, QWidget* parent) {
  auto* box = new QGroupBox(caption, parent);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(2, 2, 2, 2);
  l->addWidget(content);
  return box;
}

}  // namespace

TfrmKXCalendarEntries::TfrmKXCalendarEntries(QWidget* Owner)
    : TSubjectForm(Owner), source_(std::make_unique<TCalendarEntriesDataSource>()) {
  setObjectName("frmKXCalendarEntries");
  setWindowTitle(kEconomicCalendarClass);
  FormType = tabKavCalendarEntries;
  setProperty("HelpContext", kHelpContext);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tools_ = new QToolBar(this);
  tools_->setObjectName("barTools");
  QAction* refresh = tools_->addAction("Refresh");
  refresh->setObjectName("btnDataOnDemand");
  connect(refresh, &QAction::triggered, this, [this] { Refresh(); });
  auto* action = new QToolButton(tools_);
  action->setObjectName("btnAction");
  action->setText("Action");
  action->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(this);
  QAction* remove = menu->addAction("Delete Offline Content");
  remove->setObjectName("btnDeleteOfflineContent");
  connect(remove, &QAction::triggered, this, [this] { DeleteOfflineContent(); });
  action->setMenu(menu);
  tools_->addWidget(action);
  layout->addWidget(tools_);

  auto* body = new QWidget(this);
  auto* grid = new QGridLayout(body);
  titles_ = new QListWidget(body);
  titles_->setObjectName("lbCalendarTitles");
  calendar_ = new QCalendarWidget(body);
  calendar_->setObjectName("PSCCalendar1");
  calendar_->setGridVisible(true);
  grid_ = new QTableWidget(0, 3, body);
  grid_->setObjectName("grdCalendarEntries");
  grid_->setHorizontalHeaderLabels({"Date", "Time", "Event"});
  grid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  grid_->verticalHeader()->hide();
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  news_ = new TSorvaneNewsFrame(body);
  grid->addWidget(Box("Event Types", titles_, body), 0, 0);
  grid->addWidget(Box("Calendar", calendar_, body), 0, 1);
  grid->addWidget(Box("Events", grid_, body), 1, 0, 1, 2);
  grid->addWidget(Box("News", news_, body), 0, 2, 2, 1);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(2, 3);
  grid->setRowStretch(1, 1);
  layout->addWidget(body, 1);

  source_->OnChanged = [this](TCalendarEntriesDataSource* s) { Changed(s); };
  source_->OnReload = [this] { ReloadGrid(); };
  source_->SetCacheFolder(CacheFolder());
  connect(titles_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (filling_) return;
    if (const TCalendarElement* e = source_->GetDayReport(row)) source_->SelectReport(e->ReportId);
  });
  connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& d) { ChooseDay(FromQDate(d)); });
  connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& d) { ChooseDay(FromQDate(d)); });

  news_->ArticleLimit = 30;
  news_->SetIssueDateVisible(true);
  news_->SetScrollBarsOption(1);
  news_->AutoLoadBody = false;
  news_->OnItemClick = [this](int index) {
    if (const TNewsItem* item = news_->News().GetItem(index)) OpenNewsItem(item, nullptr);
  };
  news_->LoadSymbolNews("", "", 0);
  ChooseDay(Today());
}

TfrmKXCalendarEntries::~TfrmKXCalendarEntries() {
  source_->OnChanged = nullptr;
  source_->OnReload = nullptr;
  source_.reset();
}

std::string TfrmKXCalendarEntries::CacheFolder() const {
  return (MainProgramFolder() / "CalendarEvents").string();
}

void TfrmKXCalendarEntries::ChooseDay(TDateTime Date) {
  if (Date < kFirstDay) {
    MessageDlg("There is no report data available prior to 9 May 2007.", mtWarning, {mbOK});
    calendar_->setSelectedDate(ToQDate(source_->SelectedDate > 0 ? source_->SelectedDate : Today()));
    return;
  }
  wanted_ = DateOf(Date);
  {
    const QSignalBlocker hold(calendar_);
    calendar_->setSelectedDate(ToQDate(wanted_));
  }
  source_->SelectDate(wanted_);
}

void TfrmKXCalendarEntries::Changed(TCalendarEntriesDataSource* Source) {
  filling_ = true;
  titles_->clear();
  for (int i = 0; i < source_->DayReportCount(); ++i) titles_->addItem(Q(source_->GetDayReport(i)->Title));
  if (titles_->count() > 0) titles_->setCurrentRow(0);
  filling_ = false;
  if (const TCalendarElement* first = source_->GetDayReport(0)) source_->SelectReport(first->ReportId);
  if (!Source) return;
  if (source_->DayReportCount() > 0) {
    steps_ = 5;
  } else if (QuietLoginID().empty()) {
    // Without a login no day brings reports: the earlier days are not asked
    // for, and the box names what is missing.
    steps_ = 5;
    MessageDlg(LoginNeededNote("The Economic Reports Calendar needs"), mtInformation, {mbOK});
  } else if (steps_ > 4) {
    MessageDlg("There is no report data available for the selected date.", mtWarning, {mbOK});
  } else {
    ++steps_;
    ChooseDay(wanted_ - 1);
  }
}

void TfrmKXCalendarEntries::ReloadGrid() {
  const int rows = source_->RowCount();
  grid_->setRowCount(rows);
  for (int i = 0; i < rows; ++i) {
    const TCalendarEntry& e = (*source_->CurrentEntries)[static_cast<std::size_t>(i)];
    grid_->setItem(i, 0, new QTableWidgetItem(Q(FormatDateTime("dd mmm", e.LocalTime))));
    grid_->setItem(i, 1, new QTableWidgetItem(Q(FormatDateTime("hh:nn am/pm", e.LocalTime))));
    grid_->setItem(i, 2, new QTableWidgetItem(Q(e.Title)));
  }
}

void TfrmKXCalendarEntries::Refresh() {
  source_->RefreshDay();
  news_->LoadSymbolNews("", "", 0);
}

void TfrmKXCalendarEntries::DeleteOfflineContent() {
  if (MessageDlg("Do you want to remove Economic Reports Calendar offline content?", mtConfirmation,
                 {mbYes, mbNo}) != mrYes)
    return;
  const bool held = std::filesystem::exists(CacheFolder());
  if (!held || platform::DeletePathSilently(CacheFolder()))
    MessageDlg("Economic Reports Calendar offline content has been successfully removed.", mtInformation, {mbOK});
  else
    MessageDlg("Can not remove Economic Reports Calendar offline content. Try again later.", mtWarning, {mbOK});
}

}  // namespace mivo
