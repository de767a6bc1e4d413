// The company profile's rank frame over BHP's fundamentals and a price
// history of RIO reaching today.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QTextEdit>

#include <cmath>

#include "base/DateTime.h"
#include "fundamentals/FundamentalPriceChart.h"
#include "fundamentals/forms/SorvaneFundRatingUnit.h"
#include "fundamentals/forms/frameFundamentalChart.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/fundamentals/FrameTestSupport.h"
#include "tests/fundamentals/StocksFixture.h"

namespace mivo::test {
namespace {

// BHP scores 73 in the ranking analysis with two verdicts.
constexpr const char* kRanking = R"(
insert into tblAnalysis values (13, 'Fundamental Rank', 'Tarnel', 'The fixed rank.', null, 1);
insert into tblAnalysisScores values (10, 46000.0, 13, 73, 1, null);
insert into tblAnalysisCriterias values (31, 13, 'Earnings up', 'Earnings rose five years running', 0, 0),
  (32, 13, 'Low debt', 'Debt below equity', 0, 0);
insert into tblAnalysisData values (10, 46000.0, 31, 1.0, 0, 2), (10, 46000.0, 32, 1.0, 0, 0);
)";

class RankFrame : public StocksFixture {
protected:
  void SetUp() override {
    StocksFixture::SetUp();
    fund.Run(kRanking);
    // RIO: a close every day of the last three years, today's the highest.
    today = static_cast<int>(std::floor(Now()));
    std::map<int, double> closes;
    for (int d = today - 3 * 365; d <= today; ++d) closes[d] = 10 + (d - today + 3 * 365) / 100.0;
    WriteSecurity(Location("Default"), "RIO", closes);
    KelvarnSettings()->SetRequestType("Months");
  }
  int today = 0;
};

TEST_F(RankFrame, TheScoreShowsInTenthsWithItsCriteria) {
  TSorvaneFundRating frame;
  frame.resize(900, 600);
  frame.SetSymbol(Rec("BHP"));
  EXPECT_EQ(frame.RankText()->text(), "7.3");
  EXPECT_EQ(frame.RankBar()->value(), 73);  // 7.3 of 10
  EXPECT_EQ(frame.RankBar()->maximum(), 100);
  EXPECT_EQ(frame.Description()->text(), "BHP GROUP");
  QAbstractItemModel* m = frame.CriteriaGrid()->model();
  ASSERT_EQ(m->rowCount(), 2);
  QStringList rows;
  for (int r = 0; r < m->rowCount(); ++r) rows << m->index(r, 1).data().toString() + "|" + m->index(r, 2).data().toString();
  rows.sort();
  EXPECT_EQ(rows, (QStringList{"Earnings up|PASS", "Low debt|FAIL"}));
  frame.CriteriaGrid()->setCurrentIndex(m->index(0, 1));
  EXPECT_FALSE(frame.CriterionInfo()->toPlainText().isEmpty());

  // A company not ranked: no score; no verdict on any criterion.
  frame.SetSymbol(Rec("RIO"));
  EXPECT_EQ(frame.RankText()->text(), "");
  EXPECT_EQ(frame.RankBar()->value(), 0);
  for (int r = 0; r < m->rowCount(); ++r) EXPECT_EQ(m->index(r, 2).data().toString(), "NO INFO") << r;
  // A stock without issuer data: nothing at all.
  frame.SetSymbol(Rec("NEW"));
  EXPECT_EQ(frame.RankText()->text(), "");
  EXPECT_EQ(frame.CriteriaGrid()->model()->rowCount(), 0);
  EXPECT_TRUE(frame.CriterionInfo()->toPlainText().isEmpty());
}

TEST_F(RankFrame, ThePriceChartCoversTheRequestLengthInWholeYears) {
  const struct {
    int Number;
    const char* Type;
    int Years;
  } lengths[] = {{6, "Months", 0}, {18, "Months", 2}, {30, "Months", 2}, {42, "Months", 4}, {1, "Years", 1},
                 {3, "years", 3}};
  for (const auto& l : lengths) EXPECT_EQ(PriceRequestYears(l.Number, l.Type), l.Years) << l.Number << l.Type;

  TSorvaneFundRating frame;
  auto points = [&] {
    const auto* s = frame.PriceChart()->Series("Custom");
    return s ? static_cast<int>(s->Points.size()) : 0;
  };
  KelvarnSettings()->SetRequestNumber(6);
  frame.SetSymbol(Rec("RIO"));
  EXPECT_EQ(points(), 1);  // today's record only
  KelvarnSettings()->SetRequestNumber(18);
  frame.SetSymbol(Rec("RIO"));
  EXPECT_EQ(points(), 731);  // 730 days back to today
  const auto* s = frame.PriceChart()->Series("Custom");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Points.front().Label, FormatDateTime("mmm yy", today - 730));
  EXPECT_EQ(s->Points[1].Label.empty(), FormatDateTime("mmm yy", today - 729) == s->Points.front().Label);
  // A stock without local prices leaves the chart empty.
  frame.SetSymbol(Rec("NEW"));
  EXPECT_EQ(points(), 0);

  // Notifications of the frame's symbol reload the chart; others do not.
  KelvarnSettings()->SetRequestNumber(30);
  frame.SetSymbol(Rec("RIO"));
  KelvarnSettings()->SetRequestNumber(6);
  frame.HandleNotification(60, "BHP;ASX;1;Stock");
  EXPECT_EQ(points(), 731);
  frame.HandleNotification(110, "RIO;ASX;1;Stock");
  EXPECT_EQ(points(), 1);

  KelvarnSettings()->SetRequestNumber(18);
  frame.SetSymbol(Rec("BHP"));
  frame.resize(900, 600);
  frame.show();
  QApplication::processEvents();
  KeepWidgetPicture(frame, "fundamental-rank-frame.png");
}

}  // namespace
}  // namespace mivo::test
