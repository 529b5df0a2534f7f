/*
 * Stands in for the system's address lookup, so that tests can choose the answers and inspect the
 * requests. ScopedFakeResolver clears the shared static state and installs Get and Free as a pair,
 * and its destructor removes them again. Get logs the request and builds a linked list from the
 * scripted texts, which Free later takes apart.
 */
#include "tests/GameLib/talk/base/FakeResolverTestSupport.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <mutex>

namespace talk_base {

namespace {
std::mutex g_mutex;  // lookups may run on worker threads

// A colon in the text selects IPv6. The zeroed allocation leaves ai_next null, which ends the
// list, and the separate address block is released by Free.
addrinfo* Record(const std::string& text) {
  addrinfo* ai = static_cast<addrinfo*>(calloc(1, sizeof(addrinfo)));
  if (text.find(':') != std::string::npos) {
    sockaddr_in6* sa = static_cast<sockaddr_in6*>(calloc(1, sizeof(sockaddr_in6)));
    sa->sin6_family = AF_INET6;
    ::inet_pton(AF_INET6, text.c_str(), &sa->sin6_addr);
    ai->ai_family = AF_INET6;
    ai->ai_addr = reinterpret_cast<sockaddr*>(sa);
  } else {
    sockaddr_in* sa = static_cast<sockaddr_in*>(calloc(1, sizeof(sockaddr_in)));
    sa->sin_family = AF_INET;
    ::inet_pton(AF_INET, text.c_str(), &sa->sin_addr);
    ai->ai_family = AF_INET;
    ai->ai_addr = reinterpret_cast<sockaddr*>(sa);
  }
  return ai;
}
}  // namespace

std::vector<FakeResolver::Call> FakeResolver::calls;
std::vector<std::string> FakeResolver::v4_answers;
std::vector<std::string> FakeResolver::v6_answers;
int FakeResolver::failure = EAI_NONAME;

int FakeResolver::Get(const char* node, const char*, const addrinfo* hints, addrinfo** res) {
  std::lock_guard<std::mutex> lock(g_mutex);
  calls.push_back({node, hints->ai_family, hints->ai_flags});
  std::vector<std::string> answers;
  // An unspecified family passes both tests and gets the IPv4 answers before the IPv6 ones. With
  // no answers the scripted failure code is returned and *res is left untouched.
  if (hints->ai_family != AF_INET6) answers.insert(answers.end(), v4_answers.begin(), v4_answers.end());
  if (hints->ai_family != AF_INET) answers.insert(answers.end(), v6_answers.begin(), v6_answers.end());
  if (answers.empty()) return failure;
  addrinfo* head = nullptr;
  addrinfo** tail = &head;
  for (const std::string& a : answers) {
    *tail = Record(a);
    tail = &(*tail)->ai_next;
  }
  *res = head;
  return 0;
}

void FakeResolver::Free(addrinfo* res) {
  while (res) {
    // The link is read first because the node holding it is about to be freed.
    addrinfo* next = res->ai_next;
    free(res->ai_addr);
    free(res);
    res = next;
  }
}

void FakeResolver::Reset() {
  std::lock_guard<std::mutex> lock(g_mutex);
  calls.clear();
  v4_answers.clear();
  v6_answers.clear();
  failure = EAI_NONAME;
}

ScopedFakeResolver::ScopedFakeResolver() {
  FakeResolver::Reset();
  static const AddrInfoFunctions fns = {&FakeResolver::Get, &FakeResolver::Free};
  SetAddrInfoFunctionsForTesting(&fns);
}

ScopedFakeResolver::~ScopedFakeResolver() { SetAddrInfoFunctionsForTesting(nullptr); }

IPAddress IPFromText(const std::string& text) {
  IPAddress ip;
  IPFromString(text, &ip);
  return ip;
}

}  // namespace talk_base
