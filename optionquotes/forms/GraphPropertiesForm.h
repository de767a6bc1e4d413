#pragma once
// The "Graph Properties" dialog: how option strategy profit graphs look
// (the five profit lines, the profit axis, the legend, price targets,
// standard deviations, labels). In its normal mode it keeps the settings in
// "ProfitLines.dat" and tells the windows (199) on OK and Apply; a risk
// graph owns one in risk-graph mode, which never touches the file: the
// graph pushes its settings in and pulls them back, and OK only tells the
// windows (199).
#include <QComboBox>
#include <QDialog>

#include <array>
#include <filesystem>
#include <functional>

#include "optionquotes/ProfitLinesFile.h"
#include "optionquotes/RiskGraph.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace mivo {

class TColorPicker;

// A weighting box: each item "1" to "5" painted as a line of that width.
class TWeightingBox : public QComboBox {
  Q_OBJECT
public:
  explicit TWeightingBox(QWidget* Parent = nullptr);

protected:
  void paintEvent(QPaintEvent* Event) override;
};

enum class TGraphPropertiesMode { Normal, RiskGraph };

inline constexpr std::int32_t kNotifyProfitLinesChanged = 199;

class TfrmOptionAnalysisProperties : public QDialog {
  Q_OBJECT
public:
  static constexpr int kHelpContext = 14205;
  static constexpr int kRiskGraphHelpContext = 15710;
  // Shows a help context; the main frame's help unless set.
  static std::function<void(int Context)> ShowHelp;

  // Normal mode: the built-in defaults, then the file.
  explicit TfrmOptionAnalysisProperties(QWidget* Owner = nullptr);
  // Risk-graph mode: neither the defaults nor the file are loaded.
  TfrmOptionAnalysisProperties(TGraphPropertiesMode Mode, QWidget* Owner);

  bool RiskGraphMode() const { return mode_ == TGraphPropertiesMode::RiskGraph; }
  void ApplyDefaults();
  // Reads "ProfitLines.dat" (or File) into the controls; a missing or
  // damaged file leaves them as they are.
  void LoadProfitLines();
  void SaveProfitLines();
  void SetRiskGraphLayout();

  // Colours, in-use flags, days, styles and weights of the five lines (no
  // weighting item gives 2, days that are no number 0).
  std::array<TRiskGraphLine, kRiskGraphLineCount> GetProfitLines() const;
  void SetProfitLines(const std::array<TRiskGraphLine, kRiskGraphLineCount>& Lines);
  bool GetProfitOnX() const;
  void SetProfitOnX(bool OnX);
  bool GetLinesOnProfitChart() const;
  void SetLinesOnProfitChart(bool On);
  bool GetNaturalIV() const;
  void SetNaturalIV(bool On);
  // 0 no standard deviations, 1 bands, 2 bars.
  int GetAppearance() const;
  void SetAppearance(int Appearance);

  // The controls as settings, and back.
  TProfitLineSettings Settings() const;
  void ShowSettings(const TProfitLineSettings& Settings, bool Lines);

  int HelpContext() const { return helpContext_; }
  // Where the settings are kept; ProfitLinesFile() unless set.
  std::filesystem::path File() const;

private:
  void Build();
  void LineBoxClicked(int Line);
  void PriceTargetsClicked();
  void ShowProfitClicked();
  void Ok();
  void Apply();

  TGraphPropertiesMode mode_;
  int helpContext_ = kHelpContext;

  QTabWidget* pages_ = nullptr;
  QWidget* tsGeneral_ = nullptr;
  QWidget* tsStdDev_ = nullptr;
  QWidget* tsProfitLines_ = nullptr;
  std::array<QCheckBox*, 5> chkMA_{};
  std::array<QComboBox*, 5> cboStyle_{};
  std::array<TWeightingBox*, 5> cboWeighting_{};
  std::array<QLineEdit*, 5> edDays_{};
  std::array<TColorPicker*, 5> cp_{};
  QLabel* lblDays_ = nullptr;
  TColorPicker* cpSelectedLine_ = nullptr;
  QLabel* lblSelectedLine_ = nullptr;
  QCheckBox* chkCustomColors_ = nullptr;
  QCheckBox* chkEarliestExpiry_ = nullptr;
  QCheckBox* chkColorReadout_ = nullptr;
  QCheckBox* chkNaturalIV_ = nullptr;
  QGroupBox* grpLegend_ = nullptr;
  QRadioButton* rbtnLinesOnProfitChart_ = nullptr;
  QRadioButton* rbtnNoProfitLines_ = nullptr;
  QRadioButton* rbtnHorizontal_ = nullptr;
  QRadioButton* rbtnVertical_ = nullptr;
  QCheckBox* chkShowProfit_ = nullptr;
  QCheckBox* chkAlwaysShowStrikes_ = nullptr;
  QCheckBox* chkShowPrice_ = nullptr;
  QCheckBox* chkShowLabelBar_ = nullptr;
  QGroupBox* grpPriceTargets_ = nullptr;
  QCheckBox* chkShowPriceTargets_ = nullptr;
  QLabel* lblTargetColor_ = nullptr;
  TColorPicker* cpTarget_ = nullptr;
  QLabel* lblTargetTrans_ = nullptr;
  QLineEdit* edTargetTrans_ = nullptr;
  QCheckBox* chkVisible_ = nullptr;
  QRadioButton* rbtnBands_ = nullptr;
  QRadioButton* rbtnBars_ = nullptr;
  QLabel* lblTrans1_ = nullptr;
  QLabel* lblTrans2_ = nullptr;
  QLineEdit* edTrans1_ = nullptr;
  QLineEdit* edTrans2_ = nullptr;
  TColorPicker* cpStdDev_ = nullptr;
  QComboBox* cbxPriceLabel_ = nullptr;
  QComboBox* cbxProfitLabel_ = nullptr;
};

// The dialog in normal mode on its "Profit Lines" page, shown modally; true
// after OK (the file written).
bool ShowGraphProperties(QWidget* Owner);

}  // namespace mivo
