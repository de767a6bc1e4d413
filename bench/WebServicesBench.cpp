// The symbol-search reader on a reply of 50,000 records (about a million
// value elements: 19 a stock, 21 an option, one option in ten) beside a
// reference walk over the same text with the same scanner that only looks
// each element name up in a hash map. The goal: the reader within twice the
// reference.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "core/ComUtils.h"
#include "online/SymbolSearchThread.h"
#include "platform/xml/XmlParser.h"

using namespace mivo;

namespace {

constexpr int kRecords = 50'000;

const std::string& Reply() {
  static const std::string reply = [] {
    std::string x = "<?xml version=\"1.0\" standalone=\"yes\"?><symbolsearch>";
    x.reserve(kRecords * 420);
    for (int i = 0; i < kRecords; ++i) {
      const std::string n = std::to_string(i);
      const bool option = i % 10 == 9;
      x += "<r><s>S" + n + "</s><e>ASX</e><u>1</u><inst>" + (option ? "Option" : "Stock") +
           "</inst><de>Security number " + n + "</de><cl>Materials</cl><sc>Mining</sc><sd>S" + n + "</sd><ad>Sec " + n +
           "</ad><f>12</f><g>" + (option ? "90" : "2") + "</g><m>100</m><j>20000103</j><k>0</k><t>" +
           (option ? "45.5" : "0") + "</t><dd>0</dd><uc>R</uc><et>A</et><n>2024062" + std::to_string(i % 10) + "</n>";
      if (option) x += "<y>S" + std::to_string(i - 1) + ";ASX;1;Stock</y><sdt>20240620</sdt>";
      x += "</r>";
    }
    x += "</symbolsearch>";
    return x;
  }();
  return reply;
}

void PrivateSettings() {
  static const bool done = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "mivo-webservices-bench-XXXXXX").string();
    setenv("XDG_CONFIG_HOME", mkdtemp(pattern.data()), 1);
    return true;
  }();
  (void)done;
}

void BM_SymbolSearchReader(benchmark::State& state) {
  PrivateSettings();
  const std::string& reply = Reply();
  for (auto _ : state) {
    TFutureListEx futures;
    TSymbolListEx securities, providers;
    TMivoSymbolSearchThread t;
    t.FuturesList = &futures;
    t.SecurityList = &securities;
    t.ProviderList = &providers;
    t.ProcessReply(reply);
    if (t.Failed || securities.Count() != kRecords) state.SkipWithError("the reply was not read");
    benchmark::DoNotOptimize(securities.Count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(reply.size()));
}
BENCHMARK(BM_SymbolSearchReader)->Unit(benchmark::kMillisecond);

void BM_ReferenceWalk(benchmark::State& state) {
  const std::string& reply = Reply();
  std::unordered_map<std::string, int> names;
  std::vector<std::string> tags;
  TComUtils::FillTagList(tags);
  for (int i = static_cast<int>(tags.size()) - 1; i >= 0; --i) names[tags[static_cast<std::size_t>(i)]] = i;
  for (auto _ : state) {
    platform::TXmlParser parser;
    parser.LoadFromString(reply);
    std::int64_t sum = 0;
    while (parser.Scan()) {
      if (parser.CurPartType() != platform::ptStartTag) continue;
      const auto it = names.find(parser.CurName());
      if (it != names.end()) sum += it->second;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(reply.size()));
}
BENCHMARK(BM_ReferenceWalk)->Unit(benchmark::kMillisecond);

}  // namespace
