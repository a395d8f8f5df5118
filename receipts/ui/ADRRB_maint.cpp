// The receipt book window's maintenance: the reorganisation (also run at every
// activation), the restore of the header, the carry-forward of the group turnovers, the
// print note and the print of the window's image.
#include "ADRRB.h"

#include "ADR_F.h"
#include "Busy.h"
#include "DamageWatch.h"
#include "Dialogs.h"
#include "MDT_F.h"
#include "MasterFile.h"
#include "PrintDevice.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_links.h"
#include "RBX_F.h"
#include "RBX_F_recreate.h"
#include "RBX_U.h"
#include "dlgDrCopy.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>

#include <optional>

using RBX_F::RbHead;

namespace {

int mdt() { return MDT_F::MdtNr; }
int year() { return RBX_U::RbJahr; }

} // namespace

void ADRRB::ReorgAsk()
{
    if (RbHead.AnzDat <= 0) {
        noData();
        DataFocus();
        return;
    }
    if (rt::MsgBox(QStringLiteral("Start Reorganisation?"), rt::OkCancel | rt::Question,
                   QStringLiteral("Daten sortieren/reorganisieren"))
        == rt::Answer::Ok)
        ReorgRun(true);
}

void ADRRB::ReorgRun(bool asked)
{
    // Not while an operation or the in-place edit of this window works on a receipt:
    // the reorganisation may move receipts to other positions.
    if (RbHead.AnzDat <= 0 || busy_ > 0 || State != 0) return;
    RbHead.Gruppe = AdrTyp;
    ADR_F::AdrHead.Grp = AdrTyp;
    // While another copy holds the payment book's or the receipt book's header (taken in
    // that order: the payments' links move with the receipts) the menu's run asks
    // Retry/Cancel; the activation's run is skipped quietly.
    std::optional<RBX_F::LinkLocks> locks;
    locks.emplace(mdt(), year(), !asked);
    if (locks->read() != QV_STD::Read::Found) return;
    ++busy_;
    const int pos = RbHead.AktPos;
    vscData->setEnabled(false);
    StatusText(QStringLiteral("Reorganisation ..."));
    int fixed = 0;
    QStringList unsure;
    QString damaged;
    QV_STD::Read links = QV_STD::Read::Found;
    {
        rt::HourGlass wait;
        int relinked = 0;
        const QV_STD::DamageWatch watch;
        // A run skipped because another copy works on the book changes nothing.
        if (RBX_U::RbReorg(mdt(), year(), &relinked) == 1) {
            const RBX_U::Relinked r = RBX_U::ZbRelink(mdt(), year(), &unsure);
            fixed = relinked + r.fixed;
            links = r.read;
            if (links == QV_STD::Read::Damaged) damaged = watch.path();
        } else {
            damaged = watch.path();
        }
        locks.reset();
    }
    // Payments whose links were not looked at are not "in order": the menu's run says so.
    if (asked && links != QV_STD::Read::Found)
        rt::MsgBox(QStringLiteral("Die Zahlungen wurden nicht ihren Belegen zugeordnet: ")
                       + (links == QV_STD::Read::Damaged && !damaged.isEmpty()
                              ? QStringLiteral("die Datei ") + damaged + QStringLiteral(" ist beschädigt. Sie bleibt unverändert erhalten.")
                              : QStringLiteral("das Zahlungsbuch ist in Bearbeitung.")),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Reorganisation"));
    // A book that does not read whole was not reorganised: the menu's run names it (its
    // damage is told once, maybe before); the activation's run adds no box each time.
    if (asked && !damaged.isEmpty() && links == QV_STD::Read::Found)
        rt::MsgBox(QStringLiteral("Die Reorganisation wurde nicht ausgeführt: die Datei ") + damaged
                       + QStringLiteral(" ist beschädigt. Sie bleibt unverändert erhalten."),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Reorganisation"));
    // A payment left unsure keeps its link, so every run finds it again: named by the
    // menu's run, and by the activation's only beside links it corrected (a box at every
    // activation would bring the next one).
    if (fixed > 0 || (asked && !unsure.isEmpty()))
        rt::MsgBox(QStringLiteral("Korrekturen: ") + QString::number(fixed) + RBX_U::ZbUnsureText(unsure),
                   rt::OkOnly | rt::Information, QStringLiteral("Reorganisation"));
    const int count = RbHead.AnzDat;
    RbHead.AktPos = qint16(qBound(count > 0 ? 1 : 0, pos, count));
    {
        const QSignalBlocker block(vscData);
        vscData->setMaximum(count >= 1 ? count : 1);
        vscData->setValue(RbHead.AktPos > 0 ? RbHead.AktPos : 1);
    }
    RbShow();
    vscData->setEnabled(true);
    --busy_;
    DataFocus();
    InfoShow();
    StatusText(QStringLiteral("Rechnungsbuch"));
}

void ADRRB::RbRepair()
{
    if (rt::MsgBox(QStringLiteral("Prüfung und Wiederherstellung des Belegbuches starten"), rt::OkCancel | rt::Question,
                   QStringLiteral("Wiederherstellen"))
        != rt::Answer::Ok)
        return;
    ++busy_;
    StatusText(QStringLiteral("Wiederherstellung.."));
    QString why;
    RBX_F::RecreateFound found;
    {
        rt::HourGlass wait;
        RbClose();
        RbHead.Gruppe = AdrTyp;
        if (RBX_F::RbFile("lock", mdt(), year(), -1) == 1) {
            QV_STD::DamageWatch damaged;
            if (RBX_F::RbFile("recreate", mdt(), year(), 0) == 1) {
                found = RBX_F::RbRecreateFound();
            } else {
                // The book did not open: damaged (told once, so named here again), held
                // for the repair of a booking left unfinished, or its open was cancelled;
                // or it opened and was not mended.
                const RBX_F::RecreateFound f = RBX_F::RbRecreateFound();
                const QString native = QFileInfo(QV_STD::FileNative(f.path)).absoluteFilePath();
                const QString held = RBX_F::RbBooksHeldBack(AdrTyp, mdt(), year());
                if (f.linking > 0)
                    why = QStringLiteral("Die Datei ") + native + QStringLiteral(" ist beschädigt: der Kopf zählt ")
                          + (f.droppedFrom == f.droppedTo
                                 ? QStringLiteral("den Beleg %1").arg(f.droppedFrom)
                                 : QStringLiteral("die Belege %1 bis %2").arg(f.droppedFrom).arg(f.droppedTo))
                          + QStringLiteral(" ohne Datensatz in der Datei, und ")
                          + (f.linking == 1 ? QStringLiteral("1 Zahlung verweist")
                                            : QStringLiteral("%1 Zahlungen verweisen").arg(f.linking))
                          + QStringLiteral(" darauf. Sie bleibt unverändert erhalten.");
                else if (f.written)
                    why = QStringLiteral("Die Datei ") + native
                          + QStringLiteral(" ist nach dem Schreiben nicht so zu lesen, wie sie geschrieben wurde.");
                else if (!damaged.path().isEmpty())
                    why = QStringLiteral("Die Datei ") + damaged.path()
                          + QStringLiteral(" ist beschädigt. Sie bleibt unverändert erhalten.");
                else if (!held.isEmpty())
                    why = held + QStringLiteral(" ist noch nicht abgeschlossen.");
                else
                    why = QStringLiteral("Die Dateien des Belegbuches konnten nicht geöffnet werden.");
            }
            RBX_F::RbFile("unlock", mdt(), year(), -1);
        } else {
            why = QStringLiteral("Das Belegbuch ist an einem anderen Arbeitsplatz in Bearbeitung.");
        }
        ADR_F::AdrHead.Grp = AdrTyp;
        RbOpen();
    }
    // The user learns what the restore did, or why it did nothing.
    if (why.isEmpty()) {
        // Said from the header as it was read back from the file after the repair.
        QString text = QStringLiteral("Das Belegbuch wurde geprüft und wiederhergestellt.");
        if (found.droppedFrom > 0)
            text += QStringLiteral("\r\n")
                    + master::DroppedText(QStringLiteral("Belegbuch"),
                                          QFileInfo(QV_STD::FileNative(found.path)).absoluteFilePath(), found.droppedFrom,
                                          found.droppedTo);
        text += QStringLiteral("\r\nEs enthält ")
                + (found.count == 1 ? QStringLiteral("1 Beleg") : QStringLiteral("%1 Belege").arg(found.count))
                + QStringLiteral(", davon %1 offen mit ").arg(found.open) + QV_STD::AmtFormat(0, 2, found.saldo)
                + QStringLiteral(".");
        rt::MsgBox(text, rt::OkOnly | rt::Information, QStringLiteral("Wiederherstellen"));
    } else {
        rt::MsgBox(QStringLiteral("Das Belegbuch wurde nicht wiederhergestellt.\r\n") + why, rt::OkOnly | rt::Exclamation,
                   QStringLiteral("Wiederherstellen"));
    }
    --busy_;
}

void ADRRB::CarryForward()
{
    if (rt::MsgBox(QStringLiteral("Vorträge der Gruppenumsätze aus dem Vorjahr"), rt::YesNo | rt::Question,
                   QStringLiteral("Vortrag Personenkonten"))
        == rt::Answer::Yes) {
        ++busy_;
        StatusText(QStringLiteral("Vortrag Gruppenumsätze.."));
        {
            rt::HourGlass wait;
            State = 9;
            StateSet();
            RbClose();
            RBX_F::RbCarryGroupSums(AdrTyp, mdt(), year(), 0);
            ADR_F::AdrHead.Grp = AdrTyp;
            RbHead.Gruppe = AdrTyp;
            RbOpen();
            State = 0;
            StateSet();
        }
        --busy_;
    }
    DataFocus();
}

void ADRRB::PrintNote()
{
    rt::MsgBox(QStringLiteral("Der Ausdruck des Rechnungbuchs erfolgt in der\r\n"
                              "Periodenabrechnung nach Auswahl eines Zeitraums!"),
               rt::OkOnly | rt::Exclamation, QStringLiteral("Druck"));
    RbShow();
}

void ADRRB::PrintPicture()
{
    if (!dlgDrCopy::Ask(this, QStringLiteral("Druck.."), QStringLiteral("Beleg-Bild"), 0)) return;
    rt::HourGlass wait;
    // The window as shown, scaled into the printable page; one image whatever the
    // copies chosen.
    const QPixmap image = grab();
    PrintDevice& p = Printer();
    const int copies = p.Copies();
    p.SetCopies(1);
    if (QPainter* page = p.Page()) {
        const QRect area = page->viewport();
        const QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio);
        page->drawPixmap(QRect(area.topLeft(), size), image);
        p.EndDoc();
    }
    p.SetCopies(copies);
}
