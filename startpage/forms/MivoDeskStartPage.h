#pragma once
// The desktop start page ("MivoDesk Start Page"): the pre-computed lists
// with their results, a one-year chart of the chosen symbol with its key
// figures, the index charts with the market wrap, the market-wrap video,
// the chosen symbol's headlines and the latest articles on one screen.
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "core/forms/SubjectForms.h"
#include "online/StartPageItemsThread.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QLabel;
class QSplitter;
class QToolBar;

namespace mivo {

class TArticlesListingFrame;
class TFrameKeyChart;
class TFramePrecomputedResults;
class TFrameSymbolLookup;
class TQuote;
class TSorvaneNewsFrame;

inline constexpr const char* kMivoDeskCaption = "MivoDesk Start Page";
inline constexpr int kPlayStatePlaying = 3;

// What the media frame needs of a player: an address, play, pause, stop,
// the position, and a report of each change of its play state.
class IMediaPlayer {
public:
  virtual ~IMediaPlayer() = default;
  virtual QWidget* Widget() = 0;
  virtual void SetURL(const std::string& Address) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual void SetPosition(double Seconds) = 0;
  std::function<void(int State)> OnPlayStateChange;
};
// Makes the program's player (an HTML5 video in the embedded browser); tests put their own.
std::function<std::unique_ptr<IMediaPlayer>(QWidget* Parent)>& MediaPlayerFactory();

// The player behind a picture: a new address waits, rewound, behind the
// picture until the user clicks it.
class TFrameMediaPlayer : public QWidget {
  Q_OBJECT
public:
  explicit TFrameMediaPlayer(QWidget* Parent = nullptr);
  ~TFrameMediaPlayer() override;
  void SetURL(const std::string& Address);
  void Pause();
  const std::string& URL() const { return url_; }
  bool JustLoaded() const { return justLoaded_; }
  IMediaPlayer* Player() const { return player_.get(); }
  void Image1Click();

  QWidget* Panel1;
  QWidget* pnlImage;
  QLabel* Image1;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void PlayStateChange(int State);
  std::unique_ptr<IMediaPlayer> player_;
  std::string url_;
  bool justLoaded_ = false;
};

// The program-wide start-page items (the featured items, the video address).
TStartPageData& StartPageData();

class TfrmMivoDeskStartPage : public TSubjectForm, public IWindowToolbar, public ITradeItemSource {
  Q_OBJECT
public:
  explicit TfrmMivoDeskStartPage(QWidget* Owner = nullptr);
  ~TfrmMivoDeskStartPage() override;

  std::string GetTabCaption() override { return kMivoDeskCaption; }
  std::string GetWindowTitle() override { return kMivoDeskCaption; }
  std::string GetDescription() override { return kMivoDeskCaption; }
  std::string GetGroupName() override { return "Start Page"; }
  bool GetModified() override { return false; }
  void Update(std::int32_t Kind, const std::string& Data) override;
  QToolBar* GetChildToolbar() override { return dxMivoDeskToolbar; }
  void GetTradeItems(TTradeItemArray& Items) override;

  void SymbolChosen(bool Found, const TSymbolRec& Symbol);
  void ShowSymbol(const TSymbolRec& Symbol);
  void StockChartClick(const TSymbolRec& Symbol);
  void LoadLayout();
  void SaveLayout();
  void ItemsLoaded();
  TQuote* Quote() const { return quote_.get(); }
  TStartPageItemsThread* ItemsWorker() const { return itemsWorker_; }
  // Times the main window's painting was switched off for a new symbol.
  int PaintLocks = 0;

  QToolBar* dxMivoDeskToolbar;
  QAction* btnDataOnDemand;
  TFrameSymbolLookup* FrameSymbolLookup;
  QSplitter* Splitter3;
  QWidget* pnlleft;
  TFramePrecomputedResults* FramePrecomputedResults;
  QWidget* pnlCenter;
  QSplitter* Splitter2;
  QWidget* pnlChartFrame;
  TFrameKeyChart* FrameKeyChartStock;
  QWidget* pnlKeyCharts;
  TFrameKeyChart* FrameKeyChart;
  QWidget* pnlVertSpacer;
  QWidget* pnlRight;
  QWidget* pnlMediaPlayer;
  TFrameMediaPlayer* FrameMediaPlayer;
  QWidget* pnlBottomRight;
  QSplitter* Splitter1;
  QWidget* pnlNews;
  TSorvaneNewsFrame* NewsFrame;
  QWidget* pnlArticles;
  TArticlesListingFrame* ArticlesListingFrame1;

protected:
  void showEvent(QShowEvent* Event) override;
  void FormClose() override;

private:
  void FormShow();
  void StartItemsWorker();
  void DetachWorker();
  std::string SettingsFolder() const;
  std::unique_ptr<TQuote> quote_;
  TStartPageItemsThread* itemsWorker_ = nullptr;
  // What the worker's events reach the page through; cut when the page lets go.
  struct TItemsLink;
  std::shared_ptr<TItemsLink> itemsLink_;
  // The items requests' remote-action entries; they go with the page (a
  // worker that outlives it logs no more).
  std::shared_ptr<TRemoteActionRows> remoteActions_ = std::make_shared<TRemoteActionRows>();
  bool shown_ = false, closed_ = false, attached_ = false;
};

void RegisterMivoDeskStartPage();

}  // namespace mivo
