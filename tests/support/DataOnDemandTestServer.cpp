#include "tests/support/DataOnDemandTestServer.h"

#include <zlib.h>

#include "plugins/dataprovider/MivoDataProcess.h"

namespace mivo::test {

namespace {
const std::string kScript = std::string("/") + orvalis::kScriptPath;
}

DataOnDemandTestServer::DataOnDemandTestServer(bool tls) : handshake_(orvalis::kInvalidRequestText), http(tls) {
  http.SetDefault([this](const THttpTestRequest& r) { return Answer(r); });
}

DataOnDemandTestServer::~DataOnDemandTestServer() = default;

void DataOnDemandTestServer::Trust() { http.Trust(); }


std::string DataOnDemandTestServer::Pack(const std::string& text) {
  uLongf size = compressBound(text.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
  out.resize(size);
  return out;
}

void DataOnDemandTestServer::Reply(const std::string& verb, const std::string& xml) {
  std::lock_guard lock(lock_);
  replies_[verb] = xml;
}

void DataOnDemandTestServer::Fault(const std::string& verb, TDodFault fault, int stallMs) {
  std::lock_guard lock(lock_);
  faults_[verb] = {fault, stallMs};
}

void DataOnDemandTestServer::SetHandshake(const std::string& text) {
  std::lock_guard lock(lock_);
  handshake_ = text;
}

std::vector<std::string> DataOnDemandTestServer::Queries(const std::string& verb) const {
  std::vector<std::string> out;
  const std::string prefix = kScript + "/" + verb;
  for (const auto& r : http.Requests())
    if (r.Path == prefix) out.push_back(r.Target.substr(kScript.size() + 1));
  return out;
}

THttpTestReply DataOnDemandTestServer::Answer(const THttpTestRequest& r) {
  THttpTestReply a;
  std::lock_guard lock(lock_);
  if (r.Path == kScript) {
    a.Body = handshake_;
    return a;
  }
  if (r.Path.rfind(kScript + "/", 0) != 0) {
    a.Status = 404;
    return a;
  }
  const std::string verb = r.Path.substr(kScript.size() + 1);
  const auto fault = faults_.count(verb) ? faults_[verb] : std::make_pair(TDodFault::None, 0);
  const std::string xml = replies_.count(verb) ? replies_[verb] : std::string();
  a.Headers.push_back({"ErrorCode", "0"});
  switch (fault.first) {
    case TDodFault::ErrorCode:
      a.Headers = {{"ErrorCode", "17"}, {"ErrorMessage", "Account suspended"}};
      break;
    case TDodFault::NotZlib: a.Body = "this is not zlib " + xml; break;
    case TDodFault::Truncated: {
      a.Body = Pack(xml);
      a.Body.resize(a.Body.size() / 2);
      break;
    }
    case TDodFault::Empty: break;
    case TDodFault::Stall:
      a.DelayMs = fault.second;
      a.Body = Pack(xml);
      break;
    case TDodFault::Drop: a.Drop = true; break;
    case TDodFault::None: a.Body = xml.empty() ? std::string() : Pack(xml); break;
  }
  return a;
}

}  // namespace mivo::test
