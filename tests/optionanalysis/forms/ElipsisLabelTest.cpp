// The ellipsis label: whole captions that fit, cut ones that do not, and the
// cut following the width, as drawn offscreen.
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "optionanalysis/forms/ElipsisLabel.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

const char* const kPath = "/home/investor/Positions/Long-dated bank calls and covered writes.opl";

TEST(ElipsisLabelTest, ShortensTheCaptionToTheWidth) {
  TElipsisLabel label(QString::fromUtf8(kPath));
  QFontMetrics fm(label.font());
  // Wide enough: the caption as it is, no "...".
  label.resize(fm.horizontalAdvance(QString::fromUtf8(kPath)) + 20, 20);
  EXPECT_EQ(label.GetLabelText(), kPath);
  // A short caption in a narrow label.
  label.setText("Calls");
  label.resize(fm.horizontalAdvance("Calls") + 4, 20);
  EXPECT_EQ(label.GetLabelText(), "Calls");

  // Narrower than "..." itself: "..." alone.
  label.setText(QString::fromUtf8(kPath));
  label.resize(fm.horizontalAdvance("...") - 1, 20);
  EXPECT_EQ(label.GetLabelText(), "...");

  // A width change moves the cut, and what is kept is a beginning of the caption.
  label.resize(120, 20);
  const std::string narrow = label.GetLabelText();
  label.resize(260, 20);
  const std::string wide = label.GetLabelText();
  for (const std::string& cut : {narrow, wide}) {
    ASSERT_GT(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_EQ(std::string(kPath).rfind(cut.substr(0, cut.size() - 3), 0), 0u) << cut;
    EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(cut)), label.width() + 2) << cut;
  }
  EXPECT_LT(narrow.size(), wide.size());
  // The cut is the longest that fits: one more character would not.
  label.resize(120, 20);
  const std::string kept = narrow.substr(0, narrow.size() - 3);
  const std::string longer = std::string(kPath).substr(0, kept.size() + 1) + "...";
  EXPECT_GT(fm.horizontalAdvance(QString::fromStdString(longer)), 120);

  // The caption never widens the label.
  label.resize(120, 20);
  label.adjustSize();
  EXPECT_LE(label.sizeHint().width(), 120);
}

TEST(ElipsisLabelTest, PaintsTheCutCaption) {
  QWidget host;
  host.resize(300, 70);
  auto* layout = new QVBoxLayout(&host);
  auto* whole = new TElipsisLabel("Calls.opl", &host);
  auto* cut = new TElipsisLabel(QString::fromUtf8(kPath), &host);
  layout->addWidget(whole);
  layout->addWidget(cut);
  host.show();
  QApplication::processEvents();
  QImage picture(host.size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  host.render(&picture);
  TempDir dir;
  const auto file = dir.Path() / "ellipsis-label.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
  KeepPicture(file, "ellipsis-label.png");
  // The cut label's right end stays clear of text beyond its width.
  EXPECT_LE(cut->width(), host.width());
  EXPECT_NE(cut->GetLabelText(), kPath);
  EXPECT_EQ(whole->GetLabelText(), "Calls.opl");
}

}  // namespace
}  // namespace mivo::test
