#include "optionquotes/forms/VolatilitySkewForm.h"
#include "core/forms/ActiveChildFocus.h"
#include "optionquotes/forms/VolatilityWindows.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLegendMarker>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <climits>
#include <set>

#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/ObjectFilers.h"
#include "core/RemoteData.h"
#include "database/MainDataModule.h"
#include "optionquotes/VolatilityCalculator.h"
#include "optionquotes/forms/OptionModelForm.h"
#include "options/UnderlyingAssets.h"
#include "options/forms/WarrantFormHelpers.h"
#include "platform/qt/SystemColors.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/DataBar.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/VirtualTreeUtils.h"

namespace mivo {

namespace {
constexpr const char* kFormName = "TfrmVolatilitySkew";
constexpr int kExpiryRole = Qt::UserRole, kBucketRole = Qt::UserRole + 1, kGroupRole = Qt::UserRole + 2;
constexpr TInstrumentKinds kStocksIndicesRoots = (1u << itStock) | (1u << itIndex) | (1u << itRoot);
// The colours the expiries take in turn.
const QColor kPalette[] = {QColor(255, 0, 0),   QColor(0, 128, 0),   QColor(0, 0, 255),   QColor(255, 128, 0),
                           QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 128, 0), QColor(255, 0, 255),
                           QColor(0, 0, 128),   QColor(128, 0, 0),   QColor(0, 160, 255), QColor(96, 96, 96)};

std::int32_t ExpiryOf(const QAbstractSeries* s) { return s->property("expiry").toInt(); }
}  // namespace

std::function<TUnderlyingAssetBase*(const TSymbolRec&)> TfrmVolatilitySkew::FindUnderlying;

namespace {
void Watch(TUnderlyingAssetBase* Asset, bool On, IObserver* Window) {
  if (auto* a = dynamic_cast<TUnderlyingAsset*>(Asset)) a->SetWatching(On, Window);
}
}  // namespace

TfrmVolatilitySkew::TfrmVolatilitySkew(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmVolatilitySkew");
  setWindowTitle("Volatility Skew");
  FormType = tabVolatilitySkew;
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  toolbar_ = new QToolBar("Chart Default", this);
  toolbar_->setObjectName("Chart Default");
  btnDataOnDemand_ = toolbar_->addAction("Refresh", this, [this] {
    const TSymbolRec typed = lookup_->GetSymbolRec();
    if (IsValidSymbolRec(typed) && !SameSymbol(typed, SymbolRec)) SymbolChosen(true, typed);
    RequestOptionData();
  });
  btnDataOnDemand_->setObjectName("btnDataOnDemand");
  btnDataOnDemand_->setCheckable(true);
  btnDataOnDemand_->setEnabled(false);
  lookup_ = new TFrameSymbolLookup(toolbar_);
  lookup_->setObjectName("FrameSymbolLookup");
  lookup_->Setup(kStocksIndicesRoots, false, false);
  lookup_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool found, const TSymbolRec& rec) { SymbolChosen(found, rec); };
  lookup_->OnSymbolEdited = [this](TFrameSymbolLookup*, bool found, const TSymbolRec&) {
    btnDataOnDemand_->setEnabled(found);
  };
  toolbar_->addWidget(lookup_);
  btnModel_ = toolbar_->addAction(" M ", this, [this] {
    std::unique_ptr<QDialog> d = MakeDialog("TfrmOptionModel", this);
    if (auto* m = dynamic_cast<TfrmOptionModel*>(d.get())) {
      m->SetModelSettings(KelvarnSettings()->OptionModel());
      m->SetSaveAsDefault(true);
    }
    if (d) d->exec();
  });
  btnModel_->setObjectName("btnModel");
  btnModel_->setToolTip("Option Model");
  btnModel_->setEnabled(false);
  btnCalls_ = toolbar_->addAction(" C ", this, [this] { UpdateVisibility(); });
  btnCalls_->setObjectName("btnCalls");
  btnCalls_->setToolTip("Show Calls");
  btnCalls_->setCheckable(true);
  btnCalls_->setChecked(true);
  btnPuts_ = toolbar_->addAction(" P ", this, [this] { UpdateVisibility(); });
  btnPuts_->setObjectName("btnPuts");
  btnPuts_->setToolTip("Show Puts");
  btnPuts_->setCheckable(true);
  btnPuts_->setChecked(true);
  TGlobalForms::StyleToolbar(toolbar_);
  v->addWidget(toolbar_);

  auto* split = new QSplitter(this);
  auto* left = new QWidget(split);
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(0, 0, 0, 0);
  vstExpiryMonths_ = new QTreeWidget(left);
  vstExpiryMonths_->setObjectName("vstExpiryMonths");
  vstExpiryMonths_->setHeaderLabels({"Expiry Months"});
  vstExpiryMonths_->setRootIsDecorated(false);
  connect(vstExpiryMonths_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int) {
    if (!applying_) NodeTicked();
  });
  connect(vstExpiryMonths_, &QTreeWidget::itemSelectionChanged, this, [this] { PaintRows(); });
  lv->addWidget(vstExpiryMonths_, 1);
  lv->addWidget(new QLabel("Days to expiry:", left));
  auto* buttons = new QHBoxLayout;
  auto makeButton = [&](const char* name, const char* caption) {
    auto* b = new QToolButton(left);
    b->setObjectName(name);
    b->setText(caption);
    b->setCheckable(true);
    buttons->addWidget(b);
    return b;
  };
  btnAllDates_ = makeButton("btnAllDates", "All");
  bucketButtons_[sb0To30] = makeButton("btn0To30", "0-30");
  bucketButtons_[sb30To60] = makeButton("btn30To60", "30-60");
  bucketButtons_[sb60To90] = makeButton("btn60To90", "60-90");
  bucketButtons_[sbOver90] = makeButton("btnOver90", "> 90");
  lv->addLayout(buttons);
  connect(btnAllDates_, &QToolButton::clicked, this, [this] {
    for (QToolButton* b : bucketButtons_)
      if (b) b->setChecked(false);
    ApplyBucketButtons();
  });
  for (QToolButton* b : bucketButtons_)
    if (b)
      connect(b, &QToolButton::clicked, this, [this] {
        btnAllDates_->setChecked(false);
        ApplyBucketButtons();
      });

  auto* right = new QWidget(split);
  auto* rv = new QVBoxLayout(right);
  rv->setContentsMargins(0, 0, 0, 0);
  rv->setSpacing(0);
  databar_ = new TDatabar(right);
  databar_->setObjectName("Databar");
  databar_->setFixedHeight(24);
  databar_->SetDateOnly(true);
  rv->addWidget(databar_);
  chart_ = new QChart;
  chart_->setObjectName("Chart2");
  chart_->legend()->setAlignment(Qt::AlignLeft);
  chart_->legend()->setVisible(true);
  axisX_ = new QValueAxis(chart_);
  axisX_->setTitleText("Strike Price");
  axisY_ = new QValueAxis(chart_);
  axisY_->setTitleText("Volatility");
  axisY_->setLabelFormat("%.0f %%");
  axisY_->setTickType(QValueAxis::TicksDynamic);
  chart_->addAxis(axisX_, Qt::AlignBottom);
  chart_->addAxis(axisY_, Qt::AlignLeft);
  view_ = new QChartView(chart_, right);
  view_->setObjectName("chtSkew");
  view_->setRenderHint(QPainter::Antialiasing);
  rv->addWidget(view_, 1);
  // An empty chart says what it needs, as the other windows do.
  lblNoData_ = new QLabel(view_);
  lblNoData_->setObjectName("lblNoData");
  lblNoData_->setAlignment(Qt::AlignCenter);
  lblNoData_->setWordWrap(true);
  lblNoData_->setAttribute(Qt::WA_TransparentForMouseEvents);
  lblNoData_->setAutoFillBackground(true);
  (new QVBoxLayout(view_))->addWidget(lblNoData_);
  split->addWidget(left);
  split->addWidget(right);
  split->setStretchFactor(1, 1);
  split->setSizes({150, 650});
  v->addWidget(split, 1);

  LoadFormSettings();
  ShowEmptyReason();
  const TSkewAxis a = SkewAxisOf(kSkewNoHigh, kSkewNoLow);
  axisY_->setRange(a.Minimum, a.Maximum);
  resize(820, 480);
}

TfrmVolatilitySkew::~TfrmVolatilitySkew() {
  lookup_->OnSymbolSelected = nullptr;
  lookup_->OnSymbolEdited = nullptr;
  Watch(Underlying, false, this);
  chart_->removeAllSeries();
}

void TfrmVolatilitySkew::LoadFormSettings() {
  std::unique_ptr<TObjectFilerObject> s;
  try {
    s = TFormSettings::GetSettings(kFormName, VolatilityFormSettingsFolder());
  } catch (const std::exception&) {
    return;
  }
  btnCalls_->setChecked(s->ReadBoolean("btnCalls.Down", true));
  btnPuts_->setChecked(s->ReadBoolean("btnPuts.Down", true));
  btnAllDates_->setChecked(s->ReadBoolean("btnAllDown", false));
  bucketButtons_[sb0To30]->setChecked(s->ReadBoolean("btn0to30Down", false));
  bucketButtons_[sb30To60]->setChecked(s->ReadBoolean("btn30to60Down", false));
  bucketButtons_[sb60To90]->setChecked(s->ReadBoolean("btn60to90Down", false));
  bucketButtons_[sbOver90]->setChecked(s->ReadBoolean("btnOver90Down", false));
}

void TfrmVolatilitySkew::SaveFormSettings() {
  TObjectFilerObject s(kFormName);
  s.WriteBoolean("btnCalls.Down", btnCalls_->isChecked());
  s.WriteBoolean("btnPuts.Down", btnPuts_->isChecked());
  s.WriteBoolean("btnAllDown", btnAllDates_->isChecked());
  s.WriteBoolean("btn0to30Down", bucketButtons_[sb0To30]->isChecked());
  s.WriteBoolean("btn30to60Down", bucketButtons_[sb30To60]->isChecked());
  s.WriteBoolean("btn60to90Down", bucketButtons_[sb60To90]->isChecked());
  s.WriteBoolean("btnOver90Down", bucketButtons_[sbOver90]->isChecked());
  TFormSettings::SaveSettings(kFormName, s, VolatilityFormSettingsFolder());
}

void TfrmVolatilitySkew::showEvent(QShowEvent* Event) {
  TSubjectForm::showEvent(Event);
  QTimer::singleShot(0, this, [this] {
    ShowLastUsedSymbol(lookup_, SymbolRec);
    FocusWhenActive(this, lookup_->findChild<QLineEdit*>());
  });
}

void TfrmVolatilitySkew::closeEvent(QCloseEvent* Event) {
  SaveFormSettings();
  TSubjectForm::closeEvent(Event);
}

void TfrmVolatilitySkew::SetSymbol(const TSymbolRec& Record) {
  if (!IsValidSymbolRec(Record)) return;
  lookup_->SetSymbolRec(Record);
  SymbolChosen(true, Record);
}

void TfrmVolatilitySkew::SymbolChosen(bool Valid, const TSymbolRec& Symbol) {
  btnDataOnDemand_->setEnabled(Valid);
  btnModel_->setEnabled(Valid);
  if (!Valid || SameSymbol(Symbol, SymbolRec)) return;
  TSecurityServices::AddRecentSymbol(Symbol);
  SetSymbolRec(Symbol);
}

void TfrmVolatilitySkew::SetSymbolRec(const TSymbolRec& Symbol) {
  SymbolRec = Symbol;
  TUnderlyingAssetBase* u = FindUnderlying ? FindUnderlying(Symbol) : UnderlyingAssets().GetAsset(Symbol);
  if (!u) return;
  if (Underlying != u) Watch(Underlying, false, this);
  Underlying = u;
  Watch(Underlying, true, this);
  bool ask = false;
  Underlying->CheckDataAvailable(ask, false);
  if (ask || KelvarnSettings()->StreamOnOpen()) RequestOptionData();
  FillDataBar();
  FillTree();
  ApplyBucketButtons();
  Plot();
}

void TfrmVolatilitySkew::RequestOptionData() {
  if (!Underlying) return;
  // The quote and the whole chain, every expiry.
  if (auto* a = dynamic_cast<TUnderlyingAsset*>(Underlying)) a->RequestOptionData(this, -1);
  else RemoteData()->RequestData(Underlying->Symbol, this, 0, 18, 2);
  quoteRequested_ = chainRequested_ = true;
  ShowRefreshState();
}

void TfrmVolatilitySkew::ShowRefreshState() { btnDataOnDemand_->setChecked(quoteRequested_ || chainRequested_); }

void TfrmVolatilitySkew::FillDataBar() { ShowUnderlyingBar(*databar_, Underlying, SymbolRec); }

void TfrmVolatilitySkew::FillTree() {
  applying_ = true;
  vstExpiryMonths_->clear();
  if (Underlying) {
    const std::int32_t today = static_cast<std::int32_t>(DayNumber(Today()));
    int group = 0, lastYear = -1;
    const TExpiryMonthList& months = Underlying->Calls.Months;
    for (int i = 0; i < months.Count(); ++i) {
      const TExpiryMonth* m = months.GetMonth(i);
      int y = 0, mo = 0, d = 0;
      DecodeDate(m->ExpiryDate, y, mo, d);
      if (lastYear != -1 && y != lastYear) ++group;
      lastYear = y;
      auto* node = new QTreeWidgetItem(vstExpiryMonths_, {QString::fromStdString(m->Name)});
      node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
      node->setCheckState(0, Qt::Unchecked);
      node->setData(0, kExpiryRole, m->ExpiryDate);
      node->setData(0, kBucketRole, static_cast<int>(SkewBucketOf(m->ExpiryDate, today)));
      node->setData(0, kGroupRole, group);
    }
  }
  applying_ = false;
  PaintRows();
}

void TfrmVolatilitySkew::PaintRows() {
  for (int i = 0; i < vstExpiryMonths_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* n = vstExpiryMonths_->topLevelItem(i);
    const bool odd = n->data(0, kGroupRole).toInt() % 2 == 1;
    const QColor band = odd ? platform::ToQColor(TVirtualTreeUtils::BandColor()) : QColor(Qt::white);
    n->setBackground(0, n->isSelected() ? vstExpiryMonths_->palette().highlight() : QBrush(band));
  }
}

QTreeWidgetItem* TfrmVolatilitySkew::NodeOfExpiry(std::int32_t Expiry) const {
  for (int i = 0; i < vstExpiryMonths_->topLevelItemCount(); ++i)
    if (vstExpiryMonths_->topLevelItem(i)->data(0, kExpiryRole).toInt() == Expiry)
      return vstExpiryMonths_->topLevelItem(i);
  return nullptr;
}

void TfrmVolatilitySkew::ApplyBucketButtons() {
  applying_ = true;
  std::vector<TSkewBucket> buckets;
  for (int i = 0; i < vstExpiryMonths_->topLevelItemCount(); ++i)
    buckets.push_back(static_cast<TSkewBucket>(vstExpiryMonths_->topLevelItem(i)->data(0, kBucketRole).toInt()));
  std::array<bool, 6> down{};
  for (int b = 0; b < 6; ++b) down[static_cast<std::size_t>(b)] = bucketButtons_[static_cast<std::size_t>(b)] && bucketButtons_[static_cast<std::size_t>(b)]->isChecked();
  const std::vector<bool> ticks = TicksOfBucketButtons(buckets, btnAllDates_->isChecked(), down);
  for (int i = 0; i < vstExpiryMonths_->topLevelItemCount(); ++i) {
    vstExpiryMonths_->topLevelItem(i)->setCheckState(0, ticks[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
    NodeTicked();
  }
  applying_ = false;
  vstExpiryMonths_->viewport()->update();
}

void TfrmVolatilitySkew::UpdateVisibility() {
  for (QAbstractSeries* s : chart_->series()) {
    QTreeWidgetItem* node = NodeOfExpiry(ExpiryOf(s));
    const QString name = s->objectName();
    const bool visible = node && node->checkState(0) == Qt::Checked &&
                         ((name.startsWith('C') && btnCalls_->isChecked()) || (name.startsWith('P') && btnPuts_->isChecked()));
    s->setVisible(visible);
    // Only the points series are listed; Qt shows a marker per series.
    for (QLegendMarker* m : chart_->legend()->markers(s)) m->setVisible(visible && name.size() > 1 && name[1] == 'P');
  }
}

void TfrmVolatilitySkew::NodeTicked() {
  UpdateVisibility();
  double hi = kSkewNoHigh, lo = kSkewNoLow;
  for (QAbstractSeries* s : chart_->series()) {
    if (!s->isVisible()) continue;
    for (const QPointF& p : static_cast<QXYSeries*>(s)->points()) {
      hi = std::max(hi, p.y());
      lo = std::min(lo, p.y());
    }
  }
  ShowEmptyReason();
  const TSkewAxis a = SkewAxisOf(hi, lo);
  axisY_->setRange(a.Minimum, a.Maximum);
  axisY_->setTickAnchor(a.Minimum);
  axisY_->setTickInterval(a.Increment);
  if (!applying_) SyncBucketButtons();
}

void TfrmVolatilitySkew::SyncBucketButtons() {
  std::vector<TSkewBucket> buckets;
  std::vector<bool> ticked;
  for (int i = 0; i < vstExpiryMonths_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* n = vstExpiryMonths_->topLevelItem(i);
    buckets.push_back(static_cast<TSkewBucket>(n->data(0, kBucketRole).toInt()));
    ticked.push_back(n->checkState(0) == Qt::Checked);
  }
  const TSkewButtonStates states = SyncedBucketButtons(buckets, ticked);
  for (int b = 0; b < 6; ++b)
    if (states[static_cast<std::size_t>(b)] && bucketButtons_[static_cast<std::size_t>(b)])
      bucketButtons_[static_cast<std::size_t>(b)]->setChecked(*states[static_cast<std::size_t>(b)]);
}

// An empty chart says what it needs.
std::string TfrmVolatilitySkew::EmptyReason() const {
  if (!Underlying) return "<Choose a stock or index with options to see its volatility skew>";
  for (QAbstractSeries* s : chart_->series())
    if (static_cast<QXYSeries*>(s)->count() > 0) return std::string();
  return "<No option prices for " + SymbolRec.Symbol + ": press Refresh to ask the data service for its chain>";
}

void TfrmVolatilitySkew::ShowEmptyReason() {
  const std::string reason = EmptyReason();
  lblNoData_->setText(QString::fromStdString(reason));
  lblNoData_->setVisible(!reason.empty());
}

void TfrmVolatilitySkew::Plot() {
  chart_->removeAllSeries();
  if (!Underlying) {
    ShowEmptyReason();
    return;
  }
  const int ivKind = InstrumentTypeFromText(SymbolRec.Instrument) == itRoot ? 0 : 1;
  double hi = kSkewNoHigh, lo = kSkewNoLow;
  std::set<std::int32_t> expiries;
  for (const TExpiryMonthList* l : {&Underlying->Calls.Months, &Underlying->Puts.Months})
    for (int i = 0; i < l->Count(); ++i) expiries.insert(l->GetMonth(i)->ExpiryDate);
  int number = 0;
  for (std::int32_t expiry : expiries) {
    QColor colour = kPalette[0];
    for (const QColor& c : kPalette) {
      bool used = false;
      for (QAbstractSeries* s : chart_->series()) used = used || static_cast<QXYSeries*>(s)->color() == c;
      if (!used) {
        colour = c;
        break;
      }
    }
    for (bool calls : {true, false}) {
      const TOptionList& side = calls ? Underlying->Calls : Underlying->Puts;
      if (side.Months.IndexOfExpiry(expiry) < 0) continue;
      auto* points = new QScatterSeries;
      points->setObjectName(QString::fromStdString(SkewSeriesName(calls, false, number)));
      points->setName(QString::fromStdString(FormatDateTime("mmm yyyy", expiry) + (calls ? " Calls" : " Puts")));
      points->setMarkerShape(calls ? QScatterSeries::MarkerShapeTriangle : QScatterSeries::MarkerShapeRectangle);
      points->setMarkerSize(6);
      points->setColor(colour);
      points->setBorderColor(colour);
      auto* line = new QLineSeries;
      line->setObjectName(QString::fromStdString(SkewSeriesName(calls, true, number)));
      line->setName(points->name());
      QPen pen(colour);
      pen.setWidth(1);
      pen.setStyle(calls ? Qt::SolidLine : Qt::DotLine);
      line->setPen(pen);
      for (QXYSeries* s : {static_cast<QXYSeries*>(points), static_cast<QXYSeries*>(line)}) s->setProperty("expiry", expiry);
      for (const TOptionBase* o : const_cast<TOptionList&>(side).Items()) {
        if (o->ExpiryDate != expiry || o->Volatility == -1) continue;
        hi = std::max({hi, o->Volatility * 100, o->SkewVolatility * 100});
        lo = std::min({lo, o->Volatility * 100, o->SkewVolatility * 100});
        points->append(o->Strike, o->ImpliedVolatilities[static_cast<std::size_t>(ivKind)] * 100);
        line->append(o->Strike, o->SkewVolatility * 100);
      }
      chart_->addSeries(points);
      chart_->addSeries(line);
      for (QXYSeries* s : {static_cast<QXYSeries*>(points), static_cast<QXYSeries*>(line)}) {
        s->attachAxis(axisX_);
        s->attachAxis(axisY_);
      }
    }
    ++number;
  }
  // The strikes' range, with a little room either side.
  double minX = 0, maxX = 0;
  bool any = false;
  for (QAbstractSeries* s : chart_->series())
    for (const QPointF& p : static_cast<QXYSeries*>(s)->points()) {
      minX = any ? std::min(minX, p.x()) : p.x();
      maxX = any ? std::max(maxX, p.x()) : p.x();
      any = true;
    }
  if (any) {
    axisX_->setRange(minX - (maxX - minX) * 0.05 - 0.5, maxX + (maxX - minX) * 0.05 + 0.5);
    axisX_->applyNiceNumbers();
  }
  ShowEmptyReason();
  const TSkewAxis a = SkewAxisOf(hi, lo);
  axisY_->setRange(a.Minimum, a.Maximum);
  axisY_->setTickAnchor(a.Minimum);
  axisY_->setTickInterval(a.Increment);
  UpdateVisibility();
}

void TfrmVolatilitySkew::Update(std::int32_t Code, const std::string& Data) {
  TSubjectForm::Update(Code, Data);
  const bool mine = !SymbolRec.Symbol.empty() && Data == SymbolRecToKey(SymbolRec);
  switch (Code) {
    case 60:
      if (!SymbolRec.Symbol.empty()) {
        const TSymbolRec s = SymbolRec;
        SymbolRec = TSymbolRec();
        SetSymbolRec(s);
      }
      break;
    case 62:
      if (mine) {
        FillDataBar();
        quoteRequested_ = false;
        ShowRefreshState();
      }
      break;
    case 203:
    case 204:
      if (mine) {
        chainRequested_ = false;
        ShowRefreshState();
        if (Code == 203) {
          const TSymbolRec s = SymbolRec;
          SetSymbolRec(s);
        } else {
          Plot();
          NodeTicked();
        }
      }
      break;
    case 255:
      btnModel_->setToolTip(QString::fromStdString(ModelCaption(KelvarnSettings()->OptionModel())));
      Plot();
      NodeTicked();
      break;
    default: break;
  }
}

void RegisterVolatilitySkewWindow() {
  TGlobalForms::RegisterWindowClass(kVolatilitySkewClass, FormClassOf<TfrmVolatilitySkew>("TfrmVolatilitySkew"));
}

}  // namespace mivo
