/*
 * Checks the HTTP helpers that turn text into request and response objects and back again: first
 * lines, headers, URIs, attribute lists, dates and host addresses. Each test builds its own
 * objects and calls the helpers directly, with no socket involved. Larger input sets sit in a
 * local table walked by one loop, where SCOPED_TRACE names the row that failed. Many cases pin
 * what a refused input leaves behind as well as the return value. One test changes the
 * process-wide TZ variable and then puts the earlier value back.
 */
#include "GameLib/talk/base/httpcommon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "GameLib/talk/base/memorystream.h"

namespace talk_base {
namespace {

// Every row parses into a fresh response, so a refused line shows whether anything leaked into the
// object. For "HTTP/1.2 200 OK" the status must read 500 and the message stay empty: storing 200
// before rejecting the version would fail the row. A missing version number is accepted and
// reported as unknown, while 1.2 and 2.0 are errors. Several spaces before the message count as
// one separator, and the message may be absent.
TEST(HttpLeaderTest, ResponseStatusLines) {
  struct Case {
    const char* line;
    HttpError error;
    uint32_t status;
    HttpVersion version;
    const char* message;
  } cases[] = {
      {"HTTP/1.1 200 OK", HTTP_ERROR_NONE, 200, HTTP_VERSION_1_1, "OK"},
      {"HTTP/1.0 404 Not Found", HTTP_ERROR_NONE, 404, HTTP_VERSION_1_0, "Not Found"},
      {"HTTP 200 OK", HTTP_ERROR_NONE, 200, HTTP_VERSION_UNKNOWN, "OK"},
      {"HTTP/1.1 301    Moved", HTTP_ERROR_NONE, 301, HTTP_VERSION_1_1, "Moved"},
      {"HTTP/1.1 204", HTTP_ERROR_NONE, 204, HTTP_VERSION_1_1, ""},
      {"HTTP/1.2 200 OK", HTTP_ERROR_PROTOCOL, 500, HTTP_VERSION_1_1, ""},
      {"HTTP/2.0 200 OK", HTTP_ERROR_PROTOCOL, 500, HTTP_VERSION_1_1, ""},
      {"ICY 200 OK", HTTP_ERROR_PROTOCOL, 500, HTTP_VERSION_1_1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    HttpResponseData response;
    EXPECT_EQ(c.error, response.parseLeader(c.line, strlen(c.line)));
    EXPECT_EQ(c.status, response.status);
    EXPECT_EQ(c.version, response.version);
    EXPECT_EQ(c.message, response.message);
  }
}

TEST(HttpLeaderTest, ParseIsConfinedToTheGivenLength) {
  const char line[] = "HTTP/1.1 200 OK trailing garbage";
  HttpResponseData response;
  // "HTTP/1.1 200 OK" is 8 + 1 + 3 + 1 + 2 = 15 characters, so the parser must stop there although
  // the array goes on. Callers may therefore pass a slice of a larger buffer that has no
  // terminator at its end.
  ASSERT_EQ(HTTP_ERROR_NONE, response.parseLeader(line, 15));
  EXPECT_EQ("OK", response.message);
}

// The verb is matched without regard to case, and the target is kept as sent, be it a path or a
// full URL. A request line must carry a version, so "GET /x" is refused. In "GET /x HTTP/3.0" the
// path is valid but must still come back empty, which means nothing is stored until the whole line
// has been accepted.
TEST(HttpLeaderTest, RequestLines) {
  struct Case {
    const char* line;
    HttpError error;
    HttpVerb verb;
    const char* path;
  } cases[] = {
      {"GET /index.html HTTP/1.1", HTTP_ERROR_NONE, HTTP_VERB_GET, "/index.html"},
      {"post /form HTTP/1.0", HTTP_ERROR_NONE, HTTP_VERB_POST, "/form"},
      {"HEAD http://a.example/x HTTP/1.1", HTTP_ERROR_NONE, HTTP_VERB_HEAD, "http://a.example/x"},
      {"BREW /pot HTTP/1.1", HTTP_ERROR_PROTOCOL, HTTP_VERB_GET, ""},
      {"GET /x HTTP/3.0", HTTP_ERROR_PROTOCOL, HTTP_VERB_GET, ""},
      {"GET /x", HTTP_ERROR_PROTOCOL, HTTP_VERB_GET, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    HttpRequestData request;
    EXPECT_EQ(c.error, request.parseLeader(c.line, strlen(c.line)));
    EXPECT_EQ(c.verb, request.verb);
    EXPECT_EQ(c.path, request.path);
  }
}

TEST(HttpLeaderTest, FormatRoundTripsAndCutsToTheBuffer) {
  HttpRequestData request;
  request.verb = HTTP_VERB_DELETE;
  request.path = "/item/7";
  char buffer[64];
  // The returned length leaves out the terminator, so it can be used directly to build the string.
  // No version was set on either object, and both lines print 1.1.
  size_t length = request.formatLeader(buffer, sizeof(buffer));
  EXPECT_EQ("DELETE /item/7 HTTP/1.1", std::string(buffer, length));

  HttpResponseData response;
  response.status = 404;
  response.message = "Not Found";
  length = response.formatLeader(buffer, sizeof(buffer));
  EXPECT_EQ("HTTP/1.1 404 Not Found", std::string(buffer, length));
  // With no message the line must end right after the code, without a trailing space.
  response.message.clear();
  length = response.formatLeader(buffer, sizeof(buffer));
  EXPECT_EQ("HTTP/1.1 404", std::string(buffer, length));

  // The full line needs 23 characters. An 8-byte buffer keeps the first 7, "DELETE ", and a
  // terminator in the last byte, and the result is the cut length rather than the length that
  // would have been needed.
  char small[8];
  length = request.formatLeader(small, sizeof(small));
  EXPECT_EQ(7u, length);
  EXPECT_EQ('\0', small[7]);
}

// A null header in the table means that it is not set at all. Without headers the version decides:
// 1.0 closes, while 1.1 and an unknown version stay open. A header value overrides the version,
// and a word other than keep-alive, such as "Upgrade", closes even a 1.1 connection. When both
// headers are present only Proxy-Connection counts.
TEST(HttpKeepAliveTest, ConnectionHeadersAndVersion) {
  struct Case {
    const char* name;
    HttpVersion version;
    const char* connection;
    const char* proxy_connection;
    bool keep_alive;
  } cases[] = {
      {"1.1 without headers", HTTP_VERSION_1_1, nullptr, nullptr, true},
      {"unknown version without headers", HTTP_VERSION_UNKNOWN, nullptr, nullptr, true},
      {"1.0 without headers", HTTP_VERSION_1_0, nullptr, nullptr, false},
      {"1.0 with keep-alive", HTTP_VERSION_1_0, "keep-alive", nullptr, true},
      {"1.1 with close", HTTP_VERSION_1_1, "close", nullptr, false},
      {"1.1 with another word", HTTP_VERSION_1_1, "Upgrade", nullptr, false},
      {"proxy header wins", HTTP_VERSION_1_1, "Keep-Alive", "close", false},
      {"proxy header wins the other way", HTTP_VERSION_1_0, "close", "Keep-Alive", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpResponseData response;
    response.version = c.version;
    if (c.connection) response.setHeader(HH_CONNECTION, c.connection);
    if (c.proxy_connection) response.setHeader(HH_PROXY_CONNECTION, c.proxy_connection);
    EXPECT_EQ(c.keep_alive, HttpShouldKeepAlive(response));
  }
}

// COMBINE_AUTO depends on the header: Set-Cookie values stay separate entries, because a comma can
// be part of a cookie, while X-Thing values are joined into "one,two". COMBINE_NEW keeps the first
// value, so the length stays 5. COMBINE_SEPARATE adds a second Age entry, and COMBINE_REPLACE then
// removes both before storing 3. The mixed spellings show that names are compared without regard
// to case.
TEST(HttpHeadersTest, CombineRules) {
  HttpResponseData response;
  response.changeHeader("Set-Cookie", "a=1", HttpData::COMBINE_AUTO);
  response.changeHeader("set-cookie", "b=2", HttpData::COMBINE_AUTO);
  response.changeHeader("X-Thing", "one", HttpData::COMBINE_AUTO);
  response.changeHeader("x-thing", "two", HttpData::COMBINE_AUTO);
  response.changeHeader(HH_CONTENT_LENGTH, "5", HttpData::COMBINE_NEW);
  response.changeHeader(HH_CONTENT_LENGTH, "6", HttpData::COMBINE_NEW);
  response.changeHeader(HH_AGE, "1", HttpData::COMBINE_SEPARATE);
  response.changeHeader(HH_AGE, "2", HttpData::COMBINE_SEPARATE);
  response.changeHeader(HH_AGE, "3", HttpData::COMBINE_REPLACE);

  std::vector<std::string> cookies;
  for (auto it = response.begin(HH_SET_COOKIE); it != response.end(HH_SET_COOKIE); ++it) cookies.push_back(it->second);
  EXPECT_EQ((std::vector<std::string>{"a=1", "b=2"}), cookies);
  std::string value;
  ASSERT_TRUE(response.hasHeader("X-THING", &value));
  EXPECT_EQ("one,two", value);
  ASSERT_TRUE(response.hasHeader("content-LENGTH", &value));
  EXPECT_EQ("5", value);
  // One entry, not two or three, proves that the replacement dropped every earlier Age value and
  // not just one of them.
  EXPECT_EQ(1u, static_cast<size_t>(std::distance(response.begin(HH_AGE), response.end(HH_AGE))));
  EXPECT_FALSE(response.hasHeader(HH_ETAG, &value));
}

TEST(HttpHeadersTest, DocumentLengthOrChunking) {
  HttpRequestData request;
  // The stream can report its size, 5 bytes for "hello", so a Content-Length is set and no
  // chunking is announced. Passing null to hasHeader asks only whether the header is present.
  request.setContent("text/plain", new MemoryStream("hello"));
  std::string value;
  ASSERT_TRUE(request.hasHeader(HH_CONTENT_LENGTH, &value));
  EXPECT_EQ("5", value);
  EXPECT_FALSE(request.hasHeader(HH_TRANSFER_ENCODING, nullptr));

  // A document that cannot tell its size is sent chunked.
  request.setDocumentAndLength(new NullStream());
  ASSERT_TRUE(request.hasHeader(HH_TRANSFER_ENCODING, &value));
  EXPECT_EQ("chunked", value);
}

TEST(HttpHeadersTest, RequestUris) {
  HttpRequestData request;
  request.path = "/a?b=1";
  std::string uri, host, path;
  // A bare path holds no host, so no absolute URI can be built until a Host header is set.
  EXPECT_FALSE(request.getAbsoluteUri(&uri));
  request.setHeader(HH_HOST, "example.test:8080");
  ASSERT_TRUE(request.getAbsoluteUri(&uri));
  EXPECT_EQ("http://example.test:8080/a?b=1", uri);
  ASSERT_TRUE(request.getRelativeUri(&host, &path));
  EXPECT_EQ("example.test:8080", host);
  EXPECT_EQ("/a?b=1", path);

  // The Host header still says example.test:8080 here, so getting other.test shows that a full URL
  // in the path takes precedence over the header.
  request.path = "http://other.test/z?q";
  ASSERT_TRUE(request.getRelativeUri(&host, &path));
  EXPECT_EQ("other.test", host);
  EXPECT_EQ("/z?q", path);

  // The target of CONNECT is not a resource path, so both conversions refuse it even though the
  // path still holds a usable URL.
  request.verb = HTTP_VERB_CONNECT;
  EXPECT_FALSE(request.getAbsoluteUri(&uri));
  EXPECT_FALSE(request.getRelativeUri(&host, &path));
}

// Spaces and commas both separate items, but a space inside quotes belongs to the value, as in "a
// b". Quotes are removed and a backslash escape is undone, so q\"d becomes q"d. A word without an
// equals sign is kept with an empty value, and the list keeps the order of the text.
TEST(HttpAttributesTest, ParseQuotedAndBareValues) {
  const std::string text = "Digest realm=\"a b\", qop=auth,nonce=x, stale, esc=\"q\\\"d\"";
  HttpAttributeList list;
  HttpParseAttributes(text.data(), text.size(), list);
  HttpAttributeList expected = {
      {"Digest", ""}, {"realm", "a b"}, {"qop", "auth"}, {"nonce", "x"}, {"stale", ""}, {"esc", "q\"d"}};
  EXPECT_EQ(expected, list);
  std::string value;
  EXPECT_TRUE(HttpHasAttribute(list, "realm", &value));
  EXPECT_EQ("a b", value);
  // Unlike header names, attribute names are compared with case.
  EXPECT_FALSE(HttpHasAttribute(list, "Realm", nullptr));
  std::string name;
  EXPECT_TRUE(HttpHasNthAttribute(list, 0, &name, nullptr));
  EXPECT_EQ("Digest", name);
  // The list has six items, so index 6 is the first one past its end.
  EXPECT_FALSE(HttpHasNthAttribute(list, 6, &name, &value));
}

// An empty value is written as the bare name, which mirrors how the parser reads "stale". Inside
// quotes both the quote and the backslash gain a backslash, so \o/ is written as \\o/.
TEST(HttpAttributesTest, ComposeEscapesQuotes) {
  HttpAttributeList list = {{"private", ""}, {"note", "say \"hi\" \\o/"}};
  std::string composed;
  HttpComposeAttributes(list, ',', &composed);
  EXPECT_EQ("private, note=\"say \\\"hi\\\" \\\\o/\"", composed);
  EXPECT_EQ("\"a\\\"b\"", quote("a\"b"));
}

// A numeric zone is subtracted to reach UTC: +0100 gives 3600 seconds less, and -0230 gives 2 *
// 3600 + 30 * 60 = 9000 more. The dates in 2000 check month lengths and the leap day: 1 March is
// 31 + 29 = 60 days after 1 January, 946684800 + 60 * 86400 = 951868800.
TEST(HttpDateTest, DatesAndZones) {
  const unsigned long kRfcExample = 784111777;  // 1994-11-06 08:49:37 UTC
  struct Case {
    const char* date;
    bool ok;
    unsigned long seconds;
  } cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", true, kRfcExample},
      {"Sun, 06 Nov 1994 08:49:37 UT", true, kRfcExample},
      {"Sun, 06 Nov 1994 08:49:37 +0100", true, kRfcExample - 3600},
      {"Sun, 06 Nov 1994 08:49:37 -0230", true, kRfcExample + 9000},
      {"Sun, 06 Nov 1994 03:49:37 EST", true, kRfcExample},
      {"Sun, 06 Nov 1994 08:49:37 Z", false, 0},
      {"Sun, 06 Nov 1994 08:49:37 J", false, 0},
      {"Sun, 06 Nov 1994 08:49:37 +01x0", false, 0},
      {"Sun, 06 Nov 1994 08:49", false, 0},
      {"Mon, 03 Jan 2000 00:00:00 GMT", true, 946857600},
      {"Thu, 01 Jun 2000 00:00:00 GMT", true, 959817600},
      {"Wed, 01 Mar 2000 00:00:00 GMT", true, 951868800},
      {"Sat, 01 Apr 2000 00:00:00 GMT", true, 954547200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    unsigned long seconds = 0;
    EXPECT_EQ(c.ok, HttpDateToSeconds(c.date, &seconds));
    // On failure only the return value is checked, so the table makes no promise about the output.
    if (c.ok) {
      EXPECT_EQ(c.seconds, seconds);
    }
  }
}

TEST(HttpDateTest, LocalZoneDoesNotMatter) {
  const char* saved = getenv("TZ");
  // The text is copied because a later setenv may invalidate the pointer from getenv. Afterwards
  // the pointer serves only to tell an unset variable from a set one.
  std::string saved_tz = saved ? saved : "";
  // One zone is UTC, one lies behind it and one ahead; POSIX offsets are reversed, so JST-9 is
  // nine hours ahead. A conversion through mktime without correction would shift the result by
  // that offset.
  for (const char* zone : {"UTC0", "EST5EDT", "JST-9"}) {
    SCOPED_TRACE(zone);
    setenv("TZ", zone, 1);
    tzset();
    unsigned long seconds = 0;
    ASSERT_TRUE(HttpDateToSeconds("Sun, 06 Nov 1994 08:49:37 GMT", &seconds));
    EXPECT_EQ(784111777ul, seconds);
  }
  if (saved) {
    setenv("TZ", saved_tz.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(HttpRulesTest, CodesHeadersAndAddresses) {
  EXPECT_FALSE(HttpCodeHasBody(100));
  EXPECT_FALSE(HttpCodeHasBody(204));
  EXPECT_FALSE(HttpCodeHasBody(304));
  EXPECT_TRUE(HttpCodeHasBody(200));
  for (uint32_t code : {200u, 203u, 206u, 300u, 301u, 410u}) EXPECT_TRUE(HttpCodeIsCacheable(code)) << code;
  for (uint32_t code : {201u, 302u, 404u}) EXPECT_FALSE(HttpCodeIsCacheable(code)) << code;
  EXPECT_FALSE(HttpHeaderIsEndToEnd(HH_TRANSFER_ENCODING));
  EXPECT_TRUE(HttpHeaderIsEndToEnd(HH_ETAG));
  EXPECT_FALSE(HttpHeaderIsCollapsible(HH_WWW_AUTHENTICATE));

  HttpHeader header;
  EXPECT_TRUE(FromString(header, "content-type"));
  EXPECT_EQ(HH_CONTENT_TYPE, header);
  // An unknown name must leave the output alone, so the value from the successful call above is
  // still there.
  EXPECT_FALSE(FromString(header, "X-Unknown"));
  EXPECT_EQ(HH_CONTENT_TYPE, header);

  // The port is left out only when it is the default for the scheme, 80 for plain and 443 for
  // secure, the second argument. Other ports stay in the text.
  EXPECT_EQ("example.test", HttpAddress(SocketAddress("example.test", 80, false), false));
  EXPECT_EQ("example.test", HttpAddress(SocketAddress("example.test", 443, false), true));
  EXPECT_EQ("example.test:8080", HttpAddress(SocketAddress("example.test", 8080, false), false));
}

}  // namespace
}  // namespace talk_base
