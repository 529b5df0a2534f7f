// Parsing and tree building of a game session's traffic, against raw Expat
// with empty handlers over the same bytes in the same socket-sized chunks.
// Prints both rates and the ratio of their times (the aim is below 2).
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "GameLib/xmpp/QName.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppStanzaParser.h"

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
BENCHMARK(BM_StanzaParser);

void EmptyStart(void*, const char*, const char**) {}
void EmptyEnd(void*, const char*) {}
void EmptyText(void*, const char*, int) {}

void BM_RawExpat(benchmark::State& state) {
  const std::string& stream = Stream();
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreate(nullptr);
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
BENCHMARK(BM_RawExpat);

// Keeps each benchmark's CPU time per iteration for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
        times[run.run_name.function_name] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ours = reporter.times.find("BM_StanzaParser");
  auto raw = reporter.times.find("BM_RawExpat");
  if (ours != reporter.times.end() && raw != reporter.times.end() && raw->second > 0) {
    double mb = static_cast<double>(Stream().size()) / (1024.0 * 1024.0);
    std::printf("stream of %zu bytes\n", Stream().size());
    std::printf("stanza parser: %.1f MiB/s, raw expat: %.1f MiB/s, time ratio %.2f (aim: below 2)\n",
                mb / (ours->second * 1e-9), mb / (raw->second * 1e-9), ours->second / raw->second);
  }
  benchmark::Shutdown();
  return 0;
}
