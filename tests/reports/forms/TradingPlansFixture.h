#pragma once
// BHP's daily prices in a price database written through the real
// data-format plug-in, ABC points served by a fake ABC series, stored plans,
// and the main frame with the "Trading Plans" window class, offscreen.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "chartwindows/forms/SymbolLookupFrame.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "reports/TradingPlansUnit.h"
#include "reports/forms/ABCPointsForms.h"
#include "reports/forms/TradingPlanWizardForm.h"
#include "reports/forms/TradingPlansForm.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {

inline TDateTime Day(int d) { return EncodeDate(2026, 3, 2) + d; }  // day 0 is a Monday

inline void Click(QWidget* w, const char* name) {
  auto* b = w->findChild<QPushButton*>(name);
  ASSERT_NE(b, nullptr) << name;
  b->click();
}

inline QLineEdit* Edit(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(name); }

inline std::vector<std::vector<std::string>> Rows(QTreeWidget* t, int columns) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < t->topLevelItemCount(); ++r) {
    rows.emplace_back();
    for (int c = 0; c < columns; ++c) rows.back().push_back(t->topLevelItem(r)->text(c).toStdString());
  }
  return rows;
}

inline void Select(QTreeWidget* t, int row) {
  t->setCurrentItem(t->topLevelItem(row));
  t->topLevelItem(row)->setSelected(true);
}

class TradingPlansFixture : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    std::map<int, double> closes;
    for (int i = -3; i < 10; ++i) closes[static_cast<int>(Day(i))] = 11 + i * 0.1;
    WriteSecurity(Location("Default"), "BHP", closes);
    ASSERT_NE(TPriceDatabases::DefaultDatabase(false), nullptr);
    SymbolsDatabase->AddExchange("ASX", "Australia", "Australian Securities Exchange");
    TSymbolsDatabaseCB::FreeExchanges();
    AddSymbolRow("BHP");
    AddSymbolRow("RIO");
    ASSERT_NE(TPriceDatabases::DefaultDatabase(false)->FindSecurity(Rec("BHP"), kPeriodDaily), nullptr);
    // The HiLite serves these points; a stray B comes before any A.
    longPoints = {{Day(-3), 11.5, apkB, 0, 0},  {Day(0), 10, apkA, 0, 0},  {Day(2), 12, apkB, 0, 0},
                  {Day(4), 11, apkC, 12, 0},    {Day(6), 10.5, apkA, 0, 0}, {Day(8), 11.8, apkB, 0, 0}};
    shortPoints = {{Day(0), 12.5, apkA, 0, 0}, {Day(2), 10.2, apkB, 0, 0},   {Day(4), 11.9, apkCAndA, 11, 0},
                   {Day(6), 10, apkB, 0, 0},   {Day(8), 11, apkC, 10.5, 0}};
    ABCSeriesFactory() = [this] {
      auto s = std::make_unique<TABCSeries>();
      TABCSeries* raw = s.get();
      s->PointFinder = [this, raw](TSeriesData&) { return raw->Long ? longPoints : shortPoints; };
      return s;
    };
    RegisterTradingPlansWindow();
    InstallTradingPlanServices();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1100, 700);
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    ABCSeriesFactory() = {};
    SetTradingPlanPriceSource({});
    SetTradingPlanHomeCurrency({});
    TGlobalForms::UnregisterWindowClass("Trading Plans");
    PriceDataFixture::TearDown();
  }
  TfrmTradingPlans* Open() {
    frame->findChild<QAction*>("actTradingPlans")->trigger();
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList())
      if (auto* w = qobject_cast<TfrmTradingPlans*>(s->widget())) return w;
    return nullptr;
  }
  // A stored plan of BHP with entries of the given quantities.
  std::int32_t Store(TDateTime aDate, std::vector<double> entries, const std::string& notes = "") {
    TTradingPlan p;
    p.SetSymbol(Rec("BHP"));
    p.Direction = "Long";
    p.ADate = aDate, p.APrice = 10, p.BDate = aDate + 2, p.BPrice = 12, p.CDate = aDate + 4, p.CPrice = 11;
    p.PointSize = 0.01, p.PointValue = 0.01, p.PointCurrency = "AUD";
    p.Notes = notes;
    for (double q : entries) {
      auto e = std::make_unique<TEntryPlan>();
      e->EntryDate = aDate + 5;
      e->Price = 11;
      e->Quantity = q;
      e->Brokerage = 10;
      p.EntryPlans.Add(std::move(e));
    }
    p.Save();
    return p.TradeNumber;
  }
  // Selection (symbol BHP and the trade type), listing row Row, then the wizard as Act drives it.
  void AddThroughDialogs(TfrmTradingPlans* w, int tradeType, int row,
                         std::function<void(TfrmABCPointsListing*)> listed,
                         std::function<void(TfrmTradingPlanWizard*)> act) {
    OnNextModal([=](QDialog* d) {
      auto* s = qobject_cast<TfrmABCPointsSelection*>(d);
      ASSERT_NE(s, nullptr) << d->objectName().toStdString();
      s->fraSymbol->SetSymbol("BHP", "ASX", 1, true);
      s->cmbTrades->setCurrentIndex(tradeType - 1);
      OnNextModal([=](QDialog* l) {
        auto* listing = qobject_cast<TfrmABCPointsListing*>(l);
        ASSERT_NE(listing, nullptr) << l->objectName().toStdString();
        if (listed) listed(listing);
        if (!listing->isVisible()) return;
        Select(listing->lvwFormations, row);
        OnNextModal([=](QDialog* x) {
          auto* wizard = qobject_cast<TfrmTradingPlanWizard*>(x);
          ASSERT_NE(wizard, nullptr) << x->objectName().toStdString();
          act(wizard);
          if (wizard->isVisible()) wizard->reject();
        });
        Click(listing, "btnOK");
      });
      Click(s, "btnOK");
    });
    w->btnAdd->trigger();
  }
  static void FinishWizard(TfrmTradingPlanWizard* w) {
    while (w->pgcPages->currentIndex() < w->pgcPages->count() - 1) Click(w, "btnNext");
    Click(w, "btnNext");
  }
  void Picture(QWidget* w, const std::string& name) {
    const auto file = dir.Path() / (name + ".png");
    w->grab().save(QString::fromStdString(file.string()));
    KeepPicture(file, name);
  }
  std::vector<TABCPoint> longPoints, shortPoints;
  std::unique_ptr<TfrmMain> frame;
};


}  // namespace mivo::test
