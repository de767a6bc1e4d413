#pragma once
// The "News" child window around the news page, the opener that shows one
// headline or article in it, the main window's news ticker over a news
// collection, and the registration of the news and calendar windows.
#include <QToolBar>

#include <memory>

#include "core/forms/SubjectForms.h"
#include "settings/NeighbourServices.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "startpage/forms/NewsPageFrame.h"

class QComboBox;

namespace mivo {

class TfrmNews : public TSubjectForm, public IOpenedWindow, public IWindowToolbar, public IRefreshableWindow {
  Q_OBJECT
public:
  explicit TfrmNews(QWidget* Owner = nullptr);
  static constexpr int kHelpContext = 2200;

  std::string GetTabCaption() override { return "News"; }
  std::string GetWindowTitle() override { return "News"; }
  std::string GetGroupName() override { return "News"; }
  QToolBar* GetChildToolbar() override { return tools_; }
  void Refresh() override;
  void RefreshWindow() override { Refresh(); }
  // "Page" 1 shows the articles side.
  void SetOption(const std::string& Option, int Value) override;

  void ShowNewsItem(const TNewsItem* Item);
  void ShowArticle(const TArticleItem* Item);
  TFrameNews* Page() const { return page_; }

protected:
  void FormClose() override;
  void showEvent(QShowEvent* Event) override;

private:
  void LoadLayout();
  void SaveLayout();
  std::string SettingsFolder() const;
  QToolBar* tools_;
  QComboBox* market_;
  TFrameNews* page_;
  bool shown_ = false;
  bool layoutLoaded_ = false;
};

// Opens the news window on a headline (usage 73) or an article (usage 19);
// the window keeps a copy.
TSimpleSubjectForm* OpenNewsItem(const TNewsItem* News, const TArticleItem* Article);

// The ticker's headlines: the collection's items of the default market.
class TTickerNews : public INewsCollection {
public:
  TTickerNews();
  void RequestHeadlines(const std::string& Market, bool) override;
  void OpenItem(int Index) override;
  TNewsCollection& News() { return news_; }

private:
  TNewsCollection news_;
};

// The "News" and "Economic Reports Calendar" window classes and the
// ticker's news collection.
void RegisterNewsWindows();

}  // namespace mivo
