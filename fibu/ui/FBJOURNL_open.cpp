#include "FBJOURNL_open.h"

#include "FBJOURNL_print.h"
#include "FIBU_U_export.h"
#include "dlgDrCopy.h"
#include "QV_PRN.h"
#include "dlgFBParm.h"
#include "dlgFbKnn.h"
#include "dlgFbSld.h"

std::map<QString, FBJOURNL::Opener> JournalOpeners()
{
    return {
        {QStringLiteral("dlgDrCopy"),
         [](FBJOURNL& j) { dlgDrCopy::Ask(&j, QStringLiteral("Druck.."), j.Hand.PrnInfo); }},
        {QStringLiteral("dlgFbSld"),
         [](FBJOURNL& j) {
             dlgFbSld dlg(SldVor, SldMon, &j);
             dlg.showModal();
         }},
        {QStringLiteral("dlgFBParm"),
         [](FBJOURNL& j) {
             dlgFBParm dlg(&j);
             dlg.showModal();
         }},
        // The exports of the open month, to the file chosen in the export dialog.
        {QStringLiteral("ExportQv"), [](FBJOURNL& j) { FIBU_U::ExportQv(j.Hand.ExpDir + j.Hand.ExpFile); }},
        {QStringLiteral("ExportUni"), [](FBJOURNL& j) { FIBU_U::ExportUni(j.Hand.ExpDir + j.Hand.ExpFile); }},
        {QStringLiteral("ExportDatev"), [](FBJOURNL& j) { FIBU_U::ExportDatev(j.Hand.ExpDir + j.Hand.ExpFile); }},
        {QStringLiteral("dlgFbKnn"),
         [](FBJOURNL& j) { KnnEdit(j.Hand.KnnTitel, j.Hand.KnnKey, &j); }},
        {QStringLiteral("PrintDataJournal"), [](FBJOURNL& j) { PrintDataJournal(j.BuNrOffset); }},
        // The table is filled as for showing, printed, and the job ended here.
        {QStringLiteral("PrintDataSld"),
         [](FBJOURNL& j) {
             {
                 dlgFbSld dlg(SldVor, SldMon, &j);
                 dlg.PrintData();
                 dlg.close();
             }
             QV_PRN::PrnEnd(0);
         }},
    };
}
