#pragma once
// The embedded browser (TBrowserFrame) lives in a library of its own,
// loaded when a window first shows a browser: the web engine it brings
// takes tens of megabytes the moment it is loaded, which a start-up without
// such a window need not pay.
#include <QWidget>

#include <functional>
#include <string>

namespace mivo {

// A new browser frame, or nullptr with the reason in *error when the
// browser's library cannot be loaded.
QWidget* CreateBrowserFrame(QWidget* parent, std::string* error = nullptr);
// Sends a frame made by CreateBrowserFrame to an address.
void NavigateBrowserFrame(QWidget* frame, const std::string& address);
// Shows an HTML text in such a frame.
void LoadHtmlBrowserFrame(QWidget* frame, const std::string& html);
// Off: every address the frame is sent to opens in the desktop's browser.
void SetBrowserFrameNavigateInside(QWidget* frame, bool inside);
// Every address the frame is about to show is first offered to Allow
// (false cancels it); replaces the frame's own rule.
void SetBrowserFrameNavigationFilter(QWidget* frame, std::function<bool(const std::string& address)> Allow);

}  // namespace mivo
