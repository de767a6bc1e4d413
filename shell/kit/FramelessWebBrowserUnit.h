#pragma once
// The embedded web browser of the program's windows: no border of its own,
// flat or no scroll bars, no context menu and no drop target of its own.
// Every navigation of its main frame is first offered to a filter, so a
// hosting frame can send links elsewhere.
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

namespace mivo {

// The host information the browser is given (flags as the document host
// knows them).
struct THostInfo {
  enum : unsigned { NO3DBORDER = 0x4, SCROLL_NO = 0x8, FLAT_SCROLLBAR = 0x80 };
  unsigned Flags = 0;
  int DoubleClick = 0;
};

class TBrowserPage : public QWebEnginePage {
  Q_OBJECT
public:
  using QWebEnginePage::QWebEnginePage;
  // False cancels the navigation.
  std::function<bool(const QUrl& url, NavigationType type)> NavigationFilter;
  // A link or script asked for a new window (target="_blank", window.open)
  // to show this address; no window is made, the host decides.
  std::function<void(const QUrl& url)> NewWindowRequested;

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
};

class TFramelessWebBrowser : public QWebEngineView {
  Q_OBJECT
public:
  explicit TFramelessWebBrowser(QWidget* parent = nullptr);

  bool FlatScrollBars() const { return flatScrollBars_; }
  void SetFlatScrollBars(bool v);
  // May change the host information before it takes effect.
  std::function<void(THostInfo&)> OnGetHostInfo;
  // The host information in effect.
  THostInfo GetHostInfo() const;
  void ApplyHostInfo();

  TBrowserPage* BrowserPage() const { return page_; }

private:
  bool flatScrollBars_ = true;
  TBrowserPage* page_;
};

}  // namespace mivo
