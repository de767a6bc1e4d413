// Community ratings against the loopback community service: the rating
// flow through its dialog, the post and list requests, the reply read into
// the shared list on the main thread, notification 240 and the handle's
// registration.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include "base/Formatting.h"
#include "core/SymbolListUnit.h"
#include "online/MivoCommunity.h"
#include "online/forms/TrelkRateStockForm.h"
#include "tests/online/OnlineFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

constexpr const char* kPostPath = "/Scripts/MivoDeskCommunityWebServerP.dll/AddUpdateRating";
constexpr const char* kListPath = "/Scripts/MivoDeskCommunityWebServerP.dll/GetRatingsList";
constexpr const char* kHandlePath = "/Scripts/MivoDeskCommunityWebServerP.dll/SetCommunityHandle";

const char* const kReply =
    "<?xml version=\"1.0\"?><ratings>"
    "<r><trelkrid>17</trelkrid><s>BHP</s><e>ASX</e><u>0</u><trelkrbid>4</trelkrbid><trelkrpid>3</trelkrpid>"
    "<trelkrc>first line|second line</trelkrc><trelkAveRating>2</trelkAveRating><trelkrecp>NAN</trelkrecp>"
    "<trelkrcl>1</trelkrcl></r>"
    "<r><trelkrid>18</trelkrid><s>CBA</s><e>ASX</e><u>0</u><trelkrbid>high</trelkrbid></r>"
    "<r><trelkrid>19</trelkrid><s>NAB</s><e>ASX</e><u>0</u><trelkrbid>9</trelkrbid><x>no such rating</x></r>"
    "<r><trelkrid>20</trelkrid><s>WBC</s><e>ASX</e><u>1</u><trelkrbid>7</trelkrbid></r>"
    "</ratings>";

// Each line of a request body.
std::vector<std::string> Lines(const std::string& body) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (std::size_t end; (end = body.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(body.substr(at, end - at));
  return out;
}

class TExpirySymbols : public TTestSymbolsDatabase {
public:
  void GetSecurityInfo(const TSymbolRec& rec, TSecurityInfo& info) override {
    info.Description = rec.Symbol + " Limited";
    info.ExpiryDate = Expiry;
  }
  std::string Expiry = "N/A";
};

class RatingsTest : public OnlineFixture {
protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    SymbolsDatabase = &symbols;
    KelvarnSettings()->SetCommunityHandle("Trader|One");
    TMivoCommunity::RatingList().Items.clear();
    CommunityHooks().NotifyWindows = [this](std::int32_t code, const std::string& text) {
      notified.push_back(IntToStr(code) + " " + text);
    };
    server.Handle(kPostPath, [](const THttpTestRequest&) { return Zipped(kReply); });
    server.Handle(kListPath, [](const THttpTestRequest&) { return Zipped(kReply); });
  }
  void TearDown() override {
    CommunityHooks() = TCommunityHooks();
    TMivoCommunity::FreeRatingList();
    KelvarnSettings()->SetCommunityHandle("");
    OnlineFixture::TearDown();
  }
  // Serves the dispatcher until the notification arrived.
  bool WaitNotified(std::size_t count) {
    return Until([&] { return notified.size() >= count; });
  }
  static void Picture(QWidget& w, const std::string& name) {
    TempDir out;
    const auto file = out / (name + ".png");
    w.grab().save(QString::fromStdString(file.string()));
    KeepPicture(file, name + ".png");
  }
  TExpirySymbols symbols;
  std::vector<std::string> notified;
};

TEST_F(RatingsTest, BandNamesAndPeriods) {
  const std::pair<int, const char*> bands[] = {{0, "Not Rated"}, {1, "Strong Sell"}, {2, "Sell"}, {3, "Hold"},
                                               {4, "Buy"},       {5, "Strong Buy"},  {6, "Not Rated"},
                                               {-1, "Not Rated"}, {240, "Not Rated"}};
  for (const auto& [band, name] : bands) EXPECT_EQ(TMivoCommunity::RatingBandName(band), name) << band;
  const std::tuple<const char*, int, int> periods[] = {{"2 - 3 Weeks", 14, 21},   {"3 - 4 Weeks", 21, 28},
                                                       {"1 - 3 Months", 28, 91},  {"3 - 6 Months", 91, 182},
                                                       {"6 - 9 Months", 182, 273}, {"9 - 12 Months", 273, 364}};
  for (int p = 0; p < kRatingPeriodCount; ++p) {
    EXPECT_STREQ(RatingPeriod(p).Label, std::get<0>(periods[p]));
    EXPECT_EQ(RatingPeriod(p).StartDays, std::get<1>(periods[p]));
    EXPECT_EQ(RatingPeriod(p).EndDays, std::get<2>(periods[p]));
  }
}

TEST_F(RatingsTest, ListRequestReadsTheReplyIntoTheSharedListOnTheMainThread) {
  TMivoCommunity::RatingList().Items.push_back(TTrelkRating{});
  TMivoCommunity::RefreshRatings("BHP", "ASX", 0);
  ASSERT_TRUE(WaitNotified(1));
  EXPECT_EQ(notified[0], "240 BHP;ASX;0");
  ASSERT_EQ(server.RequestCount(), 1u);
  const THttpTestRequest req = server.Requests()[0];
  EXPECT_EQ(req.Path, kListPath);
  EXPECT_EQ(Lines(req.Body), (std::vector<std::string>{"AccountName=acct", "CommunityHandle=Trader|One", "Symbol=BHP",
                                                        "Exchange=ASX", "Occurrence=0", "CurrentRatings=true"}));
  // Records with a conversion or an error text are dropped one by one.
  const TTrelkRatingList& list = TMivoCommunity::RatingList();
  ASSERT_EQ(list.Items.size(), 2u);
  const TTrelkRating& r = list.Items[0];
  EXPECT_EQ(r.RatingId, 17);
  EXPECT_EQ(r.RateBand, 4);
  EXPECT_EQ(r.PeriodId, 3);
  EXPECT_EQ(r.Comments, "first line\r\nsecond line");
  EXPECT_EQ(r.AverageBand, 2);
  EXPECT_EQ(r.Trelkrecp, 0);
  EXPECT_TRUE(r.Trelkrcl);
  EXPECT_EQ(TMivoCommunity::GetRatingBand("BHP", "ASX", 0), 4);
  EXPECT_EQ(TMivoCommunity::GetRatingBand("BHP", "ASX", 1), 0);
  EXPECT_EQ(TMivoCommunity::GetRatingBand("CBA", "ASX", 0), 0);
  // A band outside 0 to 5 reads as it came and shows as not rated.
  EXPECT_EQ(TMivoCommunity::RatingBandName(TMivoCommunity::GetRatingBand("WBC", "ASX", 1)), "Not Rated");
}

TEST_F(RatingsTest, FailedRequestLeavesTheListAlone) {
  struct TCase {
    std::string name;
    THttpTestReply reply;
  } cases[] = {{"error code", Plain("", {{"ErrorCode", "5"}, {"ErrorMessage", "No"}})},
               {"damaged body", Plain("not zlib", {{"ErrorCode", "0"}})},
               {"cut reply", Zipped("<ratings><r><trelkrid>1</trelkrid>")}};
  for (TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTrelkRating kept;
    kept.Symbol = "KEEP";
    TMivoCommunity::RatingList().Items = {kept};
    server.Handle(kListPath, [reply = c.reply](const THttpTestRequest&) { return reply; });
    notified.clear();
    TMivoCommunity::RefreshRatings("BHP", "ASX", 0);
    ASSERT_TRUE(WaitNotified(1));
    ASSERT_EQ(TMivoCommunity::RatingList().Items.size(), 1u);
    EXPECT_EQ(TMivoCommunity::RatingList().Items[0].Symbol, "KEEP");
  }
}

TEST_F(RatingsTest, NoHandleAsksAndOffersTheWizard) {
  KelvarnSettings()->SetCommunityHandle("");
  int wizards = 0;
  CommunityHooks().ShowStartUpWizard = [&] {
    ++wizards;
    KelvarnSettings()->SetCommunityHandle("Chosen");
  };
  DialogRecorder dialogs;
  dialogs.Answer(mrNo);
  RateSymbol({"", "ASX", "", 0, "BHP", ""});
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "You have not created a handle for the Mivo Desk Community.\rYou need to do this before rating a chart. "
            "Would you like to do this now?");
  EXPECT_EQ(dialogs.shown[0].buttons, (TMsgDlgButtons{mbYes, mbNo}));
  EXPECT_EQ(wizards, 0);
  dialogs.Answer(mrYes);
  EXPECT_TRUE(TMivoCommunity::EnsureCommunityHandle());
  EXPECT_EQ(wizards, 1);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(RatingsTest, DialogRulesAndThePostOfARating) {
  // The user's earlier rating of the symbol fills the dialog.
  TTrelkRating earlier;
  earlier.RatingId = 17;
  earlier.Symbol = "BHP";
  earlier.Exchange = "ASX";
  earlier.RateBand = 2;
  earlier.PeriodId = 3;
  earlier.EntryDate = Today() - 10;
  earlier.Comments = "old\r\nnotes";
  earlier.AverageBand = 5;
  TMivoCommunity::RatingList().Items = {earlier};
  symbols.Expiry = FormatDateTime(TFormatSettings::Default().ShortDateFormat, earlier.EntryDate + 100);

  DialogRecorder dialogs;
  std::string seen;
  OnNextModal([&](QDialog* d) {
    auto* rating = d->findChild<QSlider*>("tbRating");
    auto* period = d->findChild<QSlider*>("tbPeriod");
    auto text = [d](const char* name) { return d->findChild<QLabel*>(name)->text().toStdString(); };
    seen = d->windowTitle().toStdString() + ";" + text("lblCurrentRating") + ";" + text("lblAverageRating") + ";" +
           d->findChild<QPlainTextEdit*>("memNotes")->toPlainText().toStdString();
    EXPECT_EQ(rating->value(), 2);
    EXPECT_EQ(period->value(), 2);
    EXPECT_FALSE(period->isEnabled());  // only while no band is chosen
    const std::string day = FormatDateTime(TFormatSettings::Default().ShortDateFormat, earlier.EntryDate + 28);
    EXPECT_EQ(text("lblPeriodStart"), day);
    Picture(*d, "rating-dialog");
    // A period that ends after the expiry is refused and the bar goes back.
    rating->setValue(0);
    EXPECT_TRUE(period->isEnabled());
    period->setValue(4);
    EXPECT_EQ(period->value(), 2);
    EXPECT_EQ(text("lblPeriodStart"), day);
    // Closing the rating asks first; No keeps the dialog open.
    dialogs.Answer(mrNo);
    d->findChild<QPushButton*>("btnOK")->click();
    EXPECT_TRUE(d->isVisible());
    rating->setValue(4);
    EXPECT_EQ(text("lblCurrentRating"), "Buy");
    d->findChild<QPlainTextEdit*>("memNotes")->setPlainText("going up\nfor now");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  RateSymbol({"", "ASX", "", 0, "BHP", ""});
  EXPECT_EQ(seen, "Add/Update Rating for BHP Limited;Sell;Strong Buy;old\nnotes");
  std::vector<std::string> texts;
  for (const TDialogRequest& r : dialogs.shown) texts.push_back(r.text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "The chosen instrument will expire on " + symbols.Expiry + "\r" +
                          "The target date must be earlier than the expiry date.");
  EXPECT_EQ(texts[1], "Are you sure you want to close the current rating?");
  EXPECT_EQ(dialogs.shown[1].type, mtConfirmation);

  ASSERT_TRUE(WaitNotified(1));
  EXPECT_EQ(notified[0], "240 BHP;ASX;0");
  ASSERT_EQ(server.RequestCount(), 1u);
  const THttpTestRequest req = server.Requests()[0];
  EXPECT_EQ(req.Path, kPostPath);
  EXPECT_EQ(Lines(req.Body),
            (std::vector<std::string>{"AccountName=acct", "CommunityHandle=Trader|One", "Symbol=BHP", "Exchange=ASX",
                                      "Occurrence=0", "RatingID=17", "RateBandID=4", "RatingPeriodID=3",
                                      "Comments=going up|for now", "EntryDate=" + IntToStr(DayNumber(earlier.EntryDate)),
                                      "CloseRating=false"}));
  EXPECT_EQ(TMivoCommunity::RatingList().Items.size(), 2u);  // the reply's ratings
}

TEST_F(RatingsTest, ClosingARatingAndCancel) {
  DialogRecorder dialogs;
  OnNextModal([&](QDialog* d) {
    EXPECT_EQ(d->findChild<QLabel*>("lblCurrentRating")->text(), "Not Rated");
    EXPECT_EQ(d->findChild<QLabel*>("lblAverageRating")->text(), "Not Set");
    dialogs.Answer(mrYes);
    d->findChild<QPushButton*>("btnOK")->click();
  });
  RateSymbol({"", "ASX", "", 0, "ANZ", ""});
  ASSERT_TRUE(WaitNotified(1));
  const std::vector<std::string> lines = Lines(server.Requests()[0].Body);
  EXPECT_EQ(lines[5], "RatingID=-1");
  EXPECT_EQ(lines[6], "RateBandID=0");
  EXPECT_EQ(lines[7], "RatingPeriodID=1");
  EXPECT_EQ(lines[10], "CloseRating=true");

  for (const char* button : {"btnCancel", "btnHelp"}) {
    OnNextModal([button](QDialog* d) { d->findChild<QPushButton*>(button)->click(); });
    RateSymbol({"", "ASX", "", 0, "ANZ", ""});
  }
  TMainThreadDispatcher::Instance().ProcessPending();
  EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(RatingsTest, HandleRegistration) {
  struct TCase {
    std::string name;
    THttpTestReply reply;
    bool ok;
    std::int32_t code;
    std::string handle, suggested;
  } cases[] = {
      {"confirmed", Plain("", {{"ErrorCode", "0"}, {"CommunityHandle", "Trader|One"}}), true, 0, "Trader|One", ""},
      {"taken", Plain("", {{"ErrorCode", "0"}, {"SuggestedHandles", "T2,T3"}}), false, 0, "Trader|One&x=1", "T2,T3"},
      {"refused", Plain("", {{"ErrorCode", "12"}}), false, 12, "Trader|One&x=1", ""},
      {"no code", Plain("", {}), false, -1, "Trader|One&x=1", ""},
      {"dropped", [] { THttpTestReply r; r.Drop = true; return r; }(), false, -1, "Trader|One&x=1", ""},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.name);
    server.Handle(kHandlePath, [reply = c.reply](const THttpTestRequest&) { return reply; });
    std::string handle = "Trader One&x=1", suggested;
    std::int32_t code = 99;
    EXPECT_EQ(TMivoCommunity::SetCommunityHandle(server.HostPort(), "ac ct", handle, suggested, code), c.ok);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(handle, c.handle);
    EXPECT_EQ(suggested, c.suggested);
    // The account and the handle are lines of a post: the handle's "&"
    // cannot add a field, and the address holds neither.
    const THttpTestRequest q = server.Requests().back();
    EXPECT_EQ(q.Method, "POST");
    EXPECT_EQ(q.Target, std::string(kHandlePath) + "?");
    EXPECT_EQ(q.Body, "AccountName=ac ct\r\nCommunityHandle=Trader|One&x=1\r\n");
  }
}

}  // namespace
}  // namespace mivo::test
