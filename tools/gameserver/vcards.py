"""Players' cards: the nickname and picture a client publishes, kept by the server.

With `"cards": true` in the scenario, a connection answers "zorva:game:vcards":
a `set` stores the signed-in player's own card (nickname, picture) and echoes
the picture, a `get` answers the card stored for the player it names (nickname
and picture), and right after the login the server pushes the player's own
entry in "zorva:game:contacts", which is what makes a guest client publish its
card. Cards live as long as the server and are kept by bare JID; a table seats
a player under the nickname of its card.
"""

import base64
import binascii
from xml.sax.saxutils import escape

NS_CARDS = "zorva:game:vcards"
NS_CONTACTS = "zorva:game:contacts"

REQUESTS = (NS_CARDS,)

# What a table can hold: a nickname the client's own box allows (20 code points)
# with some room, and a picture no larger than a phone's avatar needs.
MAX_NICKNAME = 40
MAX_PICTURE_BYTES = 256 * 1024

NOT_YOUR_CARD = "Not your card"
BAD_CARD = "Bad card"


def _text(parent, name):
    child = parent.child(name, NS_CARDS) if parent is not None else None
    return child.text.strip() if child is not None else ""


def nickname_of(conn, player):
    """The nickname of `player`'s stored card, or None."""
    card = conn.server.cards.get(player)
    return card["nickname"] if card and card["nickname"] else None


def own_contact(conn):
    """The push of the player's own contacts entry, sent after the login."""
    user = conn.jid.split("@", 1)[0]
    bare = conn.jid.split("/", 1)[0]
    payload = "<friend><name>%s</name><fb_id>%s</fb_id><jabber_id>%s</jabber_id><status>online</status></friend>" \
              "<end/>" % (escape(user), escape(user), escape(bare))
    return {"ns": NS_CONTACTS, "payload": payload}


def _store(conn, query):
    """The card of a `set`: (card, None), or (None, refusal text)."""
    me = conn.jid.split("/", 1)[0]
    node = me.split("@", 1)[0]
    if _text(query, "fb_id") not in ("", node):
        return None, NOT_YOUR_CARD
    vcard = query.child("vcard", NS_CARDS)
    photo = vcard.child("PHOTO", NS_CARDS) if vcard is not None else None
    nickname = _text(vcard, "NICKNAME")
    picture = _text(photo, "BINVAL")
    kind = _text(photo, "TYPE") or "png"
    if len(nickname) > MAX_NICKNAME or not kind.isalnum() or len(kind) > 8:
        return None, BAD_CARD
    try:
        raw = base64.b64decode(picture, validate=True) if picture else b""
    except (binascii.Error, ValueError):
        return None, BAD_CARD
    if len(raw) > MAX_PICTURE_BYTES:
        return None, BAD_CARD
    return {"nickname": nickname, "picture": picture, "type": kind}, None


def request(conn, el, query, ns):
    kind = el.attr("type")
    me = conn.jid.split("/", 1)[0]
    if kind == "set":
        card, refusal = _store(conn, query)
        if refusal:
            conn.log.write("card", conn=conn.id, what="refused", player=me, reason=refusal)
            conn.send(conn.scripted_reply(el, query, {"error": refusal}))
            return
        conn.server.cards[me] = card
        conn.log.write("card", conn=conn.id, what="stored", player=me, nickname=card["nickname"],
                       picture_bytes=len(base64.b64decode(card["picture"])) if card["picture"] else 0)
        body = "<vcard><PHOTO><TYPE>%s</TYPE><BINVAL>%s</BINVAL></PHOTO></vcard>" % (
            escape(card["type"]), card["picture"])
        conn.send(conn.scripted_reply(el, query, {"result": body}))
        return
    node = _text(query, "fb_id")
    domain = _text(query, "domain")
    found = None
    for player, card in conn.server.cards.items():
        p_node, _, p_domain = player.partition("@")
        if p_node == node and (not domain or p_domain == domain):
            found = (player, card)
            break
    conn.log.write("card", conn=conn.id, what="fetched", player=node, found=found is not None)
    if found is None:
        conn.send(conn.scripted_reply(el, query, {"result": ""}))
        return
    player, card = found
    body = "<NICKNAME>%s</NICKNAME><domain>%s</domain><vcard>%s</vcard>" % (
        escape(card["nickname"]), escape(player.partition("@")[2]), card["picture"])
    conn.send(conn.scripted_reply(el, query, {"result": body}))
