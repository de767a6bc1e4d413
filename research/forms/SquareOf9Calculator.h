#pragma once
// The Square of 9 calculator: the drawn square (spiral, overlay, date ring,
// marks), its window with the toolbar, the settings dialog and the command.
#include <QDialog>
#include <QImage>
#include <QWidget>

#include <array>
#include <memory>
#include <string>

#include "research/SquareOf9.h"
#include "research/forms/SquareOf144Calculator.h"

class QComboBox;
class QSpinBox;
class QToolButton;

namespace mivo {

class TSeriesData;
class TTurningPointHiLite;
class TVKTSecurity;

class TSquareOf9Calculator : public QWidget {
public:
  explicit TSquareOf9Calculator(QWidget* Owner = nullptr);
  ~TSquareOf9Calculator() override;
  static constexpr int kHelpContext = 10011;

  int MaximumValue = 5000;
  int FontSize = 7;
  bool PrimaryVisible = false, SecondaryVisible = false, TertiaryVisible = false;
  std::array<TSquareLevelColours, 3> Colours;
  bool BullDates = true;
  double DecimalPlaces = 0;
  TDecimalDirection DecimalDirection = ddToTheRight;
  int PanX = 0, PanY = 0;
  double Rotation = 0;

  void SetSecurity(TVKTSecurity* Security);
  void RebuildMarks();
  void Redraw();
  void RebuildAndRedraw();
  TTurningPointHiLite& HiLite() { return *HiLite_; }
  const TSquareOf9Marks& Marks() const { return Marks_; }
  const QImage& Bitmap() const { return Bitmap_; }
  // The wheel degree of ring day t (81 to 446), bull or bear.
  int RingDegree(int Day) const;
  // What the last render measured.
  int Radius() const { return Radius_; }
  TSquarePoint Centre() const { return Centre_; }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  void RenderBitmap();
  std::unique_ptr<TSeriesData> Series_;
  std::unique_ptr<TTurningPointHiLite> HiLite_;
  TSquareOf9Marks Marks_;
  std::array<int, 366> Longitude_{};
  bool HaveLongitudes_ = false;
  QImage Bitmap_;
  int Radius_ = 0;
  TSquarePoint Centre_;
  enum { dmNone, dmRotating, dmPanning } Drag_ = dmNone;
  QPoint Last_;
};

class TfrmSquareOf9CalculatorSettings : public QDialog {
public:
  explicit TfrmSquareOf9CalculatorSettings(QWidget* Owner = nullptr);
  static constexpr int kHelpContext = 10013;
  TTurningPointRows* Rows;
};

class TfrmSquareOf9Calculator : public TSubjectForm, public IOpenedWindow {
public:
  explicit TfrmSquareOf9Calculator(QWidget* Owner = nullptr);
  static constexpr int kHelpContext = 10011;
  void SetSecurity(TVKTSecurity* Security) override;
  std::string GetTabCaption() override;
  std::string GetWindowTitle() override;
  std::string GetGroupName() override { return "Research"; }
  TSquareOf9Calculator* Calculator() const { return Calculator_; }
  void ShowSettings();
  void ApplySettings(const std::array<TTurningPointRowSetting, 3>& Rows);

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  void ApplyVisibility();
  std::string Symbol_;  // the security itself may go with its database
  TSquareOf9Calculator* Calculator_;
  std::array<QToolButton*, 3> LevelButtons_{};
  QSpinBox* seMaximum_;
  QSpinBox* seFontSize_;
  QSpinBox* seDecimal_;
  QComboBox* cboDirection_;
  QComboBox* cboDecimalDirection_;
};

// "Enter Symbol", then the window.
std::unique_ptr<QDialog> MakeSquareOf9CalculatorDialog(QWidget* Owner);
void RegisterSquareOf9Calculator();

}  // namespace mivo
