#pragma once
// The volatility skew window: for one underlying, the implied volatility of
// its options against strike, a pair of series per expiry and side (points
// for the options' own volatilities, a line for the fitted smile), with the
// expiries ticked in a tree and chosen by days-to-expiry buckets.
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/forms/SubjectForms.h"
#include "optionquotes/VolatilitySkew.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QChart;
class QChartView;
class QLabel;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QValueAxis;

namespace mivo {

class TDatabar;
class TFrameSymbolLookup;
class TUnderlyingAssetBase;

inline constexpr const char* kVolatilitySkewClass = "Volatility Skew";

class TfrmVolatilitySkew : public TSubjectForm, public IOpenedWindow, public IChildToolbar {
  Q_OBJECT
public:
  explicit TfrmVolatilitySkew(QWidget* Owner = nullptr);
  ~TfrmVolatilitySkew() override;
  static constexpr int kHelpContext = 14500;

  std::string GetTabCaption() override { return "Volatility Skew"; }
  std::string GetWindowTitle() override { return "Volatility Skew"; }
  std::string GetGroupName() override { return "Options"; }
  QToolBar* GetChildToolbar() override { return toolbar_; }
  void SetSymbol(const TSymbolRec& Record) override;
  void Update(std::int32_t Code, const std::string& Data) override;

  const TSymbolRec& GetSymbol() const { return SymbolRec; }
  TUnderlyingAssetBase* GetUnderlying() const { return Underlying; }
  // The shared underlying of a symbol (created and loaded when missing);
  // the global underlying list unless set.
  static std::function<TUnderlyingAssetBase*(const TSymbolRec&)> FindUnderlying;
  QChart* Chart() const { return chart_; }
  // Sets the symbol from the lookup frame's choice.
  void SymbolChosen(bool Valid, const TSymbolRec& Symbol);
  void Plot();
  // Why the chart is empty; empty when it shows prices.
  std::string EmptyReason() const;
  void ShowEmptyReason();
  void RequestOptionData();
  bool QuoteRequested() const { return quoteRequested_; }
  bool ChainRequested() const { return chainRequested_; }

protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

private:
  void SetSymbolRec(const TSymbolRec& Symbol);
  void FillTree();
  void FillDataBar();
  void ApplyBucketButtons();
  void NodeTicked();
  void UpdateVisibility();
  void SyncBucketButtons();
  void ShowRefreshState();
  void PaintRows();
  QTreeWidgetItem* NodeOfExpiry(std::int32_t Expiry) const;
  void LoadFormSettings();
  void SaveFormSettings();

  TSymbolRec SymbolRec;
  TUnderlyingAssetBase* Underlying = nullptr;
  bool quoteRequested_ = false, chainRequested_ = false;
  bool applying_ = false;

  QToolBar* toolbar_ = nullptr;
  QAction* btnDataOnDemand_ = nullptr;
  TFrameSymbolLookup* lookup_ = nullptr;
  QAction* btnModel_ = nullptr;
  QAction* btnCalls_ = nullptr;
  QAction* btnPuts_ = nullptr;
  QTreeWidget* vstExpiryMonths_ = nullptr;
  QToolButton* btnAllDates_ = nullptr;
  std::array<QToolButton*, 6> bucketButtons_{};  // by TSkewBucket
  TDatabar* databar_ = nullptr;
  QChartView* view_ = nullptr;
  QChart* chart_ = nullptr;
  QLabel* lblNoData_ = nullptr;
  QValueAxis* axisX_ = nullptr;
  QValueAxis* axisY_ = nullptr;
};

void RegisterVolatilitySkewWindow();

}  // namespace mivo
