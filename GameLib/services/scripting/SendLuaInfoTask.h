// The script packet: a script table sent to the game server as an IQ set in
// "game:iq:luaInfo", confirmed by a `data` child in the server's result.
#pragma once

#include <memory>
#include <string>

#include "GameLib/services/scripting/LuaParam.h"
#include "GameLib/tasks/XmppTaskTemplates.h"

namespace talk_common {

extern const std::string kNsLuaInfo;  // "game:iq:luaInfo"
extern const buzz::QName QN_LUAINFO_QUERY;
extern const buzz::QName QN_LUAINFO_DATA;

// The record of a confirmed packet is an empty table. A result without
// `data` yields a table with its error mark set, so that the answer callback
// can tell it from a confirmation (the template hands on no success without
// a record); an error answer yields none.
class SendLuaInfoTask : public buzz::XmppNotifierTask<zorva::LuaObject> {
 public:
  using XmppNotifierTask::XmppNotifierTask;

  // Builds the packet (no "to" attribute for an empty address). False, with
  // no packet, for a table that cannot be written as XML; the task then ends
  // at its start without sending anything.
  bool SendLuaInfo(std::string to, zorva::LuaObject data);

  // Gives the empty record; logs each element's name and text, recursing
  // into elements that have children.
  static std::unique_ptr<zorva::LuaObject> buildLuaObjectFromXml(const buzz::XmlElement* element);
  static void buildLuaObjectFromXml(const buzz::XmlElement* element, zorva::LuaObject* object);

 protected:
  std::unique_ptr<zorva::LuaObject> ExtractFromPacket(bool success,
                                                      const buzz::XmlElement* stanza) override;
};

}  // namespace talk_common
