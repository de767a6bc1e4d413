#include "portfolio/forms/EntryDialogSupport.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <map>

#include "base/Dialogs.h"
#include "core/GeneralUtils.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {
const QDate kDayZero(1899, 12, 30);
}  // namespace

QDate DayToQDate(TDateTime day) { return kDayZero.addDays(static_cast<qint64>(std::floor(day))); }
TDateTime QDateToDay(const QDate& date) { return static_cast<TDateTime>(kDayZero.daysTo(date)); }

void FillCurrencyBox(QComboBox& box) {
  box.clear();
  TItemList codes;
  try {
    if (SymbolsDatabase) SymbolsDatabase->FillCurrencyCombo(codes);
  } catch (const std::exception&) {
    codes.Clear();
  }
  if (codes.Count() == 0) {
    // Without the currency table the base currency still lets the user go on.
    codes.Add(KelvarnSettings()->BaseCurrency());
    codes.ItemIndex = 0;
  }
  for (const std::string& code : codes.Texts()) box.addItem(QString::fromStdString(code));
  box.setCurrentIndex(codes.ItemIndex);
  SelectCurrency(box, KelvarnSettings()->BaseCurrency());
}

void SelectCurrency(QComboBox& box, const std::string& code) {
  const int i = box.findText(QString::fromStdString(code), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (i >= 0) box.setCurrentIndex(i);
}

void Inform(const std::string& text) { MessageDlg(text, mtInformation, {mbOK}); }

bool ReadNumber(const QLineEdit& box, double& value) {
  const std::string text = StripNumberSymbols(box.text().trimmed().toStdString());
  if (!IsNumericText(text)) return false;
  value = std::strtod(text.c_str(), nullptr);
  return true;
}

double PriceValue(const TSymbolRec& symbol, double price, const std::string& currency) {
  double size = 1, value = 1;
  std::string pointCurrency = currency;
  try {
    if (SymbolsDatabase) SymbolsDatabase->GetPointInfo(symbol, size, value, pointCurrency);
  } catch (const std::exception&) {
    size = value = 1;
  }
  const double rate = pointCurrency.empty() || currency.empty() ? 1 : PortfolioRate(pointCurrency, currency);
  if (size == value || size == 0) return rate * price;
  return rate * value * price / size;
}

std::string CurrencySign(const std::string& code) {
  std::string description, sign;
  try {
    if (SymbolsDatabase) SymbolsDatabase->GetCurrency(code, description, sign);
  } catch (const std::exception&) {
    sign.clear();
  }
  return sign.empty() ? "$" : sign;
}

std::int32_t NotifiedId(const std::string& data) {
  if (!IsIntegerText(Trim(data))) return 0;
  try {
    return static_cast<std::int32_t>(std::stol(Trim(data)));
  } catch (const std::exception&) {
    return 0;
  }
}

void SortByField(std::vector<TTransBase*>& rows, int field, bool descending) {
  std::stable_sort(rows.begin(), rows.end(), [field, descending](TTransBase* a, TTransBase* b) {
    const int c = a->CompareByColumn(*b, field);
    return descending ? c > 0 : c < 0;
  });
}

QLineEdit* NamedEdit(const char* name, const char* text, QWidget* parent) {
  auto* e = new QLineEdit(QString::fromUtf8(text), parent);
  e->setObjectName(name);
  return e;
}

QDialogButtonBox* OkCancelHelp(QDialog& dialog, std::function<bool()> check, QPushButton** okOut) {
  auto* box = new QDialogButtonBox(&dialog);
  QPushButton* ok = box->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  box->addButton("Cancel", QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  box->addButton("&Help", QDialogButtonBox::HelpRole)->setObjectName("btnHelp");
  QObject::connect(box, &QDialogButtonBox::accepted, &dialog, [&dialog, check = std::move(check)] {
    if (!check || check()) dialog.accept();
  });
  QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (okOut) *okOut = ok;
  return box;
}

namespace {
class TDialogChain : public IPortfolioDialogProvider {
public:
  int Execute(TPortfolioDialog& d) override {
    auto it = runs.find(d.Dialog);
    if (it != runs.end()) return it->second(d);
    return next ? next->Execute(d) : mrCancel;
  }
  std::map<std::string, std::function<int(TPortfolioDialog&)>> runs;
  IPortfolioDialogProvider* next = nullptr;
  bool installed = false;
};

TDialogChain& Chain() {
  static TDialogChain chain;
  return chain;
}
}  // namespace

void ChainPortfolioDialog(const std::string& dialog, std::function<int(TPortfolioDialog&)> run) {
  TDialogChain& c = Chain();
  c.runs[dialog] = std::move(run);
  if (!c.installed) {
    c.installed = true;
    c.next = SetPortfolioDialogProvider(&c);
  }
}

}  // namespace mivo
