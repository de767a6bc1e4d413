#include <chrono>
#include <cstdio>
#include "elliottwave/ElliottWaveHiLite.h"
#include "tests/elliottwave/ElliottWaveHiLiteFixtures.h"
using namespace mivo;
int main() {
  std::vector<test::TLeg> legs;
  for (int i = 0; i < 80; ++i) legs.push_back({15 + (i * 7) % 30, 50.0 + ((i % 2) ? 20 : 0) + i * 0.3});
  auto data = test::WaveSeries(50, legs);
  std::printf("bars %d\n", data->RecordCount());
  auto t = [] { return std::chrono::steady_clock::now(); };
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  double T[5]={0,0,0,0,0};
  for (int rep = 0; rep < 40; ++rep) {
    auto a = t();
    TElliottWaveInputs in; in.MaximumDataPoints = 300;
    in.ConfigureInputs(*data);
    auto b = t();
    in.BuildHigherTurningPoints(*data); in.BuildTurningPoints(*data); in.BuildOscillator(*data);
    auto c = t();
    TElliottWaveHiLite h; h.ShowBusyCursor = false; h.SetHiLiteMode(hmScanner); h.MaximumDataPoints = 300; h.SetMode(hmScanner);
    auto c2 = t();
    h.SetSeriesData(data.get());
    auto d = t();
    h.SetEvaluationDate(std::trunc(data->GetLastDate()));
    auto e = t();
    if (rep) { T[0]+=ms(a,b); T[1]+=ms(b,c); T[2]+=ms(c,c2); T[3]+=ms(c2,d); T[4]+=ms(d,e); }
  }
  std::printf("configure %.2f build %.2f create %.2f setdata %.2f eval %.2f\n", T[0]/39, T[1]/39, T[2]/39, T[3]/39, T[4]/39);
}
