// The plug-in's exports: the host loads libPendral.so from its folder, asks
// for the broker class and makes TPendral through it.
#include "broking/BrokerClasses.h"
#include "core/MivoUtils.h"
#include "plugins/broker/Pendral.h"
#include "plugins/broker/forms/PendralLoginForm.h"

using namespace mivo::pendral;

namespace {

class TPendralClass : public mivo::broking::TBrokerClass {
public:
  mivo::broking::TBroker* Create() const override { return new TPendral; }
};

}  // namespace

extern "C" {
__attribute__((visibility("default"))) void BrokerImplementationLibrary() {}
__attribute__((visibility("default"))) void Initialize() {
  InstallLogonDialog();
  PluginWindow().Initialize();
}
__attribute__((visibility("default"))) const mivo::broking::TBrokerClass* BrokerInstance() {
  static const TPendralClass cls;
  return &cls;
}
__attribute__((visibility("default"))) void Finalize() { PluginWindow().Finalize(); }
__attribute__((visibility("default"))) void Version(const mivo::TVersion* caller) {
  if (caller) mivo::broking::CheckBrokerLibraryVersion("Pendral", *caller);
}
}
