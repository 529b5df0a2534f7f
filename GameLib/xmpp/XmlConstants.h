#ifndef GAMELIB_XMPP_XMLCONSTANTS_H
#define GAMELIB_XMPP_XMLCONSTANTS_H

#include <string>

namespace buzz {

// Strings shared by the name and XML layers. Each is built on first use
// (thread-safe) and lives until exit, so they may be used during static
// initialisation of other translation units.
class XmlConstants {
 public:
  static const std::string& str_empty();
  static const std::string& ns_xml();
  static const std::string& ns_xmlns();
  static const std::string& str_xmlns();
  static const std::string& str_xml();
  static const std::string& str_version();
  static const std::string& str_encoding();
};

}  // namespace buzz

#endif
