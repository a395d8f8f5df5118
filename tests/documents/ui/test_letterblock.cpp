// The list and letter blocks: firm lines from the client company or the system texts,
// page header, list header, letterhead, sender line, address window, footer, title
// block and the form-text step.
#include "PrnTestSupport.h"

#include "ADR_F.h"
#include "ADR_U_print.h"
#include "QV_STD.h"
#include "TestSupport.h"

using namespace QV_PRN;

namespace {

// Expected DocuBuf strings are built with this line end; the rich-text boxes separate their lines
// with a bare line feed, which is why lines() splits at that instead.
const QString CRLF = QStringLiteral("\r\n");

// Empty lines are kept, so an index into the result is the line's position in the box. An empty
// box gives one empty entry, so index 0 can be read even then.
QStringList lines(const rt::RichText& box)
{
    return box.text().split(QChar('\n'));
}

// Bit 8 of the client company's parameters: the client company is the letterhead.
void clientAsLetterhead(bool on)
{
    // Changes the shared Mdt record, so it has to run before the FirmText or PrnLetterHead call
    // that is to see the setting.
    if (on) QV_STD::BitSet(MDT_F::Mdt.ParmBits, 8);
    else QV_STD::BitClear(MDT_F::Mdt.ParmBits, 8);
}

} // namespace

TEST_F(PrnTest, FirmFromClientCompanyOrSystemTexts)
{
    // The bit is cleared explicitly, so the first half does not depend on how the fixture left it.
    clientAsLetterhead(false);
    Firm f = FirmText();
    EXPECT_EQ(f.line1, QStringLiteral("Holzbau Ackermann GmbH"));
    EXPECT_EQ(f.line2, QV_Sys::SysVar[2]);
    EXPECT_EQ(f.column[0], QStringLiteral("79254 Oberried"));
    EXPECT_EQ(f.column[1], QStringLiteral("Lindenweg 4"));
    EXPECT_EQ(f.column[2], QStringLiteral("Tel. 07661 1234"));
    EXPECT_EQ(f.sender, QV_Sys::SysVar[9]);
    EXPECT_EQ(f.footer[1], QV_Sys::SysVar[7]);

    clientAsLetterhead(true);
    // f holds the result of the earlier call, so the firm has to be fetched again after the bit
    // has changed.
    f = FirmText();
    EXPECT_EQ(f.line1, QStringLiteral("Hausverwaltung Brenner"));
    EXPECT_EQ(f.line2, QStringLiteral("Inh. Eva Brenner"));
    EXPECT_EQ(f.column[0], QStringLiteral("79098 Freiburg"));
    EXPECT_EQ(f.column[1], QStringLiteral("Marktplatz 7"));
    // The client company has no third column text here. The slot stays empty and does not fall
    // back to the system's telephone line.
    EXPECT_EQ(f.column[2], QString());
    // The sender line is put together as name, street, town, while the columns hold the town
    // before the street.
    EXPECT_EQ(f.sender, QStringLiteral("Hausverwaltung Brenner, Marktplatz 7, 79098 Freiburg"));
    EXPECT_EQ(f.footer[0], QV_Sys::SysVar[6]);   // the footer is always the system texts
}

TEST_F(PrnTest, PageHeaderWithFirmLines)
{
    // The further the left margin moves in, the fewer characters of a firm line are left: 38 at
    // margin 0, 35 at 10, 31 at 20. At 100 nothing is left and both lines must come out empty, not
    // fail.
    struct Case { int leftMargin; int cut; } cases[] = {{20, 31}, {0, 38}, {10, 35}, {100, 0}};
    for (const Case& c : cases) {
        QV_Sys::PrnPage[1] = qint16(c.leftMargin);
        // A new job for each margin. It also sets the page count back, which is why PrnPageNo is 1
        // after the header in every round.
        PrnBegin(0, QString(), false, false);
        int free = 0;
        ADR_U::PrnPageHeader(free);
        EXPECT_EQ(free, 5);
        EXPECT_EQ(PrnPageNo, 1);
        EXPECT_TRUE(docu.HdrFlag);
        EXPECT_EQ(docu.HdrHeight, 15);
        const QStringList h = lines(docu.rtfHeader);
        ASSERT_GE(h.size(), 2);
        EXPECT_EQ(h[0], QV_Sys::SysVar[1].left(c.cut)) << c.leftMargin;
        EXPECT_EQ(h[1], QV_Sys::SysVar[2].left(c.cut)) << c.leftMargin;
        // Wide print.
        if (c.cut > 0) expectRun(docu.rtfHeader, {"Holz", {}, {}, {}, {}, {}, 14.0}, "firm line");
    }
}

TEST_F(PrnTest, PageHeaderOnListStationery)
{
    QV_Sys::PrnPage[0] = 30;   // top distance from page 2 on
    // Bit 6 of the options stands for lists on pre-printed paper; bit 7 does the same for letters
    // in LetterheadOnLetterStationery. The firm lines are then left out, and the top distance set
    // above decides how far down the list begins.
    PrnBegin(1 << 6, QString(), false, false);
    int free = 0;
    ADR_U::PrnPageHeader(free);
    EXPECT_EQ(free, MmToRows(30));
    // The line above compares with the same conversion the code may use, so the plain number pins
    // the conversion itself: 30 mm are 7 rows.
    EXPECT_EQ(free, 7);
    EXPECT_EQ(docu.rtfHeader.text().trimmed(), QString());
    EXPECT_FALSE(docu.rtfHeader.text().contains("Holzbau"));
}

TEST_F(PrnTest, ListHeader)
{
    // The expected lines use a small notation. "-*" is a dash rule of any length over 40, "*text"
    // is text at the right edge, "left*right" is a line with both ends filled, and a client line
    // ending in "*" is compared by its beginning. Anything else must match exactly.
    struct Case {
        const char* title;
        int page;
        bool client;
        const char* heading;
        // Together with the expected type this shows how the heading code picks the type of the
        // body: code 3 goes on in $ENG>, codes 0 and 4 in $ELITE>.
        int headingCode;
        std::vector<QString> below;   // header lines below the two firm lines
        const char* bodyType;          // the type the body goes on in
    } cases[] = {
        // "|" part at the right of the wide title line; page 1 shows the date only.
        {"Kontenplan|2026", 1, false, "", 0, {"", "Kontenplan*2026", "-*", "*15.03.2026"}, "$ELITE>"},
        {"Kontenplan|2026", 2, false, "", 0, {"", "Kontenplan*2026", "-*", "*Seite: 2 - 15.03.2026"}, "$ELITE>"},
        // A second title line after a line feed.
        {"Journal\nMärz 2026", 1, false, "", 0, {"", "Journal", "März 2026", "-*", "*15.03.2026"}, "$ELITE>"},
        // The client line and a column heading with its dash rule.
        {"Salden", 1, true, "Konto  Bezeichnung", 3,
         {"", "Salden", "-*", "Mandant 007: Hausverwaltung Brenner, Inh. Eva Brenner, 79098 Freiburg, Marktplatz 7*",
          "*15.03.2026", "", "Konto  Bezeichnung", "------------------"},
         "$ENG>"},
        {"Salden", 1, false, "Konto", 4, {"", "Salden", "-*", "*15.03.2026", "", "Konto", "-----"}, "$ELITE>"},
    };
    for (const Case& c : cases) {
        const std::string w = c.title;
        PrnBegin(0, QString(), false, false);
        int free = 0;
        // The page number is counted by the page header, so calling it twice makes the list header
        // that follows belong to page 2 and show "Seite: 2".
        for (int p = 0; p < c.page; ++p) ADR_U::PrnPageHeader(free);
        PrnHeader(0, QString::fromUtf8(c.title), "15.03.2026", c.client, c.heading, c.headingCode);
        const QStringList h = lines(docu.rtfHeader);
        // Stops the test before h is read past its end: the loop reads up to index below.size() +
        // 1, as the two firm lines come first.
        ASSERT_GE(h.size(), int(c.below.size()) + 2) << w;
        for (std::size_t i = 0; i < c.below.size(); ++i) {
            const QString& want = c.below[i];
            const QString got = h[int(i) + 2];
            if (want == "-*") {
                // This test has to come first, because "-*" also contains the star that the later
                // branches look for.
                EXPECT_TRUE(got.size() > 40 && got == QString(got.size(), '-')) << w << ": " << got.toStdString();
            } else if (want.startsWith('*')) {
                // At the right edge: blanks, then the text.
                EXPECT_TRUE(got.endsWith(want.mid(1)) && got.startsWith("   ")) << w << ": " << got.toStdString();
                // A line such as "Seite: 1 - 15.03.2026" would also end with the date, so the
                // comparison above cannot show that page 1 leaves the number out.
                if (c.page == 1) {
                    EXPECT_FALSE(got.contains("Seite")) << w;
                }
            } else if (want.endsWith('*') && want.contains("Mandant")) {
                // Drops the star and compares the beginning, so whatever follows the client's
                // address on the line is left open.
                EXPECT_TRUE(got.startsWith(want.chopped(1))) << w << ": " << got.toStdString();
            } else if (want.contains('*')) {
                // "Kontenplan*2026" splits into "Kontenplan" and "2026". The blanks added in the
                // check demand a gap between the two, and the length over 40 shows that the right
                // part was pushed to the far side.
                const QString left = want.section('*', 0, 0), right = want.section('*', 1);
                EXPECT_TRUE(got.startsWith(left + " ") && got.endsWith(" " + right)) << w << ": " << got.toStdString();
                EXPECT_GT(got.size(), 40) << w;
            } else {
                EXPECT_EQ(got, want) << w << " line " << i;
            }
        }
        EXPECT_TRUE(DocuBuf.endsWith(QString::fromUtf8(c.bodyType))) << w << ": " << DocuBuf.toStdString();
        // The body begins 2 mm below the header: the position counts from the header's top.
        EXPECT_NEAR(PrnYPos, docu.HdrHeight + 2, 0.05) << w;
        EXPECT_TRUE(docu.HdrFlag);
        EXPECT_FALSE(docu.FtrFlag);
    }
}

TEST_F(PrnTest, ListHeaderHeightGrowsByTheSecondTitleLine)
{
    int free = 0;
    // The fixture's own job is used for the first header; only the second one needs a PrnBegin.
    ADR_U::PrnPageHeader(free);
    PrnHeader(0, "Journal", "15.03.2026", false, "", 0);
    const long one = docu.HdrHeight;
    // A fresh job, so the second header is measured from nothing and not on top of the first.
    PrnBegin(0, QString(), false, false);
    ADR_U::PrnPageHeader(free);
    PrnHeader(0, "Journal\nMärz 2026", "15.03.2026", false, "", 0);
    PrnCtrl(2);
    // Both headers are alike but for "März 2026", so the difference of their heights must be just
    // the height of that one line.
    EXPECT_EQ(docu.HdrHeight - one, ToMM(docu.PrntTxtHeightInch("März 2026"), "inch"));
    // The wide title and the firm lines count four wide lines.
    EXPECT_GT(one, 4 * ToMM(docu.PrntTxtHeightInch("Journal"), "inch"));
}

TEST_F(PrnTest, LetterheadOnPlainPaper)
{
    struct Case { bool client; const char* l1; const char* col0; const char* col1; const char* col2; const char* sender; };
    const Case cases[] = {
        {false, "Holzbau Ackermann GmbH", "79254 Oberried", "Lindenweg 4", "Tel. 07661 1234",
         "Holzbau Ackermann, Lindenweg 4, 79254 Oberried"},
        {true, "Hausverwaltung Brenner", "79098 Freiburg", "Marktplatz 7", "",
         "Hausverwaltung Brenner, Marktplatz 7, 79098 Freiburg"},
    };
    for (const Case& c : cases) {
        clientAsLetterhead(c.client);
        PrnBegin(0, QString(), false, false);
        ADR_U::PrnLetterHead(true);
        EXPECT_EQ(PrnPageNo, 1);
        EXPECT_EQ(lines(docu.rtfHeader).at(0), QString::fromUtf8(c.l1));
        // The whole buffer is compared, so order and type codes count too: three tabbed address
        // lines, an empty line, the sender line in $XENG>, then back to $NORM>. For the client
        // company the third address line is just a tab, so the sender line stays on the fifth line
        // in both cases.
        EXPECT_EQ(DocuBuf, "$ELITE> \t" + QString::fromUtf8(c.col0) + CRLF + "\t" + QString::fromUtf8(c.col1) + CRLF
                               + "\t" + QString::fromUtf8(c.col2) + CRLF + "$ELITE>" + CRLF + "$XENG>"
                               + QString::fromUtf8(c.sender) + CRLF + "$NORM>" + CRLF)
            << c.l1;
        EXPECT_TRUE(PrnTabsOn);
        // The firm's footer with the system texts 6 to 8.
        EXPECT_TRUE(docu.FtrFlag);
        // Holds for the client company as well: its letterhead replaces the head and the sender
        // line, but not the footer.
        EXPECT_EQ(lines(docu.rtfFooter).mid(0, 3),
                  (QStringList{QV_Sys::SysVar[6], QV_Sys::SysVar[7], QV_Sys::SysVar[8]}));
    }
}

TEST_F(PrnTest, LetterheadPreviewAndPrintShareOneSource)
{
    // What the preview shows and what is printed is the one engine document; with the
    // client company as letterhead none of the system's letterhead texts may slip in.
    clientAsLetterhead(true);
    ADR_U::PrnLetterHead(false);
    // The letterhead's body lines wait in DocuBuf until this call moves them into the document.
    // Without it and the conversion after it, the search below would not see the address and the
    // sender line.
    BufToDocu();
    docu.DocuCVQV(false);
    const QString all = docu.rtfHeader.text() + "\n" + docu.rtfDocuSpace.text();
    for (const char* t : {"Hausverwaltung Brenner", "Inh. Eva Brenner", "Marktplatz 7", "79098 Freiburg"})
        EXPECT_TRUE(all.contains(t)) << t;
    // Texts 6 to 8 are left out because the footer takes them from the system in any case. The
    // check needs filled system texts, as contains() finds an empty string in any text.
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(all.contains(QV_Sys::SysVar[i])) << "SysVar " << i;
    EXPECT_FALSE(all.contains(QV_Sys::SysVar[9]));
}

TEST_F(PrnTest, LetterheadOnLetterStationery)
{
    PrnBegin(1 << 7, QString(), false, false);
    ADR_U::PrnLetterHead(false);
    // The second call starts a second letter page, which is why the page count is 2 below; the
    // buffer check looks at the first page from its start.
    ADR_U::PrnLetterHead(false);
    EXPECT_EQ(PrnPageNo, 2);
    EXPECT_EQ(docu.rtfHeader.text().trimmed(), QString());
    // Three blank lines take the place of the three address lines, so the sender line falls on the
    // fifth line just as on plain paper and still meets the address window.
    EXPECT_TRUE(DocuBuf.startsWith("$ELITE> " + CRLF + "$ELITE> " + CRLF + "$ELITE> " + CRLF + "$ELITE>" + CRLF
                                   + "$XENG>" + QV_Sys::SysVar[9]));
    EXPECT_FALSE(DocuBuf.contains(QV_Sys::SysVar[5]));   // no address column
    EXPECT_FALSE(docu.FtrFlag);
}

TEST_F(PrnTest, AddressWindow)
{
    // An address addition takes up a line of its own. To keep the block's height, the date then
    // moves up behind the town; without an addition it has its own line, and without a date that
    // line stays empty.
    struct Case { const char* addition; const char* date; QString buf; } cases[] = {
        {"", "15.03.2026",
         "$NORM>Frau" + CRLF + "$NORM>Anna Meier" + CRLF + "$NORM>Hauptstr. 3" + CRLF + CRLF + "$NORM>79100 Freiburg"
             + CRLF + "$ELITE>\tDatum: 15.03.2026" + CRLF + "$NORM>"},
        {"c/o Weber", "15.03.2026",
         "$NORM>Frau" + CRLF + "$NORM>Anna Meier" + CRLF + "$NORM>c/o Weber" + CRLF + "$NORM>Hauptstr. 3" + CRLF + CRLF
             + "$NORM>79100 Freiburg$ELITE>\tDatum: 15.03.2026" + CRLF + "$NORM>"},
        {"", "",
         "$NORM>Frau" + CRLF + "$NORM>Anna Meier" + CRLF + "$NORM>Hauptstr. 3" + CRLF + CRLF + "$NORM>79100 Freiburg"
             + CRLF + CRLF + "$NORM>"},
    };
    for (const Case& c : cases) {
        ADR_F::AdrRecord adr;
        adr.Anrede = QStringLiteral("Frau");
        adr.Vorname = QStringLiteral("Anna");
        adr.Name = QStringLiteral("Meier");
        adr.Zusatz = QString::fromUtf8(c.addition);
        adr.Strasse = QStringLiteral("Hauptstr. 3");
        adr.Ort = QStringLiteral("79100 Freiburg");
        PrnBegin(0, QString(), false, false);
        ADR_U::PrnAdrBlock(1, adr, QString::fromUtf8(c.date));
        EXPECT_EQ(DocuBuf, c.buf) << c.addition << "/" << c.date;
        EXPECT_TRUE(PrnTabsOn);
        // The date is on the sixth line of the block either way.
        if (*c.date) {
            // section() counts from 0, so field 5 is the sixth line.
            EXPECT_TRUE(DocuBuf.section(CRLF, 5, 5).endsWith("\tDatum: 15.03.2026")) << c.addition;
        }
    }
    // A first name alone still gives a clean name line.
    ADR_F::AdrRecord adr;
    adr.Vorname = QStringLiteral("Anna");
    PrnBegin(0, QString(), false, false);
    ADR_U::PrnAdrBlock(0, adr, QString());
    // The empty salutation still takes its line, and no blank trails the name where the surname is
    // missing. With code 0 no type code is put before the texts, whereas code 1 gave $NORM> above.
    EXPECT_TRUE(DocuBuf.startsWith(CRLF + "Anna" + CRLF));
}

TEST_F(PrnTest, AddressDataPrintsAsTyped)
{
    // Typed data that looks like the program's own codes must reach the paper as plain characters,
    // while the same code in the PrnText call below must take effect.
    PrnAddrBlock(1, "Herrn", "Max $FON>Mustermann", "", "Weg 1 $NEWPAGE ", "$XXLN>12345 Ort", "1.2.2026");
    PrnText(1, "$FON>Betreff$FOFF>", 1);
    BufToDocu();
    docu.DocuCVQV(false);
    const QString body = docu.rtfDocuSpace.text();
    EXPECT_TRUE(body.contains("Max $FON>Mustermann")) << body.toStdString();
    EXPECT_TRUE(body.contains("Weg 1 $NEWPAGE "));
    EXPECT_TRUE(body.contains("$XXLN>12345 Ort"));
    EXPECT_FALSE(body.contains("$FON>Betreff"));
    // One part means that the $NEWPAGE typed into the street started no new page.
    EXPECT_EQ(docu.PageParts().size(), 1u);
    expectRun(docu.rtfDocuSpace, {"Betreff", true}, "the program's own markup");
    expectRun(docu.rtfDocuSpace, {"Mustermann", false}, "typed code");
}

TEST_F(PrnTest, FirmFooter)
{
    PrnFirmLines();
    EXPECT_TRUE(docu.FtrFlag);
    EXPECT_EQ(docu.FtrHeight, 12);
    EXPECT_EQ(lines(docu.rtfFooter).mid(0, 3), (QStringList{QV_Sys::SysVar[6], QV_Sys::SysVar[7], QV_Sys::SysVar[8]}));
    expectRun(docu.rtfFooter, {"Sparkasse", {}, {}, {}, {}, {}, 8.0}, "footer");
    // Only one of the texts given: the footer still comes, with empty lines.
    QV_Sys::SysVar[6].clear();
    QV_Sys::SysVar[7].clear();
    PrnFirmLines();
    // The job goes on from the first footer, so this also shows that a second call replaces the
    // footer and does not add to it.
    EXPECT_EQ(lines(docu.rtfFooter).mid(0, 3), (QStringList{"", "", QV_Sys::SysVar[8]}));
    // All three empty: no footer.
    QV_Sys::SysVar[8].clear();
    // Starts without the footer set above, so its flag and text cannot be mistaken for the result
    // of the next call.
    PrnBegin(0, QString(), false, false);
    PrnFirmLines();
    EXPECT_FALSE(docu.FtrFlag);
    EXPECT_EQ(docu.rtfFooter.text(), QString());
}

TEST_F(PrnTest, TitleBlock)
{
    // The rule of equal signs is as long as the first title line, 7 for "Mahnung", also when a
    // longer second line follows. The page number line appears on page 2 but not on page 1.
    struct Case { int page; const char* title; QString buf; } cases[] = {
        {1, "Mahnung",
         CRLF.repeated(7) + "$BREIT>\t=======" + CRLF + "\tMahnung" + CRLF + "$BREIT>\t=======" + CRLF
             + "$ELITE>\tKunde 4711" + CRLF},
        {2, "Mahnung\nzweite Stufe",
         CRLF.repeated(7) + "$BREIT>\t=======" + CRLF + "\tMahnung" + CRLF + "$NORM>\tzweite Stufe" + CRLF
             + "$BREIT>\t=======" + CRLF + "$ELITE>\tKunde 4711" + CRLF + "\tSeite: 2" + CRLF},
    };
    for (const Case& c : cases) {
        PrnBegin(0, QString(), false, false);
        // Set by hand, as no page header runs here to count the pages.
        PrnPageNo = c.page;
        PrnTextBlock(8, QString::fromUtf8(c.title), "Kunde 4711", 40);
        EXPECT_EQ(DocuBuf, c.buf) << c.title;
        // The tab stop: (40 - 8) / 6 inch = 135 mm.
        const rt::ParaFormat f = docu.rtfDocuSpace.paraFormat(docu.rtfDocuSpace.length(), 0);
        ASSERT_TRUE(f.tabs.has_value());
        ASSERT_EQ(f.tabs->size(), 1);
        // 32 / 6 inch is 135.47 mm, cut to 135 mm, which is about 7653.5 twips. The unrounded stop
        // would be at 7680, so a tolerance of one twip tells the two apart.
        EXPECT_NEAR(f.tabs->at(0), 135 * 1440 / 25.4, 1);
    }
}

TEST_F(PrnTest, FormTextSteps)
{
    // Entry 0 is a filler: form lines count from 1, and position 0 means that no form is under
    // way.
    const QStringList five{"", "Zeile 1", "Zeile 2", "Zeile 3", "Zeile 4", "Zeile 5"};
    int code = 1;
    QString placeholder;
    // PrnFormPos is shared state that carries the place in the form from one call to the next, so
    // it is cleared before a form is begun.
    ADR_U::PrnFormPos = {};
    // The result tells the caller what to do next: 1 when the form is finished, 2 when it waits
    // for a placeholder's value, 0 when the user stopped it.
    EXPECT_EQ(ADR_U::PrnFormStep(code, five, 5, placeholder), 1);
    EXPECT_EQ(CtrlStrip(DocuBuf), "Zeile 1" + CRLF + "Zeile 2" + CRLF + "Zeile 3" + CRLF + "Zeile 4" + CRLF + "Zeile 5"
                                      + CRLF);
    EXPECT_EQ(ADR_U::PrnFormPos.line, 0);
    // The next call prints the form again from its first line.
    DocuBuf.clear();
    EXPECT_EQ(ADR_U::PrnFormStep(code, five, 5, placeholder), 1);
    // 5 and not 10: the lines of the buffer cleared above no longer count.
    EXPECT_EQ(PrnLineNo(), 5);

    // A placeholder in line 3: the caller prints its value and calls again.
    const QStringList form{"", "$FON Mahnung", "Sehr geehrte Damen und Herren,", "offen sind $SUMME Euro.",
                           "$- ", "Mit freundlichen Grüßen"};
    PrnBegin(0, QString(), false, false);
    code = 1;
    EXPECT_EQ(ADR_U::PrnFormStep(code, form, 5, placeholder), 2);
    EXPECT_EQ(placeholder, QStringLiteral("$SUMME"));
    EXPECT_EQ(ADR_U::PrnFormPos.line, 3);
    PrnField(-8, "123,45");
    EXPECT_EQ(ADR_U::PrnFormStep(code, form, 5, placeholder), 1);
    const QString text = CtrlStrip(DocuBuf);
    // The field is 8 wide, so "123,45" gets two blanks in front; with the blank from the form line
    // that makes three. " Euro." comes from the second call, which went on behind the placeholder.
    EXPECT_TRUE(text.contains("offen sind   123,45 Euro." + CRLF)) << text.toStdString();
    EXPECT_TRUE(text.endsWith("Mit freundlichen Grüßen" + CRLF));
    EXPECT_TRUE(DocuBuf.startsWith("$NORM>$FON>Mahnung"));
    EXPECT_EQ(ADR_U::PrnFormPos.line, 0);
}

TEST_F(PrnTest, FormTextBreaksFullPages)
{
    QStringList form{""};
    // 130 lines are more than two sheets of 60, so the step has to break the page twice within one
    // call.
    for (int i = 1; i <= 130; ++i) form << QStringLiteral("Zeile %1").arg(i);
    int code = 1;
    QString placeholder;
    ADR_U::PrnFormPos = {};
    EXPECT_EQ(ADR_U::PrnFormStep(code, form, 130, placeholder), 1);
    BufToDocu();
    // 60 lines a page: the page header and five free lines start each new page.
    EXPECT_EQ(docu.PageParts().size(), 3u);
    // Three sheets but a count of 2: the first sheet began without a page header, and it is the
    // header that counts.
    EXPECT_EQ(PrnPageNo, 2);
    EXPECT_TRUE(docu.rtfHeader.text().startsWith("Holzbau Ackermann GmbH"));
}

TEST_F(PrnTest, FormTextStoppedByTheUser)
{
    const QStringList form{"", "eins", "zwei"};
    int code = 1;
    QString placeholder;
    ADR_U::PrnFormPos = {};
    PrnAbortReq = -1;
    // The answer has to be in place before the step runs, because the step itself brings up the
    // box and waits for it.
    rt::test::MsgScript boxes{{"UNTERBRECHUNG AUSDRUCK", rt::Answer::Cancel}};
    EXPECT_EQ(ADR_U::PrnFormStep(code, form, 2, placeholder), 0);
    EXPECT_EQ(ADR_U::PrnFormPos.line, 0);
    // The request is noticed after the first line, so that line is already in the buffer and
    // "zwei" is not.
    EXPECT_EQ(CtrlStrip(DocuBuf), "eins" + CRLF);
}
