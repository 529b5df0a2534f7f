// Parsing and tree building of a game session's traffic, against raw Expat
// with empty handlers over the same bytes in the same socket-sized chunks,
// in the mode the stanza parser runs it: without Expat's namespace
// processing (the parser resolves names itself). Prints both rates and the
// ratio of their times (aim: at most 1.25), and Expat in namespace mode
// beside them. For instruction counts, which a loaded machine does not
// move: valgrind --tool=callgrind with --iterations=N and a filter.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameLib/xmpp/QName.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "GameLib/xmpp/XmppStanzaParser.h"
#include "bench/support/BenchRatio.h"

namespace {

constexpr size_t kChunkBytes = 4096;

// The game declares its message names at start-up, so the parser finds them
// interned; mirror that for the namespaces used below.
const char* const kGameNamespaces[] = {"mcg:iq:cardthrown", "mcg:iq:pileinfo", "mcg:iq:playerturn",
                                       "mcg:iq:tableinfo"};
const char* const kGameLocalNames[] = {"query", "card", "pile", "tableid", "player", "seat",
                                       "time", "msg", "cardval", "id", "x", "y", "name", "money"};
struct GameNames {
  GameNames() {
    for (const char* ns : kGameNamespaces) {
      for (const char* local : kGameLocalNames) names.emplace_back(true, ns, local);
    }
    for (const char* attr : {"no", "id", "count", "type"}) names.emplace_back(true, "", attr);
    // The engine's own names (stanzas, to, from...) come with its library;
    // naming one here links them in.
    names.emplace_back(true, buzz::Constants::ns_client(), "iq");
  }
  std::vector<buzz::QName> names;
};
const GameNames gGameNames;

std::string GameStream(int rounds) {
  std::string s =
      "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
      "xmlns:stream='http://etherx.jabber.org/streams' from='game.example' id='s1' version='1.0'>";
  for (int i = 0; i < rounds; ++i) {
    std::string n = std::to_string(i);
    s += "<iq type='set' id='c" + n + "' to='game.example'><query xmlns='mcg:iq:cardthrown'>"
         "<tableid>4711</tableid><card id='" + n + "'>" + std::to_string(i % 52 + 1) +
         "</card><pile>2</pile></query></iq>";
    s += "<iq type='result' id='c" + n + "' from='game.example'><query xmlns='mcg:iq:cardthrown'/></iq>";
    s += "<iq type='set' id='p" + n + "' from='game.example'><query xmlns='mcg:iq:pileinfo'>"
         "<pile id='1' x='0' y='1' count='3'><card>12</card><card>25</card><card>38</card></pile>"
         "<pile id='2' x='1' y='1' count='1'><card>51</card></pile></query></iq>";
    s += "<iq type='set' id='t" + n + "' from='game.example'><query xmlns='mcg:iq:playerturn'>"
         "<player>user" + std::to_string(i % 4) + "@game.example</player><time>15</time>"
         "<msg><cardval>7</cardval></msg></query></iq> ";
    if (i % 10 == 0) {
      s += "<iq type='set' id='i" + n + "' from='game.example'><query xmlns='mcg:iq:tableinfo'>";
      for (int seat = 0; seat < 4; ++seat) {
        s += "<seat no='" + std::to_string(seat) + "'><id>user" + std::to_string(seat) +
             "</id><name>Player &amp; Co " + std::to_string(seat) + "</name><money>125000</money></seat>";
      }
      s += "</query></iq>";
    }
  }
  return s;
}

const std::string& Stream() {
  static const std::string stream = GameStream(200);
  return stream;
}
// Built before any benchmark runs, so none of them pays for it.
const std::string& gStreamBuilt = Stream();

class CountingHandler : public buzz::XmppStanzaParseHandler {
 public:
  void StartStream(const buzz::XmlElement*) override {}
  void Stanza(const buzz::XmlElement* stanza) override {
    ++stanzas;
    benchmark::DoNotOptimize(stanza->FirstElement());
  }
  void EndStream() override {}
  void XmlError() override { failed = true; }
  long stanzas = 0;
  bool failed = false;
};

void BM_StanzaParser(benchmark::State& state) {
  const std::string& stream = Stream();
  for (auto _ : state) {
    CountingHandler handler;
    buzz::XmppStanzaParser parser(&handler);
    for (size_t at = 0; at < stream.size(); at += kChunkBytes) {
      size_t n = stream.size() - at < kChunkBytes ? stream.size() - at : kChunkBytes;
      parser.Parse(stream.data() + at, n, false);
    }
    if (handler.failed || handler.stanzas == 0) state.SkipWithError("stream did not parse");
    benchmark::DoNotOptimize(handler.stanzas);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

void EmptyStart(void*, const char*, const char**) {}
void EmptyEnd(void*, const char*) {}
void EmptyText(void*, const char*, int) {}

void RawExpat(benchmark::State& state, bool namespaces) {
  const std::string& stream = Stream();
  for (auto _ : state) {
    XML_Parser parser = namespaces ? XML_ParserCreateNS(nullptr, '|') : XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, EmptyStart, EmptyEnd);
    XML_SetCharacterDataHandler(parser, EmptyText);
    for (size_t at = 0; at < stream.size(); at += kChunkBytes) {
      size_t n = stream.size() - at < kChunkBytes ? stream.size() - at : kChunkBytes;
      if (XML_Parse(parser, stream.data() + at, static_cast<int>(n), 0) != XML_STATUS_OK) {
        state.SkipWithError("raw expat failed");
      }
    }
    XML_ParserFree(parser);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

void BM_RawExpat(benchmark::State& state) { RawExpat(state, true); }

void BM_RawExpatNoNamespaces(benchmark::State& state) { RawExpat(state, false); }

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunAndReport(
      argc, argv, benchsupport::Clock::kCpu,
      {{"BM_StanzaParser", BM_StanzaParser},
       {"BM_RawExpat", BM_RawExpat},
       {"BM_RawExpatNoNamespaces", BM_RawExpatNoNamespaces}},
      [](const benchsupport::Times& times) {
        auto ours = times.find("BM_StanzaParser"), plain = times.find("BM_RawExpatNoNamespaces"),
             namespaced = times.find("BM_RawExpat");
        if (ours == times.end() || plain == times.end()) return;
        const double mb = static_cast<double>(Stream().size()) / (1024.0 * 1024.0);
        std::printf("stream of %zu bytes\n", Stream().size());
        std::printf("stanza parser: %.1f MiB/s, raw expat as the parser runs it (no namespace processing): "
                    "%.1f MiB/s, time ratio %.2f (aim: at most 1.25)\n",
                    mb / (ours->second * 1e-9), mb / (plain->second * 1e-9), ours->second / plain->second);
        if (namespaced != times.end())
          std::printf("raw expat in namespace mode: %.1f MiB/s, the parser's time ratio to it %.2f\n",
                      mb / (namespaced->second * 1e-9), ours->second / namespaced->second);
      });
}
