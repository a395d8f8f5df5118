// The cost-centre editor.
#include "dlgFbKstStl.h"

#include "Dialogs.h"
#include "FIBU_F.h"
#include "Grid.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

namespace {

constexpr int ColCode = 1, ColName = 2, ColIdx = 3;

QString num3(int n) { return QString::number(n).rightJustified(3, QChar('0')); }
QString idxText(int n) { return "(" + num3(n) + ")"; }

// The cost-centre bytes of the entries of one month journal file.
void markBooked(const QString& path, std::vector<bool>& used)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray all = f.readAll();
    constexpr int RecLen = 64;
    if (all.size() < RecLen) return;
    FIBU_F::JrnHeader head;
    rt::decodeRecord(all.left(RecLen), head);
    const int n = qBound(0, int(head.Anz), int(all.size() / RecLen) - 1);
    for (int i = 1; i <= n; ++i) {
        const int k = quint8(all.at(i * RecLen));
        if (k < int(used.size())) used[k] = true;
    }
}

void scanJournals(const QString& dir, int mdt, std::vector<bool>& used)
{
    const QRegularExpression name(QStringLiteral("^FJRN\\d{4}\\.%1$").arg(num3(mdt % 1000)),
                                  QRegularExpression::CaseInsensitiveOption);
    for (const QString& f : QDir(dir).entryList(QDir::Files))
        if (name.match(f).hasMatch()) markBooked(dir + "/" + f, used);
}

} // namespace

std::vector<bool> KstBookedIndexes(int mdt)
{
    std::vector<bool> used(FIBU_F::KstBufMax + 1, false);
    const QString stored = MDT_F::MdtDir(mdt, 1);
    if (stored.isEmpty() || mdt <= 0) return used;
    const QString dir = rt::nativePath(stored);
    // The year directories, and the client directory where older versions kept them.
    scanJournals(dir, mdt, used);
    const QRegularExpression year(QStringLiteral("^FIBU\\d{4}$"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& d : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (year.match(d).hasMatch()) scanJournals(dir + "/" + d, mdt, used);
    used[0] = false;
    return used;
}

void KstEdit(QWidget* parent)
{
    dlgFbKstStl dlg(parent);
    dlg.showModal();
}

dlgFbKstStl::dlgFbKstStl(QWidget* parent) : ListEditor(parent)
{
    Member m;
    m.columns = {"Pos", "Code", "Bezeichnung", "Idx", ""};
    m.widths = {400, 800, 3600, 600, 6000};
    m.boxLengths = {6, 32};
    m.posDigits = 3;
    m.rowLimit = FIBU_F::KstMax;
    m.limitInsertText = QStringLiteral("Es kann keine weiterere Kostenstelle angelegt werden!");
    m.limitNewText = QStringLiteral("Es kann keine weitere Kostenstelle angelegt werden");
    m.limitTitle = QStringLiteral("Kostenstelle anlegen");
    m.discardTitle = QStringLiteral("Wiederherstellen Kostenstellenliste");
    m.printTitle = QStringLiteral("Drucken Kostenstellenliste");
    m.printInfo = QStringLiteral("Kostenstellenliste");
    m.printSpec = QStringLiteral("8<|34<|6^");
    m.printCols = {ColCode, ColName, ColIdx};
    m.printWait = false;
    m.standardQuestion = QStringLiteral("Sollen die aktuellen Kostenstellen als Standard gespeichert werden?");
    m.standardTitle = QStringLiteral("Als Standard ...");
    m.captions = {QString(), QString(), "&Einfügen", "&Löschen", "&Sortieren", "&Neu", "&Als Standard ..",
                  "&Drucken", "&Verwerfen"};
    m.editCaption = QStringLiteral("Eingabe");
    m.hotKeys = {{'L', 3}, {'E', 2}, {'S', 4}, {'N', 5}, {'D', 7}, {'A', 6}};
    m.popupFull = false;
    setup(m);
    setWindowTitle(QV_Sys::FamilyName() + " - Kostenstellen " + num3(MDT_F::MdtNr));
    const char* tips[] = {"Speichert die Daten und schließt das Fenster", "Startet die Eigabe der aktuellen Zeile",
                          "Fügt eine Zeile ein", "Löscht die aktuelle Zeile", "Sortiert die Liste",
                          "Legt eine neue Zeile an", "Als Standardliste speichern", "Druckt die Liste aus",
                          "Änderungen werden rückgängig gemacht"};
    for (int i = 0; i <= 8; ++i) cmdKeys[i]->setToolTip(QString::fromUtf8(tips[i]));
    flxgLst->setVisible(true);
}

// ---- loading and showing --------------------------------------------------------------

void dlgFbKstStl::ListLoad()
{
    KstLoad();
    GridFill();
}

void dlgFbKstStl::KstLoad()
{
    FIBU_F::KstFile(QStringLiteral("load"));
    firstFill_ = false;
    ListChanged = 0;
}

void dlgFbKstStl::GridFill()
{
    using namespace FIBU_F;
    const int n = qBound(0, int(KstHead.Anz), int(KstLst.empty() ? 0 : KstLst.size() - 1));
    GridPrepare(n);
    for (int i = 1; i <= n; ++i) {
        const KstStlRecord& k = KstLst[i];
        flxgLst->setText(i, 0, num3(i));
        flxgLst->setText(i, ColCode, k.Code.str().trimmed());
        flxgLst->setText(i, ColName, k.Name.str().trimmed());
        flxgLst->setText(i, ColIdx, idxText(k.Nr));
    }
    setWindowTitle(QV_Sys::FamilyName() + " - Kostenstellen Mandant Nr. " + num3(MDT_F::MdtNr));
    if (!firstFill_ || EditRow < 1 || EditRow > n) EditRow = 1;
    firstFill_ = true;
    RowSelect(EditRow);
    flxgLst->setVisible(true);
    if (flxgLst->item(EditRow, 1)) flxgLst->scrollToItem(flxgLst->item(EditRow, 1));
}

// ---- taking back and saving ----------------------------------------------------------

int dlgFbKstStl::RowIndex(int r) const { return CellInt(flxgLst->text(r, ColIdx).mid(1, 3)); }

void dlgFbKstStl::ListFromGrid()
{
    using namespace FIBU_F;
    EditRow = flxgLst->row();
    if (KstLst.size() < std::size_t(KstBufMax + 1)) KstLst.resize(KstBufMax + 1);
    const int n = ListEmpty == -1 ? 0 : std::min(flxgLst->rows() - 1, KstBufMax);
    KstHead.Anz = qint16(n);
    for (int i = 1; i <= n; ++i) {
        KstStlRecord& k = KstLst[i];
        k.Code = QV_STD::RTrim(flxgLst->text(i, ColCode));
        k.Name = QV_STD::RTrim(flxgLst->text(i, ColName));
        k.Nr = qint16(RowIndex(i));
    }
}

void dlgFbKstStl::ListSave() { FIBU_F::KstFile(QStringLiteral("save")); }

void dlgFbKstStl::SaveStandard() { FIBU_F::KstFile(QStringLiteral("savestd")); }

// ---- index allocation -----------------------------------------------------------------

int dlgFbKstStl::FreeIndex() const
{
    // An index that bookings still carry stays taken after its cost centre was deleted:
    // handing it out again would move those bookings to the new cost centre.
    std::vector<bool> used = KstBookedIndexes(MDT_F::MdtNr);
    for (int r = 1; r < flxgLst->rows(); ++r) {
        const int k = RowIndex(r);
        if (k >= 1 && k <= FIBU_F::KstBufMax) used[k] = true;
    }
    for (int k = 1; k <= FIBU_F::KstBufMax; ++k)
        if (!used[k]) return k;
    return 0;
}

int dlgFbKstStl::FieldCheck(int box)
{
    if (box != 0 || EditRow < 1 || EditRow >= flxgLst->rows()) return 0;
    if (RowIndex(EditRow) == 0) flxgLst->setText(EditRow, ColIdx, idxText(FreeIndex()));
    return 0;
}

// ---- delete ---------------------------------------------------------------------------

QString dlgFbKstStl::DeleteQuestion(int count, int first, int last) const
{
    auto name = [this](int r) {
        return flxgLst->text(r, ColCode).trimmed() + "-" + flxgLst->text(r, ColName).trimmed();
    };
    QString q = QStringLiteral("Soll(en) %1 Position(en) gelöscht werden?\r\nAb Kostenstelle >%2<\r\nbis Kostenstelle >%3<")
                    .arg(count)
                    .arg(name(first), name(last));
    // Bookings keep their index; the user learns that the cost centre stays named in them.
    const std::vector<bool> booked = KstBookedIndexes(MDT_F::MdtNr);
    QString inUse;
    for (int r = first; r <= last; ++r) {
        const int k = RowIndex(r);
        if (k >= 1 && k < int(booked.size()) && booked[k]) inUse += "\r\n>" + name(r) + "<";
    }
    if (!inUse.isEmpty())
        q += QStringLiteral("\r\n\r\nIn Buchungen verwendet (der Index wird nicht neu vergeben):") + inUse;
    return q;
}

// ---- print ----------------------------------------------------------------------------

QString dlgFbKstStl::PrintTitle() const { return "Kostenstellen Mandant " + num3(MDT_F::Mdt.Nr); }
