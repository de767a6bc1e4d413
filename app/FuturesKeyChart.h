#pragma once
// The research window's front-month charts: the start pages' key chart with
// its tabs. Header only: the program (and tests) that link the start-page
// frames install it; the research library itself does not depend on them.
#include <memory>

#include "core/RemoteData.h"
#include "research/forms/FuturesResearchForm.h"
#include "startpage/forms/FrameKeyChart.h"

namespace mivo {

class TFuturesKeyChart : public IFuturesKeyChart, public IObserver {
public:
  explicit TFuturesKeyChart(QWidget* Parent) : chart_(new TFrameKeyChart(Parent)) {
    chart_->SetShowTabs(true);
    chart_->SetShowKeyFigures(false);
    chart_->SetShowMarketWrap(false);
    chart_->OnChartClick = [this](const TSymbolRec&) {
      if (OnChartDblClick) OnChartDblClick();
    };
    RemoteData()->Attach(this);
  }
  ~TFuturesKeyChart() override { RemoteData()->Detach(this); }

  QWidget* Widget() override { return chart_; }
  void Clear() override { chart_->ClearSymbols(); }
  void AddSymbol(const std::string& Name, const TSymbolRec& Record, const std::string& Hint,
                 const std::string& Instrument) override {
    chart_->AddSymbol(Name, Record, Hint, Instrument);
  }
  int PageCount() const override { return chart_->sPageControl->count(); }
  void SetActivePage(int Index) override { chart_->sPageControl->setCurrentIndex(Index); }
  int ActivePage() const override { return chart_->sPageControl->currentIndex(); }
  void ShowActivePage() override { chart_->LoadActiveTab(); }
  TSymbolRec CurrentSymbol() const override { return chart_->CurrentSymbol(); }
  // A front month's prices stored (60, 62) or not deliverable (66).
  void Update(std::int32_t Kind, const std::string& Data) override { chart_->Update(Kind, Data); }

private:
  TFrameKeyChart* chart_;  // owned by its parent widget
};

inline void InstallFuturesKeyChart() {
  SetFuturesKeyChartFactory([](QWidget* Parent) { return std::make_unique<TFuturesKeyChart>(Parent); });
}

}  // namespace mivo
