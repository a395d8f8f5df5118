/*
 * Packs typed calls for file, font and printer dialogs into a DialogRequest, hands it to
 * showDialog and unpacks the DialogReply. The functions in detail work from the other end: they
 * set up a Qt dialog from such a request and pack the result. Both ends rely on the same positions
 * in the extra list, so a change to one needs the same change in the other. The printer functions
 * also share the one QPrinter behind printer(), which the Qt dialogs change in place.
 */
#include "CommonDialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontDialog>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTranslator>

#include <climits>
#include <cstdlib>

namespace rt {

// Call it once the application object exists, since that object owns the translator and installs
// it. A null result means the texts were not loaded or installed; the default locale is German
// even then.
QTranslator* useGerman()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* texts = new QTranslator(QCoreApplication::instance());
    if (texts->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(texts))
        return texts;
    delete texts;
    return nullptr;
}

namespace {
// Leaves extra empty: the chosen path comes back in the reply's text.
DialogReply fileRequest(DialogRequest::Kind kind, const QString& title, const QString& directory,
                        const QString& fileName, const QString& filter, int flags)
{
    DialogRequest r;
    r.kind = kind;
    r.title = title;
    r.directory = directory;
    r.defaultText = fileName;
    r.filter = filter;
    r.flags = flags;
    return showDialog(r);
}
} // namespace

DialogReply fileOpenDialog(const QString& title, const QString& directory, const QString& fileName,
                           const QString& filter, int flags)
{
    return fileRequest(DialogRequest::FileOpen, title, directory, fileName, filter, flags);
}

DialogReply fileSaveDialog(const QString& title, const QString& directory, const QString& fileName,
                           const QString& filter, int flags)
{
    return fileRequest(DialogRequest::FileSave, title, directory, fileName, filter, flags);
}

DialogReply folderDialog(const QString& title, const QString& directory)
{
    return fileRequest(DialogRequest::Folder, title, directory, QString(), QString(), 0);
}

// The request's extra holds name, size, bold, italic, underline, minimum and maximum in that
// order; the reply is read at the first five positions. Without an Ok, font stays untouched, and a
// shorter reply changes only the fields it reaches.
bool fontDialog(FontChoice& font, int minSize, int maxSize, int flags)
{
    DialogRequest r;
    r.kind = DialogRequest::Font;
    r.title = QStringLiteral("Schriftart");
    r.flags = flags;
    r.extra = {font.name, QString::number(font.size), font.bold ? "1" : "0", font.italic ? "1" : "0",
               font.underline ? "1" : "0", QString::number(minSize), QString::number(maxSize)};
    const DialogReply reply = showDialog(r);
    if (reply.answer != Answer::Ok) return false;
    const QStringList& e = reply.extra;
    // An empty extra falls back to the reply's text, and with that empty too the old name stays.
    font.name = e.value(0, reply.text.isEmpty() ? font.name : reply.text);
    if (e.size() > 1) font.size = e[1].toInt();
    if (e.size() > 2) font.bold = e[2] == "1";
    if (e.size() > 3) font.italic = e[3] == "1";
    if (e.size() > 4) font.underline = e[4] == "1";
    return true;
}

// Built at the first call, which must come after the application object is made. Callers share
// this object, so a setting made through one reference holds for the next print.
QPrinter& printer()
{
    static QPrinter* p = new QPrinter(QPrinter::HighResolution);   // lives as long as the program
    return *p;
}

// The value in copies seeds the dialog and is replaced only by a positive number in the reply;
// text that is no number, or a missing entry, leaves it alone.
bool printerDialog(bool setup, int& copies)
{
    DialogRequest r;
    r.kind = setup ? DialogRequest::PrinterSetup : DialogRequest::Printer;
    r.title = setup ? QStringLiteral("Druckereinrichtung") : QStringLiteral("Drucken");
    r.extra = {QString::number(copies)};
    const DialogReply reply = showDialog(r);
    if (reply.answer != Answer::Ok) return false;
    bool ok = false;
    const int n = reply.extra.value(0).toInt(&ok);
    if (ok && n > 0) {
        copies = n;
        printer().setCopyCount(n);
    }
    const QString name = reply.extra.value(1);
    // A reply from showPrinterDialog names the printer already set, so nothing is switched in that
    // case.
    if (!name.isEmpty() && name != printer().printerName()) printer().setPrinterName(name);
    return true;
}

// Descriptions and patterns alternate: "Text|*.txt|All|*.*" gives "Text" and "All". A last
// description without a pattern is dropped, and an empty filter gives an empty list.
QStringList filterDescriptions(const QString& pipeFilter)
{
    QStringList out;
    const QStringList parts = pipeFilter.split(QChar('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i];
    return out;
}

// Builds one Qt filter from each pair: "Text (*.txt)|*.txt;*.log" becomes "Text (*.txt *.log)".
QStringList qtNameFilters(const QString& pipeFilter)
{
    QStringList out;
    const QStringList parts = pipeFilter.split(QChar('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        const int paren = desc.indexOf(QChar('('));
        // Qt reads the patterns from the parentheses, so those in the description are cut off
        // first. A description that starts with one is kept whole.
        if (paren > 0) desc = desc.left(paren).trimmed();
        QStringList pats = parts[i + 1].split(QChar(';'), Qt::SkipEmptyParts);
        for (QString& p : pats) {
            p = p.trimmed();
            // As a wildcard "*.*" asks for a dot in the name; "*" also matches files without an
            // extension.
            if (p == "*.*") p = "*";
        }
        // Both places are filled in one pass, so a "%2" inside the description stays as text.
        out << QStringLiteral("%1 (%2)").arg(desc, pats.join(QChar(' ')));
    }
    return out;
}

namespace {

// The style of an installed family that is bold and italic as asked, of the weight
// nearest to normal or bold; empty when the family has none.
QString styleOf(const QString& family, bool bold, bool italic)
{
    QString best;
    int bestDistance = INT_MAX;
    const int target = bold ? QFont::Bold : QFont::Normal;
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont f = QFontDatabase::font(family, style, 10);
        // DemiBold and heavier count as bold here, so a request for normal never yields such a
        // style, however near its weight.
        if (f.italic() != italic || (f.weight() >= QFont::DemiBold) != bold) continue;
        const int distance = std::abs(f.weight() - target);
        // The strict comparison keeps the first of equals: for bold (700), styles of 600 and 800
        // are both 100 away and the one listed earlier wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = style;
        }
    }
    return best;
}

} // namespace

namespace detail {

namespace {
// Replaces only the display text of the date column, written in the default locale that useGerman
// sets. The index belongs to the proxy and must be mapped to the source before the file model is
// asked; other roles, columns and source models pass through.
class LocalDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Column 3 of a file system model is the date of the last change.
        if (role == Qt::DisplayRole && index.column() == 3)
            if (auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};
} // namespace

QAbstractProxyModel* localDates(QObject* parent) { return new LocalDates(parent); }

DialogReply showFileDialog(const DialogRequest& r)
{
    QFileDialog dlg(nullptr, r.title, r.directory);
    // The dialog owns the proxy, which is therefore freed when this function returns.
    dlg.setProxyModel(localDates(&dlg));
    if (r.kind == DialogRequest::Folder) {
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
    } else {
        const QStringList filters = qtNameFilters(r.filter);
        if (!filters.isEmpty()) dlg.setNameFilters(filters);
        if (r.kind == DialogRequest::FileSave) {
            dlg.setAcceptMode(QFileDialog::AcceptSave);
            dlg.setFileMode(QFileDialog::AnyFile);
            // Qt asks before overwriting by default, so it is the missing flag that needs an
            // option set.
            if (!(r.flags & DialogRequest::OverwritePrompt)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
        } else {
            dlg.setAcceptMode(QFileDialog::AcceptOpen);
            // AnyFile accepts a typed name that does not exist yet; ExistingFile refuses it.
            dlg.setFileMode((r.flags & DialogRequest::MustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        }
        if (!r.defaultText.isEmpty()) dlg.selectFile(r.defaultText);
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {Answer::Cancel, {}, {}};
    return {Answer::Ok, QFileInfo(dlg.selectedFiles().first()).absoluteFilePath(), {}};
}

// Takes the extra list in the order fontDialog packs it and returns the first five entries in the
// same order. The size limits are applied to the result, not shown in the dialog.
DialogReply showFontDialog(const DialogRequest& r)
{
    QFont start(r.extra.value(0));
    // Qt wants a point size above zero; a missing or unreadable entry converts to 0 and is raised
    // to 1.
    start.setPointSize(std::max(1, r.extra.value(1).toInt()));
    start.setBold(r.extra.value(2) == "1");
    start.setItalic(r.extra.value(3) == "1");
    start.setUnderline(r.extra.value(4) == "1");
    QFontDialog::FontDialogOptions opts;
    if (r.flags & DialogRequest::FixedPitchOnly) opts |= QFontDialog::MonospacedFonts;
    if (r.flags & DialogRequest::ScalableOnly) opts |= QFontDialog::ScalableFonts;
    QFontDialog dlg;
    dlg.setWindowTitle(r.title);
    dlg.setOptions(opts);
    dlg.setCurrentFont(start);
    // A font that is not installed is shown as the one the system puts in its place.
    // Taken over as shown, the chosen name stays: settings and documents keep it, and
    // a machine or printer that has the font uses it.
    const QString shown = dlg.currentFont().family();
    // The dialog picks the style by its name and may land on another one (an oblique
    // where the family calls its upright style "Book"): name the style of the family
    // shown that has the weight and slant asked for.
    const QString style = styleOf(shown, start.bold(), start.italic());
    if (!style.isEmpty()) {
        QFont styled = start;
        styled.setStyleName(style);
        dlg.setCurrentFont(styled);
    }
    if (dlg.exec() != QDialog::Accepted) return {Answer::Cancel, {}, {}};
    QFont f = dlg.selectedFont();
    // If X was asked for and shown as Y, accepting Y returns X, while picking Z returns Z.
    if (!start.family().isEmpty() && f.family() == shown) f.setFamily(start.family());
    const int minSize = r.extra.value(5).toInt(), maxSize = r.extra.value(6).toInt();
    int size = qRound(f.pointSizeF());
    // A limit of zero or less does not apply. With 8 and 72, a size of 6 becomes 8 and 80 becomes
    // 72; the maximum comes last and wins if the two contradict.
    if (minSize > 0) size = std::max(size, minSize);
    if (maxSize > 0) size = std::min(size, maxSize);
    return {Answer::Ok, f.family(),
            {f.family(), QString::number(size), f.bold() ? "1" : "0", f.italic() ? "1" : "0", f.underline() ? "1" : "0"}};
}

// Works directly on the shared printer, so what the user accepts, such as paper and orientation,
// stays there for printing and needs no place in the reply.
DialogReply showPrinterDialog(const DialogRequest& r)
{
    QPrinter& p = printer();
    const int copies = r.extra.value(0).toInt();
    // A missing or zero count keeps the one the printer already has.
    if (copies > 0) p.setCopyCount(copies);
    int rc = 0;
    // The page set-up works on a printer of the system only; without one (output into a
    // PDF file) the printer dialog sets printer, paper and orientation instead.
    if (r.kind == DialogRequest::PrinterSetup && p.outputFormat() == QPrinter::NativeFormat) {
        QPageSetupDialog dlg(&p);
        rc = dlg.exec();
    } else {
        QPrintDialog dlg(&p);
        // The reply carries only copies and printer name, so a choice of file, selection or page
        // range would not reach the caller; these are switched off.
        dlg.setOption(QAbstractPrintDialog::PrintToFile, false);
        dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
        rc = dlg.exec();
    }
    if (rc != QDialog::Accepted) return {Answer::Cancel, {}, {}};
    // printerDialog reads the copies at position 0 and the name at position 1.
    return {Answer::Ok, p.printerName(), {QString::number(p.copyCount()), p.printerName()}};
}

} // namespace detail
} // namespace rt
