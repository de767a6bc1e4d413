#pragma once
// The asset-allocation pie of the portfolio list (portfolio/forms/PortfolioListForm.h).
#include <QRectF>
#include <QString>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "base/Colors.h"

namespace mivo {

// An asset-allocation pie drawn by hand: slices in the order added, an
// optional mark by each slice and a legend at the bottom.
class TAllocationPie : public QWidget {
  Q_OBJECT
public:
  struct Slice {
    double Value;
    std::string Label;
    TColor Colour;
  };
  enum TMarksStyle { msValue, msPercent, msLabel, msLabelPercent, msLabelValue, msPercentTotal, msLabelPercentTotal };
  enum TLegendStyle { lsPlain, lsLeftValue, lsRightValue, lsLeftPercent, lsRightPercent };
  explicit TAllocationPie(const QString& title, QWidget* parent = nullptr);
  void Clear();
  void Add(double value, const std::string& label, TColor colour);
  const std::vector<Slice>& Slices() const { return slices_; }
  // The colour a slice is painted in: its own, or the series' next one.
  static TColor PaintColour(const Slice& s, int index);
  // The text of a slice's mark and of its legend line in the current styles.
  std::string MarkText(int index) const;
  std::string LegendText(int index) const;
  // The slice under a point of the widget as last painted; -1 for none.
  int SliceAt(const QPoint& at) const;
  bool MarksVisible = false;
  TMarksStyle MarksStyle = msLabel;
  bool LegendVisible = true;
  TLegendStyle LegendStyle = lsRightPercent;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  double Share(int index) const;
  QRectF circle_;
  std::vector<std::pair<double, double>> angles_;  // start and sweep by slice, degrees
  QString title_;
  std::vector<Slice> slices_;
};

// The twelve slice colours, in order.
const std::vector<TColor>& PiePalette();

}  // namespace mivo
