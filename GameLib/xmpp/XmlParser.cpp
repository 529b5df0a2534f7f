#include "GameLib/xmpp/XmlParser.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "GameLib/xmpp/XmlConstants.h"

namespace buzz {

namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool BeginsWithUtf8(const char* encoding) {
  static const char kUtf8[] = "UTF-8";
  for (int i = 0; i < 5; ++i) {
    if (encoding[i] == '\0' || AsciiUpper(encoding[i]) != kUtf8[i]) return false;
  }
  return true;
}

// Expat checked the whole raw name; what follows a colon must also be able
// to start a name of its own ("p:1a" and "p:a:b" are no namespaced names).
bool CanStartLocalName(char c) {
  return !(c == '\0' || c == '-' || c == '.' || (c >= '0' && c <= '9'));
}

bool StartsLocalName(const char* text) {
  return CanStartLocalName(text[0]) && std::strchr(text, ':') == nullptr;
}

// Equal bytes in both ranges of n >= sizeof(Word): their first and their
// last word, which overlap for n below twice the word.
template <typename Word>
inline __attribute__((always_inline)) bool SameEnds(const char* a, const char* b, size_t n) {
  Word a0, b0, a1, b1;
  std::memcpy(&a0, a, sizeof(Word));
  std::memcpy(&b0, b, sizeof(Word));
  std::memcpy(&a1, a + n - sizeof(Word), sizeof(Word));
  std::memcpy(&b1, b + n - sizeof(Word), sizeof(Word));
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// Equal bytes, for the short lengths of names: a few loads within both
// ranges instead of a call.
inline __attribute__((always_inline)) bool SameBytes(const char* a, const char* b, size_t n) {
  if (n > 16) return std::memcmp(a, b, n) == 0;
  if (n >= 8) return SameEnds<uint64_t>(a, b, n);
  if (n >= 4) return SameEnds<uint32_t>(a, b, n);
  return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// Whether the string at text is exactly the n bytes at name (which hold no
// zero byte). Reads no further than text's end, whatever text is.
inline __attribute__((always_inline)) bool IsExactly(const char* text, const char* name, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (text[i] != name[i]) return false;
  }
  return text[n] == '\0';
}

bool BeginsWithXmlns(const char* name) {
  return name[0] == 'x' && name[1] == 'm' && name[2] == 'l' && name[3] == 'n' && name[4] == 's';
}

// Expat takes an int length; larger inputs go in slices.
constexpr size_t kMaxExpatSlice = 1u << 30;

}  // namespace

XmlParser::ParseContext::ParseContext(XmlParser* parser)
    : parser_(parser),
      no_namespace_(XmlnsStack::NoNamespace()),
      raised_(XML_ERROR_NONE),
      line_(0),
      column_(0),
      byte_index_(0),
      in_event_(false) {}

XmlParser::ParseContext::~ParseContext() = default;

// Inlined into each caller: one call less per name read.
inline __attribute__((always_inline)) QName XmlParser::ParseContext::LookUp(
    uint64_t binding, const std::string& ns, const char* local, size_t len,
    const CachedName** cached) {
  const std::string_view localPart(local, len);
  if (len == 0 || len > sizeof(CachedName::local)) {
    QName::Data* interned = QName::FindInterned(ns, localPart);
    return interned ? QName::ShareInterned(interned) : QName::NotInterned(ns, localPart);
  }
  // Length, first, middle and last byte tell the few names of a stream apart.
  const uint32_t hash = static_cast<uint32_t>(len) * 0x9E3779B1u ^
                        static_cast<unsigned char>(local[0]) * 0x85EBCA77u ^
                        static_cast<unsigned char>(local[len / 2]) * 0xC2B2AE3Du ^
                        static_cast<unsigned char>(local[len - 1]) * 0x27D4EB2Fu ^
                        static_cast<uint32_t>(binding) * 0x165667B1u;
  CachedName& entry = names_[(hash >> 24) % kCachedNames];
  if (entry.binding == binding && entry.len == len && SameBytes(entry.local, local, len) &&
      (entry.interned || entry.interned_count == QName::InternedCount())) {
    if (cached) *cached = &entry;
    return entry.name;
  }
  entry.binding = binding;
  entry.len = static_cast<uint32_t>(len);
  std::memcpy(entry.local, local, len);
  entry.interned_count = QName::InternedCount();  // before the probe, to stay on the safe side
  QName::Data* interned = QName::FindInterned(ns, localPart);
  entry.interned = interned != nullptr;
  entry.name = interned ? QName::ShareInterned(interned) : QName::NotInterned(ns, localPart);
  if (cached) *cached = &entry;
  return entry.name;
}

QName XmlParser::ParseContext::ResolveAttrName(const char* qname) {
  // Expat packs the names end to end, so every address bit counts.
  const uint64_t address = reinterpret_cast<uintptr_t>(qname);
  const CachedAttrName& slot =
      attr_names_[(address * 0x9E3779B97F4A7C15ull >> 32) % kCachedAttrNames];
  const CachedName* entry = slot.entry;
  // Only names in no namespace are kept here; their bytes (and the end after
  // them) show the entry still holds this very name.
  if (slot.raw == qname && entry->binding == XmlnsStack::kBindingNone &&
      IsExactly(qname, entry->local, entry->len) &&
      (entry->interned || entry->interned_count == QName::InternedCount())) {
    return entry->name;
  }
  return ResolveAttrNameByText(qname);
}

QName XmlParser::ParseContext::ResolveAttrNameByText(const char* qname) {
  const char* colon = strchrnul(qname, ':');
  if (*colon == ':') return ResolvePrefixed(qname, colon);
  const CachedName* entry = nullptr;
  QName name = LookUp(XmlnsStack::kBindingNone, no_namespace_, qname,
                      static_cast<size_t>(colon - qname), &entry);
  if (entry) {
    const uint64_t address = reinterpret_cast<uintptr_t>(qname);
    attr_names_[(address * 0x9E3779B97F4A7C15ull >> 32) % kCachedAttrNames] =
        CachedAttrName{qname, entry};
  }
  return name;
}

QName XmlParser::ParseContext::ResolvePrefixed(const char* qname, const char* colon) {
  // ":a", "p:" and "p:a:b" name nothing in a namespace-aware document; we
  // could not print them back with the same meaning either.
  const char* local = colon + 1;
  if (colon == qname || !CanStartLocalName(*local)) return QN_EMPTY;
  const char* end = strchrnul(local, ':');
  if (*end == ':') return QN_EMPTY;
  uint64_t binding;
  const std::string* ns = xmlnsstack_.NsForPrefix(std::string_view(qname, colon - qname), &binding);
  if (!ns) return QN_EMPTY;
  return LookUp(binding, *ns, local, static_cast<size_t>(end - local), nullptr);
}

QName XmlParser::ParseContext::ResolveQName(const char* qname, bool isAttr) {
  if (isAttr) return ParseContext::ResolveAttrName(qname);
  // The library's scan rather than a loop of our own: names come in all
  // lengths, and a loop's exit is a branch the processor misses. One call
  // finds the colon or, for the usual name without one, the end.
  const char* colon = strchrnul(qname, ':');
  if (*colon == ':') return ResolvePrefixed(qname, colon);
  uint64_t binding;
  const std::string& defaultNs = xmlnsstack_.DefaultNs(&binding);
  return LookUp(binding, defaultNs, qname, static_cast<size_t>(colon - qname), nullptr);
}

void XmlParser::ParseContext::RaiseError(XML_Error code) {
  if (raised_ != XML_ERROR_NONE || code == XML_ERROR_NONE) return;
  raised_ = code;
  // Stop Expat at once when inside a parse; events after this are ignored
  // anyway, there is no point in tokenising the rest of the chunk.
  XML_ParsingStatus status;
  XML_GetParsingStatus(parser_->expat_, &status);
  if (status.parsing == XML_PARSING) XML_StopParser(parser_->expat_, XML_FALSE);
}

void XmlParser::ParseContext::GetPosition(unsigned long* line, unsigned long* column,
                                          unsigned long* byteIndex) {
  if (in_event_) {
    // Asked during an event: read Expat directly. Line and column cost a
    // scan of the input, so only what is asked for is computed.
    XML_Parser expat = parser_->expat_;
    if (line) *line = XML_GetCurrentLineNumber(expat);
    if (column) *column = XML_GetCurrentColumnNumber(expat);
    if (byteIndex) {
      XML_Index index = XML_GetCurrentByteIndex(expat);
      *byteIndex = index < 0 ? 0ul : static_cast<unsigned long>(index);
    }
    return;
  }
  if (line) *line = line_;
  if (column) *column = column_;
  if (byteIndex) *byteIndex = byte_index_;
}

void XmlParser::ParseContext::SetPosition(unsigned long line, unsigned long column,
                                          unsigned long byteIndex) {
  line_ = line;
  column_ = column;
  byte_index_ = byteIndex;
}

void XmlParser::ParseContext::Reset() {
  xmlnsstack_.Reset();
  // Expat's table of attribute names goes with a reset.
  for (CachedAttrName& slot : attr_names_) slot = CachedAttrName();
  raised_ = XML_ERROR_NONE;
  line_ = column_ = byte_index_ = 0;
}

XmlParser::XmlParser(XmlParseHandler* handler)
    : context_(this),
      expat_(XML_ParserCreate(nullptr)),
      handler_(handler),
      failed_(false),
      bytes_fed_(0) {
  InstallHandlers();
}

XmlParser::~XmlParser() {
  if (expat_) XML_ParserFree(expat_);
}

void XmlParser::InstallHandlers() {
  XML_SetUserData(expat_, this);
  XML_SetElementHandler(expat_, &XmlParser::StartElementCallback, &XmlParser::EndElementCallback);
  XML_SetCharacterDataHandler(expat_, &XmlParser::CharacterDataCallback);
  XML_SetXmlDeclHandler(expat_, &XmlParser::XmlDeclCallback);
  XML_SetStartDoctypeDeclHandler(expat_, &XmlParser::StartDoctypeCallback);
  XML_SetEntityDeclHandler(expat_, &XmlParser::EntityDeclCallback);
}

bool XmlParser::Parse(const char* data, size_t len, bool isFinal) {
  if (failed_) return false;
  do {
    size_t slice = len < kMaxExpatSlice ? len : kMaxExpatSlice;
    bool last = slice == len;
    bytes_fed_ += slice;
    XML_Status status;
    {
      // Only handlers run inside: every event reads the position live.
      EventScope scope(&context_);
      status = XML_Parse(expat_, data, static_cast<int>(slice), (last && isFinal) ? 1 : 0);
    }
    if (status != XML_STATUS_OK) {
      RecordPosition();
      // An error a handler raised wins over Expat's own (which is then
      // only the "aborted" that stopping it caused).
      context_.RaiseError(XML_GetErrorCode(expat_));
    }
    if (context_.RaisedError() != XML_ERROR_NONE) return Fail(context_.RaisedError());
    data += slice;
    len -= slice;
  } while (len > 0);
  return true;
}

bool XmlParser::Fail(XML_Error code) {
  if (failed_) return false;
  context_.RaiseError(code);
  failed_ = true;
  handler_->Error(&context_, context_.RaisedError());
  return false;
}

void XmlParser::Reset() {
  if (!XML_ParserReset(expat_, nullptr)) {
    XML_ParserFree(expat_);
    expat_ = XML_ParserCreate(nullptr);
  }
  InstallHandlers();
  context_.Reset();
  failed_ = false;
  bytes_fed_ = 0;
}

bool XmlParser::ParseXml(XmlParseHandler* handler, std::string text) {
  XmlParser parser(handler);
  return parser.Parse(text.data(), text.size(), true);
}

void XmlParser::RecordPosition() {
  XML_Index index = XML_GetCurrentByteIndex(expat_);
  context_.SetPosition(XML_GetCurrentLineNumber(expat_), XML_GetCurrentColumnNumber(expat_),
                       index < 0 ? 0ul : static_cast<unsigned long>(index));
}

void XmlParser::RaiseAndStop(XML_Error code) { context_.RaiseError(code); }

void XmlParser::StartElementCallback(void* userData, const char* name, const char** atts) {
  static_cast<XmlParser*>(userData)->OnStartElement(name, atts);
}

void XmlParser::EndElementCallback(void* userData, const char* name) {
  static_cast<XmlParser*>(userData)->OnEndElement(name);
}

void XmlParser::CharacterDataCallback(void* userData, const char* text, int len) {
  static_cast<XmlParser*>(userData)->OnCharacterData(text, len);
}

void XmlParser::XmlDeclCallback(void* userData, const char* version, const char* encoding,
                                int standalone) {
  static_cast<XmlParser*>(userData)->OnXmlDecl(version, encoding, standalone);
}

void XmlParser::StartDoctypeCallback(void* userData, const char*, const char*, const char*, int) {
  static_cast<XmlParser*>(userData)->RaiseAndStop(XML_ERROR_SYNTAX);
}

void XmlParser::EntityDeclCallback(void* userData, const char*, int, const char*, int,
                                   const char*, const char*, const char*, const char*) {
  static_cast<XmlParser*>(userData)->RaiseAndStop(XML_ERROR_SYNTAX);
}

// Most elements declare nothing: their attributes are only scanned for the
// first declaration, and this does the rest from there.
bool XmlParser::DeclareNamespaces(const char** att) {
  XmlnsStack& xmlns = context_.Xmlns();
  for (; *att; att += 2) {
    const char* attName = att[0];
    if (!BeginsWithXmlns(attName)) continue;
    if (attName[5] == '\0') {
      xmlns.AddXmlns(std::string_view(), std::string_view(att[1]));
    } else if (attName[5] == ':') {
      if (att[1][0] == '\0' || !StartsLocalName(attName + 6)) {
        // A prefix cannot be undeclared, and must be a name of its own.
        context_.RaiseError(XML_ERROR_SYNTAX);
        return false;
      }
      xmlns.AddXmlns(std::string_view(attName + 6), std::string_view(att[1]));
    }
  }
  return true;
}

void XmlParser::OnStartElement(const char* name, const char** atts) {
  if (context_.RaisedError() != XML_ERROR_NONE) return;
  context_.Xmlns().PushFrame();
  // Declarations first, so the element may use a prefix it declares itself.
  for (const char** att = atts; *att; att += 2) {
    if (BeginsWithXmlns(att[0])) {
      if (!DeclareNamespaces(att)) return;
      break;
    }
  }
  handler_->StartElement(&context_, name, atts);
}

void XmlParser::OnEndElement(const char* name) {
  if (context_.RaisedError() != XML_ERROR_NONE) return;
  context_.Xmlns().PopFrame();
  handler_->EndElement(&context_, name);
}

void XmlParser::OnCharacterData(const char* text, int len) {
  if (context_.RaisedError() != XML_ERROR_NONE) return;
  handler_->CharacterData(&context_, text, len);
}

void XmlParser::OnXmlDecl(const char* version, const char* encoding, int standalone) {
  if (context_.RaisedError() != XML_ERROR_NONE) return;
  if (version && std::strcmp(version, "1.0") != 0) {
    context_.RaiseError(XML_ERROR_SYNTAX);
  } else if (standalone == 0) {
    context_.RaiseError(XML_ERROR_SYNTAX);
  } else if (encoding && !BeginsWithUtf8(encoding)) {
    context_.RaiseError(XML_ERROR_INCORRECT_ENCODING);
  }
}

}  // namespace buzz
