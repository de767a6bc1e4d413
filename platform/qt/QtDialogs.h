#pragma once
// The window layer's answer to core/Dialogs.h: real message boxes and input
// boxes with the class library's captions and button texts. Texts written
// with "\r" line breaks show as separate lines.
#include <QInputDialog>
#include <QMessageBox>

#include <memory>
#include <string>

#include "base/Dialogs.h"

namespace mivo::platform {

// Installs the Qt handler through SetDialogHandler; gives the previous one.
TDialogHandler InstallQtDialogHandler();
// From now on InstallQtDialogHandler leaves boxes to the text fallback
// (each written to standard error, its default answer given). Only the
// build of the program that tests start sets it, before its start-up.
void LeaveDialogsToText(bool Flag);
// Shows the dialog modally and gives the answer (what the handler does).
TDialogAnswer ShowQtDialog(const TDialogRequest& request);

// The boxes as they are shown, for the handler and for checks of their look.
std::unique_ptr<QMessageBox> CreateMessageBox(const TDialogRequest& request, QWidget* parent = nullptr);
std::unique_ptr<QInputDialog> CreateInputBox(const TDialogRequest& request, QWidget* parent = nullptr);

// The caption a box shows: the request's own, else the type's ("Warning",
// "Error", "Information", "Confirm"), else the application's name.
std::string DialogCaption(const TDialogRequest& request);
// The button's text ("&Yes", "OK", "N&o to All", ...).
std::string ButtonCaption(TMsgDlgBtn button);
// "\r\n" and "\r" as "\n".
std::string LineBreaksOf(const std::string& text);

}  // namespace mivo::platform
