// A stand-in for the outside CMC shims, libOmbrel.so and (FAKE_FENWRAY)
// libFenwray.so, with their exports and signatures. Each call answers the
// canned XML of "<export>.xml" in the folder FAKE_CMC_FIXTURES names, or
// False with the text of "<export>.false"; with neither it answers False and
// no text. Every call is appended with its arguments to the file
// FAKE_CMC_RECORD names, one line each, fields joined by '|'.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "plugins/broker/ShimExports.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string Field(const char* s) { return s ? s : "(null)"; }
std::string Field(double d) {
  char b[64];
  std::snprintf(b, sizeof b, "%.6f", d);
  return b;
}
std::string Field(std::int32_t v) { return std::to_string(v); }
std::string Field(std::int64_t v) { return std::to_string(v); }

void Record(const std::string& line) {
  const char* file = std::getenv("FAKE_CMC_RECORD");
  if (!file) return;
  if (FILE* f = std::fopen(file, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

template <class... A> std::string Line(const char* name, A... args) {
  std::string line = name;
  ((line += "|" + Field(args)), ...);
  return line;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

char* Copy(const std::string& text) {
  char* p = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(p, text.data(), text.size() + 1);
  return p;
}

TWSBool Answer(const std::string& line, const char* name, char** reply, std::int32_t* length) {
  Record(line);
  const char* folder = std::getenv("FAKE_CMC_FIXTURES");
  const std::string base = std::string(folder ? folder : ".") + "/" + name;
  std::string text;
  if (ReadFile(base + ".xml", text)) {
    *reply = Copy(text);
    *length = static_cast<std::int32_t>(text.size());
    return 1;
  }
  if (ReadFile(base + ".false", text) && !text.empty()) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    *reply = Copy(text);
    *length = static_cast<std::int32_t>(text.size());
  }
  return 0;
}

}  // namespace

EXPORT TWSBool WSFreeMemory(char** reply, std::int32_t) {
  Record("WSFreeMemory");
  if (reply) {
    std::free(*reply);
    *reply = nullptr;
  }
  return 1;
}
EXPORT std::int32_t WSVersion() { return 7; }
EXPORT TWSBool WSProductionBuild() { return std::getenv("FAKE_CMC_PRODUCTION") ? 1 : 0; }

#ifndef FAKE_FENWRAY
EXPORT TWSBool CMCWSLogon(const char* u, const char* p, char** r, std::int32_t* l) {
  return Answer(Line("CMCWSLogon", u, p), "CMCWSLogon", r, l);
}
EXPORT void CMCWSLogoff() { Record("CMCWSLogoff"); }
EXPORT TWSBool CMCWSGetTradingAccounts(char** r, std::int32_t* l) {
  return Answer(Line("CMCWSGetTradingAccounts"), "CMCWSGetTradingAccounts", r, l);
}
EXPORT TWSBool CMCWSGetTradingAccount(std::int32_t c, const char* a, std::int32_t f, std::int32_t h, char** r,
                                      std::int32_t* l) {
  return Answer(Line("CMCWSGetTradingAccount", c, a, f, h), f ? "CMCWSGetTradingAccount.funds" : "CMCWSGetTradingAccount.holdings", r, l);
}
EXPORT TWSBool CMCWSGetActivities(const char* a, double from, double to, char** r, std::int32_t* l) {
  return Answer(Line("CMCWSGetActivities", a, from, to), "CMCWSGetActivities", r, l);
}
EXPORT TWSBool CMCWSBuyOrder(const char* a, const char* s, const char* t, std::int64_t p, std::int32_t q,
                             std::int32_t d, double e, const char* n, char** r, std::int32_t* l) {
  return Answer(Line("CMCWSBuyOrder", a, s, t, p, q, d, e, n), "CMCWSBuyOrder", r, l);
}
EXPORT TWSBool CMCWSSellOrder(const char* a, const char* s, const char* t, std::int64_t p, std::int32_t q,
                              std::int32_t d, double e, const char* n, char** r, std::int32_t* l) {
  return Answer(Line("CMCWSSellOrder", a, s, t, p, q, d, e, n), "CMCWSSellOrder", r, l);
}
EXPORT TWSBool CMCWSAmendOrder(const char* a, const char* s, const char* t, std::int64_t op, std::int32_t oq,
                               std::int64_t np, std::int32_t nq, std::int32_t m, double e, const char* tag,
                               const char* n, char** r, std::int32_t* l) {
  return Answer(Line("CMCWSAmendOrder", a, s, t, op, oq, np, nq, m, e, tag, n), "CMCWSAmendOrder", r, l);
}
#ifndef FAKE_LACK_CANCEL
EXPORT TWSBool CMCWSCancelOrder(const char* a, const char* t, const char* tag, const char* n, char** r,
                                std::int32_t* l) {
  return Answer(Line("CMCWSCancelOrder", a, t, tag, n), "CMCWSCancelOrder", r, l);
}
#endif
EXPORT TWSBool CMCWSGetMarketInformation(const char* s, std::int32_t d, char** r, std::int32_t* l) {
  return Answer(Line("CMCWSGetMarketInformation", s, d), "CMCWSGetMarketInformation", r, l);
}
#else
EXPORT TWSBool CFDWSLogon(const char* u, const char* p, char** r, std::int32_t* l) {
  return Answer(Line("CFDWSLogon", u, p), "CFDWSLogon", r, l);
}
EXPORT void CFDWSLogoff() { Record("CFDWSLogoff"); }
EXPORT TWSBool CFDWSGetCfdPositionDetails(const char* a, char** r, std::int32_t* l) {
  return Answer(Line("CFDWSGetCfdPositionDetails", a), "CFDWSGetCfdPositionDetails", r, l);
}
EXPORT TWSBool CFDWSGetCfdOrderHistory(const char* a, double from, double to, std::int32_t f, char** r,
                                       std::int32_t* l) {
  return Answer(Line("CFDWSGetCfdOrderHistory", a, from, to, f), "CFDWSGetCfdOrderHistory", r, l);
}
EXPORT TWSBool CMCWSGetActivitiesForSymbol(const char* a, double from, double to, const char* s, const char* k,
                                           char** r, std::int32_t* l) {
  return Answer(Line("CMCWSGetActivitiesForSymbol", a, from, to, s, k), "CMCWSGetActivitiesForSymbol", r, l);
}
EXPORT TWSBool CFDWSGetCfd(const char* s, const char* a, std::int32_t i1, std::int32_t i2, std::int32_t i3,
                           std::int32_t i4, std::int32_t i5, std::int32_t i6, char** r, std::int32_t* l) {
  return Answer(Line("CFDWSGetCfd", s, a, i1, i2, i3, i4, i5, i6), "CFDWSGetCfd", r, l);
}
EXPORT TWSBool CFDWSPlaceCfdOrder(const char* a, const char* s, std::int64_t q, std::int64_t p, std::int32_t sell,
                                  std::int32_t type, std::int64_t stop, std::int32_t v, const char* ref, char** r,
                                  std::int32_t* l) {
  return Answer(Line("CFDWSPlaceCfdOrder", a, s, q, p, sell, type, stop, v, ref), "CFDWSPlaceCfdOrder", r, l);
}
EXPORT TWSBool CFDWSCancelCfdOrder(const char* a, const char* awc, const char* id, const char* s, std::int32_t sell,
                                   char** r, std::int32_t* l) {
  return Answer(Line("CFDWSCancelCfdOrder", a, awc, id, s, sell), "CFDWSCancelCfdOrder", r, l);
}
#endif
