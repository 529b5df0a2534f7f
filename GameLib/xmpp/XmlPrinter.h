#ifndef GAMELIB_XMPP_XMLPRINTER_H
#define GAMELIB_XMPP_XMLPRINTER_H

#include <iosfwd>
#include <string>

namespace buzz {

class XmlElement;

// Writes element trees as XML text: no whitespace added, no XML declaration,
// prefixes from the declarations in force, new namespaces declared on the
// element that first needs them.
class XmlPrinter {
 public:
  static void PrintXml(std::ostream* out, const XmlElement* element);
  // decls holds count strings read as (prefix, namespace) pairs assumed to be
  // in scope already, e.g. the stream header's declarations.
  static void PrintXml(std::ostream* out, const XmlElement* element, const std::string* decls,
                       int count);
  // The same, appended to a text.
  static void PrintXml(std::string* out, const XmlElement* element, const std::string* decls,
                       int count);
};

}  // namespace buzz

#endif
