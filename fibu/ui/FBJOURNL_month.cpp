// The journal window's month: choice of month and year under the Fibu lock, loading a
// month with its display numbers and balances, saving the balances, and the
// reorganisation that rebuilds month movement and booking counts.
#include "FBJOURNL.h"
#include "FBJOURNL_reorg.h"
#include "dlgSrcParm.h"

#include "Dialogs.h"
#include "FIBU_F_check.h"
#include "FIBU_F_rebuild.h"
#include "FIBU_U.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>

using namespace FIBU_F;
using FIBU_U::FbJahr;
using FIBU_U::FbMonat;

bool FBJOURNL::lockTake()
{
    lockHeld_ = FibuLock(1, MDT_F::MdtNr, FbJahr) != 0;
    return lockHeld_;
}

void FBJOURNL::lockRelease()
{
    FibuLock(0, MDT_F::MdtNr, FbJahr);
    lockHeld_ = false;
}

void FBJOURNL::MonthChoose(const QString& step)
{
    if (step == "monat") {
        lockRelease();
        setState(JState::MonthChoice);
        KeepEntry = 0;
        FirstVisible = 0;
        setListEnabled(false);
        WinFormStatus(QStringLiteral("Buchungsmonat und Jahr"));
        picWindow[1]->hide();
        vscListe->hide();
        flxgLst->hide();
        flxgSum->hide();
        ButtonStates();
        cboMonat0->setFocusPolicy(Qt::StrongFocus);
        cboJahr->setFocusPolicy(Qt::StrongFocus);
        cmdKeys[0]->setFocusPolicy(Qt::ClickFocus);
        cmdKeys[1]->setFocusPolicy(Qt::ClickFocus);
        QV_STD::FocusSet(cboMonat0);
        return;
    }
    if (step != "monatexit") return;
    FbMonat = cboMonat0->currentData().toInt();
    FbJahr = std::abs(cboJahr->currentText().toInt() - 1900);
    if (!lockTake()) {
        QV_STD::FocusSet(cboJahr);
        return;
    }
    leftEntriesDrop();
    MDT_F::Mdt.BuchMonat = qint16(FbMonat);
    MDT_F::Mdt.BuchJahr = qint16(FbJahr);
    MDT_F::MdtFile("put", MDT_F::MdtNr);
    setState(JState::List);
    JrnShow();
    ButtonStates();
    setListEnabled(true);
    cboMonat0->setFocusPolicy(Qt::ClickFocus);
    cboJahr->setFocusPolicy(Qt::ClickFocus);
    setDefaultButton(cmdKeys[1]);
    ListFocus();
}

// A window that ended while its user typed a new or inserted entry left that entry's
// place empty: the window writes the place before the user fills it and gives the year's
// mark back while the user types. Under the Fibu lock no other window works in the year,
// so an empty entry is such a one: the months holding one are noted in the year's mark as
// an interrupted posting notes its months, and the mark's repair takes the entries out,
// counts those months again and says so.
void FBJOURNL::leftEntriesDrop()
{
    constexpr int len = rt::recordSize<JrnRecord>();
    const int mdt = MDT_F::MdtNr;
    std::vector<int> left;
    for (int per = 0; per < SldPeriods; ++per) {
        const QByteArray state = JrnMonthState(mdt, FbJahr, per);
        const qsizetype at = state.indexOf(':');
        if (at < 0) continue;
        for (qsizetype p = at + 1; p + len <= state.size(); p += len) {
            if (JrnEntryLeftEmpty(rt::decodeRecord<JrnRecord>(state.mid(p, len)))) {
                left.push_back(per);
                break;
            }
        }
    }
    if (left.empty()) return;
    JrnClose();
    {
        PostMark note(mdt, FbJahr, left);
        if (!note.ok()) return;
        note.keep();
    }
    const PostMark repair(mdt, FbJahr, -1);
}

void FBJOURNL::JrnShow()
{
    rt::HourGlass wait;
    JrnEntry = {};
    SldVor.fill(0);
    SldMon.fill(0);
    SrcFld = 0;
    SrcTxt.clear();
    // The balances shown belong to the month shown before.
    flxgSum->clearTexts();
    BalLoad();
    // The lists' account columns take the widths of the chart now loaded.
    GridDef();
    // The rates of the year shown, whatever another window loaded last. Rates that do not
    // read are told; the keys that need them refuse (KeyExpand).
    QV_FIL::RatesLoadTold(MDT_F::MdtNr, FbJahr);
    VatTextsBuild();
    JrnFile("init", MDT_F::MdtNr, FbJahr, FbMonat, 0);
    JrnEntry[0] = Jrn;
    // What the month held when it was shown, read before the window's own reads: the
    // first write finds out whether another copy posted into it since.
    shown_ = JrnMonthState(MDT_F::MdtNr, FbJahr, FbMonat);
    if (JrnFile("open", MDT_F::MdtNr, FbJahr, FbMonat, 0) != 0) JrnFile("get", MDT_F::MdtNr, FbJahr, FbMonat, 0);
    ScrollInit();
    setState(JState::List);
    ListRefresh();
    picWindow[1]->show();
    ButtonStates();
    ListFocus();
}

void FBJOURNL::BalLoad()
{
    rt::HourGlass wait;
    const int mdt = MDT_F::MdtNr;
    KplFile("load", mdt, FbJahr);
    BuNrOffset = entriesBefore();
    if (SldFile("open", mdt, FbJahr, FbMonat, 0) != 0) {
        for (int i = 1; i <= KplHead.Anz && i < int(KplLst.size()); ++i) {
            const int k = KplLst[i].Index;
            if (k < 0 || k > KplMax) continue;
            double vor = 0;
            for (int p = 0; p < FbMonat; ++p) {
                SldFile("get", mdt, FbJahr, p, k);
                vor += SldWert;
            }
            SldVor[k] = vor;
            SldFile("get", mdt, FbJahr, FbMonat, k);
            // Kept exactly as stored: the save writes it back, and a rounded value
            // would move the balance away from its journal sum.
            SldMon[k] = SldWert;
        }
    }
    SldFile("close", mdt, FbJahr, FbMonat, 0);
    BalKeep();
    setDefaultButton(cmdKeys[1]);
}

int FBJOURNL::entriesBefore()
{
    const int mdt = MDT_F::MdtNr;
    int n = 0;
    for (int m = 1; m < FbMonat; ++m) {
        if (JrnFile("open", mdt, FbJahr, m, 0) != 0 && JrnFile("get", mdt, FbJahr, m, 0) != 0) n += JrnHead.Anz;
        JrnFile("close", mdt, FbJahr, m, 0);
    }
    return n;
}

// Each write of the window saves its movement and booking counts under its own mark
// (MonthMarkEnd); what is left unsaved here (a balance file that refused it) is tried
// again under a mark of its own. The chart stays loaded.
void FBJOURNL::BalSave()
{
    if (monthMark_) return MonthMarkEnd();
    if (KplHead.Chg == 0 || !balUnsaved()) return;
    if (MonthMark()) MonthMarkEnd();
}

// Under the mark: the month's movement and the chart with its booking counts, when they
// changed since the last save. Other copies' postings since then (into this month or
// another) are in the files: the window adds its own change to what they hold.
void FBJOURNL::balWrite()
{
    // A damaged month journal took none of the window's entries: their movement and
    // counts must not reach the balances and the chart either.
    if (KplHead.Chg == 0 || !balUnsaved() || KplHead.Anz == 0 || JrnDamaged()) return;
    const int mdt = MDT_F::MdtNr;
    BalRead();
    // Nor the chart's counts alone, when the balance file refuses them.
    if (!FIBU_U::MonthBalancesPut(mdt, FbJahr, FbMonat, JrnHead.Anz, SldMon.data())) return;
    KplHead.Chg = 0;
    BalKeep();
    // The chart's save gives way to a lock box the user cancels (another copy holds the
    // chart): the counts are read back, and a chart that did not take them leaves the
    // mark to the next hold, whose repair counts them again from the journals.
    if (!chartHoldsCounts()) {
        if (monthMark_) monthMark_->keep();
        rt::MsgBox(QStringLiteral("Die Buchungszähler des Kontenplans konnten nicht gespeichert werden.\r\n"
                                  "Sie werden beim nächsten Öffnen der Buchhaltung aus den Journalen neu gezählt."),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Journal"));
    }
}

std::map<int, int> FBJOURNL::chartCounts()
{
    // Read as the file stands, past any lock: the year's mark keeps other postings out.
    constexpr int len = rt::recordSize<KplRecord>();
    const QByteArray bytes = check::fileBytes(QV_FIL::FibuYearDir(MDT_F::MdtNr, FbJahr) + KplFileName(MDT_F::MdtNr, FbJahr));
    std::map<int, int> counts;
    if (bytes.size() < len) return counts;
    const int anz = rt::decodeRecord<KplHeader>(bytes.left(len)).Anz;
    for (int i = 1; i <= anz && bytes.size() >= qint64(i + 1) * len; ++i) {
        const KplRecord stored = rt::decodeRecord<KplRecord>(bytes.mid(qint64(i) * len, len));
        counts[stored.Index] = stored.AnzBu;
    }
    return counts;
}

bool FBJOURNL::chartHoldsCounts()
{
    // Read as the file stands, past any lock: asking the user again would only repeat
    // the box just cancelled.
    constexpr int len = rt::recordSize<KplRecord>();
    const QByteArray bytes = check::fileBytes(QV_FIL::FibuYearDir(MDT_F::MdtNr, FbJahr) + KplFileName(MDT_F::MdtNr, FbJahr));
    if (bytes.size() < len || rt::decodeRecord<KplHeader>(bytes.left(len)).Anz != KplHead.Anz) return false;
    for (int i = 1; i <= KplHead.Anz && i < int(KplLst.size()); ++i) {
        if (bytes.size() < qint64(i + 1) * len) return false;
        const KplRecord stored = rt::decodeRecord<KplRecord>(bytes.mid(qint64(i) * len, len));
        if (stored.Index != KplLst[i].Index || stored.AnzBu != KplLst[i].AnzBu) return false;
    }
    return true;
}

void FBJOURNL::JrnSave()
{
    rt::HourGlass wait;
    BalSave();
    KplFile("clear", 0, 0);
    JrnClose();
}

void FBJOURNL::JrnClose()
{
    SrcFld = 0;
    SrcTxt.clear();
    if (JrnIsOpen()) JrnFile("close", MDT_F::MdtNr, FbJahr, FbMonat, 0);
}

bool FBJOURNL::JrnReorg()
{
    WinFormStatus(QStringLiteral("Reorganisation läuft.."));
    int saves = 0;
    return FIBU_U::JrnReorgRun(MDT_F::MdtNr, FbJahr, FbMonat, SldMon, [this, &saves] {
        // The first save gives the window's own changes to the files. The second writes
        // the month as the reorganisation counted it from the journal under its mark:
        // those figures replace what the files hold, other copies' postings included.
        if (saves++ == 0) return JrnSave();
        balFromFiles();
        balWrite();
        shown_ = JrnMonthState(MDT_F::MdtNr, FbJahr, FbMonat);
        KplFile("clear", 0, 0);
        JrnClose();
    });
}

void FBJOURNL::balFromFiles()
{
    const int mdt = MDT_F::MdtNr;
    savedCounts_ = chartCounts();
    if (SldFile("open", mdt, FbJahr, FbMonat, 0) != 0 && !SldDamaged()) {
        for (int i = 1; i <= KplHead.Anz && i < int(KplLst.size()); ++i) {
            const int k = KplLst[i].Index;
            if (k < 1 || k > KplMax) continue;
            SldFile("get", mdt, FbJahr, FbMonat, k);
            savedMon_[k] = SldWert;
        }
    }
    SldFile("close", mdt, FbJahr, FbMonat, 0);
}
