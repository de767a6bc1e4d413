#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "base/Exception.h"
#include "settings/StringTreeHeadersUnit.h"
#include "settings/ColumnStyles.h"
#include "shell/kit/ConfigureViewForm.h"
#include "shell/kit/CustomiseColumnDialogForm.h"
#include "shell/kit/StringTreeView.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

using test::DialogRecorder;

class ColumnViewsTest : public ::testing::Test {
protected:
  std::unique_ptr<TStringTreeHeaders> Make() {
    return std::make_unique<TStringTreeHeaders>(dir_.Path().string() + "/");
  }
  static std::vector<int> VisualOrder(const TVirtualStringTree& t) {
    std::vector<int> ids;
    const QHeaderView* h = t.header();
    for (int v = 0; v < h->count(); ++v) ids.push_back(t.Header().Columns[static_cast<std::size_t>(h->logicalIndex(v))].ColumnId);
    return ids;
  }
  test::TempDir dir_;
};

TEST_F(ColumnViewsTest, GridBuildsItsColumnsFromIds) {
  auto headers = Make();
  TVirtualStringTree tree(nullptr, "vstQuotes");
  ASSERT_TRUE(InitStringTreeColumns(*headers, "QuoteList", tree, {-2, 12, 22, 23, 81}, 4));
  const QHeaderView* h = tree.header();
  ASSERT_EQ(h->count(), 5);
  EXPECT_EQ(tree.model()->headerData(1, Qt::Horizontal).toString(), "Description");
  EXPECT_EQ(tree.model()->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(),
            "The price at which someone is prepared to buy.");
  EXPECT_EQ(tree.model()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
            Qt::AlignRight);
  EXPECT_TRUE(h->isSectionHidden(0));
  EXPECT_TRUE(h->isSectionHidden(4));
  EXPECT_FALSE(h->isSectionHidden(1));
  EXPECT_EQ(h->sectionSize(1), 200);
  EXPECT_EQ(tree.treePosition(), 4);  // 81 carries the tree lines
  // A fitting column is as wide as its sample text in the header's font.
  const QFontMetrics fm(h->font());
  EXPECT_EQ(h->sectionSize(2), fm.horizontalAdvance("99.000") + 12);
  EXPECT_GE(headers->Entries().IndexOfView("QuoteList", kBaseViewName, "vstQuotes"), 0);
}

TEST_F(ColumnViewsTest, HeaderStreamRoundTripsThroughTheQtHeader) {
  auto headers = Make();
  TVirtualStringTree a(nullptr, "vstQuotes");
  a.resize(600, 300);
  InitStringTreeColumns(*headers, "QuoteList", a, {2, 12, 22, 23, 27, 29, 81}, 6);
  QHeaderView* h = a.header();
  h->moveSection(h->visualIndex(4), 0);  // Last to the front
  h->moveSection(h->visualIndex(1), 5);  // Description near the end
  h->setSectionHidden(3, true);          // Ask hidden
  h->resizeSection(5, 91);               // Volume resized
  SaveView(*headers, "QuoteList", "Trading", "vstQuotes", a, false);
  const std::string saved = headers->Entries().Find("QuoteList", "Trading", "vstQuotes")->Header.Bytes();
  EXPECT_NE(saved, headers->Entries().Find("QuoteList", kBaseViewName, "vstQuotes")->Header.Bytes());

  // The stream says what the Qt header shows.
  TVTHeader state;
  TMemoryStream s(saved);
  state.LoadFromStream(s);
  EXPECT_EQ(state.Columns[4].Position, 0);
  EXPECT_EQ(state.Columns[1].Position, 5);
  EXPECT_FALSE(state.Columns[3].Visible());
  EXPECT_EQ(state.Columns[3].Width, a.TextWidth()("99.000") + 12);  // a hidden column keeps its width
  EXPECT_EQ(state.Columns[5].Width, 91);

  // Another program run builds the grid, loads the view and saves it again.
  auto next = Make();
  TVirtualStringTree b(nullptr, "vstQuotes");
  InitStringTreeColumns(*next, "QuoteList", b, {2, 12, 22, 23, 27, 29, 81}, 6);
  ASSERT_TRUE(LoadView(*next, "QuoteList", "Trading", "vstQuotes", b));
  EXPECT_EQ(VisualOrder(b), VisualOrder(a));
  EXPECT_TRUE(b.header()->isSectionHidden(3));
  EXPECT_EQ(b.header()->sectionSize(5), 91);
  SaveView(*next, "QuoteList", "Again", "vstQuotes", b, false);
  EXPECT_EQ(next->Entries().Find("QuoteList", "Again", "vstQuotes")->Header.Bytes(), saved);

  // Shown again and hidden columns shown: the width comes back.
  b.header()->setSectionHidden(3, false);
  EXPECT_EQ(b.Header().Columns[3].Width, a.TextWidth()("99.000") + 12);
}

TEST_F(ColumnViewsTest, PictureOfAGrid) {
  auto headers = Make();
  TVirtualStringTree tree(nullptr, "vstQuotes");
  tree.resize(520, 160);
  InitStringTreeColumns(*headers, "QuoteList", tree, {2, 12, 22, 23, 27, 29}, 5);
  tree.header()->moveSection(tree.header()->visualIndex(4), 1);
  tree.header()->setSectionHidden(1, true);
  tree.Model()->AddChild(nullptr, {"BHP", "BHP Group", "45.120", "45.140", "45.130", "1203400"});
  tree.Model()->AddChild(nullptr, {"CBA", "Commonwealth Bank", "101.500", "101.560", "101.520", "853100"});
  tree.Model()->AddChild(nullptr, {"WES", "Wesfarmers", "58.010", "58.050", "58.030", "402200"});
  tree.show();
  QApplication::processEvents();
  QImage image(tree.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  tree.render(&image);
  const auto file = test::BinaryDir() / "tests" / "column-view-grid.png";
  ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
}

class ConfigureViewTest : public ColumnViewsTest {
protected:
  void SetUp() override {
    headers = Make();
    TVTHeader g;
    headers->InitTreeColumns("QuoteList", "vstQuotes", g, {1, 81, 2, 12, 27, 29}, 5);
    headers->InitTreeColumns("QuoteList", "vstDepth", g, {2, 22}, 1);
    dlg = std::make_unique<TfrmConfigureView>(nullptr, headers.get());
    dlg->SetFormName("QuoteList");
    dlg->SetViewName(kDefaultViewName);
    dlg->SetGridName("vstQuotes");
    dlg->show();
  }
  template <typename T>
  T* Find(const char* name) {
    T* w = dlg->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QTreeWidget* List() { return Find<QTreeWidget>("ListView"); }
  std::vector<std::string> Rows() {
    std::vector<std::string> r;
    for (int i = 0; i < List()->topLevelItemCount(); ++i) r.push_back(List()->topLevelItem(i)->text(0).toStdString());
    return r;
  }
  TVTHeader Saved(const std::string& view, const std::string& grid = "vstQuotes") {
    TVTHeader h;
    headers->LoadView("QuoteList", view, grid, h);
    return h;
  }
  void Click(const char* name) { Find<QPushButton>(name)->click(); }

  std::unique_ptr<TStringTreeHeaders> headers;
  std::unique_ptr<TfrmConfigureView> dlg;
  DialogRecorder dialogs;
};

TEST_F(ConfigureViewTest, ListsConfigurableColumnsAndAppliesThemBehindFixedOnes) {
  EXPECT_FALSE(Find<QComboBox>("cbxGrids")->isVisible());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Symbol", "Description", "Last", "Volume"}));
  EXPECT_EQ(List()->topLevelItem(1)->text(1).toStdString(), "Description of the symbol");
  EXPECT_FALSE(Find<QPushButton>("btnDelete")->isEnabled());  // Default View

  // Volume moves to the top, Description is unticked, Last renamed.
  List()->setCurrentItem(List()->topLevelItem(3));
  for (int i = 0; i < 3; ++i) Click("SpeedButton1");
  Click("SpeedButton1");  // nothing above the top
  List()->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
  dialogs.Answer(mrOk, "Close");
  dlg->EditCaption(List()->topLevelItem(3));
  EXPECT_EQ(dialogs.shown.back().caption, "Edit column heading");
  EXPECT_EQ(dialogs.shown.back().text, "Enter new column heading:");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Volume", "Symbol", "Description", "Close"}));
  Click("btnOK");
  EXPECT_EQ(dlg->result(), QDialog::Accepted);

  TVTHeader h = Saved(kDefaultViewName);
  // Columns 1 and 81 keep positions 0 and 1; the listed ones follow from 2.
  EXPECT_EQ(h.Columns[0].Position, 0);
  EXPECT_EQ(h.Columns[1].Position, 1);
  EXPECT_EQ(h.Columns[5].Position, 2);  // Volume
  EXPECT_EQ(h.Columns[2].Position, 3);
  EXPECT_EQ(h.Columns[3].Position, 4);
  EXPECT_FALSE(h.Columns[3].Visible());
  EXPECT_EQ(h.Columns[4].Text, "Close");
  // Written to the file.
  auto reread = Make();
  EXPECT_NE(reread->Entries().Find("QuoteList", kDefaultViewName, "vstQuotes"), nullptr);
}

TEST_F(ConfigureViewTest, ViewNamesAreEnforced) {
  // Empty, reserved and duplicate names are asked again; Cancel ends.
  for (const char* name : {"   ", "<<|Base|>>", "default view"}) {
    dialogs.Answer(mrOk, name);
    dialogs.Answer(mrOk);  // the message
  }
  dialogs.Answer(mrOk, " Trading ");
  Click("btnNew");
  ASSERT_EQ(dialogs.shown.size(), 7u);
  EXPECT_EQ(dialogs.shown[0].caption, "New View");
  EXPECT_EQ(dialogs.shown[0].text, "Enter view name:");
  EXPECT_EQ(dialogs.shown[1].text, "Please enter a valid view name.");
  EXPECT_EQ(dialogs.shown[3].text, "\"<<|Base|>>\" is a reserved view name.");
  EXPECT_EQ(dialogs.shown[5].text, "View \"default view\" already exists. Please use another.");
  EXPECT_EQ(dlg->GetViewName(), "Trading");
  EXPECT_TRUE(Find<QPushButton>("btnRename")->isEnabled());
  EXPECT_NE(dlg->WorkingList().Find("QuoteList", "Trading", "vstQuotes"), nullptr);
  EXPECT_EQ(dlg->WorkingList().Find("QuoteList", "Trading", "vstDepth"), nullptr);

  // Cancel on the name box changes nothing.
  dialogs.shown.clear();
  dialogs.Answer(mrCancel);
  Click("btnNew");
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dlg->GetViewName(), "Trading");

  // "Default View" cannot be deleted.
  dlg->SetViewName(kDefaultViewName);
  dialogs.shown.clear();
  dlg->DeleteView();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Default View cannot be deleted.");

  EXPECT_THROW(
      {
        TfrmConfigureView fresh(nullptr, headers.get());
        fresh.SetGridName("x");
      },
      Exception);
  try {
    TfrmConfigureView fresh(nullptr, headers.get());
    fresh.SetViewName("x");
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "TfrmConfigureView.SetViewName: FormName not set.");
  }
}

TEST_F(ConfigureViewTest, RenameDeleteAndResetWorkOnAllGridsOfTheKind) {
  dlg->WorkingList().AddViewFromBase("QuoteList", "Shared");
  dlg->SetFormName("QuoteList");  // refill from the store: the view is only in the copy
  EXPECT_EQ(Find<QComboBox>("cbxViews")->findText("Shared"), -1);

  auto d2 = std::make_unique<TfrmConfigureView>(nullptr, headers.get());
  headers->Entries().AddViewFromBase("QuoteList", "Shared");
  d2->SetFormName("QuoteList");
  d2->SetViewName("Shared");
  d2->SetGridName("vstQuotes");
  d2->show();
  dialogs.Answer(mrOk, "Mine");
  d2->RenameView();
  EXPECT_EQ(dialogs.shown.back().defaultValue, "Shared");
  EXPECT_EQ(dialogs.shown.back().caption, "Rename View");
  EXPECT_NE(d2->WorkingList().Find("QuoteList", "Mine", "vstQuotes"), nullptr);
  EXPECT_NE(d2->WorkingList().Find("QuoteList", "Mine", "vstDepth"), nullptr);
  EXPECT_EQ(d2->GetViewName(), "Mine");

  // Reset: the view takes the base columns again.
  QTreeWidget* list = d2->findChild<QTreeWidget*>("ListView");
  list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  d2->ApplyList();
  d2->ResetView();
  EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);

  dialogs.shown.clear();
  dialogs.Answer(mrYes);
  d2->DeleteView();
  EXPECT_EQ(dialogs.shown[0].text, "Are you sure that you want to delete view \"Mine\"?");
  EXPECT_EQ(dialogs.shown[0].type, mtConfirmation);
  EXPECT_EQ(d2->GetViewName(), kDefaultViewName);
  EXPECT_EQ(d2->WorkingList().IndexOfView("QuoteList", "Mine", "vstDepth"), -1);

  // Cancel keeps the store as it was; OK replaces the kind's views.
  d2->reject();
  EXPECT_NE(headers->Entries().Find("QuoteList", "Shared", "vstDepth"), nullptr);
  d2->Ok();
  EXPECT_EQ(headers->Entries().Find("QuoteList", "Shared", "vstDepth"), nullptr);
  EXPECT_NE(headers->Entries().Find("QuoteList", kBaseViewName, "vstDepth"), nullptr);
}

TEST_F(ConfigureViewTest, DropPlacesTheRowBeforeTheTarget) {
  dlg->DropRow(0, 3);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Description", "Last", "Symbol", "Volume"}));
  dlg->DropRow(3, 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Volume", "Description", "Last", "Symbol"}));
  Click("btnClear");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(List()->topLevelItem(i)->checkState(0), Qt::Unchecked);
}

TEST_F(ConfigureViewTest, ViewMenusListAndMarkTheViews) {
  headers->Entries().AddViewFromBase("QuoteList", "Trading", "vstQuotes");
  QToolButton button;
  auto* menu = new QMenu(&button);
  button.setMenu(menu);
  std::vector<std::string> clicked;
  FillViewsMenuFor(*headers, "QuoteList", &button, "vstQuotes",
                   [&](QAction* a) { clicked.push_back(a->text().toStdString()); });
  QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0]->text(), "Default View");
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->text(), "Trading");
  EXPECT_EQ(GetCheckedMenuButton(&button), nullptr);
  menu->hide();
  SelectViewMenuItem(&button, "TRADING");
  EXPECT_TRUE(actions[2]->isChecked());
  EXPECT_EQ(button.text(), "Trading");
  EXPECT_EQ(GetCheckedMenuButton(&button), actions[2]);
  actions[0]->trigger();
  EXPECT_EQ(clicked, (std::vector<std::string>{"Default View"}));
  EXPECT_FALSE(actions[2]->isChecked());
}

TEST(ColumnStyles, DecimalPlacesGiveTheDisplayFormat) {
  TColumnStylesItem item;
  EXPECT_EQ(item.ColumnIndex, -1);
  EXPECT_EQ(item.GetDisplayFormat(), "0");
  item.SetDecimalPlaces(3);
  EXPECT_EQ(item.GetDisplayFormat(), "0.000");
  item.SetDecimalPlaces(0);
  EXPECT_EQ(item.GetDisplayFormat(), "0");
  TColumnStylesCollection styles;
  styles.Add()->ColumnIndex = 4;
  EXPECT_EQ(styles.GetItem(0)->ColumnIndex, 4);
  EXPECT_THROW(styles.GetItem(1), EListError);
}

TEST(CustomiseColumnDialog, EditsTheStylesAndChecksTheDecimals) {
  TColumnStylesItem item, defaults;
  item.HeaderStyle.Colour = clYellow;
  item.HeaderStyle.Font.Name = "Tahoma";
  item.HeaderStyle.Font.Size = 9;
  item.SetDecimalPlaces(2);
  defaults.HeaderStyle.Colour = clSilver;
  defaults.Group1Style.Font.Size = 11;
  TfrmCustomiseColumnDialog dlg;
  dlg.Load(item, defaults, "Delta");
  EXPECT_EQ(dlg.windowTitle(), "Customize Delta Column");
  auto* decimals = dlg.findChild<QLineEdit*>("edtDecimalPlaces");
  EXPECT_EQ(decimals->text(), "2");
  EXPECT_EQ(dlg.findChild<QComboBox*>("HeaderFont")->currentText(), "Tahoma");
  dlg.findChild<QSpinBox*>("HeaderSize")->setValue(12);

  DialogRecorder dialogs;
  for (const char* bad : {"10", "-1", "2.5", "x"}) {
    decimals->setText(bad);
    EXPECT_FALSE(dlg.Ok()) << bad;
  }
  ASSERT_EQ(dialogs.shown.size(), 4u);
  EXPECT_EQ(dialogs.shown[0].text, "Decimal places must be between 0 and 9.");
  EXPECT_EQ(dialogs.shown[0].type, mtError);
  EXPECT_EQ(item.HeaderStyle.Font.Size, 9);  // nothing copied yet
  decimals->setText("3");
  ASSERT_TRUE(dlg.Ok());
  EXPECT_EQ(item.HeaderStyle.Font.Size, 12);
  EXPECT_EQ(item.HeaderStyle.Colour, clYellow);
  EXPECT_EQ(item.GetDisplayFormat(), "0.000");

  // Defaults: the default item's look and 2 decimals.
  dlg.Defaults();
  EXPECT_EQ(decimals->text(), "2");
  ASSERT_TRUE(dlg.Ok());
  EXPECT_EQ(item.HeaderStyle.Colour, clSilver);
  EXPECT_EQ(item.Group1Style.Font.Size, 11);

  // A column without decimals hides the field and keeps -1.
  TColumnStylesItem plain;
  plain.DecimalPlaces = -1;
  TfrmCustomiseColumnDialog other;
  other.Load(plain, defaults, "Symbol");
  EXPECT_TRUE(other.findChild<QLineEdit*>("edtDecimalPlaces")->isHidden());
  other.Defaults();
  ASSERT_TRUE(other.Ok());
  EXPECT_EQ(plain.DecimalPlaces, -1);
}

TEST(ViewMenus, CurrenciesFallBackToTheBaseCurrency) {
  QToolButton button;
  button.setMenu(new QMenu(&button));
  FillCurrenciesMenu(&button, {}, nullptr);
  ASSERT_EQ(button.menu()->actions().size(), 1);
  EXPECT_FALSE(button.menu()->actions()[0]->text().isEmpty());
  EXPECT_TRUE(button.menu()->actions()[0]->isCheckable());
}

}  // namespace
}  // namespace mivo
