/*
 * Takes a clearing file held in memory apart into header, payments and trailer, checking each
 * field as it is cut out. The file is a row of 128-byte blocks: one for the header, two for each
 * payment, one for the trailer. A violation is added to the list of faults and reading goes on, so
 * a result may hold bad values, and callers must look at the faults first. Only a wrong total
 * length ends the reading early. At the end the trailer's count and sums are compared with those
 * added up from the payments.
 */
#pragma once
// A reader of clearing files made from the format's field table alone: it shares no
// code with the writer and checks the structure, the counts and the trailer's sums.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The byte fields keep their padding and leading zeros as they stand in the file. Only the length
// and the two amounts become numbers, and they are -1 where the field is not numeric.
struct DtausPayment {
    int length = 0;            // C1
    QByteArray blz, kto;       // C4, C5
    QByteArray textKey;        // C7
    qint64 dm = 0, euro = 0;   // C9, C12
    QByteArray payee;          // C14a
    QByteArray sender;         // C15
    QByteArray purpose;        // C16
    QByteArray currency;       // C17a
    QList<QByteArray> ext;     // C20, C22 of the parts C18 counts
};

struct DtausFile {
    QByteArray kind, senderBlz, senderName, date, senderKto, currency;   // A3 A4 A6 A7 A9 A12
    std::vector<DtausPayment> payments;
    qint64 count = 0, sumDm = 0, sumKto = 0, sumBlz = 0, sumEuro = 0;    // E4..E8
    QStringList faults;        // every violation of the format found
};

inline DtausFile readDtaus(const QByteArray& file)
{
    DtausFile d;
    auto fault = [&](const QString& s) { d.faults << s; };
    // Accepts digits only, so a blank or a sign is a fault and gives -1. The widest field has 17
    // digits and fits into qint64.
    auto num = [&](const QByteArray& f, const char* name) -> qint64 {
        for (char c : f)
            if (c < '0' || c > '9') {
                fault(QString("%1 is not numeric: '%2'").arg(name, QString::fromLatin1(f)));
                return -1;
            }
        return f.toLongLong();
    };
    auto blank = [&](const QByteArray& f, const char* name) {
        if (f != QByteArray(f.size(), ' ')) fault(QString("%1 not blank").arg(name));
    };
    // Header and trailer alone make 256 bytes and each payment adds 256, so three payments give
    // 1024. Returning here keeps the fixed offsets below within the data.
    if (file.size() < 256 || file.size() % 256 != 0) {
        fault(QString("length %1 is not 256 + 256 x n").arg(file.size()));
        return d;
    }
    const int blocks = int(file.size() / 128);
    const QByteArray a = file.left(128);
    if (a.left(5) != "0128A") fault("A1/A2");
    d.kind = a.mid(5, 2);
    if (d.kind != "GK" && d.kind != "LK") fault("A3");
    d.senderBlz = a.mid(7, 8);
    num(d.senderBlz, "A4");
    if (a.mid(15, 8) != "00000000") fault("A5");
    d.senderName = a.mid(23, 27);
    d.date = a.mid(50, 6);
    num(d.date, "A7");
    blank(a.mid(56, 4), "A8");
    d.senderKto = a.mid(60, 10);
    num(d.senderKto, "A9");
    if (a.mid(70, 10) != "0000000000") fault("A10");
    blank(a.mid(80, 47), "A11");
    d.currency = a.mid(127, 1);
    // Payments start at the odd blocks. With 1024 bytes there are 8 blocks: b runs 1, 3, 5 and
    // block 7 is left for the trailer. With 256 bytes the loop does not run.
    for (int b = 1; b < blocks - 1; b += 2) {
        const QByteArray c = file.mid(b * 128, 128), c2 = file.mid((b + 1) * 128, 128);
        DtausPayment p;
        p.length = int(num(c.left(4), "C1"));
        if (c.mid(4, 1) != "C") fault("C2");
        if (c.mid(5, 8) != d.senderBlz) fault("C3");
        p.blz = c.mid(13, 8);
        p.kto = c.mid(21, 10);
        num(p.blz, "C4");
        num(p.kto, "C5");
        if (c.mid(31, 13) != "0000000000000") fault("C6");
        p.textKey = c.mid(44, 5);
        blank(c.mid(49, 1), "C8");
        p.dm = num(c.mid(50, 11), "C9");
        if (c.mid(61, 8) != d.senderBlz) fault("C10");
        if (c.mid(69, 10) != d.senderKto) fault("C11");
        p.euro = num(c.mid(79, 11), "C12");
        blank(c.mid(90, 3), "C13");
        p.payee = c.mid(93, 27);
        blank(c.mid(120, 8), "C14b");
        p.sender = c2.left(27);
        p.purpose = c2.mid(27, 27);
        p.currency = c2.mid(54, 1);
        blank(c2.mid(55, 2), "C17b");
        const qint64 n = num(c2.mid(57, 2), "C18");
        if (n < 0 || n > 2) fault("C18");
        // The length field counts the used part, not the 256 bytes occupied: 187 without
        // extensions, 216 with one, 245 with two.
        if (p.length != 187 + 29 * n) fault("C1 does not match C18");
        // The two slots of 2 + 27 bytes begin at 59 and 88 and end where C23 starts, at 117. With
        // n = 1 the second slot must be entirely blank.
        for (int k = 0; k < 2; ++k) {
            const QByteArray type = c2.mid(59 + 29 * k, 2), text = c2.mid(61 + 29 * k, 27);
            if (k < n) {
                if (type != "02") fault("extension type");
                p.ext << text;
            } else {
                blank(type + text, "unused extension");
            }
        }
        blank(c2.mid(117, 11), "C23");
        d.payments.push_back(p);
    }
    const QByteArray e = file.right(128);
    if (e.left(5) != "0128E") fault("E1/E2");
    blank(e.mid(5, 5), "E3");
    d.count = num(e.mid(10, 7), "E4");
    d.sumDm = num(e.mid(17, 13), "E5");
    d.sumKto = num(e.mid(30, 17), "E6");
    d.sumBlz = num(e.mid(47, 17), "E7");
    d.sumEuro = num(e.mid(64, 13), "E8");
    blank(e.mid(77, 51), "E9");
    // The trailer against the records.
    qint64 dm = 0, euro = 0, kto = 0, blz = 0;
    // Bank codes and accounts are summed as plain numbers, as check totals. A non-numeric one
    // counts as 0 here and has been reported above already.
    for (const DtausPayment& p : d.payments) {
        dm += p.dm;
        euro += p.euro;
        kto += p.kto.toLongLong();
        blz += p.blz.toLongLong();
        if (p.currency != d.currency) fault("C17a differs from A12");
        if (p.textKey != (d.kind == "GK" ? "51000" : "05000")) fault("C7 does not match A3");
        // With currency "1" the euro amount must be positive and the DM amount zero; with any
        // other value it is the other way round.
        if ((d.currency == "1" ? p.euro : p.dm) <= 0 || (d.currency == "1" ? p.dm : p.euro) != 0)
            fault("amount field of the file's currency");
    }
    if (d.count != qint64(d.payments.size())) fault("E4");
    if (d.sumDm != dm) fault("E5");
    if (d.sumEuro != euro) fault("E8");
    if (d.sumKto != kto) fault("E6");
    if (d.sumBlz != blz) fault("E7");
    return d;
}
