#include "GameLib/services/scripting/ScriptXml.h"

namespace zorva {

namespace {
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool canWriteAsXml(const LuaObject& object, int depth) {
  if (depth > 64) return false;  // tables read from scripts are far shallower
  for (const auto& [key, value] : object.map) {
    if (!isXmlName(key)) return false;
    if (value.type == LPT_STRING && !isXmlText(value.stringValue)) return false;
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

bool isXmlText(const std::string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  while (p < end) {
    unsigned char c = *p;
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
      ++p;
      continue;
    }
    int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || c > 0xF4 || end - p < length) return false;
    unsigned long code = c & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates, beyond U+10FFFF, and the two non-characters
    // XML excludes.
    static const unsigned long kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kMinimum[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF ||
        code == 0xFFFE || code == 0xFFFF)
      return false;
    p += length;
  }
  return true;
}

bool canWriteAsXml(const LuaObject& object) { return canWriteAsXml(object, 0); }

}  // namespace zorva
