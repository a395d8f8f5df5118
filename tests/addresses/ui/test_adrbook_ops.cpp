// The address book's record operations as a user meets them: new address, search,
// copy, delete one or the marked ones, repair, the look-up of "FremdKto." and the full
// book.
#include "AdrBookTestSupport.h"

#include "dlgDSort.h"
#include "dlgSrcParm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace ADR_F;
using namespace adrbooktest;
using adrtest::AdrDir;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// Answers the search dialog: field and text, Start (or Abbruch).
void answerSearch(int field, const QString& text, bool start = true, QStringList* labels = nullptr)
{
    QTimer::singleShot(0, [=] {
        auto* d = qobject_cast<dlgSrcParm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        if (labels)
            for (int i = 0; i <= 4; ++i)
                if (!d->txtData[i]->isHidden()) *labels << d->lblData[i]->text();
        SrcFld = field;
        d->txtData[field]->setText(text);
        d->cmdKey[start ? 1 : 0]->click();
    });
}

// Runs the full reorganisation in the sort dialog once it is up and ready.
void fullReorganisation(bool* ran)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, ran] {
        auto* d = qobject_cast<dlgDSort*>(QApplication::activeModalWidget());
        if (!d || !d->Ready()) return;
        timer->stop();
        timer->deleteLater();
        MsgScript s{{"Reorganisation  k o m p l e t t !"}};
        QTest::keyClick(d->cmdKeys[1], 'r');
        QApplication::processEvents();
        *ran = s.done();
    });
    timer->start();
}

QString storedCode(int n)
{
    AdrFile("get", n);
    return Adr.Code.str().trimmed();
}

QByteArray bookBytes(const AdrDir& d)
{
    QByteArray all;
    for (const QString& f : QDir(d.book()).entryList(QDir::Files, QDir::Name))
        if (!f.endsWith(".FLR") && !f.endsWith("I.FL~")) all += f.toUtf8() + adrtest::readAll(d.book(f));
    return all;
}

} // namespace

// A new user on a fresh data directory: the standard addresses, a new address, the
// search, a copy, a refused and a granted delete, the repair and the reorganisation.
TEST(AdrBookOps, MainRoad)
{
    BookEnv env("ADR");
    ADRBOOK* w = openBook("ADR");
    EXPECT_EQ(AdrHead.anzd, 3);
    EXPECT_EQ(storedCode(1), "CpD");
    EXPECT_EQ(storedCode(2), "AUSGABE");
    EXPECT_EQ(storedCode(3), "PRV");

    w->cmdKeys[6]->click();   // "&Neue Adresse"
    ASSERT_EQ(w->EditState, 1);
    EXPECT_EQ(w->txtData[0]->text(), "00004");
    w->txtData[3]->setText("Müller");
    w->txtData[5]->setText("Hauptstr. 5");
    w->txtData[6]->setText("70173 Stuttgart");
    w->txtData[8]->setText("0711 123456");
    w->txtData[27]->setText("mueller@example.org");
    w->cmdKeys[1]->click();   // "&Ok"
    ASSERT_EQ(w->EditState, 0);
    EXPECT_EQ(panel(w, 2), "P:4/4 I:4 Neu:4");
    AdrFile("get", 4);
    EXPECT_EQ(Adr.Name.str().trimmed(), "Müller");
    EXPECT_EQ(AdrVal.EMail.str().trimmed(), "mueller@example.org");

    // "S" on the scroll bar: the name field; the index is not sorted yet, so the pick
    // list offers the book and the user takes Müller there.
    w->vscData->setValue(1);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->vscData->setFocus();
    rt::test::Restore<std::function<void()>> pick(ADR_U::AdrLstShow, [] {
        for (int i = 1; i < int(ADR_U::AdrLstRec.size()); ++i)
            if (ADR_U::AdrLstRec[i] == 4) ADR_U::AdrLstAnz = i;
        ADR_U::AdrLstOk = 1;
    });
    QStringList labels;
    answerSearch(1, "mül", true, &labels);
    QTest::keyClick(w->vscData, Qt::Key_S);
    EXPECT_EQ(labels, (QStringList{"Code", "Name", "Info/Tel"}));
    EXPECT_EQ(w->txtData[3]->text(), "Müller");
    EXPECT_EQ(w->SearchField, 1);

    // "&Kopieren..": the copy keeps the code and has empty values.
    {
        MsgScript boxes{{"Soll der aktuelle Datensatz in einen neuen Datensatz kopiert werden?", Answer::Ok}};
        w->menuArray(2)->trigger(3);
        EXPECT_TRUE(boxes.done());
    }
    ASSERT_EQ(w->EditState, 1) << "the entry starts on the copy";
    w->cmdKeys[1]->click();
    EXPECT_EQ(AdrHead.anzd, 5);
    EXPECT_EQ(AdrHead.AktRec, 5);
    AdrFile("get", 5);
    EXPECT_EQ(Adr.Code.str().trimmed(), "00004");
    EXPECT_EQ(Adr.Name.str().trimmed(), "Müller");
    EXPECT_EQ(AdrVal.Telefon.str().trimmed(), "");
    EXPECT_EQ(AdrVal.EMail.str().trimmed(), "");

    // With a balance the copy cannot be deleted.
    BookEnv::setBalance(5, 25);
    w->AdrShow();
    {
        MsgScript boxes{{"Der Datensatz kann nur bei ausgeglichenem Verrechnungskonto gelöscht werden", Answer::Ok}};
        w->menuArray(2)->trigger(4);
        EXPECT_TRUE(boxes.done());
        EXPECT_FALSE(boxes.seen()[0].text.contains("Wohnung")) << "the unit lines are for tenants and owners";
    }
    EXPECT_EQ(AdrHead.anzd, 5);
    BookEnv::setBalance(5, 0);
    w->AdrShow();
    {
        MsgScript boxes{{"Soll der Datensatz Nr: 5 - Index:5\r\nwirklich gelöscht werden?", Answer::Yes},
                        {"Start Löschung des Datensatzes?", Answer::Yes}};
        w->menuArray(2)->trigger(4);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(AdrHead.anzd, 4);
    EXPECT_EQ(w->vscData->maximum(), 4);
    EXPECT_EQ(panel(w, 2).left(8), "P:4/4 I:");

    // "&Wiederherstellen" brings it back.
    {
        MsgScript boxes{{"Prüfung und Wiederherstellung des Adressbuches starten", Answer::Ok},
                        {"Soll die Index-Datei neu erstellt werden?", Answer::No},
                        {"Das Adressbuch wurde geprüft und wiederhergestellt."}};
        w->menuArray(1)->trigger(7);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(AdrHead.anzd, 5);
    EXPECT_EQ(w->vscData->maximum(), 5);

    // Closing offers the reorganisation; the book reopens sorted.
    bool sorted = false;
    fullReorganisation(&sorted);
    {
        MsgScript boxes{{"Sollen die geänderten Daten reorganisiert (sortiert) werden?", Answer::Yes}};
        closeBook(w);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_TRUE(sorted);
    AdrDir::reset();
    AdrHead.Grp = "ADR";
    AdrFile("get", 0);
    ASSERT_EQ(AdrHead.anzd, 5);
    QList<QByteArray> codes;
    for (int v : adrtest::indexEntries("KRDSTM", 5)) codes << rt::toCp1252(AdrSortKey(v, 0));
    QList<QByteArray> expected = codes;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(codes, expected) << "the code order is sorted";
    AdrFile("close");
    ADRBOOK* again = openBook("ADR");
    EXPECT_FALSE(again->ReorgPending) << "nothing is left unsorted";
    EXPECT_EQ(again->FirstUnsorted, 0);
    closeBook(again);
}

TEST(AdrBookOps, BatchDeleteReportsTheCountAndTheReasons)
{
    BookEnv env("DBT");
    env.fill(6);
    AdrHead.Grp = "DBT";
    BookEnv::setBalance(2, 3);
    BookEnv::setBalance(4, -1);
    ADRBOOK* w = openBook("DBT");
    {
        MsgScript boxes{{"Es wurden keine Datensätze markiert", Answer::Ok}};
        w->Toolbar_Click("Löschen");
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.seen()[0].title, "Stapellöschung");
    }
    // Five marks, as the pick list leaves them.
    ADR_U::AdrLstPos = {6, 1, 2, 3, 4, 5, -6};
    ADR_U::AdrLstRec = {6, 1, 2, 3, 4, 5, 6};
    ADR_U::AdrLstMax = 5;
    {
        MsgScript boxes{{"Sollen die markierten Datensätze wirklich gelöscht werden?", Answer::Yes},
                        {"Start der Löschung?", Answer::Yes},
                        {"Fehler-Log", Answer::Ok},
                        {"Es wurden 3 von 5 Datensätze gelöscht!", Answer::Ok}};
        w->Toolbar_Click("Löschen");
        ASSERT_TRUE(boxes.done());
        const QString log = boxes.seen()[2].text;
        EXPECT_EQ(log.count("Keine Löschung, wenn laufender Umsatz besteht"), 1) << qPrintable(log);
    }
    EXPECT_EQ(ADR_U::AdrLstMax, 0);
    EXPECT_EQ(AdrHead.anzd, 3);
    EXPECT_EQ(adrtest::indexEntries("DBTSTM", 3), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(panel(w, 1), "Datensatz");
    closeBook(w);
}

TEST(AdrBookOps, TenantWithAUnitGetsTheUnitLines)
{
    BookEnv env("MTR");
    env.fill(2);
    AdrHead.Grp = "MTR";
    AdrFile("get", 2);
    AdrVal.Wohnung = 3;
    AdrFile("put", 2);
    AdrFile("close");
    ADRBOOK* w = openBook("MTR");
    w->vscData->setValue(2);
    MsgScript boxes{{"Entfernen Sie zunächst die Datensatzverbindung aus der Belegungsliste der Wohnung.", Answer::Ok}};
    w->MenuCmd(2, 4);
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(boxes.seen()[0].title, "Löschen Datensatz");
    EXPECT_EQ(AdrHead.anzd, 2);
    closeBook(w);
}

TEST(AdrBookOps, InfoTelSearchAndACancelledSearch)
{
    BookEnv env("DBT");
    env.fill(4);
    AdrHead.Grp = "DBT";
    AdrFile("get", 3);
    AdrVal.Handy = "0170 555 123";
    AdrFile("put", 3);
    AdrFile("close");
    ADRBOOK* w = openBook("DBT");
    w->vscData->setValue(1);
    answerSearch(2, "0170-555");
    w->MenuCmd(2, 2);
    EXPECT_EQ(AdrHead.aktpos, 3);
    EXPECT_EQ(w->SearchPos, 3);
    EXPECT_EQ(w->SearchField, 2) << "the Info/Tel field is remembered";
    {
        MsgScript boxes{{"Der Suchbegriff wurde nicht gefunden", Answer::Ok}};
        answerSearch(2, "0999");
        w->MenuCmd(2, 2);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.seen()[0].title, "Suche");
    }
    EXPECT_EQ(AdrHead.aktpos, 3);

    // Cancelled on the name field: the remembered field and the sort key in the file
    // change, nothing else.
    const QByteArray values = adrtest::readAll(env.book("DBTVAL.qvd"));
    answerSearch(1, "egal", false);
    w->MenuCmd(2, 2);
    EXPECT_EQ(w->SearchField, 1);
    EXPECT_EQ(AdrHead.aktpos, 3);
    EXPECT_EQ(w->txtData[0]->text(), "A03");
    const AdrHeadRecord file = rt::decodeRecord<AdrHeadRecord>(adrtest::readAll(env.book("DBTSTM.qvd")).left(256));
    EXPECT_EQ(file.aktsm, 1);
    EXPECT_EQ(adrtest::readAll(env.book("DBTVAL.qvd")), values);
    closeBook(w);
}

// A values file cut at the end of an address while the book is shown: the repair writes
// nothing and its last box says why, with the file's path.
TEST(AdrBookOps, RepairOfACutValuesFileSaysWhyItDidNothing)
{
    BookEnv env("DBT");
    env.fill(3);
    ADRBOOK* w = openBook("DBT");
    const QString path = env.book("DBTVAL.qvd");
    QByteArray values = adrtest::readAll(path);
    ASSERT_EQ(values.size(), 4 * rt::recordSize<AdrValRecord>());
    values.truncate(2 * rt::recordSize<AdrValRecord>());
    ASSERT_TRUE(adrtest::writeAll(path, values));
    const QString native = QFileInfo(path).absoluteFilePath();
    {
        MsgScript boxes{{"Prüfung und Wiederherstellung des Adressbuches starten", Answer::Ok},
                        {"Adressdatei beschädigt: " + native},
                        {"Das Adressbuch wurde nicht wiederhergestellt.\r\nDie Datei " + native
                         + " ist beschädigt. Sie bleibt unverändert erhalten."}};
        w->MenuCmd(1, 7);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(adrtest::readAll(path), values);
    closeBook(w);
}

TEST(AdrBookOps, RepairMayDropTheIndex)
{
    BookEnv env("DBT");
    env.fill(3);
    ADRBOOK* w = openBook("DBT");
    EXPECT_FALSE(w->ReorgPending);
    {
        MsgScript boxes{{"Prüfung und Wiederherstellung des Adressbuches starten", Answer::Ok},
                        {"Soll die Index-Datei neu erstellt werden?", Answer::Yes},
                        {"Führen Sie eine volle Reorganisation durch!", Answer::Ok},
                        {"Das Adressbuch wurde geprüft und wiederhergestellt."}};
        w->MenuCmd(1, 7);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.seen()[1].title, "Adressbuch reparieren");
    }
    EXPECT_TRUE(w->ReorgPending) << "the new index is unsorted";
    EXPECT_EQ(w->FirstUnsorted, 1);
    EXPECT_EQ(AdrHead.anzd, 3);
    {
        MsgScript boxes{{"Prüfung und Wiederherstellung des Adressbuches starten", Answer::Cancel}};
        w->MenuCmd(1, 7);
        EXPECT_TRUE(boxes.done());
    }
    MsgScript boxes{{"Sollen die geänderten Daten reorganisiert (sortiert) werden?", Answer::No}};
    closeBook(w);
}

// "FremdKto." names a general address: the look-up puts its trimmed code in and keeps
// the address being edited as it was; an unknown code empties the field.
TEST(AdrBookOps, ForeignAccountLookUp)
{
    BookEnv general("KRD");
    general.fill(3);   // general book: A01..A03
    AdrHead.Grp = "DBT";
    AdrFile("open");
    adrtest::addAddress("K1", "Kunde");
    AdrFile("get", 1);
    AdrVal.UmsJahr[4] = 120.5;
    AdrVal.Mahnungen = 2;
    AdrVal.Flags = 1;
    AdrFile("put", 1);
    AdrFile("close");
    AdrDir::reset();

    ADRBOOK* w = openBook("DBT");
    w->cmdKeys[1]->click();
    ASSERT_EQ(w->EditState, 1);
    QTest::keyClicks(w->txtData[25], "a02");
    w->cmdKeys[1]->click();   // "&Ok" looks the code up first
    EXPECT_EQ(w->EditState, 1);
    EXPECT_EQ(w->txtData[25]->text(), "A02");
    EXPECT_EQ(AdrVal.FremdKtoNr, 2);
    EXPECT_EQ(AdrHead.AktRec, 1) << "the book is open on the address again";
    w->cmdKeys[1]->click();
    ASSERT_EQ(w->EditState, 0);
    AdrFile("get", 1);
    EXPECT_EQ(AdrVal.FremdKto.str().trimmed(), "A02");
    EXPECT_EQ(AdrVal.FremdKtoNr, 2);
    EXPECT_EQ(AdrVal.UmsJahr[4], 120.5) << "the turnover of the address stays";
    EXPECT_EQ(AdrVal.Mahnungen, 2);
    EXPECT_EQ(AdrVal.Flags, 1);
    EXPECT_EQ(Adr.Name.str().trimmed(), "Kunde");

    // An unknown code: the pick list offers the general book and nothing is taken.
    rt::test::Restore<std::function<void()>> pick(ADR_U::AdrLstShow, [] { ADR_U::AdrLstOk = 0; });
    w->cmdKeys[1]->click();
    w->txtData[25]->setText("ZZZ");
    w->cmdKeys[1]->click();
    EXPECT_EQ(w->txtData[25]->text(), "");
    w->cmdKeys[1]->click();
    AdrFile("get", 1);
    EXPECT_EQ(AdrVal.FremdKto.str().trimmed(), "");
    EXPECT_EQ(AdrVal.FremdKtoNr, 0);
    EXPECT_EQ(AdrVal.Mahnungen, 2);
    MsgScript boxes{{"Sollen die geänderten Daten reorganisiert (sortiert) werden?", Answer::No}};
    closeBook(w);
}

TEST(AdrBookOps, FullBookRefusesNewAddressAndCopyWithoutWriting)
{
    BookEnv env("DBT");
    env.fill(1);
    {
        QFile stm(env.book("DBTSTM.qvd")), val(env.book("DBTVAL.qvd"));
        ASSERT_TRUE(stm.open(QIODevice::ReadWrite));
        ASSERT_TRUE(val.open(QIODevice::ReadWrite));
        ASSERT_TRUE(stm.resize(qint64(IDX_F::IdxMaxPos + 1) * 256));
        ASSERT_TRUE(val.resize(qint64(IDX_F::IdxMaxPos + 1) * 1024));
        AdrHeadRecord h = rt::decodeRecord<AdrHeadRecord>(stm.read(256));
        h.RecMax = h.anzd = qint16(IDX_F::IdxMaxPos);
        stm.seek(0);
        stm.write(rt::encodeRecord(h));
    }
    ADRBOOK* w = openBook("DBT");
    EXPECT_EQ(AdrHead.anzd, IDX_F::IdxMaxPos);
    w->vscData->setValue(1);
    const QByteArray before = bookBytes(env);
    {
        MsgScript boxes{{ADRBOOK::BookFullText, Answer::Ok}};
        w->cmdKeys[6]->click();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w->EditState, 0);
    {
        MsgScript boxes{{"Soll der aktuelle Datensatz in einen neuen Datensatz kopiert werden?", Answer::Ok},
                        {ADRBOOK::BookFullText, Answer::Ok}};
        w->MenuCmd(2, 3);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w->EditState, 0);
    EXPECT_EQ(bookBytes(env), before);
    MsgScript boxes{{"Sollen die geänderten Daten reorganisiert (sortiert) werden?", Answer::No}};
    closeBook(w);
}

// Another copy holds the whole book: delete and repair are refused and change nothing;
// a balance the other copy books after the address was shown stops the delete.
TEST(AdrBookOps, AnotherCopyStopsTheDelete)
{
    rt::test::NoLockPatience quick;   // the other copy holds on until told
    BookEnv env("KRD");
    env.fill(3);
    AdrHead.Grp = "KRD";
    AdrFile("get", 0);
    AdrHead.Jahr = Year;   // a header with its year: reading it writes nothing
    AdrFile("put", 0);
    AdrFile("close");
    ADRBOOK* w = openBook("KRD");
    w->vscData->setValue(2);
    auto other = rt::test::spawnHelper("adrops", env.dir, QStringList{"KRD"});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("lock 0"), "1");
    const QByteArray before = bookBytes(env);
    {
        MsgScript boxes{{"Datei ist in Bearbeitung!", Answer::Cancel}};
        w->MenuCmd(2, 4);
        EXPECT_TRUE(boxes.done());
    }
    {
        // Closing the book writes its header, which the other copy's lock holds off too.
        MsgScript boxes{{"Prüfung und Wiederherstellung des Adressbuches starten", Answer::Ok},
                        {"Datei ist in Bearbeitung!", Answer::Cancel},
                        {"Datei ist in Bearbeitung!", Answer::Cancel},
                        {"Das Adressbuch wurde nicht wiederhergestellt.\r\nDas Adressbuch ist an einem anderen "
                         "Arbeitsplatz in Bearbeitung."}};
        w->MenuCmd(1, 7);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(bookBytes(env), before);
    EXPECT_EQ(AdrHead.anzd, 3);
    EXPECT_FALSE(w->picWindow->isHidden()) << "the book is open again";
    EXPECT_EQ(other->send("unlock"), "1");
    w->vscData->setValue(2);
    ASSERT_EQ(AdrHead.AktRec, 2);

    // Shown with a balanced account; the other copy books onto it before the delete.
    EXPECT_EQ(other->send(QString("vrr 2 %1 15.5").arg(Year)), "1");
    {
        MsgScript boxes{{"wirklich gelöscht werden?", Answer::Yes},
                        {"Start Löschung des Datensatzes?", Answer::Yes},
                        {"Der Datensatz kann nur bei ausgeglichenem Verrechnungskonto gelöscht werden", Answer::Ok}};
        w->MenuCmd(2, 4);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(AdrHead.anzd, 3);
    EXPECT_EQ(adrtest::indexEntries("KRDSTM", 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(other->finish(), 0);
    closeBook(w);
}
