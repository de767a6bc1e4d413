#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "shell/kit/MIVOTreeBar.h"

namespace mivo::test {
namespace {

class TreeBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    owner.resize(200, 300);
    bar = new TMIVOTreeBar(&owner);
    bar->setGeometry(0, 0, 150, 300);
    owner.show();
  }
  QWidget owner;
  TMIVOTreeBar* bar = nullptr;
};

TEST_F(TreeBarTest, TheOpenGroupFillsWhatTheClosedHeadersLeave) {
  TMIVOTreeBarGroup* a = bar->AddGroup("Symbols");
  EXPECT_EQ(bar->ActiveGroup(), a);
  EXPECT_EQ(a->height(), 298);
  bar->AddGroup("Watch Lists");
  TMIVOTreeBarGroup* c = bar->AddGroup("Chart Pages");
  ASSERT_EQ(bar->GroupCount(), 3);
  EXPECT_EQ(bar->ActiveGroup(), c);
  EXPECT_EQ(c->height(), 300 - 2 * 20 - 2);
  EXPECT_EQ(c->y(), 40);
  EXPECT_EQ(bar->GetGroup(1)->height(), 20);
  EXPECT_TRUE(bar->GetGroup(1)->Collapsed);
  EXPECT_EQ(bar->GetGroup(2)->Index, 2);
  EXPECT_EQ(bar->GetGroup(0), nullptr);
  EXPECT_EQ(bar->GetGroup(4), nullptr);
  EXPECT_EQ(bar->GetGroup(-1), nullptr);
  EXPECT_EQ(a->objectName().toStdString(), "MIVOTreeBarGroup1");
  EXPECT_EQ(c->objectName().toStdString(), "MIVOTreeBarGroup3");
  EXPECT_EQ(a->Button()->text().toStdString(), "Symbols");

  bar->resize(150, 400);  // a resize keeps the rule
  EXPECT_EQ(c->height(), 400 - 2 * 20 - 2);
}

TEST_F(TreeBarTest, SlidingTakesStepsBySpeedAndReportsTheNewGroup) {
  TMIVOTreeBarGroup* a = bar->AddGroup("A");
  bar->AddGroup("B");
  TMIVOTreeBarGroup* c = bar->AddGroup("C");
  std::vector<TMIVOTreeBarGroup*> changes;
  bar->OnGroupChange = [&](TMIVOTreeBar*, TMIVOTreeBarGroup* g) { changes.push_back(g); };

  bar->SetSlideSpeed(100);
  a->Button()->click();
  EXPECT_EQ(bar->LastSlideSteps, 2);  // a = 1 and 101
  EXPECT_EQ(bar->ActiveGroup(), a);
  EXPECT_EQ(a->height(), 258);
  EXPECT_EQ(c->height(), 20);
  EXPECT_FALSE(a->Collapsed);
  EXPECT_TRUE(c->Collapsed);
  EXPECT_EQ(bar->GetGroup(2)->y(), 258);

  bar->SetSlideSpeed(1);
  c->Button()->click();
  EXPECT_EQ(bar->LastSlideSteps, 200);
  EXPECT_EQ(c->height(), 258);
  EXPECT_EQ(c->y(), 40);

  // The header of the open group does nothing.
  c->Button()->click();
  EXPECT_EQ(bar->LastSlideSteps, 0);
  EXPECT_EQ(changes, (std::vector<TMIVOTreeBarGroup*>{a, c}));
}

TEST_F(TreeBarTest, BadHeightsAndSpeedsAreRefused) {
  bar->AddGroup("A");
  try {
    bar->SetButtonHeight(9);
    FAIL();
  } catch (const ETreeBarError& e) {
    EXPECT_STREQ(e.what(), "Minimum button height is 10");
  }
  EXPECT_EQ(bar->ButtonHeight(), 20);
  for (int bad : {0, 101}) {
    try {
      bar->SetSlideSpeed(bad);
      FAIL();
    } catch (const ETreeBarError& e) {
      EXPECT_STREQ(e.what(), "SlideSpeed must be between 1 an 100 !");
    }
  }
  EXPECT_EQ(bar->SlideSpeed(), 10);
  bar->AddGroup("B");
  bar->SetButtonHeight(30);
  EXPECT_EQ(bar->GetGroup(1)->height(), 30);
  EXPECT_EQ(bar->GetGroup(2)->height(), 300 - 30 - 2);
}

TEST_F(TreeBarTest, NamesSkipThoseTheOwnerUsesIgnoringCase) {
  QWidget taken(&owner);
  taken.setObjectName("mivotreebargroup1");
  EXPECT_EQ(bar->AddGroup("A")->objectName().toStdString(), "MIVOTreeBarGroup2");
  TMIVOTreeBar lonely;
  EXPECT_EQ(lonely.MakeGroupName(), "MIVOTreeBarGroup1");
}

TEST_F(TreeBarTest, RemovingGroupsKeepsTheBarFilled) {
  TMIVOTreeBarGroup* a = bar->AddGroup("A");
  TMIVOTreeBarGroup* b = bar->AddGroup("B");
  TMIVOTreeBarGroup* c = bar->AddGroup("C");
  bar->SetSlideSpeed(100);
  a->Button()->click();  // A open, B and C closed
  delete b;  // not the open one: the open group takes the freed header's height
  ASSERT_EQ(bar->GroupCount(), 2);
  EXPECT_EQ(bar->ActiveGroup(), a);
  EXPECT_FALSE(a->Collapsed);
  EXPECT_EQ(a->height() + c->height(), 298);
  EXPECT_EQ(c->Index, 2);
  EXPECT_EQ(c->y(), a->height());

  delete c;  // the last one: the only group left fills the bar
  ASSERT_EQ(bar->GroupCount(), 1);
  EXPECT_EQ(bar->ActiveGroup(), a);
  EXPECT_EQ(a->height(), 299);
  EXPECT_EQ(a->Index, 1);

  delete a;
  EXPECT_EQ(bar->GroupCount(), 0);
  EXPECT_EQ(bar->ActiveGroup(), nullptr);
}

}  // namespace
}  // namespace mivo::test
