// The folder of the program's column-view store. Kept apart from the unit:
// the settings header and the object filer's header declare the font styles
// each their own way, so no source includes both.
#include <string>

#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

std::string SettingsProgramFolder() { return KelvarnSettings()->ProgramFolder(); }

}  // namespace mivo
