#include "research/forms/SquareOf144Calculator.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/SeriesData.h"
#include "core/VKTDataClasses.h"
#include "hilites/TurningPointHiLite.h"
#include "platform/qt/SystemColors.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

namespace {

// The grid's line colour: shaded rows and the "%" column.
constexpr TColor kGridLineColour = RGBColor(212, 208, 200);
constexpr const char* kClassCaption = "Square of 144 Calculator";

QPushButton* HelpButton(QWidget* Parent, int Context) {
  auto* help = new QPushButton("&Help", Parent);
  help->setObjectName("btnHelp");
  QObject::connect(help, &QPushButton::clicked, Parent, [Context] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(Context);
  });
  return help;
}

void ShowColour(QPushButton* Box, TColor Colour) {
  Box->setProperty("Colour", Colour);
  Box->setStyleSheet(QString("background-color: %1").arg(platform::ToQColor(Colour).name()));
}

QSpinBox* ValueBox(QWidget* Parent, const char* Name, int Maximum) {
  auto* box = new QSpinBox(Parent);
  box->setObjectName(Name);
  box->setRange(0, Maximum);
  return box;
}

// Paints a square cell from the window's marks and formats.
class TSquareCellPainter : public QStyledItemDelegate {
public:
  explicit TSquareCellPainter(TfrmSquareOf144Calculator* Window) : QStyledItemDelegate(Window), Window_(Window) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const int column = Index.column(), row = Index.row();
    const int count = Window_->Layout().Count;
    if (column == count - 1) {
      Painter->fillRect(Option.rect, platform::ToQColor(kGridLineColour));
      Painter->drawText(Option.rect, Qt::AlignCenter, QString::fromUtf8(SquareOf144PercentText(row)));
      return;
    }
    const TSquareCellFormat& f = Window_->CellFormat(column, row);
    const TSquareCellFill fill = Window_->CellFill(column, row);
    QRect r = Option.rect;
    if (fill.Split) {
      const int half = r.width() / 2;
      Painter->fillRect(QRect(r.left(), r.top(), half, r.height()), platform::ToQColor(fill.Left));
      Painter->fillRect(QRect(r.left() + half, r.top(), r.width() - half, r.height()), platform::ToQColor(fill.Right));
    } else {
      Painter->fillRect(r, platform::ToQColor(fill.Left));
    }
    QFont font = Option.font;
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    Painter->setFont(font);
    Painter->setPen(platform::ToQColor(f.Text));
    Painter->drawText(r.adjusted(2, 1, -1, -1), Qt::AlignLeft | Qt::AlignTop,
                      QString::number(Window_->CellValue(column, row)));
  }

private:
  TfrmSquareOf144Calculator* Window_;
};

const char* const kColourNames[5] = {"Red", "Blue", "Black", "White", "Green"};
const TColor kColourValues[5] = {clRed, clBlue, clBlack, clWhite, clGreen};

}  // namespace

QHBoxLayout* SquareDialogButtons(QDialog* Dialog, int Context, const std::function<void()>& Accept) {
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton("OK", Dialog);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", Dialog);
  cancel->setObjectName("btnCancel");
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(HelpButton(Dialog, Context));
  QObject::connect(ok, &QPushButton::clicked, Dialog, Accept);
  QObject::connect(cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
  return row;
}

std::array<QToolButton*, 3> AddLevelButtons(QToolBar* Bar, const char* const Texts[3],
                                            const std::function<void()>& Toggled,
                                            const std::function<void()>& Settings) {
  static const char* const names[] = {"Primary", "Secondary", "Tertiary"};
  std::array<QToolButton*, 3> buttons{};
  for (int level = 0; level < 3; ++level) {
    auto* b = new QToolButton(Bar);
    b->setObjectName(QString("btn") + names[level]);
    b->setText(Texts[level]);
    b->setToolTip(names[level]);
    b->setCheckable(true);
    QObject::connect(b, &QToolButton::toggled, Bar, Toggled);
    Bar->addWidget(b);
    buttons[level] = b;
  }
  auto* settings = new QToolButton(Bar);
  settings->setObjectName("btnSettings");
  settings->setText("Settings");
  QObject::connect(settings, &QToolButton::clicked, Bar, Settings);
  Bar->addWidget(settings);
  return buttons;
}

std::array<TTurningPointRowSetting, 3> LevelSettings(const std::array<QToolButton*, 3>& Buttons,
                                                     const TTurningPointHiLite& HiLite,
                                                     const std::array<TSquareLevelColours, 3>& Colours) {
  std::array<TTurningPointRowSetting, 3> rows;
  for (int level = 0; level < 3; ++level)
    rows[level] = {Buttons[level]->isChecked(), HiLite.Levels[level].Compression, HiLite.Levels[level].Periods,
                   Colours[level].High, Colours[level].Low};
  return rows;
}

void ApplyLevelSettings(const std::array<TTurningPointRowSetting, 3>& Rows, const std::array<QToolButton*, 3>& Buttons,
                        TTurningPointHiLite& HiLite, std::array<TSquareLevelColours, 3>& Colours) {
  for (int level = 0; level < 3; ++level) {
    const QSignalBlocker quiet(Buttons[level]);
    Buttons[level]->setChecked(Rows[level].Shown);
    HiLite.Levels[level].Compression = Rows[level].Compression;
    HiLite.Levels[level].Periods = Rows[level].Periods;
    Colours[level] = {Rows[level].High, Rows[level].Low};
  }
}

TDataCompression CompressionOfListIndex(int Index) {
  switch (Index) {
    case 1: return dcWeekly;
    case 2: return dcMonthly;
    case 3: return dcQuarterly;
    case 4: return dcYearly;
    default: return dcDaily;
  }
}

int ListIndexOfCompression(TDataCompression Compression) {
  if (Compression < dcDaily || Compression > dcYearly) return -1;
  return static_cast<int>(Compression) - static_cast<int>(dcDaily);
}

TTurningPointRows::TTurningPointRows(QWidget* Parent) : QWidget(Parent) {
  auto* grid = new QGridLayout(this);
  const char* heads[] = {"Points", "Compression", "Periods", "High Color", "Low Color"};
  for (int i = 0; i < 5; ++i) grid->addWidget(new QLabel(heads[i], this), 0, i);
  const char* names[] = {"Primary", "Secondary", "Tertiary"};
  for (int r = 0; r < 3; ++r) {
    TRow& row = Rows_[r];
    const std::string n = names[r];
    row.Check = new QCheckBox(names[r], this);
    row.Check->setObjectName(QString::fromStdString("chk" + n));
    row.Compression = new QComboBox(this);
    row.Compression->setObjectName(QString::fromStdString("cbo" + n + "Compression"));
    row.Compression->addItems({"Daily", "Weekly", "Monthly", "Quarterly", "Yearly"});
    row.Periods = new QSpinBox(this);
    row.Periods->setObjectName(QString::fromStdString("se" + n + "Periods"));
    row.Periods->setRange(1, 100);
    row.High = new QPushButton(this);
    row.High->setObjectName(QString::fromStdString("clr" + n + "High"));
    row.Low = new QPushButton(this);
    row.Low->setObjectName(QString::fromStdString("clr" + n + "Low"));
    for (QPushButton* box : {row.High, row.Low}) {
      ShowColour(box, clWhite);
      connect(box, &QPushButton::clicked, this, [box] {
        QColor c = QColorDialog::getColor(platform::ToQColor(box->property("Colour").toInt()), box);
        if (c.isValid()) ShowColour(box, platform::FromQColor(c));
      });
    }
    grid->addWidget(row.Check, r + 1, 0);
    grid->addWidget(row.Compression, r + 1, 1);
    grid->addWidget(row.Periods, r + 1, 2);
    grid->addWidget(row.High, r + 1, 3);
    grid->addWidget(row.Low, r + 1, 4);
    connect(row.Check, &QCheckBox::toggled, this, [this, r] { Enable(r); });
    Enable(r);
  }
}

void TTurningPointRows::Enable(int Row) {
  const TRow& row = Rows_[Row];
  const bool on = row.Check->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{row.Compression, row.Periods, row.High, row.Low}) w->setEnabled(on);
}

void TTurningPointRows::SetRows(const std::array<TTurningPointRowSetting, 3>& Rows) {
  for (int r = 0; r < 3; ++r) {
    TRow& row = Rows_[r];
    row.Check->setChecked(Rows[r].Shown);
    row.Compression->setCurrentIndex(ListIndexOfCompression(Rows[r].Compression));
    row.Periods->setValue(Rows[r].Periods);
    ShowColour(row.High, Rows[r].High);
    ShowColour(row.Low, Rows[r].Low);
    Enable(r);
  }
}

std::array<TTurningPointRowSetting, 3> TTurningPointRows::Rows() const {
  std::array<TTurningPointRowSetting, 3> rows;
  for (int r = 0; r < 3; ++r) {
    const TRow& row = Rows_[r];
    rows[r] = {row.Check->isChecked(), CompressionOfListIndex(row.Compression->currentIndex()), row.Periods->value(),
               row.High->property("Colour").toInt(), row.Low->property("Colour").toInt()};
  }
  return rows;
}

// ---- Opening dialog

TfrmSquareOf144CalculatorNew::TfrmSquareOf144CalculatorNew(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmSquareOf144CalculatorNew");
  setWindowTitle("Square of 144 Calculator");
  auto* v = new QVBoxLayout(this);
  FrameSymbolLookup1_ = new TFrameSymbolLookup(this);
  FrameSymbolLookup1_->setObjectName("FrameSymbolLookup1");
  FrameSymbolLookup1_->Setup(InstrumentKind(0), false, true);  // bit 0: every instrument
  FrameSymbolLookup1_->SetCaptions("&Symbol:", "&Exchange:");
  v->addWidget(FrameSymbolLookup1_);
  auto* range = new QHBoxLayout;
  seFrom_ = ValueBox(this, "seFrom", 1000000000);
  seTo_ = ValueBox(this, "seTo", 1000000000);
  auto* fromLabel = new QLabel("Display Values &From:", this);
  fromLabel->setBuddy(seFrom_);
  auto* toLabel = new QLabel("&To:", this);
  toLabel->setBuddy(seTo_);
  range->addWidget(fromLabel);
  range->addWidget(seFrom_);
  range->addWidget(toLabel);
  range->addWidget(seTo_);
  v->addLayout(range);
  QHBoxLayout* buttons = SquareDialogButtons(this, kHelpContext, [this] { OK(); });
  auto* search = new QPushButton("Sea&rch", this);
  search->setObjectName("btnSearch");
  buttons->insertWidget(0, search);
  connect(search, &QPushButton::clicked, this, [this] { Search(); });
  v->addLayout(buttons);
}

int TfrmSquareOf144CalculatorNew::From() const { return seFrom_->value(); }
int TfrmSquareOf144CalculatorNew::To() const { return seTo_->value(); }

void TfrmSquareOf144CalculatorNew::Search() {
  TfrmSymbolSearch search(this);
  if (!search.Execute()) return;
  FrameSymbolLookup1_->SetSymbolText(search.ChosenSymbols);
}

void TfrmSquareOf144CalculatorNew::OK() {
  if (FrameSymbolLookup1_->GetSymbol().empty()) {
    MessageDlg("Please enter a Symbol ID that you wish to Chart.", mtInformation, {mbOK});
    return;
  }
  TSymbolRec rec = FrameSymbolLookup1_->GetSymbolRec();
  if (!FrameSymbolLookup1_->ValidateSymbol() || !IsValidSymbolRec(rec) ||
      UpperCase(rec.Symbol) != FrameSymbolLookup1_->GetSymbol()) {
    MessageDlg("Please enter a Valid Symbol ID.\rThe Symbol ID you have entered does not exist in the Master "
               "Symbol Listing.",
               mtInformation, {mbOK});
    return;
  }
  Symbol = rec.Symbol;
  SymbolRec = rec;
  accept();
}

// ---- Settings dialog

TfrmSquareOf144CalculatorSettings::TfrmSquareOf144CalculatorSettings(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmSquareOf144CalculatorSettings");
  setWindowTitle("Square of 144 Calculator Settings");
  auto* v = new QVBoxLayout(this);
  auto* display = new QGroupBox(" Display Settings ", this);
  auto* d = new QHBoxLayout(display);
  seFrom = ValueBox(display, "seFrom", 1000000000);
  seTo = ValueBox(display, "seTo", 1000000000);
  d->addWidget(new QLabel("Display From", display));
  d->addWidget(seFrom);
  d->addWidget(new QLabel("To", display));
  d->addWidget(seTo);
  v->addWidget(display);
  auto* points = new QGroupBox(" Turning Point Settings ", this);
  auto* p = new QVBoxLayout(points);
  Rows = new TTurningPointRows(points);
  p->addWidget(Rows);
  v->addWidget(points);
  v->addLayout(SquareDialogButtons(this, kHelpContext, [this] { accept(); }));
}

// ---- Window

TfrmSquareOf144Calculator::TfrmSquareOf144Calculator(QWidget* Owner)
    : TSubjectForm(Owner),
      Colours(DefaultSquareColours()),
      Series_(std::make_unique<TSeriesData>()),
      HiLite_(std::make_unique<TTurningPointHiLite>()) {
  setObjectName("frmSquareOf144Calculator");
  for (int level = 0; level < 3; ++level) HiLite_->Levels[level].Visible = true;
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar("Calculator Bar", this);
  bar->setObjectName("tbCalculatorBar");
  TGlobalForms::StyleToolbar(bar);  // the program colours
  const char* const texts[] = {"Primary", "Secondary", "Tertiary"};
  LevelButtons_ = AddLevelButtons(bar, texts, [this] { Repaint(); }, [this] { ShowSettings(); });
  {
    const QSignalBlocker quiet(LevelButtons_[0]);  // the grid comes below
    LevelButtons_[0]->setChecked(true);
  }
  v->addWidget(bar);
  pnlHeader_ = new QLabel(this);
  pnlHeader_->setObjectName("pnlHeader");
  v->addWidget(pnlHeader_);
  cxtlSquare_ = new QTableWidget(this);
  cxtlSquare_->setObjectName("cxtlSquare");
  QFont bold("Tahoma");
  bold.setBold(true);
  cxtlSquare_->setFont(bold);
  cxtlSquare_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxtlSquare_->setSortingEnabled(false);
  cxtlSquare_->verticalHeader()->hide();
  cxtlSquare_->horizontalHeader()->setSectionsMovable(false);
  cxtlSquare_->setShowGrid(true);
  cxtlSquare_->setItemDelegate(new TSquareCellPainter(this));
  cxtlSquare_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cxtlSquare_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QModelIndex i = cxtlSquare_->indexAt(at);
    if (i.isValid()) CellPopup(i.column(), i.row(), cxtlSquare_->viewport()->mapToGlobal(at));
  });
  v->addWidget(cxtlSquare_, 1);

  Popup_ = new QMenu(this);
  Popup_->setObjectName("pmnuCell");
  QAction* clear = Popup_->addAction("Clear Formatting");
  clear->setObjectName("mnuClearFormatting");
  connect(clear, &QAction::triggered, this, [this] {
    Formats_[PopupColumn_][PopupEntry_] = TSquareCellFormat{};
    Repaint();
  });
  const auto colourGroup = [this](const char* Title, const char* Prefix, std::vector<QAction*>& Items, int Selected,
                                  TColor TSquareCellFormat::*Field) {
    QMenu* sub = Popup_->addMenu(Title);
    auto* group = new QActionGroup(sub);
    for (int i = 0; i < 5; ++i) {
      QAction* a = sub->addAction(kColourNames[i]);
      a->setObjectName(QString(Prefix) + kColourNames[i]);
      a->setCheckable(true);
      a->setChecked(i == Selected);
      group->addAction(a);
      Items.push_back(a);
      const TColor colour = kColourValues[i];
      connect(a, &QAction::triggered, this, [this, colour, Field] {
        Formats_[PopupColumn_][PopupEntry_].*Field = colour;
        Repaint();
      });
    }
  };
  colourGroup("Change Background Colour", "mnuBackground", BackgroundItems_, 3, &TSquareCellFormat::Background);
  colourGroup("Change Text Colour", "mnuText", TextItems_, 2, &TSquareCellFormat::Text);
  QMenu* text = Popup_->addMenu("Format Text");
  const auto style = [this, text](const char* Name, bool TSquareCellFormat::*Field) {
    QAction* a = text->addAction(Name);
    a->setObjectName(QString("mnu") + Name);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, Field](bool on) {
      Formats_[PopupColumn_][PopupEntry_].*Field = on;
      Repaint();
    });
    return a;
  };
  Bold_ = style("Bold", &TSquareCellFormat::Bold);
  Italic_ = style("Italic", &TSquareCellFormat::Italic);
  Underline_ = style("Underline", &TSquareCellFormat::Underline);
  setWindowTitle(QString::fromStdString(GetWindowTitle()));
}

TfrmSquareOf144Calculator::~TfrmSquareOf144Calculator() = default;

void TfrmSquareOf144Calculator::closeEvent(QCloseEvent* Event) {
  Notify(2, "");
  setAttribute(Qt::WA_DeleteOnClose);
  TSubjectForm::closeEvent(Event);
}

std::string TfrmSquareOf144Calculator::GetTabCaption() { return Symbol_; }

std::string TfrmSquareOf144Calculator::GetWindowTitle() {
  return !Symbol_.empty() ? std::string(kClassCaption) + " - " + Symbol_ : std::string(kClassCaption);
}

void TfrmSquareOf144Calculator::Rebuild(bool Fresh) {
  const TSquareOf144Layout old = Layout_;
  Layout_ = SquareOf144Layout(From_, To_);
  if (Fresh)
    Formats_.assign(static_cast<std::size_t>(std::max(Layout_.Count, 0)), FreshSquareFormats(kGridLineColour));
  else
    Formats_ = CarrySquareFormats(Formats_, old.First, Layout_.First, Layout_.Count, clSilver);
  const int count = std::max(Layout_.Count, 1);
  cxtlSquare_->clear();
  cxtlSquare_->setColumnCount(count);
  cxtlSquare_->setRowCount(kSquareOf144Rows);
  QStringList heads;
  for (int k = 0; k + 1 < count; ++k) heads << QString::number(k + 1);
  heads << "%";
  cxtlSquare_->setHorizontalHeaderLabels(heads);
  for (int k = 0; k + 1 < count; ++k) cxtlSquare_->setColumnWidth(k, 64);
  Repaint();
}

void TfrmSquareOf144Calculator::Repaint() { cxtlSquare_->viewport()->update(); }

void TfrmSquareOf144Calculator::Open(TVKTSecurity* Security, int From, int To) {
  From_ = From;
  To_ = To;
  Rebuild(true);
  SetSecurity(Security);
}

void TfrmSquareOf144Calculator::SetSecurity(TVKTSecurity* Security) {
  Symbol_ = Security ? Security->GetSymbol() : std::string();
  Series_ = std::make_unique<TSeriesData>();
  if (Security) Security->FillSeriesData(*Series_);
  HiLite_->SetSeriesData(Series_.get());
  HiLite_->Recalculate();
  pnlHeader_->setText(QString::fromStdString("Full Squares for " + GetTabCaption()));
  setWindowTitle(QString::fromStdString(GetWindowTitle()));
  RebuildMarks();
}

void TfrmSquareOf144Calculator::SetRange(int From, int To) {
  From_ = From;
  To_ = To;
  Rebuild(false);
}

void TfrmSquareOf144Calculator::RebuildMarks() {
  RebuildSquareOf144Marks(HiLite_->GetDisplayData(), Marks_);
  Repaint();
}

TSquareCellFill TfrmSquareOf144Calculator::CellFill(int Column, int Row) const {
  const TColor background = Formats_[Column][Row + 1].Background;
  const long long v = CellValue(Column, Row);
  auto it = Marks_.find(v / 4);
  if (v < 0 || it == Marks_.end()) return {background, background, false};
  const std::array<bool, 3> shown = {LevelButtons_[0]->isChecked(), LevelButtons_[1]->isChecked(),
                                     LevelButtons_[2]->isChecked()};
  return SquareOf144CellFill(it->second, shown, Colours, background);
}

std::array<TTurningPointRowSetting, 3> TfrmSquareOf144Calculator::CurrentSettings() const {
  return LevelSettings(LevelButtons_, *HiLite_, Colours);
}

void TfrmSquareOf144Calculator::ApplySettings(int From, int To, const std::array<TTurningPointRowSetting, 3>& Rows) {
  ApplyLevelSettings(Rows, LevelButtons_, *HiLite_, Colours);
  HiLite_->Recalculate();
  RebuildMarks();
  SetRange(From, To);
}

void TfrmSquareOf144Calculator::ShowSettings() {
  TfrmSquareOf144CalculatorSettings dialog(this);
  dialog.seFrom->setValue(From_);
  dialog.seTo->setValue(To_);
  dialog.Rows->SetRows(CurrentSettings());
  if (dialog.exec() != QDialog::Accepted) return;
  ApplySettings(dialog.seFrom->value(), dialog.seTo->value(), dialog.Rows->Rows());
}

void TfrmSquareOf144Calculator::CellPopup(int Column, int Row, const QPoint& Pointer, bool Show) {
  if (Column < 0 || Column + 1 >= Layout_.Count || Row < 0 || Row >= kSquareOf144Rows) return;
  PopupColumn_ = Column;
  PopupEntry_ = Row + 1;
  const TSquareCellFormat& f = Formats_[Column][PopupEntry_];
  Bold_->setChecked(f.Bold);
  Italic_->setChecked(f.Italic);
  Underline_->setChecked(f.Underline);
  for (int i = 0; i < 5; ++i) {
    if (kColourValues[i] == f.Background) BackgroundItems_[i]->setChecked(true);
    if (kColourValues[i] == f.Text) TextItems_[i]->setChecked(true);
  }
  if (Show) Popup_->popup(Pointer);
}

// ---- The command

TVKTSecurity* FindSecurityOrReport(const TSymbolRec& Record, const std::string& Symbol) {
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
  if (!db) {
    MessageDlg("Unable to Initialise the Default Database. Please check your Database Settings.", mtInformation,
               {mbOK});
    return nullptr;
  }
  TVKTSecurity* security = db->FindSecurity(Record, 2);
  if (!security) MessageDlg("There is No Data Available For " + Symbol + ".", mtInformation, {mbOK});
  return security;
}

std::unique_ptr<QDialog> MakeSquareOf144CalculatorDialog(QWidget* Owner) {
  auto dialog = std::make_unique<TfrmSquareOf144CalculatorNew>(Owner);
  TfrmSquareOf144CalculatorNew* d = dialog.get();
  QObject::connect(d, &QDialog::accepted, d, [d] {
    TVKTSecurity* security = FindSecurityOrReport(d->SymbolRec, d->Symbol);
    if (!security) return;
    const int from = d->From(), to = d->To();
    TGlobalForms::OpenWindow(0, kClassCaption, std::string(kClassCaption) + " - " + security->GetSymbol(),
                             TGlobalForms::okOpenChildForm, [&](IOpenedWindow& w) {
                               if (auto* window = dynamic_cast<TfrmSquareOf144Calculator*>(&w))
                                 window->Open(security, from, to);
                             });
  });
  return dialog;
}

void RegisterSquareOf144Calculator() {
  RegisterDialogClass("TfrmSquareOf144CalculatorNew", MakeSquareOf144CalculatorDialog);
  TGlobalForms::RegisterWindowClass(kClassCaption,
                                    FormClassOf<TfrmSquareOf144Calculator>("TfrmSquareOf144Calculator"));
}

}  // namespace mivo
