// The sample price database of a first start: made once on an empty data
// folder through the start-up's own step, never over a configured database
// or again after the user removed it, and found by the New Chart dialog's
// Search.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "chartwindows/forms/ChartChoiceDialogs.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "database/PortfolioDatabaseCBUnit.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "shell/SampleDatabase.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/SplashForm.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

constexpr TDateTime kToday = 46379;  // Wednesday 23 December 2026

class SampleDataTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    SetSampleDataCountrySource([] { return std::string("Australia"); });
    Configure({});
    KelvarnSettings()->SetSampleDatabaseCreated(false);
  }
  void TearDown() override {
    KelvarnSettings()->SetSampleDatabaseCreated(false);
    SetSampleDataCountrySource(nullptr);
    PriceDataFixture::TearDown();
  }
  // The start-up's database step, as a start of the program runs it.
  void Start() {
    TGlobalFunctions::ResetDefaultDatabase();
    TSplashSteps(dir.Path().string() + "/").OpenDefaultDatabase();
  }
  std::string SampleLocation() const { return (dir.Path() / kSampleDatabaseName).string() + "/"; }
  fs::path SampleIndexFile() const { return fs::path(SampleLocation()) / "Daily/Stocks/ASX/mexdex.dat"; }
  // The bars of a security of the default database.
  std::vector<TVKTDataRecord> Bars(const std::string& symbol, const std::string& exchange = "ASX") {
    std::vector<TVKTDataRecord> records;
    TMIVODatabase* db = TGlobalFunctions::DefaultDatabase(false);
    if (!db) return records;
    db->ScanDirectories();
    if (TVKTSecurity* s = db->FindSecurity(Rec(symbol, exchange), kPeriodDaily)) {
      records.resize(static_cast<std::size_t>(s->GetRecordCount()));
      records.resize(static_cast<std::size_t>(s->GetRecords(records)));
    }
    return records;
  }
};

TEST_F(SampleDataTest, TwoStartsOnAnEmptyDataFolderMakeTheSampleOnce) {
  Start();
  const auto& databases = KelvarnSettings()->GetDatabases();
  ASSERT_EQ(databases.size(), 1u);
  EXPECT_EQ(databases.front()->FormatName, "MIVO Int");
  EXPECT_EQ(databases.front()->Location, SampleLocation());
  ASSERT_TRUE(fs::exists(SampleIndexFile()));

  // Every holding of the country and the exchange's index, from the fill
  // day to the weekday before today, opening at the fill price.
  for (const TSampleHolding& h : SampleSecurities()) {
    TSymbolRec rec;
    KeyToSymbolRec(h.Key, rec);
    const std::vector<TVKTDataRecord> bars = Bars(rec.Symbol, rec.Exchange);
    int lastWeekday = static_cast<int>(std::floor(Now())) - 1;
    while (DayOfWeek(lastWeekday) == 1 || DayOfWeek(lastWeekday) == 7) --lastWeekday;
    std::size_t weekdays = 0;  // one bar for each
    for (int d = 37624; d <= lastWeekday; ++d) weekdays += DayOfWeek(d) != 1 && DayOfWeek(d) != 7;
    ASSERT_EQ(bars.size(), weekdays) << h.Key;
    EXPECT_EQ(bars.front().Date, 37624) << h.Key;
    EXPECT_EQ(bars.front().Open, h.Price) << h.Key;
    EXPECT_EQ(bars.back().Date, lastWeekday) << h.Key;
  }
  const std::vector<TVKTDataRecord> bhp = Bars("BHP");
  ASSERT_FALSE(bhp.empty());
  for (const TVKTDataRecord& b : bhp) {
    const int weekday = DayOfWeek(b.Date);
    ASSERT_TRUE(weekday != 1 && weekday != 7) << b.Date;
    ASSERT_GE(b.High, std::max(b.Open, b.Close)) << b.Date;
    ASSERT_LE(b.Low, std::min(b.Open, b.Close)) << b.Date;
    ASSERT_GT(b.Low, 0) << b.Date;
    ASSERT_GT(b.Volume, 0) << b.Date;
  }
  EXPECT_EQ(Bars("XJO").size(), bhp.size());

  // The second start finds its database configured and writes nothing.
  const auto written = fs::last_write_time(SampleIndexFile());
  const auto size = fs::file_size(fs::path(SampleLocation()) / "Daily/Stocks/ASX/mexdat.dat");
  Start();
  EXPECT_EQ(KelvarnSettings()->GetDatabases().size(), 1u);
  EXPECT_EQ(fs::last_write_time(SampleIndexFile()), written);
  EXPECT_EQ(fs::file_size(fs::path(SampleLocation()) / "Daily/Stocks/ASX/mexdat.dat"), size);
}

TEST_F(SampleDataTest, TheBarsAreTheSameOnEveryRunAndEndBeforeToday) {
  TVKTFieldRecordArray fields = {{"Open", 3}, {"High", 3}, {"Low", 3}, {"Close", 3}, {"Volume", 5}};
  const TVKTPriceDataRecordArray a = SampleBars("BHP;ASX;1;Stock;x", 10.18, kToday, fields);
  const TVKTPriceDataRecordArray b = SampleBars("BHP;ASX;1;Stock;x", 10.18, kToday, fields);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i].Values, b[i].Values) << i;
  EXPECT_EQ(a.back().Date, kToday - 1);  // Tuesday
  // Pinned: the bars may not change from build to build or machine to machine.
  EXPECT_EQ(a.size(), 6253u);
  EXPECT_EQ(a[1000].Values[0], 9.16);
  EXPECT_EQ(a[1000].Values[3], 9.16);
  double low = 1e9, high = 0;
  for (const auto& bar : a) low = std::min(low, bar.Values[3]), high = std::max(high, bar.Values[3]);
  // Two decades of walking stay in a believable band around the start.
  EXPECT_GT(low, 10.18 / 4);
  EXPECT_LT(high, 10.18 * 4);
  EXPECT_EQ(a.back().Values[3], 5.58);
  // Before a Monday the bars end on Friday; another key walks elsewhere.
  EXPECT_EQ(SampleBars("BHP;ASX;1;Stock;x", 10.18, kToday - 2, fields).back().Date, kToday - 5);  // Monday
  EXPECT_NE(SampleBars("TLS;ASX;1;Stock;x", 10.18, kToday, fields)[5].Values, a[5].Values);
}

TEST_F(SampleDataTest, AConfiguredDatabaseIsNeverReplaced) {
  Configure({Location("Mine")});
  Start();
  const auto& databases = KelvarnSettings()->GetDatabases();
  ASSERT_EQ(databases.size(), 1u);
  EXPECT_EQ(databases.front()->Location, Location("Mine"));
  EXPECT_FALSE(fs::exists(SampleLocation()));
  EXPECT_FALSE(KelvarnSettings()->GetSampleDatabaseCreated());
}

TEST_F(SampleDataTest, AfterTheStartUpWizardANewEmptyDatabaseGetsTheSampleSecurities) {
  Start();
  ASSERT_TRUE(IsSampleDatabase(dir.Path(), KelvarnSettings()->GetDatabases().front()->Location));
  EXPECT_FALSE(IsSampleDatabase(dir.Path(), Location("Mine")));

  // The wizard's new default database, empty: it takes the sample securities.
  fs::create_directories(Location("Chosen"));
  TGlobalFunctions::SetDefaultDatabase("MIVO Int", Location("Chosen"));
  ASSERT_TRUE(AddSampleSecuritiesIfEmpty(kToday));
  EXPECT_GT(Bars("BHP").size(), 6000u);
  // A database holding price data is never written.
  const fs::path index = fs::path(Location("Chosen")) / "Daily/Stocks/ASX/mexdex.dat";
  const auto written = fs::last_write_time(index);
  EXPECT_FALSE(AddSampleSecuritiesIfEmpty(kToday));
  EXPECT_EQ(fs::last_write_time(index), written);
}

TEST_F(SampleDataTest, ARemovedSampleIsNotMadeAgain) {
  Start();
  ASSERT_EQ(KelvarnSettings()->GetDatabases().size(), 1u);
  // The user deletes "Sample Data" from the database settings.
  Configure({});
  fs::remove_all(SampleLocation());
  Start();
  EXPECT_TRUE(KelvarnSettings()->GetDatabases().empty());
  EXPECT_FALSE(fs::exists(SampleLocation()));
}

TEST_F(SampleDataTest, PriceChartSearchFindsASampleSecurity) {
  Start();
  RegisterChartWindow();
  FrameCommandHooks().NewChart = OpenNewChartWindow;
  auto frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
  frame->show();
  frame->setEnabled(true);
  TfrmSymbolSearch::Runner() = [](TfrmSymbolSearch& s) {
    if (auto* bySymbol = s.findChild<QRadioButton*>("optSymbol")) bySymbol->setChecked(true);
    s.findChild<QLineEdit*>("edtSearchData")->setText("RIO");
    s.findChild<QPushButton*>("btnSearch")->click();
    s.findChild<QPushButton*>("btnOK")->click();
    return s.result() == QDialog::Accepted;
  };
  // Charts > Price Chart, then its Search, then OK.
  QString found, description;
  auto* timer = new QTimer(qApp);
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [&found, &description, timer, tries] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      if (auto* search = dialog->findChild<QPushButton*>("btnSearch")) {
        search->click();
        if (auto* symbol = dialog->findChild<QLineEdit*>("edSymbol")) found = symbol->text();
        if (auto* label = dialog->findChild<QLabel*>("lblDescription")) description = label->text();
        if (auto* ok = dialog->findChild<QPushButton*>("btnOK")) ok->click();
      }
      timer->deleteLater();
    } else if (++*tries > 400) {
      timer->deleteLater();
    }
  });
  timer->start(25);
  frame->Commands()->Execute("actChartNew");
  QApplication::processEvents();
  EXPECT_EQ(found, "RIO");
  EXPECT_EQ(description, "Rio Tinto Limited");  // each code with its own company's name
  ASSERT_EQ(frame->OpenWindows.size(), 1u) << (messages.empty() ? "" : messages.back());
  auto* chart = dynamic_cast<TfrmChart*>(frame->OpenWindows[0]->Form);
  ASSERT_NE(chart, nullptr);
  ASSERT_NE(chart->Frame()->MainData(), nullptr);
  EXPECT_GT(chart->Frame()->MainData()->RecordCount(), 6000);
  frame.reset();
  TfrmSymbolSearch::Runner() = nullptr;
  FrameCommandHooks() = TFrameCommandHooks();
  TGlobalForms::UnregisterWindowClass("Chart");
}

}  // namespace
}  // namespace mivo::test
