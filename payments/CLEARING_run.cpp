// The clearing run: account choice, the records of DTAUS1, the copy to the medium and
// the end of the run (purge or release of the written orders).
#include "CLEARING_run.h"

#include "CLG_F.h"
#include "Dialogs.h"
#include "Globals.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "ZVX_U.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace CLEARING {

using ZVX_U::Zvx;
using ZVX_U::ZvxHead;

namespace {

constexpr const char* DtausFile = "DTAUS1";
constexpr const char* Aborted = "Die Durchführung wurde abgebrochen!";

bool euroFile() { return QV_STD::WhgModus != 0; }

bool isMarked() { return QV_STD::BitTest(Zvx.Status, 0) == 1; }

// The item buffer holds an unprocessed order of the chosen account and kind.
bool matchesChoice()
{
    return !isMarked() && Zvx.AbsKtoNr.str() == V.AufKtoNr && Zvx.AbsBlz.str() == V.AufBlz
        && Zvx.Art.str() == V.ZahlArt;
}

// The digits of a number field (leading zeros do not count).
int significantDigits(const QString& text)
{
    const QString digits = ZVX_U::ZvxDigits(text);
    qsizetype lead = 0;
    while (lead < digits.size() && digits[lead] == QChar('0')) ++lead;
    return int(digits.size() - lead);
}

// The payee's name as a message shows it: control characters as blanks.
QString shownName(const QString& field)
{
    QString name = field.left(27);
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control) c = QChar(' ');
    return QV_STD::RTrim(name);
}

// The widths of the amount fields of the file: an order's amount, the run's sum.
constexpr qint64 MaxItemCents = 99999999999LL;      // 11 digits
constexpr qint64 MaxSumCents = 9999999999999LL;     // 13 digits
const QString SumRefusal = QStringLiteral("Summe der Clearingdatei mit mehr als 13 Stellen");

// The order in the buffer would carry the run's sum beyond its field.
bool sumFull(qint64 sumCents) { return sumCents + ItemCents() > MaxSumCents; }

QString medium() { return QV_FIL::PathSlash(QV_STD::DriveRoot(1)).replace('\\', '/'); }

// Both paths name the same folder (also through links); compared as the system sees them.
bool sameFolder(const QString& a, const QString& b)
{
    const QFileInfo fa(QV_STD::FileNative(a)), fb(b);
    if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()).toUpper() == QDir::cleanPath(fb.absoluteFilePath()).toUpper();
}

} // namespace

qint64 ItemCents()
{
    // Whole cents by integer rounding of the rounded display amount.
    return std::llround(QV_STD::Round2(QV_STD::AmtToView(Zvx.Betrag)) * 100.0);
}

QString Refusal()
{
    using ZVX_U::ZvxNumberSound;
    using ZVX_U::ZvxTextSound;
    // An amount that is no number or too large for whole cents has no rounding: named
    // as too large before its cents are looked at.
    if (const double shown = QV_STD::AmtToView(Zvx.Betrag); std::isnan(shown) || shown >= 1e15)
        return "Betrag zu groß";
    if (ItemCents() <= 0) return "Betrag nicht größer als 0";
    if (ItemCents() > MaxItemCents) return "Betrag mit mehr als 11 Stellen";
    // What a field of the file cannot hold as it is never goes into it: the bank reads
    // other characters in a numeric field as another account, a control character as
    // the end of a record.
    if (!ZvxNumberSound(Zvx.EmpBlz.str())) return "Bankleitzahl mit anderen Zeichen als Ziffern";
    if (!ZvxNumberSound(Zvx.EmpKtoNr.str())) return "Kontonummer mit anderen Zeichen als Ziffern";
    if (!ZvxNumberSound(Zvx.AbsBlz.str())) return "Auftraggeber-Bankleitzahl mit anderen Zeichen als Ziffern";
    if (!ZvxNumberSound(Zvx.AbsKtoNr.str())) return "Auftraggeber-Kontonummer mit anderen Zeichen als Ziffern";
    if (!ZvxTextSound(Zvx.EmpName.str().left(27))) return "Name mit Steuerzeichen";
    if (!ZvxTextSound(Zvx.AbsName.str().left(27))) return "Auftraggeber-Name mit Steuerzeichen";
    if (!ZvxTextSound(Zvx.Zweck.str())) return "Verwendungszweck mit Steuerzeichen";
    if (significantDigits(Zvx.EmpKtoNr.str()) > 10) return "Kontonummer mit mehr als 10 Stellen";
    if (significantDigits(Zvx.AbsKtoNr.str()) > 10)
        return "Auftraggeber-Kontonummer mit mehr als 10 Stellen";
    if (significantDigits(Zvx.EmpBlz.str()) > 8 || significantDigits(Zvx.AbsBlz.str()) > 8)
        return "Bankleitzahl mit mehr als 8 Stellen";
    return QString();
}

void MakeAufDat()
{
    V.AufDatOk = 0;
    if (ZVX_U::ZvxOpen() != 1) return;
    ZVX_U::ZvxGetHead();
    const int count = ZvxHead.Anzahl;
    if (count > 0) {
        if (V.AufPos <= 0 || V.AufPos > count) V.AufPos = 1;
        V.AufDatOk = 1;
        const int start = V.AufPos;
        do {
            ZVX_U::ZvxGet(V.AufPos);
            if (!isMarked()
                && (Zvx.AbsKtoNr.str() != V.AufKtoNr || Zvx.AbsBlz.str() != V.AufBlz
                    || Zvx.Art.str() != V.ZahlArt)) {
                V.AufName = Zvx.AbsName.str();
                V.AufBlz = Zvx.AbsBlz.str();
                V.AufKtoNr = Zvx.AbsKtoNr.str();
                V.AufBank = Zvx.AbsBank.str();
                V.ZahlArt = Zvx.Art.str();
                break;
            }
            V.AufPos = V.AufPos >= count ? 1 : V.AufPos + 1;
        } while (V.AufPos != start);
    }
    ZVX_U::ZvxClose();
}

bool MakeSatzA(int rec)
{
    using namespace CLG_F;
    Dtaus.A = DtausARecord();
    Dtaus.A.A3 = Zvx.Art.str() == "Z" ? "GK" : "LK";
    Dtaus.A.A4 = DtausNum(8, Zvx.AbsBlz.str());
    Dtaus.A.A6 = DtausText(27, Zvx.AbsName.str().left(27));
    Dtaus.A.A7 = Heute.mid(0, 2) + Heute.mid(3, 2) + Heute.right(2);
    Dtaus.A.A9 = DtausNum(10, Zvx.AbsKtoNr.str());
    Dtaus.A.A12 = euroFile() ? "1" : " ";
    return DtausPutA(rec);
}

bool MakeSatzC(int& rec)
{
    using namespace CLG_F;
    const QString zweck = Zvx.Zweck.str();
    QStringList ext;
    for (const QString& part : {zweck.mid(27, 27), zweck.mid(54, 25)})
        if (!QV_STD::RTrim(part).isEmpty()) ext << part;
    const int n = int(ext.size());
    const QString amount = DtausNum(11, QString::number(ItemCents()));
    const QString zeros = DtausNum(11, "0");

    Dtaus.C = DtausCRecord();
    Dtaus.C.C1 = DtausNum(4, QString::number(187 + 29 * n));
    Dtaus.C.C3 = DtausNum(8, Zvx.AbsBlz.str());
    Dtaus.C.C4 = DtausNum(8, Zvx.EmpBlz.str());
    Dtaus.C.C5 = DtausNum(10, Zvx.EmpKtoNr.str());
    Dtaus.C.C7 = Zvx.Art.str() == "Z" ? "51000" : "05000";
    Dtaus.C.C9 = euroFile() ? zeros : amount;
    Dtaus.C.C10 = DtausNum(8, Zvx.AbsBlz.str());
    Dtaus.C.C11 = DtausNum(10, Zvx.AbsKtoNr.str());
    Dtaus.C.C12 = euroFile() ? amount : zeros;
    Dtaus.C.C14a = DtausText(27, Zvx.EmpName.str().left(27));

    Dtaus.C2 = DtausC2Record();
    Dtaus.C2.C15 = DtausText(27, Zvx.AbsName.str().left(27));
    Dtaus.C2.C16 = DtausText(27, zweck.left(27));
    Dtaus.C2.C17a = euroFile() ? "1" : " ";
    Dtaus.C2.C18 = DtausNum(2, QString::number(n));
    Dtaus.C2.C19 = n >= 1 ? "02" : "  ";
    Dtaus.C2.C20 = n >= 1 ? DtausText(27, ext[0]) : QString();
    Dtaus.C2.C21 = n >= 2 ? "02" : "  ";
    Dtaus.C2.C22 = n >= 2 ? DtausText(27, ext[1]) : QString();
    return DtausPutC(rec);
}

bool MakeSatzE(int rec)
{
    using namespace CLG_F;
    const QString sum = DtausNum(13, QString::number(V.SumCent));
    const QString zeros = DtausNum(13, "0");
    Dtaus.E = DtausERecord();
    Dtaus.E.E4 = DtausNum(7, QString::number(V.AnzDat));
    Dtaus.E.E5 = euroFile() ? zeros : sum;
    Dtaus.E.E6 = DtausNum(17, QString::number(V.SumKtoNr));
    Dtaus.E.E7 = DtausNum(17, QString::number(V.SumBlz));
    Dtaus.E.E8 = euroFile() ? sum : zeros;
    return DtausPutE(rec);
}

bool MakeLogic(int& pr, int& pw, int& anzZawOk)
{
    V.AnzDat = 0;
    V.SumBtg = 0;
    V.SumCent = 0;
    V.SumBlz = 0;
    V.SumKtoNr = 0;
    ZVX_U::ZvxGet(pr);
    if (!MakeSatzA(pw)) return false;
    ++pw;
    for (int i = pr; i <= ZvxHead.Anzahl; ++i) {
        ZVX_U::ZvxGet(i);
        if (!matchesChoice() || !Refusal().isEmpty() || sumFull(V.SumCent)) continue;
        // A record the writer refused leaves the block number where it was: the run
        // stops, so that no later record or trailer follows a gap.
        if (!MakeSatzC(pw)) return false;
        ++pw;
        ++V.AnzDat;
        V.SumCent += ItemCents();
        V.SumBlz += ZVX_U::ZvxDigits(Zvx.EmpBlz.str()).toLongLong();
        V.SumKtoNr += ZVX_U::ZvxDigits(Zvx.EmpKtoNr.str()).toLongLong();
        QV_STD::BitSet(Zvx.Status, 0);
        ZVX_U::ZvxPut(i);
        ++anzZawOk;
    }
    V.SumBtg = double(V.SumCent) / 100.0;
    if (!MakeSatzE(pw)) return false;
    ++pw;
    return true;
}

int CopyToDisk()
{
    const QString drive = "A";
    const int ready = QV_STD::DriveReady(1);
    if (ready != 0) {
        rt::MsgBox("Angewähltes Laufwerk " + drive + ": "
                       + (ready == 1 ? "ist nicht gültig!" : "ist nicht bereit!"),
                   rt::OkOnly | rt::Exclamation, "Clearing Diskette erstellen");
        return 0;
    }
    const QString root = medium();
    // Checked before anything on the medium is deleted: with the target folder on the
    // medium the deletion would take the file just written.
    if (sameFolder(V.ZielPfad, root)) {
        rt::MsgBox("Das Zielverzeichnis darf nicht das Diskettenverzeichnis sein!\r\n"
                   "Bitte wählen Sie ein anderes Zielverzeichnis als Zwischenspeicher auf "
                   "einer Festplatte.",
                   rt::OkOnly | rt::Exclamation, "Verzeichnisfehler");
        return 0;
    }
    const auto writeFault = [&] {
        rt::MsgBox("Fehler bei Laufwerk " + drive + ": - Nr. 70 - Schreibschutz aktiv!",
                   rt::OkOnly, "Clearing Diskette Fehler");
        return 0;
    };
    if (!QV_STD::DriveWritable(1)) return writeFault();
    const QFileInfoList files =
        QDir(root).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    if (!files.isEmpty()) {
        if (rt::MsgBox("Die Diskette enthält Dateien! - Löschen und Fortfahren?",
                       rt::OkCancel | rt::Question | rt::DefaultButton2, "Clearing Diskette")
            != rt::Answer::Ok)
            return 0;
        for (const QFileInfo& f : files)
            if (!QFile::remove(f.absoluteFilePath())) return writeFault();
    }
    const QString from = QV_FIL::PathSlash(V.ZielPfad) + DtausFile;
    if (!QV_STD::FileCopy(from, root + DtausFile)) {
        rt::MsgBox("Die Datei " + QString(DtausFile) + " konnte nicht auf Laufwerk " + drive
                       + ": kopiert werden!",
                   rt::OkOnly | rt::Critical, "Clearing Diskette Fehler");
        QFile::remove(root + DtausFile);
        return 0;
    }
    return 1;
}

bool MakeDisk()
{
    if (ZVX_U::ZvxOpen() != 1) return false;
    ZVX_U::ZvxGetHead();
    if (ZvxHead.Anzahl <= 0) {
        ZVX_U::ZvxClose();
        return false;
    }
    bool done = false;
    bool emptyTarget = false;
    CLG_F::DtausName = QV_FIL::PathSlash(V.ZielPfad);
    // The target is opened before it is emptied and held until the run ends: a run of
    // another copy into the same folder meets the retry box and never touches this file.
    if (CLG_F::DtausOpen()) {
        // Orders the writer would refuse stay in the collector unmarked and are named,
        // before anything is written.
        // The run's sum counts the orders taken in the order the run takes them.
        QStringList refused;
        int first = 0;
        qint64 sumCents = 0;
        for (int i = 1; i <= ZvxHead.Anzahl; ++i) {
            ZVX_U::ZvxGet(i);
            if (!matchesChoice()) continue;
            QString why = Refusal();
            if (why.isEmpty() && sumFull(sumCents)) why = SumRefusal;
            if (!why.isEmpty()) {
                refused << QString("Pos. %1: %2 - %3").arg(i).arg(shownName(Zvx.EmpName.str()), why);
                continue;
            }
            sumCents += ItemCents();
            if (first == 0) first = i;
        }
        if (!refused.isEmpty())
            rt::MsgBox("Diese Zahlungen werden nicht in die Clearingdatei übernommen und "
                       "bleiben im Zahlungsverkehr:\r\n" + refused.join("\r\n"),
                       rt::OkOnly | rt::Exclamation, "Clearing");
        // A file of an earlier run stays as it is when this run has nothing to write;
        // an empty one made by the open goes again.
        const QString targetFile = QV_STD::FileNative(CLG_F::DtausName + DtausFile);
        if (first > 0) QFile::resize(targetFile, 0);
        else if (QFileInfo(targetFile).size() == 0) emptyTarget = true;
        if (first > 0) {
            int pr = first, pw = 1, anz = 0;
            int result = MakeLogic(pr, pw, anz) ? 1 : 0;
            bool copied = false;
            if (result == 1 && V.DiskFlag == 1) {
                result = CopyToDisk();
                copied = result == 1;
            }
            for (int k = 0; result == 1 && k < V.BelegAnz; ++k)
                result = DruckeBeleg ? DruckeBeleg(1) : 0;
            if (result == 1 && V.EtikettFlag == 1
                && rt::MsgBox("Legen Sie ein Etikettenformular in den Drucker",
                              rt::OkCancel | rt::DefaultButton2, "Druck Disketten Etikett")
                       == rt::Answer::Ok)
                result = DruckeBeleg ? DruckeBeleg(2) : 0;
            if (result == 1) {
                const rt::Answer a = rt::MsgBox(
                    "Clearingdaten wurden erstellt! - Sollen die Zahlungsdaten gelöscht werden?",
                    rt::YesNo | rt::Exclamation | rt::DefaultButton2, "Clearingdaten");
                if (a == rt::Answer::Yes) ZVX_U::ZvxPurge();
                else ZVX_U::ZvxResetMarks();
                done = true;
            } else {
                rt::MsgBox(Aborted, rt::OkOnly | rt::Critical, "Clearing");
                ZVX_U::ZvxResetMarks();
                // No clearing file remains for orders that stay in the collector.
                CLG_F::DtausKill();
                if (copied) QFile::remove(medium() + DtausFile);
            }
        }
        CLG_F::DtausClose();
        if (emptyTarget) CLG_F::DtausKill();
    }
    ZVX_U::ZvxGetHead();
    const bool empty = ZvxHead.Anzahl <= 0;
    ZVX_U::ZvxClose();
    if (empty) ZVX_U::ZvxKill();
    return done;
}

} // namespace CLEARING
