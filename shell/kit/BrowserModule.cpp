#include "shell/kit/BrowserModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QLibrary>
#include <filesystem>

namespace mivo {

namespace {

// The web engine ends the whole process when it starts as root with its
// sandbox on (a container's usual user); as root it gets its no-sandbox
// switch, which a root process cannot use to harm anyone else.
void AllowWebEngineAsRoot() {
  if (::geteuid() != 0) return;
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (flags.split(' ').contains("--no-sandbox")) return;
  if (!flags.trimmed().isEmpty()) flags += ' ';
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + "--no-sandbox");
}

struct TBrowserLibrary {
  QWidget* (*Create)(QWidget*) = nullptr;
  void (*Navigate)(QWidget*, const char*) = nullptr;
  void (*LoadHtml)(QWidget*, const char*) = nullptr;
  void (*NavigateInside)(QWidget*, bool) = nullptr;
  void (*NavigationFilter)(QWidget*, const std::function<bool(const std::string&)>*) = nullptr;
  std::string Error;
};

// Loaded once, from the folder of this library, and kept to the end.
const TBrowserLibrary& Library() {
  static const TBrowserLibrary library = [] {
    TBrowserLibrary l;
    Dl_info info{};
    std::filesystem::path folder;
    if (::dladdr(reinterpret_cast<void*>(&CreateBrowserFrame), &info) && info.dli_fname)
      folder = std::filesystem::path(info.dli_fname).parent_path();
    auto* lib = new QLibrary(QString::fromStdString((folder / "libmivo_shell_browser.so").string()));
    // Set before the web engine loads, so it takes the program's contexts
    // as shared (it reads this when it is first used).
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
      QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    AllowWebEngineAsRoot();
    if (!lib->load()) {
      l.Error = "The web browser could not be loaded: " + lib->errorString().toStdString();
      return l;
    }
    l.Create = reinterpret_cast<QWidget* (*)(QWidget*)>(lib->resolve("MivoCreateBrowserFrame"));
    l.Navigate = reinterpret_cast<void (*)(QWidget*, const char*)>(lib->resolve("MivoNavigateBrowserFrame"));
    l.LoadHtml = reinterpret_cast<void (*)(QWidget*, const char*)>(lib->resolve("MivoLoadHtmlBrowserFrame"));
    l.NavigateInside = reinterpret_cast<void (*)(QWidget*, bool)>(lib->resolve("MivoSetNavigateInsideBrowserFrame"));
    l.NavigationFilter = reinterpret_cast<void (*)(QWidget*, const std::function<bool(const std::string&)>*)>(
        lib->resolve("MivoSetNavigationFilterBrowserFrame"));
    if (!l.Create || !l.Navigate || !l.LoadHtml || !l.NavigateInside) {
      l = TBrowserLibrary();
      l.Error = "The web browser's library " + lib->fileName().toStdString() + " is incomplete";
    }
    return l;
  }();
  return library;
}

}  // namespace

QWidget* CreateBrowserFrame(QWidget* parent, std::string* error) {
  const TBrowserLibrary& l = Library();
  if (!l.Create) {
    if (error) *error = l.Error;
    return nullptr;
  }
  return l.Create(parent);
}

void NavigateBrowserFrame(QWidget* frame, const std::string& address) {
  if (frame && Library().Navigate) Library().Navigate(frame, address.c_str());
}

void LoadHtmlBrowserFrame(QWidget* frame, const std::string& html) {
  if (frame && Library().LoadHtml) Library().LoadHtml(frame, html.c_str());
}

void SetBrowserFrameNavigateInside(QWidget* frame, bool inside) {
  if (frame && Library().NavigateInside) Library().NavigateInside(frame, inside);
}

void SetBrowserFrameNavigationFilter(QWidget* frame, std::function<bool(const std::string& address)> Allow) {
  if (frame && Library().NavigationFilter) Library().NavigationFilter(frame, &Allow);
}

}  // namespace mivo
