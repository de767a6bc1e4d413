#pragma once
// What the option windows' charts share with the rest of the program: the
// floating data window fed with the values under the mouse, and the
// one-line data bar above a chart.
#include <QPointer>

#include <cstdint>
#include <vector>

#include "chart/ChartInformation.h"

class QWidget;

namespace mivo {

class TCharter;
class TDatabar;
class TfrmDataWindow;

// A window's charts feeding the floating data window. The window is one of
// the data window's clients from creation to destruction; its charts send
// their lines while the data window shows for it and it is the frame's
// current window (or there is no frame).
class TChartDataWindowLink {
public:
  explicit TChartDataWindowLink(QWidget* Window);
  ~TChartDataWindowLink();
  TChartDataWindowLink(const TChartDataWindowLink&) = delete;
  TChartDataWindowLink& operator=(const TChartDataWindowLink&) = delete;

  void AddChart(TCharter& Chart);
  // Whether the data window shows: the frame's switch (the link's own without a frame).
  bool Shown() const;
  // The frame's word (80 hidden, 81 shown): shown, it gets the last bar's lines.
  void SetShown(bool Visible);
  // The window's own switch: hides the data window when the frame shows it,
  // else shows it; answers the notification to send (80 or 81).
  std::int32_t Toggle();

private:
  QWidget* window_;
  QPointer<TfrmDataWindow> data_;
  std::vector<TCharter*> charts_;
  bool shown_ = false;
};

// The data bar as a chart feeds it: the bar under the mouse, or the base
// series' last bar while "Show Last" is ticked.
class TChartDatabarFeed : public IChartDatabar {
public:
  TChartDatabarFeed(TDatabar& Bar, TCharter& Chart);
  ~TChartDatabarFeed() override;
  // The base series' last bar, whatever the mouse is over.
  void ShowLast();

  void SetSymbol(const std::string& Symbol) override;
  void SetDataDate(TDateTime Date) override;
  void SetOpen(double Value) override;
  void SetHigh(double Value) override;
  void SetLow(double Value) override;
  void SetLast(double Value) override;
  void SetVolume(std::int64_t Value) override;
  void SetOpenInterest(std::int32_t Value) override;
  void SetPreviousClose(double Value) override;
  void Clear(bool AlsoSymbol) override;
  bool ShowsLastValues() const override;
  bool ShowsPreviousClose() const override { return false; }
  TDateTime PreviousCloseReferenceDay() const override { return 0; }

private:
  TDatabar& bar_;
  TCharter& chart_;
};

}  // namespace mivo
