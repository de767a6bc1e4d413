// Kept apart from the view menus: the settings' header and the object
// filer's declare the font styles each their own way.
#include <QToolButton>

#include <exception>

#include "database/SymbolsDataModule.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/ViewMenus.h"

namespace mivo {

void FillCurrenciesMenu(QToolButton* button, const TViewMenuClickHandler& onClick, TdmSymbolsCB* symbols) {
  if (!button || !button->menu()) return;
  std::vector<std::string> codes;
  if (symbols) {
    try {
      symbols->GetCurrencyCodes(codes);
    } catch (const std::exception&) {
      codes.clear();
    }
  }
  if (codes.empty()) codes.push_back(KelvarnSettings()->ReadBaseCurrency());
  FillMenuButtons(button->menu(), codes, onClick);
}

}  // namespace mivo
