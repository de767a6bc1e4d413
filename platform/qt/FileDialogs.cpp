#include "platform/qt/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>
#include <QStringList>

#include "base/HandlerSlot.h"

namespace mivo::platform {
namespace {

THandlerSlot<TFileDialogHandler> gHandler;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A name typed without an extension opens the first file of that name with
// an extension of the chosen filter ("p1": "p1.mcp", else "p1.mcs").
class TOpenFileDialog : public QFileDialog {
public:
  using QFileDialog::QFileDialog;

protected:
  void accept() override {
    auto* edit = findChild<QLineEdit*>("fileNameEdit");
    const QString typed = edit ? edit->text().trimmed() : QString();
    if (acceptMode() == AcceptOpen && fileMode() != Directory && !typed.isEmpty() && !typed.contains('"') &&
        QFileInfo(typed).suffix().isEmpty()) {
      const QString base = QFileInfo(typed).isAbsolute() ? typed : directory().filePath(typed);
      const QString filter = selectedNameFilter();
      const int open = filter.lastIndexOf('('), close = filter.lastIndexOf(')');
      const QStringList masks =
          open >= 0 && close > open ? filter.mid(open + 1, close - open - 1).split(' ', Qt::SkipEmptyParts) : QStringList();
      if (!QFileInfo::exists(base))
        for (const QString& mask : masks) {
          if (!mask.startsWith("*.") || mask.mid(2).contains('*') || mask.mid(2).contains('?')) continue;
          const QString candidate = base + mask.mid(1);
          if (QFileInfo(candidate).isFile()) {
            edit->setText(typed + mask.mid(1));
            break;
          }
        }
    }
    QFileDialog::accept();
  }
};

TFileDialogAnswer ShowQtFileDialog(const TFileDialogRequest& r) {
  TOpenFileDialog dlg(QApplication::activeWindow(), Q(r.caption), Q(r.initialDir));
  dlg.setObjectName("FileDialog");
  TFileDialogAnswer a;
  if (r.kind == TFileDialogRequest::fdFolder) {
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
  } else {
    QStringList filters = Q(QtFilterOf(r.filter)).split(";;", Qt::SkipEmptyParts);
    if (!filters.isEmpty()) {
      dlg.setNameFilters(filters);
      if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) dlg.selectNameFilter(filters[r.filterIndex - 1]);
    }
    if (!r.defaultExt.empty()) dlg.setDefaultSuffix(Q(r.defaultExt));
    if (!r.fileName.empty()) dlg.selectFile(Q(r.fileName));
    if (r.kind == TFileDialogRequest::fdSave) {
      dlg.setAcceptMode(QFileDialog::AcceptSave);
      dlg.setFileMode(QFileDialog::AnyFile);
      dlg.setOption(QFileDialog::DontConfirmOverwrite, !r.overwritePrompt);
    } else {
      dlg.setFileMode(r.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    a.filterIndex = r.filterIndex;
  }
  // Qt's own dialog: room for the names, and the size, kind and date shown
  // in full rather than cut to "387…tes".
  dlg.resize(std::max(dlg.width(), 820), std::max(dlg.height(), 480));
  if (auto* view = dlg.findChild<QTreeView*>("treeView")) {
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }
  if (dlg.exec() != QDialog::Accepted) return a;
  a.accepted = true;
  for (const QString& f : dlg.selectedFiles()) a.files.push_back(f.toStdString());
  if (r.kind != TFileDialogRequest::fdFolder) {
    int i = dlg.nameFilters().indexOf(dlg.selectedNameFilter());
    if (i >= 0) a.filterIndex = i + 1;
  }
  return a;
}

}  // namespace

std::string QtFilterOf(const std::string& filter) {
  QStringList parts = Q(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    QString masks = parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ');
    // Qt reads the masks from the last parentheses of the description.
    if (!desc.endsWith(")")) desc += " (" + masks + ")";
    else desc = desc.left(desc.lastIndexOf('(')).trimmed() + " (" + masks + ")";
    out << desc;
  }
  return out.join(";;").toStdString();
}

TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler) {
  return gHandler.Set(std::move(handler));
}

TFileDialogAnswer ExecuteFileDialog(const TFileDialogRequest& request) {
  const TFileDialogHandler h = gHandler.Get();
  return h ? h(request) : ShowQtFileDialog(request);
}

namespace {

// Offers `fileName` unless the request names one; on acceptance it becomes
// the first file chosen.
bool ChooseOneFile(TFileDialogRequest request, std::string& fileName) {
  if (request.fileName.empty()) request.fileName = fileName;
  TFileDialogAnswer a = ExecuteFileDialog(request);
  if (!a.accepted || a.files.empty()) return false;
  fileName = a.files.front();
  return true;
}

}  // namespace

bool OpenFileDialog(TFileDialogRequest request, std::string& fileName) {
  request.kind = TFileDialogRequest::fdOpen;
  return ChooseOneFile(std::move(request), fileName);
}

bool SaveFileDialog(TFileDialogRequest request, std::string& fileName) {
  request.kind = TFileDialogRequest::fdSave;
  if (!ChooseOneFile(request, fileName)) return false;
  std::size_t slash = fileName.find_last_of('/');
  std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  if (!request.defaultExt.empty() && name.find('.') == std::string::npos) fileName += "." + request.defaultExt;
  return true;
}

bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory) {
  TFileDialogRequest r;
  r.kind = TFileDialogRequest::fdFolder;
  r.caption = caption;
  r.initialDir = directory.empty() ? root : directory;
  TFileDialogAnswer a = ExecuteFileDialog(r);
  if (!a.accepted || a.files.empty()) return false;
  directory = a.files.front();
  return true;
}

}  // namespace mivo::platform
