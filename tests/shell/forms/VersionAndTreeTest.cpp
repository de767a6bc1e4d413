#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

#include "platform/FileVersion.h"
#include "platform/qt/SystemColors.h"
#include "shell/kit/VersInfo.h"
#include "shell/kit/VirtualTreeUtils.h"
#include "shell/kit/dmStyleControllerUnit.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
using namespace mivo::platform;

TEST(VersionInfo, ReadsTheBlockIntoLinkedControls) {
  test::TempDir dir;
  platform::TFileVersionInfo embedded;
  embedded.Version = {10, 0, 0, 1};
  embedded.Strings = {
      {"CompanyName", "MIVO"}, {"FileVersion", "10.0.0.1"}, {"ProductName", "Mivo Desk"}, {"ProductVersion", "10.0"}};
  const std::string block = platform::FileVersionBlock(embedded);
  test::WriteFileBytes(dir / "prog", std::string(1000, '\x7f') + block + std::string(50, '\0'));
  test::WriteFileBytes(dir / "plain", "no version block in here");

  TVersionInfo info;
  QLabel company("unchanged"), product("unchanged");
  QLineEdit version("unchanged");
  info.SetCtlCompanyName(&company);
  info.SetCtlProductName(&product);
  info.SetCtlFileVersion(&version);

  info.SetFileName((dir / "plain").string());  // no block: the controls keep their texts
  EXPECT_FALSE(info.HasVersionInfo());
  EXPECT_EQ(company.text(), "unchanged");

  info.SetFileName((dir / "prog").string());
  ASSERT_TRUE(info.HasVersionInfo());
  ASSERT_EQ(info.Translations().size(), 1u);
  EXPECT_EQ(info.Translations()[0], (std::pair<unsigned, unsigned>{0x0409, 0x04E4}));
  EXPECT_EQ(company.text(), "MIVO");
  EXPECT_EQ(product.text(), "Mivo Desk");
  EXPECT_EQ(version.text(), "10.0.0.1");
  std::string text;
  info.GetVersionStringByIndex(8, text);
  EXPECT_EQ(text, "10.0");
  info.GetVersionString("LegalCopyRight", text);
  EXPECT_EQ(text, "");
  info.GetVersionStringByIndex(9, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(TVersionInfo::KeyName(5), "LegalCopyRight");

  // A block cut off inside its texts cannot be read.
  test::WriteFileBytes(dir / "cut", block.substr(0, block.size() - 12));
  try {
    info.SetFileName((dir / "cut").string());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot retrieve Version Information for " + (dir / "cut").string());
  }
}

TEST(VersionInfo, ProgramFileWithoutBlock) {
  std::string text = "x";
  GetModuleProductVersion(text);
  EXPECT_EQ(text, "");
}

namespace {

class TreeTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetSkinColors();
    model.setHorizontalHeaderLabels({"Symbol", "Last"});
    for (int i = 0; i < 3; ++i) {
      auto* item = new QStandardItem(QString("Row %1").arg(i));
      item->appendRow(new QStandardItem("child 0"));
      item->appendRow(new QStandardItem("child 1"));
      model.appendRow({item, new QStandardItem("1.0")});
    }
    tree.setModel(&model);
  }
  QStandardItemModel model;
  QTreeView tree;
};

}  // namespace

TEST_F(TreeTest, RowColours) {
  QModelIndex r0 = model.index(0, 0), r1 = model.index(1, 0);
  QModelIndex c1 = model.index(1, 0, r0);
  EXPECT_EQ(TVirtualTreeUtils::BeforeItemErase(r0, false), clWhite);
  EXPECT_EQ(TVirtualTreeUtils::BeforeItemErase(r1, false), 0x00EEEAE3);
  EXPECT_EQ(TVirtualTreeUtils::BeforeItemErase(c1, false), 0x00EEEAE3);
  EXPECT_EQ(TVirtualTreeUtils::BeforeItemErase(r1, true), 0x00D3C7B8);
  EXPECT_EQ(TVirtualTreeUtils::BeforeItemEraseHot(r0, false), 0x00C2B39E);
  EXPECT_EQ(TVirtualTreeUtils::BeforeItemEraseHot(r0, true), 0x00D3C7B8);
  EXPECT_EQ(TVirtualTreeUtils::BeforeItemEraseHot(c1, false), 0x00EEEAE3);
  SkinColors().LightBorderLine = clRed;  // a skin's colour wins
  EXPECT_EQ(TVirtualTreeUtils::BeforeItemErase(r1, true), clRed);
}

TEST_F(TreeTest, StyleTreeOnlyTouchesTrees) {
  TVirtualTreeUtils::StyleTree(&tree);
  auto* header = qobject_cast<TStyledTreeHeader*>(tree.header());
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->height(), 18);
  EXPECT_EQ(WidgetColor(header), 0x00EEEAE3);
  QTableView table;
  QHeaderView* before = table.horizontalHeader();
  TVirtualTreeUtils::StyleTree(&table);
  EXPECT_EQ(table.horizontalHeader(), before);
  TVirtualTreeUtils::SetColumnsLayout(header, Qt::AlignRight);
  EXPECT_EQ(header->defaultAlignment(), Qt::AlignRight);
}

TEST_F(TreeTest, HeaderCells) {
  TdmStyleController ctl;
  TVirtualTreeUtils::StyleTree(&tree);
  QHeaderView* header = tree.header();
  TBitmap b(100, 18);
  TVirtualTreeUtils::DrawHeaderColumn(header, b.Canvas(), 0, Rect(0, 0, 100, 18), false, true);
  EXPECT_EQ(b.Canvas().Pixel(50, 1), clBlack);  // pressed: black inside a sunken edge
  EXPECT_EQ(b.Canvas().Pixel(0, 5), ColorToRGB(clBtnShadow));
  bool white = false;
  for (int x = 2; x < 98; ++x)
    for (int y = 2; y < 16; ++y) white |= b.Canvas().Pixel(x, y) == clWhite;
  EXPECT_TRUE(white);  // the caption

  TBitmap up(100, 18);
  TVirtualTreeUtils::DrawHeaderColumn(header, up.Canvas(), 1, Rect(0, 0, 100, 18), false, false);
  EXPECT_EQ(up.Canvas().Pixel(0, 5), ColorToRGB(clBtnHighlight));
  // The header picture behind: its lower rows are darker than its top.
  EXPECT_NE(up.Canvas().Pixel(50, 15), up.Canvas().Pixel(50, 2));

  header->setSortIndicatorShown(true);
  header->setSortIndicator(1, Qt::AscendingOrder);
  TBitmap sorted(100, 18);
  TVirtualTreeUtils::DrawHeaderColumn(header, sorted.Canvas(), 1, Rect(0, 0, 100, 18), false, false);
  bool arrow = false;
  for (int x = 80; x < 98; ++x)
    for (int y = 2; y < 16; ++y) arrow |= sorted.Canvas().Pixel(x, y) == 0x00756657;
  EXPECT_TRUE(arrow);
  EXPECT_EQ(TVirtualTreeUtils::Images().size(), 4u);
}
