/*
 * Checks the web layer's plain data types and helpers without a network: the key of a request,
 * defaults, copies of a response, progress figures and form encoding. Each test builds its values
 * directly, so neither the peer nor the main-thread pump is needed.
 */
#include <gtest/gtest.h>

#include "GameLib/services/web/OHttpClient.h"
#include "GameLib/services/web/ORequest.h"

namespace {

using zorva::OCurlDownloader;
using zorva::ORequest;
using zorva::OResponse;
using zorva::ProgressUpdate;

TEST(WebRequestTest, TheKeyAppendsTheQueryOnlyWhenThereIsOne) {
  ORequest request;
  request.url = "https://img.example.com/a.png";
  EXPECT_EQ(request.getHashedUrl(), "https://img.example.com/a.png");
  request.query = "size=2";
  EXPECT_EQ(request.getHashedUrl(), "https://img.example.com/a.png?size=2");
}

TEST(WebRequestTest, DefaultsAndTheSixFieldConstructor) {
  ORequest plain;
  EXPECT_EQ(plain.ttl, 86400u);
  EXPECT_FALSE(plain.immediate);
  EXPECT_EQ(plain.id, 0);
  ORequest request("u", [](OResponse*) {}, "t", true, 5, true);
  EXPECT_EQ(request.url, "u");
  EXPECT_TRUE(request.callback);
  EXPECT_EQ(request.tag, "t");
  EXPECT_TRUE(request.userFlag);
  EXPECT_EQ(request.ttl, 5u);
  EXPECT_TRUE(request.immediate);
}

TEST(WebRequestTest, ACopyOwnsItsOwnBytes) {
  auto response = std::make_unique<OResponse>(
      "u", std::make_unique<OResponse::Bytes>(OResponse::Bytes{'a', 'b'}), 200, false, 3,
      OResponse::MEDIUM_DISK, "t", true);
  EXPECT_EQ(response->statusCode, 200);
  EXPECT_EQ(response->medium, OResponse::MEDIUM_DISK);
  // The raw bytes are held in `data`; this constructor leaves `body` empty.
  EXPECT_TRUE(response->body.empty());
  OResponse copy(*response);
  ASSERT_NE(copy.data, nullptr);
  EXPECT_NE(copy.data.get(), response->data.get());
  // The source is destroyed first, so a copy that merely shared its bytes could not pass the
  // checks below.
  response.reset();
  EXPECT_EQ(copy.dataAsString(), "ab");
  EXPECT_EQ(copy.id, 3);
  EXPECT_EQ(copy.tag, "t");
  OResponse assigned;
  assigned = copy;
  EXPECT_EQ(assigned.dataAsString(), "ab");
}

TEST(WebRequestTest, ProgressIsZeroUntilATotalIsKnown) {
  // A total of 0.5 still counts as unknown and gives 0, even with 1 received; 50 of 200 gives 25.
  struct Case {
    double total, received;
    float percentage;
  } cases[] = {{0, 0, 0}, {0, 500, 0}, {0.5, 1, 0}, {200, 50, 25}, {3, 1, 100.0f / 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + " " + std::to_string(c.received));
    ProgressUpdate update = ProgressUpdate::of(c.total, c.received);
    EXPECT_EQ(update.totalSize, c.total);
    EXPECT_FLOAT_EQ(update.percentage, c.percentage);
  }
}

TEST(WebRequestTest, FormBodiesAreInKeyOrderEscapedAndEachPairEnds) {
  // The pairs are given as b, a and come out sorted; the last pair ends in "&" too.
  EXPECT_EQ(OCurlDownloader::getPostData({{"b", "2"}, {"a", "1"}}), "a=1&b=2&");
  EXPECT_EQ(OCurlDownloader::getPostData({}), "");
  // A space becomes %20, not "+", and the "&" and "=" inside the value are escaped so that they
  // cannot end the pair early.
  EXPECT_EQ(OCurlDownloader::getPostData({{"Data", "{\"x\":\"a b&c=d\"}"}}),
            "Data=%7B%22x%22%3A%22a%20b%26c%3Dd%22%7D&");
}

}  // namespace
