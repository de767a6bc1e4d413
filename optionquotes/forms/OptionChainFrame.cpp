#include "optionquotes/forms/OptionChainFrame.h"

#include <QApplication>
#include <QResizeEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QPainter>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/ObjectFilers.h"
#include "options/OptionChain.h"
#include "options/UnderlyingAssets.h"
#include "options/forms/WarrantFormHelpers.h"
#include "optionquotes/OptionChainColumns.h"
#include "platform/qt/SystemColors.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/ConfigureViewForm.h"
#include "shell/kit/DataBar.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "shell/kit/StringTreeView.h"

namespace mivo {

namespace {
constexpr int kSplitter = 3;
constexpr const char* kFrameName = "FrameOptionQuotes";
constexpr const char* kMarker = "\u25B6";

}  // namespace

TTextWidthFunc HeaderTextWidth(const QHeaderView* Header) {
  const QFontMetrics fm(Header->font());
  return [fm](const std::string& s) { return fm.horizontalAdvance(QString::fromStdString(s)); };
}

bool RunConfigureView(QWidget* Owner, const std::string& FormName, const std::string& ViewName, std::string& Chosen) {
  TfrmConfigureView d(Owner);
  d.SetFormName(FormName);
  d.SetViewName(ViewName);
  d.setProperty("HelpContext", 2105);
  if (d.exec() != QDialog::Accepted) return false;
  Chosen = d.GetViewName();
  return true;
}

// --- TOptionRowsModel ---------------------------------------------------------

void TOptionRowsModel::SetColumns(const TVTHeader& Columns) {
  columns_ = Columns;
  emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columns_.Count() - 1));
}

void TOptionRowsModel::Reset(std::vector<TOptionListRow> Rows) {
  beginResetModel();
  rows_ = std::move(Rows);
  endResetModel();
}

void TOptionRowsModel::SetRow(int Row, TOptionListRow Data) {
  if (Row < 0 || Row >= static_cast<int>(rows_.size())) return;
  rows_[static_cast<std::size_t>(Row)] = std::move(Data);
  RepaintRow(Row);
}

void TOptionRowsModel::RepaintRow(int Row) {
  if (Row < 0 || Row >= static_cast<int>(rows_.size())) return;
  emit dataChanged(index(Row, 0), index(Row, std::max(0, columnCount() - 1)));
}

const TOptionListRow* TOptionRowsModel::RowAt(int Row) const {
  return Row >= 0 && Row < static_cast<int>(rows_.size()) ? &rows_[static_cast<std::size_t>(Row)] : nullptr;
}

int TOptionRowsModel::RowOfOption(const TSymbolRec& Key) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Option && SameSymbol(rows_[i].Option->GetSymbolRec(), Key)) return static_cast<int>(i);
  return -1;
}

void TOptionRowsModel::SortBy(TMivoDisplayField Field, bool Descending) {
  if (Field == mdfNone) return;
  beginResetModel();
  std::stable_sort(rows_.begin(), rows_.end(), [&](const TOptionListRow& a, const TOptionListRow& b) {
    if (!a.Option || !b.Option) return false;
    const int c = a.Option->CompareByColumn(*b.Option, Field);
    return Descending ? c > 0 : c < 0;
  });
  endResetModel();
}

int TOptionRowsModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TOptionRowsModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : columns_.Count(); }

QVariant TOptionRowsModel::data(const QModelIndex& Index, int Role) const {
  const TOptionListRow* row = RowAt(Index.row());
  if (!row || Role != Qt::DisplayRole) {
    if (row && Role == Qt::TextAlignmentRole && Index.column() < columns_.Count()) {
      const int layout = columns_.Columns[static_cast<std::size_t>(Index.column())].Layout;
      return QVariant::fromValue(Qt::Alignment((layout == 1 ? Qt::AlignRight : layout == 2 ? Qt::AlignHCenter : Qt::AlignLeft) |
                                               Qt::AlignVCenter));
    }
    return {};
  }
  const auto c = static_cast<std::size_t>(Index.column());
  return c < row->Texts.size() ? QString::fromStdString(row->Texts[c]) : QString();
}

QVariant TOptionRowsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Section < 0 || Section >= columns_.Count()) return {};
  const TVTColumn& c = columns_.Columns[static_cast<std::size_t>(Section)];
  if (Role == Qt::DisplayRole) return QString::fromStdString(c.Text);
  if (Role == Qt::ToolTipRole) return QString::fromStdString(c.Hint);
  if (Role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  return {};
}

// --- TOptionRowDelegate -------------------------------------------------------

void TOptionRowDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  const bool selected = (Option.state & QStyle::State_Selected) != 0;
  const auto* view = qobject_cast<const QAbstractItemView*>(Option.widget);
  const bool focusedRow = view && view->currentIndex().isValid() && view->currentIndex().row() == Index.row();
  const bool focusedCell = focusedRow && view->currentIndex().column() == Index.column();
  const TOptionCellLook look = look_ ? look_(Index, selected, focusedCell) : TOptionCellLook{};
  Painter->save();
  Painter->fillRect(Option.rect, platform::ToQColor(look.Background));
  QFont font = Option.font;
  font.setBold(look.Bold);
  Painter->setFont(font);
  Painter->setPen(platform::ToQColor(look.Text));
  const QRect text = Option.rect.adjusted(3, 0, -3, 0);
  if (Index.column() == marker_) {
    if (focusedRow) Painter->drawText(Option.rect, Qt::AlignCenter, QString::fromUtf8(kMarker));
  } else {
    const QVariant align = Index.data(Qt::TextAlignmentRole);
    const Qt::Alignment a = align.isValid() ? align.value<Qt::Alignment>() : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
    Painter->drawText(text, static_cast<int>(a), Option.fontMetrics.elidedText(Index.data().toString(), Qt::ElideRight, text.width()));
  }
  Painter->restore();
}

QTreeView* MakeOptionListView(QWidget* Owner, const char* Name, TOptionRowsModel* Model) {
  auto* list = new QTreeView(Owner);
  list->setObjectName(Name);
  list->setModel(Model);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setIndentation(0);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->header()->setSectionsClickable(true);
  list->header()->setStretchLastSection(false);
  list->header()->setMinimumSectionSize(1);
  list->setStyleSheet("QTreeView::item { height: 16px; }");
  return list;
}

void SetFirstPartSize(QSplitter* Splitter, int Size, int Total) {
  const QList<int> now = Splitter->sizes();
  int space = now.value(0) + now.value(1);
  if (space <= 0) space = Total - Splitter->handleWidth();
  Splitter->setSizes({Size, std::max(0, space - Size)});
}

void KeepColumnWidthsInStep(QHeaderView* A, QHeaderView* B) {
  auto follow = [](QHeaderView* from, QHeaderView* to) {
    QObject::connect(from, &QHeaderView::sectionResized, to, [from, to](int section, int, int size) {
      const QVariant caption = from->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole);
      for (int s = 0; s < to->count(); ++s)
        if (to->model()->headerData(s, Qt::Horizontal, Qt::DisplayRole) == caption) {
          if (to->sectionSize(s) != size && !to->isSectionHidden(s)) to->resizeSection(s, size);
          return;
        }
    });
  };
  follow(A, B);
  follow(B, A);
}

// --- TFrameOptionQuotes -------------------------------------------------------

TFrameOptionQuotes::TFrameOptionQuotes(QWidget* Owner) : QFrame(Owner) {
  setObjectName(kFrameName);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("tbOptions");
  lookup_ = new TFrameSymbolLookup(toolbar_);
  lookup_->setObjectName("FrameSymbolLookup1");
  toolbar_->addWidget(lookup_);
  btnCalls_ = AddToolButton(toolbar_, "btnCalls", "Calls", [this] { ArrangeGrids(); }, true);
  btnPuts_ = AddToolButton(toolbar_, "btnPuts", "Puts", [this] { ArrangeGrids(); }, true);
  btnVert_ = AddToolButton(toolbar_, "btnVert", "Vert", [this] { ArrangeGrids(); }, true);
  btnHorz_ = AddToolButton(toolbar_, "btnHorz", "Horz", [this] { ArrangeGrids(); }, true);
  btnVert_->setAutoExclusive(true);
  btnHorz_->setAutoExclusive(true);
  btnVert_->setChecked(true);
  btnConfigure_ = AddToolButton(toolbar_, "btnConfigure", "Configure", [this] { Configure(); });
  cbxViews_ = new QComboBox(toolbar_);
  cbxViews_->setObjectName("cbxViews");
  cbxViews_->setMinimumWidth(120);
  toolbar_->addWidget(cbxViews_);
  connect(cbxViews_, &QComboBox::activated, this, [this](int i) { ApplyView(cbxViews_->itemText(i).toStdString()); });
  v->addWidget(toolbar_);

  databar_ = new TDatabar(this);
  databar_->setObjectName("Databar1");
  databar_->setFixedHeight(24);
  databar_->SetDateOnly(true);
  v->addWidget(databar_);

  pages_ = new QTabWidget(this);
  pages_->setObjectName("pgcOptions");
  auto page = [this](const char* name, const char* caption, QSplitter*& splitter, const char* splitterName) {
    auto* p = new QWidget(pages_);
    p->setObjectName(name);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    splitter = new QSplitter(p);
    splitter->setObjectName(splitterName);
    splitter->setHandleWidth(kSplitter);
    splitter->setChildrenCollapsible(false);
    l->addWidget(splitter);
    pages_->addTab(p, caption);
  };
  page("tsCrossTab", "CrossTab", splCrossTab_, "splCrossTab");
  page("tsOptionsChain", " Options Chain ", splChain_, "splChain");
  v->addWidget(pages_, 1);

  auto table = [this](const char* name) {
    auto* t = new QTableWidget(splCrossTab_);
    t->setObjectName(name);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setMinimumSectionSize(1);
    t->verticalHeader()->setDefaultSectionSize(16);
    t->setShowGrid(false);
    QPalette pal = t->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    t->setPalette(pal);
    connect(t, &QTableWidget::currentCellChanged, this, [this, t](int row, int column) {
      // The hidden and the marker column never hold the focus.
      if (row >= 0 && column >= 0 && column < 2) {
        t->setCurrentCell(row, 2);
        return;
      }
      for (int r = 0; r < t->rowCount(); ++r)
        if (QTableWidgetItem* m = t->item(r, 1)) m->setText(r == row ? QString::fromUtf8(kMarker) : QString());
      if (row >= 0) TableEntered(t);
      if (OnOptionChanged) OnOptionChanged(GetSelectedOption());
    });
    connect(t, &QTableWidget::cellDoubleClicked, this, [this] {
      if (doubleClick_) doubleClick_();
    });
    splCrossTab_->addWidget(t);
    return t;
  };
  crossCalls_ = table("CrossTabCalls");
  crossPuts_ = table("CrossTabPuts");

  callsModel_ = new TOptionRowsModel(this);
  putsModel_ = new TOptionRowsModel(this);
  auto list = [this](const char* name, TOptionRowsModel* model) {
    QTreeView* l = MakeOptionListView(splChain_, name, model);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    l->setPalette(pal);
    const TColor highlight = platform::FromQColor(pal.color(QPalette::Active, QPalette::Highlight));
    l->setItemDelegate(new TOptionRowDelegate(
        l,
        [model, highlight](const QModelIndex& at, bool selected, bool) {
          TOptionCellLook look;
          const TOptionListRow* row = model->RowAt(at.row());
          look.Background = selected ? highlight : row ? static_cast<TColor>(row->Colour) : clWindow;
          look.Text = selected ? clHighlightText : clWindowText;
          return look;
        },
        0));
    connect(l->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, l](const QModelIndex& at) {
      if (at.isValid()) ListEntered(l);
      if (OnOptionChanged) OnOptionChanged(GetSelectedOption());
    });
    connect(l->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
      if (OnOptionChanged) OnOptionChanged(GetSelectedOption());
    });
    connect(l->header(), &QHeaderView::sectionClicked, this, [this, l](int c) { HeaderClicked(l, c); });
    connect(l, &QTreeView::doubleClicked, this, [this] {
      if (doubleClick_) doubleClick_();
    });
    splChain_->addWidget(l);
    return l;
  };
  calls_ = list("Calls", callsModel_);
  puts_ = list("Puts", putsModel_);
  KeepColumnWidthsInStep(calls_->header(), puts_->header());

  connect(splChain_, &QSplitter::splitterMoved, this, [this] {
    (splChain_->orientation() == Qt::Horizontal ? callsWidth_ : callsHeight_) = splChain_->sizes().value(0);
  });
  connect(splCrossTab_, &QSplitter::splitterMoved, this, [this] {
    (splCrossTab_->orientation() == Qt::Horizontal ? crossCallsWidth_ : crossCallsHeight_) = splCrossTab_->sizes().value(0);
  });
  connect(pages_, &QTabWidget::currentChanged, this, [this] { ShowToolbarButtons(); });

  lookup_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool found, const TSymbolRec& rec) {
    if (!found || !IsValidSymbolRec(rec)) return;
    TSecurityServices::AddRecentSymbol(rec);
    SetUnderlying(rec);
  };
}

TFrameOptionQuotes::~TFrameOptionQuotes() {
  lookup_->OnSymbolSelected = nullptr;
  OnOptionChanged = nullptr;
  OnLoadingChanged = nullptr;
}

std::string TFrameOptionQuotes::SettingsFolder() const {
  IMainFrame* main = TGlobalForms::MainForm();
  return main ? main->ProgramFolder() : std::string();
}

void TFrameOptionQuotes::Initialise(std::uint8_t Kind, const TSymbolRec& Preselect, const TSymbolRec& Underlying) {
  bool putsDown = true;
  if (const std::string folder = SettingsFolder(); !folder.empty()) {
    try {
      putsDown = TFormSettings::GetSettings(kFrameName, folder)->ReadBoolean("btnPutsDown", true);
    } catch (const std::exception&) {
      // an unreadable settings file: the default
    }
  }
  lookup_->Setup(InstrumentKind(itFuture) | InstrumentKind(itStock) | InstrumentKind(itIndex), false, false);
  lookup_->setMaximumWidth(330);
  kind_ = Kind;
  preselect_ = Preselect;
  btnCalls_->setChecked(Kind == 0 || Kind == 1);
  btnPuts_->setChecked((Kind == 0 && putsDown) || Kind == 2);
  viewName_.clear();
  priceFormat_ = "0.000";

  TIntArray ids(ChainColumnTags().begin(), ChainColumnTags().end());
  TVTHeader h;
  const bool firstTime = !StringTreeHeaders().Entries().Find(kChainFormName, kDefaultViewName, kChainHeaderName);
  StringTreeHeaders().InitTreeColumns(kChainFormName, kChainHeaderName, h, ids, kChainColumnCount - 1,
                                      HeaderTextWidth(calls_->header()));
  if (h.Count() > 1) {
    h.Columns[0].Width = 22;
    h.Columns[0].Text.clear();
    h.Columns[1].Width = std::max(h.Columns[1].Width, 90);
  }
  for (TVTColumn& c : h.Columns) c.Style = 1;
  if (firstTime) StringTreeHeaders().SaveView(kChainFormName, kDefaultViewName, kChainHeaderName, h, false);
  ShowHeader(h);
  FillViews();
  ApplyView(KelvarnSettings()->GetStringTreeSetting(kChainFormName, kDefaultViewName));
  pages_->setCurrentIndex(0);
  ArrangeGrids();
  if (IsValidSymbolRec(Underlying)) {
    lookup_->SetSymbolRec(Underlying);
    SetUnderlying(Underlying);
  } else {
    SetLoading(false);
    ShowDataBar();
    RebuildGrids();
  }
}

TVTHeader TFrameOptionQuotes::CurrentHeader() const { return HeaderOfView(putsModel_->Columns(), *puts_->header()); }

void TFrameOptionQuotes::ShowHeader(const TVTHeader& Header) {
  for (auto [model, view] : {std::pair{callsModel_, calls_}, std::pair{putsModel_, puts_}}) {
    model->SetColumns(Header);
    ShowHeaderOnView(Header, *view->header());
  }
}

void TFrameOptionQuotes::FillViews() {
  std::vector<std::string> names;
  StringTreeHeaders().Entries().GetViewNames(kChainFormName, names);
  const QSignalBlocker block(cbxViews_);
  cbxViews_->clear();
  for (const std::string& n : names) cbxViews_->addItem(QString::fromStdString(n));
}

void TFrameOptionQuotes::ApplyView(const std::string& Name) {
  if (Name == viewName_) return;
  if (!viewName_.empty()) StringTreeHeaders().SaveView(kChainFormName, viewName_, kChainHeaderName, CurrentHeader(), false);
  viewName_ = Name;
  TVTHeader h = CurrentHeader();
  StringTreeHeaders().LoadView(kChainFormName, Name, kChainHeaderName, h, HeaderTextWidth(puts_->header()));
  for (TVTColumn& c : h.Columns) c.Style = 1;
  ShowHeader(h);
  int at = cbxViews_->findText(QString::fromStdString(Name), Qt::MatchFixedString);
  if (at < 0) at = cbxViews_->findText(kDefaultViewName);
  const QSignalBlocker block(cbxViews_);
  cbxViews_->setCurrentIndex(at);
}

void TFrameOptionQuotes::Configure() {
  if (!viewName_.empty()) StringTreeHeaders().SaveView(kChainFormName, viewName_, kChainHeaderName, CurrentHeader(), false);
  std::string chosen;
  if (!RunConfigureView(this, kChainFormName, viewName_, chosen)) return;
  FillViews();
  viewName_.clear();
  ApplyView(chosen);
}

void TFrameOptionQuotes::SaveSettings() {
  if (!viewName_.empty()) StringTreeHeaders().SaveView(kChainFormName, viewName_, kChainHeaderName, CurrentHeader(), false);
  KelvarnSettings()->SetStringTreeSetting(kChainFormName, cbxViews_->currentText().toStdString());
  StringTreeHeaders().SaveToFile();
  const std::string folder = SettingsFolder();
  if (folder.empty()) return;
  try {
    std::unique_ptr<TObjectFilerObject> s = TFormSettings::GetSettings(kFrameName, folder);
    s->WriteBoolean("btnPutsDown", btnPuts_->isChecked());
    TFormSettings::SaveSettings(kFrameName, *s, folder);
  } catch (const std::exception&) {
    // a settings file that cannot be read is not overwritten
  }
}

void TFrameOptionQuotes::SetLoading(bool Value) {
  loading_ = Value;
  databar_->setVisible(!Value);
  pages_->setVisible(!Value);
  ShowToolbarButtons();
  if (OnLoadingChanged) OnLoadingChanged();
  QApplication::processEvents();
}

void TFrameOptionQuotes::Reload() {
  const TSymbolRec symbol = current_;
  current_ = TSymbolRec();
  SetUnderlying(symbol);
}

void TFrameOptionQuotes::SetUnderlying(const TSymbolRec& Symbol) {
  QApplication::processEvents();
  if (IsValidSymbolRec(current_) && SameSymbol(Symbol, current_)) {
    SetLoading(false);
    return;
  }
  current_ = Symbol;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct TRestore {
    TFrameOptionQuotes* f;
    ~TRestore() {
      f->SetLoading(false);
      QApplication::restoreOverrideCursor();
    }
  } restore{this};
  loading_ = true;
  QApplication::processEvents();
  try {
    underlying_ = FindUnderlying ? FindUnderlying(Symbol) : UnderlyingAssets().FindOrCreateAsset(Symbol, true, true);
    if (underlying_ && !ChainPending && underlying_->HasNoOptions()) {
      if (auto* asset = dynamic_cast<TUnderlyingAsset*>(underlying_)) {
        if (OnBeforeDataRequest) OnBeforeDataRequest();
        asset->RequestOptionData(Requester, -1);
        ChainPending = true;
        QuotePending = true;
      }
    }
  } catch (const std::exception&) {
    // a chain that cannot be read shows as none
  }
  loading_ = false;
  ShowDataBar();
  setUpdatesEnabled(false);
  RebuildGrids();
  ArrangeGrids();
  setUpdatesEnabled(true);
  RefocusPreselected();
}

void TFrameOptionQuotes::ShowDataBar() { ShowUnderlyingBar(*databar_, underlying_, current_); }

void TFrameOptionQuotes::RebuildGrids() {
  for (auto [model, calls] : {std::pair{callsModel_, true}, std::pair{putsModel_, false}}) {
    std::vector<TOptionListRow> rows;
    if (underlying_) {
      TOptionList& options = calls ? underlying_->Calls : underlying_->Puts;
      options.SortByExpiryStrikeSymbol();
      for (int i = 0; i < options.Count(); ++i) {
        TOptionBase* o = options.GetOption(i);
        const TChainRow r = MakeChainRow(*o, i, priceFormat_);
        rows.push_back({o, i, r.Colour, 0, false, std::vector<std::string>(r.Texts.begin(), r.Texts.end())});
      }
    }
    model->Reset(std::move(rows));
  }
  sortColumn_ = -1;
  calls_->header()->setSortIndicatorShown(false);
  puts_->header()->setSortIndicatorShown(false);
  static TOptionList none(false);
  FillCrossTab(crossCalls_, underlying_ ? underlying_->Calls : none, "Calls");
  FillCrossTab(crossPuts_, underlying_ ? underlying_->Puts : none, "Puts");
}

void TFrameOptionQuotes::FillCrossTab(QTableWidget* Table, TOptionList& List, const char* Caption) {
  const QSignalBlocker block(Table);
  Table->clear();
  const TChainCrossTab tab = MakeChainCrossTab(List);
  Table->setColumnCount(3 + static_cast<int>(tab.Months.size()));
  Table->setRowCount(static_cast<int>(tab.Rows.size()));
  QStringList captions{"", "", Caption};
  for (const std::string& month : tab.Months) captions << QString::fromStdString(month);
  Table->setHorizontalHeaderLabels(captions);
  Table->setColumnWidth(0, 1);
  Table->setColumnHidden(0, true);
  Table->setColumnWidth(1, 12);
  Table->setColumnWidth(2, 80);
  for (std::size_t r = 0; r < tab.Rows.size(); ++r) {
    const TChainCrossTabRow& row = tab.Rows[r];
    const QColor back = platform::ToQColor(static_cast<TColor>(row.Colour));
    auto put = [&](int column, const std::string& text) {
      auto* item = new QTableWidgetItem(QString::fromStdString(text));
      item->setBackground(back);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (column < 2) item->setFlags(Qt::ItemIsEnabled);
      Table->setItem(static_cast<int>(r), column, item);
    };
    put(0, "");
    put(1, "");
    put(2, row.Strike);
    for (std::size_t m = 0; m < row.Lasts.size(); ++m) put(3 + static_cast<int>(m), row.Lasts[m]);
  }
  if (QTableWidgetItem* h = Table->horizontalHeaderItem(2)) h->setTextAlignment(Qt::AlignCenter);
}

void TFrameOptionQuotes::RefocusPreselected() {
  if ((kind_ != 1 && kind_ != 2) || preselect_.Symbol.empty()) return;
  QTreeView* list = kind_ == 1 ? calls_ : puts_;
  TOptionRowsModel* model = kind_ == 1 ? callsModel_ : putsModel_;
  if (model->rowCount() == 0) return;
  int chosen = 0;
  for (int r = 0; r < model->rowCount(); ++r)
    if (model->RowAt(r)->Texts[1] == preselect_.Symbol) {
      chosen = r;
      break;
    }
  list->setCurrentIndex(model->index(chosen, 1));
  list->selectionModel()->select(model->index(chosen, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  pages_->setCurrentIndex(1);
}

void TFrameOptionQuotes::ListEntered(QTreeView* List) {
  QTreeView* other = List == calls_ ? puts_ : calls_;
  const QSignalBlocker block(other->selectionModel());
  other->selectionModel()->clear();
  other->viewport()->update();
}

void TFrameOptionQuotes::TableEntered(QTableWidget* Table) {
  QTableWidget* other = Table == crossCalls_ ? crossPuts_ : crossCalls_;
  const QSignalBlocker block(other);
  other->setCurrentCell(-1, -1);
  other->clearSelection();
  for (int r = 0; r < other->rowCount(); ++r)
    if (QTableWidgetItem* m = other->item(r, 1)) m->setText(QString());
}

TOptionBase* TFrameOptionQuotes::ListOption(QTreeView* List) const {
  const QModelIndex at = List->currentIndex();
  if (!at.isValid() || List->isHidden() || !List->selectionModel()->isRowSelected(at.row(), QModelIndex())) return nullptr;
  const TOptionListRow* row = static_cast<TOptionRowsModel*>(List->model())->RowAt(at.row());
  return row ? row->Option : nullptr;
}

TOptionBase* TFrameOptionQuotes::CrossTabOption(QTableWidget* Table) const {
  if (!underlying_ || Table->isHidden()) return nullptr;
  const int row = Table->currentRow(), column = Table->currentColumn();
  if (row < 0 || column < 3) return nullptr;
  TOptionList& list = Table == crossCalls_ ? underlying_->Calls : underlying_->Puts;
  const TPrice* strike = list.Strikes.GetPrice(row);
  const TExpiryMonth* month = list.Months.GetMonth(column - 3);
  return strike && month ? list.FindByExpiryAndStrike(strike->Strike, month->ExpiryDate) : nullptr;
}

TOptionBase* TFrameOptionQuotes::GetSelectedOption() const {
  if (!underlying_) return nullptr;
  if (pages_->currentIndex() == 1) {
    if (TOptionBase* o = ListOption(puts_)) return o;
    return ListOption(calls_);
  }
  if (TOptionBase* o = CrossTabOption(crossPuts_)) return o;
  return CrossTabOption(crossCalls_);
}

void TFrameOptionQuotes::HeaderClicked(QTreeView* List, int Column) {
  const TMivoDisplayField field =
      Column >= 0 && Column < kChainColumnCount ? ColumnTagToDisplayField(std::abs(ChainColumnTags()[static_cast<std::size_t>(Column)])) : mdfNone;
  if (field == mdfNone) return;
  sortDescending_ = Column == sortColumn_ && !sortDescending_;
  sortColumn_ = Column;
  auto* model = static_cast<TOptionRowsModel*>(List->model());
  model->SortBy(field, sortDescending_);
  List->header()->setSortIndicatorShown(true);
  List->header()->setSortIndicator(Column, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TFrameOptionQuotes::ShowToolbarButtons() {
  // A toolbar shows and hides its widgets through their actions.
  auto shown = [this](QWidget* w, bool visible) {
    for (QAction* a : toolbar_->actions())
      if (toolbar_->widgetForAction(a) == w) a->setVisible(visible);
  };
  const bool callsShown = !loading_ && kind_ == 0;
  shown(btnCalls_, callsShown);
  shown(btnPuts_, callsShown);
  const bool both = btnCalls_->isChecked() && btnPuts_->isChecked();
  shown(btnVert_, callsShown && both);
  shown(btnHorz_, callsShown && both);
  const bool chainPage = pages_->currentIndex() == 1;
  shown(btnConfigure_, chainPage);
  shown(cbxViews_, chainPage);
}

void TFrameOptionQuotes::ArrangeGrids() {
  setUpdatesEnabled(false);
  const bool calls = btnCalls_->isChecked(), puts = btnPuts_->isChecked();
  // Only what changes is hidden or shown, so a splitter keeps its handle.
  calls_->setVisible(calls);
  crossCalls_->setVisible(calls);
  puts_->setVisible(puts);
  crossPuts_->setVisible(puts);
  btnVert_->setEnabled(calls && puts);
  btnHorz_->setEnabled(calls && puts);
  if (calls && puts) {
    const bool vertical = btnVert_->isChecked();
    for (auto [splitter, width, height] : {std::tuple{splChain_, &callsWidth_, &callsHeight_},
                                           std::tuple{splCrossTab_, &crossCallsWidth_, &crossCallsHeight_}}) {
      splitter->setOrientation(vertical ? Qt::Horizontal : Qt::Vertical);
      const int total = vertical ? splitter->width() : splitter->height();
      SetFirstPartSize(splitter, CallsPartSize(vertical ? *width : *height, total, kSplitter), total);
    }
  }
  ShowToolbarButtons();
  setUpdatesEnabled(true);
}

void TFrameOptionQuotes::resizeEvent(QResizeEvent* Event) {
  const QSize old = Event->oldSize();
  QFrame::resizeEvent(Event);
  if (old.isValid() && old.width() >= 0) {
    callsWidth_ = ResizedPartSize(callsWidth_, old.width(), width());
    crossCallsWidth_ = ResizedPartSize(crossCallsWidth_, old.width(), width());
    callsHeight_ = ResizedPartSize(callsHeight_, old.height(), height());
    crossCallsHeight_ = ResizedPartSize(crossCallsHeight_, old.height(), height());
  }
  ArrangeGrids();
}

}  // namespace mivo
