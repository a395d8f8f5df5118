// The address book's record form: the controls of every field, showing the address at
// the current position, copying the form back into the records and storing them, and
// browsing with the scroll bar.
#include "ADRBOOK.h"

#include "ADR_F.h"
#include "Globals.h"
#include "IDX_F.h"
#include "QV_STD.h"
#include "Grid.h"
#include "Wheel.h"

#include <algorithm>

#include <QCheckBox>
#include <QColor>
#include <QPalette>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace ADR_F;

namespace {

// The box goes into the control array under the given index, so the caption and the index passed
// together decide what fraData[i] means to the rest of the window. Qt's parent owns the box; the
// array is just a way to reach it.
QGroupBox* frame(rt::ControlArray<QGroupBox>& arr, int i, const QString& caption, QWidget* parent)
{
    auto* f = new QGroupBox(caption, parent);
    arr.set(i, f);
    return f;
}

// Text of a fixed field as shown: right-trimmed.
QString shown(const QString& s)
{
    // Blanks and NUL characters are dropped from the end in any mixture, while those at the front
    // or in the middle stay. "Abc", a blank and two NULs count down from 6 to 3 and give "Abc"; a
    // field of nothing but blanks gives an empty string.
    int n = int(s.size());
    while (n > 0 && (s[n - 1] == QChar(' ') || s[n - 1] == QChar(0))) --n;
    return s.left(n);
}

// Pads with leading zeros to three digits and cuts nothing: 7 becomes "007", 1234 stays "1234".
QString three(int v) { return QStringLiteral("%1").arg(v, 3, 10, QChar('0')); }

} // namespace

// ---- building the form -------------------------------------------------------------------

QLineEdit* ADRBOOK::field(QWidget* parent, int index, const QString& label, int labelIndex, int maxLength)
{
    // The parent must already have a QFormLayout, which formOf installs. With another layout or
    // none the cast gives null and addRow below would go through a null pointer, so call formOf on
    // a frame before its first field.
    auto* fl = qobject_cast<QFormLayout*>(parent->layout());
    auto* box = new QLineEdit(parent);
    // A length of 0 or less leaves the line edit's own default limit in place.
    if (maxLength > 0) box->setMaxLength(maxLength);
    txtData.set(index, box);
    auto* lbl = new QLabel(label, parent);
    // A label index of -1 means that the label has no fixed number: it is appended to lblAgeDat in
    // the order of creation. Labels with a number can be addressed later, as AdrShow does with 0
    // to 7 for the sort field and fieldEvent with 8 and 9 for today's date.
    if (labelIndex >= 0) lblFeld.set(labelIndex, lbl);
    else lblAgeDat.set(lblAgeDat.ubound() + 1, lbl);
    lbl->setBuddy(box);
    fl->addRow(lbl, box);
    return box;
}

// Creates the controls and registers them in their arrays, but connects just the scroll bar. It
// has to run before buildButtons, which connects cmdMailto and cmdWebCall made here and then calls
// wireFields for the fields. The indexes given to field are the same ones DataShow, DataVals,
// EditTyp and setTabStops use, so a renumbered field must be changed in all of them.
void ADRBOOK::buildForm()
{
    stbStatus = statusBar();
    stbStatus->setPanelCount(2);
    stbStatus->setPanelWidth(2, 3000);

    picWindow = new QWidget(client());
    auto formOf = [](QWidget* w) {
        auto* fl = new QFormLayout(w);
        fl->setContentsMargins(6, 4, 6, 4);
        fl->setVerticalSpacing(2);
        return fl;
    };

    // Left column: master data and communication.
    auto* left = new QWidget(picWindow);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* f0 = frame(fraData, 0, QStringLiteral("Stammdaten"), left);
    auto* fl0 = formOf(f0);
    field(f0, 0, "Code", 0, 8);
    field(f0, 1, "Anrede", 1, 16);
    field(f0, 2, "Vorname", 2, 32);
    field(f0, 3, "Name", 3, 32);
    field(f0, 4, "Zusatz", 4, 32);
    field(f0, 5, QStringLiteral("Straße/Nr:"), 5, 32);
    field(f0, 6, "PLZ/Ort", 6, 32);
    {
        auto* row = new QWidget(f0);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* cbo = new QComboBox(row);
        // Must come before the next line: a combo box has a line edit only once it is editable.
        // DataShow's setEditText and the edit hooks in wireFields rely on this too.
        cbo->setEditable(true);
        cbo->lineEdit()->setMaxLength(4);
        cboData.set(3, cbo);
        cmdKnnInf = new QPushButton("...", row);
        cmdKnnInf->setToolTip("Bearbeiten Umsatzkenner");
        h->addWidget(cbo, 1);
        h->addWidget(cmdKnnInf);
        auto* lbl = new QLabel("UmsKenner", f0);
        lblFeld.set(7, lbl);
        fl0->addRow(lbl, row);
    }
    field(f0, 11, "Seit", 8, 10);
    field(f0, 12, "Bis/Ltz.Kontakt", 9, 10);
    // Reached by mouse but not by Tab; setTabStops keeps that so during entry as well, where it
    // leaves out 19, 20 and 26.
    field(f0, 19, "Mandant", 10, 3)->setFocusPolicy(Qt::ClickFocus);
    field(f0, 20, "Wohnung", 11, 3);

    auto* f1 = frame(fraData, 1, QStringLiteral("Kommunikation"), left);
    auto* fl1 = formOf(f1);
    field(f1, 8, "Telefon", 12, 16);
    field(f1, 9, "Tel/privat", 13, 16);
    field(f1, 10, "Telefax", 14, 16);
    field(f1, 7, "Handy", 15, 16);
    field(f1, 23, "Anspr.P.", 16, 32);
    // Does the work of field for a box that shares its row with a button. The box sits in a row
    // widget of its own, so the form layout gets that widget instead. The button pointer is handed
    // back through btn, which is how cmdMailto and cmdWebCall are set.
    auto withButton = [&](QFormLayout* fl, QWidget* parent, int index, const QString& label, int lblIdx, int len,
                          QPushButton*& btn, const QString& tip) {
        auto* row = new QWidget(parent);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* box = new QLineEdit(row);
        box->setMaxLength(len);
        txtData.set(index, box);
        btn = new QPushButton("...", row);
        btn->setToolTip(tip);
        h->addWidget(box, 1);
        h->addWidget(btn);
        auto* lbl = new QLabel(label, parent);
        lblFeld.set(lblIdx, lbl);
        fl->addRow(lbl, row);
    };
    withButton(fl1, f1, 27, "E-Mail", 17, 48, cmdMailto, "Email mit Adressat schreiben");
    withButton(fl1, f1, 51, "Internet", 18, 48, cmdWebCall, "Aufruf Internet");
    field(f1, 52, "Briefanrede", 19, 48);
    leftLayout->addWidget(f0);
    leftLayout->addWidget(f1);
    // No layout places this column in picWindow, so it has to take its size from its contents
    // here. The size of the tab control at the end is calculated from its width and height.
    left->adjustSize();
    left->move(rt::toPx(120), rt::toPx(180));
    leftColumn_ = left;

    // The tab control.
    SSTab1 = new QTabWidget(picWindow);
    auto* tab0 = new QWidget;
    auto* t0 = new QVBoxLayout(tab0);
    auto* f2 = frame(fraData, 2, "Bewegungsdaten", tab0);
    formOf(f2);
    field(f2, 16, "Ltz.Bew.am", 21, 10);
    field(f2, 17, "BelegNr", 22, 16);
    field(f2, 18, "VRR-Kontostand", 20, 16)->setAlignment(Qt::AlignRight);
    field(f2, 22, "Rabatt", 23, 7)->setAlignment(Qt::AlignRight);
    // For display: DataVals does not read this box back, so a save takes nothing from it.
    field(f2, 26, "Mahnungen", 25, 3)->setReadOnly(true);
    auto* f3 = frame(fraData, 3, "Bankverbindung/Lastschrift", tab0);
    auto* fl3 = formOf(f3);
    field(f3, 13, "Bank", 24, 32);
    field(f3, 14, "BLZ", 26, 8);
    field(f3, 15, "Konto-Nr.", 27, 16);
    field(f3, 28, "Kto-Inh.", 28, 32);
    chkData.set(0, new QCheckBox("Lastschrift", f3));
    fl3->addRow(QString(), chkData[0]);
    field(f3, 25, "FremdKto.", 29, 8);
    auto* f5 = frame(fraData, 5, "Information", tab0);
    auto* l5 = new QVBoxLayout(f5);
    txtInfo = new QPlainTextEdit(f5);
    txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l5->addWidget(txtInfo);
    t0->addWidget(f2);
    t0->addWidget(f3);
    t0->addWidget(f5, 1);
    SSTab1->addTab(tab0, QStringLiteral("&Buchhaltung/Info"));

    auto* tab1 = new QWidget;
    auto* t1 = new QVBoxLayout(tab1);
    auto* f4 = frame(fraData, 4, "Umsatz, netto", tab1);
    f4->setMinimumHeight(rt::toPx(14 * 300 + 480));
    auto* grid = new rt::Grid(f4);
    grid->setToolTip(QStringLiteral("Nettoumsatz"));
    flxG.set(0, grid);
    // The frame f4 has no layout, so neither the grid nor this box is placed automatically. That
    // lets the hidden editor lie over a grid cell when it is shown.
    txtEdit = new QLineEdit(f4);
    txtEdit->setFrame(false);
    txtEdit->setAlignment(Qt::AlignRight);
    txtEdit->setMaxLength(16);
    txtEdit->setVisible(false);
    t1->addWidget(f4);
    t1->addStretch(1);
    SSTab1->addTab(tab1, QStringLiteral("&Umsatzstatistik"));

    auto* tab2 = new QWidget;
    auto* t2 = new QVBoxLayout(tab2);
    auto* f6 = frame(fraData, 6, "Personendaten", tab2);
    auto* fl6 = formOf(f6);
    field(f6, 29, "Geburts-Datum", -1, 10);
    cboData.set(0, new QComboBox(f6));
    fl6->addRow(new QLabel("Geschlecht", f6), cboData[0]);
    field(f6, 30, "Geburts-Name", -1, 32);
    field(f6, 31, "-Ort", -1, 32);
    field(f6, 32, QStringLiteral("Staatsangeh."), -1, 16);
    field(f6, 33, QStringLiteral("Nationalität(Kennz.)"), -1, 4);
    cboData.set(1, new QComboBox(f6));
    fl6->addRow(new QLabel("Familienstand", f6), cboData[1]);
    field(f6, 34, "seit", -1, 10);
    field(f6, 35, "Kinder", -1, 2);
    // Each round adds a name and a date side by side in the numbering: names get 36, 38, 40, 42
    // and dates 37, 39, 41, 43. For k = 2 that is 40 and 41. DataShow and DataVals use the same
    // formula, and EditTyp lists the four date indexes one by one.
    for (int k = 0; k < 4; ++k) {
        field(f6, 36 + 2 * k, QString::number(k + 1), -1, 24);
        field(f6, 37 + 2 * k, QString(), -1, 10);
    }
    auto* f7 = frame(fraData, 7, QStringLiteral("Beruf/Tätigkeit"), tab2);
    auto* fl7 = formOf(f7);
    cboData.set(2, new QComboBox(f7));
    fl7->addRow(new QLabel("Berufsstand", f7), cboData[2]);
    field(f7, 44, QStringLiteral("Tätigkeit"), -1, 32);
    auto* f8 = frame(fraData, 8, "Gesetzliche Angaben", tab2);
    auto* fl8 = formOf(f8);
    chkData.set(1, new QCheckBox("GKV", f8));
    chkData.set(2, new QCheckBox("GRV", f8));
    chkData.set(3, new QCheckBox("FS", f8));
    for (int i = 1; i <= 3; ++i) fl8->addRow(QString(), chkData[i]);
    field(f8, 45, "KVNr", -1, 16);
    field(f8, 46, "RVNr", -1, 16);
    field(f8, 47, "FSNr", -1, 16);
    field(f8, 48, "PANr", -1, 16);
    field(f8, 49, "Pass", -1, 16);
    field(f8, 50, "StNr", -1, 16);
    t2->addWidget(f6);
    t2->addWidget(f7);
    t2->addWidget(f8);
    SSTab1->addTab(tab2, QStringLiteral("&VSN-Daten"));

    // The range is set before valueChanged is connected. Raising the minimum from 0 to 1 moves the
    // value to 1, and with the connection in place that would call vscData_Change and so AdrShow
    // while the form is still being built.
    vscData = new QScrollBar(Qt::Vertical, picWindow);
    vscData->setMinimum(1);
    vscData->setMaximum(1);
    // The filter may be installed only now that SSTab1 exists, because eventFilter asks it for its
    // tab bar while sorting out whom an event belongs to.
    vscData->installEventFilter(this);
    rt::hookWheelOnFocus(vscData);
    routeLetters(vscData);
    connect(vscData, &QScrollBar::valueChanged, this, [this](int v) { vscData_Change(v); });
    picWindow->installEventFilter(this);
    SSTab1->tabBar()->installEventFilter(this);

    // The form holds this window's own widths; the tab control takes the rest.
    const QSize tabSize(rt::toPx(11175 - 240) - left->width() - rt::toPx(600), left->height());
    SSTab1->resize(tabSize);
}

void ADRBOOK::buildButtons()
{
    picCmdBox2 = new QWidget(client());
    auto* h2 = new QHBoxLayout(picCmdBox2);
    h2->setContentsMargins(0, 0, 0, 0);
    picCmdBox = new QWidget(client());
    auto* h1 = new QHBoxLayout(picCmdBox);
    h1->setContentsMargins(0, 0, 0, 0);
    // The array order is the order on screen, while i is the index in cmdKeys and the number
    // passed to cmdKeys_Click. The last member chooses between the two button boxes.
    const struct { int i; const char* text; bool right; } keys[] = {
        {5, "E&xport", false}, {4, "&Personenkonto", false}, {3, "&Suchen...", false}, {2, "&Liste", false},
        {6, "&Neue Adresse", true}, {1, "&Eingabe", true}, {0, "&Schließen", true},
    };
    for (const auto& k : keys) {
        auto* b = new QPushButton(QString::fromUtf8(k.text), k.right ? picCmdBox : picCmdBox2);
        // In a dialog a focused auto-default button takes over Enter. Switching that off leaves
        // Enter to the default button chosen by setDefaultButton below.
        b->setAutoDefault(false);
        cmdKeys.set(k.i, b);
        (k.right ? h1 : h2)->addWidget(b);
    }
    picCmdBox->adjustSize();
    picCmdBox2->adjustSize();
    cmdAdrTrans = new QPushButton(QStringLiteral("&Adresse übernehmen"), client());
    cmdAdrTrans->setVisible(false);
    cmdKeys.onEach([this](QPushButton* b, int i) { connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); }); });
    setDefaultButton(cmdKeys[1]);
    setCancelButton(cmdKeys[0]);
    connect(cmdMailto, &QPushButton::clicked, this, [this] { cmdMailto_Click(); });
    connect(cmdWebCall, &QPushButton::clicked, this, [this] { cmdWebCall_Click(); });
    connect(cmdAdrTrans, &QPushButton::clicked, this, [this] { cmdAdrTrans_Click(); });
    // Comes last because it walks the arrays of fields and uses the grid, the cell editor and
    // txtInfo, all of which must exist by then.
    wireFields();
}

// ---- showing an address --------------------------------------------------------------------

void ADRBOOK::AdrShow()
{
    // Turns the position in the current sort order into a record number through the index, then
    // reads the records into the shared globals Adr, AdrVal, Vrr and AdrAgex. Whatever these held
    // is overwritten, so typed data has to be stored before this runs, as DataEdit does on "exit".
    if (AdrHead.anzd != 0) {
        int rec = 0;
        IDX_F::IdxRec("get", AdrHead.aktpos, AdrHead.aktsm, rec);
        AdrHead.AktRec = qint16(rec);
        AdrFile("get", rec);
        // Remembered for DataShow, which leaves the balance blank and moves no old balance when
        // the clearing record could not be read.
        VrrReadable = VrrFile("get", VrrYear, rec) == 1;
        if (AgexInUse()) AgexFile("get", rec);
    } else {
        AdrFile("init");
        VrrFile("init", VrrYear);
        VrrReadable = true;
        if (AgexInUse()) AgexFile("init");
        // Record 0 stands for no address: DataShow then skips the carry-over and cmdAdrTrans_Click
        // returns at once.
        AdrHead.AktRec = 0;
        stbStatus->setPanelText(1, QStringLiteral("Datensatz - keine Daten!"));
    }
    // The clamp keeps the index within entries 0 to 3 of SortFeld. The label whose number matches
    // the result is set bold, and the others are set back to normal.
    const int sortField = AdrHead.SortFeld[std::clamp<int>(AdrHead.aktsm, 0, 3)];
    for (int i = 0; i <= 7; ++i) {
        QFont f = lblFeld[i]->font();
        f.setBold(i == sortField);
        lblFeld[i]->setFont(f);
    }
    QString p2 = QStringLiteral("P:%1/%2 I:%3").arg(AdrHead.aktpos).arg(AdrHead.anzd).arg(AdrHead.AktRec);
    // Counts from FirstUnsorted to the last address, both included: with 120 addresses and
    // FirstUnsorted at 118 it shows "Neu:3".
    if (FirstUnsorted > 0) p2 += QStringLiteral(" Neu:%1").arg(AdrHead.anzd - FirstUnsorted + 1);
    stbStatus->setPanelText(2, p2);
    // Has to run before EntryShown is taken, since it may itself move an old balance into Vrr[0].
    // With Vrr[0] at 100 and 50 moved, an earlier snapshot would hold 100 against 150 typed and
    // 150 stored, and changeOver would make 200 of it.
    DataShow();
    // What a store of the form's entry compares the typed values with (DataStore).
    EntryShown = {Adr, AdrVal, Vrr, AdrAgex};
}

void ADRBOOK::DataShow()
{
    // Filling the boxes fires the handlers from wireFields. Those of the text boxes and combo
    // boxes do nothing unless EditState is 1, which is why DataEdit fills the form before it
    // switches to entry, and sets the state to 0 before it shows the address again on "exit".
    txtData[0]->setText(shown(Adr.Code.str()));
    txtData[1]->setText(shown(Adr.Anrede.str()));
    txtData[2]->setText(shown(Adr.Vorname.str()));
    txtData[3]->setText(shown(Adr.Name.str()));
    txtData[4]->setText(shown(Adr.Zusatz.str()));
    txtData[5]->setText(shown(Adr.Strasse.str()));
    txtData[6]->setText(shown(Adr.Ort.str()));
    cboData[3]->setEditText(shown(Adr.Kenner.str()).toUpper());

    txtData[8]->setText(shown(AdrVal.Telefon.str()));
    txtData[9]->setText(shown(AdrVal.TelefonPRV.str()));
    txtData[10]->setText(shown(AdrVal.Fax.str()));
    txtData[7]->setText(shown(AdrVal.Handy.str()));
    txtData[11]->setText(QV_STD::PackedToTextLong(AdrVal.Seit));
    txtData[12]->setText(QV_STD::PackedToTextLong(AdrVal.Bis));
    txtData[13]->setText(shown(AdrVal.BankName.str()));
    txtData[14]->setText(shown(AdrVal.BankBLZ.str()));
    txtData[15]->setText(shown(AdrVal.BankKtoNr.str()));
    txtData[16]->setText(QV_STD::PackedToTextLong(AdrVal.LtzBew));
    txtData[17]->setText(shown(AdrVal.BelegNr.str()));

    // A balance carried over from the older format moves into the carry-forward, under
    // the record lock: read again under the lock so another copy's change is kept.
    const int rec = AdrHead.AktRec;
    // Rounding first means that a remainder too small to count as an amount starts no write.
    if (QV_STD::AmtRound(AdrVal.VrrAlt) != 0 && rec > 0) {
        // When the lock was already held on entry, the record is not read again and the lock is
        // not released here: both stay the business of whoever took it. If the lock cannot be had,
        // nothing is moved and the next showing tries again.
        const bool held = LockHeld;
        if (held || AdrFile("lock", rec) == 1) {
            if (!held) {
                AdrFile("get", rec);
                VrrReadable = VrrFile("get", VrrYear, rec) == 1;
            }
            // Tested a second time because another copy may have moved the balance between the
            // first read and the lock. The fresh record then has 0 here, and adding the old amount
            // again would count it twice.
            if (VrrReadable && QV_STD::AmtRound(AdrVal.VrrAlt) != 0) {
                Vrr[0] += AdrVal.VrrAlt;
                VrrFile("vrr", VrrYear);
                // Clearing the old amount and raising the carry-forward belong together, and both
                // records are written before the lock goes. If the amount stayed, the next showing
                // would add it once more.
                AdrVal.VrrAlt = 0;
                AdrFile("put", rec);
                VrrFile("put", VrrYear, rec);
            }
            if (!held) AdrFile("unlock", rec);
        }
    }
    // A clearing file that does not read (the damage box names it) shows no balance.
    txtData[18]->setText(VrrReadable ? QV_STD::AmtFormat(0, 2, Vrr[13]).trimmed() : QString());
    const double bal = QV_STD::AmtRound(Vrr[13]);
    const bool krd = AdrHead.Grp.str() == "KRD";
    // The sign is read the other way round for the group "KRD": a balance of 12.50 is red in other
    // groups and black there, -12.50 the reverse. Zero is black in both.
    const bool red = (bal > 0 && !krd) || (bal < 0 && krd);
    QPalette pal = txtData[18]->palette();
    pal.setColor(QPalette::Text, red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    pal.setColor(QPalette::Base, QColor(255, 255, 255));
    txtData[18]->setPalette(pal);

    txtData[19]->setText(three(AdrVal.Mandant));
    txtData[20]->setText(three(AdrVal.Wohnung));
    InfoLoad(rec);
    txtData[22]->setText(QV_STD::NumFormat(AdrVal.Rabatt) + " %");
    txtData[23]->setText(shown(AdrVal.AnsprP.str()));
    chkData[0]->setChecked(QV_STD::BitTest(AdrVal.Flags, 0) != 0);
    txtData[25]->setText(shown(AdrVal.FremdKto.str()));
    if (AdrHead.Grp.str() != "KRD") txtData[26]->setText(QString::number(AdrVal.Mahnungen));
    txtData[27]->setText(shown(AdrVal.EMail.str()));
    // The button's handler takes the address from AdrVal, not from the box, so it is offered
    // outside entry, when the two agree, and when there is an address to use. The Internet button
    // below follows the same rule.
    cmdMailto->setEnabled(EditState == 0 && !AdrVal.EMail.str().trimmed().isEmpty());
    txtData[28]->setText(shown(AdrVal.BankInh.str()));
    txtData[51]->setText(shown(AdrVal.HomePage.str()));
    cmdWebCall->setEnabled(EditState == 0 && !AdrVal.HomePage.str().trimmed().isEmpty());
    txtData[52]->setText(shown(AdrVal.BrfAnrede.str()));
    ListShow();

    // Person data.
    auto listIndex = [](QComboBox* c, int i) { c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1); };
    // A stored number outside the list selects nothing (-1) instead of a wrong entry. The lists
    // must therefore be filled before an address is shown.
    listIndex(cboData[0], AdrAgex.Geschlecht);
    listIndex(cboData[1], AdrAgex.FamStand);
    listIndex(cboData[2], AdrAgex.BerufStand);
    txtData[29]->setText(QV_STD::PackedToTextLong(AdrAgex.GebDat));
    txtData[34]->setText(QV_STD::PackedToTextLong(AdrAgex.FamSeit));
    txtData[30]->setText(shown(AdrAgex.GebName.str()));
    txtData[31]->setText(shown(AdrAgex.GebOrt.str()));
    txtData[32]->setText(shown(AdrAgex.Staat.str()));
    txtData[33]->setText(shown(AdrAgex.StaatKz.str()));
    txtData[44]->setText(shown(AdrAgex.Taetigkeit.str()));
    txtData[35]->setText(QString::number(AdrAgex.Kinder));
    for (int k = 0; k < 4; ++k) {
        txtData[36 + 2 * k]->setText(shown(AdrAgex.KindName[k].str()));
        txtData[37 + 2 * k]->setText(QV_STD::PackedToTextLong(AdrAgex.KindGebDat[k]));
    }
    // Shifted by one because chkData[0] belongs to AdrVal.Flags: boxes 1, 2 and 3 stand for bits
    // 0, 1 and 2 of AgeFlags.
    for (int i = 1; i <= 3; ++i) chkData[i]->setChecked(QV_STD::BitTest(AdrAgex.AgeFlags, i - 1) != 0);
    txtData[45]->setText(shown(AdrAgex.KVNr.str()));
    txtData[46]->setText(shown(AdrAgex.RVNr.str()));
    txtData[47]->setText(shown(AdrAgex.FSNr.str()));
    txtData[48]->setText(shown(AdrAgex.PANr.str()));
    txtData[49]->setText(shown(AdrAgex.Pass.str()));
    txtData[50]->setText(shown(AdrAgex.StNr.str()));
}

// ---- storing ---------------------------------------------------------------------------------

void ADRBOOK::DataVals()
{
    // The way back from DataShow: the form's texts go into the shared records in memory, and
    // nothing is written to a file. Members without a control keep what the last read left in
    // them. A field added to one of the two methods needs its counterpart in the other.
    auto text = [this](int i) { return txtData[i]->text(); };
    auto date = [this](int i) { return QV_STD::DateToPackedDate(txtData[i]->text().left(10)); };
    auto whole = [this](int i) { return qint16(int(QV_STD::NumValue(txtData[i]->text()))); };
    Adr.Code = text(0);
    Adr.Anrede = text(1);
    Adr.Vorname = text(2);
    Adr.Name = text(3);
    Adr.Zusatz = text(4);
    Adr.Strasse = text(5);
    Adr.Ort = text(6);
    Adr.Kenner = cboData[3]->currentText().toUpper();

    AdrVal.Telefon = text(8);
    AdrVal.TelefonPRV = text(9);
    AdrVal.Fax = text(10);
    AdrVal.Seit = date(11);
    AdrVal.Bis = date(12);
    AdrVal.BankName = text(13);
    AdrVal.BankBLZ = text(14);
    AdrVal.BankKtoNr = text(15);
    AdrVal.LtzBew = date(16);
    AdrVal.BelegNr = text(17);
    AdrVal.Handy = text(7);

    // The typed balance: the difference goes into the carry-forward, so that the
    // recomputed balance equals what was typed.
    const double typed = QV_STD::AmtParse(text(18));
    // With a carry-forward of 100, a shown balance of 250 and 300 typed, the carry-forward becomes
    // 150. An untouched balance gives a difference of 0. DataStore then adds just this difference
    // of 50 to the figures as stored at that moment.
    Vrr[0] = QV_STD::Round2(Vrr[0] + typed - Vrr[13]);
    AdrVal.VrrAlt = 0;

    QString rabatt = text(22);
    AdrVal.Rabatt = QV_STD::NumParse(rabatt);
    AdrVal.Info = txtInfo->toPlainText().left(256);
    if (chkData[0]->isChecked()) QV_STD::BitSet(AdrVal.Flags, 0);
    else QV_STD::BitClear(AdrVal.Flags, 0);
    AdrVal.Mandant = whole(19);
    AdrVal.Wohnung = whole(20);
    AdrVal.AnsprP = text(23);
    AdrVal.FremdKto = text(25);
    AdrVal.BankInh = text(28);
    AdrVal.EMail = text(27);
    AdrVal.HomePage = text(51);
    AdrVal.BrfAnrede = text(52);

    // Box 20 feeds two records, AdrVal.Wohnung above and this one, so that both carry the same
    // number.
    AdrAgex.AgeWohnung = whole(20);
    // An empty selection is -1 in the combo box and is stored as 0, as for the two lists below.
    AdrAgex.Geschlecht = qint16(std::max(0, cboData[0]->currentIndex()));
    AdrAgex.FamStand = qint16(std::max(0, cboData[1]->currentIndex()));
    AdrAgex.BerufStand = qint16(std::max(0, cboData[2]->currentIndex()));
    AdrAgex.GebDat = date(29);
    AdrAgex.FamSeit = date(34);
    AdrAgex.GebName = text(30);
    AdrAgex.GebOrt = text(31);
    AdrAgex.Staat = text(32);
    AdrAgex.StaatKz = text(33);
    AdrAgex.Taetigkeit = text(44);
    AdrAgex.Kinder = whole(35);
    for (int k = 0; k < 4; ++k) {
        AdrAgex.KindName[k] = text(36 + 2 * k);
        AdrAgex.KindGebDat[k] = date(37 + 2 * k);
    }
    for (int i = 1; i <= 3; ++i) {
        if (chkData[i]->isChecked()) QV_STD::BitSet(AdrAgex.AgeFlags, i - 1);
        else QV_STD::BitClear(AdrAgex.AgeFlags, i - 1);
    }
    AdrAgex.KVNr = text(45);
    AdrAgex.RVNr = text(46);
    AdrAgex.FSNr = text(47);
    AdrAgex.PANr = text(48);
    AdrAgex.Pass = text(49);
    AdrAgex.StNr = text(50);
}

void ADRBOOK::DataSave()
{
    // The order matters: DataStore first copies the globals filled here as the typed entry, and
    // then reads the stored record over them. No file read may come between the two calls. Success
    // shows in AdrHead.Changed being 0 afterwards, which DataEdit checks before it leaves entry.
    DataVals();
    DataStore();
}

int ADRBOOK::EditTyp(int index)
{
    // Gives the format number that wireFields passes to the shared edit routine for each text box.
    // The 310 group holds exactly the boxes DataVals reads as packed dates, so a new date box has
    // to be added in both places. Anything not listed gets 0.
    switch (index) {
    case 0: case 25: case 33: case 102: return 1;
    case 11: case 12: case 16: case 29: case 34: case 37: case 39: case 41: case 43: return 310;
    case 14: case 35: return 2;
    case 18: return 22;
    case 22: return 23;
    case 101: return 21;
    default: return 0;
    }
}

// ---- browsing ------------------------------------------------------------------------------

void ADRBOOK::vscData_Change(int value)
{
    // While the bar is disabled, its range and value can be changed in code without moving the
    // current position or loading an address.
    if (!vscData->isEnabled()) return;
    AdrHead.aktpos = qint16(value);
    AdrShow();
}

bool ADRBOOK::eventFilter(QObject* watched, QEvent* e)
{
    // Press and release are both caught, so the scroll bar does not also react to these keys
    // itself. The action runs on release and the press is merely swallowed.
    if (watched == vscData && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool alt = k->modifiers().testFlag(Qt::AltModifier);
        if (alt && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            if (e->type() == QEvent::KeyRelease) {
                const int v = vscData->value() + (k->key() == Qt::Key_Up ? -1 : 1);
                // Stepping past either end does nothing: Alt+Up at value 1 gives 0, which is below
                // the minimum. A permitted value reaches AdrShow through valueChanged and
                // vscData_Change.
                if (v >= vscData->minimum() && v <= vscData->maximum()) vscData->setValue(v);
            }
            return true;
        }
        // Delete counts without any modifier. Qt reports the keypad's key with a keypad modifier,
        // so that one is passed on as an ordinary key.
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
            if (e->type() == QEvent::KeyRelease) MenuCmd(2, 4);
            return true;
        }
    }
    if (watched == picWindow && e->type() == QEvent::FocusIn) ListFocus();
    // The work area shrinks and grows with the toolbar, which comes and goes with the
    // open book while the window keeps its size: the controls follow it.
    if (watched == client()) {
        // The toolbar may take more than the window has to spare: it grows to its least height.
        if (e->type() == QEvent::Resize && !isMinimized() && keepMinimumSize(MinWidth, leastHeight())) FormArrange();
        return rt::Form::eventFilter(watched, e);
    }
    // The tab control keeps no focus: it hands it on by the state.
    if (watched == SSTab1->tabBar() && e->type() == QEvent::FocusIn) {
        if (EditState == 2) SSTab1->setCurrentIndex(1);   // the cell editor lies on tab 1
        ListFocus();
        return false;
    }
    // The cell editor is asked before the general field branch. What editorEvent does not use goes
    // on to the base form at the end, whereas events of the entry fields bypass it.
    if (watched == txtEdit) {
        if (editorEvent(e)) return true;
    } else if (auto* w = qobject_cast<QWidget*>(watched); w && w != vscData && w != picWindow) {
        // A true result swallows the event, as for Enter in the information text. Events of
        // widgets fieldEvent does not know come back false and take the dialog's normal course.
        if (fieldEvent(w, e)) return true;
        // Letters typed into the fields are text, never hot keys.
        return QDialog::eventFilter(watched, e);
    }
    return rt::Form::eventFilter(watched, e);
}
