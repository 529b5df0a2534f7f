"""A four-seat table that plays: the client and three server-side bots.

`Game` holds the rules and nothing else (no I/O, no clock), so a test can
drive it directly; `Table` binds one game to one client connection: it
answers the table requests, pushes every step and plays the bots' cards and
the missed turns on timers.
"""

import random

import vcards
from xml.sax.saxutils import escape

NS_JOIN = "mcg:iq:joingame"
NS_CREATE = "mcg:iq:createtable"
NS_START = "mcg:iq:startrequest"
NS_THROWN = "mcg:iq:cardthrown"
NS_PICKED = "mcg:iq:cardpicked"
NS_LEAVE = "mcg:iq:leavetable"
NS_TABLEINFO = "mcg:iq:tableinfo"
NS_SEATS = "mcg:iq:seatupdate"
NS_STARTGAME = "mcg:iq:startgame"
NS_HAND = "mcg:iq:handcards"
NS_TURN = "mcg:iq:playerturn"
NS_PLAYED = "mcg:iq:updatemodelhandcard"
NS_MISSED = "mcg:iq:turnmissedlistener"
NS_ROUND = "mcg:iq:winnerinfo"
NS_RESULT = "mcg:iq:result"
NS_LEFT = "mcg:iq:playerleft"
NS_ACTIVE = "game:iq:activetable"
NS_REJOIN = "game:iq:joinactivetable"

# Requests the table answers (to the game service: join and create; to the table: the rest).
REQUESTS = (NS_JOIN, NS_CREATE, NS_START, NS_THROWN, NS_PICKED, NS_LEAVE)
# Requests about a seat kept after a lost connection: the server's tables answer them,
# whichever connection the seat was taken on (see `active_table` and `rejoin`).
SEAT_REQUESTS = (NS_ACTIVE, NS_REJOIN)

ACE_OF_SPADES = 40
CARD_ID_OFFSET = 100       # card id = base value + 100, so that a client mixing them up is refused
PLAY_PILE = 1              # the playing area: every card is thrown here
DISCARD_PILE = 2           # where a trick that everybody followed goes
SEATS = 4

NOT_YOUR_TURN = "You missed your turn"
WRONG_SUIT = "Throw card of valid suit"
NOT_IN_HAND = "Card not in hand"
NOT_AT_TABLE = "Not at a table"
NO_ACTIVE_TABLE = "No active table"
NOT_SEATED_HERE = "Not seated at this table"
REJOIN_CHOICE = "yes"


def suit(card):
    return (card - 1) // 13 + 1


def strength(card):
    """Ace high: 2 .. 13 king, 14 ace."""
    value = (card - 1) % 13 + 1
    return 14 if value == 1 else value


def el(name, *content):
    """`<name>content</name>`; strings are escaped, nested lists are joined as they are."""
    inner = "".join(c if isinstance(c, Raw) else escape(str(c)) for c in content)
    return Raw("<%s>%s</%s>" % (name, inner, name))


class Raw(str):
    """Markup that el() takes without escaping."""


def card_xml(card):
    return el("card", el("cardid", card + CARD_ID_OFFSET), el("cardbasevalue", card))


class Game:
    """One game: hands, the trick, turns, winners. Players are ids in seat order."""

    def __init__(self, players, hands):
        self.players = list(players)
        self.hands = {p: list(h) for p, h in zip(self.players, hands)}
        self.winners = []          # ids in finishing order
        self.trick = []            # (player, card) in playing order
        self.discarded = []        # the cards of followed tricks, on the discard pile
        self.ace_done = False      # the Ace of Spades has been in a finished trick
        self.tricks = 0
        # What the bots may know besides their own hands: the cards each player took
        # by a laad since its own last card, and the suits led in tricks that ended in
        # a laad since the last trick that went to the discard pile.
        self.taken = {p: set() for p in self.players}
        self.laad_suits = set()
        self.turn = next((p for p in self.players if ACE_OF_SPADES in self.hands[p]), self.players[0])
        self.leader = self.turn
        self.over = False

    def led_suit(self):
        return suit(self.trick[0][1]) if self.trick else None

    def refusal(self, player, card):
        """None when `player` may play `card` now, else the error text."""
        if self.over or player != self.turn:
            return NOT_YOUR_TURN
        hand = self.hands[player]
        if card not in hand:
            return NOT_IN_HAND
        led = self.led_suit()
        if led is None or suit(card) == led:
            return None
        # Until it has been in a finished trick, the Ace of Spades may go into any trick.
        if card == ACE_OF_SPADES and not self.ace_done:
            return None
        if any(suit(c) == led for c in hand):
            return WRONG_SUIT
        return None  # cannot follow: a laad

    def bot_card(self, player):
        """The card a bot plays, by the offline bots' rule. Lead: never a card a laad has
        just brought while another is held; a suit the others can still follow (none a
        laad was given on, most of its cards still out), its lowest card. Follow: the
        highest card below the one that holds the trick, else the lowest of the suit.
        Cannot follow: laad with the highest card. Aces rank high; among equals the
        lower base value."""
        hand = self.hands[player]
        led = self.led_suit()
        if led is None:
            return self.bot_lead(player)
        same = [c for c in hand if suit(c) == led]
        if not same:
            return max(hand, key=lambda c: (strength(c), -c))
        top = max((c for _, c in self.trick if suit(c) == led), key=strength)
        under = [c for c in same if strength(c) < strength(top)]
        if under:
            return max(under, key=strength)
        return min(same, key=strength)

    def bot_lead(self, player):
        hand = self.hands[player]
        choices = [c for c in hand if c not in self.taken[player]] or hand
        # The cards of each suit neither in the hand nor on the discard pile.
        out = {s: 13 for s in range(1, 5)}
        for c in hand + self.discarded:
            out[suit(c)] -= 1

        def score(card):
            s = suit(card)
            value = out[s] * 100 - strength(card)
            if s in self.laad_suits:
                value -= 10000
            if out[s] == 0:
                # Others void in the suit hand the lead straight back with a laad.
                value -= 20000
            return value, -card

        return max(choices, key=score)

    def next_seat(self, player, skip):
        i = self.players.index(player)
        for step in range(1, SEATS + 1):
            candidate = self.players[(i + step) % len(self.players)]
            if candidate not in skip:
                return candidate
        return player

    def play(self, player, card):
        """Plays a card that refusal() let through. Returns the trick's outcome, or None
        while the trick is still open (the turn then passes on)."""
        self.hands[player].remove(card)
        self.taken[player].clear()
        self.trick.append((player, card))
        led = self.led_suit()
        laad = len(self.trick) > 1 and suit(card) != led
        active = len(self.players) - len(self.winners)
        if not laad and len(self.trick) < active:
            self.turn = self.next_seat(player, self.winners)
            return None
        return self.finish_trick(laad)

    def finish_trick(self, laad):
        led = self.led_suit()
        cards = list(self.trick)
        top = None
        for p, c in cards:  # the highest card of the led suit, ace high
            if suit(c) == led and (top is None or strength(c) > strength(top[1])):
                top = (p, c)
        taker = top[0] if laad else None
        if taker is not None:
            self.hands[taker].extend(c for _, c in cards)
            self.taken[taker].update(c for _, c in cards)
            self.laad_suits.add(led)
        else:
            self.discarded.extend(c for _, c in cards)
            self.laad_suits.clear()
        if any(c == ACE_OF_SPADES for _, c in cards):
            self.ace_done = True
        new = []
        for p in self.players:
            if not self.hands[p] and p not in self.winners and p != taker:
                new.append((len(self.winners) + len(new) + 1, p))
        self.winners.extend(p for _, p in new)
        if taker is not None:
            leader = taker
        else:
            leader = top[0]
            if leader in self.winners:
                leader = self.next_seat(leader, self.winners)
        self.trick = []
        self.tricks += 1
        self.turn = self.leader = leader
        self.over = len(self.winners) >= len(self.players) - 1
        return {"cards": cards, "laad": laad, "taker": taker, "top": top[0],
                "winners": new, "leader": None if self.over else leader, "over": self.over}

    def loser(self):
        return next((p for p in self.players if p not in self.winners), None)


def deal(cfg_deal, rng):
    """Four hands: the scenario's (four lists, or 52 cards dealt 13 each), else shuffled."""
    if cfg_deal is None:
        deck = list(range(1, 53))
        rng.shuffle(deck)
        return [deck[13 * s:13 * s + 13] for s in range(SEATS)]
    if isinstance(cfg_deal, list) and len(cfg_deal) == 52 and all(isinstance(c, int) for c in cfg_deal):
        hands = [cfg_deal[13 * s:13 * s + 13] for s in range(SEATS)]
    elif (isinstance(cfg_deal, list) and len(cfg_deal) == SEATS
          and all(isinstance(h, list) and all(isinstance(c, int) for c in h) for h in cfg_deal)):
        hands = [list(h) for h in cfg_deal]
    else:
        raise ValueError("deal: four lists of base values, or 52 base values")
    flat = [c for h in hands for c in h]
    if any(c < 1 or c > 52 for c in flat) or len(set(flat)) != len(flat):
        raise ValueError("deal: distinct base values 1 to 52")
    if not all(hands):
        raise ValueError("deal: every hand needs a card")
    return hands


class Table:
    """The table of one client: made for its connection, and bound to a later connection
    of the same player by a rejoin when the seat was kept."""

    DEFAULTS = {"join": "request", "seat": 1, "seed": None, "deal": None,
                "turn_timeout_ms": 15000, "bot_delay_ms": 400, "card_pause_ms": 400,
                "trick_pause_ms": 2000, "next_game_ms": None, "boot": 100, "pot": 400,
                "max_tricks": 1000, "keep_seat": False, "drop_at_trick": None,
                "silent_after_trick": None, "rejoin_delay_ms": 0, "hand_type": "default"}

    def __init__(self, conn, cfg):
        self.conn = conn
        self.cfg = dict(self.DEFAULTS)
        if not isinstance(cfg, dict):
            conn.log.write("scenario-error", conn=conn.id, text="table must be an object")
            cfg = {}
        self.cfg.update(cfg)
        if conn.cfg.drop_at_trick:
            self.cfg["drop_at_trick"] = conn.cfg.drop_at_trick
        if getattr(conn.cfg, "table_seed", None) is not None:
            self.cfg["seed"] = conn.cfg.table_seed
        self.jid = self.cfg.get("jid") or "table%d@%s" % (conn.id, conn.cfg.service_host)
        self.rng = random.Random(self.cfg["seed"])
        self.seated = False        # the client sits at this table
        self.private = False
        self.players = []          # ids in seat order
        self.names = {}
        self.game = None
        self.handles = set()
        self.turn_timer = None
        self.games = 0
        self.player = None         # the client's id (its bare JID) once seated
        self.announced = None      # whose turn was pushed and is not yet played
        self.turn_started = 0.0    # the loop's time of that push
        self.dropped = False       # the planned drop has happened
        self.result_due = False    # a trick is over in the game, its result not yet pushed
        self.waiting_rejoins = []  # rejoins that came meanwhile
        # Set by the stdin command `table` (see `command`).
        self.state_before_throw = False
        self.state_payloads = []
        self.unanswered_checks = 0

    # -- plumbing ---------------------------------------------------------

    @property
    def me(self):
        return self.player or self.conn.jid.split("/", 1)[0]

    def attached(self):
        """The client's connection is open and bound to this table."""
        return not self.conn.closed and self.conn.table is self

    def hand_type(self):
        """The hand's arrangement as the hand push names it: the scenario's `hand_type`."""
        value = self.cfg.get("hand_type")
        return value if value in ("default", "flower", "linear") else "default"

    def log(self, what, **fields):
        self.conn.log.write("table", conn=self.conn.id, what=what, table=self.jid, **fields)

    def ms(self, key):
        value = self.cfg.get(key)
        return value if isinstance(value, (int, float)) and value >= 0 else self.DEFAULTS[key]

    def schedule(self, key, fn):
        loop = self.conn.loop()
        holder = []

        # The game goes on while the client is away from a kept seat.
        def run():
            self.handles.discard(holder[0])
            if self.seated:
                fn()
        holder.append(loop.call_later(self.ms(key) / 1000.0, run))
        self.handles.add(holder[0])
        return holder[0]

    def stop(self):
        for handle in self.handles:
            handle.cancel()
        self.handles.clear()
        self.seated = False
        self.game = None
        self.announced = None
        if self.conn.server.tables.get(self.jid) is self:
            del self.conn.server.tables[self.jid]
        self.release_rejoins()

    def release_rejoins(self):
        """Judges the rejoins that waited for a trick's result again (a stopped table
        refuses them)."""
        self.result_due = False
        waiting, self.waiting_rejoins = self.waiting_rejoins, []
        for conn, el_, query in waiting:
            seat_request(conn, el_, query, NS_REJOIN, waited=True)

    def connection_lost(self):
        """The client's connection closed. A running game keeps the seat when the table
        keeps seats or the drop was planned: the bots play on and the client's time-outs
        play for it. Otherwise the table stops."""
        if self.seated and self.game is not None and (self.cfg["keep_seat"] or self.dropped):
            self.log("away", player=self.me, trick=self.game.tricks + 1)
            return
        self.stop()

    def command(self, cmd):
        """The stdin command `table`: `state_before_throw` (true: at the client's next
        accepted throw, the table's state as it stands is pushed before the throw is
        taken and answered), `states` (payloads that the next table-state pushes carry in
        turn in place of the table's own), `unanswered_checks` (that many active-table
        checks to leave unanswered)."""
        if "state_before_throw" in cmd:
            self.state_before_throw = bool(cmd["state_before_throw"])
        if isinstance(cmd.get("states"), list):
            self.state_payloads = [str(p) for p in cmd["states"]]
        if isinstance(cmd.get("unanswered_checks"), int):
            self.unanswered_checks = max(0, cmd["unanswered_checks"])
        self.log("armed", state_before_throw=self.state_before_throw, states=len(self.state_payloads),
                 unanswered_checks=self.unanswered_checks)

    def push(self, ns, payload):
        if not self.attached():
            self.log("unsent", ns=ns)
            return
        if ns == NS_TABLEINFO and self.state_payloads:
            payload = self.state_payloads.pop(0)
            self.log("state-replaced", left=len(self.state_payloads))
        self.conn.push({"ns": ns, "payload": payload, "from": self.jid})

    def answer(self, el_, query, result=None, error=None):
        script = {"error": error} if error is not None else {"result": result or ""}
        if not self.conn.silent:
            self.log("answered", ns=query.ns, id=el_.attr("id"), type="result" if error is None else "error",
                     error=error)
        self.conn.send(self.conn.scripted_reply(el_, query, script))

    # -- requests ---------------------------------------------------------

    def request(self, el_, query, ns):
        if el_.attr("type") != "set":
            self.answer(el_, query, error="Bad request")
            return
        if ns in (NS_JOIN, NS_CREATE):
            if self.seated:
                self.answer(el_, query, error="Already at a table")
                return
            if ns == NS_JOIN:
                game_type = _text(query, "gametype", ns) or "classic"
                game_mode = _text(query, "gamemode", ns) or "4"
                self.answer(el_, query, el("gamemode", game_mode) + el("gametype", game_type))
                self.sit(game_type, game_mode, private=False)
            else:
                self.answer(el_, query, "")
                self.sit("pro", "4", private=True)
            return
        if not self.seated:
            self.answer(el_, query, error=NOT_AT_TABLE)
            return
        if (el_.attr("to") or "").split("/", 1)[0] != self.jid:
            self.answer(el_, query, error="Not at this table")
            return
        if ns == NS_START:
            if not self.private or self.game is not None or self.games:
                self.answer(el_, query, error="Game already started")
                return
            self.answer(el_, query, "")
            self.seat_bots()
            self.start_game()
        elif ns == NS_THROWN:
            self.thrown(el_, query)
        elif ns == NS_PICKED:
            self.answer(el_, query, error="Pile not pickable")
        elif ns == NS_LEAVE:
            self.answer(el_, query, "")
            self.log("left", player=self.me)
            self.push(NS_LEFT, el("playerid", self.me) + el("response", "You left the table"))
            self.stop()

    def thrown(self, el_, query):
        pile = query.child("pile", NS_THROWN)
        card_el = pile.child("card", NS_THROWN) if pile is not None else None
        try:
            to_pile = int(_text(pile, "topile", NS_THROWN))
            card_id = int(_text(card_el, "cardid", NS_THROWN))
            card = int(_text(card_el, "cardbasevalue", NS_THROWN))
        except (TypeError, ValueError):
            self.answer(el_, query, error="Bad request")
            return
        if self.game is None or self.announced != self.me:
            reason = NOT_YOUR_TURN
        elif to_pile != PLAY_PILE:
            reason = "Invalid pile"
        elif card_id != card + CARD_ID_OFFSET:
            reason = NOT_IN_HAND
        else:
            reason = self.game.refusal(self.me, card)
        if reason:
            self.log("refused", player=self.me, card=card, card_id=card_id, reason=reason)
            self.answer(el_, query, error=reason)
            return
        if self.state_before_throw:
            self.state_before_throw = False
            self.log("state-before-throw", card=card)
            self.push(NS_TABLEINFO, self.table_info())
        self.cancel_turn_timer()
        self.answer(el_, query, el("pile", el("topile", PLAY_PILE), card_xml(card)))
        self.played(self.me, card, "throw")

    # -- the game ---------------------------------------------------------

    def sit(self, game_type, game_mode, private):
        seat = self.cfg["seat"] if self.cfg["seat"] in (1, 2, 3, 4) else 1
        self.seated = True
        self.player = self.conn.jid.split("/", 1)[0]
        self.conn.server.tables[self.jid] = self
        self.private = private
        self.game_type, self.game_mode = game_type, game_mode
        self.players = ["bot%d@%s" % (s, self.conn.cfg.service_host) for s in range(1, SEATS + 1)]
        self.players[seat - 1] = self.me
        self.names = {p: ("Bot %d" % (i + 1)) for i, p in enumerate(self.players)}
        # A player who published a card sits under its nickname.
        self.names[self.me] = vcards.nickname_of(self.conn, self.me) or self.me.split("@", 1)[0]
        self.bots_seated = not private
        self.log("seated", seat=seat, players=self.players, names=self.names, private=private)
        self.push(NS_TABLEINFO, self.table_info())
        if not private:
            self.start_game()

    def seat_info(self, player, hand=False):
        parts = [el("playerid", player), el("index", self.players.index(player) + 1),
                 el("name", self.names[player]), el("money", 1000), el("level", 1),
                 el("cardcount", len(self.game.hands[player]) if self.game else 0)]
        if hand:
            parts.append(el("handcards", *[card_xml(c) for c in self.game.hands[player]],
                            el("type", self.hand_type())))
        return el("player", *parts)

    def table_info(self):
        """The table's state: as the client sits down, before any game; at a rejoin with the
        game running, also the client's hand, the trick so far, the discard pile, who has
        finished, and the turn when it has been announced (with the time it has left)."""
        g = self.game
        running = g is not None and not g.over
        state = "mcg_player_turn" if running else "wait_for_players" if self.private else "starting_game"
        parts = [el("maxplayer", SEATS), el("gametype", self.game_type), el("gamemode", self.game_mode),
                 el("type", "private" if self.private else "public"),
                 el("tablestate", state),
                 el("dealer", 0), el("rows", 15), el("columns", 15),
                 el("timer", el("row", 0), el("col", 0)),
                 el("pot_money", self.cfg["pot"]), el("boot_value", self.cfg["boot"]),
                 el("publicchat", "enable")]
        if self.private:
            parts.append(el("admin", self.me))
        seated = self.players if self.bots_seated else [self.me]
        parts.extend(self.seat_info(p, hand=running and p == self.me) for p in seated)
        trick = [c for _, c in g.trick] if running else []
        discarded = list(g.discarded) if running else []
        # The trick pile lays each card towards its player ("hearts"); the
        # discard pile shows a closed deck once it holds cards ("default").
        parts.append(self.pile_info(PLAY_PILE, "hearts", 8, 7, turnable=False, visible=True, cards=trick))
        parts.append(self.pile_info(DISCARD_PILE, "default", 12, 13, turnable=True, visible=False,
                                    cards=discarded))
        if running:
            parts.append(el("gameinfo", el("msg", "Pot Balance:%s" % self.cfg["pot"]),
                            el("msg", "Boot Value:%s" % self.cfg["boot"]), el("msg", "Deck Count:1"),
                            el("msg", "Tricks Played:%d" % g.tricks)))
            if g.winners:
                parts.append(el("winner", *[el("player", el("playerid", p), el("rank", i + 1))
                                            for i, p in enumerate(g.winners)]))
            if g.trick:
                parts.append(el("roundstartplayer", g.trick[0][0]))
                parts.append(el("playerscardmap", *[el("player", el("playerid", p), card_xml(c))
                                                    for p, c in g.trick]))
            if self.announced is not None:
                length = self.ms("turn_timeout_ms")
                spent = (self.conn.loop().time() - self.turn_started) * 1000.0
                left = max(1, int(length - spent))
                parts += [el("playerturn", self.announced), el("timeout", left), el("maxtimeout", length)]
        return "".join(parts)

    @staticmethod
    def pile_info(pile_id, shape, row, column, turnable, visible, cards=()):
        flag = lambda b: "true" if b else "false"  # noqa: E731
        return el("pile", el("pileid", pile_id), el("pileopen", "true"), el("visibility", flag(visible)),
                  el("pilepickable", "false"), el("pileshape", shape), el("pilemovable", "true"),
                  el("pileturnable", flag(turnable)), el("pilemagnetic", "false"),
                  el("pileaddable", "true"), el("deckofcards", "true"), el("row", row),
                  el("column", column), el("pileofcards", *[card_xml(c) for c in cards]))

    def seat_bots(self):
        self.bots_seated = True
        bots = [p for p in self.players if p != self.me]
        self.push(NS_SEATS, "".join(self.seat_info(p) for p in bots))

    def start_game(self):
        try:
            hands = deal(self.cfg["deal"], self.rng)
        except ValueError as e:
            self.conn.log.write("scenario-error", conn=self.conn.id, text=str(e))
            hands = deal(None, self.rng)
        self.games += 1
        self.game = Game(self.players, hands)
        self.log("deal", game=self.games, hands=self.game.hands, leader=self.game.turn)
        boot, pot = self.cfg["boot"], self.cfg["pot"]
        self.push(NS_STARTGAME, el("boot", boot) + el("pot_money", pot) + el("msg", "Pot Balance:%s" % pot)
                  + el("msg", "Boot Value:%s" % boot) + el("msg", "Deck Count:1"))
        self.push(NS_HAND, el("handcards", *[card_xml(c) for c in self.game.hands[self.me]])
                  + el("type", self.hand_type()))
        self.announce_turn()

    def announce_turn(self):
        g = self.game
        player = g.turn
        self.announced = player
        self.turn_started = self.conn.loop().time()
        self.log("turn", player=player)
        self.push(NS_TURN, el("playerturn", player) + el("timeout", self.ms("turn_timeout_ms")))
        if self.silent_if_planned():
            return
        if player == self.me:
            self.turn_timer = self.schedule("turn_timeout_ms", self.missed)
        else:
            self.schedule("bot_delay_ms", lambda: self.bot_plays(player))

    def cancel_turn_timer(self):
        if self.turn_timer is not None:
            self.turn_timer.cancel()
            self.handles.discard(self.turn_timer)
            self.turn_timer = None

    def bot_plays(self, player):
        card = self.game.bot_card(player)
        self.push(NS_PLAYED, el("pile", el("playerid", player), el("topile", PLAY_PILE), card_xml(card)))
        self.played(player, card, "bot")

    def missed(self):
        self.turn_timer = None
        card = self.game.bot_card(self.me)
        self.push(NS_MISSED, el("playerid", self.me) + el("pile", el("topile", PLAY_PILE), card_xml(card)))
        self.played(self.me, card, "timeout")

    def played(self, player, card, how):
        g = self.game
        self.announced = None
        outcome = g.play(player, card)
        self.log("play", player=player, card=card, how=how)
        self.drop_if_planned(outcome)
        if outcome is None:
            self.schedule("card_pause_ms", self.announce_turn)
        else:
            self.result_due = True
            self.schedule("card_pause_ms", lambda: self.round_result(outcome))

    def round_result(self, outcome):
        g = self.game
        self.log("trick", cards=outcome["cards"], to="hand" if outcome["laad"] else "pile",
                 taker=outcome["taker"], top=outcome["top"], leader=outcome["leader"],
                 winners=[p for _, p in outcome["winners"]])
        players = el("players", *[Raw(el("rank", r) + el("playerid", p)) for r, p in outcome["winners"]])
        parts = [players, el("score", 0)]
        if outcome["taker"]:
            parts.append(el("tohand", outcome["taker"]))
        parts += [el("topile", 0 if outcome["laad"] else DISCARD_PILE), el("frompile", PLAY_PILE),
                  el("cardcount", len(outcome["cards"])),
                  el("pile", *[card_xml(c) for _, c in outcome["cards"]])]
        self.push(NS_ROUND, el("winner", *parts))
        # The state a rejoin pushes is now the one the pushes have told.
        self.release_rejoins()
        if outcome["over"] or g.tricks >= self.cfg["max_tricks"]:
            self.schedule("trick_pause_ms", self.final_result)
        else:
            self.schedule("trick_pause_ms", self.announce_turn)

    def final_result(self):
        g = self.game
        boot = self.cfg["boot"]
        rows = [(i + 1, p, boot) for i, p in enumerate(g.winners)]
        losers = [p for p in g.players if p not in g.winners]
        rows += [(SEATS, p, -boot * len(g.winners)) for p in losers]
        self.log("result", rows=[{"rank": r, "player": p, "won": w} for r, p, w in rows],
                 tricks=g.tricks, complete=g.over, hands=g.hands)
        payload = el("result", *[el("player", el("playerid", p), el("rank", r), el("wonmoney", w))
                                 for r, p, w in rows])
        next_ms = self.cfg.get("next_game_ms")
        if isinstance(next_ms, (int, float)) and next_ms >= 0:
            payload += el("newroundstarttimer", next_ms)
        self.push(NS_RESULT, payload)
        self.game = None
        if not self.attached():
            # Nobody to deal a next game to: the kept seat is given up.
            self.log("seat-freed", player=self.me)
            self.stop()
            return
        if isinstance(next_ms, (int, float)) and next_ms >= 0:
            self.schedule("next_game_ms", self.start_game)

    def silent_if_planned(self):
        """With `silent_after_trick` N: once the first turn after trick N is pushed, the
        server answers and pushes nothing more on the client's connection (which stays
        open), and the table stops."""
        planned = self.cfg.get("silent_after_trick")
        if not isinstance(planned, int) or isinstance(planned, bool) or self.game.tricks != planned:
            return False
        self.log("silent", trick=planned, turn=self.game.turn)
        self.conn.act("silent")
        self.stop()
        return True

    # -- a lost connection and the rejoin -----------------------------------

    def drop_if_planned(self, outcome):
        """With `drop_at_trick` N: right after the first card of trick N the client's
        connection is cut (a TCP close, no stream end); the seat is kept."""
        g = self.game
        planned = self.cfg.get("drop_at_trick")
        if (self.dropped or not isinstance(planned, int) or isinstance(planned, bool) or outcome is not None
                or g.tricks + 1 != planned or len(g.trick) != 1 or not self.attached()):
            return
        self.dropped = True
        self.log("drop", player=self.me, trick=planned, card=g.trick[0][1])
        self.conn.act("close")

    def rejoin(self, conn, el_, query):
        """Binds the kept seat to `conn` (the seated player's new connection), answers the
        rejoin and pushes the table's state. Between a trick's last card and its pushed
        result the game already holds the next trick's state, which no push has told: the
        rejoin waits for that push."""
        if self.result_due:
            self.waiting_rejoins.append((conn, el_, query))
            return
        old = self.conn
        if old is not conn and old.table is self:
            old.table = None
        if conn.table is not None and conn.table is not self:
            conn.table.stop()
        self.conn = conn
        conn.table = self
        self.log("rejoined", player=self.me, trick=self.game.tricks + 1 if self.game else None,
                 from_conn=old.id)
        self.answer(el_, query, el("choice", REJOIN_CHOICE))
        self.push(NS_TABLEINFO, self.table_info())


def kept_seat(conn):
    """The table where the player of `conn` sits, or None."""
    me = conn.jid.split("/", 1)[0]
    return next((t for t in conn.server.tables.values() if t.seated and t.player == me), None)


def seat_request(conn, el_, query, ns, waited=False):
    """The active-table check and the rejoin, answered from every table of the server:
    the seat may have been taken on an earlier connection of the same player (the same
    login, so the same bare JID). With `rejoin_delay_ms` the rejoin is judged and
    answered that much later (the game goes on meanwhile)."""
    wait = conn.table.ms("rejoin_delay_ms") if conn.table is not None else 0
    if ns == NS_REJOIN and wait > 0 and not waited:
        conn.later(wait, lambda: seat_request(conn, el_, query, ns, waited=True))
        return
    me = conn.jid.split("/", 1)[0]
    tables = conn.server.tables
    if ns == NS_ACTIVE:
        if conn.table is not None and conn.table.unanswered_checks > 0:
            conn.table.unanswered_checks -= 1
            conn.log.write("table", conn=conn.id, what="active-check-unanswered", player=me)
            return
        found = kept_seat(conn)
        conn.log.write("table", conn=conn.id, what="active-check", player=me,
                       table=found.jid if found else None)
        conn.send(conn.scripted_reply(el_, query, {"result": el("table", found.jid) if found else ""}))
        return
    target = (el_.attr("to") or "").split("/", 1)[0]
    found = tables.get(target)
    choice = _text(query, "choice", NS_REJOIN)
    if found is None or not found.seated:
        reason = NO_ACTIVE_TABLE
    elif found.player != me:
        # The request names a table: only the player seated there may take the seat.
        reason = NOT_SEATED_HERE
    elif choice != REJOIN_CHOICE:
        reason = "Bad request"
    else:
        found.rejoin(conn, el_, query)
        return
    conn.log.write("table", conn=conn.id, what="rejoin-refused", player=me, table=target, reason=reason)
    conn.send(conn.scripted_reply(el_, query, {"error": reason}))


def _text(parent, name, ns):
    """The text of a child, or None."""
    if parent is None:
        return None
    child = parent.child(name, ns)
    return child.text.strip() if child is not None else None
