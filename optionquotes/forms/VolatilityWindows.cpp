#include "optionquotes/forms/VolatilityWindows.h"

#include "optionquotes/forms/DownloadCustomForm.h"
#include "optionquotes/forms/OptionVolatilityForm.h"

namespace mivo {

void RegisterVolatilityWindows() {
  InstallDownloadCustomDialog();
  RegisterOptionVolatilityWindow();
}

}  // namespace mivo
