#include "options/forms/WarrantForms.h"

#include "options/forms/CaddrelCalculatorForm.h"
#include "options/forms/OptionValueForm.h"
#include "options/forms/WarrantAnalysisForm.h"
#include "shell/forms/GlobalForms.h"
#include "shell/forms/MainForm.h"

namespace mivo {

void RegisterWarrantWindows() {
  TGlobalForms::UnregisterWindowClass(kWarrantChainClass);
  TGlobalForms::RegisterWindowClass(kWarrantChainClass, FormClassOf<TWarrantAnalysisFrm>("TWarrantAnalysisFrm"));
  TGlobalForms::UnregisterWindowClass(kFairValueClass);
  TGlobalForms::RegisterWindowClass(kFairValueClass, FormClassOf<TfrmOptionValue>("TfrmOptionValue"));
  TGlobalForms::UnregisterWindowClass(kWarrantCalculatorClass);
  TGlobalForms::RegisterWindowClass(kWarrantCalculatorClass, FormClassOf<TCaddrelCalculatorFrm>("TCaddrelCalculatorFrm"));
}

}  // namespace mivo
