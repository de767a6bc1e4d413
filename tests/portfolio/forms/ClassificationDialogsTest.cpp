// "Classifications" and "New Classification", reached from New Security's
// classification button, over the symbol tables of a temporary folder.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

#include "database/SymbolsClassificationTypes.h"
#include "platform/qt/SystemColors.h"
#include "portfolio/forms/ClassificationForms.h"
#include "portfolio/forms/DetailedSecurityForm.h"
#include "shell/forms/MainForm.h"
#include "tests/database/SymbolsDbFixture.h"
#include "tests/portfolio/forms/DialogPicture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

class ClassificationDialogsTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    InstallDetailedSecurityDialogs();
    ASSERT_TRUE(symbols->EnsureOpen());
    TClassification downloaded;
    downloaded.Id = 5;
    downloaded.ClassType = "GICS";
    downloaded.AddField("Level 1", "Energy");
    SymbolsDatabase->SaveClassification(downloaded);
    SymbolsDatabase->FreeClassifications();
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    frame->setEnabled(true);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    SymbolsDbFixture::TearDown();
  }

  // New Security, its classification button, then the picker.
  void InPicker(const std::function<void(TfrmClassifications&)>& Act, std::string* Shown = nullptr) {
    bool seen = false;
    OnNextModal([&](QDialog* outer) {
      OnNextModal([&](QDialog* d) {
        auto* picker = dynamic_cast<TfrmClassifications*>(d);
        seen = picker != nullptr;
        if (picker) Act(*picker);
        if (d->isVisible()) d->done(QDialog::Rejected);
      });
      outer->findChild<QToolButton*>("edClassificationButton")->click();
      if (Shown) *Shown = outer->findChild<QLineEdit*>("edClassification")->text().toStdString();
      outer->done(QDialog::Rejected);
    });
    frame->findChild<QAction*>("actNewSecurity")->trigger();
    EXPECT_TRUE(seen);
  }

  // "&New" in the picker with the three level texts, then OK.
  static void Enter(TfrmClassifications& picker, const char* l1, const char* l2, const char* l3) {
    OnNextModal([&](QDialog* d) {
      EXPECT_EQ(d->windowTitle(), "New Classification");
      EXPECT_EQ(d->findChild<QLineEdit*>("edCategory")->text(), "USER");
      d->findChild<QComboBox*>("cbxLevel1")->setEditText(l1);
      d->findChild<QComboBox*>("cbxLevel2")->setEditText(l2);
      d->findChild<QLineEdit*>("edLevel3")->setText(l3);
      d->findChild<QPushButton*>("btnOK")->click();
      EXPECT_EQ(d->result(), QDialog::Accepted);
    });
    picker.findChild<QPushButton*>("btnNew")->click();
  }

  static QTreeWidgetItem* Row(QTreeWidget* tree, const QString& path) {
    QTreeWidgetItem* at = nullptr;
    for (const QString& part : path.split('/')) {
      QTreeWidgetItem* next = nullptr;
      const int n = at ? at->childCount() : tree->topLevelItemCount();
      for (int i = 0; i < n && !next; ++i) {
        QTreeWidgetItem* c = at ? at->child(i) : tree->topLevelItem(i);
        if (c->text(0) == part) next = c;
      }
      if (!next) return nullptr;
      at = next;
    }
    return at;
  }

  static std::vector<std::vector<std::string>> UserFields() {
    std::vector<std::vector<std::string>> all;
    TClassificationList* list = SymbolsDatabase->GetClassifications();
    for (int i = 0; i < list->Count(); ++i) {
      TClassification* c = list->GetItem(i);
      if (c->ClassType != "USER") continue;
      std::vector<std::string> values;
      for (const auto& [name, value] : c->Pairs) values.push_back(name + "=" + value);
      all.push_back(values);
    }
    return all;
  }

  TempDir program;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(ClassificationDialogsTest, LevelsCountOnlyUnderTheLevelAbove) {
  InPicker([&](TfrmClassifications& p) {
    Enter(p, "", "Two", "Three");
    Enter(p, "Mining", "", "Gold");
    Enter(p, "   ", "x", "y");
    Enter(p, "Tech ", "Soft", "Apps");
    Enter(p, "Mining", "", "");  // equal to the second: adds nothing, still OK
  });
  const auto fields = UserFields();
  std::vector<std::vector<std::string>> expected = {
      {}, {"Level 1=Mining"}, {"Level 1=Tech ", "Level 2=Soft", "Level 3=Apps"}};
  auto sorted = fields;
  std::sort(sorted.begin(), sorted.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);
}

TEST_F(ClassificationDialogsTest, ChoosingEditingAndRowColours) {
  std::string shown;
  InPicker(
      [&](TfrmClassifications& p) {
        const std::array<std::uint32_t, 5> colours = {0xC0C0C0, 0xCCCCCC, 0xD9D9D9, 0xE5E5E5, 0xF2F2F2};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(p.RowColours()[i], colours[i]) << i;
        Enter(p, "Mining", "Gold", "");
        auto* tree = p.findChild<QTreeWidget*>("vstClassifications");
        auto* ok = p.findChild<QPushButton*>("btnOK");
        auto* edit = p.findChild<QPushButton*>("btnEdit");
        auto* del = p.findChild<QPushButton*>("btnDelete");
        QTreeWidgetItem* top = Row(tree, "GICS");
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->background(0).color(), platform::ToQColor(p.RowColours()[0]));
        tree->setCurrentItem(top);
        EXPECT_FALSE(ok->isEnabled());  // a category row has no classification
        QTreeWidgetItem* energy = Row(tree, "GICS/Energy");
        ASSERT_NE(energy, nullptr);
        EXPECT_EQ(energy->background(0).color(), platform::ToQColor(p.RowColours()[1]));
        tree->setCurrentItem(energy);
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_FALSE(del->isEnabled());
        QTreeWidgetItem* gold = Row(tree, "USER/Mining/Gold");
        ASSERT_NE(gold, nullptr);
        tree->setCurrentItem(gold);
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_TRUE(del->isEnabled());
        // Edit it into Mining\Silver.
        OnNextModal([&](QDialog* d) {
          EXPECT_EQ(d->windowTitle(), "Edit Classification");
          EXPECT_EQ(d->findChild<QComboBox*>("cbxLevel2")->currentText(), "Gold");
          d->findChild<QComboBox*>("cbxLevel2")->setEditText("Silver");
          d->findChild<QPushButton*>("btnOK")->click();
        });
        edit->click();
        QTreeWidgetItem* silver = Row(tree, "USER/Mining/Silver");
        ASSERT_NE(silver, nullptr);
        tree->setCurrentItem(silver);
        KeepWidgetPicture(p, "classifications.png");
        ok->click();
        EXPECT_LT(p.Result(), 0);
      },
      &shown);
  EXPECT_EQ(shown, "(USER) Mining\\Silver");
}

}  // namespace
}  // namespace mivo::test
