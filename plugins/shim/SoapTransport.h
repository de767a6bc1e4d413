#pragma once
// The shim's road to the broker: where the two services are (read from the
// settings store on every call), and one SOAP 1.1 request over HTTPS with
// certificate checks and time-outs, its reply checked for a fault.
#include <pugixml.hpp>

#include <memory>
#include <string>

#include "plugins/shim/ShimMessages.h"
#include "settings/BrokerServiceAddress.h"

namespace mivo::shim {

// Keys of the settings store, below HKEY_CURRENT_USER.
inline constexpr const char* kDevelopmentKey = kBrokersDevelopmentKey;
inline constexpr const char* kShimKey = kBrokerShimKey;
inline constexpr char kDefaultServiceNamespace[] = "urn:mivo:brokers:oxservice";
inline constexpr long kDefaultConnectTimeoutSeconds = 20;
inline constexpr long kDefaultTimeoutSeconds = 60;
// A longer reply is refused rather than held in memory.
inline constexpr std::size_t kMaxReplyBytes = 16u << 20;

inline constexpr char kAccountServicePath[] = "/accountservice/account.asmx";
inline constexpr char kOrderServicePath[] = "/accountservice/order.asmx";

struct TShimEndpoint {
  std::string Url;  // always https
  std::string Namespace;
  long ConnectTimeoutSeconds = kDefaultConnectTimeoutSeconds;
  long TimeoutSeconds = kDefaultTimeoutSeconds;
  std::string CaFile;  // trusted beside the system's certificates; empty: the system's only
};

// Whether the key "Brokers\IsDevelopment" exists (only the key counts).
bool IsDevelopmentServer();
// The endpoint of a service on the server IsDevelopmentServer selects.
// Raises EShimError when that address is not configured or is not an https
// address of a host with an optional port.
TShimEndpoint ServiceEndpoint(TShimService service);

// The request envelope: the body element `bodyXml` (written by the caller,
// every text escaped) inside a SOAP 1.1 envelope.
std::string SoapEnvelope(const std::string& bodyXml);

struct TSoapReply {
  std::unique_ptr<pugi::xml_document> Document;
  pugi::xml_node Body;  // the envelope's Body element
};

// Posts the envelope with the operation's action and gives the reply's
// parsed document. A SOAP fault raises EShimError with its text; transport
// failures, time-outs, an HTTP error status, a reply that is not XML or is
// longer than kMaxReplyBytes raise EShimError with the reason.
TSoapReply SoapCall(const TShimEndpoint& endpoint, const std::string& operation, const std::string& envelope);

}  // namespace mivo::shim
