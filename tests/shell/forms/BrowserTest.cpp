#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/qt/WindowUtils.h"
#include "shell/kit/FrameBrowser.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestSupport.h"

using namespace mivo;

namespace {

// The engine's processes start slowly on a loaded machine; every wait below
// ends as soon as its sign comes, this only ends a hang.
constexpr int kLimitMs = 120000;

// Runs the script in the page and gives its result as text.
QString Evaluate(TBrowserFrame& frame, const QString& script) {
  QString result = "(no answer)";
  QEventLoop loop;
  frame.Browser()->page()->runJavaScript(script, [&](const QVariant& v) {
    result = v.toString();
    loop.quit();
  });
  QTimer::singleShot(kLimitMs, &loop, &QEventLoop::quit);
  loop.exec();
  return result;
}

bool WaitForLoad(TBrowserFrame& frame) {
  bool done = false;
  QEventLoop loop;
  auto c = QObject::connect(&frame, &TBrowserFrame::loadFinished, [&](bool) {
    done = true;
    loop.quit();
  });
  QTimer::singleShot(kLimitMs, &loop, &QEventLoop::quit);
  loop.exec();
  QObject::disconnect(c);
  return done;
}

// Until the condition holds (or the limit passes).
bool WaitFor(const std::function<bool()>& condition) {
  return test::Until(condition, std::chrono::milliseconds(kLimitMs), test::kQtEvents);
}

class BrowserTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = platform::SetOpenUrlHandler([this](const std::string& url) { opened.push_back(url); });
    frame.resize(400, 300);
    frame.show();
  }
  void TearDown() override { platform::SetOpenUrlHandler(previous_); }
  std::vector<std::string> opened;
  TBrowserFrame frame;
  platform::TOpenUrlHandler previous_;
};

}  // namespace

TEST_F(BrowserTest, LoadHtmlShowsTheText) {
  EXPECT_TRUE(frame.HasNoDocument());
  EXPECT_TRUE(frame.NavigateInside());
  EXPECT_EQ(frame.Browser()->contextMenuPolicy(), Qt::NoContextMenu);
  frame.LoadHTML("<html><body><p>Hello <b>Mivo</b></p>\n<p>Second line</p></body></html>");
  EXPECT_FALSE(frame.HasNoDocument());
  ASSERT_TRUE(WaitFor([&] { return Evaluate(frame, "document.body.innerText").startsWith("Hello Mivo"); }));
  EXPECT_TRUE(Evaluate(frame, "document.body.innerText").contains("Second line"));
  EXPECT_TRUE(opened.empty());
}

TEST_F(BrowserTest, LinksGoToTheDesktopsBrowserWhenNotNavigatingInside) {
  frame.SetNavigateInside(false);
  frame.LoadHTML("<html><body><a id='l' href='https://mivo.invalid/page'>Open</a></body></html>");
  ASSERT_TRUE(WaitFor([&] { return Evaluate(frame, "document.body.innerText") == "Open"; }));
  Evaluate(frame, "document.getElementById('l').click(); 'clicked'");
  ASSERT_TRUE(WaitFor([&] { return !opened.empty(); }));
  EXPECT_EQ(opened[0], "https://mivo.invalid/page");
  EXPECT_EQ(Evaluate(frame, "document.body.innerText"), "Open");  // still our page

  // "about:blank" still loads in the frame itself.
  frame.Navigate("about:blank");
  ASSERT_TRUE(WaitForLoad(frame));
  EXPECT_EQ(Evaluate(frame, "document.body.innerText"), "");
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(BrowserTest, NavigateInsideLoadsThePageItself) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "page.html", "<html><body>Local page</body></html>");
  frame.Navigate("file://" + (dir / "page.html").string());
  ASSERT_TRUE(WaitForLoad(frame));
  EXPECT_EQ(Evaluate(frame, "document.body.innerText"), "Local page");
  EXPECT_TRUE(opened.empty());
}

TEST_F(BrowserTest, LoadHtmlShowsDocumentsLargerThanTheEnginesDirectLimit) {
  // About 3 MB of rows, with a non-ASCII mark at the end.
  std::string html = "<html><body><p id='first'>Start of the report</p>";
  const std::string row = "<p>Row of the report with some text to fill it: 0123456789 abcdefghij</p>\n";
  while (html.size() < 3u * 1024 * 1024) html += row;
  html += "<p id='last'>End \xC3\xA9</p></body></html>";
  frame.LoadHTML(html);
  ASSERT_TRUE(WaitFor([&] { return Evaluate(frame, "document.getElementById('last') ? 'yes' : 'no'") == "yes"; }));
  EXPECT_EQ(Evaluate(frame, "document.getElementById('first').innerText"), "Start of the report");
  EXPECT_EQ(Evaluate(frame, "document.getElementById('last').innerText"), QString::fromUtf8("End \xC3\xA9"));
  EXPECT_TRUE(opened.empty());

  // Not navigating inside: the large page is still shown here, not sent away.
  frame.SetNavigateInside(false);
  html.replace(html.find("Start of"), 5, "Begin");
  frame.LoadHTML(html);
  ASSERT_TRUE(WaitFor([&] { return Evaluate(frame, "document.getElementById('first') ? document.getElementById('first').innerText : ''").startsWith("Begin"); }));
  EXPECT_TRUE(opened.empty());
}

TEST_F(BrowserTest, LinksToANewWindowFollowTheSameRules) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "target.html", "<html><body>Target page</body></html>");
  test::WriteFileBytes(dir / "link.html", "<html><body><a id='l' target='_blank' href='target.html'>New</a></body></html>");
  // Navigating inside: the page opens in the frame itself.
  frame.Navigate("file://" + (dir / "link.html").string());
  ASSERT_TRUE(WaitFor([&] { return Evaluate(frame, "document.body.innerText") == "New"; }));
  Evaluate(frame, "document.getElementById('l').click(); 'clicked'");
  ASSERT_TRUE(WaitFor([&] { return Evaluate(frame, "document.body.innerText") == "Target page"; }));
  EXPECT_TRUE(opened.empty());

  // Not navigating inside: the desktop's browser gets the address.
  frame.SetNavigateInside(false);
  frame.LoadHTML("<html><body><a id='l' target='_blank' href='https://mivo.invalid/news'>News</a></body></html>");
  ASSERT_TRUE(WaitFor([&] { return Evaluate(frame, "document.body.innerText") == "News"; }));
  Evaluate(frame, "document.getElementById('l').click(); 'clicked'");
  ASSERT_TRUE(WaitFor([&] { return !opened.empty(); }));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://mivo.invalid/news"}));
  EXPECT_EQ(Evaluate(frame, "document.body.innerText"), "News");
}

TEST(FramelessWebBrowser, HostInformation) {
  TFramelessWebBrowser b;
  EXPECT_EQ(b.GetHostInfo().Flags, THostInfo::NO3DBORDER | THostInfo::FLAT_SCROLLBAR);
  b.SetFlatScrollBars(false);
  EXPECT_EQ(b.GetHostInfo().Flags, THostInfo::NO3DBORDER | THostInfo::SCROLL_NO);
  b.OnGetHostInfo = [](THostInfo& info) { info.Flags |= 0x10; };
  EXPECT_EQ(b.GetHostInfo().Flags & 0x10, 0x10u);
}
