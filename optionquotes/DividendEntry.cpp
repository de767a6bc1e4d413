#include "optionquotes/DividendEntry.h"

#include <cctype>
#include <cmath>

#include "base/Formatting.h"
#include "database/SymbolsDatabaseUnit.h"
#include "options/OptionProc.h"

namespace mivo {

double DividendAmountOfText(const std::string& Text) {
  std::string t;
  for (char c : Text)
    if (c != '$') t += c;
  bool digit = false, point = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (std::isdigit(static_cast<unsigned char>(c))) digit = true;
    else if (c == '.' && !point) point = true;
    else if (!(c == '-' && i == 0)) return 0;
  }
  if (!digit) return 0;
  double value = 0;
  return TryStrToFloat(t, value) ? value : 0;
}

std::string DividendAmountText(double Amount) { return FormatFloat("$0.00####", Amount); }

bool DividendExists(const TSymbolRec& Security, TDateTime ExDate) {
  if (!SymbolsDatabase) return false;
  const TDateTime day = std::floor(ExDate);
  TDividendList list;
  return SymbolsDatabase->GetDividends(list, Security, day, day) && list.Count() > 0;
}

}  // namespace mivo
