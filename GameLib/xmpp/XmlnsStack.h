#ifndef GAMELIB_XMPP_XMLNSSTACK_H
#define GAMELIB_XMPP_XMLNSSTACK_H

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GameLib/xmpp/QName.h"

namespace buzz {

// The namespace declarations in force, one frame per open element. Serves
// both the parser (resolving prefixes) and the printer (choosing them).
class XmlnsStack {
 public:
  XmlnsStack();
  ~XmlnsStack();

  void PushFrame();
  void PopFrame();
  void Reset();

  void AddXmlns(std::string_view prefix, std::string_view ns);
  void RemoveXmlns();

  // The namespace bound to the prefix, or null when none is.
  const std::string* NsForPrefix(std::string_view prefix) const;
  bool PrefixMatchesNs(const std::string& prefix, const std::string& ns) const;
  std::pair<std::string, bool> PrefixForNs(const std::string& ns, bool isAttr) const;
  std::pair<std::string, bool> AddNewPrefix(const std::string& ns, bool isAttr);
  std::string FormatQName(const QName& name, bool isAttr) const;

 private:
  // Borrowed view of the prefix in force for ns, or null when none is.
  const std::string* FindPrefix(const std::string& ns, bool isAttr) const;

  std::vector<std::string> declarations_;  // prefix, namespace, prefix, ...
  std::vector<size_t> frames_;
};

}  // namespace buzz

#endif
