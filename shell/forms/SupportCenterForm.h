#pragma once
// "Support Center": a child window showing the maker's support page for the
// user's account. The address names the account only; the page asks for the
// password itself, so it never travels in an address (history, logs, proxies).
#include <string>

#include "core/forms/SubjectForms.h"

namespace mivo {

class TMIVOKelvarnSettings;

class TfrmSupportCenter : public TSubjectForm {
  Q_OBJECT
public:
  static constexpr int HelpContext = 625;
  // Navigates to SupportCenterAddress(base, the download login) at once;
  // an empty base takes the program's support page address.
  // The settings are the program's own unless given.
  explicit TfrmSupportCenter(QWidget* owner = nullptr, const std::string& baseAddress = std::string(),
                             TMIVOKelvarnSettings* settings = nullptr);

  std::string GetTabCaption() override { return "Support Center"; }
  std::string GetWindowTitle() override { return "Support Center"; }
  std::string GetDescription() override { return "Support Center"; }
  std::string GetGroupName() override { return "Support Center"; }

  const std::string& Address() const { return address_; }
  // The browser frame; nullptr when the browser could not be loaded.
  QWidget* Browser() const { return browser_; }
  // Closing tells the observers (code 2, the window's name) as every child window does.

  // base + "/supportcentre/index.asp?accName=" + the login, percent-encoded.
  static std::string SupportCenterAddress(const std::string& base, const std::string& login);

private:
  QWidget* browser_;
  std::string address_;
};

}  // namespace mivo
