// The wait window around the first scan of the default price database.
#include <QApplication>
#include <QLabel>

#include "setup/forms/InitialisingDefaultDatabaseForm.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/forms/SetupWindows.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

using PriceDataWindowsTest = PriceDataFixture;

TEST_F(PriceDataWindowsTest, TheFirstScanRunsInsideTheInitialisingWindow) {
  WriteSecurity(Location("Default"), "BHP", {{45300, 10}});
  WriteSecurity(Location("Default"), "IBM", {{45300, 10}}, "NYSE");
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(true);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->CurrentDirectories(), nullptr);

  struct Seen {
    std::string title, label;
    bool modal = false;
  } seen;
  // The wait window as the program installs it.
  InstallSetupWindows();
  TScanPresenter shown = SetScanPresenter(nullptr);
  ASSERT_TRUE(shown) << "the set-up windows' installer installs the wait window";
  SetScanPresenter([&](TMIVODatabase& d, const std::function<void()>& scan) {
    shown(d, [&] {
      auto* form = qobject_cast<TfrmInitialisingDefaultDatabase*>(QApplication::activeModalWidget());
      if (form) {
        seen.modal = true;
        seen.title = form->windowTitle().toStdString();
        seen.label = form->lblFolder->text().toStdString();
      }
      scan();
      if (form) seen.label += " -> " + form->lblFolder->text().toStdString();
    });
  });
  TVKTDataDirectoryList* list = db->GetDirectories();
  SetScanPresenter(shown);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_TRUE(db->DirectoriesScanned);
  EXPECT_TRUE(seen.modal);
  EXPECT_EQ(seen.title, "Initialising Default Database");
  // "N/A" until the first folder, then the folder being read.
  EXPECT_EQ(seen.label.substr(0, 7), "N/A -> ");
  EXPECT_NE(seen.label.find(Location("Default") + "Daily/Stocks/"), std::string::npos) << seen.label;
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // closed itself
  EXPECT_EQ(db->ScanProgress, nullptr);
}

}  // namespace
}  // namespace mivo::test
