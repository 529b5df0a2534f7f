// What the table session and the table requests ask of the hub, answered by
// the hub's own members.
//
// Main thread only.
#pragma once

#include "Classes/app/TableRequests.h"
#include "Classes/app/TableSession.h"

class AppController;

class TableHostAdapter final : public TableSession::Host, public TableRequests::Hub {
 public:
  explicit TableHostAdapter(AppController& hub) : hub_(hub) {}

  bool inBackground() override;
  std::weak_ptr<TablePort> tablePort() override;
  std::weak_ptr<TableLooks> tableLooks() override;

  bool startRequest(std::function<void()> closure) override;
  std::string gameServiceAddress() override;
  void onJoinAnswer(bool ok, std::unique_ptr<JoinGame> record, bool create) override;
  void onActiveTableAnswer(bool ok, const talk_common::ActiveGameCheckStruct* record) override;

 private:
  AppController& hub_;
};
