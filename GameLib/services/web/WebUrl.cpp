#include "GameLib/services/web/WebUrl.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdlib>

namespace zorva {

namespace {

// One part of the parse; false when the address has none.
bool part(CURLU* url, CURLUPart which, unsigned flags, std::string* out) {
  char* text = nullptr;
  bool found = curl_url_get(url, which, &text, flags) == CURLUE_OK && text;
  if (found) *out = text;
  curl_free(text);
  return found;
}

void lowerCase(std::string* text) {
  for (char& c : *text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

void WebUrl::Free::operator()(Curl_URL* url) const { curl_url_cleanup(url); }

bool WebUrl::parse(const std::string& url) {
  handle_.reset(curl_url());
  scheme_.clear();
  host_.clear();
  port_ = 0;
  userInfo_ = false;
  std::string port, ignored;
  if (!handle_ || curl_url_set(handle_.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
      !part(handle_.get(), CURLUPART_SCHEME, 0, &scheme_)) {
    handle_.reset();
    scheme_.clear();
    return false;
  }
  // A "file:" address has neither; the transfer refuses its scheme.
  part(handle_.get(), CURLUPART_HOST, 0, &host_);
  if (part(handle_.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT, &port)) port_ = std::atoi(port.c_str());
  lowerCase(&scheme_);
  lowerCase(&host_);
  // An empty "@" still names user info; so does "user:" or ":password".
  userInfo_ = part(handle_.get(), CURLUPART_USER, 0, &ignored) ||
              part(handle_.get(), CURLUPART_PASSWORD, 0, &ignored) ||
              part(handle_.get(), CURLUPART_OPTIONS, 0, &ignored);
  return true;
}

bool WebUrl::sameOrigin(const WebUrl& other) const {
  return handle_ && other.handle_ && !host_.empty() && scheme_ == other.scheme_ &&
         host_ == other.host_ && port_ == other.port_;
}

}  // namespace zorva
