#pragma once
// Rules shared by the series dialogs: the fixed-scale checks, the run-time
// parameter rows, the overlay scale choice and the access-bar image index.
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

#include "core/ObserverSubjectInterfaces.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace mivo {

class TPriceScale;
class TSeries;
class TSeriesParameter;
class TSeriesParameterList;

// (top - bottom) / 1000 written "0.######".
std::string ScaleUnitText(double Value);

// The scale edits as shown; the texts are only tested when the box is not ticked.
struct TScaleEdits {
  bool AutoTop = true, AutoBottom = true, AutoMinimumUnit = true, AutoMaximumUnit = true;
  std::string Top, Bottom, MinimumUnit, MaximumUnit;
};
// The first refusal of the scale settings, or an empty text when they pass.
std::string CheckScaleEdits(const TScaleEdits& Edits);

// The price-scale controls both series dialogs have: the link box with its
// series list, and the four automatic boxes (top, bottom, minimum unit,
// maximum unit) with their edits.
struct TScaleControls {
  QAbstractButton* Link;
  QComboBox* Series;
  QCheckBox* const* Auto;
  QLineEdit* const* Edit;
};
extern const char* const ScaleEditFormats[4];
// Shows Scale's boxes and values and keeps the values in Held.
void ShowScaleValues(const TPriceScale& Scale, const TScaleControls& Controls, double* const (&Held)[4]);
// Adds the series of S's pane that S's scale may follow (not S, not one that
// follows S) and ticks the link when S already follows one of them.
void ListLinkCandidates(TSeries& S, const TScaleControls& Controls, std::vector<TSeries*>& Candidates);
// The first refusal of the scale edits or the link choice, or an empty text.
std::string CheckScaleControls(const TScaleControls& Controls);
// The series chosen to follow, or nullptr after reading the boxes and typed values.
TSeries* ReadScaleControls(const TScaleControls& Controls, const std::vector<TSeries*>& Candidates,
                           bool* const (&Autos)[4], double* const (&Values)[4]);
void ApplyScaleValues(TPriceScale& Scale, const bool (&Autos)[4], const double (&Values)[4]);
// Shows a parameter's value in row Index of the rows inside Parent.
void ShowParameterRow(QWidget* Parent, int Index, const TSeriesParameter& Parameter);

extern const char* const DefaultDataFields[8];
QStringList DefaultDataFieldList();

// One row per parameter inside Parent: "Param" + i and "ParamLabel" + i.
struct TParameterRowGeometry {
  int RowHeight;   // row i lies at RowHeight * (i + 1)
  int CheckLeft, CheckWidth;
  int LabelLeft, EditLeft, EditWidth;
  bool RightJustifiedCheck;
  bool FirstFieldWhenMissing;  // a data field not among the names selects the first
};
extern const TParameterRowGeometry ChartParameterRows;
extern const TParameterRowGeometry SeriesPropertyRows;
void CreateParameterRows(QWidget* Parent, const TSeriesParameterList& Parameters, const QStringList& DataFields,
                         const TParameterRowGeometry& Geometry);
void DestroyParameterRows(QWidget* Parent);
// Reads the rows back by index; numbers that do not parse keep the old value.
void ReadParameterRows(QWidget* Parent, TSeriesParameterList& Parameters);
// Refuses values the chart cannot draw with: a box size of 0 or less, a
// reversal below 1. Empty when the rows are usable.
std::string CheckParameterRows(QWidget* Parent, const TSeriesParameterList& Parameters);

// The overlay scale question's choice (0 left, 1 right, 2 none, 3 replace
// left, 4 replace right) as a price-scale location (0 none, 1 left, 2 right).
std::uint8_t ScaleLocationOfChoice(int Choice);

int AccessBarImageIndex(TAccessDataType Type, const std::string& Name);

}  // namespace mivo
