#include "optionanalysis/forms/PositionsForm.h"

#include "core/forms/ActiveChildFocus.h"
#include "optionquotes/forms/RiskGraphFrame.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/MivoUtils.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "optionquotes/forms/OptionFiltersForm.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/SystemColors.h"
#include "portfolio/PortfolioInterface.h"
#include "portfolio/forms/AdjustTransForm.h"
#include "portfolio/forms/DetailedSecurityForm.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/CustomiseColumnDialogForm.h"
#include "shell/kit/RememberedDialogs.h"

namespace mivo {

namespace fs = std::filesystem;
using platform::ToQColor;

namespace {

constexpr const char* kClassCaption = "Positions";
constexpr int kIdOptionType = kPositionsPairColumn, kIdCpVol = kPositionsVolatilityColumn;
constexpr int kUnderlyingColumnCount = kUnderlyingPositionsColumns;

// The graph page while no risk graph frame is installed: it keeps the
// frame's settings and says that the graph is not there.
// The "Graph" page's risk graph frame as the document feeds and stores it.
class TPositionsRiskGraph : public IPositionsRiskGraph {
public:
  explicit TPositionsRiskGraph(TOptionRiskGraphFrame* frame) : frame_(frame) {}
  bool ProfitOnX() const override { return frame_->ProfitOnX(); }
  bool LinesOnProfitChart() const override { return frame_->LinesOnProfitChart(); }
  bool NaturalIV() const override { return frame_->NaturalIV(); }
  void SetProfitOnX(bool value) override { frame_->SetProfitOnX(value); }
  void SetLinesOnProfitChart(bool value) override { frame_->SetLinesOnProfitChart(value); }
  void SetNaturalIV(bool value) override { frame_->SetNaturalIV(value); }
  TRiskGraphLine Line(int index) const override { return frame_->Line(index); }
  void SetLine(int index, const TRiskGraphLine& line) override {
    frame_->Line(index) = line;
    frame_->ApplyLineStyles();
  }
  void SyncProperties(int direction) override {
    frame_->SyncProperties(direction);
    frame_->Redraw();
  }
  void ShowStrategy(TOptionTradeDetail* strategy, TUnderlyingAssetBase* asset) override {
    frame_->ShowStrategy(strategy, asset);
  }

private:
  TOptionRiskGraphFrame* frame_;  // owned by the page
};

// What a command raises is shown, as the program's default handler would;
// false then.
bool Guarded(const std::function<void()>& run) {
  try {
    run();
    return true;
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
    return false;
  }
}

}  // namespace

TPositionsWindowHooks& PositionsWindowHooks() {
  static TPositionsWindowHooks hooks;
  return hooks;
}

// ---------------------------------------------------------------------------
// The grids' data sources

class TVerdanoOptionDataSource : public QAbstractTableModel {
public:
  TVerdanoOptionDataSource(TfrmVerdanoOption& window, QObject* parent) : QAbstractTableModel(parent), w_(window) {}
  int rowCount(const QModelIndex& p = QModelIndex()) const override {
    return p.isValid() ? 0 : w_.Document().Pairs.Count();
  }
  int columnCount(const QModelIndex& p = QModelIndex()) const override {
    return p.isValid() ? 0 : static_cast<int>(OptionColumnIds().size());
  }
  // The same rows keep the focused cell; other rows start afresh.
  void Reset() {
    if (rowCount() != shownRows_) {
      beginResetModel();
      shownRows_ = rowCount();
      endResetModel();
    } else if (shownRows_ > 0) {
      emit dataChanged(index(0, 0), index(shownRows_ - 1, columnCount() - 1));
    }
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  }
  static int IdOf(int column) { return OptionColumnIds()[static_cast<std::size_t>(column)]; }
  // The column's style item; none before the styles are built.
  const TColumnStylesItem* Style(int column) const {
    const TColumnStylesCollection& styles = w_.Document().ColumnStyles;
    return column >= 0 && column + 1 < styles.Count() ? styles.GetItem(column) : nullptr;
  }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const TColumnStylesItem* s = Style(section);
    switch (role) {
      case Qt::DisplayRole: return QString::fromStdString(PositionsColumnCaption(IdOf(section)));
      case Qt::BackgroundRole: return s ? QVariant(ToQColor(s->HeaderStyle.Colour)) : QVariant();
      case Qt::ForegroundRole: return s ? QVariant(ToQColor(s->HeaderStyle.Font.Color)) : QVariant();
      default: return {};
    }
  }

  std::string Text(const TOptionPairItem& p, int column) const {
    const TColumnStylesItem* s = Style(column);
    return PairCellText(p, IdOf(column), s ? s->GetDisplayFormat() : std::string("0"));
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const TOptionPairItem* p = w_.Document().Pairs.GetItem(index.row());
    if (!p || index.column() < 0 || index.column() >= columnCount()) return {};
    const int id = IdOf(index.column());
    const TColumnStylesItem* s = Style(index.column());
    const TColumnStyle* band = s ? (p->GroupColour == kPairGroupColour2 ? &s->Group1Style : &s->Group2Style) : nullptr;
    switch (role) {
      case Qt::DisplayRole: return QString::fromStdString(Text(*p, index.column()));
      case Qt::EditRole:
        if (id == kIdCpVol) {
          const double shown = PairShownVolatility(*p);
          return QString::fromStdString(FormatFloat("0.0", shown == -1 ? 0 : shown));
        }
        return QString();
      case Qt::BackgroundRole: return band ? QVariant(ToQColor(band->Colour)) : QVariant();
      case Qt::ForegroundRole: return band ? QVariant(ToQColor(band->Font.Color)) : QVariant();
      case Qt::FontRole: {
        QFont f;
        if (band) {
          f.setFamily(QString::fromStdString(band->Font.Name));
          if (band->Font.Size > 0) f.setPointSize(band->Font.Size);
        }
        f.setBold(PairCellBold(*p, id));
        return f;
      }
      case Qt::TextAlignmentRole:
        return id == kIdOptionType ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
      default: return {};
    }
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (PositionsColumnEditable(IdOf(index.column()))) f |= Qt::ItemIsEditable;
    return f;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole) return false;
    bool accepted = false;
    Guarded([&] { accepted = w_.EditOptionCell(index.row(), IdOf(index.column()), value.toString().toStdString()); });
    return accepted;
  }

private:
  TfrmVerdanoOption& w_;
  int shownRows_ = 0;
};

class TUnderlyingSymDataSource : public QAbstractTableModel {
public:
  TUnderlyingSymDataSource(TfrmVerdanoOption& window, QObject* parent) : QAbstractTableModel(parent), w_(window) {}
  int rowCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() ? 0 : 1; }
  int columnCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() ? 0 : kUnderlyingColumnCount; }
  void Reset() { emit dataChanged(index(0, 0), index(0, kUnderlyingColumnCount - 1)); }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kUnderlyingColumnCount) return {};
    return QString::fromUtf8(UnderlyingPositionsColumnCaption(section));
  }
  std::string Text(int column) const { return UnderlyingRowText(w_.Document().Row, column); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (index.row() != 0 || index.column() < 0 || index.column() >= kUnderlyingColumnCount) return {};
    const TUnderlyingSymRow& r = w_.Document().Row;
    if (role == Qt::DisplayRole) return QString::fromStdString(Text(index.column()));
    if (role == Qt::EditRole)
      return index.column() == upAnalysisDate ? QString::fromStdString(Text(upAnalysisDate)) : QString();
    if (role == Qt::FontRole) {
      QFont f;
      f.setBold(UnderlyingRowBold(r, index.column()));
      return f;
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (UnderlyingColumnEditable(index.column())) f |= Qt::ItemIsEditable;
    return f;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole) return false;
    bool accepted = false;
    Guarded([&] { accepted = w_.EditUnderlyingCell(index.column(), value.toString().toStdString()); });
    return accepted;
  }

private:
  TfrmVerdanoOption& w_;
};

// ---------------------------------------------------------------------------
// The grids' layout as the document stores it.
class TGridLayout : public IPositionsLayout {
public:
  TGridLayout(QTableView* options, QTableView* underlying) : views_{options, underlying} {}
  static std::string NameOf(int grid, int logical) {
    return grid == 0 ? PositionsColumnName(OptionColumnIds()[static_cast<std::size_t>(logical)])
                     : UnderlyingPositionsColumnName(logical);
  }
  std::vector<TPositionsColumn> Columns(int grid) const override {
    QHeaderView* h = views_[grid]->horizontalHeader();
    std::vector<TPositionsColumn> out;
    for (int i = 0; i < h->count(); ++i)
      out.push_back({NameOf(grid, i), h->visualIndex(i), !h->isSectionHidden(i), h->sectionSize(i)});
    return out;
  }
  int LogicalOf(int grid, const std::string& name) const {
    QHeaderView* h = views_[grid]->horizontalHeader();
    for (int i = 0; i < h->count(); ++i)
      if (NameOf(grid, i) == name) return i;
    return -1;
  }
  bool FindColumn(int grid, const std::string& name, TPositionsColumn& c) const override {
    const int i = LogicalOf(grid, name);
    if (i < 0) return false;
    QHeaderView* h = views_[grid]->horizontalHeader();
    c = {name, h->visualIndex(i), !h->isSectionHidden(i), h->sectionSize(i)};
    return true;
  }
  void ApplyColumn(int grid, const TPositionsColumn& c) override {
    const int i = LogicalOf(grid, c.Name);
    if (i < 0) return;
    QHeaderView* h = views_[grid]->horizontalHeader();
    if (c.Index >= 0 && c.Index < h->count()) h->moveSection(h->visualIndex(i), c.Index);
    h->setSectionHidden(i, !c.Visible);
    if (c.Width > 0) h->resizeSection(i, c.Width);
  }

private:
  std::array<QTableView*, 2> views_;
};

// ---------------------------------------------------------------------------

TfrmVerdanoOption::TfrmVerdanoOption(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmVerdanoOption");
  setWindowTitle(kClassCaption);
  FormType = tabVerdano;
  setProperty("HelpContext", 15600);
  const std::string folder = TGlobalForms::MainForm() ? TGlobalForms::MainForm()->ProgramFolder()
                                                      : platform::DataFolder().string() + "/";
  doc_ = std::make_unique<TOptionPositionsDocument>(folder);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  BuildToolbar();
  v->addWidget(toolbar_);
  tabs_ = new QTabBar(this);
  tabs_->setObjectName("tcPages");
  tabs_->addTab("Positions");
  tabs_->addTab("Graph");
  v->addWidget(tabs_);
  pages_ = new QStackedWidget(this);
  pages_->setObjectName("pcPages");
  v->addWidget(pages_, 1);

  auto* positions = new QWidget(pages_);
  positions->setObjectName("tsPositions");
  auto* pv = new QVBoxLayout(positions);
  pv->setContentsMargins(2, 2, 2, 2);
  auto* summary = new QHBoxLayout;
  auto box = [&](const char* caption, const char* name, QLabel*& label) {
    auto* g = new QGroupBox(caption, positions);
    auto* l = new QVBoxLayout(g);
    label = new QLabel("-", g);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    l->addWidget(label);
    summary->addWidget(g);
  };
  box("Opening MTM", "lblOpeningMTM", lblOpeningMTM_);
  box("Theo Edge", "lblTheoEdge", lblTheoEdge_);
  box("Day Trades", "lblDayTrades", lblDayTrades_);
  box("Net MTM", "lblNetMTM", lblNetMTM_);
  auto* style = new QGroupBox("Style", positions);
  auto* sl = new QHBoxLayout(style);
  rbEuropean_ = new QRadioButton("European", style);
  rbEuropean_->setObjectName("rbEuropean");
  rbAmerican_ = new QRadioButton("American", style);
  rbAmerican_->setObjectName("rbAmerican");
  sl->addWidget(rbEuropean_);
  sl->addWidget(rbAmerican_);
  summary->addWidget(style);
  pv->addLayout(summary);

  // Both grids: no row header, columns that the user may move.
  auto grid = [positions](const char* name, QAbstractItemModel* model) {
    auto* view = new QTableView(positions);
    view->setObjectName(name);
    view->setModel(model);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionsMovable(true);
    view->setSortingEnabled(false);
    return view;
  };
  underlyingSource_ = new TUnderlyingSymDataSource(*this, this);
  gvUnderlyingSym_ = grid("gvUnderlyingSym", underlyingSource_);
  // One row under the header, with room for the scroll bar.
  gvUnderlyingSym_->verticalHeader()->setDefaultSectionSize(22);
  gvUnderlyingSym_->setFixedHeight(gvUnderlyingSym_->horizontalHeader()->sizeHint().height() + 22 +
                                   gvUnderlyingSym_->horizontalScrollBar()->sizeHint().height() +
                                   2 * gvUnderlyingSym_->frameWidth() + 2);
  pv->addWidget(gvUnderlyingSym_);

  optionsSource_ = new TVerdanoOptionDataSource(*this, this);
  gvOptions_ = grid("gvOptions", optionsSource_);
  gvOptions_->verticalHeader()->setDefaultSectionSize(20);
  gvOptions_->setSelectionBehavior(QAbstractItemView::SelectItems);
  for (std::size_t i = 0; i < OptionColumnIds().size(); ++i)
    gvOptions_->setColumnHidden(static_cast<int>(i), !PositionsColumnShownAtFirst(OptionColumnIds()[i]));
  pv->addWidget(gvOptions_, 1);
  pages_->addWidget(positions);

  auto* graphPage = new QWidget(pages_);
  graphPage->setObjectName("tsGraph");
  auto* gl = new QVBoxLayout(graphPage);
  if (PositionsWindowHooks().MakeRiskGraph) {
    auto made = PositionsWindowHooks().MakeRiskGraph(graphPage);
    riskGraphWidget_ = made.first;
    riskGraph_ = made.second;
  }
  if (!riskGraphWidget_ || !riskGraph_) {
    auto* graph = new TOptionRiskGraphFrame(graphPage);
    graph->setObjectName("OptionRiskGraphFrame");
    ownGraph_ = std::make_unique<TPositionsRiskGraph>(graph);
    riskGraphWidget_ = graph;
    riskGraph_ = ownGraph_.get();
  }
  riskGraphWidget_->hide();
  riskGraphWidget_->setMinimumHeight(height() / 2);
  gl->addWidget(riskGraphWidget_);
  pages_->addWidget(graphPage);

  layout_ = std::make_unique<TGridLayout>(gvOptions_, gvUnderlyingSym_);
  doc_->Layout = layout_.get();
  doc_->RiskGraph = riskGraph_;
  TOptionPositionsHooks& h = doc_->Hooks;
  h.ShowSymbol = [this](const TSymbolRec& s) {
    if (IsValidSymbolRec(s)) {
      lookup_->SetSymbolRec(s);
    } else if (KelvarnSettings()->LoadMRUSymbol()) {
      TSymbolRec last;
      TSecurityServices::GetLastSymbol(last);
      if (IsValidSymbolRec(last)) lookup_->SetSymbolRec(last);
    }
    QTimer::singleShot(100, this, [this] {
      FocusWhenActive(this, lookup_->findChild<QWidget*>("edSymbol"));
    });
  };
  h.TitleChanged = [this] {
    RebuildTitle();
    Notify(3, objectName().toStdString());
  };
  h.DataChanged = [this] {
    optionsSource_->Reset();
    underlyingSource_->Reset();
  };
  h.SummaryChanged = [this] { RefreshSummaryLabels(); };
  h.RequestData = [this](const TSymbolRec& s) { DataRequest(s); };
  h.WaitingForOptions = [this] { return waitOptions_; };
  h.SelectedFilter = [this] { return filters_->FilterName(); };
  h.ShowPricingStyle = [this](bool american) { (american ? rbAmerican_ : rbEuropean_)->setChecked(true); };
  h.ConfirmOkCancel = [](const std::string& text) {
    return MessageDlg(text, mtConfirmation, {mbOK, mbCancel}) == mrOk;
  };

  connect(tabs_, &QTabBar::currentChanged, this, [this](int i) { ShowPage(i); });
  connect(rbAmerican_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) SetAmerican(true);
  });
  connect(rbEuropean_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) SetAmerican(false);
  });
  const bool american = KelvarnSettings()->OptionModel().PricingStyle == psAmerican;
  {
    const QSignalBlocker a(rbAmerican_), e(rbEuropean_);
    (american ? rbAmerican_ : rbEuropean_)->setChecked(true);
  }
  for (QHeaderView* hv : {gvOptions_->horizontalHeader(), gvUnderlyingSym_->horizontalHeader()}) {
    connect(hv, &QHeaderView::sectionMoved, this, [this] { doc_->Modified = true; });
    connect(hv, &QHeaderView::sectionResized, this, [this] { doc_->Modified = true; });
  }
  connect(gvOptions_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateActions(); });
  // The header's menu: the style of the column under the mouse.
  QHeaderView* optionsHeader = gvOptions_->horizontalHeader();
  optionsHeader->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(optionsHeader, &QHeaderView::customContextMenuRequested, this, [this, optionsHeader](const QPoint& at) {
    const int column = optionsHeader->logicalIndexAt(at);
    if (column < 0) return;
    QMenu menu(this);
    menu.setObjectName("pmOptionsHeader");
    menu.addSeparator();
    QAction* customize = menu.addAction("Customize column...");
    customize->setObjectName("mnuCustomizeColumn");
    customize->setToolTip("Customize column");
    if (menu.exec(optionsHeader->mapToGlobal(at)) == customize) CustomizeColumn(column);
  });
  connect(gvOptions_, &QTableView::doubleClicked, this, [this](const QModelIndex& at) {
    // The editable cells take their text; the others buy or sell.
    if (!(at.flags() & Qt::ItemIsEditable)) Guarded([this] { BuySell(); });
  });

  BuildActions();
  std::vector<std::int32_t> decimals;
  for (int id : OptionColumnIds()) decimals.push_back(PositionsColumnDecimals(id));
  TColumnStyle header;
  header.Colour = clBtnFace;
  const QFont gridFont = gvOptions_->font();
  TFilerFont font;
  font.Name = gridFont.family().toStdString();
  font.Size = gridFont.pointSize() > 0 ? gridFont.pointSize() : 8;
  font.Color = clWindowText;
  header.Font = font;
  doc_->BuildColumnStyles(decimals, header, font);
  doc_->SaveFactoryDefaults();
  doc_->Modified = false;
  ShowPage(0);
}

TfrmVerdanoOption::~TfrmVerdanoOption() {
  disconnect(focusWatch_);  // the grids go before this object's connections
  if (lookup_) lookup_->OnSymbolSelected = nullptr;
  if (filters_) filters_->OnFilterChanged = nullptr;
  doc_->Hooks = TOptionPositionsHooks();
  doc_->RiskGraph = nullptr;
  doc_->Layout = nullptr;
}

void TfrmVerdanoOption::BuildToolbar() {
  toolbar_ = new QToolBar("Chart Default", this);
  toolbar_->setObjectName("tbChartDefault");
  toolbar_->setMovable(false);
  btnDataOnDemand_ = toolbar_->addAction("Refresh", this, [this] { Guarded([this] { Refresh(); }); });
  btnDataOnDemand_->setObjectName("btnDataOnDemand");
  btnDataOnDemand_->setCheckable(true);
  lookup_ = new TFrameSymbolLookup(toolbar_);
  lookup_->setObjectName("FrameSymbolLookup");
  lookup_->Setup(TInstrumentKinds{836}, false, false);
  lookup_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool found, const TSymbolRec& rec) {
    Guarded([&] { SymbolChosen(found, rec); });
  };
  lookup_->OnSymbolEdited = [this](TFrameSymbolLookup*, bool found, const TSymbolRec&) {
    btnDataOnDemand_->setEnabled(found);
  };
  toolbar_->addWidget(lookup_);
  filters_ = new TFrameOptionFilters(toolbar_);
  filters_->setObjectName("FrameOptionFilters");
  filters_->OnFilterChanged = [this](const std::string& name) { Guarded([&] { FilterChanged(name); }); };
  toolbar_->addWidget(filters_);
  btnAction_ = new QToolButton(toolbar_);
  btnAction_->setObjectName("btnAction");
  btnAction_->setText("Action");
  btnAction_->setPopupMode(QToolButton::InstantPopup);
  actionMenu_ = new QMenu(btnAction_);
  actionMenu_->setObjectName("pmAction");
  btnAction_->setMenu(actionMenu_);
  toolbar_->addWidget(btnAction_);
}

void TfrmVerdanoOption::BuildActions() {
  auto make = [this](const char* name, const char* caption, std::function<void()> run) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [run = std::move(run)] { Guarded(run); });
    addAction(a);
    return a;
  };
  actSave_ = make("actSave", "Save", [this] { Save(); });
  actSaveAs_ = make("actSaveAs", "Save As..", [this] { SaveAs(); });
  actSaveAsDefault_ = make("actSaveAsDefault", "Save As Default", [this] { doc_->SaveDefaultSettings(); });
  actLoadDefault_ = make("actLoadDefault", "Load Default Settings", [this] { doc_->LoadDefaultSettings(); });
  actResetDefault_ = make("actResetDefault", "Reset Default Settings", [this] { doc_->ResetDefaultSettings(); });
  actAdjust_ = make("actAdjust", "Adjust", [this] { Adjust(); });
  actClear_ = make("actClear", "Clear", [this] { Clear(); });
  actBuySell_ = make("actBuySell", "Add to Strategy", [this] { BuySell(); });
  actAdjustUnderlying_ = make("actAdjustUnderlying", "Adjust", [this] {
    if (doc_->Asset) OpenAdjust(doc_->Asset->Symbol, 15615);
  });
  actClearUnderlying_ = make("actClearUnderlying", "Clear", [this] {
    doc_->Modified = true;
    const QModelIndex at = gvUnderlyingSym_->currentIndex();
    if (at.isValid() && at.column() == 4) {
      doc_->Row.CustomLast = -1;
      doc_->RefreshSummary();
    } else if (at.isValid() && at.column() == 5) {
      doc_->Row.AnalysisDate = 0;
      doc_->RefreshSummary();
    } else if (doc_->Row.StockEntryCount == 1) {
      const std::int32_t id = doc_->Row.StockTransID;
      doc_->Row.Clear();
      doc_->AddPositionEntry(0, pekStock, id, false, 0, 0, 0, 0);
      doc_->RebuildPositions();
    } else if (doc_->Row.StockEntryCount > 1 && doc_->Asset) {
      OpenAdjust(doc_->Asset->Symbol, 15615);
    }
    underlyingSource_->Reset();
  });
  // The focused option's and the underlying's other windows.
  QAction* priceData = make("actPriceData", "&Price Data", [this] {
    if (TOptionBase* o = FocusedOption()) TGlobalForms::OpenPriceData(o->GetSymbolRec());
  });
  QAction* graphs = make("actOptionsGraph", "Options Graph", [this] {
    if (TOptionBase* o = FocusedOption()) {
      const TSymbolRec rec = o->GetSymbolRec();
      TPortfolioInterface::Instance().ShowOptionGraphs(&rec);
    }
  });
  QAction* information = make("actInformation", "&Information", [this] {
    if (TOptionBase* o = FocusedOption()) ShowInformation(o->GetSymbolRec());
  });
  QAction* buySellUnderlying = make("actBuySellUnderlying", "Buy/Sell", [this] { BuySellUnderlying(); });
  QAction* priceDataUnderlying = make("actPriceDataUnderlying", "&Price Data", [this] {
    if (IsValidSymbolRec(doc_->Underlying)) TGlobalForms::OpenPriceData(doc_->Underlying);
  });
  QAction* informationUnderlying = make("actInformationUnderlying", "&Information", [this] {
    if (IsValidSymbolRec(doc_->Underlying)) ShowInformation(doc_->Underlying);
  });
  optionCommands_ = {priceData, graphs, information};
  underlyingCommands_ = {buySellUnderlying, priceDataUnderlying, informationUnderlying};
  // The bar's and the menu's forms: the command of the grid that has the
  // focus, the underlying's when the options grid has not.
  const auto disp = [&](const char* name, const char* caption, QAction* options, QAction* underlying) {
    QAction* a = make(name, caption, [this, options, underlying] {
      UpdateActions();
      QAction* run = gvOptions_->hasFocus() ? options : underlying;
      if (run->isEnabled()) run->trigger();
    });
    dispCommands_.push_back({a, options, underlying});
    return a;
  };
  actAdjustDisp_ = disp("actAdjustDisp", "Adjust", actAdjust_, actAdjustUnderlying_);
  disp("actBuySellDisp", "Buy/Sell", actBuySell_, buySellUnderlying);
  disp("actClearDisp", "Clear", actClear_, actClearUnderlying_);
  disp("actPriceDataDisp", "&Price Data", priceData, priceDataUnderlying);
  disp("actInformationDisp", "&Information", information, informationUnderlying);
  actRevertModel_ = make("actRevertModel", "Revert to model IV", [this] { RevertModel(); });
  actOptionModel_ = make("actOptionModel", "Model...", [this] { ChooseOptionModel(); });
  actToggleRiskGraph_ = make("actToggleRiskGraph", "Toggle Risk Graph", [] {});
  toolbar_->addAction(actSave_);
  toolbar_->addAction(actAdjustDisp_);
  QAction* revert = toolbar_->addAction("Revert to Model IV", this, [this] { RevertModel(); });
  revert->setObjectName("btnRevertModel");
  riskGraphTool_ = toolbar_->addAction("Risk Graph", this, [this] {
    if (riskGraph_) riskGraph_->SyncProperties(1);
  });
  riskGraphTool_->setObjectName("btnRiskGraphTool");
  auto* actionsFor = new QMenu("Actions for ...", actionMenu_);
  actionsFor->setObjectName("mnuActionsFor");
  for (const TDispCommand& c : dispCommands_) actionsFor->addAction(c.Shown);
  actionMenu_->addMenu(actionsFor);
  actionMenu_->addSeparator();
  for (QAction* a : {actSave_, actSaveAs_, actSaveAsDefault_, actLoadDefault_, actResetDefault_}) actionMenu_->addAction(a);
  actionMenu_->addSeparator();
  for (QAction* a : {actRevertModel_, actOptionModel_}) actionMenu_->addAction(a);
  gvOptions_->setContextMenuPolicy(Qt::ActionsContextMenu);
  gvOptions_->addAction(actAdjust_);
  gvOptions_->addAction(actBuySell_);
  gvOptions_->addAction(actClear_);
  for (QAction* a : optionCommands_) gvOptions_->addAction(a);
  gvUnderlyingSym_->setContextMenuPolicy(Qt::ActionsContextMenu);
  gvUnderlyingSym_->addAction(actAdjustUnderlying_);
  gvUnderlyingSym_->addAction(actClearUnderlying_);
  for (QAction* a : underlyingCommands_) gvUnderlyingSym_->addAction(a);
  connect(gvUnderlyingSym_, &QTableView::doubleClicked, this, [this](const QModelIndex& at) {
    if (!(at.flags() & Qt::ItemIsEditable)) Guarded([this] { BuySellUnderlying(); });
  });
  connect(actionMenu_, &QMenu::aboutToShow, this, [this, actionsFor] {
    UpdateActions();
    // Named after the option or the underlying of the focused grid.
    std::string code;
    const bool positionsPage = pages_->currentIndex() == 0;
    if (gvOptions_->hasFocus()) {
      if (TOptionBase* o = FocusedOption()) code = o->Symbol;
    } else if (gvUnderlyingSym_->hasFocus()) {
      code = doc_->Underlying.Symbol;
    }
    const bool named = positionsPage && !code.empty();
    actionsFor->setTitle(QString::fromStdString(named ? "Actions for \"" + code + "\"" : "Actions for ..."));
    actionsFor->setEnabled(named);
  });
  // The bar's forms follow the grid that has the focus.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* was, QWidget* now) {
    for (QWidget* w : {was, now})
      if (w && (w == gvOptions_ || w == gvUnderlyingSym_ || gvOptions_->isAncestorOf(w))) {
        UpdateActions();
        return;
      }
  });
  UpdateActions();
}

void TfrmVerdanoOption::UpdateActions() {
  const bool positionsPage = pages_->currentIndex() == 0;
  actSave_->setEnabled(doc_->Modified);
  int id = -1;
  const bool optionFocused = FocusedOption() != nullptr;
  FocusedPair(&id);
  actAdjust_->setEnabled(positionsPage && optionFocused);
  actBuySell_->setEnabled(positionsPage && optionFocused);
  for (QAction* a : optionCommands_) a->setEnabled(positionsPage && optionFocused);
  for (QAction* a : underlyingCommands_) a->setEnabled(positionsPage);
  actClear_->setEnabled(positionsPage && id > kIdOptionType);
  actAdjustUnderlying_->setEnabled(positionsPage);
  actClearUnderlying_->setEnabled(positionsPage);
  actRevertModel_->setEnabled(doc_->Asset && !doc_->Asset->ManualVolatilities.empty());
  const bool optionsGrid = gvOptions_->hasFocus();
  for (const TDispCommand& c : dispCommands_)
    c.Shown->setEnabled(positionsPage && (!optionsGrid || c.Options->isEnabled()));
}

std::string TfrmVerdanoOption::GetTabCaption() {
  return doc_->Underlying.Symbol.empty() ? std::string("Positions") : doc_->Underlying.Symbol + " Positions";
}

std::string TfrmVerdanoOption::GetWindowTitle() {
  std::string title = GetTabCaption();
  if (!doc_->FileName.empty()) title += " - [" + fs::path(doc_->FileName).stem().string() + "]";
  return title;
}

void TfrmVerdanoOption::RebuildTitle() { setWindowTitle(QString::fromStdString(GetWindowTitle())); }

void TfrmVerdanoOption::SetSymbol(const TSymbolRec& Record) {
  doc_->SetUnderlying(Record);
  if (IsValidSymbolRec(Record)) {
    doc_->Load(Record, filters_->FilterName());
    DataRequest(Record);
  }
  doc_->LoadDefaultSettings();
  doc_->Modified = false;
  RebuildTitle();
}

void TfrmVerdanoOption::LoadFile(const std::string&, const std::string& File) {
  doc_->LoadPositionsFile(File, false);
  doc_->Modified = false;
  RebuildTitle();
  UpdateActions();
}

bool TfrmVerdanoOption::GetSelectedSymbol(TSymbolRec& Record) {
  if (gvOptions_->hasFocus())
    if (TOptionBase* o = FocusedOption()) {
      Record = o->GetSymbolRec();
      return true;
    }
  Record = doc_->Underlying;
  return IsValidSymbolRec(Record);
}

TOptionPairItem* TfrmVerdanoOption::FocusedPair(int* Id) const {
  const QModelIndex at = gvOptions_->currentIndex();
  if (Id) *Id = at.isValid() ? TVerdanoOptionDataSource::IdOf(at.column()) : -1;
  return at.isValid() ? doc_->Pairs.GetItem(at.row()) : nullptr;
}

TOptionBase* TfrmVerdanoOption::FocusedOption() const {
  int id = -1;
  TOptionPairItem* p = FocusedPair(&id);
  if (!p || id == kIdOptionType || id == kIdCpVol) return nullptr;
  return id > kIdCpVol ? p->PutOption : p->CallOption;
}

void TfrmVerdanoOption::RefreshSummaryLabels() {
  auto show = [](QLabel* l, double v) { l->setText(v == 0 ? "-" : QString::fromStdString(FormatFloat("0.00", v))); };
  show(lblOpeningMTM_, doc_->Summary.OpeningMTM);
  show(lblTheoEdge_, doc_->Summary.TheoEdge);
  show(lblDayTrades_, doc_->Summary.DayTrades);
  show(lblNetMTM_, doc_->Summary.NetMTM);
  underlyingSource_->Reset();
}

bool TfrmVerdanoOption::EditOptionCell(int Row, int Id, const std::string& Text) {
  const TPositionsEntry entry = EnterPairCell(*doc_, Row, Id, Text);
  if (!entry.Refused.empty()) MessageDlg(entry.Refused, mtError, {mbOK});
  if (entry.Accepted) UpdateActions();
  return entry.Accepted;
}

bool TfrmVerdanoOption::EditUnderlyingCell(int Column, const std::string& Text) {
  const TPositionsEntry entry = EnterUnderlyingCell(*doc_, Column, Text);
  if (!entry.Refused.empty()) MessageDlg(entry.Refused, mtError, {mbOK});
  return entry.Accepted;
}

void TfrmVerdanoOption::Save() {
  if (doc_->FileName.empty()) {
    SaveAs();
    return;
  }
  doc_->SavePositionsFile(doc_->FileName, false);
  UpdateActions();
}

void TfrmVerdanoOption::SaveAs() {
  const std::string folder = doc_->PositionsFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  platform::TFileDialogRequest request;
  request.kind = platform::TFileDialogRequest::fdSave;
  request.caption = "Save Positions to File";
  request.initialDir = folder;
  request.filter = "Option Position (*.opl)|*.opl";
  request.defaultExt = "opl";
  request.overwritePrompt = true;
  const platform::TFileDialogAnswer answer = platform::ExecuteFileDialog(request);
  if (!answer.accepted || answer.files.empty()) return;
  doc_->SavePositionsFile(answer.files.front(), false);
  doc_->SetFileName(answer.files.front());
  UpdateActions();
}

void TfrmVerdanoOption::OpenAdjust(const TSymbolRec& Symbol, int HelpContext) {
  optionsSource_->Reset();
  underlyingSource_->Reset();
  TfrmAdjustTrans window(this);
  window.TradeDetail = doc_->Strategy.get();
  window.Underlying = doc_->Asset.get();
  window.DefaultDate = DayNumber(Today());
  window.Resort = true;
  window.SymbolSelectable = false;
  window.HelpContext = HelpContext;
  window.OnChange = [this](TfrmAdjustTrans&) {
    doc_->Modified = true;
    doc_->RebuildPositions();
  };
  window.SetSymbol(Symbol);
  window.exec();
}

void TfrmVerdanoOption::Adjust() {
  if (pages_->currentIndex() != 0) return;
  if (TOptionBase* o = FocusedOption()) OpenAdjust(o->GetSymbolRec(), 15610);
}

void TfrmVerdanoOption::BuySell() {
  int id = -1;
  TOptionPairItem* p = FocusedPair(&id);
  TOptionBase* option = FocusedOption();
  if (!p || !option || pages_->currentIndex() != 0) return;
  const bool put = id > kIdCpVol;
  const int count = put ? p->PutEntryCount : p->CallEntryCount;
  TVerdanoOptionTradeDetail& strategy = *doc_->Strategy;
  TPortfolioInterface& pi = TPortfolioInterface::Instance();
  if (count == 0) {
    const std::int32_t made =
        pi.NewOptionTransaction(&strategy, strategy.Trade.get(), option->GetSymbolRec(), doc_->Underlying, false, false);
    if (made == 0) return;
    std::unique_ptr<TTransBase> t = TPortfolioInterface::LoadTransaction(made, true);
    if (!t) return;
    if (auto* leg = dynamic_cast<TOptionTransBase*>(t.get())) leg->SetOption(option, false);
    t->SetTradeID(strategy.Trade->TradeID);
    if (DayNumber(t->GetFillDate()) > DayNumber(strategy.AsOfDate)) strategy.SetAsOfDate(DayNumber(t->GetFillDate()));
    if (strategy.AddTransaction(t.get())) t.release();
  } else if (count == 1) {
    const int at = strategy.StoredTransactions->IndexOfTransID(put ? p->PutTransID : p->CallTransID);
    if (at < 0) return;
    TTransBase* t = strategy.StoredTransactions->GetItem(at);
    if (pi.EditTransaction(*t, false, false) && t->GetFillQuantity() == 0) strategy.RemoveTransaction(t);
  } else {
    Adjust();
  }
  doc_->Modified = true;
  doc_->RebuildPositions();
  UpdateActions();
}

void TfrmVerdanoOption::BuySellUnderlying() {
  if (pages_->currentIndex() != 0) return;
  TVerdanoOptionTradeDetail& strategy = *doc_->Strategy;
  TPortfolioInterface& pi = TPortfolioInterface::Instance();
  const TUnderlyingSymRow& row = doc_->Row;
  if (row.StockEntryCount == 0) {
    if (!doc_->Asset) return;
    const std::int32_t made = pi.NewTransaction(&strategy, strategy.Trade->TradeID, 0, doc_->Underlying,
                                                strategy.Trade->Currency, ttBuy, DayNumber(Today()), false, false, false);
    if (made == 0) return;
    std::unique_ptr<TTransBase> t = TPortfolioInterface::LoadTransaction(made, false);
    if (!t) return;
    t->SetTradeID(strategy.Trade->TradeID);
    if (DayNumber(t->GetFillDate()) > DayNumber(strategy.AsOfDate)) strategy.SetAsOfDate(DayNumber(t->GetFillDate()));
    if (strategy.AddTransaction(t.get())) t.release();
  } else if (row.StockEntryCount == 1) {
    const int at = strategy.StoredTransactions->IndexOfTransID(row.StockTransID);
    if (at < 0) return;
    TTransBase* t = strategy.StoredTransactions->GetItem(at);
    if (pi.EditTransaction(*t, false, false) && t->GetFillQuantity() == 0) strategy.RemoveTransaction(t);
  } else if (doc_->Asset) {
    OpenAdjust(doc_->Asset->Symbol, 15615);
  }
  doc_->Modified = true;
  doc_->RebuildPositions();
}

void TfrmVerdanoOption::ShowInformation(const TSymbolRec& Symbol) {
  TfrmDetailedSecurityInformation d(this);
  d.PresetUnderlying = doc_->Asset.get();
  d.ShowSymbol(Symbol);
  d.exec();
}

void TfrmVerdanoOption::CustomizeColumn(int Column) {
  TColumnStylesCollection& styles = doc_->ColumnStyles;
  if (Column < 0 || Column + 1 >= styles.Count()) return;
  const std::string caption = PositionsColumnCaption(TVerdanoOptionDataSource::IdOf(Column));
  if (TfrmCustomiseColumnDialog::Execute(*styles.GetItem(Column), *styles.GetItem(styles.Count() - 1), caption, this))
    doc_->Modified = true;
  optionsSource_->Reset();
  gvOptions_->viewport()->update();
}

void TfrmVerdanoOption::Clear() {
  int id = -1;
  TOptionPairItem* p = FocusedPair(&id);
  if (!p || id <= kIdOptionType || pages_->currentIndex() != 0) return;
  BeginHourglass();
  doc_->Modified = true;
  if (id == kIdCpVol) {
    p->PairVolatility = -1;
    doc_->ApplyPairVolatilities();
  } else {
    const bool put = id > kIdCpVol;
    const int count = put ? p->PutEntryCount : p->CallEntryCount;
    if (count == 1) {
      doc_->AddPositionEntry(0, put ? pekPut : pekCall, put ? p->PutTransID : p->CallTransID, false, 0, 0,
                             p->StrikePrice, p->ExpiryDate);
      doc_->RebuildPositions();
    } else if (count > 1) {
      Adjust();
      doc_->RebuildPositions();
    }
  }
  EndHourglass();
  UpdateActions();
}

void TfrmVerdanoOption::RevertModel() {
  for (int i = 0; i < doc_->Pairs.Count(); ++i) doc_->Pairs.GetItem(i)->PairVolatility = -1;
  doc_->ApplyPairVolatilities();
  doc_->Modified = true;
  UpdateActions();
}

void TfrmVerdanoOption::ChooseOptionModel() {
  if (!doc_->Asset || !PositionsWindowHooks().OptionModel) return;
  TOptionModelSettings s = doc_->Asset->ModelSettings;
  bool manual = s.ManualVolatility;
  if (!PositionsWindowHooks().OptionModel(s, "Option Model - " + GetTabCaption(), manual)) return;
  doc_->Modified = true;
  doc_->ApplyModelSettings(s);
  {
    const QSignalBlocker a(rbAmerican_), e(rbEuropean_);
    (s.PricingStyle == psAmerican ? rbAmerican_ : rbEuropean_)->setChecked(true);
  }
  if (!manual) RevertModel();
}

void TfrmVerdanoOption::SetAmerican(bool American) {
  TOptionModelSettings s = doc_->Strategy->ModelSettings;
  if ((s.PricingStyle == psAmerican) == American) return;
  s.PricingStyle = American ? psAmerican : psEuropean;
  s.PricingModel = American ? pmBinomial : pmBlackScholes;
  doc_->Modified = true;
  doc_->ApplyModelSettings(s);
}

void TfrmVerdanoOption::ShowPage(int Index) {
  if (tabs_->currentIndex() != Index) {
    tabs_->setCurrentIndex(Index);
    return;
  }
  pages_->setCurrentIndex(Index);
  setProperty("HelpContext", Index == 0 ? 15600 : 15700);
  riskGraphTool_->setVisible(Index == 1);
  if (Index == 1) {
    riskGraphWidget_->show();
    if (!riskGraphShown_) {
      riskGraphShown_ = true;
      QApplication::processEvents();
      riskGraph_->ShowStrategy(doc_->Strategy.get(), doc_->Asset.get());
    }
  }
  UpdateActions();
}

void TfrmVerdanoOption::Refresh() {
  const TSymbolRec chosen = lookup_->GetSymbolRec();
  if (!doc_->Asset || !SameSymbol(chosen, doc_->Asset->Symbol)) doc_->SetUnderlying(chosen);
  DataRequest(chosen);
}

void TfrmVerdanoOption::SymbolChosen(bool Valid, const TSymbolRec& Symbol) {
  btnDataOnDemand_->setEnabled(Valid);
  if (!Valid || SameSymbol(Symbol, doc_->Underlying)) return;
  doc_->Modified = true;
  doc_->SetUnderlying(Symbol);
  TSecurityServices::AddRecentSymbol(Symbol);
  doc_->Load(Symbol, filters_->FilterName());
  DataRequest(Symbol);
  RebuildTitle();
  Notify(3, objectName().toStdString());
}

void TfrmVerdanoOption::FilterChanged(const std::string& Name) {
  if (!doc_->Asset) return;
  doc_->LoadForUnderlying(Name);
  doc_->RebuildPositions();
}

void TfrmVerdanoOption::DataRequest(const TSymbolRec& Symbol) {
  if (Symbol.Symbol.empty()) return;
  TUnderlyingAsset* asset = UnderlyingAssets().GetAsset(Symbol);
  if (!asset) return;
  waitUnderlying_ = waitOptions_ = true;
  BeginHourglass();
  asset->RequestOptionData(this, -1);
  EndHourglass();
  ShowRefreshPressed(true);
}

void TfrmVerdanoOption::ShowRefreshPressed(bool Pressed) { btnDataOnDemand_->setChecked(Pressed); }

void TfrmVerdanoOption::Update(std::int32_t Kind, const std::string& Data) {
  TSubjectForm::Update(Kind, Data);
  if (Kind == 199) {
    doc_->Modified = true;
    if (riskGraph_) riskGraph_->SyncProperties(1);
    return;
  }
  if (Kind != 60 && Kind != 62 && Kind != 66 && (Kind < 203 || Kind > 206)) return;
  TSymbolRec key;
  KeyToSymbolRec(Data, key);
  if (!doc_->Asset || !SameSymbol(key, doc_->Underlying)) return;
  switch (Kind) {
    case 60:
    case 206:
      Guarded([this] { doc_->Load(doc_->Underlying, filters_->FilterName()); });
      break;
    case 62:
      doc_->Row.Bid = doc_->Asset->GetUnderlyingValue(qvBid);
      doc_->Row.Ask = doc_->Asset->GetUnderlyingValue(qvAsk);
      doc_->Row.Last = doc_->Asset->GetUnderlyingValue(qvLast);
      waitUnderlying_ = false;
      ShowRefreshPressed(waitOptions_);
      underlyingSource_->Reset();
      break;
    case 66:
      waitUnderlying_ = false;
      ShowRefreshPressed(waitOptions_);
      break;
    case 203:
    case 204:
      Guarded([this] { doc_->Load(doc_->Underlying, filters_->FilterName()); });
      waitOptions_ = false;
      ShowRefreshPressed(waitUnderlying_);
      break;
    case 205:
      waitOptions_ = false;
      ShowRefreshPressed(waitUnderlying_);
      break;
    default: break;
  }
}

bool TfrmVerdanoOption::CloseQuery() {
  if (!doc_->Modified) return true;
  IMainFrame* frame = TGlobalForms::MainForm();
  if (frame && frame->ClosingAll) return true;
  if (TGlobalFunctions::GetCloseSaveMode() == csmWithoutSaving) return true;
  const int answer = MessageDlgDontAskReg("Do you wish to save changes made to Positions Page?", mtConfirmation,
                                          {mbYes, mbNo, mbCancel}, 0, platform::kCurrentUserRoot,
                                          KelvarnSettings()->BaseKey() + "Positions", "PromptToSaveOnModify");
  if (answer == mrCancel) return false;
  if (answer == mrYes) {
    Save();
    return !doc_->Modified;  // a cancelled "Save As" keeps the window
  }
  return true;
}

void RegisterPositionsWindow() {
  TGlobalForms::RegisterWindowClass(kClassCaption, FormClassOf<TfrmVerdanoOption>("TfrmVerdanoOption"));
}

}  // namespace mivo
