#include "GameLib/services/scripting/SendLuaInfoTask.h"

#include <utility>

#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/scripting/LuaManager.h"
#include "GameLib/xmpp/XmppConstants.h"

namespace talk_common {

const std::string kNsLuaInfo = "game:iq:luaInfo";
const buzz::QName QN_LUAINFO_QUERY(true, kNsLuaInfo, "query");
const buzz::QName QN_LUAINFO_DATA(true, kNsLuaInfo, "data");

namespace {
constexpr const char* kTag = "SendLuaInfoTask";
}

bool SendLuaInfoTask::SendLuaInfo(std::string to, zorva::LuaObject data) {
  std::unique_ptr<buzz::XmlElement> luaData =
      zorva::LuaManager::getInstance()->getXmlFromLuaObject(kNsLuaInfo, std::move(data));
  if (!luaData) {
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, kTag,
                                        "table refused: its keys or texts cannot be XML");
    return false;
  }
  zorva::LuaObject unused;
  buildLuaObjectFromXml(luaData.get(), &unused);  // logs what goes out
  buzz::XmlElement* iq = MakePacket(buzz::STR_SET, buzz::Jid(to));
  auto* query = new buzz::XmlElement(QN_LUAINFO_QUERY, true);
  iq->AddElement(query);
  query->AddElement(luaData.release());
  return true;
}

std::unique_ptr<zorva::LuaObject> SendLuaInfoTask::ExtractFromPacket(bool success,
                                                                     const buzz::XmlElement* stanza) {
  if (!success || !stanza) return nullptr;
  const buzz::XmlElement* query = stanza->FirstNamed(QN_LUAINFO_QUERY);
  const buzz::XmlElement* data = query ? query->FirstNamed(QN_LUAINFO_DATA) : nullptr;
  if (!data) return nullptr;  // not confirmed: the callback is told with no record
  return buildLuaObjectFromXml(data);
}

std::unique_ptr<zorva::LuaObject> SendLuaInfoTask::buildLuaObjectFromXml(
    const buzz::XmlElement* element) {
  auto object = std::make_unique<zorva::LuaObject>();
  buildLuaObjectFromXml(element, object.get());
  return object;
}

void SendLuaInfoTask::buildLuaObjectFromXml(const buzz::XmlElement* element,
                                            zorva::LuaObject* object) {
  if (!element) return;
  for (const buzz::XmlElement* child = element->FirstElement(); child;
       child = child->NextElement()) {
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "%s : %s",
                                        child->Name().LocalPart().c_str(),
                                        child->BodyText().c_str());
    if (child->FirstElement()) buildLuaObjectFromXml(child, object);
  }
}

}  // namespace talk_common
