"""The playing table: a client joins, follows the pushes and plays against the bots.

The client side reads the pushes with ElementTree and keeps its own idea of
its hand and of the trick; it shares no code with the server's table.
"""

import base64
import os
import random
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.dirname(HERE))

from harness import CLIENT, SASL, ServerCase, guest_credentials, tag  # noqa: E402
import table  # noqa: E402  (the rules object, for RulesTest only)

SERVICE = "game.tivoka.test"
FAST = {"bot_delay_ms": 0, "card_pause_ms": 0, "trick_pause_ms": 0}

# Base values: clubs 1-13, diamonds 14-26, hearts 27-39, spades 40-52; the ace is 1 of its suit.
A_S, TWO_S, THREE_S, FIVE_S = 40, 41, 42, 44
A_C, TWO_C, THREE_C, FOUR_C, FIVE_C, SIX_C = 1, 2, 3, 4, 5, 6
TWO_D, THREE_D, FOUR_D, FIVE_D, SIX_D = 15, 16, 17, 18, 19
A_H, TWO_H, THREE_H, FOUR_H, K_H = 27, 28, 29, 30, 39


def suit(card):
    return (card - 1) // 13


def q(ns, *names):
    return "/".join(tag(ns, n) for n in names)


def text(node, ns, *names):
    found = node.find(q(ns, *names))
    return found.text if found is not None else None


def cards_of(node, ns):
    return [int(c.find(q(ns, "cardbasevalue")).text) for c in node.iter(tag(ns, "card"))]


class Player:
    """A client at the table: acknowledges every push and tracks its hand and the trick."""

    def __init__(self, case, scenario, token=None):
        self.case = case
        self.c = case.connect(scenario)
        self.assert_equal = case.assertEqual
        answer = self.c.login(*guest_credentials(token)) if token else self.c.login()
        case.assertEqual(answer.tag, tag(SASL, "success"))
        self.me = answer.find(tag(SASL, "jid")).text.split("/")[0]
        self.hand = []
        self.trick = []            # (player, card) as the pushes showed them
        self.turn = None
        self.table = None          # the table's address, from the pushes
        self.pushes = []           # (namespace, query) in arrival order
        self.taken = 0             # how many of them next_push has handed out
        self.sent = 0

    def read(self):
        """The next stanza; pushes are acknowledged and applied before they are returned."""
        st = self.c.next_stanza()
        self.case.assertIsNotNone(st, "the server went quiet")
        if st.tag == tag(CLIENT, "iq") and st.get("type") == "set" and len(st):
            query = st[0]
            ns = query.tag[1:].split("}")[0]
            self.c.send('<iq type="result" id="%s" to="%s"/>' % (st.get("id"), st.get("from")))
            self.table = st.get("from")
            self.apply(ns, query)
            self.pushes.append((ns, query))
        return st

    def apply(self, ns, query):
        if ns == "mcg:iq:tableinfo":
            # A rejoined table's state: the hand and the trick so far.
            for seat in query.findall(q(ns, "player")):
                if text(seat, ns, "playerid") == self.me and seat.find(q(ns, "handcards")) is not None:
                    self.hand = cards_of(seat.find(q(ns, "handcards")), ns)
            laid = query.find(q(ns, "playerscardmap"))
            self.trick = [] if laid is None else [
                (text(entry, ns, "playerid"), cards_of(entry, ns)[0]) for entry in laid]
        elif ns == "mcg:iq:handcards":
            self.hand = cards_of(query, ns)
        elif ns == "mcg:iq:playerturn":
            self.turn = text(query, ns, "playerturn")
        elif ns == "mcg:iq:updatemodelhandcard":
            self.trick.append((text(query, ns, "pile", "playerid"), cards_of(query, ns)[0]))
        elif ns == "mcg:iq:turnmissedlistener":
            card = cards_of(query, ns)[0]
            if text(query, ns, "playerid") == self.me:
                self.hand.remove(card)
            self.trick.append((text(query, ns, "playerid"), card))
        elif ns == "mcg:iq:winnerinfo":
            if text(query, ns, "winner", "tohand") == self.me:
                self.hand += [c for _, c in self.trick]
            self.trick = []

    def next_push(self):
        """The next push not yet handed out, as (namespace, query)."""
        while self.taken >= len(self.pushes):
            self.read()
        self.taken += 1
        return self.pushes[self.taken - 1]

    def push(self, ns):
        """Skips to the next push of `ns` and returns its query."""
        while True:
            got, query = self.next_push()
            if got == ns:
                return query

    def call(self, ns, payload="", to=None, kind="set"):
        """Sends one request and returns its answer, applying the pushes that come first."""
        self.sent += 1
        iq_id = "req%d" % self.sent
        to = to or self.table
        self.c.send('<iq type="%s" id="%s"%s><query xmlns="%s">%s</query></iq>'
                    % (kind, iq_id, ' to="%s"' % to if to else "", ns, payload))
        while True:
            st = self.read()
            if st.get("id") == iq_id and st.get("type") in ("result", "error"):
                return st

    def join(self, game_type="pro", mode=2):
        answer = self.call("mcg:iq:joingame", "<gametype>%s</gametype><gamemode>%d</gamemode>"
                           % (game_type, mode), to=SERVICE)
        self.assert_equal(answer.get("type"), "result")
        return answer

    def throw(self, card, card_id=None, pile=1):
        answer = self.call("mcg:iq:cardthrown", "<pile><topile>%d</topile><card><cardid>%d</cardid>"
                           "<cardbasevalue>%d</cardbasevalue></card></pile>"
                           % (pile, card + 100 if card_id is None else card_id, card))
        if answer.get("type") == "result":
            self.hand.remove(card)
            self.trick.append((self.me, card))
            # No longer my turn until the server says so again.
            self.turn = None
        return answer

    def legal(self):
        if not self.trick:
            return list(self.hand)
        same = [c for c in self.hand if suit(c) == suit(self.trick[0][1])]
        return same or list(self.hand)

    def play_to_the_end(self, on_turn=None):
        """Plays the first legal card at every turn; returns the final result's query."""
        while True:
            ns, query = self.next_push()
            if ns == "mcg:iq:result":
                return query
            if ns == "mcg:iq:playerturn" and text(query, ns, "playerturn") == self.me:
                if on_turn:
                    on_turn(self)
                answer = self.throw(self.legal()[0])
                self.assert_equal(answer.get("type"), "result")

    def error_text(self, answer, ns):
        self.assert_equal(answer.get("type"), "error")
        return answer.find(tag(ns, "error")).text

    def rounds(self):
        return [q_ for ns, q_ in self.pushes if ns == "mcg:iq:winnerinfo"]


def result_rows(query):
    ns = "mcg:iq:result"
    return [(text(p, ns, "playerid"), int(text(p, ns, "rank")), int(text(p, ns, "wonmoney")))
            for p in query.find(q(ns, "result"))]


class TableCase(ServerCase):
    def player(self, **table):
        return Player(self, {"table": dict(FAST, **table)})

    def table_log(self, player, what):
        return [e for e in self.server.events(player.c, "table") if e["what"] == what]

    def closed(self, client):
        """Closes the client and returns its log lines once the server saw the close."""
        cid = self.server.conn_id(client)
        client.close()
        self.server.wait_log(lambda e: e.get("conn") == cid and e["event"] == "close")
        return [e for e in self.server.log() if e.get("conn") == cid]

    def assert_all_acknowledged(self, player):
        events = {e["event"] for e in self.closed(player.c)}
        self.assertNotIn("unacked", events)
        self.assertNotIn("ack-timeout", events)
        self.assertNotIn("internal-error", events)


class GameTest(TableCase):
    def test_a_joined_client_plays_a_whole_game_with_one_refused_card(self):
        p = self.player(seed=11, seat=2)
        answer = p.join()
        ns = "mcg:iq:joingame"
        self.assertEqual((text(answer, ns, "query", "gametype"), text(answer, ns, "query", "gamemode")),
                         ("pro", "2"))

        info = p.push("mcg:iq:tableinfo")
        ns = "mcg:iq:tableinfo"
        seats = {text(s, ns, "playerid"): text(s, ns, "index") for s in info.findall(q(ns, "player"))}
        self.assertEqual(len(seats), 4)
        self.assertEqual(seats[p.me], "2")
        self.assertEqual(text(info, ns, "maxplayer"), "4")
        self.assertEqual(sorted(text(pile, ns, "pileid") for pile in info.findall(q(ns, "pile"))),
                         ["1", "2"])
        start = p.push("mcg:iq:startgame")
        self.assertIn("Deck Count:1", [m.text for m in start.findall(q("mcg:iq:startgame", "msg"))])
        p.push("mcg:iq:handcards")
        self.assertEqual(len(p.hand), 13)
        deal = self.table_log(p, "deal")[0]
        self.assertEqual(sorted(p.hand), sorted(deal["hands"][p.me]))
        # The holder of the Ace of Spades has the first turn.
        first = p.push("mcg:iq:playerturn")
        holder = [pl for pl, hand in deal["hands"].items() if A_S in hand][0]
        self.assertEqual(text(first, "mcg:iq:playerturn", "playerturn"), holder)
        self.assertEqual(text(first, "mcg:iq:playerturn", "timeout"), "15000")

        refused = []

        def try_an_illegal_card(player):
            if refused or not player.trick:
                return
            led = suit(player.trick[0][1])
            off = [c for c in player.hand if suit(c) != led and c != A_S]
            if off and any(suit(c) == led for c in player.hand):
                refused.append(player.error_text(player.throw(off[0]), "mcg:iq:cardthrown"))
                self.assertIn(off[0], player.hand)

        rows = result_rows(p.play_to_the_end(try_an_illegal_card))
        self.assertEqual(refused, ["Throw card of valid suit"])
        self.assertEqual(sorted(r for _, r, _ in rows)[-1], 4)
        self.assertEqual({pl for pl, _, _ in rows}, set(seats))
        outcome = self.table_log(p, "result")[0]
        self.assertTrue(outcome["complete"])
        self.assertEqual(sorted(p.hand), sorted(outcome["hands"][p.me]))
        # Every card of the client went through its own throws (none timed out).
        plays = self.table_log(p, "play")
        self.assertEqual({e["how"] for e in plays if e["player"] == p.me}, {"throw"})
        self.assertEqual({e["how"] for e in plays if e["player"] != p.me}, {"bot"})
        self.assert_all_acknowledged(p)

    def test_a_silent_client_is_played_for_at_the_time_out(self):
        p = self.player(join="login", seed=5, turn_timeout_ms=20)
        rows = result_rows(p.push("mcg:iq:result"))
        self.assertEqual(len(rows), 4)
        missed = [q_ for ns, q_ in p.pushes if ns == "mcg:iq:turnmissedlistener"]
        my_turns = [e for e in self.table_log(p, "turn") if e["player"] == p.me]
        self.assertGreater(len(missed), 0)
        self.assertEqual(len(missed), len(my_turns))
        self.assertTrue(all(text(m, "mcg:iq:turnmissedlistener", "playerid") == p.me for m in missed))
        self.assertEqual({e["how"] for e in self.table_log(p, "play") if e["player"] == p.me},
                         {"timeout"})
        # The pushes took exactly the client's cards.
        self.assertEqual(sorted(p.hand), sorted(self.table_log(p, "result")[0]["hands"][p.me]))
        self.assert_all_acknowledged(p)

    def test_laad_goes_to_the_hand_and_a_followed_trick_to_the_pile(self):
        # Seats 1 (the client) to 4. Seat 2 holds the Ace of Spades, its only spade, and
        # leads it (most spades are still out); seat 3 follows; seat 4 has no spade and
        # laads: seat 2 takes the trick and leads again, one of its own clubs.
        # Then clubs: everybody follows, the five of clubs (seat 4) is highest and leads.
        deal = [[TWO_S, TWO_C, TWO_D], [A_S, THREE_C, SIX_C, THREE_D, SIX_D], [THREE_S, FOUR_C, FOUR_D],
                [A_H, FIVE_C, FIVE_D]]
        p = self.player(deal=deal)
        p.join()
        p.push("mcg:iq:handcards")
        self.assertEqual(sorted(p.hand), sorted(deal[0]))
        bot = {s: "bot%d@%s" % (s, SERVICE) for s in (2, 3, 4)}
        ns = "mcg:iq:winnerinfo"

        laad = p.push(ns)
        self.assertEqual(text(laad, ns, "winner", "tohand"), bot[2])
        self.assertEqual(text(laad, ns, "winner", "topile"), "0")
        self.assertEqual(text(laad, ns, "winner", "frompile"), "1")
        self.assertEqual(text(laad, ns, "winner", "cardcount"), "3")
        self.assertEqual(cards_of(laad, ns), [A_S, THREE_S, A_H])
        self.assertEqual(text(p.push("mcg:iq:playerturn"), "mcg:iq:playerturn", "playerturn"), bot[2])

        while text(p.push("mcg:iq:playerturn"), "mcg:iq:playerturn", "playerturn") != p.me:
            pass
        self.assertEqual(p.trick, [(bot[2], THREE_C), (bot[3], FOUR_C), (bot[4], FIVE_C)])
        ns_t = "mcg:iq:cardthrown"
        self.assertEqual(p.error_text(p.throw(TWO_S), ns_t), "Throw card of valid suit")
        self.assertEqual(p.error_text(p.throw(A_C), ns_t), "Card not in hand")
        self.assertEqual(p.error_text(p.throw(TWO_C, card_id=TWO_C), ns_t), "Card not in hand")
        self.assertEqual(p.error_text(p.throw(TWO_C, pile=2), ns_t), "Invalid pile")
        answer = p.throw(TWO_C)
        self.assertEqual(cards_of(answer, ns_t), [TWO_C])
        self.assertEqual(text(answer, ns_t, "query", "pile", "topile"), "1")

        followed = p.push(ns)
        self.assertIsNone(text(followed, ns, "winner", "tohand"))
        self.assertEqual(text(followed, ns, "winner", "topile"), "2")
        self.assertEqual(cards_of(followed, ns), [THREE_C, FOUR_C, FIVE_C, TWO_C])
        self.assertEqual(text(p.push("mcg:iq:playerturn"), "mcg:iq:playerturn", "playerturn"), bot[4])

        # Diamonds: seats 3 and 4 play their last cards and finish (in seat order); the
        # client leads in place of seat 4, and finishes third with its last spade.
        rows = result_rows(p.play_to_the_end())
        self.assertEqual(rows, [(bot[3], 1, 100), (bot[4], 2, 100), (p.me, 3, 100), (bot[2], 4, -300)])
        diamonds = p.rounds()[2]
        players = diamonds.find(q(ns, "winner", "players"))
        self.assertEqual([(c.tag.split("}")[1], c.text) for c in players],
                         [("rank", "1"), ("playerid", bot[3]), ("rank", "2"), ("playerid", bot[4])])
        self.assertEqual(text(p.rounds()[3], ns, "winner", "players", "playerid"), p.me)
        self.assertTrue(self.table_log(p, "result")[0]["complete"])

    def test_a_throw_before_the_turn_is_pushed_is_refused(self):
        # Seat 4 holds the Ace of Spades and leads a spade; the client's turn is next but
        # is pushed only after the card pause: a throw in between is refused and the
        # turn stays its own.
        deal = [[TWO_S, TWO_C], [THREE_C, THREE_D], [FOUR_C, FOUR_D], [A_S, FIVE_S]]
        p = self.player(deal=deal, card_pause_ms=300, turn_timeout_ms=60000)
        p.join()
        p.push("mcg:iq:updatemodelhandcard")
        ns = "mcg:iq:cardthrown"
        self.assertEqual(p.error_text(p.throw(TWO_S), ns), "You missed your turn")
        while text(p.push("mcg:iq:playerturn"), "mcg:iq:playerturn", "playerturn") != p.me:
            pass
        self.assertEqual(p.throw(TWO_S).get("type"), "result")
        # Up to the client's card, its turn was pushed once: the refused throw scheduled nothing.
        self.server.wait_event(p.c, "table", lambda e: e["what"] == "play" and e["player"] == p.me)
        events = [e for e in self.server.events(p.c, "table") if e["what"] in ("turn", "play")]
        mine = next(i for i, e in enumerate(events) if e["what"] == "play" and e["player"] == p.me)
        self.assertEqual([e["player"] for e in events[:mine] if e["what"] == "turn"].count(p.me), 1)

    def test_private_table_waits_for_its_start_then_the_client_leaves(self):
        p = self.player(seed=2)
        self.assertEqual(p.error_text(p.call("mcg:iq:cardthrown", "", to="x@y"), "mcg:iq:cardthrown"),
                         "Not at a table")
        answer = p.call("mcg:iq:createtable", to=SERVICE)
        self.assertEqual(answer.get("type"), "result")
        self.assertIsNotNone(answer.find(tag("mcg:iq:createtable", "query")))
        info = p.push("mcg:iq:tableinfo")
        ns = "mcg:iq:tableinfo"
        self.assertEqual(text(info, ns, "admin"), p.me)
        self.assertEqual(text(info, ns, "tablestate"), "wait_for_players")
        self.assertEqual([text(s, ns, "playerid") for s in info.findall(q(ns, "player"))], [p.me])

        self.assertEqual(p.error_text(p.throw(A_S), "mcg:iq:cardthrown"), "You missed your turn")
        self.assertEqual(p.error_text(p.call("mcg:iq:joingame", to=SERVICE), "mcg:iq:joingame"),
                         "Already at a table")
        self.assertEqual(p.error_text(p.call("mcg:iq:cardpicked", "<frompile>1</frompile>"),
                                      "mcg:iq:cardpicked"), "Pile not pickable")
        self.assertEqual(p.error_text(p.call("mcg:iq:leavetable", to="other@" + SERVICE),
                                      "mcg:iq:leavetable"), "Not at this table")

        self.assertEqual(p.call("mcg:iq:startrequest", "<gametype>pro</gametype>").get("type"), "result")
        seats = p.push("mcg:iq:seatupdate")
        self.assertEqual([text(s, "mcg:iq:seatupdate", "index")
                          for s in seats.findall(q("mcg:iq:seatupdate", "player"))], ["2", "3", "4"])
        p.push("mcg:iq:handcards")
        self.assertEqual(p.error_text(p.call("mcg:iq:startrequest"), "mcg:iq:startrequest"),
                         "Game already started")

        leave = p.call("mcg:iq:leavetable")
        self.assertEqual((leave.get("type"), leave.get("from")), ("result", p.table))
        left = p.push("mcg:iq:playerleft")
        self.assertEqual(text(left, "mcg:iq:playerleft", "playerid"), p.me)
        self.assertEqual(p.error_text(p.call("mcg:iq:leavetable"), "mcg:iq:leavetable"), "Not at a table")
        self.assertTrue(p.c.quiet_for(0.2))  # the game stopped with the leave
        self.assert_all_acknowledged(p)

    def test_a_next_game_follows_the_result_when_asked_for(self):
        deal = [[TWO_S, TWO_C, TWO_D], [A_S, THREE_C, THREE_D], [THREE_S, FOUR_C, FOUR_D],
                [A_H, FIVE_C, FIVE_D]]
        p = self.player(join="login", deal=deal, turn_timeout_ms=10, next_game_ms=5)
        result = p.push("mcg:iq:result")
        self.assertEqual(text(result, "mcg:iq:result", "newroundstarttimer"), "5")
        p.push("mcg:iq:startgame")
        p.push("mcg:iq:handcards")
        self.assertEqual(sorted(p.hand), sorted(deal[0]))
        # With these short timers a third game may already be dealt by now.
        self.assertEqual([e["game"] for e in self.table_log(p, "deal")][:2], [1, 2])

    def test_unacknowledged_pushes_are_logged(self):
        c = self.connect({"table": dict(FAST, join="login", turn_timeout_ms=60000),
                          "ack_timeout_ms": 50})
        c.login()
        self.assertIsNotNone(c.next_stanza())
        overdue = self.server.wait_event(c, "ack-timeout")
        self.assertEqual(overdue["ns"], "mcg:iq:tableinfo")
        unacked = [e for e in self.closed(c) if e["event"] == "unacked"][0]
        self.assertEqual([u["ns"] for u in unacked["pushes"]][:4],
                         ["mcg:iq:tableinfo", "mcg:iq:startgame", "mcg:iq:handcards",
                          "mcg:iq:playerturn"])

    def test_a_table_silent_after_a_trick_answers_and_pushes_nothing_more(self):
        p = self.player(join="login", seed=11, silent_after_trick=1)
        p.push("mcg:iq:handcards")
        # Trick 1 played (the client's cards by throws), then the next turn's push.
        while True:
            ns, query = p.next_push()
            if ns == "mcg:iq:winnerinfo":
                break
            if ns == "mcg:iq:playerturn" and text(query, ns, "playerturn") == p.me:
                self.assertEqual(p.throw(p.legal()[0]).get("type"), "result")
        turn = p.push("mcg:iq:playerturn")
        silent = self.server.wait_event(p.c, "table", lambda e: e["what"] == "silent")
        self.assertEqual((silent["trick"], silent["turn"]), (1, text(turn, "mcg:iq:playerturn", "playerturn")))
        sent = len(self.server.events(p.c, "send"))
        p.c.send('<iq type="set" id="late" to="%s"><query xmlns="mcg:iq:cardthrown"><pile><topile>1</topile>'
                 '<card><cardid>%d</cardid><cardbasevalue>%d</cardbasevalue></card></pile></query></iq>'
                 % (p.table, p.hand[0] + 100, p.hand[0]))
        p.c.send('<iq type="get" id="ping9"><query xmlns="google:relay"/></iq>')
        self.server.wait_log(lambda e: e["event"] == "stanza" and e.get("id") == "ping9")
        self.assertEqual(len(self.server.events(p.c, "send")), sent)
        # Until then every push was logged and acknowledged, every table request answered.
        pushed = {e["id"] for e in self.server.events(p.c, "push")}
        acked = {e["id"] for e in self.server.events(p.c, "ack")}
        self.assertEqual(pushed, acked)
        answered = [(e["ns"], e["type"]) for e in self.table_log(p, "answered")]
        self.assertGreater(len(answered), 0)
        self.assertEqual(set(answered), {("mcg:iq:cardthrown", "result")})
        self.assertEqual(self.table_log(p, "seated")[0]["names"][p.me], p.me.split("@")[0])

    def test_scripted_answers_take_precedence_and_no_table_without_the_key(self):
        p = Player(self, {"answers": {"mcg:iq:joingame": {"error": "Full"}}, "table": {}})
        self.assertEqual(p.error_text(p.call("mcg:iq:joingame", to=SERVICE), "mcg:iq:joingame"), "Full")
        p = Player(self, {})
        answer = p.call("mcg:iq:joingame", to=SERVICE)
        self.assertIsNotNone(answer.find(tag(CLIENT, "error") + "/" + tag(
            "urn:ietf:params:xml:ns:xmpp-stanzas", "feature-not-implemented")))


NS_ACTIVE = "game:iq:activetable"
NS_REJOIN = "game:iq:joinactivetable"


def replay(events, until):
    """The table as the server's log tells it, up to the line `until`: hands, the trick,
    the discard pile and the number of finished tricks."""
    hands, trick, discarded, tricks = {}, [], [], 0
    for e in events:
        if e is until:
            break
        if e["event"] != "table":
            continue
        if e["what"] == "deal":
            hands = {p: list(h) for p, h in e["hands"].items()}
        elif e["what"] == "play":
            hands[e["player"]].remove(e["card"])
            trick.append((e["player"], e["card"]))
        elif e["what"] == "trick":
            cards = [c for _, c in trick]
            if e["to"] == "hand":
                hands[e["taker"]] += cards
            else:
                discarded += cards
            trick, tricks = [], tricks + 1
    return hands, trick, discarded, tricks


class RejoinTest(TableCase):
    """A seat kept after a lost connection, found by the active-table check and taken again."""

    def check(self, player):
        """The active-table check's answer: the table's address, or None."""
        answer = player.call(NS_ACTIVE, to=SERVICE, kind="get")
        self.assertEqual(answer.get("type"), "result")
        return text(answer, NS_ACTIVE, "query", "table")

    def rejoin(self, player, table_jid, choice="yes"):
        return player.call(NS_REJOIN, "<choice>%s</choice>" % choice, to=table_jid, kind="get")

    def dropped(self, cfg, token):
        """A player who joins, stays silent and is cut off as planned: its id and the
        drop's log line."""
        first = Player(self, cfg, token=token)
        first.join()
        self.assertTrue(first.c.wait_eof())
        me = first.me
        return me, self.server.wait_log(lambda e: e.get("what") == "drop" and e["player"] == me)

    def test_a_dropped_client_is_played_for_then_rejoins_and_plays_to_the_end(self):
        cfg = {"table": dict(FAST, seed=3, bot_delay_ms=20, turn_timeout_ms=1500, drop_at_trick=2)}
        # Silent: the time-out plays its first trick's card; after trick 2's first card the
        # server cuts the connection.
        me, drop = self.dropped(cfg, "rejoin-dropped")
        self.assertEqual(drop["trick"], 2)
        table_jid = drop["table"]
        away = self.server.wait_log(lambda e: e.get("what") == "away" and e["player"] == me)
        self.assertEqual(away["trick"], 2)
        # The absent player's turn comes and its time-out plays for it.
        self.server.wait_log(lambda e: e.get("what") == "play" and e["player"] == me
                             and e["how"] == "timeout" and e["t"] >= drop["t"])

        stranger = Player(self, cfg, token="rejoin-stranger")
        self.assertIsNone(self.check(stranger))
        self.assertEqual(stranger.error_text(self.rejoin(stranger, table_jid), NS_REJOIN),
                         "Not seated at this table")

        again = Player(self, cfg, token="rejoin-dropped")
        self.assertEqual(again.me, me)
        self.assertEqual(self.check(again), table_jid)
        self.assertEqual(again.error_text(self.rejoin(again, "table999@" + SERVICE), NS_REJOIN),
                         "No active table")
        self.assertEqual(again.error_text(self.rejoin(again, table_jid, "maybe"), NS_REJOIN), "Bad request")
        answer = self.rejoin(again, table_jid)
        self.assertEqual((answer.get("type"), answer.get("from")), ("result", table_jid))
        self.assertEqual(text(answer, NS_REJOIN, "query", "choice"), "yes")

        # The pushed state is the table as the server's log tells it at the rejoin.
        info = again.push("mcg:iq:tableinfo")
        ns = "mcg:iq:tableinfo"
        log = self.server.log()
        rejoined = next(e for e in log if e.get("what") == "rejoined" and e["player"] == me)
        hands, trick, discarded, tricks = replay(log, rejoined)
        self.assertEqual(text(info, ns, "tablestate"), "mcg_player_turn")
        self.assertEqual(sorted(again.hand), sorted(hands[me]))
        counts = {text(s_, ns, "playerid"): int(text(s_, ns, "cardcount")) for s_ in info.findall(q(ns, "player"))}
        self.assertEqual(counts, {p_: len(h) for p_, h in hands.items()})
        self.assertEqual(again.trick, trick)
        piles = {text(p_, ns, "pileid"): cards_of(p_.find(q(ns, "pileofcards")), ns)
                 for p_ in info.findall(q(ns, "pile"))}
        self.assertEqual(piles, {"1": [c for _, c in trick], "2": discarded})
        self.assertEqual(sum(counts.values()) + len(piles["1"]) + len(piles["2"]), 52)
        self.assertIn("Tricks Played:%d" % tricks,
                      [m.text for m in info.findall(q(ns, "gameinfo", "msg"))])
        self.assertGreaterEqual(tricks, 1)
        if text(info, ns, "playerturn") is not None:
            self.assertLessEqual(int(text(info, ns, "timeout")), int(text(info, ns, "maxtimeout")))
        # What the absent client missed was not sent anywhere.
        self.assertTrue(any(e.get("what") == "unsent" and drop["t"] <= e["t"] <= rejoined["t"] for e in log))

        rows = result_rows(again.play_to_the_end())
        self.assertEqual(len(rows), 4)
        outcome = [e for e in self.server.log() if e.get("what") == "result" and e["table"] == table_jid][0]
        self.assertTrue(outcome["complete"])
        self.assertEqual(sorted(again.hand), sorted(outcome["hands"][me]))
        # The seat went on with the new connection; the stranger's table never sat.
        self.assertIsNone(self.check(stranger))
        self.assert_all_acknowledged(again)

    def test_a_rejoin_between_a_tricks_last_card_and_its_result_gets_the_state_after_it(self):
        # The long card pause holds the trick's result back after its last card.
        cfg = {"table": dict(FAST, seed=3, card_pause_ms=1500, turn_timeout_ms=300, drop_at_trick=1)}
        me, drop = self.dropped(cfg, "rejoin-window")
        table_jid = drop["table"]
        self.wait_for_an_unpushed_trick_end(table_jid)

        again = Player(self, cfg, token="rejoin-window")
        answer = self.rejoin(again, table_jid)
        self.assertEqual(answer.get("type"), "result")
        info = again.push("mcg:iq:tableinfo")
        ns = "mcg:iq:tableinfo"
        log = [e for e in self.server.log() if e.get("table") == table_jid]
        rejoined = next(e for e in log if e.get("what") == "rejoined")
        ended = next((e for e in log if e.get("what") == "trick"), None)
        self.assertIsNotNone(ended, "the rejoin was answered before the trick's result")
        self.assertLess(log.index(ended), log.index(rejoined))
        hands, trick, discarded, tricks = replay(log, rejoined)
        self.assertEqual((trick, tricks), ([], 1))
        self.assertEqual(again.trick, [])
        self.assertEqual(sorted(again.hand), sorted(hands[me]))
        piles = {text(p_, ns, "pileid"): cards_of(p_.find(q(ns, "pileofcards")), ns)
                 for p_ in info.findall(q(ns, "pile"))}
        self.assertEqual(piles, {"1": [], "2": discarded})
        self.assertIn("Tricks Played:1", [m.text for m in info.findall(q(ns, "gameinfo", "msg"))])

    def wait_for_an_unpushed_trick_end(self, table_jid):
        """Waits until the log's plays end a trick whose result the log does not show yet."""
        end = time.monotonic() + 30  # a trick of four paused cards
        while time.monotonic() < end:
            events = [e for e in self.server.log() if e["event"] == "table" and e.get("table") == table_jid]
            deal = next((e for e in events if e["what"] == "deal"), None)
            if deal is not None:
                game = table.Game(list(deal["hands"]), list(deal["hands"].values()))
                for e in events:
                    if e["what"] == "play":
                        game.play(e["player"], e["card"])
                if game.tricks > sum(1 for e in events if e["what"] == "trick"):
                    return
            time.sleep(0.005)
        self.fail("no trick ended in the game before its result")

    def test_a_seat_is_kept_only_when_the_table_keeps_seats_and_only_while_its_game_runs(self):
        for keep in (False, True):
            with self.subTest(keep_seat=keep):
                token = "rejoin-keep-%s" % keep
                cfg = {"table": dict(FAST, join="login", turn_timeout_ms=60000, keep_seat=keep)}
                p = Player(self, cfg, token=token)
                p.push("mcg:iq:handcards")
                self.closed(p.c)
                again = Player(self, cfg, token=token)
                if not keep:
                    again.push("mcg:iq:tableinfo")
                # Kept: the login seats the player nowhere else and the check names the old
                # table; else the login seated the player at a new table.
                seated = [e["table"] for e in self.server.log() if e.get("what") == "seated"
                          and p.me in e["players"]]
                self.assertEqual(seated, [p.table] if keep else [p.table, again.table])
                self.assertEqual(self.check(again), p.table if keep else again.table)
                self.closed(again.c)

        # A game that ends while its player is away gives the seat up.
        cfg = {"table": dict(FAST, turn_timeout_ms=200, keep_seat=True, max_tricks=2)}
        p = Player(self, cfg, token="rejoin-ended")
        p.join()
        table_jid = self.server.wait_log(lambda e: e.get("what") == "seated" and p.me in e["players"])["table"]
        self.closed(p.c)
        self.server.wait_log(lambda e: e.get("what") == "seat-freed" and e["table"] == table_jid)
        again = Player(self, cfg, token="rejoin-ended")
        self.assertIsNone(self.check(again))
        self.assertEqual(again.error_text(self.rejoin(again, table_jid), NS_REJOIN), "No active table")

    def test_the_command_line_drop_names_a_trick(self):
        import gameserver
        base = ["--cert-dir", "x"]
        self.assertEqual(gameserver.parse_args(base + ["--seed", "15"]).table_seed, 15)
        self.assertIsNone(gameserver.parse_args(base).table_seed)
        self.assertEqual(gameserver.parse_args(base + ["--drop-at", "trick:3"]).drop_at_trick, 3)
        self.assertIsNone(gameserver.parse_args(base).drop_at_trick)
        for bad in ("trick:0", "trick:", "deal:1", "trick:x", "3"):
            with self.subTest(bad=bad), self.assertRaises(SystemExit):
                with open(os.devnull, "w") as quiet:
                    stderr, sys.stderr = sys.stderr, quiet
                    try:
                        gameserver.parse_args(base + ["--drop-at", bad])
                    finally:
                        sys.stderr = stderr


NS_CARDS = "zorva:game:vcards"
PICTURE = base64.b64encode(b"\x89PNG\r\n\x1a\n a picture").decode()


def card_payload(fb_id, nickname="", picture=PICTURE, kind="png"):
    return ("<fb_id>%s</fb_id><vcard><PHOTO><TYPE>%s</TYPE><BINVAL>%s</BINVAL></PHOTO>%s</vcard>"
            % (fb_id, kind, picture, "<NICKNAME>%s</NICKNAME>" % nickname if nickname else ""))


class ArmedTableTest(TableCase):
    """The stdin command `table`: a state pushed just before a throw is taken, states
    replaced, active-table checks left unanswered."""

    check = RejoinTest.check
    rejoin = RejoinTest.rejoin

    def my_turn(self, p):
        while p.turn != p.me:
            p.next_push()

    def test_a_state_before_the_next_throw_holds_the_card_still_in_hand(self):
        p = self.player(seed=5, turn_timeout_ms=60000)
        p.join("classic", 4)
        self.my_turn(p)
        self.server.command({"cmd": "table", "state_before_throw": True})
        self.server.wait_log(lambda e: e.get("what") == "armed")
        card = p.legal()[0]
        before = len(p.pushes)
        self.assertEqual(p.throw(card).get("type"), "result")
        ns = "mcg:iq:tableinfo"
        states = [q_ for got, q_ in p.pushes[before:] if got == ns]
        self.assertEqual(len(states), 1)
        mine = next(s_ for s_ in states[0].findall(q(ns, "player")) if text(s_, ns, "playerid") == p.me)
        self.assertIn(card, cards_of(mine.find(q(ns, "handcards")), ns))
        self.assertEqual(text(states[0], ns, "playerturn"), p.me)
        self.assertEqual(len(self.table_log(p, "state-before-throw")), 1)
        # That state was made before the throw: the card is not in the hand.
        if card in p.hand:
            p.hand.remove(card)
        # Only the next throw: the one after it comes alone.
        self.my_turn(p)
        before = len(p.pushes)
        self.assertEqual(p.throw(p.legal()[0]).get("type"), "result")
        self.assertEqual([got for got, _ in p.pushes[before:] if got == ns], [])

    def test_replaced_states_and_unanswered_checks(self):
        p = self.player(seed=5, turn_timeout_ms=60000)
        p.join("classic", 4)
        self.my_turn(p)
        self.server.command({"cmd": "table", "states": ["<maxplayer>9</maxplayer>"], "unanswered_checks": 1})
        self.server.wait_log(lambda e: e.get("what") == "armed")
        p.c.send('<iq type="get" id="unanswered"><query xmlns="%s"/></iq>' % NS_ACTIVE)
        self.server.wait_log(lambda e: e.get("what") == "active-check-unanswered")
        table_jid = self.check(p)
        self.assertEqual(table_jid, p.table.split("/")[0])
        self.assertEqual(self.rejoin(p, table_jid).get("type"), "result")
        ns = "mcg:iq:tableinfo"
        self.assertEqual(text(p.push(ns), ns, "maxplayer"), "9")
        # Then the table's own state again.
        self.assertEqual(self.rejoin(p, table_jid).get("type"), "result")
        self.assertEqual(text(p.push(ns), ns, "maxplayer"), "4")
        self.assertEqual(len(self.table_log(p, "state-replaced")), 1)


class CardsTest(TableCase):
    """The card a guest publishes: stored, answered, and the name it is seated under."""

    def player(self, token, **table):
        return Player(self, {"cards": True, "table": dict(FAST, **table)}, token=token)

    def test_the_own_contact_comes_after_the_login_and_the_card_names_the_seat(self):
        p = self.player("cards-1", seed=3)
        node = p.me.split("@")[0]
        contact = p.push("zorva:game:contacts")
        ns = "zorva:game:contacts"
        self.assertEqual([text(contact, ns, "friend", name) for name in ("fb_id", "jabber_id")], [node, p.me])
        self.assertIsNotNone(contact.find(q(ns, "end")))

        answer = p.call(NS_CARDS, card_payload(node, "Mira"), to=SERVICE)
        self.assertEqual(answer.get("type"), "result")
        self.assertEqual(text(answer, NS_CARDS, "query", "vcard", "PHOTO", "BINVAL"), PICTURE)
        self.assertEqual(text(answer, NS_CARDS, "query", "vcard", "PHOTO", "TYPE"), "png")

        p.join()
        info = p.push("mcg:iq:tableinfo")
        ns = "mcg:iq:tableinfo"
        names = {text(s_, ns, "playerid"): text(s_, ns, "name") for s_ in info.findall(q(ns, "player"))}
        self.assertEqual(names[p.me], "Mira")
        self.assertEqual(self.table_log(p, "seated")[0]["names"][p.me], "Mira")

        # Another player asking for the card gets the nickname and the picture.
        other = self.player("cards-2")
        fetched = other.call(NS_CARDS, "<domain>guest.tivoka.test</domain><fb_id>%s</fb_id>" % node,
                             to=SERVICE, kind="get")
        self.assertEqual(fetched.get("type"), "result")
        self.assertEqual(text(fetched, NS_CARDS, "query", "NICKNAME"), "Mira")
        self.assertEqual(text(fetched, NS_CARDS, "query", "vcard"), PICTURE)
        unknown = other.call(NS_CARDS, "<fb_id>nobody</fb_id>", to=SERVICE, kind="get")
        self.assertEqual(unknown.get("type"), "result")
        self.assertIsNone(unknown.find(q(NS_CARDS, "query", "NICKNAME")))

    def test_a_card_is_refused_for_someone_else_or_when_it_is_no_card(self):
        p = self.player("cards-3")
        node = p.me.split("@")[0]
        cases = [
            ("another player's id", card_payload("somebody-else", "Eve"), "Not your card"),
            ("a picture that is no Base64", card_payload(node, "Eve", picture="not*base64"), "Bad card"),
            ("a picture too large", card_payload(node, "Eve", picture=base64.b64encode(b"x" * 300000).decode()),
             "Bad card"),
            ("a nickname too long", card_payload(node, "E" * 41), "Bad card"),
            ("a picture type that names a path", card_payload(node, "Eve", kind="../png"), "Bad card"),
        ]
        for name, payload, reason in cases:
            with self.subTest(name):
                self.assertEqual(p.error_text(p.call(NS_CARDS, payload, to=SERVICE), NS_CARDS), reason)
        # Nothing was stored: the seat keeps the account's name.
        p.join()
        info = p.push("mcg:iq:tableinfo")
        ns = "mcg:iq:tableinfo"
        names = {text(s_, ns, "playerid"): text(s_, ns, "name") for s_ in info.findall(q(ns, "player"))}
        self.assertEqual(names[p.me], node)

    def test_without_the_key_cards_are_not_answered(self):
        p = Player(self, {"table": dict(FAST)}, token="cards-4")
        answer = p.call(NS_CARDS, card_payload(p.me.split("@")[0], "Mira"), to=SERVICE)
        self.assertEqual(answer.get("type"), "error")
        self.assertNotIn("zorva:game:contacts", [ns for ns, _ in p.pushes])


class SeedTest(TableCase):
    """`--seed` deals every table's games, so a run can be repeated."""

    @classmethod
    def setUpClass(cls):
        from harness import ServerProcess
        cls.server = ServerProcess("--seed", "15")

    def test_the_command_line_seed_deals_the_table(self):
        p = self.player()
        p.join()
        p.push("mcg:iq:handcards")
        dealt = self.table_log(p, "deal")[0]["hands"]
        expected = table.deal(None, random.Random(15))
        self.assertEqual([dealt[player] for player in self.table_log(p, "seated")[0]["players"]], expected)


A, B, C, D = "a", "b", "c", "d"


def game(*hands):
    return table.Game([A, B, C, D], hands)


class RulesTest(unittest.TestCase):
    """Cases of the rules that a whole game rarely reaches, on the rules object itself."""

    def test_two_suits_on_the_table_the_leader_takes_both_and_leads_again(self):
        g = game([TWO_S, THREE_S], [TWO_C, A_C], [FOUR_C], [FIVE_C])
        self.assertEqual(g.turn, A)  # nobody holds the Ace of Spades: the first seat leads
        self.assertIsNone(g.play(A, TWO_S))
        out = g.play(B, TWO_C)
        self.assertEqual((out["laad"], out["taker"], out["leader"]), (True, A, A))
        self.assertEqual(sorted(g.hands[A]), [TWO_C, TWO_S, THREE_S])
        self.assertEqual(out["winners"], [])

    def test_the_ace_of_spades_goes_anywhere_until_a_finished_trick_held_it(self):
        g = game([TWO_C, THREE_C], [FOUR_C, A_S, FIVE_C], [THREE_D], [FOUR_D])
        g.turn = A
        g.play(A, TWO_C)
        self.assertEqual(g.refusal(B, FIVE_D), table.NOT_IN_HAND)
        self.assertIsNone(g.refusal(B, A_S))       # although B can follow clubs
        out = g.play(B, A_S)
        self.assertEqual((out["laad"], out["taker"]), (True, A))
        self.assertTrue(g.ace_done)
        # Later the ace follows the ordinary checks.
        g2 = game([TWO_C, THREE_C], [FOUR_C, A_S], [THREE_D], [FOUR_D])
        g2.ace_done = True
        g2.turn = A
        g2.play(A, TWO_C)
        self.assertEqual(g2.refusal(B, A_S), table.WRONG_SUIT)
        self.assertEqual(g2.refusal(C, THREE_D), table.NOT_YOUR_TURN)

    def test_finishing_players_win_but_the_taker_does_not(self):
        # A leads its last club; B and C follow with their last clubs; D cannot follow and
        # laads with its last card: C (the king) takes, A, B and D have finished.
        king = 13
        g = game([TWO_C], [THREE_C], [king], [TWO_D])
        g.turn = A
        g.play(A, TWO_C)
        g.play(B, THREE_C)
        g.play(C, king)
        out = g.play(D, TWO_D)
        self.assertEqual(out["taker"], C)
        self.assertEqual(out["winners"], [(1, A), (2, B), (3, D)])
        self.assertTrue(out["over"])
        self.assertEqual(g.loser(), C)

    def test_the_next_free_seat_leads_when_the_top_card_finished(self):
        # Everybody follows; D's ace is highest but D has no card left: A leads.
        g = game([TWO_C, TWO_D], [THREE_C, THREE_D], [FOUR_C, FOUR_D], [A_C])
        g.turn = A
        for p, c in ((A, TWO_C), (B, THREE_C), (C, FOUR_C)):
            self.assertIsNone(g.play(p, c))
        out = g.play(D, A_C)
        self.assertEqual((out["laad"], out["top"], out["winners"], out["leader"]),
                         (False, D, [(1, D)], A))
        # With one winner, three cards complete a trick; the turn skips D.
        g.play(A, TWO_D)
        g.play(B, THREE_D)
        self.assertEqual(g.turn, C)
        out = g.play(C, FOUR_D)
        self.assertEqual(out["winners"], [(2, A), (3, B), (4, C)])
        self.assertTrue(out["over"])
        self.assertIsNone(g.loser())

    def test_bots_play_only_legal_cards(self):
        for seed in range(40):
            g = table.Game([A, B, C, D], table.deal(None, random.Random(seed)))
            while not g.over:
                card = g.bot_card(g.turn)
                self.assertIsNone(g.refusal(g.turn, card))
                g.play(g.turn, card)
            self.assertEqual(len(g.winners), 3)

    def test_a_bot_never_leads_what_a_laad_just_brought_while_it_holds_another_card(self):
        # A leads its two of clubs (most of whose suit is out); B, without clubs, laads
        # with its last card: A takes both and leads again, its king of hearts, although
        # the two of diamonds would otherwise lead first.
        g = game([TWO_C, K_H], [TWO_D], [A_H, TWO_H], [THREE_H, FOUR_H])
        self.assertEqual(g.bot_card(A), TWO_C)
        g.play(A, TWO_C)
        self.assertEqual(g.bot_card(B), TWO_D)
        out = g.play(B, TWO_D)
        self.assertEqual((out["taker"], out["leader"]), (A, A))
        self.assertEqual(g.bot_card(A), K_H)
        # Holding nothing else, it leads a card it took: not of the suit the laad was
        # given on while another suit is there.
        g = game([TWO_C], [TWO_D], [A_H], [THREE_H])
        g.play(A, g.bot_card(A))
        g.play(B, g.bot_card(B))
        self.assertEqual(g.bot_card(A), TWO_D)
        # Once it has played a card, what it took is a card like any other.
        g = game([TWO_C, K_H, THREE_D], [TWO_D], [A_H, TWO_H, FOUR_D], [THREE_H, FOUR_H, FIVE_D])
        g.play(A, TWO_C)
        g.play(B, TWO_D)
        g.play(A, K_H)
        for p in (C, D):
            g.play(p, g.bot_card(p))  # below the king: the trick goes to the pile
        self.assertEqual(g.turn, A)
        self.assertEqual(g.bot_card(A), TWO_C)

    def test_a_bot_leads_a_suit_the_others_can_follow(self):
        clubs = list(range(1, 14))
        cases = [
            # (what, the leader's hand, discard pile, laad suits, the card led)
            ("the suit with most cards out, its lowest card", [K_H, TWO_C, THREE_C], [], set(), K_H),
            ("ace high: the lowest is not the ace", [A_H, K_H], [], set(), K_H),
            ("the discard pile counts as not out", [TWO_C, K_H], [A_C, THREE_C, FOUR_C], set(), K_H),
            ("not a suit a laad was given on", [TWO_C, K_H], [], {1}, K_H),
            ("no suit nobody else holds", clubs + [A_H], [], set(), A_H),
            ("a laad suit before a suit nobody holds", clubs + [A_H], [], {3}, A_H),
            ("equal ones: the lower base value", [TWO_C, TWO_D], [], set(), TWO_C),
        ]
        for what, hand, discarded, laad_suits, led in cases:
            with self.subTest(what):
                g = game(hand, [50], [51], [52])
                g.discarded = list(discarded)
                g.laad_suits = set(laad_suits)
                g.turn = A
                self.assertEqual(g.bot_card(A), led)

    def test_a_bot_follows_under_the_top_card_and_laads_with_its_highest(self):
        nine_c, ten_c, k_c, k_s, a_d = 9, 10, 13, 52, 14
        cases = [
            # (what, the trick so far, the follower's hand, its card)
            ("the highest card below the top", [TWO_C, nine_c], [THREE_C, FIVE_C, ten_c, k_c], FIVE_C),
            ("nothing below: the lowest", [nine_c], [k_c, ten_c, A_C], ten_c),
            ("the ace is above the top", [k_c], [A_C, TWO_C], TWO_C),
            ("no card of the suit: the highest", [nine_c], [TWO_D, A_H, k_s], A_H),
            ("equal highest: the lower base value", [nine_c], [a_d, A_H, TWO_S], a_d),
        ]
        for what, trick, hand, card in cases:
            with self.subTest(what):
                g = game(*[hand if seat == len(trick) else [] for seat in range(4)])
                g.trick = list(zip(g.players, trick))
                follower = g.players[len(trick)]
                g.turn = follower
                self.assertEqual(g.bot_card(follower), card)

    def test_whole_games_of_bots_lead_no_card_a_laad_just_brought_while_holding_another(self):
        for seed in range(40):
            g = table.Game([A, B, C, D], table.deal(None, random.Random(seed)))
            brought = set()
            while not g.over:
                card = g.bot_card(g.turn)
                if not g.trick and brought and set(g.hands[g.turn]) != brought:
                    self.assertNotIn(card, brought, "seed %d, trick %d" % (seed, g.tricks + 1))
                brought = set()
                out = g.play(g.turn, card)
                if out and out["taker"]:
                    brought = {c for _, c in out["cards"]}
            self.assertEqual(len(g.winners), 3)

    def test_scripted_deals(self):
        rng = random.Random(1)
        self.assertEqual(table.deal(list(range(1, 53)), rng)[3], list(range(40, 53)))
        for bad in ([[1], [1], [2], [3]], [[1], [2], [3]], [[0], [2], [3], [4]], [[1], [], [2], [3]],
                    "cards", [[1], [2], [3], ["4"]]):
            with self.subTest(bad=bad):
                with self.assertRaises(ValueError):
                    table.deal(bad, rng)


if __name__ == "__main__":
    unittest.main()
