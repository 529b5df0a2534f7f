-- The offline bots' brain: a simple, always-legal player.
-- Follow the led suit with the lowest card, lead the lowest card, and when the
-- led suit cannot be followed, give laad with the highest card. Aces rank high.

-- The engine re-sends every hand and the cards on the table before each
-- choice; they are kept as received and read only for the seat that plays.
local received = {}    -- seat number -> table of card texts, as received
local hands = {}       -- seat number -> its cards, read from `received` when needed
local onTable = nil    -- the cards of the current trick, as received
local discarded = nil
local wasLaad = false
local logPath = nil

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
function set_suits_on_which_laad_was_given(suit) return 0 end
function clear_suits_on_which_laad_was_given() return 0 end
function suit_from_which_laad_was_given(suit) return 0 end
function player_who_was_given_laad(playerId, seat) return "" end
function average_number_of_rounds_in_a_session(rounds) return 0 end
function set_number_of_rounds_in_current_session(rounds) return 0 end
function initialize() end

function remove_card_from_player_hand(playerId, position)
  local seat = tonumber(position) or -1
  local hand = hands[seat]
  if not hand then
    hand = cardsIn(received[seat])
    hands[seat] = hand
  end
  if #hand == 0 then return 0 end
  local trick = cardsIn(onTable)
  local card
  if #trick == 0 then
    card = pick(hand, false, nil)                      -- lead the lowest card
  else
    local led = suitOf(trick[1])                       -- a trick on the table holds one suit
    card = pick(hand, false, led) or pick(hand, true, nil)  -- follow low, else laad high
  end
  for i, c in ipairs(hand) do
    if c == card then table.remove(hand, i) break end
  end
  return card
end
