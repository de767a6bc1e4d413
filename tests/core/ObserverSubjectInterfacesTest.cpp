#include <gtest/gtest.h>

#include <stdexcept>

#include "core/ObserverSubjectInterfaces.h"
#include "tests/support/RecordingObserver.h"

using namespace mivo;
using mivo::test::RecordingObserver;

namespace {

struct SubjectFixture : ::testing::Test {
  std::vector<std::string> order;
  RecordingObserver a{"A", &order}, b{"B", &order}, c{"C", &order};
  TSimpleSubject subject;
};

}  // namespace

TEST_F(SubjectFixture, NotifiesLastAttachedFirstWithCodeAndText) {
  subject.Notify(110, "");  // no observers: nothing happens
  subject.Attach(&a);
  subject.Attach(&b);
  subject.Attach(&c);
  subject.Notify(62, "BHP;ASX;1");
  EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(a.calls, (std::vector<RecordingObserver::Call>{{62, "BHP;ASX;1"}}));
}

TEST_F(SubjectFixture, AttachesOnceAndDetachesQuietly) {
  subject.Attach(&a);
  subject.Attach(&a);
  subject.Detach(&b);  // not attached: ignored
  EXPECT_EQ(subject.Observers().size(), 1u);
  subject.Notify(3, "");
  EXPECT_EQ(a.calls.size(), 1u);
  subject.Detach(&a);
  subject.Notify(3, "");
  EXPECT_EQ(a.calls.size(), 1u);
}

TEST_F(SubjectFixture, AFailingObserverDoesNotStopTheOthers) {
  subject.Attach(&a);
  subject.Attach(&b);
  subject.Attach(&c);
  b.onUpdate = [](std::int32_t, const std::string&) { throw std::runtime_error("broken"); };
  EXPECT_NO_THROW(subject.Notify(43, ""));
  EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(SubjectFixture, ObserverMayDetachItselfOrALaterOneDuringNotify) {
  subject.Attach(&a);
  subject.Attach(&b);
  subject.Attach(&c);
  b.onUpdate = [&](std::int32_t, const std::string&) {
    subject.Detach(&b);
    subject.Detach(&c);
  };
  subject.Notify(2, "frmChart1");
  EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "A"}));
  order.clear();
  subject.Notify(2, "");
  EXPECT_EQ(order, (std::vector<std::string>{"A"}));
}

TEST_F(SubjectFixture, ObserverAttachedDuringNotifyWaitsForTheNextPass) {
  subject.Attach(&a);
  a.onUpdate = [&](std::int32_t, const std::string&) { subject.Attach(&b); };
  subject.Notify(3, "");
  EXPECT_TRUE(b.calls.empty());
  subject.Notify(3, "");
  EXPECT_EQ(b.calls.size(), 1u);
}

TEST_F(SubjectFixture, FreeingTheSubjectTellsNoObserver) {
  {
    TSimpleSubject local;
    local.Attach(&a);
  }
  EXPECT_TRUE(a.calls.empty());
}

TEST(SimpleSubject, AnswersItsTwoInterfacesOnly) {
  TSimpleSubject s;
  void* p = nullptr;
  EXPECT_EQ(s.QueryInterface(IID_ISubject, &p), kS_OK);
  EXPECT_EQ(p, static_cast<ISubject*>(&s));
  EXPECT_EQ(s.QueryInterface(IID_IObserver, &p), kS_OK);
  EXPECT_EQ(p, static_cast<IObserver*>(&s));
  EXPECT_EQ(s.QueryInterface("{00000000-0000-0000-C000-000000000046}", &p), kE_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
}

TEST(ObserverSubjectInterfaces, EnumerationValuesAndCaptions) {
  EXPECT_STREQ(AccessTypeCaptions[atRemoteAction], "Remote Action");
  EXPECT_STREQ(AccessTypeCaptions[atChartFavourites], "Favorites");
  EXPECT_STREQ(AccessTypeCaptions[atSorvane], "Tarnel ToolKit");
  EXPECT_EQ(static_cast<int>(adtHiLite), 6);
  EXPECT_EQ(static_cast<int>(tabPriceData), 17);
  EXPECT_EQ(static_cast<int>(tabMivoDesk), 35);
  EXPECT_EQ(static_cast<int>(tabBrokingAccountView), kTabFormTypeCount - 1);
}
