#pragma once
// The window half of the observer protocol: windows are subjects too (other
// windows and the main frame observe them), and most child windows of the
// main frame derive from TSubjectForm, which tells the frame its kind, its
// access-bar pages and its titles.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ObserverSubjectInterfaces.h"
#include "core/SymbolListUnit.h"

class QCloseEvent;
class QMdiArea;
class QMdiSubWindow;

namespace mivo {

// A set of TAccessType values, one bit per value.
using TAccessTypes = std::uint8_t;
constexpr TAccessTypes AccessTypeBit(TAccessType t) { return static_cast<TAccessTypes>(1u << t); }

// Subject base of windows. Unlike TSimpleSubject, Attach does not test for
// an observer already attached (one attached twice hears everything twice),
// and Notify has no guard: an exception in one observer ends the pass and
// reaches the caller.
class TSimpleSubjectForm : public QWidget, public ISubject {
  Q_OBJECT
public:
  explicit TSimpleSubjectForm(QWidget* owner = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  // Observers are not told when the window goes away.
  ~TSimpleSubjectForm() override;

  // Empty; descendants override it and call it first.
  void Update(std::int32_t Kind, const std::string& Data) override;
  // From the last attached observer to the first; the count is taken once.
  void Notify(std::int32_t Kind, const std::string& Data) override;
  void Attach(IObserver* Observer) override;
  // Removes the first occurrence; an observer that is not attached is ignored.
  void Detach(IObserver* Observer) override;

  const std::vector<IObserver*>& Observers() const { return Observers_.Items(); }

private:
  TObserverList Observers_;
};

// Base of the child windows of the main frame.
class TSubjectForm : public TSimpleSubjectForm {
  Q_OBJECT
public:
  // Minimum size 400 wide, 300 high.
  explicit TSubjectForm(QWidget* owner = nullptr);
  ~TSubjectForm() override;

  // Set by windows while they load.
  bool StateFlag = false;
  // The access-bar page last shown with this window (kept by the main frame).
  TAccessType AccessPage = atRemoteAction;
  // The pages this window offers; set by each descendant's constructor.
  TAccessTypes AccessPages = 0;
  // The window's kind; set by each descendant's constructor.
  TTabFormType FormType = tabNone;
  // Installed by the main frame when the window becomes active; refreshes the access bar.
  std::function<void()> OnAccessBarRefresh;

  // The chart control the window shows (none).
  virtual QWidget* GetCharter();
  virtual bool GetDataWindowVisible();
  virtual void SetDataWindowVisible(bool Visible);
  // Short caption, such as a portfolio's name.
  virtual std::string GetTabCaption() = 0;
  // Unsaved changes.
  virtual bool GetModified();
  virtual bool GetStateFlag();
  // The full title, by which the main frame finds an open window.
  virtual std::string GetWindowTitle() = 0;
  virtual std::string GetDescription();
  virtual void SetAccessPage(TAccessType Page);
  // Name of the window group, such as "Charts".
  virtual std::string GetGroupName() = 0;
  // Kind 4 and 5: the two study lists of a chart window, 6: its HiLites.
  virtual bool HasStudy(std::int32_t Kind, const std::string& Name);
  virtual bool IsStudyShown(std::int32_t Kind, const std::string& Name);
  virtual void SelectDrawingTool(const std::string& Name);
  virtual void Reload();
  // 2 drawing tools, 3 studies, 4 HiLites.
  virtual void ShowToolWindow(std::int32_t Kind);
  virtual bool SetStudyShown(std::int32_t Kind, const std::string& Name, bool Show);
  virtual void ChangeSymbol(const TSymbolRec& Symbol);

  // Places the window in the frame's client area, maximised when it is the
  // area's only child window, else in its own size.
  QMdiSubWindow* ShowInClientArea(QMdiArea* area);

  // The close query: false keeps the window open (true in the base). Windows
  // with unsaved changes ask here; the main frame asks every child before it
  // closes.
  virtual bool CloseQuery();
  // Closes the window (and its frame in the client area) without the close
  // query: a window whose document could not be loaded has nothing to save.
  void CloseUnasked();

protected:
  // The close handler: tells the observers (the main frame) with code 2 and
  // the window's component name.
  virtual void FormClose();
  void closeEvent(QCloseEvent* event) override;

private:
  bool CloseUnasked_ = false;
};

}  // namespace mivo
