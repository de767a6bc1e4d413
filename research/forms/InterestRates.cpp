#include "research/forms/InterestRates.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineSeries>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "core/RemoteData.h"
#include "core/BondRates.h"
#include "research/RateCurveEditing.h"
#include "research/forms/RateDialogSupport.h"

namespace mivo {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
constexpr const char* kUserDefined = "User Defined";
constexpr const char* kMaker = "MIVO";
// The rate axis labels that fit the chart's height one above the other.
constexpr double kMostRateLabels = 8;
}  // namespace

// --- the grid's data source ------------------------------------------------------------

TInterestRateDataSource::TInterestRateDataSource(const std::vector<std::string>* Terms,
                                                 std::function<void()> OnChanged, QObject* Parent)
    : QAbstractTableModel(Parent), Terms_(Terms), OnChanged_(std::move(OnChanged)) {}

void TInterestRateDataSource::SetCurve(TBondRate* Curve) { Curve_ = Curve; }

void TInterestRateDataSource::DataChanged() {
  beginResetModel();
  endResetModel();
}

std::string TInterestRateDataSource::GetValue(int Column) const {
  if (!Curve_ || Column < 0 || Column >= static_cast<int>(Terms_->size())) return {};
  TDayValue term;
  if (!Curve_->FindTerm((*Terms_)[static_cast<std::size_t>(Column)], term) || !term.IsReal) return {};
  return FormatFloat("#.###", term.Value, Format);
}

void TInterestRateDataSource::SetValue(int Column, const std::string& Value) {
  const double rate = ReadRateText(Value, Format);
  if (Curve_ && Column >= 0 && Column < static_cast<int>(Terms_->size()))
    SetCurveTermRate(*Curve_, (*Terms_)[static_cast<std::size_t>(Column)], rate, true, false);
  if (OnChanged_) OnChanged_();
}

int TInterestRateDataSource::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : 1; }

int TInterestRateDataSource::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(Terms_->size());
}

QVariant TInterestRateDataSource::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid()) return {};
  if (Role == Qt::DisplayRole || Role == Qt::EditRole) return Q(GetValue(Index.column()));
  if (Role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  return {};
}

bool TInterestRateDataSource::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  if (!Index.isValid() || Role != Qt::EditRole) return false;
  if (Value.toString().toStdString() == GetValue(Index.column())) return false;
  try {
    SetValue(Index.column(), Value.toString().trimmed().toStdString());
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
    return false;
  }
  return true;
}

QVariant TInterestRateDataSource::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Section < 0 || Section >= static_cast<int>(Captions.size())) return {};
  if (Role == Qt::DisplayRole) return Q(Captions[static_cast<std::size_t>(Section)]);
  if (Role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  return {};
}

Qt::ItemFlags TInterestRateDataSource::flags(const QModelIndex& Index) const {
  if (!Index.isValid()) return Qt::NoItemFlags;
  return Editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled;
}

// --- the dialog ------------------------------------------------------------------------

TfrmInterestRates::TfrmInterestRates(QWidget* Owner) : QDialog(Owner), Download_(std::make_unique<TRateDownload>()) {
  setObjectName("frmInterestRates");
  setWindowTitle("Yield Curve for: ");
  auto* v = new QVBoxLayout(this);
  tsCountries = new QTabBar(this);
  tsCountries->setObjectName("tsCountries");
  tsCountries->setExpanding(false);
  v->addWidget(tsCountries);

  auto* chart = new QChart;
  chart->legend()->hide();
  srsCurrent = new QLineSeries(chart);
  srsCurrent->setName("Current");
  srsCurrent->setObjectName("srsCurrent");
  srsCurrent->setColor(QColor(0, 128, 0));
  srsCurrent->setPointsVisible(true);
  chart->addSeries(srsCurrent);
  auto* bottom = new QCategoryAxis(chart);
  bottom->setObjectName("axBottom");
  bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  auto* left = new QValueAxis(chart);
  left->setObjectName("axLeft");
  left->setTitleText("%");
  left->setTickType(QValueAxis::TicksDynamic);
  left->setTickAnchor(0);
  left->setTickInterval(0.2);
  left->setLabelFormat("%.1f");
  chart->addAxis(bottom, Qt::AlignBottom);
  chart->addAxis(left, Qt::AlignLeft);
  srsCurrent->attachAxis(bottom);
  srsCurrent->attachAxis(left);
  chtYieldCurve = new QChartView(chart, this);
  chtYieldCurve->setObjectName("chtYieldCurve");
  chtYieldCurve->setRenderHint(QPainter::Antialiasing);
  chtYieldCurve->setMinimumHeight(220);
  v->addWidget(chtYieldCurve, 1);

  Source_ = new TInterestRateDataSource(&TermColumns_, [this] { ShowCurve(); }, this);
  cxGrid = new QTableView(this);
  cxGrid->setObjectName("cxGrid");
  cxGrid->setModel(Source_);
  cxGrid->verticalHeader()->hide();
  cxGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cxGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cxGrid->horizontalHeader()->setSectionsMovable(false);
  cxGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  cxGrid->horizontalHeader()->setMinimumSectionSize(40);
  cxGrid->setSortingEnabled(false);
  cxGrid->setShowGrid(true);
  // One record: the header and one row, no more.
  const int line = cxGrid->fontMetrics().height() + 8;
  cxGrid->verticalHeader()->setDefaultSectionSize(line);
  cxGrid->horizontalHeader()->setFixedHeight(line);
  cxGrid->setFixedHeight(2 * line + 2 * cxGrid->frameWidth() + 2);
  v->addWidget(cxGrid);

  rbUserDefinedRates = new QCheckBox("User &Defined", this);
  rbUserDefinedRates->setObjectName("rbUserDefinedRates");
  const TRateDialogButtons buttons = RateDialogButtons(this, "&Update", kHelpContext, [this] { return StartUpdate(true); });
  btnOK = buttons.Ok;
  btnCancel = buttons.Cancel;
  btnUpdate = buttons.Update;
  btnHelp = buttons.Help;
  buttons.Row->insertWidget(0, rbUserDefinedRates);
  v->addLayout(buttons.Row);

  connect(rbUserDefinedRates, &QCheckBox::clicked, this, [this] { rbUserDefinedRatesClick(); });
  connect(tsCountries, &QTabBar::currentChanged, this, [this] {
    ShowCurve();
    BuildColumns();
  });

  resize(560, 420);
  btnUpdate->setEnabled(RemoteData()->IsOnline());
  FillTabs();
  RemoteData()->Attach(this);
  ShowCurve();
  BuildColumns();
}

TfrmInterestRates::~TfrmInterestRates() {
  RemoteData()->Detach(this);
  Download_.reset();
  cxGrid->setModel(nullptr);
}

void TfrmInterestRates::SetFormat(const TFormatSettings& Format) {
  Format_ = Format;
  Source_->Format = Format;
  ShowCurve();
}

void TfrmInterestRates::FillTabs() {
  const QSignalBlocker quiet(tsCountries);
  while (tsCountries->count() > 0) tsCountries->removeTab(0);
  if (TBondRateListList* lists = ProgramRateCurves())
    for (int i = 0; i < lists->Count(); ++i) {
      const TBondRateList* l = lists->GetCurveList(i);
      tsCountries->addTab(Q(l->CountryName.empty() ? l->CountryCode : l->CountryName));
    }
  if (tsCountries->count() > 0) tsCountries->setCurrentIndex(0);
}

void TfrmInterestRates::ShowCurve() {
  TBondRateListList* lists = ProgramRateCurves();
  TBondRateList* list = lists ? lists->GetCurveList(tsCountries->currentIndex()) : nullptr;
  MakerCurve_ = list ? list->FindCurve(kMaker) : nullptr;
  ShownCurve_ = nullptr;
  if (list) {
    for (int i = 0; i < list->Count() && !ShownCurve_; ++i)
      if (list->GetCurve(i)->InUse) ShownCurve_ = list->GetCurve(i);
    if (!ShownCurve_) ShownCurve_ = list->GetCurve(list->Count() - 1);
  }
  const bool user = ShownCurve_ && ShownCurve_->Name == kUserDefined;
  rbUserDefinedRates->setChecked(user);
  DrawCurve();
  Source_->SetCurve(ShownCurve_);
  Source_->Editable = user;
  Source_->DataChanged();
  const std::int32_t date = ShownCurve_ ? ShownCurve_->DataDate : 0;
  setWindowTitle(Q("Yield Curve for: " + (date == 0 ? std::string() : DateToStr(date, Format_))));
  cxGrid->setEditTriggers(user ? QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                                     QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                               : QAbstractItemView::NoEditTriggers);
  cxGrid->setSelectionMode(user ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
}

void TfrmInterestRates::DrawCurve() {
  srsCurrent->clear();
  auto* bottom = static_cast<QCategoryAxis*>(chtYieldCurve->chart()->axes(Qt::Horizontal).front());
  auto* left = static_cast<QValueAxis*>(chtYieldCurve->chart()->axes(Qt::Vertical).front());
  for (const QString& label : bottom->categoriesLabels()) bottom->remove(label);
  double x = 0, low = 0, high = 0;
  bool any = false;
  if (ShownCurve_)
    for (const TDayValue& term : ShownCurve_->Terms) {
      if (!term.IsReal) continue;
      x += TermWeight(term.Name);
      srsCurrent->append(x, term.Value);
      // Category ends sit half-way to the next point so each label stands at its point.
      bottom->append(Q(TermLabel(term.Name)), x);
      low = any ? std::min(low, term.Value) : term.Value;
      high = any ? std::max(high, term.Value) : term.Value;
      any = true;
    }
  bottom->setRange(0, std::max(1.0, x + 1));
  low = std::floor(low / 0.2) * 0.2 - 0.2;
  high = std::ceil(high / 0.2) * 0.2 + 0.2;
  left->setRange(any ? std::max(0.0, low) : 0, any ? high : 1);
  // Steps of 0.2, or of a multiple of it where the labels would not fit.
  const double steps = std::round((left->max() - left->min()) / 0.2);
  double factor = 1;
  for (double f : {1.0, 2.0, 5.0, 10.0, 25.0, 50.0, 100.0}) {
    factor = f;
    if (steps / f <= kMostRateLabels) break;
  }
  left->setTickInterval(0.2 * factor);
}

void TfrmInterestRates::BuildColumns() {
  cxGrid->hide();
  TermColumns_.clear();
  ColumnNames_.clear();
  ColumnTags_.clear();
  Source_->Captions.clear();
  if (MakerCurve_)
    for (const TDayValue& term : MakerCurve_->Terms) {
      if (!term.IsReal) continue;
      TermColumns_.push_back(term.Name);
      ColumnNames_.push_back("col" + term.Name);
      ColumnTags_.push_back(TermWeight(term.Name));
      Source_->Captions.push_back(TermCaption(term.Name));
    }
  Source_->DataChanged();
  SizeColumns();
  cxGrid->show();
}

void TfrmInterestRates::SizeColumns() {
  const int n = static_cast<int>(TermColumns_.size());
  if (n == 0) return;
  const int g = cxGrid->width();
  int used = 0;
  for (int i = 0; i < n - 1; ++i) {
    cxGrid->setColumnWidth(i, std::max(40, g / n));
    used += cxGrid->columnWidth(i);
  }
  cxGrid->setColumnWidth(n - 1, std::max(40, g - used - 4));
}

void TfrmInterestRates::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  SizeColumns();
}

void TfrmInterestRates::rbUserDefinedRatesClick() {
  TBondRateListList* lists = ProgramRateCurves();
  if (TBondRateList* list = lists ? lists->GetCurveList(tsCountries->currentIndex()) : nullptr)
    list->SetUsedCurve(list->IndexOfCurve(rbUserDefinedRates->isChecked() ? kUserDefined : kMaker));
  ShowCurve();
}

bool TfrmInterestRates::Updating() const { return Download_->Running(); }

bool TfrmInterestRates::StartUpdate(bool Logged) { return Download_->Start(Logged, [this] { UpdateDone(); }); }

void TfrmInterestRates::UpdateDone() {
  btnUpdate->setEnabled(true);
  // A new country may have come: the tabs follow the lists, keeping the one shown.
  const int shown = tsCountries->currentIndex();
  FillTabs();
  if (shown >= 0 && shown < tsCountries->count()) {
    const QSignalBlocker quiet(tsCountries);
    tsCountries->setCurrentIndex(shown);
  }
  ShowCurve();
  BuildColumns();
}

void TfrmInterestRates::Update(std::int32_t Code, const std::string&) { RemoteDataChanged(Code); }

void TfrmInterestRates::RemoteDataChanged(std::int32_t Code) {
  if (Code == 253) btnUpdate->setEnabled(RemoteData()->IsOnline() && !Updating());
}

void TfrmInterestRates::reject() { done(QDialog::Rejected); }

void TfrmInterestRates::done(int Result) {
  if (!FinishRateEditing(*Download_, Result == QDialog::Accepted)) return;
  ShownCurve_ = MakerCurve_ = nullptr;
  Source_->SetCurve(nullptr);
  QDialog::done(Result);
}

}  // namespace mivo
