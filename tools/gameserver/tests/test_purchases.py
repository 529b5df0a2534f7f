"""The chips catalogue and the receipt verdicts, seen from a byte-level client."""

import base64
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from harness import CLIENT, ServerCase, tag  # noqa: E402

CAT = "game:iq:productlist"
PAY = "zorva:iq:payment"

CATALOGUE = {"products": [{"id": "chips_1", "value": "1000"}, "chips_2"],
             "subscriptions": [{"id": "vip", "value": "30"}],
             "popular": ["chips_2"], "bestbuy": ["vip"],
             "hidden": [{"id": "secret", "value": "1"}],
             "offerwall": ["w1"], "offervideo": ["v1"]}


def catalogue_request(iq_id="c1"):
    return ('<iq type="get" id="%s" to="game.tivoka.test"><query xmlns="%s">'
            '<platform>android</platform></query></iq>' % (iq_id, CAT))


def receipt(data, signature="c2ln", iq_id="p1"):
    token = base64.b64encode(data.encode()).decode()
    children = (("deviceid", "dev-1"), ("deviceid_secondary", "and-1"), ("platform", "android"),
                ("token", token), ("signature", signature), ("inappversion", "v3"))
    body = "".join("<%s>%s</%s>" % (n, v, n) for n, v in children)
    return '<iq type="set" id="%s"><query xmlns="%s">%s</query></iq>' % (iq_id, PAY, body)


class CatalogueTest(ServerCase):
    def test_the_lists_become_the_catalogue_in_their_order(self):
        c = self.logged_in({"purchases": CATALOGUE})
        c.send(catalogue_request())
        answer = c.next_stanza()
        self.assertEqual((answer.get("type"), answer.get("id")), ("result", "c1"))
        query = answer.find(tag(CAT, "query"))
        self.assertEqual([(e.tag.split("}")[1], e.text, e.get("value")) for e in query],
                         [("offerwall", "w1", None), ("offervideo", "v1", None),
                          ("productid", "chips_1", "1000"), ("productid", "chips_2", None),
                          ("subscription", "vip", "30"), ("popular", "chips_2", None),
                          ("bestbuy", "vip", None), ("hproductid", None, None)])
        hidden = query.find(tag(CAT, "hproductid"))
        self.assertEqual([(e.text, e.get("value")) for e in hidden], [("secret", "1")])
        self.assertEqual(self.server.wait_event(c, "catalogue")["platform"], "android")

    def test_an_error_carries_the_text_and_ignore_answers_nothing(self):
        c = self.logged_in({"purchases": {"catalogue": ["error", "ignore"], "catalogue_error": "Shop closed"}})
        c.send(catalogue_request("c1"))
        answer = c.next_stanza()
        self.assertEqual(answer.get("type"), "error")
        self.assertEqual(answer.find(tag(CAT, "error")).text, "Shop closed")
        c.send(catalogue_request("c2"))
        self.assertTrue(c.quiet_for(0.3))

    def test_scripted_answers_take_precedence(self):
        c = self.logged_in({"purchases": CATALOGUE,
                            "answers": {CAT: {"error": "scripted"}}})
        c.send(catalogue_request())
        self.assertEqual(c.next_stanza().find(tag(CAT, "error")).text, "scripted")


class PaymentTest(ServerCase):
    def test_verdicts_in_turn(self):
        c = self.logged_in({"purchases": {"payment": ["result", "result-notoken", "409", "410",
                                                      "error", "ignore"]}})
        data = '{"productId":"chips_1","orderId":"GPA.1"}'
        for n in range(1, 7):
            c.send(receipt(data, iq_id="p%d" % n))

        verified = c.next_stanza()
        self.assertEqual((verified.get("type"), verified.get("id")), ("result", "p1"))
        query = verified.find(tag(PAY, "query"))
        self.assertEqual(base64.b64decode(query.find(tag(PAY, "token")).text).decode(), data)
        self.assertEqual(query.find(tag(PAY, "signature")).text, "c2ln")

        empty = c.next_stanza()
        self.assertEqual(empty.get("type"), "result")
        self.assertEqual(len(empty.find(tag(PAY, "query"))), 0)

        codes = []
        for _ in range(3):
            st = c.next_stanza()
            self.assertEqual(st.get("type"), "error")
            error = st.find(tag(CLIENT, "error"))
            codes.append((error.get("code"), bool(error.text)))
        self.assertEqual(codes, [("409", True), ("410", True), (None, True)])
        self.assertTrue(c.quiet_for(0.3))

        logged = self.server.wait_event(c, "payment", lambda e: e["id"] == "p6")
        self.assertEqual(logged["verdict"], "ignore")
        self.assertEqual(logged["purchase_data"], data)
        self.assertEqual(logged["children"], ["deviceid", "deviceid_secondary", "platform", "token",
                                              "signature", "inappversion"])
        self.assertEqual(logged["children_ns"], [PAY])

    def test_a_purchase_is_credited_once_and_a_repeat_answered_409_on_any_connection(self):
        cfg = {"products": [{"id": "chips_7", "value": "7000"}], "payment": ["hold", "result"]}
        data = '{"productId":"chips_7","orderId":"GPA.ledger"}'
        other = '{"productId":"chips_7","orderId":"GPA.ledger-2"}'
        first = self.logged_in({"purchases": cfg})
        # Held: credited, never answered; the next receipt's answer is the
        # next stanza.
        first.send(receipt(data, iq_id="h1"))
        first.send(receipt(other, iq_id="h2"))
        answer = first.next_stanza()
        self.assertEqual((answer.get("type"), answer.get("id")), ("result", "h2"))
        held = self.server.wait_event(first, "payment", lambda e: e["id"] == "h1")
        self.assertEqual((held["verdict"], held["repeat"]), ("hold", False))

        # Another connection sends the held purchase again: "409", no credit.
        second = self.logged_in({"purchases": dict(cfg, payment="result")})
        second.send(receipt(data, iq_id="r1"))
        repeat = second.next_stanza()
        self.assertEqual((repeat.get("type"), repeat.get("id")), ("error", "r1"))
        self.assertEqual(repeat.find(tag(CLIENT, "error")).get("code"), "409")
        logged = self.server.wait_event(second, "payment", lambda e: e["id"] == "r1")
        self.assertEqual((logged["verdict"], logged["repeat"]), ("409", True))

        credits = [e for e in self.server.log() if e["event"] == "credit"
                   and e["purchase_data"] in (data, other)]
        self.assertEqual([(e["purchase_data"], e["product_id"], e["chips"]) for e in credits],
                         [(data, "chips_7", "7000"), (other, "chips_7", "7000")])
        self.assertTrue(credits[0]["user"] and "/" not in credits[0]["user"])

    def test_a_fault_action_as_verdict(self):
        c = self.logged_in({"purchases": {"payment": "close"}})
        c.send(receipt("{}"))
        self.assertTrue(c.wait_eof())


if __name__ == "__main__":
    unittest.main()
