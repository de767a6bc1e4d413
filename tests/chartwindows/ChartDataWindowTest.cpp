// The data window over a sample stock's chart after a first start: the
// chart opened from the menus, two indicators picked on its Indicators
// palette beside the Elliott Wave count a new chart starts with, the mouse
// over a bar.
#include <QImage>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/MIVOCharter.h"
#include "chart/forms/ChartControl.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FloatingPalettes.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "indicators/MIVOIndicator.h"
#include "shell/forms/DataWindowForm.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/forms/GlobalForms.h"
#include "tests/chartwindows/ChartWindowFixture.h"
#include "tests/shell/FirstStartFixture.h"
#include "tests/shell/FrameMenus.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

class ChartDataWindow : public ChartWindowFixture {
protected:
  static void Press(QWidget* Window, const char* Name) {
    auto* a = Window->findChild<QAction*>(Name);
    ASSERT_NE(a, nullptr) << Name;
    a->trigger();
    Drain();
  }
  static void ClickItem(QListWidget* List, const QString& Caption) {
    const auto found = List->findItems(Caption, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << Caption.toStdString();
    List->scrollToItem(found.front());
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(found.front()).center());
    Drain();
  }
};

// A data-window line split at its separator (a tab, or two spaces after a wide name).
struct TLine {
  std::string Name;
  double Value = 0;
};
TLine Split(const std::string& Line) {
  std::size_t at = Line.find(":\t");
  std::size_t skip = 2;
  if (at == std::string::npos) {
    at = Line.find(":  ");
    skip = 3;
  }
  if (at == std::string::npos) return {Line, NAN};
  return {Line.substr(0, at), std::strtod(Line.c_str() + at + skip, nullptr)};
}

// The groups of the lines, split at the empty lines.
std::vector<std::vector<std::string>> Groups(const QListWidget& List) {
  std::vector<std::vector<std::string>> groups(1);
  for (int i = 0; i < List.count(); ++i) {
    const std::string line = List.item(i)->text().toStdString();
    if (line.empty())
      groups.emplace_back();
    else
      groups.back().push_back(line);
  }
  return groups;
}

TEST_F(ChartDataWindow, ListsEveryIndicatorPlotAndTheElliottWaveValuesOfTheBarUnderTheMouse) {
  TfrmChart* window = NewChart("MSFT");
  ASSERT_NE(window, nullptr);
  TCharter& chart = window->Chart();
  auto* ew = dynamic_cast<TElliottWaveHiLite*>(window->Frame()->HiLiteDetails().GetHiLite("Elliott Wave"));
  ASSERT_NE(ew, nullptr);
  ASSERT_TRUE(window->IsStudyShown(kStudyHiLite, "Elliott Wave"));

  // The chart bar's Indicators: Bollinger Bands over the prices, RSI in a pane of its own.
  Press(window, "btnFloatingStudies");
  TfrmFloatingStudies* studies = window->Studies();
  ASSERT_NE(studies, nullptr);
  ClickItem(studies->TopList(), "Bollinger Bands");
  ClickItem(studies->BottomList(), "Relative Strength Index");
  studies->hide();
  ASSERT_TRUE(window->IsStudyShown(kStudyOverlay, "Bollinger Bands"));
  ASSERT_TRUE(window->IsStudyShown(kStudyWindow, "Relative Strength Index"));
  // With the ones a new chart starts with.
  std::vector<TIndicator*> indicators;
  for (int p = 0; p < chart.GetChartWindows().Count(); ++p) {
    TChartWindow* pane = chart.GetChartWindows().GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i)
      if (auto* indicator = dynamic_cast<TIndicator*>(pane->GetSeries(i))) indicators.push_back(indicator);
  }
  ASSERT_GE(indicators.size(), 2u);

  // The chart bar's Data Window.
  Press(window, "btnData");
  TfrmDataWindow* data = TGlobalForms::DataWindow();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->isVisible());

  // A visible bar on which the count shows values and both indicators have theirs.
  TDateTime day = 0;
  for (int i = chart.RightIndex() - 1; i > chart.FirstVisibleIndex() + 3 && day == 0; --i) {
    const TDateTime d = chart.DateArray()[static_cast<std::size_t>(i)];
    if (!ew->DataWindowValues(d).empty() &&
        std::all_of(indicators.begin(), indicators.end(), [&](TIndicator* s) { return !s->DataWindowValues(d).empty(); }))
      day = d;
  }
  ASSERT_GT(day, 0) << "no bar on the chart with Elliott Wave values";
  TChartControl* control = window->Frame()->ChartControl();
  TChartWindow* prices = chart.GetChartWindows().GetWindow(0);
  QTest::mouseMove(control, QPoint(chart.DateToX(day), prices->ChartTop() + prices->ChartHeight() / 2));
  Drain();

  const auto groups = Groups(*data->DataValues());
  ASSERT_EQ(groups.size(), 4u) << "date, prices, indicators, highlighter";
  EXPECT_EQ(groups[0], std::vector<std::string>{"Date:\t" + FormatDateTime("ddddd", day)});
  ASSERT_EQ(groups[1].size(), 6u);
  EXPECT_EQ(Split(groups[1][3]).Name, "Close");
  TSeriesData* bars = window->Frame()->MainData();
  ASSERT_TRUE(bars->Locate(day));
  EXPECT_NEAR(Split(groups[1][3]).Value, bars->GetValueByName("Close"), 5e-4);

  // Every visible plot of each indicator, in pane order, with its own value that day.
  std::vector<TLine> plots;
  for (TIndicator* s : indicators)
    for (int i = 0; i < s->Plots.Count(); ++i) {
      const TPlot* plot = s->Plots.GetItem(i);
      if (plot->Visible && plot->HasValue(day)) plots.push_back({plot->Name, plot->GetValue(day)});
    }
  ASSERT_GE(plots.size(), 4u) << "the bands' three lines and the RSI";
  ASSERT_EQ(groups[2].size(), plots.size());
  for (std::size_t i = 0; i < plots.size(); ++i) {
    const TLine shown = Split(groups[2][i]);
    EXPECT_EQ(shown.Name, plots[i].Name) << groups[2][i];
    EXPECT_NEAR(shown.Value, plots[i].Value, 5e-3 + std::fabs(plots[i].Value) * 1e-4) << groups[2][i];
  }

  // The count's values of the day, a bar in a name shown as a space.
  const auto waves = ew->DataWindowValues(day);
  ASSERT_EQ(groups[3].size(), waves.size());
  for (std::size_t i = 0; i < waves.size(); ++i) {
    std::string name = waves[i].first;
    std::replace(name.begin(), name.end(), '|', ' ');
    const TLine shown = Split(groups[3][i]);
    EXPECT_EQ(shown.Name, name) << groups[3][i];
    EXPECT_NEAR(shown.Value, waves[i].second, 5e-3) << groups[3][i];
  }

  // No line is cut at the window's edge.
  EXPECT_GE(data->DataValues()->viewport()->width(), data->LinesWidth() - 2 * data->DataValues()->frameWidth() - 4);

  // The chart and its data window side by side.
  Drain();
  const QImage left = window->window()->grab().toImage();
  const QImage right = data->grab().toImage();
  QImage both(left.width() + right.width() + 8, std::max(left.height(), right.height()), QImage::Format_RGB32);
  both.fill(Qt::white);
  QPainter painter(&both);
  painter.drawImage(0, 0, left);
  painter.drawImage(left.width() + 8, 0, right);
  painter.end();
  const fs::path file = dir.Path() / "data-window-values.png";
  both.save(QString::fromStdString(file.string()));
  KeepPicture(file, "data-window-values.png");

  // Closing the only chart it served (without saving it): the data window
  // forgets it and goes.
  TGlobalFunctions::SetCloseSaveMode(csmWithoutSaving);
  window->parentWidget()->close();
  Drain();
  TGlobalFunctions::SetCloseSaveMode(csmAsk);
  EXPECT_TRUE(data->Clients.empty());
  EXPECT_FALSE(data->isVisible());
}

}  // namespace
}  // namespace mivo::test
