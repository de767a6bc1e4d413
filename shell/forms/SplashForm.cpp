#include "shell/forms/SplashForm.h"

#include "shell/forms/ApplicationInitialisation.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "base/Dialogs.h"
#include "database/MainDataModule.h"
#include "platform/FileLookup.h"
#include "platform/Folders.h"
#include "platform/SingleInstance.h"
#include "platform/SystemUtils.h"
#include "platform/dbase/DbfIo.h"
#include "database/MivoDatabaseTables.h"
#include "database/MivoDatabaseUtil.h"
#include "settings/GlobalHousekeeping.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SampleDatabase.h"
#include "shell/forms/MainForm.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string WithSlash(std::string folder) {
  if (folder.empty()) folder = platform::DataFolder().string();
  if (folder.back() != '/') folder += '/';
  return folder;
}

// The add-on modules of the icon strip, in the order they are placed.
struct TModuleIcon {
  const char* Name;
  const char* Letters;
  QColor Colour;
};
const TModuleIcon kModules[] = {
    {"imgQuorvel", "Qv", QColor(0x2e, 0x7d, 0x32)},       {"imgOptions", "Op", QColor(0x15, 0x65, 0xc0)},
    {"imgFundamentals", "Fu", QColor(0x6a, 0x1b, 0x9a)},  {"imgForexFutures", "FX", QColor(0xef, 0x6c, 0x00)},
    {"imgHalvesta", "Hv", QColor(0x00, 0x83, 0x8f)},      {"imgTarnelToolkit", "Tk", QColor(0xc6, 0x28, 0x28)},
    {"imgCorbisk", "Cb", QColor(0x45, 0x5a, 0x64)},
};

// A picture of the splash. The splash disables itself so that it never takes
// input; a plain label would then draw a greyed copy of its picture, made
// anew on every repaint of the held steps.
class TSplashPicture : public QLabel {
public:
  using QLabel::QLabel;

protected:
  void paintEvent(QPaintEvent*) override {
    const QPixmap picture = pixmap();
    if (picture.isNull()) return;
    QPainter p(this);
    style()->drawItemPixmap(&p, contentsRect(), static_cast<int>(alignment()), picture);
  }
};

QPixmap DesktopPicture(const QString& title) {
  QPixmap pm(720, 260);
  QPainter p(&pm);
  QLinearGradient g(0, 0, 0, 260);
  g.setColorAt(0, QColor(0x0b, 0x2a, 0x4a));
  g.setColorAt(1, QColor(0x1c, 0x5a, 0x8c));
  p.fillRect(pm.rect(), g);
  p.setPen(QColor(255, 255, 255, 40));
  for (int x = 0; x < 720; x += 24) p.drawLine(x, 200 - (x * 37 % 90), x + 24, 200 - ((x + 24) * 37 % 90));
  QFont f("Tahoma");
  f.setPixelSize(44);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(24, 30, 680, 70), Qt::AlignLeft | Qt::AlignVCenter, title);
  f.setPixelSize(15);
  f.setBold(false);
  p.setFont(f);
  p.setPen(QColor(0xcf, 0xe3, 0xf5));
  p.drawText(QRect(28, 96, 680, 24), Qt::AlignLeft | Qt::AlignVCenter, "Market analysis for the desktop");
  return pm;
}

QPixmap ModulePicture(const TModuleIcon& m) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(m.Colour);
  p.setPen(QColor(255, 255, 255, 180));
  p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
  QFont f("Tahoma");
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, m.Letters);
  return pm;
}

QPixmap StripEnd(int width) {
  QPixmap pm(width, 36);
  pm.fill(QColor(0x0a, 0x22, 0x3c));
  return pm;
}

}  // namespace

// ---------------------------------------------------------------- the steps' services

TSplashSteps::TSplashSteps(std::string ProgramFolder) : ProgramFolder_(WithSlash(std::move(ProgramFolder))) {}

void TSplashSteps::CheckClientDatabase(const std::string& VersionText, bool Rebuild) {
  // The main data module's database folder when the module exists.
  std::filesystem::path folder = ProgramFolder_ + "DB/";
  if (dmMain && !dmMain->cbdbMain.DataPath.empty()) folder = dmMain->cbdbMain.DataPath;
  TMivoDatabaseUtil util(folder, VersionText, dkMain);
  util.CheckDatabase(Rebuild);
}

bool TSplashSteps::ClientDatabaseStructure() { return KelvarnSettings()->GetClientDatabaseStructure(); }

void TSplashSteps::SetClientDatabaseStructure(bool Value) { KelvarnSettings()->SetClientDatabaseStructure(Value); }

bool TSplashSteps::IsSymbolsTableInUse() { return TPriceDatabases::IsSymbolsTableInUse(); }

void TSplashSteps::OpenDefaultDatabase() {
  // A first start without a price database gets the sample one.
  try {
    CreateSampleDatabaseIfNone(ProgramFolder_, Now());
  } catch (const std::exception& e) {
    DebugTrace(std::string("The sample database: ") + e.what());
  }
  TPriceDatabases::DefaultDatabase(false);
  // The stores answer prices from here on.
  TPriceDatabases::InstallPriceServices();
}

void TSplashSteps::ClearTickData() { TPriceDatabases::ClearTickData(); }

bool TSplashSteps::HasDefaultDatabase() { return TGlobalFunctions::HasDefaultDatabase(); }
bool TSplashSteps::ScanDirectories(const std::function<void(const std::string&)>& Progress) {
  TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase();
  return db && db->ScanDirectories(Progress);
}
void TSplashSteps::SetUpgradeProgress(std::function<void(const std::string&)> Progress) {
  if (TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase()) db->OnUpgradeProgress = std::move(Progress);
}
bool TSplashSteps::AnyDirectoryNeedsUpgrade() {
  TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase();
  return db && TPriceDatabases::AnyDirectoryNeedsUpgrade(*db);
}
bool TSplashSteps::HasSpaceForUpgrade() {
  TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase();
  return !db || TPriceDatabases::HasSpaceForUpgrade(*db);
}
bool TSplashSteps::UpgradeDirectoriesWithProgress() {
  TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase();
  return !db || TPriceDatabases::UpgradeDirectoriesWithProgress(*db);
}
int TSplashSteps::ConfiguredDatabaseCount() { return static_cast<int>(KelvarnSettings()->GetDatabases().size()); }
bool TSplashSteps::EnsureFundamentalDatabase() {
  const std::function<bool()>& check = TApplicationInitialisation::FundamentalDatabaseCheck;
  return check && check();
}
std::function<void(QLabel*)> TSplashSteps::FundamentalUpdates;
void TSplashSteps::ApplyFundamentalUpdates(QLabel* StatusLabel) {
  if (FundamentalUpdates) FundamentalUpdates(StatusLabel);
}

void TSplashSteps::Halt() { std::exit(1); }

// ---------------------------------------------------------------- the window

// Every message box asked for while the splash lives goes past it first.
struct TfrmSplash::TAsideState {
  TfrmSplash* Splash = nullptr;  // null once the splash is gone
  TDialogHandler Previous;
};

struct TSplashAsideHandler {
  std::shared_ptr<TfrmSplash::TAsideState> State;
  TDialogAnswer operator()(const TDialogRequest& r) const;
};

namespace {

TDialogAnswer AskPrevious(const TDialogHandler& previous, const TDialogRequest& r) {
  if (previous) return previous(r);
  // No handler before ours: the entry point's own fallback answers.
  TDialogHandler mine = SetDialogHandler({});
  TDialogAnswer a = AskDialog(r);
  SetDialogHandler(std::move(mine));
  return a;
}

}  // namespace

TDialogAnswer TSplashAsideHandler::operator()(const TDialogRequest& r) const {
  TfrmSplash* splash = State->Splash;
  // Only the main thread may touch the window; others pass straight on.
  if (!splash || QThread::currentThread() != splash->thread()) return AskPrevious(State->Previous, r);
  return splash->AskAside(r);
}

TfrmSplash::TfrmSplash(std::unique_ptr<TSplashSteps> Steps, TSplashTiming Timing, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      steps_(Steps ? std::move(Steps) : std::make_unique<TSplashSteps>()),
      timing_(Timing) {
  clock_.start();
  setObjectName("frmSplash");
  setAttribute(Qt::WA_DeleteOnClose);
  QFont f("Tahoma");
  f.setPointSize(8);
  setFont(f);
  tmrClose = new QTimer(this);
  tmrClose->setObjectName("tmrClose");
  tmrClose->setInterval(timing_.CloseDelayMs);
  connect(tmrClose, &QTimer::timeout, this, &TfrmSplash::tmrCloseTimer);
  tmrStatus = new QTimer(this);
  tmrStatus->setObjectName("tmrStatus");
  tmrStatus->setInterval(timing_.StatusIntervalMs);
  connect(tmrStatus, &QTimer::timeout, this, &TfrmSplash::tmrStatusTimer);
  tmrOntop = new QTimer(this);
  tmrOntop->setObjectName("tmrOntop");
  tmrOntop->setInterval(timing_.OntopIntervalMs);
  connect(tmrOntop, &QTimer::timeout, this, &TfrmSplash::tmrOntopTimer);
  FormCreate();
  asideState_ = std::make_shared<TAsideState>();
  asideState_->Splash = this;
  asideState_->Previous = SetDialogHandler(TSplashAsideHandler{asideState_});
  tmrClose->start();
  tmrOntop->start();
}

TDialogAnswer TfrmSplash::AskAside(const TDialogRequest& Request) {
  StepAside();
  struct TBack {
    TfrmSplash* s;
    ~TBack() { s->ComeBack(); }
  } back{this};
  return AskPrevious(asideState_->Previous, Request);
}

void TfrmSplash::StepAside() {
  if (aside_++ > 0) return;
  ontopWasActive_ = tmrOntop->isActive();
  tmrOntop->stop();
  hide();
}

void TfrmSplash::ComeBack() {
  if (--aside_ > 0) return;
  // After a fatal message the program ends; after the last one the splash goes.
  if (halted_ || finished_) return;
  show();
  raise();
  repaint();
  if (ontopWasActive_) tmrOntop->start();
}

TfrmSplash::~TfrmSplash() {
  asideState_->Splash = nullptr;
  // Our handler steps down, unless another was put over it meanwhile (that
  // one forwards to ours, which now only passes requests on).
  TDialogHandler current = SetDialogHandler({});
  const auto* mine = current.target<TSplashAsideHandler>();
  if (mine && mine->State == asideState_)
    SetDialogHandler(asideState_->Previous);
  else
    SetDialogHandler(std::move(current));
}

void TfrmSplash::FormCreate() {
  // 1. The desktop edition's picture fills the window.
  imgDesktop = new TSplashPicture(this);
  imgDesktop->setObjectName("imgDesktop");
  QPixmap picture = DesktopPicture(Q(GlobalProperties()->ProductTitle));
  imgDesktop->setPixmap(picture);
  imgDesktop->setGeometry(0, 0, picture.width(), picture.height());
  setFixedSize(picture.size());
  imgDesktop->raise();

  // 2. The strip of add-on module icons.
  pnlModules = new QWidget(this);
  pnlModules->setObjectName("pnlModules");
  auto* left = new TSplashPicture(pnlModules);
  left->setObjectName("imgStripLeft");
  left->setPixmap(StripEnd(8));
  auto* right = new TSplashPicture(pnlModules);
  right->setObjectName("imgStripRight");
  right->setPixmap(StripEnd(8));
  pnlModules->setAutoFillBackground(true);
  QPalette pal = pnlModules->palette();
  pal.setColor(QPalette::Window, QColor(0x0a, 0x22, 0x3c));
  pnlModules->setPalette(pal);
  pnlModules->move(2, 139);
  pnlModules->hide();
  int placed = 0;
  for (const TModuleIcon& m : kModules) {
    auto* icon = new TSplashPicture(pnlModules);
    icon->setObjectName(m.Name);
    icon->setPixmap(ModulePicture(m));
    icon->setGeometry(37 * placed + 16, 2, 32, 32);
    icon->show();
    icon->raise();
    if (placed == 0) pnlModules->show();
    ++placed;
  }
  const int stripWidth = 37 * placed + 8 + 8 + 16;
  pnlModules->resize(stripWidth, 36);
  left->setGeometry(0, 0, 8, 36);
  right->setGeometry(stripWidth - 8, 0, 8, 36);
  pnlModules->raise();

  // 3. The status texts.
  lblStatus = new QLabel(this);
  lblStatus->setObjectName("lblStatus");
  QPalette white = lblStatus->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  lblStatus->setPalette(white);
  lblStatus->move(pnlModules->isVisibleTo(this) ? pnlModules->geometry().right() + 1 + 2 : 8, 152);
  lblStatus->raise();
  lblStatus2 = new QLabel(this);
  lblStatus2->setObjectName("lblStatus2");
  lblStatus2->setPalette(white);
  lblStatus2->setGeometry(lblStatus->x() - 3, 152, 100, lblStatus->sizeHint().height());
  lblStatus2->raise();
  lblStatus->clear();
  lblStatus2->clear();

  // Centred on the screen.
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

void TfrmSplash::PlaceDetail() {
  int left = lblStatus->x() + lblStatus->width() + 4;
  lblStatus2->setGeometry(left, lblStatus2->y(), std::max(0, imgDesktop->width() - left - 100),
                          lblStatus2->height());
}

void TfrmSplash::SetStatus(const std::string& Text, bool PlaceDetailAfter) {
  lblStatus->setText(Q(Text));
  lblStatus->adjustSize();
  if (PlaceDetailAfter) PlaceDetail();
  lblStatus->repaint();
}

void TfrmSplash::SetStatusDetail(const std::string& Text) {
  lblStatus2->setText(Q(Text));
  lblStatus2->repaint();
}

void TfrmSplash::BeginStep(const std::string& Text) {
  stepStart_ = Now();
  records_.push_back({Text, stepStart_, stepStart_});
}

void TfrmSplash::HoldStep() {
  // The step stays on show for its minimum time; only the splash is
  // repainted meanwhile, no other message is handled.
  while (Now() - stepStart_ < timing_.StepMinimumMs) {
    repaint();
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(20, timing_.StepMinimumMs)));
  }
  if (!records_.empty()) records_.back().EndMs = Now();
}

void TfrmSplash::Fatal(const std::string& Text, bool EnableMain) {
  if (EnableMain)
    if (TfrmMain* f = FrameForm()) f->setEnabled(true);
  halted_ = true;
  MessageDlg(Text, mtError, {mbOK});
  platform::CloseInstanceMutex();
  steps_->Halt();
}

bool TfrmSplash::FatalCheck() {
  if (!MainForm()) {
    Fatal(kNotInitialisedInTime, false);
    return false;
  }
  if (!errors_.empty()) {
    Fatal(errors_, true);
    return false;
  }
  return true;
}

void TfrmSplash::tmrCloseTimer() {
  tmrClose->stop();
  if (ran_) return;
  ran_ = true;
  errors_.clear();
  const std::string closeDown = std::string("\r\n") + kCloseDownSentence;

  // 1. The client database.
  SetStatus("Initialising Client Database", false);
  BeginStep("Initialising Client Database");
  try {
    bool rebuild = steps_->ClientDatabaseStructure();
    steps_->CheckClientDatabase(TMivoDatabaseUtil::kVersion, rebuild);
    steps_->SetClientDatabaseStructure(false);
  } catch (const EVersionError& e) {
    errors_ = e.Message() + closeDown;
  } catch (...) {
    errors_ = "Error occurred during Client Database initialisation" + closeDown;
  }
  HoldStep();
  // 2. The fatal check.
  if (!FatalCheck()) return;

  // 3. The symbols database.
  SetStatus("Initialising Symbols Database", true);
  BeginStep("Initialising Symbols Database");
  try {
    if (steps_->IsSymbolsTableInUse()) {
      if (TfrmMain* f = FrameForm()) {
        f->setEnabled(true);
        MessageDlg("Another application is accessing your default database.\rPlease close all other applications "
                   "that may be accessing the Database.\r" +
                       GlobalProperties()->ProductTitle + " will now close.",
                   mtInformation, {mbOK});
        QMetaObject::invokeMethod(f, "close", Qt::QueuedConnection);
      }
    }
    tmrStatus->start();
    steps_->OpenDefaultDatabase();
    steps_->ClearTickData();
    HoldStep();
    tmrStatus->stop();
  } catch (const EVersionError& e) {
    tmrStatus->stop();
    errors_ = e.Message() + closeDown;
  } catch (const std::exception& e) {
    tmrStatus->stop();
    errors_ = std::string(e.what()) + " Error occurred during Symbols Database initialisation" + closeDown;
  } catch (...) {
    tmrStatus->stop();
    errors_ = " Error occurred during Symbols Database initialisation" + closeDown;
  }
  HoldStep();
  if (!FatalCheck()) return;

  // 4. The price directories of the default database.
  SetStatus("Loading Symbol Database: ", true);
  BeginStep("Loading Symbol Database: ");
  try {
    if (steps_->HasDefaultDatabase()) {
      bool loaded = steps_->ScanDirectories([this](const std::string& t) { SetStatusDetail(t); });
      if (loaded) {
        steps_->SetUpgradeProgress([this](const std::string& t) { SetStatusDetail(t); });
        struct TClear {
          TSplashSteps* s;
          ~TClear() {
            try {
              s->SetUpgradeProgress({});
            } catch (...) {
            }
          }
        } clear{steps_.get()};
        if (steps_->AnyDirectoryNeedsUpgrade()) {
          if (!steps_->HasSpaceForUpgrade()) {
            MessageDlg(
                "Your Price Database needs upgrading, however you do not have enough disk space to complete the "
                "operation. The upgrade can be carried out at any time, however you must free some space on your "
                "database drive prior to the upgrade. Please contact support if you need assistance to do this.",
                mtInformation, {mbOK});
          } else if (MessageDlg("Your Price Database needs upgrading. You can do this now or at a more convenient "
                                "time in the future. Please note that this upgrade may take several minutes. Do "
                                "you wish to upgrade now?",
                                mtConfirmation, {mbYes, mbNo}) == mrYes) {
            SetStatus("Upgrading database...", false);
            SetStatusDetail("");
            if (!steps_->UpgradeDirectoriesWithProgress())
              MessageDlg("Database upgrade failed.\r\n An upgrade will be attempted next time the software starts. "
                         "If the problem persists please contact support.",
                         mtError, {mbOK});
          }
        }
      }
    }
  } catch (...) {
    if (!errors_.empty()) errors_ += "\r";
    errors_ += "Error occurred loading symbols database";
  }
  HoldStep();

  // 5. The symbol tree.
  lblStatus->clear();
  lblStatus2->clear();
  SetStatusDetail("");
  SetStatus("Loading Symbol Tree", true);
  BeginStep("Loading Symbol Tree");
  try {
    tmrStatus->start();
    HoldStep();
    tmrStatus->stop();
  } catch (...) {
    if (!errors_.empty()) errors_ += "\r";
    errors_ += "Error occurred loading symbol tree";
  }
  HoldStep();

  // 6. The fundamentals database (no minimum time).
  SetStatusDetail("");
  SetStatus("Updating Fundamental Database", false);
  BeginStep("Updating Fundamental Database");
  try {
    if (steps_->ConfiguredDatabaseCount() > 0 && steps_->EnsureFundamentalDatabase())
      steps_->ApplyFundamentalUpdates(lblStatus);
  } catch (const std::exception& e) {
    DebugTrace(std::string("Fundamental update: ") + e.what());
  }
  records_.back().EndMs = Now();

  // 7. Wait for the main window.
  tmrStatus->stop();
  lblStatus->clear();
  lblStatus2->clear();
  QElapsedTimer waited;
  waited.start();
  while (!MainForm() && waited.elapsed() < timing_.MainFormWaitMs)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!MainForm()) {
    Fatal(kNotInitialisedInTime, false);
    return;
  }

  // 8. Over to the main window.
  TfrmMain* frame = FrameForm();
  frame->setEnabled(true);
  finished_ = true;
  // The post-start's windows (the start-up wizard among them) are not
  // message boxes the splash steps aside for: it leaves the screen now.
  hide();
  try {
    frame->PostStart();
  } catch (const std::exception& e) {
    // Nothing may leave the timer's handler; the failure joins the others.
    if (!errors_.empty()) errors_ += "\r";
    errors_ += e.what();
  }
  if (!errors_.empty()) MessageDlg(errors_, mtError, {mbOK});

  // 9. The splash goes.
  close();
}

void TfrmSplash::tmrStatusTimer() {
  lblStatus2->setText(lblStatus2->text() + ". ");
  lblStatus2->repaint();
}

void TfrmSplash::tmrOntopTimer() {
  if (isActiveWindow()) return;
  tmrOntop->stop();
  raise();
}

bool TfrmSplash::event(QEvent* e) {
  // The splash never takes input.
  if (e->type() == QEvent::WindowActivate) setEnabled(false);
  return QWidget::event(e);
}

void TfrmSplash::closeEvent(QCloseEvent* e) {
  tmrOntop->stop();
  e->accept();
}

}  // namespace mivo
