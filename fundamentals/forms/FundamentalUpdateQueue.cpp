#include "fundamentals/forms/FundamentalUpdateQueue.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "core/forms/SubjectForms.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/SQLiteDataProvider.h"

namespace mivo {

namespace {
std::unique_ptr<TSQLiteThreadProcessor> gProcessor;

QString ApplicationTitle() {
  const QString title = QGuiApplication::applicationDisplayName();
  return title.isEmpty() ? QStringLiteral("Mivo Desk") : title;
}
}  // namespace

// ---------------------------------------------------------------- pop-up

TSQLiteUpdatePopup::TSQLiteUpdatePopup()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName("SQLiteUpdate");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(170, 65);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  p.setColor(QPalette::WindowText, Qt::black);
  setPalette(p);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(2);
  auto* title = new QLabel(this);
  title->setObjectName("lblTitle");
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setAlignment(Qt::AlignCenter);
  auto* text = new QLabel(this);
  text->setObjectName("lblText");
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  layout->addWidget(title);
  layout->addWidget(text, 1);
}

void TSQLiteUpdatePopup::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QColor(0x4E, 0x68, 0xAF));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TSQLiteUpdatePopup::SetTexts(const QString& Title, const QString& Text) {
  findChild<QLabel*>("lblTitle")->setText(Title);
  findChild<QLabel*>("lblText")->setText(Text);
}
QString TSQLiteUpdatePopup::TitleText() const { return findChild<QLabel*>("lblTitle")->text(); }
QString TSQLiteUpdatePopup::Text() const { return findChild<QLabel*>("lblText")->text(); }

// ---------------------------------------------------------------- queue

TSQLiteThreadProcessor* TSQLiteThreadProcessor::Instance() { return gProcessor.get(); }
TSQLiteThreadProcessor& TSQLiteThreadProcessor::Create() {
  if (!gProcessor) gProcessor = std::make_unique<TSQLiteThreadProcessor>();
  return *gProcessor;
}
void TSQLiteThreadProcessor::Free() { gProcessor.reset(); }

TSQLiteThreadProcessor::TSQLiteThreadProcessor() {
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, &TSQLiteThreadProcessor::ProcessNext);
  timer_.start();
}

TSQLiteThreadProcessor::~TSQLiteThreadProcessor() {
  timer_.stop();
  ClosePopup();
  Clear();
  observers_.clear();
}

void TSQLiteThreadProcessor::EnqueueScript(const TSymbolRec& Symbol, const std::string& Script,
                                           std::int32_t CallType, std::int32_t DayDate) {
  auto e = std::make_unique<TSQLiteThreadElement>();
  e->Symbol = Symbol;
  e->Script = Script;
  e->CallType = CallType;
  e->DayDate = DayDate;
  e->Kind = 0;
  elements_.push_back(std::move(e));
}

void TSQLiteThreadProcessor::EnqueueStreetEvents(const TSymbolRec& Symbol, const TStreetEventDataRec& Events) {
  auto e = std::make_unique<TSQLiteThreadElement>();
  e->Symbol = Symbol;
  e->Kind = 1;
  e->StreetEvents = Events;
  elements_.push_back(std::move(e));
}

void TSQLiteThreadProcessor::AddObserver(TSubjectForm* Window) {
  if (!Window) return;
  for (const auto& o : observers_)
    if (o == Window) return;
  observers_.emplace_back(Window);
}

void TSQLiteThreadProcessor::RemoveObserver(TSubjectForm* Window) {
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                  [&](const QPointer<TSubjectForm>& o) { return o.isNull() || o == Window; }),
                   observers_.end());
}

void TSQLiteThreadProcessor::SetPaused(bool Value) {
  if (Value)
    timer_.stop();
  else
    timer_.start();
  paused_ = Value;
}

void TSQLiteThreadProcessor::Clear() {
  while (!elements_.empty()) elements_.pop_back();
}

void TSQLiteThreadProcessor::ShowPopup(const TSymbolRec& Symbol) {
  if (!popup_) popup_ = new TSQLiteUpdatePopup();
  const QString title = ApplicationTitle();
  popup_->SetTexts(title, QString::asprintf("%s is updating data for %s", title.toUtf8().constData(),
                                            Symbol.Symbol.c_str()));
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->availableGeometry();
    popup_->move(r.right() - popup_->width() - 8, r.bottom() - popup_->height() - 8);
  }
  popup_->show();
  QApplication::processEvents();
}

void TSQLiteThreadProcessor::ClosePopup() {
  if (popup_) {
    popup_->close();
    delete popup_.data();
  }
}

void TSQLiteThreadProcessor::ProcessNext() {
  if (paused_) return;
  // Another write (a downloaded file) holds the database: try at the next tick.
  if (TFundamentalDataProvider::Connection()) return;
  timer_.stop();
  if (elements_.empty()) {
    timer_.start();
    return;
  }
  const TSymbolRec symbol = elements_.front()->Symbol;
  ShowPopup(symbol);
  const bool failed = !WriteUpdateElement(*elements_.front());
  ClosePopup();
  if (!elements_.empty()) elements_.pop_front();
  if (!failed) {
    NotifyObservers(symbol);
    QApplication::processEvents();
  }
  // A failed element is dropped and the queue goes on (it used to stall until
  // the next distribution run). Pausing meanwhile keeps the timer off.
  if (!paused_) timer_.start();
}

void TSQLiteThreadProcessor::NotifyObservers(const TSymbolRec& Symbol) {
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                  [](const QPointer<TSubjectForm>& o) { return o.isNull(); }),
                   observers_.end());
  const auto windows = observers_;
  for (const auto& w : windows) {
    if (!w) continue;
    try {
      w->ChangeSymbol(Symbol);
    } catch (const std::exception& ex) {
      TFundamentalDataProvider::Log(std::string("Fundamentals: a window failed to reload: ") + ex.what());
    }
  }
}

}  // namespace mivo
