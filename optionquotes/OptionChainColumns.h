#pragma once
// The option chain lists without their widgets: the column set (signed
// column tags, negative starting hidden), the number format each display
// field is asked with, a row's texts computed once, and the arithmetic of
// the calls part's size beside the puts.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/MivoConstants.h"

namespace mivo {

class TOptionBase;
class TOptionList;

inline constexpr int kChainColumnCount = 32;
// Under these names the chain lists keep their views.
inline constexpr const char* kChainFormName = "OptionSelection";
inline constexpr const char* kChainHeaderName = "CallsAndPuts";

const std::array<std::int32_t, kChainColumnCount>& ChainColumnTags();
// Prices in the frame's price format, volatility "0.####", expiry "mm/yy",
// strike "0.00"; every other field the option's own default ("").
std::string ChainFieldFormat(TMivoDisplayField Field, const std::string& PriceFormat);

// One row's data: the option's index, its moneyness colour and its texts.
struct TChainRow {
  int Index = -1;
  std::uint32_t Colour = 0;
  std::array<std::string, kChainColumnCount> Texts;
};
TChainRow MakeChainRow(const TOptionBase& Option, int Index, const std::string& PriceFormat);

// The calls part's size: the remembered one, else half of the client size
// less the splitter (toward zero).
int CallsPartSize(int Remembered, int ClientSize, int Splitter);
// A remembered size above zero follows half of the frame's change.
int ResizedPartSize(int Remembered, int OldFrameSize, int NewFrameSize);

// The "CrossTab" page of a list: one row per strike (its text and colour),
// one column per expiry month ("mmm yy") holding the last price ("0.00";
// empty where the month has no option at the strike).
struct TChainCrossTabRow {
  std::string Strike;
  std::uint32_t Colour = 0;
  std::vector<std::string> Lasts;
};
struct TChainCrossTab {
  std::vector<std::string> Months;
  std::vector<TChainCrossTabRow> Rows;
};
TChainCrossTab MakeChainCrossTab(const TOptionList& List);

}  // namespace mivo
