#include "optionquotes/forms/OptionQuoteWindowsInstallation.h"

#include "optionquotes/forms/OptionDetailForm.h"
#include "optionquotes/forms/OptionModelForm.h"
#include "optionquotes/forms/OptionQuotesWindow.h"
#include "optionquotes/forms/OptionScannerForm.h"
#include "optionquotes/forms/OptionSelectionForm.h"
#include "optionquotes/forms/SavedAnalysesForm.h"
#include "optionquotes/forms/VolatilityWindows.h"
#include "shell/forms/GlobalForms.h"

namespace mivo {

void InstallOptionQuoteWindows() {
  // The option chain window; the risk graph comes through OptionRiskGraphFactory().
  RegisterOptionQuotesWindow();
  RegisterOptionModelDialogs();
  RegisterOptionScannerWindow();
  TGlobalForms::RegisterWindowClass("Option Scanner", FormClassOf<TfrmOptionScanner>("TfrmOptionScanner"));
  // The calculator's "Select" picks a contract from the underlying's chain.
  InstallOptionSelectionDialog();
  // The volatility chart, skew and calculator windows; the custom download dialog.
  RegisterVolatilityWindows();
  // Options > Saved Analyses; a Yes opens the analysis's trades.
  RegisterSavedAnalysesDialog();
  // Charts > Option Graphs and the portfolio's "Option Graphs".
  RegisterOptionDetailWindow();
}

}  // namespace mivo
