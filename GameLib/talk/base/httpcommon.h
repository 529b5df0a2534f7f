// The vocabulary of the HTTP stack: versions, verbs, header names, errors,
// the message records with their first line, header attribute lists and the
// date reader. Header names are always taken from the HttpHeader table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/talk/base/stream.h"

namespace talk_base {

// Names of an enumeration, indexed by value.
template <class E>
struct Enum {
  static const char** Names;
  static size_t Size;
};

bool find_string(size_t& index, const std::string& text, const char* const* table, size_t count);

enum HttpVersion { HTTP_VERSION_1_0, HTTP_VERSION_1_1, HTTP_VERSION_UNKNOWN, HTTP_VERSION_LAST = HTTP_VERSION_UNKNOWN };

enum HttpVerb {
  HTTP_VERB_GET,
  HTTP_VERB_POST,
  HTTP_VERB_PUT,
  HTTP_VERB_DELETE,
  HTTP_VERB_CONNECT,
  HTTP_VERB_HEAD,
  HTTP_VERB_LAST = HTTP_VERB_HEAD
};

enum HttpHeader {
  HH_AGE,
  HH_CACHE_CONTROL,
  HH_CONNECTION,
  HH_CONTENT_DISPOSITION,
  HH_CONTENT_LENGTH,
  HH_CONTENT_RANGE,
  HH_CONTENT_TYPE,
  HH_COOKIE,
  HH_DATE,
  HH_ETAG,
  HH_EXPIRES,
  HH_HOST,
  HH_IF_MODIFIED_SINCE,
  HH_IF_NONE_MATCH,
  HH_KEEP_ALIVE,
  HH_LAST_MODIFIED,
  HH_LOCATION,
  HH_PROXY_AUTHENTICATE,
  HH_PROXY_AUTHORIZATION,
  HH_PROXY_CONNECTION,
  HH_RANGE,
  HH_SET_COOKIE,
  HH_TE,
  HH_TRAILERS,
  HH_TRANSFER_ENCODING,
  HH_UPGRADE,
  HH_USER_AGENT,
  HH_WWW_AUTHENTICATE,
  HH_LAST = HH_WWW_AUTHENTICATE
};

enum HttpError {
  HTTP_ERROR_NONE,
  HTTP_ERROR_PROTOCOL,
  HTTP_ERROR_DISCONNECTED,
  HTTP_ERROR_OVERFLOW,
  HTTP_ERROR_CONNECT_FAILED,
  HTTP_ERROR_SOCKET,
  HTTP_ERROR_SHUTDOWN,
  HTTP_ERROR_CANCELLED,
  HTTP_ERROR_AUTH,
  HTTP_ERROR_CERT_EXPIRED,
  HTTP_ERROR_STREAM,
  HTTP_ERROR_CACHE,
  HTTP_ERROR_DEFAULT
};

enum HttpMode { HTTP_MODE_NONE, HTTP_MODE_CONNECT, HTTP_MODE_RECEIVE, HTTP_MODE_SEND };

const char* ToString(HttpVersion version);
const char* ToString(HttpVerb verb);
const char* ToString(HttpHeader header);
bool FromString(HttpVersion& version, const std::string& text);
bool FromString(HttpVerb& verb, const std::string& text);
bool FromString(HttpHeader& header, const std::string& text);

bool HttpCodeHasBody(uint32_t code);
bool HttpCodeIsCacheable(uint32_t code);
bool HttpHeaderIsEndToEnd(HttpHeader header);
bool HttpHeaderIsCollapsible(HttpHeader header);

struct HttpData;
bool HttpShouldKeepAlive(const HttpData& data);

// host alone on the scheme's default port, else host:port.
std::string HttpAddress(const SocketAddress& address, bool secure);
std::string GetHostName();

typedef std::vector<std::pair<std::string, std::string>> HttpAttributeList;
void HttpParseAttributes(const char* data, size_t length, HttpAttributeList& list);
void HttpComposeAttributes(const HttpAttributeList& list, char separator, std::string* composed);
bool HttpHasAttribute(const HttpAttributeList& list, const std::string& name, std::string* value);
bool HttpHasNthAttribute(HttpAttributeList& list, size_t index, std::string* name, std::string* value);
std::string quote(const std::string& text);

// Seconds since the epoch of an RFC 1123 date; its zone is honoured.
bool HttpDateToSeconds(const std::string& date, unsigned long* seconds);

// Case-insensitive byte order, as strcasecmp gives.
struct iless {
  bool operator()(const std::string& a, const std::string& b) const;
};

struct HttpData {
  typedef std::multimap<std::string, std::string, iless> HeaderMap;
  typedef HeaderMap::const_iterator const_iterator;
  typedef HeaderMap::iterator iterator;

  enum HeaderCombine { COMBINE_APPEND, COMBINE_SEPARATE, COMBINE_AUTO, COMBINE_REPLACE, COMBINE_NEW };

  HttpData();
  HttpData(const HttpData&) = delete;
  HttpData& operator=(const HttpData&) = delete;
  virtual ~HttpData();

  virtual size_t formatLeader(char* buffer, size_t length) const = 0;
  virtual HttpError parseLeader(const char* line, size_t length) = 0;

  void clear(bool release_document);
  void copy(const HttpData& source);

  void changeHeader(const std::string& name, const std::string& value, HeaderCombine combine);
  void addHeader(const std::string& name, const std::string& value, bool append = true) {
    changeHeader(name, value, append ? COMBINE_AUTO : COMBINE_NEW);
  }
  void setHeader(const std::string& name, const std::string& value, bool overwrite = true) {
    changeHeader(name, value, overwrite ? COMBINE_REPLACE : COMBINE_NEW);
  }
  void clearHeader(const std::string& name);
  iterator clearHeader(iterator header);
  bool hasHeader(const std::string& name, std::string* value) const;

  void changeHeader(HttpHeader header, const std::string& value, HeaderCombine combine) {
    changeHeader(std::string(ToString(header)), value, combine);
  }
  void addHeader(HttpHeader header, const std::string& value, bool append = true) {
    addHeader(std::string(ToString(header)), value, append);
  }
  void setHeader(HttpHeader header, const std::string& value, bool overwrite = true) {
    setHeader(std::string(ToString(header)), value, overwrite);
  }
  void clearHeader(HttpHeader header) { clearHeader(std::string(ToString(header))); }
  bool hasHeader(HttpHeader header, std::string* value) const {
    return hasHeader(std::string(ToString(header)), value);
  }

  iterator begin() { return headers_.begin(); }
  iterator end() { return headers_.end(); }
  const_iterator begin() const { return headers_.begin(); }
  const_iterator end() const { return headers_.end(); }
  iterator begin(const std::string& name) { return headers_.lower_bound(name); }
  iterator end(const std::string& name) { return headers_.upper_bound(name); }
  iterator begin(HttpHeader header) { return begin(std::string(ToString(header))); }
  iterator end(HttpHeader header) { return end(std::string(ToString(header))); }

  void setContent(const std::string& content_type, StreamInterface* document);
  void setDocumentAndLength(StreamInterface* document);

  StreamInterface* document() const { return document_; }
  // Replaces (deleting) the document; null clears it.
  void set_document(StreamInterface* document);
  // Gives up the document without deleting it.
  StreamInterface* release_document();

  HttpVersion version;

 private:
  StreamInterface* document_ = nullptr;
  HeaderMap headers_;
};

struct HttpRequestData : public HttpData {
  HttpRequestData() : verb(HTTP_VERB_GET) {}

  void clear(bool release_document);
  void copy(const HttpRequestData& source);

  size_t formatLeader(char* buffer, size_t length) const override;
  HttpError parseLeader(const char* line, size_t length) override;

  bool getAbsoluteUri(std::string* uri) const;
  bool getRelativeUri(std::string* host, std::string* path) const;

  HttpVerb verb;
  std::string path;
};

struct HttpResponseData : public HttpData {
  HttpResponseData() : status(500) {}

  void clear(bool release_document);
  void copy(const HttpResponseData& source);

  void set_success(uint32_t scode = 200);
  void set_success(const std::string& content_type, StreamInterface* document, uint32_t scode = 200);
  void set_redirect(const std::string& location, uint32_t scode = 301);
  void set_error(uint32_t scode);

  size_t formatLeader(char* buffer, size_t length) const override;
  HttpError parseLeader(const char* line, size_t length) override;

  uint32_t status;
  std::string message;
};

}  // namespace talk_base
