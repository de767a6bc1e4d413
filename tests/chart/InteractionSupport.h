#pragma once
// Tool kinds and a chart with price data for the interaction and
// persistence tests.
#include <memory>
#include <string>

#include "chart/ChartPlacement.h"
#include "chart/MIVOCharter.h"
#include "base/Dialogs.h"
#include "drawingtools/MIVODrawingTool.h"
#include "tests/chart/ChartTestSupport.h"

namespace mivo::test {

// A series that answers a hit on the rows of a band, wherever x is.
class TBandSeries : public TTestBar {
public:
  std::string GetTypeName() const override { return "Band Series"; }
  bool HitTest(int, int Y) override { return Y >= BandTop && Y <= BandBottom; }
  int BandTop = -1, BandBottom = -2;
};

// A tool with a given number of points, hit near its start point.
template <int Points, bool Multiple>
class TPointsTool : public TMIVODrawingTool, public IToolPlacementInfo {
public:
  TPointsTool() { Caption_ = Points == 3 ? "Test Channel" : (Multiple ? "Test Trend" : "Test Single"); }
  int PointCount() const override { return Points; }
  bool AllowsMultiple() const override { return Multiple; }
  std::unique_ptr<TDrawingTool> CreateInstance() const override { return std::make_unique<TPointsTool>(); }
  bool HitTest(int X, int Y) override {
    TCharter* c = Chart();
    if (!c || !Series()) return false;
    return std::abs(c->DateToX(StartDate) - X) <= 3 && std::abs(Series()->PriceToY(StartValue) - Y) <= 3;
  }
};
using TTrendTool = TPointsTool<2, true>;
using TChannelTool = TPointsTool<3, true>;
using TSingleTool = TPointsTool<2, false>;

struct TTestTools {
  TTestTools() {
    DrawingToolRegister().AddAgent("Test", MakeDrawingToolAgent<TTrendTool>("TTestTrend", "Test Trend", "a", true));
    DrawingToolRegister().AddAgent("Test",
                                   MakeDrawingToolAgent<TChannelTool>("TTestChannel", "Test Channel", "a", true));
    DrawingToolRegister().AddAgent("Test", MakeDrawingToolAgent<TSingleTool>("TTestSingle", "Test Single", "a", true));
  }
  ~TTestTools() { DrawingToolRegister().Clear(); }
};

// Captures message boxes instead of showing them.
struct TMessageCapture {
  TMessageCapture() {
    Old = SetDialogHandler([this](const TDialogRequest& r) {
      Texts.push_back(r.text);
      return TDialogAnswer{};
    });
  }
  ~TMessageCapture() { SetDialogHandler(Old); }
  TDialogHandler Old;
  std::vector<std::string> Texts;
};

}  // namespace mivo::test
