// The rating dialog as a user opens it: a click on a watch list's rating cell.
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "online/forms/TrelkRateStockForm.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"
#include "tests/watchlists/forms/WatchListCommandsFixture.h"

namespace mivo::test {
namespace {

class RatingCell : public WatchListCommands {
protected:
  void SetUp() override {
    WatchListCommands::SetUp();
    InstallCommunityRatings();
    KelvarnSettings()->SetCommunityHandle("Trader");
  }
  void TearDown() override {
    WatchListHooks().RateSymbol = nullptr;
    KelvarnSettings()->SetCommunityHandle("");
    WatchListCommands::TearDown();
  }
};

TEST_F(RatingCell, ClickOnTheRatingCellOpensTheRatingDialog) {
  TfrmWatchList* w = Open();
  ASSERT_NE(w, nullptr);
  std::string title, rating;
  OnNextModal([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    rating = d->findChild<QLabel*>("lblCurrentRating")->text().toStdString();
    d->findChild<QPushButton*>("btnCancel")->click();
  });
  const QModelIndex cell = At(w, 0, 0).siblingAtColumn(w->ColumnOfField(mdfRatings));
  w->vdtQuotes->scrollTo(cell);
  const QPoint at = w->vdtQuotes->visualRect(cell).center();
  QTest::mousePress(w->vdtQuotes->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(w->vdtQuotes->viewport(), Qt::LeftButton, {}, at);
  Drain();
  EXPECT_EQ(title.rfind("Add/Update Rating for ", 0), 0u) << title;
  EXPECT_EQ(rating, "Not Rated");
}

}  // namespace
}  // namespace mivo::test
