// A player's card (nickname, avatar picture and address) fetched from or
// stored with the game service, with the received picture written to a
// local file; and the device's push token registered with the server.
#pragma once

#include <memory>
#include <string>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/lobby/StoredRequestTask.h"

// Belongs to the caller of the session's card requests; the task fills it
// in place.
struct VCardInfoStrt {
  std::string spareText1;
  // In: the folder (ending in its separator) for the picture; out: the
  // written file. Kept as it was when no file is written.
  std::string picturePath;
  const char* rawPicture = nullptr;  // NUL-terminated bytes, null as a rule
  std::string pictureBase64;
  std::string spareText2;
  std::string nickname;
  std::string socialId;
  std::string imageUrl;
  std::string domain;
  // Why the received picture was not written; empty when it was, or when
  // there was none.
  std::string pictureError;
};

// The card travels back by address: it stays the caller's.
struct VCardAnswer {
  VCardInfoStrt* card = nullptr;
};

namespace protocol {

// Fills `card` from a card answer and writes its picture.
enum class VcardRequest { kFetch, kStore };
void readVcardAnswer(VcardRequest request, const buzz::XmlElement* answer, VCardInfoStrt& card);

// Writes the Base64 picture as `name` in the folder part of `picturePath`;
// only png and jpg names, only a picture that decodes strictly. On success
// `picturePath` is the file's path; otherwise it is left and the reason is
// in `pictureError`.
bool writeVcardPicture(VCardInfoStrt& card, const std::string& name, const std::string& base64);

}  // namespace protocol

namespace buzz {

// "zorva:game:vcards"
class GetVcardInfoTask : public XmppNotifierTask<VCardAnswer> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  int SendGetVcard(VCardInfoStrt* record, const Jid& to);
  int SendSetVcard(VCardInfoStrt* record, const Jid& to);

 protected:
  std::unique_ptr<VCardAnswer> ExtractFromPacket(bool ok, const XmlElement* answer) override;

 private:
  bool store_ = false;
  VCardInfoStrt* card_ = nullptr;
};

// Registers a device token with the server; success is an answer of type
// "result", anything else an error; silence times out after 30 s.
class TokenRequestTask : public StoredRequestTask {
 public:
  sigslot::signal0<> SignalError;
  sigslot::signal0<> SignalSuccess;

 protected:
  explicit TokenRequestTask(talk_base::TaskParent* parent);
  // With a null platform no platform element is sent.
  int BuildTokenRequest(const std::string& id, const QName& query, const QName& tokenName, const std::string& token,
                        const QName* platformName);
  void OnAnswer(const XmlElement* answer) override;
};

// "jabber:iq:devicetoken", platform "android_fcm".
class SetPushTokenTask : public TokenRequestTask {
 public:
  explicit SetPushTokenTask(talk_base::TaskParent* parent) : TokenRequestTask(parent) {}
  int SendSetPushToken(const std::string& token);
};

// "jabber:iq:deviceid"; nothing starts it.
class SetDeviceTokenTask : public TokenRequestTask {
 public:
  explicit SetDeviceTokenTask(talk_base::TaskParent* parent) : TokenRequestTask(parent) {}
  int SendSetDeviceToken(const std::string& token);
};

}  // namespace buzz
