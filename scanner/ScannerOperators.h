#pragma once
// The vocabulary the comparison criteria share: operators, series kinds and
// their texts. Scan files keep them as ordinals or as their value names.
#include <cstdint>
#include <string>

namespace mivo {

enum TScannerOperator : std::uint8_t {
  ioCrossesAbove,
  ioCrossesBelow,
  ioIsGreaterThan,
  ioIsGreaterThanOrEqualTo,
  ioIsLessThan,
  ioIsLessThanOrEqualTo,
  ioIsEqualTo,
  ioIsIncreasing,
  ioIsDecreasing,
  ioIsNotEqualTo,
  ioIsWithin,
  ioIsBetween
};
inline constexpr int kScannerOperatorCount = 12;

enum TScannerSeriesType : std::uint8_t {
  istDataField,
  istSeries,
  istValue,
  istHighestHigh,
  istLowestLow,
  istPercentage,
  istSectorAverage,
  istRange
};
inline constexpr int kScannerSeriesTypeCount = 8;

enum TValueOperator : std::uint8_t {
  voGreaterThan,
  voGreaterThanOrEqualTo,
  voLessThan,
  voLessThanOrEqualTo,
  voEqualTo,
  voAnyValue
};
inline constexpr int kValueOperatorCount = 6;

enum TModifyOperator : std::uint8_t { moAdd, moSubtract, moMultiply, moDivide };
inline constexpr int kModifyOperatorCount = 4;

// What the criteria tree and the dialogs show for an operator.
inline constexpr const char* ScannerOperatorTexts[kScannerOperatorCount] = {
    "Crosses Above",   "Crosses Below", "Is Greater Than", "Is Greater Than or Equal To",
    "Is Less Than",    "Is Less Than or Equal To",         "Is Equal To",
    "Is Increasing",   "Is Decreasing", "Is Not Equal To", "Is Within",
    "Is Between + and -"};

// The value names, as files and requests keep them.
inline constexpr const char* ScannerOperatorValueNames[kScannerOperatorCount] = {
    "ioCrossesAbove", "ioCrossesBelow", "ioIsGreaterThan", "ioIsGreaterThanOrEqualTo",
    "ioIsLessThan",   "ioIsLessThanOrEqualTo", "ioIsEqualTo", "ioIsIncreasing",
    "ioIsDecreasing", "ioIsNotEqualTo", "ioIsWithin", "ioIsBetween"};
inline constexpr const char* ScannerSeriesTypeValueNames[kScannerSeriesTypeCount] = {
    "istDataField", "istSeries",     "istValue",         "istHighestHigh",
    "istLowestLow", "istPercentage", "istSectorAverage", "istRange"};
inline constexpr const char* ValueOperatorValueNames[kValueOperatorCount] = {
    "voGreaterThan", "voGreaterThanOrEqualTo", "voLessThan", "voLessThanOrEqualTo", "voEqualTo", "voAnyValue"};
inline constexpr const char* ModifyOperatorValueNames[kModifyOperatorCount] = {"moAdd", "moSubtract", "moMultiply",
                                                                                "moDivide"};

}  // namespace mivo

namespace mivo {

// The position of a value name in a table, ignoring letter case; -1 when
// the text names no value.
int IndexOfValueName(const char* const* names, int count, const std::string& text);

}  // namespace mivo
