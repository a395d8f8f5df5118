// The document editor's file: new, open, save, the save question, the hold of the
// open file, the settings file, the conversions and the set-up dialogs.
#include "QVTEXT.h"

#include "Busy.h"
#include "CMNDLG.h"
#include "CMNDLG_dialogs.h"
#include "Codec.h"
#include "Dialogs.h"
#include "Globals.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "QV_WinAPI.h"
#include "RtfFormat.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TextEditCfg.h"
#include "Windows.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString NewName = QStringLiteral("Unbenannt.rtf");

// The extension alone decides between RTF and plain text, in openFile as in DocuSave. A name
// without one counts as plain text.
bool isRtfName(const QString& name) { return QV_STD::FileExt(name) == QLatin1String("rtf"); }

} // namespace

// ---- the box --------------------------------------------------------------------------

void QVTEXT::boxClear()
{
    // loading_ is set while the code itself changes the text. It is a plain flag without nesting:
    // this method leaves it false, so a caller that goes on changing the text has to set it again
    // afterwards.
    loading_ = true;
    rtfDocu->clear();
    loading_ = false;
}

// The formats are merged, not set, so bold, italic and the like survive; only family and size are
// replaced.
void QVTEXT::boxStandardFont()
{
    // The whole text, its paragraphs (what an empty line is shown and saved in) and
    // what is typed next, in the standard print font.
    loading_ = true;
    QV_WinAPI::RedrawSet(rtfDocu, true);
    QTextCharFormat f;
    f.setFontFamilies(QStringList{QV_Sys::PrnFontName});
    f.setFontPointSize(QV_Sys::PrnFontSize);
    QTextCursor c(rtfDocu->document());
    c.select(QTextCursor::Document);
    c.mergeCharFormat(f);
    c.mergeBlockCharFormat(f);
    // The selection must be gone before the last merge, which would otherwise go to the selected
    // text. With a bare cursor it applies to what is typed next. It comes after setTextCursor
    // because moving the cursor changes the current format.
    c.movePosition(QTextCursor::Start);
    rtfDocu->setTextCursor(c);
    rtfDocu->mergeCurrentCharFormat(f);
    QV_WinAPI::RedrawSet(rtfDocu, false);
    loading_ = false;
}

// ---- the hold of the document file -------------------------------------------------------

bool QVTEXT::holdTake()
{
    // True means that nothing stands in the way, not that a file is held: a missing or empty file
    // also gives true, with DocuFileNo still 0. Test DocuFileNo to learn whether there is a hold.
    if (DocuFileNo > 0) return true;
    // Only a file with content is held; a new one is created by its first save.
    if (!QV_STD::FileExists(DocuPath) || QFileInfo(QV_STD::FileNative(DocuPath)).size() == 0) return true;
    DocuFileNo = QV_STD::FileOpen(QStringLiteral("b"), DocuPath);
    return DocuFileNo > 0;
}

// May be called without a hold. The number goes back to 0 so that the next holdTake opens a file
// instead of returning early.
void QVTEXT::holdRelease()
{
    if (DocuFileNo > 0) QV_STD::FileClose(DocuFileNo);
    DocuFileNo = 0;
}

// ---- new ----------------------------------------------------------------------------------

void QVTEXT::DocuNew()
{
    // Comes before any member changes, so a cancelled question leaves the document shown as it
    // was.
    if (!SaveAsk()) return;
    DocuName = NewName;
    DocuDir = TextEditCfg::DocuFolder();
    // The two parts are joined without PathSlash, so DocuFolder has to deliver the closing
    // separator.
    DocuPath = DocuDir + DocuName;
    DocuExt = QV_STD::FileExt(DocuName);
    boxClear();
    boxStandardFont();
    loading_ = true;
    QTextBlockFormat b;
    // 20 twips are one point.
    b.setLeftMargin(rt::twipsToDoc(20));
    QTextCursor c(rtfDocu->document());
    c.select(QTextCursor::Document);
    c.mergeBlockFormat(b);
    loading_ = false;
    // Reset after the font and margin work, so a new document does not start out as changed.
    DocuChanged = 0;
    FormRefresh();
    HeaderLayout();
}

// ---- open ---------------------------------------------------------------------------------

void QVTEXT::DocuOpen(int& mode, QString& name)
{
    // SaveAsk gives up the hold when it agrees. From there openFile has to hold a file again, even
    // if its dialog is cancelled.
    if (!SaveAsk()) {
        HeaderLayout();
        return;
    }
    openFile(mode, name, DocuDir);
    // openFile works on its own copy of the name, so the caller gets the result here: the file
    // opened, the new document after a failure, or the former one after a cancel.
    name = DocuName;
}

// Mode 1 asks for the file; a file that does not exist turns any mode into 1. The caller must have
// settled unsaved changes, since the box is emptied without a question.
void QVTEXT::openFile(int mode, QString name, QString dir)
{
    if (!QV_STD::FileExists(QV_FIL::PathSlash(dir) + name)) mode = 1;
    if (mode == 1 || name.isEmpty()) {
        int cancelled = 0;
        CMNDLG::FileOpenDlg(name, dir, QString(), QStringLiteral("Dokument öffnen"), 1, cancelled);
        if (cancelled != 0) {
            // The document shown stays, and so does its hold.
            holdTake();
            HeaderLayout();
            return;
        }
    }
    rt::HourGlass wait;
    // The old hold must go before holdTake below, which returns at once while DocuFileNo is set
    // and would leave the former file held in place of the new one.
    holdRelease();
    DocuDir = QV_FIL::PathSlash(dir);
    DocuName = name;
    DocuExt = QV_STD::FileExt(name);
    // The next file dialog can offer the same kind again: "Brief.txt" sets the filter to "*.txt"
    // if the extension comes back as "txt". Without an extension the former filter stays.
    if (!DocuExt.isEmpty() && DocuExt != QLatin1String(".")) DocuFilter = QStringLiteral("*.") + DocuExt;
    FormRefresh();
    boxClear();
    DocuChanged = 0;
    DocuPath = DocuDir + DocuName;

    // The file is held before it is read, so that what is shown is what no other copy
    // can change meanwhile; one that cannot be held is not shown at all, and a save
    // can then never write this window's empty box over it.
    if (!holdTake()) {
        // With no change pending, the SaveAsk inside DocuNew asks nothing.
        DocuChanged = 0;
        DocuNew();
        return;
    }
    // File positions count from 1. An empty file has no hold and so no number; it gives no bytes
    // and is shown as an empty document.
    const QByteArray bytes =
        DocuFileNo > 0 ? QV_STD::FileGetBytes(DocuFileNo, 1, QV_STD::FileLof(DocuFileNo)) : QByteArray();
    loading_ = true;
    if (isRtfName(DocuName)) {
        if (!bytes.isEmpty() && rt::isRtf(bytes)) {
            rt::readRtf(*rtfDocu->document(), bytes);
            rtfDocu->moveCursor(QTextCursor::Start);
        } else if (!bytes.isEmpty()) {
            // The flag is cleared by hand because this branch returns before the common reset
            // below.
            loading_ = false;
            rt::MsgBox(QStringLiteral("Fehler beim Laden der Datei ") + DocuPath, rt::Information);
            // A file that is not RTF is not taken for an empty document of that name.
            holdRelease();
            DocuNew();
            return;
        }
    } else {
        QTextCursor c(rtfDocu->document());
        rt::insertPlainText(c, rt::fromCp1252(bytes));
        // This also ends loading_, which does no harm here as no further text change follows.
        boxStandardFont();
    }
    loading_ = false;
    DocuChanged = 0;
    HeaderLayout();
}

// ---- save ---------------------------------------------------------------------------------

bool QVTEXT::writeBox(const QString& path, bool rtf)
{
    QByteArray bytes;
    if (rtf) {
        bytes = rt::writeRtf(*rtfDocu->document());
    } else {
        QString text = box_->text();
        // The box separates lines with a line feed alone, the text file needs the pair: "a", line
        // feed, "b" becomes four bytes.
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        bytes = rt::toCp1252(text);
    }
    // Through the share emulation: a file another copy holds is not written.
    const int nr = QV_STD::FileOpen(QStringLiteral("o"), path);
    // Number 0 is a refused open, and nothing has been written then.
    if (nr == 0) return false;
    const bool ok = QV_STD::FilePutBytes(nr, 1, bytes);
    QV_STD::FileClose(nr);
    return ok;
}

// Mode 1 asks for a name, mode 0 saves under the present one. True is returned only after a
// successful write; until then name and folder live in local copies, so a refused or failed save
// leaves the document's own name untouched.
bool QVTEXT::DocuSave(int mode)
{
    DocuPath = QV_FIL::PathSlash(DocuDir) + DocuName;
    QString n = DocuName;
    QString dir = DocuDir;
    auto refused = [this] {
        FormRefresh();
        HeaderLayout();
        return false;
    };
    if (mode == 1) {
        int cancelled = 0;
        CMNDLG::FileSaveDlg(n, dir, QString(), QStringLiteral("Dokument sichern"), 0, cancelled);
        if (cancelled != 0) return refused();
        dir = QV_FIL::PathSlash(dir);
        // The added extension also settles the format: "Brief" becomes "Brief.rtf" and is written
        // as RTF.
        if (QV_STD::FileExt(n).isEmpty()) n += QStringLiteral(".rtf");
    }
    const QString target = QV_FIL::PathSlash(dir) + n;
    // Windows file names ignore case, so "brief.RTF" and "Brief.rtf" in one folder are the same
    // file. That file needs no overwrite question, but its hold must be released for the write.
    const bool ownFile = QV_STD::FileNative(target).toUpper() == QV_STD::FileNative(DocuPath).toUpper();
    if (QV_STD::FileExists(target) && !ownFile) {
        const rt::Answer a = rt::MsgBox(QStringLiteral("Datei ") + n + QStringLiteral(" existiert!\r\nüberschreiben?"),
                                        rt::OkCancel | rt::Question | rt::DefaultButton2,
                                        QStringLiteral("DDateispeichern"));
        if (a != rt::Answer::Ok) return refused();
    }
    // The loss of formats is possible only on the way from RTF to something else, so a document
    // that was plain text already is not asked about.
    if (!isRtfName(n) && isRtfName(DocuName)) {
        const rt::Answer a = rt::MsgBox(
            QStringLiteral("Achtung: Beim speichern im vorgegebenen Dateiformat können Formatierungen verloren "
                           "gehen!\r\nFortfahren?"),
            rt::OkCancel | rt::Question | rt::DefaultButton2, QStringLiteral("Formathinweis"));
        if (a != rt::Answer::Ok) return refused();
    }

    rt::HourGlass wait;
    // The own hold would refuse the write of the same file.
    const bool wasHeld = DocuFileNo > 0;
    if (ownFile) holdRelease();
    if (!writeBox(target, isRtfName(n))) {
        // The failed write leaves the document open under its old name, so it gets its hold back.
        // For another target the hold was never released.
        if (ownFile && wasHeld) holdTake();
        rt::MsgBox(QStringLiteral("Das Dokument konnte nicht gespeichert werden:\r\n") + target,
                   rt::Exclamation, QStringLiteral("Dokument sichern"));
        FormRefresh();
        DocuFocus();
        return false;
    }
    // After saving under another name the former file is still held here; it must be let go before
    // holdTake turns to the new path.
    holdRelease();
    DocuName = n;
    DocuDir = dir;
    DocuPath = target;
    DocuExt = QV_STD::FileExt(n);
    // Runs after the name and folder are updated, as it writes these members to the settings.
    CfgFile(QStringLiteral("save"));
    // The change state is passed on before the next line clears it.
    CMNDLG::TxtEdRet = DocuChanged;
    DocuChanged = 0;
    // When the saved file cannot be held again, the box keeps what was saved.
    holdTake();
    FormRefresh();
    HeaderLayout();
    return true;
}

// True means the content may be given up, and the hold is then released; a caller that keeps the
// document after all must take it again, as openFile does on a cancel.
bool QVTEXT::SaveAsk()
{
    if (DocuChanged) {
        CMNDLG::TxtEdRet = 1;
        const rt::Answer a = rt::MsgBox(QStringLiteral("Das Dokument wurde geändert! Abspeichern?"),
                                        rt::YesNoCancel | rt::Question, QStringLiteral("Dokument sichern"));
        if (a == rt::Answer::Yes) {
            // A save that fails or is refused counts as a cancel, or the caller would discard the
            // unsaved text.
            if (!DocuSave(0)) return false;
        } else if (a == rt::Answer::No) {
            DocuChanged = 0;
        } else {
            return false;
        }
    }
    holdRelease();
    return true;
}

// ---- settings file ------------------------------------------------------------------------

void QVTEXT::CfgFile(const QString& command)
{
    auto init = [this] {
        const TextEditCfg::Settings d = TextEditCfg::Defaults();
        DocuDir = d.DocuDir;
        DocuName = d.DocuName;
        CMNDLG::ExpDir = d.ExpDir;
        CMNDLG::ExpFile = d.ExpFile;
        DocuFilter = d.DocuFilter;
        PrintType = d.PrintType;
        DocuChanged = 0;
        CMNDLG::TxtEdRet = 0;
    };
    if (command == QLatin1String("init")) {
        init();
    } else if (command == QLatin1String("load")) {
        TextEditCfg::Settings s;
        // The print type in force goes in first, so it stays if Load does not set one.
        s.PrintType = PrintType;
        if (TextEditCfg::Load(s) == TextEditCfg::LoadResult::Read) {
            DocuDir = s.DocuDir;
            DocuName = s.DocuName;
            CMNDLG::ExpDir = s.ExpDir;
            CMNDLG::ExpFile = s.ExpFile;
            DocuFilter = s.DocuFilter;
            PrintType = s.PrintType;
        } else {
            // Any result other than Read brings the defaults, and with them the change flags go
            // back to 0, which a successful load does not do.
            init();
        }
    } else if (command == QLatin1String("save")) {
        TextEditCfg::Settings s;
        s.DocuDir = DocuDir;
        s.DocuName = DocuName;
        s.ExpDir = CMNDLG::ExpDir;
        s.ExpFile = CMNDLG::ExpFile;
        s.DocuFilter = DocuFilter;
        s.PrintType = PrintType;
        TextEditCfg::Save(s);
    }
    // Folder and name may have been replaced above, so the path is put together again whatever the
    // command was.
    DocuPath = QV_FIL::PathSlash(DocuDir) + DocuName;
}

// ---- conversions --------------------------------------------------------------------------

void QVTEXT::TxtRtfConvert(bool TillEnd)
{
    // The two RedrawSet calls belong together as a pair around the conversion; a return between
    // them would leave the box in the first state.
    QV_WinAPI::RedrawSet(rtfDocu, true);
    rtfDocu->moveCursor(QTextCursor::Start);
    QVPRNDOCU::DocuCVQVRTF(*box_, TillEnd);
    rtfDocu->moveCursor(QTextCursor::Start);
    QV_WinAPI::RedrawSet(rtfDocu, false);
    CursorStatus();
}

void QVTEXT::AnsiConvert()
{
    QString text = QV_STD::RTrim(box_->text());
    QV_STD::OemToAnsi(text);
    // Plain text in place of the content: the formats go.
    rtfDocu->clear();
    // setPlainText inserts with the current character format, so that is emptied first.
    rtfDocu->setCurrentCharFormat(QTextCharFormat());
    rtfDocu->setPlainText(text);
    DocuChanged = 1;
    CursorStatus();
}

// ---- set-up dialogs -----------------------------------------------------------------------

void QVTEXT::FontDialog()
{
    {
        rt::HourGlass wait;
        QV_Sys::SysVarFile(QStringLiteral("load"));
        int i1 = -1, i2 = -1, i3 = -1, i4 = -1, mo = -1, yr = -1;
        // The values start at -1, and the option bits are taken over only if the get succeeds and
        // delivers something else than a negative number. Otherwise PrnOptBits stays as it is.
        if (QVWSW::CfgParm(QStringLiteral("get"), i1, i2, i3, i4, mo, yr) && i4 >= 0) QVWSW::PrnOptBits = i4;
    }
    CMNDLG::PrnFontBold = QV_STD::BitTest(qint16(QVWSW::PrnOptBits), 14) != 0;
    CMNDLG::PrnFontItalic = QV_STD::BitTest(qint16(QVWSW::PrnOptBits), 13) != 0;
    CMNDLG::FontDlg();
    {
        rt::HourGlass wait;
        // Only bits 14 (bold) and 13 (italic) are rewritten in the copy; the other print options
        // pass through unchanged.
        int bits = QVWSW::PrnOptBits;
        if (CMNDLG::PrnFontBold) QV_STD::BitSet(bits, 14);
        else QV_STD::BitClear(bits, 14);
        if (CMNDLG::PrnFontItalic) QV_STD::BitSet(bits, 13);
        else QV_STD::BitClear(bits, 13);
        int i1 = -1, i2 = -1, i3 = -1, mo = -1, yr = -1;
        QVWSW::CfgParm(QStringLiteral("put"), i1, i2, i3, bits, mo, yr);
        QVWSW::PrnOptBits = bits;
        QV_Sys::SysVarFile(QStringLiteral("save"));
    }
    HeaderLayout();
    const QTextCursor c = rtfDocu->textCursor();
    // The font set here becomes the print font in any case; existing text takes it on only where
    // it is selected.
    if (c.hasSelection()) {
        QTextCharFormat f;
        // Normal is set explicitly, because a merge leaves out what is not named and bold could
        // then not be removed.
        f.setFontWeight(CMNDLG::PrnFontBold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(CMNDLG::PrnFontItalic);
        f.setFontUnderline(CMNDLG::PrnFontUnderline);
        f.setFontFamilies(QStringList{QV_Sys::PrnFontName});
        f.setFontPointSize(QV_Sys::PrnFontSize);
        rtfDocu->mergeCurrentCharFormat(f);
    }
}

// The option word is read again after the dialog, before the form is arranged and the header laid
// out.
void QVTEXT::SideParms()
{
    Windows::Open(Windows::Target::dlgDrParm, QStringLiteral("Seite einrichten"));
    optWordRead();
    FormArrange();
    HeaderLayout();
}

// The three values serve the call alone and are dropped; what the editor takes over comes from
// optWordRead.
void QVTEXT::PrinterSetup()
{
    int mode = 0, copies = 0, result = 0;
    CMNDLG::PrinterDlg(mode, copies, result);
    optWordRead();
}
