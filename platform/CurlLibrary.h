// libcurl, loaded on the first request rather than with the program: it and
// its TLS, Kerberos, LDAP and SSH libraries are a few megabytes a start that
// never goes online would carry. Include this in place of <curl/curl.h>; the
// curl_* calls below then go through the loaded library. When it cannot be
// loaded, the calls fail as libcurl's own do (no handle, CURLE_FAILED_INIT).
#pragma once

#include <curl/curl.h>

extern "C" {
CURLcode mivo_curl_global_init(long flags);
CURL* mivo_curl_easy_init();
CURLcode mivo_curl_easy_setopt(CURL* curl, CURLoption option, ...);
CURLcode mivo_curl_easy_perform(CURL* curl);
void mivo_curl_easy_cleanup(CURL* curl);
void mivo_curl_easy_reset(CURL* curl);
CURLcode mivo_curl_easy_getinfo(CURL* curl, CURLINFO info, ...);
const char* mivo_curl_easy_strerror(CURLcode code);
curl_slist* mivo_curl_slist_append(curl_slist* list, const char* text);
void mivo_curl_slist_free_all(curl_slist* list);
}

#undef curl_easy_setopt
#undef curl_easy_getinfo
#define curl_global_init mivo_curl_global_init
#define curl_easy_init mivo_curl_easy_init
#define curl_easy_setopt mivo_curl_easy_setopt
#define curl_easy_perform mivo_curl_easy_perform
#define curl_easy_cleanup mivo_curl_easy_cleanup
#define curl_easy_reset mivo_curl_easy_reset
#define curl_easy_getinfo mivo_curl_easy_getinfo
#define curl_easy_strerror mivo_curl_easy_strerror
#define curl_slist_append mivo_curl_slist_append
#define curl_slist_free_all mivo_curl_slist_free_all
