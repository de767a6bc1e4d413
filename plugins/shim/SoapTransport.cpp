#include "plugins/shim/SoapTransport.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <pugixml.hpp>

#include <mutex>

// libcurl, loaded on the first call that goes out rather than with the shim,
// which the broker plug-in loads at every start to read its version.
#include "platform/CurlLibrary.h"
#include "platform/Registry.h"

namespace mivo::shim {

namespace {

std::string ReadText(platform::TRegistry& reg, const std::string& name) {
  try {
    return reg.ValueExists(name) ? reg.ReadString(name) : std::string();
  } catch (const std::exception&) {
    return std::string();
  }
}

// Seconds from a DWORD value; missing, wrong-typed or out-of-range values
// give the default, so a call is never left without a time-out.
long ReadSeconds(platform::TRegistry& reg, const std::string& name, long fallback) {
  try {
    if (!reg.ValueExists(name)) return fallback;
    const long v = reg.ReadInteger(name);
    return v > 0 && v <= 3600 ? v : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

struct TTransfer {
  std::string Body;
  bool TooLong = false;
  std::string CaFile;
  bool CaFileFailed = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<TTransfer*>(user);
  const std::size_t n = size * count;
  if (t->Body.size() + n > kMaxReplyBytes) {
    t->TooLong = true;
    return 0;
  }
  t->Body.append(data, n);
  return n;
}

// Adds the configured certificate file to the store curl has already
// filled with the system's certificates.
CURLcode OnSslContext(CURL*, void* sslContext, void* user) {
  auto* t = static_cast<TTransfer*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  if (!store || X509_STORE_load_file(store, t->CaFile.c_str()) != 1) {
    t->CaFileFailed = true;
    return CURLE_SSL_CACERT_BADFILE;
  }
  return CURLE_OK;
}

pugi::xml_node FirstElement(const pugi::xml_node& parent) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return c;
  return pugi::xml_node();
}

pugi::xml_node ChildNamed(const pugi::xml_node& parent, std::string_view name) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && LocalName(c.name()) == name) return c;
  return pugi::xml_node();
}

std::string FaultText(const pugi::xml_node& fault) {
  const pugi::xml_node text = ChildNamed(fault, "faultstring");
  std::string s = text ? text.child_value() : std::string();
  if (s.empty()) {
    // SOAP 1.2 puts it in Reason/Text.
    const pugi::xml_node reason = ChildNamed(ChildNamed(fault, "Reason"), "Text");
    s = reason ? reason.child_value() : std::string();
  }
  return s.empty() ? std::string("The broker's service reported a fault without a message.") : s;
}

}  // namespace

bool IsDevelopmentServer() { return IsBrokerDevelopmentServer(); }

TShimEndpoint ServiceEndpoint(TShimService service) {
  platform::TRegistry reg;
  TShimEndpoint e;
  std::string server;
  const std::string valueName = BrokerServiceValueName();
  if (reg.OpenKeyReadOnly(kShimKey)) {
    server = ReadText(reg, valueName);
    e.Namespace = ReadText(reg, "ServiceNamespace");
    e.CaFile = ReadText(reg, "CAFile");
    e.ConnectTimeoutSeconds = ReadSeconds(reg, "ConnectTimeout", kDefaultConnectTimeoutSeconds);
    e.TimeoutSeconds = ReadSeconds(reg, "Timeout", kDefaultTimeoutSeconds);
  }
  if (e.Namespace.empty()) e.Namespace = kDefaultServiceNamespace;
  const TBrokerServiceAddress address = ParseBrokerServiceAddress(server);
  if (!address.Error.empty()) throw EShimError(address.Error);
  if (address.HostPort.empty()) throw EShimError(kBrokerServiceNotConfigured);
  e.Url = "https://" + address.HostPort + (service == osAccount ? kAccountServicePath : kOrderServicePath);
  return e;
}

std::string SoapEnvelope(const std::string& bodyXml) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
         "<soap:Body>" +
         bodyXml + "</soap:Body></soap:Envelope>";
}

TSoapReply SoapCall(const TShimEndpoint& endpoint, const std::string& operation, const std::string& envelope) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (!curl) throw EShimError("Cannot start the HTTP client.");
  TTransfer t;
  t.CaFile = endpoint.CaFile;
  char error[CURL_ERROR_SIZE] = {0};
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Expect:");
  headers = curl_slist_append(headers, "Content-Type: text/xml; charset=utf-8");
  headers = curl_slist_append(headers, ("SOAPAction: \"" + endpoint.Namespace + "/" + operation + "\"").c_str());

  curl_easy_setopt(curl, CURLOPT_URL, endpoint.Url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!t.CaFile.empty()) {
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &t);
  }
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, endpoint.ConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, endpoint.TimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, envelope.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(envelope.size()));
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  if (t.TooLong)
    throw EShimError("The broker's reply is longer than " + std::to_string(kMaxReplyBytes >> 20) + " MB.");
  if (t.CaFileFailed) throw EShimError("The broker's certificate file " + t.CaFile + " cannot be read.");
  if (rc != CURLE_OK) throw EShimError(error[0] ? std::string(error) : std::string(curl_easy_strerror(rc)));

  auto doc = std::make_unique<pugi::xml_document>();
  const pugi::xml_parse_result parsed = doc->load_buffer(t.Body.data(), t.Body.size());
  const pugi::xml_node envelopeNode = parsed ? FirstElement(*doc) : pugi::xml_node();
  const pugi::xml_node body =
      envelopeNode && LocalName(envelopeNode.name()) == "Envelope" ? ChildNamed(envelopeNode, "Body") : pugi::xml_node();
  if (body) {
    const pugi::xml_node first = FirstElement(body);
    if (first && LocalName(first.name()) == "Fault") throw EShimError(FaultText(first));
  }
  if (status < 200 || status >= 300) throw EShimError("The broker's server answered HTTP " + std::to_string(status) + ".");
  if (!parsed) throw EShimError(std::string("The broker's reply is not readable XML: ") + parsed.description() + ".");
  if (!body) throw EShimError("The broker's reply is not a SOAP message.");
  return TSoapReply{std::move(doc), body};
}

}  // namespace mivo::shim
