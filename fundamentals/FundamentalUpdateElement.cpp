#include "fundamentals/FundamentalUpdateElement.h"

#include <exception>

#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/SQLiteDataProvider.h"

namespace mivo {

bool WriteUpdateElement(TSQLiteThreadElement& Element) {
  try {
    if (Element.Kind == 0) {
      TFundamentalDataProvider::ProcessScript(Element.Symbol, Element.Script, Element.CallType, Element.DayDate);
    } else {
      if (Element.Records.empty()) Element.Records = StreetEventRecords(Element.StreetEvents);
      if (!Element.Records.empty() && !TFundamentalDataProvider::WriteRecords(Element.Records))
        throw ESQLiteError("some records were refused");
    }
  } catch (const std::exception& ex) {
    TFundamentalDataProvider::Log("Fundamentals update for " + Element.Symbol.Symbol + " failed: " + ex.what());
    return false;
  }
  return true;
}

}  // namespace mivo
