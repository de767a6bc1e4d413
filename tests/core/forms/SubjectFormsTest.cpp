#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "core/forms/SubjectForms.h"
#include "tests/support/RecordingObserver.h"

namespace mivo {
namespace {

using test::RecordingObserver;

class TTestForm : public TSubjectForm {
public:
  explicit TTestForm(QWidget* owner = nullptr) : TSubjectForm(owner) {}
  std::string GetTabCaption() override { return "Tab"; }
  std::string GetWindowTitle() override { return "Title"; }
  std::string GetGroupName() override { return "Group"; }
  bool allowClose = true;
  bool CloseQuery() override { return allowClose; }
};

TEST(SimpleSubjectForm, NotifiesLastAttachedFirstAndKeepsDuplicates) {
  TSimpleSubjectForm form;
  std::vector<std::string> log;
  RecordingObserver a("A", &log), b("B", &log), c("C", &log);
  form.Notify(5, "x");  // nobody attached: nothing happens
  form.Attach(&a);
  form.Attach(&b);
  form.Attach(&c);
  form.Attach(&a);
  form.Notify(3, "text");
  EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "B", "A"}));
  EXPECT_EQ(a.calls.size(), 2u);
  EXPECT_EQ(a.calls[0], (RecordingObserver::Call{3, "text"}));

  form.Detach(&a);  // the first occurrence goes, the second stays
  ASSERT_EQ(form.Observers().size(), 3u);
  EXPECT_EQ(form.Observers()[2], &a);
  form.Detach(&a);
  form.Detach(&a);  // not attached: ignored
  EXPECT_EQ(form.Observers().size(), 2u);
}

TEST(SimpleSubjectForm, ObserverExceptionEndsThePass) {
  TSimpleSubjectForm form;
  RecordingObserver first, thrower;
  thrower.onUpdate = [](std::int32_t, const std::string&) { throw std::runtime_error("boom"); };
  form.Attach(&first);
  form.Attach(&thrower);
  EXPECT_THROW(form.Notify(1, ""), std::runtime_error);
  EXPECT_TRUE(first.calls.empty());
}

TEST(SimpleSubjectForm, ObserverMayDetachItselfDuringNotify) {
  TSimpleSubjectForm form;
  RecordingObserver a, b, c;
  b.onUpdate = [&](std::int32_t, const std::string&) {
    form.Detach(&b);
    form.Detach(&c);
  };
  form.Attach(&a);
  form.Attach(&b);
  form.Attach(&c);
  form.Notify(7, "");
  EXPECT_EQ(c.calls.size(), 1u);
  EXPECT_EQ(b.calls.size(), 1u);
  EXPECT_EQ(a.calls.size(), 1u);
  EXPECT_EQ(form.Observers().size(), 1u);
}

TEST(SimpleSubjectForm, FreeingTheFormTellsNoObserver) {
  RecordingObserver a;
  {
    TSimpleSubjectForm form;
    form.Attach(&a);
  }
  EXPECT_TRUE(a.calls.empty());
}

TEST(SubjectForm, ConstructionDefaults) {
  TTestForm form;
  EXPECT_EQ(form.FormType, tabNone);
  EXPECT_FALSE(form.StateFlag);
  EXPECT_EQ(form.AccessPages, 0);
  EXPECT_EQ(form.minimumWidth(), 400);
  EXPECT_EQ(form.minimumHeight(), 300);
  EXPECT_EQ(form.GetDescription(), "Title");
  EXPECT_EQ(form.GetCharter(), nullptr);
  form.SetAccessPage(atHiLites);
  EXPECT_EQ(form.AccessPage, atHiLites);
}

TEST(SubjectForm, FirstChildOpensMaximisedLaterOnesInTheirOwnSize) {
  QMdiArea area;
  area.resize(1000, 800);
  area.show();
  auto* first = new TTestForm;
  first->setObjectName("frmFirst");
  QMdiSubWindow* s1 = first->ShowInClientArea(&area);
  EXPECT_TRUE(s1->isMaximized());
  // While a maximised child is active the client area maximises any new one,
  // as the platform's multiple-document frames do; restored, it does not.
  s1->showNormal();
  auto* second = new TTestForm;
  second->setObjectName("frmSecond");
  QMdiSubWindow* s2 = second->ShowInClientArea(&area);
  EXPECT_FALSE(s2->isMaximized());
}

TEST(SubjectForm, CloseTellsObserversWithCodeTwoAndTheComponentName) {
  QMdiArea area;
  auto* form = new TTestForm;
  form->setObjectName("frmPortfolio");
  RecordingObserver frame;
  form->Attach(&frame);
  QMdiSubWindow* sub = form->ShowInClientArea(&area);

  form->allowClose = false;
  sub->close();
  EXPECT_TRUE(frame.calls.empty());

  form->allowClose = true;
  sub->close();
  ASSERT_EQ(frame.calls.size(), 1u);
  EXPECT_EQ(frame.calls[0], (RecordingObserver::Call{kNotifyWindowClosing, "frmPortfolio"}));
}

}  // namespace
}  // namespace mivo
