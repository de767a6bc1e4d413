// The five exports of the data-provider library; they install its settings
// window, so they sit with the windows.
#include "base/Dialogs.h"
#include "core/DataProviderUnit.h"
#include "core/MivoUtils.h"
#include "plugins/dataprovider/DataProviderThreadedMivoUnit.h"
#include "plugins/dataprovider/forms/SettingsForm.h"

namespace {
mivo::TDataProviderAgent* MakeAgent() { return new mivo::orvalis::TMivoRemoteDataAgent; }
}  // namespace

extern "C" {
__attribute__((visibility("default"))) void DataProviderDLL() {}

__attribute__((visibility("default"))) void Initialize() {
  // The dialog is parented to the host's active window when it is shown.
  mivo::orvalis::TMivoRemoteData::SettingsDialog = &mivo::orvalis::RunSettingsDialog;
}

__attribute__((visibility("default"))) void Finalize() { mivo::orvalis::TMivoRemoteData::SettingsDialog = nullptr; }

__attribute__((visibility("default"))) void Version(const mivo::TVersion* Host) {
  if (!Host) return;
  const std::string text = mivo::DataProviderVersionMessage(*Host);
  if (!text.empty()) mivo::MessageDlg(text, mivo::mtWarning, {mivo::mbOK});
}

__attribute__((visibility("default"))) mivo::TDataProviderAgentFactory DataProviderAgent() { return &MakeAgent; }
}
