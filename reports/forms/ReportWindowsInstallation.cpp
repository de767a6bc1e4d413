#include "reports/forms/ReportWindowsInstallation.h"

#include "reports/PortfolioReports.h"
#include "reports/forms/AlertsForm.h"
#include "reports/forms/ReportWindows.h"
#include "reports/forms/TradingDiaryForm.h"
#include "reports/forms/TradingPlanReports.h"
#include "reports/forms/TradingPlanWizardForm.h"
#include "reports/forms/TradingPlansForm.h"

namespace mivo {

void InstallReportWindows() {
  // The portfolio reports join the registry as the module starts, the others
  // in the start-up's report step.
  RegisterPortfolioReports();
  RegisterReportWindows();
  RegisterAlertsWindow();
  RegisterTradingDiaryWindow();
  // Trading plans are valued at the latest price, in the base currency;
  // "Trading Plans" lists them and their reports join the report step.
  InstallTradingPlanServices();
  RegisterTradingPlansWindow();
  RegisterTradingPlanReports();
}

}  // namespace mivo
