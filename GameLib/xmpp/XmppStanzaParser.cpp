#include "GameLib/xmpp/XmppStanzaParser.h"

#include <memory>

namespace buzz {

namespace {
// Feeding in slices bounds how far past the size limit a single large chunk
// can get before the check below runs.
constexpr size_t kFeedSlice = 64 * 1024;
}  // namespace

constexpr unsigned long XmppStanzaParser::kMaxStanzaBytes;
constexpr int XmppStanzaParser::kMaxStanzaDepth;

// Inside a stanza, and with the size limit not in reach of what has been fed,
// an event only goes on to the builder; the rest is out of line.
bool XmppStanzaParser::WithinStanza() const {
  return !boundary_pending_ && parser_.BytesFed() - stanza_start_ <= kMaxStanzaBytes;
}

void XmppStanzaParser::ParseHandler::StartElement(XmlParseContext* context, const char* name,
                                                  const char** atts) {
  XmppStanzaParser* outer = outer_;
  if (outer->depth_ > 1 && outer->depth_ <= kMaxStanzaDepth && outer->WithinStanza()) {
    ++outer->depth_;
    outer->builder_.StartElement(context, name, atts);
    return;
  }
  outer->IncomingStartElement(context, name, atts);
}

void XmppStanzaParser::ParseHandler::EndElement(XmlParseContext* context, const char* name) {
  XmppStanzaParser* outer = outer_;
  if (outer->depth_ > 2 && outer->WithinStanza()) {
    --outer->depth_;
    outer->builder_.EndElement(context, name);
    return;
  }
  outer->IncomingEndElement(context, name);
}

void XmppStanzaParser::ParseHandler::CharacterData(XmlParseContext* context, const char* text,
                                                   int len) {
  XmppStanzaParser* outer = outer_;
  if (outer->depth_ > 1 && outer->WithinStanza()) {
    outer->builder_.CharacterData(context, text, len);
    return;
  }
  outer->IncomingCharacterData(context, text, len);
}

void XmppStanzaParser::ParseHandler::Error(XmlParseContext* context, XML_Error code) {
  outer_->IncomingError(context, code);
}

XmppStanzaParser::XmppStanzaParser(XmppStanzaParseHandler* handler)
    : handler_(handler), parse_handler_(this), parser_(&parse_handler_), depth_(0),
      stanza_start_(0), boundary_pending_(false) {}

XmppStanzaParser::~XmppStanzaParser() = default;

bool XmppStanzaParser::Parse(const char* data, size_t len, bool isFinal) {
  do {
    size_t slice = len < kFeedSlice ? len : kFeedSlice;
    if (!parser_.Parse(data, slice, isFinal && slice == len)) return false;
    // Expat holds an unfinished token (a huge start tag, say) without any
    // event, so the limit is also checked on what has been fed.
    if (parser_.BytesFed() - stanza_start_ > kMaxStanzaBytes) {
      return parser_.Fail(XML_ERROR_NO_MEMORY);
    }
    data += slice;
    len -= slice;
  } while (len > 0);
  return true;
}

void XmppStanzaParser::Reset() {
  parser_.Reset();
  depth_ = 0;
  builder_.Reset();
  stanza_start_ = 0;
  boundary_pending_ = false;
}

bool XmppStanzaParser::OverSizeLimit(XmlParseContext* context, unsigned long extra) {
  // An event (its text included) lies within what has been fed, so while
  // that is within the limit the event is too; only the first event after a
  // boundary needs its own position.
  if (WithinStanza()) return false;
  unsigned long byteIndex = 0;
  context->GetPosition(nullptr, nullptr, &byteIndex);
  if (boundary_pending_) {
    // First event after a stanza or the header: the next stanza starts here.
    stanza_start_ = byteIndex;
    boundary_pending_ = false;
  }
  return byteIndex + extra - stanza_start_ > kMaxStanzaBytes;
}

void XmppStanzaParser::MarkStanzaBoundary(XmlParseContext* context) {
  // Only the event's start is known here; the next event refines it to where
  // the next stanza (or the whitespace before it) begins.
  context->GetPosition(nullptr, nullptr, &stanza_start_);
  boundary_pending_ = true;
}

void XmppStanzaParser::IncomingStartElement(XmlParseContext* context, const char* name,
                                            const char** atts) {
  if (depth_ == 0) {
    std::unique_ptr<XmlElement> header(XmlBuilder::BuildElement(context, name, atts));
    if (!header) {
      context->RaiseError(XML_ERROR_SYNTAX);
      return;
    }
    handler_->StartStream(header.get());
    MarkStanzaBoundary(context);
    depth_ = 1;
    return;
  }
  // depth_ 1 is the stream element, so a stanza's own nesting is depth_.
  if (depth_ >= kMaxStanzaDepth + 1 || OverSizeLimit(context, 0)) {
    context->RaiseError(XML_ERROR_NO_MEMORY);
    return;
  }
  builder_.StartElement(context, name, atts);
  ++depth_;
}

void XmppStanzaParser::IncomingEndElement(XmlParseContext* context, const char* name) {
  if (depth_ > 1 && OverSizeLimit(context, 0)) {
    context->RaiseError(XML_ERROR_NO_MEMORY);
    return;
  }
  --depth_;
  if (depth_ == 0) {
    handler_->EndStream();
    return;
  }
  builder_.EndElement(context, name);
  if (depth_ == 1) {
    std::unique_ptr<XmlElement> stanza(builder_.CreateElement());
    MarkStanzaBoundary(context);
    if (stanza) handler_->Stanza(stanza.get());
  }
}

void XmppStanzaParser::IncomingCharacterData(XmlParseContext* context, const char* text,
                                             int len) {
  if (depth_ > 1) {
    if (OverSizeLimit(context, static_cast<unsigned long>(len))) {
      context->RaiseError(XML_ERROR_NO_MEMORY);
      return;
    }
    builder_.CharacterData(context, text, len);
  } else if (depth_ == 1) {
    MarkStanzaBoundary(context);  // whitespace keep-alives do not count
  }
}

void XmppStanzaParser::IncomingError(XmlParseContext*, XML_Error) {
  builder_.Reset();
  handler_->XmlError();
}

}  // namespace buzz
