#pragma once
// What the value calculator window charts and shows in its boxes, apart from
// the window: the last year's closes, the forecast bars, the value zone's
// reach on the price axis, and the input boxes' texts.
#include <string>

#include "base/DateTime.h"
#include "core/VKTDataClasses.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/ValueCalculators.h"

namespace mivo {

// The closes from a year before Today (or the first record, when later) up
// to Today as "Custom" values, labelled "Jan".."Dec" (January by its two-digit
// year) where the month changes. LastClose gets the latest close shown, and
// stays as it is when none is.
TMIVOChartValueList ValueCalculatorPriceValues(const TVKTDataRecordArray& Records, TDateTime Today,
                                               TDateTime FirstDate, double& LastClose);

// The forecast years' present and future values as "EPS(PV)"/"EPS(FV)" and
// "DPS(PV)"/"DPS(FV)", labelled by year.
void ForecastChartValues(const TForecastEarningsRowItemList& Rows, TMIVOChartValueList& EPS,
                         TMIVOChartValueList& DPS);

// How far the price axis must reach to show the average line, the shown
// calculator's value (0: none) and the band of the lowest to highest value,
// each with a tenth to spare; High 0 when nothing needs the axis wider.
struct TValueZoneReach {
  double Low = 0, High = 0;
};
TValueZoneReach ValueZoneReach(double Average, double Shown, double Lowest, double Highest);

// A box's text: Kind '$' before the number, '%' after it, else plain ("0.00").
std::string ValueBoxText(char Kind, double Value);
// The box text without "$", "p", "%", "," and blanks; empty and "NAN" read as
// 0; false when what is left is no number (Value 0).
bool ReadValueBoxNumber(const std::string& Text, double& Value);

}  // namespace mivo
