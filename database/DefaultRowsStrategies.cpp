#include "database/DefaultRowsStrategies.h"

#include <string>
#include <vector>

#include "database/MivoDefaultRows.h"

namespace mivo {
namespace {

// Group 1: the first set with full descriptions (and "-No Template-"),
// group 3: "Magic Moo Cow", group 4: the second set. OST true is stored "Y".
struct TStrategyListing {
  int Id;
  std::string_view Desc;
  std::string_view Desc1;
  std::string_view Desc2;
  int StratType;
  int GroupId;
  std::string_view MktBias;
  std::string_view Volitility;
  std::string_view Risk;
  std::string_view Margins;
  std::string_view PriceType;
  bool Ost;
};

constexpr TStrategyListing kStrategies[] = {
    {9, "Bear Spread", "-", "-", 2, 1, "Mildly Bearish", "Medium", "Limited", "No", "ptNone", false},
    {10, "Bull Spread", "-", "-", 2, 1, "Mildly Bullish", "Medium", "Limited", "No", "ptNone", false},
    {15, "Calendar Spread", "-", "-", 2, 1, "Neutral", "Medium", "Limited", "No", "ptSameStrikeValue", false},
    {16, "Long Butterfly", "-", "-", 3, 1, "Neutral", "Low", "Limited", "Yes", "ptSameStrikeGap", false},
    {1, "Long Call", "-", "-", 1, 1, "Bullish", "High", "Limited", "No", "ptNone", false},
    {26, "-No Template-", "-", "-", 0, 1, "", "", "", "", "ptNone", false},
    {11, "Covered Write", "-", "-", 2, 1, "Neutral", "Medium", "Unlimited", "No", "ptNone", false},
    {22, "Long Condor", "-", "-", 3, 1, "Neutral", "High", "Limited", "Yes", "ptNone", false},
    {3, "Long Put", "-", "-", 1, 1, "Bearish", "Low", "Limited", "No", "ptNone", false},
    {5, "Long Straddle", "-", "-", 1, 1, "Uncertain", "High", "Limited", "No", "ptNone", false},
    {21, "Ratio Call Backspread", "-", "-", 3, 1, "Bullish", "High", "Limited", "Yes", "ptNone", false},
    {7, "Long Strangle", "-", "-", 2, 1, "Uncertain", "High", "Limited", "No", "ptNone", false},
    {12, "Protected Covered Write", "-", "-", 2, 1, "Mildly Bullish", "Medium", "Limited", "No", "ptNone", false},
    {14, "Ratio Call Spread", "-", "-", 3, 1, "Mildly Bullish", "Medium", "Unlimited", "Yes", "ptNone", false},
    {19, "Ratio Put Backspread", "-", "-", 3, 1, "Bearish", "High", "Limited", "Yes", "ptNone", false},
    {20, "Ratio Put Spread", "-", "-", 3, 1, "Bearish", "High", "Unlimited", "Yes", "ptNone", false},
    {24, "Short Butterfly", "-", "-", 3, 1, "Neutral", "High", "Limited", "Yes", "ptSameStrikeGap", false},
    {2, "Short Call", "-", "-", 1, 1, "Bearish", "Low", "Limited", "Yes", "ptNone", false},
    {23, "Short Condor", "-", "-", 3, 1, "Uncertain", "High", "Limited", "Yes", "ptNone", false},
    {4, "Short Put", "-", "-", 1, 1, "Bullish", "Low", "Limited", "Yes", "ptNone", false},
    {6, "Short Straddle", "-", "-", 1, 1, "Neutral", "Low", "Unlimited", "Yes", "ptNone", false},
    {8, "Short Strangle", "-", "-", 2, 1, "Neutral", "Low", "Unlimited", "Yes", "ptNone", false},
    {13, "Stock Repair Strategy", "-", "-", 3, 1, "Mildly Bullish", "Medium", "Limited", "No", "ptNone", false},
    {25, "Magic Moo Cow", "-", "-", 3, 3, "Mildly Bullish", "Medium", "Limited", "No", "ptNone", false},
    {27, "Long Call", "OTM", "-", 1, 4, "Bullish", "Low,Neutral", "", "", "ptNone", true},
    {28, "Long Stock, Long Put", "-", "-", 1, 4, "Bullish", "Low", "", "", "ptNone", false},
    {29, "Call Vertical Spread", "-", "Debit", 1, 4, "Bullish", "Low,Neutral,High", "", "", "ptNone", true},
    {30, "Put Vertical Spread", "-", "Credit", 1, 4, "Bullish", "Low", "", "", "ptNone", false},
    {31, "Short Call Butterfly", "ITM", "-", 1, 4, "Bullish", "Low", "", "", "ptSameStrikeGap", false},
    {32, "Short Put Butterfly", "OTM", "-", 1, 4, "Bullish", "Low", "", "", "ptSameStrikeGap", false},
    {33, "Long Call Calendar Spread", "OTM", "-", 1, 4, "Bullish", "Low", "", "", "ptSameStrikeValue", false},
    {34, "Long Put Calendar Spread", "ITM", "-", 1, 4, "Bullish", "Low", "", "", "ptSameStrikeValue", false},
    {35, "Long Straddle", "-", "-", 1, 4, "Neutral", "Low,Neutral", "", "", "ptNone", true},
    {36, "Long Strangle", "-", "-", 1, 4, "Neutral", "Low,Neutral", "", "", "ptNone", true},
    {37, "Short Call Butterfly", "ATM", "-", 1, 4, "Neutral", "Low", "", "", "ptSameStrikeGap", false},
    {38, "Short Put Butterfly", "ATM", "-", 1, 4, "Neutral", "Low", "", "", "ptSameStrikeGap", false},
    {39, "1x2 Call Backspread (Bullish)", "-", "-", 1, 4, "Neutral", "Low", "", "", "ptNone", false},
    {40, "1x2 Put Backspread (Bearish)", "-", "-", 1, 4, "Neutral", "Low", "", "", "ptNone", false},
    {41, "Short Call Calendar Spread", "ATM", "-", 1, 4, "Neutral", "Low", "", "", "ptSameStrikeValue", false},
    {42, "Short Put Calendar Spread", "ATM", "-", 1, 4, "Neutral", "Low", "", "", "ptSameStrikeValue", false},
    {43, "Long Put", "OTM", "-", 1, 4, "Bearish", "Low,Neutral", "", "", "ptNone", true},
    {44, "Short Stock, Long Call", "-", "-", 1, 4, "Bearish", "Low", "", "", "ptNone", false},
    {46, "Put Vertical Spread", "-", "Debit", 1, 4, "Bearish", "Low,Neutral,High", "", "", "ptNone", true},
    {47, "Short Call Butterfly", "OTM", "-", 1, 4, "Bearish", "Low", "", "", "ptSameStrikeGap", false},
    {48, "Short Put Butterfly", "ITM", "-", 1, 4, "Bearish", "Low", "", "", "ptSameStrikeGap", false},
    {49, "Long Call Calendar Spread", "ITM", "-", 1, 4, "Bearish", "Low", "", "", "ptSameStrikeValue", false},
    {50, "Long Put Calendar Spread", "OTM", "-", 1, 4, "Bearish", "Low", "", "", "ptSameStrikeValue", false},
    {51, "Long Call, Short Put", "-", "-", 1, 4, "Bullish", "Neutral", "", "", "ptNone", false},
    {52, "Collars: Fwrd Hedge Wrappers", "-", "-", 1, 4, "Bullish", "High", "", "", "ptNone", false},
    {55, "Long Put, Short Call", "-", "-", 1, 4, "Bearish", "Neutral", "", "", "ptNone", false},
    {56, "Reverse Hedge Wrapper", "-", "-", 1, 4, "Bearish", "High", "", "", "ptNone", false},
    {57, "Short Put", "-", "-", 1, 4, "Bullish", "High", "", "", "ptNone", false},
    {58, "Covered Call", "-", "-", 1, 4, "Bullish", "High", "", "", "ptNone", false},
    {60, "Put Vertical Spread", "-", "Credit", 1, 4, "Bullish", "Neutral,High,Low", "", "", "ptNone", true},
    {61, "Long Call Butterfly", "OTM", "-", 1, 4, "Bullish", "High", "", "", "ptSameStrikeGap", false},
    {62, "Long Put Butterfly", "ITM", "-", 1, 4, "Bullish", "High", "", "", "ptSameStrikeGap", false},
    {63, "Short Call Calendar Spread", "ITM", "-", 1, 4, "Bullish", "High", "", "", "ptSameStrikeValue", false},
    {64, "Short Put Calendar Spread", "OTM", "-", 1, 4, "Bullish", "High", "", "", "ptSameStrikeValue", false},
    {65, "Short Straddle", "-", "-", 1, 4, "Neutral", "High", "", "", "ptNone", false},
    {66, "Short Strangle", "-", "-", 1, 4, "Neutral", "High", "", "", "ptNone", false},
    {67, "Long Call Butterfly", "ATM", "-", 1, 4, "Neutral", "Neutral,High,Low", "", "", "ptSameStrikeGap", true},
    {68, "Long Put Butterfly", "ATM", "-", 1, 4, "Neutral", "Neutral,High,Low", "", "", "ptSameStrikeGap", true},
    {69, "1x2 Call Ratio Spread", "-", "-", 1, 4, "Neutral", "High", "", "", "ptNone", false},
    {70, "1x2 Put Ratio Spread", "-", "-", 1, 4, "Neutral", "High", "", "", "ptNone", false},
    {71, "Long Call Calendar Spread", "ATM", "-", 1, 4, "Neutral", "Low,Neutral", "", "", "ptSameStrikeValue", true},
    {72, "Long Put Calendar Spread", "ATM", "-", 1, 4, "Neutral", "Low,Neutral", "", "", "ptSameStrikeValue", true},
    {73, "Short Call", "-", "-", 1, 4, "Bearish", "High", "", "", "ptNone", false},
    {74, "Covered Put", "-", "-", 1, 4, "Bearish", "High", "", "", "ptNone", false},
    {75, "Call Vertical Spread", "-", "Credit", 1, 4, "Bearish", "Neutral,High,Low", "", "", "ptNone", true},
    {77, "Long Call Butterfly", "ITM", "-", 1, 4, "Bearish", "High", "", "", "ptSameStrikeGap", false},
    {78, "Long Put Butterfly", "OTM", "-", 1, 4, "Bearish", "High", "", "", "ptSameStrikeGap", false},
    {79, "Short Call Calendar Spread", "OTM", "-", 1, 4, "Bearish", "High", "", "", "ptSameStrikeValue", false},
    {80, "Short Put Calendar Spread", "ITM", "-", 1, 4, "Bearish", "High", "", "", "ptSameStrikeValue", false},
    {81, "Long Call Condor", "ATM", "-", 1, 4, "Neutral", "Neutral,High,Low", "", "", "ptABGapEqualsCDGap", true},
    {82, "Long Put Condor", "ATM", "-", 1, 4, "Neutral", "Neutral,High,Low", "", "", "ptABGapEqualsCDGap", true},
    {83, "Short Call Condor", "-", "-", 1, 4, "Neutral", "Low", "", "", "ptABGapEqualsCDGap", false},
    {84, "Short Put Condor", "-", "-", 1, 4, "Neutral", "Low", "", "", "ptABGapEqualsCDGap", false},
    {85, "TLJ Backspreads", "-", "-", 3, 4, "Neutral", "Low", "", "", "ptMultiStrikeAndMonth", false},
    {86, "Long Call", "ITM", "-", 1, 4, "Bullish", "Neutral,High,Low", "", "", "ptNone", true},
    {87, "Long Put", "ITM", "-", 1, 4, "Bearish", "High,Neutral,Low", "", "", "ptNone", true},
};

// The descriptive columns, for the strategies that have them.
struct TStrategyDescription {
  int Id;
  std::string_view TimeEfefct;
  std::string_view EntryPnt;
  std::string_view MaxProfit;
  std::string_view MaxLoss;
  std::string_view BreakEvn;
};

constexpr TStrategyDescription kDescriptions[] = {
    {9,
     "Advantageous when the market is around lower strike. Disadvantageous when the market is around upper strike.",
     "Market around upper strike",
     "Difference between two strike prices minus the cost of the spread",
     "The net premium paid",
     "Upper strike minus cost of spread"},
    {10,
     "Disadvantageous if the market is around the lower strike price. Advantageous if the market is around the higher strike price",
     "Market around the lower strike",
     "Difference between the two strike prices minus the cost of the spread",
     "The net premium paid",
     "Occurs when the share price equals the lower strike price plus the cost of the spread"},
    {15,
     "Advantageous",
     "Market around strike price",
     "Undetermined but limited",
     "Limited to cost of spread",
     "Undetermined in advance"},
    {16,
     "Disadvantageous when market around upper or lower strike. Advantageous when market around central strike price",
     "Market around central strike price",
     "Difference between strikes A and B, minus the cost of establishing the spread.",
     "Cost of spread",
     "When the intrinsic value of lower strike option equals net cost of establishing the position ORWhen the intrinsic value of the higher strike equals the net cost of establishing the position"},
    {1,
     "Disadvantageous if market does not increase",
     "Market around A",
     "Unlimited with a rising market",
     "Loss is limited to the amount paid for the option",
     "Obtained when the strike prices rises above the strike price by the amount of the premium paid"},
    {11,
     "Advantageous",
     "Market usually around A",
     "If the option is out of the money when written, the maximum profit will be the time value component of the option premium plus the difference between the strike price and the share price.",
     "Unlimited potential loss on underlying security. However the maximum loss on the option component is the share price at the time of writing the option, minus the premium received.",
     "Share price at the time of writing the option minus the premium earned."},
    {22,
     "Neutral until last month",
     "Market between B and C. This is one strategy that can be entered into using far-out months.",
     "Achieved if market between B and C at time of expiry. Profits equal strike price B minus strike price A minus cost of options at set-up.",
     "If the market is below A or above D, the maximum loss will be the cost of set up.",
     "Break even points are when the underlying reaches strike price A plus the cost of establishing the spread or strike price D minus the cost of establishing the spread."},
    {3,
     "Disadvantageous if market not falling",
     "Market around A",
     "Unlimited while the market continues to fall (until the market reaches zero)",
     "Limited to the initial premium paid",
     "Gained when the market falls below the strike price by the amount of premium paid"},
    {5,
     "Disadvantageous",
     "Market near strike price A",
     "Unlimited",
     "Limited to the premium paid",
     "Strike price plus net premium paid OR Strike price minus net premium paid"},
    {21,
     "Disadvantageous if market stagnates around B",
     "Market around B",
     "Unlimited in upward moving market",
     "Strike Price B minus Strike Price A minus premium costs",
     ""},
    {7,
     "Disadvantageous",
     "Market between two strike prices",
     "Unlimited",
     "Limited to premium paid",
     "Occurs if the market rises above the higher strike price at B by an amount equal to the cost of establishing the position OR If the market falls below the lower strike price at A by the amount equal to the cost of establishing the position."},
    {12,
     "Neutral",
     "Stock price between the two strike prices",
     "The difference between the cost of the stock and the strike price of the call option.",
     "The difference between the cost of the stock and the exercise price of the put plus the net cost of the options.",
     "Cost of the stock plus net cost of options."},
    {14,
     "Disadvantageous when market around lower strike price. Advantageous when market around higher strike price",
     "Market around A",
     "Difference between strike prices minus cost of spread",
     "Unlimited if shares rise",
     "Break even is reached when the underlying share price reaches the lower strike price plus costs of spread or the upper strike price plus maximum profit of spread."},
    {19,
     "Disadvantageous in last month",
     "Market around B",
     "Unlimited if share price declines",
     "Maximum loss is realised when the market ends at strike price A and equals the difference between the two strike prices minus premium paid for short option",
     ""},
    {20,
     "Advantageous",
     "Usually around B",
     "Realised if market is at A at time of expiry. Profit is limited to premiums received plus the difference between the two strike prices.",
     "Unlimited in falling market",
     "Achieved when intrinsic value of option at A equals intrinsic value of option B minus any costs of establishing position ORWhen intrinsic value of B equals costs of establishing position."},
    {24,
     "Neutral",
     "Market around central strike price",
     "The net credit received in establishing the position.",
     "The difference in strikes between A and B plus any credit and minus any costs in establishing the position.",
     "When the intrinsic value of the lower strike price option equals the net credit in establishing the position or when the intrinsic value of the higher strike option equals the net credit in establishing the position."},
    {2,
     "Advantageous",
     "Around strike price",
     "Limited to the premium for writing the option",
     "Unlimited if the market increases",
     "Price at expiration equal to strike price plus premium paid"},
    {23,
     "Negligible to last month. Then disadvantageous if market is between B and C.",
     "When market is between B and C and with less than one month to go to expiry.",
     "Profits are limited to the premiums from writing contracts, minus costs for purchasing options and will occur if the market moves below A or above D at or before expiry.",
     "Maximum loss occurs if at expiry, the market is between B and C.",
     "Achieved when the intrinsic value of option A or D equals the net credit in establishing the position."},
    {4,
     "Advantageous",
     "Market around A",
     "Limited to the premium received for selling the option",
     "Unlimited in a decreasing market (until market reaches zero). Equals break even point minus stock price",
     "Is achieved if at expiration the share price is the exercise price minus the premium received"},
    {6,
     "Advantageous",
     "Market near strike price A",
     "Limited to premium",
     "Unlimited",
     "Strike price plus net premium received OR Strike price minus net premium received"},
    {8,
     "Advantageous",
     "Market between the two strike prices",
     "Limited to premium",
     "Unlimited",
     "Achieved if the underlying share price falls below strike A or rises above strike B by the same amount as the premium received in establishing the position."},
    {13,
     "Not Applicable",
     "Market around A",
     "Not applicable - this isn't a profit strategy",
     "Net cost of the ratio call spread, if any",
     "Occur when the stock closes at the strike price of the short calls."},
    {25,
     "Neutral",
     "Stock price between the two strike prices",
     "The difference between the cost of the stock and the strike price of the call option.",
     "The difference between the cost of the stock and the exercise price of the put plus the net cost of the options.",
     "Cost of the stock plus net cost of options."},
};

// Legs 1 to 78: each kind bought then sold, each with quantities 1 to 3, at
// the common expiry.
struct TLegKind {
  int OptType;
  std::string_view Strike;
};

constexpr int kUnderlying = 0;
constexpr int kCall = 90;
constexpr int kPut = 91;

constexpr TLegKind kLegKinds[] = {
    {kUnderlying, ""}, {kCall, ""}, {kCall, "A"}, {kCall, "B"}, {kCall, "C"},
    {kPut, ""},        {kPut, "A"}, {kPut, "B"},  {kPut, "C"},  {kCall, "D"},
    {kCall, "E"},      {kPut, "D"}, {kPut, "E"},
};

constexpr int kBought = 1;
constexpr int kSold = 2;
constexpr int kCommonExpiry = 1;
constexpr int kNearExpiry = 2;
constexpr int kFarExpiry = 3;

// The calendar and back-spread legs that follow the generated ones.
constexpr TStratLegDefaultRow kCalendarLegs[] = {
    {79, kBought, kPut, 1, kFarExpiry, "A far expiry", false},
    {80, kSold, kPut, 1, kNearExpiry, "A near expiry", false},
    {81, kBought, kCall, 1, kFarExpiry, "A far expiry", false},
    {82, kSold, kCall, 1, kNearExpiry, "A near expiry", false},
    {83, kBought, kPut, 1, kNearExpiry, "A near expiry", false},
    {84, kSold, kPut, 1, kFarExpiry, "A far expiry", false},
    {85, kBought, kCall, 1, kNearExpiry, "A near expiry", false},
    {86, kSold, kCall, 1, kFarExpiry, "A far expiry", false},
    {87, kSold, kPut, 3, kNearExpiry, "A near expiry", false},
    {88, kBought, kPut, 5, kFarExpiry, "B far expiry", false},
    {89, kSold, kCall, 3, kNearExpiry, "C near expiry", false},
    {90, kBought, kCall, 5, kFarExpiry, "C far expiry", false},
};

// One line of one strategy: its legs in row order. A leg's position is its
// place in the list unless Order gives it.
constexpr std::string_view kNone = "mtNone";
constexpr std::string_view kITM = "mtInTheMoney";
constexpr std::string_view kATM = "mtAtTheMoney";
constexpr std::string_view kOTM = "mtOutTheMoney";

struct TLineLeg {
  int LegId = 0;  // 0 ends the list
  std::string_view MoneyType = kNone;
  int Order = -1;
};

struct TLineGroup {
  int LineId;
  int StratId;
  bool Natural;
  TLineLeg Legs[4];
  bool UserDef = true;
};

constexpr bool kNatural = true;
constexpr bool kSynthetic = false;

constexpr TLineGroup kLineGroups[] = {
    {67, 9, kNatural, {{16}, {19}}},
    {68, 9, kNatural, {{40}, {43}}},
    {69, 9, kSynthetic, {{16}, {43}, {1}}},
    {70, 9, kSynthetic, {{40}, {19}, {4}}},
    {71, 10, kNatural, {{13}, {22}}},
    {72, 10, kNatural, {{37}, {46}}},
    {73, 10, kSynthetic, {{13}, {46}, {4}}},
    {74, 10, kSynthetic, {{37}, {22}, {1}}},
    {76, 11, kNatural, {{1}, {16}}},
    {77, 11, kSynthetic, {{40}}},
    {78, 16, kNatural, {{13}, {23}, {25}}},
    {79, 16, kSynthetic, {{37}, {47}, {49}}},
    {80, 16, kSynthetic, {{37}, {46}, {22}, {25}}},
    {81, 16, kSynthetic, {{13}, {22}, {46}, {49}}},
    {84, 5, kNatural, {{13}, {37}}},
    {85, 5, kSynthetic, {{14}, {4}}},
    {86, 5, kSynthetic, {{38}, {1}}},
    {87, 7, kNatural, {{37}, {19}}},
    {88, 7, kSynthetic, {{13}, {43}}},
    {89, 7, kSynthetic, {{37}, {43}, {1}}},
    {90, 7, kSynthetic, {{13}, {19}, {4}}},
    {91, 14, kNatural, {{13}, {23}}},
    {92, 14, kSynthetic, {{37}, {23}, {1}}},
    {95, 6, kNatural, {{16}, {40}}},
    {96, 6, kSynthetic, {{17}, {1}}},
    {97, 6, kSynthetic, {{41}, {4}}},
    {98, 8, kNatural, {{40}, {22}}},
    {99, 8, kSynthetic, {{16}, {46}}},
    {100, 8, kSynthetic, {{40}, {46}, {4}}},
    {103, 17, kNatural, {{13}, {22}, {43}, {40}}},
    {107, 22, kNatural, {{13}, {22}, {28}, {55}}},
    {108, 22, kNatural, {{37}, {46}, {52}, {67}}},
    {109, 22, kSynthetic, {{13}, {22}, {52}, {67}}},
    {110, 22, kSynthetic, {{37}, {46}, {28}, {55}}},
    {66, 12, kNatural, {{37}, {22}, {1}}},
    {111, 21, kNatural, {{16}, {20}}},
    {112, 21, kSynthetic, {{40}, {20}, {4}}},
    {113, 19, kNatural, {{46, kNone, 1}, {38, kNone, 0}}},
    {114, 19, kSynthetic, {{22, kNone, 1}, {38, kNone, 0}, {1}}},
    {115, 20, kNatural, {{43, kNone, 1}, {41, kNone, 0}}},
    {116, 20, kSynthetic, {{19, kNone, 1}, {41, kNone, 0}, {4}}},
    {117, 18, kNatural, {{19}, {16}, {37}, {46}}},
    {118, 24, kNatural, {{16}, {20}, {28}}},
    {119, 24, kSynthetic, {{40}, {44}, {52}}},
    {120, 24, kSynthetic, {{40}, {43}, {19}, {28}}},
    {121, 24, kSynthetic, {{16}, {19}, {43}, {52}}},
    {122, 23, kNatural, {{16}, {19}, {25}, {58}}},
    {123, 23, kSynthetic, {{40}, {43}, {49}, {70}}},
    {124, 23, kSynthetic, {{16}, {19}, {49}, {70}}},
    {125, 23, kSynthetic, {{40}, {43}, {25}, {58}}},
    {126, 25, kNatural, {{37}, {22}, {1}}},
    {127, 1, kSynthetic, {{1}, {31}}},
    {128, 3, kSynthetic, {{4}, {7}}},
    {129, 2, kSynthetic, {{4}, {34}}},
    {130, 4, kSynthetic, {{1}, {10}}},
    {102, 13, kNatural, {{1}, {13}, {23}}},
    {93, 2, kNatural, {{10}}},
    {94, 4, kNatural, {{34}}},
    {82, 1, kNatural, {{7}}},
    {83, 3, kNatural, {{31}}},
    {101, 8, kSynthetic, {{16}, {22}, {4}}},
    {75, 15, kNatural, {{82}, {81}}},
    {1004, 15, kSynthetic, {{80}, {79}}},
    {131, 27, kNatural, {{7, kOTM}}},
    {132, 28, kSynthetic, {{1}, {31}}},
    {133, 29, kNatural, {{13}, {22}}},
    {134, 30, kNatural, {{37}, {46}}},
    {139, 35, kNatural, {{13}, {37}}},
    {140, 36, kNatural, {{19}, {37}}},
    {143, 39, kNatural, {{20}, {16}}},
    {144, 40, kNatural, {{38}, {46}}},
    {147, 43, kNatural, {{31, kOTM}}},
    {148, 44, kNatural, {{7}, {4}}},
    {149, 45, kNatural, {{19}, {16}}},
    {150, 46, kNatural, {{43}, {40}}},
    {155, 51, kNatural, {{13}, {40}}},
    {156, 52, kNatural, {{37}, {22}, {1}}},
    {157, 53, kNatural, {{16}, {37}, {19}, {46}}},
    {158, 54, kNatural, {{13}, {40}, {22}, {43}}},
    {159, 55, kNatural, {{37}, {16}}},
    {160, 56, kNatural, {{40}, {19}, {4}}},
    {161, 57, kNatural, {{34}}},
    {162, 58, kNatural, {{1}, {10}}},
    {163, 59, kNatural, {{13}, {22}}},
    {164, 60, kNatural, {{37}, {46}}},
    {169, 65, kNatural, {{16}, {40}}},
    {170, 66, kNatural, {{22}, {40}}},
    {173, 69, kNatural, {{13}, {23}}},
    {174, 70, kNatural, {{43}, {41}}},
    {177, 73, kNatural, {{10}}},
    {178, 74, kNatural, {{34}, {4}}},
    {179, 75, kNatural, {{19}, {16}}},
    {180, 76, kNatural, {{43}, {40}}},
    {171, 67, kNatural, {{13}, {23, kATM}, {25}}},
    {175, 71, kNatural, {{81, kATM}, {82}}},
    {172, 68, kNatural, {{37}, {47, kATM}, {49}}},
    {176, 72, kNatural, {{79, kATM}, {80}}},
    {181, 77, kNatural, {{13}, {23, kITM}, {25}}},
    {153, 49, kNatural, {{81, kITM}, {82}}},
    {138, 34, kSynthetic, {{79, kITM}, {80}}},
    {165, 61, kNatural, {{25}, {23, kOTM}, {13}}},
    {137, 33, kSynthetic, {{81, kOTM}, {82}}},
    {182, 78, kNatural, {{37}, {47, kOTM}, {49}}},
    {154, 50, kNatural, {{79, kOTM}, {80}}},
    {141, 37, kNatural, {{16}, {20, kATM}, {28}}},
    {145, 41, kNatural, {{85, kATM}, {86}}},
    {142, 38, kNatural, {{40}, {44, kATM}, {52}}},
    {146, 42, kNatural, {{83, kATM}, {84}}},
    {135, 31, kNatural, {{16}, {20, kITM}, {28}}},
    {167, 63, kNatural, {{85, kITM}, {86}}},
    {152, 48, kNatural, {{52}, {44, kITM}, {40}}},
    {184, 80, kNatural, {{83, kITM}, {84}}},
    {185, 47, kNatural, {{28}, {20, kOTM}, {16}}},
    {183, 79, kSynthetic, {{85, kOTM}, {86}}},
    {136, 32, kSynthetic, {{40}, {44, kOTM}, {52}}},
    {168, 64, kNatural, {{83, kOTM}, {84}}},
    {166, 62, kNatural, {{49}, {47, kITM}, {37}}},
    {186, 81, kNatural, {{13}, {22}, {28}, {55}}},
    {187, 82, kNatural, {{37}, {46}, {52}, {67}}},
    {188, 83, kNatural, {{16}, {19}, {25}, {58}}},
    {189, 84, kSynthetic, {{40}, {43}, {49}, {70}}},
    {190, 85, kSynthetic, {{87}, {88}, {89}, {90}}},
    {131, 86, kNatural, {{7, kITM}}, false},
    {131, 87, kNatural, {{31, kITM}}, false},
};

}  // namespace

std::span<const TOptStratDefaultRow> DefaultOptStratRows() {
  static const std::vector<TOptStratDefaultRow> rows = [] {
    std::vector<TOptStratDefaultRow> out;
    out.reserve(std::size(kStrategies));
    for (const TStrategyListing& s : kStrategies) {
      TStrategyDescription d{s.Id, "", "", "", "", ""};
      for (const TStrategyDescription& x : kDescriptions) {
        if (x.Id == s.Id) d = x;
      }
      out.push_back({s.Id, s.StratType, s.Desc, s.Desc1, s.Desc2, s.Risk, s.MktBias, d.TimeEfefct,
                     s.Volitility, d.EntryPnt, s.Margins, d.MaxProfit, d.MaxLoss, d.BreakEvn,
                     std::nullopt, s.GroupId, s.PriceType, s.Ost});
    }
    return out;
  }();
  return rows;
}

std::span<const TStratLegDefaultRow> DefaultStratLegRows() {
  static const std::vector<TStratLegDefaultRow> rows = [] {
    std::vector<TStratLegDefaultRow> out;
    int id = 1;
    for (const TLegKind& kind : kLegKinds) {
      for (int trans : {kBought, kSold}) {
        for (int quantity = 1; quantity <= 3; ++quantity) {
          out.push_back({id++, trans, kind.OptType, quantity, kCommonExpiry, kind.Strike, false});
        }
      }
    }
    out.insert(out.end(), std::begin(kCalendarLegs), std::end(kCalendarLegs));
    return out;
  }();
  return rows;
}

std::span<const TStratLineDefaultRow> DefaultStratLineRows() {
  static const std::vector<TStratLineDefaultRow> rows = [] {
    std::vector<TStratLineDefaultRow> out;
    for (const TLineGroup& g : kLineGroups) {
      for (int i = 0; i < 4 && g.Legs[i].LegId != 0; ++i) {
        const TLineLeg& leg = g.Legs[i];
        out.push_back({g.StratId, g.LineId, leg.LegId, leg.Order < 0 ? i : leg.Order, g.Natural,
                       g.UserDef, leg.MoneyType});
      }
    }
    return out;
  }();
  return rows;
}

namespace {

std::string Str(std::string_view text) { return std::string(text); }

}  // namespace

void RegisterStrategyDefaultRows() {
  std::vector<TOptStratTableItem> strategies;
  for (const auto& r : DefaultOptStratRows()) {
    strategies.emplace_back(r.Id, r.StratType, Str(r.Desc), Str(r.Desc1), Str(r.Desc2), Str(r.Risk),
                            Str(r.MktBias), Str(r.TimeEfefct), Str(r.Volitility), Str(r.EntryPnt),
                            Str(r.Margins), Str(r.MaxProfit), Str(r.MaxLoss), Str(r.BreakEvn),
                            r.UserDef ? TTableValue(*r.UserDef) : TTableValue(Null), r.GroupId,
                            Str(r.PriceType), r.Ost);
  }
  RegisterDefaultRows(std::move(strategies));

  std::vector<TStratLegTableItem> legs;
  for (const auto& r : DefaultStratLegRows()) {
    legs.emplace_back(r.Id, r.TransTyp, r.OptType, r.Quantity, r.DateType, Str(r.SymDesc),
                      TTableValue(r.UserDef));
  }
  RegisterDefaultRows(std::move(legs));

  std::vector<TStratLineTableItem> lines;
  for (const auto& r : DefaultStratLineRows()) {
    lines.emplace_back(r.StratId, r.LineId, r.LegId, r.Order, r.Natural, TTableValue(r.UserDef),
                       Str(r.MoneyType));
  }
  RegisterDefaultRows(std::move(lines));
}

}  // namespace mivo
