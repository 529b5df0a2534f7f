// The wallet: money pushes stored, the server's money texts read by one rule.
#include "Classes/app/Wallet.h"

#include "GameLib/tasks/records/LobbyRecords.h"
#include "platform/MainThread.h"

money::Amount Wallet::amountOf(const std::string& text) { return money::parseClamped(text); }

std::optional<tablelimits::Refusal> Wallet::refusalOf(const std::string& text, const std::string& field) {
  if (std::optional<std::string> why = money::whyNotAnAmount(text, money::Reading::kLeading))
    return tablelimits::Refusal{field, text, *why};
  return std::nullopt;
}

void Wallet::takeLevels(const LevelsStruct& record) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!levels) levels = std::make_unique<std::vector<std::unique_ptr<LevelChipsInfo>>>();
  levels->clear();
  maxPointsForPt = record.maxPoints;
  for (const auto& level : record.levels)
    if (level) levels->push_back(std::make_unique<LevelChipsInfo>(*level));
}

bool Wallet::take(const UpdateMoneyStruct& record, bool hadBalance) {
  TIVOKA_MAIN_THREAD_ONLY();
  maxLevels = record.maxLevel;
  moneyMessage = record.message;
  const money::Amount before = hadBalance ? money.amount() : money::Amount(0);
  money = Chips(record.money);
  level = record.level;
  initialMoney = money;
  return !moneyMessage.empty() && !(money.amount() == before) &&
         moneyMessage.find("Initial money") == std::string::npos && moneyMessage.find(" 0 ") == std::string::npos;
}
