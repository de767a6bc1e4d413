#pragma once
// "Elliott Wave Data Window Settings": which waves' EBOT entries the chart's
// data window lists.
#include <QDialog>

#include <array>

class QCheckBox;

namespace mivo {

class TfrmElliottWaveDataWindowSettings : public QDialog {
public:
  explicit TfrmElliottWaveDataWindowSettings(QWidget* Owner = nullptr);
  int HelpContext = 1946;
  // Waves 3, 4, 5 at [0], [1], [2].
  void SetDisplayEbot(int Wave, bool On);
  std::array<bool, 3> DisplayEbot{true, true, true};

private:
  std::array<QCheckBox*, 3> Checks_;
};

}  // namespace mivo
