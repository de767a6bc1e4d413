#pragma once
// The program's printer object: one program-wide instance (ExtPrinter) that
// can be swapped for another of the same family (SetExtPrinter). It keeps the
// device list, the chosen printer and its job settings (orientation, copies,
// collation, paper), and runs print jobs on QPrinter. Its job and canvas
// operations are virtual so a subclass can collect pages as pictures.
//
// Printing to a PDF file: either choose the "Print to PDF" device, or give
// any device an output file (SetOutputFileName); the job then writes PDF.
#include <QPrinter>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Exception.h"
#include "platform/qt/Canvas.h"

namespace mivo::platform {

MIVO_DECLARE_EXCEPTION(EPrinter, Exception);

class TPrinterDevice {
public:
  TPrinterDevice() = default;
  TPrinterDevice(std::string driver, std::string device, std::string port)
      : Driver(std::move(driver)), Device(std::move(device)), Port(std::move(port)) {}
  // Equal devices, and equal ports when this entry has one.
  bool IsEqual(const std::string& device, const std::string& port) const {
    return Device == device && (Port.empty() || Port == port);
  }
  std::string Driver, Device, Port;
};

enum TPrinterOrientation { poPortrait, poLandscape };
enum TPrinterCapability : unsigned { pcCopies = 1, pcOrientation = 2, pcCollation = 4 };
using TPrinterCapabilities = unsigned;
enum TPrinterState { psNoHandle, psHandleIC, psHandleDC };

// Which fields of a device mode are set.
enum : unsigned { DM_ORIENTATION = 0x1, DM_PAPERSIZE = 0x2, DM_PAPERLENGTH = 0x4, DM_PAPERWIDTH = 0x8,
                  DM_COPIES = 0x100, DM_COLLATE = 0x8000 };
// The Windows paper number of a user-defined size.
constexpr int kCustomPaperSize = 256;

// The job settings a printer driver keeps.
struct TDeviceMode {
  unsigned Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE;
  TPrinterOrientation Orientation = poPortrait;
  int Copies = 1;
  bool Collate = false;
  int PaperSize = 9;  // the Windows paper number (9 = A4)
  // A user-defined paper's length and width in tenths of a millimetre.
  int PaperLength = 0;
  int PaperWidth = 0;
};
using TDeviceModeHandle = std::shared_ptr<TDeviceMode>;

// What the system offers: its printers, its default printer, each printer's
// default settings and papers, and how a QPrinter is pointed at a printer.
// Tests install their own.
class TPrinterSystem {
public:
  virtual ~TPrinterSystem() = default;
  virtual std::vector<std::string> PrinterNames();
  virtual std::string DefaultPrinterName();
  // False when the system does not know the printer (it then has no settings).
  virtual bool DefaultDeviceMode(const std::string& printerName, TDeviceMode& mode);
  // Paper names with their Windows paper numbers, in the driver's order.
  virtual std::vector<std::pair<std::string, int>> PaperNames(const std::string& printerName);
  // Points the QPrinter at the printer; false when it cannot print there.
  virtual bool Configure(QPrinter& printer, const std::string& printerName);
};

// Installs another system (null restores Qt's); gives the previous one.
std::unique_ptr<TPrinterSystem> SetPrinterSystem(std::unique_ptr<TPrinterSystem> system);
TPrinterSystem& PrinterSystem();

// The device that writes PDF files, always at the end of the device list.
extern const char* const kPdfPrinterName;

class TExtPrinter;

// The canvas of a print job: drawing needs a running job; measuring text
// works at any time.
class TPrinterCanvas : public TCanvas {
public:
  explicit TPrinterCanvas(TExtPrinter* printer) : printer_(printer) {}
  QPainter* Painter() override;
  QPaintDevice* MetricsDevice() override;
  // The font keeps its point size and takes the device's resolution.
  void UpdateFont();

private:
  TExtPrinter* printer_;
};

struct TPrinterListItem {
  std::string Text;
  TPrinterDevice Device;
};

class TExtPrinter {
public:
  TExtPrinter();
  virtual ~TExtPrinter();
  TExtPrinter(const TExtPrinter&) = delete;
  TExtPrinter& operator=(const TExtPrinter&) = delete;

  // The device context while printing, else an information context (a
  // QPrinter set up for the chosen printer).
  virtual QPaintDevice* GetHandle();
  virtual int GetPageHeight();
  virtual int GetPageWidth();
  virtual TCanvas& GetCanvas();
  virtual void Abort();
  virtual void BeginDoc();
  virtual void EndDoc();
  virtual void NewPage();

  // The device list, built once.
  const std::vector<TPrinterListItem>& GetPrinters();
  int GetPrinterIndex();
  void SetPrinterIndex(int index);
  void GetPrinter(std::string& device, std::string& driver, std::string& port, TDeviceModeHandle& deviceMode);
  void SetPrinter(const std::string& device, const std::string& driver, const std::string& port,
                  TDeviceModeHandle deviceMode);

  TPrinterOrientation GetOrientation();
  void SetOrientation(TPrinterOrientation orientation);
  int GetNumCopies();
  void SetNumCopies(int copies);
  bool GetCollate();
  void SetCollate(bool collate);
  int GetPaperSize();
  void SetPaperSize(int windowsPaperNumber);

  TPrinterCapabilities Capabilities() const { return capabilities_; }
  TPrinterState State() const { return state_; }
  bool Printing() const { return printing_; }
  bool Aborted() const { return aborted_; }
  int PageNumber() const { return pageNumber_; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }

  // A PDF file the next jobs write to, whatever the device ("" for none).
  const std::string& OutputFileName() const { return outputFileName_; }
  void SetOutputFileName(const std::string& file);

  // The device pixels per inch of the chosen printer.
  int PixelsPerInch();

protected:
  void CheckPrinting(bool mustBePrinting) const;
  void SetState(TPrinterState state);
  QPrinter* Context() { return context_.get(); }
  QPainter* JobPainter() { return painter_.get(); }

private:
  friend class TPrinterCanvas;
  void SetToDefaultPrinter();
  std::unique_ptr<QPrinter> CreateContext();
  void DeleteContext();
  TDeviceMode& RequireDeviceMode();

  std::unique_ptr<TPrinterCanvas> canvas_;
  int pageNumber_ = 0;
  std::unique_ptr<std::vector<TPrinterListItem>> printers_;
  int printerIndex_ = -1;
  std::string title_;
  bool printing_ = false;
  bool aborted_ = false;
  TPrinterCapabilities capabilities_ = 0;
  TPrinterState state_ = psNoHandle;
  std::unique_ptr<QPrinter> context_;
  std::unique_ptr<QPainter> painter_;
  TDeviceModeHandle deviceMode_;
  bool printerOpen_ = false;
  std::string outputFileName_;
};

// The program-wide printer object, created on first use.
TExtPrinter* ExtPrinter();
// Installs another printer object and gives back the previous one, which the
// caller now owns (and gives back later the same way).
TExtPrinter* SetExtPrinter(TExtPrinter* printer);

}  // namespace mivo::platform
