#pragma once
// The small fundamental chart embedded by the calculators, frames and
// windows: labelled values as bars ("Standard", "Average") or a line
// ("Custom"), each entry going to the series it names.
#include <QWidget>

#include <string>
#include <vector>

#include "fundamentals/FundamentalDataClassUnit.h"

namespace mivo {

class TFundamentalChartFrame : public QWidget, public IFundamentalChartTarget {
  Q_OBJECT
public:
  static constexpr const char* kHint = "Click this chart to see the technical detail chart";
  static constexpr const char* kNoData = "<No data to display>";
  static constexpr const char* kValueFormat = "#,##0.00;(#,##0.00)";

  enum TSeriesKind { skBar, skLine };
  struct TChartSeries {
    std::string Name;
    std::string Title;
    TSeriesKind Kind;
    TColor Color;
    bool InLegend;
    bool Active = false;
    struct TPoint {
      std::string Label;
      double Value = 0;
      TColor Color = 0;
      bool Null = false;
    };
    std::vector<TPoint> Points;
  };

  explicit TFundamentalChartFrame(QWidget* Parent = nullptr);

  void SetValues(const TMIVOChartValueList& Values, const std::string& Title) override;
  void ClearSeries();
  bool HasActiveSeries() const;
  bool View3D() const { return view3D_; }
  const std::string& Title() const { return title_; }
  const TChartSeries* Series(const std::string& Name) const;

signals:
  void ChartClicked();

protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

private:
  std::vector<TChartSeries> series_;
  std::string title_;
  bool view3D_ = false;
};

}  // namespace mivo
