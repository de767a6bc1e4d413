// The expert detail frame over a fixture database: groups, the selection
// rules, the criteria verdicts and the expert information it opens.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/forms/frameFundamentalExpertDetail.h"
#include "fundamentals/forms/frameFundamentalRating.h"
#include "tests/fundamentals/FrameTestSupport.h"
#include "tests/fundamentals/FundFixture.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

// Analyses 1 (growth), 2 (value), 3 (income and safety), 4 (safety);
// criteria of analysis 1: PASS, NEUTRAL, NO INFO, FAIL, and a tagged one
// without data that the query leaves out.
constexpr const char* kExperts = R"(
insert into tblAnalysis values (1, 'Growth at a price', 'Ann Growth', 'Buys growth.', null, 1),
  (2, 'Deep value', 'Bob Value', 'Buys cheap.', null, 1),
  (3, 'Steady income', 'Cat Income', 'Dividends that last.', null, 1),
  (4, 'Balance sheet', 'Dan Safe', 'Avoids debt.', null, 1);
insert into tblAnalysisGroup values (1, 1), (2, 2), (3, 3), (5, 3), (5, 4);
insert into tblAnalysisScores values (10, 46000.0, 1, 80, 1, null), (10, 46000.0, 2, 55, 1, null),
  (10, 46000.0, 3, 65, 1, null), (10, 46000.0, 4, 30, 1, null), (10, 45000.0, 4, 90, 1, null);
insert into tblAnalysisCriterias values (4, 1, 'Tagged', 'x', 0, 1), (5, 1, 'Debt', 'Low debt', 0, 0);
insert into tblAnalysisData values (10, 46000.0, 5, 1.0, 0, 0);
)";

class ExpertDetail : public FundFixture {
protected:
  void SetUp() override {
    FundFixture::SetUp();
    Run(kBhpFigures);
    Run(kExperts);
    data.SetSymbol(Bhp());
    frame.resize(900, 600);
    frame.show();
    frame.SetData(&data);
  }
  static int SelectedRow(QTableView* Grid) {
    const auto rows = Grid->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
  }
  TFundamentalData data;
  TFundamentalExpertDetailFrame frame;
};

TEST_F(ExpertDetail, AllGroupsWithAveragesAndTheFirstAnalysisChosen) {
  frame.SetGroup(4);
  EXPECT_EQ(frame.findChild<QComboBox*>("cbExpertGroup")->currentText(), "All");
  EXPECT_EQ(frame.GroupGrid(1)->model()->rowCount(), 1);
  EXPECT_EQ(frame.GroupGrid(5)->model()->rowCount(), 2);
  EXPECT_EQ(frame.GroupBar(1)->value(), 80);
  EXPECT_EQ(frame.GroupPercent(1)->text(), "80%");
  EXPECT_EQ(frame.GroupPercent(5)->text(), "48%");  // (65 + 30) / 2 rounded
  // Nothing chosen before: the first row of the growth grid.
  EXPECT_EQ(frame.SelectedAnalysis, 1);
  EXPECT_EQ(frame.SelectedGrid(), frame.GroupGrid(1));
  // Its criteria with their verdicts; the tagged one without data is left out.
  QAbstractItemModel* m = frame.CriteriaGrid()->model();
  ASSERT_EQ(m->rowCount(), 4);
  std::map<QString, std::pair<QString, QString>> verdicts;
  for (int r = 0; r < 4; ++r) verdicts[m->index(r, 1).data().toString()] = {m->index(r, 0).data().toString(), m->index(r, 2).data().toString()};
  EXPECT_EQ(verdicts["Growth"], (std::pair<QString, QString>{"[PASS]", "PASS"}));
  EXPECT_EQ(verdicts["Kind"], (std::pair<QString, QString>{"[NEUTRAL]", "NEUTRAL"}));
  EXPECT_EQ(verdicts["Plain"], (std::pair<QString, QString>{"[NO INFO]", "NO INFO"}));
  EXPECT_EQ(verdicts["Debt"], (std::pair<QString, QString>{"[FAIL]", "FAIL"}));
  for (int r = 0; r < 4; ++r) {
    const QString status = m->index(r, 2).data().toString();
    const QColor c = m->index(r, 2).data(Qt::ForegroundRole).value<QColor>();
    const QColor name = m->index(r, 1).data(Qt::ForegroundRole).value<QColor>();
    if (status == "PASS") {
      EXPECT_EQ(c, QColor(0, 128, 0));
    }
    if (status == "NEUTRAL") {
      EXPECT_EQ(c, QColor(Qt::blue));
    }
    if (status == "FAIL") {
      EXPECT_EQ(c, QColor(Qt::red));
    }
    if (status == "NO INFO") {
      EXPECT_EQ(name, QColor(Qt::gray));  // the whole row grey
    }
  }
  EXPECT_FALSE(frame.CriterionInfo().isEmpty());
  QApplication::processEvents();
  KeepWidgetPicture(frame, "expert-detail.png");
}

TEST_F(ExpertDetail, AnIncomeAndSafetyAnalysisEndsSelectedInSafety) {
  frame.SelectedAnalysis = 3;
  frame.SetGroup(4);
  EXPECT_EQ(frame.SelectedGrid(), frame.GroupGrid(5));
  EXPECT_EQ(SelectedRow(frame.GroupGrid(3)), -1);
  EXPECT_GE(SelectedRow(frame.GroupGrid(5)), 0);
  EXPECT_EQ(frame.SelectedAnalysis, 3);
  // An id no grid holds leaves the selection as it was.
  frame.SelectedAnalysis = 99;
  frame.SetGroup(4);
  EXPECT_EQ(frame.SelectedAnalysis, 99);
  EXPECT_EQ(frame.CriteriaGrid()->model()->rowCount(), 0);
}

TEST_F(ExpertDetail, OneGroupShowsTheRatingListAndOddGroupsMeanAll) {
  frame.SetGroup(2);
  EXPECT_EQ(frame.Group(), 2);
  EXPECT_EQ(frame.findChild<QComboBox*>("cbExpertGroup")->currentText(), "Value Investor");
  EXPECT_EQ(frame.RatingFrame()->ExpertGrid()->model()->rowCount(), 1);
  EXPECT_EQ(frame.SelectedAnalysis, 2);
  EXPECT_TRUE(frame.RatingFrame()->findChild<QWidget*>("pnlExpertGroup")->isHidden());
  frame.SetGroup(7);
  EXPECT_EQ(frame.Group(), 4);
}

TEST_F(ExpertDetail, TheInformationIconOpensTheExpertsDetails) {
  frame.SetGroup(4);
  QTableView* grid = frame.GroupGrid(3);
  std::string author, page;
  OnNextModal([&](QDialog* d) {
    author = d->findChild<QLabel*>("lblAuthor")->text().toStdString();
    page = d->findChild<QStackedWidget*>("pcInfoKind")->currentWidget()->objectName().toStdString();
    d->findChild<QPushButton*>("btnOK")->click();
  });
  ClickCell(grid, 0, 0);
  EXPECT_EQ(author, "Cat Income");
  EXPECT_EQ(page, "tsExpert");
  EXPECT_EQ(frame.SelectedAnalysis, 3);
  EXPECT_EQ(frame.SelectedGrid(), grid);
  EXPECT_EQ(SelectedRow(frame.GroupGrid(1)), -1);
}

TEST_F(ExpertDetail, ACompanyWithoutAnalysesShowsEmptyGroups) {
  TFundamentalData other;
  TSymbolRec rio = Bhp();
  rio.Symbol = "RIO";
  other.SetSymbol(rio);
  frame.SetData(&other);
  frame.SetGroup(4);
  for (int g : TFundamentalExpertDetailFrame::kGroups) {
    EXPECT_EQ(frame.GroupGrid(g)->model()->rowCount(), 0) << g;
    EXPECT_EQ(frame.GroupBar(g)->value(), 0) << g;
    EXPECT_EQ(frame.GroupPercent(g)->text(), "") << g;
    const int row = frame.GroupGrid(g)->verticalHeader()->defaultSectionSize();
    EXPECT_EQ(frame.GroupGrid(g)->height(), row + 2 * frame.GroupGrid(g)->frameWidth()) << g;
  }
  EXPECT_TRUE(frame.CriterionInfo().isEmpty());
}

}  // namespace
}  // namespace mivo::test
