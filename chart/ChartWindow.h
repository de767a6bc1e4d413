#pragma once
// Panes: horizontal bands of a chart, each with its own height and the
// series drawn in it. A pane lists its series but does not own them: the
// chart owns every series placed in its panes.
#include <memory>
#include <string>
#include <vector>

#include "chart/Series.h"
#include "platform/Geometry.h"

namespace mivo {

class TObjectFilerObject;
class TCharter;

class TChartWindow {
public:
  explicit TChartWindow(TCharter* Chart = nullptr) : Chart_(Chart) {}
  // Detaches every series (last first) without freeing it.
  virtual ~TChartWindow();
  TChartWindow(const TChartWindow&) = delete;
  TChartWindow& operator=(const TChartWindow&) = delete;

  // Hands the series to the pane's chart, which owns it from here on, and
  // appends it; answers the series.
  virtual TSeries* AddSeries(std::unique_ptr<TSeries> Series);
  // Shows a series that someone else owns (a palette's highlighter): the
  // chart never frees it, and the owner takes it out of the pane
  // (DetachSeries) before freeing it.
  virtual TSeries* AddSeries(TSeries* Series);
  // Removes the series at a valid index; the chart frees it once the
  // current call has returned.
  virtual void DeleteSeries(int Index);
  virtual void LoadFromFiler(const TObjectFilerObject& Object);
  // Replaces the series at a valid index (the old one is freed by the chart
  // once the current call has returned); an invalid index only inserts.
  virtual TSeries* InsertSeries(int Index, std::unique_ptr<TSeries> Series);
  virtual void SaveToFiler(TObjectFilerObject& Object, bool AsTemplate) const;

  TSeries* GetSeries(int Index) const;  // nullptr out of range
  int SeriesCount() const { return static_cast<int>(Series_.size()); }
  int IndexOfSeries(const TSeries* Series) const;

  void SetTop(int Value);
  void SetHeight(int Value);
  void SetBottom(int Value) { Bottom_ = Value; }
  int Top() const { return Top_; }
  int Height() const { return Height_; }
  int Bottom() const { return Bottom_; }
  int ChartTop() const { return ChartTop_; }
  int ChartHeight() const { return ChartHeight_; }
  int Left = 0;
  int Right = 0;
  TCharter* Chart() const { return Chart_; }
  void SetChart(TCharter* Chart) { Chart_ = Chart; }

  // How many price labels fit in the drawing height.
  int LabelCapacity() const;
  TRect GetDrawRect() const;

  // Takes the series out of the list without telling the chart (the chart's
  // own bookkeeping uses it).
  void DetachSeries(TSeries* Series);

private:
  friend class TCharter;
  void AttachSeries(TSeries* Series, int Position);
  void CalculateVisibleScale(TSeries* Series);

  int Top_ = 0;
  int Height_ = 0;
  int Bottom_ = 0;
  int ChartTop_ = 0;
  int ChartHeight_ = 0;
  TCharter* Chart_;
  std::vector<TSeries*> Series_;
};

class TChartWindowList {
public:
  explicit TChartWindowList(TCharter* Chart = nullptr) : Chart_(Chart) {}
  virtual ~TChartWindowList() = default;
  TChartWindowList(const TChartWindowList&) = delete;
  TChartWindowList& operator=(const TChartWindowList&) = delete;

  virtual int Add(std::unique_ptr<TChartWindow> Pane);
  // Removes the pane's series, tools and text items and frees the pane.
  virtual void Delete(int Index);
  virtual void LoadFromFiler(const TObjectFilerObject& Object);
  virtual void SaveToFiler(TObjectFilerObject& Object, bool AsTemplate) const;

  TChartWindow* GetWindow(int Index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Items_.size()); }
  int IndexOf(const TChartWindow* Pane) const;
  // The first series, pane by pane, whose type name matches ignoring case.
  TSeries* FindSeriesByTypeName(const std::string& Text) const;
  TCharter* Chart() const { return Chart_; }

private:
  friend class TCharter;
  TCharter* Chart_;
  std::vector<std::unique_ptr<TChartWindow>> Items_;
};

}  // namespace mivo
