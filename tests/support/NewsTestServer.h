#pragma once
// A loopback data-on-demand server for the news, articles and calendar
// verbs ("news", "newsbody", "NewsFilters", "ArticlesStaticData",
// "Articles", "ArticleContent", "calendarentries"). Each verb answers with
// what is set for it: an "ErrorCode" header (0 unless set), the XML packed
// with zlib, or a given raw body; with "ErrorMessage" and "Unexpected Error"
// headers when set. Every request is recorded with its method, path, query
// and form lines.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/HttpTestServer.h"

namespace mivo::test {

struct TNewsReply {
  int ErrorCode = 0;
  std::string Xml{};             // packed with zlib when sent
  std::string ErrorMessage{};    // the "ErrorMessage" header when not empty
  std::string UnexpectedError{}; // the "Unexpected Error" header when not empty
  bool Raw = false;              // send Xml as it is
  int CutBodyAt = -1;            // cut the body after that many bytes
  int DelayMs = 0;

  static TNewsReply Of(std::string xml) {
    TNewsReply r;
    r.Xml = std::move(xml);
    return r;
  }
};

struct TNewsRequest {
  std::string Method, Verb, Query;
  std::vector<std::string> Lines;  // the form lines of a post
  // The value of a query parameter or form line ("" when absent).
  std::string Value(const std::string& name) const;
  bool Has(const std::string& name) const;
};

class NewsTestServer {
public:
  NewsTestServer();
  void Set(const std::string& verb, TNewsReply reply);
  void SetXml(const std::string& verb, const std::string& xml) { Set(verb, TNewsReply::Of(xml)); }
  // A reply chosen by the request (runs on the server's thread).
  void SetHandler(const std::string& verb, std::function<TNewsReply(const TNewsRequest&)> handler);
  std::vector<TNewsRequest> Requests(const std::string& verb) const;
  std::string HostPort() const { return http.HostPort(); }
  static std::string Pack(const std::string& text);

private:
  THttpTestReply Answer(const THttpTestRequest& r);
  mutable std::mutex lock_;
  std::map<std::string, TNewsReply> replies_;
  std::map<std::string, std::function<TNewsReply(const TNewsRequest&)>> handlers_;
  std::vector<TNewsRequest> requests_;

public:
  HttpTestServer http{true};  // last: its connections end before the replies go
};

}  // namespace mivo::test
