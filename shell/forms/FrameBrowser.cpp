#include "shell/forms/FrameBrowser.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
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
  if (loadingOwnHtml_ && url.scheme() == "data") {
    loadingOwnHtml_ = false;
    return true;
  }
  platform::OpenInDefaultBrowser(url.toString().toStdString());
  return false;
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
  browser_->setHtml(text, QUrl("about:blank"));
}

}  // namespace mivo
