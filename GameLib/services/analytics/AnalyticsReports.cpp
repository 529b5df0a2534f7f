// The report side of the analytics handler: events, errors and page views
// routed by the events file's "Event" section to the providers, each with its
// parameters composed from the general parameters as its tracker table says.
// Nothing in the app reports yet; the maker's endpoint is reached only from
// here.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <mutex>
#include <sstream>
#include <utility>

#include "GameLib/services/analytics/AnalyticsAdapters.h"
#include "GameLib/services/analytics/AnalyticsHandler.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/LocationManager.h"
#include "GameLib/services/foundation/Constants.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/talk/base/urlencode.h"
#include "GameLib/tasks/MessageReading.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/network/HttpClient.h"

namespace zorva {
namespace {

std::mutex g_genderMutex;
AnalyticsHandler::GenderSource g_genderSource;

std::string text(const char* c) { return c ? c : ""; }

std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

rapidjson::Value jsonText(const std::string& s, rapidjson::Document::AllocatorType& allocator) {
  return rapidjson::Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), allocator);
}

enum class Report { kEvent, kError, kPageView };

}  // namespace

void AnalyticsHandler::setGenderSource(GenderSource source) {
  std::lock_guard<std::mutex> lock(g_genderMutex);
  g_genderSource = std::move(source);
}

void AnalyticsHandler::fillGeneralParams() {
  DeviceHelper* device = DeviceHelper::getInstance();
  GeneralParams& g = general_;
  if (g.text(1).empty()) g.text(1) = PLATFORM;
  if (g.text(4).empty()) g.text(4) = device->getNormalizedDeviceId();
  if (g.text(3).empty()) g.text(3) = device->getDeviceModel();
  if (g.text(2).empty()) g.text(2) = device->getDeviceOsVer();
  if (g.text(5).empty() || g.text(6).empty()) {
    std::weak_ptr<bool> alive = alive_;
    const LocationStruct known = LocationManager::getInstance()->getLocationSync(
        [this, alive](bool, std::string latitude, std::string longitude) {
          if (!alive.lock()) return;
          general_.text(5) = latitude;
          general_.text(6) = longitude;
        },
        false);
    g.text(5) = known.latitude;
    g.text(6) = known.longitude;
  }
  if (g.text(7).empty()) {
    GenderSource source;
    {
      std::lock_guard<std::mutex> lock(g_genderMutex);
      source = g_genderSource;
    }
    if (source) g.text(7) = source();
  }
  g.text(8) = device->getUserID();
  g.text(17) = device->getAllowedPermissions();
  g.text(18) = device->getLocaleLanguage();
  if (g.text(8).empty()) {
    g.text(9) = "NA";
  } else if (CJabber::isJabberInitialised()) {
    const int kind = CJabber::getInstance()->getLoginType();
    if (kind == 1) g.text(9) = "Guest";
    if (kind == 2) g.text(9) = "Facebook";
  }
  if (g.text(14).empty()) g.text(14) = device->getInstallerStoreName();
  if (g.text(15).empty()) g.text(15) = device->getAppVersion();
}

AnalyticsHandler::Parameters AnalyticsHandler::compose(const Trackers& trackers,
                                                        const Parameters& parameters) {
  Parameters composed = general_.fillMap(trackers);
  // The caller's parameters never replace a composed one.
  if (customEvents_)
    for (const auto& parameter : parameters) composed.emplace(parameter);
  return composed;
}

namespace {

// One report to every provider its routing list names, in the list's order;
// other names reach nobody.
template <typename Flurry, typename AppsFlyer, typename Maker>
void route(const std::vector<std::string>& providers, Flurry toFlurry, AppsFlyer toAppsFlyer,
           Maker toMaker) {
  for (const std::string& element : providers) {
    const std::string provider = AnalyticsHandler::trim(lowerAscii(element));
    if (provider == PROVIDER_FLURRY) toFlurry();
    if (provider == PROVIDER_APPSFLYER) toAppsFlyer();
    if (provider == PROVIDER_ZORVA_ANALYTICS) toMaker();
  }
}

}  // namespace

std::vector<std::string> AnalyticsHandler::routingOf(const std::string& name, bool readsMarker) {
  const std::vector<std::string> providers =
      getVectorFromTokenSeperatedString(eventsReader_->get_value(SECTION_EVENT, name, ""), ',');
  // Once cleared, it stays cleared for the rest of the process.
  if (readsMarker)
    for (const std::string& element : providers)
      if (element == NOT_CUSTOM_EVENT) customEvents_ = false;
  return providers;
}

void AnalyticsHandler::logEvent(const char* name, Parameters parameters) {
  fillGeneralParams();
  const std::string report = text(name);
  route(
      routingOf(report, true),
      [&] { FlurryHandler::getInstance()->logEvent(report.c_str(), compose(flurryTrackers_, parameters)); },
      [&] { AppsFlyerHandler::getInstance()->trackEvent(report, compose(appsFlyerTrackers_, parameters)); },
      [&] { sendEvent(report.c_str(), compose(makerTrackers_, parameters)); });
}

void AnalyticsHandler::logError(const char* errorId, const char* message, Parameters parameters) {
  fillGeneralParams();
  const std::string report = text(errorId);
  route(
      routingOf(report, true),
      [&] { FlurryHandler::getInstance()->logError(report.c_str(), text(message).c_str()); },
      [&] { AppsFlyerHandler::getInstance()->trackEvent(report, compose(appsFlyerTrackers_, parameters)); },
      [&] { sendEvent(report.c_str(), compose(makerTrackers_, parameters)); });
}

void AnalyticsHandler::logPageView(const char* page, Parameters parameters) {
  fillGeneralParams();
  const std::string report = text(page);
  // A page view only reads the custom-events flag.
  route(
      routingOf(report, false), [&] { FlurryHandler::getInstance()->logPageView(report.c_str()); },
      [&] { AppsFlyerHandler::getInstance()->trackEvent(report, compose(appsFlyerTrackers_, parameters)); },
      [&] { sendEvent(report.c_str(), compose(makerTrackers_, parameters)); });
}

void AnalyticsHandler::sendEvent(const char* name, const Parameters& parameters) {
  auto request = std::make_shared<plat::network::HttpRequest>();
  request->setUrl(buildRequest(name, parameters));
  request->setRequestType(plat::network::HttpRequest::Type::GET);
  plat::network::HttpClient::getInstance()->send(request);  // the answer is not looked at
}

std::string AnalyticsHandler::buildRequest(const char* name, const Parameters& parameters) {
  rapidjson::Document doc;
  doc.SetObject();
  JsonParam member;
  member.document = &doc;
  member.key = "eventId";
  member.value = text(name);
  addParamToJson(member);
  // Appended as they come: a caller's "eventId" gives a second member.
  for (const auto& parameter : parameters) {
    member.key = parameter.first;
    member.value = parameter.second;
    addParamToJson(member);
  }
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  doc.Accept(writer);
  const std::string json(buffer.GetString(), buffer.GetSize());
  Log::getInstance()->writeLog(Log::LOG_DEBUG, "Json String is ", "%s", json.c_str());
  return analyticsUrl() + "?" + addParam("payload", json, true);
}

void AnalyticsHandler::addParamToJson(const JsonParam& member) {
  rapidjson::Document* doc = member.document;
  if (!doc) return;
  if (!doc->IsObject()) doc->SetObject();
  auto& allocator = doc->GetAllocator();
  switch (member.kind) {
    case JsonParam::TEXT:
      doc->AddMember(jsonText(member.key, allocator), jsonText(member.value, allocator), allocator);
      break;
    case JsonParam::INTEGER:
      doc->AddMember(jsonText(member.key, allocator), rapidjson::Value(protocol::number(member.value)),
                     allocator);
      break;
    case JsonParam::STRING_LIST: {
      rapidjson::Value list(rapidjson::kArrayType);
      for (const std::string& item : member.list) list.PushBack(jsonText(item, allocator), allocator);
      doc->AddMember(jsonText(member.key, allocator), list, allocator);
      break;
    }
    case JsonParam::OBJECT: {
      auto object = doc->FindMember(jsonText(member.objectName, allocator));
      if (object == doc->MemberEnd()) {
        doc->AddMember(jsonText(member.objectName, allocator), rapidjson::Value(rapidjson::kObjectType),
                       allocator);
        object = doc->MemberEnd() - 1;
      } else if (!object->value.IsObject()) {
        object->value.SetObject();
      }
      object->value.AddMember(jsonText(member.key, allocator), jsonText(member.value, allocator), allocator);
      break;
    }
    default:
      break;
  }
}

std::string AnalyticsHandler::addParam(const std::string& key, const std::string& value, bool first) {
  return (first ? "" : "&") + key + "=" + UrlEncodeString(value);
}

std::vector<std::string> AnalyticsHandler::getVectorFromTokenSeperatedString(const std::string& text,
                                                                             char separator) {
  std::vector<std::string> pieces;
  std::istringstream in(text);
  std::string piece;
  while (std::getline(in, piece, separator)) pieces.push_back(piece);
  return pieces;
}

std::string AnalyticsHandler::trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace zorva
