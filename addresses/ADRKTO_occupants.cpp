// The tenants or owners of the rental object's units, as the address choice of the
// person account offers them.
#include "ADRKTO_list.h"

#include "ADR_F.h"
#include "JoinFilled.h"
#include "MDT_F.h"
#include "OBJ_F.h"
#include "QV_STD.h"

// Walks the object's units in order and turns each filled slot into one entry, pairing a display
// text with the address number. AdrTyp selects the tenant or the owner arrays; any other group
// returns an empty list before a file is opened.
std::vector<KtoCalc::AdrListItem> KtoCalc::AdrListItems()
{
    std::vector<AdrListItem> items;
    const bool tenants = AdrTyp == QLatin1String("MTR");
    if (!tenants && AdrTyp != QLatin1String("EGT")) return items;

    ADR_F::AdrHead.Grp = AdrTyp;
    ADR_F::AdrFile("open");
    const int mdt = MDT_F::MdtNr;
    OBJ_F::ObjFile("open", mdt);
    // Record 0 has to be read before Anzahl, which bounds the loop over units 1 to Anzahl.
    OBJ_F::ObjFile("get", mdt, 0);
    const int units = OBJ_F::ObjHead.Anzahl;
    for (int u = 1; u <= units; ++u) {
        OBJ_F::ObjFile("get", mdt, u);
        const OBJ_F::ObjUnitRecord& unit = OBJ_F::ObjUnit;
        // Slots 10 and 11 of a unit are not offered.
        for (int s = 0; s <= 9; ++s) {
            const int n = tenants ? unit.MtrNr[s] : unit.EgtNr[s];
            // A gap does not end the unit: later slots are still read.
            if (n <= 0) continue;
            const rt::PackedDate& von = tenants ? unit.MtrVon[s] : unit.EgtVon[s];
            const rt::PackedDate& bis = tenants ? unit.MtrBis[s] : unit.EgtBis[s];
            ADR_F::AdrFile("get", n);
            // Unit 7 starts its text with "007 - ".
            const QString text = QString::number(u).rightJustified(3, QLatin1Char('0')) + " - "
                + QV_STD::JoinFilled({ADR_F::Adr.Name.str(), ADR_F::Adr.Vorname.str()}) + " ("
                + QV_STD::PackedToText(von) + "-" + QV_STD::PackedToText(bis) + ")";
            items.push_back({text, n});
        }
    }
    // The placeholder's number 0 cannot clash with an entry, as those are above 0.
    if (items.empty())
        items.push_back({tenants ? QStringLiteral("Keine Mieter!") : QStringLiteral("Keine Eigentümer!"), 0});
    OBJ_F::ObjFile("close", mdt);
    ADR_F::AdrFile("close");
    return items;
}
