// The fundamental start page's portfolio frame over BHP's fundamentals (with
// a brokers' consensus and two analyses) and RIO listed for two years.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QTableView>

#include <cmath>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "fundamentals/forms/FundamentalExpertInfoForm.h"
#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "fundamentals/forms/frameFundamentalChart.h"
#include "fundamentals/forms/frameFundamentalPortfolio.h"
#include "fundamentals/forms/frameFundamentalRating.h"
#include "fundamentals/forms/frmFundamentalDetailUnit.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/fundamentals/FrameTestSupport.h"
#include "tests/fundamentals/WindowTestSupport.h"
#include "tests/fundamentals/StocksFixture.h"

namespace mivo::test {
namespace {

constexpr const char* kExperts = R"(
insert into tblAnalysis values (1, 'Growth at a price', 'Ann Growth', 'Buys growth.', null, 1),
  (2, 'Deep value', 'Bob Value', 'Buys cheap.', null, 1);
insert into tblAnalysisGroup values (1, 1), (2, 2);
insert into tblAnalysisScores values (10, 46000.0, 1, 80, 1, null), (10, 46000.0, 2, 55, 1, null);
insert into tblBrokerRecommendations values (10, 1, 1.0, 'Strong Buy', 46000.0);
)";

class PortfolioFrame : public StocksFixture {
protected:
  void SetUp() override {
    StocksFixture::SetUp();
    fund.Run(kExperts);
    today = static_cast<int>(std::floor(Now()));
    std::map<int, double> closes;
    for (int d = today - 2 * 365; d <= today; d += 7) closes[d] = 20 + (d - today) / 365.0;
    WriteSecurity(Location("Default"), "RIO", closes);
    first = closes.begin()->first;
    records = static_cast<int>(closes.size());
    KelvarnSettings()->SetFundYearsToDisplay(5);
    KelvarnSettings()->SetOldFundDataUpdateType(duNone);
    RegisterFundamentalDetail();
    main_ = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    main_->resize(1200, 800);
    main_->show();
    frame.SetData(&data);
    frame.resize(1000, 640);
  }
  void TearDown() override {
    main_.reset();
    TSQLiteThreadProcessor::Free();
    UnregisterFundamentalDetail();
    StocksFixture::TearDown();
  }
  void Show(const char* Symbol) {
    data.SetSymbol(Rec(Symbol));
    frame.ClearCharts();
    frame.Reload();
  }
  std::vector<TfrmFundamentalDetail*> Details() const { return OpenWindowsOf<TfrmFundamentalDetail>(*main_); }
  QImage BrokerPicture() {
    QImage image(frame.BrokerMarks()->width(), 70, QImage::Format_RGB32);
    QPainter p(&image);
    frame.PaintBrokerMarks(p, image.width(), image.height());
    return image;
  }
  int today = 0, first = 0, records = 0;
  TFundamentalData data;
  TFundamentalPortfolioFrame frame;
  std::unique_ptr<TfrmMain> main_;
};

TEST_F(PortfolioFrame, TheConsensusPicksItsLabelAndMarkerPlace) {
  const struct {
    double Value;
    int Label;
  } values[] = {{1.0, 4}, {1.49, 4}, {1.495, -1}, {1.5, 3}, {2.49, 3}, {3.0, 2}, {4.49, 1}, {4.5, 0}, {5, 0}, {0.5, -1}};
  for (const auto& v : values) EXPECT_EQ(TFundamentalPortfolioFrame::LabelOf(v.Value), v.Label) << v.Value;
  EXPECT_STREQ(TFundamentalPortfolioFrame::kLabels[4], "Strong Buy");
  EXPECT_STREQ(TFundamentalPortfolioFrame::kLabels[0], "Sell");
  for (int w : {300, 421}) {
    EXPECT_EQ(TFundamentalPortfolioFrame::MarkerX(w, 1.0), std::lround(w - 12 - (w - 25) / 6.0)) << w;
    EXPECT_EQ(TFundamentalPortfolioFrame::MarkerX(w, 5), std::lround(w - 12 - 5 * (w - 25) / 6.0)) << w;
  }
}

TEST_F(PortfolioFrame, TheBrokerBarShowsTheConsensusOrThatThereIsNone) {
  frame.show();
  QApplication::processEvents();
  // NEW has no brokers' data: only the text.
  Show("NEW");
  EXPECT_EQ(frame.Broker().RecCon, -1);
  QImage none = BrokerPicture();
  const int w = none.width();
  bool dark = false;
  for (int x = w / 3; x < 2 * w / 3; ++x) dark |= qGray(none.pixel(x, 35)) < 80;
  EXPECT_TRUE(dark);  // "<No data to display>" in the middle
  EXPECT_EQ(none.pixelColor(w - 20, 47), frame.palette().window().color());  // no bar

  Show("BHP");
  EXPECT_DOUBLE_EQ(frame.Broker().RecCon, 1.0);
  QImage strong = BrokerPicture();
  // The right-hand segment ends in the Strong Buy green; the marker stands under it.
  const QColor end = strong.pixelColor(14 + 5 * static_cast<int>(std::lround((w - 28) / 5.0)) - 2, 47);
  EXPECT_LT(end.red(), 60);
  EXPECT_GT(end.green(), 150);
  const QColor marker = strong.pixelColor(TFundamentalPortfolioFrame::MarkerX(w, 1.0), 62);
  EXPECT_GT(marker.red(), 100);
  EXPECT_LT(marker.green(), 40);
  // "Strong Buy" (even, at y 18) is drawn in maroon, "Sell" in the caption colour.
  auto hasMaroon = [&](const QImage& I, int Segment) {
    const int s = static_cast<int>(std::lround((w - 28) / 5.0));
    for (int x = 14 + Segment * s; x < 14 + (Segment + 1) * s; ++x)
      for (int y = 18; y < 34; ++y) {
        const QColor c = I.pixelColor(x, y);
        if (c.red() > 90 && c.green() < 30 && c.blue() < 30) return true;
      }
    return false;
  };
  EXPECT_TRUE(hasMaroon(strong, 4));
  EXPECT_FALSE(hasMaroon(strong, 0));
  fund.Run("update tblBrokerRecommendations set RecCon = 5;");
  Show("BHP");
  QImage sell = BrokerPicture();
  EXPECT_TRUE(hasMaroon(sell, 0));
  EXPECT_FALSE(hasMaroon(sell, 4));
  EXPECT_GT(sell.pixelColor(TFundamentalPortfolioFrame::MarkerX(w, 5), 62).red(), 100);
}

TEST_F(PortfolioFrame, TheFrameShowsTheStocksRatingsFiguresAndCharts) {
  Show("BHP");
  // The growth group is chosen at first.
  EXPECT_EQ(frame.Group(), 1);
  EXPECT_TRUE(frame.Rating()->Gauge(1)->Selected());
  ASSERT_EQ(frame.Rating()->RatingData().RecordCount(), 1);
  EXPECT_EQ(frame.Rating()->RatingData().AsInteger(0, "AnalysisId"), 1);
  ClickAt(frame.Rating()->Gauge(2)->findChild<QWidget*>("pnlHeader"));
  EXPECT_EQ(frame.Group(), 2);
  EXPECT_EQ(frame.Rating()->RatingData().AsInteger(0, "AnalysisId"), 2);
  EXPECT_TRUE(frame.EarningsChart()->HasActiveSeries());

  // RIO listed two years, five years to display: the chart starts at its first date.
  Show("RIO");
  const auto* s = frame.PriceChart()->Series("Custom");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(static_cast<int>(s->Points.size()), records);
  EXPECT_EQ(s->Points.front().Label, FormatDateTime("mmm yy", first));
  int labelled = 0;
  for (const auto& p : s->Points) labelled += !p.Label.empty();
  EXPECT_GE(labelled, 24);
  EXPECT_LE(labelled, 26);

  Show("BHP");
  frame.show();
  QApplication::processEvents();
  KeepWidgetPicture(frame, "fundamental-portfolio-frame.png");
}

TEST_F(PortfolioFrame, ClicksLeadIntoTheDetailWindowAndTheInformationWindow) {
  Show("BHP");
  frame.show();
  QApplication::processEvents();
  // The information column: "Detailed information" on the analysis.
  std::string author;
  OnNextModal([&](QDialog* d) {
    author = d->findChild<QLabel*>("lblAuthor")->text().toStdString();
    d->reject();
  });
  QTableView* grid = frame.Rating()->ExpertGrid();
  ClickCell(grid, 0, TFundamentalRatingFrame::kInfoColumn);
  EXPECT_EQ(author, "Ann Growth");
  EXPECT_TRUE(Details().empty());

  // Another cell: the experts page on that analysis.
  ClickCell(grid, 0, 1);
  ASSERT_EQ(Details().size(), 1u);
  EXPECT_EQ(Details()[0]->Pages()->currentIndex(), TfrmFundamentalDetail::pgExperts);

  // The earnings and dividends charts: the reported data page.
  ClickAt(frame.EarningsChart(), QPointF(40, 40));
  EXPECT_EQ(Details()[0]->Pages()->currentIndex(), TfrmFundamentalDetail::pgReportedData);
  Details()[0]->Pages()->setCurrentIndex(0);
  ClickAt(frame.DividendsChart(), QPointF(40, 40));
  EXPECT_EQ(Details()[0]->Pages()->currentIndex(), TfrmFundamentalDetail::pgReportedData);

  // The brokers' help: the broker page, modal.
  int page = -1;
  OnNextModal([&](QDialog* d) {
    page = static_cast<TfrmFundamentalExpertInfo*>(d)->Page();
    d->reject();
  });
  ClickAt(frame.BrokerHelp());
  EXPECT_EQ(page, TfrmFundamentalExpertInfo::tsBroker);
}

}  // namespace
}  // namespace mivo::test
