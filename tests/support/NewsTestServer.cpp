#include "tests/support/NewsTestServer.h"

#include <zlib.h>

#include <sstream>

namespace mivo::test {

namespace {
const std::string kScript = "/scripts/MivoDODWebSrvP.dll/";
}

std::string TNewsRequest::Value(const std::string& name) const {
  for (const auto& l : Lines)
    if (l.rfind(name + "=", 0) == 0) return l.substr(name.size() + 1);
  std::stringstream q(Query);
  std::string part;
  while (std::getline(q, part, '&'))
    if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
  return std::string();
}

bool TNewsRequest::Has(const std::string& name) const {
  for (const auto& l : Lines)
    if (l.rfind(name + "=", 0) == 0) return true;
  return ("&" + Query).find("&" + name + "=") != std::string::npos;
}

// The services receive the login: over https, their certificate trusted.
NewsTestServer::NewsTestServer() {
  http.SetDefault([this](const THttpTestRequest& r) { return Answer(r); });
  http.Trust();
}

std::string NewsTestServer::Pack(const std::string& text) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
           static_cast<uLong>(text.size()));
  out.resize(size);
  return out;
}

void NewsTestServer::Set(const std::string& verb, TNewsReply reply) {
  std::lock_guard lock(lock_);
  replies_[verb] = std::move(reply);
}

void NewsTestServer::SetHandler(const std::string& verb, std::function<TNewsReply(const TNewsRequest&)> handler) {
  std::lock_guard lock(lock_);
  handlers_[verb] = std::move(handler);
}

std::vector<TNewsRequest> NewsTestServer::Requests(const std::string& verb) const {
  std::lock_guard lock(lock_);
  std::vector<TNewsRequest> out;
  for (const auto& r : requests_)
    if (r.Verb == verb) out.push_back(r);
  return out;
}

THttpTestReply NewsTestServer::Answer(const THttpTestRequest& r) {
  THttpTestReply a;
  if (r.Path.rfind(kScript, 0) != 0) {
    a.Status = 404;
    return a;
  }
  TNewsRequest seen;
  seen.Method = r.Method;
  seen.Verb = r.Path.substr(kScript.size());
  const auto q = r.Target.find('?');
  if (q != std::string::npos) seen.Query = r.Target.substr(q + 1);
  if (r.Method == "POST") {
    std::stringstream body(r.Body);
    std::string line;
    while (std::getline(body, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) seen.Lines.push_back(line);
    }
  }
  std::lock_guard lock(lock_);
  requests_.push_back(seen);
  const TNewsReply reply = handlers_.count(seen.Verb)  ? handlers_[seen.Verb](seen)
                           : replies_.count(seen.Verb) ? replies_[seen.Verb]
                                                       : TNewsReply();
  a.Headers.push_back({"ErrorCode", std::to_string(reply.ErrorCode)});
  if (!reply.ErrorMessage.empty()) a.Headers.push_back({"ErrorMessage", reply.ErrorMessage});
  if (!reply.UnexpectedError.empty()) a.Headers.push_back({"Unexpected Error", reply.UnexpectedError});
  if (reply.Raw) a.Body = reply.Xml;
  else if (!reply.Xml.empty()) a.Body = Pack(reply.Xml);
  a.CutBodyAt = reply.CutBodyAt;
  a.DelayMs = reply.DelayMs;
  return a;
}

}  // namespace mivo::test
