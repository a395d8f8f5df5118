// Reorganisation of the journal month: movement and booking counts from the journals.
#include "FBJOURNL_reorg.h"

#include "Busy.h"
#include "QV_FIL.h"
#include "QV_STD.h"

namespace FIBU_U {

namespace {

// A stored key outside the chart's range counts as key 0, as when entries are shown.
int keyOf(int key) { return key < 0 || key > FIBU_F::KplMax ? 0 : key; }

// Chart position of a key; position 0 (no account) is a slot that is never saved.
FIBU_F::KplRecord& chartSlot(int key)
{
    const std::size_t k = std::size_t(keyOf(key));
    const int pos = k < FIBU_F::KplPos.size() ? FIBU_F::KplPos[k] : 0;
    return FIBU_F::KplLst[pos >= 0 && std::size_t(pos) < FIBU_F::KplLst.size() ? std::size_t(pos) : 0];
}

// A damaged month journal, balance file or chart of the year stops the rebuild before
// it changes anything: rebuilt from a journal that reads as empty, the balances would
// lose the month. Each file is reported as it is opened.
bool yearSound(int mdt, int jahr)
{
    using namespace FIBU_F;
    // A chart file that is there and does not load is damaged (an empty one is removed).
    bool sound = KplFile("load", mdt, jahr) != 0
        || !QV_STD::FileExists(QV_FIL::FibuYearDir(mdt, jahr) + KplFileName(mdt, jahr));
    KplFile("clear", 0, 0);
    for (int p = 0; p <= 13; ++p) {
        JrnFile("open", mdt, jahr, p, 0);
        if (JrnDamaged()) sound = false;
        JrnFile("close", mdt, jahr, p, 0);
    }
    SldFile("open", mdt, jahr, 0, 0);
    if (SldDamaged()) sound = false;
    SldFile("close", mdt, jahr, 0, 0);
    return sound;
}

} // namespace

bool JrnReorgBuild(int mdt, int jahr, int per, SldArray& sldMon)
{
    using namespace FIBU_F;
    if (!yearSound(mdt, jahr)) {
        // Nothing rebuilt, nothing for the save to write.
        KplHead.Chg = 0;
        JrnFile("open", mdt, jahr, per, 0);
        JrnFile("get", mdt, jahr, per, 0);
        return false;
    }
    sldMon.fill(0);
    JrnFile("open", mdt, jahr, per, 0);
    if (JrnFile("get", mdt, jahr, per, 0) != 0) {
        const int count = JrnHead.Anz;
        for (int n = 1; n <= count; ++n) {
            JrnFile("get", mdt, jahr, per, n);
            // Exactly the amounts the entries hold, as the postings added them.
            sldMon[std::size_t(keyOf(Jrn.Per))] += Jrn.Betrag;
            sldMon[std::size_t(keyOf(Jrn.An))] -= Jrn.Betrag;
        }
    }
    JrnFile("close", mdt, jahr, per, 0);

    KplFile("load", mdt, jahr);
    if (KplLst.empty()) KplLst.assign(1, KplRecord());
    for (int i = 1; i <= KplHead.Anz && std::size_t(i) < KplLst.size(); ++i) KplLst[std::size_t(i)].AnzBu = 0;
    for (int p = 0; p <= 13; ++p) {
        if (JrnFile("open", mdt, jahr, p, 0) != 0 && JrnFile("get", mdt, jahr, p, 0) != 0) {
            const int count = JrnHead.Anz;
            for (int n = 1; n <= count; ++n) {
                JrnFile("get", mdt, jahr, p, n);
                ++chartSlot(Jrn.Per).AnzBu;
                ++chartSlot(Jrn.An).AnzBu;
            }
        }
        // Also for a period without entries: closing removes the file that the open made.
        JrnFile("close", mdt, jahr, p, 0);
    }
    KplHead.Chg = 1;

    // The save writes JrnHead.Anz as the month's count; after the loop it holds the
    // count of period 13, so the open month's header is read again.
    JrnFile("open", mdt, jahr, per, 0);
    JrnFile("get", mdt, jahr, per, 0);
    return true;
}

bool JrnReorgRun(int mdt, int jahr, int per, SldArray& sldMon, const std::function<void()>& save)
{
    save();
    bool done = false;
    {
        rt::HourGlass wait;
        done = JrnReorgBuild(mdt, jahr, per, sldMon);
    }
    save();
    return done;
}

} // namespace FIBU_U
