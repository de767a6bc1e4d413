// The "FX Pairs" board opened by the main frame's command, offscreen, over a
// temporary symbols database (currency table, client exchanges) and a fake
// remote-data router.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/ObjectFilers.h"
#include "core/RemoteData.h"
#include "research/forms/FXPairsForm.h"
#include "settings/FormSettings.h"
#include "shell/forms/MainForm.h"
#include "tests/database/SymbolsDbFixture.h"
#include "tests/portfolio/forms/CurrencyTables.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowControls.h"
#include "tests/watchlists/FakeQuoteRouter.h"

namespace mivo::test {
namespace {

// The fake router, also serving the "FRX" exchange on demand, so that a
// pair with no local prices opens its chart and price data from the router.
class FXRouter : public FakeQuoteRouter {
public:
  bool ShowExchangeStatus(const std::string& Exchange) override { return Exchange == "FRX"; }
  bool RequestDataOnDemand(const TSymbolRec&, bool& Requested, std::uint8_t) override {
    Requested = true;
    return true;
  }
};

class FXPairsTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    FreeRemoteData();
    SetRemoteDataFactory([this] {
      auto r = std::make_unique<FXRouter>();
      router = r.get();
      return r;
    });
    RemoteData();
    ASSERT_TRUE(symbols->EnsureOpen());
    WriteCurrencies({{"EUR", "EU"}, {"USD", "US"}, {"JPY", "JY"}, {"AUD", "AD"}, {"CAD", "CD"}, {"GBP", "BP"}});
    SetProvider("MIVO");
    RegisterFXPairsWindow();
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    frame->resize(1300, 1200);
    frame->setEnabled(true);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass("FX Pairs");
    FreeRemoteData();
    SetRemoteDataFactory({});
    router = nullptr;
    SymbolsDbFixture::TearDown();
  }
  void WriteCurrencies(const std::vector<TCurrencyItem>& rows) {
    std::vector<TCurrencyRow> table;
    for (const auto& r : rows) table.push_back({r.ShortSymbol, r.ForexSymbol, r.ShortSymbol, ""});
    WriteCurrencyRows(*symbols, table);
  }
  // The data provider of the first client exchange with the maker code "FRX".
  void SetProvider(const std::string& provider) {
    TClientExchangeList* list = SymbolsDatabase->GetExchanges();
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->Count(); ++i)
      if (list->GetItem(i)->MivoCode == "FRX") return list->GetItem(i)->SetDataProvider(provider);
    auto frx = std::make_unique<TClientExchange>();
    frx->Code = "FRX";
    frx->MivoCode = "FRX";
    frx->SetDataProvider(provider);
    list->Add(std::move(frx));
  }
  TfrmFXPairs* Open() {
    QAction* command = frame->findChild<QAction*>("btnFXPairs");
    EXPECT_NE(command, nullptr);
    command->trigger();
    QApplication::processEvents();
    return frame->findChild<TfrmFXPairs*>();
  }
  void Close(TfrmFXPairs* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
    else w->close();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(frame->findChild<TfrmFXPairs*>(), nullptr);
  }
  bool StoredStream() {
    return TFormSettings::GetSettings("TfrmFXPairs", program.Path().string() + "/")->ReadBoolean("btnStream", false);
  }
  static std::vector<TFrameFXPairs*> TilesOf(TfrmFXPairs* w, const std::string& symbol) {
    std::vector<TFrameFXPairs*> found;
    for (const auto& t : w->Controller().Tiles)
      if (t->SymbolText == symbol) found.push_back(t.get());
    return found;
  }
  void Keep(QWidget* w, const std::string& name) {
    const std::filesystem::path file = program.Path() / name;
    ASSERT_TRUE(w->grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, name);
  }

  TempDir program;
  FakeQuoteRouter* router = nullptr;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(FXPairsTest, TheCommandOpensFortyTwoTilesInTheirRows) {
  TfrmFXPairs* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "FX Pairs");
  EXPECT_EQ(w->FormType, tabFXPairs);
  EXPECT_EQ(w->GetTabCaption(), "FX Pairs");
  EXPECT_FALSE(w->GetModified());
  EXPECT_EQ(w->GetChildToolbar(), w->dxBarFXPairs);
  // The frame shows the window's "Refresh" and "Stream Data" while it is active.
  EXPECT_EQ(frame->MergedToolbar, w->dxBarFXPairs);
  EXPECT_EQ(w->dxBarFXPairs->windowTitle().toStdString(), "Chart Default");
  ASSERT_EQ(w->Controller().Tiles.size(), 42u);
  const char* skins[] = {"pnlEuroSkin", "pnlUSDSkin", "pnlJPYSkin", "pnlAUDSkin",
                         "pnlCADSkin",  "pnlGBPSkin", "pnlCHFSkin"};
  const char* captions[] = {"Euro Zone", "United States", "Japan", "Australia", "Canada", "Great Britain",
                            "Switzerland"};
  for (int r = 0; r < 7; ++r) {
    QWidget* skin = w->findChild<QWidget*>(skins[r]);
    ASSERT_NE(skin, nullptr) << skins[r];
    EXPECT_TRUE(skin->parentWidget()->findChild<QLabel*>(QString(skins[r]).replace("Skin", "Caption"))->text() ==
                captions[r]);
    std::vector<std::string> symbols;
    for (int c = 0; c < 6; ++c) {
      const auto& tile = w->Controller().Tiles[static_cast<std::size_t>(r * 6 + c)];
      EXPECT_EQ(tile->parentWidget(), skin);
      EXPECT_EQ(tile->Row, r);
      EXPECT_EQ(tile->Column, c);
      EXPECT_EQ(tile->property("tag").toInt(), 99);
      symbols.push_back(tile->SymbolText);
      EXPECT_EQ(tile->Symbol.Exchange, "FRX");
      EXPECT_EQ(tile->Symbol.Occurrence, 1);
      EXPECT_EQ(tile->Symbol.Instrument, "Forex");
      // Left to right across the row.
      if (c > 0) {
        EXPECT_GT(tile->x(), w->Controller().Tiles[static_cast<std::size_t>(r * 6 + c - 1)]->x());
      }
    }
    EXPECT_EQ(symbols[0], FXPairSymbol(r, 0));
    EXPECT_EQ(symbols[5], FXPairSymbol(r, 5));
  }
  EXPECT_EQ(w->Controller().Tiles[0]->SymbolText, "FXEUUS");
  EXPECT_EQ(w->Controller().Tiles[0]->lblFXPairName->text().toStdString(), "EUR/USD");
  EXPECT_EQ(w->Controller().Tiles[7]->lblFXPairName->text().toStdString(), "USD/JPY");
  // The Swiss franc is not in the currency table: the security's description (none).
  EXPECT_EQ(w->Controller().Tiles[5]->DisplayName, "");
  EXPECT_EQ(w->Controller().Tiles[5]->lblFXPairName->text().toStdString(), "");
  // One-off quotes: every tile asked the router once, in the last-price layout.
  std::set<std::string> asked;
  for (const auto& r : router->requests)
    if (r.flags & 2) asked.insert(r.key);
  EXPECT_EQ(asked.size(), 21u);
  EXPECT_TRUE(asked.count("FXEUUS;FRX;1"));
  EXPECT_FALSE(w->Controller().Tiles[0]->pnlBidAsk->isVisibleTo(w));
  EXPECT_TRUE(w->Controller().Tiles[0]->pnlLast->isVisibleTo(w));
  // "Refresh" asks again.
  router->requests.clear();
  w->btnRefresh->trigger();
  EXPECT_EQ(router->requests.size(), 42u);
}

TEST_F(FXPairsTest, ANotificationUpdatesBothTilesOfThePair) {
  TfrmFXPairs* w = Open();
  ASSERT_NE(w, nullptr);
  const std::vector<TFrameFXPairs*> euus = TilesOf(w, "FXEUUS");
  ASSERT_EQ(euus.size(), 2u);
  EXPECT_EQ(euus[0]->Row, 0);
  EXPECT_EQ(euus[1]->Row, 1);
  TFrameFXPairs* other = TilesOf(w, "FXUSJY")[0];
  const QString before = other->lblLastPrice->text();
  router->Deliver(euus[0]->Symbol, QuoteValues(1.2, 1.19, 1.2345, 1.2));
  for (TFrameFXPairs* t : euus) {
    EXPECT_EQ(t->lblLastPrice->text().toStdString(), "1.20");
    EXPECT_EQ(t->lblBidPrice->text().toStdString(), "1.2345");
    EXPECT_EQ(t->lblAskPrice->text().toStdString(), "1.20");
  }
  EXPECT_EQ(other->lblLastPrice->text(), before);
  // Kinds '<' and 'B' too, the symbol in any case; other kinds and other exchanges are ignored.
  struct Note {
    std::int32_t kind;
    const char* key;
    double last;
    const char* shown;
  };
  const Note notes[] = {{'<', "fxeuus;FRX;1", 1.3, "1.30"},  {'B', "FXEUUS;FRX;1", 1.31, "1.31"},
                        {253, "FXEUUS;FRX;1", 1.4, "1.31"},  {'>', "FXEUUS;FX;1", 1.5, "1.31"},
                        {'>', "FXEUUS;FRX;2", 1.6, "1.31"},  {'>', "FXEUUS;FRX;1", 1.23456, "1.2346"}};
  for (const Note& n : notes) {
    router->cache[FakeQuoteRouter::KeyOf(euus[0]->Symbol)] = QuoteValues(n.last, 1.19);
    router->Notify(n.kind, n.key);
    EXPECT_EQ(euus[1]->lblLastPrice->text().toStdString(), n.shown) << n.kind << " " << n.key;
  }
}

TEST_F(FXPairsTest, StreamingIsRefusedUnlessTheForexExchangeIsServedByESignal) {
  DialogRecorder boxes;
  TfrmFXPairs* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->btnStream->isChecked());
  EXPECT_TRUE(boxes.shown.empty());
  w->btnStream->trigger();  // pressed
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Streaming data for selected provider is not supported.");
  EXPECT_EQ(boxes.shown[0].type, mtInformation);
  EXPECT_FALSE(w->btnStream->isChecked());
  EXPECT_FALSE(w->Controller().Streaming);
  EXPECT_TRUE(w->Controller().Tiles[0]->pnlLast->isVisibleTo(w));
  Close(w);
  EXPECT_FALSE(StoredStream());

  // Served by eSignal: the tiles stream and show bid and ask.
  SetProvider("eSignal");
  w = Open();
  ASSERT_NE(w, nullptr);
  router->requests.clear();
  w->btnStream->trigger();
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(w->btnStream->isChecked());
  EXPECT_TRUE(w->Controller().Streaming);
  for (const auto& t : w->Controller().Tiles) {
    EXPECT_TRUE(t->pnlBidAsk->isVisibleTo(w));
    EXPECT_FALSE(t->pnlLast->isVisibleTo(w));
  }
  // Every tile asked for live updates.
  int live = 0;
  for (const auto& r : router->requests) live += (r.flags & 1) ? 1 : 0;
  EXPECT_EQ(live, 42);
  Close(w);
  EXPECT_TRUE(StoredStream());
  // Every tile stopped its live updates as the window went.
  EXPECT_EQ(router->stops.size(), 42u);

  // The stored state starts the stream at once next time.
  router->requests.clear();
  w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->btnStream->isChecked());
  EXPECT_TRUE(w->Controller().Streaming);
  // Pressed up again: one-off quotes.
  w->btnStream->trigger();
  EXPECT_FALSE(w->Controller().Streaming);
  EXPECT_TRUE(w->Controller().Tiles[0]->pnlLast->isVisibleTo(w));
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(FXPairsTest, TheBoardFitsItsRowsAndTypeToTheWindow) {
  TfrmFXPairs* w = Open();
  ASSERT_NE(w, nullptr);
  struct Case {
    int width, height;
    int sizeMode, points;
  };
  const Case cases[] = {{1000, 600, 1, 12}, {600, 650, 2, 10}, {1000, 650, 1, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ResizeChildWindow(w, c.width, c.height);
    EXPECT_GE(w->height(), 635);
    EXPECT_EQ(w->height(), std::max(c.height, 635));
    const int row = std::max(w->pnlBase->height() / 7, 81);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(w->RowPanels[static_cast<std::size_t>(r)]->height(), row) << r;
    EXPECT_GE(w->RowPanels[6]->height(), row);
    for (const auto& t : w->Controller().Tiles) {
      EXPECT_EQ(t->SizeMode, c.sizeMode);
      EXPECT_EQ(t->lblLastPrice->font().pointSize(), c.points);
      EXPECT_EQ(t->lblFXPairName->font().pointSize(), c.points);
      EXPECT_EQ(t->lblLastPriceCaption->font().pointSize(), 8);
      if (t->Column < 5) {
        EXPECT_EQ(t->width(), w->pnlBase->width() / 6);
      }
    }
  }
  // 635 / 7 = 90 rows: large type when the row is wide enough.
  ResizeChildWindow(w, 1000, 635);
  EXPECT_EQ(w->RowPanels[0]->height(), 90);
  EXPECT_EQ(w->Controller().Tiles[0]->SizeMode, 1);
}

TEST_F(FXPairsTest, RightClickOpensTheTileMenu) {
  TfrmFXPairs* w = Open();
  ASSERT_NE(w, nullptr);
  TFrameFXPairs* tile = w->Controller().Tiles[8].get();
  QTest::mouseClick(tile->lblFXPairName, Qt::RightButton);
  EXPECT_EQ(w->PopupTile, tile);
  EXPECT_TRUE(w->pmTile->isVisible());
  EXPECT_EQ(w->mitmPriceChart->text().toStdString(), "Price Chart");
  EXPECT_EQ(w->mitmPriceChart->toolTip().toStdString(), "View Price Chart for the Current Future");
  EXPECT_EQ(w->mitmPriceData->text().toStdString(), "&Price Data");
  w->pmTile->hide();
}

// Stands for the chart and price-data windows: remembers the symbol it was handed.
class TOpenedRecorder : public TSubjectForm, public IOpenedWindow {
public:
  TOpenedRecorder(QWidget* Owner, const char* Kind) : TSubjectForm(Owner), Kind_(Kind) {}
  std::string GetTabCaption() override { return "recorder"; }
  std::string GetWindowTitle() override { return windowTitle().toStdString(); }
  std::string GetGroupName() override { return "Test"; }
  void SetSymbol(const TSymbolRec& Record) override { Opened().push_back(Kind_ + " " + SymbolRecToShortKey(Record)); }
  void SetSecurity(TVKTSecurity*) override { Opened().push_back("security"); }
  static std::vector<std::string>& Opened() {
    static std::vector<std::string> opened;
    return opened;
  }

private:
  std::string Kind_;
};
class TChartRecorder : public TOpenedRecorder {
public:
  explicit TChartRecorder(QWidget* Owner) : TOpenedRecorder(Owner, "chart") {}
};
class TPriceDataRecorder : public TOpenedRecorder {
public:
  explicit TPriceDataRecorder(QWidget* Owner) : TOpenedRecorder(Owner, "pricedata") {}
};

TEST_F(FXPairsTest, DoubleClickChartsAndTheMenuOpensChartOrPriceData) {
  TGlobalForms::RegisterWindowClass("Chart", FormClassOf<TChartRecorder>("TfrmChart"));
  TGlobalForms::RegisterWindowClass("Price Data", FormClassOf<TPriceDataRecorder>("TfrmPriceData"));
  TOpenedRecorder::Opened().clear();
  TfrmFXPairs* w = Open();
  ASSERT_NE(w, nullptr);
  TFrameFXPairs* tile = TilesOf(w, "FXADJY")[0];
  QTest::mouseDClick(tile->lblLastPrice, Qt::LeftButton);
  QTest::mouseClick(tile->lblFXPairName, Qt::RightButton);
  ASSERT_EQ(w->PopupTile, tile);
  w->mitmPriceChart->trigger();
  w->pmTile->hide();
  QTest::mouseClick(TilesOf(w, "FXBPUS")[0]->lblLastPriceCaption, Qt::RightButton);
  w->mitmPriceData->trigger();
  w->pmTile->hide();
  TGlobalForms::UnregisterWindowClass("Chart");
  TGlobalForms::UnregisterWindowClass("Price Data");
  EXPECT_EQ(TOpenedRecorder::Opened(), (std::vector<std::string>{"chart FXADJY;FRX;1", "chart FXADJY;FRX;1",
                                                                 "pricedata FXBPUS;FRX;1"}));
}

TEST_F(FXPairsTest, PicturesInBothTypeSizes) {
  WriteCurrencies({{"EUR", "EU"}, {"USD", "US"}, {"JPY", "JY"}, {"AUD", "AD"}, {"CAD", "CD"}, {"GBP", "BP"},
                   {"CHF", "SF"}});
  SetProvider("eSignal");
  TfrmFXPairs* w = Open();
  ASSERT_NE(w, nullptr);
  const double prices[][3] = {{1.0842, 1.0841, 1.0843}, {147.52, 147.5, 147.55}, {0.6712, 0.671, 0.6714}};
  int i = 0;
  for (const auto& t : w->Controller().Tiles) {
    const double* p = prices[i++ % 3];
    router->Deliver(t->Symbol, QuoteValues(p[0], p[0], p[1], p[2]));
  }
  ResizeChildWindow(w, 1000, 660);
  ASSERT_EQ(w->Controller().Tiles[0]->SizeMode, 1);
  Keep(w, "fx-pairs-large.png");
  ResizeChildWindow(w, 600, 640);
  ASSERT_EQ(w->Controller().Tiles[0]->SizeMode, 2);
  Keep(w, "fx-pairs-small.png");
  w->btnStream->trigger();
  ASSERT_TRUE(w->Controller().Streaming);
  Keep(w, "fx-pairs-streaming.png");
}

}  // namespace
}  // namespace mivo::test
