#pragma once
// The drop-down menus of toolbar buttons that list a grid's saved views (so
// the user switches views from the toolbar) and the currencies.
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QToolButton;

namespace mivo {

class TStringTreeHeaders;
class TdmSymbolsCB;

using TViewMenuClickHandler = std::function<void(QAction*)>;
// Clears the menu and adds one checkable entry per text, one marked at a time.
void FillMenuButtons(QMenu* menu, const std::vector<std::string>& texts, const TViewMenuClickHandler& onClick);
void FillViewsMenu(TStringTreeHeaders& headers, const std::string& formName, QToolButton* button,
                   const TViewMenuClickHandler& onClick);
void FillViewsMenuFor(TStringTreeHeaders& headers, const std::string& formName, QToolButton* button,
                      const std::string& headerName, const TViewMenuClickHandler& onClick);
// Marks the entries captioned so (ignoring case); the button takes the caption.
void SelectViewMenuItem(QToolButton* button, const std::string& viewName);
// The marked entry of the button's menu; with none marked the menu drops
// down and nullptr comes back. A button without a menu gives its default action.
QAction* GetCheckedMenuButton(QToolButton* button);

// The short symbols of the currencies table; the settings' base currency
// when the table cannot be read (or no symbols database is given).
void FillCurrenciesMenu(QToolButton* button, const TViewMenuClickHandler& onClick, TdmSymbolsCB* symbols);

}  // namespace mivo
