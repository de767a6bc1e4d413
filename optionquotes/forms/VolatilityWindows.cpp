#include "optionquotes/forms/VolatilityWindows.h"

#include "optionquotes/forms/DownloadCustomForm.h"
#include "optionquotes/forms/OptionVolatilityForm.h"
#include "optionquotes/forms/VolatilityForm.h"
#include "optionquotes/forms/VolatilitySkewForm.h"

namespace mivo {

void RegisterVolatilityWindows() {
  InstallDownloadCustomDialog();
  RegisterOptionVolatilityWindow();
  RegisterVolatilitySkewWindow();
  RegisterVolatilityChartWindow();
}

}  // namespace mivo
