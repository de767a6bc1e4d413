#include "fundamentals/forms/FundamentalWindowsInstallation.h"

#include <QApplication>
#include <QCoreApplication>

#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/FundamentalDatabase.h"
#include "fundamentals/SQLiteDataProvider.h"
#include "fundamentals/forms/EditFundamentalDataForm.h"
#include "fundamentals/forms/MaintenanceToolForm.h"
#include "fundamentals/forms/SelectEditSecurityForm.h"
#include "fundamentals/forms/ValueCalculatorForm.h"
#include "fundamentals/forms/formSorvaneDetailUnit.h"
#include "fundamentals/forms/frmFundamentalDetailUnit.h"
#include "fundamentals/forms/frmFundamentalStreetEventsUnit.h"
#include "fundamentals/forms/frmFundamentalSummaryUnit.h"
#include "fundamentals/forms/frmSorvaneSummaryUnit.h"
#include "shell/kit/RememberedDialogs.h"

namespace mivo {

void InstallFundamentalWindows() {
  RegisterSelectEditSecurityDialogs();
  RegisterMaintenanceTool();
  RegisterFundamentalDataEditor();
  RegisterValueCalculator();
  // The fundamental detail window ("Fundamental") and the frame's page commands.
  RegisterFundamentalDetail();
  // "Events Calendar": every issuer's corporate events of a day.
  RegisterFundamentalStreetEvents();
  // "Fundamental (Start Page)": the experts' lists by market.
  RegisterFundamentalSummary();
  // "Company Profile" (and the frame's "Detail Page").
  RegisterCompanyProfile();
  // "Summary Page": quotes, news, volume leaders and trade setups.
  RegisterSummaryPage();
  TFundamentalDataProvider::PumpHook = [] { QCoreApplication::processEvents(); };
  TFundamentalData::AskHook = [](const std::string& Text, bool& Ticked) {
    return MessageDlgDontAsk(Text, mtConfirmation, {mbYes, mbNo}, 0, Ticked) == mrYes;
  };
  TSQLiteDataProvider::BusyCursorHook = [](bool Busy) {
    if (Busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
  };
}

}  // namespace mivo
