#pragma once
// The "Tandrel Start Page": a child window of the main frame that tiles
// panels (quotes, portfolios, the strategy wizard, ...) in a tree of split
// panels read from "StartPage.dat" beside the program, keeps the panels'
// settings under one form-settings entry and refreshes them together.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "chartwindows/forms/FrameLayouts.h"
#include "core/forms/SubjectForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "startpage/forms/StartPageFormBase.h"

class QAction;
class QToolBar;

namespace mivo {

inline constexpr const char* kStartPageCaption = "Tandrel Start Page";
inline constexpr const char* kStartPageFormName = "frmStartPage";
inline constexpr const char* kStartPageFile = "StartPage.dat";
inline constexpr const char* kStartPageFileType = "StartPageFrameLayoutFile";
inline constexpr int kStartPageSplitterSize = 4;

// The panel classes by content name; a name missing here makes no panel.
using TStartPagePanelMaker = std::function<TStartPageFormBase*(QWidget* Owner)>;
std::map<std::string, TStartPagePanelMaker>& StartPagePanelClasses();

class TfrmStartPage : public TSubjectForm, public IRefreshableWindow, public IWindowToolbar, public ITradeItemSource {
  Q_OBJECT
public:
  explicit TfrmStartPage(QWidget* Owner = nullptr);
  ~TfrmStartPage() override;

  std::string GetTabCaption() override { return kStartPageCaption; }
  std::string GetWindowTitle() override { return kStartPageCaption; }
  std::string GetDescription() override { return kStartPageCaption; }
  std::string GetGroupName() override { return "Start Page"; }
  // Notifications are not passed on to the panels.
  void Update(std::int32_t Kind, const std::string& Data) override;
  void Refresh() override { RefreshPanels(); }
  QToolBar* GetChildToolbar() override { return dxBarStart; }
  void GetTradeItems(TTradeItemArray& Items) override;

  bool LoadLayout();
  void SaveLayout();
  void ApplyLayout();
  QWidget* SplitPanel(TFrameStep& Step);
  QWidget* AddLayoutPanel(QWidget* Parent);
  void CreatePanel(const std::string& ContentName, QWidget* Host);
  void RefreshPanels();
  void LoadPanelSettings();
  void SavePanelSettings();
  std::string LayoutFileName() const;
  std::string ProgramFolder() const;

  TStartPageFormBaseList Panels;
  TFrameLayout Layout;
  int WindowCounter = 1;

  QWidget* mvskStartMain = nullptr;
  QWidget* pnlFrameLayout1 = nullptr;
  QToolBar* dxBarStart = nullptr;
  QAction* btnDataOnDemand = nullptr;

protected:
  void FormClose() override;
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void BuildDefaultLayout();
  void FirstShow();
  bool firstShowPosted_ = false;
};

void RegisterStartPageWindow();

}  // namespace mivo
