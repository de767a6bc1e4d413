// The chart window's company and trade events: the chart's company-event
// lists from the fundamentals data, the trade lists from the orders and
// fills the brokers answer for the security, and the information frame under
// the chart that lists them, with its refresh, amend and cancel requests.
#include <QAction>
#include <QPointer>
#include <QSignalBlocker>
#include <QToolBar>

#include "chart/MIVOCharter.h"
#include "chart/forms/ChartControl.h"
#include "chart/forms/InformationFrame.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "core/SymbolListUnit.h"
#include "indicators/MIVOIndicator.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/SecurityServices.h"
#include "shell/kit/Balloon.h"

namespace mivo {

namespace {
constexpr const char* kCompanyPage = "Company Earnings";
constexpr const char* kTradePage = "Trade History";
}  // namespace

void TfrmChart::SetupEvents() {
  TradeEvents_ = std::make_unique<TEventItemListList>(true);
  TradeItems_ = std::make_unique<TEventItemList>(0, true);
  TCharter& chart = Frame_->Chart();
  chart.OnInformationFrameRefresh = [this](void*) { RefreshEvents(true); };
  chart.OnAmendOrder = [](void*, const std::string& Order, const std::string& Account) {
    if (ChartActionHooks().AmendOrder) ChartActionHooks().AmendOrder(Account, Order);
  };
  chart.OnCancelOrder = [](void*, const std::string& Order, const std::string& Account) {
    if (ChartActionHooks().CancelOrder) ChartActionHooks().CancelOrder(Account, Order);
  };
  // Saved indicator defaults reach the scanner's copy of that indicator.
  chart.OnSeriesDefaultsChanged = [](TSeries* Series) {
    if (auto* indicator = dynamic_cast<TIndicator*>(Series))
      TSecurityServices::SaveIndicatorDefaults(indicator->GetTypeName());
  };
  Balloon_ = new TBalloonControl(this);
  chart.OnBalloonChanged = [this](TCharter*) { ShowBalloon(); };
  chart.OnHiLiteEvent = [this](TSeries* Sender, const std::string&, const std::string&, TDateTime) {
    HiLiteEvent(Sender);
  };
  // Every security the frame puts in place brings its own events.
  Frame_->OnChartReplaced = [this, previous = Frame_->OnChartReplaced](TFrameMivoChart* f) {
    if (previous) previous(f);
    RefreshEvents();
  };

  btnInformationFrame = dxBarChart->addAction("Information Frame");
  btnInformationFrame->setObjectName("btnInformationFrame");
  btnInformationFrame->setToolTip("Show or hide the company earnings and trade history under the chart");
  btnInformationFrame->setCheckable(true);
  connect(btnInformationFrame, &QAction::triggered, this, [this](bool Down) {
    FrameHiddenByUser_ = !Down;
    SetInformationFrameShown(Down);
  });
}

void TfrmChart::HiLiteEvent(TSeries* Sender) {
  TCharter& chart = Frame_->Chart();
  // The first event of a highlighter that lists its events there brings the
  // frame up, so that the chart can select the event's rows in it.
  if (!Sender || chart.InformationFrameVisible() || FrameHiddenByUser_) return;
  Frame_->ChartControl()->InformationFrame()->ListHiLite(Sender->GetTypeName());
  chart.UpdateInformationFrameForHiLites();
  if (chart.InformationFrameVisible()) SetInformationFrameShown(true);
}

void TfrmChart::ShowBalloon() {
  const TCharter& chart = Frame_->Chart();
  if (!chart.Balloon.Visible) {
    Balloon_->HideBalloon();
    return;
  }
  QWidget* control = Frame_->ChartControl();
  const QPoint at = control->mapToGlobal(QPoint(chart.Balloon.At.X, chart.Balloon.At.Y));
  Balloon_->Title = chart.Balloon.Title;
  Balloon_->Text = {chart.Balloon.Text};
  Balloon_->Duration = chart.Balloon.Duration;
  Balloon_->PixelCoordinateX = at.x();
  Balloon_->PixelCoordinateY = at.y();
  Balloon_->ShowBalloon();
}

void TfrmChart::RefreshEvents(bool Refresh) {
  TCharter& chart = Frame_->Chart();
  const TSymbolRec symbol = Frame_->Symbol();
  std::vector<TCompanyEventRow> company;
  if (IsValidSymbolRec(symbol) && ChartActionHooks().CompanyEvents) company = ChartActionHooks().CompanyEvents(symbol);
  FillCompanyEvents(chart.CompanyEvents(), std::move(company));
  // Another security's trades go at once; this one's come when the broker answers.
  if (!SameSymbol(TradesSymbol_, symbol)) {
    TradesSymbol_ = symbol;
    FillTradeEvents(*TradeEvents_, {});
  }
  // A chart whose frame never showed makes none for this.
  if (TInformationFrame* frame = Frame_->ChartControl()->ExistingInformationFrame()) FillInformationFrame(*frame);
  if (!IsValidSymbolRec(symbol) || !ChartActionHooks().RequestTradeEvents) return;
  QPointer<TfrmChart> self(this);
  ChartActionHooks().RequestTradeEvents(symbol, Refresh, [self, symbol](const std::vector<TTradeEventRow>& Rows) {
    // A window closed meanwhile, or on another security by now, takes none.
    if (self && SameSymbol(self->Frame_->Symbol(), symbol)) self->TradeEventsArrived(Rows);
  });
}

void TfrmChart::TradeEventsArrived(const std::vector<TTradeEventRow>& Rows) {
  FillTradeEvents(*TradeEvents_, Rows);
  if (TInformationFrame* frame = Frame_->ChartControl()->ExistingInformationFrame()) FillInformationFrame(*frame);
}

void TfrmChart::FillInformationFrame(TInformationFrame& Frame) {
  // The frame lists the items of the window's list without owning them.
  Frame.TradeEvents().Clear();
  // The frame's trade list: the fills, and the orders, which its menu amends and cancels.
  TradeItems_->Clear();
  for (int l = 0; l < TradeEvents_->Count(); ++l) {
    const TEventItemList* list = TradeEvents_->GetList(l);
    for (int i = 0; i < list->Count(); ++i) TradeItems_->Add(list->GetItem(i)->Clone().release());
  }
  for (int i = 0; i < TradeItems_->Count(); ++i) Frame.TradeEvents().Add(TradeItems_->GetItem(i));
  Frame.RefreshTradeHistory();
  Frame.SetCompanyEvents(Frame_->Chart().CompanyEvents());
}

void TfrmChart::SetInformationFrameShown(bool Shown) {
  TCharter& chart = Frame_->Chart();
  TInformationFrame* frame = Frame_->ChartControl()->InformationFrame();
  if (Shown) {
    FillInformationFrame(*frame);
    chart.SetInformationFrameVisible(true);
    if (chart.InformationFrameVisible()) {
      // The company page comes up in front.
      frame->ShowPage(kTradePage, true);
      frame->ShowPage(kCompanyPage, true);
    }
  } else {
    frame->HidePage(kCompanyPage);
    frame->HidePage(kTradePage);
    chart.SetInformationFrameVisible(false);
  }
  const QSignalBlocker block(btnInformationFrame);
  btnInformationFrame->setChecked(chart.InformationFrameVisible());
}

}  // namespace mivo
