#include "portfolio/forms/BrokerForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/SymbolListUnit.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/qt/SystemColors.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

constexpr int kInstrumentRole = Qt::UserRole;
constexpr int kTableRole = Qt::UserRole + 1;  // -1 on an instrument row
constexpr int kRangeRole = Qt::UserRole + 2;
const QColor kBandColour(0xE3, 0xEA, 0xEE);  // 0xEEEAE3 as a Windows colour

bool IsCountType(TRateType type) { return type != rtDollarValue; }

std::string BoundText(double value, TRateType type) {
  return FormatFloat(IsCountType(type) ? "0" : "$#,##0.00", value);
}
std::string FixedText(double value) { return value == 0 ? "-" : FormatFloat("$0.00", value); }
std::string RateText(double value, TRateType type) {
  return FormatFloat(IsCountType(type) ? "$#,##0.00##" : "0.00##%", value);
}

// The ranges as values, and back: the list itself only appends.
std::vector<TTriggerPoint> Ranges(const TTriggerPointList& list) {
  std::vector<TTriggerPoint> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(*list.GetPoint(i));
  return out;
}

// First lower bound 0, each next one the previous upper bound and a cent
// (money) or one (contract and share counts).
void MakeContiguous(std::vector<TTriggerPoint>& ranges, TRateType type) {
  for (std::size_t i = 0; i < ranges.size(); ++i)
    ranges[i].Lower = i == 0 ? 0 : ranges[i - 1].Upper + (type == rtDollarValue ? 0.01 : 1);
}

void SetRanges(TTriggerType& table, std::vector<TTriggerPoint> ranges) {
  MakeContiguous(ranges, table.RateType);
  table.Points.Clear();
  table.Points.RateType = table.RateType;
  for (const TTriggerPoint& p : ranges) table.Points.Add(std::make_unique<TTriggerPoint>(p));
}

// The number in a cell's text once "$", "p", "%" and "," are taken off.
bool ReadCellNumber(const std::string& text, double& value) {
  const std::string plain = Trim(StripNumberSymbols(text));
  if (!IsNumericText(plain)) {
    MessageDlg("'" + text + "' is not a valid floating point value", mtError, {mbOK});
    return false;
  }
  value = StrToFloat(plain, TFormatSettings::Invariant());
  return true;
}

// The header draws "Range" once over the three range columns and "Rates"
// once over the three rate columns: each section paints its slice of the
// group's caption.
class TBrokerHeader : public QHeaderView {
public:
  explicit TBrokerHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
    int first = -1, last = -1;
    const char* caption = nullptr;
    if (logical >= bcLower && logical <= bcUpper) {
      first = bcLower, last = bcUpper, caption = "Range";
    } else if (logical >= bcFixed && logical <= bcRate) {
      first = bcFixed, last = bcRate, caption = "Rates";
    }
    if (!caption) {
      QHeaderView::paintSection(painter, rect, logical);
      return;
    }
    painter->save();
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logical;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    const int left = sectionViewportPosition(first);
    const int right = sectionViewportPosition(last) + sectionSize(last);
    painter->setClipRect(rect);
    painter->drawText(QRect(left, rect.top(), right - left, rect.height()), Qt::AlignCenter, caption);
    painter->restore();
  }
};

// A tree whose rows the delegate can reach from a model index.
class TBrokerTree : public QTreeWidget {
public:
  using QTreeWidget::QTreeWidget;
  QTreeWidgetItem* Row(const QModelIndex& index) const { return index.isValid() ? itemFromIndex(index) : nullptr; }
};

// Text cells edit in a line, the instrument row's rate type in a list.
class TBrokerDelegate : public QStyledItemDelegate {
public:
  explicit TBrokerDelegate(TFrameBroker& frame) : QStyledItemDelegate(frame.vdtInstruments), frame_(frame) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QTreeWidgetItem* row = Row(index);
    if (!row) return nullptr;
    const int c = index.column();
    if (!Editable(row, c)) return nullptr;
    if (row->data(0, kTableRole).toInt() < 0) {
      auto* box = new QComboBox(parent);
      box->setObjectName("cboRateType");
      for (const std::string& t : TFrameBroker::RateTypesOf(S(row->data(0, kInstrumentRole).toString())))
        box->addItem(Q(t));
      return box;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QTreeWidgetItem* row = Row(index);
    const int c = index.column();
    QStyleOptionViewItem cell(option);
    cell.state &= ~QStyle::State_HasFocus;
    const bool focused = (option.state & QStyle::State_HasFocus) != 0;
    if (focused) {
      // The focused cell: a white text cell framed in the highlight colour.
      cell.state &= ~QStyle::State_Selected;
      painter->fillRect(option.rect, Qt::white);
    }
    const bool hot = row && TFrameBroker::IsButtonCell(row, c) && frame_.IsHotCell(row, c);
    if (hot) {
      cell.state &= ~QStyle::State_Selected;
      painter->fillRect(option.rect, platform::ToQColor(TGlobalForms::HotTrackColor()));
      cell.backgroundBrush = Qt::NoBrush;
    }
    QStyledItemDelegate::paint(painter, cell, index);
    painter->save();
    const QRect r = option.rect;
    painter->setPen(QColor(0xD0, 0xD0, 0xD0));
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    if (row && Editable(row, c)) {
      // Editable cells sit in a sunken edge.
      const QRect e = r.adjusted(1, 1, -2, -2);
      painter->setPen(option.palette.color(QPalette::Dark));
      painter->drawLine(e.topLeft(), e.topRight());
      painter->drawLine(e.topLeft(), e.bottomLeft());
      painter->setPen(option.palette.color(QPalette::Light));
      painter->drawLine(e.bottomLeft(), e.bottomRight());
      painter->drawLine(e.topRight(), e.bottomRight());
    }
    if (hot || focused) {
      painter->setPen(hot ? platform::ToQColor(TGlobalForms::HotTrackColor()).darker(150)
                          : option.palette.color(QPalette::Highlight));
      painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    if (row && row->data(0, kTableRole).toInt() < 0)
      painter->fillRect(QRect(r.left(), r.top(), r.width(), 2), Qt::white);
    painter->restore();
  }
  static bool Editable(QTreeWidgetItem* row, int c) {
    if (row->data(0, kTableRole).toInt() < 0) return c == bcRate && !row->text(bcRate).isEmpty();
    return c == bcFixed || c == bcRate || (c == bcUpper && row->text(bcUpper) != "Unlimited");
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      box->setCurrentIndex(std::max(0, box->findText(index.data().toString())));
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    QTreeWidgetItem* row = Row(index);
    if (!row) return;
    std::string text;
    if (auto* box = qobject_cast<QComboBox*>(editor))
      text = S(box->currentText());
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
      text = S(line->text());
    const int column = index.column();
    const std::string instrument = S(row->data(0, kInstrumentRole).toString());
    const int table = row->data(0, kTableRole).toInt(), range = row->data(0, kRangeRole).toInt();
    // The rows are rebuilt once the editor has gone.
    QTimer::singleShot(0, &frame_, [frame = &frame_, instrument, table, range, column, text] {
      if (QTreeWidgetItem* r = frame->FindRow(instrument, table, range)) frame->EditCell(r, column, text);
    });
  }

private:
  QTreeWidgetItem* Row(const QModelIndex& index) const {
    return static_cast<TBrokerTree*>(frame_.vdtInstruments)->Row(index);
  }
  TFrameBroker& frame_;
};

}  // namespace

// --- the broker frame ----------------------------------------------------------------------

TFrameBroker::TFrameBroker(QWidget* parent) : QWidget(parent) {
  setProperty("HelpContext", 13600);
  auto* layout = new QVBoxLayout(this);
  auto* details = new QGroupBox("Broker Details", this);
  auto* form = new QFormLayout(details);
  edtBrokerName = new QLineEdit(details);
  edtBrokerName->setObjectName("edtBrokerName");
  edtContactName = new QLineEdit(details);
  edtContactName->setObjectName("edtContactName");
  edtContactNumber = new QLineEdit(details);
  edtContactNumber->setObjectName("edtContactNumber");
  chkDefault = new QCheckBox("Default", details);
  chkDefault->setObjectName("chkDefault");
  chkActive = new QCheckBox("Active", details);
  chkActive->setObjectName("chkActive");
  form->addRow("Brokerage Name:", edtBrokerName);
  form->addRow("Contact Name:", edtContactName);
  form->addRow("Contact Number:", edtContactNumber);
  auto* checks = new QHBoxLayout;
  checks->addWidget(chkDefault);
  checks->addWidget(chkActive);
  checks->addStretch(1);
  form->addRow(checks);
  layout->addWidget(details);
  auto* group = new QGroupBox("Instruments", this);
  auto* groupLayout = new QVBoxLayout(group);
  auto* tree = new TBrokerTree(group);
  vdtInstruments = tree;
  vdtInstruments->setObjectName("vdtInstruments");
  vdtInstruments->setHeader(new TBrokerHeader(vdtInstruments));
  vdtInstruments->setColumnCount(11);
  vdtInstruments->setHeaderLabels({"", "Instrument", "Applies to", "", "", "", "", "", "", "", ""});
  const int widths[] = {50, 80, 148, 80, 20, 80, 80, 20, 105, 22, 22};
  for (int c = 0; c < 11; ++c) vdtInstruments->setColumnWidth(c, widths[c]);
  vdtInstruments->header()->setStretchLastSection(false);
  vdtInstruments->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  vdtInstruments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  vdtInstruments->setTextElideMode(Qt::ElideRight);
  vdtInstruments->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::EditKeyPressed);
  vdtInstruments->setItemDelegate(new TBrokerDelegate(*this));
  vdtInstruments->viewport()->installEventFilter(this);
  vdtInstruments->viewport()->setMouseTracking(true);
  groupLayout->addWidget(vdtInstruments);
  layout->addWidget(group, 1);

  connect(edtBrokerName, &QLineEdit::editingFinished, this, [this] { NameEdited(); });
  connect(edtContactName, &QLineEdit::editingFinished, this, [this] {
    if (broker_) broker_->ContactName = Trim(S(edtContactName->text()));
  });
  connect(edtContactNumber, &QLineEdit::editingFinished, this, [this] {
    if (broker_) broker_->ContactPhone = Trim(S(edtContactNumber->text()));
  });
  connect(chkDefault, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_ || !broker_) return;
    if (on) {
      if (OnDefaultChosen) OnDefaultChosen(*this, Trim(S(edtBrokerName->text())));
    } else {
      broker_->IsDefault = false;
    }
  });
  connect(chkActive, &QCheckBox::toggled, this, [this](bool on) {
    if (!loading_ && broker_) broker_->Active = on;
  });
}

std::vector<std::string> TFrameBroker::RateTypesOf(const std::string& instrument) {
  std::vector<std::string> types{kRateTypeTexts[rtDollarValue]};
  const int kind = InstrumentTypeFromText(instrument);
  if (kind == itFuture || kind == itOption || SameText(instrument, "Warrant"))
    types.push_back(kRateTypeTexts[rtPerContract]);
  else if (kind == itStock)
    types.push_back(kRateTypeTexts[rtPerShare]);
  return types;
}

void TFrameBroker::LoadBroker(TBroker* broker) {
  broker_ = broker;
  if (!broker) {
    vdtInstruments->clear();
    return;
  }
  loading_ = true;
  edtBrokerName->setText(Q(broker->Name));
  edtContactName->setText(Q(broker->ContactName));
  edtContactNumber->setText(Q(broker->ContactPhone));
  chkDefault->setChecked(broker->IsDefault);
  chkActive->setChecked(broker->Active);
  loading_ = false;
  instruments_.clear();
  // Without a wizard selection the used list would hold only "Option": no
  // selection leaves out nothing.
  if (MainDatabase && WizardChoseInstruments()) {
    instruments_ = MainDatabase->GetUsedInstruments();
  } else if (MainDatabase) {
    if (TInstDataList* list = MainDatabase->InstDataList())
      for (int i = 0; i < list->Count(); ++i) instruments_.push_back(list->GetInstData(i)->Instrument);
  }
  RefreshTree();
}

void TFrameBroker::NameEdited() {
  if (!broker_) return;
  const std::string name = Trim(S(edtBrokerName->text()));
  auto refuse = [this](const char* message) {
    MessageDlg(message, mtInformation, {mbOK});
    edtBrokerName->setFocus();
    edtBrokerName->selectAll();
  };
  if (name.empty()) return refuse("Please enter a name for this broker.");
  if (!SameText(name, broker_->Name) && MainDatabase) {
    TBrokerList* list = MainDatabase->Brokers();
    const int other = list->IndexOfName(name);
    if (other >= 0 && list->GetBroker(other) != broker_) return refuse("Please enter a unique name for this broker.");
  }
  if (name == broker_->Name) return;
  broker_->Name = name;
  edtBrokerName->setText(Q(name));
  if (OnNameChanged) OnNameChanged(*this);
}

TBrokerInstrument* TFrameBroker::EntryOf(const std::string& instrument) const {
  const int i = broker_->Instruments.IndexOfInstrument(instrument);
  return i < 0 ? nullptr : broker_->Instruments.GetItem(i);
}

void TFrameBroker::FillRow(QTreeWidgetItem* row, TTriggerType& table, int range, bool first) {
  const TTriggerPoint& p = *table.Points.GetPoint(range);
  if (first) row->setText(bcAppliesTo, Q(table.Name));
  row->setText(bcLower, Q(BoundText(p.Lower, table.RateType)));
  row->setText(bcTo, "to");
  row->setText(bcUpper, p.Upper < 0 ? "Unlimited" : Q(BoundText(p.Upper, table.RateType)));
  row->setText(bcFixed, Q(FixedText(p.Fixed)));
  row->setText(bcPlus, "+");
  row->setText(bcRate, Q(RateText(p.Rate, table.RateType)));
  row->setText(bcAdd, "+");
  row->setText(bcRemove, QString::fromUtf8("\u2212"));
}

void TFrameBroker::RefreshTree() {
  pressed_ = hot_ = nullptr;
  pressedColumn_ = hotColumn_ = -1;
  vdtInstruments->clear();
  if (!broker_) return;
  TInstDataList* inst = MainDatabase ? MainDatabase->InstDataList() : nullptr;
  bool band = false;
  for (const std::string& name : instruments_) {
    auto* top = new QTreeWidgetItem(vdtInstruments);
    top->setData(0, kInstrumentRole, Q(name));
    top->setData(0, kTableRole, -1);
    top->setData(0, kRangeRole, -1);
    top->setText(bcInstrument, Q(inst ? inst->PluralOfInstrument(name) : name));
    top->setText(bcAdd, "+");
    for (int c = 0; c < 11; ++c) top->setBackground(c, kBandColour);
    TBrokerInstrument* entry = EntryOf(name);
    if (entry && entry->TriggerTypes.Count() > 0) {
      top->setText(bcFixed, "Order Price");
      top->setText(bcPlus, "+");
      top->setText(bcRate, kRateTypeTexts[entry->TriggerTypes.GetItem(0)->RateType]);
      for (int t = 0; t < entry->TriggerTypes.Count(); ++t) {
        TTriggerType& table = *entry->TriggerTypes.GetItem(t);
        if (table.Points.Count() == 0) continue;
        const QColor colour = band ? kBandColour : QColor(Qt::white);
        band = !band;
        auto* tableRow = new QTreeWidgetItem(top);
        for (int r = 0; r < table.Points.Count(); ++r) {
          QTreeWidgetItem* row = r == 0 ? tableRow : new QTreeWidgetItem(tableRow);
          row->setData(0, kInstrumentRole, Q(name));
          row->setData(0, kTableRole, t);
          row->setData(0, kRangeRole, r);
          FillRow(row, table, r, r == 0);
          for (int c = 0; c < 11; ++c) {
            row->setBackground(c, colour);
            row->setTextAlignment(c, Qt::AlignCenter);
          }
          row->setFlags(row->flags() | Qt::ItemIsEditable);
        }
      }
    }
    for (int c = 0; c < 11; ++c) top->setTextAlignment(c, Qt::AlignCenter);
    top->setFlags(top->flags() | Qt::ItemIsEditable);
  }
  vdtInstruments->expandAll();
}

QTreeWidgetItem* TFrameBroker::FindRow(const std::string& instrument, int table, int range) const {
  for (QTreeWidgetItemIterator it(vdtInstruments); *it; ++it) {
    QTreeWidgetItem* row = *it;
    if (S(row->data(0, kInstrumentRole).toString()) == instrument && row->data(0, kTableRole).toInt() == table &&
        row->data(0, kRangeRole).toInt() == range)
      return row;
  }
  return nullptr;
}

void TFrameBroker::AddTable(const std::string& instrument, const std::string& appliesTo) {
  TBrokerInstrument* entry = EntryOf(instrument);
  if (!entry) {
    auto created = std::make_unique<TBrokerInstrument>();
    created->Instrument = instrument;
    entry = created.get();
    broker_->Instruments.Add(std::move(created));
  }
  auto table = std::make_unique<TTriggerType>();
  table->Name = appliesTo;
  table->Kind = tkAll;
  table->RateType = rtDollarValue;
  SetRanges(*table, {TTriggerPoint{0, -1, 0, 0}});
  entry->TriggerTypes.Add(std::move(table));
  // A table added back is no longer to be deleted.
  auto& removed = broker_->RemovedInstruments;
  removed.erase(std::remove_if(removed.begin(), removed.end(),
                               [&](const std::string& n) { return SameText(n, instrument); }),
                removed.end());
}

void TFrameBroker::AddClick(QTreeWidgetItem* row) {
  if (!row || !broker_) return;
  const std::string instrument = S(row->data(0, kInstrumentRole).toString());
  const int tableIndex = row->data(0, kTableRole).toInt();
  const int range = row->data(0, kRangeRole).toInt();
  if (tableIndex < 0) {
    TBrokerInstrument* entry = EntryOf(instrument);
    const int kind = InstrumentTypeFromText(instrument);
    if (kind != itFuture && kind != itStock && kind != itOption) {
      if (entry && entry->TriggerTypes.Count() > 0) {
        MessageDlg("Only one brokerage type can be set for \"" + instrument + "\"", mtInformation, {mbOK});
        return;
      }
      AddTable(instrument, "All");
    } else {
      std::string appliesTo;
      if (!ChooseAppliesTo || !ChooseAppliesTo(instrument, appliesTo)) return;
      if (entry && entry->TriggerTypes.IndexOfName(appliesTo) >= 0) {
        MessageDlg("Brokerage has been set up for \"" + appliesTo + "\"", mtInformation, {mbOK});
        return;
      }
      AddTable(instrument, appliesTo);
    }
    RefreshTree();
    return;
  }
  TTriggerType& table = *EntryOf(instrument)->TriggerTypes.GetItem(tableIndex);
  std::vector<TTriggerPoint> ranges = Ranges(table.Points);
  // The new range goes after the range on this row (the first one for a table row).
  const std::size_t after = range <= 0 ? 0 : static_cast<std::size_t>(range - 1);
  TTriggerPoint added{};
  if (ranges[after].Upper >= 0) {
    added.Upper = ranges[after].Upper;
  } else {
    ranges[after].Upper = range <= 0 ? 0 : ranges[after].Lower;
    added.Upper = -1;
  }
  ranges.insert(ranges.begin() + static_cast<std::ptrdiff_t>(after) + 1, added);
  SetRanges(table, ranges);
  RefreshTree();
}

void TFrameBroker::RemoveClick(QTreeWidgetItem* row) {
  if (!row || !broker_) return;
  const std::string instrument = S(row->data(0, kInstrumentRole).toString());
  const int tableIndex = row->data(0, kTableRole).toInt();
  const int range = row->data(0, kRangeRole).toInt();
  if (tableIndex < 0) return;
  TBrokerInstrument* entry = EntryOf(instrument);
  TTriggerType& table = *entry->TriggerTypes.GetItem(tableIndex);
  std::vector<TTriggerPoint> ranges = Ranges(table.Points);
  if (range == 0 && ranges.size() == 1) {
    auto gone = std::make_unique<TTriggerType>();
    gone->Name = table.Name;
    gone->Kind = table.Kind;
    gone->RateType = table.RateType;
    entry->RemovedTriggerTypes.Add(std::move(gone));
    entry->TriggerTypes.Delete(tableIndex);
    if (entry->TriggerTypes.Count() == 0) broker_->RemovedInstruments.push_back(instrument);
    RefreshTree();
    return;
  }
  const std::size_t at = static_cast<std::size_t>(range);
  if (at == ranges.size() - 1)
    ranges[at - 1].Upper = -1;
  else if (at > 0)
    ranges[at + 1].Lower = ranges[at - 1].Upper;
  ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(at));
  SetRanges(table, ranges);
  RefreshTree();
}

bool TFrameBroker::EditCell(QTreeWidgetItem* row, int column, const std::string& text) {
  if (!row || !broker_) return false;
  const std::string instrument = S(row->data(0, kInstrumentRole).toString());
  const int tableIndex = row->data(0, kTableRole).toInt();
  TBrokerInstrument* entry = EntryOf(instrument);
  if (!entry) return false;
  if (tableIndex < 0) {
    if (column != bcRate) return false;
    entry->SetRateTypeByText(text);
    // Contract and share counts step by one.
    for (int t = 0; t < entry->TriggerTypes.Count(); ++t) {
      TTriggerType& table = *entry->TriggerTypes.GetItem(t);
      SetRanges(table, Ranges(table.Points));
    }
    RefreshTree();
    return true;
  }
  TTriggerType& table = *entry->TriggerTypes.GetItem(tableIndex);
  std::vector<TTriggerPoint> ranges = Ranges(table.Points);
  TTriggerPoint& p = ranges[static_cast<std::size_t>(row->data(0, kRangeRole).toInt())];
  double value = 0;
  if (!ReadCellNumber(text, value)) {
    RefreshTree();
    return false;
  }
  if (column == bcUpper) {
    // Below zero a bound would read as a second unlimited range.
    if (value < 0) {
      MessageDlg("'" + text + "' is not a valid upper bound", mtError, {mbOK});
      RefreshTree();
      return false;
    }
    p.Upper = value;
    std::stable_sort(ranges.begin(), ranges.end(), [](const TTriggerPoint& a, const TTriggerPoint& b) {
      if (a.Upper < 0) return false;
      if (b.Upper < 0) return true;
      return a.Upper < b.Upper;
    });
  } else if (column == bcFixed) {
    p.Fixed = value;
  } else if (column == bcRate) {
    p.Rate = value;
  } else {
    return false;
  }
  SetRanges(table, ranges);
  RefreshTree();
  return true;
}

bool TFrameBroker::IsButtonCell(QTreeWidgetItem* row, int column) {
  return row && (column == bcAdd || (column == bcRemove && row->data(0, kTableRole).toInt() >= 0));
}

bool TFrameBroker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == vdtInstruments->viewport() && (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave)) {
    QTreeWidgetItem* row = nullptr;
    int column = -1;
    if (event->type() == QEvent::MouseMove) {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      row = vdtInstruments->itemAt(at);
      column = vdtInstruments->columnAt(at.x());
      if (!IsButtonCell(row, column)) row = nullptr, column = -1;
    }
    if (row != hot_ || column != hotColumn_) {
      hot_ = row;
      hotColumn_ = column;
      vdtInstruments->viewport()->update();
    }
  }
  if (watched == vdtInstruments->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      const QPoint at = mouse->position().toPoint();
      QTreeWidgetItem* row = vdtInstruments->itemAt(at);
      const int column = vdtInstruments->columnAt(at.x());
      const bool button = IsButtonCell(row, column);
      if (event->type() == QEvent::MouseButtonPress) {
        pressed_ = button ? row : nullptr;
        pressedColumn_ = button ? column : -1;
        vdtInstruments->viewport()->update();
        if (button) return true;
      } else if (pressed_) {
        QTreeWidgetItem* was = pressed_;
        const int wasColumn = pressedColumn_;
        pressed_ = nullptr;
        pressedColumn_ = -1;
        // Only a release on the row and button where it was pressed acts.
        if (was == row && wasColumn == column) {
          if (column == bcAdd)
            AddClick(row);
          else
            RemoveClick(row);
        }
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// --- applies to ----------------------------------------------------------------------------

TfrmAppliesTo::TfrmAppliesTo(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Broker");
  auto* layout = new QVBoxLayout(this);
  lblSelect = new QLabel("Select Exchange:", this);
  lblSelect->setObjectName("lblSelect");
  cboAppliesTo = new QComboBox(this);
  cboAppliesTo->setObjectName("cboAppliesTo");
  chkApplyToAll = new QCheckBox("&Apply to All", this);
  chkApplyToAll->setObjectName("chkApplyToAll");
  chkApplyToAll->setChecked(true);
  layout->addWidget(lblSelect);
  layout->addWidget(cboAppliesTo);
  layout->addWidget(chkApplyToAll);
  auto* box = new QDialogButtonBox(this);
  box->addButton("OK", QDialogButtonBox::AcceptRole)->setObjectName("btnOK");
  box->addButton("Cancel", QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
  connect(cboAppliesTo, &QComboBox::activated, this, [this](int) { chkApplyToAll->setChecked(false); });
}

void TfrmAppliesTo::Prepare(const std::string& instrument) {
  const bool future = InstrumentTypeFromText(instrument) == itFuture;
  lblSelect->setText(future ? "Select Future Root" : "Select Exchange:");
  TItemList items;
  try {
    if (SymbolsDatabase) {
      if (future)
        SymbolsDatabase->FillFuturesRootCombo(items);
      else
        SymbolsDatabase->FillExchangeCombo(items, false);
    }
  } catch (const std::exception&) {
    items.Clear();
  }
  cboAppliesTo->clear();
  for (const std::string& text : items.Texts()) cboAppliesTo->addItem(Q(text));
}

std::string TfrmAppliesTo::AppliesTo() const {
  return chkApplyToAll->isChecked() || cboAppliesTo->currentIndex() < 0 ? "All" : S(cboAppliesTo->currentText());
}

// --- the dialog ----------------------------------------------------------------------------

TfrmBrokers::TfrmBrokers(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Brokers");
  setProperty("HelpContext", 13600);
  auto* layout = new QVBoxLayout(this);
  pgcBrokers = new QTabWidget(this);
  pgcBrokers->setObjectName("pgcBrokers");
  layout->addWidget(pgcBrokers, 1);
  auto* buttons = new QHBoxLayout;
  auto button = [this, buttons](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    buttons->addWidget(b);
    return b;
  };
  btnAdd = button("btnAdd", "&Add");
  btnDelete = button("btnDelete", "&Delete");
  buttons->addStretch(1);
  btnOK = button("btnOK", "OK");
  btnCancel = button("btnCancel", "Cancel");
  btnHelp = button("btnHelp", "&Help");
  layout->addLayout(buttons);
  btnOK->setDefault(true);
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(btnHelp, &QPushButton::clicked, this, [] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(13600);
  });
  connect(pgcBrokers, &QTabWidget::currentChanged, this, [this](int) { PageChanged(); });
  resize(860, 480);

  TBrokerList* list = MainDatabase ? MainDatabase->Brokers() : nullptr;
  if (!list || list->Count() == 0) {
    AddClick();
  } else {
    for (int i = 0; i < list->Count(); ++i) AddPage(list->GetBroker(i), false);
  }
  pgcBrokers->setCurrentIndex(0);
  PageChanged();
}

TFrameBroker* TfrmBrokers::ActiveFrame() const {
  QWidget* page = pgcBrokers->currentWidget();
  return page ? page->findChild<TFrameBroker*>() : nullptr;
}

void TfrmBrokers::AddPage(TBroker* broker, bool activate) {
  auto* page = new QWidget;
  page->setProperty("Tag", broker->BrokerId);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* frame = new TFrameBroker(page);
  frame->setObjectName(Q("fmeBroker" + IntToStr(broker->BrokerId)));
  layout->addWidget(frame);
  frame->OnNameChanged = [this, page](TFrameBroker& f) {
    pgcBrokers->setTabText(pgcBrokers->indexOf(page), Q(f.Broker()->Name));
  };
  frame->OnDefaultChosen = [this](TFrameBroker&, const std::string& name) { DefaultChosen(name); };
  frame->ChooseAppliesTo = [this](const std::string& instrument, std::string& appliesTo) {
    TfrmAppliesTo choose(this);
    choose.Prepare(instrument);
    if (choose.exec() != QDialog::Accepted) return false;
    appliesTo = choose.AppliesTo();
    return true;
  };
  frame->LoadBroker(broker);
  const int index = pgcBrokers->addTab(page, Q(broker->Name));
  if (activate) pgcBrokers->setCurrentIndex(index);
}

void TfrmBrokers::PageChanged() {
  TFrameBroker* frame = ActiveFrame();
  btnDelete->setEnabled(frame && frame->Broker());
}

void TfrmBrokers::AddClick() {
  if (!MainDatabase) return;
  TBrokerList* list = MainDatabase->Brokers();
  auto broker = std::make_unique<TBroker>();
  broker->BrokerId = list->NewBrokerId();
  broker->Name = list->NewBrokerName();
  TBroker* added = broker.get();
  list->Add(std::move(broker));
  AddPage(added, true);
  PageChanged();
}

void TfrmBrokers::DeleteClick() {
  TFrameBroker* frame = ActiveFrame();
  if (!frame || !frame->Broker() || !MainDatabase) return;
  QWidget* page = pgcBrokers->currentWidget();
  const std::int32_t id = frame->Broker()->BrokerId;
  pgcBrokers->removeTab(pgcBrokers->indexOf(page));
  delete page;
  MainDatabase->Brokers()->MarkDeleted(id);
  PageChanged();
}

void TfrmBrokers::DefaultChosen(const std::string& name) {
  TBrokerList* list = MainDatabase ? MainDatabase->Brokers() : nullptr;
  if (!list) return;
  for (int i = 0; i < list->Count(); ++i) list->GetBroker(i)->IsDefault = SameText(list->GetBroker(i)->Name, name);
  for (int i = 0; i < pgcBrokers->count(); ++i)
    if (auto* frame = pgcBrokers->widget(i)->findChild<TFrameBroker*>())
      if (frame->Broker()) {
        const QSignalBlocker quiet(frame->chkDefault);
        frame->chkDefault->setChecked(frame->Broker()->IsDefault);
      }
}

void TfrmBrokers::OKClick() {
  if (MainDatabase && !MainDatabase->Brokers()->SaveAll()) {
    MessageDlg("The brokers could not all be saved.", mtError, {mbOK});
    return;
  }
  accept();
}

void TfrmBrokers::reject() {
  if (MainDatabase) MainDatabase->Brokers()->Reload();
  QDialog::reject();
}

void InstallBrokersDialog() {
  RegisterDialogClass("TfrmBrokers", [](QWidget* owner) { return std::make_unique<TfrmBrokers>(owner); });
}

}  // namespace mivo
