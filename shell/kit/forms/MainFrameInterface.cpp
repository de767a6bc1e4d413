#include "shell/kit/forms/MainFrameInterface.h"

#include <QPainter>
#include <QPainterPath>

#include "base/MainThreadDispatcher.h"

namespace mivo {

const char* const TabFormTypeNames[kTabFormTypeCount] = {
    "tabNone",           "tabChart",           "tabWatchList",          "tabPortfolio",
    "tabAccount",        "tabReport",          "tabMarketScan",         "tabFundScan",
    "tabSplitScreen",    "tabVolatilityChart", "tabVolatilitySkew",     "tabTradeScan",
    "tabTradeScanResults", "tabOptionScan",    "tabOptionGraphs",       "tabOptionAnalysis",
    "tabOptionChain",    "tabPriceData",       "tabStartPage",          "tabSystemBuild",
    "tabSystemTest",     "tabSystemStop",      "tabFundData",           "tabAlerts",
    "tabPrecomputed",    "tabCalculator",      "tabSupportCenter",      "tabVerdano",
    "tabSorvane",        "tabSorvaneDetail",   "tabPrecomputedStrategy", "tabFutureChains",
    "tabInterMarket",    "tabInterEconomy",    "tabBlog",               "tabMivoDesk",
    "tabWebBrowser",     "tabWarrantChain",    "tabCommunity",          "tabKavReport",
    "tabKavCalendarEntries", "tabTopRating",   "tabFXPairs",            "tabNorvessa",
    "tabBrokingAccountView"};

const char* const AccessTypeNames[kAccessTypeCount] = {"atRemoteAction", "atQuotePages", "atDrawingTools",
                                                       "atIndicators",   "atHiLites",    "atChartFavourites",
                                                       "atSorvane"};

bool IsBroadcastCode(std::int32_t c) {
  static const std::pair<int, int> ranges[] = {
      {10, 12},   {20, 22},   {25, 25},   {30, 36},   {40, 42},   {44, 48},   {50, 52},   {60, 60},
      {62, 72},   {75, 75},   {80, 81},   {90, 96},   {112, 112}, {160, 160}, {170, 171}, {180, 181},
      {190, 190}, {192, 196}, {199, 207}, {212, 214}, {216, 221}, {224, 231}, {234, 234}, {239, 250}, {252, 255}};
  for (const auto& r : ranges)
    if (c >= r.first && c <= r.second) return true;
  return false;
}

namespace {
IMainFrame* gMainForm = nullptr;
}  // namespace

IMainFrame* MainForm() { return gMainForm; }
void SetMainForm(IMainFrame* Form) { gMainForm = Form; }

void IMainFrame::PostMessage(std::int32_t Message) {
  TMainThreadDispatcher::Instance().Post([Message] {
    if (IMainFrame* f = MainForm()) f->HandleMessage(Message);
  });
}

std::function<QPixmap(TAccessDataType, const std::string&)> TAccessBarHooks::ItemImage;
std::function<bool(const std::string&)> TAccessBarHooks::IsFundamentalIndicator;
std::function<void(int)> TAccessBarHooks::ShowHelp;
std::function<void(TSubjectForm*)> TAccessBarHooks::LeaveFullWindow;

void DrawCursorArrow(QPainter& g) {
  QPainterPath arrow;
  arrow.moveTo(5, 2);
  arrow.lineTo(5, 15);
  arrow.lineTo(8.5, 11.5);
  arrow.lineTo(11, 16);
  arrow.lineTo(12.5, 15);
  arrow.lineTo(10, 11);
  arrow.lineTo(14, 11);
  arrow.closeSubpath();
  g.setPen(Qt::black);
  g.setBrush(Qt::white);
  g.drawPath(arrow);
}

}  // namespace mivo
