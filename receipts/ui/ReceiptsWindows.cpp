// The rows of the receipt windows in the window registry.
#include "Windows.h"

#include "ADRRB.h"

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
}

} // namespace Windows
