#pragma once
// The program's small pictures, drawn by the program itself: the
// context-menu list (one picture a command, by number), the two-state list
// (normal and pressed picture of a command, by number) and a few pictures
// known by name (the balloon icons, the palette title-bar buttons).
#include <QPixmap>

#include <string>

namespace mivo {

class TImageHolder {
public:
  // 16 by 16; a null picture for negative numbers.
  static QPixmap ContextMenuImage(int Index);
  // The two pictures of a command side by side (32 by 16), the pressed one on the right.
  static QPixmap TwoStateImage(int Index);
  // "INFO", "ERROR", "WARNING" (32 by 32), "RollUp", "RollDown", "Close" (13 by 13);
  // a null picture for other names.
  static QPixmap NamedImage(const std::string& Name);
};

}  // namespace mivo
