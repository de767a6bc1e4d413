#pragma once
// A plain chart window: the bars of one security in the chart widget. It
// stands as the "Chart" window class until the chart windows' own class is
// registered in its place.
#include <memory>

#include "core/SeriesData.h"
#include "core/forms/SubjectForms.h"
#include "shell/forms/GlobalForms.h"

namespace mivo {

class TChartControl;

class TfrmPlainChart : public TSubjectForm, public IOpenedWindow {
  Q_OBJECT
public:
  explicit TfrmPlainChart(QWidget* Owner);
  ~TfrmPlainChart() override;

  std::string GetTabCaption() override { return title_; }
  std::string GetWindowTitle() override { return title_; }
  std::string GetDescription() override { return title_; }
  std::string GetGroupName() override { return "Charts"; }
  QWidget* GetCharter() override;

  void SetSecurity(TVKTSecurity* Security) override;
  TChartControl* Control() const { return control_; }
  TSeriesData* Series() const { return series_.get(); }

private:
  TChartControl* control_;
  std::unique_ptr<TSeriesData> series_;
  std::string title_;
};

// Registers the plain chart as the "Chart" class when no other is registered.
void RegisterPlainChartWindow();
// The default of the new-chart command: asks for "symbol" or "symbol;exchange"
// and opens a plain chart of that security from the default price database.
void OpenPlainChartByPrompt();

}  // namespace mivo
