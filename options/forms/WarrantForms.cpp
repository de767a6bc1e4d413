#include "options/forms/WarrantForms.h"

#include "options/WarrantCalculators.h"
#include "options/forms/CaddrelCalculatorForm.h"
#include "options/forms/OptionValueForm.h"
#include "options/forms/WarrantAnalysisForm.h"
#include "options/forms/WarrantFormHelpers.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {

void RegisterWarrantWindows() {
  TGlobalForms::UnregisterWindowClass(kWarrantChainClass);
  TGlobalForms::RegisterWindowClass(kWarrantChainClass, FormClassOf<TWarrantAnalysisFrm>("TWarrantAnalysisFrm"));
  TGlobalForms::UnregisterWindowClass(kFairValueClass);
  TGlobalForms::RegisterWindowClass(kFairValueClass, FormClassOf<TfrmOptionValue>("TfrmOptionValue"));
  TGlobalForms::UnregisterWindowClass(kWarrantCalculatorClass);
  TGlobalForms::RegisterWindowClass(kWarrantCalculatorClass, FormClassOf<TCaddrelCalculatorFrm>("TCaddrelCalculatorFrm"));
  // The library is bound the way the calculator binds it, so the item shows
  // only for a library the calculator can use.
  FrameCommandHooks().WarrantCalculatorInstalled = [] { return TWarrantCalculator(PricingLibraryFolder()).Load(); };
}

}  // namespace mivo
