/*
 * Sends real downloads and uploads to a test web peer and checks the answers, the peer's own
 * request log and the client's transfer counts. Requests enter through WebManager, or straight
 * through OHttpClient in one test, and wait in a queue behind the running transfer. Download
 * answers reach the shared `answers` list only while a test pumps, so a test that fetches
 * repeatedly clears the list first. A /gate/ address stalls its transfer until the peer releases
 * it, which lets a test queue or cancel requests behind it in a known order.
 */
#include <curl/curl.h>

#include "GameLib/services/web/OHttpClient.h"
#include "GameLib/services/web/WebManager.h"
#include "platform/Scheduler.h"
#include "tests/GameLib/services/WebTestSupport.h"

namespace {

using webtest::pumpUntil;
using webtest::Seen;
using zorva::OHttpClient;
using zorva::ORequest;
using zorva::OResponse;
using zorva::WebManager;

class WebTransferTest : public webtest::WebTest {
 protected:
  // Downloads one address and waits for its answer.
  Seen fetchOne(const std::string& url) {
    // An answer left from an earlier fetch would end the wait below at once and be returned as
    // this one's.
    answers.clear();
    int id = WebManager::getInstance()->getWebPage(recordingRequest(url));
    EXPECT_GT(id, 0);
    EXPECT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    // EXPECT does not leave the function when the wait fails, so the empty list must be handled
    // here; front() on it would be undefined.
    return answers.empty() ? Seen{} : answers.front();
  }
};

TEST_F(WebTransferTest, PlainAndVerifiedTlsDownloadsArriveOnTheMainThread) {
  for (const std::string& url : {peer->http("/echo?text=hello"), peer->https("/echo?text=hello")}) {
    SCOPED_TRACE(url);
    Seen seen = fetchOne(url);
    EXPECT_FALSE(seen.isError) << seen.errorMessage;
    EXPECT_EQ(seen.statusCode, 200);
    EXPECT_EQ(seen.bytes, "hello");
    EXPECT_EQ(seen.medium, OResponse::MEDIUM_NETWORK);
    EXPECT_TRUE(seen.hasRequest);
  }
}


// Requests go in as first, a, b, urgent, and must be answered as first, urgent, a, b: the
// immediate one passes the two waiting but not the one already running.
TEST_F(WebTransferTest, UrgentDownloadsOvertakeTheQueueButNotTheRunningTransfer) {
  WebManager* web = WebManager::getInstance();
  std::vector<std::string> order;
  auto request = [&](const std::string& path, bool immediate) {
    // The callback runs after this lambda has returned, so it holds its own copy of path; order
    // belongs to the test and outlives the pumping.
    auto* r = new ORequest(peer->http(path), [&order, path](OResponse* response) {
      EXPECT_FALSE(response->isError) << path << ": " << response->errorMessage;
      order.push_back(path);
    });
    r->immediate = immediate;
    return r;
  };
  ASSERT_GT(web->getWebPage(request("/gate/first", false)), 0);
  ASSERT_TRUE(peer->waitForLine("GATE first"));  // the worker is busy now
  ASSERT_GT(web->getWebPage(request("/echo?text=a", false)), 0);
  ASSERT_GT(web->getWebPage(request("/echo?text=b", false)), 0);
  ASSERT_GT(web->getWebPage(request("/echo?text=urgent", true)), 0);
  // Released only now, with all three others queued, so the order of the answers comes from the
  // queue and not from timing.
  peer->release("first");
  ASSERT_TRUE(pumpUntil([&] { return order.size() == 4; }));
  EXPECT_EQ(order, (std::vector<std::string>{"/gate/first", "/echo?text=urgent", "/echo?text=a",
                                             "/echo?text=b"}));
}

TEST_F(WebTransferTest, AQueuedCancelledDownloadIsNeverFetchedNorAnswered) {
  WebManager* web = WebManager::getInstance();
  ASSERT_GT(web->getWebPage(recordingRequest(peer->http("/gate/hold"), "hold")), 0);
  ASSERT_TRUE(peer->waitForLine("GATE hold"));
  int dropped = web->getWebPage(recordingRequest(peer->http("/echo?text=dropped"), "dropped"));
  ASSERT_GT(web->getWebPage(recordingRequest(peer->http("/echo?text=kept"), "kept")), 0);
  web->cancelRequest(dropped);
  // Two requests stood behind the gate and one was cancelled, so one is left; the running transfer
  // is not counted as queued.
  EXPECT_EQ(OHttpClient::getInstance()->queuedCount(), 1u);
  peer->release("hold");
  ASSERT_TRUE(pumpUntil([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers[0].tag, "hold");
  EXPECT_EQ(answers[1].tag, "kept");
  EXPECT_EQ(peer->countLines("REQ GET /echo?text=dropped"), 0u);
  // Polled rather than compared at once, because clean-up may still be under way when the second
  // answer arrives.
  EXPECT_TRUE(pumpUntil([] { return OHttpClient::getInstance()->liveTransferCount() == 0; }));
}

// Talks to OHttpClient directly, so the test itself must do the clean-up step after the answer.
// Here a cancel goes by address and still yields an error answer, whereas a cancel by id through
// WebManager yields none.
TEST_F(WebTransferTest, ACancelledRunningDownloadEndsInErrorAndIsCleanedUp) {
  OHttpClient* client = OHttpClient::getInstance();
  const std::string url = peer->http("/gate/run");
  std::vector<Seen> seen;
  client->send(new ORequest(url, [&](OResponse* response) { seen.push_back(webtest::seenFrom(*response)); }));
  ASSERT_TRUE(peer->waitForLine("GATE run"));
  client->cancelRequest(url);
  ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
  EXPECT_TRUE(seen[0].isError);
  EXPECT_EQ(seen[0].statusCode, 0);
  EXPECT_TRUE(seen[0].bytes.empty());
  EXPECT_EQ(client->liveTransferCount(), 1u);  // waits for its clean-up
  client->downloadCallbackCleanUp(url);
  EXPECT_EQ(client->liveTransferCount(), 0u);
}

// A transfer aborted for its last waiter must not answer the next request for
// the same address, which gets a transfer of its own.
TEST_F(WebTransferTest, AFacadeCancelOfARunningTransferLeavesTheNextRequestForTheKeyWhole) {
  WebManager* web = WebManager::getInstance();
  const std::string url = peer->http("/gate/again");
  int first = web->getWebPage(recordingRequest(url, "first"));
  ASSERT_TRUE(peer->waitForLine("GATE again"));
  web->cancelRequest(first);
  // Asked for while the gate is still shut, so the same address is requested again right after its
  // first transfer lost its only waiter.
  ASSERT_GT(web->getWebPage(recordingRequest(url, "second")), 0);
  peer->release("again");
  ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
  EXPECT_TRUE(pumpUntil([] { return OHttpClient::getInstance()->liveTransferCount() == 0; }));
  // Counted after the last live transfer is gone, so a late answer to the cancelled request would
  // show up here as a second entry.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].tag, "second");
  EXPECT_FALSE(answers[0].isError) << answers[0].errorMessage;
  EXPECT_EQ(answers[0].bytes, "opened again");
}

TEST_F(WebTransferTest, ProgressReportsCountUpAndStayAtZeroWithoutATotal) {
  struct Case {
    std::string path;
    // Zero stands for a peer that announces no length; the body still has 300000 bytes.
    double total;
  } cases[] = {{"/big/300000", 300000}, {"/nolength/300000", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<zorva::ProgressUpdate> updates;
    answers.clear();
    ORequest* request = recordingRequest(peer->http(c.path));
    // Only a pointer is handed over, so the update is copied to be examined after the download.
    request->progressCallback = [&](zorva::ProgressUpdate* u) { updates.push_back(*u); };
    ASSERT_GT(WebManager::getInstance()->getWebPage(request), 0);
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0].bytes.size(), 300000u);
    ASSERT_FALSE(updates.empty());
    float previous = 0;
    for (const auto& u : updates) {
      if (c.total == 0) {
        EXPECT_EQ(u.totalSize, 0);
        // With no total there is nothing to divide by, so the percentage has to stay at zero
        // through the whole download.
        EXPECT_EQ(u.percentage, 0);
      } else if (u.totalSize > 0) {
        EXPECT_EQ(u.totalSize, c.total);
        // Equal neighbours are allowed, only a step back fails. Reports that carry no total yet
        // are passed over by the condition above.
        EXPECT_GE(u.percentage, previous);
        previous = u.percentage;
      }
    }
    if (c.total > 0) {
      EXPECT_FLOAT_EQ(updates.back().percentage, 100);
    }
  }
}

// The fields are given as b, a and must be posted as a, b, each pair closed by an ampersand. In
// the value "two & three=" the spaces become %20, the ampersand %26 and the equals sign %3D, so it
// cannot be mistaken for a separator.
TEST_F(WebTransferTest, UploadsPostEscapedFieldsInKeyOrderAndHttpErrorsFail) {
  struct Case {
    std::string path;
    bool isError;
    std::string body;
  } cases[] = {{"/form", false, "a=1&b=two%20%26%20three%3D&"}, {"/status/500", true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<Seen> seen;
    auto* request = new ORequest();
    request->url = peer->http(c.path);
    request->postData = {{"b", "two & three="}, {"a", "1"}};
    request->uploadCallback = [&](OResponse* r) { seen.push_back(webtest::seenFrom(*r)); };
    WebManager::getInstance()->uploadData(request);
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].isError, c.isError) << seen[0].errorMessage;
    EXPECT_EQ(seen[0].bytes, c.body);
    // Unlike a download's answer, an upload's carries no request.
    EXPECT_FALSE(seen[0].hasRequest);
  }
  EXPECT_TRUE(pumpUntil([] { return OHttpClient::getInstance()->liveTransferCount() == 0; }));
}

// Each row breaks a transfer differently: an HTTP error status, a body cut short, a certificate
// that does not fit the host name, and protocols refused either after a redirect or in the address
// itself. The curl code tells them apart.
TEST_F(WebTransferTest, BrokenTransfersAreErrorsWithNoBody) {
  struct Case {
    std::string url;
    int resultCode;
  } cases[] = {
      {peer->http("/status/404"), CURLE_HTTP_RETURNED_ERROR},
      {peer->http("/close-early"), CURLE_PARTIAL_FILE},
      {peer->httpsBadName("/echo?text=x"), CURLE_PEER_FAILED_VERIFICATION},
      {peer->http("/redirect?to=" + webtest::queryEscape("file:///etc/hostname")),
       CURLE_UNSUPPORTED_PROTOCOL},
      {peer->http("/redirect?to=" + webtest::queryEscape("ftp://127.0.0.1:1/x")),
       CURLE_UNSUPPORTED_PROTOCOL},
      {"file:///etc/hostname", CURLE_UNSUPPORTED_PROTOCOL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Seen seen = fetchOne(c.url);
    EXPECT_TRUE(seen.isError);
    // Zero even for the 404 row: a failed transfer reports no HTTP status, so callers must look at
    // resultCode.
    EXPECT_EQ(seen.statusCode, 0);
    EXPECT_TRUE(seen.bytes.empty());
    EXPECT_FALSE(seen.errorMessage.empty());
    EXPECT_EQ(seen.resultCode, c.resultCode);
    // An empty name means the cache has no file for the address, so a failure cannot be served
    // later as a good copy.
    EXPECT_TRUE(WebManager::getInstance()->getCompleteFileName(c.url, "").empty());
  }
}

// Bodies are held in memory: one over the request's cap fails, whether its
// length is announced or it simply keeps coming.
TEST_F(WebTransferTest, ABodyOverTheRequestsCapFailsClearlyAndIsNotCached) {
  const size_t kDefault = ORequest::kDefaultMaxBodyBytes;
  // The limit is inclusive: with a cap of 100000, a body of 100000 bytes passes and one of 100001
  // fails. Each size is tried with and without an announced length.
  struct Case {
    std::string path;
    size_t cap;  // 0: the default
    bool isError;
  } cases[] = {
      {"/big/100000", 100000, false},
      {"/nolength/100000", 100000, false},
      {"/big/100001", 100000, true},
      {"/nolength/100001", 100000, true},
      {"/big/" + std::to_string(kDefault + 1), 0, true},
      {"/nolength/" + std::to_string(kDefault + 1), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    answers.clear();
    ORequest* request = recordingRequest(peer->http(c.path));
    if (c.cap) request->maxBodyBytes = c.cap;
    ASSERT_GT(WebManager::getInstance()->getWebPage(request), 0);
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    const Seen& seen = answers[0];
    EXPECT_EQ(seen.isError, c.isError) << seen.errorMessage;
    if (c.isError) {
      EXPECT_EQ(seen.resultCode, CURLE_FILESIZE_EXCEEDED);
      EXPECT_EQ(seen.errorMessage, "response body larger than the limit of " +
                                       std::to_string(c.cap ? c.cap : kDefault) + " bytes");
      EXPECT_TRUE(seen.bytes.empty());
      EXPECT_TRUE(WebManager::getInstance()->getCompleteFileName(peer->http(c.path), "").empty());
    } else {
      // The passing rows have bodies exactly as long as their cap, so the cap doubles as the
      // expected size.
      EXPECT_EQ(seen.bytes.size(), c.cap);
    }
  }
}

TEST_F(WebTransferTest, AnUntrustedCertificateFailsUntilItsCaIsAdded) {
  ASSERT_TRUE(OHttpClient::setExtraTrustedCaFile(""));
  Seen refused = fetchOne(peer->https("/echo?text=x"));
  EXPECT_TRUE(refused.isError);
  // The client that made the refused fetch is not recreated, so the added CA has to take effect on
  // the running one.
  ASSERT_TRUE(OHttpClient::setExtraTrustedCaFile(peer->caFile()));
  Seen accepted = fetchOne(peer->https("/echo?text=y"));
  EXPECT_FALSE(accepted.isError) << accepted.errorMessage;
  // A file that does not exist is reported through the return value.
  EXPECT_FALSE(OHttpClient::setExtraTrustedCaFile(home->file("missing.pem")));
}

TEST_F(WebTransferTest, SameHostRequestsKeepToHttpsAndToTheServerAsked) {
  // The targets travel as the value of the `to` parameter, so their own question marks and equals
  // signs must be escaped.
  const std::string target = webtest::queryEscape(peer->https("/echo?text=same"));
  const std::string other = webtest::queryEscape(peer->httpsOther("/echo?text=other"));
  const std::string plain = webtest::queryEscape(peer->http("/echo?text=plain"));
  // Only a redirect back to the same https server passes. Another https server, a step down to
  // http, and an http address given directly are all errors.
  struct Case {
    std::string url;
    bool isError;
    std::string bytes;
  } cases[] = {
      {peer->https("/redirect?to=" + target), false, "same"},
      {peer->https("/redirect?to=" + other), true, ""},
      {peer->https("/redirect?to=" + plain), true, ""},
      {peer->http("/echo?text=plain"), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    answers.clear();
    ORequest* request = recordingRequest(c.url);
    request->sameHostHttpsOnly = true;
    ASSERT_GT(WebManager::getInstance()->getWebPage(request), 0);
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0].isError, c.isError) << answers[0].errorMessage;
    EXPECT_EQ(answers[0].bytes, c.bytes);
  }
  // The refusal must come before anything is sent, so the peer never sees either address.
  EXPECT_EQ(peer->countLines("REQ GET /echo?text=other"), 0u);
  EXPECT_EQ(peer->countLines("REQ GET /echo?text=plain"), 0u);
}

TEST_F(WebTransferTest, NoNetworkOrTheBackgroundRefuses) {
  WebManager* web = WebManager::getInstance();
  const std::string url = peer->http("/echo?text=cached");
  fetchOne(url);  // now in both caches
  // The probe captures this flag by reference, so each case below can switch the network without
  // installing a new probe.
  bool network = false;
  WebManager::setNetworkProbe([&] { return network; });
  answers.clear();
  // Even an address with a cached copy is refused without a network.
  EXPECT_EQ(web->getWebPage(recordingRequest(url)), -1);
  EXPECT_EQ(web->getWebPage(recordingRequest("")), -1);
  EXPECT_EQ(web->getWebPage(new ORequest(url, nullptr)), -1);
  // A refused download is told by the return value of -1 alone; its callback does not run.
  EXPECT_TRUE(answers.empty());

  struct Case {
    const char* name;
    bool network, background;
    std::string url;
  } cases[] = {{"no network", false, false, peer->http("/form")},
               {"background", true, true, peer->http("/form")},
               {"no address", true, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    network = c.network;
    web->setInBackground(c.background);
    std::vector<Seen> seen;
    auto* request = new ORequest();
    request->url = c.url;
    request->uploadCallback = [&](OResponse* r) { seen.push_back(webtest::seenFrom(*r)); };
    web->uploadData(request);
    // A refused upload does call back, and before uploadData returns, so no pumping is needed. All
    // three reasons give the same message.
    ASSERT_EQ(seen.size(), 1u);  // at once, on the calling thread
    EXPECT_TRUE(seen[0].isError);
    EXPECT_EQ(seen[0].errorMessage, WebManager::kBackgroundRefusal);
  }
  web->setInBackground(false);
  EXPECT_EQ(peer->countLines("REQ POST /form"), 0u);
}

TEST_F(WebTransferTest, TearingDownAbortsAStalledTransfer) {
  ASSERT_GT(WebManager::getInstance()->getWebPage(recordingRequest(peer->http("/gate/never"))), 0);
  // Queued behind the stalled transfer, to show that tearing down does not start what is still
  // waiting.
  ASSERT_GT(WebManager::getInstance()->getWebPage(recordingRequest(peer->http("/echo?text=behind"))), 0);
  ASSERT_TRUE(peer->waitForLine("GATE never"));
  WebManager::destroyInstance();
  OHttpClient::destroyInstance();  // returns once the transfer has aborted
  // Runs whatever was handed to the main thread before the teardown, so an answer that slipped
  // through would be recorded.
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(peer->countLines("REQ GET /echo?text=behind"), 0u);
}

}  // namespace
