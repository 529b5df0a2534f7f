#!/usr/bin/env python3
"""Loopback game server for tests.

Speaks the game's login dialect over TLS-from-the-first-byte and plain TCP,
answers keep-alive pings, scripted requests and sends scripted pushes, and
logs every byte and stanza it receives. See README.md for the command line,
the scenario file and the log format.
"""

import argparse
import asyncio
import base64
import binascii
import hashlib
import json
import os
import re
import socket
import ssl
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import certs  # noqa: E402
import purchases  # noqa: E402
import table  # noqa: E402
import vcards  # noqa: E402
from xmlstream import NS_CLIENT, NS_SASL, NS_STREAM, NS_XML, StreamParser  # noqa: E402
from xml.sax.saxutils import escape, quoteattr  # noqa: E402

NS_STREAM_ERR = "urn:ietf:params:xml:ns:xmpp-streams"
NS_STANZA_ERR = "urn:ietf:params:xml:ns:xmpp-stanzas"
NS_GOOGLE_AUTH = "google:auth"
NS_PING = "google:relay"

LOOPBACK = ("127.0.0.1", "::1")

ACTIONS = ("silent", "close", "end_stream", "reset", "stream_error", "malformed")

# The login's credentials (Base64 of the user and the password) never reach the
# log or the raw folder: the text of every `auth` element is written as MASK.
MASK = "***"
_AUTH_TEXT = re.compile(rb"(<(?:[\w.-]+:)?auth\b[^>]*(?<!/)>)[^<]+")


# Bytes that may still continue into a login: an unfinished tag, or an `auth`
# element whose text has not ended yet.
_OPEN_END = re.compile(rb"(<[^>]*|<(?:[\w.-]+:)?auth\b[^>]*(?<!/)>[^<]*)$")


def mask_login(data):
    """The bytes with the text of every `auth` element masked."""
    return _AUTH_TEXT.sub(rb"\1" + MASK.encode(), data)


def masked_tree(tree):
    """A stanza's tree (to_json) with the text of every SASL `auth` element masked."""
    if tree.get("name") == "auth" and tree.get("ns") == NS_SASL and "text" in tree:
        tree["text"] = MASK
    for child in tree.get("children", ()):
        masked_tree(child)
    return tree
NS_ANALYTICS = "game:iq:analyticsparameters"
# The analytics parameters push: its children, in the order the server writes them.
ANALYTICS_FIELDS = ("level", "chips", "is_paid_user", "is_first_time_login",
                    "keys_ini_url", "events_ini_url")


def analytics_push(fields):
    """The analytics parameters push for `fields` (any of ANALYTICS_FIELDS, values escaped);
    `delay_ms` and `id` pass through to the push."""
    payload = "".join("<%s>%s</%s>" % (k, escape(str(fields[k])), k)
                      for k in ANALYTICS_FIELDS if k in fields)
    push = {"ns": NS_ANALYTICS, "payload": payload}
    for key in ("delay_ms", "id"):
        if key in fields:
            push[key] = fields[key]
    return push

# Login answers a scenario can force in place of checking the credentials.
FAILURE_CHILDREN = {
    "not-authorized": "<not-authorized/>",
    "missing-username": '<missing-username xmlns="google:auth"/>',
    "tls_not_supported": "<tls_not_supported/>",
    "use_tls": "<use_tls/>",
    "both-tls": "<tls_not_supported/><use_tls/>",
    "failure-empty": "",
}
LOGIN_MODES = tuple(FAILURE_CHILDREN) + (
    "check", "success", "success-nojid", "features", "other", "stream-error",
    "end-stream", "malformed", "no-answer", "close", "second-header",
    "header-xmlns", "header-version", "header-no-id", "header-not-authorized",
    "no-header", "raw")


def _attr_text(pairs):
    return "".join(" %s=%s" % (k, quoteattr(v)) for k, v in pairs if v is not None)


def _fill(template, **values):
    for key, value in values.items():
        template = template.replace("{" + key + "}", value)
    return template


class EventLog:
    """JSON lines, one per event, flushed at once so tests can read it live."""

    def __init__(self, path, raw_dir):
        self._f = open(path, "a", encoding="utf-8") if path else None
        self._raw_dir = raw_dir
        self._t0 = time.monotonic()
        if raw_dir:
            os.makedirs(raw_dir, exist_ok=True)

    def write(self, event, **fields):
        if not self._f:
            return
        line = {"t": round(time.monotonic() - self._t0, 4), "event": event}
        line.update(fields)
        self._f.write(json.dumps(line, ensure_ascii=False) + "\n")
        self._f.flush()

    def raw(self, conn, data):
        if self._raw_dir:
            with open(os.path.join(self._raw_dir, "conn-%d.in" % conn), "ab") as f:
                f.write(data)


class Connection:
    """One client connection: header, login, then the open session."""

    def __init__(self, server, reader, writer, transport, cert_kind, conn_id):
        self.server = server
        self.cfg = server.cfg
        self.log = server.log
        self.reader = reader
        self.writer = writer
        self.transport = transport
        self.cert_kind = cert_kind
        self.id = conn_id
        self.scenario = server.load_scenario()
        self.parser = StreamParser()
        # header -> auth -> answering (login answer pending) -> open; "silenced" when a
        # login mode leaves the connection without answers
        self.state = "header"
        self.domain = ""
        self.jid = ""
        self.silent = False
        self.closed = False
        self.stanzas_after_login = 0
        self.push_counter = 0
        self.pending_pushes = {}       # id -> namespace of pushes awaiting an ack
        self.answer_counts = {}        # namespace -> requests seen
        self.timers = []
        self.table = None              # the playing table, when the scenario has one
        # Bytes received but not written yet: those that may still continue into a
        # login wait for the next read, so a login split between reads is masked whole.
        self.held = b""

    # -- output -----------------------------------------------------------

    def send(self, text, force=False):
        if self.closed or (self.silent and not force):
            return
        self.log.write("send", conn=self.id, xml=text)
        self.writer.write(text.encode("utf-8"))

    def later(self, delay_ms, fn):
        if delay_ms and delay_ms > 0:
            handle = asyncio.get_running_loop().call_later(delay_ms / 1000.0, self._guard(fn))
            self.timers.append(handle)
        else:
            fn()

    def loop(self):
        return asyncio.get_running_loop()

    def _guard(self, fn):
        def run():
            if not self.closed:
                fn()
        return run

    def close(self, reason, reset=False):
        if self.closed:
            return
        self.closed = True
        self.log_received()
        for handle in self.timers:
            handle.cancel()
        if self.table is not None:
            self.table.connection_lost()
        if self.pending_pushes:
            self.log.write("unacked", conn=self.id, pushes=[
                {"id": k, "ns": v} for k, v in self.pending_pushes.items()])
        self.log.write("close", conn=self.id, reason=reason)
        if reset:
            sock = self.writer.get_extra_info("socket")
            if sock is not None:
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.writer.transport.abort()
        else:
            self.writer.close()

    def act(self, action, text=""):
        """Runs one fault action."""
        self.log.write("action", conn=self.id, action=action)
        if action == "silent":
            self.silent = True
        elif action == "close":
            self.close("action close")
        elif action == "reset":
            self.close("action reset", reset=True)
        elif action == "end_stream":
            self.send("</stream:stream>", force=True)
            self.close("action end_stream")
        elif action == "stream_error":
            self.send(self.stream_error("conflict", text), force=True)
            self.close("action stream_error")
        elif action == "malformed":
            self.send("<x></y>", force=True)
        else:
            self.log.write("scenario-error", conn=self.id, text="unknown action " + repr(action))

    def stream_error(self, condition, text=""):
        inner = '<%s xmlns="%s"/>' % (condition, NS_STREAM_ERR)
        if text:
            inner += '<text xmlns="%s">%s</text>' % (NS_STREAM_ERR, escape(text))
        return "<stream:error>%s</stream:error></stream:stream>" % inner

    def stream_header(self, mode=None):
        attrs = [("xmlns", "jabber:server" if mode == "header-xmlns" else NS_CLIENT),
                 ("xmlns:stream", NS_STREAM),
                 ("id", None if mode == "header-no-id" else binascii.hexlify(os.urandom(6)).decode()),
                 ("from", self.domain or self.cfg.guest_domain),
                 ("version", "0.9" if mode == "header-version" else "1.0"),
                 ("oversion", "2.0")]
        return "<?xml version='1.0'?><stream:stream%s>" % _attr_text(attrs)

    # -- input ------------------------------------------------------------

    async def run(self):
        sslobj = self.writer.get_extra_info("ssl_object")
        peer = self.writer.get_extra_info("peername")
        self.log.write("connect", conn=self.id, transport=self.transport, cert=self.cert_kind,
                       peer_port=peer[1] if peer else None,
                       sni=getattr(sslobj, "gs_sni", None) if sslobj else None,
                       tls_version=sslobj.version() if sslobj else None)
        try:
            while not self.closed:
                data = await self.reader.read(65536)
                if not data:
                    self.close("peer closed")
                    break
                self.held += data
                for event in self.parser.feed(data):
                    if self.closed:
                        break
                    self.handle(event)
                self.log_received(whole=False)
        except (ConnectionError, ssl.SSLError, OSError) as e:
            self.close("error: %s" % e)
        except Exception as e:  # a scenario value of the wrong shape, mostly
            self.log.write("internal-error", conn=self.id, text=repr(e))
            self.close("internal error")
        finally:
            if not self.closed:
                self.close("done")
            self.server.connections.discard(self)

    def log_received(self, whole=True):
        data, self.held = self.held, b""
        if not whole:
            tail = _OPEN_END.search(data)
            if tail:
                data, self.held = data[:tail.start()], data[tail.start():]
        if not data:
            return
        data = mask_login(data)
        self.log.write("recv", conn=self.id, b64=base64.b64encode(data).decode())
        self.log.raw(self.id, data)

    def handle(self, event):
        kind = event[0]
        if kind == "error":
            self.log.write("xml-error", conn=self.id, text=event[1])
            self.send(self.stream_error("not-well-formed"), force=True)
            self.close("malformed input")
        elif kind == "end":
            self.log.write("stream-end", conn=self.id)
            self.send("</stream:stream>", force=True)
            self.close("client ended the stream")
        elif kind == "start":
            self.on_header(event[1])
        else:
            el = event[1]
            self.log.write("stanza", conn=self.id, name=el.name, ns=el.ns,
                           type=el.attr("type"), id=el.attr("id"),
                           query_ns=el.children[0].ns if el.children else None,
                           xml=mask_login(el.raw).decode("utf-8", "replace"),
                           tree=masked_tree(el.to_json()))
            if self.state == "auth":
                self.on_auth(el)
            elif self.state == "open":
                self.on_stanza(el)

    def on_header(self, el):
        self.domain = el.attr("to") or ""
        fields = dict(name=el.name, ns=el.ns, xmlns=el.default_ns_decl(),
                      to=self.domain, version=el.attr("version"), oversion=el.attr("oversion"),
                      lang=el.attr("lang", NS_XML), xml=el.raw.decode("utf-8", "replace"))
        problem = None
        if el.ns != NS_STREAM or el.name != "stream" or el.default_ns_decl() != NS_CLIENT:
            problem = "invalid-namespace"
        elif el.attr("version") != "1.0" or el.attr("oversion") != "2.0":
            problem = "unsupported-version"
        elif self.domain not in (self.cfg.guest_domain, self.cfg.users_domain):
            problem = "host-unknown"
        self.log.write("header", conn=self.id, ok=problem is None, **fields)
        mode = self.scenario.get("login", "check")
        if mode == "no-header":
            self.state = "silenced"
            return
        if mode == "header-not-authorized":
            self.send('<failure xmlns="%s"><not-authorized/></failure>' % NS_SASL)
            self.state = "silenced"
            return
        if problem:
            self.send(self.stream_header() + self.stream_error(problem), force=True)
            self.close("bad header: " + problem)
            return
        self.send(self.stream_header(mode))
        self.state = "auth"

    # -- login ------------------------------------------------------------

    def check_login(self, el):
        """The refusal name (or 'success') and what the login carried."""
        info = {"wrapper": el.name, "wrapper_ns": el.ns,
                "children": [c.name for c in el.children]}
        for name in ("version", "platform", "resource", "language"):
            child = el.child(name, NS_SASL)
            info[name] = child.text if child is not None else None
        if el.name != "zorvaauth" or el.ns != NS_SASL:
            return "not-authorized", info
        auth = el.child("auth", NS_SASL)
        if auth is None:
            return "not-authorized", info
        info["mechanism"] = auth.attr("mechanism")
        try:
            decoded = base64.b64decode(auth.text.strip(), validate=True)
        except (binascii.Error, ValueError):
            info["auth_error"] = "bad base64"
            return "not-authorized", info
        parts = decoded.split(b"\0")
        if info["mechanism"] != "PLAIN" or len(parts) != 3:
            info["auth_error"] = "not PLAIN"
            return "not-authorized", info
        authzid, user, password = parts
        user = user.decode("utf-8", "replace")
        info.update(authzid=authzid.decode("utf-8", "replace"), user=user,
                    password_length=len(password))
        if not user:
            return "missing-username", info
        if self.scenario.get("require_tls") and self.transport == "plain":
            return "use_tls", info
        if self.scenario.get("refuse_tls") and self.transport == "tls":
            return "tls_not_supported", info
        if user.startswith("fb_") and self.domain == self.cfg.users_domain:
            info["kind"] = "social"
            accounts = self.scenario.get("accounts")
            ok = len(user) > 3 and len(password) > 0
            if ok and accounts is not None:
                ok = accounts.get(user) == password.decode("utf-8", "replace")
        elif self.domain == self.cfg.guest_domain:
            info["kind"] = "guest"
            ok = len(password) > 0 and user == hashlib.md5(password).hexdigest()
        else:
            info["kind"] = "unknown"
            ok = False
        return ("success" if ok else "not-authorized"), info

    def on_auth(self, el):
        outcome, info = self.check_login(el)
        mode = self.scenario.get("login", "check")
        if mode not in LOGIN_MODES:
            self.log.write("scenario-error", conn=self.id, text="unknown login " + repr(mode))
            mode = "check"
        if mode not in ("check", "no-header") and not mode.startswith("header-"):
            outcome = mode
        self.log.write("auth", conn=self.id, transport=self.transport, domain=self.domain,
                       outcome=outcome, **info)
        self.state = "answering"
        self.later(self.scenario.get("login_delay_ms", 0), lambda: self.answer_login(outcome, info))

    def answer_login(self, outcome, info):
        if outcome == "success" or outcome == "success-nojid":
            resource = info.get("resource") or ""
            self.jid = self.scenario.get("jid") or "%s@%s%s" % (
                info.get("user") or "", self.domain, "/" + resource if resource else "")
            text = '<success xmlns="%s">' % NS_SASL
            if outcome == "success" and self.scenario.get("send_jid", True):
                text += "<jid>%s</jid>" % escape(self.jid)
            self.send(text + "</success>")
            self.opened()
        elif outcome in FAILURE_CHILDREN:
            self.send('<failure xmlns="%s">%s</failure></stream:stream>'
                      % (NS_SASL, FAILURE_CHILDREN[outcome]))
            self.close("login refused: " + outcome)
        elif outcome == "features":
            self.send('<stream:features><mechanisms xmlns="%s"><mechanism>PLAIN</mechanism>'
                      '</mechanisms></stream:features>' % NS_SASL)
            self.send('<success xmlns="%s"/>' % NS_SASL)
        elif outcome == "other":
            self.send('<challenge xmlns="%s"/>' % NS_SASL)
        elif outcome == "second-header":
            self.send(self.stream_header())
        elif outcome == "stream-error":
            self.act("stream_error", self.scenario.get("stream_error_text", ""))
        elif outcome == "end-stream":
            self.act("end_stream")
        elif outcome == "malformed":
            self.act("malformed")
        elif outcome == "close":
            self.act("close")
        elif outcome == "raw":
            self.send(self.scenario.get("login_raw", ""))
        # "no-answer": nothing at all

    def opened(self):
        self.state = "open"
        self.log.write("open", conn=self.id, jid=self.jid)
        if "table" in self.scenario:
            self.table = table.Table(self, self.scenario["table"])
            # A player whose seat was kept is not seated a second time: the rejoin binds it.
            if self.table.cfg["join"] == "login" and table.kept_seat(self) is None:
                self.table.sit("classic", "4", private=False)
        if self.scenario.get("cards"):
            self.push(vcards.own_contact(self))
        for push in self.scenario.get("pushes", []):
            self.push(push)
        if "analytics_parameters" in self.scenario:
            self.push(analytics_push(self.scenario["analytics_parameters"]))
        for fault in self.scenario.get("faults", []):
            if "after_ms" in fault:
                self.later(fault["after_ms"], lambda f=fault: self.act(f["action"], f.get("text", "")))

    # -- the open session -------------------------------------------------

    def on_stanza(self, el):
        self.stanzas_after_login += 1
        for fault in self.scenario.get("faults", []):
            if fault.get("after_stanzas") == self.stanzas_after_login:
                self.act(fault["action"], fault.get("text", ""))
        if self.closed or el.ns != NS_CLIENT or el.name != "iq":
            return
        kind = el.attr("type")
        iq_id = el.attr("id") or ""
        if kind in ("result", "error"):
            ns = self.pending_pushes.pop(iq_id, None)
            self.log.write("ack" if ns is not None else "unmatched-answer", conn=self.id,
                           id=iq_id, type=kind, ns=ns, empty=not el.children and not el.text.strip())
            return
        query = el.children[0] if el.children else None
        ns = query.ns if query is not None else ""
        if ns == NS_PING and kind == "get" and "google:relay" not in self.scenario.get("answers", {}):
            self.answer_ping(el)
            return
        script = self.scenario.get("answers", {}).get(ns)
        if isinstance(script, list):
            n = self.answer_counts.get(ns, 0)
            self.answer_counts[ns] = n + 1
            script = script[min(n, len(script) - 1)] if script else None
        if script is None and "purchases" in self.scenario and ns in purchases.REQUESTS:
            self.later(self.scenario.get("delay_ms", 0), lambda: purchases.request(self, el, query, ns))
            return
        if script is None and self.scenario.get("cards") and ns in vcards.REQUESTS:
            self.later(self.scenario.get("delay_ms", 0), lambda: vcards.request(self, el, query, ns))
            return
        if script is None and "table" in self.scenario and ns in table.SEAT_REQUESTS:
            self.later(self.scenario.get("delay_ms", 0), lambda: table.seat_request(self, el, query, ns))
            return
        if script is None and self.table is not None and ns in table.REQUESTS:
            self.later(self.scenario.get("delay_ms", 0), lambda: self.table.request(el, query, ns))
            return
        if script is None:
            script = self.scenario.get("default_answer")
        if script is None:
            self.later(self.scenario.get("delay_ms", 0), lambda: self.send(self.unknown_reply(el)))
            return
        if "action" in script:
            self.later(script.get("delay_ms", 0), lambda: self.act(script["action"], script.get("text", "")))
            return
        delay = script.get("delay_ms", self.scenario.get("delay_ms", 0))

        def answer():
            self.send(self.scripted_reply(el, query, script))
            for push in script.get("pushes", []):
                self.push(push)
        self.later(delay, answer)

    def answer_ping(self, el):
        how = self.scenario.get("ping", "answer")
        iq_id = el.attr("id") or ""
        if how == "ignore":
            return
        if how in ACTIONS:
            self.act(how)
            return
        kind = "error" if how == "error" else "result"
        reply = '<iq type="%s" id=%s/>' % (kind, quoteattr(iq_id))
        self.later(self.scenario.get("delay_ms", 0), lambda: self.send(reply))

    def reply_attrs(self, el, kind):
        return _attr_text([("type", kind), ("id", el.attr("id")),
                           ("to", self.jid or None), ("from", el.attr("to"))])

    def scripted_reply(self, el, query, script):
        if "raw" in script:
            return _fill(script["raw"], id=el.attr("id") or "", jid=self.jid,
                         **{"from": el.attr("to") or ""})
        ns, name = query.ns, query.name
        if "error" in script:
            body = '<%s xmlns=%s/>' % (name, quoteattr(ns))
            body += '<error xmlns=%s>%s</error>' % (quoteattr(ns), escape(str(script["error"])))
            return "<iq%s>%s</iq>" % (self.reply_attrs(el, "error"), body)
        if script.get("no_query"):
            return "<iq%s/>" % self.reply_attrs(el, "result")
        payload = script.get("result", "")
        return "<iq%s><%s xmlns=%s>%s</%s></iq>" % (
            self.reply_attrs(el, "result"), name, quoteattr(ns), payload, name)

    def unknown_reply(self, el):
        # Back to the sender, keeping the payload, like any server without the feature.
        attrs = [("type", "error"), ("id", el.attr("id")), ("to", self.jid or None),
                 ("from", el.attr("to"))]
        return '<iq%s>%s<error code="501" type="cancel"><feature-not-implemented xmlns="%s"/>' \
               '</error></iq>' % (_attr_text(attrs), el.inner_xml(), NS_STANZA_ERR)

    def push(self, script):
        def send():
            self.push_counter += 1
            push_id = script.get("id") or "push%d" % self.push_counter
            if "raw" in script:
                self.send(_fill(script["raw"], id=push_id, jid=self.jid))
                return
            kind = script.get("type", "set")
            name = script.get("name", "query")
            ns = script.get("ns", "")
            attrs = [("type", kind), ("id", push_id),
                     ("from", script.get("from", self.cfg.service_host)),
                     ("to", script.get("to", self.jid or None))]
            if kind in ("set", "get"):
                self.pending_pushes[push_id] = ns
                self.log.write("push", conn=self.id, id=push_id, ns=ns)
                wait = self.scenario.get("ack_timeout_ms", 10000)
                if isinstance(wait, (int, float)) and wait > 0:
                    self.later(wait, lambda: self.ack_overdue(push_id))
            self.send("<iq%s><%s xmlns=%s>%s</%s></iq>" % (
                _attr_text(attrs), name, quoteattr(ns), script.get("payload", ""), name))
        self.later(script.get("delay_ms", 0), send)

    def ack_overdue(self, push_id):
        ns = self.pending_pushes.get(push_id)
        if ns is not None:
            self.log.write("ack-timeout", conn=self.id, id=push_id, ns=ns)


class Server:
    def __init__(self, cfg):
        self.cfg = cfg
        self.start_ppid = os.getppid()
        self.log = EventLog(cfg.log, cfg.raw_dir)
        self.connections = set()
        self.tables = {}               # table address -> the table where a player sits
        self.credited = {}             # purchase data -> the connection that credited it
        self.cards = {}                # bare JID -> the card the player published (vcards.py)
        self.tasks = set()
        self.next_id = 0
        self.stopping = None

    def load_scenario(self):
        """Read afresh for every connection, so tests can change it in between."""
        if not self.cfg.scenario:
            return {}
        try:
            with open(self.cfg.scenario, encoding="utf-8") as f:
                data = json.load(f)
            if not isinstance(data, dict):
                raise ValueError("the scenario must be a JSON object")
            return data
        except (OSError, ValueError) as e:
            self.log.write("scenario-error", text=str(e))
            return {}

    async def serve(self, reader, writer, transport, cert_kind, conn_id):
        conn = Connection(self, reader, writer, transport, cert_kind, conn_id)
        self.connections.add(conn)
        await conn.run()

    def plain_handler(self):
        async def on_client(reader, writer):
            self.next_id += 1
            await self.serve(reader, writer, "plain", None, self.next_id)
        return on_client

    async def tls_accept(self, raw, cert_kind, ctx):
        """Our own handshake, so that a client refusing the certificate is logged."""
        self.next_id += 1
        conn_id = self.next_id
        loop = asyncio.get_running_loop()
        reader = asyncio.StreamReader()
        protocol = asyncio.StreamReaderProtocol(reader)
        try:
            tls = await loop.start_tls(raw, protocol, ctx, server_side=True,
                                       ssl_handshake_timeout=15)
        except (ssl.SSLError, OSError, asyncio.TimeoutError, ConnectionError) as e:
            peer = raw.get_extra_info("peername")
            self.log.write("tls-failed", conn=conn_id, cert=cert_kind,
                           peer_port=peer[1] if peer else None, text=str(e))
            raw.abort()
            return
        protocol.connection_made(tls)
        writer = asyncio.StreamWriter(tls, protocol, reader, loop)
        await self.serve(reader, writer, "tls", cert_kind, conn_id)

    def tls_protocol(self, cert_kind, ctx):
        server = self

        class Accept(asyncio.Protocol):
            # Reading stays paused until the TLS layer takes over, so no byte of
            # the client's hello can be read as plain data.
            def connection_made(self, raw):
                raw.pause_reading()
                task = asyncio.ensure_future(server.tls_accept(raw, cert_kind, ctx))
                server.tasks.add(task)
                task.add_done_callback(server.tasks.discard)
        return Accept

    def tls_context(self, kind, files):
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(*files[kind])

        def on_sni(sslobj, name, _ctx):
            try:
                sslobj.gs_sni = name
            except AttributeError:
                pass
        ctx.sni_callback = on_sni
        return ctx

    def command(self, line):
        """One JSON command from stdin, applied to every open session."""
        try:
            cmd = json.loads(line)
        except ValueError:
            self.log.write("command-error", text=line)
            return
        self.log.write("command", cmd=cmd)
        for conn in list(self.connections):
            if conn.state != "open" or conn.closed:
                continue
            if cmd.get("cmd") == "push":
                conn.push(cmd)
            elif cmd.get("cmd") == "analytics_parameters":
                conn.push(analytics_push(cmd))
            elif cmd.get("cmd") == "action":
                conn.act(cmd.get("action", ""), cmd.get("text", ""))
            elif cmd.get("cmd") == "table" and conn.table is not None:
                conn.table.command(cmd)
        if cmd.get("cmd") == "quit":
            self.stop("quit command")

    def stop(self, reason):
        if self.stopping is not None and not self.stopping.done():
            self.log.write("stop", reason=reason)
            self.stopping.set_result(reason)

    async def main(self):
        loop = asyncio.get_running_loop()
        self.stopping = loop.create_future()
        loop.set_exception_handler(self.on_loop_error)
        host = self.cfg.host
        names = [self.cfg.guest_domain, self.cfg.users_domain, self.cfg.service_host,
                 "localhost", host] + list(self.cfg.cert_name or [])
        names = list(dict.fromkeys(names))
        files = certs.make_all(self.cfg.cert_dir, names)
        servers = []
        cert_ports = {}
        for kind in certs.KINDS:
            srv = await loop.create_server(
                self.tls_protocol(kind, self.tls_context(kind, files)), host, 0)
            servers.append(srv)
            cert_ports[kind] = srv.sockets[0].getsockname()[1]
        plain = await asyncio.start_server(self.plain_handler(), host, 0)
        servers.append(plain)
        ports = {"host": host, "tls_port": cert_ports[self.cfg.cert],
                 "plain_port": plain.sockets[0].getsockname()[1], "cert_ports": cert_ports,
                 "ca": files["ca"], "ca_der": files["ca_der"], "pid": os.getpid(),
                 "guest_domain": self.cfg.guest_domain, "users_domain": self.cfg.users_domain,
                 "service_host": self.cfg.service_host}
        self.log.write("listen", **ports)
        sys.stdout.write(json.dumps(ports) + "\n")
        sys.stdout.flush()

        loop.call_later(self.cfg.time_limit, self.stop, "time limit")
        parent = self.cfg.parent_pid or os.getppid()

        def watch_parent():
            if not _alive(parent) or os.getppid() != self.start_ppid:
                self.stop("parent gone")
            else:
                loop.call_later(0.5, watch_parent)
        watch_parent()
        if not self.cfg.no_stdin:
            threading.Thread(target=self.read_stdin, args=(loop,), daemon=True).start()
        reason = await self.stopping
        for srv in servers:
            srv.close()
        for conn in list(self.connections):
            conn.close("server stopping: " + reason)
        await asyncio.sleep(0)

    def read_stdin(self, loop):
        for line in sys.stdin:
            if line.strip():
                loop.call_soon_threadsafe(self.command, line)
        loop.call_soon_threadsafe(self.stop, "stdin closed")

    def on_loop_error(self, loop, context):
        exc = context.get("exception")
        self.log.write("loop-error", text=str(exc or context.get("message")))


def _alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def parse_args(argv):
    p = argparse.ArgumentParser(description="Loopback game server for tests.")
    p.add_argument("--host", default="127.0.0.1", choices=LOOPBACK,
                   help="loopback address to bind (127.0.0.1 or ::1)")
    p.add_argument("--cert-dir", required=True, help="folder for the test CA and certificates")
    p.add_argument("--cert", default="good", choices=certs.KINDS,
                   help="certificate of tls_port (every kind also has its own port)")
    p.add_argument("--scenario", help="scenario JSON file, read at every new connection")
    p.add_argument("--log", help="JSON-lines log of every event")
    p.add_argument("--raw-dir", help="folder for conn-N.in files holding the raw bytes received")
    p.add_argument("--guest-domain", default="guest.tivoka.test")
    p.add_argument("--users-domain", default="tivoka.test")
    p.add_argument("--service-host", default="game.tivoka.test")
    p.add_argument("--cert-name", action="append", help="further name for the certificates")
    p.add_argument("--time-limit", type=float, default=600.0, help="seconds before stopping")
    p.add_argument("--parent-pid", type=int,
                   help="stop when this process is gone (default: the parent process)")
    p.add_argument("--no-stdin", action="store_true",
                   help="do not stop when stdin closes (the parent watch and time limit remain)")
    p.add_argument("--drop-at", metavar="trick:N", type=_drop_at, dest="drop_at_trick",
                   help="every table cuts its client's connection after the first card of trick N "
                        "and keeps the seat (the table key drop_at_trick)")
    p.add_argument("--seed", type=int, dest="table_seed",
                   help="every table deals its games from this seed (the table key seed)")
    return p.parse_args(argv)


def _drop_at(text):
    kind, _, number = text.partition(":")
    if kind != "trick" or not number.isdigit() or not 1 <= int(number) <= 1000:
        raise argparse.ArgumentTypeError("expected trick:N with N from 1 to 1000")
    return int(number)


def main(argv=None):
    cfg = parse_args(sys.argv[1:] if argv is None else argv)
    asyncio.run(Server(cfg).main())


if __name__ == "__main__":
    main()
