#include "platform/CurlLibrary.h"

#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

namespace {

struct TCurl {
  bool Loaded = false;
  CURLcode (*GlobalInit)(long) = nullptr;
  CURL* (*EasyInit)() = nullptr;
  CURLcode (*EasySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*EasyPerform)(CURL*) = nullptr;
  void (*EasyCleanup)(CURL*) = nullptr;
  void (*EasyReset)(CURL*) = nullptr;
  CURLcode (*EasyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*EasyStrerror)(CURLcode) = nullptr;
  curl_slist* (*SlistAppend)(curl_slist*, const char*) = nullptr;
  void (*SlistFreeAll)(curl_slist*) = nullptr;
};

template <typename F>
bool Bind(void* library, const char* name, F& into) {
  into = reinterpret_cast<F>(::dlsym(library, name));
  return into != nullptr;
}

// Loaded once, on the first call; never unloaded (handles may outlive any user).
const TCurl& Curl() {
  static TCurl curl;
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    TCurl c;
    c.Loaded = Bind(library, "curl_global_init", c.GlobalInit) && Bind(library, "curl_easy_init", c.EasyInit) &&
               Bind(library, "curl_easy_setopt", c.EasySetopt) && Bind(library, "curl_easy_perform", c.EasyPerform) &&
               Bind(library, "curl_easy_cleanup", c.EasyCleanup) && Bind(library, "curl_easy_reset", c.EasyReset) &&
               Bind(library, "curl_easy_getinfo", c.EasyGetinfo) &&
               Bind(library, "curl_easy_strerror", c.EasyStrerror) &&
               Bind(library, "curl_slist_append", c.SlistAppend) &&
               Bind(library, "curl_slist_free_all", c.SlistFreeAll);
    if (c.Loaded) curl = c;
  });
  return curl;
}

}  // namespace

extern "C" {

CURLcode mivo_curl_global_init(long flags) {
  const TCurl& c = Curl();
  return c.Loaded ? c.GlobalInit(flags) : CURLE_FAILED_INIT;
}

CURL* mivo_curl_easy_init() {
  const TCurl& c = Curl();
  return c.Loaded ? c.EasyInit() : nullptr;
}

// The value is passed on with the type libcurl reads for the option's range.
CURLcode mivo_curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  const TCurl& c = Curl();
  if (!c.Loaded) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  CURLcode rc;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    rc = c.EasySetopt(curl, option, va_arg(args, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    rc = c.EasySetopt(curl, option, va_arg(args, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    using TAnyFunction = void (*)();
    rc = c.EasySetopt(curl, option, va_arg(args, TAnyFunction));
  } else if (option < CURLOPTTYPE_BLOB) {
    rc = c.EasySetopt(curl, option, va_arg(args, curl_off_t));
  } else {
    rc = c.EasySetopt(curl, option, va_arg(args, void*));
  }
  va_end(args);
  return rc;
}

CURLcode mivo_curl_easy_perform(CURL* curl) {
  const TCurl& c = Curl();
  return c.Loaded ? c.EasyPerform(curl) : CURLE_FAILED_INIT;
}

void mivo_curl_easy_cleanup(CURL* curl) {
  const TCurl& c = Curl();
  if (c.Loaded) c.EasyCleanup(curl);
}

void mivo_curl_easy_reset(CURL* curl) {
  const TCurl& c = Curl();
  if (c.Loaded) c.EasyReset(curl);
}

// Every piece of information is read through one pointer.
CURLcode mivo_curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  const TCurl& c = Curl();
  if (!c.Loaded) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  void* into = va_arg(args, void*);
  va_end(args);
  return c.EasyGetinfo(curl, info, into);
}

const char* mivo_curl_easy_strerror(CURLcode code) {
  const TCurl& c = Curl();
  return c.Loaded ? c.EasyStrerror(code) : "The network library (libcurl) could not be loaded.";
}

curl_slist* mivo_curl_slist_append(curl_slist* list, const char* text) {
  const TCurl& c = Curl();
  return c.Loaded ? c.SlistAppend(list, text) : nullptr;
}

void mivo_curl_slist_free_all(curl_slist* list) {
  const TCurl& c = Curl();
  if (c.Loaded) c.SlistFreeAll(list);
}

}  // extern "C"
