#pragma once
// Window, message, clipboard and printer-paper helpers of the general utility
// functions.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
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
// letter case ignored) whose caption begins with the title loses its
// minimised state (keeping maximised or full screen), then is raised and
// activated. False when there is none.
bool ActivateMainWindow(const std::string& mainWindowClass, const std::string& title);

// Asks the copy of the program already running, the holder of the instance
// lock named after the title (SingleInstance.h), to come to the front; that
// copy looks up its main window of the class and title itself
// (ActivateMainWindow). False when no copy of this user is listening;
// nothing happens then. The socket path is the lock's own unless given.
bool ActivateRunningInstance(const std::string& mainWindowClass, const std::string& title,
                             const std::filesystem::path& socketPath = {});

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
// program; when none can be started, a box gives the address. Tests install
// a handler that records the address instead.
using TOpenUrlHandler = std::function<void(const std::string& url)>;
TOpenUrlHandler SetOpenUrlHandler(TOpenUrlHandler handler);
void OpenInDefaultBrowser(const std::string& url);
// The box's text.
std::string NoBrowserText(const std::string& url);
// What starts the desktop's program (false when none could be); tests set one.
using TDesktopLauncher = std::function<bool(const std::string& url)>;
TDesktopLauncher SetDesktopLauncher(TDesktopLauncher launcher);

}  // namespace mivo::platform
