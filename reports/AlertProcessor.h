#pragma once
// The alert run: every active definition tested on its security's latest
// daily records, each hit recorded once per symbol, criterion and date.
#include <functional>
#include <string>

#include "core/SymbolListUnit.h"
#include "reports/AlertUnit.h"

namespace mivo {

class TMIVODatabase;
class TVKTSecurity;

// What the run's progress dialog offers it: the bar and status text (the
// dialog serves its window events there), and whether Cancel was confirmed.
class IAlertProgress {
public:
  virtual ~IAlertProgress() = default;
  virtual void ShowProgress(int Position, const std::string& Status) = 0;
  virtual bool Cancelled() const = 0;
  virtual void Cancel() = 0;
};

// Where the run finds securities: the default database (nullptr: none) and
// a local daily security in it (nullptr: none).
struct TAlertSecuritySource {
  std::function<TMIVODatabase*()> Database;
  std::function<TVKTSecurity*(TMIVODatabase& Database, const TSymbolRec& Record)> Find;
};
// The current default database and its own lookup; the program installs its
// lookup (which may ask the router for newer data) over it.
TAlertSecuritySource& AlertSecuritySource();

class TAlertProcessor {
public:
  TAlertList* Alerts = nullptr;
  TActivatedAlertList* ActivatedAlerts = nullptr;
  int NewCount = 0;
  // The text of the error that ended the last run; empty when none did.
  std::string ErrorText;

  // The run itself. An error raised by an item or while records are read
  // ends the run with the progress cancelled; what was found stays.
  void ProcessAlerts(IAlertProgress& Progress);

  // The dialog the program shows around the run; set by the window layer.
  // Without one the run goes on without a dialog.
  static std::function<void(TAlertProcessor& Processor)> ShowStatus;
  // NewCount after the run under the status dialog.
  int Execute();
};

}  // namespace mivo
