// Frame layouts: the stored form and where each window ends up.
#include <gtest/gtest.h>

#include "chartwindows/forms/FrameLayouts.h"

namespace mivo {
namespace {

TEST(FrameLayouts, SixPanelLayoutNumbersTwoRowsOfThree) {
  auto layout = CreateStandardSplitLayout(3);
  ASSERT_TRUE(layout);
  auto rects = LayoutWindowRects(*layout, 600, 400);
  EXPECT_EQ(LayoutRows(rects), (std::vector<std::vector<int>>{{1, 4, 3}, {2, 6, 5}}));
  // The second split of a row halves what the first one kept: 67% of 600 = 402, then 201 each.
  EXPECT_EQ(rects[1].Width, 201);
  EXPECT_EQ(rects[4].Left, 201);
  EXPECT_EQ(rects[3].Left, 402);
  EXPECT_EQ(rects[3].Width, 198);
  EXPECT_EQ(rects[2].Top, 200);
}

TEST(FrameLayouts, StandardLayouts) {
  struct Case {
    int Number;
    std::vector<std::vector<int>> Rows;
  } cases[] = {{0, {{1, 3}, {2, 4}}}, {1, {{1}, {2}}}, {2, {{1, 2}}}};
  for (const auto& c : cases) {
    auto layout = CreateStandardSplitLayout(c.Number);
    EXPECT_EQ(LayoutRows(LayoutWindowRects(*layout, 800, 600)), c.Rows) << c.Number;
  }
  EXPECT_EQ(CreateStandardSplitLayout(4), nullptr);
}

TEST(FrameLayouts, KeptPartOfSize33Is67Percent) {
  for (std::uint8_t split : {0, 1}) {
    TFrameLayout l;
    l.AddStep(split, 1, 33);
    auto r = LayoutWindowRects(l, 1000, 1000);
    EXPECT_EQ(split == 0 ? r[1].Width : r[1].Height, 670);
    EXPECT_EQ(split == 0 ? r[2].Width : r[2].Height, 330);
  }
  // Halves go to even: 50% of 101 keeps 50, 50% of 103 keeps 52.
  TFrameLayout h;
  h.AddStep(0, 1, 50);
  EXPECT_EQ(LayoutWindowRects(h, 101, 10)[1].Width, 50);
  EXPECT_EQ(LayoutWindowRects(h, 103, 10)[1].Width, 52);
}

TEST(FrameLayouts, NoStepsAndDamagedSteps) {
  TFrameLayout empty;
  auto r = LayoutWindowRects(empty, 300, 200);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[1].Width, 300);
  // A step naming no window is skipped, but its number is still used up.
  TFrameLayout bad;
  bad.AddStep(0, 7, 50);
  bad.AddStep(0, 1, 50);
  r = LayoutWindowRects(bad, 300, 200);
  EXPECT_EQ(r.count(2), 0u);
  EXPECT_EQ(r[3].Left, 150);
}

// Sizes out of 0-100 from a damaged split screen (from the fuzzer): the
// kept part was computed past what an int holds. They count as the nearest end.
TEST(FrameLayouts, SizesOutOfRangeCountAsTheNearestEnd) {
  struct TCase {
    std::int32_t Size;
    int Kept;
  } cases[] = {{2147483647, 0}, {101, 0}, {-2147483647 - 1, 640}, {-5, 640}, {100, 0}, {0, 640}};
  for (const TCase& c : cases) {
    TObjectFilerObject obj("FrameLayout");
    auto step = std::make_unique<TObjectFilerObject>("FrameStep");
    step->WriteInteger("SplitWindow", 1);
    step->WriteInteger("SplitType", 0);
    step->WriteInteger("NewWindowSize", c.Size);
    obj.GetObject("FrameList")->Objects().Add(std::move(step));
    TFrameLayout l;
    l.LoadFromFiler(obj);
    auto r = LayoutWindowRects(l, 640, 480);
    EXPECT_EQ(r[1].Width, c.Kept) << c.Size;
    EXPECT_EQ(r[2].Left, c.Kept) << c.Size;
    EXPECT_EQ(r[2].Width, 640 - c.Kept) << c.Size;
    EXPECT_EQ(KeptSplitSize(480, c.Size), c.Kept * 480 / 640) << c.Size;
  }
}

TEST(FrameLayouts, SavesAndLoadsThroughTheObjectFiler) {
  auto layout = CreateStandardSplitLayout(3);
  layout->Name = "Six";
  TObjectFiler filer;
  auto obj = std::make_unique<TObjectFilerObject>("FrameLayout");
  layout->SaveToFiler(*obj);
  filer.Objects().Add(std::move(obj));
  TObjectFiler back;
  back.LoadFromBytes(filer.SaveToBytes());
  TFrameLayout read;
  read.LoadFromFiler(*back.GetObject("FrameLayout"));
  EXPECT_EQ(read.Name, "Six");
  ASSERT_EQ(read.Steps->Count(), 5);
  EXPECT_EQ(read.Steps->GetItem(3)->SplitWindow, 2);
  EXPECT_EQ(read.Steps->GetItem(3)->NewWindowSize, 33);
  EXPECT_EQ(read.Steps->GetItem(0)->SplitType, 1);
  EXPECT_EQ(read.Steps->GetItem(0)->NewWindowSizeType, 1);
}

TEST(FrameLayouts, ReadingSkipsOtherChildrenAndFillsDefaults) {
  TObjectFilerObject obj("FrameLayout");
  TFrameLayout none;
  none.Name = "Kept";
  none.LoadFromFiler(obj);
  EXPECT_EQ(none.Steps->Count(), 0);
  EXPECT_EQ(none.Name, "Kept");

  TObjectFilerObject* list = obj.GetObject("FrameList");
  auto a = std::make_unique<TObjectFilerObject>("framestep");
  a->WriteInteger("SplitWindow", 4);
  a->WriteInteger("SplitType", 257);  // stored in full, narrowed on reading
  list->Objects().Add(std::move(a));
  list->Objects().Add(std::make_unique<TObjectFilerObject>("Other"));
  auto b = std::make_unique<TObjectFilerObject>("FrameStep");
  b->WriteInteger("SplitWindow", 5);
  list->Objects().Add(std::move(b));
  TFrameLayout l;
  l.LoadFromFiler(obj);
  ASSERT_EQ(l.Steps->Count(), 2);
  EXPECT_EQ(l.Steps->GetItem(0)->SplitWindow, 4);
  EXPECT_EQ(l.Steps->GetItem(0)->SplitType, 1);
  EXPECT_EQ(l.Steps->GetItem(0)->NewWindowSize, 50);
  EXPECT_EQ(l.Steps->GetItem(0)->NewWindowSizeType, 1);
  EXPECT_EQ(l.Steps->GetItem(1)->SplitWindow, 5);
}

}  // namespace
}  // namespace mivo

namespace mivo::test {
// Kept here: the object filer header cannot sit beside the settings header.
void WriteChartTemplate(const std::string& File, const std::string& Compression, const std::string& SeriesName) {
  TObjectFiler filer;
  TObjectFilerObject* chart = filer.GetObject("Chart");
  chart->WriteString("Compression", Compression);
  chart->GetObject("BaseSeries")->WriteString("SeriesName", SeriesName);
  filer.SaveToFile(File);
}
}  // namespace mivo::test
