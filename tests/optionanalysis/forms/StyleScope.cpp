// The program's style module installed for a test's scope.
#include <memory>

#include "shell/kit/dmStyleControllerUnit.h"

namespace mivo::test {

std::shared_ptr<void> InstallStyleController() {
  auto style = std::make_shared<TdmStyleController>();
  dmStyleController = style.get();
  return style;
}

}  // namespace mivo::test
