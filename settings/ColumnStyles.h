#pragma once
// The look of one column of the option grids: header and two group-band
// colours and fonts, and the column's decimal places. Their owners (the
// option-position files) store them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "core/ObjectFilers.h"

namespace mivo {

struct TColumnStyle {
  TColor Colour = clWindow;
  TFilerFont Font;
};

class TColumnStylesItem {
public:
  TColumnStyle HeaderStyle;
  TColumnStyle Group1Style;
  TColumnStyle Group2Style;
  std::int32_t ColumnIndex = -1;
  std::int32_t DecimalPlaces = 0;  // 0-9, or -1 for a column without decimals
  std::string DisplayFormat = "0";

  // "0" for 0, else "0." and n zeros.
  void SetDecimalPlaces(std::int32_t n);
  const std::string& GetDisplayFormat() const { return DisplayFormat; }
};

class TColumnStylesCollection {
public:
  TColumnStylesItem* Add();
  TColumnStylesItem* GetItem(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }

private:
  std::vector<std::unique_ptr<TColumnStylesItem>> items_;
};

}  // namespace mivo
