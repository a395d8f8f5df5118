// The receivables window's prints: the dispatcher by mode and the dunning letters. The
// lists are in ADRFRD_listprint.cpp, the slips and clearing records in
// ADRFRD_slipprint.cpp.
#include "ADRFRD.h"
#include "ADRFRD_print.h"

#include "ADRFRD_letters.h"
#include "ADR_F.h"
#include "ADR_U_print.h"
#include "Busy.h"
#include "Globals.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_PRN.h"

#include <memory>

namespace {

void loadPrintOptions()
{
    int a = -1, b = -1, c = -1, month = -1, year = -1;
    QVWSW::CfgParm(QStringLiteral("get"), a, b, c, QVWSW::PrnOptBits, month, year);
}

} // namespace

namespace ADRFRD_P {

// Builds one dunning letter in the engine: letterhead and address window, then the
// template with its variables filled.
bool BuildLetter(FrdData& d, ADRFRD_F::DunLetter& l, const QString& templatePath)
{
    QVPRNDOCU& docu = QVPRNDOCU::instance();
    std::vector<QString> names;
    ADRFRD_F::FormVarNames(names);
    docu.DocuClear();
    DocuBuf.clear();
    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QString(), false, false);
    QString text;
    QV_FIL::TextFileRead(templatePath, text);
    ADR_U::PrnLetterHead(true);
    ADR_U::PrnAdrBlock(1, ADR_F::Adr, Heute);
    QV_PRN::BufToDocu();
    // The letter's own codes are converted before the template comes in; the
    // template's codes stay as the user wrote them.
    docu.DocuCVQV(true);
    docu.DocuAdd(text);
    for (const QString& name : names) {
        QString v = "$" + name;
        if (!docu.DocuVarExists(v)) continue;
        const QString value = ADRFRD_F::DunVarValue(d, l, v);
        docu.DocuReplaceVar(v, value, false);
    }
    return true;
}

bool PrintLetter() { return QVPRNDOCU::instance().DocuPrintX(0); }

} // namespace ADRFRD_P

int ADRFRD::PrintMahnungen(int mode)
{
    // The debit and transfer runs show their own pointer.
    std::unique_ptr<rt::HourGlass> wait;
    if (mode != 3 && mode != 4) wait = std::make_unique<rt::HourGlass>();
    loadPrintOptions();
    switch (mode) {
    case 0:
    case 1:
    case 10:
    case 11: {
        const int r = mode < 10 ? PrintOfpListe(mode + 1) : PrintVrrListe(mode);
        // The preview comes with the normal pointer.
        wait.reset();
        QV_PRN::PrnEnd(0);
        return r;
    }
    case 2:
    case 12: {
        ADRFRD_F::DunPrinter printer{ADRFRD_P::BuildLetter, ADRFRD_P::PrintLetter};
        return ADRFRD_F::DunRun(*this, mode, printer);
    }
    case 3: return PrintLastschriften();
    case 4: return PrintGutschriften();
    default: return 0;
    }
}
