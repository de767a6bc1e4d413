#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "base/Exception.h"
#include "shell/kit/ExListBox.h"
#include "shell/kit/OpenSaveDialogUnit.h"
#include "shell/kit/PropertyEditLink.h"
#include "shell/kit/StringTreeView.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;

void Key(QWidget* w, int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, m);
  QApplication::sendEvent(w, &press);
}

// A property tree: names in column 0 (not editable), values in column 1.
class PropertyEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    TVTHeader h;
    h.Insert(0, 0).Text = "Property";
    h.Insert(1, 1).Text = "Value";
    h.Insert(2, 2).Text = "Unit";
    tree.SetHeader(h);
    tree.resize(400, 200);
    name = tree.Model()->AddChild(nullptr, {"Name", "Alpha", "n/a"}, {ekNone, ekEdit, ekEdit});
    kind = tree.Model()->AddChild(nullptr, {"Kind", "Gamma", ""}, {ekNone, ekComboList, ekNone});
    size = tree.Model()->AddChild(nullptr, {"Size", "10", ""}, {ekNone, ekEdit, ekNone});
    tree.show();
  }
  TPropertyEditLink* Start(TStringTreeNode* node, int column, char initial = 0, bool nav = false) {
    return TPropertyEditLink::StartEdit(&tree, node, column, initial, nav, [this](TPropertyEditLink& l) {
      l.OnEdited = [this](TStringTreeNode* n, int c, const std::string& t) { edited.push_back(n->Text(0) + ":" + std::to_string(c) + "=" + t); };
      l.OnFillCombo = [](TStringTreeNode*, int, QComboBox* box) { box->addItems({"Alpha", "beta", "Gamma"}); };
    });
  }
  TStringTreeNode* CurrentNode() { return tree.Model()->NodeOf(tree.currentIndex()); }

  TVirtualStringTree tree{nullptr, "vstProperties"};
  TStringTreeNode* name;
  TStringTreeNode* kind;
  TStringTreeNode* size;
  std::vector<std::string> edited;
};

TEST_F(PropertyEditTest, EachEditKind) {
  EXPECT_EQ(Start(name, 0), nullptr);  // kind 0 is not edited

  // A text box starts with the cell's text and stores what is typed.
  TPropertyEditLink* link = Start(name, 1);
  ASSERT_NE(link, nullptr);
  QLineEdit* edit = link->TextEditor();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "Alpha");
  EXPECT_TRUE(edit->hasSelectedText());
  EXPECT_EQ(edit->height(), tree.DefaultNodeHeight());
  edit->setText("Omega");
  EXPECT_FALSE(link->EndEdit());
  EXPECT_TRUE(link->Stopped());
  EXPECT_EQ(name->Text(1), "Omega");
  EXPECT_EQ(tree.model()->data(tree.Model()->IndexOf(name, 1)).toString(), "Omega");
  EXPECT_EQ(edited, (std::vector<std::string>{"Name:1=Omega"}));

  // A drop-down list: typing b selects beta (ignoring case).
  link = Start(kind, 1, 'b');
  QComboBox* combo = link->ComboEditor();
  ASSERT_NE(combo, nullptr);
  EXPECT_FALSE(combo->isEditable());
  EXPECT_EQ(combo->currentText(), "beta");
  link->Finish();
  EXPECT_EQ(kind->Text(1), "beta");
  // Without a key the cell's own item is chosen.
  link = Start(kind, 1);
  EXPECT_EQ(link->ComboEditor()->currentText(), "beta");
  link->ComboEditor()->setCurrentIndex(2);
  link->Finish();
  EXPECT_EQ(kind->Text(1), "Gamma");

  // A key starting a text edit replaces the text, caret at the end.
  link = Start(size, 1, '7');
  EXPECT_EQ(link->TextEditor()->text(), "7");
  EXPECT_EQ(link->TextEditor()->cursorPosition(), 1);
  link->CancelEdit();
  EXPECT_EQ(size->Text(1), "10");
}

TEST_F(PropertyEditTest, UnchangedTextAndRefusedValues) {
  TPropertyEditLink* link = Start(name, 1);
  link->Finish();
  EXPECT_TRUE(edited.empty());

  link = Start(size, 1);
  link->OnValidate = [](TStringTreeNode*, int, const std::string& t) {
    if (t.find_first_not_of("0123456789") != std::string::npos) throw std::runtime_error("not a number");
  };
  link->TextEditor()->setText("ten");
  EXPECT_TRUE(link->EndEdit());  // refused: still editing
  EXPECT_FALSE(link->Stopped());
  EXPECT_EQ(size->Text(1), "10");
  link->TextEditor()->setText("12");
  EXPECT_FALSE(link->EndEdit());
  EXPECT_EQ(size->Text(1), "12");

  // The bounds move 6 pixels right unless the owner places the editor.
  link = Start(name, 1);
  link->SetBounds(QRect(100, 20, 80, 18));
  EXPECT_EQ(link->GetBounds().left(), 106);
  link->OnGetBounds = [](TStringTreeNode*, int, QRect& r) { r.setLeft(150); };
  link->SetBounds(QRect(100, 20, 80, 18));
  EXPECT_EQ(link->GetBounds().left(), 150);
  link->CancelEdit();
  EXPECT_FALSE(link->PrepareEdit(&tree, name, 1));  // a stopped link edits no more
  TPropertyEditLink fresh;
  EXPECT_THROW(fresh.PrepareEdit(new QListView(&tree), name, 1), EInvalidCast);
}

TEST_F(PropertyEditTest, KeysWalkThroughTheTree) {
  TPropertyEditLink* link = Start(name, 1);
  link->TextEditor()->setText("First");
  Key(link->TextEditor(), Qt::Key_Down);
  EXPECT_EQ(name->Text(1), "First");
  EXPECT_EQ(CurrentNode(), kind);
  EXPECT_EQ(link->Editor(), nullptr);

  // Enter commits and moves on; Up on the first node commits and stays.
  link = Start(kind, 1, 'a');
  Key(link->ComboEditor(), Qt::Key_Return);
  EXPECT_EQ(kind->Text(1), "Alpha");
  EXPECT_EQ(CurrentNode(), size);
  link = Start(name, 1);
  tree.setCurrentIndex(tree.Model()->IndexOf(name, 1));
  link->TextEditor()->setText("Top");
  Key(link->TextEditor(), Qt::Key_Up);
  EXPECT_EQ(name->Text(1), "Top");
  EXPECT_EQ(CurrentNode(), name);

  // Right with the caret inside the text moves the caret, not the column.
  link = Start(name, 1, 0, true);
  QLineEdit* edit = link->TextEditor();
  edit->setCursorPosition(1);
  Key(edit, Qt::Key_Right);
  EXPECT_FALSE(link->Stopped());
  EXPECT_EQ(edit->cursorPosition(), 2);
  edit->setCursorPosition(edit->text().size());
  Key(edit, Qt::Key_Right);
  EXPECT_TRUE(link->Stopped());
  EXPECT_EQ(tree.currentIndex().column(), 2);
  // Without column navigation Right stays in the text.
  link = Start(name, 2);
  link->TextEditor()->setCursorPosition(link->TextEditor()->text().size());
  Key(link->TextEditor(), Qt::Key_Right);
  EXPECT_FALSE(link->Stopped());
  link->CancelEdit();
}

TEST(ExListBox, OwnerCanRefuseSelection) {
  TExListBox box;
  box.addItems({"SMA", "EMA", "RSI"});
  box.SetMultiSelect(true);
  std::vector<std::string> asked;
  box.OnSelectItem = [&](TExListBox*, int index, bool& can) {
    asked.push_back("select " + std::to_string(index));
    can = index != 1;
  };
  box.OnDeselectItem = [&](TExListBox*, int index, bool&) { asked.push_back("deselect " + std::to_string(index)); };
  box.resize(200, 120);
  box.show();

  box.SetSelected(1, true);
  EXPECT_FALSE(box.GetSelected(1));
  box.SetSelected(0, true);
  EXPECT_TRUE(box.GetSelected(0));
  box.SetSelected(0, false);
  EXPECT_FALSE(box.GetSelected(0));

  // Space and clicks ask too.
  box.setCurrentRow(1, QItemSelectionModel::NoUpdate);
  Key(&box, Qt::Key_Space);
  EXPECT_FALSE(box.GetSelected(1));
  const QPoint at = box.visualItemRect(box.item(1)).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, box.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(box.viewport(), &press);
  EXPECT_FALSE(box.GetSelected(1));
  const QPoint at2 = box.visualItemRect(box.item(2)).center();
  QMouseEvent press2(QEvent::MouseButtonPress, at2, box.viewport()->mapToGlobal(at2), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  QApplication::sendEvent(box.viewport(), &press2);
  QMouseEvent release2(QEvent::MouseButtonRelease, at2, box.viewport()->mapToGlobal(at2), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(box.viewport(), &release2);
  EXPECT_TRUE(box.GetSelected(2));
  EXPECT_EQ(asked, (std::vector<std::string>{"select 1", "select 0", "deselect 0", "select 1", "select 1", "select 2"}));

  try {
    box.GetSelected(5);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (5)");
  }
  EXPECT_THROW(box.SetSelected(-1, true), EListError);
}

TEST(OpenSaveDialog, ReturnsTheChoiceAsOneText) {
  test::TempDir dir;
  test::FileDialogRecorder files;
  const std::string folder = (dir / "My Pages").string();
  const std::string initial = (dir / "new" / "deeper").string();

  // A folder that does not exist yet is made before the dialog opens.
  std::string name = "old.mcp";
  files.Cancel();
  EXPECT_FALSE(ExecuteFileDialogEx(nullptr, "mcp", "Chart pages|*.mcp", initial, "Open Page", name, true, false, true,
                                   true, 0, true));
  EXPECT_EQ(name, "old.mcp");
  EXPECT_TRUE(fs::is_directory(initial));
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].caption, "Open Page");
  EXPECT_EQ(files.shown[0].filter, "Chart pages|*.mcp");
  EXPECT_EQ(files.shown[0].fileName, "old.mcp");
  EXPECT_TRUE(files.shown[0].multiSelect);
  EXPECT_TRUE(files.shown[0].fileMustExist);
  EXPECT_EQ(files.shown[0].helpContext, 0);  // no help button

  files.Answer({folder + "/one.mcp"});
  ASSERT_TRUE(ExecuteFileDialogEx(nullptr, "", "", "", "", name, true, false, true, true, 1200, true));
  EXPECT_EQ(name, folder + "/one.mcp");  // one file: no quotes
  EXPECT_EQ(files.shown[1].helpContext, 1200);

  files.Answer({folder + "/a.mcp", folder + "/b.mcp"});
  ASSERT_TRUE(ExecuteFileDialog(nullptr, "", "", "", "", name, true, false, true, true, true));
  EXPECT_EQ(name, "\"" + folder + "/a.mcp\",\"" + folder + "/b.mcp\"");

  // Save: the default extension is added to a bare name.
  files.Answer({(dir / "report").string()});
  ASSERT_TRUE(ExecuteFileDialog(nullptr, "csv", "CSV|*.csv", "", "Save As", name, false, true, true, false, false));
  EXPECT_EQ(name, (dir / "report.csv").string());
  EXPECT_EQ(files.shown.back().kind, platform::TFileDialogRequest::fdSave);
  EXPECT_TRUE(files.shown.back().overwritePrompt);
  EXPECT_EQ(CommaText({"plain", "with,comma", "say \"hi\""}), "plain,\"with,comma\",\"say \"\"hi\"\"\"");
}

}  // namespace
}  // namespace mivo
