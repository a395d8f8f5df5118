// Printing the engine's document and showing it as the print preview.
#include "QVPRNDOCU.h"

#include "CommonDialogs.h"
#include "Controls.h"
#include "Dialogs.h"
#include "DocuSheets.h"
#include "PrintDevice.h"
#include "QVPRNDOCUWindow.h"
#include "Paths.h"
#include "QV_Sys.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <memory>

namespace {

// Without a printer the output goes to a PDF file: the user names it when the job
// has none yet. The name holds for this job only. false when no file was chosen.
bool pdfFileChosen(QPrinter& printer, bool& asked)
{
    asked = false;
    if (printer.outputFormat() != QPrinter::PdfFormat || !printer.outputFileName().isEmpty()) return true;
    const rt::DialogReply r = rt::fileSaveDialog(QStringLiteral("Drucken in Datei"), QV_Sys::DataPath.isEmpty() ? QString() : rt::nativePath(QV_Sys::DataPath + QStringLiteral("DOCU")),
                                                 QStringLiteral("Ausdruck.pdf"),
                                                 QStringLiteral("PDF-Dokumente (*.pdf)|*.pdf"),
                                                 rt::DialogRequest::OverwritePrompt);
    if (r.answer != rt::Answer::Ok || r.text.isEmpty()) return false;
    QString file = r.text;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
    printer.setOutputFileName(file);
    printer.setOutputFormat(QPrinter::PdfFormat);
    asked = true;
    return true;
}

} // namespace

bool QVPRNDOCU::printDocument(bool fromPreview)
{
    std::unique_ptr<rt::HourGlass> wait;
    if (fromPreview) wait = std::make_unique<rt::HourGlass>();
    load();
    PrintDevice& dev = Printer();
    QPrinter& printer = dev.printer();
    if (!dev.DocOpen()) dev.SetOrientation(PageOrientation);

    const DocuSheets sheets(*this, printer);
    bool asked = false;
    bool ok = true;
    if (sheets.count() > 0) {
        QPainter* p = nullptr;
        if (!dev.DocOpen() && !pdfFileChosen(printer, asked)) ok = false;
        else if (!(p = dev.Page())) {
            ok = false;
            rt::MsgBox(QStringLiteral("Der Drucker kann nicht geöffnet werden:\r\n") + dev.DeviceName(),
                       rt::Critical, QStringLiteral("Drucken"));
        } else {
            // A printer that cannot make copies by itself (a PDF file) gets the sheets
            // as often as copies were asked for.
            const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, dev.Copies());
            bool first = true;   // the first sheet goes onto the page that is open
            for (int c = 0; c < copies; ++c) {
                for (int i = 0; i < sheets.count(); ++i) {
                    if (!first) dev.NewPage();
                    first = false;
                    p->save();
                    p->translate(-sheets.printOffset());
                    p->scale(sheets.dpiX() / DocuSheets::kDpi, sheets.dpiY() / DocuSheets::kDpi);
                    sheets.paint(*p, i);
                    p->restore();
                }
            }
        }
    }
    rtfDocuSpace.select(0, 0);
    if (!ok) return false;
    dev.EndDoc();
    if (asked) {
        printer.setOutputFileName(QString());
        printer.setOutputFormat(QPrinter::PdfFormat);
    }
    rtfDocuPrint.clear();
    PrintedFlag = true;
    ++PrintCount;
    return true;
}

bool QVPRNDOCU::DocuPrint(int)
{
    const bool ok = printDocument(true);
    if (ok && window_) window_->AfterPrint();
    return ok;
}

bool QVPRNDOCU::DocuPrintX(int)
{
    const bool ok = printDocument(false);
    if (window_ && window_->isVisible()) window_->close();
    else {
        if (!PrintedFlag) Printer().KillDoc();
        Unload();
    }
    return ok;
}

void QVPRNDOCU::Show()
{
    load();
    QVPRNDOCUWindow* w = Window();
    w->Load();
    w->showModal();
}

QVPRNDOCUWindow* QVPRNDOCU::Window()
{
    if (!window_) window_ = new QVPRNDOCUWindow(*this);
    return window_;
}
