#include "portfolio/forms/EntryDialogs.h"

#include "portfolio/forms/AccountForms.h"
#include "portfolio/forms/FillOrderForm.h"
#include "portfolio/forms/TransactionEntryForms.h"

namespace mivo {

void InstallPortfolioEntryDialogs() {
  RegisterTransactionEntryDialogs();
  RegisterFillOrderDialog();
  RegisterAccountDialogs();
}

}  // namespace mivo
