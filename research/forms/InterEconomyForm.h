#pragma once
// The "Inter Economy" screen: one kind of market ("Stocks", "Bonds",
// "Forex") in six economies at once, all weekly.
#include "research/forms/InterAnalysisForm.h"

namespace mivo {

using TInterEconomyScreenData = TInterAnalysisRow;
const TInterAnalysisTemplate& InterEconomyDefaultTemplate();

class TfrmInterEconomy : public TfrmInterAnalysis {
  Q_OBJECT
public:
  explicit TfrmInterEconomy(QWidget* Owner = nullptr);

  void LoadTab(int Index) override;
  bool SetChartSymbol(TFrameMivoChart* Frame, const TSymbolRec& Symbol, const std::string& SeriesType,
                      TDataCompression Compression) override;
  void Customise() override;
  void KeyTyped(QChar Key) override { OpenNewChartDialog(Key, true); }
  void SymbolChosen() override { LoadChosenSymbol(); }
  // Brings the six charts up to date from the remote-data service.
  void RefreshClick() override;
  std::vector<int> SecurityCharts() const override { return {0, 1, 2, 3, 4, 5}; }
  std::vector<std::string> DefaultCaptions() const override;
  const TInterAnalysisTemplate& DefaultTemplate() const override { return InterEconomyDefaultTemplate(); }

protected:
  void SetupAfterShow() override;
};

// The main frame's "Inter Economy" command opens it.
void RegisterInterEconomyWindow();

}  // namespace mivo
