// The address choice of the person account for tenants and owners: one entry per
// occupied slot 0..9 of every unit of the rental object.
#include "ADRKTO_list.h"
#include "KtoTestSupport.h"
#include "OBJ_F.h"

#include <gtest/gtest.h>

using namespace ktotest;

namespace {

// Fills an object file and address books with known occupants and checks the choice list that
// KtoCalc builds from them. makeObject writes the units through the shared OBJ_F buffers, names
// gives a group's addresses recognisable names, and entries joins each offered text and its
// address number into one string for comparison. names reads each record before it changes it, so
// the group's book must already hold them. Both helpers close their file before the list is asked
// for.
struct Slot {
    int unit, slot, adr;
    rt::PackedDate von, bis;
    bool owner = false;
};

// An object of `units` units with these tenants and owners.
void makeObject(int units, const std::vector<Slot>& occupied)
{
    using namespace OBJ_F;
    ASSERT_EQ(ObjFile("open", Mdt), 1);
    ObjFile("get", Mdt, 0);
    ObjHead.Anzahl = qint16(units);
    ObjFile("put", Mdt, 0);
    for (int u = 1; u <= units; ++u) {
        // ObjUnit is shared by all units and the loop below fills just the occupied slots, so it
        // is reset here to keep one unit's occupants out of the next.
        ObjFile("init", Mdt);
        for (const Slot& s : occupied) {
            if (s.unit != u) continue;
            if (s.owner) {
                ObjUnit.EgtNr[s.slot] = qint16(s.adr);
                ObjUnit.EgtVon[s.slot] = s.von;
                ObjUnit.EgtBis[s.slot] = s.bis;
            } else {
                ObjUnit.MtrNr[s.slot] = qint16(s.adr);
                ObjUnit.MtrVon[s.slot] = s.von;
                ObjUnit.MtrBis[s.slot] = s.bis;
            }
        }
        ObjFile("put", Mdt, u);
    }
    ObjFile("close", Mdt);
}

QStringList entries(const QString& grp)
{
    KtoCalc k;
    k.AdrTyp = grp;
    QStringList out;
    for (const auto& i : k.AdrListItems()) out << i.text + "=" + QString::number(i.adrIdx);
    return out;
}

// Address n of the book: name "Name<n>", first name "V<n>"; address 7 is Anna Muster.
void names(const QString& grp)
{
    ADR_F::AdrHead.Grp = grp;
    for (int n = 1; n <= 8; ++n) {
        ADR_F::AdrFile("get", n);
        ADR_F::Adr.Name = n == 7 ? QString("Muster") : "Name" + QString::number(n);
        ADR_F::Adr.Vorname = n == 7 ? QString("Anna") : "V" + QString::number(n);
        ADR_F::AdrFile("put", n);
    }
    ADR_F::AdrFile("close");
}

} // namespace

TEST(KtoOccupants, TenantsAndOwnersBySlot)
{
    const rt::PackedDate may03(103, 5, 1), apr05(105, 4, 30), jan10(110, 1, 1), dec12(112, 12, 31);
    KtoBooks b("MTR", 8);
    names("MTR");
    ADR_F::AdrHead.Grp = "EGT";
    // The owners need a book of their own with addresses 1 to 8, which names fills further down.
    for (int n = 1; n <= 8; ++n) adrtest::addAddress(QString::number(n), "Eigentümer");
    ADR_F::AdrFile("close");
    // The units are given out of order on purpose of the comparison: the list must come by unit
    // and then by slot, so address 3 in slot 0 precedes address 2 in slot 1.
    makeObject(3, {
        {3, 0, 7, may03, apr05},
        {1, 1, 2, may03, {}},                     // open end
        {1, 0, 3, jan10, dec12},
        {2, 10, 4, may03, apr05},                 // slot 10 is not offered
        {2, 9, 5, jan10, dec12},
        {1, 2, 6, jan10, dec12, true},            // an owner
        {3, 0, 7, may03, apr05, true},
    });
    EXPECT_EQ(entries("MTR"), QStringList({"001 - Name3, V3 (01.01.10-31.12.12)=3", "001 - Name2, V2 (01.05.03-)=2",
                                           "002 - Name5, V5 (01.01.10-31.12.12)=5",
                                           "003 - Muster, Anna (01.05.03-30.04.05)=7"}));
    names("EGT");
    EXPECT_EQ(entries("EGT"), QStringList({"001 - Name6, V6 (01.01.10-31.12.12)=6", "003 - Muster, Anna (01.05.03-30.04.05)=7"}));
    // A group without occupants in the object gets an empty list, not even the entry that says
    // there are none.
    EXPECT_TRUE(entries("DBT").isEmpty());
}

TEST(KtoOccupants, NoneGivesOneEntry)
{
    struct Case { const char* grp; int units; const char* entry; } cases[] = {
        {"MTR", 0, "Keine Mieter!=0"}, {"MTR", 2, "Keine Mieter!=0"}, {"EGT", 2, "Keine Eigentümer!=0"},
    };
    for (const Case& c : cases) {
        KtoBooks b(c.grp, 2);
        // The one occupant is of the kind not asked for, an owner for MTR and a tenant for EGT;
        // with 0 units nobody is written at all. The entry then carries address 0.
        makeObject(c.units, {{1, 0, 1, {}, {}, QString(c.grp) == "MTR"}});   // only the other kind
        EXPECT_EQ(entries(c.grp), QStringList({QString::fromUtf8(c.entry)})) << c.grp << c.units;
        OBJ_F::ObjReset();
    }
}
