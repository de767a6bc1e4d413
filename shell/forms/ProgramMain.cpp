#include "shell/forms/ProgramMain.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QScreen>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <exception>
#include <memory>
#include <thread>

#include "core/DataFormatLoader.h"
#include "core/ObjectFilers.h"
#include "core/RemoteData.h"
#include "base/Dialogs.h"
#include "base/MainThreadDispatcher.h"
#include "database/MainDataModule.h"
#include "database/OptionsDataModule.h"
#include "database/SymbolsDataModule.h"
#include "platform/Folders.h"
#include "platform/Http.h"
#include "platform/ProcessProtection.h"
#include "platform/SingleInstance.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/WindowUtils.h"
#include "setup/BackupRestoreProcessor.h"
#include "database/MivoDatabaseUtil.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/FeatureUsage.h"
#include "settings/GlobalHousekeeping.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/ProgramEntry.h"
#include "shell/forms/InstanceChannel.h"
#include "shell/forms/ApplicationInitialisation.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/PostStartRoutine.h"
#include "shell/kit/RememberedDialogs.h"
#include "shell/forms/SplashForm.h"
#include "shell/kit/dmStyleControllerUnit.h"

namespace mivo {

TDataModuleFactories& DataModuleFactories() {
  static TDataModuleFactories factories;
  return factories;
}

bool CreateDataModules() {
  for (const std::function<void()>* create : {&DataModuleFactories().CreateMain, &DataModuleFactories().CreateSymbols}) {
    if (!*create) continue;
    try {
      (*create)();
    } catch (const std::exception& e) {
      MessageDlg(std::string("Error during Database Initialisation. Application will now Terminate.\rError : ") +
                     e.what() + ".",
                 mtError, {mbOK});
      platform::CloseInstanceMutex();
      return false;
    }
  }
  return true;
}

namespace {

// The data-format plug-ins for the whole run, on every way out. The settings
// object and the default database may hold objects a plug-in made, whose
// code goes with its library: they are freed first, the libraries last.
class TDataFormatsForRun {
public:
  TDataFormatsForRun(const std::filesystem::path& Folder, void* Application) { LoadDataFormats(Folder, Application); }
  ~TDataFormatsForRun() {
    FreeKelvarnSettings();
    TGlobalFunctions::ResetDefaultDatabase();
    UnloadDataFormats();
  }
  TDataFormatsForRun(const TDataFormatsForRun&) = delete;
  TDataFormatsForRun& operator=(const TDataFormatsForRun&) = delete;
};

// Whether a file can be made in the folder: what saving needs, whatever the
// permission bits say (a read-only mount, a folder of another user).
bool DataFolderWritable(const std::filesystem::path& Folder, std::string& Reason) {
  std::string probe = (Folder / ".write-check-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    if (Reason.empty()) Reason = std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace

int RunMivoDesk(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName("MivoDesk");
  // Message boxes are real from the first moment: loading the settings may
  // already have something to tell (a damaged file set aside).
  platform::InstallQtDialogHandler();
  platform::ProtectProcessMemory();
  platform::ApplyTrustedCertificatesSetting();
  const std::filesystem::path programFolder = platform::ProgramFolder();
  // Everything the run writes goes to the user's data folder, never beside the program.
  const std::filesystem::path dataFolder = platform::DataFolder();
  // The data formats come first, before the single-instance check and any window.
  TDataFormatsForRun formats(programFolder, &app);
  InstallShippedStringTable();
  const std::string title = GlobalProperties()->ProductTitle;
  InitDebugTrace(platform::ProgramFile().string(), title);

  // 1. One copy per user: a second start brings the running copy to the front and ends.
  platform::TInstanceMutex& mutex = platform::InstanceMutex();
  if (mutex.Create(title) && mutex.AlreadyExists()) {
    std::filesystem::path socket = mutex.SocketPath();
    mutex.Close();
    if (!platform::ActivateRunningInstance("TfrmMain", title, socket)) DebugTrace("No running copy answered");
    return 0;
  }

  // 2. A newer upgrade dropped beside the program takes over.
  if (UpgradeHandOff(programFolder)) {
    mutex.Close();
    return 0;
  }

  std::string dataError;
  // The user's files of a run of an earlier build, from before they lived here.
  for (const std::string& name : platform::AdoptUserFilesOfProgramFolder(programFolder, dataFolder, &dataError))
    DebugTrace("Copied to the data folder: " + name);
  if (!dataError.empty()) DebugTrace("The data folder: " + dataError);
  dataError.clear();
  if (!platform::ForceFolders(dataFolder, 0700, &dataError)) DebugTrace("The data folder: " + dataError);
  // Every document, table and setting of the run is saved there: without
  // writing to it nothing would be kept and the one-copy lock cannot be taken.
  if (!DataFolderWritable(dataFolder, dataError)) {
    MessageDlg("The data folder cannot be written:\r" + dataFolder.string() + "\r(" + dataError +
                   ")\r\rMivo Desk keeps your settings, databases and documents there and cannot run without saving "
                   "them. Make the folder writable, or name another data folder in MIVO_DATA_DIR, and start Mivo Desk "
                   "again.",
               mtError, {mbOK});
    mutex.Close();
    return 1;
  }

  // One copy per data folder as well: another login of the same user, or a
  // start that sees another runtime folder, finds the running copy through
  // the lock in the data folder, which names that copy's socket.
  platform::TInstanceMutex folderMutex;
  if (folderMutex.Create(title, dataFolder)) {
    if (folderMutex.AlreadyExists()) {
      const std::filesystem::path socket = folderMutex.ReadOwnerNote();
      folderMutex.Close();
      mutex.Close();
      if (socket.empty() || !platform::ActivateRunningInstance("TfrmMain", title, socket))
        DebugTrace("No running copy answered");
      return 0;
    }
    folderMutex.WriteOwnerNote(mutex.IsOwner() ? mutex.SocketPath().string() : std::string());
  }
  // What saves killed half-way left behind where pages are usually kept.
  for (const char* folder : {"Chart Pages", ""})
    RemoveStaleSaveTemporaries((dataFolder / folder).string());
  for (const std::string& folder : BackupFolders(dataFolder.string())) RemoveStalePartialBackups(folder);

  // 3. The program's own icon for every window. No display name is set: Qt
  // would add it to every title, and the frame's title names the program
  // already.
  {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QString(":/icons/mivodesk-%1.png").arg(size));
    if (!icon.availableSizes().isEmpty()) app.setWindowIcon(icon);
  }
  app.setDesktopFileName("mivodesk");

  // Posted messages and synchronised calls run on Qt's event loop.
  TMainThreadDispatcher& dispatcher = TMainThreadDispatcher::Instance();
  dispatcher.SetMainThread(std::this_thread::get_id());
  dispatcher.SetWakeUp([] {
    QMetaObject::invokeMethod(qApp, [] { TMainThreadDispatcher::Instance().ProcessPending(); }, Qt::QueuedConnection);
  });
  InstallCheckBoxDialogHandler();
  TMivoDatabaseUtil::SetBusyCursorHandler([](bool busy) {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  });

  // The running copy listens for later starts and for messages 700 and 701.
  TInstanceServer server;
  if (mutex.IsOwner()) {
    if (!server.Start(mutex.SocketPath())) DebugTrace("The instance socket could not be opened");
    server.ActivateOnRequest("TfrmMain", title);
    QObject::connect(&server, &TInstanceServer::messageReceived, [](int m) { TfrmMain::PostMessage(m); });
  }

  // The main data module until the options data module makes it, then the
  // symbols data module over the main one's engine.
  std::unique_ptr<TdmMain> mainModule;
  std::unique_ptr<TdmOptions> optionsModule;
  std::unique_ptr<TdmSymbolsCB> symbolsModule;
  if (!DataModuleFactories().CreateMain)
    DataModuleFactories().CreateMain = [&mainModule, &optionsModule, dataFolder] {
      if (!dmMain) mainModule = std::make_unique<TdmMain>(dataFolder);
      // On the folder the main module was given.
      if (!dmOptions) optionsModule = TdmOptions::CreateAt(dmMain->cbdbMain.DataPath, dataFolder);
    };
  if (!DataModuleFactories().CreateSymbols)
    DataModuleFactories().CreateSymbols = [&symbolsModule] {
      if (!dmSymbolsCB) symbolsModule = std::make_unique<TdmSymbolsCB>();
    };

  int rc = 0;
  {
    // 4. The style controller, then the main window (disabled until the splash enables it).
    TdmStyleController style;
    auto frame = std::make_unique<TfrmMain>(dataFolder.string());
    // The post-start routine; a document named on the command line opens at its end.
    InstallPostStartRoutine(*frame);
    CommandLineParameters().assign(argv + std::min(argc, 1), argv + argc);
    if (!NeighbourServices().InitialiseDrawingTools)
      NeighbourServices().InitialiseDrawingTools = [] { TApplicationInitialisation::InitialiseDrawingTools(); };
    // Maximised; without a window manager to do it, the frame still fills the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) frame->setGeometry(screen->availableGeometry());
    frame->showMaximized();

    // 6. The data modules.
    if (!CreateDataModules()) std::exit(1);

    // 7. The splash carries the start-up on while the loop runs.
    auto* splash = new TfrmSplash(std::make_unique<TSplashSteps>(dataFolder.string()));
    splash->show();
    splash->repaint();
    rc = app.exec();
    frame.reset();
    if (DataModuleFactories().FreeAll) DataModuleFactories().FreeAll();
    // The main data module goes last: every other table user is gone.
    symbolsModule.reset();
    optionsModule.reset();
    mainModule.reset();
  }

  // 8. The end of the run. A router made again while the windows went is
  // freed here, while the libraries its providers need are still loaded.
  FreeRemoteData();
  FreeBrokerIntegration();
  FreeUsageController();
  dispatcher.SetWakeUp({});
  server.close();
  mutex.Close();
  folderMutex.Close();
  return rc;
}

}  // namespace mivo
