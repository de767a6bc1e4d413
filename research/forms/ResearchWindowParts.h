#pragma once
// What the research windows with a "Chart Default" bar share: the bar with
// "Refresh" (btnDataOnDemand) and the "Action" drop-down button (btnAction),
// hidden because the main frame shows it while the window is active, and
// the pane captions.
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mivo {

struct TChartDefaultBar {
  QToolBar* Bar;
  QAction* Refresh;
  QToolButton* Action;
};
TChartDefaultBar MakeChartDefaultBar(QWidget* Owner, QMenu* ActionMenu);
// A layout without margins or spacing filling the window.
QVBoxLayout* FillingLayout(QWidget* Owner);
QLabel* PaneCaption(const char* Name, const char* Text, QWidget* Parent);

}  // namespace mivo
