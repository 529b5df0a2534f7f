-- The offline bots' brain: a simple, always-legal player.
-- Follow the led suit with the lowest card, lead the lowest card, and when the
-- led suit cannot be followed, give laad with the highest card. Aces rank high.

local hands = {}       -- seat number -> list of base values
local onTable = {}     -- base values in the current trick
local discarded = {}
local wasLaad = false
local logPath = nil

local function suitOf(card) return math.floor((card - 1) / 13) + 1 end
local function rankOf(card)
  local value = (card - 1) % 13 + 1
  if value == 1 then return 14 end
  return value
end

-- Every value of a table sent by the engine (lists arrive as key..counter entries).
local function cardsIn(t)
  local cards = {}
  if type(t) ~= "table" then return cards end
  for _, v in pairs(t) do
    local card = tonumber(v)
    if card and card >= 1 and card <= 52 then cards[#cards + 1] = card end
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
  hands, onTable, discarded, wasLaad = {}, {}, {}, false
end

function set_current_hand_cards_of_every_player(handTable, seat)
  hands[tonumber(seat) or -1] = cardsIn(handTable)
end

function init_player_probability() end
function set_cards_of_throwable_pile(cards) onTable = cardsIn(cards) end
function clear_cards_of_throwable_pile() onTable = {} end
function update_probability_table(unused, localCard) end
function was_case_of_laad(flag) wasLaad = flag and true or false end
function set_cards_of_discarded_pile(cards) discarded = cardsIn(cards) end
function set_suits_on_which_laad_was_given(suit) return 0 end
function clear_suits_on_which_laad_was_given() return 0 end
function suit_from_which_laad_was_given(suit) return 0 end
function player_who_was_given_laad(playerId, seat) return "" end
function average_number_of_rounds_in_a_session(rounds) return 0 end
function set_number_of_rounds_in_current_session(rounds) return 0 end
function initialize() end

function remove_card_from_player_hand(playerId, position)
  local seat = tonumber(position) or -1
  local hand = hands[seat] or {}
  if #hand == 0 then return 0 end
  local card
  if #onTable == 0 then
    card = pick(hand, false, nil)                      -- lead the lowest card
  else
    local led = suitOf(onTable[1])                     -- a trick on the table holds one suit
    card = pick(hand, false, led) or pick(hand, true, nil)  -- follow low, else laad high
  end
  for i, c in ipairs(hand) do
    if c == card then table.remove(hand, i) break end
  end
  return card
end
