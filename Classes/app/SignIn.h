// Sign-in and the session's flow: the social and guest sign-ins, the
// sign-out, the session opening and closing, the requests that follow every
// sign-in, and reconnects with their back-off. It owns the signed-in user's
// record and the reconnect count; the hub's session members forward here
// and its fields of the same names are this object's.
//
// Main thread only. Sign-in results and the answers to the sign-in requests
// hold a weak handle (handle()), so one that comes after the hub is gone is
// dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "GameLib/tasks/lobby/LoginRequests.h"

class AppController;
class CFriend;

class SignIn : public std::enable_shared_from_this<SignIn> {
 public:
  explicit SignIn(AppController& hub);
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
  // What a card answer tells of the user: his picture's address, or his
  // picture's file and (empty: unchanged) his name.
  void setOwnImageLink(const std::string& url);
  void takeOwnCard(const std::string& picturePath, const std::string& nickname);

  std::unique_ptr<CFriend> mine;
  // Automatic reconnects since the last session that stayed up; the engine
  // clock when the last session opened (-1: none open).
  int failedReconnects = 0;
  int64_t sessionOpenedAtMs = -1;

 private:
  AppController& hub_;
};
