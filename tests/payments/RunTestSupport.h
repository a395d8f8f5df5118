#pragma once
// A rental object for the debit-run tests: client 1, 2024, with the posting chart of the
// receipt tests, units whose slots a test fills, and tenants with their own rent data.
#include "../receipts/RbxPostingSupport.h"

#include "ADR_F.h"
#include "MDT_F.h"
#include "OBJ_F.h"
#include "SLL_F.h"
#include "RBX_F.h"
#include "SLL_U.h"

#include <functional>
#include <vector>

namespace rbxtest {

struct RunDir : PostDir {
    RunDir() { clear(); }
    ~RunDir()
    {
        clear();
        SLL_U::Progress = {};
    }
    static void clear()
    {
        OBJ_F::ObjReset();
        OBJ_F::ObjHead = {};
        OBJ_F::ObjUnit = {};
        OBJ_F::ObjVal = {};
        SLL_F::SllFile("unlock", 0);
        SLL_F::SllFile("close", 0);
        SLL_F::Sll = {};
        SLL_F::SllHead = {};
        ADR_F::AdrHvx = {};
    }
    // The client record of client company 1, whose due bits follow the scheduled entries
    // (a prepayment change removes its kind's due date at its end).
    static void clientRecord()
    {
        MDT_F::MdtLast();
        MDT_F::MdtNr = 1;
    }
    // An object of count empty units.
    static void object(int count)
    {
        OBJ_F::ObjFile("open", 1);
        OBJ_F::ObjFile("get", 1, 0);
        OBJ_F::ObjHead.Anzahl = qint16(count);
        OBJ_F::ObjFile("put", 1, 0);
        for (int n = 1; n <= count; ++n) {
            OBJ_F::ObjFile("init", 1);
            OBJ_F::ObjFile("put", 1, n);
        }
        OBJ_F::ObjFile("close", 1);
    }
    static void unit(int n, const std::function<void(OBJ_F::ObjUnitRecord&, OBJ_F::ObjValRecord&)>& change)
    {
        OBJ_F::ObjFile("open", 1);
        OBJ_F::ObjFile("get", 1, n);
        change(OBJ_F::ObjUnit, OBJ_F::ObjVal);
        OBJ_F::ObjFile("put", 1, n);
        OBJ_F::ObjFile("close", 1);
    }
    static OBJ_F::ObjValRecord values(int n)
    {
        OBJ_F::ObjFile("open", 1);
        OBJ_F::ObjFile("get", 1, n);
        const OBJ_F::ObjValRecord v = OBJ_F::ObjVal;
        OBJ_F::ObjFile("close", 1);
        return v;
    }
    // A tenant whose own rent data (taken over) hold basic rent, heating and operating costs.
    static int tenant(const QString& code, double basic, double heating = 0, double operating = 0, int vatKey = 0)
    {
        const int n = address("MTR", code, "Mieter " + code, "Eva");
        ADR_F::AdrHead.Grp = "MTR";
        ADR_F::AdrHvx = {};
        ADR_F::AdrHvx.HvxFlags = 1;
        ADR_F::AdrHvx.UstIdx = qint16(vatKey);
        auto& a = ADR_F::AdrHvx.HvxBetrag;
        a[3] = basic;
        a[4] = heating;
        a[7] = operating;
        a[2] = basic + heating + operating;
        ADR_F::HvxFile("put", n);
        ADR_F::AdrReset();
        return n;
    }
    static ADR_F::AdrHvxRecord rentData(int n)
    {
        ADR_F::AdrHead.Grp = "MTR";
        ADR_F::HvxFile("get", n);
        const ADR_F::AdrHvxRecord r = ADR_F::AdrHvx;
        ADR_F::AdrReset();
        return r;
    }
};

// A receipt of the tenants' book of 2024 as the debit-run tests compare it.
struct RunReceipt {
    QString nr;
    int address = 0;
    double gross = 0;
    bool posted = false;
};

// The tenants' book of 2024 of client company 1, place by place.
inline std::vector<RunReceipt> mtrBook()
{
    using namespace RBX_F;
    std::vector<RunReceipt> out;
    RbHead.Gruppe = "MTR";
    RbFile("get", 1, BookYear, 0);
    const int n = RbHead.AnzDat;
    for (int i = 1; i <= n; ++i) {
        RbFile("get", 1, BookYear, i);
        out.push_back({Rb.BelNr.str().trimmed(), Rb.AdrIdx, Rb.Brutto, (Rb.Status & 64) != 0});
    }
    RbFile("close", 1, BookYear, 0);
    return out;
}

// A tenant's clearing month of March 2024.
inline double marchClearing(int adr)
{
    ADR_F::AdrHead.Grp = "MTR";
    ADR_F::VrrFile("get", BookYear, adr);
    const double v = ADR_F::Vrr[3];
    ADR_F::VrrFile("close", BookYear);
    return v;
}

// Every box this process shows while it lives, answered Ok.
struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler handler{[this](const rt::DialogRequest& r) {
        texts << r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    }};
    QString all() const { return texts.join("\n"); }
};

} // namespace rbxtest
