// What a web view shows, read through the page's script: loaded by the
// statements driver once the program has made its browser, so that the web
// engine is never loaded earlier than the program loads it itself.
#include <QWebEnginePage>
#include <QWebEngineView>

extern "C" Q_DECL_EXPORT void MivoPageText(QWidget* View, void (*Done)(const char* Text)) {
  auto* view = qobject_cast<QWebEngineView*>(View);
  if (!view || !view->page()) {
    Done("");
    return;
  }
  view->page()->runJavaScript("document.body ? document.body.innerText : ''", [Done](const QVariant& Value) {
    Done(Value.toString().toUtf8().constData());
  });
}
