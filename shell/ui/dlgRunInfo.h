#pragma once
// The small progress window of long runs: the caller sets the caption and the step
// text, shows it modeless, refreshes it after each step and unloads it at the end.
//
//   auto* info = dlgRunInfo::instance();          // created on first reference
//   info->setWindowTitle("Start..");
//   info->lblInfo->setText("Software wird initialisiert..");
//   info->cmdKeys->setVisible(true);              // only the start-up shows the button
//   info->show();  info->Refresh();
//   ...                                           // further step texts, each refreshed
//   dlgRunInfo::unload();
#include "Form.h"

class QLabel;
class QPushButton;

// 1 once "&Abbrechen" was pressed, 0 when the window loads. Nobody is stopped by it:
// a run may look at it.
inline int RunInfoAbort = 0;

class dlgRunInfo : public rt::Form {
    Q_OBJECT
public:
    static dlgRunInfo* instance();
    static bool isLoaded();
    static void unload();

    QLabel* lblInfo = nullptr;
    QPushButton* cmdKeys = nullptr;

    // Draws the window now, so that a step text shows while the run goes on.
    void Refresh();

private:
    dlgRunInfo();
    ~dlgRunInfo() override;
};
