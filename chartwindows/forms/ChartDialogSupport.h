#pragma once
// Pieces the chart property dialogs share: a colour picker button, the
// font-name/style/size/colour block with its example, and small helpers.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <functional>
#include <string>

#include "chart/ChartTypes.h"
#include "base/Colors.h"

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace mivo {

QColor ToQColor(TColor Color);
TColor FromQColor(const QColor& Color);
QString Q(const std::string& Text);
std::string S(const QString& Text);
// The screen's pixels per inch / 96.
double ScreenScale();
int ScaledRound(double Value);
// Why a price scale cannot follow the series chosen in Series (item 0 is
// "[None]"), or an empty text.
std::string LinkChoiceRefusal(const QComboBox* Series);

// A button showing a colour; clicking opens the colour chooser.
class TColorPicker : public QPushButton {
  Q_OBJECT
public:
  explicit TColorPicker(QWidget* Parent = nullptr);
  TColor Color() const { return Color_; }
  void SetColor(TColor Color);
signals:
  void Changed();

private:
  void Choose();
  TColor Color_ = clBlack;
};

// Style items "Regular", "Italic", "Bold", "Bold Italic" map to styles 0..3.
int StyleIndexOf(TChartFontStyles Style);  // -1 for any other set
TChartFontStyles StyleOfIndex(int Index);
// "", "Italic", "Bold" or "Bold;Italic".
std::string FontStyleText(TChartFontStyles Style);
extern const char* const FontSizeItems[17];

// The font controls of one tab and the example they build. The example
// record holds the font as chosen; its colour comes from the picker (or
// from the font handed in when there is no picker), never from the grey
// look of disabled controls, which is only how the example is painted.
class TFontControls : public QObject {
public:
  TFontControls(QComboBox* Name, QComboBox* Style, QComboBox* Size, TColorPicker* Picker, QLabel* Example,
                QObject* Parent);
  // Shows a font: face, exact style, listed size, colour; then rebuilds.
  void ShowFont(const TChartFontPropertiesRecord& Font);
  // Rebuilds the example from the controls.
  void Rebuild();
  const TChartFontPropertiesRecord& Example() const { return Example_; }
  // Enables the controls; a disabled example is painted grey.
  void SetControlsEnabled(bool Enabled);
  // Paints the example in this colour (the example's own font is not changed).
  void SetLook(TColor Color);
  QComboBox* NameBox;
  QComboBox* StyleBox;
  QComboBox* SizeBox;
  TColorPicker* Picker;
  QLabel* ExampleLabel;
  std::vector<QWidget*> Extra;  // labels enabled with the controls

private:
  void Paint();
  TChartFontPropertiesRecord Example_;
  TColor Look_ = clBlack;
};

// Builds a font block in a grid; answers the controls.
struct TFontBlockNames {
  const char* Name;
  const char* Style;
  const char* Size;
  const char* Color;  // nullptr: no picker
  const char* Example;
  const char* StyleItems[4];
  QString ExampleText;
};
TFontControls* MakeFontBlock(QWidget* Parent, const TFontBlockNames& Names, QObject* Owner);

// The dialog is at least as wide as all its page tabs, so the tab row needs
// no scroll arrows.
void ShowWholeTabRow(QTabWidget* Pages);

// Gives every grid label with an accelerator the control beside it as buddy,
// so the mark underlines its letter instead of showing.
void BindLabelBuddies(QWidget* Root);

// Draws the items of a plot style or weighting list as sample lines: navy
// behind a selected item with a white pen, else white with a black pen.
enum TPenItemKind { pikStyle, pikWeighting };
void SetPenItemDrawing(QComboBox* Box, TPenItemKind Kind);

// A push button that Enter does not press unless it is made the default.
QPushButton* DialogButton(QWidget* Owner, const QString& Name, const char* Caption);

// OK, Cancel and Help made in that order and laid in a row, with a stretch
// before them when Stretch is set.
struct TOkCancelHelp {
  QHBoxLayout* Row;
  QPushButton* Ok;
  QPushButton* Cancel;
  QPushButton* Help;
};
TOkCancelHelp OkCancelHelpRow(QWidget* Owner, bool Stretch);

// A labelled widget row helper.
QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Caption);

// The scale choice of the indicator dialogs in rows 0-6 of Grid: automatic or
// linked scale, the linked series, then the four automatic boxes (top,
// bottom, minimum unit, maximum unit) ticked, each with its edit.
struct TScaleChoiceRows {
  QRadioButton* Automatic;
  QRadioButton* Link;
  QComboBox* Linked;
  QCheckBox* Auto[4];
  QLineEdit* Edit[4];
};
TScaleChoiceRows AddScaleChoiceRows(QWidget* Page, QGridLayout* Grid, const QString& SeriesCaption);

}  // namespace mivo
