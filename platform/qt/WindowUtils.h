#pragma once
// Window, message, clipboard and printer-paper helpers of the general utility
// functions.
#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLocalServer;
class QWidget;

namespace mivo::platform {

struct TWindowCaption {
  std::string Caption;
  QWidget* Window = nullptr;
};

// Walks the child windows of `parent` (all top-level windows when null) in
// order, depth first, adding every window whose caption matches the pattern
// ("*" and "?"); pending events are processed after each window. Gives the
// number of matches directly below the parent.
int FindWindowsByCaption(std::vector<TWindowCaption>& list, QWidget* parent, const std::string& pattern);

// In this process: the top-level window of that class (without namespace,
// letter case ignored) whose caption begins with the title is restored when
// minimised, else brought to the front. False when there is none.
bool ActivateMainWindow(const std::string& mainWindowClass, const std::string& title);

// The running copy of the program listens here (this user only) unless the
// program names its own socket (the instance lock's, SingleInstance.h).
std::string InstanceServerName(const std::string& mainWindowClass, const std::string& title);

// Listens for a second start of the program and brings this copy's main
// window to the front when one asks. Connections from other users are
// refused.
class TRunningInstanceListener : public QObject {
  Q_OBJECT
public:
  TRunningInstanceListener(std::string mainWindowClass, std::string title, QObject* parent = nullptr);
  ~TRunningInstanceListener() override;
  // On the socket path given, or on InstanceServerName's when empty.
  bool Listen(const std::string& socketPath = std::string());
  bool IsListening() const;

signals:
  void activationRequested();

private:
  void OnConnection();
  std::string class_, title_;
  QLocalServer* server_ = nullptr;
};

// Asks the copy of the program already running to come to the front. False
// when no copy is running (nothing happens then).
bool ActivateRunningInstance(const std::string& mainWindowClass, const std::string& title,
                             const std::string& socketPath = std::string());

// Processes events until the time has passed (at least once).
void WaitProcessingMessages(double seconds);

// Selects the first item equal to the text (letter case ignored).
bool SelectComboText(const std::string& text, QComboBox* combo);

// Raw bytes over the clipboard under a named format (a MIME type such as
// "application/x-mivo-chart").
void CopyStreamToClipboard(const std::string& format, const std::string& bytes);
// Appends the clipboard's bytes of that format; nothing when it holds none.
void CopyStreamFromClipboard(const std::string& format, std::string& bytes);

// The papers of the printer chosen in the program's printer object, with
// their Windows paper numbers. A printer that reports none leaves the list.
void GetPrinterPaperNames(std::vector<std::pair<std::string, int>>& list);

// Opens a web address (or mail address, or file) in the desktop's own
// program. Tests install a handler that records the address instead.
using TOpenUrlHandler = std::function<void(const std::string& url)>;
TOpenUrlHandler SetOpenUrlHandler(TOpenUrlHandler handler);
void OpenInDefaultBrowser(const std::string& url);

}  // namespace mivo::platform
