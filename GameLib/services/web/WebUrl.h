// A web address as libcurl's own URL parser reads it. Every decision about an
// address (the script whitelist, same-server redirects) is taken on this
// reading, and the transfer is handed the very same parse (CURLOPT_CURLU), so
// what was checked is what is fetched: there is one parser, not two.
#pragma once

#include <memory>
#include <string>

struct Curl_URL;  // libcurl's CURLU

namespace zorva {

class WebUrl {
 public:
  // False when `url` is no absolute address libcurl can read.
  bool parse(const std::string& url);

  const std::string& scheme() const { return scheme_; }  // lower case
  const std::string& host() const { return host_; }  // lower case; IPv4 dotted; may be empty
  int port() const { return port_; }  // the scheme's default when none is given; 0 for none
  bool hasUserInfo() const { return userInfo_; }
  // Same scheme, host and port.
  bool sameOrigin(const WebUrl& other) const;

  // The parse, for CURLOPT_CURLU; owned here and valid while this lives.
  Curl_URL* handle() const { return handle_.get(); }

 private:
  struct Free {
    void operator()(Curl_URL* url) const;
  };
  std::unique_ptr<Curl_URL, Free> handle_;
  std::string scheme_;
  std::string host_;
  int port_ = 0;
  bool userInfo_ = false;
};

}  // namespace zorva
