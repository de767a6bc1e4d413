// The investor-group gauges, the experts list with its score bars, and the
// two small dialogs of the fundamental frames.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "fundamentals/forms/FundamentalExpertInfoForm.h"
#include "fundamentals/forms/frameFundamentalRating.h"
#include "platform/qt/SystemColors.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/fundamentals/FrameTestSupport.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

TMemoryField MemoryField(const std::string& Name, TFieldKind Kind, int Size = 0) {
  TMemoryField f;
  f.FieldName = Name;
  f.Kind = Kind;
  f.Size = Size;
  return f;
}

TMemoryData Experts(const std::vector<std::pair<std::string, double>>& Rows) {
  TMemoryData t;
  t.AddField(MemoryField("RecId", TFieldKind::fkInteger));
  t.AddField(MemoryField("Author", TFieldKind::fkString, 100));
  t.AddField(MemoryField("Score", TFieldKind::fkFloat));
  t.AddField(MemoryField("AnalysisId", TFieldKind::fkInteger));
  int id = 1;
  for (const auto& [author, score] : Rows) {
    const int r = t.Append();
    t.SetValue(r, 0, id);
    t.SetValue(r, 1, author);
    t.SetValue(r, 2, score);
    t.SetValue(r, 3, 100 + id++);
  }
  return t;
}


TEST(ExpertGroupGauge, PercentIsLimitedAndTurnsTheNeedle) {
  TFundamentalExpertGroupFrame gauge;
  gauge.SetCaption("Growth Investor");
  // Before any average comes it says so, the needle at rest.
  EXPECT_EQ(gauge.FooterText(), "No ratings");
  EXPECT_EQ(gauge.Heading(), 270);
  struct Case {
    double in;
    const char* footer;
    int heading;
  };
  const Case cases[] = {{150, "100.00%", 90}, {-5, "0.00%", 270}, {0, "0.00%", 270},
                        {50.7, "50.70%", 0},  {100, "100.00%", 90}, {std::nan(""), "0.00%", 270},
                        {33.3, "33.30%", 329}};
  for (const Case& c : cases) {
    gauge.SetPercent(c.in);
    EXPECT_EQ(gauge.FooterText(), c.footer) << c.in;
    EXPECT_EQ(gauge.Heading(), c.heading) << c.in;
  }
  gauge.ShowPercentSign = false;
  gauge.SetPercent(12.5);
  EXPECT_EQ(gauge.FooterText(), "12.50");
}

TEST(RatingFrame, SelectingAGroupTwiceReportsItOnce) {
  TFundamentalRatingFrame frame;
  frame.resize(320, 300);
  frame.show();
  std::vector<int> reported;
  frame.OnGroupSelected = [&](TFundamentalRatingFrame*, int Group) { reported.push_back(Group); };
  EXPECT_EQ(frame.Gauge(2)->HeaderText(), "Value Investor");
  frame.lblRatingModeClick();  // to the special guests; a gauge brings the experts back
  ASSERT_EQ(frame.ViewMode(), 1);
  ClickAt(frame.Gauge(2)->findChild<QWidget*>("Compass"));
  ClickAt(frame.Gauge(2)->findChild<QWidget*>("pnlHeader"));
  EXPECT_EQ(reported, std::vector<int>{2});
  EXPECT_EQ(frame.ViewMode(), 0);
  ClickAt(frame.Gauge(1)->findChild<QWidget*>("pnlHeader"));
  EXPECT_EQ(reported, (std::vector<int>{2, 1}));
  EXPECT_TRUE(frame.Gauge(1)->Selected());
  EXPECT_FALSE(frame.Gauge(2)->Selected());
  // The gauges share the panel in thirds, each centred in its third.
  const int third = frame.findChild<QWidget*>("pnlExpertGroup")->width() / 3;
  EXPECT_EQ(frame.Gauge(2)->x(), third + (third - 90) / 2);
}

TEST(RatingFrame, LinkSwitchesListsAndAveragesFillTheGauges) {
  TFundamentalRatingFrame frame;
  auto* link = frame.findChild<QLabel*>("lblRatingMode");
  EXPECT_EQ(link->text(), "View Special Guests >>");
  ClickAt(link);
  EXPECT_EQ(link->text(), "View Special Guests <<");
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(128, 0, 0));
  ClickAt(link);
  EXPECT_EQ(link->palette().color(QPalette::WindowText), platform::ToQColor(11495502));

  TMemoryData averages;
  averages.AddField(MemoryField("GroupId", TFieldKind::fkInteger));
  averages.AddField(MemoryField("Average", TFieldKind::fkFloat));
  for (auto [g, a] : {std::pair{1, 62.5}, {3, 150.0}, {5, 40.0}}) {
    const int r = averages.Append();
    averages.SetValue(r, 0, g);
    averages.SetValue(r, 1, a);
  }
  frame.SetGroupAverages(averages);
  EXPECT_EQ(frame.Gauge(1)->FooterText(), "62.50%");
  EXPECT_EQ(frame.Gauge(2)->FooterText(), "No ratings");
  EXPECT_EQ(frame.Gauge(3)->FooterText(), "100.00%");
  frame.ResetGauges(false);
  EXPECT_EQ(frame.Gauge(1)->FooterText(), "62.50%");
  frame.ResetGauges(true);
  EXPECT_EQ(frame.Gauge(1)->FooterText(), "No ratings");
  frame.SetCompactMode(1);
  EXPECT_TRUE(frame.findChild<QWidget*>("pnlExpertGroup")->isHidden());
}

TEST(RatingFrame, ExpertListShowsScoresAndReportsClicks) {
  TFundamentalRatingFrame frame;
  frame.resize(360, 320);
  frame.show();
  frame.SetRatingData(Experts({{"A. Growth", 75}, {"B. Value", 0}, {"C. Income", 250}, {"D. Safety", 33}}));
  QTableView* grid = frame.ExpertGrid();
  ASSERT_EQ(grid->model()->rowCount(), 4);
  EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "A. Growth");
  EXPECT_EQ(grid->model()->index(0, 3).data().toString(), "75%");
  EXPECT_EQ(grid->model()->index(0, 2).data().toString(), "");
  EXPECT_TRUE(grid->isColumnHidden(4));
  EXPECT_EQ(frame.FocusedAnalysis(), 101);
  std::vector<std::pair<int, int>> clicks;
  frame.OnCellClick = [&](QTableView*, int Row, int Tag) { clicks.push_back({Row, Tag}); };
  ClickCell(grid, 2, 0);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], (std::pair<int, int>{2, 1}));
  EXPECT_EQ(frame.FocusedAnalysis(), 103);
  KeepWidgetPicture(frame, "fundamental-rating-frame.png");
}

TEST(ScoreBar, EmptyHalfAndFullBars) {
  const QColor bar = platform::ToQColor(9337706);
  auto draw = [](double Score) {
    QImage image(104, 20, QImage::Format_RGB32);
    QPainter p(&image);
    TScoreBarDelegate::DrawScoreBar(p, QRect(0, 0, 104, 20), QColor(230, 230, 230), Score);
    return image;
  };
  // The box: 1 px in from the sides, 5 from top and bottom; the bar 3 and 2
  // px inside it (102 - 2 - 4 = 96 px wide at the full score).
  const int y = 10, left = 1 + 1 + 2, innerWidth = 104 - 2 - 2 - 4;
  {
    const QImage empty = draw(0);
    EXPECT_EQ(empty.pixelColor(0, y), QColor(230, 230, 230));
    EXPECT_EQ(empty.pixelColor(1, y), bar);  // the frame
    for (int x = left; x < left + innerWidth; ++x) ASSERT_EQ(empty.pixelColor(x, y), QColor(Qt::white)) << x;
    EXPECT_EQ(draw(0.5).pixelColor(left + innerWidth - 1, y), QColor(Qt::white));  // below 1: nothing
  }
  {
    const QImage full = draw(250);
    EXPECT_EQ(full.pixelColor(left, y), QColor(Qt::white));
    EXPECT_EQ(full.pixelColor(left + innerWidth - 1, y), bar);
    EXPECT_GT(full.pixelColor(left + innerWidth / 2, y).red(), bar.red());
    EXPECT_LT(full.pixelColor(left + innerWidth / 2, y).red(), 255);
  }
  {
    const QImage half = draw(50);
    EXPECT_EQ(half.pixelColor(left + innerWidth / 2 - 1, y), bar);  // the end of a 48 px bar
    EXPECT_EQ(half.pixelColor(left + innerWidth / 2, y), QColor(Qt::white));
  }
  QImage strip(104, 80, QImage::Format_RGB32);
  strip.fill(Qt::white);
  {
    QPainter p(&strip);
    int row = 0;
    for (double s : {0.0, 33.0, 75.0, 250.0})
      TScoreBarDelegate::DrawScoreBar(p, QRect(0, 20 * row++, 104, 20), QColor(230, 230, 230), s);
  }
  TempDir dir;
  const auto file = dir.Path() / "score-bars.png";
  ASSERT_TRUE(strip.scaled(416, 320).save(QString::fromStdString(file.string())));
  KeepPicture(file, "score-bars.png");
}

TEST(ExpertInfoDialog, BothPages) {
  TfrmFundamentalExpertInfo dialog;
  EXPECT_EQ(dialog.windowTitle(), "Detailed information");
  TMemoryData info;
  info.AddField(MemoryField("Author", TFieldKind::fkString, 100));
  info.AddField(MemoryField("AnalysisName", TFieldKind::fkString, 100));
  info.AddField(MemoryField("Description", TFieldKind::fkString, 4000));
  const int r = info.Append();
  info.SetValue(r, 0, std::string("Ben Gray"));
  info.SetValue(r, 1, std::string("Value Investor"));
  info.SetValue(r, 2, std::string("Buys below the net current assets."));
  dialog.SetPage(TfrmFundamentalExpertInfo::tsExpert);
  dialog.SetExpertInfo(info);
  EXPECT_EQ(dialog.findChild<QLabel*>("lblAuthor")->text(), "Ben Gray");
  EXPECT_EQ(dialog.findChild<QLabel*>("lblAnalysisName")->text(), "Value Investor");
  EXPECT_TRUE(dialog.findChild<QLabel*>("lblAuthor")->font().bold());
  EXPECT_EQ(dialog.findChild<QTextEdit*>("memDescription")->toPlainText(), "Buys below the net current assets.");
  EXPECT_TRUE(dialog.findChild<QTextEdit*>("memDescription")->isReadOnly());
  dialog.resize(460, 360);
  KeepWidgetPicture(dialog, "expert-info-expert.png");
  dialog.SetPage(TfrmFundamentalExpertInfo::tsBroker);
  EXPECT_EQ(dialog.findChild<QStackedWidget*>("pcInfoKind")->currentWidget()->objectName(), "tsBroker");
  const QString scale = dialog.findChild<QTextEdit*>("memBroker")->toPlainText();
  for (const char* band : {"Strong Buy\t1.0 - 1.5", "Buy\t\t1.6 - 2.5", "Hold\t\t2.6 - 3.5", "Underperform\t3.6 - 4.5",
                           "Sell\t\t4.6 - 5.0", "2.5"})
    EXPECT_TRUE(scale.contains(band)) << band;
  KeepWidgetPicture(dialog, "expert-info-broker.png");
  // Shown the hosts' way and closed by OK.
  bool shown = false;
  OnNextModal([&](QDialog* d) {
    shown = d->findChild<QStackedWidget*>("pcInfoKind")->currentIndex() == TfrmFundamentalExpertInfo::tsBroker;
    d->findChild<QPushButton*>("btnOK")->click();
  });
  TfrmFundamentalExpertInfo::ShowBroker(nullptr);
  EXPECT_TRUE(shown);
}

class DownloadLength : public ::testing::Test {
protected:
  void SetUp() override {
    s = KelvarnSettings();
    number = s->ReadFundRequestNumber();
    type = s->ReadFundRequestType();
  }
  void TearDown() override {
    s->SetFundRequestNumber(number);
    s->SetFundRequestType(type);
  }
  TMIVOKelvarnSettings* s = nullptr;
  int number = 0;
  std::string type;
  DialogRecorder dialogs;
};

TEST_F(DownloadLength, MonthsFromNumberAndUnit) {
  s->SetFundRequestNumber(5);
  s->SetFundRequestType("Years");
  TfrmDownloadCustomFund dialog;
  EXPECT_EQ(dialog.windowTitle(), "Download Custom");
  auto* edit = dialog.findChild<QLineEdit*>("edMonthsToRequest");
  auto* unit = dialog.findChild<QComboBox*>("cbxMonths");
  EXPECT_EQ(edit->text(), "5");
  EXPECT_EQ(unit->currentText(), "Years");
  struct Case {
    const char* text;
    const char* unit;
    int months;
  };
  for (const Case& c : {Case{"3", "Years", 36}, Case{"3", "Months", 3}, Case{"0", "Years", 0}}) {
    edit->setText(c.text);
    unit->setCurrentText(c.unit);
    EXPECT_EQ(dialog.GetMonthsToRequest(), c.months) << c.text << " " << c.unit;
  }
  edit->setText("24");
  unit->setCurrentText("Months");
  dialog.findChild<QPushButton*>("Button1")->click();
  EXPECT_EQ(s->ReadFundRequestNumber(), 24);
  EXPECT_EQ(s->ReadFundRequestType(), "Months");
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DownloadLength, UnknownUnitOpensOnMonthsAndNonIntegerIsRefused) {
  s->SetFundRequestNumber(7);
  s->SetFundRequestType("Decades");
  TfrmDownloadCustomFund dialog;
  EXPECT_EQ(dialog.findChild<QComboBox*>("cbxMonths")->currentText(), "Months");
  auto* edit = dialog.findChild<QLineEdit*>("edMonthsToRequest");
  for (const char* bad : {"2.5", "abc", "", "99999999999"}) {
    edit->setText(bad);
    dialogs.shown.clear();
    dialog.findChild<QPushButton*>("Button1")->click();
    ASSERT_EQ(dialogs.shown.size(), 1u) << bad;
    EXPECT_EQ(dialogs.shown[0].text, std::string("'") + bad + "' is not a valid integer value") << bad;
    EXPECT_EQ(s->ReadFundRequestNumber(), 7) << bad;
    EXPECT_EQ(s->ReadFundRequestType(), "Decades") << bad;
    EXPECT_EQ(dialog.GetMonthsToRequest(), -1);
  }
  // OK with no whole number keeps the dialog open.
  dialog.show();
  dialog.findChild<QPushButton*>("btnOK")->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), 0);
  edit->setText("4");
  dialog.findChild<QPushButton*>("btnOK")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace mivo::test
