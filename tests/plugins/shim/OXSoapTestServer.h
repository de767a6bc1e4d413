#pragma once
// A loopback stand-in for the options broker's account and order services:
// SOAP 1.1 over the HTTP test server (TLS with a self-signed certificate by
// default), dispatching on the request's body element. Every operation the
// shim calls has a plain answer; a test replaces one with its own result, a
// fault, a dropped connection, a slow or cut reply or a body without result.
// Each request is kept, read back into its operation and fields.
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/HttpTestServer.h"

namespace mivo::test {

struct TSoapTestRequest {
  std::string Path;
  std::string Action;       // the SOAPAction header without its quotes
  std::string ContentType;
  std::string Operation;    // local name of the body element
  std::string Namespace;    // its xmlns
  // The body element's children in order: local name and text.
  std::vector<std::pair<std::string, std::string>> Fields;
  // Children of list fields: the items' texts.
  std::map<std::string, std::vector<std::string>> Lists;
  std::string Body;  // as it came
  bool OverTls = false;

  std::vector<std::string> FieldNames() const;
  // The text of a field; "<absent>" when the request has none.
  std::string Field(const std::string& name) const;
};

class OXSoapTestServer {
public:
  explicit OXSoapTestServer(bool tls = true);

  std::string HostPort() const { return http_.HostPort(); }
  const std::string& CertificatePem() const { return http_.CertificatePem(); }

  // The answer of an operation: the result element's content (fields of a
  // record, items of a list, or text) inside "<op>Response"/"<op>Result".
  void Result(const std::string& operation, const std::string& resultXml);
  // The whole content of the reply's soap:Body.
  void Body(const std::string& operation, const std::string& bodyXml);
  void Fault(const std::string& operation, const std::string& text);
  // A reply as it goes on the wire (drops, delays, cuts, any body).
  void Raw(const std::string& operation, THttpTestReply reply);

  std::vector<TSoapTestRequest> Requests() const;
  std::size_t RequestCount() const { return http_.RequestCount(); }
  TSoapTestRequest Last() const;

  // The envelope around a body's content.
  static std::string Envelope(const std::string& bodyXml);

private:
  THttpTestReply Answer(const THttpTestRequest& request);

  mutable std::mutex lock_;
  std::map<std::string, THttpTestReply> replies_;
  HttpTestServer http_;
};

}  // namespace mivo::test
