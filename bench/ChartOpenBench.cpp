// Opening a chart of 10,000 daily bars with a simple average, an RSI and a
// MACD, through the chart frame from the security's price file to the first
// paint (into a backing store kept from open to open, as the main window's
// is), beside a plain reference for the same picture: one read() of the
// price file, the records picked out of it, plain loops for the studies and
// a bare QPainter drawing the candles and the study lines into the same
// 1600 x 900 area. The two sides take turns in each round; the summary gives
// the ratio of the rounds with the load.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "bench/ChartBenchMain.h"
#include "bench/ChartBenchRounds.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/forms/ChartCanvasQt.h"
#include "chart/forms/ChartControl.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "indicators/IndicatorRegistration.h"
#include "indicators/MIVOIndicator.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"
#include "tests/shell/PriceDataFixture.h"
#include "database/DatabaseInstallation.h"

using namespace mivo;
namespace fs = std::filesystem;

namespace {

constexpr int kBars = 10000;
constexpr int kWidth = 1600, kHeight = 900;

// The program's data folders with one security of kBars daily bars.
class TChartData : public test::PriceDataFixture {
public:
  TChartData() {
    SetUpTestSuite();
    SetUp();
    // The stores and the quotes' services as the program installs them.
    InstallDatabases();
    InstallSecurityServices();
    InstallChartTextMeasure();
    RegisterChartSeries();
    RegisterIndicators();
    KelvarnSettings()->WriteBool("RemoteData", "UpdateOnOpen", false);
    std::map<int, double> closes;
    double close = 30;
    std::uint32_t seed = 7;
    for (int d = 36000; static_cast<int>(closes.size()) < kBars; ++d) {
      seed = seed * 1103515245u + 12345u;
      close = std::max(2.0, close + (static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0 - 0.5));
      closes[d] = std::round(close * 1000) / 1000;
    }
    WriteSecurity(Location("Default"), "BHP", closes);
    // Listed, with its description, in the default database's symbols.
    TPriceDatabases::DefaultDatabase(false);
    AddSymbolRow("BHP", "ASX", "BHP Group");
    for (const auto& [day, c] : closes) {
      Days.push_back(day);
      Closes.push_back(c);
    }
    for (const auto& e : fs::recursive_directory_iterator(dir.Path() / "Default"))
      if (e.path().filename() == "mexdat.dat") PriceFile = e.path();
  }
  ~TChartData() override {
    TearDown();
    TearDownTestSuite();
  }
  void TestBody() override {}
  TSymbolRec Symbol() const { return Rec("BHP"); }

  std::vector<int> Days;
  std::vector<double> Closes;
  fs::path PriceFile;
};

// ---------------------------------------------------------------- ours

struct TOurs {
  std::unique_ptr<TFrameMivoChart> Frame;
  int Panes = 0;
};

// Seconds spent in each step of the opening, summed over the timed rounds:
// where the time goes, reported beside the ratio.
constexpr int kSteps = 8;
const char* const kStepNames[kSteps] = {"new_ms", "show_ms", "load_ms", "sma_ms", "rsi_ms", "macd_ms", "draw_ms", "paint_ms"};
double StepSeconds[kSteps];

TOurs OpenOurs(TChartData& data) {
  TOurs o;
  auto t0 = std::chrono::steady_clock::now();
  auto lap = [&](int step) {
    const auto t = std::chrono::steady_clock::now();
    StepSeconds[step] += std::chrono::duration<double>(t - t0).count();
    t0 = t;
  };
  o.Frame = std::make_unique<TFrameMivoChart>();
  o.Frame->ApplyDefaultStudies = false;
  o.Frame->resize(kWidth, kHeight);
  lap(0);
  o.Frame->show();
  lap(1);
  {
    TChartUpdate opening(o.Frame->Chart());
    o.Frame->LoadSymbol(data.Symbol());
    lap(2);
    o.Frame->SetStudyShown(kStudyOverlay, "Mov Avg - Simple", true);
    lap(3);
    o.Frame->SetStudyShown(kStudyWindow, "Relative Strength Index", true);
    lap(4);
    o.Frame->SetStudyShown(kStudyWindow, "MACD", true);
    lap(5);
  }
  lap(6);
  // The first paint goes where the screen's does: into the window's backing
  // store, which the program's main window keeps from paint to paint.
  static QImage screen(kWidth, kHeight, QImage::Format_RGB32);
  o.Frame->ChartControl()->render(&screen);
  lap(7);
  benchmark::DoNotOptimize(screen.constBits());
  o.Panes = o.Frame->Chart().GetChartWindows().Count();
  return o;
}

// ---------------------------------------------------------------- plain

// Where the date and the four prices sit in a record of the price file, as
// found from the first bars written (and their width: 4 or 8 bytes).
struct TLayout {
  std::size_t First = 0, Stride = 0, Date = 0;
  std::size_t Price[4] = {};
  bool Doubles = true;
};

bool Holds(const char* p, double v, bool doubles) {
  if (doubles) {
    double d;
    std::memcpy(&d, p, 8);
    return d == v;
  }
  float f;
  std::memcpy(&f, p, 4);
  return f == static_cast<float>(v);
}

TLayout FindLayout(const std::vector<char>& bytes, const TChartData& data) {
  TLayout l;
  auto find = [&](double v, std::size_t from) -> std::size_t {
    for (std::size_t i = from; i + 8 <= bytes.size(); ++i)
      if (Holds(bytes.data() + i, v, true)) return i;
    return std::string::npos;
  };
  const std::size_t d0 = find(data.Days[0], 0), d1 = find(data.Days[1], d0 + 8);
  if (d0 == std::string::npos || d1 == std::string::npos) return {};
  l.Stride = d1 - d0;
  l.First = d0;
  const double c = data.Closes[0];
  const double prices[4] = {c, c + 1, c - 1, c};  // open, high, low, close as written
  for (bool doubles : {true, false}) {
    int found = 0;
    std::size_t at = d0 + 8;
    for (int k = 0; k < 4; ++k) {
      for (; at < d0 + l.Stride; at += doubles ? 8 : 4)
        if (Holds(bytes.data() + at, prices[k], doubles)) break;
      if (at >= d0 + l.Stride) break;
      l.Price[k] = at - d0;
      at += doubles ? 8 : 4;
      ++found;
    }
    if (found == 4) {
      l.Doubles = doubles;
      return l;
    }
  }
  return {};
}

double Value(const char* p, bool doubles) {
  if (doubles) {
    double d;
    std::memcpy(&d, p, 8);
    return d;
  }
  float f;
  std::memcpy(&f, p, 4);
  return f;
}

void Sma(const std::vector<double>& x, int n, std::vector<double>& out) {
  out.assign(x.size(), NAN);
  double sum = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sum += x[i];
    if (i >= static_cast<std::size_t>(n)) sum -= x[i - static_cast<std::size_t>(n)];
    if (i + 1 >= static_cast<std::size_t>(n)) out[i] = sum / n;
  }
}

void Ema(const std::vector<double>& x, int n, std::vector<double>& out) {
  out.resize(x.size());
  const double k = 2.0 / (n + 1);
  double e = x.empty() ? 0 : x[0];
  for (std::size_t i = 0; i < x.size(); ++i) out[i] = e = e + k * (x[i] - e);
}

void Rsi(const std::vector<double>& x, int n, std::vector<double>& out) {
  out.assign(x.size(), NAN);
  double up = 0, down = 0;
  for (std::size_t i = 1; i < x.size(); ++i) {
    const double d = x[i] - x[i - 1];
    const double u = d > 0 ? d : 0, w = d < 0 ? -d : 0;
    if (i <= static_cast<std::size_t>(n)) {
      up += u / n;
      down += w / n;
    } else {
      up = (up * (n - 1) + u) / n;
      down = (down * (n - 1) + w) / n;
    }
    if (i >= static_cast<std::size_t>(n)) out[i] = down == 0 ? 100 : 100 - 100 / (1 + up / down);
  }
}

// One read of the file, the records, the studies and the picture.
QImage OpenPlain(const fs::path& file, const TLayout& l, int visible) {
  std::vector<char> bytes(static_cast<std::size_t>(fs::file_size(file)));
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0 || ::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::close(fd);
  std::vector<double> date, open, high, low, close;
  for (std::size_t at = l.First; at + l.Stride <= bytes.size() + l.First && at + 8 <= bytes.size(); at += l.Stride) {
    const char* r = bytes.data() + at;
    date.push_back(Value(r, true));
    open.push_back(Value(r + l.Price[0], l.Doubles));
    high.push_back(Value(r + l.Price[1], l.Doubles));
    low.push_back(Value(r + l.Price[2], l.Doubles));
    close.push_back(Value(r + l.Price[3], l.Doubles));
  }
  // The studies as the chart shows them: three simple averages (5, 10, 15),
  // the RSI (14) with its 14-day average and the 70 / 30 levels, the MACD
  // (12, 26, 9) with its signal line and histogram, and the crossings the
  // chart marks.
  std::vector<double> sma[3], rsi, rsiAvg, fast, slow, signal;
  const int periods[3] = {5, 10, 15};
  for (int k = 0; k < 3; ++k) Sma(close, periods[k], sma[k]);
  Rsi(close, 14, rsi);
  {
    std::vector<double> r(rsi);
    for (double& v : r)
      if (std::isnan(v)) v = 50;
    Sma(r, 14, rsiAvg);
  }
  Ema(close, 12, fast);
  Ema(close, 26, slow);
  for (std::size_t i = 0; i < fast.size(); ++i) fast[i] -= slow[i];
  Ema(fast, 9, signal);

  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(image.rect(), Qt::white);
  const int n = static_cast<int>(close.size());
  const int first = std::max(0, n - visible);
  const int plotWidth = kWidth - 80;
  const double step = static_cast<double>(plotWidth) / std::max(1, n - first);
  // Three panes: prices with the averages, the RSI, the MACD; a price axis
  // on the right and dates below.
  const int priceBottom = kHeight / 2, rsiBottom = kHeight * 3 / 4 - 20, macdBottom = kHeight - 20;
  double lo = 1e300, hi = -1e300, mlo = 1e300, mhi = -1e300;
  for (int i = first; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    lo = std::min(lo, low[k]);
    hi = std::max(hi, high[k]);
    mlo = std::min({mlo, fast[k], signal[k]});
    mhi = std::max({mhi, fast[k], signal[k]});
  }
  auto py = [&](double v) { return static_cast<int>(priceBottom - 5 - (v - lo) / (hi - lo) * (priceBottom - 30)); };
  auto ry = [&](double v) { return static_cast<int>(rsiBottom - 5 - v / 100 * (rsiBottom - priceBottom - 30)); };
  auto my = [&](double v) { return static_cast<int>(macdBottom - 5 - (v - mlo) / (mhi - mlo) * (macdBottom - rsiBottom - 30)); };
  // Grid, pane borders and axis labels.
  p.setPen(QPen(Qt::lightGray, 1, Qt::DotLine));
  for (int y = 20; y < macdBottom; y += 40) p.drawLine(0, y, plotWidth, y);
  for (int x = 0; x < plotWidth; x += 150) p.drawLine(x, 0, x, macdBottom);
  p.setPen(Qt::black);
  for (int y : {priceBottom, rsiBottom, macdBottom}) p.drawLine(0, y, kWidth, y);
  p.drawLine(plotWidth, 0, plotWidth, macdBottom);
  for (int k = 0; k <= 10; ++k) {
    const double v = lo + (hi - lo) * k / 10;
    p.drawText(plotWidth + 6, py(v) + 4, QString::number(v, 'f', 3));
  }
  for (int v : {0, 40, 80}) p.drawText(plotWidth + 6, ry(v) + 4, QString::number(v));
  for (int k = 0; k <= 8; ++k) p.drawText(plotWidth + 6, my(mlo + (mhi - mlo) * k / 8) + 4, QString::number(mlo + (mhi - mlo) * k / 8, 'f', 1));
  for (int x = 0; x < plotWidth; x += 150) p.drawText(x + 2, kHeight - 5, QString::number(date[static_cast<std::size_t>(first + static_cast<int>(x / step))], 'f', 0));
  p.drawText(4, 12, "BHP - Daily Bar Chart");
  p.drawText(4, priceBottom + 12, "BHP - Relative Strength Index [14, Close, 70, 30, 14]");
  p.drawText(4, rsiBottom + 12, "BHP - MACD [12, 26, 9]");
  QPolygon avg[3], r, ra, m, s;
  p.setPen(Qt::darkGreen);
  for (int i = first; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const int x = static_cast<int>((i - first) * step);
    // Bars: high to low, the open to the left, the close to the right.
    p.drawLine(x, py(high[k]), x, py(low[k]));
    p.drawLine(x - 2, py(open[k]), x, py(open[k]));
    p.drawLine(x, py(close[k]), x + 2, py(close[k]));
    for (int a = 0; a < 3; ++a)
      if (!std::isnan(sma[a][k])) avg[a] << QPoint(x, py(sma[a][k]));
    if (!std::isnan(rsi[k])) r << QPoint(x, ry(rsi[k]));
    if (!std::isnan(rsiAvg[k])) ra << QPoint(x, ry(rsiAvg[k]));
    m << QPoint(x, my(fast[k]));
    s << QPoint(x, my(signal[k]));
  }
  const QColor averages[3] = {Qt::darkBlue, Qt::blue, Qt::darkCyan};
  for (int a = 0; a < 3; ++a) {
    p.setPen(averages[a]);
    p.drawPolyline(avg[a]);
  }
  p.setPen(Qt::red);
  p.drawPolyline(r);
  p.setPen(Qt::blue);
  p.drawPolyline(ra);
  p.drawLine(0, ry(70), plotWidth, ry(70));
  p.drawLine(0, ry(30), plotWidth, ry(30));
  p.setPen(Qt::red);
  p.drawPolyline(m);
  p.drawPolyline(s);
  // The histogram and the crossings of the fast and slow lines (averages 5
  // and 15; MACD and signal), each a square at either edge of its pane and a
  // dotted line between.
  for (int i = std::max(first, 1); i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const int x = static_cast<int>((i - first) * step);
    p.setPen(Qt::red);
    p.drawLine(x, my(0), x, my(fast[k] - signal[k]));
    auto mark = [&](double a0, double b0, double a1, double b1, int top, int bottom) {
      if (std::isnan(a0) || std::isnan(b0) || (a0 < b0) == (a1 < b1)) return;
      const QColor c = a1 > b1 ? Qt::darkGreen : Qt::red;
      p.setPen(QPen(c, 1, Qt::DotLine));
      p.drawLine(x, top + 10, x, bottom - 10);
      p.fillRect(x - 4, top + 2, 8, 8, c);
      p.fillRect(x - 4, bottom - 10, 8, 8, c);
    };
    mark(sma[0][k - 1], sma[2][k - 1], sma[0][k], sma[2][k], 14, priceBottom);
    mark(fast[k - 1], signal[k - 1], fast[k], signal[k], rsiBottom + 14, macdBottom);
  }
  p.end();
  return image;
}

void BM_Side_OpenChart(benchmark::State& state) {
  TChartData data;
  std::vector<char> bytes(static_cast<std::size_t>(fs::file_size(data.PriceFile)));
  {
    const int fd = ::open(data.PriceFile.c_str(), O_RDONLY);
    if (fd < 0 || ::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
  }
  const TLayout layout = FindLayout(bytes, data);
  if (layout.Stride == 0) {
    state.SkipWithError("the price file's records were not found");
    return;
  }
  // The plain side draws as many bars as our chart shows.
  int visible = 0, panes = 0;
  {
    TOurs o = OpenOurs(data);
    visible = o.Frame->Chart().RightIndex() - o.Frame->Chart().FirstVisibleIndex() + 1;
    panes = o.Panes;
    // Both pictures, for a person to compare.
    if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) {
      o.Frame->ChartControl()->grab().save(QString(keep) + "/chart-open-ours.png");
      OpenPlain(data.PriceFile, layout, visible).save(QString(keep) + "/chart-open-plain.png");
    }
  }
  constexpr int kRounds = 20;
  bench::TRounds rounds;
  for (auto _ : state) {
    for (double& t : StepSeconds) t = 0;
    rounds.Run(
        kRounds,
        [&] {
          // Up to the first paint: closing is not timed.
          TOurs o;
          return bench::Seconds([&] { o = OpenOurs(data); });
        },
        [&] {
          QImage image;
          const double t = bench::Seconds([&] { image = OpenPlain(data.PriceFile, layout, visible); });
          benchmark::DoNotOptimize(image.constBits());
          return t;
        });
  }
  const bench::TSpread r = rounds.Ratio();
  state.counters["ours_ms"] = rounds.OursMs().Median;
  state.counters["plain_ms"] = rounds.PeerMs().Median;
  state.counters["ours_per_plain"] = r.Median;
  state.counters["visible_bars"] = visible;
  state.counters["panes"] = panes;
  for (int i = 0; i < kSteps; ++i) state.counters[kStepNames[i]] = StepSeconds[i] / kRounds * 1e3;
  rounds.Print("chart open, 10,000 bars with SMA, RSI and MACD to the first paint",
               "plain read + loops + bare QPainter");
}
BENCHMARK(BM_Side_OpenChart)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return mivo::bench::RunChartBenchmarks<QApplication>(argc, argv); }
