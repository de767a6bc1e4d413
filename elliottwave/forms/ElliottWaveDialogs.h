#pragma once
// Installs the Elliott-wave settings dialogs as the highlighters' property
// dialogs (start-up), and what the dialogs share.
#include <QComboBox>

#include <functional>
#include <string>

namespace mivo {

class TExtRegistry;

void InstallElliottWaveDialogs();

// A line-weighting list "1" to "5" whose items and closed box show sample
// lines of width item index + 1.
class TWeightingComboBox : public QComboBox {
public:
  explicit TWeightingComboBox(QWidget* Parent);

protected:
  void paintEvent(QPaintEvent* Event) override;
};

// Opens (creating) the settings key in the chart settings hive, runs Write
// and closes the key whatever happens.
void WriteDefaults(const std::string& SettingsKey, const std::function<void(TExtRegistry&)>& Write);

}  // namespace mivo
