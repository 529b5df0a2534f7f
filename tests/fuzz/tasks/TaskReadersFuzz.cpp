// Feeds whatever stanzas the bytes hold, in the client stream, to every reader
// of the game protocol and to the chips catalogue and receipt readers: none
// may crash, leak or trip the sanitizers, whatever the server sends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameLib/tasks/CheatMessages.h"
#include "GameLib/tasks/FinalResultMessages.h"
#include "GameLib/tasks/HandMessages.h"
#include "GameLib/tasks/LeaveMessages.h"
#include "GameLib/tasks/PileMessages.h"
#include "GameLib/tasks/RoundResultMessages.h"
#include "GameLib/tasks/StandUpMessages.h"
#include "GameLib/tasks/TableInfoMessages.h"
#include "GameLib/tasks/TableKillMessages.h"
#include "GameLib/tasks/TableUpdateMessages.h"
#include "GameLib/tasks/TurnMessages.h"
#include "GameLib/tasks/lobby/PurchaseMessages.h"
#include "GameLib/xmpp/XmppStanzaParser.h"
#include "platform/SystemLog.h"

namespace {

// Hands one stanza to each reader whatever its kind, so a reader also meets stanzas meant for
// another. The answers are dropped: only a crash or a sanitizer report counts here.
void readEverything(const buzz::XmlElement* iq) {
  // A fixed clock and player id, so that the same bytes take the same path each time they are
  // replayed.
  const protocol::ReadContext context{"me@guest.tivoka.test", 1800000000.0};
  protocol::readPileInfo(iq);
  protocol::readPileModelUpdate(iq);
  protocol::readTurnMissed(iq);
  protocol::readCardThrownAnswer(iq);
  protocol::readCardPickAnswer(iq);
  protocol::readSeatUpdate(iq);
  protocol::readMoneyUpdate(iq, context.nowSeconds);
  protocol::readTestingCards(iq);
  protocol::readHandCards(iq);
  protocol::readGameStart(iq);
  protocol::readRoundResult(iq);
  protocol::readCheatClaimAnswer(iq);
  protocol::readCheatBroadcast(iq);
  protocol::readPlayerTurn(iq, context.nowSeconds);
  protocol::readFinalResult(iq, context.nowSeconds);
  // Readers that take a flag are called with both values, to cover either branch on the same
  // stanza.
  protocol::readLeaveAnswer(true, iq);
  protocol::readLeaveAnswer(false, iq);
  protocol::readPlayerLeft(iq, context.myBareJid);
  protocol::readStandUpAnswer(iq);
  protocol::readTableKill(iq);
  protocol::readBotDebug(iq);
  protocol::readTableInfo(iq, context);
  protocol::readCatalogue(true, iq);
  protocol::readCatalogue(false, iq);
  protocol::readPaymentReceipt(true, iq, "{}", "sig");
  protocol::readPaymentReceipt(false, iq, "{}", "sig");
}

class Handler : public buzz::XmppStanzaParseHandler {
 public:
  void StartStream(const buzz::XmlElement*) override {}
  void Stanza(const buzz::XmlElement* stanza) override { readEverything(stanza); }
  void EndStream() override {}
  void XmlError() override {}
};

// The stream element is left open, so the fuzzed bytes parse as its children, and an unprefixed
// stanza inherits the jabber:client namespace.
const char kStreamHeader[] =
    "<stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'>";

}  // namespace

// Trace lines would drown the fuzzer's own output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plat::SystemLog::setEchoToStderr(false);
  return 0;
}

// Handler and parser are built anew for each input, so no parse state carries over to the next
// one. The handler is declared first because the parser keeps a pointer to it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Handler handler;
  buzz::XmppStanzaParser parser(&handler);
  // The minus one leaves out the literal's closing NUL, which is not XML.
  if (!parser.Parse(kStreamHeader, sizeof kStreamHeader - 1, false)) return 0;
  // The result is ignored, as malformed input is an ordinary case here.
  parser.Parse(reinterpret_cast<const char*>(data), size, false);
  return 0;
}
