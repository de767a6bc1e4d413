#pragma once
// A machine without printers for one test: the system lists none and the
// program's printer is a fresh one, so every job goes to the PDF writer.
// Both are put back when the session ends.
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/ExtPrinterDialogs.h"
#include "platform/qt/ExtPrinters.h"

namespace mivo::test {

class TNoPrinters : public platform::TPrinterSystem {
public:
  std::vector<std::string> PrinterNames() override { return {}; }
  std::string DefaultPrinterName() override { return {}; }
};

class NoPrinterSession {
public:
  NoPrinterSession()
      : system_(platform::SetPrinterSystem(std::make_unique<TNoPrinters>())),
        previous_(platform::SetExtPrinter(new platform::TExtPrinter)) {}
  ~NoPrinterSession() {
    delete platform::SetExtPrinter(previous_);
    platform::SetPrinterSystem(std::move(system_));
  }
  NoPrinterSession(const NoPrinterSession&) = delete;
  NoPrinterSession& operator=(const NoPrinterSession&) = delete;

private:
  std::unique_ptr<platform::TPrinterSystem> system_;
  platform::TExtPrinter* previous_;
};

// The print dialog's OK with the printer and settings it was opened with.
inline platform::TPrintDialogAnswer AcceptAsAsked(const platform::TPrintDialogRequest& r) {
  platform::TPrintDialogAnswer a;
  a.accepted = true;
  a.device = r.device;
  a.driver = r.driver;
  a.port = r.port;
  a.deviceMode = r.deviceMode;
  return a;
}

}  // namespace mivo::test
