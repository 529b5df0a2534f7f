/*
 * Flattens an element tree into one string by walking it depth first, with attributes and children
 * in list order, so the same attributes in another order give another string.
 */
#include "tests/GameLib/xmpp/XmlTestSupport.h"

namespace buzz {
namespace testing_support {

std::string Describe(const XmlElement& element) {
  std::string out = "{" + element.Name().Namespace() + "}" + element.Name().LocalPart();
  for (const XmlAttr* attr = element.FirstAttr(); attr; attr = attr->NextAttr()) {
    out += "[{" + attr->Name().Namespace() + "}" + attr->Name().LocalPart() + "=" + attr->Value() + "]";
  }
  out += "(";
  for (const XmlChild* child = element.FirstChild(); child; child = child->NextChild()) {
    if (child->IsText()) {
      // Quotes keep text apart from elements: text a gives 'a', an empty element a without
      // namespace gives {}a().
      out += "'" + child->AsText()->Text() + "'";
    } else {
      out += Describe(*child->AsElement());
    }
  }
  out += ")";
  return out;
}

}  // namespace testing_support
}  // namespace buzz
