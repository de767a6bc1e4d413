#pragma once
// The "FX Pairs" quote board: seven currency areas of six pair tiles, each
// tile showing its pair's last price, or bid and ask while quotes stream
// (only when the "FRX" exchange is served by eSignal). Quotes come from the
// remote-data router; a tile opens a chart on double-click and a menu on
// right-click. The "Stream Data" state is kept in the form settings.
#include <QFrame>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ObserverSubjectInterfaces.h"
#include "core/SymbolListUnit.h"
#include "core/forms/SubjectForms.h"
#include "research/FXPairs.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace mivo {

class TWatchListQuote;

class TFrameFXPairs : public QFrame, public IObserver {
public:
  explicit TFrameFXPairs(QWidget* Owner = nullptr);
  ~TFrameFXPairs() override;

  void SetSymbol(const std::string& SymbolText);
  void SetStreaming(bool On);
  void RefreshQuote();
  void ShowQuote();
  // The pair's name, or the security's description when the currency table lacks a code.
  void ShowName();
  void SetSizeMode(int Mode);
  void OpenChart();
  // Router notifications for this tile's security show its new values.
  void Update(std::int32_t Kind, const std::string& Data) override;

  std::string SymbolText;
  TSymbolRec Symbol;
  std::unique_ptr<TWatchListQuote> Quote;
  std::string DisplayName;
  int Column = 0, Row = 0;
  int SizeMode = 1;
  std::function<void(TFrameFXPairs* Tile, const QPoint& Screen)> OnPopup;

  QFrame* pnlFXPair;
  QLabel* lblFXPairName;
  QFrame* pnlLast;
  QLabel* lblLastPriceCaption;
  QLabel* lblLastPrice;
  QFrame* pnlBidAsk;
  QFrame* pnlBid;
  QLabel* lblBidCaption;
  QLabel* lblBidPrice;
  QFrame* pnlAsk;
  QLabel* lblAskCaption;
  QLabel* lblAskPrice;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void ApplyTypeSizes();
  bool Streaming_ = false;
};

class TFXPairsFrameController {
public:
  TFXPairsFrameController();
  ~TFXPairsFrameController();
  TFrameFXPairs* AddPair(const std::string& SymbolText, int Column, int Row);
  std::string PairDisplayName(const std::string& SymbolText) const;
  void SetStreaming(bool Requested);
  void RefreshAll();
  void LoadCurrencies();

  std::vector<std::unique_ptr<TFrameFXPairs>> Tiles;
  std::vector<TCurrencyItem> Currencies;
  bool Streaming = false;
};

class TfrmFXPairs : public TSubjectForm, public IOpenedWindow, public IChildToolbar {
public:
  explicit TfrmFXPairs(QWidget* Owner = nullptr);
  ~TfrmFXPairs() override;
  static constexpr int kHelpContext = 21030;
  static constexpr const char* kSettingsName = "TfrmFXPairs";

  std::string GetTabCaption() override;
  std::string GetWindowTitle() override;
  std::string GetDescription() override;
  std::string GetGroupName() override { return "Research"; }
  bool GetModified() override { return false; }
  QToolBar* GetChildToolbar() override { return dxBarFXPairs; }
  void Update(std::int32_t Kind, const std::string& Data) override;

  TFXPairsFrameController& Controller() { return *Controller_; }
  // The stream command: streaming as the button asks, or the message and the button released.
  void StreamClick();
  void RefreshClick();
  // The tile whose menu is open.
  TFrameFXPairs* PopupTile = nullptr;

  QWidget* pnlBase;
  std::array<QWidget*, kFXPairRows> RowPanels{};   // pnlEuro .. pnlCHF
  std::array<QWidget*, kFXPairRows> SkinPanels{};  // pnlEuroSkin .. pnlCHFSkin
  QToolBar* dxBarFXPairs;
  QAction* btnRefresh;
  QAction* btnStream;
  QMenu* pmTile;
  QAction* mitmPriceChart;
  QAction* mitmPriceData;

protected:
  void resizeEvent(QResizeEvent* Event) override;
  void FormClose() override;

private:
  void PlacePair(TFrameFXPairs* Tile);
  void ApplyLayout();
  std::string SettingsFolder() const;
  std::unique_ptr<TFXPairsFrameController> Controller_;
};

// The main frame's "FX Pairs" command opens it.
void RegisterFXPairsWindow();

}  // namespace mivo
