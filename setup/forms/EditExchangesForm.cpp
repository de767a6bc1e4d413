#include "setup/forms/EditExchangesForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/RemoteData.h"
#include "database/ClientExchangeUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/qt/ItemViewLooks.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "setup/forms/MaintainSymbolsWizardForm.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

constexpr int kIndexRole = Qt::UserRole + 1;
constexpr int kEditableRole = Qt::UserRole + 2;

// Rows alternate $EEEAE3 (a Windows colour value: blue, green, red read
// backwards) and white; editable columns offer drop-downs.
class TProviderDelegate : public QStyledItemDelegate {
public:
  TProviderDelegate(QTreeWidget* tree, int providerColumn, int classColumn)
      : QStyledItemDelegate(tree), tree_(tree), provider_(providerColumn), class_(classColumn) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int row = tree_->indexOfTopLevelItem(tree_->itemFromIndex(index));
    p->fillRect(option.rect, row % 2 == 0 ? QColor(0xE3, 0xEA, 0xEE) : QColor(Qt::white));
    QStyleOptionViewItem o = option;
    o.textElideMode = Qt::ElideRight;
    QStyledItemDelegate::paint(p, o, index);
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    QTreeWidgetItem* item = tree_->itemFromIndex(index);
    if (!item || !item->data(index.column(), kEditableRole).toBool()) return nullptr;
    auto* box = new QComboBox(parent);
    box->setObjectName(index.column() == provider_ ? "cbxDataProvider" : "cbxClassificationType");
    if (index.column() == class_) {
      box->addItems({"GICS", "ICB"});
    } else {
      // The row's market or country text filters the provider names.
      const std::string key = S(item->text(2));
      for (const std::string& n : RemoteData() ? RemoteData()->FillProviderNames(key) : std::vector<std::string>{""})
        box->addItem(Q(n));
    }
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* box = static_cast<QComboBox*>(editor);
    box->setCurrentIndex(std::max(0, box->findText(index.data().toString())));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
  }

private:
  QTreeWidget* tree_;
  int provider_, class_;
};

QTreeWidget* Tree(QWidget* parent, const char* name, const QStringList& headings) {
  auto* t = new QTreeWidget(parent);
  t->setObjectName(name);
  t->setHeaderLabels(headings);
  t->setRootIsDecorated(false);
  t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                     QAbstractItemView::SelectedClicked);
  t->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return t;
}


Qt::CheckState MarketState(const TClientExchangeList& list, const std::string& market) {
  int in = 0, all = 0;
  for (int i = 0; i < list.Count(); ++i) {
    const TExchange* e = list.GetItem(i);
    if (!TClientExchangeList::InMarket(*e, market)) continue;
    ++all;
    if (e->Use) ++in;
  }
  return in == 0 ? Qt::Unchecked : in == all ? Qt::Checked : Qt::PartiallyChecked;
}

}  // namespace

TfrmEditExchanges::TfrmEditExchanges(QWidget* parent) : QDialog(parent) {
  setObjectName("frmEditExchanges");
  setWindowTitle("Data Providers");
  setModal(true);
  list_ = SymbolsDatabase ? SymbolsDatabase->GetExchanges() : nullptr;
  if (list_) markets_ = MarketsOfExchanges(*list_);
  auto* layout = new QVBoxLayout(this);
  vdtMarkets = Tree(this, "vdtMarkets", {"", "Name", "Market", "Data Provider", "Time Zone", "Classification Type"});
  vdtMarkets->setColumnHidden(1, true);
  vdtMarkets->setColumnHidden(4, true);
  vdtMarkets->setItemDelegate(new TProviderDelegate(vdtMarkets, 3, 5));
  vdtInstruments =
      Tree(this, "vdtInstruments", {"Exchange", "Name", "Country", "Data Provider", "Time Zone", "Classification Type"});
  vdtInstruments->setColumnHidden(5, true);
  vdtInstruments->setItemDelegate(new TProviderDelegate(vdtInstruments, 3, 5));
  vdtInstruments->hide();
  layout->addWidget(vdtMarkets, 1);
  layout->addWidget(vdtInstruments, 1);
  Panel1 = new QLabel(this);
  Panel1->setObjectName("Panel1");
  auto* bottom = new QHBoxLayout;
  btnAdvanced = WizardButton(this, "btnAdvanced", "&Advanced >>");
  btnOK = WizardButton(this, "btnOK", "OK");
  btnOK->setDefault(true);
  btnCancel = WizardButton(this, "btnCancel", "Cancel");
  btnHelp = WizardButton(this, "btnHelp", "&Help");
  bottom->addWidget(btnAdvanced);
  bottom->addWidget(Panel1, 1);
  for (QPushButton* b : {btnOK, btnCancel, btnHelp}) bottom->addWidget(b);
  layout->addLayout(bottom);
  Timer1 = new QTimer(this);
  Timer1->setInterval(250);
  connect(Timer1, &QTimer::timeout, this, [this] { TimerTick(); });
  connect(btnAdvanced, &QPushButton::clicked, this, [this] { ToggleView(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  connect(btnHelp, &QPushButton::clicked, this, [this] {
    if (SetupWindowHooks().ShowHelp) SetupWindowHooks().ShowHelp(HelpTopic());
  });
  connect(vdtMarkets, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* i, int c) { MarketEdited(i, c); });
  connect(vdtInstruments, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* i, int c) { ExchangeEdited(i, c); });
  FillMarkets();
  FillExchanges();
  resize(464, 306);
}

TfrmEditExchanges::~TfrmEditExchanges() = default;

void TfrmEditExchanges::FillMarkets() {
  filling_ = true;
  vdtMarkets->clear();
  for (std::size_t m = 0; m < markets_.size(); ++m) {
    const std::string& market = markets_[m];
    std::string provider, classType;
    list_->DataProviderForMarket(market, provider);
    list_->ClassificationTypeForMarket(market, classType);
    const bool stored = !classType.empty();
    if (!stored && market != "Foreign Exchange" && market != "World Futures")
      classType = market == "Australia" ? "GICS" : "ICB";
    auto* item = new QTreeWidgetItem(vdtMarkets, {"", Q(market), Q(market), Q(provider), "", Q(classType)});
    item->setData(0, kIndexRole, static_cast<int>(m));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    item->setData(3, kEditableRole, true);
    item->setData(5, kEditableRole, stored || market == "Australia");
    item->setCheckState(0, MarketState(*list_, market));
  }
  // The tick's column is as narrow as its tick; the others show their
  // headers and values whole.
  vdtMarkets->resizeColumnToContents(0);
  platform::FitColumnsToHeaderAndContents(vdtMarkets);
  vdtMarkets->setMinimumWidth(std::min(platform::ColumnsWidth(vdtMarkets), 900));
  filling_ = false;
}

void TfrmEditExchanges::FillExchanges() {
  filling_ = true;
  vdtInstruments->clear();
  for (int i = 0; list_ && i < list_->Count(); ++i) {
    const TExchange* e = list_->GetItem(i);
    // Tree cells show "&" as it is: the names go in as stored, not doubled.
    auto* item = new QTreeWidgetItem(vdtInstruments, {Q(e->Code), Q(e->Name), Q(e->Country), Q(e->DataProvider),
                                                      Q(e->TimeZoneName), ""});
    item->setData(0, kIndexRole, i);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    item->setData(3, kEditableRole, true);
    item->setCheckState(0, e->Use ? Qt::Checked : Qt::Unchecked);
  }
  // Widths: the texts plus 8 pixels, at least 60, 100 and 80 for three columns.
  const int least[] = {60, 0, 100, 80, 0};
  for (int c = 0; c < 5; ++c) {
    vdtInstruments->resizeColumnToContents(c);
    vdtInstruments->setColumnWidth(c, std::max(least[c], vdtInstruments->columnWidth(c) + 8));
  }
  platform::FitColumnsToHeaderAndContents(vdtInstruments);
  filling_ = false;
}

void TfrmEditExchanges::MarketEdited(QTreeWidgetItem* item, int column) {
  if (filling_ || !item) return;
  const std::string market = markets_.at(static_cast<std::size_t>(item->data(0, kIndexRole).toInt()));
  if (column == 0) {
    list_->SetMarketInUse(market, item->checkState(0) != Qt::Unchecked);
  } else if (column == 3) {
    const std::string provider = S(item->text(3));
    for (int i = 0; i < list_->Count(); ++i) {
      TExchange* e = list_->GetItem(i);
      if (TClientExchangeList::InMarket(*e, market) && e->DataProvider != provider) e->SetDataProvider(provider);
    }
  } else if (column == 5) {
    list_->SetMarketClassificationType(market, S(item->text(5)));
  } else {
    return;
  }
  QTimer::singleShot(0, this, [this] {
    FillMarkets();
    FillExchanges();
  });
}

void TfrmEditExchanges::ExchangeEdited(QTreeWidgetItem* item, int column) {
  if (filling_ || !item) return;
  TExchange* e = list_->GetItem(item->data(0, kIndexRole).toInt());
  if (column == 0) {
    e->Use = item->checkState(0) == Qt::Checked;
  } else if (column == 3) {
    const std::string provider = S(item->text(3));
    if (provider == e->DataProvider) return;
    e->SetDataProvider(provider);
    e->MappingsUpdated = 0;
  } else {
    return;
  }
  QTimer::singleShot(0, this, [this] {
    FillMarkets();
    FillExchanges();
  });
}

void TfrmEditExchanges::EndEdits() {
  // An open cell editor commits when it loses the focus.
  if (QWidget* w = QApplication::focusWidget()) w->clearFocus();
}

void TfrmEditExchanges::ToggleView() {
  EndEdits();
  advanced_ = !advanced_;
  vdtMarkets->setVisible(!advanced_);
  vdtInstruments->setVisible(advanced_);
  btnAdvanced->setText(advanced_ ? "&Advanced <<" : "&Advanced >>");
  resize(advanced_ ? QSize(646, 372) : QSize(464, 306));
}

void TfrmEditExchanges::OKClick() {
  if (done_ || wizard_ || !list_) return;
  done_ = true;
  for (int i = 0; i < list_->Count(); ++i) {
    TExchange* e = list_->GetItem(i);
    if (IsExchangeDataProvider(e->DataProvider) && !SymbolsDatabase->HasProviderMappings(e->DataProvider))
      e->MappingsUpdated = 0;
  }
  EndEdits();
  SymbolsDatabase->SaveExchanges(*list_);
  bool lost = false;
  for (int i = 0; i < list_->Count(); ++i) {
    const TExchange* e = list_->GetItem(i);
    if (IsExchangeDataProvider(e->DataProvider) && e->MappingsUpdated == 0) lost = true;
  }
  if (!lost) {
    done(QDialog::Accepted);
    return;
  }
  Panel1->setText(Q("Please wait while " + GlobalProperties()->ProductTitle + " updates your symbol mappings."));
  for (QPushButton* b : {btnOK, btnCancel, btnHelp, btnAdvanced}) b->hide();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  wizard_ = std::make_unique<TfrmMaintainSymbolsWizard>();
  wizard_->StartUpdate(true);
  Timer1->start();
}

void TfrmEditExchanges::TimerTick() {
  if (!wizard_ || wizard_->Worker()) return;
  QApplication::restoreOverrideCursor();
  Timer1->stop();
  wizard_.reset();
  done(QDialog::Accepted);
}

void TfrmEditExchanges::CancelClick() {
  if (wizard_) return;
  if (list_) SymbolsDatabase->ReloadExchanges();
  done(QDialog::Rejected);
}

void TfrmEditExchanges::reject() { CancelClick(); }

void TfrmEditExchanges::closeEvent(QCloseEvent* event) {
  // Refused while the refresh runs; otherwise only the edits end.
  if (wizard_) {
    event->ignore();
    return;
  }
  // The close box neither saves nor reloads: the edits stay in the list.
  EndEdits();
  event->accept();
  QDialog::done(QDialog::Rejected);
}

}  // namespace mivo
