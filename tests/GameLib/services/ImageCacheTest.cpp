// The older picture cache over the engine's HTTP client stand-in, and the
// joiner of cached parts, against the loopback web peer.
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "GameLib/services/foundation/MD5.h"
#include "GameLib/services/web/ImageManager.h"
#include "GameLib/services/web/JoinSplittedFile.h"
#include "GameLib/services/web/OHttpClient.h"
#include "GameLib/services/web/WebManager.h"
#include "platform/Scheduler.h"
#include "platform/network/HttpClient.h"
#include "tests/GameLib/services/WebTestSupport.h"

namespace {

using plat::network::HttpClient;
using plat::network::HttpRequest;
using plat::network::HttpResponse;
using testsupport::readWholeFile;
using testsupport::writeWholeFile;
using webtest::pumpUntil;
using zorva::ImageManager;
using zorva::JoinSplittedFile;

class ImageCacheTest : public webtest::WebTest {
 protected:
  // The order matters: the cache goes first so that a transfer still ending has nobody to answer,
  // then the client, then the functions already queued for the main thread run so that none
  // reaches the next test. The base fixture comes last.
  void TearDown() override {
    ImageManager::destroyInstance();
    HttpClient::destroyInstance();
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    webtest::WebTest::TearDown();
  }

  // Cached pictures and parts are stored under the MD5 of their address, so a test can plant a
  // body or look for one without asking the cache.
  std::string bodyFile(const std::string& key) { return home->file(zorva::md5(key) + ".oimg"); }
  bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

  // What the engine's client answered for one request.
  struct Answer {
    // Set only by the callback. If no answer comes in time, the other fields keep their defaults,
    // which read as a failure with code 0.
    bool done = false;
    bool ok = false;
    long code = 0;
    std::string body;
    std::string error;
  };
  // The answer is shared with the callback, so a response arriving after the wait was given up
  // still writes to live memory.
  Answer send(std::shared_ptr<HttpRequest> request) {
    auto answer = std::make_shared<Answer>();
    request->setResponseCallback([answer](HttpClient*, HttpResponse* response) {
      answer->done = true;
      answer->ok = response->isSucceed();
      answer->code = response->getResponseCode();
      answer->body.assign(response->getResponseData().begin(), response->getResponseData().end());
      answer->error = response->getErrorBuffer();
    });
    // The request is moved away here, so its callback has to be set before this line.
    HttpClient::getInstance()->send(std::move(request));
    EXPECT_TRUE(pumpUntil([&] { return answer->done; }));
    return *answer;
  }
  static std::shared_ptr<HttpRequest> get(const std::string& url) {
    auto request = std::make_shared<HttpRequest>();
    request->setUrl(url);
    return request;
  }

  // Picture answers as "<url> <bytes>" or "<url> failed".
  ImageManager::Callback recording() {
    // A null byte pointer stands for a failed picture. The callback keeps a pointer to the
    // fixture, so it must not run after the fixture is gone.
    return [this](const std::string& url, const zorva::OResponse::Bytes* bytes) {
      pictures.push_back(url + " " + (bytes ? std::string(bytes->begin(), bytes->end()) : "failed"));
    };
  }
  std::vector<std::string> pictures;
};

TEST_F(ImageCacheTest, TheEngineClientAnswersOnTheMainThread) {
  Answer ok = send(get(peer->http("/echo?text=hi")));
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(ok.code, 200);
  EXPECT_EQ(ok.body, "hi");

  auto post = get(peer->http("/form"));
  post->setRequestType(HttpRequest::Type::POST);
  post->setRequestData("a=1&b=2");
  EXPECT_EQ(send(post).body, "a=1&b=2");

  Answer missing = send(get(peer->http("/status/404")));
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.code, 404);
  EXPECT_EQ(missing.error, "HTTP status 404");

  // Both paths name 5000 against a cap of 4096. The answer must be an error with no body at all,
  // not the first 4096 bytes.
  for (const char* kind : {"/big/5000", "/nolength/5000"}) {
    SCOPED_TRACE(kind);
    auto big = get(peer->http(kind));
    big->setMaxBodyBytes(4096);
    Answer capped = send(big);
    EXPECT_FALSE(capped.ok);
    EXPECT_EQ(capped.error, "response body larger than 4096 bytes");
    EXPECT_TRUE(capped.body.empty());
  }

  // The peer's test CA is trusted only as the extra root the web services
  // share with the engine's client; only http and https.
  EXPECT_TRUE(send(get(peer->https("/echo?text=hi"))).ok);
  // The same address is asked for before and after this change, so only the trust setting can
  // explain the different result.
  ASSERT_TRUE(zorva::OHttpClient::setExtraTrustedCaFile(""));
  EXPECT_FALSE(send(get(peer->https("/echo?text=hi"))).ok);
  Answer file = send(get("file:///etc/passwd"));
  EXPECT_FALSE(file.ok);
  EXPECT_TRUE(file.body.empty());
}

TEST_F(ImageCacheTest, APictureComesFromTheNetworkThenMemoryThenDisk) {
  const std::string url = peer->http("/count/pic");
  ImageManager* images = ImageManager::getInstance();
  // getImage returns 1 when the answer will come later, 0 when the callback ran before it
  // returned, and -1 when it takes no request.
  EXPECT_EQ(images->getImage(url, recording()), 1);
  EXPECT_EQ(images->getImage(url, recording()), 1) << "shares the download under way";
  ASSERT_TRUE(pumpUntil([&] { return pictures.size() == 2; }));
  EXPECT_EQ(pictures, (std::vector<std::string>{url + " pic#1", url + " pic#1"}));
  // Two callers were answered, yet the peer saw a single request.
  EXPECT_EQ(peer->countLines("REQ GET /count/pic"), 1u);
  EXPECT_EQ(readWholeFile(bodyFile(url)), "pic#1");
  EXPECT_EQ(images->getCompleteFileName(url), bodyFile(url));
  // Searching backwards from position 0 tests for a prefix: the record starts with the address and
  // a space. What follows is not fixed here.
  const std::string records = readWholeFile(home->file(ImageManager::kRecordsFileName));
  EXPECT_EQ(records.rfind(url + " ", 0), 0u) << records;

  // From memory: answered before getImage returns.
  pictures.clear();
  EXPECT_EQ(images->getImage(url, recording()), 0);
  EXPECT_EQ(pictures, std::vector<std::string>{url + " pic#1"});

  // From disk after a restart; the web facade's records are another file.
  ImageManager::destroyInstance();
  pictures.clear();
  // The old instance is gone, so this call builds a new one that can know the picture only from
  // the files left on disk.
  EXPECT_EQ(ImageManager::getInstance()->getImage(url, recording()), 0);
  EXPECT_EQ(pictures, std::vector<std::string>{url + " pic#1"});
  EXPECT_FALSE(exists(home->file(zorva::WebManager::kRecordsFileName)));
  // The count is still one, so neither of the later answers used the network.
  EXPECT_EQ(peer->countLines("REQ GET /count/pic"), 1u);
}

TEST_F(ImageCacheTest, AFailedDownloadAnswersEveryWaiterAndCachesNothing) {
  const std::string url = peer->http("/status/500");
  ImageManager* images = ImageManager::getInstance();
  // Neither refused call may leave a waiter behind; the exact list of two answers below would show
  // it.
  EXPECT_EQ(images->getImage("", recording()), -1);
  EXPECT_EQ(images->getImage(url, nullptr), -1);
  images->getImage(url, recording());
  images->getImage(url, recording());
  ASSERT_TRUE(pumpUntil([&] { return pictures.size() == 2; }));
  EXPECT_EQ(pictures, (std::vector<std::string>{url + " failed", url + " failed"}));
  EXPECT_FALSE(images->isFileExist(url));

  // A callback may ask again for the picture it was just told about.
  pictures.clear();
  const std::string good = peer->http("/count/again");
  // The inner call returns 0, so the picture has to be stored before the waiters are told, and the
  // cache has to bear being called from inside a callback.
  images->getImage(good, [&](const std::string& u, const zorva::OResponse::Bytes* bytes) {
    recording()(u, bytes);
    EXPECT_EQ(images->getImage(good, recording()), 0);
  });
  ASSERT_TRUE(pumpUntil([&] { return pictures.size() == 2; }));
  EXPECT_EQ(pictures, (std::vector<std::string>{good + " again#1", good + " again#1"}));
}

TEST_F(ImageCacheTest, ADownloadOutlivingTheCacheAnswersNobody) {
  ImageManager::getInstance()->getImage(peer->http("/gate/late"), recording());
  // Waits until the request has reached the peer, so the cache is destroyed with the transfer
  // really under way.
  ASSERT_TRUE(peer->waitForLine("GATE late"));
  ImageManager::destroyInstance();
  peer->release("late");
  HttpClient::destroyInstance();  // waits for the transfer
  // Runs whatever the finished transfer queued for the main thread; without this the empty list
  // would prove nothing.
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  EXPECT_TRUE(pictures.empty());
}

TEST_F(ImageCacheTest, StalePicturesLeaveAtStartUp) {
  const std::string fresh = "http://pictures.tivoka.test/fresh.png";
  const std::string stale = "http://pictures.tivoka.test/stale.png";
  // Bodies and records are planted before the first getInstance call of the test, because the
  // stale entry is removed when the instance starts up.
  writeWholeFile(bodyFile(fresh), "F");
  writeWholeFile(bodyFile(stale), "S");
  writeWholeFile(home->file(ImageManager::kRecordsFileName),
                 fresh + " 4000000000\n" + stale + " 1000\n");
  EXPECT_EQ(ImageManager::getInstance()->getImage(fresh, recording()), 0);
  EXPECT_EQ(pictures, std::vector<std::string>{fresh + " F"});
  EXPECT_FALSE(exists(bodyFile(stale)));
  // The records file is rewritten too: the line with 1000 is gone and the one with 4000000000 is
  // unchanged.
  EXPECT_EQ(readWholeFile(home->file(ImageManager::kRecordsFileName)), fresh + " 4000000000\n");
}

TEST_F(ImageCacheTest, CachedPartsJoinIntoOneFile) {
  const std::vector<std::string> parts = {"http://files.tivoka.test/a.part1",
                                          "http://files.tivoka.test/a.part2"};
  // The parts are found under the same names as cached pictures, and are joined in the order of
  // the list.
  writeWholeFile(bodyFile(parts[0]), "first half,");
  writeWholeFile(bodyFile(parts[1]), " second half");
  std::string path;
  ASSERT_TRUE(JoinSplittedFile::join(parts, "a.bin", &path));
  EXPECT_EQ(path, home->file("a.bin"));
  EXPECT_EQ(readWholeFile(path), "first half, second half");

  // A missing part writes nothing and leaves the earlier file alone.
  EXPECT_FALSE(JoinSplittedFile::join({parts[0], "http://files.tivoka.test/none"}, "a.bin"));
  EXPECT_EQ(readWholeFile(path), "first half, second half");
  EXPECT_FALSE(JoinSplittedFile::join({}, "b.bin"));
  EXPECT_FALSE(exists(home->file("b.bin")));

  // The joined file stays in the writable folder.
  for (const char* name : {"", ".", "..", "../a.bin", "sub/a.bin", "a\\b", "a\nb"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(JoinSplittedFile::join(parts, name));
  }
}

}  // namespace
