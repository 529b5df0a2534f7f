// Parser and printer of "http://" and "https://" addresses.
//
// Parsing is strict on purpose: callers decide on the host whether to trust a
// server, so the host always ends at "/", "?", "#" or ":", and an address that
// carries user-info ("name@host") or a backslash is refused. The fragment
// never reaches the server and is dropped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

namespace talk_base {

template <class CTYPE>
class Url {
  // The parsing below relies on memchr, strlen and narrow literals, which work on single bytes.
  static_assert(std::is_same<CTYPE, char>::value, "only narrow URLs are supported");

 public:
  typedef std::basic_string<CTYPE> string;

  static const uint16_t kHttpDefaultPort = 80;
  static const uint16_t kHttpsDefaultPort = 443;

  explicit Url(const string& url) { do_set_url(url.c_str(), url.size()); }
  // The scheme follows from the port: 443 gives https, and another port such as 8443 gives http
  // until set_secure changes it.
  Url(const string& path, const string& host, uint16_t port = kHttpDefaultPort)
      : host_(host), port_(port), secure_(port == kHttpsDefaultPort) {
    set_full_path(path);
  }

  bool valid() const { return !host_.empty(); }
  void clear() {
    host_.clear();
    port_ = kHttpDefaultPort;
    secure_ = false;
    path_.assign(1, '/');
    query_.clear();
  }

  void set_url(const string& val) { do_set_url(val.c_str(), val.size()); }
  string url() const {
    string val;
    do_get_url(&val);
    return val;
  }

  void set_address(const string& val) { do_set_address(val.c_str(), val.size()); }
  string address() const {
    string val;
    do_get_address(&val);
    return val;
  }

  void set_full_path(const string& val) { do_set_full_path(val.c_str(), val.size()); }
  string full_path() const {
    string val;
    do_get_full_path(&val);
    return val;
  }

  void set_host(const string& val) { host_ = val; }
  const string& host() const { return host_; }
  void set_port(uint16_t val) { port_ = val; }
  uint16_t port() const { return port_; }
  void set_secure(bool val) { secure_ = val; }
  bool secure() const { return secure_; }
  void set_path(const string& val) {
    if (val.empty()) {
      path_.assign(1, '/');
    } else {
      path_ = val;
    }
  }
  const string& path() const { return path_; }
  // A non-empty value must bring its own "?", because do_get_full_path joins path and query with
  // nothing in between.
  void set_query(const string& val) { query_ = val; }
  const string& query() const { return query_; }

  // The secure flag has to be set before do_set_address runs, since that function picks the
  // default port by it. Text with neither scheme resets the whole object through clear().
  void do_set_url(const CTYPE* val, size_t len) {
    if (startsWithNoCase(val, len, "http://")) {
      val += 7;
      len -= 7;
      secure_ = false;
    } else if (startsWithNoCase(val, len, "https://")) {
      val += 8;
      len -= 8;
      secure_ = true;
    } else {
      clear();
      return;
    }
    size_t address_len = 0;
    while (address_len < len && !endsAddress(val[address_len])) ++address_len;
    // User-info, and a backslash that some clients read as "/", are refused.
    if (std::memchr(val, '@', address_len) != nullptr ||
        std::memchr(val, '\\', address_len) != nullptr) {
      clear();
      return;
    }
    do_set_address(val, address_len);
    do_set_full_path(val + address_len, len - address_len);
  }

  // Without a colon the port comes from the current secure flag, so set_address("shop") on a
  // secure URL gives port 443.
  void do_set_address(const CTYPE* val, size_t len) {
    const CTYPE* colon = static_cast<const CTYPE*>(std::memchr(val, ':', len));
    if (colon) {
      host_.assign(val, colon - val);
      unsigned long port = 0;
      for (const CTYPE* p = colon + 1; p < val + len && *p >= '0' && *p <= '9'; ++p) {
        port = (port * 10 + static_cast<unsigned long>(*p - '0')) & 0xFFFFFFUL;
      }
      port_ = static_cast<uint16_t>(port & 0xFFFF);
    } else {
      host_.assign(val, len);
      port_ = secure_ ? kHttpsDefaultPort : kHttpDefaultPort;
    }
  }

  // The fragment is cut before the "?" is searched, so "/a#b?c" gives path "/a" and an empty
  // query. An empty path becomes "/", so "?x=1" alone still prints as "/?x=1".
  void do_set_full_path(const CTYPE* val, size_t len) {
    const CTYPE* hash = static_cast<const CTYPE*>(std::memchr(val, '#', len));
    if (hash) len = hash - val;
    const CTYPE* question = static_cast<const CTYPE*>(std::memchr(val, '?', len));
    size_t path_len = question ? static_cast<size_t>(question - val) : len;
    if (path_len == 0) {
      path_.assign(1, '/');
    } else {
      path_.assign(val, path_len);
    }
    if (question) {
      query_.assign(question, len - path_len);
    } else {
      query_.clear();
    }
  }

  void do_get_url(string* val) const {
    val->append(secure_ ? "https://" : "http://");
    do_get_address(val);
    do_get_full_path(val);
  }

  void do_get_address(string* val) const {
    val->append(host_);
    if (port_ != (secure_ ? kHttpsDefaultPort : kHttpDefaultPort)) {
      // The longest text, ":65535", needs 7 bytes with its NUL.
      char buffer[8];
      std::snprintf(buffer, sizeof(buffer), ":%hu", port_);
      val->append(buffer);
    }
  }

  void do_get_full_path(string* val) const {
    val->append(path_);
    val->append(query_);
  }

 private:
  // A colon is not listed because the port still belongs to the address; do_set_address splits it
  // off.
  static bool endsAddress(CTYPE c) { return c == '/' || c == '?' || c == '#'; }

  // Only the input is folded to lower case, so the prefix must be given in lower case. The length
  // test keeps the loop inside short input.
  static bool startsWithNoCase(const CTYPE* val, size_t len, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (len < n) return false;
    for (size_t i = 0; i < n; ++i) {
      CTYPE c = val[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<CTYPE>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  }

  string host_;
  string path_ = string(1, '/');
  string query_;
  uint16_t port_ = kHttpDefaultPort;
  bool secure_ = false;
};

}  // namespace talk_base
