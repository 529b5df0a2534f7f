import base64
import json
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import (CLIENT, GUEST_DOMAIN, SASL, SERVER, STREAM, USERS_DOMAIN, WAIT,  # noqa: E402
                     RawClient, ServerCase, ServerProcess, auth, guest_credentials, header, tag)

PING = '<iq type="get" id="ping"><query xmlns="google:relay"/></iq>'
STREAM_ERR = "urn:ietf:params:xml:ns:xmpp-streams"


class LoginTest(ServerCase):
    def test_plain_guest_login_binds_the_jid_and_logs_the_login(self):
        c = self.connect()
        user, token = guest_credentials()
        sent = header() + auth(user, token)
        c.send(sent)
        answer = c.next_stanza()
        self.assertEqual(c.stream.tag, tag(STREAM, "stream"))
        self.assertEqual(c.stream.get("version"), "1.0")
        self.assertTrue(c.stream.get("id"))
        self.assertIn(b'xmlns="jabber:client"', c.received)
        self.assertEqual(answer.tag, tag(SASL, "success"))
        self.assertEqual(answer.find(tag(SASL, "jid")).text, "%s@%s/Tivoka" % (user, GUEST_DOMAIN))

        login = self.server.wait_event(c, "auth")
        for key, value in (("user", user), ("version", "1.0.3"), ("platform", "android"),
                           ("resource", "Tivoka"), ("language", "english"), ("kind", "guest"),
                           ("mechanism", "PLAIN"), ("outcome", "success"), ("transport", "plain"),
                           ("password_length", len(token))):
            self.assertEqual(login[key], value, key)
        self.assertEqual(login["children"], ["auth", "version", "platform", "resource", "language"])
        hdr = self.server.wait_event(c, "header")
        self.assertTrue(hdr["ok"])
        self.assertEqual((hdr["lang"], hdr["oversion"], hdr["to"]), ("*", "2.0", GUEST_DOMAIN))
        self.assertEqual(hdr["xml"], header().rstrip("\r\n"))
        # Every byte sent is written in order, but for the login's credentials.
        blob = base64.b64encode(b"\0" + user.encode() + b"\0" + token.encode()).decode()
        masked = sent.replace(blob, "***")
        self.assertNotEqual(masked, sent)
        stanza = self.server.wait_event(c, "stanza")
        self.assertEqual(stanza["xml"], auth(user, token).replace(blob, "***"))
        self.assertEqual(stanza["tree"]["children"][0]["text"], "***")
        cid = self.server.conn_id(c)
        self.server.wait_event(c, "recv")
        with open(os.path.join(self.server.raw_dir, "conn-%d.in" % cid), "rb") as f:
            self.assertEqual(f.read(), masked.encode())
        recv = [base64.b64decode(e["b64"]) for e in self.server.events(c, "recv")]
        self.assertEqual(b"".join(recv), masked.encode())
        with open(self.server.log_path, "rb") as f:
            self.assertNotIn(blob.encode(), f.read())

    def test_a_login_split_between_reads_is_masked_whole(self):
        # What reaches the log, read by read, for the login cut at every byte.
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
        import gameserver

        class Log:
            def __init__(self):
                self.recv = b""

            def write(self, event, **fields):
                self.recv += base64.b64decode(fields["b64"])

            def raw(self, conn, data):
                pass

        user, token = guest_credentials("split-token-5678")
        blob = base64.b64encode(b"\0" + user.encode() + b"\0" + token.encode()).decode()
        sent = (header() + auth(user, token)).encode()
        for cut in range(1, len(sent)):
            conn = type("Conn", (), {"held": b"", "id": 1, "log": Log()})()
            for piece in (sent[:cut], sent[cut:]):
                conn.held += piece
                gameserver.Connection.log_received(conn, whole=False)
            gameserver.Connection.log_received(conn)
            self.assertEqual(conn.log.recv, sent.replace(blob.encode(), b"***"), cut)

    def test_tls_logins_guest_and_social_with_sni(self):
        c = self.connect(tls=True)
        self.assertEqual(c.login().tag, tag(SASL, "success"))
        self.assertEqual(self.server.wait_event(c, "connect")["sni"], GUEST_DOMAIN)

        c = self.connect({"accounts": {"fb_42": "tok"}}, tls=True, server_hostname=USERS_DOMAIN)
        answer = c.login("fb_42", "tok", to=USERS_DOMAIN, resource="")
        self.assertEqual(answer.find(tag(SASL, "jid")).text, "fb_42@" + USERS_DOMAIN)
        login = self.server.wait_event(c, "auth")
        self.assertEqual((login["kind"], login["transport"], login["resource"]),
                         ("social", "tls", ""))

    def test_certificate_kinds(self):
        for kind, reason in (("wronghost", "match"), ("untrusted", "self-signed"),
                             ("expired", "expired")):
            with self.subTest(kind=kind):
                with self.assertRaises(ssl.SSLCertVerificationError) as err:
                    self.connect(tls=True, port=self.server.info["cert_ports"][kind])
                self.assertIn(reason, str(err.exception))
                failed = self.server.wait_log(lambda e: e["event"] == "tls-failed"
                                              and e["cert"] == kind)
                self.assertIn("alert", failed["text"])
        self.assertEqual(self.server.info["cert_ports"]["good"], self.server.info["tls_port"])
        with open(self.server.info["ca_der"], "rb") as der, open(self.server.info["ca"]) as pem:
            self.assertEqual(ssl.DER_cert_to_PEM_cert(der.read()).strip(), pem.read().strip())

    def test_credential_rules_refuse(self):
        user, token = guest_credentials()
        cases = [
            ("wrong guest password", {}, (user, "other"), GUEST_DOMAIN, "not-authorized"),
            ("guest name not the digest", {}, ("ABC", "x"), GUEST_DOMAIN, "not-authorized"),
            ("empty user", {}, ("", token), GUEST_DOMAIN, "missing-username"),
            ("social on the guest domain", {}, ("fb_1", "t"), GUEST_DOMAIN, "not-authorized"),
            ("social without id", {}, ("fb_", "t"), USERS_DOMAIN, "not-authorized"),
            ("social empty token", {}, ("fb_1", ""), USERS_DOMAIN, "not-authorized"),
            ("social wrong token", {"accounts": {"fb_1": "t"}}, ("fb_1", "u"), USERS_DOMAIN,
             "not-authorized"),
            ("plain refused", {"require_tls": True}, (user, token), GUEST_DOMAIN, "use_tls"),
        ]
        for name, scenario, (u, p), to, child in cases:
            with self.subTest(name):
                c = self.connect(scenario)
                answer = c.login(u, p, to=to)
                self.assertEqual(answer.tag, tag(SASL, "failure"))
                ns = "google:auth" if child == "missing-username" else SASL
                self.assertIsNotNone(answer.find(tag(ns, child)))
                self.assertTrue(c.wait_eof())
                self.assertTrue(c.ended)
        c = self.connect({"refuse_tls": True}, tls=True)
        self.assertIsNotNone(c.login().find(tag(SASL, "tls_not_supported")))

    def test_forced_login_answers(self):
        cases = {
            "not-authorized": [tag(SASL, "not-authorized")],
            "missing-username": [tag("google:auth", "missing-username")],
            "tls_not_supported": [tag(SASL, "tls_not_supported")],
            "use_tls": [tag(SASL, "use_tls")],
            "both-tls": [tag(SASL, "tls_not_supported"), tag(SASL, "use_tls")],
            "failure-empty": [],
        }
        for mode, children in cases.items():
            with self.subTest(mode):
                c = self.connect({"login": mode})
                answer = c.login()
                self.assertEqual(answer.tag, tag(SASL, "failure"))
                self.assertEqual([ch.tag for ch in answer], children)

        c = self.connect({"login": "features"})
        c.login()
        c.next_stanza()
        self.assertEqual([s.tag for s in c.stanzas], [tag(STREAM, "features"), tag(SASL, "success")])

        c = self.connect({"login": "success-nojid"})
        self.assertEqual(list(c.login()), [])

        c = self.connect({"login": "success", "jid": "someone@else/x"})
        self.assertEqual(c.login("nobody", "wrong").find(tag(SASL, "jid")).text, "someone@else/x")

        c = self.connect({"login": "stream-error", "stream_error_text": "Replaced by new connection"})
        answer = c.login()
        self.assertEqual(answer.tag, tag(STREAM, "error"))
        self.assertEqual(answer.find(tag(STREAM_ERR, "text")).text, "Replaced by new connection")
        self.assertTrue(c.wait_eof() and c.ended)

        c = self.connect({"login": "end-stream"})
        c.send(header() + auth(*guest_credentials()))
        self.assertTrue(c.wait_eof())
        self.assertTrue(c.ended)
        self.assertEqual(c.stanzas, [])

        c = self.connect({"login": "malformed"})
        c.send(header() + auth(*guest_credentials()))
        self.assertTrue(c.wait(lambda: c.parse_error is not None))

        c = self.connect({"login": "second-header"})
        c.send(header() + auth(*guest_credentials()))
        self.assertTrue(c.wait(lambda: c.received.count(b"<stream:stream") == 2))

        c = self.connect({"login": "close"})
        c.send(header() + auth(*guest_credentials()))
        self.assertTrue(c.wait_eof())
        self.assertFalse(c.ended)

        c = self.connect({"login": "raw", "login_raw": '<success xmlns="%s"><jid>a@b</jid></success>'
                          % SASL})
        self.assertEqual(c.login().find(tag(SASL, "jid")).text, "a@b")

    def test_silent_login_answers(self):
        c = self.connect({"login": "no-answer"})
        c.send(header() + auth(*guest_credentials()))
        self.assertTrue(c.wait(lambda: c.stream is not None))
        self.assertTrue(c.quiet_for(0.3))

        c = self.connect({"login": "no-header"})
        c.send(header() + auth(*guest_credentials()))
        self.assertTrue(c.quiet_for(0.3))

        c = self.connect({"login": "check", "login_delay_ms": 200})
        c.send(header() + auth(*guest_credentials()))
        self.assertTrue(c.wait(lambda: c.stream is not None))
        started = time.monotonic()
        self.assertEqual(c.next_stanza().tag, tag(SASL, "success"))
        self.assertGreaterEqual(time.monotonic() - started, 0.15)

    def test_header_variants(self):
        for mode, check in (("header-xmlns", lambda s: b"jabber:server" in s),
                            ("header-version", lambda s: b'version="0.9"' in s),
                            ("header-no-id", lambda s: b" id=" not in s.split(b"?>")[1])):
            with self.subTest(mode):
                c = self.connect({"login": mode})
                c.send(header() + auth(*guest_credentials()))
                self.assertTrue(c.wait(lambda: c.stream is not None))
                self.assertTrue(check(c.received))

        c = self.connect({"login": "header-not-authorized"})
        c.send(header() + auth(*guest_credentials()))
        self.assertTrue(c.wait(lambda: c.stream is not None))
        self.assertEqual(c.stream.tag, tag(SASL, "failure"))
        self.assertTrue(c.wait(lambda: len(c.stanzas) == 1 or c.depth == 0))

    def test_bad_client_headers_get_stream_errors(self):
        for name, text, condition in (
                ("no oversion", header(oversion=False), "unsupported-version"),
                ("other namespace", header(xmlns="jabber:server"), "invalid-namespace"),
                ("unknown domain", header(to="elsewhere.test"), "host-unknown")):
            with self.subTest(name):
                c = self.connect()
                c.send(text)
                answer = c.next_stanza()
                self.assertEqual(answer.tag, tag(STREAM, "error"))
                self.assertIsNotNone(answer.find(tag(STREAM_ERR, condition)))
                self.assertTrue(c.wait_eof())
                self.assertFalse(self.server.wait_event(c, "header")["ok"])

    def test_malformed_client_xml_and_client_stream_end(self):
        c = self.connect()
        c.send(header() + "<iq></presence>")
        answer = c.next_stanza()
        self.assertIsNotNone(answer.find(tag(STREAM_ERR, "not-well-formed")))
        self.assertTrue(c.wait_eof())
        self.server.wait_event(c, "xml-error")

        c = self.logged_in()
        c.send("</stream:stream>")
        self.assertTrue(c.wait_eof())
        self.assertTrue(c.ended)
        self.server.wait_event(c, "stream-end")


class SessionTest(ServerCase):
    def test_ping_answers(self):
        c = self.logged_in()
        c.send(PING)
        answer = c.next_stanza()
        self.assertEqual((answer.tag, answer.get("type"), answer.get("id")),
                         (tag(CLIENT, "iq"), "result", "ping"))
        self.assertIsNone(answer.get("from"))
        c.send(PING.replace("ping", "pingx", 1))
        self.assertEqual(c.next_stanza().get("id"), "pingx")
        self.assertEqual(self.server.wait_event(c, "stanza", lambda e: e["id"] == "ping")["xml"], PING)

        c = self.logged_in({"ping": "error"})
        c.send(PING)
        self.assertEqual(c.next_stanza().get("type"), "error")

        c = self.logged_in({"ping": "ignore"})
        c.send(PING)
        self.assertTrue(c.quiet_for(0.3))

    def test_presence_and_message_are_accepted_and_logged(self):
        c = self.logged_in()
        presence = ('<presence><status>Available</status><priority>0</priority>'
                    '<x xmlns="jabber:x:delay" stamp="20261227T10:00:00"/></presence>')
        message = '<message to="a@b/c" type="chat"><body>hi &amp; bye</body></message>'
        c.send(presence + message + PING)
        self.assertEqual(c.next_stanza().get("id"), "ping")  # nothing came before the ping
        self.assertEqual(len(c.stanzas), 2)
        logged = self.server.events(c, "stanza")
        self.assertEqual([e["xml"] for e in logged[1:3]], [presence, message])
        self.assertEqual(logged[2]["tree"]["children"][0]["text"], "hi & bye")

    def test_stanza_split_at_every_byte_is_logged_whole(self):
        c = self.logged_in()
        query = '<iq type="set" id="x1" to="game.tivoka.test"><query xmlns="a:b"><c d=\'1&gt;\'/>t</query></iq>'
        for i in range(len(query)):
            c.send(query[i])
        c.next_stanza()
        logged = self.server.wait_event(c, "stanza", lambda e: e["id"] == "x1")
        self.assertEqual(logged["xml"], query)
        self.assertEqual(logged["query_ns"], "a:b")

    def test_scripted_answers(self):
        c = self.logged_in({"answers": {
            "mcg:iq:cardthrown": {"result": "<piles><pile id='1'/></piles>"},
            "mcg:iq:leave": {"error": "Not at a table"},
            "mcg:iq:seq": [{"result": "<n>1</n>"}, {"result": "<n>2</n>"}],
            "mcg:iq:raw": {"raw": '<iq type="result" id="{id}"><other xmlns="q:r"/></iq>'},
            "mcg:iq:bare": {"no_query": True},
        }})
        jid = self.server.wait_event(c, "open")["jid"]
        c.send('<iq type="set" id="T0" to="t1@table.tivoka.test"><query xmlns="mcg:iq:cardthrown">'
               '<card>12</card></query></iq>')
        answer = c.next_stanza()
        self.assertEqual((answer.get("type"), answer.get("id"), answer.get("to"), answer.get("from")),
                         ("result", "T0", jid, "t1@table.tivoka.test"))
        self.assertEqual(answer.find(tag("mcg:iq:cardthrown", "query") + "/" +
                                     tag("mcg:iq:cardthrown", "piles") + "/" +
                                     tag("mcg:iq:cardthrown", "pile")).get("id"), "1")

        c.send('<iq type="set" id="L0"><query xmlns="mcg:iq:leave"/></iq>')
        answer = c.next_stanza()
        self.assertEqual(answer.get("type"), "error")
        self.assertEqual(answer.find(tag("mcg:iq:leave", "error")).text, "Not at a table")
        self.assertIsNotNone(answer.find(tag("mcg:iq:leave", "query")))

        texts = []
        for i in range(3):
            c.send('<iq type="get" id="S%d"><query xmlns="mcg:iq:seq"/></iq>' % i)
            texts.append(c.next_stanza()[0][0].text)
        self.assertEqual(texts, ["1", "2", "2"])

        c.send('<iq type="get" id="R7"><query xmlns="mcg:iq:raw"/></iq>')
        answer = c.next_stanza()
        self.assertEqual((answer.get("id"), answer[0].tag), ("R7", tag("q:r", "other")))

        c.send('<iq type="get" id="B0"><query xmlns="mcg:iq:bare"/></iq>')
        self.assertEqual(list(c.next_stanza()), [])

    def test_a_default_answer_stands_in_for_the_unknown_requests_error(self):
        for default, kind, children in [({"no_query": True}, "result", []),
                                        ({"result": ""}, "result", [tag("a:b", "query")]),
                                        ({"error": "Down"}, "error", [tag("a:b", "query"), tag("a:b", "error")])]:
            with self.subTest(default=default):
                c = self.logged_in({"default_answer": default, "answers": {"c:d": {"result": "<x/>"}}})
                c.send('<iq type="get" id="D1"><query xmlns="a:b"/></iq>')
                answer = c.next_stanza()
                self.assertEqual((answer.get("type"), answer.get("id")), (kind, "D1"))
                self.assertEqual([child.tag for child in answer], children)
                # A scripted answer and the ping keep their own.
                c.send('<iq type="get" id="D2"><query xmlns="c:d"/></iq>')
                self.assertEqual(c.next_stanza()[0][0].tag, tag("c:d", "x"))
                c.send(PING)
                self.assertEqual(c.next_stanza().get("type"), "result")

    def test_unknown_requests_get_an_error_and_answers_nothing(self):
        c = self.logged_in()
        request = '<iq type="get" id="U1" to="game.tivoka.test"><query xmlns="no:such"><a/></query></iq>'
        c.send(request)
        answer = c.next_stanza()
        self.assertEqual((answer.get("type"), answer.get("id"), answer.get("from")),
                         ("error", "U1", "game.tivoka.test"))
        self.assertIsNotNone(answer.find(tag("no:such", "query") + "/" + tag("no:such", "a")))
        error = answer.find(tag(CLIENT, "error"))
        self.assertEqual((error.get("code"), error.get("type")), ("501", "cancel"))
        self.assertIsNotNone(error.find(tag("urn:ietf:params:xml:ns:xmpp-stanzas",
                                            "feature-not-implemented")))
        # A stray result is only logged.
        c.send('<iq type="result" id="nobody-asked"/>' + PING)
        self.assertEqual(c.next_stanza().get("id"), "ping")
        self.server.wait_event(c, "unmatched-answer", lambda e: e["id"] == "nobody-asked")

    def test_pushes_after_login_after_request_and_on_command(self):
        c = self.logged_in({
            "pushes": [{"ns": "mcg:iq:turn", "payload": "<player>p1</player>", "id": "turn1",
                        "from": "t1@table.tivoka.test"},
                       {"ns": "mcg:iq:info", "type": "get", "delay_ms": 50}],
            "answers": {"mcg:iq:join": {"result": "<ok/>", "pushes": [
                {"ns": "mcg:iq:tableinfo", "payload": "<seats/>"}]}}})
        jid = self.server.wait_event(c, "open")["jid"]
        push = c.next_stanza()
        self.assertEqual((push.get("type"), push.get("id"), push.get("from"), push.get("to")),
                         ("set", "turn1", "t1@table.tivoka.test", jid))
        self.assertEqual(push.find(tag("mcg:iq:turn", "query") + "/" + tag("mcg:iq:turn", "player")).text,
                         "p1")
        c.send('<iq type="result" id="turn1" to="t1@table.tivoka.test"/>')
        ack = self.server.wait_event(c, "ack")
        self.assertEqual((ack["id"], ack["ns"], ack["empty"]), ("turn1", "mcg:iq:turn", True))
        get_push = c.next_stanza()
        self.assertEqual((get_push.get("type"), get_push.get("id")), ("get", "push2"))

        c.send('<iq type="set" id="J0"><query xmlns="mcg:iq:join"/></iq>')
        self.assertEqual(c.next_stanza().get("id"), "J0")
        push = c.next_stanza()
        self.assertIsNotNone(push.find(tag("mcg:iq:tableinfo", "query")))
        c.send('<iq type="result" id="%s"><query xmlns="mcg:iq:tableinfo"/></iq>' % push.get("id"))
        ack = self.server.wait_event(c, "ack", lambda e: e["ns"] == "mcg:iq:tableinfo")
        self.assertFalse(ack["empty"])

        self.server.command({"cmd": "push", "ns": "mcg:iq:kill", "raw":
                             '<iq type="set" id="{id}" to="{jid}"><query xmlns="mcg:iq:kill"/></iq>'})
        push = c.next_stanza()
        self.assertEqual((push.get("id"), push.get("to")), ("push4", jid))

    def test_analytics_parameters_push_from_the_scenario_and_on_command(self):
        ns = "game:iq:analyticsparameters"
        c = self.logged_in({"analytics_parameters": {
            "events_ini_url": "https://cdn.test/events.ini?v=1&x=2", "level": "7",
            "keys_ini_url": "https://cdn.test/keys.ini", "id": "an1"}})
        push = c.next_stanza()
        self.assertEqual((push.get("type"), push.get("id")), ("set", "an1"))
        query = push.find(tag(ns, "query"))
        # Children in the record's order, whatever the scenario's order; values escaped.
        self.assertEqual([(child.tag, child.text) for child in query],
                         [(tag(ns, "level"), "7"), (tag(ns, "keys_ini_url"), "https://cdn.test/keys.ini"),
                          (tag(ns, "events_ini_url"), "https://cdn.test/events.ini?v=1&x=2")])
        c.send('<iq type="result" id="an1"/>')
        ack = self.server.wait_event(c, "ack")
        self.assertEqual((ack["id"], ack["ns"]), ("an1", ns))

        self.server.command({"cmd": "analytics_parameters", "chips": "900"})
        query = c.next_stanza().find(tag(ns, "query"))
        self.assertEqual([(child.tag, child.text) for child in query], [(tag(ns, "chips"), "900")])


    def test_unusable_scenarios_are_logged(self):
        with open(self.server.scenario_path, "w") as f:
            f.write("{not json")
        c = RawClient(self.server)
        self.clients.append(c)
        self.assertEqual(c.login().tag, tag(SASL, "success"))  # the defaults apply
        self.server.wait_log(lambda e: e["event"] == "scenario-error")

        c = self.logged_in({"answers": {"a:b": "not an object"}})
        c.send('<iq type="get" id="1"><query xmlns="a:b"/></iq>')
        self.assertTrue(c.wait_eof())
        self.server.wait_event(c, "internal-error")


class FaultTest(ServerCase):
    def test_stop_answering(self):
        c = self.logged_in({"faults": [{"after_stanzas": 1, "action": "silent"}]})
        c.send(PING)
        self.assertTrue(c.quiet_for(0.3))
        self.server.wait_event(c, "action", lambda e: e["action"] == "silent")

        c = self.logged_in({"answers": {"a:b": {"action": "silent"}}})
        c.send('<iq type="get" id="1"><query xmlns="a:b"/></iq>' + PING)
        self.assertTrue(c.quiet_for(0.3))

    def test_closing_faults(self):
        cases = (("close", False), ("end_stream", True), ("stream_error", True))
        for action, ended in cases:
            with self.subTest(action):
                c = self.logged_in({"faults": [{"after_stanzas": 2, "action": action}]})
                c.send(PING)
                self.assertEqual(c.next_stanza().get("id"), "ping")
                c.send(PING)
                self.assertTrue(c.wait_eof())
                self.assertEqual(c.ended, ended)
                # success, the ping's answer, then only the stream error if any
                self.assertEqual(len(c.stanzas), 2 + (action == "stream_error"))

        c = self.logged_in({"answers": {"a:b": {"action": "close"}}})
        c.send('<iq type="get" id="1"><query xmlns="a:b"/></iq>')
        self.assertTrue(c.wait_eof())

    def test_reset(self):
        c = self.logged_in({"faults": [{"after_stanzas": 1, "action": "reset"}]})
        c.send(PING)
        with self.assertRaises(ConnectionResetError):
            while True:
                data = c.sock.recv(100)
                if not data:
                    break
            c.sock.send(b" ")

    def test_timed_faults_and_slow_answers(self):
        c = self.logged_in({"faults": [{"after_ms": 100, "action": "end_stream"}]})
        self.assertTrue(c.wait_eof())
        self.assertTrue(c.ended)

        c = self.logged_in({"delay_ms": 200, "answers": {"a:b": {"result": "", "delay_ms": 0}}})
        started = time.monotonic()
        c.send(PING + '<iq type="get" id="fast"><query xmlns="a:b"/></iq>')
        self.assertEqual(c.next_stanza().get("id"), "fast")
        self.assertEqual(c.next_stanza().get("id"), "ping")
        self.assertGreaterEqual(time.monotonic() - started, 0.15)

        c = self.logged_in({"faults": [{"after_stanzas": 1, "action": "malformed"}]})
        c.send(PING)
        self.assertTrue(c.wait(lambda: c.parse_error is not None))


class LifetimeTest(unittest.TestCase):
    def test_stops_when_stdin_closes(self):
        s = ServerProcess()
        try:
            s.proc.stdin.close()
            self.assertEqual(s.proc.wait(timeout=WAIT), 0)
            self.assertEqual(s.wait_log(lambda e: e["event"] == "stop")["reason"], "stdin closed")
        finally:
            s.stop()

    def test_stops_at_the_time_limit_and_on_quit(self):
        s = ServerProcess("--time-limit", "0.3")
        try:
            self.assertEqual(s.proc.wait(timeout=WAIT), 0)
            self.assertEqual(s.wait_log(lambda e: e["event"] == "stop")["reason"], "time limit")
        finally:
            s.stop()
        s = ServerProcess()
        try:
            s.command({"cmd": "quit"})
            self.assertEqual(s.proc.wait(timeout=WAIT), 0)
        finally:
            s.stop()

    def test_stops_when_its_parent_is_gone(self):
        folder = tempfile.mkdtemp(prefix="gameserver-test-")
        try:
            out = os.path.join(folder, "ports.json")
            # The shell starts the server in the background and exits at once.
            subprocess.run(["sh", "-c",
                            '"$0" "$1" --cert-dir "$2" --no-stdin --parent-pid $$ > "$3" &',
                            sys.executable, SERVER, os.path.join(folder, "c"), out], check=True)
            # Start-up (certificates) may be slow on a loaded machine: the
            # time to stop counts from the moment the server is up.
            end = time.monotonic() + 12 * WAIT
            pid = None
            while time.monotonic() < end:
                try:
                    with open(out) as f:
                        found = json.loads(f.readline())["pid"]
                    if pid is None:
                        end = time.monotonic() + WAIT
                    pid = found
                    os.kill(pid, 0)
                except (ValueError, OSError):
                    if pid is not None:
                        break
                time.sleep(0.02)
            self.assertIsNotNone(pid)
            with self.assertRaises(OSError):
                os.kill(pid, 0)
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def test_binds_loopback_only(self):
        done = subprocess.run([sys.executable, SERVER, "--cert-dir", "/nonexistent", "--host",
                               "0.0.0.0"], stdin=subprocess.DEVNULL, capture_output=True)
        self.assertNotEqual(done.returncode, 0)
        s = ServerProcess()
        try:
            self.assertEqual(s.info["host"], "127.0.0.1")
        finally:
            s.stop()


if __name__ == "__main__":
    unittest.main()
