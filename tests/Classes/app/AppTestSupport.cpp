#include "tests/Classes/app/AppTestSupport.h"

#include <vector>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/GameHelper.h"
#include "GameLib/services/scripting/LuaManager.h"
#include "GameLib/services/social/FacebookHandler.h"
#include "GameLib/services/social/ShareViaHandler.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/talk/base/ssladapter.h"
#include "GameLib/tasks/ServerSettings.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/jni/Java.h"
#include "platform/plugin/PluginBridge.h"

namespace apptest {

void installDeviceJava(bool networkUp) {
  auto* java = plat::jni::JavaRegistry::getInstance();
  auto text = [java](const char* method, std::string value) {
    java->registerStaticMethod("com/zorva/DeviceHelper/Helper", method, "()Ljava/lang/String;",
                               [value](const std::vector<plat::jni::Value>&) { return plat::jni::Value(value); });
  };
  text("getAndroidId", kDeviceId);
  text("getAppVersionName", "1.0.3");
  text("getApplicationName", "Tivoka");
  java->registerStaticMethod("com/zorva/DeviceHelper/Helper", "isNetworkAvailable", "()Z",
                             [networkUp](const std::vector<plat::jni::Value>&) { return plat::jni::Value(networkUp); });
}

HubFixture::HubFixture(plat::Size frame) {
  home = std::make_unique<testsupport::TestHome>();
  engine = std::make_unique<testsupport::EngineDriver>(frame);
  plat::FileUtils::getInstance()->addSearchPath(std::string(TIVOKA_SOURCE_DIR) + "/Resources/scripts/");
  zorva::LuaManager::destruct();
  zorva::DeviceHelper::destroyInstance();
  installDeviceJava();
  hub = std::make_unique<AppController>();
}

HubFixture::~HubFixture() {
  endHub();
  zorva::LuaManager::destruct();
  FacebookHandler::destroyInstance();
  ShareViaHandler::destruct();
  plat::plugin::PluginManager::getInstance()->reset();
  ServerSettings::ClearRunOverrides();
  zorva::DeviceHelper::destroyInstance();
  GameHelper::destroyInstance();
  talk_base::SocketAddress::clearCache();
  talk_base::SSLAdapter::SetExtraTrustedRootFile("");
  engine.reset();
  home.reset();
}

void HubFixture::launch() {
  hub->run();
  engine->frame();
}

void HubFixture::endHub() {
  if (!hub) return;
  TaskManager::destroyInstance();
  g_mainApp = nullptr;
  CJabber::destruct();
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  hub.reset();
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
}

}  // namespace apptest
