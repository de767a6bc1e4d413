#include "chartwindows/forms/FramePanels.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace mivo {

namespace {
const char* kEmptyCaption = "Click to Fill this Panel";
}

TFramePanels::TFramePanels(QWidget* Parent) : QWidget(Parent) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(NewPanel(this, 1, QString()));
}

QFrame* TFramePanels::NewPanel(QWidget* Parent, int Number, const QString& Caption) {
  auto* p = new QFrame(Parent);
  p->setObjectName(QString("pnlFrameLayout%1").arg(Number));
  p->setProperty("Tag", Number);
  p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  p->setLineWidth(2);
  p->setAutoFillBackground(true);
  QPalette pal = p->palette();
  pal.setColor(QPalette::Window, QColor(240, 240, 240));
  p->setPalette(pal);
  auto* l = new QVBoxLayout(p);
  l->setContentsMargins(2, 2, 2, 2);
  auto* caption = new QLabel(Caption, p);
  caption->setObjectName("lblCaption");
  caption->setAlignment(Qt::AlignCenter);
  l->addWidget(caption);
  return p;
}

QFrame* TFramePanels::Panel(int Number) const {
  return findChild<QFrame*>(QString("pnlFrameLayout%1").arg(Number));
}

void TFramePanels::ApplyLayout(std::unique_ptr<TFrameLayout> Layout) {
  Layout_ = std::move(Layout);
  if (!Layout_) return;
  for (int i = 0; i < Layout_->Steps->Count(); ++i) {
    ++PanelCounter_;
    ApplyFrameStep(*Layout_->Steps->GetItem(i));
  }
}

QFrame* TFramePanels::ApplyFrameStep(const TFrameStep& Step) {
  QFrame* kept = Panel(Step.SplitWindow);
  if (!kept) return nullptr;  // damaged page files: the window stays as it is
  QWidget* holder = kept->parentWidget();
  const QSize size = kept->size();
  // Made without parent: a splitter adopts new children at its end.
  auto* splitter = new QSplitter(Step.SplitType == 0 ? Qt::Horizontal : Qt::Vertical);
  splitter->setHandleWidth(1);
  splitter->setChildrenCollapsible(false);
  // The kept panel moves into the splitter with its content, so a chart
  // already shown stays in the window that keeps the number.
  if (auto* hs = qobject_cast<QSplitter*>(holder)) {
    hs->replaceWidget(hs->indexOf(kept), splitter);
  } else if (holder->layout()) {
    holder->layout()->replaceWidget(kept, splitter);
  }
  splitter->addWidget(kept);
  splitter->addWidget(NewPanel(splitter, PanelCounter_, kEmptyCaption));
  const int total = Step.SplitType == 0 ? size.width() : size.height();
  const int keep = KeptSplitSize(total, Step.NewWindowSize);
  splitter->setSizes({keep, total - keep});
  return kept;
}

}  // namespace mivo
