/*
 * Hands out shared strings by reference, each held in a function-local static. Callers can
 * therefore return one as their own result: XmlElement::Attr answers a missing attribute with
 * str_empty() and need not keep an empty string alive itself.
 */
#include "GameLib/xmpp/XmlConstants.h"

namespace buzz {

const std::string& XmlConstants::str_empty() {
  static const std::string value;
  return value;
}

const std::string& XmlConstants::ns_xml() {
  static const std::string value("http://www.w3.org/XML/1998/namespace");
  return value;
}

const std::string& XmlConstants::ns_xmlns() {
  static const std::string value("http://www.w3.org/2000/xmlns/");
  return value;
}

const std::string& XmlConstants::str_xmlns() {
  static const std::string value("xmlns");
  return value;
}

const std::string& XmlConstants::str_xml() {
  static const std::string value("xml");
  return value;
}

const std::string& XmlConstants::str_version() {
  static const std::string value("version");
  return value;
}

const std::string& XmlConstants::str_encoding() {
  static const std::string value("encoding");
  return value;
}

}  // namespace buzz
