// Saving and loading a document of about 10 MB with many objects and
// properties, in memory and through files.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/ObjectFilers.h"

namespace {

using namespace mivo;

// About 10 MB: objects of a dozen mixed properties, each with a child.
const TObjectFiler& Document() {
  static TObjectFiler* doc = [] {
    auto* f = new TObjectFiler;
    f->SetFileType("BenchDocument");
    f->SetVersion(1.0);
    TFilerFont font;
    font.Name = "Arial";
    font.Style.Include(fsBold);
    const std::string blob(64, 'b');
    for (int i = 0; f->Objects().Count() < 1 || i % 1000 != 0 || f->SaveToBytes().size() < 10'000'000; ++i) {
      auto o = std::make_unique<TObjectFilerObject>("Object" + std::to_string(i));
      o->WriteString("Symbol", "SYM" + std::to_string(i));
      o->WriteString("Exchange", "ASX");
      o->WriteInteger("Occurrence", i % 7 + 1);
      o->WriteInteger("Volume", i * 997);
      o->WriteFloat("Close", 12.5 + i * 0.01);
      o->WriteFloat("DateCreated", 45000.0 + i);
      o->WriteBoolean("Visible", i % 2 == 0);
      o->WriteInt64("Big", (1LL << 40) + i);
      o->WriteString("Description", "A security description of moderate length, number " + std::to_string(i));
      o->WriteFont("Font", font);
      TMemoryStream raw(blob);
      o->WriteStream("Raw", &raw);
      TObjectFilerObject* child = o->GetObject("Series");
      child->WriteString("SeriesName", "Candle");
      child->WriteInteger("Color", 0x00FF00);
      child->WriteFloat("Weight", 1.5);
      f->Objects().Add(std::move(o));
    }
    return f;
  }();
  return *doc;
}

void BM_SaveToMemory(benchmark::State& state) {
  const TObjectFiler& doc = Document();
  std::size_t bytes = 0;
  for (auto _ : state) {
    TMemoryStream stream;
    doc.SaveToStream(stream);
    bytes = stream.Bytes().size();
    benchmark::DoNotOptimize(stream.Bytes().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_LoadFromMemory(benchmark::State& state) {
  TMemoryStream stream(Document().SaveToBytes());
  for (auto _ : state) {
    // A loaded tree is freed sooner or later: that is part of the load's cost.
    auto f = std::make_unique<TObjectFiler>();
    f->LoadFromStream(stream);
    benchmark::DoNotOptimize(f->Objects().Count());
    f.reset();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.Bytes().size()));
}

// A file of this run's own, so benches running side by side never share one.
std::string BenchFile() {
  return (std::filesystem::temp_directory_path() / ("mivo-bench-objectfiler-" + std::to_string(::getpid()) + ".dat"))
      .string();
}

void BM_SaveToFile(benchmark::State& state) {
  const TObjectFiler& doc = Document();
  const std::string file = BenchFile();
  for (auto _ : state) doc.SaveToFile(file);
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(file)));
  std::remove(file.c_str());
}

void BM_LoadFromFile(benchmark::State& state) {
  const std::string file = BenchFile();
  Document().SaveToFile(file);
  for (auto _ : state) {
    auto f = std::make_unique<TObjectFiler>();
    f->LoadFromFile(file);
    benchmark::DoNotOptimize(f->Objects().Count());
    f.reset();
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(file)));
  std::remove(file.c_str());
}

BENCHMARK(BM_SaveToMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond);

}  // namespace
