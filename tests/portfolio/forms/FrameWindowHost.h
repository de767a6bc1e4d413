#pragma once
// Opens portfolio windows in the main frame as the program's host does; a
// second request activates the window already open.
#include "portfolio/forms/PortfolioDetailForm.h"
#include "shell/kit/forms/GlobalForms.h"
#include "tests/portfolio/PortfolioFakes.h"

namespace mivo::test {

class FrameWindowHost : public RecordingWindowHost {
public:
  bool Open(const TPortfolioWindowRequest& r) override {
    RecordingWindowHost::Open(r);
    return TGlobalForms::OpenWindow(r.Usage, r.ClassCaption, r.Caption, TGlobalForms::okOpenEx,
                                    [&](IOpenedWindow& w) { HandPortfolioWindow(w, r); }) != nullptr;
  }
};

}  // namespace mivo::test
