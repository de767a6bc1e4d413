#include "shell/kit/FramelessWebBrowserUnit.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace mivo {

namespace {

// The page a new window would have shown: it only learns the address of its
// first navigation, hands it on and goes.
class TNewWindowCatcher : public QWebEnginePage {
public:
  TNewWindowCatcher(QWebEngineProfile* profile, std::function<void(const QUrl&)> onUrl, QObject* parent)
      : QWebEnginePage(profile, parent), onUrl_(std::move(onUrl)) {
    connect(this, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) { Take(url); });
  }

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    if (isMainFrame) Take(url);
    return false;
  }

private:
  void Take(const QUrl& url) {
    if (done_ || url.isEmpty()) return;
    done_ = true;
    if (onUrl_) onUrl_(url);
    deleteLater();
  }
  std::function<void(const QUrl&)> onUrl_;
  bool done_ = false;
};

}  // namespace

bool TBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (isMainFrame && NavigationFilter && !NavigationFilter(url, type)) return false;
  return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QWebEnginePage* TBrowserPage::createWindow(WebWindowType) {
  return new TNewWindowCatcher(
      profile(), [this](const QUrl& url) { if (NewWindowRequested) NewWindowRequested(url); }, this);
}

TFramelessWebBrowser::TFramelessWebBrowser(QWidget* parent) : QWebEngineView(parent) {
  page_ = new TBrowserPage(this);
  setPage(page_);
  // The page shows no menu and takes no drops of its own.
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);
  ApplyHostInfo();
}

void TFramelessWebBrowser::SetFlatScrollBars(bool v) {
  flatScrollBars_ = v;
  ApplyHostInfo();
}

THostInfo TFramelessWebBrowser::GetHostInfo() const {
  THostInfo info;
  info.Flags = THostInfo::NO3DBORDER | (flatScrollBars_ ? THostInfo::FLAT_SCROLLBAR : THostInfo::SCROLL_NO);
  info.DoubleClick = 0;
  if (OnGetHostInfo) OnGetHostInfo(info);
  return info;
}

void TFramelessWebBrowser::ApplyHostInfo() {
  THostInfo info = GetHostInfo();
  page_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, !(info.Flags & THostInfo::SCROLL_NO));
}

}  // namespace mivo
