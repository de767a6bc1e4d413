#include "optionquotes/forms/ManualVolatilityForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "options/OptionsDatabaseUnit.h"
#include "options/UnderlyingAssets.h"
#include "optionquotes/forms/DialogButtons.h"

namespace mivo {

std::function<void(int)> TfrmManualVolatility::ShowHelp;

namespace {

enum TColumn { colExpiry, colStrike, colVolatility, colType };
// Row data beside the cell texts.
constexpr int kExpiryRole = Qt::UserRole;
constexpr int kStrikeRole = Qt::UserRole + 1;
constexpr int kManualRole = Qt::UserRole + 2;
constexpr int kGroupRole = Qt::UserRole + 3;

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TfrmManualVolatility::TfrmManualVolatility(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmManualVolatility");
  vstOptions_ = new QTreeWidget(this);
  vstOptions_->setObjectName("vstOptions");
  vstOptions_->setRootIsDecorated(false);
  vstOptions_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  vstOptions_->setHeaderLabels({"Expiry Date", "Strike", "Volatility", "Volatility Type"});
  const int widths[] = {164, 90, 90, 105};
  for (int i = 0; i < 4; ++i) vstOptions_->header()->resizeSection(i, widths[i]);
  // The selection stays visible while the list has no focus.
  QPalette p = vstOptions_->palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
  vstOptions_->setPalette(p);
  vstOptions_->installEventFilter(this);

  btnDelete_ = new QPushButton("&Delete", this);
  btnDelete_->setObjectName("btnDelete");
  btnDelete_->setEnabled(false);
  auto* deleteAll = new QPushButton("Delete &All", this);
  deleteAll->setObjectName("btnDeleteAll");
  const TDialogButtons buttons = MakeDialogButtons(this, kHelpContext, &ShowHelp);
  buttons.Row->insertWidget(0, deleteAll);
  buttons.Row->insertWidget(0, btnDelete_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(vstOptions_);
  layout->addLayout(buttons.Row);
  resize(500, 400);

  connect(vstOptions_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Current) {
    fresh_ = true;
    btnDelete_->setEnabled(Current != nullptr);
  });
  connect(btnDelete_, &QPushButton::clicked, this, [this] {
    for (QTreeWidgetItem* row : vstOptions_->selectedItems()) Clear(row);
  });
  connect(deleteAll, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < vstOptions_->topLevelItemCount(); ++i) Clear(vstOptions_->topLevelItem(i));
  });
  connect(buttons.Ok, &QPushButton::clicked, this, [this] { Ok(); });
  // Cancel also reloads what is stored.
  disconnect(buttons.Cancel, nullptr, this, nullptr);
  connect(buttons.Cancel, &QPushButton::clicked, this, [this] { Cancel(); });
}

void TfrmManualVolatility::SetUnderlying(TUnderlyingAssetBase& Underlying) {
  underlying_ = &Underlying;
  Underlying.Calls.SortByExpiryStrikeSymbol();
  Underlying.Puts.SortByExpiryStrikeSymbol();
  setWindowTitle(Q(Underlying.Symbol.Symbol + " Volatilities"));
  vstOptions_->clear();
  int group = 0, year = -1, month = -1;
  for (int i = 0; i < Underlying.Calls.Count(); ++i) {
    TOptionBase& o = *Underlying.Calls.GetOption(i);
    int y = 0, m = 0, d = 0;
    DecodeDate(o.GetExpiryDate(), y, m, d);
    if (i > 0 && (y != year || m != month)) ++group;
    year = y;
    month = m;
    std::string expiry, strike, volatility, type;
    o.FormatDisplayText("mmm yy", mdfExpiryDate, expiry, 1);
    o.FormatDisplayText("0.000", mdfStrikePrice, strike, 1);
    const double manual = Underlying.LookupManualVolatility(o.GetExpiryDate(), o.Strike);
    auto* row = new QTreeWidgetItem(vstOptions_);
    if (manual != -1) {
      volatility = FormatFloat("0.0", manual * 100) + "%";
      type = "Manual";
    } else {
      o.GetDisplayText(mdfVolatility, volatility, 1);
      o.GetDisplayText(mdfVolatilityType, type, 1);
    }
    row->setText(colExpiry, Q(expiry));
    row->setText(colStrike, Q(strike));
    row->setText(colVolatility, Q(volatility));
    row->setText(colType, Q(type));
    row->setData(colExpiry, kExpiryRole, o.GetExpiryDate());
    row->setData(colExpiry, kStrikeRole, o.Strike);
    row->setData(colExpiry, kManualRole, manual != -1);
    row->setData(colExpiry, kGroupRole, group);
    const QColor colour = group % 2 == 0 ? QColor(227, 234, 238) : QColor(Qt::white);
    for (int c = 0; c < 4; ++c) row->setBackground(c, colour);
  }
}

bool TfrmManualVolatility::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == vstOptions_ && Event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(Event);
    const QString text = key->text();
    if (text.size() == 1 && (text[0].isDigit() || text[0] == '.')) {
      Type(text[0].toLatin1());
      return true;
    }
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Delete) {
      for (QTreeWidgetItem* row : vstOptions_->selectedItems()) Clear(row);
      return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

void TfrmManualVolatility::Type(char Character) {
  QTreeWidgetItem* focused = vstOptions_->currentItem();
  const QString text = fresh_ || !focused ? QString(QChar(Character)) : focused->text(colVolatility) + Character;
  fresh_ = false;
  for (QTreeWidgetItem* row : vstOptions_->selectedItems()) SetValue(row, text);
}

void TfrmManualVolatility::SetValue(QTreeWidgetItem* Row, const QString& Text) {
  Row->setText(colVolatility, Text);
  Row->setText(colType, "Manual");
  Row->setData(colExpiry, kManualRole, true);
}

void TfrmManualVolatility::Clear(QTreeWidgetItem* Row) {
  if (!Row->data(colExpiry, kManualRole).toBool()) return;
  Row->setData(colExpiry, kManualRole, false);
  Row->setText(colVolatility, "");
  Row->setText(colType, "");
}

void TfrmManualVolatility::Ok() {
  if (!underlying_) return reject();
  TManualVolatilityList entries;
  try {
    for (int i = 0; i < vstOptions_->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = vstOptions_->topLevelItem(i);
      if (!row->data(colExpiry, kManualRole).toBool()) continue;
      QString t = row->text(colVolatility);
      for (const char* sign : {"$", "p", "%", ","}) t.remove(sign);
      entries.push_back({row->data(colExpiry, kExpiryRole).toDouble(), row->data(colExpiry, kStrikeRole).toDouble(),
                         StrToFloat(t.toStdString()) / 100});
    }
  } catch (const Exception& e) {
    // Nothing is stored; the user may correct the text or cancel.
    MessageDlg(e.what(), mtError, {mbOK});
    return;
  }
  underlying_->ManualVolatilities = std::move(entries);
  if (auto* stored = dynamic_cast<TUnderlyingAsset*>(underlying_); stored && OptionsDatabase)
    OptionsDatabase->SaveManualVolatilities(*stored);
  underlying_->Recalculate();
  accept();
}

void TfrmManualVolatility::Cancel() {
  if (auto* stored = dynamic_cast<TUnderlyingAsset*>(underlying_); stored && OptionsDatabase)
    OptionsDatabase->LoadManualVolatilities(*stored);
  reject();
}

}  // namespace mivo
