#include "portfolio/forms/DetailedSecurityForm.h"

#include <cmath>
#include <exception>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/GeneralUtils.h"
#include "core/RemoteData.h"
#include "core/VKTDataClasses.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsClassificationTypes.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseUnit.h"
#include "options/OptionProc.h"
#include "options/UnderlyingAssets.h"
#include "portfolio/forms/ClassificationForms.h"
#include "portfolio/forms/EntryDialogSupport.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

TDetailedSecurityDialogs& DetailedSecurityDialogs() {
  static TDetailedSecurityDialogs dialogs;
  return dialogs;
}

namespace {

constexpr const char* kNA = "N/A";
constexpr int kDividendRole = Qt::UserRole + 1;

QLineEdit* ReadOnlyEdit(const char* Name, const char* Text, QWidget* Parent) {
  QLineEdit* edit = NamedEdit(Name, Text, Parent);
  edit->setReadOnly(true);
  return edit;
}

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// A date edit that can also hold no date (its minimum stands for none).
QDateEdit* OptionalDateEdit(const char* Name, QWidget* Parent) {
  auto* edit = new QDateEdit(Parent);
  edit->setObjectName(Name);
  edit->setCalendarPopup(true);
  edit->setMinimumDate(QDate(1899, 12, 30));
  edit->setSpecialValueText(" ");
  edit->setDisplayFormat("d/MM/yyyy");
  return edit;
}

bool HasDate(const QDateEdit* Edit) { return Edit->date() != Edit->minimumDate(); }

// Rows of the dividend list sort by their whole-day ex-date.
class TDividendItem : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& Other) const override {
    return data(0, kDividendRole + 1).toDouble() < Other.data(0, kDividendRole + 1).toDouble();
  }
};

void ShowDividendRow(QTreeWidgetItem& Row, const TDividend& Dividend) {
  Row.setText(0, Q(FormatDateTime("d mmm yyyy", Dividend.ExDate)));
  Row.setText(1, Q(FormatFloat("$0.00##", Dividend.Amount)));
  Row.setData(0, kDividendRole + 1, static_cast<double>(static_cast<std::int64_t>(Dividend.ExDate)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Futures information

TfrmDetailedFuturesInformation::TfrmDetailedFuturesInformation(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmDetailedFuturesInformation");
  setWindowTitle("Detailed Futures Information");
  setProperty("HelpContext", 1600);
  auto* layout = new QVBoxLayout(this);
  auto* details = new QGroupBox("Details", this);
  auto* form = new QFormLayout(details);
  edtRootSymbol_ = ReadOnlyEdit("edtRootSymbol", "", details);
  exchange_ = ReadOnlyEdit("edtExchange", kNA, details);
  description_ = ReadOnlyEdit("edtDescription", kNA, details);
  class_ = ReadOnlyEdit("edtClass", kNA, details);
  subClass_ = ReadOnlyEdit("edtSubClass", kNA, details);
  memExpiry_ = new QPlainTextEdit(details);
  memExpiry_->setObjectName("memExpiry");
  memExpiry_->setReadOnly(true);
  memExpiry_->setMaximumHeight(60);
  form->addRow("Root Symbol:", edtRootSymbol_);
  form->addRow("Exchange:", exchange_);
  form->addRow("Description:", description_);
  form->addRow("Class:", class_);
  form->addRow("SubClass:", subClass_);
  form->addRow("Expiry:", memExpiry_);
  layout->addWidget(details);

  auto* months = new QGroupBox("Contract Months Traded", this);
  months->setEnabled(false);
  auto* grid = new QGridLayout(months);
  static const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 0; m < 12; ++m) {
    months_[m] = new QCheckBox(kMonths[m], months);
    months_[m]->setObjectName(QString("chkMonth%1").arg(m + 1));
    months_[m]->setAttribute(Qt::WA_TransparentForMouseEvents);
    grid->addWidget(months_[m], m / 6, m % 6);
  }
  layout->addWidget(months);

  auto* fluctuation = new QGroupBox("Minimum Fluctuation", this);
  auto* fform = new QFormLayout(fluctuation);
  edtMinFluctuation_ = ReadOnlyEdit("edtMinFluctuation", kNA, fluctuation);
  edtMinFluctuationValue_ = ReadOnlyEdit("edtMinFluctuationValue", kNA, fluctuation);
  edtMinFluctuationCurrency_ = ReadOnlyEdit("edtMinFluctuationCurrency", kNA, fluctuation);
  lblValueCaption_ = new QLabel("Value:", fluctuation);
  lblValueCaption_->setObjectName("lblValueCaption");
  fform->addRow("Unit:", edtMinFluctuation_);
  fform->addRow(lblValueCaption_, edtMinFluctuationValue_);
  fform->addRow("Currency:", edtMinFluctuationCurrency_);
  layout->addWidget(fluctuation);

  auto* buttons = new QHBoxLayout;
  auto* help = new QPushButton("&Help", this);
  auto* close = new QPushButton("&Close", this);
  close->setObjectName("btnClose");
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addStretch();
  buttons->addWidget(help);
  buttons->addWidget(close);
  layout->addLayout(buttons);
}

void TfrmDetailedFuturesInformation::ShowRoot(const std::string& Code) {
  root_ = Code;
  edtRootSymbol_->setText(Q(Code));
  TFuturesInfo info;
  SymbolsDatabase->GetFuturesInfo(Code, info);
  if (!info.Found) return;
  edtRootSymbol_->setText(Q(info.RootSymbol));
  exchange_->setText(Q(info.Exchange));
  description_->setText(Q(info.Description));
  class_->setText(Q(info.Class));
  subClass_->setText(Q(info.Group));
  memExpiry_->setPlainText(Q(info.ExpiryCalculation));
  edtMinFluctuation_->setText(Q(info.MinimumFluctuation));
  edtMinFluctuationValue_->setText(Q(info.ValueOfMinimumFluctuation));
  std::string description = edtMinFluctuationCurrency_->text().toStdString(), character;
  SymbolsDatabase->GetCurrency(info.CurrencyOfMinimumFluctuation, description, character);
  edtMinFluctuationCurrency_->setText(Q(description));
  if (!character.empty()) lblValueCaption_->setText(Q("Value (" + character + "):"));
  for (int m = 0; m < 12; ++m) months_[m]->setChecked(info.Months[m]);
}

// ---------------------------------------------------------------------------
// Symbol information

TfrmDetailedSecurityInformation::TfrmDetailedSecurityInformation(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmDetailedSecurityInformation");
  setWindowTitle("Detailed Symbol Information");
  setProperty("HelpContext", 1600);
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  layout->addWidget(pages_);

  // -- Symbol page
  auto* symbolPage = new QWidget(pages_);
  auto* symbolLayout = new QVBoxLayout(symbolPage);
  auto* info = new QGroupBox("Symbol Information", symbolPage);
  auto* form = new QFormLayout(info);
  edSymbol_ = ReadOnlyEdit("edSymbol", "", info);
  edDescription_ = ReadOnlyEdit("edDescription", "", info);
  edtExchange_ = ReadOnlyEdit("edtExchange", "", info);
  edtInstrument_ = ReadOnlyEdit("edtInstrument", "", info);
  cbxInstrument_ = new QComboBox(info);
  cbxInstrument_->setObjectName("cbxInstrument");
  cbxInstrument_->hide();
  auto* instrumentRow = new QHBoxLayout;
  instrumentRow->addWidget(edtInstrument_);
  instrumentRow->addWidget(cbxInstrument_);
  edtExpiryDate_ = ReadOnlyEdit("edtExpiryDate", "", info);
  dtpExpiryDate_ = OptionalDateEdit("dtpExpiryDate", info);
  dtpExpiryDate_->hide();
  auto* expiryRow = new QHBoxLayout;
  expiryRow->addWidget(edtExpiryDate_);
  expiryRow->addWidget(dtpExpiryDate_);
  edClassification_ = ReadOnlyEdit("edClassification", "", info);
  classificationButton_ = new QToolButton(info);
  classificationButton_->setObjectName("edClassificationButton");
  classificationButton_->setText("...");
  auto* classRow = new QHBoxLayout;
  classRow->addWidget(edClassification_);
  classRow->addWidget(classificationButton_);
  form->addRow("Symbol ID:", edSymbol_);
  form->addRow("Description:", edDescription_);
  form->addRow("Exchange:", edtExchange_);
  form->addRow("Instrument:", instrumentRow);
  form->addRow("Expiry Date:", expiryRow);
  form->addRow("Classification:", classRow);
  symbolLayout->addWidget(info);
  connect(classificationButton_, &QToolButton::clicked, this, [this] { ClassificationClicked(); });

  grpOptionPrice_ = new QGroupBox("Price Information", symbolPage);
  grpOptionPrice_->setObjectName("grpOptionPrice");
  auto* priceGrid = new QGridLayout(grpOptionPrice_);
  static const char* kPriceLabels[] = {"Last", "Model", "Bid", "Ask", "Open", "High", "Low", "Mid",
                                       "Vol", "OI", "Chg", "%Chg", "Last IV", "Model IV", "Bid IV", "Ask IV",
                                       "Mid IV", "Delta", "Gamma", "Theta", "Vega", "Rho", "IR"};
  int at = 0;
  for (const char* label : kPriceLabels) {
    QString name = QString("edPrice") + QString(label).remove(' ').replace('%', "Pct");
    auto* edit = ReadOnlyEdit(name.toUtf8().constData(), "", grpOptionPrice_);
    prices_[label] = edit;
    priceGrid->addWidget(new QLabel(QString(label) + ":", grpOptionPrice_), at / 4, (at % 4) * 2);
    priceGrid->addWidget(edit, at / 4, (at % 4) * 2 + 1);
    ++at;
  }
  lblLastTraded_ = new QLabel(grpOptionPrice_);
  lblLastTraded_->setObjectName("lblLastTraded");
  priceGrid->addWidget(lblLastTraded_, at / 4 + 1, 0, 1, 8);
  symbolLayout->addWidget(grpOptionPrice_);
  grpOptionPrice_->hide();

  grpSpread_ = new QGroupBox("Spread", symbolPage);
  grpSpread_->setObjectName("grpSpread");
  auto* spread = new QGridLayout(grpSpread_);
  for (int i = 0; i < 3; ++i) {
    quantities_[i] = NamedEdit(QString("edSpread%1").arg(i + 1).toUtf8().constData(), "", grpSpread_);
    quantities_[i]->setMaximumWidth(50);
    lookups_[i] = new TFrameSymbolLookup(grpSpread_);
    lookups_[i]->setObjectName(QString("FrameSymbolLookup%1").arg(i + 1));
    lookups_[i]->Setup(InstrumentKind(itStock), true, false);
    spread->addWidget(quantities_[i], i, 1);
    spread->addWidget(lookups_[i], i, 2);
  }
  speedButton1_ = new QToolButton(grpSpread_);
  speedButton1_->setObjectName("SpeedButton1");
  speedButton2_ = new QToolButton(grpSpread_);
  speedButton2_->setObjectName("SpeedButton2");
  for (QToolButton* b : {speedButton1_, speedButton2_}) {
    b->setText("+");
    connect(b, &QToolButton::clicked, this, [this, b] { OperatorClick(b); });
  }
  spread->addWidget(speedButton1_, 1, 0);
  spread->addWidget(speedButton2_, 2, 0);
  lblSpread_ = new QLabel(grpSpread_);
  lblSpread_->setObjectName("lblSpread");
  spread->addWidget(lblSpread_, 3, 0, 1, 3);
  imgDown_ = new QToolButton(grpSpread_);
  imgDown_->setObjectName("imgDown");
  imgDown_->setArrowType(Qt::DownArrow);
  imgUp_ = new QToolButton(grpSpread_);
  imgUp_->setObjectName("imgUp");
  imgUp_->setArrowType(Qt::UpArrow);
  spread->addWidget(imgDown_, 3, 3);
  spread->addWidget(imgUp_, 0, 3);
  connect(imgDown_, &QToolButton::clicked, this, [this] { ShowSpreadEditors(true); });
  connect(imgUp_, &QToolButton::clicked, this, [this] {
    ShowSpreadEditors(false);
    const QString text = Q(BuildSpreadText());
    lblSpread_->setText(text);
    edDescription_->setText(text);
  });
  symbolLayout->addWidget(grpSpread_);
  grpSpread_->hide();
  symbolLayout->addStretch();
  pages_->addTab(symbolPage, "Symbol");

  // -- Dividends page
  dividendsPage_ = new QWidget(pages_);
  auto* divLayout = new QVBoxLayout(dividendsPage_);
  auto* payments = new QGroupBox("Dividend Payments", dividendsPage_);
  auto* payLayout = new QGridLayout(payments);
  lvDividends_ = new QTreeWidget(payments);
  lvDividends_->setObjectName("lvDividends");
  lvDividends_->setRootIsDecorated(false);
  lvDividends_->setHeaderLabels({"Ex Date", "Amount"});
  lvDividends_->setColumnWidth(0, 100);
  lvDividends_->header()->setStretchLastSection(true);
  lvDividends_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lvDividends_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvDividends_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvDividends_->setSortingEnabled(true);
  lvDividends_->sortByColumn(0, Qt::AscendingOrder);
  lvDividends_->setContextMenuPolicy(Qt::CustomContextMenu);
  payLayout->addWidget(lvDividends_, 0, 0, 4, 1);
  auto* add = new QPushButton("&Add", payments);
  add->setObjectName("btnAdd");
  auto* edit = new QPushButton("&Edit", payments);
  edit->setObjectName("btnEdit");
  auto* del = new QPushButton("&Delete", payments);
  del->setObjectName("btnDelete");
  payLayout->addWidget(add, 0, 1);
  payLayout->addWidget(edit, 1, 1);
  payLayout->addWidget(del, 2, 1);
  auto* rateRow = new QHBoxLayout;
  edDividendRate_ = NamedEdit("edDividendRate", "0", payments);
  rateRow->addWidget(new QLabel("Continuous Rate:", payments));
  rateRow->addWidget(edDividendRate_);
  payLayout->addLayout(rateRow, 4, 0, 1, 2);
  divLayout->addWidget(payments);
  connect(add, &QPushButton::clicked, this, [this] { AddDividendEntry(); });
  connect(edit, &QPushButton::clicked, this, [this] { EditDividendEntry(); });
  connect(del, &QPushButton::clicked, this, [this] { DeleteDividendEntry(); });
  connect(lvDividends_, &QTreeWidget::itemDoubleClicked, this, [this] { EditDividendEntry(); });
  auto* menu = new QMenu(lvDividends_);
  menu->setObjectName("PopupMenu1");
  QAction* addItem = menu->addAction("Add Dividend", this, [this] { AddDividendEntry(); });
  addItem->setShortcut(Qt::Key_Insert);
  QAction* editItem = menu->addAction("Edit Dividend", this, [this] { EditDividendEntry(); });
  editItem->setShortcut(Qt::Key_F2);
  QAction* deleteItem = menu->addAction("Delete Dividend", this, [this] { DeleteDividendEntry(); });
  deleteItem->setShortcut(Qt::Key_Delete);
  for (QAction* a : {addItem, editItem, deleteItem}) {
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    lvDividends_->addAction(a);
  }
  connect(menu, &QMenu::aboutToShow, this, [this, editItem, deleteItem] {
    const bool selected = lvDividends_->currentItem() != nullptr;
    editItem->setEnabled(selected);
    deleteItem->setEnabled(selected);
  });
  connect(lvDividends_, &QWidget::customContextMenuRequested, menu,
          [this, menu](const QPoint& at) { menu->popup(lvDividends_->viewport()->mapToGlobal(at)); });
  pages_->addTab(dividendsPage_, "Dividends");

  // -- Daily Data page
  dailyPage_ = new QWidget(pages_);
  auto* dailyLayout = new QVBoxLayout(dailyPage_);
  auto* dates = new QGroupBox("Dates", dailyPage_);
  auto* grid = new QGridLayout(dates);
  grid->addWidget(new QLabel("Current", dates), 0, 1);
  grid->addWidget(new QLabel("Retrieve", dates), 0, 2);
  edDateFrom_ = ReadOnlyEdit("edDateFrom", "none", dates);
  edDateTo_ = ReadOnlyEdit("edDateTo", "none", dates);
  deDateFrom_ = OptionalDateEdit("deDateFrom", dates);
  deDateTo_ = OptionalDateEdit("deDateTo", dates);
  grid->addWidget(new QLabel("Data Start Date:", dates), 1, 0);
  grid->addWidget(edDateFrom_, 1, 1);
  grid->addWidget(deDateFrom_, 1, 2);
  grid->addWidget(new QLabel("Data Finish Date:", dates), 2, 0);
  grid->addWidget(edDateTo_, 2, 1);
  grid->addWidget(deDateTo_, 2, 2);
  btnUpdate_ = new QPushButton("&Update", dates);
  btnUpdate_->setObjectName("btnUpdate");
  btnUpdate_->setEnabled(false);
  grid->addWidget(btnUpdate_, 3, 2);
  dailyLayout->addWidget(dates);
  dailyLayout->addStretch();
  connect(btnUpdate_, &QPushButton::clicked, this, [this] { UpdateClicked(); });
  pages_->addTab(dailyPage_, "Daily Data");
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });

  // -- buttons
  auto* buttons = new QHBoxLayout;
  btnFuturesSpecifications_ = new QPushButton("&Futures Specs", this);
  btnFuturesSpecifications_->setObjectName("btnFuturesSpecifications");
  btnFuturesSpecifications_->hide();
  btnClose_ = new QPushButton("&Close", this);
  btnClose_->setObjectName("btnClose");
  btnClose_->setDefault(true);
  btnOK_ = new QPushButton("&OK", this);
  btnOK_->setObjectName("btnOK");
  btnOK_->hide();
  btnEditSymbol_ = new QPushButton("&Edit", this);
  btnEditSymbol_->setObjectName("btnEditSymbol");
  btnEditSymbol_->hide();
  auto* help = new QPushButton("&Help", this);
  help->setObjectName("btnHelp");
  buttons->addWidget(btnFuturesSpecifications_);
  buttons->addStretch();
  buttons->addWidget(btnClose_);
  buttons->addWidget(btnOK_);
  buttons->addWidget(btnEditSymbol_);
  buttons->addWidget(help);
  layout->addLayout(buttons);
  connect(btnClose_, &QPushButton::clicked, this, [this] {
    if (editMode_) reject();
    else accept();
  });
  connect(btnOK_, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(btnEditSymbol_, &QPushButton::clicked, this, [this] { SetEditMode(); });
  connect(btnFuturesSpecifications_, &QPushButton::clicked, this, [this] { FuturesSpecsClicked(); });

  ShowSpreadEditors(false);
  resize(476, 246);
}

TfrmDetailedSecurityInformation::~TfrmDetailedSecurityInformation() { DetachFromRemoteData(); }

void TfrmDetailedSecurityInformation::DetachFromRemoteData() {
  if (!observing_) return;
  observing_ = false;
  RemoteData()->Detach(this);
}

void TfrmDetailedSecurityInformation::ShowSymbol(const TSymbolRec& Record) {
  symbol_ = Record;
  if (!IsValidSymbolRec(Record)) return;
  TSecurityInfo info;
  SymbolsDatabase->GetSecurityInfo(Record, info);
  edSymbol_->setText(Q(info.Symbol));
  edDescription_->setText(Q(info.Description));
  edtExchange_->setText(Q(info.Exchange));
  edtInstrument_->setText(Q(info.Instrument));
  edtExpiryDate_->setText(Q(info.ExpiryDate));
  storedClassificationId_ = info.ClassId;
  rootSymbolKey_ = info.RootSymbol;
  underlyingSymbol_ = TSymbolRec();
  KeyToSymbolRec(rootSymbolKey_, underlyingSymbol_);
  const bool user = info.Exchange == "USER";
  btnEditSymbol_->setVisible(user);
  btnOK_->setVisible(user);
  btnFuturesSpecifications_->setVisible(info.RootFound);
  setProperty("HelpContext", InstrumentTypeFromText(info.Instrument) == itFuture ? 21010 : 1600);
  if (InstrumentTypeFromText(info.Instrument) == itOption) ShowOptionPrices();
  edClassification_->setText(Q(GetClassificationPath(Record)));

  const bool dividends = info.Symbol != kNA && (info.Instrument == "Stock" || info.Instrument == "Option");
  pages_->setTabVisible(pages_->indexOf(dividendsPage_), dividends);
  if (dividends) {
    asset_ = UnderlyingAssets().FindOrCreateAsset(Record, false, true);
    if (asset_) asset_->LoadDividends(0, 0);
    LoadDividendList();
  }

  lblSpread_->clear();
  std::int32_t q1 = 0, q2 = 0, q3 = 0;
  std::string s1, s2, s3, o1, o2;
  if (SymbolsDatabase->GetSpread(Record, q1, q2, q3, s1, s2, s3, o1, o2)) {
    const std::array<std::int32_t, 3> q = {q1, q2, q3};
    const std::array<std::string, 3> keys = {s1, s2, s3};
    for (int i = 0; i < 3; ++i) {
      quantities_[i]->setText(Q(IntToStrNonZero(q[i])));
      TSymbolRec rec;
      KeyToSymbolRec(keys[i], rec);
      if (IsValidSymbolRec(rec)) lookups_[i]->SetSymbolRec(rec);
    }
    speedButton1_->setText(Q(o1));
    speedButton2_->setText(Q(o2));
    lblSpread_->setText(Q(BuildSpreadText()));
  }
  grpSpread_->setVisible(editMode_ || Record.Exchange == "USER");
  classificationButton_->hide();
}

void TfrmDetailedSecurityInformation::ShowOptionPrices() {
  asset_ = PresetUnderlying ? PresetUnderlying : UnderlyingAssets().FindOrCreateAsset(underlyingSymbol_, true, true);
  TOptionBase* option = asset_ ? asset_->FindOption(symbol_) : nullptr;
  resize(width(), 452);
  grpOptionPrice_->show();
  if (!option) return;  // not among the underlying's contracts: nothing to show
  TOptionPricingResult result;
  asset_->CalcOptionValues(*option, true, result);
  const TDateTime traded = std::floor(option->LastTradedDate) + (option->LastTradedTime - std::floor(option->LastTradedTime));
  lblLastTraded_->setText(traded >= 1 ? Q("Last Traded on: " + DateTimeToStr(traded)) : QString());
  static const std::pair<const char*, TMivoDisplayField> kFields[] = {
      {"Last", mdfLast},         {"Bid", mdfBid},          {"Ask", mdfAsk},
      {"Open", mdfFirst},        {"High", mdfHigh},        {"Low", mdfLow},
      {"Mid", mdfMid},           {"Vol", mdfCumSalesVolume}, {"OI", mdfOpenInt},
      {"Chg", mdfChange},        {"%Chg", mdfChangePercent}, {"Last IV", mdfLastIV},
      {"Model IV", mdfVolatility}, {"Bid IV", mdfBidIV},   {"Ask IV", mdfAskIV},
      {"Mid IV", mdfMidIV},      {"Model", mdfModelPrice}, {"IR", mdfInterestRate}};
  for (const auto& [label, field] : kFields) {
    std::string text;
    option->GetDisplayText(field, text, 1.0);
    prices_[label]->setText(Q(text));
  }
  if (option->OptionType == otNone) return;
  const bool call = option->OptionType == otCall;
  const double values[6] = {call ? result.CallPrice : result.PutPrice, call ? result.CallDelta : result.PutDelta,
                            call ? result.CallGamma : result.PutGamma, call ? result.CallTheta : result.PutTheta,
                            call ? result.CallVega : result.PutVega,   call ? result.CallRho : result.PutRho};
  const char* labels[6] = {"Model", "Delta", "Gamma", "Theta", "Vega", "Rho"};
  for (int i = 0; i < 6; ++i) prices_[labels[i]]->setText(Q(FormatFloat("0.####", values[i])));
}

void TfrmDetailedSecurityInformation::LoadDividendList() {
  if (!asset_) return;
  edDividendRate_->setText(Q(FormatFloat("0.00##%", asset_->Dividends.DividendYield * 100)));
  lvDividends_->setUpdatesEnabled(false);
  lvDividends_->setSortingEnabled(false);
  lvDividends_->clear();
  for (int i = 0; i < asset_->Dividends.Count(); ++i) {
    TDividend* d = asset_->Dividends.GetItem(i);
    auto* row = new TDividendItem(lvDividends_);
    row->setData(0, kDividendRole, QVariant::fromValue(static_cast<void*>(d)));
    ShowDividendRow(*row, *d);
  }
  lvDividends_->setSortingEnabled(true);
  lvDividends_->sortByColumn(0, Qt::AscendingOrder);
  lvDividends_->setUpdatesEnabled(true);
}

void TfrmDetailedSecurityInformation::AddDividendEntry() {
  auto& entry = DetailedSecurityDialogs().DividendEntry;
  TDateTime exDate = 0;
  double amount = 0;
  if (!entry || !entry(true, symbol_, exDate, amount)) return;
  if (!asset_) return;  // a new user symbol has no underlying yet; the entry dialog stored it
  asset_->Dividends.AddDividend(std::make_unique<TDividend>(amount, exDate));
  LoadDividendList();
}

void TfrmDetailedSecurityInformation::EditDividendEntry() {
  QTreeWidgetItem* row = lvDividends_->currentItem();
  auto& entry = DetailedSecurityDialogs().DividendEntry;
  if (!row || !entry) return;
  auto* dividend = static_cast<TDividend*>(row->data(0, kDividendRole).value<void*>());
  TDateTime exDate = dividend->ExDate;
  double amount = dividend->Amount;
  if (!entry(false, symbol_, exDate, amount)) return;
  dividend->ExDate = DateOf(exDate);
  dividend->Amount = amount;
  ShowDividendRow(*row, *dividend);
  lvDividends_->sortByColumn(0, Qt::AscendingOrder);
}

void TfrmDetailedSecurityInformation::DeleteDividendEntry() {
  QTreeWidgetItem* row = lvDividends_->currentItem();
  if (!row || !asset_) return;
  if (MessageDlg("Are you sure you wish to delete this dividend entry?", mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  asset_->DeleteDividend(static_cast<TDividend*>(row->data(0, kDividendRole).value<void*>()));
  LoadDividendList();
}

void TfrmDetailedSecurityInformation::PageChanged(int Index) {
  if (pages_->widget(Index) != dailyPage_ || dailyDataShown_) return;
  dailyDataShown_ = true;
  if (TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase()) security_ = db->FindSecurity(symbol_, 2);
  const TDateTime today = Today();
  deDateFrom_->setDate(DayToQDate(today - 365));
  deDateTo_->setDate(DayToQDate(today));
  if (security_) {
    if (TDateTime first = security_->GetFirstDate(); first != 0) {
      edDateFrom_->setText(Q(DateToStr(first)));
      deDateFrom_->setDate(DayToQDate(first));
    }
    if (TDateTime last = security_->GetLastDate(); last != 0) edDateTo_->setText(Q(DateToStr(last)));
  }
  btnUpdate_->setEnabled(RemoteData()->ShowExchangeStatus(symbol_.Exchange));
}

void TfrmDetailedSecurityInformation::UpdateClicked() {
  const TDateTime from = HasDate(deDateFrom_) ? QDateToDay(deDateFrom_->date()) : 0;
  if (from <= 0) {
    MessageDlg("Please enter a Valid Date to retrive data from.", mtInformation, {mbOK});
    return;
  }
  if (!observing_) {
    RemoteData()->Attach(this);
    observing_ = true;
  }
  RemoteData()->RequestData(symbol_, this, from, 4, 2);
}

void TfrmDetailedSecurityInformation::Update(std::int32_t Code, const std::string& Data) {
  if (Code != 60) return;
  TSymbolRec rec;
  KeyToSymbolRec(Data, rec);
  if (!SameSymbol(rec, symbol_)) return;
  if (!security_)
    if (TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase()) security_ = db->FindSecurity(symbol_, 2);
  if (!security_) return;
  edDateFrom_->setText(Q(DateToStr(security_->GetFirstDate())));
  edDateTo_->setText(Q(DateToStr(security_->GetLastDate())));
}

void TfrmDetailedSecurityInformation::FuturesSpecsClicked() {
  // The specs are read where the futures-root table stands: a filter left by
  // another user of the table would hide the root.
  TCBTable* roots = dmSymbolsCB && dmSymbolsCB->cbtblFuturesRoot.Active() ? &dmSymbolsCB->cbtblFuturesRoot : nullptr;
  struct TFilterKept {
    TCBTable* table;
    std::string filter;
    bool filtered;
    ~TFilterKept() {
      if (!table || !table->Active()) return;
      try {
        table->SetFilter(filter);
        table->SetFiltered(filtered);
      } catch (const std::exception&) {
        // the text was accepted when it was set; a closed store keeps none
      }
    }
  } kept{roots, roots ? roots->Filter() : std::string(), roots && roots->Filtered()};
  if (roots) roots->SetFiltered(false);
  TfrmDetailedFuturesInformation futures(this);
  futures.ShowRoot(underlyingSymbol_.Symbol);
  futures.setProperty("HelpContext", 21010);
  futures.exec();
}

void TfrmDetailedSecurityInformation::ClassificationClicked() {
  TfrmClassifications dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::int32_t id = dialog.Result();
  classificationId_ = id;
  classificationChosen_ = true;
  TClassificationList* list = SymbolsDatabase->GetClassifications();
  if (TClassification* c = list ? list->FindById(id) : nullptr) {
    const std::string levels = c->JoinValues("\\", false);
    edClassification_->setText(Q(c->ClassType.empty() ? levels : "(" + c->ClassType + ") " + levels));
  }
}

void TfrmDetailedSecurityInformation::ShowSpreadEditors(bool Visible) {
  for (int i = 0; i < 3; ++i) {
    lookups_[i]->setVisible(Visible);
    quantities_[i]->setVisible(Visible);
  }
  speedButton1_->setVisible(Visible);
  speedButton2_->setVisible(Visible);
  imgUp_->setVisible(Visible);
  lblSpread_->setVisible(!Visible);
  imgDown_->setVisible(!Visible);
}

void TfrmDetailedSecurityInformation::OperatorClick(QToolButton* Button) {
  static const char* kCycle[4] = {"+", "-", "*", "/"};
  const std::string caption = Button->text().toStdString();
  for (int i = 0; i < 4; ++i)
    if (caption == kCycle[i]) {
      Button->setText(kCycle[(i + 1) % 4]);
      return;
    }
}

std::string TfrmDetailedSecurityInformation::BuildSpreadText() const {
  std::string text;
  auto part = [&](int i) {
    const std::string quantity = quantities_[i]->text().trimmed().toStdString();
    if (!quantity.empty()) text += quantity + " ";
    text += lookups_[i]->GetSymbolRec().Symbol;
  };
  if (!IsValidSymbolRec(lookups_[0]->GetSymbolRec())) return text;
  part(0);
  if (!IsValidSymbolRec(lookups_[1]->GetSymbolRec())) return text;
  text += " " + speedButton1_->text().toStdString() + " ";
  part(1);
  if (!IsValidSymbolRec(lookups_[2]->GetSymbolRec())) return text;
  text += " " + speedButton2_->text().toStdString() + " ";
  part(2);
  return text;
}

void TfrmDetailedSecurityInformation::UpdateEditColour(QLineEdit* Edit) {
  QPalette palette = Edit->palette();
  palette.setColor(QPalette::Base, Edit->isReadOnly() ? QColor(192, 192, 192) : QColor(Qt::white));
  Edit->setPalette(palette);
  Edit->setFocusPolicy(Edit->isReadOnly() ? Qt::ClickFocus : Qt::StrongFocus);
}

void TfrmDetailedSecurityInformation::SetEditMode() {
  editMode_ = true;
  edSymbol_->setReadOnly(false);
  edDescription_->setReadOnly(false);
  UpdateEditColour(edSymbol_);
  UpdateEditColour(edDescription_);
  edtExchange_->setText("USER");
  cbxInstrument_->show();
  dtpExpiryDate_->show();
  edtInstrument_->hide();
  edtExpiryDate_->hide();
  dtpExpiryDate_->setDate(dtpExpiryDate_->minimumDate());
  cbxInstrument_->clear();
  if (TInstDataList* list = MainDatabase->InstDataList())
    for (int i = 0; i < list->Count(); ++i) cbxInstrument_->addItem(Q(list->GetInstData(i)->Instrument));
  if (cbxInstrument_->count() > 0) cbxInstrument_->setCurrentIndex(0);
  btnClose_->setText("Cancel");
  btnClose_->setDefault(false);
  btnOK_->show();
  btnOK_->setDefault(true);
  btnFuturesSpecifications_->hide();
  grpSpread_->show();
}

void TfrmDetailedSecurityInformation::OkClicked() {
  if (!editMode_) {
    accept();
    return;
  }
  const std::string code = Trim(edSymbol_->text().toStdString());
  const std::string exchange = edtExchange_->text().toStdString();
  if (code.empty()) {
    MessageDlg("Please enter a Symbol ID.", mtError, {mbOK});
    edSymbol_->setFocus();
    return;
  }
  if (IsValidSymbolRec(lookups_[0]->GetSymbolRec())) {
    TSymbolRec key;
    key.Symbol = code;
    key.Exchange = exchange;
    key.Occurrence = 1;
    std::array<std::string, 3> symbols;
    for (int i = 0; i < 3; ++i) {
      const TSymbolRec rec = lookups_[i]->GetSymbolRec();
      symbols[i] = IsValidSymbolRec(rec) ? SymbolRecToShortKey(rec) : std::string();
    }
    if (!SymbolsDatabase->SaveSpread(key, static_cast<std::int32_t>(StrToIntNaN(quantities_[0]->text().toStdString())),
                                     static_cast<std::int32_t>(StrToIntNaN(quantities_[1]->text().toStdString())),
                                     static_cast<std::int32_t>(StrToIntNaN(quantities_[2]->text().toStdString())),
                                     symbols[0], symbols[1], symbols[2], speedButton1_->text().toStdString(),
                                     speedButton2_->text().toStdString())) {
      MessageDlg("The spread of " + code + " could not be saved.", mtError, {mbOK});
      return;
    }
  }
  std::array<std::string, kSymbolsFieldCount> texts;
  texts[0] = code;
  texts[1] = "1";
  texts[3] = exchange;
  texts[4] = cbxInstrument_->currentText().toStdString();
  texts[5] = HasDate(dtpExpiryDate_) ? FormatDateTime("yyyymmdd", QDateToDay(dtpExpiryDate_->date())) : "";
  texts[6] = edDescription_->text().toStdString();
  // An edited user symbol keeps its stored classification unless one was chosen here.
  texts[20] = std::to_string(classificationChosen_ ? classificationId_ : storedClassificationId_);
  if (!SymbolsDatabase->SaveRemoteSymbolTexts(texts, true)) {
    MessageDlg("The symbol " + code + " could not be saved.", mtError, {mbOK});
    return;
  }
  accept();
}

void InstallDetailedSecurityDialogs() {
  ChartActionHooks().ShowSymbolInformation = [](const TSymbolRec& Record) {
    TfrmDetailedSecurityInformation dialog(QApplication::activeWindow());
    dialog.ShowSymbol(Record);
    dialog.exec();
  };
  RegisterDialogClass("TfrmDetailedSecurityInformation", [](QWidget* Owner) {
    auto dialog = std::make_unique<TfrmDetailedSecurityInformation>(Owner);
    dialog->SetEditMode();
    return dialog;
  });
}

}  // namespace mivo
