"""The chips catalogue and the receipt verification of a purchase.

With a `purchases` object in the scenario, the connection answers
"game:iq:productlist" with a catalogue built from the scenario's lists and
"zorva:iq:payment" with the scenario's verdicts, used in turn (the last one
repeats): a verified receipt echoes the token and the signature it got.

The server keeps one ledger for all its connections: a receipt it verifies
is credited once (logged as "credit"), and the same purchase sent again later
is answered with code "409", on any connection.
"""

import json

import base64
import binascii
from xml.sax.saxutils import escape, quoteattr

NS_CATALOGUE = "game:iq:productlist"
NS_PAYMENT = "zorva:iq:payment"
NS_STANZA_ERR = "urn:ietf:params:xml:ns:xmpp-stanzas"

REQUESTS = (NS_CATALOGUE, NS_PAYMENT)

# Verdicts: "result" (credits the purchase and echoes token and signature; a
# purchase credited before gets "409" instead), "hold" (credits it and sends no
# answer), "result-notoken" (an empty query), "409" / "410" (an error with that
# code), "error" (an error without code), "ignore" (no answer at all), or a
# fault action name.
VERDICT_ERRORS = {
    "409": ('code="409" type="cancel"', "Purchase already verified"),
    "410": ('code="410" type="cancel"', "Purchase refused"),
    "error": ('type="cancel"', "Payment not verified"),
}
PAYMENT_CHILDREN = ("deviceid", "deviceid_secondary", "platform", "token", "signature",
                    "inappversion")


def _in_turn(conn, key, value, default):
    """A value, or a list of them used in turn on this connection (the last repeats)."""
    if not isinstance(value, list):
        return value if value is not None else default
    if not value:
        return default
    n = conn.answer_counts.get(key, 0)
    conn.answer_counts[key] = n + 1
    return value[min(n, len(value) - 1)]


def _products(entries, element):
    out = ""
    for entry in entries or []:
        if isinstance(entry, str):
            entry = {"id": entry}
        value = entry.get("value")
        attr = " value=%s" % quoteattr(str(value)) if value is not None else ""
        out += "<%s%s>%s</%s>" % (element, attr, escape(str(entry.get("id", ""))), element)
    return out


def catalogue_xml(cfg):
    """The query's children, in the order the scenario's keys name them."""
    body = ""
    for key, element in (("offerwall", "offerwall"), ("offervideo", "offervideo")):
        body += "".join("<%s>%s</%s>" % (element, escape(str(t)), element) for t in cfg.get(key, []))
    body += _products(cfg.get("products"), "productid")
    body += _products(cfg.get("subscriptions"), "subscription")
    for key in ("popular", "bestbuy"):
        body += "".join("<%s>%s</%s>" % (key, escape(str(t)), key) for t in cfg.get(key, []))
    if cfg.get("hidden"):
        body += "<hproductid>%s</hproductid>" % _products(cfg["hidden"], "productid")
    return body


def _chips_of(cfg, product_id):
    """The scenario's value for the product, or None."""
    for key in ("products", "subscriptions", "hidden"):
        for entry in cfg.get(key) or []:
            if isinstance(entry, dict) and entry.get("id") == product_id:
                return entry.get("value")
    return None


def _credit(conn, cfg, key, data):
    """Credits a purchase once; False when the ledger had it already."""
    ledger = conn.server.credited
    if key in ledger:
        return False
    ledger[key] = conn.id
    try:
        record = json.loads(data) if data is not None else None
    except ValueError:
        record = None
    product_id = record.get("productId") if isinstance(record, dict) else None
    conn.log.write("credit", conn=conn.id, user=conn.jid.split("/")[0], product_id=product_id,
                   chips=_chips_of(cfg, product_id), purchase_data=data)
    return True


def request(conn, el, query, ns):
    cfg = conn.scenario.get("purchases") or {}
    if ns == NS_CATALOGUE:
        answer_catalogue(conn, el, query, cfg)
    else:
        answer_payment(conn, el, query, cfg)


def answer_catalogue(conn, el, query, cfg):
    platform = query.child("platform", NS_CATALOGUE)
    how = _in_turn(conn, "purchases:catalogue", cfg.get("catalogue"), "result")
    conn.log.write("catalogue", conn=conn.id, id=el.attr("id"), how=how,
                   platform=platform.text if platform is not None else None)
    attrs = conn.reply_attrs
    if how == "result":
        conn.send("<iq%s><query xmlns=%s>%s</query></iq>" % (
            attrs(el, "result"), quoteattr(NS_CATALOGUE), catalogue_xml(cfg)))
    elif how == "error":
        text = cfg.get("catalogue_error", "")
        error = "<error xmlns=%s>%s</error>" % (quoteattr(NS_CATALOGUE), escape(text)) if text else ""
        conn.send("<iq%s><query xmlns=%s/>%s</iq>" % (attrs(el, "error"), quoteattr(NS_CATALOGUE), error))
    elif how != "ignore":
        conn.act(how)


def answer_payment(conn, el, query, cfg):
    def text(name):
        child = query.child(name, NS_PAYMENT)
        return child.text if child is not None else None

    token = text("token") or ""
    try:
        data = base64.b64decode(token, validate=True).decode("utf-8")
    except (binascii.Error, ValueError, UnicodeDecodeError):
        data = None
    verdict = str(_in_turn(conn, "purchases:payment", cfg.get("payment"), "result"))
    repeat = False
    if verdict in ("result", "hold"):
        repeat = not _credit(conn, cfg, data if data is not None else token, data)
        if repeat and verdict == "result":
            verdict = "409"
    conn.log.write("payment", conn=conn.id, id=el.attr("id"), verdict=verdict, repeat=repeat,
                   type=el.attr("type"), to=el.attr("to"),
                   children=[c.name for c in query.children],
                   children_ns=sorted({c.ns for c in query.children}),
                   deviceid=text("deviceid"), deviceid_secondary=text("deviceid_secondary"),
                   platform=text("platform"), signature=text("signature"),
                   inappversion=text("inappversion"), purchase_data=data)
    attrs = conn.reply_attrs
    if verdict == "result":
        conn.send("<iq%s><query xmlns=%s><token>%s</token><signature>%s</signature></query></iq>" % (
            attrs(el, "result"), quoteattr(NS_PAYMENT), escape(token), escape(text("signature") or "")))
    elif verdict == "result-notoken":
        conn.send("<iq%s><query xmlns=%s/></iq>" % (attrs(el, "result"), quoteattr(NS_PAYMENT)))
    elif verdict in VERDICT_ERRORS:
        error_attrs, message = VERDICT_ERRORS[verdict]
        conn.send("<iq%s><query xmlns=%s/><error %s>%s</error></iq>" % (
            attrs(el, "error"), quoteattr(NS_PAYMENT), error_attrs, escape(message)))
    elif verdict not in ("ignore", "hold"):
        conn.act(verdict)
