// The game configuration the server sends after sign-in, and the small text
// services every screen uses: money texts, thousands grouping, the age of a
// chat row, cutting a text to a byte size.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "Classes/app/AppController.h"
#include "Classes/game/Money.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/GameHelper.h"
#include "GameLib/services/foundation/HttpsLink.h"
#include "platform/MainThread.h"
#include "platform/UserDefault.h"

namespace {

// Where the configuration names no page of its own (settings, with the
// maker's pages as their defaults).
constexpr const char* kPrivacyUrlKey = "privacy_legal_url";
constexpr const char* kPrivacyUrlDefault = "https://www.tivoka.example/privacy";
constexpr const char* kTermsUrlKey = "terms_url";
constexpr const char* kTermsUrlDefault = "https://www.tivoka.example/terms";

// The text forms read as the server's balance is read (its leading digits).
long long readAmount(const std::string& text) { return Wallet::amountOf(text).value(); }

// The Java formatter's text shows no currency code: every "US" it holds
// goes (one pass, so letters that meet after a removal stay).
std::string withoutUs(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "US") == 0) {
      ++i;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- configuration

void AppController::onGameStuffRecieved(const GameStuffStruct& configuration) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The record stays its sender's: the hub keeps a copy of its own.
  auto copy = std::make_unique<GameStuffStruct>();
  copy->help = configuration.help;
  copy->luaUrl = configuration.luaUrl;
  copy->luaHash = configuration.luaHash;
  copy->tutorial = configuration.tutorial;
  copy->tnc = configuration.tnc;
  copy->termsAndConditions = configuration.termsAndConditions;
  if (configuration.inviteFeature)
    copy->inviteFeature = std::make_unique<InviteFeatureInfoStruct>(*configuration.inviteFeature);
  m_gameStuff = std::move(copy);

  // The hash is the address's query, so a new hash is a new download.
  const std::string address = m_gameStuff->luaUrl + "?" + m_gameStuff->luaHash;
  m_luaUrl = isAllowedScriptUrl(address) ? address : std::string();
  initLua();
}

bool AppController::isAllowedScriptUrl(const std::string& url) {
  if (url == kBuiltInScript) return true;
  return url.compare(0, 8, "https://") == 0 && zorva::DeviceHelper::isZorvaUrl(url);
}

std::string AppController::tutorialUrl() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_gameStuff ? m_gameStuff->tutorial : std::string();
}

std::string AppController::getPrivacyAndLegalUrl() {
  TIVOKA_MAIN_THREAD_ONLY();
  // The server names the pages; only https ones open, else the built-in one.
  if (m_gameStuff && zorva::isHttpsLink(m_gameStuff->tnc)) return m_gameStuff->tnc;
  return plat::UserDefault::getInstance()->getStringForKey(kPrivacyUrlKey, kPrivacyUrlDefault);
}

std::string AppController::getTermsAndConditionsUrl() {
  TIVOKA_MAIN_THREAD_ONLY();
  if (m_gameStuff && zorva::isHttpsLink(m_gameStuff->termsAndConditions)) return m_gameStuff->termsAndConditions;
  return plat::UserDefault::getInstance()->getStringForKey(kTermsUrlKey, kTermsUrlDefault);
}

// ---------------------------------------------------------------- money texts

std::string AppController::getMoneyInShortFormat(const std::string& amount) {
  TIVOKA_MAIN_THREAD_ONLY();
  return getMoneyInShortFormat(readAmount(amount), false);
}

// The formatter is handed amounts only: the smallest 64-bit number, which
// it could not negate, goes as the nearest amount.
std::string AppController::getMoneyInShortFormat(long long amount, bool flag) {
  TIVOKA_MAIN_THREAD_ONLY();
  return withoutUs(GameHelper::getInstance()->getChipsInShortFormat(money::nearestAmount(amount), flag));
}

std::string AppController::getMoneyInFormat(long long amount, bool flag) {
  TIVOKA_MAIN_THREAD_ONLY();
  return withoutUs(GameHelper::getInstance()->getChipsInFormat(money::nearestAmount(amount), flag));
}

std::string AppController::getMoneyInFormat(const std::string& amount) {
  TIVOKA_MAIN_THREAD_ONLY();
  return getMoneyInFormat(readAmount(amount), false);
}

std::string AppController::getMyMoneyInShortFormat() {
  TIVOKA_MAIN_THREAD_ONLY();
  return getMoneyInShortFormat(m_wallet.m_money.amount().value(), true);
}

std::string AppController::getMyMoneyInFormat() {
  TIVOKA_MAIN_THREAD_ONLY();
  return getMoneyInFormat(m_wallet.m_money.amount().value(), true);
}

std::string AppController::getCommaSeparatedMoney(const std::string& text) {
  // Built backwards from the last character; no "," goes in front of the
  // text's first character.
  std::string reversed;
  int copied = 0;
  for (size_t i = text.size(); i-- > 0;) {
    reversed.push_back(text[i]);
    if (++copied % 3 == 0 && i > 0) reversed.push_back(',');
  }
  return std::string(reversed.rbegin(), reversed.rend());
}

// ---------------------------------------------------------------- other texts

std::string AppController::getTimeElapsedWithTimeStamp(double time) {
  TIVOKA_MAIN_THREAD_ONLY();
  const double elapsed = std::trunc(GetUTCTimeIntervalSince1970() - time);
  // Whole seconds; a time that is not a number counts as now.
  long long n = 0;
  if (elapsed >= static_cast<double>(std::numeric_limits<long long>::max()))
    n = std::numeric_limits<long long>::max();
  else if (elapsed <= static_cast<double>(std::numeric_limits<long long>::min()))
    n = std::numeric_limits<long long>::min();
  else if (!std::isnan(elapsed))
    n = static_cast<long long>(elapsed);

  if (n < 60) return std::to_string(n) + (n == 1 ? " second ago." : " seconds ago.");
  if (n < 120) return "1 minute ago.";
  if (n < 3600) return std::to_string(n / 60) + " minutes ago.";
  if (n < 7200) return "1 hour ago.";
  if (n < 86400) return std::to_string(n / 3600) + " hours ago.";
  if (n < 172800) return "1 day ago.";
  return std::to_string(n / 86400) + " days ago.";
}

std::string AppController::getTrimmedStringOfGivenSize(const std::string& text, int size) {
  return ScreenHelpers::getTrimmedStringOfGivenSize(text, size);
}

std::string AppController::getBareJid(const std::string& text) { return text.substr(0, text.find('/')); }

std::string AppController::getServerSideCohorts() {
  TIVOKA_MAIN_THREAD_ONLY();
  const std::string cohort = plat::UserDefault::getInstance()->getStringForKey("cohortkey");
  return cohort.empty() ? "NA" : cohort;
}
