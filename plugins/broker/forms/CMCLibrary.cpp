// The plug-in exports of libQuillon.so and libSarvik.so, built from this one
// file: CMC_CFD picks Sarvik.
#include "broking/BrokerLibraryWindow.h"
#include "plugins/broker/Sarvik.h"
#include "plugins/broker/forms/ShareBrokerDialogs.h"

using namespace mivo::broking;

namespace {

TBrokerLibraryWindow gWindow;

class TCMCBrokerClass : public TBrokerClass {
public:
#ifdef CMC_CFD
  TBroker* Create() const override { return new TSarvik; }
#else
  TBroker* Create() const override { return new TQuillon; }
#endif
};

}  // namespace

extern "C" {
__attribute__((visibility("default"))) void BrokerImplementationLibrary() {}
__attribute__((visibility("default"))) void Initialize() {
  InstallCMCDialogs();
  gWindow.Initialize();
}
__attribute__((visibility("default"))) const TBrokerClass* BrokerInstance() {
  static const TCMCBrokerClass cls;
  return &cls;
}
__attribute__((visibility("default"))) void Finalize() { gWindow.Finalize(); }
__attribute__((visibility("default"))) void Version(const mivo::TVersion* caller) {
#ifdef CMC_CFD
  if (caller) CheckBrokerLibraryVersion("Sarvik Library", *caller);
#else
  if (caller) CheckBrokerLibraryVersion("Quillon Library", *caller);
#endif
}
}
