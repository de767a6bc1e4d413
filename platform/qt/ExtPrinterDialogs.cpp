#include "platform/qt/ExtPrinterDialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QStandardPaths>

#include <filesystem>

#include "base/Dialogs.h"
#include "base/HandlerSlot.h"
#include "platform/Folders.h"
#include "platform/qt/FileDialogs.h"

namespace mivo::platform {
namespace {

THandlerSlot<TPrintDialogHandler> gHandler;

// Qt's own dialog over a QPrinter set up as the printer object is.
TPrintDialogAnswer ShowQtPrintDialog(const TPrintDialogRequest& r) {
  TPrintDialogAnswer a;
  QPrinter printer(QPrinter::HighResolution);
  PrinterSystem().Configure(printer, r.device);
  if (r.hasDeviceMode) {
    printer.setPageOrientation(r.deviceMode.Orientation == poLandscape ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
    printer.setCopyCount(std::max(1, r.deviceMode.Copies));
    printer.setCollateCopies(r.deviceMode.Collate);
  }
  // The PDF writer is offered whether or not the system has printers; when
  // it is the printer, its file is offered in the print-file folder (a file
  // name would turn a real printer into the PDF writer).
  if (r.device == kPdfPrinterName) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    if (!r.fileName.empty()) printer.setOutputFileName(QString::fromStdString(r.fileName));
  }
  QPrintDialog dlg(&printer, QApplication::activeWindow());
  dlg.setObjectName(r.kind == TPrintDialogRequest::pdSetup ? "PrinterSetupDialog" : "PrintDialog");
  QAbstractPrintDialog::PrintDialogOptions opts;
  if (!(r.options & poDisablePrintToFile)) opts |= QAbstractPrintDialog::PrintToFile;
  if (r.kind == TPrintDialogRequest::pdPrint) {
    if (r.options & poSelection) opts |= QAbstractPrintDialog::PrintSelection;
    if (r.options & poPageNums) opts |= QAbstractPrintDialog::PrintPageRange;
    opts |= QAbstractPrintDialog::PrintCollateCopies;
    if (r.minPage > 0 || r.maxPage > 0) dlg.setMinMax(r.minPage, r.maxPage);
    if (r.fromPage > 0 || r.toPage > 0) dlg.setFromTo(r.fromPage, r.toPage);
    dlg.setPrintRange(r.printRange == prSelection ? QAbstractPrintDialog::Selection
                      : r.printRange == prPageNums ? QAbstractPrintDialog::PageRange
                                                   : QAbstractPrintDialog::AllPages);
  }
  dlg.setOptions(opts);
  PlaceDialog(&dlg);
  if (dlg.exec() != QDialog::Accepted) return a;
  a.accepted = true;
  bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
  a.device = toFile && r.device == kPdfPrinterName ? r.device : printer.printerName().toStdString();
  if (a.device.empty()) a.device = r.device;
  a.driver = r.driver;
  a.port = r.port;
  a.deviceMode = r.deviceMode;
  a.deviceMode.Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
  a.deviceMode.Copies = printer.copyCount();
  a.deviceMode.Collate = printer.collateCopies();
  a.collate = printer.collateCopies();
  a.copies = printer.copyCount();
  a.fromPage = printer.fromPage();
  a.toPage = printer.toPage();
  a.printRange = dlg.printRange() == QAbstractPrintDialog::Selection   ? prSelection
                 : dlg.printRange() == QAbstractPrintDialog::PageRange ? prPageNums
                                                                       : prAllPages;
  a.printToFile = toFile && !printer.outputFileName().isEmpty();
  a.fileName = printer.outputFileName().toStdString();
  return a;
}

}  // namespace

TPrintDialogHandler SetPrintDialogHandler(TPrintDialogHandler handler) {
  return gHandler.Set(std::move(handler));
}

namespace {

void PlaceNow(QWidget* dialog) {
  QWidget* main = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != dialog && w->isVisible() && !w->inherits("QDialog")) {
      main = w;
      break;
    }
  QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->geometry();
  // The layout settles the size it will be shown at.
  if (QLayout* layout = dialog->layout()) layout->activate();
  QSize size = dialog->size();
  dialog->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 3);
}

// The size a dialog will have is known only once it is being shown (its
// layout sized, its style applied) and before its window is mapped: it is
// placed then, each time it is shown.
class TPlaceOnShow : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show && !e->spontaneous() && watched == parent()) PlaceNow(static_cast<QWidget*>(watched));
    return false;
  }
};

}  // namespace

void PlaceDialog(QWidget* dialog) {
  if (!dialog || dialog->property("mivoPlacedOnShow").toBool()) return;
  dialog->setProperty("mivoPlacedOnShow", true);
  dialog->installEventFilter(new TPlaceOnShow(dialog));
}

TPrintDialogRequest TExtCommonDialog::RequestForPrinter(TPrintDialogRequest::Kind kind) {
  TPrintDialogRequest r;
  r.kind = kind;
  r.helpContext = HelpContext;
  TDeviceModeHandle mode;
  ExtPrinter()->GetPrinter(r.device, r.driver, r.port, mode);
  if (mode) {
    r.deviceMode = *mode;
    r.hasDeviceMode = true;
  }
  return r;
}

TPrintDialogAnswer TExtCommonDialog::TaskModalDialog(const TPrintDialogRequest& request) {
  const TPrintDialogHandler h = gHandler.Get();
  if (OnShow) OnShow();
  struct Closing {
    std::function<void()>& onClose;
    ~Closing() {
      if (onClose) onClose();
    }
  } closing{OnClose};
  return h ? h(request) : ShowQtPrintDialog(request);
}

bool TExtPrinterSetupDialog::Execute() {
  TPrintDialogAnswer a = TaskModalDialog(RequestForPrinter(TPrintDialogRequest::pdSetup));
  if (!a.accepted) return false;
  ExtPrinter()->SetPrinter(a.device, a.driver, a.port, std::make_shared<TDeviceMode>(a.deviceMode));
  return true;
}

void TExtPrintDialog::SetCopies(int copies) {
  copies_ = copies;
  ExtPrinter()->SetNumCopies(copies);
}

bool TExtPrintDialog::Execute() {
  TPrintDialogRequest r = RequestForPrinter(TPrintDialogRequest::pdPrint);
  r.collate = collate_;
  r.copies = copies_;
  r.fromPage = FromPage;
  r.toPage = ToPage;
  r.minPage = MinPage;
  r.maxPage = MaxPage;
  r.options = Options;
  r.printRange = PrintRange;
  r.printToFile = PrintToFile;
  r.fileName = FileName.empty() ? SuggestedPrintFile(ExtPrinter()->Title()) : FileName;
  TPrintDialogAnswer a = TaskModalDialog(r);
  if (!a.accepted) return false;
  TExtPrinter* printer = ExtPrinter();
  printer->SetPrinter(a.device, a.driver, a.port, std::make_shared<TDeviceMode>(a.deviceMode));
  collate_ = a.collate;
  PrintToFile = a.printToFile;
  PrintRange = a.printRange;
  FromPage = a.fromPage;
  ToPage = a.toPage;
  FileName = a.printToFile ? a.fileName : std::string();
  printer->SetOutputFileName(FileName);
  // One copy means the driver counts the copies itself.
  SetCopies(a.copies == 1 ? printer->GetNumCopies() : a.copies);
  return true;
}

namespace {
std::string& PrintFolderSlot() {
  static std::string folder;
  return folder;
}
}  // namespace

std::string PrintFileFolder() {
  if (!PrintFolderSlot().empty()) return PrintFolderSlot();
  // Printouts are the user's documents, not the program's data: the
  // desktop's documents folder, or the home folder when there is none.
  std::error_code ec;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && std::filesystem::is_directory(documents.toStdString(), ec)) return documents.toStdString();
  const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
  if (!home.isEmpty() && std::filesystem::is_directory(home.toStdString(), ec)) return home.toStdString();
  return DataFolder().string();
}

void SetPrintFileFolder(const std::string& folder) { PrintFolderSlot() = folder; }

std::string SuggestedPrintFile(const std::string& title) {
  // A title names a file only by the characters a file name may hold.
  std::string name;
  for (char c : title) name += (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
                                c == '<' || c == '>' || c == '|')
                                   ? '_'
                                   : c;
  if (name.empty()) name = "Printout";
  return (std::filesystem::path(PrintFileFolder()) / (name + ".pdf")).string();
}

bool ChoosePrintFile(const std::string& title) {
  TExtPrinter* printer = ExtPrinter();
  std::string device, driver, port;
  TDeviceModeHandle mode;
  try {
    printer->GetPrinter(device, driver, port, mode);
  } catch (const EPrinter&) {
    return true;  // no printer at all: the job says so itself
  }
  if (device != kPdfPrinterName && printer->OutputFileName().empty()) return true;
  TFileDialogRequest r;
  r.kind = TFileDialogRequest::fdSave;
  r.caption = "Print to File";
  // The job's own name, in the folder the previous job was written to.
  const std::filesystem::path own = SuggestedPrintFile(title);
  const std::string& previous = printer->OutputFileName();
  r.initialDir = previous.empty() ? own.parent_path().string() : std::filesystem::path(previous).parent_path().string();
  r.fileName = own.filename().string();
  r.filter = "PDF Files (*.pdf)|*.pdf";
  r.defaultExt = "pdf";
  // Asked below, through the program's own box, whatever dialog chose the file.
  r.overwritePrompt = false;
  std::string file;
  for (;;) {
    if (!SaveFileDialog(r, file)) return false;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) ||
        MessageDlg(file + " already exists.\rDo you want to replace it?", mtConfirmation, {mbYes, mbNo}) == mrYes)
      break;
    r.initialDir = std::filesystem::path(file).parent_path().string();
    r.fileName = std::filesystem::path(file).filename().string();
  }
  printer->SetOutputFileName(file);
  return true;
}

}  // namespace mivo::platform
