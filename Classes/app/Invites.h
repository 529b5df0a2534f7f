// Invitations, private tables and the active table: the invitations friends
// send (pushed, or listed after sign-in), the replies, inviting friends,
// creating and starting private tables, the invite feature's record, and
// the rejoin of the table the server still seats the user at. It owns the
// invitations, the invite record and the rejoin count; the hub's invitation
// members forward here.
//
// One rejoin at a time: while one is on its way, a further active-table
// answer (a re-ask crossing it) waits for its state rather than rejoin
// again. A rejoin is done once a table state comes, whether the table takes
// it or not: a refused record or state is no failed rejoin.
//
// Main thread only. Request answers and the hand-overs that wait for a
// screen hold a weak handle (handle()), so one that comes after the hub is
// gone is dropped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/app/ServicePorts.h"
#include "GameLib/tasks/SessionHub.h"
#include "GameLib/tasks/lobby/InviteFriendMessages.h"
#include "platform/MainThread.h"

struct JoinGame;

namespace talk_common {
struct ActiveGameCheckStruct;
}

class Invites : public std::enable_shared_from_this<Invites> {
 public:
  using List = std::vector<std::unique_ptr<CPPInviteReceived>>;
  // What the invitations ask of the hub.
  class Host : public RequestSender, public SceneSwitcher, public Notices, public OpenTable, public SignedInUser {
   public:
    virtual void processDeepLinkURL(bool atTable) = 0;
    virtual void showInviteFeatureLayer() = 0;
    // A join was confirmed: the table's state follows as a push.
    virtual void setSuccessFlag(bool flag) = 0;
    // The answer to a private table's creation.
    virtual void onJoinAnswer(bool ok, std::unique_ptr<JoinGame> record, bool create) = 0;
    // No table state is awaited any more.
    virtual void forgetTableStateAsked() = 0;
    // The table model, and later its view controller, go at the next frame.
    virtual void dropGame() = 0;
    virtual void dropGameView() = 0;

   protected:
    ~Host() = default;
  };

  explicit Invites(Host& host);
  ~Invites();
  Invites(const Invites&) = delete;
  Invites& operator=(const Invites&) = delete;
  std::weak_ptr<Invites> handle() { return weak_from_this(); }

  void take(std::unique_ptr<CPPInviteReceived> invitation);
  void takeList(const std::vector<InviteReceivedStruct>& invitations);
  // The index of the table's invitation, or the list's size without one.
  size_t indexOf(const std::string& tableId) const;
  void reply(size_t index, bool accept);
  void remove(size_t index);
  void refreshScreens(bool flag) const;
  bool isMe(const std::string& id) const;
  void invite(const std::string& tableId, std::unique_ptr<std::vector<std::string>> jids);
  void createPrivateTable(const std::string& level);
  void startPrivateTable();
  void askForInviteInfo();
  void activeTableAnswered(bool ok, const talk_common::ActiveGameCheckStruct* record);
  void rejoin(const std::string& tableAddress);
  void rejoinRefused(const std::string& tableAddress, const std::string& errorText);
  void dropList() {
    TIVOKA_MAIN_THREAD_ONLY();
    m_invitationList.reset();
  }
  void dropInfo() {
    TIVOKA_MAIN_THREAD_ONLY();
    m_inviteInfo.reset();
  }
  void resetRejoinAttempts() {
    TIVOKA_MAIN_THREAD_ONLY();
    m_activeTableJoinAttempts = 0;
    rejoinOnItsWay = false;
  }
  // A table state came (or none is awaited any more): the rejoin is done.
  void rejoinAnswered() { resetRejoinAttempts(); }

  std::unique_ptr<List> m_invitationList;
  std::unique_ptr<InviteInfo> m_inviteInfo;
  int m_activeTableJoinAttempts = 0;
  // A rejoin was sent and no table state has come since.
  bool rejoinOnItsWay = false;

 private:
  Host& host_;
};
