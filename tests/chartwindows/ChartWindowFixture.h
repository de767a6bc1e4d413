#pragma once
// A first start of the program, with chart windows opened as a user opens them.
#include <QMdiSubWindow>
#include <QString>

#include "chartwindows/forms/ChartWindowForm.h"
#include "tests/shell/FirstStartFixture.h"
#include "tests/shell/FrameMenus.h"

namespace mivo::test {

class ChartWindowFixture : public FirstStartFixture {
protected:
  // Charts > Price Chart, the symbol typed into the New Chart dialog; the window maximised.
  TfrmChart* NewChart(const QString& Symbol) {
    AnswerNewChartDialog(Symbol);
    ChooseFrameItem(*frame, "mitmNewPriceChart", true);
    auto* chart = Window<TfrmChart>();
    if (chart)
      if (auto* sub = qobject_cast<QMdiSubWindow*>(chart->parentWidget())) sub->showMaximized();
    Drain();
    return chart;
  }
};

}  // namespace mivo::test
