#include "FBJOURNL_open.h"

#include "ADRFRD.h"
#include "ADRVBL.h"
#include "ADR_F.h"
#include "ADR_U.h"
#include "Globals.h"
#include "FBJOURNL_print.h"
#include "FIBU_U_export.h"
#include "Ktb.h"
#include "CMNDLG.h"
#include "Windows.h"
#include "dlgAdrRe.h"
#include "dlgDrCopy.h"
#include "QV_PRN.h"
#include "RBX_U.h"
#include "dlgFBParm.h"
#include "dlgFbKnn.h"
#include "dlgFbSld.h"
#include "dlgAdrZe.h"
#include "MDT_F.h"
#include "RBX_F.h"

#include <QApplication>

std::map<Windows::Target, FBJOURNL::Opener> JournalOpeners()
{
    using T = Windows::Target;
    return {
        {T::dlgDrCopy,
         [](FBJOURNL& j) { dlgDrCopy::Ask(&j, QStringLiteral("Druck.."), j.Hand.PrnInfo); }},
        {T::dlgFbSld,
         [](FBJOURNL& j) {
             dlgFbSld dlg(SldVor, SldMon, &j);
             dlg.Reread = [&j] { return j.BalRead(); };
             dlg.showModal();
         }},
        {T::dlgFBParm,
         [](FBJOURNL& j) {
             dlgFBParm dlg(&j);
             dlg.showModal();
         }},
        {T::dlgFbKnn,
         [](FBJOURNL& j) { KnnEdit(j.Hand.KnnTitel, j.Hand.KnnKey, &j); }},
        // The payment of a person: the dialog chooses address and receipt in the
        // journal's month, and the payment confirmed there is booked at once.
        {T::dlgAdrZe,
         [](FBJOURNL& j) {
             RBX_U::ZbDatum = j.Hand.ZbDatum;
             RBX_U::ZbKto = j.Hand.ZbKto;
             RBX_U::RbMonat = j.Hand.RbMonat;
             RBX_U::RbJahr = j.Hand.RbJahr;
             RBX_U::RbArg = 0;
             {
                 dlgAdrZe dlg(&j);
                 dlg.Tag = QStringLiteral("ADR");
                 dlg.PlaceInside(&j);
                 dlg.showModal();
             }
             j.Hand.ZbBetrag = 0;
             if (RetKey == ChrCr) {
                 QApplication::processEvents();
                 RBX_F::ZbHead.Gruppe = ADR_F::AdrHead.Grp.str();
                 // With the record of a paid amount typed on the receipt first, linked
                 // where the receipt stands under the booking's lock.
                 if (ADR_U::ZbBookPaymentWithPaid(MDT_F::MdtNr) != 0) j.Hand.ZbBetrag = RBX_F::Zb.Betrag;
             }
             j.Hand.RbArg = RBX_U::RbArg;
             j.Hand.ZbDatum = RBX_U::ZbDatum;
             j.Hand.ZbKto = RBX_U::ZbKto;
         }},
        // The sheet of the journal's account in its open month, modal over the journal.
        {T::FBKONTO,
         [](FBJOURNL& j) {
             Ktb.KtbTitel = j.Hand.KtbTitel;
             Ktb.KtbJahr = qint16(j.Hand.KtbJahr);
             Ktb.KtbVonMonat = qint16(j.Hand.KtbVonMonat);
             Ktb.KtbBisMonat = qint16(j.Hand.KtbBisMonat);
             Ktb.KtbKonto = qint16(j.Hand.KtbKonto);
             SubCall = 1;
             Windows::Open(Windows::Target::FBKONTO, QStringLiteral("Kontenblatt"));
             SubCall = 0;
         }},
        // The receipt entry of the group the button chose, for the journal's month; the
        // journal has cleared Rb and reloads the month afterwards.
        {T::dlgAdrRe,
         [](FBJOURNL& j) {
             RBX_U::RbDatum = j.Hand.RbDatum;
             RBX_U::RbMonat = j.Hand.RbMonat;
             RBX_U::RbJahr = j.Hand.RbJahr;
             dlgAdrRe dlg(&j);
             dlg.adjustSize();
             const rt::TwipsRect o = rt::windowRect(&j), d = rt::windowRect(&dlg);
             rt::moveWindow(&dlg, o.left + o.width - d.width - 120, o.top + o.height - d.height - 120);
             dlg.showModal();
         }},
        // The import of journal or bank lines into the open month: the file pattern
        // and the target come from the journal's menu entry.
        {T::IMPORT,
         [](FBJOURNL& j) {
             CMNDLG::ImpFile = j.Hand.ImpFile;
             Windows::Open(Windows::Target::IMPORT, QStringLiteral("Importieren"), j.Hand.ImportTyp);
         }},
        // Modeless over the journal, which has set itself as CallerForm.
        {T::ADRFRD,
         [](FBJOURNL& j) {
             auto* w = new ADRFRD;
             w->AdrTyp = j.Hand.AdrTyp;
             SubCall = j.Hand.SubCall;
             w->show();
         }},
        // The payables of the supplier group, modeless over the journal as well.
        {T::ADRVBL,
         [](FBJOURNL& j) {
             SubCall = j.Hand.SubCall;
             auto* w = new ADRVBL;
             w->setAttribute(Qt::WA_DeleteOnClose);
             w->show();
         }},
    };
}

std::map<FBJOURNL::Routine, FBJOURNL::Opener> JournalRoutines()
{
    using R = FBJOURNL::Routine;
    return {
        // The exports of the open month, to the file chosen in the export dialog.
        {R::ExportQv, [](FBJOURNL& j) { FIBU_U::ExportQv(j.Hand.ExpDir + j.Hand.ExpFile); }},
        {R::ExportUni, [](FBJOURNL& j) { FIBU_U::ExportUni(j.Hand.ExpDir + j.Hand.ExpFile); }},
        {R::ExportDatev, [](FBJOURNL& j) { FIBU_U::ExportDatev(j.Hand.ExpDir + j.Hand.ExpFile); }},
        {R::PrintDataJournal, [](FBJOURNL& j) { PrintDataJournal(j.BuNrOffset); }},
        // The table is filled as for showing, printed, and the job ended here.
        {R::PrintDataSld,
         [](FBJOURNL& j) {
             {
                 dlgFbSld dlg(SldVor, SldMon, &j);
                 dlg.PrintData();
                 dlg.close();
             }
             QV_PRN::PrnEnd(0);
         }},
        // The payment of a person booking, prepared from the person's last receipt: the
        // date stays the entry's; the entry takes what the user confirms.
        {R::PersPayment,
         [](FBJOURNL& j) {
             {
                 dlgAdrZe dlg(&j);
                 dlg.Tag = QString();
                 dlg.PlaceInside(&j);
                 dlg.showModal();
             }
             QApplication::processEvents();
         }},
    };
}
