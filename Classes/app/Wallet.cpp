// The wallet: money pushes stored, money texts read by one rule.
#include "Classes/app/Wallet.h"

#include "Classes/game/Money.h"
#include "GameLib/tasks/records/LobbyRecords.h"

int64_t Wallet::amountOf(const std::string& text) { return money::parseClamped(text); }

std::optional<tablelimits::Refusal> Wallet::refusalOf(const std::string& text, const std::string& field) {
  if (std::optional<std::string> why = money::whyNotAnAmount(text, money::Reading::kLeading))
    return tablelimits::Refusal{field, text, *why};
  return std::nullopt;
}

bool Wallet::take(const UpdateMoneyStruct& record, bool hadBalance) {
  maxLevels = record.maxLevel;
  moneyMessage = record.message;
  const int64_t before = hadBalance ? amount() : 0;
  const int64_t after = amountOf(record.money);
  money = record.money;
  level = record.level;
  initialMoney = record.money;
  return !moneyMessage.empty() && after != before && moneyMessage.find("Initial money") == std::string::npos &&
         moneyMessage.find(" 0 ") == std::string::npos;
}
