#pragma once
// Builds a layout's windows as real panels: each step splits a numbered
// panel into the part that keeps its number and content and a new empty one.
#include <QFrame>
#include <QLabel>

#include <memory>

#include "chartwindows/forms/FrameLayouts.h"

namespace mivo {

class TFramePanels : public QWidget {
public:
  explicit TFramePanels(QWidget* Parent = nullptr);
  // Takes the layout as the current one and applies its steps in order.
  void ApplyLayout(std::unique_ptr<TFrameLayout> Layout);
  // The panel that keeps the split window's number; nullptr when the step
  // names no panel (the step is then skipped).
  QFrame* ApplyFrameStep(const TFrameStep& Step);
  QFrame* Panel(int Number) const;  // "pnlFrameLayout" + number
  int PanelCounter() const { return PanelCounter_; }
  const TFrameLayout* Layout() const { return Layout_.get(); }

private:
  QFrame* NewPanel(QWidget* Parent, int Number, const QString& Caption);
  int PanelCounter_ = 1;
  std::unique_ptr<TFrameLayout> Layout_;
};

}  // namespace mivo
