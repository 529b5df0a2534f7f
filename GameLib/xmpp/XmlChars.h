// Which bytes XML text can carry: well-formed UTF-8 of characters XML 1.0
// allows. The printer repairs text with it; callers that must refuse such
// text instead use the same test.
#ifndef GAMELIB_XMPP_XMLCHARS_H
#define GAMELIB_XMPP_XMLCHARS_H

#include <cstddef>
#include <string>

namespace buzz {

enum class XmlCharKind {
  kValid,
  // Well-formed UTF-8 but no XML character: control characters other than
  // tab, line feed and carriage return, U+FFFE and U+FFFF.
  kForbidden,
  // Not UTF-8: a stray or bad byte, an overlong form, a surrogate, a code
  // point past U+10FFFF, or a sequence cut short.
  kIllFormed,
};

// The character at the start of text[0..size) (size > 0). `length` is the
// bytes it takes; for an ill-formed sequence the longest start that could
// have begun a valid one (at least 1), so that each bad sequence counts once.
XmlCharKind ScanXmlChar(const char* text, size_t size, size_t* length);

// True when every character of `text` is kValid.
bool IsXmlText(const std::string& text);

}  // namespace buzz

#endif
