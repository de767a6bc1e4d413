#include "shell/forms/FramelessWebBrowserUnit.h"

#include <QWebEngineSettings>

namespace mivo {

bool TBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (isMainFrame && NavigationFilter && !NavigationFilter(url, type)) return false;
  return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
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
