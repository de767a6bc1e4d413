#include "chart/TextItem.h"

#include <cstdint>

#include "core/ObjectFilers.h"

namespace mivo {

void TMIVOTextItem::Assign(const TMIVOTextItem& s) {
  Text = s.Text;
  Date = s.Date;
  Value = s.Value;
  Color = s.Color;
  Locked = s.Locked;
}

void TMIVOTextItem::SaveToFiler(TObjectFilerObject& o) const {
  o.WriteString("Text", Text);
  o.WriteFloat("Date", Date);
  o.WriteFloat("Value", Value);
  o.WriteInteger("Color", Color);
  o.WriteBoolean("Locked", Locked);
}

void TMIVOTextItem::LoadFromFiler(const TObjectFilerObject& o) {
  Text = o.ReadString("Text", Text);
  Date = o.ReadFloat("Date", Date);
  Value = o.ReadFloat("Value", Value);
  Color = o.ReadInteger("Color", Color);
  Locked = o.ReadBoolean("Locked", Locked);
}

void TMIVOTextItem::Delete() { Notify(kNotifyTextRemoved, IdentityText()); }

void TMIVOTextItem::Changed() { Notify(kNotifyTextEdited, ""); }

std::string TMIVOTextItem::IdentityText() const {
  return std::to_string(reinterpret_cast<std::uintptr_t>(static_cast<const void*>(this)));
}

}  // namespace mivo
