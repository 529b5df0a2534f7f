"""Incremental parser of the client's XMPP stream.

Expat does the namespace processing; this module cuts the stream into its
header, one element tree per stanza (with the exact bytes the stanza arrived
as) and the stream's end.
"""

import xml.parsers.expat
from xml.sax.saxutils import escape, quoteattr

NS_STREAM = "http://etherx.jabber.org/streams"
NS_CLIENT = "jabber:client"
NS_SASL = "urn:ietf:params:xml:ns:xmpp-sasl"
NS_XML = "http://www.w3.org/XML/1998/namespace"

_SEP = " "


def _split(name):
    """'uri local' -> (uri, local); a name without namespace -> ('', name)."""
    if _SEP in name:
        ns, local = name.split(_SEP, 1)
        return ns, local
    return "", name


class Element:
    """One parsed element: qualified name, ordered attributes, children, text."""

    def __init__(self, ns, name, attrs, nsdecls):
        self.ns = ns
        self.name = name
        self.attrs = attrs          # list of ((ns, local), value) in document order
        self.nsdecls = nsdecls      # list of (prefix or '', uri) declared on this element
        self.children = []
        self.text = ""
        self.raw = b""              # the bytes the element arrived as (stanzas only)

    def attr(self, local, ns=""):
        for (ans, alocal), value in self.attrs:
            if ans == ns and alocal == local:
                return value
        return None

    def child(self, name, ns=None):
        for c in self.children:
            if c.name == name and (ns is None or c.ns == ns):
                return c
        return None

    def default_ns_decl(self):
        for prefix, uri in self.nsdecls:
            if prefix == "":
                return uri
        return None

    def to_json(self):
        out = {"name": self.name, "ns": self.ns,
               "attrs": {(a[0] + " " + a[1]) if a[0] else a[1]: v for a, v in self.attrs}}
        if self.children:
            out["children"] = [c.to_json() for c in self.children]
        if self.text:
            out["text"] = self.text
        return out

    def inner_xml(self):
        """The children as text, each carrying the declarations it needs."""
        return "".join(c.to_xml(self.ns) for c in self.children) + escape(self.text)

    def to_xml(self, parent_ns=None):
        parts = ["<" + self.name]
        if self.ns != parent_ns:
            parts.append(" xmlns=" + quoteattr(self.ns))
        for (ans, alocal), value in self.attrs:
            if ans == NS_XML:
                parts.append(" xml:%s=%s" % (alocal, quoteattr(value)))
            elif not ans:
                parts.append(" %s=%s" % (alocal, quoteattr(value)))
        inner = self.inner_xml()
        if not inner:
            return "".join(parts) + "/>"
        return "".join(parts) + ">" + inner + "</" + self.name + ">"


class StreamParser:
    """Feed bytes in; get events out.

    Events are tuples: ("start", Element) for the stream header (with its raw
    bytes), ("stanza", Element), ("end",), ("error", text). After an error or
    the end nothing more is parsed.
    """

    def __init__(self):
        self._reset()

    def _reset(self):
        p = xml.parsers.expat.ParserCreate(namespace_separator=_SEP)
        p.ordered_attributes = True
        p.buffer_text = False
        p.StartElementHandler = self._start
        p.EndElementHandler = self._end
        p.CharacterDataHandler = self._chars
        p.StartNamespaceDeclHandler = self._nsdecl
        self._p = p
        self._raw = bytearray()
        self._depth = 0
        self._stack = []
        self._pending_decls = []
        self._events = []
        self._done = False
        self._stanza_start = 0
        self._self_closing = []

    def feed(self, data):
        if self._done:
            return []
        self._raw += data
        try:
            self._p.Parse(bytes(data), False)
        except xml.parsers.expat.ExpatError as e:
            self._events.append(("error", str(e)))
            self._done = True
        events, self._events = self._events, []
        return events

    def _tag_end(self, start):
        """Index just past the '>' of the start tag at `start`, and whether it is '/>'."""
        raw = self._raw
        i = start + 1
        quote = None
        while i < len(raw):
            c = raw[i]
            if quote:
                if c == quote:
                    quote = None
            elif c in (0x22, 0x27):
                quote = c
            elif c == 0x3E:
                return i + 1, raw[i - 1] == 0x2F
            i += 1
        return len(raw), False

    def _nsdecl(self, prefix, uri):
        self._pending_decls.append((prefix or "", uri or ""))

    def _start(self, name, attrs):
        if self._done:
            return
        ns, local = _split(name)
        pairs = [(_split(attrs[i]), attrs[i + 1]) for i in range(0, len(attrs), 2)]
        el = Element(ns, local, pairs, self._pending_decls)
        self._pending_decls = []
        pos = self._p.CurrentByteIndex
        end, closing = self._tag_end(pos)
        self._self_closing.append((closing, end))
        self._depth += 1
        if self._depth == 1:
            el.raw = bytes(self._raw[pos:end])
            self._events.append(("start", el))
            return
        if self._depth == 2:
            self._stanza_start = pos
        if self._stack:
            self._stack[-1].children.append(el)
        self._stack.append(el)

    def _end(self, name):
        if self._done:
            return
        closing, tag_end = self._self_closing.pop()
        self._depth -= 1
        if self._depth == 0:
            self._events.append(("end",))
            self._done = True
            return
        el = self._stack.pop()
        if self._depth == 1:
            if closing:
                end = tag_end
            else:
                end = self._raw.index(b">", self._p.CurrentByteIndex) + 1
            el.raw = bytes(self._raw[self._stanza_start:end])
            self._events.append(("stanza", el))

    def _chars(self, text):
        if self._done or not self._stack:
            return
        self._stack[-1].text += text
