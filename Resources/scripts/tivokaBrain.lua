-- The offline bots' brain: an always-legal player that plays as a careful
-- person would with what a player can know (its own hand, the cards on the
-- table, the discard pile and the suits on which laad was given).
--   Lead: never the cards just taken into the hand by a laad while there is
--   another choice; a suit the others can still follow (not one a laad was
--   given on, and the most of its cards still out), its lowest card.
--   Follow: the highest card below the one that holds the trick (shed
--   safely), else the lowest (whoever holds the highest card takes a laad).
--   Cannot follow: give laad with the highest card. Aces rank high.

-- The engine re-sends every hand and the cards on the table before each
-- choice; they are kept as received and read only for the seat that plays.
local received = {}    -- seat number -> table of card texts, as received
local hands = {}       -- seat number -> its cards, read from `received` when needed
local onTable = nil    -- the cards of the current trick, as received
local discarded = nil
local wasLaad = false
local logPath = nil
local laadSuits = {}   -- suit -> true: a laad was given on it since the last discard
local lastHand = {}    -- seat number -> set of its cards after its last choice

local function suitOf(card) return math.floor((card - 1) / 13) + 1 end
local function rankOf(card)
  local value = (card - 1) % 13 + 1
  if value == 1 then return 14 end
  return value
end

-- Base values by their decimal text (the form the engine sends them in).
local CARD = {}
for i = 1, 52 do CARD[tostring(i)] = i end

-- Every card of a table sent by the engine (lists arrive as key..counter entries).
local function cardsIn(t)
  local cards, n = {}, 0
  if type(t) ~= "table" then return cards end
  for _, v in pairs(t) do
    local card = CARD[v] or tonumber(v)
    if card and card >= 1 and card <= 52 then
      n = n + 1
      cards[n] = card
    end
  end
  -- (order does not matter to pick())
  return cards
end

local function better(a, b, wantHigh)
  if rankOf(a) ~= rankOf(b) then
    if wantHigh then return rankOf(a) > rankOf(b) end
    return rankOf(a) < rankOf(b)
  end
  return a < b
end

local function pick(cards, wantHigh, suit)
  local chosen = nil
  for _, card in ipairs(cards) do
    if (suit == nil or suitOf(card) == suit) and (chosen == nil or better(card, chosen, wantHigh)) then
      chosen = card
    end
  end
  return chosen
end

function card_shuffling()
  local deck = {}
  for i = 1, 52 do deck[i] = i end
  for i = 52, 2, -1 do
    local j = math.random(i)
    deck[i], deck[j] = deck[j], deck[i]
  end
  local dealt = {}
  for i = 1, 52 do dealt[i - 1] = deck[i] end  -- keys "0" to "51"
  return dealt
end

function initLogFile(path) logPath = path end

function reset_members()
  received, hands, onTable, discarded, wasLaad = {}, {}, nil, nil, false
  laadSuits, lastHand = {}, {}
end

function set_current_hand_cards_of_every_player(handTable, seat)
  seat = tonumber(seat) or -1
  received[seat], hands[seat] = handTable, nil
end

function init_player_probability() end
function set_cards_of_throwable_pile(cards) onTable = cards end
function clear_cards_of_throwable_pile() onTable = nil end
function update_probability_table(unused, localCard) end
function was_case_of_laad(flag) wasLaad = flag and true or false end
function set_cards_of_discarded_pile(cards) discarded = cards end
function set_suits_on_which_laad_was_given(suit)
  suit = tonumber(suit)
  if suit then laadSuits[suit] = true end
  return 0
end
function clear_suits_on_which_laad_was_given()
  laadSuits = {}
  return 0
end
function suit_from_which_laad_was_given(suit) return 0 end
function player_who_was_given_laad(playerId, seat) return "" end
function average_number_of_rounds_in_a_session(rounds) return 0 end
function set_number_of_rounds_in_current_session(rounds) return 0 end
function initialize() end

-- How many cards of each suit are neither in `hand`, nor discarded, nor on the table.
local function outstanding(hand, trick)
  local out = {13, 13, 13, 13}
  local function drop(cards)
    for _, c in ipairs(cards) do out[suitOf(c)] = out[suitOf(c)] - 1 end
  end
  drop(hand)
  drop(trick)
  drop(cardsIn(discarded))
  return out
end

local function lead(hand, fresh)
  local choices = {}
  for _, c in ipairs(hand) do
    if not fresh[c] then choices[#choices + 1] = c end
  end
  if #choices == 0 then choices = hand end
  local out = outstanding(hand, {})
  local best, bestScore = nil, nil
  for _, c in ipairs(choices) do
    local suit = suitOf(c)
    -- Others void in a suit hand the lead straight back with a laad.
    local score = out[suit] * 100 - rankOf(c)
    if laadSuits[suit] then score = score - 10000 end
    if out[suit] == 0 then score = score - 20000 end
    if bestScore == nil or score > bestScore or (score == bestScore and c < best) then
      best, bestScore = c, score
    end
  end
  return best
end

local function follow(hand, trick)
  local led = suitOf(trick[1])
  local top = nil
  for _, c in ipairs(trick) do
    if suitOf(c) == led and (top == nil or rankOf(c) > rankOf(top)) then top = c end
  end
  local same = {}
  for _, c in ipairs(hand) do
    if suitOf(c) == led then same[#same + 1] = c end
  end
  if #same == 0 then return pick(hand, true, nil) end  -- laad high
  local under = {}
  for _, c in ipairs(same) do
    if rankOf(c) < rankOf(top) then under[#under + 1] = c end
  end
  if #under > 0 then return pick(under, true, nil) end
  return pick(same, false, nil)
end

function remove_card_from_player_hand(playerId, position)
  local seat = tonumber(position) or -1
  local hand = hands[seat]
  if not hand then
    hand = cardsIn(received[seat])
    hands[seat] = hand
  end
  if #hand == 0 then return 0 end
  -- What came into the hand since this seat's last choice came with a laad.
  local fresh = {}
  if lastHand[seat] then
    for _, c in ipairs(hand) do
      if not lastHand[seat][c] then fresh[c] = true end
    end
  end
  local trick = cardsIn(onTable)
  local card
  if #trick == 0 then
    card = lead(hand, fresh)
  else
    card = follow(hand, trick)
  end
  for i, c in ipairs(hand) do
    if c == card then table.remove(hand, i) break end
  end
  local kept = {}
  for _, c in ipairs(hand) do kept[c] = true end
  lastHand[seat] = kept
  return card
end
