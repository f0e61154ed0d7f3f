#pragma once

#include "platform/modules/Module.h"

// The functions are called through the table, where curl's type-checking macros cannot reach.
#ifndef CURL_DISABLE_TYPECHECK
#define CURL_DISABLE_TYPECHECK
#endif
#include <curl/curl.h>

// libcurl: every HTTP transfer and the resolving of addresses (platform/net). Loaded by the
// first request or address resolved, so a start that shows a screen before it talks to a server
// does not wait for it (or for the many libraries it brings: TLS, HTTP/2, IDN, Kerberos, LDAP).
#define TSR_CURL_FUNCTIONS(X)                                                                      \
    X(curl_global_init) X(curl_easy_init) X(curl_easy_reset) X(curl_easy_cleanup)                   \
    X(curl_easy_setopt) X(curl_easy_getinfo) X(curl_easy_strerror) X(curl_free)                     \
    X(curl_slist_append) X(curl_slist_free_all) X(curl_mime_init) X(curl_mime_addpart)              \
    X(curl_mime_name) X(curl_mime_data) X(curl_mime_filename) X(curl_mime_type) X(curl_mime_free)   \
    X(curl_multi_init) X(curl_multi_setopt) X(curl_multi_cleanup) X(curl_multi_wakeup)              \
    X(curl_multi_add_handle) X(curl_multi_remove_handle) X(curl_multi_perform)                      \
    X(curl_multi_info_read) X(curl_multi_poll) X(curl_url) X(curl_url_set) X(curl_url_get)          \
    X(curl_url_cleanup)

namespace platform::modules {

struct CurlLibrary {
    TSR_MODULE_TABLE(TSR_CURL_FUNCTIONS)
};

inline Result<const CurlLibrary*> curlLibrary() { return table<CurlLibrary>("curl"); }

}  // namespace platform::modules
