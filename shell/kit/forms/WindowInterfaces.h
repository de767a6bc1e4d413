#pragma once
// What a child window of the main frame implements or hands the frame: the
// class reference it is opened by and the interfaces the frame asks of it
// (page activation, its tool bar, refresh, trade items, current symbol).
#include "core/ObserverSubjectInterfaces.h"

#include <cstdint>
#include <functional>
#include <string>

#include "core/TradeItems.h"
class QToolBar;

class QWidget;

namespace mivo {

class TSimpleSubjectForm;

// A class reference of a window: its class name and how one is made with
// the frame as owner.
struct TFormClass {
  std::string ClassName;
  std::function<TSimpleSubjectForm*(QWidget* Owner)> Create;
};
template <class T>
TFormClass FormClassOf(std::string ClassName) {
  return TFormClass{std::move(ClassName), [](QWidget* owner) -> TSimpleSubjectForm* { return new T(owner); }};
}
// Chart windows are never reused by caption.
inline constexpr const char* kChartFormClassName = "TfrmChart";

// {D37818E8-613E-4457-A072-83D29E3906FA}: a child window told when its page
// in the page monitor is left and shown.
class IPageActivation {
public:
  virtual ~IPageActivation() = default;
  virtual void PageHidden() = 0;
  virtual void PageShown() = 0;
};
// The same interface as windows with floating palettes see it: left, they
// hide their palettes; shown again, they bring them back.
using IFloatingToolsHost = IPageActivation;

// {8F64FC46-F5FC-4D15-8F66-A284D436DCB5}: a child window with a tool bar.
// While the window is active the frame merges the bar's items, controls
// included, into its sub-menu bar and keeps the window's own bar hidden, so
// the bar shows once, in the frame; they go back when another window comes.
class IChildToolbar {
public:
  virtual ~IChildToolbar() = default;
  virtual QToolBar* GetChildToolbar() = 0;
};
// The window's own tool bar, shown by the frame while the window is active.
using IWindowToolbar = IChildToolbar;

// A window that stands for a document of its own (a file it is titled by):
// the command that opened one opens another rather than bringing that one
// back, unless the title asked for is the window's own.
class IDocumentWindow {
public:
  virtual ~IDocumentWindow() = default;
};

// {C610AB0A-3DD7-4888-A53D-13E7D0991A15}: a child window the frame's
// "Refresh" command refreshes.
class IRefreshableWindow {
public:
  virtual ~IRefreshableWindow() = default;
  virtual void Refresh() = 0;
};

// {991071D6-6D81-4904-A5A1-73D8CDAB0617}: the trade items of the window's
// selection for the frame's Buy and Sell commands (none: a blank order).
class ITradeItemSource {
public:
  virtual ~ITradeItemSource() = default;
  virtual void GetTradeItems(TTradeItemArray& Items) = 0;
};

// The window's current strategy or symbol as trade items.
using ITradeItemProvider = ITradeItemSource;

// {0D2915B1-C565-470B-8CF5-049402AF7B66}: the window's current symbol for
// the frame's symbol-based commands; false when it has none.
class ISymbolProvider {
public:
  virtual ~ISymbolProvider() = default;
  virtual bool GetCurrentSymbol(TSymbolRec& Symbol) = 0;
};

// The security selected in the window; false when none is.
class ISelectedSymbolSource {
public:
  virtual ~ISelectedSymbolSource() = default;
  virtual bool GetSelectedSymbol(TSymbolRec& Record) = 0;
};

// Names of the enumeration values as the layout stores them.
extern const char* const TabFormTypeNames[kTabFormTypeCount];
extern const char* const AccessTypeNames[kAccessTypeCount];

// Codes the frame passes on to every child window and then to MainSubject.
bool IsBroadcastCode(std::int32_t Code);

// Window messages other programs and the program itself post to the frame.
inline constexpr std::int32_t kMsgStartDataUpdate = 700;
inline constexpr std::int32_t kMsgCloseWithoutPrompt = 701;

}  // namespace mivo
