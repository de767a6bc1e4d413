#pragma once
// The "Inter Market" screen: per economy its stocks, bonds and commodities
// (charts 1, 3 and 5, weekly) and the three ratios of their prices (charts
// 2, 4 and 6, monthly). Every chart places one-unit orders.
#include "research/forms/InterAnalysisForm.h"

namespace mivo {

using TCountryInterMarketData = TInterAnalysisRow;
const TInterAnalysisTemplate& InterMarketDefaultTemplate();

// Each screen is a window of its own, titled by its file.
class TfrmInterMarket : public TfrmInterAnalysis, public IDocumentWindow {
  Q_OBJECT
public:
  explicit TfrmInterMarket(QWidget* Owner = nullptr);

  void LoadTab(int Index) override;
  bool SetChartSymbol(TFrameMivoChart* Frame, const TSymbolRec& Symbol, const std::string& SeriesType,
                      TDataCompression Compression) override;
  void Customise() override;
  void KeyTyped(QChar Key) override;
  void SymbolChosen() override;
  void RefreshClick() override;
  std::vector<int> SecurityCharts() const override { return {0, 2, 4}; }
  std::vector<std::string> DefaultCaptions() const override { return {"Stocks", "Bonds", "Commodities"}; }
  const TInterAnalysisTemplate& DefaultTemplate() const override { return InterMarketDefaultTemplate(); }
  void StoreChartKeys(int Chart, TObjectFilerObject& Object) override;
  void RestoreChartKeys(int Chart, TObjectFilerObject& Object) override;
  void ApplyRow(int Tab) override;

  void RebuildRelativeCharts();
  void BuildRelativeChart(TFrameMivoChart* Frame, const TSymbolRec& Numerator, const TSymbolRec& Denominator,
                          TDataCompression Compression);
  void SetRelativeCaptions();
  // The chart's buy (true) or sell command.
  void PlaceTrade(TFrameMivoChart* Frame, bool Buy);

protected:
  void SetupAfterShow() override;

private:
  bool Applying_ = false;
};

// The main frame's "Inter Market" command opens it.
void RegisterInterMarketWindow();

}  // namespace mivo
