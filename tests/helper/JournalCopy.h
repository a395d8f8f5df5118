#pragma once
// A helper copy working in the journal window of client company 1, as a user would.
//
//   bool failed = false;
//   FBJOURNL* w = helpertest::openJournal("12.03.2024", "Automatische Löschung", failed);
//   if (!w) return 3;
#include "Dialogs.h"
#include "FBJOURNL.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"

#include <QString>

#include <cstdio>

namespace helpertest {

// Opens the journal window on its booking month with `today` as the date. A box whose
// text holds `yes` is answered Yes; any other box is printed, answered Cancel and sets
// `failed`. nullptr when the month does not open as a list.
inline FBJOURNL* openJournal(const QString& today, const QString& yes, bool& failed)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    Heute = today;
    MDT_F::MdtNr = 1;
    rt::setDialogHandler([yes, &failed](const rt::DialogRequest& r) {
        if (r.text.contains(yes)) return rt::DialogReply{rt::Answer::Yes, {}, {}};
        std::fprintf(stderr, "helper dialog: %s\n", qPrintable(r.text));
        failed = true;
        return rt::DialogReply{rt::Answer::Cancel, {}, {}};
    });
    auto* w = new FBJOURNL;
    w->show();
    w->MonthChoose("monatexit");
    return w->State() == FBJOURNL::JState::List ? w : nullptr;
}

} // namespace helpertest
