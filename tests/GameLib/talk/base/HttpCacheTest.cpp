/*
 * Runs an HttpClient with a disk cache against a scripted local server and judges caching mainly
 * by how many requests reached that server. A test scripts the replies, calls Get several times,
 * then compares bodies, stored headers and request counts. Get pumps the socket server until
 * OnComplete has counted the end of the request. Date headers are set relative to the present, so
 * an entry can be stale at once and no test has to wait. The last test drives the header writer
 * and reader directly on strings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameLib/talk/base/fileutils.h"
#include "GameLib/talk/base/httpclient.h"
#include "GameLib/talk/base/memorystream.h"
#include "GameLib/talk/base/physicalsocketserver.h"
#include "tests/GameLib/talk/base/HttpTestSupport.h"
#include "tests/GameLib/talk/base/SocketTestSupport.h"
#include "tests/support/TestHome.h"

namespace talk_base {
namespace {

// A disk cache over the real file system of the test's home folder.
class FolderCache : public DiskCache {
 protected:
  // Reports success without looking at the folder, so files already in it are not registered here.
  bool InitializeEntries() override { return true; }
  bool PurgeFiles() override { return Filesystem::EnsureDefaultFilesystem()->DeleteFolderContents(Pathname(folder_)); }
  bool FileExists(const std::string& filename) const override { return Filesystem::IsFile(Pathname(filename)); }
  bool DeleteFile(const std::string& filename) const override { return Filesystem::DeleteFile(Pathname(filename)); }
};

// Reads until the stream reports anything but success, so end of data and an error look the same
// to the caller. A null stream gives an empty string, which covers a resource the cache does not
// have.
std::string ReadAll(StreamInterface* stream) {
  std::string out;
  char buffer[256];
  size_t read = 0;
  while (stream && stream->Read(buffer, sizeof(buffer), &read, nullptr) == STREAM_SUCCESS) out.append(buffer, read);
  return out;
}

std::string Body(const HttpResponseData& response) {
  // The cast is unchecked and holds only because Get installs a MemoryStream as the document.
  auto* memory = static_cast<MemoryStreamBase*>(response.document());
  size_t size = 0;
  memory->GetSize(&size);
  // The size is passed explicitly, so a body with zero bytes in it is copied whole.
  return std::string(memory->GetBuffer(), size);
}

HttpReply Reply(const std::string& bytes) {
  HttpReply reply;
  reply.bytes = bytes;
  return reply;
}

class HttpCacheTest : public testing::Test, public sigslot::has_slots<> {
 protected:
  HttpCacheTest() : pool_(&ss_), client_("cache-test", &pool_) {
    client_.SignalClientComplete.connect(this, &HttpCacheTest::OnComplete);
  }
  void SetUp() override {
    ASSERT_TRUE(cache_.Initialize(home_.path() + "cache/", 1 << 20));
    client_.set_cache(&cache_);
  }

  // Runs one GET to its end and returns its error code; the response stays in client_ until the
  // next request.
  int Get(const std::string& url, const std::vector<std::string>& extra_headers = {}) {
    client_.prepare_get(url);
    for (const auto& header : extra_headers) {
      // Extra headers must be written as "Name: value". The value starts two characters after the
      // colon, so "Range: bytes=0-1" splits into Range and bytes=0-1.
      size_t colon = header.find(':');
      client_.request().setHeader(header.substr(0, colon), header.substr(colon + 2));
    }
    // Each request gets a new stream, so a body never mixes with the one before.
    client_.response().set_document(new MemoryStream());
    // The count is taken before start, so a request that ends inside start is still noticed.
    // error_ could not serve here, as it keeps the previous result.
    int before = completions_;
    client_.start();
    EXPECT_TRUE(PumpUntil(&ss_, [&] { return completions_ > before; }));
    return error_;
  }

  std::string HeaderBlock(const std::string& url) {
    // The cache key is the verb, an underscore and the full URL; the header block is stored under
    // index 0.
    std::unique_ptr<StreamInterface> stream(cache_.ReadResource("GET_" + url, 0));
    return ReadAll(stream.get());
  }

  void OnComplete(HttpClient*, int error) {
    ++completions_;
    error_ = error;
  }

  // Members are destroyed in reverse order, so client_ goes before the pool, socket server and
  // cache it uses. Keep it declared after them.
  testsupport::TestHome home_;
  FolderCache cache_;
  PhysicalSocketServer ss_;
  ReuseSocketPool pool_;
  HttpClient client_;
  int completions_ = 0;
  int error_ = -1;
};

TEST_F(HttpCacheTest, FreshEntryIsServedWithoutTheNetwork) {
  ScriptedHttpServer server([](const std::string&, int) {
    return Reply(
        "HTTP/1.1 200 OK\r\nDate: " + HttpDateFromNow(-30) +
        "\r\nCache-Control: max-age=60\r\nConnection: Keep-Alive\r\nX-Kept: yes\r\n"
        "Transfer-Encoding: chunked\r\n\r\n6\r\ncached\r\n0\r\n\r\n");
  });
  const std::string url = server.url("/img");
  ASSERT_EQ(HTTP_ERROR_NONE, Get(url));
  EXPECT_EQ("cached", Body(client_.response()));

  // Hop-by-hop headers stay out of the stored block.
  std::string block = HeaderBlock(url);
  // This also proves that a block was found; an empty one would pass the two absence checks below.
  EXPECT_NE(std::string::npos, block.find("X-Kept: yes\r\n"));
  EXPECT_EQ(std::string::npos, block.find("Connection"));
  EXPECT_EQ(std::string::npos, block.find("Transfer-Encoding"));

  ASSERT_EQ(HTTP_ERROR_NONE, Get(url));
  EXPECT_EQ(200u, client_.response().status);
  EXPECT_EQ("cached", Body(client_.response()));
  // Still one request after two Gets, so the second answer came from the cache.
  EXPECT_EQ(1u, server.requests().size());
}

TEST_F(HttpCacheTest, StaleEntryIsValidatedAnd304MergesHeaders) {
  ScriptedHttpServer server([](const std::string& request, int index) {
    if (index == 0) {
      return Reply(HttpAnswer("HTTP/1.1 200 OK",
                              {"Date: " + HttpDateFromNow(-90), "Cache-Control: max-age=60", "ETag: \"v1\"",
                               "X-Old: 1"},
                              "body-v1"));
    }
    // The line breaks on both sides make this match a complete header line with exactly this
    // value.
    if (request.find("\r\nIf-None-Match: \"v1\"\r\n") != std::string::npos) {
      return Reply("HTTP/1.1 304 Not Modified\r\nDate: " + HttpDateFromNow(0) +
                   "\r\nCache-Control: max-age=60\r\nX-New: 2\r\n\r\n");
    }
    // A second request without the validator lands here, so the test fails on the status and body
    // instead of passing by a plain download.
    return Reply(HttpAnswer("HTTP/1.1 500 Unexpected", {}, ""));
  });
  const std::string url = server.url("/doc");
  ASSERT_EQ(HTTP_ERROR_NONE, Get(url));

  ASSERT_EQ(HTTP_ERROR_NONE, Get(url));
  // The 304 stays between client and server; the caller sees the stored status and body.
  EXPECT_EQ(200u, client_.response().status);
  EXPECT_EQ("body-v1", Body(client_.response()));
  std::string value;
  EXPECT_TRUE(client_.response().hasHeader("X-Old", &value));
  EXPECT_TRUE(client_.response().hasHeader("X-New", &value));
  ASSERT_EQ(2u, server.requests().size());

  std::string block = HeaderBlock(url);
  EXPECT_NE(std::string::npos, block.find("X-New: 2\r\n"));
  EXPECT_NE(std::string::npos, block.find("X-Old: 1\r\n"));

  // The merged entry carries the 304's date and is fresh again.
  ASSERT_EQ(HTTP_ERROR_NONE, Get(url));
  EXPECT_EQ("body-v1", Body(client_.response()));
  EXPECT_EQ(2u, server.requests().size());
}

TEST_F(HttpCacheTest, WhatIsStored) {
  struct Case {
    const char* name;
    const char* path;
    std::vector<std::string> headers;
    const char* status_line;
    // Judged from outside: true means the second Get needed no request of its own.
    bool stored;
  } cases[] = {
      {"fresh 200", "/a", {"Cache-Control: max-age=60"}, "HTTP/1.1 200 OK", true},
      {"no-store", "/a", {"Cache-Control: no-store, max-age=60"}, "HTTP/1.1 200 OK", false},
      {"404", "/a", {"Cache-Control: max-age=60"}, "HTTP/1.1 404 Not Found", false},
      {"public 404", "/a", {"Cache-Control: public, max-age=60"}, "HTTP/1.1 404 Not Found", true},
      {"query without Expires", "/a?q=1", {"Cache-Control: max-age=60"}, "HTTP/1.1 200 OK", false},
      {"query with Expires", "/a?q=1", {"Cache-Control: max-age=60", "Expires: " + HttpDateFromNow(60)},
       "HTTP/1.1 200 OK", true},
      {"Expires before Date is stale", "/a", {"Expires: " + HttpDateFromNow(-10)}, "HTTP/1.1 200 OK", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows share the cache and mostly the path, and a new server could be given an earlier port,
    // so an old entry might otherwise answer.
    ASSERT_TRUE(cache_.Purge());
    std::vector<std::string> headers = c.headers;
    headers.push_back("Date: " + HttpDateFromNow(0));
    // The lambda holds references to c and headers, so both must be declared before the server and
    // outlive it.
    ScriptedHttpServer server([&](const std::string&, int) { return Reply(HttpAnswer(c.status_line, headers, "b")); });
    ASSERT_EQ(HTTP_ERROR_NONE, Get(server.url(c.path)));
    ASSERT_EQ(HTTP_ERROR_NONE, Get(server.url(c.path)));
    EXPECT_EQ("b", Body(client_.response()));
    // The first Get has to reach the server; the second adds a request only when nothing usable
    // was kept.
    EXPECT_EQ(c.stored ? 1u : 2u, server.requests().size());
  }
}

// A weak ETag, marked W/, promises equivalent content but not identical bytes, so it cannot vouch
// for a byte range. The entry is 30 seconds past its lifetime, which forces both later Gets to ask
// the server.
TEST_F(HttpCacheTest, RangedRequestNeedsAStrongValidator) {
  ScriptedHttpServer server([](const std::string&, int) {
    return Reply(HttpAnswer("HTTP/1.1 200 OK",
                            {"Date: " + HttpDateFromNow(-90), "Cache-Control: max-age=60", "ETag: W/\"weak\""},
                            "full"));
  });
  const std::string url = server.url("/r");
  ASSERT_EQ(HTTP_ERROR_NONE, Get(url));
  ASSERT_EQ(HTTP_ERROR_NONE, Get(url, {"Range: bytes=0-1"}));
  auto requests = server.requests();
  ASSERT_EQ(2u, requests.size());
  // The ranged request went out as a plain one, without offering the weak tag.
  EXPECT_EQ(std::string::npos, requests[1].find("If-None-Match"));

  // Without a range the weak validator is good enough.
  ASSERT_EQ(HTTP_ERROR_NONE, Get(url));
  // requests is a snapshot and has to be fetched again to include the third one.
  requests = server.requests();
  ASSERT_EQ(3u, requests.size());
  EXPECT_NE(std::string::npos, requests[2].find("\r\nIf-None-Match: W/\"weak\"\r\n"));
}

TEST_F(HttpCacheTest, BodyCutShortIsNotKept) {
  HttpReply cut;
  cut.bytes = "HTTP/1.1 200 OK\r\nDate: " + HttpDateFromNow(0) +
              "\r\nCache-Control: max-age=60\r\nContent-Length: 100\r\n\r\nonly part";
  // The header announces 100 bytes, only the 9 of "only part" follow, and then the connection
  // ends.
  cut.close = true;
  ScriptedHttpServer server([&](const std::string&, int) { return cut; });
  const std::string url = server.url("/cut");
  EXPECT_EQ(HTTP_ERROR_DISCONNECTED, Get(url));
  // The headers alone would allow storing, so the missing entry is due to the cut body.
  EXPECT_FALSE(cache_.HasResource("GET_" + url));
}

TEST(HttpCacheHeadersTest, BlockRoundTripAndSize) {
  HttpResponseData response;
  response.setHeader(HH_ETAG, "\"e\"");
  response.setHeader(HH_CONNECTION, "close");
  response.setHeader("X-Custom", "a b");
  std::string text;
  StringStream out(text);
  size_t size = 0;
  ASSERT_TRUE(HttpWriteCacheHeaders(&response, &out, &size));
  // Connection is left out, and a blank line ends the block. The size counts that line too: 11 +
  // 15 + 2 = 28 bytes.
  EXPECT_EQ("ETag: \"e\"\r\nX-Custom: a b\r\n\r\n", text);
  EXPECT_EQ(text.size(), size);

  HttpResponseData read;
  // Without the cast the non-const string would select the same constructor as the writing stream
  // above.
  StringStream in(static_cast<const std::string&>(text));
  ASSERT_TRUE(HttpReadCacheHeaders(&in, &read, HttpData::COMBINE_REPLACE));
  std::string value;
  ASSERT_TRUE(read.hasHeader("X-Custom", &value));
  EXPECT_EQ("a b", value);
  EXPECT_FALSE(read.hasHeader(HH_CONNECTION, nullptr));
}

}  // namespace
}  // namespace talk_base
