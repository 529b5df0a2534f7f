// Sign-in and the session's flow: the social and guest sign-ins, the
// sign-out, the session opening and closing, the requests that follow every
// sign-in, and reconnects with their back-off. It owns the signed-in user's
// record and the reconnect count; the hub's session members forward here.
//
// Main thread only. Sign-in results and the answers to the sign-in requests
// hold a weak handle (handle()), so one that comes after the hub is gone is
// dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/ServicePorts.h"
#include "GameLib/tasks/lobby/LoginRequests.h"
#include "platform/MainThread.h"

class CFriend;

class SignIn : public std::enable_shared_from_this<SignIn> {
 public:
  // What the sign-in asks of the hub.
  class Host : public RequestSender, public SceneSwitcher, public Notices, public OpenTable, public HubTimers {
   public:
    // The active table's rejoin is tried afresh.
    virtual void resetRejoinAttempts() = 0;
    // What the other services kept of a closed session goes: the avatar
    // size, the shown play buttons, the leaderboard, the rejoin count and
    // the awaited table state.
    virtual void forgetSession() = 0;
    // The answers to the requests that follow a sign-in.
    virtual void OnGetPdmsSuccess(std::unique_ptr<GamePdmsStruct> record) = 0;
    virtual void readLocallySavedPdms() = 0;
    virtual void onGameStuffRecieved(const GameStuffStruct& configuration) = 0;
    virtual void OnGetLeaderBoardSuccess(std::vector<std::unique_ptr<LeaderInfoStruct>> rows) = 0;
    virtual void onInvitationListSuccess(const std::vector<InviteReceivedStruct>& invitations) = 0;
    virtual void onActiveTableAnswer(bool ok, const talk_common::ActiveGameCheckStruct* record) = 0;

   protected:
    ~Host() = default;
  };

  explicit SignIn(Host& host);
  ~SignIn();
  SignIn(const SignIn&) = delete;
  SignIn& operator=(const SignIn&) = delete;
  std::weak_ptr<SignIn> handle() { return weak_from_this(); }

  void socialLogin();
  void socialLoginDone(bool success);
  void guestLogin();
  void socialLogout();
  void logout();
  void socialLoginPressed();
  void opened();
  // The five requests that follow every sign-in, and their answers.
  void queueLoginRequests();
  protocol::LoginRequestCallbacks loginCallbacks();
  void closed(int error, int subCode, bool byUser);
  void clearSessionMembers();
  int reconnectDelayMs() const;
  void reconnect();
  void stateChanged();
  std::string myName() const;
  // The user's own record in place of the one held (none: signed out).
  void setMine(std::unique_ptr<CFriend> record);
  // The next reconnect is a first try.
  void resetReconnects() {
    TIVOKA_MAIN_THREAD_ONLY();
    failedReconnects = 0;
  }
  // What a card answer tells of the user: his picture's address, or his
  // picture's file and (empty: unchanged) his name.
  void setOwnImageLink(const std::string& url);
  void takeOwnCard(const std::string& picturePath, const std::string& nickname);

  std::unique_ptr<CFriend> m_mineInfo;
  // Automatic reconnects since the last session that stayed up; the engine
  // clock when the last session opened (-1: none open).
  int failedReconnects = 0;
  int64_t sessionOpenedAtMs = -1;

 private:
  Host& host_;
};
