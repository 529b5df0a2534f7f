#include "GameLib/xmpp/XmlChars.h"

namespace buzz {

XmlCharKind ScanXmlChar(const char* text, size_t size, size_t* length) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char lead = p[0];
  if (lead < 0x80) {
    *length = 1;
    bool allowed = lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r';
    return allowed ? XmlCharKind::kValid : XmlCharKind::kForbidden;
  }
  // The continuation bytes a lead byte takes, and the range of the first of
  // them, which rules out overlong forms, surrogates and code points past
  // U+10FFFF.
  size_t follow;
  unsigned char low = 0x80, high = 0xBF;
  unsigned long code;
  if (lead >= 0xC2 && lead <= 0xDF) {
    follow = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    follow = 2;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    follow = 3;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    *length = 1;
    return XmlCharKind::kIllFormed;
  }
  size_t i = 1;
  for (; i <= follow; ++i) {
    if (i >= size || p[i] < low || p[i] > high) {
      *length = i;
      return XmlCharKind::kIllFormed;
    }
    code = (code << 6) | (p[i] & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  *length = i;
  return code == 0xFFFE || code == 0xFFFF ? XmlCharKind::kForbidden : XmlCharKind::kValid;
}

bool IsXmlText(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    size_t length = 0;
    if (ScanXmlChar(text.data() + i, text.size() - i, &length) != XmlCharKind::kValid) return false;
    i += length;
  }
  return true;
}

}  // namespace buzz
