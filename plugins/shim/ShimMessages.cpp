#include "plugins/shim/ShimMessages.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <mutex>

#include "base/Formatting.h"

namespace mivo::shim {

namespace {

// Fields as "Name:code" separated by blanks: s text, h int16, i int32,
// l int64, d double, b Boolean, m decimal, t date-time, r=Type record,
// [s list of text, [d list of double, [r=Type list of records.
struct TRecordRow {
  const char* Name;
  const char* Base;
  const char* Fields;
};
struct TOperationRow {
  const char* Name;
  TShimService Service;
  const char* Params;
  TShimResultKind Result;
  const char* ResultType;
};

const TRecordRow kRecords[] = {
    // The account service.
    {"BaseType", "", "SessionID:s AccountNum:s AccountID:i"},
    {"CAppLogin", "BaseType", "FirstName:s LastName:s ErrorMsg:s"},
    {"CServBalance", "",
     "Message:s AccountID:i BuyingPower:d MoneyMarketBalance:d CashBalance:d OptionsRequirements:d "
     "PendingPurchases:d MarginAvailable:d MarginBalance:d OptionsBalance:d OtherSecurityBalance:d NonMarginSec:d "
     "TotalEquity:d CashAvailable:d UnsettledOptions:d SecuritiesTotal:d CashTotals:d MarginEquityPercentage:d "
     "AccountTypeID:d FuturesCash:d FuturesUnrealizedGainAndLoss:d FuturesRequirements:d IntraDayBuyingPower:d "
     "TodaysPurchases:d FuturesBuyingPower:d BuyingPowerStartOfDay:d"},
    {"utCustomerProfile", "",
     "AccountNumber:s AccountID:s AccountDescr:s AccountTitle:s AccountAddress1:s AccountAddress2:s City:s State:s "
     "PostalCode:s Country:s DayPhone:s AccountType:s Email:s DayTrader:b AccountEntity:s ErrorMsg:s"},
    {"utSecurityProfile", "", "EasyToBorrow:b PINRequired:b ErrorMsg:s"},
    {"CServPosition", "",
     "Message:s SecurityType:i PositionID:i AccountID:i Symbol:s UnderlyingSecurity:s SymbolDescr:s OptionRoot:s "
     "Quantity:m optionmultiplier:i InsertDate:t Email:s PutOrCall:s StrikePrice:s ExpMonth:s ExpYear:h AccntNum:s "
     "FullName:s CusipNumber:s CostBasis:s Bid:s Ask:s Last:s"},
    {"CServContingentOrder", "",
     "TrailQuote:m TrailType:s ContExpYear:h BeginTime:t EndTime:t ContingentType:s BufferedLimit:b TriggerType:s "
     "ContingentPrice:m TrailPrice:m ContExpMonth:s Direction:s ContStrikePrice:s ContPutOrCall:s ContSymbol:s "
     "Message:s OrderID:i SpreadID:i AccountID:i Symbol:s SymbolDescr:s OptionRoot:s Quantity:m InsertDate:t "
     "PutOrCall:s StrikePrice:s ExpMonth:s ExpYear:i AccntNum:s OrderStatus:s Action:s Duration:s OrderDuration:s "
     "OrderType:s LimitPrice:m StopPrice:m Route:s RouteDest:s"},
    {"CServOrder", "",
     "Message:s OrderID:i SpreadID:i AccountID:i Symbol:s SymbolDescr:s OptionRoot:s Quantity:m optionmultiplier:i "
     "InsertDate:t PutOrCall:s StrikePrice:s ExpMonth:s ExpYear:h AccntNum:s FullName:s CusipNumber:s OrderStatus:s "
     "ExecPrice:s CumQty:m Action:s TIF:s AON:b OrderType:s LimitPrice:s StopPrice:s Route:s SecurityType:s"},
    {"CServActivity", "",
     "OrderID:i AccountID:i Symbol:s SymbolDescr:s Quantity:m optionmultiplier:i InsertDate:t ExecutionDate:t "
     "StrikePrice:s ExpMonth:s ExpYear:h AccntNum:s FullName:s CusipNumber:s OrderStatus:s OrderAction:s ExecPrice:s "
     "Principal:d Commission:d SecFee:d TransactionType:s TransactionTypeDescr:s Exchange:s TotalCost:s Message:s "
     "TransID:l OptionRoot:s PutOrCall:s OrigSymbol:s OrigOptionRoot:s OrigSymbolDesc:s OrigStrike:s "
     "OrigOptionMultiplier:m SecurityTypeID:s InstrumentType:s"},
    {"CServTaxData", "",
     "SessionID:s StartDateTime:t EndDateTime:t Status:h ErrorMsg:s AccountData:r=tAccountData AsOfDateTime:t"},
    {"tAccountData", "", "AccountID:l ActivityData:r=tActivity PositionData:r=tPositions"},
    {"tActivity", "", "TotalRecords:l Activity:[r=CServActivity"},
    {"tPositions", "", "TotalRecords:l Positions:[r=CServPosition"},
    {"CServOrderBook", "",
     "OrderBookId:l SourceId:i SeqId:s Bid:s Ask:s Width:d OrderBookLegs:[r=CServOrderBookLegs Strategy:s Message:s"},
    {"CServOrderBookLegs", "",
     "Symbol:s SymbolDescr:s OptionRoot:s Quantity:m PutOrCall:s StrikePrice:s ExpMonth:s ExpYear:s Action:s"},
    // The order service.
    {"utGenericQuoteData", "",
     "Symbol:s LastSale:d LastSaleSize:l OpenPrice:d OpenSize:l DayHigh:d DayHighSize:l DayLow:d DayLowSize:l "
     "ClosePrice:d CloseSize:l Bid:d BidSize:l Ask:d AskSize:l OpenInterest:l Volume:l LastSaleTime:t AskTime:t "
     "BidTime:t BidVolume:l AskVolume:l sError:s sQuoteType:s SymbolDescr:s"},
    {"utBannerContentData", "", "BannerID:s utBannerContents:[r=utBannerContent sError:s"},
    {"utBannerContent", "",
     "ContentID:i Value:s Text:s Color:s Font:s Size:s ExtraField1:s ExtraField2:s ExtraField3:s"},
    {"utOrderReturnData", "", "lOrderID:l sError:s"},
    {"utFuturesDataResults", "",
     "ErrorMsg:s ErrorCode:i Symbol:s ProductDescription:s Exchange:s ContractSize:d TickSize:d LocalCode:s "
     "MarginRequirements:d ExpirationMonth:i ExpirationYear:i UnderlyingSymbol:s ExchangeFee:d MarginMaintenance:d "
     "NFAFee:d ExchFee:d SessionStartTime:t SessionEndTime:t OrderTypes:s"},
};

// The usual order-entry fields and their common extensions.
#define MIVO_ORDER "sSessionID:s sSymbol:s sAction:s dQty:d sTIF:s bAON:b sOrderType:s dLimitPrice:d dStopPrice:d "
#define MIVO_TRAIL "sTrailSymbol:s sTrailDirection:s dTrailAmount:d sTrailType:s sTrailTrigger:s sTrailTIF:s "
#define MIVO_CONTINGENT                                                                                   \
  "sContingentSymbol:s sContingentDirection:s dContingentPrice:d sContingentTrigger:s sContingentTIF:s " \
  "bContingentTime:b sContingentBeginTime:s sContingentEndTime:s dBufferedLimit:d"
#define MIVO_LEGS "sSessionID:s sSymbol:[s sAction:[s dQty:[d sTIF:s sOrderType:s dLimitPrice:d"

const TOperationRow kOperations[] = {
    // The account service: parameters of the operation's body element.
    {"GetCustSessionAsBroker", osAccount, "sUserName:s sPassword:s sSource:s sAccountNum:s", skRecord, "CAppLogin"},
    {"GetOxSessionWithSource", osAccount, "sUserName:s sPassword:s sSessionID:s sSource:s", skRecord, "CAppLogin"},
    {"EnableXMLAPIPermission", osAccount, "sUserName:s sPassword:s sSource:s", skRecord, "CAppLogin"},
    {"EndOxSession", osAccount, "sSessionID:s", skText, ""},
    {"AccountFileDownload", osAccount, "sSessionID:s sType:s sDate:s sFileType:s", skText, ""},
    {"GetCustBalance", osAccount, "sSessionID:s", skRecord, "CServBalance"},
    {"GetCustProfile", osAccount, "sSessionID:s", skRecord, "utCustomerProfile"},
    {"GetSecurityProfile", osAccount, "sSessionID:s sSymbol:s", skRecord, "utSecurityProfile"},
    {"GetCustPositions", osAccount, "sSessionID:s", skList, "CServPosition"},
    {"GetCustPositionsSOD", osAccount, "sSessionID:s", skList, "CServPosition"},
    {"GetCustContingentOrders", osAccount, "sSessionID:s sStartDate:s sEndDate:s", skList, "CServContingentOrder"},
    {"GetCustOrderStatus", osAccount, "sSessionID:s sStatus:s sSecurityType:s iDateRange:l sSortDir:s sSortField:s",
     skList, "CServOrder"},
    {"GetCustOrders", osAccount, "sSessionID:s sStartDate:s sEndDate:s", skList, "CServOrder"},
    {"GetCustActivity", osAccount, "sSessionID:s datStartDate:s datEndDate:s", skList, "CServActivity"},
    {"GetCustActivityTax", osAccount, "sSessionID:s datStartDate:s datEndDate:s", skList, "CServActivity"},
    {"GetCustTaxData", osAccount, "sSessionID:s datStartDate:s datEndDate:s", skRecord, "CServTaxData"},
    {"GetXMLSession", osAccount, "sSessionID:s sSource:s", skRecord, "CAppLogin"},
    {"GetOXxSpreads", osAccount, "sNotifyId:s sConnectionId:s sUnderlyingSymbol:s lOrderBookId:s", skList,
     "CServOrderBook"},
    {"GetCustActivityFM", osAccount, "sSessionID:s datStartDate:s datEndDate:s sForeignMarketID:s", skList,
     "CServActivity"},
    // The order service: fields of the request record.
    {"GetGenericQuote", osOrder, "sSessionID:s sSymbol:s sSecurityType:s sForceDelayed:s", skRecord,
     "utGenericQuoteData"},
    {"GetBannerContent", osOrder, "NotificationId:s ConnectionId:s BannerId:s", skRecord, "utBannerContentData"},
    {"GetGenericQuoteFM", osOrder, "sSessionID:s sSymbol:s sSecurityType:s sForceDelayed:s sForeignMarketID:s",
     skRecord, "utGenericQuoteData"},
    {"PlaceStockOrderWithRoute", osOrder, MIVO_ORDER "sRoute:s", skRecord, "utOrderReturnData"},
    {"PlaceStockOrderWithoutCheck", osOrder, MIVO_ORDER "sRoute:s", skRecord, "utOrderReturnData"},
    {"PlaceFuturesOrder", osOrder,
     "sSessionID:s sSymbol:s sAction:s dQty:d sTIF:s sOrderType:s dLimitPrice:d dStopPrice:d", skRecord,
     "utOrderReturnData"},
    {"PlaceFuturesOptionOrder", osOrder,
     "sSessionID:s sSymbol:s sAction:s dQty:d sTIF:s sOrderType:s dLimitPrice:d dStopPrice:d", skRecord,
     "utOrderReturnData"},
    {"PlaceMutualFundOrder", osOrder,
     "sSessionID:s sSymbol:s sAction:s sQty:s sAmount:s sExtraField1:s sExtraField2:s sExtraField3:s", skRecord,
     "utOrderReturnData"},
    {"PlaceStockOrder", osOrder, MIVO_ORDER, skRecord, "utOrderReturnData"},
    {"PlaceStockOrderWithPin", osOrder, MIVO_ORDER "sPin:s", skRecord, "utOrderReturnData"},
    {"PlaceExtendedHoursOrder", osOrder, "sSessionID:s sSymbol:s sAction:s dQty:d dLimitPrice:d", skRecord,
     "utOrderReturnData"},
    {"PlaceTrailingStopStockOrder", osOrder,
     MIVO_ORDER MIVO_TRAIL "bTrailTime:b sTrailBeginTime:s sTrailEndTime:s dBufferedLimit:d", skRecord,
     "utOrderReturnData"},
    {"PlaceTrailingStopFutureOrder", osOrder, MIVO_ORDER MIVO_TRAIL "dBufferedLimit:d", skRecord,
     "utOrderReturnData"},
    {"PlaceContingentFutureOrder", osOrder, MIVO_ORDER MIVO_CONTINGENT, skRecord, "utOrderReturnData"},
    {"PlaceContingentFutureVolumeOrder", osOrder, MIVO_ORDER "sContingentSymbol:s sContingentTIF:s dContingentVolume:d",
     skRecord, "utOrderReturnData"},
    {"PlaceContingentFutureTimeOrder", osOrder, MIVO_ORDER "sContingentTIF:s sTriggerDate:s sTriggerTime:s", skRecord,
     "utOrderReturnData"},
    {"PlaceContingentStockOrder", osOrder, MIVO_ORDER MIVO_CONTINGENT, skRecord, "utOrderReturnData"},
    {"PlaceContingentStockVolumeOrder", osOrder, MIVO_ORDER "sContingentSymbol:s sContingentTIF:s dContingentVolume:d",
     skRecord, "utOrderReturnData"},
    {"PlaceContingentStockTimeOrder", osOrder, MIVO_ORDER "sContingentTIF:s sTriggerDate:s sTriggerTime:s", skRecord,
     "utOrderReturnData"},
    {"CancelSingleOrder", osOrder, "sSessionID:s lOrderID:i", skRecord, "utOrderReturnData"},
    {"CancelReplaceSingleOrder", osOrder,
     "sSessionID:s lOrderID:i dQty:d sTIF:s bAON:b sOrderType:s dLimitPrice:d dStopPrice:d", skRecord,
     "utOrderReturnData"},
    {"CancelReplaceComboOrder", osOrder, "sSessionID:s lComboID:i dLimitPrice:d sTIF:s", skRecord, "utOrderReturnData"},
    {"CancelComboOrder", osOrder, "sSessionID:s lComboID:i", skRecord, "utOrderReturnData"},
    {"PlaceOptionOrder", osOrder, MIVO_ORDER, skRecord, "utOrderReturnData"},
    {"PlaceOptionOrderWithRoute", osOrder, MIVO_ORDER "sRoute:s", skRecord, "utOrderReturnData"},
    {"PlaceContingentOptionVolumeOrder", osOrder, MIVO_ORDER "sContingentSymbol:s sContingentTIF:s dContingentVolume:d",
     skRecord, "utOrderReturnData"},
    {"PlaceContingentOptionTimeOrder", osOrder, MIVO_ORDER "sContingentTIF:s sTriggerDate:s sTriggerTime:s", skRecord,
     "utOrderReturnData"},
    {"PlaceContingentOptionOrder", osOrder, MIVO_ORDER MIVO_CONTINGENT, skRecord, "utOrderReturnData"},
    {"PlaceTrailingStopOptionOrder", osOrder,
     MIVO_ORDER MIVO_TRAIL "bTrailTime:b sTrailBeginTime:s sTrailEndTime:s dBufferedLimit:d", skRecord,
     "utOrderReturnData"},
    {"PlaceBondOrderOX", osOrder,
     "sSessionID:s sCusip:s sAction:s dFaceValueQty:d sTIF:s sOrderType:s dLimitPrice:d dCommission:d "
     "dYieldToMaturity:d dYieldToCall:d dYieldToWorst:d dAccuredInterest:d bCreateOrderIfRejected:b sExecutionType:s",
     skRecord, "utOrderReturnData"},
    {"PlaceMultiLegOrder", osOrder, MIVO_LEGS " sStrategyType:s", skRecord, "utOrderReturnData"},
    {"PlaceSpreadOrder", osOrder, MIVO_LEGS, skRecord, "utOrderReturnData"},
    {"PlaceFuturesSpreadOrder", osOrder, MIVO_LEGS, skRecord, "utOrderReturnData"},
    {"PlaceTrailingStopStockOrderWithRoute", osOrder,
     MIVO_ORDER MIVO_TRAIL "bTrailTime:b sTrailBeginTime:s sTrailEndTime:s dBufferedLimit:d sRoute:s sCheckAction:s",
     skRecord, "utOrderReturnData"},
    {"GetFuturesData", osOrder, "sSessionID:s sSymbol:s", skRecord, "utFuturesDataResults"},
};

#undef MIVO_ORDER
#undef MIVO_TRAIL
#undef MIVO_CONTINGENT
#undef MIVO_LEGS

TShimKind KindOfCode(char c) {
  switch (c) {
    case 's': return fkText;
    case 'h': return fkInt16;
    case 'i': return fkInt32;
    case 'l': return fkInt64;
    case 'd': return fkDouble;
    case 'b': return fkBoolean;
    case 'm': return fkDecimal;
    case 't': return fkDateTime;
    default: return fkRecord;
  }
}

std::vector<TShimField> ParseFields(std::string_view spec) {
  std::vector<TShimField> fields;
  std::size_t pos = 0;
  while (pos < spec.size()) {
    while (pos < spec.size() && spec[pos] == ' ') ++pos;
    if (pos >= spec.size()) break;
    std::size_t end = spec.find(' ', pos);
    if (end == std::string_view::npos) end = spec.size();
    const std::string_view item = spec.substr(pos, end - pos);
    pos = end;
    const std::size_t colon = item.find(':');
    TShimField f;
    f.Name = std::string(item.substr(0, colon));
    std::string_view code = item.substr(colon + 1);
    const bool list = !code.empty() && code[0] == '[';
    if (list) code.remove_prefix(1);
    const TShimKind kind = KindOfCode(code.empty() ? 's' : code[0]);
    if (code.size() > 2 && code[0] == 'r') f.TypeName = std::string(code.substr(2));
    if (list) {
      f.Kind = fkList;
      f.ItemKind = kind;
    } else {
      f.Kind = kind;
    }
    fields.push_back(std::move(f));
  }
  return fields;
}

struct TTables {
  std::map<std::string, TShimRecordType, std::less<>> Records;
  std::map<std::string, TShimOperation, std::less<>> Operations;
  std::map<std::string, TShimRecordType, std::less<>> Responses;
};

const TTables& Tables() {
  static const TTables tables = [] {
    TTables t;
    for (const auto& row : kRecords) {
      TShimRecordType type;
      type.Name = row.Name;
      if (*row.Base) type.Fields = t.Records.at(row.Base).Fields;
      for (auto& f : ParseFields(row.Fields)) type.Fields.push_back(std::move(f));
      t.Records.emplace(type.Name, std::move(type));
    }
    for (const auto& row : kOperations) {
      TShimOperation op;
      op.Name = row.Name;
      op.Service = row.Service;
      op.Params = ParseFields(row.Params);
      op.Result = row.Result;
      op.ResultType = row.ResultType;
      if (op.Service == osOrder) {
        TShimRecordType response;
        response.Name = op.Name + "Response";
        response.Wrapper = true;
        TShimField result;
        result.Name = op.Name + "Result";
        result.Kind = fkRecord;
        result.TypeName = op.ResultType;
        response.Fields.push_back(std::move(result));
        t.Responses.emplace(op.Name, std::move(response));
      }
      t.Operations.emplace(op.Name, std::move(op));
    }
    return t;
  }();
  return tables;
}

// Content of an element: its text and CDATA children joined.
std::string ElementText(const pugi::xml_node& node) {
  std::string text;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
  return text;
}

bool IsNil(const pugi::xml_node& node) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
    if (LocalName(a.name()) == "nil") {
      const std::string_view v = a.value();
      return v == "true" || v == "1";
    }
  return false;
}

pugi::xml_node ChildByLocalName(const pugi::xml_node& parent, std::string_view name) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && LocalName(c.name()) == name) return c;
  return pugi::xml_node();
}

std::string_view TrimXml(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

[[noreturn]] void Unreadable(const std::string& field, std::string_view text, const char* what) {
  std::string shown(text.substr(0, 40));
  if (text.size() > 40) shown += "...";
  throw EShimError("The broker's reply holds \"" + shown + "\" for " + field + ", which is not " + what + ".");
}

std::string ReadInteger(const std::string& field, std::string_view text, std::int64_t lo, std::int64_t hi) {
  text = TrimXml(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
    Unreadable(field, text, "a whole number in range");
  return std::to_string(v);
}

bool ParseXsdDouble(std::string_view text, double& out) {
  if (text == "INF" || text == "+INF") return out = std::numeric_limits<double>::infinity(), true;
  if (text == "-INF") return out = -std::numeric_limits<double>::infinity(), true;
  if (text == "NaN") return out = std::numeric_limits<double>::quiet_NaN(), true;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Digits, one point and an exponent only; no "inf", "nan" or hex forms.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && end == text.data() + text.size() && ec == std::errc();
}

bool IsDigits(std::string_view s, std::size_t n) {
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// [-]d+[.d*] or [-].d+
bool IsXsdDecimal(std::string_view s) {
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  bool digits = false, point = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') digits = true;
    else if (c == '.' && !point) point = true;
    else return false;
  }
  return digits;
}

// yyyy-mm-ddThh:mm:ss[.f+][Z|(+|-)hh:mm]
bool IsXsdDateTime(std::string_view s) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  if (!IsDigits(s, 4)) return false;
  std::size_t year = 4;
  while (year < s.size() && s[year] >= '0' && s[year] <= '9') ++year;
  s.remove_prefix(year);
  auto two = [&s](char before, int lo, int hi) {
    if (s.size() < 3 || s[0] != before || !IsDigits(s.substr(1), 2)) return false;
    const int v = (s[1] - '0') * 10 + (s[2] - '0');
    s.remove_prefix(3);
    return v >= lo && v <= hi;
  };
  if (!two('-', 1, 12) || !two('-', 1, 31) || !two('T', 0, 24) || !two(':', 0, 59) || !two(':', 0, 60)) return false;
  if (!s.empty() && s.front() == '.') {
    s.remove_prefix(1);
    if (s.empty() || s.front() < '0' || s.front() > '9') return false;
    while (!s.empty() && s.front() >= '0' && s.front() <= '9') s.remove_prefix(1);
  }
  if (s.empty() || s == "Z") return true;
  if (s.front() != '+' && s.front() != '-') return false;
  s.remove_prefix(1);
  if (!IsDigits(s, 2) || s.size() != 5 || s[2] != ':' || !IsDigits(s.substr(3), 2)) return false;
  return (s[0] - '0') * 10 + (s[1] - '0') <= 14 && (s[3] - '0') * 10 + (s[4] - '0') <= 59;
}

// A scalar of a reply, as the text the record document shows.
TShimValue ReadScalar(const TShimField& field, TShimKind kind, const pugi::xml_node& node) {
  TShimValue v;
  const bool present = node && !IsNil(node);
  const std::string raw = present ? ElementText(node) : std::string();
  switch (kind) {
    case fkText:
      v.Assigned = present;
      v.Text = raw;
      break;
    case fkInt16:
      v.Text = present ? ReadInteger(field.Name, raw, -32768, 32767) : "0";
      break;
    case fkInt32:
      v.Text = present ? ReadInteger(field.Name, raw, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max())
                       : "0";
      break;
    case fkInt64:
      v.Text = present ? ReadInteger(field.Name, raw, std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::max())
                       : "0";
      break;
    case fkDouble: {
      double d = 0;
      if (present && !ParseXsdDouble(TrimXml(raw), d)) Unreadable(field.Name, raw, "a number");
      v.Text = RecordDouble(d);
      break;
    }
    case fkBoolean: {
      const std::string_view t = TrimXml(raw);
      if (present && t != "true" && t != "false" && t != "1" && t != "0") Unreadable(field.Name, raw, "true or false");
      v.Text = present && (t == "true" || t == "1") ? "true" : "false";
      break;
    }
    case fkDecimal:
    case fkDateTime: {
      if (!present) break;
      const std::string_view t = TrimXml(raw);
      if (kind == fkDecimal && !IsXsdDecimal(t)) Unreadable(field.Name, raw, "a decimal number");
      if (kind == fkDateTime && !IsXsdDateTime(t)) Unreadable(field.Name, raw, "a date and time");
      v.Assigned = true;
      v.Text = std::string(t);
      break;
    }
    default:
      break;
  }
  return v;
}

using TPending = std::deque<std::pair<const TShimObject*, std::string>>;

void WriteValue(std::string& out, const std::string& name, TShimKind kind, TShimKind itemKind,
                const std::string& typeName, const TShimValue& v, TPending& pending, int& nextId) {
  switch (kind) {
    case fkText:
      if (!v.Assigned) return;
      break;
    case fkDecimal:
    case fkDateTime:
      if (!v.Assigned) {
        out += "<" + name + " xsi:nil=\"true\"/>";
        return;
      }
      break;
    case fkRecord:
      if (!v.Record) {
        out += "<" + name + " xsi:nil=\"true\"/>";
      } else {
        out += "<" + name + " href=\"#" + std::to_string(nextId++) + "\"/>";
        pending.emplace_back(v.Record.get(), name);
      }
      return;
    case fkList:
      if (!v.Assigned) return;
      out += "<" + name + ">";
      for (const auto& item : v.Items) {
        if (itemKind == fkRecord) WriteValue(out, typeName, fkRecord, fkText, typeName, item, pending, nextId);
        else WriteValue(out, itemKind == fkDouble ? "double" : "string", itemKind, fkText, {}, item, pending, nextId);
      }
      out += "</" + name + ">";
      return;
    default:
      break;
  }
  out += "<" + name + ">";
  AppendEscaped(out, v.Text);
  out += "</" + name + ">";
}

void WriteFields(std::string& out, const TShimObject& object, TPending& pending, int& nextId) {
  const auto& fields = object.Type->Fields;
  for (std::size_t i = 0; i < fields.size() && i < object.Values.size(); ++i)
    WriteValue(out, fields[i].Name, fields[i].Kind, fields[i].ItemKind, fields[i].TypeName, object.Values[i], pending,
               nextId);
}

}  // namespace

const TShimRecordType& RecordType(std::string_view name) {
  const auto& r = Tables().Records;
  const auto it = r.find(name);
  if (it == r.end()) throw EShimError("Unknown record type " + std::string(name));
  return it->second;
}

const TShimOperation& Operation(std::string_view name) {
  const auto& o = Tables().Operations;
  const auto it = o.find(name);
  if (it == o.end()) throw EShimError("Unknown operation " + std::string(name));
  return it->second;
}

const TShimRecordType& ResponseType(const TShimOperation& op) {
  const auto& r = Tables().Responses;
  const auto it = r.find(op.Name);
  if (it == r.end()) throw EShimError("No response record for " + op.Name);
  return it->second;
}

std::string_view LocalName(std::string_view qualified) {
  const std::size_t colon = qualified.rfind(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out.push_back(c);
    }
  }
}

std::string WireDouble(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string RecordDouble(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  return FloatToStr(value, TFormatSettings::Invariant());
}

std::unique_ptr<TShimObject> ReadRecord(const pugi::xml_node& element, const TShimRecordType& type) {
  auto object = std::make_unique<TShimObject>();
  object->Type = &type;
  object->Values.reserve(type.Fields.size());
  for (const auto& field : type.Fields) {
    const pugi::xml_node node = ChildByLocalName(element, field.Name);
    if (field.Kind == fkRecord) {
      TShimValue v;
      if (node && !IsNil(node)) v.Record = ReadRecord(node, RecordType(field.TypeName));
      object->Values.push_back(std::move(v));
    } else if (field.Kind == fkList) {
      TShimValue v;
      v.Assigned = node && !IsNil(node);
      if (v.Assigned)
        for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
          if (item.type() != pugi::node_element) continue;
          if (field.ItemKind == fkRecord) {
            TShimValue entry;
            if (!IsNil(item)) entry.Record = ReadRecord(item, RecordType(field.TypeName));
            v.Items.push_back(std::move(entry));
          } else {
            v.Items.push_back(ReadScalar(field, field.ItemKind, item));
          }
        }
      object->Values.push_back(std::move(v));
    } else {
      object->Values.push_back(ReadScalar(field, field.Kind, node));
    }
  }
  return object;
}

std::string RemotableToXML(const TShimObject& object, const std::string& serviceNamespace) {
  std::string out = "<MyRemotable xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:NS2=\"";
  AppendEscaped(out, serviceNamespace);
  out += "\"><NS1:Test xmlns:NS1=\"Test\" id=\"1\"";
  if (!object.Type->Wrapper) out += " xsi:type=\"NS2:" + object.Type->Name + "\"";
  out += ">";
  TPending pending;
  int nextId = 2;
  WriteFields(out, object, pending, nextId);
  out += "</NS1:Test>";
  // Nested records follow as siblings, numbered in the order they were referred to.
  for (int id = 2; !pending.empty(); ++id) {
    const auto [nested, name] = pending.front();
    pending.pop_front();
    out += "<NS2:" + name + " id=\"" + std::to_string(id) + "\"";
    if (!nested->Type->Wrapper) out += " xsi:type=\"NS2:" + nested->Type->Name + "\"";
    out += ">";
    WriteFields(out, *nested, pending, nextId);
    out += "</NS2:" + name + ">";
  }
  out += "</MyRemotable>";
  return out;
}

}  // namespace mivo::shim
