#include "GameLib/services/scripting/ScriptXml.h"

#include "GameLib/xmpp/XmlChars.h"

namespace zorva {

namespace {
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool canWriteAsXml(const LuaObject& object, int depth) {
  if (depth > 64) return false;  // tables read from scripts are far shallower
  for (const auto& [key, value] : object.map) {
    if (!isXmlName(key)) return false;
    if (value.type == LPT_STRING && !buzz::IsXmlText(value.stringValue)) return false;
    if (value.type == LPT_OBJECT && value.luaObject && !canWriteAsXml(*value.luaObject, depth + 1))
      return false;
  }
  return true;
}
}  // namespace

bool isXmlName(const std::string& name) {
  if (name.empty() || !(isAsciiLetter(name[0]) || name[0] == '_')) return false;
  for (char c : name)
    if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_' && c != '-' && c != '.') return false;
  return true;
}

bool canWriteAsXml(const LuaObject& object) { return canWriteAsXml(object, 0); }

}  // namespace zorva
