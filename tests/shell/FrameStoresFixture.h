#pragma once
// The stores the frame's windows read, opened for a test of the main frame:
// the options store in the test's folder and the portfolio repository in
// AUD, with the dispatcher on the Qt loop; closed again after the frame.
#include <QApplication>

#include <memory>

#include "base/MainThreadDispatcher.h"
#include "database/OptionsDataModule.h"
#include "portfolio/PortfolioClasses.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/QtDispatcher.h"

namespace mivo::test {

class FrameStoresFixture : public PriceDataFixture {
protected:
  void OpenStores() {
    RunDispatcherOnQtLoop();
    options = std::make_unique<TdmOptions>(dir.Path());
    Repository().Clear();
    TPortfolioDatabaseCB::FreeReasons();
    SetPortfolioDefaultCurrency("AUD");
  }
  // The frame goes first, then the stores its windows read.
  void CloseFrameAndStores() {
    frame.reset();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    TMainThreadDispatcher::Instance().SetWakeUp({});
    Repository().Clear();
    TPortfolioDatabaseCB::FreeReasons();
    options.reset();
  }

  std::unique_ptr<TdmOptions> options;
  std::unique_ptr<TfrmMain> frame;
};

}  // namespace mivo::test
