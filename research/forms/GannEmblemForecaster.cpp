#include "research/forms/GannEmblemForecaster.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "platform/qt/ExtPrinterDialogs.h"
#include "platform/qt/ExtPrinters.h"
#include "platform/qt/QtClock.h"
#include "research/GannEmblem.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

std::function<void(int)> TfrmGannEmblemForecasterDate::ShowHelp;

namespace {

const QDate kDayZero(1899, 12, 30);

QDateTime ToQDateTime(TDateTime t) {
  const double day = std::floor(t);
  const auto ms = static_cast<qint64>(std::llround((t - day) * 86400000.0));
  return QDateTime(kDayZero.addDays(static_cast<qint64>(day)), QTime(0, 0)).addMSecs(ms);
}

TDateTime FromQDateTime(const QDateTime& d) {
  return static_cast<double>(kDayZero.daysTo(d.date())) + d.time().msecsSinceStartOfDay() / 86400000.0;
}

// The hourglass while the page is made, restored however the job ends.
struct TWaitCursor {
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TfrmGannEmblemForecasterDate::TfrmGannEmblemForecasterDate(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmGannEmblemForecasterDate");
  setWindowTitle("Gann Emblem Forecaster");
  auto* v = new QVBoxLayout(this);
  auto* label = new QLabel("Start &Date:", this);
  dtStartDate_ = new QDateTimeEdit(this);
  dtStartDate_->setObjectName("dtStartDate");
  dtStartDate_->setCalendarPopup(true);
  dtStartDate_->setDisplayFormat("d/MM/yyyy h:mm:ss AP");
  dtStartDate_->setDateTime(QDateTime(CurrentQDate(), QTime(0, 0)));
  label->setBuddy(dtStartDate_);
  v->addWidget(label);
  v->addWidget(dtStartDate_);
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("btnCancel");
  auto* help = new QPushButton("&Help", this);
  help->setObjectName("btnHelp");
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  v->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] {
    if (ShowHelp) ShowHelp(kHelpContext);
  });
}

TDateTime TfrmGannEmblemForecasterDate::StartDate() const { return FromQDateTime(dtStartDate_->dateTime()); }
void TfrmGannEmblemForecasterDate::SetStartDate(TDateTime Value) { dtStartDate_->setDateTime(ToQDateTime(Value)); }

bool PrintGannEmblemForecast(TDateTime Start) {
  platform::TExtPrinter* printer = platform::ExtPrinter();
  const std::string title = GannEmblemJobTitle(Start);
  if (!platform::ChoosePrintFile(title)) return false;
  try {
    TWaitCursor wait;
    printer->SetTitle(title);
    printer->BeginDoc();
    try {
      platform::TCanvas& c = printer->GetCanvas();
      const int W = printer->GetPageWidth(), H = printer->GetPageHeight();
      c.Pen.Color = clBlack;
      c.Pen.Width = 5;
      c.Pen.Style = platform::psSolid;
      c.Brush.Style = platform::bsClear;
      c.Rectangle(20, 20, W - 20, H - 20);

      c.Font.SetName("Arial");
      c.Font.SetColor(clBlack);
      const auto in = [&c](int points) {
        return [&c, points](const std::string& text, bool width) {
          c.Font.SetSize(points);
          return width ? c.TextWidth(text) : c.TextHeight(text);
        };
      };
      const auto title20 = in(20), text8 = in(8);
      TGannTextMetrics metrics;
      metrics.TitleWidth = [&](const std::string& t) { return title20(t, true); };
      metrics.TitleHeight = [&](const std::string& t) { return title20(t, false); };
      metrics.TextWidth = [&](const std::string& t) { return text8(t, true); };
      metrics.TextHeight = [&](const std::string& t) { return text8(t, false); };
      const std::string product =
          GlobalProperties()->ProductTitle.empty() ? std::string("Mivo Desk") : GlobalProperties()->ProductTitle;
      const TGannEmblemPage page =
          LayOutGannEmblem(W, H, Start, "Printed By " + product + " on " + DateTimeToStr(Now()), metrics);

      c.Font.SetSize(20);
      c.TextOut(page.TitleAt.X, page.TitleAt.Y, page.Title);
      c.Font.SetSize(8);
      c.TextOut(page.FooterAt.X, page.FooterAt.Y, page.Footer);
      c.Ellipse(page.CircleLeft, page.CircleTop, page.CircleRight, page.CircleBottom);
      std::vector<TPoint> polygon;
      for (const auto* points : {&page.Square, &page.Triangle}) {
        polygon.clear();
        for (const TGannPoint& p : *points) polygon.push_back({p.X, p.Y});
        c.Polygon(polygon);
      }
      for (const auto* labels : {&page.Degrees, &page.Dates})
        for (const TGannLabel& l : *labels) c.TextOut(l.At.X, l.At.Y, l.Text);
    } catch (...) {
      printer->EndDoc();
      throw;
    }
    printer->EndDoc();
  } catch (const std::exception& e) {
    MessageDlg(std::string("The Gann emblem could not be printed: ") + e.what(), mtError, {mbOK});
    return false;
  }
  MessageDlg("Gann Emblem Forecaster has been Printed.", mtInformation, {mbOK});
  return true;
}

std::unique_ptr<QDialog> MakeGannEmblemForecasterDialog(QWidget* Owner) {
  auto dialog = std::make_unique<TfrmGannEmblemForecasterDate>(Owner);
  TfrmGannEmblemForecasterDate* d = dialog.get();
  QObject::connect(d, &QDialog::accepted, d, [d] { PrintGannEmblemForecast(d->StartDate()); });
  return dialog;
}

void RegisterGannEmblemForecaster() {
  RegisterDialogClass("TfrmGannEmblemForecaster", MakeGannEmblemForecasterDialog);
  TfrmGannEmblemForecasterDate::ShowHelp = [](int Context) {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(Context);
  };
}

}  // namespace mivo
