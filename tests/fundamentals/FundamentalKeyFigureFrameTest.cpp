// The key-figure grid and the "Fundamentals" box over a fixture database.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QTableWidget>

#include "fundamentals/forms/FundamentalGridModel.h"
#include "fundamentals/forms/frameFundamentalKeyFigure.h"
#include "tests/fundamentals/FrameTestSupport.h"
#include "tests/fundamentals/FundFixture.h"

namespace mivo::test {
namespace {

// Annual reports 11-13 (13 the newest), quarterly 15 and 16; current values
// under report 10 (the issuer's number); the ranking scores of analyses 13.
constexpr const char* kKeyFigures = R"(
insert into tblFundamentalKeys values
  (13, 95, 2130, 1.25), (13, 95, 1290, 21.456), (13, 95, 2100, 750000.0), (13, 95, 1210, 18.0),
  (13, 95, 2400, 4200000000.0), (13, 95, 2110, 3000000.0), (12, 95, 2100, 999.0),
  (15, 95, 2410, 61.5),
  (10, 95, 2060, 2500000000.0), (10, 95, 2390, 1.2), (10, 95, 2180, 16.5), (10, 95, 2230, 4.1);
insert into tblFundamentalReportItems values (95, 2060, 'Market Cap', '$', '0.00', '', 1),
  (95, 2230, 'Dividend Yield', '%', '0.00', '', 1), (95, 2130, 'EPS', '$', '0.00', '', 1);
insert into tblAnalysisScores values (10, 46000.0, 13, 72, 1, null), (10, 45000.0, 13, 40, 1, null);
)";

class KeyFigures : public FundFixture {
protected:
  void SetUp() override {
    FundFixture::SetUp();
    Run(kBhpFigures);
  }
};

TEST(ShortNumbers, MillionsAndBillionsShortened) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"2500000", "2.500 m."}, Case{"3000000000", "3.000 b."}, Case{"999999", "999999.000"},
                        Case{"-2500000", "-2.500 m."}, Case{"1000000", "1.000 m."}, Case{"N/A", "N/A"},
                        Case{"", ""}, Case{"12abc", "12abc"}})
    EXPECT_EQ(ShortNumberText(c.in), c.out) << c.in;
}

TEST_F(KeyFigures, TheBoxShowsTheElevenFiguresAndTheRank) {
  Run(kKeyFigures);
  TSorvaneFundKeyFrame box;
  EXPECT_TRUE(box.LabelLayout());
  EXPECT_EQ(box.height(), 180);
  EXPECT_EQ(box.RankingAnalysis(), 13);
  box.SetSymbol(Bhp());
  // Market cap 2,500,000,000: a dollar sign, 2.500 and the unit " b.".
  EXPECT_EQ(box.ValueText(2060), "$2.500");
  EXPECT_EQ(box.UnitText(2060), " b.");
  // 750,000 stays whole, without unit; the newest annual report wins.
  EXPECT_EQ(box.ValueText(2100), "$750000.000");
  EXPECT_EQ(box.UnitText(2100), "");
  EXPECT_EQ(box.ValueText(2110), "$3.000");
  EXPECT_EQ(box.UnitText(2110), " m.");
  EXPECT_EQ(box.ValueText(1290), "21.46");
  EXPECT_EQ(box.UnitText(1290), "%");
  EXPECT_EQ(box.ValueText(2180), "16.50");
  EXPECT_EQ(box.UnitText(2180), "");
  EXPECT_EQ(box.ValueText(2130), "$1.25");
  EXPECT_EQ(box.ValueText(2410), "61.50");
  EXPECT_EQ(box.RankText()->text(), "7.2");
  EXPECT_EQ(box.RankBar()->value(), 7);
  EXPECT_TRUE(box.RatingDesc()->text().contains("Fundamental Rank"));
  // The grid layout: the other ranking analysis (no score here), taller.
  box.SetLayout(false);
  EXPECT_EQ(box.height(), 217);
  EXPECT_EQ(box.RankingAnalysis(), 14);
  box.SetSymbol(Bhp());
  EXPECT_EQ(box.RankText()->text(), "");
  QTableWidget* grid = box.Grid();
  EXPECT_EQ(grid->item(0, 0)->text(), "Market Cap:");
  EXPECT_EQ(grid->item(0, 1)->text(), "$2.500  b.");
  EXPECT_EQ(grid->item(2, 3)->text(), "16.50");  // PE: the value alone
  EXPECT_EQ(grid->item(0, 3)->text(), "18.00 %");
  EXPECT_EQ(grid->item(5, 0)->text(), "Held by Inst.:*");
  EXPECT_EQ(grid->item(5, 0)->toolTip().toStdString(), TSorvaneFundKeyFrame::kHeldNote);
  box.resize(330, 217);
  KeepWidgetPicture(box, "fundamentals-box-grid.png");
}

TEST_F(KeyFigures, NoQuarterlyReportNoHeldByInstitutions) {
  Run(kKeyFigures);
  Run("delete from tblFundamentalKeys where ReportItemId = 2410;");
  TSorvaneFundKeyFrame box;
  box.SetSymbol(Bhp());
  EXPECT_EQ(box.ValueText(2410), "");
  EXPECT_EQ(box.UnitText(2410), "");
  EXPECT_EQ(box.ValueText(2060), "$2.500");
  // An unknown issuer leaves everything empty.
  box.Load(0, 1);
  EXPECT_EQ(box.ValueText(2060), "");
  EXPECT_EQ(box.RankText()->text(), "");
}

TEST_F(KeyFigures, GridShowsCompanyAndIndustryOrNoInfo) {
  Run(kKeyFigures);
  TFundamentalData data;
  data.SetSymbol(Bhp());
  TFundamentalKeyFigureFrame frame;
  frame.SetData(&data);
  frame.Reload();
  QAbstractItemModel* m = frame.Grid()->model();
  ASSERT_GT(m->rowCount(), 0);
  EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Key Figure");
  int cap = -1;
  for (int r = 0; r < m->rowCount(); ++r)
    if (m->index(r, 1).data().toString() == "Market Cap") cap = r;
  ASSERT_GE(cap, 0);
  EXPECT_EQ(m->index(cap, 2).data().toString(), "2.500 b.");
  EXPECT_EQ(m->index(cap, 3).data().toString(), "NO INFO");  // no industry average stored
  EXPECT_EQ(m->index(cap, 4).data().toString(), "$");
  EXPECT_TRUE(frame.Grid()->isColumnHidden(5));
  frame.Clear();
  EXPECT_EQ(m->rowCount(), 0);
}

}  // namespace
}  // namespace mivo::test
