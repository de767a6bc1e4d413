#include "settings/FeatureUsage.h"

#include <memory>

#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

std::unique_ptr<IFeatureUsageController> gController;
TUsageEnvironment gEnvironment;
bool gEnvironmentSet = false;

std::unique_ptr<IFeatureUsageController> MakeController() {
  std::string folder, login;
  if (gEnvironmentSet) {
    folder = gEnvironment.ProgramFolder;
    if (gEnvironment.Login) login = gEnvironment.Login();
  } else {
    TMIVOKelvarnSettings* settings = KelvarnSettings();
    folder = settings->ProgramFolder();
    login = settings->GetLoginID(false);
  }
  return CreateUsageController(login, TGlobalFunctions::GetProductNumber(), folder + "Metrics/");
}

}  // namespace

void SetUsageEnvironment(TUsageEnvironment Environment) {
  gEnvironment = std::move(Environment);
  gEnvironmentSet = true;
}

IFeatureUsageController* UsageController() {
  if (!gController) {
    try {
      gController = MakeController();
    } catch (...) {
      gController.reset();
    }
  }
  return gController.get();
}

IFeatureUsageController* UsageControllerOrRaise() {
  if (!gController) gController = MakeController();
  return gController.get();
}

void RecordFeatureUsage(std::int32_t Activity) noexcept {
  try {
    if (IFeatureUsageController* c = UsageController()) c->RecordFeatureUsage(Activity);
  } catch (...) {
    // Recording usage never disturbs the command.
  }
}

void FreeUsageController() { gController.reset(); }

}  // namespace mivo
