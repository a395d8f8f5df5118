// The rows of the receipt windows in the window registry.
#include "Windows.h"

#include "ADRABR.h"
#include "ADRRB.h"

#include "Globals.h"

namespace Windows {

void FillReceipts()
{
    // Modeless over its opener, which has set CallerForm, SubCall and the proposals of
    // RBX_U (RbDatum, RbMonat, RbJahr); the parameter is the address group.
    Register(Target::ADRRB, [](const QString& group) {
        auto* w = new ADRRB;
        w->AdrTyp = group;
        w->Load();
        w->show();
        return QString();
    });
    // The period settlement of a group ("DBT|auto": the automatic re-posting). Opened by
    // another window (SubCall above 0) it is modal and closes itself after its run.
    Register(Target::ADRABR, [](const QString& parameter) {
        auto* w = new ADRABR;
        w->AdrTyp = parameter.section('|', 0, 0);
        if (parameter.section('|', 1, 1) == "auto") w->AutoIstFlag = -1;
        w->Load();
        if (SubCall > 0) w->showModal();
        else w->show();
        return QString();
    });
}

} // namespace Windows
