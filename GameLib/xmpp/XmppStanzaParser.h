#ifndef GAMELIB_XMPP_XMPPSTANZAPARSER_H
#define GAMELIB_XMPP_XMPPSTANZAPARSER_H

#include <cstddef>

#include "GameLib/xmpp/XmlBuilder.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmlParser.h"

namespace buzz {

// Receiver of stream events. Elements are only lent for the call.
class XmppStanzaParseHandler {
 public:
  virtual ~XmppStanzaParseHandler() {}
  virtual void StartStream(const XmlElement* header) = 0;
  virtual void Stanza(const XmlElement* stanza) = 0;
  virtual void EndStream() = 0;
  virtual void XmlError() = 0;
};

// Cuts the server's byte stream into the stream header, one tree per
// stanza, and the stream's end, whatever the chunking.
//
// A server can make a phone build arbitrarily large trees, so a stanza (with
// whatever lies between the previous stanza and it) may take at most
// kMaxStanzaBytes of input and nest at most kMaxStanzaDepth elements, the
// stanza itself counted; beyond either the parse fails with
// XML_ERROR_NO_MEMORY, like any other parse error. Both limits are far above
// anything the game server sends, avatars in cards included.
class XmppStanzaParser {
 public:
  static constexpr unsigned long kMaxStanzaBytes = 4ul * 1024 * 1024;
  static constexpr int kMaxStanzaDepth = 128;

  explicit XmppStanzaParser(XmppStanzaParseHandler* handler);
  ~XmppStanzaParser();
  XmppStanzaParser(const XmppStanzaParser&) = delete;
  XmppStanzaParser& operator=(const XmppStanzaParser&) = delete;

  bool Parse(const char* data, size_t len, bool isFinal);
  void Reset();

 private:
  class ParseHandler : public XmlParseHandler {
   public:
    explicit ParseHandler(XmppStanzaParser* outer) : outer_(outer) {}
    void StartElement(XmlParseContext* context, const char* name, const char** atts) override;
    void EndElement(XmlParseContext* context, const char* name) override;
    void CharacterData(XmlParseContext* context, const char* text, int len) override;
    void Error(XmlParseContext* context, XML_Error code) override;

   private:
    XmppStanzaParser* outer_;
  };

  bool WithinStanza() const;
  __attribute__((noinline)) void IncomingStartElement(XmlParseContext* context, const char* name,
                                                      const char** atts);
  __attribute__((noinline)) void IncomingEndElement(XmlParseContext* context, const char* name);
  __attribute__((noinline)) void IncomingCharacterData(XmlParseContext* context, const char* text,
                                                       int len);
  void IncomingError(XmlParseContext* context, XML_Error code);
  bool OverSizeLimit(XmlParseContext* context, unsigned long extra);
  void MarkStanzaBoundary(XmlParseContext* context);

  XmppStanzaParseHandler* handler_;
  ParseHandler parse_handler_;
  XmlParser parser_;
  int depth_;
  XmlBuilder builder_;
  unsigned long stanza_start_;  // byte offset where the current stanza's input began
  bool boundary_pending_;       // stanza_start_ is to be refined by the next event
};

}  // namespace buzz

#endif
