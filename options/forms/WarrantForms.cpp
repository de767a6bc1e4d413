#include "options/forms/WarrantForms.h"

#include "options/forms/CaddrelCalculatorForm.h"
#include "shell/forms/GlobalForms.h"
#include "shell/forms/MainForm.h"

namespace mivo {

void RegisterWarrantWindows() {
  TGlobalForms::UnregisterWindowClass(kWarrantCalculatorClass);
  TGlobalForms::RegisterWindowClass(kWarrantCalculatorClass, FormClassOf<TCaddrelCalculatorFrm>("TCaddrelCalculatorFrm"));
}

}  // namespace mivo
