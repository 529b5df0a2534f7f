#ifndef GAMELIB_XMPP_XMLPARSER_H
#define GAMELIB_XMPP_XMLPARSER_H

#include <expat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "GameLib/xmpp/QName.h"
#include "GameLib/xmpp/XmlnsStack.h"

namespace buzz {

// What handlers may ask of the parser during an event.
class XmlParseContext {
 public:
  virtual ~XmlParseContext() {}
  virtual QName ResolveQName(const char* qname, bool isAttr) = 0;
  // ResolveQName of an attribute's name.
  virtual QName ResolveAttrName(const char* qname) { return ResolveQName(qname, true); }
  virtual void RaiseError(XML_Error code) = 0;
  virtual void GetPosition(unsigned long* line, unsigned long* column,
                           unsigned long* byteIndex) = 0;
};

// Receiver of parser events. Names are raw (prefixed); atts is a null-ended
// list of name, value pairs, namespace declarations included.
class XmlParseHandler {
 public:
  virtual ~XmlParseHandler() {}
  virtual void StartElement(XmlParseContext* context, const char* name, const char** atts) = 0;
  virtual void EndElement(XmlParseContext* context, const char* name) = 0;
  virtual void CharacterData(XmlParseContext* context, const char* text, int len) = 0;
  virtual void Error(XmlParseContext* context, XML_Error code) = 0;
};

// An incremental parser over Expat that resolves namespaces itself. The
// first error (from Expat or raised by a handler) fails it for good until
// Reset; no event reaches the handler after that.
//
// Document type and entity declarations are refused with XML_ERROR_SYNTAX:
// nothing we read needs them, and they are the usual way to make a parser
// expand or fetch more than it was given.
class XmlParser {
 public:
  explicit XmlParser(XmlParseHandler* handler);
  ~XmlParser();
  XmlParser(const XmlParser&) = delete;
  XmlParser& operator=(const XmlParser&) = delete;

  bool Parse(const char* data, size_t len, bool isFinal);
  void Reset();

  // Ends the parse from outside an event as though a handler had raised
  // code (the handler's Error is called once). Returns false.
  bool Fail(XML_Error code);
  bool HasFailed() const { return failed_; }

  // Bytes fed to Expat since creation or the last Reset.
  unsigned long BytesFed() const { return bytes_fed_; }

  static bool ParseXml(XmlParseHandler* handler, std::string text);

  class ParseContext : public XmlParseContext {
   public:
    explicit ParseContext(XmlParser* parser);
    ~ParseContext() override;
    QName ResolveQName(const char* qname, bool isAttr) override;
    QName ResolveAttrName(const char* qname) override;
    void RaiseError(XML_Error code) override;
    void GetPosition(unsigned long* line, unsigned long* column,
                     unsigned long* byteIndex) override;

    void SetPosition(unsigned long line, unsigned long column, unsigned long byteIndex);
    XML_Error RaisedError() const { return raised_; }
    void ClearError() { raised_ = XML_ERROR_NONE; }
    XmlnsStack& Xmlns() { return xmlnsstack_; }
    void Reset();
    void SetInEvent(bool inEvent) { in_event_ = inEvent; }

   private:
    // Recent look-ups by namespace binding and local part, so a name seen
    // before costs one comparison instead of a probe of the name table. An
    // entry shares the interned name, or holds the heap name made the first
    // time the table lacked it (while the table still holds that many names),
    // so an unknown name read again costs no allocation either.
    struct CachedName {
      uint64_t binding = 0;  // 0: unused
      uint32_t interned_count = 0;
      uint32_t len = 0;
      QName name;
      bool interned = false;
      char local[28];  // longer local parts are not cached
    };
    static constexpr size_t kCachedNames = 128;
    // Sets *cached to the entry that now holds the name, when it is cached.
    inline QName LookUp(uint64_t binding, const std::string& ns, const char* local, size_t len,
                        const CachedName** cached);
    // The attribute names the look-up by address does not find.
    __attribute__((noinline)) QName ResolveAttrNameByText(const char* qname);
    // A prefixed name, the colon at colon.
    __attribute__((noinline)) QName ResolvePrefixed(const char* qname, const char* colon);

    // Expat hands an attribute's name from its own table of attribute names,
    // the same pointer for every occurrence, so an unprefixed attribute name
    // is found again by its address. The entry's bytes are still compared, so
    // any other pointer is safe too.
    struct CachedAttrName {
      const char* raw = nullptr;
      const CachedName* entry = nullptr;
    };
    static constexpr size_t kCachedAttrNames = 256;

    XmlParser* parser_;
    XmlnsStack xmlnsstack_;
    const std::string& no_namespace_;
    CachedName names_[kCachedNames];
    CachedAttrName attr_names_[kCachedAttrNames];
    XML_Error raised_;
    unsigned long line_;
    unsigned long column_;
    unsigned long byte_index_;
    bool in_event_;  // the position is read from Expat while a handler runs
  };

  // Marks Expat's run (handlers only run inside it), so positions are read
  // live and only on demand.
  class EventScope {
   public:
    explicit EventScope(ParseContext* context) : context_(context) { context_->SetInEvent(true); }
    ~EventScope() { context_->SetInEvent(false); }

   private:
    ParseContext* context_;
  };

 private:
  static void StartElementCallback(void* userData, const char* name, const char** atts);
  static void EndElementCallback(void* userData, const char* name);
  static void CharacterDataCallback(void* userData, const char* text, int len);
  static void XmlDeclCallback(void* userData, const char* version, const char* encoding,
                              int standalone);
  static void StartDoctypeCallback(void* userData, const char* name, const char* sysid,
                                   const char* pubid, int hasInternalSubset);
  static void EntityDeclCallback(void* userData, const char* name, int isParameterEntity,
                                 const char* value, int valueLength, const char* base,
                                 const char* systemId, const char* publicId,
                                 const char* notationName);

  void OnStartElement(const char* name, const char** atts);
  __attribute__((noinline)) bool DeclareNamespaces(const char** att);
  void OnEndElement(const char* name);
  void OnCharacterData(const char* text, int len);
  void OnXmlDecl(const char* version, const char* encoding, int standalone);
  void RecordPosition();
  void RaiseAndStop(XML_Error code);
  void InstallHandlers();

  ParseContext context_;
  XML_Parser expat_;
  XmlParseHandler* handler_;
  bool failed_;
  unsigned long bytes_fed_;
};

}  // namespace buzz

#endif
