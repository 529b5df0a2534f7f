/*
 * Prepares libcurl transfers: set-up runs once, and each handle gets the same limits and, where an
 * extra root was given, a joined certificate bundle. The bundle is built once in memory under
 * g_bundleMutex and copied out for each handle, so a change reaches only handles set up after it.
 */
#include "platform/CurlSupport.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/SystemLog.h"

namespace plat {
namespace curl {
namespace {

std::mutex g_bundleMutex;
std::string g_bundle;

bool readFileText(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *out = text.str();
  return true;
}

}  // namespace

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

bool setExtraTrustedCaFile(const std::string& pemPath) {
  if (pemPath.empty()) {
    std::lock_guard<std::mutex> lock(g_bundleMutex);
    g_bundle.clear();
    return true;
  }
  std::string extra;
  // Checked before g_bundle is touched, so a refused file leaves the earlier bundle in use.
  if (!readFileText(pemPath, &extra) || extra.find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
    SystemLog::print(LOG_PRIO_ERROR, "curl", "cannot read trusted certificate file %s", pemPath.c_str());
    return false;
  }
  // A blob replaces libcurl's default bundle, so the system's roots go in too.
  globalInit();
  std::string system;
  if (CURL* h = curl_easy_init()) {
    char* path = nullptr;
    // The path belongs to libcurl, so it is read before the handle is cleaned up and not freed
    // here.
    if (curl_easy_getinfo(h, CURLINFO_CAINFO, &path) == CURLE_OK && path) readFileText(path, &system);
    curl_easy_cleanup(h);
  }
  std::lock_guard<std::mutex> lock(g_bundleMutex);
  // The newline keeps the last line of one PEM file from running into the first line of the next.
  g_bundle = system + "\n" + extra;
  return true;
}

std::string trustBundle() {
  std::lock_guard<std::mutex> lock(g_bundleMutex);
  return g_bundle;
}

void setSafeOptions(CURL* h, const char* protocols) {
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string bundle = trustBundle();
  if (!bundle.empty()) {
    curl_blob blob;
    blob.data = const_cast<char*>(bundle.data());
    blob.len = bundle.size();
    // The copy flag is needed because bundle is a local that ends with this call, before the
    // transfer runs.
    blob.flags = CURL_BLOB_COPY;
    curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
  }
}

}  // namespace curl
}  // namespace plat
