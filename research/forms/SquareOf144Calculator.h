#pragma once
// The Square of 144 calculator: the opening dialog that asks a symbol and a
// range, the window with its marked grid, and its settings dialog.
#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SeriesData.h"
#include "core/SymbolListUnit.h"
#include "research/SquareOf144.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace mivo {

class TFrameSymbolLookup;
class TSeriesData;
class TTurningPointHiLite;
class TVKTSecurity;

// OK, Cancel and Help in a row, OK closing only through Accept.
QHBoxLayout* SquareDialogButtons(QDialog* Dialog, int Context, const std::function<void()>& Accept);

// One row of the turning-point settings: tick, compression, periods, colours.
struct TTurningPointRowSetting {
  bool Shown = false;
  TDataCompression Compression = dcDaily;
  int Periods = 1;
  TColor High = clWhite, Low = clWhite;
};
// Compression list position: weekly to yearly at 1 to 4, daily otherwise; a
// compression outside daily to yearly shows no selection (-1).
TDataCompression CompressionOfListIndex(int Index);
int ListIndexOfCompression(TDataCompression Compression);

// The level toggle buttons (objects "btnPrimary" ... with the given texts,
// hints the level names) and the "Settings" button of a square's toolbar.
std::array<QToolButton*, 3> AddLevelButtons(QToolBar* Bar, const char* const Texts[3],
                                            const std::function<void()>& Toggled,
                                            const std::function<void()>& Settings);
// The settings rows from the buttons, the highlighter's levels and the
// colours, and back (the buttons take the ticks without signalling).
std::array<TTurningPointRowSetting, 3> LevelSettings(const std::array<QToolButton*, 3>& Buttons,
                                                     const TTurningPointHiLite& HiLite,
                                                     const std::array<TSquareLevelColours, 3>& Colours);
void ApplyLevelSettings(const std::array<TTurningPointRowSetting, 3>& Rows, const std::array<QToolButton*, 3>& Buttons,
                        TTurningPointHiLite& HiLite, std::array<TSquareLevelColours, 3>& Colours);

// The " Turning Point Settings " rows shared by the square dialogs.
class TTurningPointRows : public QWidget {
public:
  explicit TTurningPointRows(QWidget* Parent);
  void SetRows(const std::array<TTurningPointRowSetting, 3>& Rows);
  std::array<TTurningPointRowSetting, 3> Rows() const;

private:
  void Enable(int Row);
  struct TRow {
    QCheckBox* Check;
    QComboBox* Compression;
    QSpinBox* Periods;
    QPushButton* High;
    QPushButton* Low;
  };
  std::array<TRow, 3> Rows_;
};

class TfrmSquareOf144CalculatorNew : public QDialog {
public:
  explicit TfrmSquareOf144CalculatorNew(QWidget* Owner = nullptr);
  static constexpr int kHelpContext = 10005;
  TFrameSymbolLookup* Frame() const { return FrameSymbolLookup1_; }
  std::string Symbol;  // after OK
  TSymbolRec SymbolRec;
  int From() const;
  int To() const;

private:
  void OK();
  void Search();
  TFrameSymbolLookup* FrameSymbolLookup1_;
  QSpinBox* seFrom_;
  QSpinBox* seTo_;
};

class TfrmSquareOf144CalculatorSettings : public QDialog {
public:
  explicit TfrmSquareOf144CalculatorSettings(QWidget* Owner = nullptr);
  static constexpr int kHelpContext = 10007;
  QSpinBox* seFrom;
  QSpinBox* seTo;
  TTurningPointRows* Rows;
};

class TfrmSquareOf144Calculator : public TSubjectForm, public IOpenedWindow {
public:
  explicit TfrmSquareOf144Calculator(QWidget* Owner = nullptr);
  ~TfrmSquareOf144Calculator() override;
  static constexpr int kHelpContext = 10005;

  void Open(TVKTSecurity* Security, int From, int To);
  void SetRange(int From, int To);
  void RebuildMarks();
  // Settings after an OK of the settings dialog (what the dialog shows).
  void ApplySettings(int From, int To, const std::array<TTurningPointRowSetting, 3>& Rows);
  std::array<TTurningPointRowSetting, 3> CurrentSettings() const;
  void ShowSettings();

  std::string GetTabCaption() override;
  std::string GetWindowTitle() override;
  std::string GetGroupName() override { return "Research"; }
  void SetSecurity(TVKTSecurity* Security) override;

  // What the grid shows, for reading and painting.
  TSquareOf144Layout Layout() const { return Layout_; }
  const TSquareOf144Marks& Marks() const { return Marks_; }
  TSquareCellFormat& CellFormat(int Column, int Row) { return Formats_[Column][Row + 1]; }
  long long CellValue(int Column, int Row) const { return SquareOf144CellValue(Layout_.First, Column, Row); }
  TSquareCellFill CellFill(int Column, int Row) const;
  TTurningPointHiLite& HiLite() { return *HiLite_; }
  QTableWidget* Grid() const { return cxtlSquare_; }
  QMenu* Popup() const { return Popup_; }
  // The right click on a cell: remembers it and sets up the menu (shown at Pointer when Show).
  void CellPopup(int Column, int Row, const QPoint& Pointer, bool Show = true);
  std::array<TSquareLevelColours, 3> Colours;

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  void Rebuild(bool Fresh);
  void Repaint();
  std::string Symbol_;  // the security itself may go with its database
  std::unique_ptr<TSeriesData> Series_;
  std::unique_ptr<TTurningPointHiLite> HiLite_;
  TSquareOf144Layout Layout_;
  int From_ = 0, To_ = 0;
  TSquareOf144Marks Marks_;
  std::vector<TSquareColumnFormats> Formats_;
  QTableWidget* cxtlSquare_;
  QLabel* pnlHeader_;
  std::array<QToolButton*, 3> LevelButtons_{};
  QMenu* Popup_;
  std::vector<QAction*> BackgroundItems_, TextItems_;
  QAction* Bold_;
  QAction* Italic_;
  QAction* Underline_;
  int PopupColumn_ = -1, PopupEntry_ = -1;
};

// The daily security of a symbol in the default database; a missing
// database or security is reported and gives nullptr.
TVKTSecurity* FindSecurityOrReport(const TSymbolRec& Record, const std::string& Symbol);

// The command's opening dialog; after OK it opens the window.
std::unique_ptr<QDialog> MakeSquareOf144CalculatorDialog(QWidget* Owner);
// Puts the opening dialog in the frame's dialog table and the window class
// among the frame's windows.
void RegisterSquareOf144Calculator();

}  // namespace mivo
