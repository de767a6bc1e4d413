#include "startpage/forms/StartPageFormBase.h"

#include <QFontMetrics>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QTreeWidget>

#include "shell/kit/BrowserModule.h"
#include "shell/kit/StringTreeView.h"

namespace mivo {

TStartPageFormBase::TStartPageFormBase(QWidget* Owner) : QWidget(Owner) {
  setWindowFlags(Qt::Widget);  // no border of its own: it is docked into the page
  setAutoFillBackground(true);
}

QVBoxLayout* TStartPageFormBase::AddTopBarPanel(const char* PanelName, const char* Colour, const char* Title,
                                                QLabel*& TitleLabel, QHBoxLayout*& Bar) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  auto* list = new QWidget(this);
  list->setObjectName(PanelName);
  list->setMinimumHeight(100);
  list->setStyleSheet(QString("#%1 { border: 1px solid black; }").arg(PanelName));
  auto* l = new QVBoxLayout(list);
  l->setContentsMargins(1, 1, 1, 1);
  l->setSpacing(0);
  auto* top = new QWidget(list);
  top->setObjectName("pnlTop");
  top->setStyleSheet(QString("#pnlTop { background: %1; } QLabel { color: white; font-weight: bold; }").arg(Colour));
  Bar = new QHBoxLayout(top);
  Bar->setContentsMargins(4, 2, 4, 2);
  TitleLabel = new QLabel(Title, top);
  TitleLabel->setObjectName("lblTitle");
  Bar->addWidget(TitleLabel, 1);
  l->addWidget(top);
  v->addWidget(list);
  return l;
}

QVBoxLayout* TStartPageFormBase::AddTitledPanel(const char* Colour, const char* Title, QLabel*& TitleLabel,
                                                QPushButton*& Settings) {
  QHBoxLayout* bar = nullptr;
  QVBoxLayout* l = AddTopBarPanel("pnlQuotePageList", Colour, Title, TitleLabel, bar);
  Settings = new QPushButton("Settings", bar->parentWidget());
  Settings->setObjectName("cxButton1");
  bar->addWidget(Settings);
  return l;
}

QWidget* TStartPageFormBase::AddBrowser(QVBoxLayout* Column, std::function<bool(const std::string&)> Allow) {
  QWidget* host = Column->parentWidget();
  std::string error;
  QWidget* browser = CreateBrowserFrame(host, &error);
  if (browser)
    SetBrowserFrameNavigationFilter(browser, std::move(Allow));
  else
    browser = new QLabel(QString::fromStdString(error), host);
  browser->setObjectName("WebBrowser1");
  Column->addWidget(browser, 1);
  return browser;
}

QVBoxLayout* TStartPageFormBase::AddHeader(const char* Caption, QHBoxLayout*& Row) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QWidget(this);
  header->setObjectName("mvskpHeader");
  header->setAttribute(Qt::WA_StyledBackground);
  header->setStyleSheet("#mvskpHeader { background-color: #A4A4A4; } QLabel { color: white; font-weight: bold; }");
  Row = new QHBoxLayout(header);
  Row->setContentsMargins(5, 2, 2, 2);
  Row->addWidget(new QLabel(Caption, header));
  column->addWidget(header);
  return column;
}

void TStartPageFormBase::PrepareHeader(QTreeView* Tree) {
  QHeaderView* header = Tree->header();
  header->setFixedHeight(18);
  header->setStyleSheet(
      "QHeaderView::section { background-color: #A4A4A4; color: white; font-family: Tahoma; font-size: 8pt;"
      " font-weight: bold; border: 0px; padding-left: 5px; }");
  QFont bold = header->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  QAbstractItemModel* model = Tree->model();
  if (!model) return;
  for (int c = 0; c < model->columnCount(); ++c) {
    const QString caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const int least = metrics.horizontalAdvance(caption) + 16;
    if (header->sectionSize(c) < least) header->resizeSection(c, least);
  }
}

void TStartPageFormBase::AlternateRowErase(QTreeView* Tree) {
  QPalette p = Tree->palette();
  p.setColor(QPalette::Base, QColor(0xE3, 0xEA, 0xEE));       // even rows $EEEAE3
  p.setColor(QPalette::AlternateBase, QColor(Qt::white));     // odd rows
  Tree->setPalette(p);
  Tree->setAlternatingRowColors(true);
}

void TStartPageFormBase::SelectFocusedNode(QTreeView* Tree, bool Selected) {
  QAbstractItemModel* model = Tree->model();
  if (!model || !Tree->selectionModel()) return;
  QModelIndex current = Tree->currentIndex();
  if (!current.isValid() && model->rowCount() > 0) {
    current = model->index(0, 0);
    Tree->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  }
  if (!current.isValid()) return;
  Tree->selectionModel()->select(current, (Selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                              QItemSelectionModel::Rows);
}

namespace {
TTextWidthFunc HeaderTextWidth(const QTreeView* Tree) {
  const QFontMetrics fm(Tree->header()->font());
  return [fm](const std::string& s) { return fm.horizontalAdvance(QString::fromStdString(s)); };
}
}  // namespace

void TStartPageColumnView::Init(QTreeWidget* Tree, const std::vector<int>& Ids, const std::vector<int>& Widths) {
  tree_ = Tree;
  const std::string grid = Tree->objectName().toStdString();
  TIntArray ids(Ids.begin(), Ids.end());
  TStringTreeHeaders& store = StringTreeHeaders();
  const bool firstTime = !store.Entries().Find(kStartPageViewsForm, kDefaultViewName, grid);
  columns_ = TVTHeader();
  store.InitTreeColumns(kStartPageViewsForm, grid, columns_, ids, static_cast<int>(ids.size()) - 1,
                        HeaderTextWidth(Tree));
  for (std::size_t i = 0; i < Widths.size() && i < columns_.Columns.size(); ++i)
    if (Widths[i] > 0) columns_.Columns[i].Width = Widths[i];
  Tree->setColumnCount(columns_.Count());
  for (int i = 0; i < columns_.Count(); ++i) {
    const TVTColumn& c = columns_.Columns[static_cast<std::size_t>(i)];
    Tree->headerItem()->setText(i, QString::fromStdString(c.Text));
    Tree->headerItem()->setToolTip(i, QString::fromStdString(c.Hint));
  }
  if (firstTime) store.SaveView(kStartPageViewsForm, kDefaultViewName, grid, columns_, false);
  ShowHeaderOnView(columns_, *Tree->header());
}

void TStartPageColumnView::Load() {
  if (!tree_) return;
  const std::string grid = tree_->objectName().toStdString();
  TVTHeader saved = columns_;
  StringTreeHeaders().LoadView(kStartPageViewsForm, kDefaultViewName, grid, saved, HeaderTextWidth(tree_));
  // A view from elsewhere may lack columns or hold others: only ours are taken.
  TakeSavedColumns(columns_, saved);
  for (int i = 0; i < columns_.Count(); ++i)
    tree_->headerItem()->setText(i, QString::fromStdString(columns_.Columns[static_cast<std::size_t>(i)].Text));
  ShowHeaderOnView(columns_, *tree_->header());
}

void TStartPageColumnView::Save() const {
  if (!tree_) return;
  StringTreeHeaders().SaveView(kStartPageViewsForm, kDefaultViewName, tree_->objectName().toStdString(),
                               HeaderOfView(columns_, *tree_->header()), false);
}

}  // namespace mivo
