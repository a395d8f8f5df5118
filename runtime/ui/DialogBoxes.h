#pragma once
// The real dialogs behind rt::showDialog: message and input boxes, the common dialogs
// and the help window, and the window tier's other hooks into the file layer.
#include "Dialogs.h"

namespace rt {

// Shows the dialog a request asks for (Cancel when there is no QApplication).
DialogReply defaultDialogHandler(const DialogRequest& request);

// Installs the real dialogs, the hourglass and the event pump as the handlers of the
// data tier. The program calls it at start-up; window tests call it in their main.
void installWindowHooks();

} // namespace rt
