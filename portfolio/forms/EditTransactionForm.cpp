#include "portfolio/forms/EditTransactionForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>
#include <utility>
#include <cstdlib>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/MivoConstants.h"
#include "platform/Registry.h"
#include "database/MainDatabaseUnit.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "options/UnderlyingAssets.h"
#include "platform/qt/QtClock.h"
#include "portfolio/forms/BrokerageForm.h"
#include "portfolio/forms/PointInfoForm.h"
#include "portfolio/forms/TradeSelectionForm.h"
#include "portfolio/forms/EntryDialogSupport.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/RememberedDialogs.h"

namespace mivo {

std::function<bool(int, const TSymbolRec&, const TSymbolRec&, TSymbolRec&)> TfrmEditTransaction::OptionSelection;

namespace {

// Its own value under "Dialogs": the connection warning keeps "NoInternetConnection".
constexpr const char* kMarginQuestionValue = "MarginValueZero";

// "$", "p", "%" and "," are decoration, not part of the number.
std::string Stripped(const QLineEdit* box) {
  std::string out;
  for (char c : box->text().trimmed().toStdString())
    if (c != '$' && c != 'p' && c != '%' && c != ',') out += c;
  return out;
}

// A plain decimal number: optional sign, digits, at most one point.
bool Numeric(const std::string& text, double* value = nullptr) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return false;
  for (char c : text)
    if (c == 'e' || c == 'E' || c == 'x' || c == 'X' || c == 'n' || c == 'N' || c == 'i' || c == 'I') return false;
  if (value) *value = v;
  return true;
}

double NumberOr0(const std::string& text) {
  double v = 0;
  return Numeric(text, &v) ? v : 0;
}

QLineEdit* Edit(const char* name, const char* text = "0") {
  auto* e = new QLineEdit(QString::fromUtf8(text));
  e->setObjectName(name);
  return e;
}

}  // namespace

TfrmEditTransaction::TfrmEditTransaction(QWidget* parent) : QDialog(parent) {
  setObjectName("frmEditTransaction");
  setWindowTitle("Enter Transaction");
  setModal(true);
  symbol_ = new TFrameSymbolLookup(this);
  symbol_->setObjectName("FrameSymbolLookup1");
  symbol_->Setup(TInstrumentKinds{1}, true, true);
  type_ = new QComboBox;
  type_->setObjectName("cbxType");
  type_->addItems({"Buy", "Sell"});
  date_ = new QDateEdit(CurrentQDate());
  date_->setObjectName("dtpDate");
  date_->setDisplayFormat("dd/MM/yyyy");
  quantity_ = Edit("edtQuantity");
  contracts_ = Edit("edtContracts");
  price_ = Edit("edtPrice");
  priceLabel_ = new QLabel("Price:");
  brokerage_box_ = Edit("edtBrokerage");
  total_ = Edit("edtTotal");
  margin_ = Edit("edtMargin", "$0");
  marginPercent_ = Edit("edtMarginPercent", "0%");
  broker_ = new QComboBox;
  broker_->setObjectName("cbxBroker");
  // Hidden, but the dialog's own: the symbol and the caller choose its entry.
  currency_ = new QComboBox(this);
  currency_->setObjectName("cbxCurrency");
  FillCurrencyBox(*currency_);
  currency_->hide();
  point_ = Edit("edtPointInfo", "");
  point_->setReadOnly(true);
  pointButton_ = new QPushButton("...");
  pointButton_->setObjectName("btnPointInfo");
  pointButton_->setFixedWidth(28);
  tradeButton_ = new QPushButton("...");
  tradeButton_->setObjectName("btnSelectTrade");
  tradeButton_->setFixedWidth(28);
  entryExit_ = new QComboBox;
  entryExit_->setObjectName("cbxEntryExit");
  entryExit_->addItems({"Entry", "Exit"});
  filled_ = new QRadioButton("&Filled");
  filled_->setObjectName("rbFilled");
  filled_->setChecked(true);
  unfilled_ = new QRadioButton("&Unfilled");
  unfilled_->setObjectName("rbUnfilled");
  newTrade_ = new QRadioButton("Ne&w Trade");
  newTrade_->setObjectName("rbNewTrade");
  newTrade_->setChecked(true);
  noTrade_ = new QRadioButton("No Tr&ade");
  noTrade_->setObjectName("rbNoTrade");
  existingTrade_ = new QRadioButton("E&xisting Trade:");
  existingTrade_->setObjectName("rbExistingTrade");
  trade_ = Edit("edtTrade", "");
  reason_ = new QComboBox;
  reason_->setObjectName("cbxReason");
  // The reasons already used, and room to type a new one.
  reason_->setEditable(true);
  try {
    for (const std::string& r : PortfolioDatabase->GetReasons()) reason_->addItem(QString::fromStdString(r));
  } catch (const std::exception&) {
    reason_->clear();
  }
  reason_->setCurrentIndex(-1);

  // Two columns of fields, so both halves fit their fixed heights.
  auto* main = new QGridLayout;
  main->setVerticalSpacing(3);
  auto put = [](QGridLayout* g, int row, int column, const QString& caption, QWidget* field, QLayout* fields = nullptr) {
    auto* label = new QLabel(caption);
    g->addWidget(label, row, column * 2);
    if (field) {
      label->setBuddy(field);
      g->addWidget(field, row, column * 2 + 1);
    } else {
      g->addLayout(fields, row, column * 2 + 1);
    }
    return label;
  };
  auto* symbolLabel = new QLabel("Symbol:");
  main->addWidget(symbolLabel, 0, 0);
  main->addWidget(symbol_, 0, 1, 1, 3);
  selectButton_ = new QPushButton("&Select");
  selectButton_->setObjectName("btnSelect");
  selectButton_->hide();
  main->addWidget(selectButton_, 0, 4);
  put(main, 1, 0, "&Type:", type_);
  put(main, 1, 1, "&Date:", date_);
  put(main, 2, 0, "&Quantity:", quantity_);
  multiplier_ = new QLabel("N/A");
  multiplier_->setObjectName("lblMultiplier");
  auto* contractsRow = new QHBoxLayout;
  contractsRow->addWidget(contracts_);
  contractsRow->addWidget(multiplier_);
  put(main, 2, 1, "C&ontracts:", nullptr, contractsRow)->setBuddy(contracts_);
  lastPrice_ = new QLabel;
  lastPrice_->setObjectName("lblLastPrice");
  main->addWidget(priceLabel_, 3, 0);
  auto* priceRow = new QHBoxLayout;
  priceRow->addWidget(price_);
  priceRow->addWidget(lastPrice_);
  main->addLayout(priceRow, 3, 1);
  put(main, 3, 1, "Bro&ker:", broker_);
  put(main, 4, 0, "&Brokerage:", brokerage_box_);
  put(main, 4, 1, "To&tal:", total_);

  detailPanel_ = new QWidget;
  auto* more = new QGridLayout(detailPanel_);
  more->setContentsMargins(0, 0, 0, 0);
  more->setVerticalSpacing(3);
  auto* marginRow = new QHBoxLayout;
  marginRow->addWidget(margin_);
  marginRow->addWidget(marginPercent_);
  QLabel* marginLabel = put(more, 0, 0, "&Margin:", nullptr, marginRow);
  marginLabel->setBuddy(margin_);
  put(more, 0, 1, "&Entry/Exit:", entryExit_);
  auto* pointRow = new QHBoxLayout;
  pointRow->addWidget(point_);
  pointRow->addWidget(pointButton_);
  more->addWidget(new QLabel("Point Info:"), 1, 0);
  more->addLayout(pointRow, 1, 1, 1, 3);
  auto* fill = new QHBoxLayout;
  fill->addWidget(filled_);
  fill->addWidget(unfilled_);
  put(more, 2, 0, "Show As:", nullptr, fill);
  put(more, 2, 1, "&Reason:", reason_);
  auto* allocation = new QGroupBox("Trade Allocation");
  allocation->setObjectName("gbAllocation");
  auto* alloc = new QHBoxLayout(allocation);
  alloc->setContentsMargins(6, 2, 6, 2);
  alloc->addWidget(newTrade_);
  alloc->addWidget(noTrade_);
  alloc->addWidget(existingTrade_);
  alloc->addWidget(trade_);
  alloc->addWidget(tradeButton_);
  more->addWidget(allocation, 3, 0, 1, 4);
  detailPanel_->hide();

  ok_ = new QPushButton("OK");
  ok_->setObjectName("btnOK");
  ok_->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("btnCancel");
  auto* help = new QPushButton("&Help");
  help->setObjectName("btnHelp");
  details_ = new QPushButton("Details &>>");
  details_->setObjectName("btnDetails");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(details_);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  buttons->addWidget(help);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(main);
  layout->addWidget(detailPanel_);
  layout->addStretch();
  layout->addLayout(buttons);

  for (QLineEdit* e : {quantity_, price_}) connect(e, &QLineEdit::textEdited, this, [this] { Recalculate(); });
  connect(contracts_, &QLineEdit::textEdited, this, [this] {
    contractsEdited_ = true;
    Recalculate();
    contractsEdited_ = false;
  });
  connect(brokerage_box_, &QLineEdit::textEdited, this, [this] { BrokerageTyped(); });
  connect(brokerage_box_, &QLineEdit::returnPressed, this, [this] { OpenBrokerage(); });
  connect(type_, &QComboBox::currentIndexChanged, this, [this] {
    ProposeAllocation();
    Recalculate();
  });
  connect(entryExit_, &QComboBox::currentIndexChanged, this, [this] { Recalculate(); });
  // The user's own choice of entry or exit, or of the trade, stands.
  connect(entryExit_, &QComboBox::activated, this, [this] { proposing_ = false; });
  for (QRadioButton* r : {newTrade_, noTrade_, existingTrade_})
    connect(r, &QRadioButton::clicked, this, [this] { proposing_ = false; });
  connect(broker_, &QComboBox::activated, this, [this] {
    brokerageEdited_ = false;
    Recalculate();
  });
  connect(margin_, &QLineEdit::textEdited, this, [this] { MarginEdited(); });
  connect(marginPercent_, &QLineEdit::textEdited, this, [this] { MarginPercentEdited(); });
  connect(pointButton_, &QPushButton::clicked, this, [this] { OpenPointInfo(); });
  connect(tradeButton_, &QPushButton::clicked, this, [this] { SelectTrade(); });
  connect(selectButton_, &QPushButton::clicked, this, [this] { SelectOption(); });
  FillBrokers();
  // Every edit of the lookup is a choice: a listed security, or a bare code.
  symbol_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool found, const TSymbolRec& chosen) {
    TSymbolRec s = chosen;
    if (!found || s.Symbol.empty()) {
      s = TSymbolRec();
      s.Symbol = symbol_->GetSymbol();
      s.Exchange = symbol_->GetExchange();
    } else if (s.Instrument.empty() && SymbolsDatabase) {
      try {
        SymbolsDatabase->GetInstrument(s, s.Instrument);
      } catch (const std::exception&) {
        s.Instrument.clear();
      }
    }
    if (SameSymbol(s, symbolRec_) && s.Instrument == symbolRec_.Instrument) return;
    ApplySymbol(s);
    ProposeAllocation();
    Recalculate();
  };
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (Validate() && !WantsMargin()) accept();
  });
  // Enter in the symbol box commits the symbol, not the dialog.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    ok_->setDefault(!(now && symbol_->isAncestorOf(now)));
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(details_, &QPushButton::clicked, this, [this] { ToggleDetails(); });
  setFixedWidth(620);
  setFixedHeight(192);
  UpdateEnableStates();
}

TfrmEditTransaction::~TfrmEditTransaction() { disconnect(focusWatch_); }

void TfrmEditTransaction::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QScreen* screen = this->screen()) {
    const QRect free = screen->availableGeometry();
    move(free.left() + (free.width() - width()) / 2, free.top() + (free.height() - height()) / 3);
  }
  if (contracts_->isEnabled()) contracts_->setFocus();
  else if (!type_->isEnabled()) quantity_->setFocus();  // a locked entry starts at its quantity
}

std::string TfrmEditTransaction::PriceFormat() const {
  if (tradeKind_ == 5 || tradeKind_ == 6) return "0.00##";
  return symbolRec_.Exchange == "LSE" ? "#,##0.###" : "$#,##0.###";
}

void TfrmEditTransaction::ApplySymbol(const TSymbolRec& symbol) {
  // An underlying belongs to the option it came with, never to the next symbol.
  if (!SameSymbol(symbol, symbolRec_)) underlying_ = TSymbolRec();
  symbolRec_ = symbol;
  if (symbol_->GetSymbol() != UpperCase(symbol.Symbol)) {
    const auto notify = std::exchange(symbol_->OnSymbolSelected, nullptr);
    symbol_->SetSymbolRec(symbol);
    symbol_->OnSymbolSelected = notify;
  }
  tradeKind_ = symbol.Symbol.empty() ? 0 : InstrumentTypeToTradeKind(symbol.Instrument);
  priceLabel_->setText(tradeKind_ == 5 || tradeKind_ == 6 ? "Price (Points):" : "Price:");
  pointSize_ = pointValue_ = 1;
  pointCurrency_ = currency_->currentText().toStdString();
  try {
    if (SymbolsDatabase && !symbol.Symbol.empty())
      SymbolsDatabase->GetPointInfo(symbol, pointSize_, pointValue_, pointCurrency_);
  } catch (const std::exception&) {
    pointSize_ = pointValue_ = 1;
  }
  ShowPointInfo();
  if (tradeKind_ == 5) {
    SelectCurrency(*currency_, pointCurrency_);
  } else if (tradeKind_ == 6 && symbol.Symbol.size() == 6) {
    std::string code;
    try {
      if (SymbolsDatabase) SymbolsDatabase->GetCurrencyOfForexSymbol(symbol.Symbol.substr(4, 2), code);
    } catch (const std::exception&) {
      code.clear();
    }
    if (!code.empty()) SelectCurrency(*currency_, code);
  }
  if (currency_->currentIndex() < 0) SelectCurrency(*currency_, KelvarnSettings()->BaseCurrency());
  multiplier_->setText("N/A");
  lastPrice_->clear();
  option_.reset();
  if (tradeKind_ == 2 || (optionMode_ != 0 && !symbol.Symbol.empty())) {
    LoadOption();
  } else if (tradeKind_ == 1 || tradeKind_ == 4 || tradeKind_ == 5 || tradeKind_ == 6) {
    TDateTime on = 0;
    const double last = TPortfolioInterface::Instance().GetLatestPrice(symbol, on, Today(), false);
    if (last != 0) {
      lastPrice_->setText(QString::fromStdString(FormatFloat(PriceFormat(), last) + " on " +
                                                 DayToQDate(on).toString("dd/MM/yyyy").toStdString()));
      price_->setText(QString::fromStdString(FormatFloat("0.###", last)));
    }
  }
  UpdateEnableStates();
}

void TfrmEditTransaction::LoadOption() {
  option_.reset();
  if (symbolRec_.Symbol.empty()) {
    tradeKind_ = 0;
    return;
  }
  option_ = TOption::CreateFor(symbolRec_, static_cast<std::int32_t>(DayNumber(Today())), false);
  if (option_->Last != 0) {
    lastPrice_->setText(QString::fromStdString(FormatFloat(PriceFormat(), option_->Last) + " on " +
                                               DayToQDate(option_->QuoteDate).toString("dd/MM/yyyy").toStdString()));
    price_->setText(QString::fromStdString(FormatFloat("0.###", option_->Last)));
  }
  multiplier_->setText(QString::number(Multiplier()) + " Options per Contract");
  if (IsValidSymbolRec(option_->Underlying)) underlying_ = option_->Underlying;
  tradeKind_ = 2;
}

int TfrmEditTransaction::Multiplier() const {
  return option_ && option_->Multiplier > 0 ? option_->Multiplier : 1;
}

void TfrmEditTransaction::SetOptionMode(int kind) {
  optionMode_ = kind;
  selectButton_->setVisible(kind != 0);
  if (kind == 0) return;
  type_->setEnabled(false);
  date_->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{newTrade_, noTrade_, existingTrade_, trade_, tradeButton_,
                                                    filled_, unfilled_})
    w->setEnabled(false);
  multiplier_->setEnabled(true);
  tradeKind_ = 2;
}

void TfrmEditTransaction::ShowPointInfo() {
  point_->setText(QString::fromStdString(FormatFloat("Point Size: 0.######", pointSize_) + "  Point Value: " +
                                         FormatFloat("0.000000", pointValue_) + " " + pointCurrency_));
  point_->setCursorPosition(point_->text().size());
}

void TfrmEditTransaction::FillBrokers() {
  broker_->clear();
  TItemList brokers;
  try {
    if (MainDatabase) MainDatabase->FillBrokerCombo(brokers, true, false);
  } catch (const std::exception&) {
    brokers.Clear();
  }
  for (const TItemEntry& e : brokers.Items) broker_->addItem(QString::fromStdString(e.Text), static_cast<qlonglong>(e.Object));
  broker_->setCurrentIndex(brokers.ItemIndex);
}

std::int32_t TfrmEditTransaction::BrokerID() const {
  return broker_->currentIndex() >= 0 ? static_cast<std::int32_t>(broker_->currentData().toLongLong()) : 0;
}

void TfrmEditTransaction::MarginEdited() {
  marginFraction_ = 0;
  std::string m = margin_->text().trimmed().toStdString();
  const bool hadSign = !m.empty() && m[0] == '$';
  if (hadSign) m.erase(0, 1);
  marginValue_ = NumberOr0(m);
  if (marginValue_ != 0 && value_ != 0) marginFraction_ = marginValue_ / value_;
  marginPercent_->setText(QString::fromStdString(FormatFloat("0.#", std::round(marginFraction_ * 100)) + "%"));
  if (!hadSign) {
    margin_->setText("$" + margin_->text());
    margin_->setCursorPosition(margin_->text().size());
  }
}

void TfrmEditTransaction::MarginPercentEdited() {
  QString typed = marginPercent_->text();
  const bool hadPoint = typed.contains('.');
  std::string text = typed.remove('%').trimmed().toStdString();
  double n = 0;
  if (!Numeric(text, &n)) return;
  marginFraction_ = n / 100;
  marginValue_ = value_ * marginFraction_;
  margin_->setText(QString::fromStdString(FormatFloat("$0.00", marginValue_)));
  std::string shown = FormatFloat("0", marginFraction_ * 100);
  if (hadPoint && shown.find('.') == std::string::npos) shown += ".";
  marginPercent_->setText(QString::fromStdString(shown + "%"));
  marginPercent_->setCursorPosition(static_cast<int>(shown.size()));
}

void TfrmEditTransaction::OpenPointInfo() {
  TdlgPointInfo dialog(this);
  dialog.SetPointValues(pointCurrency_, pointValue_, pointSize_);
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.GetPointValues(pointSize_, pointValue_, pointCurrency_);
  ShowPointInfo();
  Recalculate();
}

void TfrmEditTransaction::SelectOption() {
  TSymbolRec chosen;
  if (!OptionSelection || !OptionSelection(optionMode_, symbolRec_, underlying_, chosen) || !IsValidSymbolRec(chosen))
    return;
  const TSymbolRec underlying = underlying_;
  ApplySymbol(chosen);
  if (!IsValidSymbolRec(underlying_)) underlying_ = underlying;
  Recalculate();
}

void TfrmEditTransaction::ProposeAllocation() {
  if (!proposing_) return;
  const int direction = type_->currentText() == "Sell" ? 1 : -1;
  const std::int32_t holding =
      IsValidSymbolRec(symbolRec_) && portfolioId_ > 0 ? OpenTradeOf(portfolioId_, symbolRec_, direction) : 0;
  if (holding > 0) {
    entryExit_->setCurrentIndex(1);
    if (allocationAllowed_) {
      trade_->setText(QString::number(holding));
      existingTrade_->setChecked(true);
    }
    proposed_ = true;
  } else if (proposed_) {
    // Nothing held to close any more: back to a new entry.
    entryExit_->setCurrentIndex(0);
    if (allocationAllowed_) {
      trade_->setText(givenTrade_ > 0 ? QString::number(givenTrade_) : QString());
      (givenTrade_ > 0 ? existingTrade_ : newTrade_)->setChecked(true);
    }
    proposed_ = false;
  }
  UpdateEnableStates();
}

void TfrmEditTransaction::SelectTrade() {
  TfrmTradeSelection dialog(this);
  dialog.LoadTrades(portfolioId_, symbolRec_, underlying_);
  if (dialog.exec() == QDialog::Accepted) {
    proposing_ = false;
    trade_->setText(QString::number(dialog.SelectedTradeID));
    existingTrade_->setEnabled(true);
    existingTrade_->setChecked(true);
  } else if (trade_->text().isEmpty()) {
    newTrade_->setChecked(true);
  }
}

void TfrmEditTransaction::UpdateEnableStates() {
  const bool option = tradeKind_ == 2 || tradeKind_ == 3;
  const bool known = (tradeKind_ >= 1 && tradeKind_ <= 7 && !option) || (option && option_ != nullptr);
  ok_->setEnabled(known);
  multiplier_->setEnabled(tradeKind_ > 1);
  total_->setEnabled(tradeKind_ != 5 && tradeKind_ != 6);
  quantity_->setEnabled(tradeKind_ != 5);
  contracts_->setEnabled(option_ != nullptr || tradeKind_ == 5);
  const bool allocating = allocationAllowed_ && optionMode_ == 0;
  newTrade_->setEnabled(allocating);
  noTrade_->setEnabled(allocating);
  existingTrade_->setEnabled(allocating && !trade_->text().isEmpty());
  tradeButton_->setVisible(allocating && tradeKind_ != 0);
}

void TfrmEditTransaction::Recalculate() {
  if (recalculating_) return;
  recalculating_ = true;
  const bool sell = type_->currentText() == "Sell";
  const double price = NumberOr0(Stripped(price_));
  double quantity = NumberOr0(Stripped(quantity_));
  if (tradeKind_ == 5) {
    quantity = std::trunc(NumberOr0(Stripped(contracts_)));
    quantity_->setText(FormatFloat("0", quantity).c_str());
  } else if ((tradeKind_ == 2 || tradeKind_ == 3) && contractsEdited_) {
    // Contracts typed: the quantity is that many times the contract's options.
    double contracts = 0;
    quantity = Numeric(Stripped(contracts_), &contracts) ? std::trunc(contracts * Multiplier()) : 0;
    quantity_->setText(FormatFloat("0", quantity).c_str());
  } else {
    contracts_->setText(FormatFloat("0.##", quantity / Multiplier()).c_str());
  }
  const double contracts = NumberOr0(Stripped(contracts_));
  switch (InstrumentTypeFromText(symbolRec_.Instrument)) {
    case itFuture:
    case itOption:
    case itIndex:
    case itCFD: {
      // Points are money through the point information.
      const std::string currency = currency_->currentText().toStdString();
      const double rate = pointCurrency_.empty() || currency.empty() ? 1 : PortfolioRate(pointCurrency_, currency);
      const double each =
          pointSize_ == pointValue_ || pointSize_ == 0 ? rate * price : rate * pointValue_ * price / pointSize_;
      value_ = each * (tradeKind_ == 5 ? contracts : quantity);
      break;
    }
    default: value_ = quantity * price; break;
  }
  if (std::round(marginFraction_ * 100) != 0) {
    marginValue_ = value_ * marginFraction_;
    margin_->setText(QString::fromStdString(FormatFloat("$0.00", marginValue_)));
  } else if (marginValue_ > 0 && value_ != 0) {
    marginFraction_ = marginValue_ / value_;
    marginPercent_->setText(QString::fromStdString(FormatFloat("0.#", std::round(marginFraction_ * 100)) + "%"));
  }
  if (brokerageEdited_ || BrokerID() <= 0 || !MainDatabase) {
    brokerage_ = NumberOr0(Stripped(brokerage_box_));
    if (!brokerageEdited_) {
      commission_ = brokerage_;
      fees_ = localTax_ = 0;
    }
  } else {
    double charged = 0;
    try {
      charged = MainDatabase->Brokers()->CalculateBrokerage(BrokerID(), symbolRec_, value_, contracts,
                                                            static_cast<std::int32_t>(quantity));
    } catch (const std::exception&) {
      charged = 0;
    }
    brokerage_ = commission_ = charged;
    fees_ = localTax_ = 0;
    brokerage_box_->setText(QString::fromStdString(FormatFloat("$0.###", commission_ + fees_ + localTax_)));
  }
  if (sell) brokerage_ = -brokerage_;
  const double total = tradeKind_ == 5 ? brokerage_ : value_ + brokerage_;
  total_->setText(QString::fromStdString(FormatFloat(PriceFormat(), total)));
  recalculating_ = false;
}

bool TfrmEditTransaction::Validate() {
  // The lookup says why it stops; a code that lists no security stops here too.
  if (!symbol_->ValidateSymbol() || symbolRec_.Symbol.empty()) return false;
  if (type_->currentIndex() < 0) return Inform("Please select an Order Type."), false;
  if (!Numeric(quantity_->text().trimmed().toStdString()))
    return Inform("Quantity is Invalid. Please correct it before continuing."), false;
  if (!Numeric(Stripped(price_))) return Inform("Price is Invalid. Please correct it before continuing."), false;
  if (!Numeric(Stripped(brokerage_box_)))
    return Inform("Brokerage is Invalid. Please correct it before continuing."), false;
  if (!Numeric(Stripped(total_))) return Inform("Total is Invalid. Please correct it before continuing."), false;
  if (currency_->currentIndex() < 0 || currency_->currentText().isEmpty())
    return Inform("Please selct a currency for this Transaction."), false;
  if (margin_->isEnabled()) {
    std::string m = margin_->text().trimmed().toStdString();
    if (!m.empty() && m[0] == '$') m.erase(0, 1);
    if (!Numeric(m)) return Inform("Margin is Invalid. Please correct it before continuing."), false;
  }
  return true;
}

void TfrmEditTransaction::ToggleDetails() {
  expanded_ = !expanded_;
  detailPanel_->setVisible(expanded_);
  details_->setText(expanded_ ? "Details &<<" : "Details &>>");
  setFixedHeight(expanded_ ? 379 : 192);
}

void TfrmEditTransaction::LoadFrom(const TPortfolioDialog& d) {
  const TPersistedTransactionBase& v = d.Values;
  setWindowTitle(d.NewMode ? "Enter Transaction" : "Edit Transaction");
  proposing_ = false;
  allocationAllowed_ = d.ChooseTrade;
  portfolioId_ = v.PortfolioID;
  if (v.Currency.empty()) {
    currency_->setCurrentIndex(-1);
  } else {
    if (currency_->findText(QString::fromStdString(v.Currency)) < 0)
      currency_->addItem(QString::fromStdString(v.Currency));
    SelectCurrency(*currency_, v.Currency);
  }
  type_->setCurrentIndex(v.TransType == ttSell ? 1 : 0);
  const bool order = v.Status == 2;
  date_->setDate(DayToQDate((order ? v.OrderDate : v.FillDate) > 0 ? (order ? v.OrderDate : v.FillDate) : Today()));
  const double quantity = order ? v.OrderQuantity : std::trunc(v.FillQuantity);
  quantity_->setText(FormatFloat("0", quantity).c_str());
  price_->setText(FormatFloat("0.###", order ? v.OrderPrice : v.FillPrice).c_str());
  brokerage_box_->setText(FormatFloat("0.###", v.Fees + v.Commission + v.GST).c_str());
  commission_ = v.Commission;
  fees_ = v.Fees;
  localTax_ = v.GST;
  brokerageEdited_ = v.BrokerageEdited;
  margin_->setText(FormatFloat("$0.00", v.Margin).c_str());
  marginValue_ = v.Margin;
  marginFraction_ = 0;
  if (v.BrokerID > 0) {
    const int b = broker_->findData(static_cast<qlonglong>(v.BrokerID));
    if (b >= 0) broker_->setCurrentIndex(b);
  } else if (!d.NewMode) {
    // A stored row keeps the brokerage it has.
    broker_->setCurrentIndex(broker_->findData(0));
  }
  entryExit_->setCurrentIndex(v.Exit ? 1 : 0);
  unfilled_->setChecked(order);
  filled_->setChecked(!order);
  if (v.TradeID > 0) {
    trade_->setText(QString::number(v.TradeID));
    existingTrade_->setChecked(true);
  }
  reason_->setEditText(QString::fromStdString(v.Reason));
  symbol_->SetControlsEnabled(!d.Locked && d.SymbolSelectable);
  type_->setEnabled(!d.Locked);
  date_->setEnabled(!d.Locked);
  // An option leg's mode is its kind (1 call, 2 put), so "&Select" offers
  // that side of the chain; a symbol the database cannot type stays a put.
  int optionKind = 0;
  if (d.OptionMode) {
    optionKind = 2;
    if (SymbolsDatabase)
      if (const TOptionType t = SymbolsDatabase->GetOptionType(v.Symbol); t != otNone) optionKind = t;
  }
  SetOptionMode(optionKind);
  ApplySymbol(v.Symbol);
  // An option leg or an exit the caller fixed is no proposal.
  proposing_ = d.NewMode && !d.OptionMode && d.EntryExitEnabled && !v.Exit;
  proposed_ = false;
  givenTrade_ = v.TradeID > 0 ? v.TradeID : 0;
  ProposeAllocation();
  // A stored price wins over the latest one the symbol brought.
  const double stored = order ? v.OrderPrice : v.FillPrice;
  if (!d.NewMode || stored != 0) price_->setText(FormatFloat("0.###", stored).c_str());
  if (v.PointSize != 0 && v.PointValue != 0 && !v.PointCurrency.empty()) {
    pointSize_ = v.PointSize;
    pointValue_ = v.PointValue;
    pointCurrency_ = v.PointCurrency;
    ShowPointInfo();
  }
  // Only an option keeps an underlying.
  if (InstrumentTypeFromText(v.Symbol.Instrument) == itOption && IsValidSymbolRec(d.Underlying))
    underlying_ = d.Underlying;
  Recalculate();
  if (!d.NewMode) total_->setText(QString::fromStdString(FormatFloat(PriceFormat(), v.Total)));
}

void TfrmEditTransaction::StoreTo(TPortfolioDialog& d) const {
  TPersistedTransactionBase& v = d.Values;
  if (allocationAllowed_) {
    if (newTrade_->isChecked()) v.TradeID = NewTradeID;
    else if (noTrade_->isChecked()) v.TradeID = NoTradeID;
    else v.TradeID = trade_->text().toInt();
  }
  v.Symbol = symbolRec_;
  v.TransType = type_->currentText() == "Sell" ? ttSell : ttBuy;
  const TDateTime day = QDateToDay(date_->date());
  const double price = NumberOr0(Stripped(price_));
  const double quantity = tradeKind_ == 5 && Numeric(Stripped(contracts_))
                              ? std::trunc(NumberOr0(Stripped(contracts_)))
                              : std::trunc(NumberOr0(Stripped(quantity_)));
  v.OrderDate = v.FillDate = day;
  v.OrderPrice = v.FillPrice = price;
  v.OrderQuantity = static_cast<std::int32_t>(quantity);
  v.FillQuantity = quantity;
  v.Exit = entryExit_->currentIndex() == 1;
  const bool order = unfilled_->isChecked();
  v.FillType = order ? 1 : 3;
  v.Status = order ? 2 : 1;
  v.Commission = commission_;
  v.Fees = fees_;
  v.GST = localTax_;
  v.BrokerageEdited = brokerageEdited_;
  v.RootSymbol = underlying_;
  v.BrokerID = BrokerID();
  v.PointSize = pointSize_;
  v.PointValue = pointValue_;
  v.PointCurrency = pointCurrency_;
  v.Total = NumberOr0(Stripped(total_));
  v.Currency = currency_->currentText().toStdString();
  std::string m = margin_->text().trimmed().toStdString();
  if (!m.empty() && m[0] == '$') m.erase(0, 1);
  v.Margin = NumberOr0(m);
  v.Reason = reason_->currentText().trimmed().toStdString();
  // A reason not yet listed joins the list once the row is written.
  if (!v.Reason.empty() && reason_->findText(QString::fromStdString(v.Reason), Qt::MatchFixedString) < 0)
    TPortfolioDatabaseCB::FreeReasons();
}

void TfrmEditTransaction::BrokerageTyped() {
  brokerageEdited_ = true;
  double b = 0;
  if (ReadNumber(*brokerage_box_, b)) {
    // The amount typed includes the local tax at the settings' rate.
    const double r = KelvarnSettings()->GetLocalTaxRate();
    commission_ = std::round(b / (r + 1) * 100) / 100;
    localTax_ = b - commission_;
    fees_ = 0;
  }
  Recalculate();
}

void TfrmEditTransaction::OpenBrokerage() {
  TdlgBrokerage dialog(this);
  dialog.SetValues(commission_, fees_, localTax_);
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.GetValues(localTax_, fees_, commission_);
  brokerage_box_->setText(QString::fromStdString(FormatFloat("$0.###", commission_ + fees_ + localTax_)));
  brokerageEdited_ = true;
  Recalculate();
  brokerage_box_->setFocus();
}

bool TfrmEditTransaction::WantsMargin() {
  const bool sell = type_->currentText() == "Sell";
  const bool kindAsks = tradeKind_ == 5 || tradeKind_ == 6 || (sell && tradeKind_ >= 2 && tradeKind_ <= 4);
  double total = 0, margin = 0;
  std::string m = margin_->text().trimmed().toStdString();
  if (!m.empty() && m[0] == '$') m.erase(0, 1);
  margin = NumberOr0(m);
  ReadNumber(*total_, total);
  if (entryExit_->currentIndex() != 0 || total <= 0 || !kindAsks || margin > 0) return false;
  return MessageDlgDontAskReg("Margin Value is 0. Do you need to specify a Margin Value?", mtConfirmation,
                              {mbYes, mbNo}, 0, platform::kCurrentUserRoot, KelvarnSettings()->BaseKey() + "Dialogs",
                              kMarginQuestionValue) == mrYes;
}

namespace {
class TEditTransactionDialogs : public IPortfolioDialogProvider {
public:
  int Execute(TPortfolioDialog& d) override {
    if (d.Dialog != "Edit Transaction") return next ? next->Execute(d) : mrCancel;
    TfrmEditTransaction dialog;
    dialog.LoadFrom(d);
    if (dialog.exec() != QDialog::Accepted) return mrCancel;
    dialog.StoreTo(d);
    return mrOk;
  }
  IPortfolioDialogProvider* next = nullptr;
};
}  // namespace

void InstallEditTransactionDialog() {
  static TEditTransactionDialogs dialogs;
  IPortfolioDialogProvider* previous = SetPortfolioDialogProvider(&dialogs);
  if (previous != &dialogs) dialogs.next = previous;
}

}  // namespace mivo
