#include "portfolio/forms/PortfolioWindowsInstallation.h"

#include "portfolio/forms/AccountDetailForm.h"
#include "portfolio/forms/AccountListForm.h"
#include "portfolio/forms/BrokerAccountForm.h"
#include "portfolio/forms/BrokerForms.h"
#include "portfolio/forms/CurrencyForms.h"
#include "portfolio/forms/DetailedSecurityForm.h"
#include "portfolio/forms/EditTransactionForm.h"
#include "portfolio/forms/EntryDialogs.h"
#include "portfolio/forms/PortfolioDetailForm.h"
#include "portfolio/forms/PortfolioDialogs.h"
#include "portfolio/forms/PortfolioListForm.h"
#include "portfolio/forms/PortfolioOptionLinks.h"

namespace mivo {

void InstallPortfolioWindows() {
  RegisterPortfolioDetailWindow();
  OpenerHooks().PortfolioByName = ShowPortfolioNamed;
  SetPortfolioOptionLinker(LinkPortfolioOptions);
  RegisterPortfolioListWindow();
  RegisterAccountListWindow();
  RegisterBrokerAccountWindow();
  InstallEditTransactionDialog();
  InstallPortfolioFormDialogs();
  InstallPortfolioEntryDialogs();
  InstallCurrencyDialogs();
  InstallDetailedSecurityDialogs();
  InstallBrokersDialog();
  RegisterAccountDetailWindow();
}

}  // namespace mivo
