#include <gtest/gtest.h>

#include <cstring>

#include "core/ObjectFilers.h"
#include "settings/StringTreeHeadersUnit.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

class StringTreeHeadersTest : public ::testing::Test {
protected:
  std::string Folder() const { return dir_.Path().string() + "/"; }
  std::unique_ptr<TStringTreeHeaders> Make() { return std::make_unique<TStringTreeHeaders>(Folder()); }
  static std::vector<std::int32_t> Ids(const TVTHeader& h) {
    std::vector<std::int32_t> ids;
    for (const auto& c : h.Columns) ids.push_back(c.ColumnId);
    return ids;
  }
  test::TempDir dir_;
};

std::int32_t IntAt(const std::string& bytes, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

TEST(ColumnCatalogue, HoldsTheFixedIdsWithTheirDefinitions) {
  test::TempDir dir;
  TStringTreeHeaders h(dir.Path().string());
  ASSERT_EQ(h.Catalogue().size(), 179u);
  EXPECT_EQ(h.FindColumnData(44), nullptr);
  EXPECT_EQ(h.FindColumnData(159), nullptr);
  EXPECT_EQ(h.FindColumnData(199), nullptr);
  ASSERT_NE(h.FindColumnData(221), nullptr);
  struct Row {
    int id;
    const char* caption;
    const char* shortCaption;
    int layout, width, margin;
    bool configurable;
    const char* sample;
  };
  const Row rows[] = {
      {2, "Symbol", "Symbol", 0, -1, 0, true, "WWWWW"},
      {1, "", "", 0, 22, 0, false, ""},
      {38, "Volatility", "IV", 1, -1, 0, true, ""},
      {48, "Quantity", "Quantity", 0, -1, -1, true, ""},
      {58, "Symbol", "Symbol", 0, 121, 0, false, ""},
      {65, "Previous Open Int.", "Prev OI", 1, 70, 0, true, ""},
      {129, "Contracts", "Cnts", 1, -1, 0, true, ""},
      {210, "", "", 2, 30, 0, false, ""},
      {212, "Volume", "Volume", 1, 70, 0, false, ""},
      {214, "Ask", "Ask", 0, 80, 0, false, "99.000"},
      {154, "Exit Type", "Exit Type", 0, -1, 0, true, "Volatility Trailing Stop"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.id);
    const TColumnData* d = h.FindColumnData(r.id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Caption, r.caption);
    EXPECT_EQ(d->ShortCaption, r.shortCaption);
    EXPECT_EQ(d->Layout, r.layout);
    EXPECT_EQ(d->Width, r.width);
    EXPECT_EQ(d->Margin, r.margin);
    EXPECT_EQ(d->Configurable, r.configurable);
    EXPECT_EQ(d->SampleText, r.sample);
    EXPECT_TRUE(d->AlignText);
  }
  EXPECT_FALSE(h.FindColumnData(81)->VisibleByDefault);
  EXPECT_EQ(h.FindColumnData(150)->Hint, "Maximum Adverse Excursion");
  EXPECT_EQ(h.FindColumnData(217)->Hint, "Show Company Profile.");
  EXPECT_EQ(h.FindColumnData(90)->Hint, "");
  EXPECT_EQ(h.GetColumnCaption(44), "");
  EXPECT_EQ(h.GetColumnShortCaption(63), "OI");
}

TEST_F(StringTreeHeadersTest, GridsBuildFromColumnIds) {
  auto h = Make();
  TVTHeader header;
  auto width = [](const std::string& s) { return static_cast<int>(s.size()) * 7; };
  ASSERT_TRUE(h->InitTreeColumns("QuoteList", "vstQuotes", header, {-2, 12, 81, 27, 58}, 4, width));
  ASSERT_EQ(header.Count(), 5);
  EXPECT_EQ(Ids(header), (std::vector<std::int32_t>{2, 12, 81, 27, 58}));
  EXPECT_FALSE(header.Columns[0].Visible());  // negative id
  EXPECT_FALSE(header.Columns[2].Visible());  // 81 never starts visible
  EXPECT_TRUE(header.Columns[1].Visible());
  EXPECT_EQ(header.Columns[0].Width, 6 * 7 + 12);  // the wider of "Symbol" and "WWWWW"
  EXPECT_EQ(header.Columns[1].Width, 200);
  EXPECT_EQ(header.Columns[3].Width, 6 * 7 + 12);  // "99.000" wider than "Last"
  EXPECT_EQ(header.Columns[4].Width, 121);
  EXPECT_EQ(header.MainColumn, 4);  // 58 is a main column (the last of 81 and 58 wins)
  EXPECT_EQ(header.Columns[1].MinWidth, 20);
  EXPECT_TRUE(header.Columns[1].Options & coAlignColumnText);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(header.Columns[static_cast<std::size_t>(i)].Position, i);

  // Base and default views are recorded and written.
  EXPECT_GE(h->Entries().IndexOfView("QuoteList", kBaseViewName, "vstQuotes"), 0);
  EXPECT_GE(h->Entries().IndexOfView("QuoteList", kDefaultViewName, "vstQuotes"), 0);
  auto again = Make();
  EXPECT_EQ(again->Entries().Count(), 2);

  // Without a text measure, fitting columns take their minimum width.
  TVTHeader plain;
  h->InitTreeColumns("QuoteList", "vstOther", plain, {27}, 0);
  EXPECT_EQ(plain.Columns[0].Width, 20);
}

TEST_F(StringTreeHeadersTest, SavedViewsReconcileWithTheBaseView) {
  auto h = Make();
  TVTHeader header;
  h->InitTreeColumns("QuoteList", "vstQuotes", header, {2, 12, 27}, 2);
  // The user moves Last to the front and saves the view.
  header.Columns[2].Position = 0;
  header.Columns[0].Position = 1;
  header.Columns[1].Position = 2;
  h->SaveView("QuoteList", "Mine", "vstQuotes", header, false);

  // A newer version asks for 2, 12, 27 and a hidden 29, and no longer for 12.
  auto next = Make();
  TVTHeader grid;
  next->InitTreeColumns("QuoteList", "vstQuotes", grid, {2, 27, -29}, 2);
  ASSERT_TRUE(next->LoadView("QuoteList", "Mine", "vstQuotes", grid));
  EXPECT_EQ(Ids(grid), (std::vector<std::int32_t>{2, 27, 29}));
  EXPECT_FALSE(grid.Columns[2].Visible());
  EXPECT_EQ(grid.Columns[1].Position, 0);  // Last keeps its display place
  EXPECT_EQ(grid.Columns[0].Position, 1);
  EXPECT_EQ(grid.Columns[2].Position, 2);

  // Missing view: "Default View" is used.
  TVTHeader other;
  next->InitTreeColumns("QuoteList", "vstQuotes", other, {2, 12, 27, 29}, 3);
  EXPECT_TRUE(next->LoadView("QuoteList", "Nothing", "vstQuotes", other));
  EXPECT_EQ(Ids(other), (std::vector<std::int32_t>{2, 12, 27, 29}));
  EXPECT_EQ(other.FontName, "Tahoma");
  EXPECT_FALSE(next->LoadView("NoKind", "Nothing", "vstQuotes", other));
}

TEST_F(StringTreeHeadersTest, AddedColumnGoesToItsBaseIndex) {
  auto h = Make();
  TVTHeader header;
  h->InitTreeColumns("QuoteList", "g", header, {2, 12, 27}, 2);
  h->SaveView("QuoteList", "Old", "g", header, false);
  TVTHeader grid;
  h->InitTreeColumns("QuoteList", "g", grid, {2, 12, 27, 29}, 3);
  h->LoadView("QuoteList", "Old", "g", grid);
  EXPECT_EQ(Ids(grid), (std::vector<std::int32_t>{2, 12, 27, 29}));
  EXPECT_EQ(grid.Columns[3].Position, 3);
  EXPECT_TRUE(grid.Columns[3].Visible());
}

TEST_F(StringTreeHeadersTest, HeaderStreamLayout) {
  TVTHeader h;
  TVTColumn& a = h.Insert(0, 0);
  a.Text = "Ab";
  a.Hint = "\xE2\x82\xAC";  // one UTF-16 unit
  a.ColumnId = 2;
  TVTColumn& b = h.Insert(1, 0);  // shown first
  b.Text = "";
  b.ColumnId = 12;
  b.Configurable = false;
  h.FontName = "Tahoma";
  const std::string bytes = h.SaveToBytes();
  std::size_t at = 0;
  EXPECT_EQ(IntAt(bytes, at), 2);
  at += 4;
  EXPECT_EQ(IntAt(bytes, at), 2);  // "Ab"
  EXPECT_EQ(bytes.substr(at + 4, 4), std::string("A\0b\0", 4));
  at += 8;
  EXPECT_EQ(IntAt(bytes, at), 1);
  EXPECT_EQ(bytes.substr(at + 4, 2), std::string("\xAC\x20", 2));
  at += 6;
  EXPECT_EQ(IntAt(bytes, at), 50);  // Width
  EXPECT_EQ(IntAt(bytes, at + 12), 2);  // ColumnId
  EXPECT_EQ(IntAt(bytes, at + 16), 1);  // Configurable
  EXPECT_EQ(IntAt(bytes, at + 44), static_cast<std::int32_t>(kDefaultColumnOptions));
  at += 48;
  at += 4 + 4 + 48;  // second record: empty text and hint
  EXPECT_EQ(IntAt(bytes, at), 1);  // position 0 shows collection index 1
  EXPECT_EQ(IntAt(bytes, at + 4), 0);
  at += 8;
  EXPECT_EQ(IntAt(bytes, at + 28), 6);  // font name length
  EXPECT_EQ(bytes.substr(at + 32, 6), "Tahoma");
  EXPECT_EQ(bytes.size(), at + 32 + 6 + 8);

  // Read back, with longer old bytes behind it ignored; font height kept.
  TMemoryStream s(bytes + std::string(20, 'x'));
  TVTHeader r;
  r.FontHeight = -99;
  r.LoadFromStream(s);
  EXPECT_EQ(r.FontHeight, -99);
  r.FontHeight = h.FontHeight;
  EXPECT_EQ(r.SaveToBytes(), bytes);

  // No columns: no records and no positions.
  TVTHeader empty;
  EXPECT_EQ(IntAt(empty.SaveToBytes(), 0), 0);
  EXPECT_EQ(empty.SaveToBytes().size(), 4u + 7 * 4 + 4 + 6 + 8);
}

TEST_F(StringTreeHeadersTest, MalformedStreamsAreRefused) {
  TVTHeader h;
  h.Insert(0, 0).ColumnId = 5;
  h.Insert(1, 1).ColumnId = 6;
  const std::string good = h.SaveToBytes();
  std::vector<std::string> bad;
  bad.push_back(good.substr(0, good.size() - 3));  // cut short
  std::string huge = good;
  huge[3] = 0x7F;  // absurd column count
  bad.push_back(huge);
  std::string dup = good;
  const std::size_t positions = 4 + 2 * (4 + 4 + 48);
  dup[positions + 4] = dup[positions];  // one column twice
  bad.push_back(dup);
  std::string outside = good;
  outside[positions] = 9;
  bad.push_back(outside);
  for (const auto& b : bad) {
    TVTHeader r;
    r.Insert(0, 0).ColumnId = 77;
    TMemoryStream s(b);
    EXPECT_THROW(r.LoadFromStream(s), EReadError);
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Columns[0].ColumnId, 77);
  }
}

TEST_F(StringTreeHeadersTest, FileHoldsOneObjectPerEntry) {
  auto h = Make();
  TVTHeader header;
  h->InitTreeColumns("Portfolio", "vstPositions", header, {2, 7}, 1);
  TObjectFiler f;
  f.LoadFromFile(Folder() + "StringTreeHeaders.dat");
  EXPECT_EQ(f.FileType(), "");
  EXPECT_EQ(f.Version(), 0);
  ASSERT_EQ(f.Objects().Count(), 2);
  TObjectFilerObject* o = f.Objects().GetItem(0);
  EXPECT_EQ(o->Name(), "vstPositions");
  EXPECT_EQ(o->ReadString("FormName", ""), "Portfolio");
  EXPECT_EQ(o->ReadString("ViewName", ""), kBaseViewName);
  EXPECT_EQ(o->ReadString("HeaderName", ""), "vstPositions");
  EXPECT_EQ(o->ReadStream("Header", nullptr)->Bytes(), header.SaveToBytes());
  EXPECT_EQ(f.Objects().GetItem(1)->ReadString("ViewName", ""), kDefaultViewName);

  // A view rewritten shorter keeps the old tail, which readers ignore.
  TVTHeader wide = header;
  wide.Columns[0].Text = "A much longer caption than before";
  h->SaveView("Portfolio", "Wide", "vstPositions", wide, false);
  h->SaveView("Portfolio", "Wide", "vstPositions", header, false);
  const TStringTreeHeader* e = h->Entries().Find("Portfolio", "Wide", "vstPositions");
  EXPECT_EQ(e->Header.Size(), static_cast<std::int64_t>(wide.SaveToBytes().size()));
  TVTHeader back;
  ASSERT_TRUE(h->LoadView("Portfolio", "Wide", "vstPositions", back));
  EXPECT_EQ(back.Columns[0].Text, "Symbol");

  // Nothing is saved without all three names.
  h->SaveView("Portfolio", "", "vstPositions", header, false);
  EXPECT_EQ(h->Entries().Count(), 3);
}

TEST_F(StringTreeHeadersTest, PresetViewsAndAvailability) {
  auto h = Make();
  TVTHeader header;
  h->InitTreeColumns("Scan", "g", header, {2, 38, 63}, 2);
  EXPECT_TRUE(h->AddPresetView("Scan", "g", "Greeks", header, {2, 101, 102}, 2));
  EXPECT_EQ(Ids(header), (std::vector<std::int32_t>{2, 101, 102}));
  EXPECT_TRUE(h->Entries().Find("Scan", "Greeks", "g")->Preset);
  h->Entries().Find("Scan", "Greeks", "g")->Preset = false;
  EXPECT_FALSE(h->AddPresetView("Scan", "g", "Greeks", header, {2}, 0));
  EXPECT_TRUE(h->Entries().Find("Scan", "Greeks", "g")->Preset);

  TVTHeader grid;
  h->InitTreeColumns("Scan", "g", grid, {2, 38, 63}, 2);
  const TMivoDisplayField field = ColumnTagToDisplayField(63);
  ASSERT_NE(field, mdfNone);
  h->SetColumnAvailable(grid, field, false);
  EXPECT_FALSE(grid.Columns[2].Configurable);
  EXPECT_FALSE(grid.Columns[2].Visible());
  h->SetColumnAvailable(grid, field, true);
  EXPECT_TRUE(grid.Columns[2].Configurable);
  EXPECT_FALSE(grid.Columns[2].Visible());

  h->DeleteFormViews("Scan");
  EXPECT_EQ(h->Entries().Count(), 1);
  EXPECT_TRUE(h->Entries().GetItem(0)->IsBase());
}

TEST_F(StringTreeHeadersTest, ListOperationsAndViewNames) {
  auto h = Make();
  TVTHeader a, b;
  h->InitTreeColumns("Opt", "gridCalls", a, {2, 21}, 1);
  h->InitTreeColumns("Opt", "gridPuts", b, {2, 22}, 1);
  h->InitTreeColumns("Other", "gridX", b, {2}, 0);
  TStringTreeHeaderList& list = h->Entries();
  const int zeta = list.AddViewFromBase("Opt", "zeta");
  EXPECT_EQ(zeta, list.Count() - 1);
  const int alpha = list.AddViewFromBase("Opt", "Alpha", "gridPuts");
  EXPECT_EQ(alpha, list.Count() - 1);
  EXPECT_EQ(list.AddViewFromBase("None", "x"), -1);
  std::vector<std::string> views, grids;
  list.GetViewNames("Opt", views);
  EXPECT_EQ(views, (std::vector<std::string>{"Alpha", "Default View", "zeta"}));
  list.GetViewNames("Opt", views, "GRIDCALLS");
  EXPECT_EQ(views, (std::vector<std::string>{"Default View", "zeta"}));
  list.GetGridAndViewNames("Opt", views, grids);
  EXPECT_EQ(grids, (std::vector<std::string>{"gridCalls", "gridPuts"}));

  test::DialogRecorder dialogs;
  EXPECT_FALSE(list.IsValidViewName("Opt", "gridCalls", "<<|base|>>", true));
  EXPECT_FALSE(list.IsValidViewName("Opt", "gridCalls", "ZETA", true));
  EXPECT_TRUE(list.IsValidViewName("Opt", "gridCalls", "Alpha", true));  // another grid's view
  EXPECT_FALSE(list.IsValidViewName("Opt", "gridPuts", "alpha", false));
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].text, "\"<<|base|>>\" is a reserved view name.");
  EXPECT_EQ(dialogs.shown[1].text, "View \"ZETA\" already exists. Please use another.");
  EXPECT_EQ(dialogs.shown[1].type, mtInformation);

  list.RenameView("Opt", "zeta", "Eta");
  EXPECT_GE(list.IndexOfView("Opt", "Eta", "gridCalls"), 0);
  EXPECT_GE(list.IndexOfView("Opt", "Eta", "gridPuts"), 0);
  list.DeleteView("Opt", "Eta");
  EXPECT_EQ(list.IndexOfView("Opt", "Eta", "gridPuts"), -1);

  TStringTreeHeaderList copy;
  copy.CopyFormViews("Opt", list);
  for (int i = 0; i < copy.Count(); ++i) EXPECT_EQ(copy.GetItem(i)->FormName, "Opt");
  EXPECT_EQ(copy.Find("Opt", kBaseViewName, "gridCalls")->ColumnIds, (TIntArray{2, 21}));
}

TEST_F(StringTreeHeadersTest, UnwritableFileKeepsTheViewsInMemory) {
  TStringTreeHeaders h((dir_ / "missing" / "folder").string());
  TVTHeader header;
  ASSERT_TRUE(h.InitTreeColumns("K", "g", header, {2, 12}, 1));
  EXPECT_EQ(h.Entries().Count(), 2);
  EXPECT_THROW(h.SaveToFile(), EStreamError);  // asked for directly, the failure shows
}

TEST_F(StringTreeHeadersTest, DamagedEntryLeavesTheGridAsBuilt) {
  auto h = Make();
  TVTHeader header;
  h->InitTreeColumns("K", "g", header, {2, 12}, 1);
  h->Entries().Find("K", kDefaultViewName, "g")->Header.SetBytes("\x05\x00\x00\x00junk");
  EXPECT_FALSE(h->LoadView("K", "Mine", "g", header));
  EXPECT_EQ(Ids(header), (std::vector<std::int32_t>{2, 12}));
}

}  // namespace
}  // namespace mivo
