#include <gtest/gtest.h>

#include "broking/BrokerDataSources.h"

using namespace mivo::broking;

TEST(BrokerDataSources, OrderAndEventColumnsByIdentifier) {
  std::vector<std::unique_ptr<TBrokerOrder>> orders;
  orders.push_back(std::make_unique<TBrokerOrder>(nullptr));
  orders.push_back(nullptr);  // a freed slot: packed away before counting
  orders.push_back(std::make_unique<TBrokerOrder>(nullptr));
  TBrokerOrder& o = *orders[0];
  o.FBrokerId = "B7", o.FReference = "R7", o.FGroupId = "G7", o.FStatus = 5, o.FCountry = bcUS, o.FNote = "n";
  o.FPriceType = bpLimit, o.FDuration = bdGTC, o.FStrategy = bsStock, o.FDate = 40000.5;
  o.SetActiveLegs(1);
  o.Leg(1)->FAction = baBUY, o.Leg(1)->FQuantity = 100, o.Leg(1)->FInstrument->FSymbol = "MSFT";
  auto e = std::make_unique<TBrokerOrderEvent>(&o);
  e->FBrokerId = "E1", e->FReference = "ER", e->FKind = 2, e->FText = "Accepted", e->FDate = 40000.25;
  o.FEvents.push_back(std::move(e));

  TBrokerOrderDS ds(&orders);
  ASSERT_EQ(ds.rowCount(), 2);
  EXPECT_EQ(ds.columnCount(), 14);
  const QVariant want[] = {"B7", 1, "US", "R7", "G7", "MSFT", "MSFT Stock Limit order", "Buy", "100", "Limit",
                           40000.5, "GTC", "Cancelled", "n"};
  for (int c = 0; c < 14; ++c) EXPECT_EQ(ds.data(ds.index(0, c)), want[c]) << "column " << c;
  EXPECT_FALSE(OrderColumnValue(o, 14).isValid());
  EXPECT_TRUE(ds.HasDetails(0));
  EXPECT_FALSE(ds.HasDetails(1));

  TBrokerOrderEventDS events;
  EXPECT_EQ(events.rowCount(), 0);  // no focused order
  events.SetFocusedOrder(ds.OrderAt(0));
  ASSERT_EQ(events.rowCount(), 1);
  const QVariant wantEvent[] = {"E1", "ER", 40000.25, "Event", "Accepted"};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(events.data(events.index(0, c)), wantEvent[c]) << "column " << c;
}
