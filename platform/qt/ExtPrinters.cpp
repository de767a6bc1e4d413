#include "platform/qt/ExtPrinters.h"

#include <QCoreApplication>
#include <QFile>
#include <QPageSize>
#include <QPrinterInfo>

#include <cstdlib>

namespace mivo::platform {

const char* const kPdfPrinterName = "Print to PDF";

namespace {

const char* const kIndexError = "Printer index out of range";
const char* const kNoDefaultPrinter = "There is no default printer currently selected";
const char* const kNotPrinting = "Printer is not currently printing";
const char* const kPrinting = "Printing in progress";
const char* const kInvalidPrinter = "Printer selected is not valid";
const char* const kInvalidPrinterOp = "Operation not supported on selected printer";

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::unique_ptr<TPrinterSystem>& SystemSlot() {
  static std::unique_ptr<TPrinterSystem> system;
  return system;
}

std::unique_ptr<TExtPrinter>& PrinterSlot() {
  static std::unique_ptr<TExtPrinter> printer;
  return printer;
}

void FreeExtPrinter() { PrinterSlot().reset(); }

TPrinterCapabilities CapabilitiesOf(const TDeviceModeHandle& mode) {
  if (!mode) return 0;
  TPrinterCapabilities c = 0;
  if (mode->Fields & DM_COPIES) c |= pcCopies;
  if (mode->Fields & DM_ORIENTATION) c |= pcOrientation;
  if (mode->Fields & DM_COLLATE) c |= pcCollation;
  return c;
}

}  // namespace

// ---- the system's printers

std::vector<std::string> TPrinterSystem::PrinterNames() {
  std::vector<std::string> out;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) out.push_back(n.toStdString());
  return out;
}

std::string TPrinterSystem::DefaultPrinterName() {
  std::string name = QPrinterInfo::defaultPrinterName().toStdString();
  if (name.empty()) {
    // The user's own choice of printer, as print commands read it.
    if (const char* env = std::getenv("PRINTER")) {
      name = env;
      name = name.substr(0, name.find(','));
      if (name.size() > 79) name.resize(79);
    }
  }
  return name;
}

bool TPrinterSystem::DefaultDeviceMode(const std::string& printerName, TDeviceMode& mode) {
  mode = TDeviceMode{};
  if (printerName == kPdfPrinterName) return true;
  QPrinterInfo info = QPrinterInfo::printerInfo(Q(printerName));
  if (info.isNull()) return false;
  QPageSize page = info.defaultPageSize();
  if (page.isValid() && page.windowsId() > 0) mode.PaperSize = page.windowsId();
  return true;
}

std::vector<std::pair<std::string, int>> TPrinterSystem::PaperNames(const std::string& printerName) {
  std::vector<std::pair<std::string, int>> out;
  QList<QPageSize> sizes;
  if (printerName == kPdfPrinterName) {
    for (QPageSize::PageSizeId id : {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::A3,
                                     QPageSize::A4, QPageSize::A5, QPageSize::B5})
      sizes << QPageSize(id);
  } else {
    QPrinterInfo info = QPrinterInfo::printerInfo(Q(printerName));
    if (!info.isNull()) sizes = info.supportedPageSizes();
  }
  for (const QPageSize& s : sizes) {
    std::string name = s.name().toStdString();
    if (name.size() > 64) name.resize(64);
    out.emplace_back(name, s.windowsId());
  }
  return out;
}

bool TPrinterSystem::Configure(QPrinter& printer, const std::string& printerName) {
  if (printerName == kPdfPrinterName) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    return true;
  }
  QPrinterInfo info = QPrinterInfo::printerInfo(Q(printerName));
  if (info.isNull()) return false;
  printer.setPrinterName(Q(printerName));
  return printer.isValid();
}

std::unique_ptr<TPrinterSystem> SetPrinterSystem(std::unique_ptr<TPrinterSystem> system) {
  std::unique_ptr<TPrinterSystem> old = std::move(SystemSlot());
  SystemSlot() = std::move(system);
  return old;
}

TPrinterSystem& PrinterSystem() {
  if (!SystemSlot()) SystemSlot() = std::make_unique<TPrinterSystem>();
  return *SystemSlot();
}

// ---- canvas

QPainter* TPrinterCanvas::Painter() {
  if (!printer_->Printing()) throw EPrinter(kNotPrinting);
  return TCanvas::Painter();
}

QPaintDevice* TPrinterCanvas::MetricsDevice() {
  if (printer_->Printing()) return TCanvas::MetricsDevice();
  return printer_->GetHandle();
}

void TPrinterCanvas::UpdateFont() {
  int ppi = printer_->PixelsPerInch();
  if (ppi > 0 && ppi != Font.PixelsPerInch()) {
    int size = Font.Size();
    Font.SetPixelsPerInch(ppi);
    Font.SetSize(size);
  }
}

// ---- printer object

TExtPrinter::TExtPrinter() = default;

TExtPrinter::~TExtPrinter() {
  try {
    if (printing_) EndDoc();
  } catch (...) {
  }
  if (canvas_) canvas_->EndPaint();
  painter_.reset();
  context_.reset();
}

void TExtPrinter::CheckPrinting(bool mustBePrinting) const {
  if (mustBePrinting && !printing_) throw EPrinter(kNotPrinting);
  if (!mustBePrinting && printing_) throw EPrinter(kPrinting);
}

const std::vector<TPrinterListItem>& TExtPrinter::GetPrinters() {
  if (!printers_) {
    auto list = std::make_unique<std::vector<TPrinterListItem>>();
    for (const std::string& name : PrinterSystem().PrinterNames()) {
      if (name == kPdfPrinterName) continue;
      list->push_back({name, TPrinterDevice("", name, "")});
    }
    list->push_back({kPdfPrinterName, TPrinterDevice("", kPdfPrinterName, "")});
    printers_ = std::move(list);
  }
  return *printers_;
}

void TExtPrinter::SetToDefaultPrinter() {
  const std::vector<TPrinterListItem>& list = GetPrinters();
  std::string name = PrinterSystem().DefaultPrinterName();
  // A system without printers still prints to PDF files.
  if (name.empty() && list.size() == 1) name = kPdfPrinterName;
  for (const TPrinterListItem& item : list)
    if (item.Device.Device == name) {
      TPrinterDevice d = item.Device;
      SetPrinter(d.Device, d.Driver, d.Port, nullptr);
      return;
    }
  throw EPrinter(kNoDefaultPrinter);
}

int TExtPrinter::GetPrinterIndex() {
  if (printerIndex_ == -1) SetToDefaultPrinter();
  return printerIndex_;
}

void TExtPrinter::SetPrinterIndex(int index) {
  CheckPrinting(false);
  if (index == -1) {
    SetToDefaultPrinter();
    printerIndex_ = -1;
  } else {
    if (printerIndex_ == -1) {
      // Selecting a listed printer does not need a default one.
      try {
        SetToDefaultPrinter();
      } catch (const EPrinter&) {
      }
    }
    const std::vector<TPrinterListItem>& list = GetPrinters();
    if (index < 0 || index >= static_cast<int>(list.size())) throw EPrinter(kIndexError);
    if (index != printerIndex_) {
      // Each printer keeps its own settings: a newly chosen one starts from its defaults.
      TPrinterDevice d = list[static_cast<std::size_t>(index)].Device;
      SetPrinter(d.Device, d.Driver, d.Port, nullptr);
    }
    printerIndex_ = index;
  }
  SetState(psNoHandle);
}

void TExtPrinter::GetPrinter(std::string& device, std::string& driver, std::string& port,
                             TDeviceModeHandle& deviceMode) {
  const TPrinterDevice& d = GetPrinters()[static_cast<std::size_t>(GetPrinterIndex())].Device;
  device = d.Device;
  driver = d.Driver;
  port = d.Port;
  deviceMode = deviceMode_;
}

void TExtPrinter::SetPrinter(const std::string& device, const std::string& driver, const std::string& port,
                             TDeviceModeHandle deviceMode) {
  CheckPrinting(false);
  deviceMode_ = std::move(deviceMode);
  capabilities_ = CapabilitiesOf(deviceMode_);
  printerOpen_ = false;
  SetState(psNoHandle);
  GetPrinters();
  int found = -1;
  for (std::size_t i = 0; i < printers_->size(); ++i)
    if ((*printers_)[i].Device.IsEqual(device, port)) {
      (*printers_)[i].Device.Port = port;
      found = static_cast<int>(i);
      break;
    }
  if (found < 0) {
    printers_->push_back({device + " on " + port, TPrinterDevice(driver, device, port)});
    found = static_cast<int>(printers_->size()) - 1;
  }
  printerIndex_ = found;
  TDeviceMode defaults;
  printerOpen_ = PrinterSystem().DefaultDeviceMode(device, defaults);
  if (printerOpen_) {
    if (!deviceMode_) deviceMode_ = std::make_shared<TDeviceMode>(defaults);
    capabilities_ = CapabilitiesOf(deviceMode_);
  }
}

TDeviceMode& TExtPrinter::RequireDeviceMode() {
  std::string device, driver, port;
  TDeviceModeHandle mode;
  GetPrinter(device, driver, port, mode);
  if (!mode) throw EPrinter(kInvalidPrinterOp);
  return *mode;
}

TPrinterOrientation TExtPrinter::GetOrientation() { return RequireDeviceMode().Orientation; }

void TExtPrinter::SetOrientation(TPrinterOrientation orientation) {
  CheckPrinting(false);
  RequireDeviceMode().Orientation = orientation;
  SetState(psNoHandle);
}

int TExtPrinter::GetNumCopies() { return RequireDeviceMode().Copies; }

void TExtPrinter::SetNumCopies(int copies) {
  CheckPrinting(false);
  RequireDeviceMode().Copies = copies;
  SetState(psNoHandle);
}

bool TExtPrinter::GetCollate() { return RequireDeviceMode().Collate; }

void TExtPrinter::SetCollate(bool collate) {
  CheckPrinting(false);
  RequireDeviceMode().Collate = collate;
  SetState(psNoHandle);
}

int TExtPrinter::GetPaperSize() { return RequireDeviceMode().PaperSize; }

void TExtPrinter::SetPaperSize(int windowsPaperNumber) {
  CheckPrinting(false);
  RequireDeviceMode().PaperSize = windowsPaperNumber;
  SetState(psNoHandle);
}

void TExtPrinter::SetOutputFileName(const std::string& file) {
  CheckPrinting(false);
  outputFileName_ = file;
  SetState(psNoHandle);
}

std::unique_ptr<QPrinter> TExtPrinter::CreateContext() {
  const TPrinterDevice& d = GetPrinters()[static_cast<std::size_t>(GetPrinterIndex())].Device;
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  bool ok = PrinterSystem().Configure(*p, d.Device);
  if (!outputFileName_.empty()) {
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(Q(outputFileName_));
    ok = true;
  }
  if (!ok) throw EPrinter(kInvalidPrinter);
  if (deviceMode_) {
    const TDeviceMode& m = *deviceMode_;
    if (m.Fields & DM_ORIENTATION)
      p->setPageOrientation(m.Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (m.Fields & DM_PAPERSIZE) {
      QPageSize::PageSizeId id = QPageSize::id(m.PaperSize);
      if (id != QPageSize::Custom) p->setPageSize(QPageSize(id));
    }
    if (m.PaperSize == kCustomPaperSize && (m.Fields & DM_PAPERLENGTH) && (m.Fields & DM_PAPERWIDTH) &&
        m.PaperLength > 0 && m.PaperWidth > 0)
      p->setPageSize(QPageSize(QSizeF(m.PaperWidth / 10.0, m.PaperLength / 10.0), QPageSize::Millimeter));
    if (m.Fields & DM_COPIES) p->setCopyCount(std::max(1, m.Copies));
    if (m.Fields & DM_COLLATE) p->setCollateCopies(m.Collate);
  }
  p->setDocName(Q(title_));
  return p;
}

void TExtPrinter::DeleteContext() {
  painter_.reset();
  context_.reset();
  state_ = psNoHandle;
}

void TExtPrinter::SetState(TPrinterState state) {
  if (state == state_) return;
  switch (state) {
    case psNoHandle:
      CheckPrinting(false);
      DeleteContext();
      break;
    case psHandleIC:
      if (state_ != psHandleDC) {
        context_ = CreateContext();
        state_ = psHandleIC;
      }
      break;
    case psHandleDC:
      DeleteContext();
      context_ = CreateContext();
      state_ = psHandleDC;
      break;
  }
}

QPaintDevice* TExtPrinter::GetHandle() {
  SetState(psHandleIC);
  return context_.get();
}

int TExtPrinter::GetPageWidth() {
  SetState(psHandleIC);
  return context_->width();
}

int TExtPrinter::GetPageHeight() {
  SetState(psHandleIC);
  return context_->height();
}

int TExtPrinter::PixelsPerInch() {
  SetState(psHandleIC);
  return context_->logicalDpiY();
}

TCanvas& TExtPrinter::GetCanvas() {
  if (!canvas_) canvas_ = std::make_unique<TPrinterCanvas>(this);
  return *canvas_;
}

void TExtPrinter::BeginDoc() {
  CheckPrinting(false);
  // A fresh device context for the job.
  state_ = psNoHandle;
  DeleteContext();
  SetState(psHandleDC);
  if (context_->outputFormat() == QPrinter::PdfFormat && context_->outputFileName().isEmpty()) {
    DeleteContext();
    throw EPrinter(kInvalidPrinter);
  }
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(context_.get())) {
    DeleteContext();
    throw EPrinter(kInvalidPrinter);
  }
  TPrinterCanvas& canvas = static_cast<TPrinterCanvas&>(TExtPrinter::GetCanvas());
  canvas.AttachPainter(painter_.get());
  printing_ = true;
  aborted_ = false;
  pageNumber_ = 1;
  canvas.UpdateFont();
}

void TExtPrinter::NewPage() {
  CheckPrinting(true);
  context_->newPage();
  ++pageNumber_;
}

void TExtPrinter::EndDoc() {
  CheckPrinting(true);
  if (canvas_) canvas_->EndPaint();
  QString file = context_->outputFormat() == QPrinter::PdfFormat ? context_->outputFileName() : QString();
  painter_->end();
  painter_.reset();
  // An aborted job leaves no half-written file behind.
  if (aborted_ && !file.isEmpty()) QFile::remove(file);
  printing_ = false;
  aborted_ = false;
  pageNumber_ = 0;
}

void TExtPrinter::Abort() {
  CheckPrinting(true);
  context_->abort();
  aborted_ = true;
  EndDoc();
}

TExtPrinter* ExtPrinter() {
  if (!PrinterSlot()) {
    PrinterSlot() = std::make_unique<TExtPrinter>();
    // Freed with the application, while Qt is still there for its printer.
    if (QCoreApplication::instance()) qAddPostRoutine(&FreeExtPrinter);
  }
  return PrinterSlot().get();
}

TExtPrinter* SetExtPrinter(TExtPrinter* printer) {
  TExtPrinter* old = PrinterSlot().release();
  PrinterSlot().reset(printer);
  return old;
}

}  // namespace mivo::platform
