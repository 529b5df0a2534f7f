#include "GameLib/services/device/GameHelper.h"

#include <fstream>
#include <mutex>

#include "GameLib/services/device/AppHub.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/JavaCall.h"
#include "GameLib/services/device/MainThread.h"
#include "GameLib/services/device/PushNotificationHelper.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/foundation/StringHelper.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/UserDefault.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/SpriteFrameCache.h"

namespace {

constexpr const char* kActivity = "org/appshell/cpp/AppActivity";
constexpr const char* kFormatter = "org/appshell/cpp/NumberFormatter";
constexpr const char* kDeviceHelper = "com/zorva/DeviceHelper/Helper";
constexpr const char* kOneText = "(Ljava/lang/String;)V";
constexpr const char* kFourTexts =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kBannerTick = "scheduleUpdateMessage";
constexpr float kBannerSeconds = 3.0f;
constexpr const char* kClearedOnceKey = "clear_data_only_once";

std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}
GameHelper* g_instance = nullptr;

void engineLog(const char* format, double value) {
  plat::SystemLog::print(plat::LOG_PRIO_DEBUG, "engine", format, value);
}

std::string formatChips(std::string (*formatter)(const std::string&, bool), long long chips,
                        bool flag) {
  std::string text = formatter(std::to_string(chips), flag);
  // A currency code at the front of the device's format is not shown.
  StringHelper::replace(text, "US", "", false);
  return text;
}

}  // namespace

GameHelper* GameHelper::getInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  if (!g_instance) g_instance = new GameHelper();
  return g_instance;
}

void GameHelper::destroyInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  delete g_instance;
}

GameHelper::~GameHelper() {
  plat::Scheduler::getInstance()->unscheduleAllFor(this);
  g_instance = nullptr;
}

std::string GameHelper::getChipsInFormat(long long chips, bool flag) {
  return formatChips(getNoFormaterFor, chips, flag);
}

std::string GameHelper::getChipsInShortFormat(long long chips, bool flag) {
  return formatChips(getNoFormaterForLorC, chips, flag);
}

bool GameHelper::isDeepLinkUrl(const std::string& url) {
  // Anywhere in the text, not only as the scheme: callers pass links that
  // carry the game's link inside a query value.
  return url.find("intent://") != std::string::npos ||
         url.find("zorvativoka://") != std::string::npos;
}

void GameHelper::parseIntent(const std::string& url) { parseDeeplink(url); }

std::vector<std::string> GameHelper::getQueryDataVectorFromDeepLinkUrl(const std::string& url) {
  std::string rest = getQueryDataVectorFromDeepLinkUrlJNI(url);
  std::vector<std::string> values;
  while (!rest.empty()) {
    size_t blank = rest.find(' ');
    if (blank == std::string::npos) {
      values.push_back(rest);
      break;
    }
    values.push_back(rest.substr(0, blank));
    rest.erase(0, blank + 1);
  }
  return values;
}

void GameHelper::openUrl(const std::string& url) {
  plat::engineAssert(!url.empty(), "URL can't be empty.");
  plat::Application::getInstance()->openURL(url);
}

void GameHelper::ShowActionBarNotification(const std::string& text1, bool flag,
                                           const std::string& text2, const std::string& text3) {
  ShowActionBarNotificationJNI(text1, text2, text3, flag);
}

void GameHelper::ShowActionBarRequestNotification(const std::string& text1,
                                                  const std::string& text2,
                                                  const std::string& text3,
                                                  const std::string& text4,
                                                  const std::string& text5) {
  ShowActionBarRequestNotificationJNI(text1, text2, text3, text4, text5);
}

void GameHelper::showTopAnimatedNotificationWithMessage(const std::string& text) {
  showMessageNotification(text);
}

void GameHelper::showMessageNotification(const std::string& text) {
  if (text.empty()) return;
  m_notificationQueue.push_back(text);
  std::shared_ptr<zorva::AppHub> hub = zorva::appHub();
  if (hub && hub->IsApplicationRunningInBackground()) {
    m_notificationQueue.clear();
    // Back to idle: a tick left running would take the next text for the one
    // on screen and drop it unseen.
    plat::Scheduler::getInstance()->unschedule(this, kBannerTick);
    return;
  }
  scheduleUpdateMessage();
}

void GameHelper::scheduleUpdateMessage() {
  auto* scheduler = plat::Scheduler::getInstance();
  if (m_notificationQueue.empty() || scheduler->isScheduled(this, kBannerTick)) return;
  showTopAnimatedNotificationWithMessageJNI(m_notificationQueue.front());
  scheduler->schedule(
      this, kBannerTick, [this](float dt) { scheduleUpdateMessage(dt); }, kBannerSeconds);
}

void GameHelper::scheduleUpdateMessage(float) {
  if (!m_notificationQueue.empty()) m_notificationQueue.erase(m_notificationQueue.begin());
  plat::Scheduler::getInstance()->unschedule(this, kBannerTick);
  scheduleUpdateMessage();
}

void GameHelper::WriteEmailTo(const std::string& address, const std::string& subject,
                              const std::string& body) {
  WriteEmailToJNI(address, subject, body);
}

void GameHelper::WriteMessage(const std::string& text) { WriteMessageJNI(text); }

void GameHelper::closeApplication() { closeApplicationJNI(); }

void GameHelper::removeCachedDataFromOldVersion() {
  auto* store = plat::UserDefault::getInstance();
  if (store->getBoolForKey(kClearedOnceKey, false)) return;
  store->setBoolForKey(kClearedOnceKey, true);
  store->flush();
  removeCachedDataFromOldVersionJNI();
}

void GameHelper::launchAnotherApp(const std::string& app) {
  zorva::java::call(kActivity, "launchAnotherApp", kOneText, {app});
}

void GameHelper::playVibration() { Vibrate(1); }

float GameHelper::getDeviceScaleFactorForFont() { return getDeviceScaleFactorjni(); }

int GameHelper::getDeviceLayoutSizeType() { return getLayOutSizeJni(); }

bool GameHelper::fileExists(const std::string& name) {
  std::string path = plat::FileUtils::getInstance()->fullPathForFilename(name);
  if (path.empty()) return false;
  std::ifstream in(path);
  return in.is_open();
}

plat::Scale9Sprite* GameHelper::getSpriteWithText(const std::string& text, const std::string& backgroundImage,
                                                  const std::string& fontName, int fontSize,
                                                  const plat::Color3B& colour) {
  plat::Label* label = plat::Label::createWithSystemFont(text, fontName, static_cast<float>(fontSize));
  label->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  label->setTextColor(plat::Color4B(colour));
  plat::Scale9Sprite* sprite = nullptr;
  if (plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(backgroundImage))
    sprite = plat::Scale9Sprite::createWithSpriteFrameName(backgroundImage);
  if (!sprite) sprite = plat::Scale9Sprite::create(backgroundImage);
  // The label was autoreleased: nothing is left behind when there is no picture.
  if (!sprite) return nullptr;
  sprite->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  const plat::Size textSize = label->getContentSize();
  sprite->setContentSize(plat::Size(textSize.width + 15, textSize.height + 30));
  sprite->addChild(label);
  label->setPosition(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2);
  return sprite;
}

void GameHelper::pushNotificationCallBack(const std::string& token) {
  // Kept until a session exists rather than lost (or thrown away with an
  // exception on a Java thread).
  zorva::PushNotificationHelper::getInstance()->OnPushTokenReceived(token);
}

std::string getNoFormaterFor(const std::string& number, bool flag) {
  return zorva::java::callString(kFormatter, "formatNumber",
                                 "(Ljava/lang/String;Z)Ljava/lang/String;", {number, flag}, "0");
}

std::string getNoFormaterForLorC(const std::string& number, bool flag) {
  return zorva::java::callString(kFormatter, "getNumInLakhOrCrore",
                                 "(Ljava/lang/String;Z)Ljava/lang/String;", {number, flag}, "0");
}

void parseDeeplink(const std::string& url) {
  zorva::java::call(kActivity, "ParseIntent", kOneText, {url});
}

std::string getQueryDataVectorFromDeepLinkUrlJNI(const std::string& url) {
  return zorva::java::callString(kActivity, "getQueryDataVectorFromDeepLinkUrl",
                                 "(Ljava/lang/String;)Ljava/lang/String;", {url});
}

std::string isDeepLinkUrlJNI(const std::string& url) {
  return zorva::java::callString(kActivity, "isDeepLinkUrl",
                                 "(Ljava/lang/String;)Ljava/lang/String;", {url});
}

void ShowActionBarNotificationJNI(const std::string& text1, const std::string& text2,
                                  const std::string& text3, bool flag) {
  zorva::java::call(kActivity, "generateNotification",
                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V",
                    {text1, text2, text3, flag});
}

void ShowActionBarRequestNotificationJNI(const std::string& text1, const std::string& text2,
                                         const std::string& text3, const std::string& text4,
                                         const std::string& text5) {
  zorva::java::call(kActivity, "generateGameRequestNotification",
                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
                    "String;Ljava/lang/String;)V",
                    {text1, text2, text3, text4, text5});
}

void showTopAnimatedNotificationWithMessageJNI(const std::string& text) {
  zorva::java::call(kActivity, "showTopAnimatedNotificationWithMessage", kOneText, {text});
}

void WriteEmailToJNI(const std::string& address, const std::string& subject,
                     const std::string& body) {
  zorva::java::call(kActivity, "WriteEmailTo",
                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                    {address, subject, body});
}

void WriteMessageJNI(const std::string& text) {
  zorva::java::call(kActivity, "WriteMessage", kOneText, {text});
}

void showSupportJNI(const std::string& text1, const std::string& text2, const std::string& text3,
                    const std::string& text4) {
  zorva::java::call(kActivity, "showSupport", kFourTexts, {text1, text2, text3, text4});
}

void showFeedbackJNI(const std::string& text1, const std::string& text2, const std::string& text3,
                     const std::string& text4) {
  zorva::java::call(kActivity, "showFeedback", kFourTexts, {text1, text2, text3, text4});
}

void closeApplicationJNI() { zorva::java::call(kActivity, "closeApplication", "()V", {}); }

void removeCachedDataFromOldVersionJNI() {
  zorva::java::call(kActivity, "removeCachedDataFromOldVersion", "()V", {});
}

void Vibrate(int) { zorva::java::call("org/appshell/cpp/SoundUtil", "vibrate", "()V", {}); }

float getDeviceScaleFactorjni() {
  float factor = zorva::java::callFloat("org/appshell/cpp/DeviceHelper", "getDeviceScaleFactor",
                                        "()F", 1.0f);
  engineLog("Device Denc : %f", factor);
  return factor;
}

int getLayOutSizeJni() {
  int type = zorva::java::callInt("org/appshell/cpp/DeviceHelper", "getLayOutSizeType", "()I", 0);
  plat::SystemLog::print(plat::LOG_PRIO_DEBUG, "engine", "Type : %d", type);
  return type;
}

namespace zorva {

void MailSenderAndr::WriteEmailTo(const std::string& address, const std::string& subject,
                                  const std::string& body, const std::vector<std::string>& files) {
  Log::getInstance()->writeLog(Log::LOG_NOTICE, "MailSenderAndr", "No of attached files: %zu",
                               files.size());
  zipFilesJNI(files, "AppState.zip");
  sendMailJNI(address, subject, body, "AppState.zip");
}

void zipFilesJNI(const std::vector<std::string>& files, const std::string& zipName) {
  if (!plat::jni::JavaRegistry::getInstance()->hasStaticMethod(
          kDeviceHelper, "zip", "([Ljava/lang/String;Ljava/lang/String;)V")) {
    return;
  }
  Log::getInstance()->writeLog(Log::LOG_ERROR, "Method Found");
  java::call(kDeviceHelper, "zip", "([Ljava/lang/String;Ljava/lang/String;)V",
             {plat::jni::StringList(files), zipName});
}

void sendMailJNI(const std::string& address, const std::string& subject, const std::string& body,
                 const std::string& attachment) {
  java::call(kDeviceHelper, "WriteEmailTo", kFourTexts, {address, subject, body, attachment});
}

}  // namespace zorva

namespace {
std::string textOf(jstring s) { return zorva::java::toStdString(s); }
}  // namespace

extern "C" void Java_org_appshell_cpp_AppActivity_gameRequestCallback(JNIEnv*, jobject,
                                                                      jstring tableId,
                                                                      jboolean accept) {
  zorva::postToMainThread([id = textOf(tableId), accept = accept != 0] {
    // Without a hub there is no invitation to answer.
    if (std::shared_ptr<zorva::AppHub> hub = zorva::appHub()) hub->replyInvitation(id, accept);
  });
}

extern "C" void Java_org_appshell_cpp_AppActivity_leaveGameRequestCallback(JNIEnv*, jobject,
                                                                           jstring tableId) {
  zorva::postToMainThread([id = textOf(tableId)] {
    if (std::shared_ptr<zorva::AppHub> hub = zorva::appHub()) hub->leaveTable(id);
  });
}

extern "C" void Java_org_appshell_cpp_AppActivity_setDeepLinkUrlCallback(JNIEnv*, jobject,
                                                                         jstring) {}

extern "C" void Java_org_appshell_cpp_AppActivity_deepIntegratedMessageRecieved(JNIEnv*, jobject,
                                                                                jobject message) {
  zorva::DeviceHelper::getInstance()->onMessageFromIntentRecieved(
      plat::jni::jsonObjectToMap(message));
}

extern "C" void Java_org_appshell_cpp_InviteSocialFriendReceiver_setRefer(JNIEnv*, jobject,
                                                                          jstring code) {
  zorva::postToMainThread(
      [code = textOf(code)] { zorva::saveReferralCodeWhenHubExists(code); });
}

extern "C" void Java_org_appshell_plugin_GameHelper_onPushTokenReceived(JNIEnv*, jobject,
                                                                        jstring token) {
  GameHelper::getInstance()->pushNotificationCallBack(textOf(token));
}
