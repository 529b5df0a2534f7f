"""Starts the game server for its own tests and talks to it over raw sockets.

The client side here shares no code with the server: it writes the client's
bytes by hand and reads the server's answers with ElementTree's pull parser.
"""

import base64
import hashlib
import json
import os
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(os.path.dirname(HERE), "gameserver.py")

SASL = "urn:ietf:params:xml:ns:xmpp-sasl"
STREAM = "http://etherx.jabber.org/streams"
CLIENT = "jabber:client"
GUEST_DOMAIN = "guest.tivoka.test"
USERS_DOMAIN = "tivoka.test"

WAIT = 5.0  # seconds: generous upper bound; every wait ends as soon as its condition holds


def header(to=GUEST_DOMAIN, oversion=True, xmlns=CLIENT):
    over = ' oversion="2.0"' if oversion else ""
    return ('<stream:stream to="%s" xml:lang="*" version="1.0"%s xmlns:stream="%s" xmlns="%s">\r\n'
            % (to, over, STREAM, xmlns))


def auth(user, password, version="1.0.3", platform="android", resource="Tivoka",
         language="english"):
    cred = base64.b64encode(b"\0" + user.encode() + b"\0" + password.encode()).decode()

    def child(name, text):
        if not text:
            return '<%s xmlns="%s"/>' % (name, SASL)
        return '<%s xmlns="%s">%s</%s>' % (name, SASL, text, name)
    return ('<zorvaauth xmlns="%s"><auth xmlns="%s" mechanism="PLAIN">%s</auth>%s%s%s%s</zorvaauth>'
            % (SASL, SASL, cred, child("version", version), child("platform", platform),
               child("resource", resource), child("language", language)))


def guest_credentials(token="device-1234"):
    return hashlib.md5(token.encode()).hexdigest(), token


def tag(ns, name):
    return "{%s}%s" % (ns, name)


class ServerProcess:
    """One running server with its own folders; stop() or the time limit ends it."""

    def __init__(self, *extra, scenario=None):
        self.dir = tempfile.mkdtemp(prefix="gameserver-test-")
        self.scenario_path = os.path.join(self.dir, "scenario.json")
        self.log_path = os.path.join(self.dir, "log.jsonl")
        self.raw_dir = os.path.join(self.dir, "raw")
        self.set_scenario(scenario or {})
        args = [sys.executable, SERVER, "--cert-dir", os.path.join(self.dir, "certs"),
                "--scenario", self.scenario_path, "--log", self.log_path,
                "--raw-dir", self.raw_dir, "--time-limit", "120"] + list(extra)
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True)
        line = self.proc.stdout.readline()
        if not line:
            raise RuntimeError("server did not start")
        self.info = json.loads(line)

    def set_scenario(self, scenario):
        tmp = self.scenario_path + ".tmp"
        with open(tmp, "w") as f:
            json.dump(scenario, f)
        os.replace(tmp, self.scenario_path)

    def command(self, cmd):
        self.proc.stdin.write(json.dumps(cmd) + "\n")
        self.proc.stdin.flush()

    def log(self):
        # The server may be half-way through a line: only whole lines count.
        # One read: iterating would read on past a half-written line at the
        # end and then take its rest, written meanwhile, as a line of its own.
        with open(self.log_path, encoding="utf-8") as f:
            text = f.read()
        return [json.loads(line) for line in text.split("\n")[:-1]]

    def wait_log(self, pred, timeout=WAIT):
        """The first log line that satisfies `pred`, waiting for it to appear."""
        end = time.monotonic() + timeout
        while True:
            for line in self.log():
                if pred(line):
                    return line
            if time.monotonic() > end:
                raise AssertionError("log line not found")
            time.sleep(0.01)

    def conn_id(self, client):
        port = client.sock.getsockname()[1]
        return self.wait_log(lambda e: e["event"] == "connect" and e["peer_port"] == port)["conn"]

    def events(self, client, event):
        cid = self.conn_id(client)
        return [e for e in self.log() if e.get("conn") == cid and e["event"] == event]

    def wait_event(self, client, event, pred=lambda e: True):
        cid = self.conn_id(client)
        return self.wait_log(lambda e: e.get("conn") == cid and e["event"] == event and pred(e))

    def stop(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=WAIT)
        self.proc.stdout.close()
        shutil.rmtree(self.dir, ignore_errors=True)


class RawClient:
    """A byte-level client: sends text, collects the server's stanzas."""

    def __init__(self, server, tls=False, port=None, server_hostname=GUEST_DOMAIN, ca=True):
        self.sock = socket.create_connection((server.info["host"], port or (
            server.info["tls_port"] if tls else server.info["plain_port"])), timeout=WAIT)
        if tls:
            ctx = ssl.create_default_context(cafile=server.info["ca"] if ca else None)
            self.sock = ctx.wrap_socket(self.sock, server_hostname=server_hostname)
        self.parser = ET.XMLPullParser(events=("start", "end"))
        self.depth = 0
        self.stream = None       # the server's stream header element
        self.stanzas = []        # complete stanzas, in order
        self.taken = 0           # how many of them next_stanza has handed out
        self.ended = False       # saw </stream:stream>
        self.eof = False
        self.parse_error = None
        self.received = b""

    def send(self, text):
        self.sock.sendall(text.encode() if isinstance(text, str) else text)

    def _pump(self, timeout):
        self.sock.settimeout(timeout)
        try:
            data = self.sock.recv(65536)
        except socket.timeout:
            return False
        if not data:
            self.eof = True
            return True
        self.received += data
        if self.parse_error is None:
            try:
                self.parser.feed(data)
                for kind, el in self.parser.read_events():
                    if kind == "start":
                        self.depth += 1
                        if self.depth == 1:
                            self.stream = el
                    else:
                        self.depth -= 1
                        if self.depth == 1:
                            self.stanzas.append(el)
                        elif self.depth == 0:
                            self.ended = True
            except ET.ParseError as e:
                self.parse_error = e
        return True

    def wait(self, pred, timeout=WAIT):
        """Reads until pred() holds; False when the time runs out or the peer closed."""
        end = time.monotonic() + timeout
        while not pred():
            left = end - time.monotonic()
            if left <= 0 or self.eof:
                return pred()
            self._pump(left)
        return True

    def next_stanza(self, timeout=WAIT):
        """The next stanza not yet taken, in arrival order; None when none comes."""
        if self.wait(lambda: len(self.stanzas) > self.taken, timeout):
            self.taken += 1
            return self.stanzas[self.taken - 1]
        return None

    def wait_eof(self, timeout=WAIT):
        return self.wait(lambda: self.eof, timeout)

    def quiet_for(self, seconds):
        """True when nothing arrives for `seconds` (only for checking silence)."""
        before = len(self.received)
        self.wait(lambda: len(self.received) > before or self.eof, seconds)
        return len(self.received) == before and not self.eof

    def login(self, user=None, password=None, to=GUEST_DOMAIN, **fields):
        if user is None:
            user, password = guest_credentials()
        self.send(header(to) + auth(user, password, **fields))
        return self.next_stanza()

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class ServerCase(unittest.TestCase):
    """One server for the whole class; each test sets its scenario and connects afresh."""

    @classmethod
    def setUpClass(cls):
        cls.server = ServerProcess()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def setUp(self):
        self.clients = []

    def tearDown(self):
        for c in self.clients:
            c.close()

    def connect(self, scenario=None, **kw):
        self.server.set_scenario(scenario or {})
        c = RawClient(self.server, **kw)
        self.clients.append(c)
        return c

    def logged_in(self, scenario=None, **kw):
        c = self.connect(scenario, **kw)
        answer = c.login()
        self.assertEqual(answer.tag, tag(SASL, "success"))
        return c
