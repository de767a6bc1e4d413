#pragma once
// The options broker's requests: what the account hands to a Tolvane call,
// and the reading of the record documents Tolvane answers with.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "broking/BrokerObjects.h"

namespace mivo::pendral {

using namespace mivo::broking;

// The broker's texts and codes for the broking types.
class TOXATypeConverter {
public:
  static std::string OptionSymbol(const std::string& symbol);
  static std::string InstrumentSymbol(const TBrokerInstrument& instrument);
  static std::string BrokerActionCode(TBOrderAction action);
  static std::string BrokerDurationCode(TBOrderDuration duration);
  static std::string BrokerPriceTypeCode(TBOrderPrice price);
  static std::string BrokerStrategyCode(int strategy);
  static TBOrderAction ActionFromText(const std::string& text);
  static TBOrderDuration DurationFromText(const std::string& text);
  static TBOrderPrice PriceTypeFromText(const std::string& text);
  static std::uint8_t StatusFromText(const std::string& text);
  static TBInstrumentType InstrumentTypeFromSecurityType(int type);
};

// Conversions that raise EBrokerError on a text that is no number.
std::int32_t StrictInt(const std::string& text);
std::int64_t StrictCurrency(const std::string& text);  // ten-thousandths

class TOXALogonRequest : public TBrokerLoginRequest {
public:
  using TBrokerLoginRequest::TBrokerLoginRequest;
  void LoadFromXML(const std::string& text) override;
  std::string FAccountId, FAccountNumber, FFirstName, FLastName, FSessionId, FSource;
};

class TOXALogoutRequest : public TBrokerLogoutRequest {
public:
  using TBrokerLogoutRequest::TBrokerLogoutRequest;
  std::string FSessionId;
};

class TOXABalancesRequest : public TBrokerAccountBalancesRequest {
public:
  using TBrokerAccountBalancesRequest::TBrokerAccountBalancesRequest;
  void LoadFromXML(const std::string& text) override;
  std::string FSessionId;
};

class TOXAPositionsRequest : public TBrokerAccountPositionsRequest {
public:
  using TBrokerAccountPositionsRequest::TBrokerAccountPositionsRequest;
  void LoadFromXML(const std::string& text) override;
  std::string FSessionId;
};

class TOXAOrdersRequest : public TBrokerAccountOrdersRequest {
public:
  using TBrokerAccountOrdersRequest::TBrokerAccountOrdersRequest;
  void LoadFromXML(const std::string& text) override;
  std::vector<TBrokerOrder*> FCombinedOrders;  // not owned
  std::string FSessionId;
};

class TOXAPlaceOrderRequest : public TBrokerPlaceOrderRequest {
public:
  using TBrokerPlaceOrderRequest::TBrokerPlaceOrderRequest;
  void LoadFromXML(const std::string& text) override;
  std::string FSessionId;
};

// One activity entry as the broker reports it.
class TOXACServActivity : public TBrokerBase {
public:
  std::string AccntNum;
  std::int32_t AccountID = 0;
  std::int64_t Commission = 0;
  std::string CusipNumber, Exchange;
  std::int64_t ExecPrice = 0;
  TDateTime ExecutionDate = 0;
  std::string ExpMonth;
  std::int32_t ExpYear = 0;
  TDateTime InsertDate = 0;
  std::string InstrumentType, Message;
  std::int32_t optionmultiplier = 0;
  std::string OrderAction, OrderID;
  std::int32_t OrigOptionMultiplier = 0;
  std::int64_t Principal = 0;
  std::int32_t Quantity = 0;
  std::int64_t SecFee = 0, StrikePrice = 0;
  std::string Symbol, SymbolDescr;
  std::int64_t TotalCost = 0;
  std::int32_t TransactionType = 0;
  std::string TransactionTypeDescr;
  std::int32_t TransID = 0;
  // Stores an element's text; false for a name that is not one of the fields.
  bool SetField(const std::string& element, const std::string& text);
};

class TOXAActivitiesRequest : public TBrokerAccountActivityRequest {
public:
  using TBrokerAccountActivityRequest::TBrokerAccountActivityRequest;
  void LoadFromXML(const std::string& text) override;
  std::vector<std::unique_ptr<TOXACServActivity>> FActivityRecords;
  std::string FSessionId;
};

class TOXAQuoteRequest : public TBrokerQuoteRequest {
public:
  using TBrokerQuoteRequest::TBrokerQuoteRequest;
  void LoadFromXML(const std::string& text) override;
  void LoadFuturesDataFromXML(const std::string& text);
  void GetResultXML(std::string& text) const override;
  static std::string QuoteSecurityType(TBInstrumentType kind);
  TBOrderPriceSet FOrderPriceTypes = 0;
  std::string FSessionId;
};

class TOXACancelOrderRequest : public TBrokerAccountCancelOrderRequest {
public:
  using TBrokerAccountCancelOrderRequest::TBrokerAccountCancelOrderRequest;
  void LoadFromXML(const std::string& text) override;
  std::int32_t FComboId = 0, FOrderId = 0;
  std::string FSessionId;
};

class TOXAModifyOrderRequest : public TBrokerAccountModifyOrderRequest {
public:
  using TBrokerAccountModifyOrderRequest::TBrokerAccountModifyOrderRequest;
  void LoadFromXML(const std::string& text) override;
  std::int32_t FComboId = 0, FOrderId = 0;
  std::string FSessionId;
};

}  // namespace mivo::pendral
