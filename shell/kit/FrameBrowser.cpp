#include "shell/kit/FrameBrowser.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QVBoxLayout>

#include "platform/qt/WindowUtils.h"

namespace mivo {

TBrowserFrame::TBrowserFrame(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  browser_ = new TFramelessWebBrowser(this);
  browser_->setObjectName("WebBrowser");
  layout->addWidget(browser_);
  browser_->BrowserPage()->NavigationFilter = [this](const QUrl& url, QWebEnginePage::NavigationType) {
    return AllowNavigation(url);
  };
  browser_->BrowserPage()->NewWindowRequested = [this](const QUrl& url) { OpenNewWindowAddress(url); };
  connect(browser_, &QWebEngineView::loadFinished, this, [this](bool ok) {
    hasDocument_ = true;
    emit loadFinished(ok);
  });
  QAction* back = browser_->pageAction(QWebEnginePage::Back);
  QAction* forward = browser_->pageAction(QWebEnginePage::Forward);
  connect(back, &QAction::changed, this, [this, back] { emit commandStateChange(CSC_NAVIGATEBACK, back->isEnabled()); });
  connect(forward, &QAction::changed, this,
          [this, forward] { emit commandStateChange(CSC_NAVIGATEFORWARD, forward->isEnabled()); });
}

bool TBrowserFrame::AllowNavigation(const QUrl& url) {
  if (navigateInside_) return true;
  QString address = url.toString().toLower();
  if (address == "about:blank") return true;
  // The page LoadHTML puts in is shown here, not sent away.
  if (loadingOwnHtml_ && (url.scheme() == "data" || (!ownHtmlFile_.isEmpty() && url == ownHtmlFile_))) {
    loadingOwnHtml_ = false;
    return true;
  }
  platform::OpenInDefaultBrowser(url.toString().toStdString());
  return false;
}

void TBrowserFrame::OpenNewWindowAddress(const QUrl& url) {
  // The same rule as any other link: here, or in the desktop's browser.
  if (AllowNavigation(url)) browser_->load(url);
}

void TBrowserFrame::Navigate(const std::string& address) {
  browser_->load(QUrl::fromUserInput(QString::fromStdString(address)));
}

void TBrowserFrame::LoadHTML(const std::string& html) {
  if (HasNoDocument()) {
    Navigate("about:blank");
    QElapsedTimer t;
    t.start();
    while (HasNoDocument() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // The text as lines, each ended by a carriage return and line feed.
  QString text;
  for (const QString& line : QString::fromStdString(html).split('\n')) {
    QString l = line;
    if (l.endsWith('\r')) l.chop(1);
    text += l + "\r\n";
  }
  loadingOwnHtml_ = true;
  const QByteArray bytes = text.toUtf8();
  // The engine shows nothing for HTML set directly beyond 2 MB once encoded
  // as a data address; larger texts go through a file only this user reads.
  constexpr qsizetype kDirectLimit = 1024 * 1024;
  if (bytes.size() <= kDirectLimit) {
    browser_->setHtml(text, QUrl("about:blank"));
    return;
  }
  if (!htmlFolder_) htmlFolder_ = std::make_unique<QTemporaryDir>();
  if (!ownHtmlFile_.isEmpty()) QFile::remove(ownHtmlFile_.toLocalFile());
  // A new name each time, so no cached copy of an earlier text is shown.
  QFile file(htmlFolder_->filePath(QString("page%1.html").arg(++htmlFiles_)));
  if (htmlFolder_->isValid() && file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The byte-order mark tells the engine the text is UTF-8.
    const bool written = file.write("\xEF\xBB\xBF", 3) == 3 && file.write(bytes) == bytes.size();
    file.close();
    if (written) {
      ownHtmlFile_ = QUrl::fromLocalFile(file.fileName());
      browser_->load(ownHtmlFile_);
      return;
    }
  }
  loadingOwnHtml_ = false;
  browser_->setHtml("<html><body><p>The page could not be shown: no room for its temporary file.</p></body></html>",
                    QUrl("about:blank"));
}

}  // namespace mivo

// Qt WebEngine sets itself up when the application starts only if it is
// linked to the program; loaded later, its set-up must be called here
// (exported by Qt WebEngine Core, and a no-op once done).
namespace QtWebEngineCore {
void initialize();
}

// What the shell looks up when it loads this library (BrowserModule.h).
extern "C" {
Q_DECL_EXPORT QWidget* MivoCreateBrowserFrame(QWidget* parent) {
  // Normally set before the application was made; set late it only warns.
  if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QtWebEngineCore::initialize();
  return new mivo::TBrowserFrame(parent);
}
Q_DECL_EXPORT void MivoNavigateBrowserFrame(QWidget* frame, const char* address) {
  if (auto* f = qobject_cast<mivo::TBrowserFrame*>(frame)) f->Navigate(address);
}
Q_DECL_EXPORT void MivoLoadHtmlBrowserFrame(QWidget* frame, const char* html) {
  if (auto* f = qobject_cast<mivo::TBrowserFrame*>(frame)) f->LoadHTML(html);
}
Q_DECL_EXPORT void MivoSetNavigationFilterBrowserFrame(QWidget* frame,
                                                      const std::function<bool(const std::string&)>* allow) {
  if (auto* f = qobject_cast<mivo::TBrowserFrame*>(frame))
    f->Browser()->BrowserPage()->NavigationFilter = [allow = *allow](const QUrl& url, QWebEnginePage::NavigationType) {
      return allow(url.toString(QUrl::FullyEncoded).toStdString());
    };
}
Q_DECL_EXPORT void MivoSetNavigateInsideBrowserFrame(QWidget* frame, bool inside) {
  if (auto* f = qobject_cast<mivo::TBrowserFrame*>(frame)) f->SetNavigateInside(inside);
}
}
