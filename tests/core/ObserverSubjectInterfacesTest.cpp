#include <gtest/gtest.h>

#include <memory>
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

// Whichever of subject and observer goes first, no pass reaches an observer
// that is gone and no list is touched after it is freed.
TEST_F(SubjectFixture, AnObserverThatIsDestroyedLeavesEverySubject) {
  TSimpleSubject other;
  auto gone = std::make_unique<RecordingObserver>("G", &order);
  subject.Attach(&a);
  subject.Attach(gone.get());
  other.Attach(gone.get());
  gone.reset();
  EXPECT_EQ(subject.Observers(), (std::vector<IObserver*>{&a}));
  EXPECT_TRUE(other.Observers().empty());
  subject.Notify(3, "");
  other.Notify(3, "");
  EXPECT_EQ(order, (std::vector<std::string>{"A"}));

  // The subject freed first: the observer's own end later touches nothing.
  auto early = std::make_unique<TSimpleSubject>();
  auto late = std::make_unique<RecordingObserver>();
  early->Attach(late.get());
  early.reset();
  EXPECT_NO_THROW(late.reset());
}

TEST_F(SubjectFixture, AnObserverDestroyedDuringAPassIsNotCalled) {
  auto b2 = std::make_unique<RecordingObserver>("B", &order);
  subject.Attach(&a);
  subject.Attach(b2.get());
  subject.Attach(&c);
  // C, heard first, frees B (a window closing another one).
  c.onUpdate = [&](std::int32_t, const std::string&) { b2.reset(); };
  subject.Notify(2, "");
  EXPECT_EQ(order, (std::vector<std::string>{"C", "A"}));
  EXPECT_EQ(subject.Observers(), (std::vector<IObserver*>{&a, &c}));
  // An observer detached by another one during the pass is not called either.
  c.onUpdate = [&](std::int32_t, const std::string&) { subject.Detach(&a); };
  order.clear();
  subject.Notify(2, "");
  EXPECT_EQ(order, (std::vector<std::string>{"C"}));
}

TEST_F(SubjectFixture, ACopyOfAnAttachedObserverIsAttachedToNothing) {
  subject.Attach(&a);
  {
    RecordingObserver copy(a);
    subject.Notify(3, "");
    EXPECT_TRUE(copy.calls.empty());
  }
  // The copy's end leaves the original attached.
  EXPECT_EQ(subject.Observers(), (std::vector<IObserver*>{&a}));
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
