// The rows of the address windows in the window registry.
#include "Windows.h"

#include "ADR_F.h"

#include "ADRBOOK.h"
#include "ADRKTO.h"
#include "FIBU_F.h"
#include "MDT_F.h"
#include "RBX_U.h"
#include "dlgAdrVrr.h"
#include "FBJOURNL.h"
#include "FBSTAMM.h"
#include "Globals.h"
#include "dlgDSort.h"

#include <QApplication>

namespace Windows {

void FillAddresses()
{
    // The parameter is the address group ("" keeps the group that ADR_F::AdrHead
    // holds). The opening mode is SubCall when the opener set it; a window that opened
    // the book without setting it counts as another window (mode 1), the journal's own
    // hand-over word says whether it asks for the address of its entry (mode 2).
    Register(Target::ADRBOOK, [](const QString& parameter) {
        int mode = SubCall;
        if (mode == 0 && CallerForm && CallerForm != MainForm) {
            mode = 1;
            if (auto* j = qobject_cast<FBJOURNL*>(CallerForm)) mode = j->Hand.SubCall == 2 ? 2 : 1;
            else if (auto* s = qobject_cast<FBSTAMM*>(CallerForm)) mode = s->SubCall > 0 ? s->SubCall : 1;
        }
        SubCall = mode;
        auto* w = new ADRBOOK(parameter);
        w->show();
        return QString();
    });
    // The person account, modal: the parameter is the group, a TAB and the address text
    // (code, "+" and a name, or empty). The journal hands its entry's person over in its
    // own hand-over words instead.
    Register(Target::ADRKTO, [](const QString& parameter) {
        QString group = parameter.section(QLatin1Char('\t'), 0, 0);
        QString address = parameter.section(QLatin1Char('\t'), 1);
        if (parameter.isEmpty()) {
            if (auto* j = qobject_cast<FBJOURNL*>(CallerForm)) {
                group = j->Hand.AdrTyp;
                address = j->Hand.AdrCode;
                if (SubCall == 0) SubCall = j->Hand.SubCall > 0 ? j->Hand.SubCall : 1;
            }
        }
        if (group.trimmed().isEmpty()) group = ADR_F::AdrHead.Grp.str().trimmed();
        if (SubCall == 0 && CallerForm && CallerForm != MainForm) SubCall = 1;
        ADRKTO w;
        w.Open(group, address);
        w.showModal();
        return QString();
    });
    // The credit clearing of a person, modal. The caller has set the person (RbHead
    // group, AdrHead record number) and RBX_U::RbJahr, RbMonat and RbDatum; the journal
    // hands the year, month and date over in its own hand-over words. The dialog books
    // under the Fibu lock of the year: taken here unless this copy holds it already (the
    // journal does), and then given back here.
    Register(Target::dlgAdrVrr, [](const QString&) {
        if (auto* j = qobject_cast<FBJOURNL*>(CallerForm)) {
            RBX_U::RbDatum = j->Hand.RbDatum;
            RBX_U::RbMonat = j->Hand.RbMonat;
            RBX_U::RbJahr = j->Hand.RbJahr;
        }
        const int mdt = MDT_F::MdtNr;
        const int year = RBX_U::RbJahr;
        const bool held = FIBU_F::FibuLockHeld(mdt, year);
        if (!held && FIBU_F::FibuLock(1, mdt, year) < 1) return QString();
        {
            dlgAdrVrr dlg;
            dlg.showModal();
        }
        if (!held) FIBU_F::FibuLock(0, mdt, year);
        return QString();
    });
    // The sort dialog of the address book of the group given; the opener has the book's
    // files closed, its header read.
    Register(Target::dlgDSort, [](const QString& group) {
        if (!group.isEmpty()) ADR_F::AdrHead.Grp = group;
        dlgDSort dlg(QApplication::activeWindow());
        dlg.showModal();
        return QString();
    });
}

} // namespace Windows
