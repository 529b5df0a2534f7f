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
  // A push replaces the whole list. Null entries are skipped, so afterwards the list exists but
  // may be empty.
  if (!m_levelArray) m_levelArray = std::make_unique<std::vector<std::unique_ptr<LevelChipsInfo>>>();
  m_levelArray->clear();
  m_maxPointsForPt = record.maxPoints;
  for (const auto& level : record.levels)
    if (level) m_levelArray->push_back(std::make_unique<LevelChipsInfo>(*level));
}

bool Wallet::take(const UpdateMoneyStruct& record, bool hadBalance) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_maxLevels = record.maxLevel;
  m_moneyMessage = record.message;
  // Read before m_money is overwritten below. With no earlier balance the comparison starts from
  // 0, so a first push of "0" is no notice.
  const money::Amount before = hadBalance ? m_money.amount() : money::Amount(0);
  m_money = Chips(record.money);
  m_level = record.level;
  m_myInitialMoney = m_money;
  // The fields above are stored whatever this returns. With 500 already held, a push of "500"
  // gives false even when it carries a message.
  return !m_moneyMessage.empty() && !(m_money.amount() == before) &&
         m_moneyMessage.find("Initial money") == std::string::npos && m_moneyMessage.find(" 0 ") == std::string::npos;
}
