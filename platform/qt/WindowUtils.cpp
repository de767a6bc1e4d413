#include "platform/qt/WindowUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include "base/Dialogs.h"
#include "base/HandlerSlot.h"
#include "platform/SingleInstance.h"
#include "platform/SystemUtils.h"
#include "platform/qt/ExtPrinters.h"

namespace mivo::platform {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string CaptionOf(QWidget* w) {
  QString c = w->windowTitle();
  if (c.isEmpty() && !w->isWindow()) {
    QVariant text = w->property("text");
    if (text.isValid() && text.canConvert<QString>()) c = text.toString();
  }
  return c.left(255).toStdString();
}

std::string ShortClassName(const QObject* o) {
  std::string name = o->metaObject()->className();
  std::size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

int Walk(std::vector<TWindowCaption>& list, const QList<QPointer<QWidget>>& windows, const std::string& pattern) {
  int count = 0;
  for (const QPointer<QWidget>& w : windows) {
    if (!w) continue;  // closed while events ran
    QList<QPointer<QWidget>> children;
    for (QObject* o : w->children())
      if (auto* c = qobject_cast<QWidget*>(o)) children << c;
    Walk(list, children, pattern);
    if (!w) continue;
    std::string caption = CaptionOf(w);
    if (!caption.empty() && WildcardMatch(pattern, caption)) {
      list.push_back({caption, w});
      ++count;
    }
    QCoreApplication::processEvents();
  }
  return count;
}

}  // namespace

int FindWindowsByCaption(std::vector<TWindowCaption>& list, QWidget* parent, const std::string& pattern) {
  QList<QPointer<QWidget>> windows;
  if (parent) {
    for (QObject* o : parent->children())
      if (auto* c = qobject_cast<QWidget*>(o)) windows << c;
  } else {
    for (QWidget* w : QApplication::topLevelWidgets()) windows << w;
  }
  return Walk(list, windows, pattern);
}

bool ActivateMainWindow(const std::string& mainWindowClass, const std::string& title) {
  std::vector<TWindowCaption> found;
  QList<QPointer<QWidget>> tops;
  for (QWidget* w : QApplication::topLevelWidgets()) tops << w;
  // Only the top-level windows: the main window is one of them.
  for (const QPointer<QWidget>& w : tops) {
    if (!w) continue;
    std::string caption = CaptionOf(w);
    if (WildcardMatch(title + "*", caption)) found.push_back({caption, w});
  }
  for (const TWindowCaption& c : found) {
    if (!platform::WildcardMatch(mainWindowClass, ShortClassName(c.Window))) continue;
    // Only the minimised state goes: a maximised or full-screen window
    // comes back as it was, then to the front.
    QWidget* w = c.Window;
    if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    if (!w->isVisible()) w->show();
    w->raise();
    w->activateWindow();
    return true;
  }
  return false;
}

bool ActivateRunningInstance(const std::string&, const std::string& title, const std::filesystem::path& socketPath) {
  return SendToRunningInstance(socketPath.empty() ? InstanceSocketPath(title, InstanceFolder()) : socketPath,
                               kInstanceActivate);
}

void WaitProcessingMessages(double seconds) {
  QElapsedTimer t;
  t.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (t.elapsed() < static_cast<qint64>(seconds * 1000));
}

bool SelectComboText(const std::string& text, QComboBox* combo) {
  QString s = Q(text);
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i).compare(s, Qt::CaseInsensitive) == 0) {
      combo->setCurrentIndex(i);
      return true;
    }
  return false;
}

void CopyStreamToClipboard(const std::string& format, const std::string& bytes) {
  auto* data = new QMimeData;
  data->setData(Q(format), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  QGuiApplication::clipboard()->setMimeData(data);
}

void CopyStreamFromClipboard(const std::string& format, std::string& bytes) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasFormat(Q(format))) return;
  QByteArray b = data->data(Q(format));
  bytes.append(b.constData(), static_cast<std::size_t>(b.size()));
}

void GetPrinterPaperNames(std::vector<std::pair<std::string, int>>& list) {
  std::string device, driver, port;
  TDeviceModeHandle mode;
  ExtPrinter()->GetPrinter(device, driver, port, mode);
  std::vector<std::pair<std::string, int>> papers = PrinterSystem().PaperNames(device);
  if (papers.empty()) return;
  list = std::move(papers);
}

namespace {
THandlerSlot<TOpenUrlHandler> gOpenUrl;
THandlerSlot<TDesktopLauncher> gLauncher;
}  // namespace

TDesktopLauncher SetDesktopLauncher(TDesktopLauncher launcher) { return gLauncher.Set(std::move(launcher)); }

TOpenUrlHandler SetOpenUrlHandler(TOpenUrlHandler handler) {
  return gOpenUrl.Set(std::move(handler));
}

std::string NoBrowserText(const std::string& url) {
  const std::string mail = "mailto:";
  if (url.compare(0, mail.size(), mail) == 0)
    return "No mail program could be started on this computer.\r\rThe address is " + url.substr(mail.size()) + ".";
  return "No web browser could be started on this computer.\r\rThe address is " + url + ".";
}

void OpenInDefaultBrowser(const std::string& url) {
  const TOpenUrlHandler h = gOpenUrl.Get();
  if (h) {
    h(url);
    return;
  }
  // Without a desktop program for the address the user is given the address.
  const TDesktopLauncher launch = gLauncher.Get();
  const bool started = launch ? launch(url) : QDesktopServices::openUrl(QUrl::fromUserInput(Q(url)));
  if (!started) MessageDlg(NoBrowserText(url), mtInformation, {mbOK});
}

}  // namespace mivo::platform
