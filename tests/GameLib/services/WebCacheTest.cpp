/*
 * Runs the web facade's cache against a live loopback peer and checks where an answer comes from
 * (network, disk or memory), what is written to disk and when a stored entry stops being served.
 * Most downloads go through the fixture's fetch, which pumps the main-thread queue until the
 * recorded answer is there; the tests then compare it with the files in the temporary home and
 * with the peer's log of requests. Paths under /count/ number their answers, so "gone#2" can only
 * be a second trip to the peer. Restarting the facade drops its memory while the home folder
 * stays, which is how the disk copy is reached.
 */
#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

#include "GameLib/services/foundation/MD5.h"
#include "GameLib/services/web/OHttpClient.h"
#include "GameLib/services/web/WebManager.h"
#include "platform/Scheduler.h"
#include "tests/GameLib/services/WebTestSupport.h"

namespace {

using testsupport::readWholeFile;
using testsupport::writeWholeFile;
using webtest::pumpUntil;
using webtest::Seen;
using zorva::ORequest;
using zorva::OResponse;
using zorva::WebManager;

class WebCacheTest : public webtest::WebTest {
 protected:
  WebManager* web() { return WebManager::getInstance(); }
  // The file name is the MD5 of the key, so a URL with slashes and a query still gives one flat
  // name.
  std::string bodyFile(const std::string& key) { return home->file(zorva::md5(key) + ".oimg"); }
  std::string records() { return readWholeFile(home->file(WebManager::kRecordsFileName)); }
  bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

  // Runs one download to its end; `returned` gets getWebPage's value.
  Seen fetch(ORequest* request, int* returned = nullptr) {
    // Earlier answers are dropped so that the size check and front() below speak of this request
    // alone.
    answers.clear();
    int id = web()->getWebPage(request);
    if (returned) *returned = id;
    EXPECT_GE(id, 0);
    // Zero means the cache has already answered inside getWebPage and nothing is left to wait for.
    // A positive id stands for a transfer whose callback runs from the pumped queue.
    if (id > 0) {
      EXPECT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    }
    EXPECT_EQ(answers.size(), 1u);
    // EXPECT does not leave the function, so a missing answer must yield a default Seen instead of
    // calling front() on an empty vector.
    return answers.empty() ? Seen{} : answers.front();
  }
  Seen fetch(const std::string& url, int* returned = nullptr) {
    return fetch(recordingRequest(url), returned);
  }
};

TEST_F(WebCacheTest, ABodyIsServedFromMemoryThenFromDiskAfterARestart) {
  const std::string url = peer->http("/count/pic");
  int returned = 0;
  Seen network = fetch(url, &returned);
  EXPECT_GT(returned, 0);
  EXPECT_EQ(network.medium, OResponse::MEDIUM_NETWORK);
  EXPECT_EQ(network.bytes, "pic#1");
  EXPECT_EQ(network.id, returned);
  EXPECT_EQ(network.cachedFilePath, bodyFile(url));
  EXPECT_EQ(readWholeFile(bodyFile(url)), "pic#1");

  // A memory hit has run its callback before getWebPage returns.
  answers.clear();
  EXPECT_EQ(web()->getWebPage(recordingRequest(url)), 0);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].medium, OResponse::MEDIUM_MEMORY);
  EXPECT_EQ(answers[0].statusCode, 200);
  EXPECT_EQ(answers[0].id, 0);
  EXPECT_TRUE(answers[0].hasRequest);
  EXPECT_EQ(answers[0].bytes, "pic#1");

  // The memory copy goes with the singleton but the files stay, so the next hit has to come from
  // disk.
  restartFacade();
  Seen disk = fetch(url, &returned);
  EXPECT_EQ(returned, 0);
  EXPECT_EQ(disk.medium, OResponse::MEDIUM_DISK);
  EXPECT_EQ(disk.bytes, "pic#1");
  // Reading from disk has put the body back into memory.
  EXPECT_EQ(fetch(url).medium, OResponse::MEDIUM_MEMORY);
  // Four deliveries of the picture cost the peer a single request.
  EXPECT_EQ(peer->countLines("REQ GET /count/pic"), 1u);
}

TEST_F(WebCacheTest, TheRecordsFileListsKeysInOrderWithTheirExpiry) {
  // b is fetched before a, so a file written in order of arrival would fail the key checks below.
  const std::string b = peer->http("/echo?text=b"), a = peer->http("/echo?text=a");
  uint32_t before = static_cast<uint32_t>(std::time(nullptr));
  auto* longLived = recordingRequest(b);
  // 2592000 seconds are 30 days; the request for a keeps the default of 86400, one day.
  longLived->ttl = 2592000;
  fetch(longLived);
  fetch(a);
  std::istringstream lines(records());
  std::string keyA, keyB;
  uint32_t expiryA = 0, expiryB = 0;
  lines >> keyA >> expiryA >> keyB >> expiryB;
  EXPECT_EQ(keyA, a);
  EXPECT_EQ(keyB, b);
  EXPECT_GE(expiryA, before + 86400);
  // The expiry is the time of storing plus the time to live. As `before` was read ahead of both
  // downloads, the upper bound grants 60 seconds for a slow run.
  EXPECT_LE(expiryA, before + 86400 + 60);
  EXPECT_GE(expiryB, before + 2592000);
  // Comparing the whole text also catches extra records, other separators and a missing final
  // newline.
  EXPECT_EQ(records(), keyA + " " + std::to_string(expiryA) + "\n" + keyB + " " +
                           std::to_string(expiryB) + "\n");
}

TEST_F(WebCacheTest, RequestsForOneKeyShareOneTransferAndEachIsAnsweredOnce) {
  const std::string url = peer->http("/count/shared");
  // Nothing pumps the queue between these three calls, so no answer can arrive before all of them
  // have joined the transfer.
  int first = web()->getWebPage(recordingRequest(url, "first"));
  int second = web()->getWebPage(recordingRequest(url, "second"));
  int third = web()->getWebPage(recordingRequest(url, "third"));
  ASSERT_GT(first, 0);
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  web()->cancelRequest(first);  // the others still wait for the same transfer
  ASSERT_TRUE(pumpUntil([&] { return answers.size() == 2; }));
  // Pumping on until the transfer is gone gives a wrong third answer, for the cancelled request,
  // the chance to show up in the next check.
  EXPECT_TRUE(pumpUntil([] { return zorva::OHttpClient::getInstance()->liveTransferCount() == 0; }));
  ASSERT_EQ(answers.size(), 2u);
  // The order of the two answers is left open, so they are looked up by tag.
  std::map<std::string, Seen> byTag{{answers[0].tag, answers[0]}, {answers[1].tag, answers[1]}};
  EXPECT_EQ(byTag["second"].id, second);
  EXPECT_EQ(byTag["third"].id, third);
  EXPECT_EQ(byTag["second"].bytes, "shared#1");
  EXPECT_EQ(byTag["third"].bytes, "shared#1");
  EXPECT_EQ(peer->countLines("REQ GET /count/shared"), 1u);
}

TEST_F(WebCacheTest, CancellingByTagAndCancellingAllAnswerNobody) {
  // The peer holds this request open until its release, so one transfer is surely under way while
  // the others are added and cancelled.
  ASSERT_GT(web()->getWebPage(recordingRequest(peer->http("/gate/busy"), "busy")), 0);
  ASSERT_TRUE(peer->waitForLine("GATE busy"));
  web()->getWebPage(recordingRequest(peer->http("/echo?text=1"), "avatars"));
  web()->getWebPage(recordingRequest(peer->http("/echo?text=2"), "avatars"));
  web()->getWebPage(recordingRequest(peer->http("/echo?text=3"), "other"));
  web()->cancelRequest(std::string("avatars"));
  EXPECT_EQ(web()->getAllRequestedUrls(),
            (std::vector<std::string>{peer->http("/gate/busy"), peer->http("/echo?text=3")}));
  web()->cancelAll();
  EXPECT_TRUE(web()->getAllRequestedUrls().empty());
  web()->cancelRequest(12345);  // unknown ids are only logged
  peer->release("busy");
  EXPECT_TRUE(pumpUntil([] { return zorva::OHttpClient::getInstance()->liveTransferCount() == 0; }));
  // One more run of the queue after the gate has opened, so that a callback that survived the
  // cancelling would be recorded before the final check.
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  EXPECT_TRUE(answers.empty());
}

// Both rounds reach the peer, as the numbers #1 and #2 show, although the body file and the record
// are written.
TEST_F(WebCacheTest, ATimeToLiveOfZeroIsStoredButNeverServed) {
  const std::string url = peer->http("/count/fleeting");
  for (const char* expected : {"fleeting#1", "fleeting#2"}) {
    auto* request = recordingRequest(url);
    request->ttl = 0;
    Seen seen = fetch(request);
    EXPECT_EQ(seen.medium, OResponse::MEDIUM_NETWORK);
    EXPECT_EQ(seen.bytes, expected);
    EXPECT_EQ(seen.cachedFilePath, bodyFile(url));
  }
  EXPECT_NE(records().find(url + " "), std::string::npos);
}

TEST_F(WebCacheTest, StartUpDropsExpiredAndUnreadableRecordsAndRefetchesMissingBodies) {
  const std::string fresh = peer->http("/echo?text=fresh");
  const std::string expired = peer->http("/echo?text=expired");
  const std::string garbled = peer->http("/echo?text=garbled");
  const std::string missing = peer->http("/echo?text=missing");
  const std::string future = std::to_string(static_cast<uint32_t>(std::time(nullptr)) + 3600);
  // The peer would answer "fresh" for this address, so the different text proves later that the
  // bytes came from this file.
  writeWholeFile(bodyFile(fresh), "kept body");
  writeWholeFile(bodyFile(expired), "old");
  writeWholeFile(bodyFile(garbled), "old");
  // One record for each case: expiry 1000 lies in 1970, "12abc" begins with digits but is no
  // number as a whole, and the last record is valid but has no body file.
  writeWholeFile(home->file(WebManager::kRecordsFileName),
                 expired + " 1000\n" + fresh + " " + future + "\n" + garbled + " 12abc\n" +
                     missing + " " + future + "\n");
  restartFacade();
  web();  // starts up
  EXPECT_FALSE(exists(bodyFile(expired)));
  EXPECT_FALSE(exists(bodyFile(garbled)));
  // Start-up rewrites the file without the two bad records. The record without a body is still
  // listed; the loss only matters once the entry is fetched.
  EXPECT_EQ(records(), fresh + " " + future + "\n" + missing + " " + future + "\n");

  Seen kept = fetch(fresh);
  EXPECT_EQ(kept.medium, OResponse::MEDIUM_DISK);
  EXPECT_EQ(kept.bytes, "kept body");

  // Its body file went behind the cache's back: fetched again and re-stored.
  Seen refetched = fetch(missing);
  EXPECT_EQ(refetched.medium, OResponse::MEDIUM_NETWORK);
  EXPECT_EQ(refetched.bytes, "missing");
  EXPECT_EQ(readWholeFile(bodyFile(missing)), "missing");
  EXPECT_NE(records().find(missing + " "), std::string::npos);
}

TEST_F(WebCacheTest, ACacheKeyNamesTheFileAndTheRecord) {
  const std::string url = peer->http("/echo?text=config");
  auto* request = recordingRequest(url);
  request->cacheKey = "analytics-config";
  Seen seen = fetch(request);
  EXPECT_EQ(seen.cachedFilePath, bodyFile("analytics-config"));
  EXPECT_EQ(web()->getCompleteFileName("analytics-config", ""), bodyFile("analytics-config"));
  EXPECT_TRUE(web()->isFileExist("analytics-config"));
  // The cache key replaces the URL, so the URL itself is not known as a stored file.
  EXPECT_FALSE(web()->isFileExist(url));
  // 17 characters are the 16 of the key and the space that parts it from the expiry.
  EXPECT_EQ(records().compare(0, 17, "analytics-config "), 0);
}

TEST_F(WebCacheTest, KeysThatWouldBreakTheRecordsStayInMemoryOnly) {
  // A record is a key, a space and an expiry on one line. With the key "two words", the text
  // "words" would stand where the expiry belongs; a line break would split the record in two.
  for (const std::string key : {"two words", "line\nbreak", "tab\there"}) {
    SCOPED_TRACE(key);
    const std::string url = peer->http("/echo?text=" + webtest::queryEscape(key));
    auto* request = recordingRequest(url);
    request->cacheKey = key;
    Seen seen = fetch(request);
    EXPECT_FALSE(seen.isError);
    EXPECT_TRUE(seen.cachedFilePath.empty());
    EXPECT_FALSE(exists(bodyFile(key)));
    // This request carries no cache key and still hits, so the memory copy is found by its URL.
    EXPECT_EQ(fetch(url).medium, OResponse::MEDIUM_MEMORY);
  }
  EXPECT_EQ(records(), "");
}

// The records file is replaced through a rename, never rewritten in place, so
// a crash mid-write leaves the previous records whole.
TEST_F(WebCacheTest, TheRecordsFileIsReplacedNotTruncated) {
  fetch(peer->http("/echo?text=one"));
  const std::string before = records();
  // The open descriptor stays bound to the file it was opened on. After a rename it still reads
  // the old records, whereas a rewrite in place would show the new ones through it.
  int fd = ::open(home->file(WebManager::kRecordsFileName).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  fetch(peer->http("/echo?text=two"));
  char buf[4096];
  ssize_t n = ::pread(fd, buf, sizeof buf, 0);
  ::close(fd);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), before);
  // Without this check the test would also pass if the second download had not been recorded.
  EXPECT_NE(records(), before);
}

// Filling the cache ahead: no callback ever runs, the request is released
// all the same (the leak checker watches).
TEST_F(WebCacheTest, FetchingAheadFillsTheCacheWithoutACallback) {
  const std::string url = peer->http("/count/ahead");
  bool called = false;
  ASSERT_GT(web()->fetchWebPage(new ORequest(url, [&](OResponse*) { called = true; })), 0);
  // With no callback to wait for, the appearance of the stored file's name is the sign that the
  // download has finished.
  ASSERT_TRUE(pumpUntil([&] { return !web()->getCompleteFileName(url, "").empty(); }));
  EXPECT_TRUE(pumpUntil([] { return zorva::OHttpClient::getInstance()->liveTransferCount() == 0; }));
  EXPECT_FALSE(called);
  Seen seen = fetch(url);
  EXPECT_EQ(seen.medium, OResponse::MEDIUM_MEMORY);
  EXPECT_EQ(seen.bytes, "ahead#1");
}

TEST_F(WebCacheTest, ADeletedEntryIsFetchedAgain) {
  const std::string url = peer->http("/count/gone");
  EXPECT_EQ(fetch(url).bytes, "gone#1");
  // Both copies must go: if the body stayed in memory, the fetch below would answer "gone#1"
  // without asking the peer.
  web()->deleteFileWithUrl(url, "");
  EXPECT_FALSE(exists(bodyFile(url)));
  EXPECT_TRUE(web()->getCompleteFileName(url, "").empty());
  Seen again = fetch(url);
  EXPECT_EQ(again.medium, OResponse::MEDIUM_NETWORK);
  EXPECT_EQ(again.bytes, "gone#2");
}

}  // namespace
