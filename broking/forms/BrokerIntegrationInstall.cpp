#include <QApplication>

#include "broking/forms/AccountSettingsDialogs.h"
#include "broking/forms/BrokerIntegrationManager.h"
#include "broking/forms/BrokerListForms.h"
#include "platform/Folders.h"
#include "settings/BrokingIntegrationLink.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo::broking {

TBrokerIntegrationManager* BrokingManager() {
  return dynamic_cast<TBrokerIntegrationManager*>(BrokerIntegration());
}

void InstallBrokerIntegration() {
  AccountSettingsEditor() = &EditAccountSettingsDialog;
  NeighbourServices().BrokerFactory = [](const std::string& accountsFolder, const std::string& productTitle) {
    // The plug-ins ship with the program: only its own folder is searched.
    return std::unique_ptr<IBrokerIntegrationManager>(
        std::make_unique<TBrokerIntegrationManager>(accountsFolder, productTitle, platform::ProgramFolder()));
  };
  RegisterDialogClass("ShowBrokersList", [](QWidget* owner) -> std::unique_ptr<QDialog> {
    TBrokerIntegrationManager* m = BrokingManager();
    if (!m) return nullptr;
    return MakeBrokersList(*m, owner);
  });
  FrameCommandHooks().PlaceTrade = [](const TTradeItemArray& items) {
    if (TBrokerIntegrationManager* m = BrokingManager()) m->PlaceTrade(items);
  };
  FrameCommandHooks().PlaceBlankStockOrder = [](int action) {
    if (TBrokerIntegrationManager* m = BrokingManager()) m->PlaceBlankStockOrder(action);
  };
}

}  // namespace mivo::broking
