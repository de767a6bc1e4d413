#pragma once
// The floating "Analysis" window of an option analysis: one row per
// strategy table (show it on the chart, make it the one in focus, pick its
// colour), the five profit lines with their days to expiry and time-line
// buttons, the forecast price and implied-volatility change, and the
// brokerage switches. It computes nothing: its owner recomputes when its
// events fire.
#include <QToolButton>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "optionquotes/FloatingOptionTables.h"
#include "optionquotes/TableData.h"
#include "shell/forms/FloatingForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace mivo {

inline constexpr int kTableRowCount = 6;

// A flat button showing a sample of its profit line.
class TTimeLineSpButton : public QToolButton {
public:
  explicit TTimeLineSpButton(QWidget* Parent = nullptr);
  std::int32_t Date;
  TColor LineColor = 0;
  int PenStyle = 0;  // 0 solid, 1 dashes, 2 dots
  int PenWidth = 1;
  int LineIndex = 0;

protected:
  void paintEvent(QPaintEvent* Event) override;
};

// One table row: the chart toggle, the "Strategy n" button and the colour box.
class TFrameFloatingOptionTable : public QWidget {
public:
  TFrameFloatingOptionTable(QWidget* Parent, int Index);
  int TableIndex;
  QToolButton* btnChart;
  QToolButton* btnStrategy;
  QComboBox* btnColor;
  void SetColour(TColor Colour);
  TColor Colour() const;

protected:
  void resizeEvent(QResizeEvent* Event) override;
};

class TfrmFloatingOptionTables : public TFloatingFormBase, public IFloatingOptionTables {
  Q_OBJECT
public:
  explicit TfrmFloatingOptionTables(QWidget* Owner = nullptr);
  ~TfrmFloatingOptionTables() override;

  static constexpr std::int32_t kCloseCode = 154;
  static const std::array<TColor, kTableRowCount>& DefaultTableColours();

  // The owner's tables (not owned).
  void SetTables(TTableDataList* Tables) { tables_ = Tables; }
  TTableDataList* Tables() const { return tables_; }
  QCheckBox* GetLineCheckBox(int Index) const;
  QLineEdit* GetDaysEdit(int Index) const;
  TTimeLineSpButton* GetTimeLineButton(int Index) const;
  TFrameFloatingOptionTable* Row(int Index) const;
  void ShowLineControls(bool L0, bool L1, bool L2, bool L3, bool L4);
  void UpdateTimeLineButtons(std::int32_t Expiry, const TTableData& Table);
  void UpdateTimeLineButtons(std::int32_t Expiry, const TTimeLines& Lines) override;
  bool PressedTimeLineColour(TColor& Colour) const override;
  std::int32_t GetAnalysisDate() const { return analysisDate_; }
  int GetSelectedTimeLine() const { return selectedLine_; }
  int SelectedTable() const { return selectedTable_; }
  void RefreshTables(bool ClampSelection);
  void SetChartGlyph(int ImageIndex);
  void SetBrokerage(bool Entry, bool Exit);
  TColor TableColour(int Row) const { return tableColours_[static_cast<std::size_t>(Row)]; }

  // Given by the owner: with the flag set and exactly one table shown, the
  // tables' lines take these colours.
  std::array<TColor, kTableLineCount> SingleTableColours{clRed, clBlue, clGreen, clFuchsia, clBlack};
  bool UseSingleTableColours = false;

  std::function<void(QObject*)> OnBrokerageChanged, OnColorChanged, OnTimeLineChanged, OnForecastPriceChanged,
      OnIVChangeChanged, OnLineBoxToggled;
  std::function<void(QObject*, int Line, int Days)> OnDaysChanged;
  std::function<void(QObject*, int Table, bool Down)> OnChartToggled, OnStrategySelected;

  // What the trade frame uses (IFloatingOptionTables).
  std::string PriceText() const override;
  void SetPriceText(const std::string& Text) override;
  std::string IVChangeText() const override;
  bool EntryBrokerage() const override;
  bool ExitBrokerage() const override;
  void SetTableCaption(int Index, const std::string& Caption) override;
  void ShowLineControls(const std::array<bool, kProfitLineCount>& Enabled) override;
  void RefreshTables() override { RefreshTables(true); }
  void SetVisible(bool Visible) override { setVisible(Visible); }
  std::int32_t AnalysisDate() const override { return analysisDate_; }
  void SetStrategyButtonImage(int Image) override { SetChartGlyph(Image); }
  void BindEvents(TEvents Events) override;
  // One set of line boxes serves every strategy.
  bool LineControlVisible(int Line) const override;
  bool LineChecked(int Strategy, int Line) const override;
  int SelectedLine() const override { return selectedLine_ < 0 ? 0 : selectedLine_; }

  void LoadCustomSettings(TObjectFilerObject& Entry) override;
  void SaveCustomSettings(TObjectFilerObject& Entry) override;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void BuildRows();
  void ChartClicked(int Row);
  void StrategyClicked(int Row);
  void ColourPicked(int Row);
  void TimeLineClicked(int Line);
  void LineBoxClicked(int Line);
  void PriceEntered();
  void RoundPrice();
  bool DaysEntered(int Line);
  void ShowAnalysisDate();
  void ApplyTableColours(bool SingleOn);
  bool SingleColouring() const;
  void StepPrice(double Steps);

  TTableDataList* tables_ = nullptr;
  std::array<TColor, kTableRowCount> tableColours_;
  std::int32_t analysisDate_ = 0;
  int selectedLine_ = -1;
  int selectedTable_ = 0;
  int captionRows_ = 0;
  bool entryBrokerage_ = false, exitBrokerage_ = false;
  double scale_ = 1;
  std::array<QCheckBox*, kTableLineCount> lineBoxes_{};
  std::array<TTimeLineSpButton*, kTableLineCount> lineButtons_{};
  std::array<QLineEdit*, kTableLineCount> dayEdits_{};
  std::array<std::string, kTableLineCount> enteredDays_;
  std::array<TFrameFloatingOptionTable*, kTableRowCount> rows_{};
  QWidget* pnlTables;
  QWidget* pnlLines;
  QWidget* pnlBottom;
  QLineEdit* edPrice;
  QLineEdit* edIVChg;
  QCheckBox* chkIncludeBrokerage;
  QCheckBox* chkExcludeBrokerage;
  QLabel* StatusBar1;
};

// The analysis window's tables window, made for an owner; the program
// installs it as the option analysis's factory.
TfrmFloatingOptionTables* CreateFloatingOptionTables(QWidget* Owner);

}  // namespace mivo
