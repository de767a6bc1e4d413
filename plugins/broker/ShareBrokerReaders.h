#pragma once
// The requests of the two CMC plug-ins and the readers of their shims'
// XML answers. Quillon's and Sarvik's requests share one shape; the fields
// that only one of them sends are simply left empty by the other.
#include <cstdint>
#include <functional>
#include <string>

#include "broking/BrokerObjects.h"

namespace mivo::broking {

// Strict conversions: an empty or unreadable text raises EBrokerError.
std::int32_t StrictInt(const std::string& text);
std::int64_t StrictCurrency(const std::string& text);  // ten-thousandths
double StrictFloat(const std::string& text);

// Each trims and upper-cases first.
std::uint8_t StringToCMCLogonStatus(const std::string& text);  // 0 none, 1 not logged on, 2 logged on
TBOrderAction StringToOrderAction(const std::string& text);
TBOrderDuration StringToOrderDuration(const std::string& text);
std::uint8_t StringToOrderStatus(const std::string& text);
// Sarvik's order history.
TBOrderPrice StringToCfdOrderPrice(const std::string& text);
std::uint8_t StringToCfdOrderStatus(const std::string& text);

// One forward pass over an answer: start tags by qualified name, end tags
// with the element's own normalised text. No namespace processing, so
// prefixes stay part of the name.
void ReadAnswer(const std::string& xml, const std::function<void(const std::string&)>& start,
                const std::function<void(const std::string& name, const std::string& text)>& end);
// Substring test on the whole name, ignoring case (":Funds" in "NS1:Funds").
bool NameContains(const std::string& name, const char* part);

class TCMCLogonRequest : public TBrokerLoginRequest {
public:
  using TBrokerLoginRequest::TBrokerLoginRequest;
  void LoadFromXML(const std::string& xml) override;      // Quillon's answer
  void LoadCfdFromXML(const std::string& xml);            // Sarvik's answer
  std::int32_t ClientId = 0;
  std::string ClientIdText, AccountId, SystemId;
};

class TCMCBalancesRequest : public TBrokerAccountBalancesRequest {
public:
  using TBrokerAccountBalancesRequest::TBrokerAccountBalancesRequest;
  void LoadFromXML(const std::string& xml) override;  // funds
  void LoadCfdFromXML(const std::string& xml);        // position details
  std::string AccountNumber;
  std::int32_t ClientId = 0;
};

class TCMCPositionsRequest : public TBrokerAccountPositionsRequest {
public:
  using TBrokerAccountPositionsRequest::TBrokerAccountPositionsRequest;
  void LoadFromXML(const std::string& xml) override;  // holdings
  void LoadCfdFromXML(const std::string& xml);        // CFD positions
  std::string AccountNumber;
  std::int32_t ClientId = 0;
};

class TCMCOrdersRequest : public TBrokerAccountOrdersRequest {
public:
  using TBrokerAccountOrdersRequest::TBrokerAccountOrdersRequest;
  void LoadFromXML(const std::string& xml) override;  // activity answer as orders
  void LoadCfdFromXML(const std::string& xml);        // order history
  std::string AccountNumber;
};

class TCMCActivitiesRequest : public TBrokerAccountActivityRequest {
public:
  using TBrokerAccountActivityRequest::TBrokerAccountActivityRequest;
  void LoadFromXML(const std::string& xml) override;
  std::string AccountNumber;
};

class TCMCQuoteRequest : public TBrokerQuoteRequest {
public:
  using TBrokerQuoteRequest::TBrokerQuoteRequest;
  void LoadFromXML(const std::string& xml) override;
  void LoadCfdFromXML(const std::string& xml);
  std::string AccountId;
};

// The order answer of placing, amending and cancelling. An answer without
// "Success" is not taken as accepted.
void ReadOrderAnswer(const std::string& xml, TBrokerAsyncState& request, std::string& receiptId, std::string& tagId);

class TCMCPlaceOrderRequest : public TBrokerPlaceOrderRequest {
public:
  using TBrokerPlaceOrderRequest::TBrokerPlaceOrderRequest;
  void LoadFromXML(const std::string& xml) override { ReadOrderAnswer(xml, *this, FReceiptId, TagId); }
  void LoadCfdFromXML(const std::string& xml);
  void GetResultXML(std::string& text) const override {
    TBrokerPlaceOrderRequest::GetResultXML(text);
    text += "<TagId>" + TagId + "</TagId>";
  }
  std::string AccountNumber, TradingPassword, Note, TagId;
};

class TCMCCancelOrderRequest : public TBrokerAccountCancelOrderRequest {
public:
  using TBrokerAccountCancelOrderRequest::TBrokerAccountCancelOrderRequest;
  void LoadFromXML(const std::string& xml) override { ReadOrderAnswer(xml, *this, FReceiptId, TagId); }
  void LoadCfdFromXML(const std::string& xml);
  std::string AccountNumber, TagId, Note, OrderTag, TradingPassword;
  std::string OrderId, AwcOrderId, SymbolText;  // Sarvik's
  bool IsSell = false;
};

class TCMCModifyOrderRequest : public TBrokerAccountModifyOrderRequest {
public:
  using TBrokerAccountModifyOrderRequest::TBrokerAccountModifyOrderRequest;
  void LoadFromXML(const std::string& xml) override { ReadOrderAnswer(xml, *this, FReceiptId, TagId); }
  void GetResultXML(std::string& text) const override {
    TBrokerAccountModifyOrderRequest::GetResultXML(text);
    text += "<TagId>" + TagId + "</TagId>";
  }
  std::string AccountNumber, Symbol, Note;
  TDateTime NewExpiryDate = Now();
  TBOrderDuration NewDuration = bdNone;
  std::string TagId;
  std::int64_t OldPrice = 0;
  std::int32_t OldQuantity = 0;
  std::int64_t NewPrice = 0;
  std::int32_t NewQuantity = 0;
  std::string OrderTag, TradingPassword;
};

}  // namespace mivo::broking
