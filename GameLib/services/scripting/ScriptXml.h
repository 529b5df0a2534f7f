// What of a script table can travel as XML. Table keys become element names
// and values element text, so a key that is no plain XML name, or a text
// that XML cannot carry, would make a stanza the server refuses (and closes
// the session over); such tables are refused before anything is built.
#pragma once

#include <string>

#include "GameLib/services/scripting/LuaParam.h"

namespace zorva {

// A name without a prefix, in ASCII: a letter or "_", then letters, digits,
// "_", "-" or ".".
bool isXmlName(const std::string& name);
// Every key at every depth an XML name, every text value XML text
// (buzz::IsXmlText).
bool canWriteAsXml(const LuaObject& object);

}  // namespace zorva
