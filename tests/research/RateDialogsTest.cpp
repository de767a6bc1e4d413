// The "Interest Rates", "Yield Curve" and "Historical Volatility" dialogs
// opened by the main frame's commands, offscreen, over the rate curves of a
// temporary symbols database and a loopback data-update service.
#include <QAction>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "chart/ChartRegistries.h"
#include "core/ExtRegistry.h"
#include "core/RemoteData.h"
#include "indicators/IndicatorKinds.h"
#include "online/MivoThread.h"
#include "online/forms/DownloadingForm.h"
#include "options/UnderlyingAssets.h"
#include "platform/Registry.h"
#include "research/RateCurveEditing.h"
#include "research/forms/BondRatesForm.h"
#include "research/forms/HVPropertiesForm.h"
#include "research/forms/InterestRates.h"
#include "database/MivoDatabasePopulateUtil.h"
#include "shell/forms/MainForm.h"
#include "tests/database/SymbolsDbFixture.h"
#include "tests/portfolio/forms/CurrencyTables.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The router's connection as the test sets it.
class SwitchableRouter : public TRemoteData {
public:
  bool IsOnline() override { return Online; }
  bool Online = true;
};

struct TTermRow {
  const char* Term;
  double Rate;
  bool Flagged;
};

class RateDialogsTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    ASSERT_TRUE(symbols->EnsureOpen());
    FreeUnderlyingAssets();
    FreeRemoteData();
    previousRouter_ = SetRemoteDataFactory([] { return std::make_unique<SwitchableRouter>(); });
    router = static_cast<SwitchableRouter*>(RemoteData());
    // Only the countries the test writes.
    symbols->cbtblBondRates.Open();
    symbols->cbtblBondRates.Zap();
    symbols->cbtblBondRates.Close();
    KnownCountry(61, "AU", "Australia");
    KnownCountry(64, "NZ", "New Zealand");
    TBondRateListList seed;
    // Australia: the maker's curve with the seven usual terms, in use, and
    // a user curve with two rates, one of them a term the maker lacks.
    for (const TTermRow& t : std::vector<TTermRow>{{"M3", 4.1, true}, {"M6", 4.2, true}, {"Y1", 4.3, true},
                                                   {"Y2", 4.4, true}, {"Y5", 4.6, true}, {"Z1", 4.8, true},
                                                   {"Z3", 5.0, true}, {"Y3", 4.5, false}})
      seed.SetRate("MIVO", "Australia", t.Flagged, kMakerDate, t.Rate, true, t.Term, "AU");
    seed.SetRate(kUser, "Australia", true, 0, 3.9, false, "Y1", "AU");
    seed.SetRate(kUser, "Australia", true, 0, 4.05, false, "Y3", "AU");
    seed.SetRate("MIVO", "New Zealand", true, kMakerDate, 5.5, true, "M6", "NZ");
    seed.SetRate("MIVO", "New Zealand", true, kMakerDate, 5.9, true, "Y5", "NZ");
    SymbolsDatabase->SaveBondRates(seed);
    ReloadRateCurves();
    RegisterRateAndVolatilityDialogs();
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    frame->setEnabled(true);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    DownloadServices().BondRates = nullptr;
    TMainThreadDispatcher::Instance().ProcessPending();
    SetOptionServices(previousServices_);
    FreeUnderlyingAssets();
    FreeRemoteData();
    SetRemoteDataFactory(previousRouter_);
    SymbolsDbFixture::TearDown();
  }
  static void KnownCountry(int id, const char* code, const char* name) {
    SymbolsDatabase->AddCountry(id, code, name);
    if (GetCountries()->IndexOfCode(code) >= 0) return;
    auto c = std::make_unique<TCountry>();
    c->ID = id;
    c->Code = code;
    c->Description = name;
    GetCountries()->Add(std::move(c));
  }
  // The frame's command, and what the test does in the dialog it shows.
  template <class D>
  void FromCommand(const char* command, const std::function<void(D&)>& act) {
    bool seen = false;
    OnNextModal([&](QDialog* d) {
      auto* dialog = dynamic_cast<D*>(d);
      seen = dialog != nullptr;
      if (dialog) act(*dialog);
      if (d->isVisible()) d->reject();
    });
    QAction* action = frame->findChild<QAction*>(command);
    ASSERT_NE(action, nullptr) << command;
    action->trigger();
    ASSERT_TRUE(seen) << command;
  }
  // The rates as the table holds them now.
  static TBondRate* Stored(TBondRateListList& fresh, const char* country, const char* curve) {
    fresh.Clear();
    SymbolsDatabase->LoadBondRates(fresh);
    const int i = fresh.IndexOfList(country);
    return i < 0 ? nullptr : fresh.GetCurveList(i)->FindCurve(curve);
  }
  static TBondRate* Curve(const char* country, const char* curve) {
    TBondRateListList* lists = ProgramRateCurves();
    const int i = lists->IndexOfList(country);
    return i < 0 ? nullptr : lists->GetCurveList(i)->FindCurve(curve);
  }
  static double Rate(TBondRate* curve, const char* term) {
    TDayValue v;
    return curve && curve->FindTerm(term, v) ? v.Value : -1;
  }
  static QTreeWidgetItem* CurveRow(TfrmBondRates& d, const char* country, const char* curve) {
    for (int i = 0; i < d.vstRates->topLevelItemCount(); ++i) {
      QTreeWidgetItem* c = d.vstRates->topLevelItem(i);
      if (c->text(0) != country) continue;
      for (int k = 0; k < c->childCount(); ++k)
        if (c->child(k)->text(0) == curve) return c->child(k);
    }
    return nullptr;
  }
  // An option underlying of the registry with one call a year out, priced
  // from the used curve of the exchange's country.
  TOptionBase* WatchedOption() {
    TOptionServices s;
    s.ExchangeCountry = [](const std::string&) { return std::string("AU"); };
    s.BondRates = [] { return ProgramRateCurves(); };
    s.Notify = [this](std::int32_t code, const std::string& text) { told.push_back(std::to_string(code) + " " + text); };
    previousServices_ = SetOptionServices(std::move(s));
    TSymbolRec bhp;
    bhp.Symbol = "BHP";
    bhp.Exchange = "ASX";
    bhp.Occurrence = 1;
    bhp.Instrument = "Stock";
    TUnderlyingAsset* u = UnderlyingAssets().FindOrCreateAsset(bhp, false, false);
    auto o = std::make_unique<TOption>();
    o->Symbol = "BHPXA";
    o->OptionType = otCall;
    o->Strike = 40;
    o->ExpiryDate = static_cast<std::int32_t>(DayNumber(mivo::Today())) + 365;
    TOptionBase* kept = o.get();
    u->Calls.AddOption(std::move(o));
    return kept;
  }
  void Keep(QWidget* w, const std::string& name) {
    QApplication::processEvents();
    const std::filesystem::path file = program.Path() / name;
    ASSERT_TRUE(w->grab().save(Q(file.string())));
    KeepPicture(file, name);
  }

  static constexpr std::int32_t kMakerDate = 45300;
  static constexpr const char* kUser = "User Defined";
  TempDir program;
  std::unique_ptr<TfrmMain> frame;
  SwitchableRouter* router = nullptr;
  std::vector<std::string> told;

private:
  TRemoteDataFactory previousRouter_;
  TOptionServices previousServices_ = OptionServices();
};

// --- the interest-rate table -----------------------------------------------------------

TEST_F(RateDialogsTest, TableShowsEveryCountrysCurvesAndOnlyTheUserCurveIsEditable) {
  DialogRecorder boxes;
  FromCommand<TfrmBondRates>("mitmBondRates", [&](TfrmBondRates& d) {
    EXPECT_EQ(d.windowTitle(), "Interest Rates");
    const QStringList captions = {"Source", "Date",    "3 Month",  "6 Month", "1 Year",
                                  "2 Years", "5 Years", "10 Years", "30 Years"};
    for (int c = 0; c < 9; ++c) EXPECT_EQ(d.vstRates->headerItem()->text(c), captions[c]);
    ASSERT_EQ(d.vstRates->topLevelItemCount(), 2);
    QTreeWidgetItem* au = d.vstRates->topLevelItem(0);
    EXPECT_EQ(au->text(0), "Australia");
    EXPECT_EQ(au->flags() & Qt::ItemIsUserCheckable, 0);
    EXPECT_EQ(au->background(0).color(), QColor(184, 199, 211));
    EXPECT_TRUE(au->isExpanded());
    QTreeWidgetItem* user = CurveRow(d, "Australia", kUser);
    QTreeWidgetItem* maker = CurveRow(d, "Australia", "MIVO");
    ASSERT_TRUE(user && maker);
    // Rows alternate from the tinted first one.
    EXPECT_EQ(au->child(0)->background(2).color(), QColor(227, 234, 238));
    EXPECT_EQ(au->child(1)->background(2).color(), QColor(Qt::white));
    EXPECT_EQ(maker->checkState(0), Qt::Checked);
    EXPECT_EQ(user->checkState(0), Qt::Unchecked);
    EXPECT_EQ(maker->text(1), Q(DateToStr(kMakerDate)));
    EXPECT_EQ(user->text(1), "");
    const QStringList makerRates = {"4.1", "4.2", "4.3", "4.4", "4.6", "4.8", "5"};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(maker->text(c + 2), makerRates[c]) << c;
    // The user curve's rates sit under their own terms' captions.
    EXPECT_EQ(user->text(4), "3.9");
    for (int c : {2, 3, 5, 6, 7, 8}) EXPECT_EQ(user->text(c), "") << c;
    for (int c = 0; c < 9; ++c) EXPECT_FALSE(maker->flags() & Qt::ItemIsEditable) << c;
    EXPECT_TRUE(user->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(d.vstRates->columnWidth(1), d.vstRates->fontMetrics().horizontalAdvance(Q(DateToStr(mivo::Today()))) + 8);

    // Moving onto a rate cell starts the editor; "5.25%" into "10 Years".
    d.vstRates->setFocus();
    d.vstRates->setCurrentItem(user, 7);
    QApplication::processEvents();
    auto* editor = d.vstRates->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("5.25%");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    TBondRate* curve = Curve("Australia", kUser);
    EXPECT_DOUBLE_EQ(Rate(curve, "Z1"), 5.25);
    TDayValue z1;
    ASSERT_TRUE(curve->FindTerm("Z1", z1));
    EXPECT_TRUE(z1.IsReal);  // shown in "Yield Curve" as well
    EXPECT_EQ(curve->DataDate, DayNumber(mivo::Today()));
    EXPECT_EQ(user->text(7), "5.25");
    EXPECT_EQ(user->text(1), Q(DateToStr(mivo::Today())));
    // The same rate again changes nothing, not even the date.
    curve->DataDate = 45000;
    EXPECT_TRUE(d.CommitCell(user, 7, "5.25"));
    EXPECT_EQ(curve->DataDate, 45000);
    // Not a number: the conversion error, nothing stored.
    EXPECT_FALSE(d.CommitCell(user, 2, "abc"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "'abc' is not a valid floating point value");
    EXPECT_EQ(Rate(curve, "M3"), -1);
    EXPECT_EQ(user->text(2), "");
    // The name and date cells of the user's row do not edit.
    auto editing = [&] {
      for (QLineEdit* e : d.vstRates->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return true;
      return false;
    };
    d.vstRates->setCurrentItem(user, 1);
    QApplication::processEvents();
    EXPECT_FALSE(editing());
    d.vstRates->setCurrentItem(user, 3);
    QApplication::processEvents();
    EXPECT_TRUE(editing());
    // The maker's curve takes no typed rate.
    EXPECT_FALSE(d.CommitCell(maker, 7, "9"));
    EXPECT_DOUBLE_EQ(Rate(Curve("Australia", "MIVO"), "Z1"), 4.8);
  });
  // Closed unsaved: the table keeps its rates and the lists are read back.
  TBondRateListList fresh;
  EXPECT_EQ(Rate(Stored(fresh, "Australia", kUser), "Z1"), -1);
  EXPECT_EQ(Rate(Curve("Australia", kUser), "Z1"), -1);
}

TEST_F(RateDialogsTest, RatesAreReadWithTheLocalesSeparators) {
  // "," is the thousands separator in the default locale: "4,5%" is 45.
  struct Case {
    const char* text;
    char decimal, thousands;
    double rate;
  } cases[] = {{"4,5%", '.', ',', 45}, {"4.5", '.', ',', 4.5}, {"$4.5p", '.', ',', 4.5},
               {"4,5%", ',', '.', 4.5}, {"1.004,5", ',', '.', 1004.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TFormatSettings fs;
    fs.DecimalSeparator = c.decimal;
    fs.ThousandSeparator = c.thousands;
    EXPECT_DOUBLE_EQ(ReadRateText(c.text, fs), c.rate);
  }
  DialogRecorder boxes;
  FromCommand<TfrmBondRates>("mitmBondRates", [&](TfrmBondRates& d) {
    d.Format.DecimalSeparator = ',';
    d.Format.ThousandSeparator = '.';
    EXPECT_TRUE(d.CommitCell(CurveRow(d, "Australia", kUser), 3, "4,5%"));
    EXPECT_DOUBLE_EQ(Rate(Curve("Australia", kUser), "M6"), 4.5);
    EXPECT_EQ(CurveRow(d, "Australia", kUser)->text(3), "4,5");
  });
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(RateDialogsTest, MarkingTheMakersCurveAndOkSavesAndRepricesTheOptions) {
  ProgramRateCurves()->GetCurveList(0)->SetUsedCurve(ProgramRateCurves()->GetCurveList(0)->IndexOfCurve(kUser));
  SaveRateCurves();
  TOptionBase* option = WatchedOption();
  UnderlyingAssets().RefreshAll();
  EXPECT_DOUBLE_EQ(option->InterestRate, 0.039);  // the user curve's one-year rate
  told.clear();
  FromCommand<TfrmBondRates>("mitmBondRates", [&](TfrmBondRates& d) {
    QTreeWidgetItem* maker = CurveRow(d, "Australia", "MIVO");
    EXPECT_EQ(maker->checkState(0), Qt::Unchecked);
    maker->setCheckState(0, Qt::Checked);
    EXPECT_EQ(CurveRow(d, "Australia", kUser)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(Curve("Australia", "MIVO")->InUse);
    EXPECT_FALSE(Curve("Australia", kUser)->InUse);
    // A click on the marked curve keeps one mark.
    maker->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(maker->checkState(0), Qt::Checked);
    d.btnOK->click();
  });
  EXPECT_DOUBLE_EQ(option->InterestRate, 0.043);
  EXPECT_NE(std::find_if(told.begin(), told.end(), [](const std::string& t) { return t.rfind("206 BHP", 0) == 0; }),
            told.end());
  TBondRateListList fresh;
  EXPECT_TRUE(Stored(fresh, "Australia", "MIVO")->InUse);
  EXPECT_FALSE(Stored(fresh, "Australia", kUser)->InUse);
}

TEST_F(RateDialogsTest, CancelAndTheWindowFrameDropTheEdits) {
  for (const char* way : {"cancel", "frame"}) {
    SCOPED_TRACE(way);
    FromCommand<TfrmBondRates>("mitmBondRates", [&](TfrmBondRates& d) {
      ASSERT_TRUE(d.CommitCell(CurveRow(d, "Australia", kUser), 8, "7"));
      CurveRow(d, "Australia", kUser)->setCheckState(0, Qt::Checked);
      if (std::string(way) == "cancel")
        d.btnCancel->click();
      else
        d.close();
      EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(Rate(Curve("Australia", kUser), "Z3"), -1);
    EXPECT_TRUE(Curve("Australia", "MIVO")->InUse);
    TBondRateListList fresh;
    EXPECT_EQ(Rate(Stored(fresh, "Australia", kUser), "Z3"), -1);
  }
}

TEST_F(RateDialogsTest, UpdateFetchesTheMakersCurvesMergesSavesAndLogs) {
  KelvarnSettings()->SetLoginID("acct7");
  KelvarnSettings()->SetLoginPassword("s3cret");
  HttpTestServer server{true};  // the services receive the login: over https
  ServeDataUpdateVerb(server, "interestrates",
                      "<r CountryCode=\"AU\" CountryName=\"Australia\" CountryId=\"61\" d=\"20240112\" M3=\"4.35\""
                      " M6=\"4.4\" Y1=\"4.45\" Y2=\"4.5\" Y5=\"4.7\" Z1=\"4.9\" Z3=\"5.1\"/>"
                      "<rr CountryCode=\"AU\" M3R=\"1\" M6R=\"1\" Y1R=\"1\" Y2R=\"1\" Y5R=\"0\" Z1R=\"1\" Z3R=\"1\"/>"
                      "<r CountryCode=\"SG\" CountryName=\"Singapore\" CountryId=\"65\" d=\"20240112\" Y1=\"3.3\"/>"
                      "<rr CountryCode=\"SG\" CountryName=\"Singapore\" Y1R=\"1\"/>",
                      300);
  std::vector<TRemoteActionEntry> actions;
  SetRemoteActionLog([&](const TRemoteActionEntry& e) { actions.push_back(e); });
  FromCommand<TfrmBondRates>("mitmBondRates", [&](TfrmBondRates& d) {
    ASSERT_TRUE(d.btnUpdate->isEnabled());
    d.btnUpdate->click();
    EXPECT_FALSE(d.btnUpdate->isEnabled());
    EXPECT_TRUE(d.Updating());
    // The dialog cannot be closed while the download runs.
    d.btnCancel->click();
    EXPECT_TRUE(d.isVisible());
    ASSERT_TRUE(Until([&] { return !d.Updating(); }));
    EXPECT_TRUE(d.btnUpdate->isEnabled());
    ASSERT_EQ(d.vstRates->topLevelItemCount(), 3);
    EXPECT_EQ(d.vstRates->topLevelItem(2)->text(0), "Singapore");
    EXPECT_EQ(CurveRow(d, "Australia", "MIVO")->text(2), "4.35");
    EXPECT_EQ(CurveRow(d, "Australia", "MIVO")->text(1), Q(DateToStr(EncodeDate(2024, 1, 12))));
    EXPECT_EQ(CurveRow(d, "Singapore", "MIVO")->checkState(0), Qt::Checked);
  });
  SetRemoteActionLog(nullptr);
  // The form: the login, the password and the machine in their fields only.
  ASSERT_EQ(server.RequestCount(), 1u);
  const std::string body = server.Requests()[0].Body;
  for (const char* field : {"AccountName=acct7", "PWD=s3cret", "RequestXML=DataDate=0"})
    EXPECT_NE(body.find(field), std::string::npos) << field;
  EXPECT_NE(body.find("UniqueID="), std::string::npos);
  // Started, ended, and gone from the log with the dialog.
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].Kind, 2);
  EXPECT_EQ(actions[0].Caption1, "Interest Rates");
  EXPECT_EQ(actions[0].Caption2, "Rates");
  EXPECT_EQ(actions[1].Kind, 3);
  EXPECT_EQ(actions[1].RequestId, actions[0].RequestId);
  EXPECT_FALSE(actions[1].Failed);
  EXPECT_EQ(actions[2].Kind, 4);
  EXPECT_EQ(actions[2].RequestId, actions[0].RequestId);
  for (const auto& a : actions)
    for (const std::string& text : {a.Caption1, a.Caption2, a.ErrorMessage}) {
      EXPECT_EQ(text.find("s3cret"), std::string::npos);
      EXPECT_EQ(text.find("acct7"), std::string::npos);
    }
  // Saved by the end of the download (the dialog was then cancelled).
  TBondRateListList fresh;
  TBondRate* au = Stored(fresh, "Australia", "MIVO");
  ASSERT_NE(au, nullptr);
  EXPECT_DOUBLE_EQ(Rate(au, "M3"), 4.35);
  TDayValue y5;
  ASSERT_TRUE(au->FindTerm("Y5", y5));
  EXPECT_FALSE(y5.IsReal);
  TBondRate* sg = Stored(fresh, "Singapore", "MIVO");
  ASSERT_NE(sg, nullptr);
  EXPECT_DOUBLE_EQ(Rate(sg, "Y1"), 3.3);
  EXPECT_EQ(GetCountries()->GetDescription("SG"), "Singapore");
}

TEST_F(RateDialogsTest, UpdateFollowsTheRoutersConnection) {
  router->Online = false;
  FromCommand<TfrmBondRates>("mitmBondRates", [&](TfrmBondRates& d) {
    EXPECT_FALSE(d.btnUpdate->isEnabled());
    router->Online = true;
    router->Notify(253, "");
    EXPECT_TRUE(d.btnUpdate->isEnabled());
  });
  FromCommand<TfrmInterestRates>("mitmYieldCurve", [&](TfrmInterestRates& d) {
    EXPECT_TRUE(d.btnUpdate->isEnabled());
    router->Online = false;
    router->Notify(253, "");
    EXPECT_FALSE(d.btnUpdate->isEnabled());
  });
}

TEST_F(RateDialogsTest, PictureOfTheRateTable) {
  FromCommand<TfrmBondRates>("mitmBondRates", [&](TfrmBondRates& d) {
    d.CommitCell(CurveRow(d, "Australia", kUser), 7, "4.75");
    Keep(&d, "interest-rates.png");
  });
}

// --- the yield curve ------------------------------------------------------------------------

TEST_F(RateDialogsTest, TermCaptionsLabelsAndWeights) {
  struct Case {
    const char* term;
    const char* caption;
    const char* label;
    int weight;
  } cases[] = {{"M3", "3 months", "3m", 1},    {"M1", "1 month", "1m", 1},   {"Y1", "1 year", "1y", 1},
               {"Y5", "5 years", "5y", 1},     {"Z1", "10 years", "10y", 2}, {"Z3", "30 years", "30y", 2},
               {"D5", "15 years", "15y", 2},   {"z1", "10 years", "10y", 1}, {"d5", "15 years", "15y", 1},
               {"m6", "6 months", "6m", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    EXPECT_EQ(TermCaption(c.term), c.caption);
    EXPECT_EQ(TermLabel(c.term), c.label);
    EXPECT_EQ(TermWeight(c.term), c.weight);
  }
}

TEST_F(RateDialogsTest, YieldCurveDrawsTheCurveInUseWithTheMakersColumns) {
  FromCommand<TfrmInterestRates>("mitmYieldCurve", [&](TfrmInterestRates& d) {
    ASSERT_EQ(d.tsCountries->count(), 2);
    EXPECT_EQ(d.tsCountries->tabText(0), "Australia");
    EXPECT_EQ(d.tsCountries->tabText(1), "New Zealand");
    EXPECT_EQ(d.windowTitle(), Q("Yield Curve for: " + DateToStr(kMakerDate)));
    EXPECT_FALSE(d.rbUserDefinedRates->isChecked());
    EXPECT_EQ(d.ShownCurve(), Curve("Australia", "MIVO"));
    // Flagged terms only, two units apart beyond five years.
    const QList<QPointF> points = d.srsCurrent->points();
    ASSERT_EQ(points.size(), 7);
    const double xs[] = {1, 2, 3, 4, 5, 7, 9};
    const double ys[] = {4.1, 4.2, 4.3, 4.4, 4.6, 4.8, 5.0};
    for (int i = 0; i < 7; ++i) {
      EXPECT_DOUBLE_EQ(points[i].x(), xs[i]) << i;
      EXPECT_DOUBLE_EQ(points[i].y(), ys[i]) << i;
    }
    EXPECT_EQ(d.srsCurrent->name(), "Current");
    EXPECT_EQ(d.srsCurrent->color(), QColor(0, 128, 0));
    auto* bottom = qobject_cast<QCategoryAxis*>(d.chtYieldCurve->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->categoriesLabels(), (QStringList{"3m", "6m", "1y", "2y", "5y", "10y", "30y"}));
    EXPECT_FALSE(d.chtYieldCurve->chart()->legend()->isVisible());
    // Grid columns: the maker's flagged terms.
    EXPECT_EQ(d.ColumnNames(),
              (std::vector<std::string>{"colM3", "colM6", "colY1", "colY2", "colY5", "colZ1", "colZ3"}));
    EXPECT_EQ(d.ColumnTags(), (std::vector<int>{1, 1, 1, 1, 1, 2, 2}));
    QAbstractItemModel* m = d.cxGrid->model();
    ASSERT_EQ(m->columnCount(), 7);
    EXPECT_EQ(m->rowCount(), 1);
    const QStringList captions = {"3 months", "6 months", "1 year", "2 years", "5 years", "10 years", "30 years"};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), captions[c]);
    EXPECT_EQ(m->index(0, 5).data().toString(), "4.8");
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    // Every column but the last gets G div N, the last the rest less 4.
    const int g = d.cxGrid->width();
    for (int c = 0; c < 6; ++c) EXPECT_EQ(d.cxGrid->columnWidth(c), g / 7) << c;
    EXPECT_EQ(d.cxGrid->columnWidth(6), g - 6 * (g / 7) - 4);

    // Another country: its own maker curve's columns.
    d.tsCountries->setCurrentIndex(1);
    EXPECT_EQ(d.TermColumns(), (std::vector<std::string>{"M6", "Y5"}));
    EXPECT_EQ(d.srsCurrent->points().size(), 2);
    EXPECT_DOUBLE_EQ(d.srsCurrent->points()[1].x(), 2);
    d.tsCountries->setCurrentIndex(0);
    Keep(&d, "yield-curve.png");
  });
}

// A fresh data folder: the rate rows the symbols database starts with.
class DefaultRatesTest : public RateDialogsTest {
protected:
  void SetUp() override {
    RateDialogsTest::SetUp();
    symbols->cbtblBondRates.Open();
    symbols->cbtblBondRates.Zap();
    symbols->cbtblBondRates.Close();
    KnownCountry(2, "US", "United States");
    TPopulateBondRatesTable(SymbolsFolder()).FillIfEmpty();
    ReloadRateCurves();
  }
  static std::vector<double> Xs(TfrmInterestRates& d) {
    std::vector<double> xs;
    for (const QPointF& p : d.srsCurrent->points()) xs.push_back(p.x());
    return xs;
  }
  static QStringList Cells(TfrmInterestRates& d) {
    QStringList cells;
    QAbstractItemModel* m = d.cxGrid->model();
    for (int c = 0; c < m->columnCount(); ++c) cells << m->index(0, c).data().toString();
    return cells;
  }
};

TEST_F(DefaultRatesTest, YieldCurvePlotsTheMakersCurvesAndTheRatesTypedInEitherDialog) {
  const QStringList captions = {"3 months", "6 months", "1 year", "2 years", "5 years", "10 years", "30 years"};
  const std::vector<double> sevenTerms = {1, 2, 3, 4, 5, 7, 9};
  FromCommand<TfrmInterestRates>("mitmYieldCurve", [&](TfrmInterestRates& d) {
    ASSERT_EQ(d.tsCountries->count(), 2);
    // The rate axis steps by 0.2, or by a multiple where 0.6 to 5.4 would crowd its labels.
    const struct {
      const char* Country;
      QStringList Rates;
      double Step;
    } countries[] = {{"United States", {".96", "1.04", "1.33", "1.89", "3.26", "4.24", "5.08"}, 1.0},  // "#.###"
                     {"Australia", {"5.45", "5.45", "5.45", "5.64", "5.85", "5.88", "5.9"}, 0.2}};
    for (int tab = 0; tab < 2; ++tab) {
      SCOPED_TRACE(countries[tab].Country);
      d.tsCountries->setCurrentIndex(tab);
      EXPECT_EQ(d.tsCountries->tabText(tab), countries[tab].Country);
      EXPECT_EQ(Xs(d), sevenTerms);
      QAbstractItemModel* m = d.cxGrid->model();
      ASSERT_EQ(m->columnCount(), 7);
      for (int c = 0; c < 7; ++c) EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), captions[c]);
      EXPECT_EQ(Cells(d), countries[tab].Rates);
      auto* left = qobject_cast<QValueAxis*>(d.chtYieldCurve->chart()->axes(Qt::Vertical).value(0));
      ASSERT_NE(left, nullptr);
      EXPECT_NEAR(left->tickInterval(), countries[tab].Step, 1e-9);
      Keep(&d, std::string("yield-curve-default-") + (tab == 0 ? "us" : "au") + ".png");
    }
    // The user's curve of Australia starts empty under the maker's columns;
    // a typed rate is drawn.
    d.rbUserDefinedRates->click();
    ASSERT_EQ(d.ShownCurve(), Curve("Australia", kUser));
    EXPECT_TRUE(Xs(d).empty());
    EXPECT_EQ(d.cxGrid->model()->columnCount(), 7);
    EXPECT_TRUE(d.cxGrid->model()->setData(d.cxGrid->model()->index(0, 1), "4.5", Qt::EditRole));
    EXPECT_EQ(Xs(d), (std::vector<double>{1}));  // the curve's own first flagged term
    d.btnOK->click();
  });
  // A rate typed into "Interest Rates" joins the chart too.
  FromCommand<TfrmBondRates>("mitmBondRates", [&](TfrmBondRates& d) {
    QTreeWidgetItem* user = CurveRow(d, "Australia", kUser);
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(d.CommitCell(user, 7, "5.25"));  // "10 Years"
    d.btnOK->click();
  });
  FromCommand<TfrmInterestRates>("mitmYieldCurve", [&](TfrmInterestRates& d) {
    d.tsCountries->setCurrentIndex(1);
    ASSERT_TRUE(d.rbUserDefinedRates->isChecked());
    EXPECT_EQ(Xs(d), (std::vector<double>{1, 3}));  // 6 months, then 10 years two units on
    EXPECT_EQ(Cells(d), (QStringList{"", "4.5", "", "", "", "5.25", ""}));
    Keep(&d, "yield-curve-user-au.png");
  });
}

TEST_F(RateDialogsTest, TheUserCurveIsTypedIntoTheGrid) {
  DialogRecorder boxes;
  FromCommand<TfrmInterestRates>("mitmYieldCurve", [&](TfrmInterestRates& d) {
    d.rbUserDefinedRates->click();
    EXPECT_TRUE(Curve("Australia", kUser)->InUse);
    EXPECT_FALSE(Curve("Australia", "MIVO")->InUse);
    EXPECT_EQ(d.ShownCurve(), Curve("Australia", kUser));
    EXPECT_EQ(d.windowTitle(), "Yield Curve for: ");
    // Its flagged three-year term is drawn but has no column (the maker's is unflagged).
    ASSERT_EQ(d.srsCurrent->points().size(), 2);
    EXPECT_EQ(d.TermColumns().size(), 7u);
    QAbstractItemModel* m = d.cxGrid->model();
    EXPECT_EQ(m->index(0, 2).data().toString(), "3.9");
    EXPECT_EQ(m->index(0, 0).data().toString(), "");
    EXPECT_TRUE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    // "4,5%" is 45 (the comma is the thousands separator), "4.5" is 4.5.
    EXPECT_TRUE(m->setData(m->index(0, 0), "4,5%", Qt::EditRole));
    EXPECT_DOUBLE_EQ(Rate(Curve("Australia", kUser), "M3"), 45);
    EXPECT_TRUE(m->setData(m->index(0, 1), "4.5", Qt::EditRole));
    TDayValue m6;
    ASSERT_TRUE(Curve("Australia", kUser)->FindTerm("M6", m6));
    EXPECT_DOUBLE_EQ(m6.Value, 4.5);
    EXPECT_TRUE(m6.IsReal);
    EXPECT_EQ(Curve("Australia", kUser)->DataDate, DayNumber(mivo::Today()));
    EXPECT_EQ(d.windowTitle(), Q("Yield Curve for: " + DateToStr(mivo::Today())));
    ASSERT_EQ(d.srsCurrent->points().size(), 4);  // redrawn
    EXPECT_DOUBLE_EQ(d.srsCurrent->points()[1].y(), 4.5);
    EXPECT_EQ(m->index(0, 1).data().toString(), "4.5");
    // Not a number: the conversion error, nothing stored.
    EXPECT_FALSE(m->setData(m->index(0, 4), "x5", Qt::EditRole));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "'x5' is not a valid floating point value");
    // Back to the maker's curve: not editable.
    d.rbUserDefinedRates->click();
    EXPECT_TRUE(Curve("Australia", "MIVO")->InUse);
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    d.rbUserDefinedRates->click();
    d.btnOK->click();
  });
  TBondRateListList fresh;
  EXPECT_DOUBLE_EQ(Rate(Stored(fresh, "Australia", kUser), "M6"), 4.5);
  EXPECT_TRUE(Stored(fresh, "Australia", kUser)->InUse);

  // A frame close keeps nothing.
  FromCommand<TfrmInterestRates>("mitmYieldCurve", [&](TfrmInterestRates& d) {
    EXPECT_TRUE(d.rbUserDefinedRates->isChecked());
    d.cxGrid->model()->setData(d.cxGrid->model()->index(0, 6), "9", Qt::EditRole);
    d.close();
  });
  EXPECT_EQ(Rate(Curve("Australia", kUser), "Z3"), -1);
}

TEST_F(RateDialogsTest, YieldCurveUpdateRedrawsFromTheDownload) {
  HttpTestServer server{true};  // the services receive the login: over https
  ServeDataUpdateVerb(server, "interestrates",
                      "<r CountryCode=\"AU\" CountryName=\"Australia\" CountryId=\"61\" d=\"20240112\" M3=\"3.0\""
                      " Y1=\"3.5\"/><rr CountryCode=\"AU\" M3R=\"1\" Y1R=\"1\" M6R=\"0\" Y2R=\"0\" Y5R=\"0\" Z1R=\"0\""
                      " Z3R=\"0\"/>");
  std::vector<TRemoteActionEntry> actions;
  SetRemoteActionLog([&](const TRemoteActionEntry& e) { actions.push_back(e); });
  FromCommand<TfrmInterestRates>("mitmYieldCurve", [&](TfrmInterestRates& d) {
    d.btnUpdate->click();
    EXPECT_FALSE(d.btnUpdate->isEnabled());
    d.btnOK->click();
    EXPECT_TRUE(d.isVisible());
    ASSERT_TRUE(Until([&] { return !d.Updating(); }));
    // The received terms replace theirs; the others stay as they were.
    EXPECT_EQ(d.TermColumns().size(), 7u);
    ASSERT_EQ(d.srsCurrent->points().size(), 7);
    EXPECT_DOUBLE_EQ(d.srsCurrent->points()[0].y(), 3.0);
    EXPECT_DOUBLE_EQ(d.srsCurrent->points()[2].y(), 3.5);
    EXPECT_EQ(d.cxGrid->model()->index(0, 0).data().toString(), "3");
    EXPECT_EQ(d.windowTitle(), Q("Yield Curve for: " + DateToStr(EncodeDate(2024, 1, 12))));
  });
  SetRemoteActionLog(nullptr);
  ASSERT_EQ(actions.size(), 3u);  // started, ended, gone with the dialog
  EXPECT_EQ(actions[0].Caption1, "Interest Rates");
  EXPECT_EQ(actions[2].Kind, 4);
  TBondRateListList fresh;
  EXPECT_DOUBLE_EQ(Rate(Stored(fresh, "Australia", "MIVO"), "M3"), 3.0);
}

TEST_F(RateDialogsTest, UnloggedUpdateForTheDownloadWindow) {
  HttpTestServer server{true};  // the services receive the login: over https
  ServeDataUpdateVerb(server, "interestrates", "<r CountryCode=\"AU\" CountryName=\"Australia\" M3=\"2.5\"/>");
  std::vector<TRemoteActionEntry> actions;
  SetRemoteActionLog([&](const TRemoteActionEntry& e) { actions.push_back(e); });
  // The download run's rate step.
  ASSERT_TRUE(DownloadServices().BondRates);
  std::unique_ptr<IBackgroundUpdate> step = DownloadServices().BondRates();
  step->Start();
  EXPECT_FALSE(step->Finished());
  ASSERT_TRUE(Until([&] { return step->Finished(); }));
  step.reset();
  // One download at a time.
  TfrmBondRates hidden;
  ASSERT_TRUE(hidden.StartUpdate(false));
  EXPECT_FALSE(hidden.StartUpdate(false));
  ASSERT_TRUE(Until([&] { return !hidden.Updating(); }));
  SetRemoteActionLog(nullptr);
  EXPECT_TRUE(actions.empty());
  TBondRateListList fresh;
  EXPECT_DOUBLE_EQ(Rate(Stored(fresh, "Australia", "MIVO"), "M3"), 2.5);
  EXPECT_EQ(server.RequestCount(), 2u);
}

// --- historical volatility parameters ----------------------------------------------------------

TEST_F(RateDialogsTest, VolatilityParametersAreStoredAndGivenToEveryUnderlying) {
  platform::TRegistry reg(ChartRegistryHive());
  const std::string key = "\\" + TIHistoricalVolatility().DefaultsKey();
  reg.DeleteKey(key);
  TOptionBase* option = WatchedOption();
  (void)option;
  TUnderlyingAsset* bhp = UnderlyingAssets().GetItem(0);
  DialogRecorder boxes;
  FromCommand<TfrmHVProperties>("mitmHistoricalVolatility", [&](TfrmHVProperties& d) {
    EXPECT_EQ(d.windowTitle(), "Historical Volatility Parameters");
    EXPECT_EQ(d.edPeriods->text(), "20");
    EXPECT_EQ(d.edTradingDays->text(), "252");
    EXPECT_EQ(d.lblNote->text(),
              Q("These parameters affect all instances of historical volatility used throughout " +
                (GlobalProperties()->ProductTitle.empty() ? std::string("Mivo Desk") : GlobalProperties()->ProductTitle)));
    // Wide enough for the whole title in a bold title-bar face.
    QFont title = d.font();
    title.setBold(true);
    EXPECT_GT(d.width(), QFontMetrics(title).horizontalAdvance(d.windowTitle()) + 100);
    Keep(&d, "historical-volatility.png");
    // A fraction is refused before anything is stored.
    d.edPeriods->setText("20.5");
    d.btnOK->click();
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "'20.5' is not a valid integer value");
    EXPECT_FALSE(reg.KeyExists(key));
    d.edPeriods->setText("30");
    d.edTradingDays->setText("260");
    d.btnOK->click();
    EXPECT_FALSE(d.isVisible());
  });
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(r.OpenKeyReadOnly(key));
  EXPECT_DOUBLE_EQ(r.ReadFloatDef("Periods", 0), 30);
  EXPECT_DOUBLE_EQ(r.ReadFloatDef("TradingDays", 0), 260);
  r.CloseKey();
  // The loaded underlying and any indicator made later take them.
  EXPECT_DOUBLE_EQ(bhp->HistVolIndicator.Parameters.Find("Periods")->Value, 30);
  EXPECT_DOUBLE_EQ(bhp->HistVolIndicator.Parameters.Find("TradingDays")->Value, 260);
  EXPECT_FALSE(bhp->HistVolReady);
  TIHistoricalVolatility later;
  EXPECT_DOUBLE_EQ(later.Parameters.GetItem(0)->Value, 30);
  EXPECT_DOUBLE_EQ(later.Parameters.GetItem(1)->Value, 260);
  // Reopened, the dialog shows the stored values; Cancel changes nothing.
  FromCommand<TfrmHVProperties>("mitmHistoricalVolatility", [&](TfrmHVProperties& d) {
    EXPECT_EQ(d.edPeriods->text(), "30");
    EXPECT_EQ(d.edTradingDays->text(), "260");
    d.edPeriods->setText("40");
    d.btnCancel->click();
  });
  EXPECT_DOUBLE_EQ(TIHistoricalVolatility().Parameters.GetItem(0)->Value, 30);
  reg.DeleteKey(key);
}

}  // namespace
}  // namespace mivo::test
