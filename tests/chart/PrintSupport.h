#pragma once
// Printers for the printing tests: two system printers that write PDF files
// into the test's folder, installed with a fresh program-wide printer.
#include <QPrinter>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/qt/ExtPrinters.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

class TPdfPrinters : public platform::TPrinterSystem {
public:
  explicit TPdfPrinters(std::filesystem::path Folder) : folder_(std::move(Folder)) {}
  std::vector<std::string> PrinterNames() override { return {"Laser", "Colour"}; }
  std::string DefaultPrinterName() override { return "Laser"; }
  bool DefaultDeviceMode(const std::string& name, platform::TDeviceMode& mode) override {
    mode = platform::TDeviceMode{};
    mode.PaperSize = 1;
    return name == "Laser" || name == "Colour" || name == platform::kPdfPrinterName;
  }
  std::vector<std::pair<std::string, int>> PaperNames(const std::string&) override {
    return {{"Letter", 1}, {"A4", 9}, {"Legal", 5}};
  }
  bool Configure(QPrinter& printer, const std::string& name) override {
    if (name != "Laser" && name != "Colour") return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    printer.setOutputFileName(QString::fromStdString((folder_ / (name + ".pdf")).string()));
    return true;
  }

private:
  std::filesystem::path folder_;
};

// Installs the printers above and a new program-wide printer for one test.
class TPrinterInstall {
public:
  explicit TPrinterInstall(const std::filesystem::path& Folder) {
    system_ = platform::SetPrinterSystem(std::make_unique<TPdfPrinters>(Folder));
    previous_ = platform::SetExtPrinter(new platform::TExtPrinter);
  }
  ~TPrinterInstall() {
    delete platform::SetExtPrinter(previous_);
    platform::SetPrinterSystem(std::move(system_));
  }

private:
  std::unique_ptr<platform::TPrinterSystem> system_;
  platform::TExtPrinter* previous_;
};

}  // namespace mivo::test
