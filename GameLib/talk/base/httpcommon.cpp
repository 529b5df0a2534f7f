#include "GameLib/talk/base/httpcommon.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "GameLib/talk/base/stringencode.h"
#include "GameLib/talk/base/url.h"

namespace talk_base {

namespace {

const char* kVersionNames[] = {"1.0", "1.1", "Unknown"};
const char* kVerbNames[] = {"GET", "POST", "PUT", "DELETE", "CONNECT", "HEAD"};
const char* kHeaderNames[] = {
    "Age",           "Cache-Control",     "Connection",          "Content-Disposition",
    "Content-Length", "Content-Range",    "Content-Type",        "Cookie",
    "Date",          "ETag",              "Expires",             "Host",
    "If-Modified-Since", "If-None-Match", "Keep-Alive",          "Last-Modified",
    "Location",      "Proxy-Authenticate", "Proxy-Authorization", "Proxy-Connection",
    "Range",         "Set-Cookie",        "TE",                  "Trailers",
    "Transfer-Encoding", "Upgrade",       "User-Agent",          "WWW-Authenticate"};

static_assert(sizeof(kHeaderNames) / sizeof(kHeaderNames[0]) == HH_LAST + 1, "header table");

template <class E>
bool FromStringT(E& value, const std::string& text) {
  size_t index;
  if (!find_string(index, text, Enum<E>::Names, Enum<E>::Size)) return false;
  value = static_cast<E>(index);
  return true;
}

// Backslash before every backslash and double quote.
std::string EscapeQuoted(const std::string& text) {
  std::string out(text.size() * 2 + 1, '\0');
  size_t len = escape(&out[0], out.size(), text.data(), text.size(), "\"", '\\');
  out.resize(len);
  return out;
}

}  // namespace

template <>
const char** Enum<HttpVersion>::Names = kVersionNames;
template <>
size_t Enum<HttpVersion>::Size = sizeof(kVersionNames) / sizeof(kVersionNames[0]);
template <>
const char** Enum<HttpVerb>::Names = kVerbNames;
template <>
size_t Enum<HttpVerb>::Size = sizeof(kVerbNames) / sizeof(kVerbNames[0]);
template <>
const char** Enum<HttpHeader>::Names = kHeaderNames;
template <>
size_t Enum<HttpHeader>::Size = sizeof(kHeaderNames) / sizeof(kHeaderNames[0]);

bool find_string(size_t& index, const std::string& text, const char* const* table, size_t count) {
  for (index = 0; index < count; ++index) {
    if (strcasecmp(text.c_str(), table[index]) == 0) return true;
  }
  return false;
}

const char* ToString(HttpVersion version) { return kVersionNames[version]; }
const char* ToString(HttpVerb verb) { return kVerbNames[verb]; }
const char* ToString(HttpHeader header) { return kHeaderNames[header]; }
bool FromString(HttpVersion& version, const std::string& text) { return FromStringT(version, text); }
bool FromString(HttpVerb& verb, const std::string& text) { return FromStringT(verb, text); }
bool FromString(HttpHeader& header, const std::string& text) { return FromStringT(header, text); }

bool HttpCodeHasBody(uint32_t code) { return !(code >= 100 && code < 200) && code != 204 && code != 304; }

bool HttpCodeIsCacheable(uint32_t code) {
  switch (code) {
    case 200:
    case 203:
    case 206:
    case 300:
    case 301:
    case 410:
      return true;
    default:
      return false;
  }
}

bool HttpHeaderIsEndToEnd(HttpHeader header) {
  switch (header) {
    case HH_CONNECTION:
    case HH_KEEP_ALIVE:
    case HH_PROXY_AUTHENTICATE:
    case HH_PROXY_AUTHORIZATION:
    case HH_PROXY_CONNECTION:
    case HH_TE:
    case HH_TRAILERS:
    case HH_TRANSFER_ENCODING:
    case HH_UPGRADE:
      return false;
    default:
      return true;
  }
}

bool HttpHeaderIsCollapsible(HttpHeader header) {
  return header != HH_PROXY_AUTHENTICATE && header != HH_SET_COOKIE && header != HH_WWW_AUTHENTICATE;
}

bool HttpShouldKeepAlive(const HttpData& data) {
  std::string connection;
  if (data.hasHeader(HH_PROXY_CONNECTION, &connection) || data.hasHeader(HH_CONNECTION, &connection)) {
    return strcasecmp(connection.c_str(), "Keep-Alive") == 0;
  }
  return data.version >= HTTP_VERSION_1_1;
}

std::string HttpAddress(const SocketAddress& address, bool secure) {
  uint16_t default_port = secure ? 443 : 80;
  return address.port() == default_port ? address.hostname() : address.ToString();
}

std::string GetHostName() { return "localhost"; }

void HttpParseAttributes(const char* data, size_t length, HttpAttributeList& list) {
  size_t pos = 0;
  while (true) {
    while (pos < length && isspace(static_cast<unsigned char>(data[pos]))) ++pos;
    if (pos >= length) return;

    size_t start = pos;
    // A bare name ends at a comma too, as in "no-store, max-age=60".
    while (pos < length && !isspace(static_cast<unsigned char>(data[pos])) && data[pos] != '=' &&
           data[pos] != ',') {
      ++pos;
    }
    std::pair<std::string, std::string> attribute(std::string(data + start, pos - start), std::string());

    if (pos < length && data[pos] == '=') {
      ++pos;
      if (pos < length && data[pos] == '"') {
        ++pos;
        while (pos < length) {
          char ch = data[pos++];
          if (ch == '"') break;
          if (ch == '\\' && pos < length) ch = data[pos++];
          attribute.second.push_back(ch);
        }
      } else {
        while (pos < length && !isspace(static_cast<unsigned char>(data[pos])) && data[pos] != ',') {
          attribute.second.push_back(data[pos++]);
        }
      }
    }
    list.push_back(attribute);
    if (pos < length && data[pos] == ',') ++pos;
  }
}

void HttpComposeAttributes(const HttpAttributeList& list, char separator, std::string* composed) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) {
      out.push_back(separator);
      out.push_back(' ');
    }
    out.append(list[i].first);
    if (!list[i].second.empty()) {
      out.append("=\"");
      out.append(EscapeQuoted(list[i].second));
      out.push_back('"');
    }
  }
  *composed = out;
}

bool HttpHasAttribute(const HttpAttributeList& list, const std::string& name, std::string* value) {
  for (const auto& attribute : list) {
    if (attribute.first == name) {
      if (value) *value = attribute.second;
      return true;
    }
  }
  return false;
}

bool HttpHasNthAttribute(HttpAttributeList& list, size_t index, std::string* name, std::string* value) {
  if (index >= list.size()) return false;
  if (name) *name = list[index].first;
  if (value) *value = list[index].second;
  return true;
}

std::string quote(const std::string& text) { return "\"" + EscapeQuoted(text) + "\""; }

bool HttpDateToSeconds(const std::string& date, unsigned long* seconds) {
  const char* const kZones[] = {"UT", "GMT", "EST", "EDT", "CST", "CDT", "MST", "MDT", "PST", "PDT",
                                "A",  "B",   "C",   "D",   "E",   "F",   "G",   "H",   "I",   "K",
                                "L",  "M",   "N",   "O",   "P",   "Q",   "R",   "S",   "T",   "U",
                                "V",  "W",   "X",   "Y"};
  const int kZoneHours[] = {0,  0,  -5,  -4,  -6, -5, -7, -6, -8, -7, -1, -2, -3, -4, -5, -6, -7,
                            -8, -9, -10, -11, -12, 1, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12};
  static_assert(sizeof(kZones) / sizeof(kZones[0]) == 34, "zone table");

  tm fields = {};
  char month[4] = {};
  char zone[6] = {};
  if (sscanf(date.c_str(), "%*3s, %d %3s %d %d:%d:%d %5c", &fields.tm_mday, month, &fields.tm_year,
             &fields.tm_hour, &fields.tm_min, &fields.tm_sec, zone) < 7) {
    return false;
  }

  switch (toupper(static_cast<unsigned char>(month[2]))) {
    case 'N':
      fields.tm_mon = (month[1] == 'A' || month[1] == 'a') ? 0 : 5;
      break;
    case 'B': fields.tm_mon = 1; break;
    case 'R': fields.tm_mon = (month[0] == 'M') ? 2 : 3; break;
    case 'Y': fields.tm_mon = 4; break;
    case 'L': fields.tm_mon = 6; break;
    case 'G': fields.tm_mon = 7; break;
    case 'P': fields.tm_mon = 8; break;
    case 'T': fields.tm_mon = 9; break;
    case 'V': fields.tm_mon = 10; break;
    case 'C': fields.tm_mon = 11; break;
    default: fields.tm_mon = 0; break;
  }
  fields.tm_year -= 1900;
  // The fields name a UTC time whatever the device's zone.
  time_t utc = timegm(&fields);

  long offset_seconds = 0;
  // %c does not stop at blanks; the zone is the first word.
  std::string zone_word(zone);
  size_t blank = zone_word.find_first_of(" \t\r\n");
  if (blank != std::string::npos) zone_word.resize(blank);
  if (zone_word[0] == '+' || zone_word[0] == '-') {
    if (zone_word.size() < 5) return false;
    for (int i = 1; i <= 4; ++i) {
      if (!isdigit(static_cast<unsigned char>(zone_word[i]))) return false;
    }
    int hours = (zone_word[1] - '0') * 10 + (zone_word[2] - '0');
    int minutes = (zone_word[3] - '0') * 10 + (zone_word[4] - '0');
    offset_seconds = (hours * 60L + minutes) * 60L;
    if (zone_word[0] == '-') offset_seconds = -offset_seconds;
  } else {
    size_t index;
    if (!find_string(index, zone_word, kZones, 34)) return false;
    offset_seconds = kZoneHours[index] * 3600L;
  }
  *seconds = static_cast<unsigned long>(utc - offset_seconds);
  return true;
}

bool iless::operator()(const std::string& a, const std::string& b) const {
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// HttpData

HttpData::HttpData() : version(HTTP_VERSION_1_1) {}

HttpData::~HttpData() { delete document_; }

void HttpData::clear(bool release_document) {
  headers_.clear();
  if (release_document) set_document(nullptr);
}

void HttpData::copy(const HttpData& source) {
  if (&source == this) return;
  headers_ = source.headers_;
}

void HttpData::changeHeader(const std::string& name, const std::string& value, HeaderCombine combine) {
  if (combine == COMBINE_AUTO) {
    HttpHeader header;
    combine = (FromString(header, name) && !HttpHeaderIsCollapsible(header)) ? COMBINE_SEPARATE : COMBINE_APPEND;
  }
  switch (combine) {
    case COMBINE_APPEND: {
      iterator it = headers_.find(name);
      if (it == headers_.end()) {
        headers_.insert(HeaderMap::value_type(name, value));
      } else {
        it->second.append(",");
        it->second.append(value);
      }
      break;
    }
    case COMBINE_SEPARATE:
      headers_.insert(HeaderMap::value_type(name, value));
      break;
    case COMBINE_REPLACE:
      headers_.erase(name);
      headers_.insert(HeaderMap::value_type(name, value));
      break;
    case COMBINE_NEW:
      if (headers_.find(name) == headers_.end()) headers_.insert(HeaderMap::value_type(name, value));
      break;
    case COMBINE_AUTO:
      break;
  }
}

void HttpData::clearHeader(const std::string& name) { headers_.erase(name); }

HttpData::iterator HttpData::clearHeader(iterator header) { return headers_.erase(header); }

bool HttpData::hasHeader(const std::string& name, std::string* value) const {
  // lower_bound gives the first inserted entry of equal names.
  const_iterator it = headers_.lower_bound(name);
  if (it == headers_.end() || strcasecmp(it->first.c_str(), name.c_str()) != 0) return false;
  if (value) *value = it->second;
  return true;
}

void HttpData::setContent(const std::string& content_type, StreamInterface* document) {
  setHeader(HH_CONTENT_TYPE, content_type);
  setDocumentAndLength(document);
}

void HttpData::setDocumentAndLength(StreamInterface* document) {
  set_document(document);
  size_t content_length = 0;
  if (document_ && document_->GetAvailable(&content_length)) {
    setHeader(HH_CONTENT_LENGTH, std::to_string(content_length));
  } else {
    setHeader(HH_TRANSFER_ENCODING, "chunked");
  }
}

void HttpData::set_document(StreamInterface* document) {
  if (document != document_) delete document_;
  document_ = document;
}

StreamInterface* HttpData::release_document() {
  StreamInterface* document = document_;
  document_ = nullptr;
  return document;
}

// HttpRequestData

void HttpRequestData::clear(bool release_document) {
  verb = HTTP_VERB_GET;
  path.clear();
  HttpData::clear(release_document);
}

void HttpRequestData::copy(const HttpRequestData& source) {
  verb = source.verb;
  path = source.path;
  HttpData::copy(source);
}

size_t HttpRequestData::formatLeader(char* buffer, size_t length) const {
  if (length == 0) return 0;
  int written = snprintf(buffer, length, "%s %.*s HTTP/%s", ToString(verb), static_cast<int>(path.size()),
                         path.data(), ToString(version));
  if (written < 0) {
    buffer[0] = '\0';
    return 0;
  }
  return static_cast<size_t>(written) < length ? static_cast<size_t>(written) : length - 1;
}

HttpError HttpRequestData::parseLeader(const char* line, size_t length) {
  // The line is not NUL-terminated where it ends.
  std::string text(line, length);
  unsigned int vmajor = 0, vminor = 0;
  int vend = 0, dstart = 0, dend = 0;
  if (sscanf(text.c_str(), "%*s%n %n%*s%n HTTP/%u.%u", &vend, &dstart, &dend, &vmajor, &vminor) != 2 ||
      vmajor != 1) {
    return HTTP_ERROR_PROTOCOL;
  }
  if (vminor == 0) {
    version = HTTP_VERSION_1_0;
  } else if (vminor == 1) {
    version = HTTP_VERSION_1_1;
  } else {
    return HTTP_ERROR_PROTOCOL;
  }
  if (!FromString(verb, text.substr(0, vend))) return HTTP_ERROR_PROTOCOL;
  path = text.substr(dstart, dend - dstart);
  return HTTP_ERROR_NONE;
}

bool HttpRequestData::getAbsoluteUri(std::string* uri) const {
  if (verb == HTTP_VERB_CONNECT) return false;
  Url<char> url(path);
  if (url.valid()) {
    *uri = path;
    return true;
  }
  std::string host;
  if (!hasHeader(HH_HOST, &host)) return false;
  url.set_address(host);
  url.set_full_path(path);
  *uri = url.url();
  return url.valid();
}

bool HttpRequestData::getRelativeUri(std::string* host, std::string* relative) const {
  if (verb == HTTP_VERB_CONNECT) return false;
  Url<char> url(path);
  if (url.valid()) {
    *host = url.address();
    *relative = url.full_path();
    return true;
  }
  if (!hasHeader(HH_HOST, host)) return false;
  *relative = path;
  return true;
}

// HttpResponseData

void HttpResponseData::clear(bool release_document) {
  status = 500;
  message.clear();
  HttpData::clear(release_document);
}

void HttpResponseData::copy(const HttpResponseData& source) {
  status = source.status;
  message = source.message;
  HttpData::copy(source);
}

void HttpResponseData::set_success(uint32_t scode) {
  status = scode;
  message.clear();
  setHeader(HH_CONTENT_LENGTH, "0", false);
}

void HttpResponseData::set_success(const std::string& content_type, StreamInterface* document, uint32_t scode) {
  status = scode;
  message.clear();
  setContent(content_type, document);
}

void HttpResponseData::set_redirect(const std::string& location, uint32_t scode) {
  status = scode;
  message.clear();
  setHeader(HH_LOCATION, location);
  setHeader(HH_CONTENT_LENGTH, "0", false);
}

void HttpResponseData::set_error(uint32_t scode) {
  status = scode;
  message.clear();
  setHeader(HH_CONTENT_LENGTH, "0", false);
}

size_t HttpResponseData::formatLeader(char* buffer, size_t length) const {
  if (length == 0) return 0;
  int written = snprintf(buffer, length, "HTTP/%s %lu", ToString(version), static_cast<unsigned long>(status));
  if (written < 0) written = 0;
  size_t pos = static_cast<size_t>(written) < length ? static_cast<size_t>(written) : length - 1;
  if (!message.empty() && pos + 1 < length) {
    int more = snprintf(buffer + pos, length - pos, " %.*s", static_cast<int>(message.size()), message.data());
    if (more > 0) pos += static_cast<size_t>(more) < length - pos ? static_cast<size_t>(more) : length - pos - 1;
  }
  return pos;
}

HttpError HttpResponseData::parseLeader(const char* line, size_t length) {
  std::string text(line, length);
  size_t pos = 0;
  unsigned int vmajor = 0, vminor = 0, temp_status = 0;
  int consumed = 0;
  if (sscanf(text.c_str(), "HTTP %u%n", &temp_status, &consumed) == 1) {
    // A status line without a version.
    version = HTTP_VERSION_UNKNOWN;
  } else if (sscanf(text.c_str(), "HTTP/%u.%u %u%n", &vmajor, &vminor, &temp_status, &consumed) == 3 &&
             vmajor == 1) {
    if (vminor == 0) {
      version = HTTP_VERSION_1_0;
    } else if (vminor == 1) {
      version = HTTP_VERSION_1_1;
    } else {
      return HTTP_ERROR_PROTOCOL;
    }
  } else {
    return HTTP_ERROR_PROTOCOL;
  }
  status = temp_status;
  pos = static_cast<size_t>(consumed);
  while (pos < length && isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  message.assign(text, pos, length - pos);
  return HTTP_ERROR_NONE;
}

}  // namespace talk_base
