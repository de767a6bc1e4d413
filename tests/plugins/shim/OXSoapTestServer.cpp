#include "tests/plugins/shim/OXSoapTestServer.h"

#include <pugixml.hpp>

#include <string_view>

namespace mivo::test {

namespace {

std::string_view Local(std::string_view name) {
  const auto colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node FirstElement(const pugi::xml_node& parent) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return c;
  return pugi::xml_node();
}

TSoapTestRequest Read(const THttpTestRequest& http) {
  TSoapTestRequest r;
  r.Path = http.Path;
  r.Body = http.Body;
  r.OverTls = http.OverTls;
  r.ContentType = http.Header("Content-Type");
  r.Action = http.Header("SOAPAction");
  if (r.Action.size() >= 2 && r.Action.front() == '"' && r.Action.back() == '"')
    r.Action = r.Action.substr(1, r.Action.size() - 2);
  pugi::xml_document doc;
  if (!doc.load_buffer(http.Body.data(), http.Body.size())) return r;
  pugi::xml_node body;
  for (pugi::xml_node c = FirstElement(doc).first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && Local(c.name()) == "Body") body = c;
  const pugi::xml_node op = FirstElement(body);
  if (!op) return r;
  r.Operation = std::string(Local(op.name()));
  r.Namespace = op.attribute("xmlns").value();
  for (pugi::xml_node f = op.first_child(); f; f = f.next_sibling()) {
    if (f.type() != pugi::node_element) continue;
    const std::string name(Local(f.name()));
    r.Fields.emplace_back(name, f.text().get());
    if (FirstElement(f)) {
      auto& items = r.Lists[name];
      for (pugi::xml_node i = f.first_child(); i; i = i.next_sibling())
        if (i.type() == pugi::node_element) items.push_back(i.text().get());
    }
  }
  return r;
}

THttpTestReply SoapReply(int status, const std::string& bodyXml) {
  THttpTestReply reply;
  reply.Status = status;
  reply.Headers.emplace_back("Content-Type", "text/xml; charset=utf-8");
  reply.Body = OXSoapTestServer::Envelope(bodyXml);
  return reply;
}

std::string Wrapped(const std::string& op, const std::string& resultXml) {
  return "<" + op + "Response xmlns=\"urn:mivo:brokers:oxservice\"><" + op + "Result>" + resultXml + "</" + op +
         "Result></" + op + "Response>";
}

}  // namespace

std::vector<std::string> TSoapTestRequest::FieldNames() const {
  std::vector<std::string> names;
  for (const auto& f : Fields) names.push_back(f.first);
  return names;
}

std::string TSoapTestRequest::Field(const std::string& name) const {
  for (const auto& f : Fields)
    if (f.first == name) return f.second;
  return "<absent>";
}

OXSoapTestServer::OXSoapTestServer(bool tls) : http_(tls) {
  const std::string order = "<lOrderID>123</lOrderID>";
  Result("GetOxSessionWithSource",
         "<SessionID>S-1</SessionID><AccountNum>A-77</AccountNum><AccountID>77</AccountID>"
         "<FirstName>Ann</FirstName><LastName>Lee</LastName>");
  Result("GetCustBalance", "<AccountID>77</AccountID><BuyingPower>1500.25</BuyingPower>");
  Result("GetCustPositions",
         "<CServPosition><Symbol>IBM</Symbol><Quantity>100</Quantity><InsertDate>2009-03-15T10:20:30.1234567-05:00"
         "</InsertDate></CServPosition>");
  Result("GetCustOrders", "<CServOrder><OrderID>1</OrderID><Symbol>IBM</Symbol></CServOrder>");
  Result("GetCustActivity", "<CServActivity><OrderID>1</OrderID><Symbol>IBM</Symbol></CServActivity>");
  Result("EndOxSession", "Logged off");
  Result("GetGenericQuote", "<Symbol>IBM</Symbol><LastSale>101.5</LastSale><Volume>2000</Volume>");
  Result("GetFuturesData", "<ErrorCode>0</ErrorCode><Symbol>/ESZ9</Symbol><TickSize>0.25</TickSize>");
  for (const char* op : {"CancelSingleOrder", "CancelComboOrder", "CancelReplaceSingleOrder", "CancelReplaceComboOrder",
                         "PlaceStockOrder", "PlaceOptionOrder", "PlaceSpreadOrder", "PlaceMultiLegOrder",
                         "PlaceFuturesOrder"})
    Result(op, order);
  auto answer = [this](const THttpTestRequest& r) { return Answer(r); };
  http_.Handle("/accountservice/account.asmx", answer);
  http_.Handle("/accountservice/order.asmx", answer);
}

std::string OXSoapTestServer::Envelope(const std::string& bodyXml) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>" +
         bodyXml + "</soap:Body></soap:Envelope>";
}

void OXSoapTestServer::Result(const std::string& operation, const std::string& resultXml) {
  Body(operation, Wrapped(operation, resultXml));
}

void OXSoapTestServer::Body(const std::string& operation, const std::string& bodyXml) {
  Raw(operation, SoapReply(200, bodyXml));
}

void OXSoapTestServer::Fault(const std::string& operation, const std::string& text) {
  Raw(operation, SoapReply(500, "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" + text +
                                    "</faultstring><detail/></soap:Fault>"));
}

void OXSoapTestServer::Raw(const std::string& operation, THttpTestReply reply) {
  std::lock_guard g(lock_);
  replies_[operation] = std::move(reply);
}

std::vector<TSoapTestRequest> OXSoapTestServer::Requests() const {
  std::vector<TSoapTestRequest> out;
  for (const auto& r : http_.Requests()) out.push_back(Read(r));
  return out;
}

TSoapTestRequest OXSoapTestServer::Last() const {
  const auto all = Requests();
  return all.empty() ? TSoapTestRequest() : all.back();
}

THttpTestReply OXSoapTestServer::Answer(const THttpTestRequest& request) {
  const TSoapTestRequest r = Read(request);
  std::lock_guard g(lock_);
  const auto it = replies_.find(r.Operation);
  if (it != replies_.end()) return it->second;
  return SoapReply(500, "<soap:Fault><faultcode>soap:Client</faultcode><faultstring>Unknown operation " +
                            r.Operation + "</faultstring></soap:Fault>");
}

}  // namespace mivo::test
