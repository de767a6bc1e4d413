// The broking choice lists and the order leg frame as components: filled
// from sets, read and set by value; legs laid out, quotes shown, keys
// filtered and prices dropped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <functional>
#include <memory>

#include "broking/BrokerBase.h"
#include "broking/forms/OrderLegFrame.h"
#include "platform/qt/QtClock.h"

using namespace mivo::broking;

namespace {

std::vector<QString> Items(const QComboBox& c) {
  std::vector<QString> out;
  for (int i = 0; i < c.count(); ++i) out.push_back(c.itemText(i));
  return out;
}

// One list of each class, filled from a set given as values, with the
// select and selected operations by plain numbers.
struct ListCase {
  const char* name;
  std::function<std::unique_ptr<TBrCustomCombo>()> make;
  std::function<void(TBrCustomCombo&, std::vector<int>)> fill;
  std::function<int(TBrCustomCombo&)> selected;
  std::function<void(TBrCustomCombo&, int)> select;
  std::vector<int> values;  // with 0
  std::vector<QString> shortTexts, longTexts;
  int missing;
  const char* error;
};

template <class C, class Set> std::function<void(TBrCustomCombo&, std::vector<int>)> Filler(void (C::*set)(Set)) {
  return [set](TBrCustomCombo& c, std::vector<int> values) {
    Set s = 0;
    for (int v : values) s = static_cast<Set>(s | (Set(1) << v));
    (static_cast<C&>(c).*set)(s);
  };
}

std::vector<ListCase> Cases() {
  return {
      {"countries", [] { return std::make_unique<TBrCountryCombo>(); }, Filler(&TBrCountryCombo::SetCountries),
       [](TBrCustomCombo& c) { return int(static_cast<TBrCountryCombo&>(c).SelectedCountry()); },
       [](TBrCustomCombo& c, int v) { static_cast<TBrCountryCombo&>(c).SelectCountry(TBCountry(v)); },
       {bcNone, bcAU, bcNZ, bcUS}, {" Select", "AU", "NZ", "US"},
       {" Please Select", "Australia", "New Zealand", "United States"}, bcUK,
       "This country is not assigned to the combo box."},
      {"durations", [] { return std::make_unique<TBrDurationCombo>(); }, Filler(&TBrDurationCombo::SetDurations),
       [](TBrCustomCombo& c) { return int(static_cast<TBrDurationCombo&>(c).SelectedDuration()); },
       [](TBrCustomCombo& c, int v) { static_cast<TBrDurationCombo&>(c).SelectDuration(TBOrderDuration(v)); },
       {bdNone, bdDay, bdGTC, bdDate}, {" Select", "DAY", "GTC", "DATE"},
       {" Please Select", "Day Order", "Good Until Cancelled", "Explicit Date"}, 9,
       "This duration is not assigned to the combo box."},
      {"prices", [] { return std::make_unique<TBrPriceCombo>(); }, Filler(&TBrPriceCombo::SetPrices),
       [](TBrCustomCombo& c) { return int(static_cast<TBrPriceCombo&>(c).SelectedPrice()); },
       [](TBrCustomCombo& c, int v) { static_cast<TBrPriceCombo&>(c).SelectPrice(TBOrderPrice(v)); },
       {bpNone, bpMarket, bpLimit, bpMarketToLimit}, {" Select", "MKT", "LMT", "MKTLMT"},
       {" Please Select", "Market", "Limit", "Market to Limit"}, bpStop, "This price is not assigned to the combo box."},
      {"actions", [] { return std::make_unique<TBrOrderActionCombo>(); }, Filler(&TBrOrderActionCombo::SetActions),
       [](TBrCustomCombo& c) { return int(static_cast<TBrOrderActionCombo&>(c).SelectedAction()); },
       [](TBrCustomCombo& c, int v) { static_cast<TBrOrderActionCombo&>(c).SelectAction(TBOrderAction(v)); },
       {baNone, baBTO, baSTC, baBTOC}, {" Select", "BTO", "STC", "BTOC"},
       {" Please Select", "Buy to Open", "Sell to Close", "Buy to cover"}, baSHRT,
       "This action is not assigned to the combo box."},
  };
}

}  // namespace

TEST(ChoiceLists, EachListIsFilledFromItsSetAndReadAndSetByValue) {
  for (const ListCase& k : Cases()) {
    SCOPED_TRACE(k.name);
    auto list = k.make();
    EXPECT_EQ(list->DisplayMode(), dmShort);
    EXPECT_EQ(k.selected(*list), 0);  // empty: the none value
    k.fill(*list, k.values);
    EXPECT_EQ(Items(*list), k.shortTexts);
    EXPECT_EQ(list->currentIndex(), 0);
    int changes = 0;
    QObject::connect(list.get(), &QComboBox::currentIndexChanged, [&] { ++changes; });
    k.select(*list, k.values[2]);
    EXPECT_EQ(k.selected(*list), k.values[2]);
    EXPECT_EQ(changes, 1);  // selecting fires the change event
    // The long texts keep the selection on the same item.
    list->SetDisplayMode(dmLong);
    EXPECT_EQ(Items(*list), k.longTexts);
    EXPECT_EQ(list->currentIndex(), 2);
    try {
      k.select(*list, k.missing);
      ADD_FAILURE() << "no exception";
    } catch (const EBrokerError& e) {
      EXPECT_STREQ(e.what(), k.error);
    }
    EXPECT_EQ(k.selected(*list), k.values[2]);
    // Without the none value no "Select" item: the first real value is selected.
    k.fill(*list, {k.values[3], k.values[1]});
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), k.longTexts[1]);
    EXPECT_EQ(k.selected(*list), k.values[1]);
  }
}

TEST(ChoiceLists, TheDropDownIsAsWideAsTheWidestTextPlusEight) {
  QWidget form;
  QFont big = form.font();
  big.setPointSize(big.pointSize() + 6);
  form.setFont(big);
  auto* list = new TBrPriceCombo(&form);
  list->SetDisplayMode(dmLong);
  list->SetPrices(SetOf<TBOrderPriceSet>({bpMarket, bpMarketToLimit, bpLimit}));
  const QFontMetrics m(big);
  // Carried through in order: "Market", then "Limit" (narrower), then the widest.
  int expected = m.horizontalAdvance("Market") + 8;
  if (m.horizontalAdvance("Limit") > expected) expected = m.horizontalAdvance("Limit") + 8;
  if (m.horizontalAdvance("Market to Limit") > expected) expected = m.horizontalAdvance("Market to Limit") + 8;
  EXPECT_EQ(list->DropDownWidth(), expected);
  // Without a form around it every text counts 30.
  TBrPriceCombo alone;
  alone.SetPrices(SetOf<TBOrderPriceSet>({bpMarket, bpLimit}));
  EXPECT_EQ(alone.DropDownWidth(), 38);
}

TEST(ChoiceLists, WhileDebugIsSetAListDoesNothing) {
  TBrDurationCombo list;
  list.Debug = true;
  list.SetDurations(SetOf<TBOrderDurationSet>({bdDay, bdGTC}));
  EXPECT_EQ(list.count(), 0);
  list.SelectDuration(bdDate);  // no exception either
  EXPECT_EQ(list.SelectedDuration(), bdNone);
}

// --- the order leg frame ----------------------------------------------------------------------

TEST(OrderLegFrame, LegsStackUnderTheMarketAndThePricesFollowTheLastLeg) {
  TOrderDetail frame;
  int raised = 0;
  frame.OnLayoutChanged = [&](TOrderDetail* f) {
    EXPECT_EQ(f, &frame);
    ++raised;
  };
  const int head = frame.lblLegAction->height();
  const int combo = frame.Leg(1).Action->sizeHint().height();
  for (int n = 0; n <= 4; ++n) {
    SCOPED_TRACE(n);
    frame.SetLegCount(n);
    EXPECT_EQ(frame.pnlOrderLegs->height(), head + (combo + 3) * n + 13);
    EXPECT_EQ(frame.pnlOrderLegs->y(), frame.pnlMarket->height());
    EXPECT_EQ(frame.pnlPrice->y(), frame.pnlOrderLegs->y() + frame.pnlOrderLegs->height());
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(!frame.Leg(k).Symbol->isHidden(), k <= n) << k;
  }
  // Two legs without the market panel: legs at the top, prices right below leg 2.
  frame.SetMarketVisible(false);
  frame.SetLegCount(2);
  EXPECT_EQ(frame.pnlOrderLegs->y(), 0);
  EXPECT_EQ(frame.pnlPrice->y(), head + (combo + 3) * 2 + 13);
  EXPECT_EQ(frame.height(), frame.pnlPrice->y() + frame.pnlPrice->height());
  frame.SetTrailingStopVisible(true);
  EXPECT_EQ(frame.pnlTrailingStop->y(), frame.pnlPrice->y() + frame.pnlPrice->height());
  EXPECT_EQ(frame.height(), frame.pnlTrailingStop->y() + frame.pnlTrailingStop->height());
  frame.SetPriceVisible(false);
  EXPECT_EQ(frame.pnlTrailingStop->y(), frame.pnlOrderLegs->height());
  EXPECT_EQ(raised, 9);  // every change of the layout
}

TEST(OrderLegFrame, QuotesShowTheirTextsAndHints) {
  TOrderDetail frame;
  frame.SetLegCount(2);
  auto& leg = frame.Leg(2);
  frame.ShowLegQuote(2, "Options & Futures Ltd", false, "cents", "AUD", 1234567, 45.15, 45.1, 45.12);
  EXPECT_TRUE(frame.IsLegQuoteValid(2));
  EXPECT_FALSE(frame.IsLegQuoteValid(1));
  EXPECT_EQ(leg.Last->text(), "45.12");
  EXPECT_EQ(leg.Bid->text(), "45.1");
  EXPECT_EQ(leg.Ask->text(), "45.15");
  EXPECT_EQ(leg.Vol->text(), "1234567");
  EXPECT_EQ(leg.Desc->text(), "Options & Futures Ltd");  // the ampersand as it is
  EXPECT_EQ(leg.Desc->toolTip(), "Options & Futures Ltd\r\nDouble-click to refresh quote.");
  for (QLabel* l : {static_cast<QLabel*>(leg.Last), static_cast<QLabel*>(leg.Bid), static_cast<QLabel*>(leg.Ask)})
    EXPECT_EQ(l->toolTip(), "AUD (cents)\r\nDrag to price entry boxes.");
  // A long description is cut to the label with an ellipsis.
  frame.ShowLegQuote(1, std::string(200, 'W'), false, "", "USD", 5, 1, 1, 1);
  EXPECT_TRUE(frame.Leg(1).Desc->text().endsWith(QChar(0x2026)));
  EXPECT_EQ(frame.Leg(1).Last->toolTip(), "USD\r\nDrag to price entry boxes.");
  // Blank currency: no hints on the prices.
  frame.ShowLegQuote(1, "Plain", false, "cents", " ", 5, 2, 2, 2);
  EXPECT_EQ(frame.Leg(1).Ask->toolTip(), "");
  // A failed quote: "Not Available", the prices emptied, the flag cleared.
  frame.ShowLegQuote(2, "ignored", true, "", "AUD", 1, 1, 1, 1);
  EXPECT_EQ(leg.Desc->text(), "Not Available");
  EXPECT_EQ(leg.Desc->toolTip(), "Not Available\r\nDouble-click to refresh quote.");
  for (QLabel* l : {static_cast<QLabel*>(leg.Last), static_cast<QLabel*>(leg.Bid), static_cast<QLabel*>(leg.Ask), leg.Vol}) {
    EXPECT_EQ(l->text(), "");
    EXPECT_EQ(l->toolTip(), "");
  }
  EXPECT_FALSE(frame.IsLegQuoteValid(2));
  frame.ClearAll();
  EXPECT_EQ(frame.Leg(1).Desc->text(), "");
  EXPECT_FALSE(frame.IsLegQuoteValid(1));
}

TEST(OrderLegFrame, BoxesTakeOnlyTheirKeys) {
  TOrderDetail frame;
  frame.show();
  struct Case {
    QLineEdit* box;
    const char* typed;
    const char* kept;
  } cases[] = {{frame.Leg(1).Qty, "12a.5", "125"},
               {frame.Leg(1).Qty, "x", ""},
               {frame.edtPrice1, "4a5.1.2", "45.1.2"},  // two points get through the keys
               {frame.edtPrice2, "-3,5", "35"},
               {frame.Leg(1).Symbol, "bhp", "BHP"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    k.box->clear();
    QTest::keyClicks(k.box, k.typed);
    EXPECT_EQ(k.box->text(), k.kept);
  }
  frame.Leg(1).Qty->setText("123");
  QTest::keyClick(frame.Leg(1).Qty, Qt::Key_Backspace);
  EXPECT_EQ(frame.Leg(1).Qty->text(), "12");
}

TEST(OrderLegFrame, APastExpiryDateBecomesNow) {
  TOrderDetail frame;
  const QDateTime before = mivo::CurrentQDateTime().addSecs(-1);
  frame.dtpExpiryDate->setDateTime(QDateTime(QDate(2001, 5, 4), QTime(12, 0)));
  EXPECT_GE(frame.dtpExpiryDate->dateTime(), before);
  EXPECT_EQ(frame.dtpExpiryDate->date(), mivo::CurrentQDate());
  const QDate later = mivo::CurrentQDate().addDays(30);
  frame.dtpExpiryDate->setDate(later);
  EXPECT_EQ(frame.dtpExpiryDate->date(), later);
}

TEST(OrderLegFrame, AQuotedPriceDropsOnlyOntoAnEnabledPriceBox) {
  TOrderDetail frame;
  frame.show();
  frame.ShowLegQuote(1, "Zero", false, "", "AUD", 0, 0, 0, 0);
  const TPriceDragObject dragged(frame.Leg(1).Ask->text());
  std::unique_ptr<QMimeData> mime(dragged.MimeData());
  EXPECT_TRUE(mime->hasFormat(kPriceMimeType));
  auto drop = [&](QLineEdit* box) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    const bool accepted = enter.isAccepted();
    if (accepted) {
      QDropEvent d(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(box, &d);
    }
    return accepted;
  };
  frame.edtPrice1->setText("12");
  EXPECT_TRUE(drop(frame.edtPrice1));
  EXPECT_EQ(frame.edtPrice1->text(), "0");  // a quoted 0 fills the box
  frame.edtPrice2->setText("7");
  frame.edtPrice2->setEnabled(false);
  EXPECT_FALSE(drop(frame.edtPrice2));
  EXPECT_EQ(frame.edtPrice2->text(), "7");
  // Other text is no price.
  QMimeData plain;
  plain.setText("99");
  QDragEnterEvent other(QPoint(5, 5), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame.edtPrice1, &other);
  EXPECT_FALSE(other.isAccepted());
}
