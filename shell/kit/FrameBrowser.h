#pragma once
// A frame holding one embedded browser. With NavigateInside off, every
// address the browser is sent to (other than "about:blank") opens in the
// desktop's own browser instead.
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <string>

#include "shell/kit/FramelessWebBrowserUnit.h"

namespace mivo {

class TBrowserFrame : public QWidget {
  Q_OBJECT
public:
  // Commands whose state the browser reports.
  enum { CSC_NAVIGATEFORWARD = 1, CSC_NAVIGATEBACK = 2 };

  explicit TBrowserFrame(QWidget* parent = nullptr);

  TFramelessWebBrowser* Browser() const { return browser_; }
  bool NavigateInside() const { return navigateInside_; }
  void SetNavigateInside(bool v) { navigateInside_ = v; }

  void Navigate(const std::string& address);
  // Shows the HTML text; a browser without a document first loads
  // "about:blank" and waits until it is ready. A text too large to be set
  // directly is shown from a private temporary file.
  void LoadHTML(const std::string& html);
  bool HasNoDocument() const { return !hasDocument_; }

signals:
  void commandStateChange(int command, bool enabled);
  void loadFinished(bool ok);

private:
  bool AllowNavigation(const QUrl& url);
  void OpenNewWindowAddress(const QUrl& url);

  TFramelessWebBrowser* browser_;
  bool navigateInside_ = true;
  bool hasDocument_ = false;
  bool loadingOwnHtml_ = false;
  std::unique_ptr<QTemporaryDir> htmlFolder_;
  QUrl ownHtmlFile_;
  int htmlFiles_ = 0;
};

}  // namespace mivo
