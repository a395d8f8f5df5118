// Settlement tables, the range with its kind and titles, and the order of steps of
// one calculation.
#include "ADRABR_calc.h"

#include "Busy.h"
#include "Dialogs.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "RBX_F.h"

#include <QFileInfo>

namespace {

// Entries 0..count of an identifier list into a table; the count, 0 when the list
// cannot be loaded.
int loadList(const QString& list, std::vector<FBKNN_F::KnnRecord>& table)
{
    if (FBKNN_F::KnnFile("load", list) != 1) return 0;
    const int last = int(FBKNN_F::KnnLst.size()) - 1;
    const int count = qBound(0, int(FBKNN_F::KnnHead.Anz), qMin(last, AbrCalc::GrpMax));
    for (int i = 0; i <= count && i <= last; ++i) table[std::size_t(i)] = FBKNN_F::KnnLst[std::size_t(i)];
    return count;
}

} // namespace

AbrCalc::AbrCalc()
    : GrpKnn(GrpMax + 1), ZeKnn(GrpMax + 1), KnnTab(KnnTabMax + 1)
{
}

void AbrCalc::InitVars()
{
    GrpKnn.assign(GrpMax + 1, FBKNN_F::KnnRecord());
    ZeKnn.assign(GrpMax + 1, FBKNN_F::KnnRecord());
    KnnTab.assign(KnnTabMax + 1, FBKNN_F::KnnRecord());
    GrpAnz = ZeAnz = KnnAnz = 0;
    RBX_F::RbGrpDim(RBX_F::RbGrpTab1, RBX_F::RbGrpMax);
    RBX_F::RbGrpDim(RBX_F::RbGrpTab2, RBX_F::RbGrpMax);
    RBX_F::RbGrpDim(RBX_F::RbGrpTab3, RBX_F::RbGrpMax);
    DelAbrDat();
    KorrSum = {};
    DiffSum = {};
    AbrUnread.clear();

    // The currency mode decides how every amount is rounded.
    QVWSW::CfgUst("get");

    const QString group = RBX_F::BookGroup(RBX_F::RbHead.Gruppe.str());
    const QString groupList = group == "EGT" ? QStringLiteral("WEGK") : group == "KRD" ? QStringLiteral("EINK")
                                                                                         : QStringLiteral("UMSK");
    GrpAnz = loadList(groupList, GrpKnn);
    ZeAnz = loadList(group == "KRD" ? QStringLiteral("ZAK") : QStringLiteral("ZEK"), ZeKnn);
    // FBK first, so that a key in both lists is found with its FBK accounts.
    KnnAnz = loadList(QStringLiteral("FBK"), KnnTab);
    for (int j = 1; j <= GrpAnz; ++j) KnnTab[std::size_t(++KnnAnz)] = GrpKnn[std::size_t(j)];
    FBKNN_F::KnnFile("clear", QString());
}

void AbrCalc::DelAbrDat()
{
    UmsSoll.fill({});
    UmsIst.fill({});
    UmsDiff.fill({});
    ZeWerte.fill({});
    GrpSoll.fill({});
    GrpIst.fill({});
    RBX_F::RbGrpTab1[0] = 0;
    RBX_F::RbGrpTab2[0] = 0;
    SollSum = IstSum = ZeSum = SktSum = AoaSum = AoeSum = AbrWert();
}

void AbrCalc::AbrInit()
{
    const MDT_F::MdtRecord& m = MDT_F::Mdt;
    // A booking year below 50 is one that was never set.
    if (m.BuchJahr >= 50 && m.BuchJahr < m.AktJahr) {
        AbrVon = rt::PackedDate(m.BuchJahr, 1, 1);
        AbrBis = rt::PackedDate(m.BuchJahr, 12, 31);
    } else {
        AbrVon = rt::PackedDate(m.AktJahr, m.AktMonat, 1);
        AbrBis = rt::PackedDate(m.AktJahr, m.AktMonat, QV_STD::DaysInMonth(m.AktMonat, 1900 + m.AktJahr));
    }
    AbrJahr = AbrBis.year();
    CalcAbrArt();
}

void AbrCalc::CalcAbrArt()
{
    const int year = AbrVon.year(), month = AbrVon.month();
    const int monthBis = AbrBis.month(), dayBis = AbrBis.day();
    if (dayBis >= QV_STD::DaysInMonth(monthBis, 1900 + year) && month == monthBis && AbrVon.day() == 1) {
        AbrArt = QStringLiteral("MONATSABRECHNUNG");
        const QString name = QV_STD::MonthName(month);
        const QString full = QString::number(1900 + year);
        AbrTitel = name + ' ' + full;
        AbrTitelKurz = name.left(3) + ' ' + full;
        return;
    }
    if (!(AbrVon == AbrBis)) {
        AbrArt = QStringLiteral("ABRECHNUNG");
        AbrTitel = QV_STD::PackedToText(AbrVon) + '-' + QV_STD::PackedToText(AbrBis);
    } else {
        AbrArt = QStringLiteral("TAGESABRECHNUNG");
        AbrTitel = QV_STD::PackedToText(AbrVon);
    }
    AbrTitelKurz = AbrTitel;
}

int AbrCalc::CalcAbr()
{
    rt::HourGlass wait;
    // The books are opened and checked once for all four passes.
    RBX_F::BookHold hold;
    DelAbrDat();
    lockRefused_ = false;
    unreadHeld_ = false;
    unreadWhy_.clear();
    AbrUnread.clear();
    paymentsValid_ = false;
    int ok = CalcRBUmsSoll(AbrJahr);
    if (ok) ok = CalcZBUmsIst(AbrJahr);
    if (ok) ok = CalcRBZe(AbrJahr);
    if (ok) ok = CalcZBZe(AbrJahr);
    years_.clear();
    if (!ok) {
        DelAbrDat();
        KorrSum = {};
        DiffSum = {};
        if (lockRefused_) {
            // A cancelled lock was already the user's answer to the lock question.
            AbrUnread = QStringLiteral("das Zahlungsbuch %1 ist %2")
                            .arg(BookPath(QStringLiteral("ZB"), AbrJahr), QV_STD::ReadWords(QV_STD::Read::Held));
            return 2;
        }
        if (!unreadWhy_.isEmpty()) {
            // No figure is shown or posted from books that did not read; a book held back
            // was told by its open.
            AbrUnread = unreadWhy_;
            if (unreadHeld_) return 2;
            TellUnread(QStringLiteral("Es werden keine Zahlen gezeigt und nichts gebucht."));
            return 3;
        }
        rt::MsgBox(QStringLiteral("Der Abrechnungsbereich ist zu groß!"), rt::OkOnly | rt::Critical,
                   QStringLiteral("Abrechnung"));
        return 1;
    }
    CalcEndWerte();
    return 0;
}

void AbrCalc::TellUnread(const QString& tail) const
{
    rt::MsgBox(QStringLiteral("Die Abrechnung %1 wurde nicht berechnet: %2.").arg(AbrTitel, AbrUnread) + "\r\n" + tail,
               rt::OkOnly | rt::Critical, QStringLiteral("Abrechnung"));
}

QString AbrCalc::BookPath(const QString& kind, int year)
{
    const QString group = kind == "RB" ? RBX_F::RbHead.Gruppe.str() : RBX_F::ZbHead.Gruppe.str();
    return QFileInfo(QV_STD::FileNative(QV_FIL::FibuYearDir(MDT_F::MdtNr, year)
                                        + RBX_F::BookFileName(kind, group, MDT_F::MdtNr, year)))
        .absoluteFilePath();
}

int AbrCalc::GrpIndex(const QString& key) const
{
    // Compared as views of the trimmed texts, without a copy of either.
    const QStringView k = QStringView(key).trimmed();
    for (int i = 1; i <= GrpAnz; ++i)
        if (QStringView(GrpKnn[std::size_t(i)].Kenner.str()).trimmed() == k) return i;
    return 0;
}
