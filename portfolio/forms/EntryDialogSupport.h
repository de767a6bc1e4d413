#pragma once
// What the portfolio's entry dialogs share: day numbers in date boxes, the
// currency box, the first-failure message and the chain of dialogs answered
// in front of the portfolio interface's provider.
#include <QDate>
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "portfolio/PortfolioInterface.h"

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace mivo {

QDate DayToQDate(TDateTime day);
TDateTime QDateToDay(const QDate& date);

// The currency codes of the currency table, the base currency selected.
void FillCurrencyBox(QComboBox& box);
// Selects the entry of that exact code; no entry leaves the box as it is.
void SelectCurrency(QComboBox& box, const std::string& code);

// A failed check: the information box with its one OK button.
void Inform(const std::string& text);

// The box's number after its decoration ("$", "p", "%", ",") is taken off;
// false when what is left is not a plain decimal number.
bool ReadNumber(const QLineEdit& box, double& value);

// The money value of a price through the symbol's point information (point
// value per point size, in the point currency, crossed into the currency).
double PriceValue(const TSymbolRec& symbol, double price, const std::string& currency);

// The currency's sign from the currency table; "$" when it has none.
std::string CurrencySign(const std::string& code);

// The id a notification carries; 0 for an empty, "NAN" or non-numeric text.
std::int32_t NotifiedId(const std::string& data);

// A column header's click: stable order by the display field, either way.
void SortByField(std::vector<TTransBase*>& rows, int field, bool descending);

// A text box named and preset.
QLineEdit* NamedEdit(const char* name, const char* text, QWidget* parent = nullptr);

// OK (default), Cancel and Help: OK runs the check, which accepts when it passes.
QDialogButtonBox* OkCancelHelp(QDialog& dialog, std::function<bool()> check, QPushButton** ok = nullptr);

// Answers the records of that dialog name (its modal result, 1 for OK); the
// first registration installs the chain in front of the provider in place.
void ChainPortfolioDialog(const std::string& dialog, std::function<int(TPortfolioDialog&)> run);

// The usual answer: the dialog class preset from the record, shown, and on
// OK the record written back.
template <class Dialog>
void ChainDialogClass(const std::string& dialog) {
  ChainPortfolioDialog(dialog, [](TPortfolioDialog& d) {
    Dialog shown;
    shown.LoadFrom(d);
    if (shown.exec() != QDialog::Accepted) return 2;
    shown.StoreTo(d);
    return 1;
  });
}

}  // namespace mivo
