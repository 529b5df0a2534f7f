// STAND-IN BODIES of the hub's operations that are built later: the shop
// relay, the game configuration and the formatting services, the script
// start-up, the scene creators and offline play. Records handed in are
// dropped (freed). Each body goes from here to its own source file when its
// operation is built; the file goes with the last one.
#include <numeric>

#include "Classes/app/AppController.h"

// --- shop relay, game configuration, formatting
void AppController::OnGetProductListSuccess(const ProductAndOfferInfoStruct&) {}
std::unique_ptr<ProductInfoStruct> AppController::getProductSkuForSkuId(const std::string&) { return nullptr; }
void AppController::PurchaseProduct(const std::string&) {}
void AppController::OnPurchaseSuccess(const ProductInfoStruct&) {}
void AppController::OnPurchaseError(const std::string&) {}
void AppController::showShopScreen() {}
void AppController::performChatActionFor(const std::string&, const std::string&, const std::string&) {}
void AppController::cheatClaim(const std::string&, const std::string&) {}
void AppController::onGameChatActionSetSuccess(std::unique_ptr<GameChatActionStruct>) {}
void AppController::onGameChatActionSetError(std::unique_ptr<GameChatActionStruct>) {}
void AppController::onGameStuffRecieved(const GameStuffStruct&) {}
std::string AppController::getPrivacyAndLegalUrl() { return std::string(); }
std::string AppController::getTermsAndConditionsUrl() { return std::string(); }
std::string AppController::getMoneyInShortFormat(const std::string& amount) { return amount; }
std::string AppController::getMoneyInShortFormat(long long amount, bool) { return std::to_string(amount); }
std::string AppController::getMoneyInFormat(long long amount, bool) { return std::to_string(amount); }
std::string AppController::getMoneyInFormat(const std::string& amount) { return amount; }
std::string AppController::getMyMoneyInShortFormat() { return m_money; }
std::string AppController::getMyMoneyInFormat() { return m_money; }
std::string AppController::getCommaSeparatedMoney(const std::string& text) { return text; }
std::string AppController::getTimeElapsedWithTimeStamp(double) { return std::string(); }
std::string AppController::getTrimmedStringOfGivenSize(const std::string& text, int) { return text; }
std::string AppController::getBareJid(const std::string& text) { return text.substr(0, text.find('/')); }
std::string AppController::getServerSideCohorts() { return "NA"; }

// --- script start-up, scene creation, offline play
void AppController::initializeLuaWithUrlAndHash(const std::string&, const std::string&) {}
void AppController::initializeLuaMethod(bool) {}
void AppController::luaInitializationSuccess() {}
void AppController::luaInitializationFailed() {}
void AppController::checkForLuaInitialization() {}
void AppController::checkAndDownloadLocationFile(const std::string&, const std::string&) {}
void AppController::createMainScene() {}
void AppController::createLoginScene() {}
void AppController::createModeScene() {}
void AppController::createGuestLoginScene() {}
void AppController::offlineButtonPressed() {}
void AppController::playOffline() { startFreshGame(); }
bool AppController::isFirstLaunch() { return true; }
void AppController::setFirstLaunchComplete() {}
// Until the shuffle is built: 1 to n in order.
std::vector<int> AppController::getShuffledNumbers(int n) {
  std::vector<int> numbers(n > 0 ? n : 0);
  std::iota(numbers.begin(), numbers.end(), 1);
  return numbers;
}
int AppController::getSuit(int) { return 0; }
int AppController::getValue(int) { return 0; }
std::string AppController::getPlayerAvatar(const std::string&) { return kDefaultAvatar; }
void AppController::onPTableInfo(std::unique_ptr<Debug_Struct>) {}
