/*
 * Fetches or stores a player's card and registers device tokens. The card task keeps the caller's
 * record between sending and answering, and readVcardAnswer fills that record in place; a picture
 * goes through writeVcardPicture, which checks the name and the Base64 text before it touches the
 * disk. Parts of the file name come from the answer or the record, so they are checked as bare
 * names before the write. The token tasks differ in namespace, id prefix and platform element, and
 * share BuildTokenRequest and OnAnswer.
 */
#include "GameLib/tasks/lobby/VcardTokenMessages.h"

#include "GameLib/services/foundation/Log.h"
#include "GameLib/talk/base/base64.h"
#include "platform/FileUtils.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::name;
using protocol::textIfPresent;

namespace {

const std::string kNsVcards = "zorva:game:vcards";
const QName QN_VCARDS_QUERY = name(kNsVcards, "query");
const QName QN_VCARDS_FBID = name(kNsVcards, "fb_id");
const QName QN_VCARDS_DOMAIN = name(kNsVcards, "domain");
const QName QN_VCARDS_VCARD = name(kNsVcards, "vcard");
const QName QN_VCARDS_PHOTO = name(kNsVcards, "PHOTO");
const QName QN_VCARDS_TYPE = name(kNsVcards, "TYPE");
const QName QN_VCARDS_BINVAL = name(kNsVcards, "BINVAL");
const QName QN_VCARDS_NICKNAME = name(kNsVcards, "NICKNAME");
const QName QN_VCARDS_IMAGE = name(kNsVcards, "image");

const std::string kNsPushToken = "jabber:iq:devicetoken";
const QName QN_PUSHTOKEN_QUERY = name(kNsPushToken, "query");
const QName QN_PUSHTOKEN_TOKEN = name(kNsPushToken, "token");
const QName QN_PUSHTOKEN_PLATFORM = name(kNsPushToken, "platform");

const std::string kNsDeviceId = "jabber:iq:deviceid";
const QName QN_DEVICEID_QUERY = name(kNsDeviceId, "query");
const QName QN_DEVICEID_TOKEN = name(kNsDeviceId, "token");
const QName QN_DEVICEID_PLATFORM = name(kNsDeviceId, "platform");

const char kPushPlatform[] = "android_fcm";

// An element without a namespace declaration of its own.
XmlElement* plainValue(const QName& name, const std::string& text) {
  auto* element = new XmlElement(name, false);
  element->SetBodyText(text);
  return element;
}

// A name part from outside the device: no folder changes, no dot names.
bool isSafeNamePart(const std::string& part) {
  // The length 3 matters: without it the string would end at the NUL, and that character would not
  // be searched for.
  return !part.empty() && part != "." && part != ".." &&
         part.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void eraseFirst(std::string& text, const std::string& part) {
  size_t at = text.find(part);
  if (at != std::string::npos) text.erase(at, part.size());
}

void refuse(VCardInfoStrt& card, const std::string& reason) {
  card.pictureError = reason;
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, "VCard", "picture not written: %s",
                                      reason.c_str());
}

// The folder part of the in-path (up to its last separator) and the rest,
// which leads the file name.
void splitPath(const std::string& path, std::string* folder, std::string* lead) {
  // For /data/pics/me the folder is /data/pics/ and the lead is me; a path ending in a slash gives
  // an empty lead, and one without a slash an empty folder.
  size_t slash = path.rfind('/');
  *folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  *lead = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

namespace protocol {

bool writeVcardPicture(VCardInfoStrt& card, const std::string& fileName, const std::string& base64) {
  // The name check comes first because it rules out an empty name, which makes fileName[0] valid.
  // The leading dot is refused separately: .png would otherwise pass the extension test below.
  if (!isSafeNamePart(fileName) || fileName[0] == '.') {
    refuse(card, "unsafe file name");
    return false;
  }
  if (!endsWith(fileName, ".png") && !endsWith(fileName, ".jpg")) {
    refuse(card, "not a png or jpg name");
    return false;
  }
  std::string bytes;
  size_t consumed = 0;
  // Strict decoding, input consumed to the end and at least one byte: all three must hold, so a
  // partly decoded or empty picture is not written.
  if (!talk_base::Base64::DecodeFromArray(base64.data(), base64.size(), talk_base::Base64::DO_STRICT, &bytes,
                                          &consumed) ||
      consumed != base64.size() || bytes.empty()) {
    refuse(card, "picture does not decode");
    return false;
  }
  std::string folder, lead;
  splitPath(card.picturePath, &folder, &lead);
  const std::string path = folder + fileName;
  // 0600 lets only the owner read and write the file. picturePath changes only after the write has
  // succeeded, so after a failure it still holds the value from the call.
  if (!plat::FileUtils::getInstance()->writeFileAtomically(path, bytes, 0600)) {
    refuse(card, "cannot write " + path);
    return false;
  }
  card.picturePath = path;
  card.pictureError.clear();
  return true;
}

void readVcardAnswer(VcardRequest request, const XmlElement* answer, VCardInfoStrt& card) {
  const buzz::Jid to(answer->Attr(buzz::QN_TO));
  const XmlElement* query = child(answer, QN_VCARDS_QUERY);
  std::string folder, lead;
  splitPath(card.picturePath, &folder, &lead);
  if (request == VcardRequest::kStore) {
    // A store answer without a photo or picture data is not treated as an error; nothing is
    // written.
    const XmlElement* photo = child(child(query, QN_VCARDS_VCARD), QN_VCARDS_PHOTO);
    if (!photo) return;
    const std::string& binval = childText(photo, QN_VCARDS_BINVAL);
    const std::string& type = childText(photo, QN_VCARDS_TYPE);
    if (binval.empty()) return;
    // The node names the file and the type becomes its extension, both taken from the answer, so
    // they are checked before use.
    if (!isSafeNamePart(to.node()) || (type != "png" && type != "jpg")) {
      refuse(card, "unsafe file name");
      return;
    }
    // Only the file name changes: an extension left from an earlier path goes.
    std::string fileName = lead + to.node();
    // With picturePath /p/me.png, node 77 and type jpg, lead and node join to me.png77, which
    // becomes me77 and then me77.jpg in /p/.
    if (fileName.find(".png") != std::string::npos)
      eraseFirst(fileName, ".png");
    else
      eraseFirst(fileName, ".jpg");
    writeVcardPicture(card, fileName + "." + type, binval);
    return;
  }
  if (!query) return;
  textIfPresent(query, QN_VCARDS_NICKNAME, card.nickname);
  textIfPresent(query, QN_VCARDS_IMAGE, card.imageUrl);
  textIfPresent(query, QN_VCARDS_DOMAIN, card.domain);
  const std::string& picture = childText(query, QN_VCARDS_VCARD);
  if (picture.empty()) return;
  if (!isSafeNamePart(card.socialId)) {
    refuse(card, "unsafe file name");
    return;
  }
  std::string fileName = lead + card.socialId;
  // No type is read from a fetch answer: id 123 with an empty lead gives 123.jpg, while a name
  // already holding .png or .jpg gets nothing added.
  if (fileName.find(".png") == std::string::npos && fileName.find(".jpg") == std::string::npos)
    fileName += ".jpg";
  writeVcardPicture(card, fileName, picture);
}

}  // namespace protocol

namespace buzz {

int GetVcardInfoTask::SendGetVcard(VCardInfoStrt* record, const Jid& to) {
  if (GetState() != STATE_INIT || !record) return StoredRequestTask::kBadState;
  store_ = false;
  // The record is not copied: it must live until the answer has been read, since ExtractFromPacket
  // writes through card_.
  card_ = record;
  XmlElement* iq = MakePacket(STR_GET, to);
  auto* query = new XmlElement(QN_VCARDS_QUERY, true);
  if (!record->domain.empty()) query->AddElement(plainValue(QN_VCARDS_DOMAIN, record->domain));
  query->AddElement(plainValue(QN_VCARDS_FBID, record->socialId));
  iq->AddElement(query);
  return StoredRequestTask::kBuilt;
}

int GetVcardInfoTask::SendSetVcard(VCardInfoStrt* record, const Jid& to) {
  if (GetState() != STATE_INIT || !record) return StoredRequestTask::kBadState;
  card_ = record;
  std::string picture = record->pictureBase64;
  // rawPicture wins over pictureBase64 when it is set; it must end in NUL, as its length is found
  // by scanning.
  if (record->rawPicture) {
    picture.clear();
    talk_base::Base64::EncodeFromArray(record->rawPicture, std::char_traits<char>::length(record->rawPicture),
                                       &picture);
  }
  store_ = true;
  XmlElement* iq = MakePacket(STR_SET, to);
  auto* query = new XmlElement(QN_VCARDS_QUERY, true);
  query->AddElement(plainValue(QN_VCARDS_FBID, record->socialId));
  auto* vcard = new XmlElement(QN_VCARDS_VCARD, true);
  auto* photo = new XmlElement(QN_VCARDS_PHOTO, true);
  photo->AddElement(plainValue(QN_VCARDS_TYPE, "png"));
  photo->AddElement(plainValue(QN_VCARDS_BINVAL, picture));
  vcard->AddElement(photo);
  if (!record->nickname.empty()) vcard->AddElement(plainValue(QN_VCARDS_NICKNAME, record->nickname));
  query->AddElement(vcard);
  iq->AddElement(query);
  return StoredRequestTask::kBuilt;
}

std::unique_ptr<VCardAnswer> GetVcardInfoTask::ExtractFromPacket(bool, const XmlElement* answer) {
  // store_ tells which form the answer has: a store answer carries the picture in a photo element
  // with its type, a fetch answer as the text of the vcard element itself.
  protocol::readVcardAnswer(store_ ? protocol::VcardRequest::kStore : protocol::VcardRequest::kFetch, answer,
                            *card_);
  auto handle = std::make_unique<VCardAnswer>();
  // This is the address of the caller's record, so deleting the handle leaves the card alone.
  handle->card = card_;
  return handle;
}

TokenRequestTask::TokenRequestTask(talk_base::TaskParent* parent)
    : StoredRequestTask(parent, XmppEngine::HL_SINGLE) {
  set_timeout_seconds(30);
}

// The callers check CanBuild before they draw an id, as this method does not check the state
// itself.
int TokenRequestTask::BuildTokenRequest(const std::string& id, const QName& query, const QName& tokenName,
                                        const std::string& token, const QName* platformName) {
  // Addressed to the server: no `to`.
  XmlElement* iq = MakeRequest(STR_SET, JID_EMPTY, id);
  auto* payload = new XmlElement(query, true);
  payload->AddElement(plainValue(tokenName, token));
  if (platformName) payload->AddElement(plainValue(*platformName, kPushPlatform));
  iq->AddElement(payload);
  return kBuilt;
}

void TokenRequestTask::OnAnswer(const XmlElement* answer) {
  if (IsResult(answer))
    SignalSuccess();
  else
    SignalError();
}

int SetPushTokenTask::SendSetPushToken(const std::string& token) {
  if (!CanBuild()) return kBadState;
  static int counter = 0;  // XMPP thread only
  return BuildTokenRequest(NextId("SetPushTokenTask", counter), QN_PUSHTOKEN_QUERY, QN_PUSHTOKEN_TOKEN, token,
                           &QN_PUSHTOKEN_PLATFORM);
}

int SetDeviceTokenTask::SendSetDeviceToken(const std::string& token) {
  if (!CanBuild()) return kBadState;
  // Counts apart from the counter in SendSetPushToken; the different prefixes keep the ids of the
  // two classes distinct.
  static int counter = 0;  // XMPP thread only
  return BuildTokenRequest(NextId("SetDeviceTokenTask", counter), QN_DEVICEID_QUERY, QN_DEVICEID_TOKEN, token,
                           nullptr);
}

}  // namespace buzz
