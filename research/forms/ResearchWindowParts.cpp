#include "research/forms/ResearchWindowParts.h"

#include "shell/kit/forms/GlobalForms.h"

namespace mivo {

TChartDefaultBar MakeChartDefaultBar(QWidget* Owner, QMenu* ActionMenu) {
  TChartDefaultBar b;
  b.Bar = new QToolBar("Chart Default", Owner);
  b.Bar->setObjectName("dxBarChartDefault");
  b.Bar->hide();  // the main frame shows it while the window is active
  b.Refresh = b.Bar->addAction("Refresh");
  b.Refresh->setObjectName("btnDataOnDemand");
  TGlobalForms::SetupToolbarButton(b.Refresh);
  b.Action = new QToolButton(b.Bar);
  b.Action->setObjectName("btnAction");
  b.Action->setText("Action");
  b.Action->setPopupMode(QToolButton::InstantPopup);
  b.Action->setMenu(ActionMenu);
  b.Bar->addWidget(b.Action);
  return b;
}

QVBoxLayout* FillingLayout(QWidget* Owner) {
  auto* v = new QVBoxLayout(Owner);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  return v;
}

QLabel* PaneCaption(const char* Name, const char* Text, QWidget* Parent) {
  auto* l = new QLabel(Text, Parent);
  l->setObjectName(Name);
  l->setStyleSheet("background-color: #3b5f8a; color: white; font-weight: bold; padding: 2px 4px;");
  return l;
}

}  // namespace mivo
