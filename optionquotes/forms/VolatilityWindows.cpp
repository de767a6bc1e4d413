#include "optionquotes/forms/VolatilityWindows.h"

#include "chartwindows/forms/SymbolLookupFrame.h"
#include "database/MainDataModule.h"
#include "optionquotes/forms/DownloadCustomForm.h"
#include "optionquotes/forms/OptionVolatilityForm.h"
#include "optionquotes/forms/VolatilityForm.h"
#include "optionquotes/forms/VolatilitySkewForm.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {

void RegisterVolatilityWindows() {
  InstallDownloadCustomDialog();
  RegisterOptionVolatilityWindow();
  RegisterVolatilitySkewWindow();
  RegisterVolatilityChartWindow();
}

std::string VolatilityFormSettingsFolder() {
  IMainFrame* main = TGlobalForms::MainForm();
  return main ? std::string(main->ProgramFolder()) : MainProgramFolder().string();
}

void ShowLastUsedSymbol(TFrameSymbolLookup* Lookup, const TSymbolRec& Shown) {
  if (!KelvarnSettings()->LoadMRUSymbol() || !Shown.Symbol.empty()) return;
  TSymbolRec last;
  TSecurityServices::GetLastSymbol(last);
  if (IsValidSymbolRec(last)) Lookup->SetSymbolRec(last);
}

}  // namespace mivo
