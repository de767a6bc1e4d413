#include "startpage/forms/StartPageForm.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QToolBar>

#include <algorithm>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "core/RemoteData.h"
#include "database/MainDataModule.h"
#include "settings/FormSettings.h"
#include "shell/kit/forms/GlobalForms.h"
#include "startpage/forms/StartPageStrategiesPanel.h"

namespace mivo {

namespace {

constexpr const char* kRestProperty = "mivoRestWindow";

// The 4-pixel handle between the part of a split window that keeps its
// number and the new window; dragging it resizes the kept part.
class TLayoutSplitter : public QWidget {
public:
  TLayoutSplitter(QWidget* Parent, QWidget* Kept, bool Vertical) : QWidget(Parent), kept_(Kept), vertical_(Vertical) {
    if (vertical_) {
      setFixedHeight(kStartPageSplitterSize);
      setCursor(Qt::SizeVerCursor);
    } else {
      setFixedWidth(kStartPageSplitterSize);
      setCursor(Qt::SizeHorCursor);
    }
  }

protected:
  void mousePressEvent(QMouseEvent* e) override {
    start_ = vertical_ ? e->globalPosition().y() : e->globalPosition().x();
    size_ = vertical_ ? kept_->height() : kept_->width();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!(e->buttons() & Qt::LeftButton)) return;
    const int at = static_cast<int>(vertical_ ? e->globalPosition().y() : e->globalPosition().x());
    const int room = (vertical_ ? parentWidget()->height() : parentWidget()->width()) - kStartPageSplitterSize;
    const int lo = vertical_ ? kept_->minimumHeight() : kept_->minimumWidth();
    int size = std::clamp(size_ + at - static_cast<int>(start_), 0, std::max(0, room));
    size = std::max(size, lo);
    if (vertical_)
      kept_->setFixedHeight(size);
    else
      kept_->setFixedWidth(size);
  }

private:
  QWidget* kept_;
  bool vertical_;
  double start_ = 0;
  int size_ = 0;
};

// Constraints of a panel that say something: zero minimums and open
// maximums leave the host's own sizes alone.
void CopyConstraints(const QWidget* From, QWidget* To) {
  if (From->minimumWidth() > 0) To->setMinimumWidth(From->minimumWidth());
  if (From->maximumWidth() < QWIDGETSIZE_MAX) To->setMaximumWidth(From->maximumWidth());
  if (From->minimumHeight() > 0) To->setMinimumHeight(From->minimumHeight());
  if (From->maximumHeight() < QWIDGETSIZE_MAX) To->setMaximumHeight(From->maximumHeight());
}

}  // namespace

std::map<std::string, TStartPagePanelMaker>& StartPagePanelClasses() {
  static std::map<std::string, TStartPagePanelMaker> classes;
  return classes;
}

TfrmStartPage::TfrmStartPage(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName(kStartPageFormName);
  setProperty("HelpContext", 2000);
  setWindowTitle(kStartPageCaption);
  FormType = tabStartPage;
  AccessPages = AccessTypeBit(static_cast<TAccessType>(0)) | AccessTypeBit(static_cast<TAccessType>(1));
  // The window's own size when it is made: what the default layout and
  // per-cent steps are measured on.
  resize(1030, 700);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  mvskStartMain = new QWidget(this);
  mvskStartMain->setObjectName("mvskStartMain");
  outer->addWidget(mvskStartMain);
  auto* inner = new QVBoxLayout(mvskStartMain);
  inner->setContentsMargins(15, 15, 15, 15);
  pnlFrameLayout1 = new QWidget(mvskStartMain);
  pnlFrameLayout1->setObjectName("pnlFrameLayout1");
  pnlFrameLayout1->setAutoFillBackground(true);
  QPalette p = pnlFrameLayout1->palette();
  p.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  pnlFrameLayout1->setPalette(p);
  pnlFrameLayout1->installEventFilter(this);
  inner->addWidget(pnlFrameLayout1);
  pnlFrameLayout1->resize(1000, 670);

  dxBarStart = new QToolBar("Chart Default", this);
  dxBarStart->setObjectName("dxBarStart");
  dxBarStart->hide();
  btnDataOnDemand = dxBarStart->addAction("Refresh");
  btnDataOnDemand->setObjectName("btnDataOnDemand");
  btnDataOnDemand->setToolTip("Refresh");
  connect(btnDataOnDemand, &QAction::triggered, this, [this] { RefreshPanels(); });

  WindowCounter = 1;
  if (!LoadLayout()) BuildDefaultLayout();
  btnDataOnDemand->setVisible(true);
  btnDataOnDemand->setEnabled(true);

  // What the creation handler does: the splits, then the contents.
  ApplyLayout();
  for (int i = 0; i < Layout.Steps->Count(); ++i) {
    TFrameStep* s = Layout.Steps->GetItem(i);
    if (s->Panel) CreatePanel(s->ContentsName, s->Panel);
  }
  if (Layout.Panel) CreatePanel(Layout.ContentsName, Layout.Panel);
  LoadPanelSettings();
}

TfrmStartPage::~TfrmStartPage() {
  try {
    SavePanelSettings();
  } catch (...) {
    // A window going away keeps going; the store reported its own trouble.
  }
}

void TfrmStartPage::Update(std::int32_t Kind, const std::string& Data) { TSubjectForm::Update(Kind, Data); }

std::string TfrmStartPage::ProgramFolder() const {
  if (IMainFrame* frame = MainForm()) return frame->ProgramFolder();
  return MainProgramFolder().string() + "/";
}

std::string TfrmStartPage::LayoutFileName() const {
  std::string folder = ProgramFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + kStartPageFile;
}

void TfrmStartPage::BuildDefaultLayout() {
  const int w = pnlFrameLayout1->width() / 2, h = pnlFrameLayout1->height() / 2;
  struct TDefault {
    const char* Contents;
    int Window, Type, Size;
  };
  const TDefault steps[] = {{"StartPageStrategiesForm", 1, 0, 203},
                            {"StartPageQuoteList", 2, 0, w / 2},
                            {"StartPagePortfolio", 2, 1, h / 2},
                            {"StartPageChartPages", 3, 1, h / 2}};
  Layout.Steps->Clear();
  for (const TDefault& d : steps) {
    auto s = std::make_unique<TFrameStep>();
    s->ContentsName = d.Contents;
    s->SplitWindow = d.Window;
    s->SplitType = static_cast<std::uint8_t>(d.Type);
    s->NewWindowSize = d.Size;
    s->NewWindowSizeType = 0;
    Layout.Steps->Add(std::move(s));
  }
  Layout.ContentsName = "StartPageQuotePages";
}

bool TfrmStartPage::LoadLayout() {
  TObjectFiler filer;
  try {
    filer.LoadFromFile(LayoutFileName());
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
    return false;
  }
  TObjectFilerObject* o = filer.Objects().FindByName("FrameLayout");
  if (!o) return false;
  Layout.Steps->Clear();
  Layout.LoadFromFiler(*o);
  return true;
}

void TfrmStartPage::SaveLayout() {
  for (int i = 0; i < Layout.Steps->Count(); ++i) {
    TFrameStep* s = Layout.Steps->GetItem(i);
    if (!s->Panel) continue;  // a step that could not be applied keeps what it said
    s->NewWindowSizeType = 0;
    s->NewWindowSize = s->SplitType == 0 ? s->Panel->width() : s->Panel->height();
  }
  TObjectFiler filer;
  filer.SetFileType(kStartPageFileType);
  filer.SetVersion(0);
  auto layout = std::make_unique<TObjectFilerObject>("FrameLayout");
  Layout.SaveToFiler(*layout);
  filer.Objects().Add(std::move(layout));
  filer.SaveToFile(LayoutFileName());
}

void TfrmStartPage::ApplyLayout() {
  // Window 1 is free until a step splits it: a layout without steps shows
  // its content there.
  Layout.Panel = pnlFrameLayout1;
  for (int i = 0; i < Layout.Steps->Count(); ++i) {
    ++WindowCounter;
    SplitPanel(*Layout.Steps->GetItem(i));
  }
}

QWidget* TfrmStartPage::AddLayoutPanel(QWidget* Parent) {
  auto* panel = new QWidget(Parent);
  panel->setObjectName(QString("pnlFrameLayout%1").arg(WindowCounter));
  panel->setProperty("tag", WindowCounter);
  return panel;
}

QWidget* TfrmStartPage::SplitPanel(TFrameStep& Step) {
  Step.Panel = nullptr;
  const QString name = QString("pnlFrameLayout%1").arg(Step.SplitWindow);
  QWidget* p = mvskStartMain->findChild<QWidget*>(name);
  // A damaged file may name a window that was never made: that step is skipped.
  if (!p) return nullptr;
  if (p == Layout.Panel) Layout.Panel = nullptr;
  if (p == pnlFrameLayout1) p->removeEventFilter(this);
  auto* q = new QWidget(p);
  q->setObjectName(name);
  q->setProperty("tag", p->property("tag"));
  p->setObjectName(QString());
  q->resize(p->size());
  for (QWidget* child : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child != q) child->setParent(q);
  const bool split = Step.SplitType == 0 || Step.SplitType == 1;
  const bool vertical = Step.SplitType == 1;
  auto* box = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, p);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  box->addWidget(q, split ? 0 : 1);
  if (split) {
    auto* splitter = new TLayoutSplitter(p, q, vertical);
    QWidget* added = AddLayoutPanel(p);
    box->addWidget(splitter);
    box->addWidget(added, 1);
    const int whole = vertical ? p->height() : p->width();
    int size = Step.NewWindowSizeType == 1 ? KeptSplitSize(whole - kStartPageSplitterSize, Step.NewWindowSize)
                                           : Step.NewWindowSize;
    size = std::max(size, 0);
    if (vertical) {
      q->setFixedHeight(size);
      q->resize(p->width(), size);
      added->resize(p->width(), std::max(0, whole - size - kStartPageSplitterSize));
    } else {
      q->setFixedWidth(size);
      q->resize(size, p->height());
      added->resize(std::max(0, whole - size - kStartPageSplitterSize), p->height());
    }
    p->setProperty(kRestProperty, QVariant::fromValue<QObject*>(added));
    if (!Layout.Panel) Layout.Panel = added;
  }
  Step.Panel = q;
  return q;
}

void TfrmStartPage::CreatePanel(const std::string& ContentName, QWidget* Host) {
  auto it = StartPagePanelClasses().find(ContentName);
  if (ContentName.empty() || it == StartPagePanelClasses().end()) return;
  TStartPageFormBase* panel = it->second(this);
  if (!panel) return;
  Panels.Add(panel);
  // A window split after it was named gives its content the room the last
  // split left to its new window.
  while (auto* rest = qobject_cast<QWidget*>(Host->property(kRestProperty).value<QObject*>())) Host = rest;
  panel->setParent(Host);
  if (!Host->layout()) {
    auto* box = new QVBoxLayout(Host);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
  }
  Host->layout()->addWidget(panel);
  CopyConstraints(panel, Host);
  panel->show();
}

void TfrmStartPage::RefreshPanels() {
  for (int i = 0; i < Panels.Count(); ++i) Panels.GetItem(i)->Refresh();
}

void TfrmStartPage::LoadPanelSettings() {
  std::unique_ptr<TObjectFilerObject> entry = TFormSettings::GetSettings(kStartPageFormName, ProgramFolder());
  for (int i = 0; i < Panels.Count(); ++i) Panels.GetItem(i)->LoadSettings(*entry);
}

void TfrmStartPage::SavePanelSettings() {
  std::unique_ptr<TObjectFilerObject> entry = TFormSettings::GetSettings(kStartPageFormName, ProgramFolder());
  for (int i = 0; i < Panels.Count(); ++i) Panels.GetItem(i)->SaveSettings(*entry);
  TFormSettings::SaveSettings(kStartPageFormName, *entry, ProgramFolder());
}

void TfrmStartPage::GetTradeItems(TTradeItemArray& Items) {
  for (int i = 0; i < Panels.Count(); ++i) {
    TStartPageFormBase* panel = Panels.GetItem(i);
    if (!SameText(panel->ClassName(), "TfrmStartPageStrategiesForm")) continue;
    TTradeItem item;
    item.Symbol = static_cast<TfrmStartPageStrategiesForm*>(panel)->CurrentSymbol();
    item.Quantity = 1;
    Items = {item};
    return;
  }
}

void TfrmStartPage::showEvent(QShowEvent* Event) {
  TSubjectForm::showEvent(Event);
  if (firstShowPosted_) return;
  firstShowPosted_ = true;
  QMetaObject::invokeMethod(this, [this] { FirstShow(); }, Qt::QueuedConnection);
}

void TfrmStartPage::FirstShow() {
  struct TClear {
    bool& flag;
    ~TClear() { flag = false; }
  } clear{StateFlag};
  StateFlag = true;
  RefreshPanels();
}

bool TfrmStartPage::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == pnlFrameLayout1 && Event->type() == QEvent::MouseButtonDblClick) {
    close();
    return true;
  }
  return TSubjectForm::eventFilter(Watched, Event);
}

void TfrmStartPage::FormClose() {
  try {
    SaveLayout();
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  }
  RemoteData()->Detach(this);
  TSubjectForm::FormClose();
}

void RegisterStartPageWindow() {
  RegisterStartPagePanels();
  TGlobalForms::UnregisterWindowClass(kStartPageCaption);
  TGlobalForms::RegisterWindowClass(kStartPageCaption, FormClassOf<TfrmStartPage>("TfrmStartPage"));
}

}  // namespace mivo
