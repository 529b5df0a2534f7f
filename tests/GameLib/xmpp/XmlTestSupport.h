#ifndef TESTS_GAMELIB_XMPP_XMLTESTSUPPORT_H
#define TESTS_GAMELIB_XMPP_XMLTESTSUPPORT_H

#include <string>

#include "GameLib/xmpp/XmlElement.h"

namespace buzz {
namespace testing_support {

// A canonical, namespace-explicit form of a tree: {ns}name[{ns}attr=value]
// and children, so two trees compare without going through the printer.
std::string Describe(const XmlElement& element);

}  // namespace testing_support
}  // namespace buzz

#endif
