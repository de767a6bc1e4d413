#include "options/forms/WarrantFormHelpers.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "chartwindows/forms/SymbolLookupFrame.h"
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "options/OptionChain.h"
#include "options/OptionProc.h"
#include "options/Warrants.h"
#include "options/UnderlyingAsset.h"
#include "shell/kit/DataBar.h"

namespace mivo {

namespace {
const QDate kDayZero(1899, 12, 30);
}

namespace {
class TEnterKey : public QObject {
public:
  TEnterKey(QObject* Parent, std::function<void()> Run) : QObject(Parent), Run_(std::move(Run)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Run_();
        return true;
      }
    }
    return QObject::eventFilter(o, e);
  }

private:
  std::function<void()> Run_;
};
}  // namespace

TFrameSymbolLookup* AddOptionLookup(QToolBar* Bar, std::function<void(const TSymbolRec&)> Chosen) {
  auto* lookup = new TFrameSymbolLookup(Bar);
  lookup->setObjectName("FrameSymbolLookup");
  lookup->Setup(InstrumentKind(itOption) | InstrumentKind(itWarrant) | InstrumentKind(itStock) | InstrumentKind(itIndex) |
                    InstrumentKind(itRoot),
                false, false);
  auto chosen = std::make_shared<std::function<void(const TSymbolRec&)>>(std::move(Chosen));
  lookup->OnSymbolSelected = [chosen](TFrameSymbolLookup*, bool found, const TSymbolRec& rec) {
    if (found) (*chosen)(rec);
  };
  // A code typed and left by Tab or a click elsewhere is taken as Enter takes
  // it: the calculators have no OK button to finish the entry.
  auto edited = std::make_shared<std::optional<TSymbolRec>>();
  lookup->OnSymbolEdited = [edited](TFrameSymbolLookup*, bool found, const TSymbolRec& rec) {
    *edited = found ? std::optional<TSymbolRec>(rec) : std::nullopt;
  };
  if (auto* box = lookup->findChild<QLineEdit*>("edSymbol"))
    QObject::connect(box, &QLineEdit::editingFinished, lookup, [lookup, chosen, edited] {
      // A closing window drops the lookup's event first; then nothing is taken.
      if (*edited && lookup->OnSymbolSelected) (*chosen)(**edited);
    });
  Bar->addWidget(lookup);
  return lookup;
}

bool IsUnderlyingChoice(const TSymbolRec& Symbol) {
  const int kind = InstrumentTypeFromText(Symbol.Instrument);
  return kind == itStock || kind == itIndex || kind == itRoot;
}

void AddContractBars(QWidget* Parent, QVBoxLayout* Layout, TDatabar*& Underlying, const char* UnderlyingName,
                     TDatabar*& Contract, const char* ContractName) {
  for (auto [bar, name] : {std::pair{&Underlying, UnderlyingName}, std::pair{&Contract, ContractName}}) {
    *bar = new TDatabar(Parent);
    (*bar)->setObjectName(name);
    (*bar)->setFixedHeight(24);
    (*bar)->SetDateOnly(true);
    (*bar)->setVisible(false);
    Layout->addWidget(*bar);
  }
  Contract->SetVisibleValues(kDefaultVisibleValues | ValueBit(dvBid) | ValueBit(dvAsk) | ValueBit(dvOpenInterest));
}

bool RefuseUnsupportedWarrant(std::uint8_t Kind) {
  if (Kind == wkTrading) return false;
  static const char* const kNotSupported[] = {"", "Instalment Warrants are not yet supported.",
                                              "Structured Investment Warrants are not yet supported.", "",
                                              "Endowment Warrants are not yet supported.",
                                              "Barrier Warrants are not yet supported."};
  if (Kind < 6 && kNotSupported[Kind][0]) MessageDlg(kNotSupported[Kind], mtInformation, {mbOK});
  return true;
}

void OnEnterKey(QLineEdit* Edit, std::function<void()> Action) {
  Edit->installEventFilter(new TEnterKey(Edit, std::move(Action)));
}

TDividendGrid MakeDividendGrid(QWidget* Parent, const char* GridName, const char* AddName, const char* EditName,
                               const char* DeleteName) {
  TDividendGrid g{};
  g.Grid = new QTableWidget(0, 2, Parent);
  g.Grid->setObjectName(GridName);
  g.Grid->setHorizontalHeaderLabels({"Ex Date", "Amount"});
  g.Grid->verticalHeader()->hide();
  g.Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g.Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  g.Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
  const struct {
    QAction** Action;
    const char* Caption;
    const char* Name;
    Qt::Key Key;
  } items[] = {{&g.Add, "Add Dividend", AddName, Qt::Key_Insert},
               {&g.Edit, "Edit Dividend", EditName, Qt::Key_F2},
               {&g.Delete, "Delete Dividend", DeleteName, Qt::Key_Delete}};
  for (const auto& i : items) {
    *i.Action = new QAction(i.Caption, g.Grid);
    (*i.Action)->setObjectName(i.Name);
    (*i.Action)->setShortcut(QKeySequence(i.Key));
    (*i.Action)->setShortcutContext(Qt::WidgetShortcut);
    g.Grid->addAction(*i.Action);
  }
  return g;
}

void FillDividendRows(QTableWidget* Grid, const TDividendList& Dividends, TDateTime EndDate) {
  Grid->setRowCount(0);
  std::vector<int> rows;
  for (int i = 0; i < Dividends.Count(); ++i)
    if (std::floor(Dividends.GetDividend(i)->ExDate) <= std::floor(EndDate)) rows.push_back(i);
  std::stable_sort(rows.begin(), rows.end(), [&Dividends](int a, int b) {
    return std::floor(Dividends.GetDividend(a)->ExDate) < std::floor(Dividends.GetDividend(b)->ExDate);
  });
  for (int i : rows) {
    const TDividend* d = Dividends.GetDividend(i);
    const int row = Grid->rowCount();
    Grid->insertRow(row);
    auto* date = new QTableWidgetItem(QString::fromStdString(FormatDateTime("d mmm yyyy", d->ExDate)));
    date->setData(Qt::UserRole, i);
    Grid->setItem(row, 0, date);
    Grid->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(FormatFloat("$0.00##", d->Amount))));
  }
}

std::filesystem::path& PricingLibraryFolder() {
  static std::filesystem::path folder;
  return folder;
}

QToolButton* AddToolButton(QToolBar* Bar, const char* Name, const char* Caption, std::function<void()> Action,
                           bool Checkable) {
  auto* b = new QToolButton(Bar);
  b->setObjectName(Name);
  b->setText(Caption);
  b->setCheckable(Checkable);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  if (Action) QObject::connect(b, &QToolButton::clicked, b, [Action = std::move(Action)] { Action(); });
  Bar->addWidget(b);
  return b;
}

QLineEdit* AddLabelledEdit(QGridLayout* Grid, int Row, const char* Caption, const char* Name, const char* Text) {
  auto* label = new QLabel(Caption);
  auto* edit = new QLineEdit(Text);
  edit->setObjectName(Name);
  label->setBuddy(edit);
  Grid->addWidget(label, Row, 0);
  Grid->addWidget(edit, Row, 1);
  return edit;
}

QDateTimeEdit* AddLabelledDate(QGridLayout* Grid, int Row, const char* Caption, const char* Name) {
  auto* label = new QLabel(Caption);
  auto* picker = new QDateTimeEdit();
  picker->setObjectName(Name);
  picker->setDisplayFormat("d/MM/yyyy");
  picker->setCalendarPopup(true);
  label->setBuddy(picker);
  Grid->addWidget(label, Row, 0);
  Grid->addWidget(picker, Row, 1);
  return picker;
}

TDateTime FromPicker(const QDateTimeEdit* Picker) {
  const QDateTime at = Picker->dateTime();
  return static_cast<double>(kDayZero.daysTo(at.date())) + at.time().msecsSinceStartOfDay() / 86400000.0;
}

void ToPicker(QDateTimeEdit* Picker, TDateTime Value) {
  const double day = std::floor(Value);
  const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::lround((Value - day) * 86400000.0)) %
                                                     86400000);
  Picker->setDateTime(QDateTime(kDayZero.addDays(static_cast<qint64>(day)), time));
}

double ReadFloat(const QLineEdit* Edit) { return StrToFloat(Edit->text().trimmed().toStdString()); }

std::int32_t ReadInteger(const QLineEdit* Edit) {
  return static_cast<std::int32_t>(StrToInt(Edit->text().trimmed().toStdString()));
}

void ShowUnderlyingBar(TDatabar& Bar, const TUnderlyingAssetBase* Underlying, const TSymbolRec& Symbol) {
  if (!Underlying || Underlying->Underlyings.Count() == 0) {
    Bar.Clear(true);
    return;
  }
  const auto& v = Underlying->Underlyings.GetUnderlying(0)->QuoteValues;
  Bar.SetSymbol(Symbol.Symbol.empty() ? Underlying->Symbol.Symbol : Symbol.Symbol);
  Bar.SetDataDate(v[0]);
  // The change is taken from the previous close before the last comes in.
  Bar.SetPreviousClose(v[10]);
  Bar.SetOpen(v[1]);
  Bar.SetHigh(v[2]);
  Bar.SetLow(v[3]);
  Bar.SetLast(v[4]);
  Bar.SetVolume(static_cast<std::int64_t>(std::trunc(v[7])));
}

void ShowOptionBar(TDatabar& Bar, const TOptionBase& O) {
  Bar.SetSymbol(O.Symbol);
  Bar.SetDataDate(O.QuoteDate);
  Bar.SetOpen(O.First);
  Bar.SetHigh(O.High);
  Bar.SetLow(O.Low);
  Bar.SetLast(O.Last);
  Bar.SetBid(O.Bid);
  Bar.SetAsk(O.Ask);
  Bar.SetVolume(O.Volume);
}

void TResizePanel::resizeEvent(QResizeEvent* Event) {
  QFrame::resizeEvent(Event);
  if (OnResize) OnResize(Event->oldSize().width(), Event->oldSize().height());
}

}  // namespace mivo
