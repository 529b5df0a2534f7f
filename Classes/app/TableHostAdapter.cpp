/*
 * Serves the table session and the table requests with one object that forwards to the hub.
 * Ownership passes through with startRequest's closure and onJoinAnswer's record, so the caller
 * keeps neither.
 */
#include "Classes/app/TableHostAdapter.h"

#include <utility>

#include "Classes/app/AppController.h"

bool TableHostAdapter::inBackground() { return hub_.IsApplicationRunningInBackground(); }

std::weak_ptr<TablePort> TableHostAdapter::tablePort() { return hub_.tablePort(); }
std::weak_ptr<TableLooks> TableHostAdapter::tableLooks() { return hub_.tableLooks(); }

bool TableHostAdapter::startRequest(std::function<void()> closure) { return hub_.startRequest(std::move(closure)); }

std::string TableHostAdapter::gameServiceAddress() { return hub_.gameServiceAddress(); }

void TableHostAdapter::onJoinAnswer(bool ok, std::unique_ptr<JoinGame> record, bool create) {
  hub_.onJoinAnswer(ok, std::move(record), create);
}

// The record is only lent: TableRequests::sendAsk frees it once this call returns.
void TableHostAdapter::onActiveTableAnswer(bool ok, const talk_common::ActiveGameCheckStruct* record) {
  hub_.onActiveTableAnswer(ok, record);
}
