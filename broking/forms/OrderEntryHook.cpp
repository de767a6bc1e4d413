// The broker manager's order requests open the order entry form here.
#include <QApplication>

#include "broking/forms/BrokerIntegrationManager.h"
#include "broking/forms/OrderEntryForm.h"

namespace mivo::broking {

void ShowOrderEntryForm(TOrderEntryRequest& request) {
  TGenericOrderEntry form(QApplication::activeWindow());
  form.SetMode(request.Mode);
  std::vector<TBrokerAccount*> accounts;
  if (request.Manager)
    for (TBrokerAccount* a : request.Manager->AllAccounts()) accounts.push_back(a);
  else if (request.Account)
    accounts.push_back(request.Account);
  form.SetAccounts(accounts);
  form.SetOrder(request.Composite, request.Existing);
  // The manager hears which account the user trades with, the first included.
  if (request.Manager) form.Attach(request.Manager);
  form.SelectAccount(request.Account);
  form.exec();
}

}  // namespace mivo::broking
