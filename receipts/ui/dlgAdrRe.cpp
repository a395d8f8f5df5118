/*
 * Runs the entry dialog for one receipt, with RBX_F::Rb as the shared buffer between the fields,
 * the calculations and the booking. Construction builds the controls and fills the lists for the
 * group in RbHead.Gruppe; the first showing fills the fields and then sets ready_, from when on
 * the list and leave handlers act. An edit then follows one path: DataVals takes the fields into
 * Rb, a step changes Rb, DataShow writes it back and decides whether "&Buchen" is enabled.
 * DataVals overwrites Rb from the fields, so a change to a buffer value that has a field must be
 * shown before the next DataVals or it is lost. The dialog ends by accept after a booking or by
 * reject, and RetKey tells which.
 */
#include "dlgAdrRe.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Dialogs.h"
#include "FIBU_U.h"
#include "FIBU_U_lists.h"
#include "Globals.h"
#include "MDT_F.h"
#include "OBJ_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys_window.h"
#include "RBX_U.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

using RBX_F::Rb;

namespace {

const QString Title = QStringLiteral("Belegbuchung");

QString rtrim(const QString& s) { return QV_STD::RTrim(s); }

QString amount(double x) { return QV_STD::AmtFormat(0, 0, x); }

// A rate with one decimal, German style.
QString rateText(double r) { return QString::number(r, 'f', 1).replace(QChar('.'), QChar(',')); }

// A key outside the rate table, such as -1, gives 0.0 instead of reading past the table.
double rateOf(int key) { return key >= 0 && key < int(QV_FIL::UstSatz.size()) ? QV_FIL::UstSatz[std::size_t(key)] : 0.0; }

// Focus changes that come from another window opening or closing (a message box, the
// pick list) are no entering or leaving of a field.
bool windowSwitch(const QFocusEvent* e)
{
    return e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
}

} // namespace

dlgAdrRe::dlgAdrRe(QWidget* parent) : rt::Form(parent, rt::Form::Dialog)
{
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    buildControls();
    FormSetup();
}

dlgAdrRe::~dlgAdrRe() = default;

// ---- controls ---------------------------------------------------------------------------

void dlgAdrRe::buildControls()
{
    QWidget* c = client();
    c->setMinimumSize(477, 300);

    fraData.set(0, new QGroupBox(QStringLiteral("Belegdefinition"), c));
    fraData[0]->setGeometry(4, 2, 469, 58);
    fraData.set(1, new QGroupBox(QStringLiteral("Belegdaten"), c));
    fraData[1]->setGeometry(4, 62, 469, 206);
    QWidget* f0 = fraData[0];
    QWidget* f1 = fraData[1];

    auto label = [](const QString& text, QWidget* p, int x, int y, int w) {
        auto* l = new QLabel(text, p);
        l->setGeometry(x, y, w, 14);
        return l;
    };
    // Lists and fields both get the dialog as their event filter; this is how eventFilter sees
    // Enter and the focus changes before the control does.
    auto combo = [this](int i, QWidget* p, int x, int y, int w) {
        cboParm.set(i, new QComboBox(p));
        cboParm[i]->setGeometry(x, y, w, 22);
        cboParm[i]->installEventFilter(this);
    };
    auto field = [this](int i, QWidget* p, int x, int y, int w, int maxLen) {
        txtData.set(i, new QLineEdit(p));
        txtData[i]->setGeometry(x, y, w, 22);
        txtData[i]->setMaxLength(maxLen);
        txtData[i]->installEventFilter(this);
    };

    label(QStringLiteral("Belegtyp"), f0, 8, 16, 150);
    combo(0, f0, 8, 30, 150);
    lblMonat = label(QStringLiteral("Monat"), f0, 166, 16, 110);
    combo(1, f0, 166, 30, 110);
    lblJahr = label(QStringLiteral("Jahr"), f0, 284, 16, 70);
    combo(2, f0, 284, 30, 70);

    label(QStringLiteral("Beleg-Nr."), f1, 8, 16, 90);
    field(0, f1, 8, 30, 90, 10);
    label(QStringLiteral("vom"), f1, 104, 16, 70);
    field(1, f1, 104, 30, 70, 8);
    txtData[1]->setAlignment(Qt::AlignHCenter);
    label(QStringLiteral("AdrCode"), f1, 180, 16, 80);
    field(2, f1, 180, 30, 80, 8);
    cmdKeys.set(5, new QPushButton(f1));
    cmdKeys[5]->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdKeys[5]->setToolTip(QStringLiteral("Adresse suchen"));
    cmdKeys[5]->setGeometry(262, 30, 24, 22);
    // A click leaves the focus in the code field, so the look-up runs once, not also on leaving it.
    cmdKeys[5]->setFocusPolicy(Qt::TabFocus);
    combo(4, f1, 290, 30, 56);
    lblBelCode = label(QStringLiteral("BelegCode "), f1, 360, 16, 100);
    lblBelCode->setAlignment(Qt::AlignRight);

    label(QStringLiteral("Name"), f1, 8, 56, 220);
    field(3, f1, 8, 70, 220, 32);
    label(QStringLiteral("Betreff"), f1, 234, 56, 226);
    field(4, f1, 234, 70, 226, 40);

    label(QStringLiteral("UmsCode"), f1, 8, 96, 80);
    combo(3, f1, 8, 110, 80);
    label(QStringLiteral("USt"), f1, 94, 96, 100);
    combo(5, f1, 94, 110, 100);
    label(QStringLiteral("Kostenst."), f1, 200, 96, 110);
    combo(6, f1, 200, 110, 110);
    cmdKeys.set(2, new QPushButton(QStringLiteral("&Ltz. Buchung"), f1));
    cmdKeys[2]->setGeometry(316, 108, 92, 26);
    cmdKeys.set(3, new QPushButton(f1));
    cmdKeys[3]->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    cmdKeys[3]->setToolTip(QStringLiteral("Vorheriger Beleg"));
    cmdKeys[3]->setGeometry(410, 108, 24, 26);
    cmdKeys.set(4, new QPushButton(f1));
    cmdKeys[4]->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    cmdKeys[4]->setToolTip(QStringLiteral("Nächster Beleg"));
    cmdKeys[4]->setGeometry(436, 108, 24, 26);
    lblInfoBel = new QLabel(f1);
    lblInfoBel->setGeometry(316, 136, 144, 30);

    label(QStringLiteral("Netto"), f1, 8, 136, 90);
    field(5, f1, 8, 150, 90, 16);
    // The columns are not in share order: columns 0 and 1 hold shares 1 and 2, column 2 holds
    // share 0. So fields 8, 9 and 10 show GrpBtg[1], GrpBtg[2] and GrpBtg[0], and fields 11 to 13
    // below them the VAT in the same order.
    for (int i = 0; i < 3; ++i) {
        const int x = 104 + i * 70;
        lblGrp.set(i, label(QString(), f1, x, 136, 66));
        lblRate.set(i, label(QString(), f1, x, 176, 66));
    }
    field(8, f1, 104, 150, 66, 16);
    field(9, f1, 174, 150, 66, 16);
    field(10, f1, 244, 150, 66, 16);
    for (int i = 0; i < 3; ++i) field(11 + i, f1, 104 + i * 70, 190, 66, 16);
    label(QStringLiteral("USt"), f1, 8, 176, 90);
    field(6, f1, 8, 190, 90, 14);
    label(QStringLiteral("Gesamt"), f1, 316, 166, 90);
    field(7, f1, 316, 180, 90, 14);
    lblCurr = label(QString(), f1, 410, 184, 40);
    // The lower row of amounts ends at 190 + 22 = 212, below the height of 206 given first, so the
    // frame grows to 220 or that row would be cut off.
    fraData[1]->setGeometry(4, 62, 469, 220);

    for (int i = 5; i <= 13; ++i) txtData[i]->setAlignment(Qt::AlignRight);
    // Total, share 0 and the VAT of the shares are computed and never typed into.
    for (int i : {7, 10, 11, 12, 13}) {
        txtData[i]->setReadOnly(true);
        txtData[i]->setFocusPolicy(Qt::NoFocus);
    }
    // They show on the window's ground, so no one takes them for boxes to click and type in.
    QPalette grey = txtData[7]->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Window));
    for (int i : {7, 10, 11, 12, 13}) txtData[i]->setPalette(grey);

    lblInfo = new QLabel(c);
    lblInfo->setGeometry(8, 290, 280, 20);
    cmdKeys.set(1, new QPushButton(QStringLiteral("&Buchen"), c));
    cmdKeys[1]->setGeometry(300, 288, 82, 26);
    cmdKeys.set(0, new QPushButton(QStringLiteral("&Abbruch"), c));
    cmdKeys[0]->setGeometry(388, 288, 82, 26);
    c->setMinimumSize(477, 320);
    for (int i = 0; i <= 5; ++i) {
        // With autoDefault off, Enter in a field does not press a button of the dialog, which
        // would get in the way of walking the fields with Enter.
        cmdKeys[i]->setAutoDefault(false);
        connect(cmdKeys[i], &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    }
    setCancelButton(cmdKeys[0]);

    // Controls by tab index, as FocusNext walks them.
    tabs_ = {{0, cboParm[0]},  {1, cboParm[1]},  {2, cboParm[2]},  {3, txtData[0]},  {4, txtData[1]},
             {5, txtData[2]},  {6, cboParm[4]},  {7, txtData[3]},  {8, txtData[4]},  {9, cboParm[3]},
             {10, cboParm[5]}, {11, cboParm[6]}, {12, txtData[5]}, {13, txtData[8]}, {14, txtData[9]},
             {15, txtData[6]}, {16, txtData[7]}, {17, txtData[10]}, {18, cmdKeys[1]}, {19, cmdKeys[0]},
             {41, cmdKeys[2]}, {42, cmdKeys[3]}, {43, cmdKeys[4]}, {47, cmdKeys[5]}, {48, txtData[11]},
             {49, txtData[12]}, {50, txtData[13]}};
    for (std::size_t i = 1; i < tabs_.size(); ++i) setTabOrder(tabs_[i - 1].second, tabs_[i].second);

    for (int i = 0; i <= 6; ++i) {
        connect(txtData[i], &QLineEdit::textChanged, this, [this, i] {
            int key = 0;
            // maxLen_ is zeroed within the call, so no length from an earlier field carries over.
            QV_Sys::TxtEdit(QStringLiteral("change"), key, EditType(i), maxLen_ = 0, txtData[i]);
        });
    }
    // textEdited is not sent by setText, so DataShow refilling the field does not make a look-up
    // due; typing does.
    connect(txtData[2], &QLineEdit::textEdited, this, [this] { edited_ = true; });
    connect(txtData[3], &QLineEdit::textEdited, this, [this] {
        // A name typed while no address is found is a search word. Once an address is there, it
        // just changes the name of this receipt and starts no new look-up.
        if (Rb.AdrIdx == 0) edited_ = true;
    });

    connect(cboParm[0], &QComboBox::currentIndexChanged, this, [this] {
        // Filling and preselecting the lists sends this signal too. Without ready_ the set-up
        // would run the handlers on half-filled lists and a buffer not yet prepared.
        if (ready_) kindChosen();
    });
    for (int i : {1, 2})
        connect(cboParm[i], &QComboBox::currentIndexChanged, this, [this] {
            if (ready_) periodChosen();
        });
    connect(cboParm[3], &QComboBox::currentIndexChanged, this, [this] {
        if (ready_) identifierChosen(false);
    });
    connect(cboParm[5], &QComboBox::currentIndexChanged, this, [this] {
        // Another VAT key means another rate, so the amounts are calculated anew at once and not
        // first on leaving the list.
        if (ready_) FieldStep(11);
    });
}

// ---- set-up and first activation ----------------------------------------------------------

void dlgAdrRe::FormSetup()
{
    setWindowTitle(Title);
    // The frames stay hidden until showEvent has filled the fields, so the empty state is not
    // seen.
    fraData[0]->hide();
    fraData[1]->hide();
    ready_ = edited_ = busy_ = booked_ = closing_ = false;
    firstActivate_ = true;

    group_ = RBX_F::RbHead.Gruppe.str().trimmed();
    ADR_F::AdrHead.Grp = group_;
    setup_ = RbEntry::Setup(group_);
    setWindowTitle(setup_.caption);
    for (QWidget* w : std::initializer_list<QWidget*>{cboParm[1], cboParm[2], lblMonat, lblJahr})
        w->setVisible(setup_.periods);
    cboParm[4]->setVisible(setup_.units);
    for (int i = 0; i < 3; ++i) {
        lblGrp[i]->setVisible(setup_.shares);
        lblRate[i]->setVisible(setup_.shares);
        txtData[11 + i]->setVisible(setup_.shares);
    }
    for (int i : {8, 9, 10}) txtData[i]->setVisible(setup_.shares);

    cboParm[0]->clear();
    // The position in this list equals the position in setup_.kinds, and DataVals, periodChosen
    // and KindVariant rely on it. Sorting the list or adding a blank entry would give receipts the
    // wrong kind.
    for (const RbEntry::Kind& k : setup_.kinds) cboParm[0]->addItem(k.text, k.code);
    cboParm[0]->setCurrentIndex(0);

    // The identifier list of the group, kept here: the booking loads other lists.
    FBKNN_F::KnnFile(QStringLiteral("load"), setup_.list);
    knn_ = FBKNN_F::KnnLst;
    // Entries count from 1, so 31 elements hold at most 30 of them, even if the head names 40. An
    // empty vector gives -1, and the loop that fills the list does not run.
    knnCount_ = std::min<int>(FBKNN_F::KnnHead.Anz, int(knn_.size()) - 1);

    // This needs the kind list and knn_, both ready by now. The VAT list is still empty, which
    // vatKey takes as key 0.
    GroupKeys();
    // The heading of share 0 starts with the group's own key; GroupKeys replaces it as soon as an
    // identifier is chosen.
    lblGrp[2]->setText(FBKNN_F::GrpKenner(group_, 0, 0));

    FIBU_U::CboListFill(QStringLiteral("monate0"), cboParm[1], 1, 12);
    const int year = MDT_F::Mdt.AktJahr;
    FIBU_U::CboListFill(QStringLiteral("jahre0"), cboParm[2], year, year - 8);
    cboParm[1]->setCurrentIndex(0);
    cboParm[2]->setCurrentIndex(0);

    cboParm[3]->clear();
    cboParm[3]->addItem(QString(), 0);
    for (int i = 1; i <= knnCount_; ++i) {
        const QString key = knn_[std::size_t(i)].Kenner.str().trimmed();
        // Blank keys are left out, so a list position need not match the index in knn_. Each item
        // therefore carries its VAT key as data, and identifierChosen needs no way back to the
        // entry.
        if (!key.isEmpty()) cboParm[3]->addItem(key, int(knn_[std::size_t(i)].UStID));
    }
    cboParm[3]->setCurrentIndex(0);

    cboParm[4]->clear();
    if (group_ == "MTR" || group_ == "EGT") {
        const int mdt = MDT_F::MdtNr;
        // The head is replaced by a fresh record first: if "exist" gives 0 nothing is read, and a
        // count left from an earlier read must not fill the list.
        OBJ_F::ObjHead = OBJ_F::ObjHeadRecord();
        if (OBJ_F::ObjFile(QStringLiteral("exist"), mdt) != 0) {
            OBJ_F::ObjFile(QStringLiteral("ot"), mdt);
            OBJ_F::ObjFile(QStringLiteral("get"), mdt, 0);
            OBJ_F::ObjFile(QStringLiteral("ct"), mdt);
        }
        cboParm[4]->addItem(QString());
        // The blank entry at position 0 makes the position the unit number: "007" stands at
        // position 7. parts and DataVals read the number from the position, not from the text.
        for (int n = 1; n <= OBJ_F::ObjHead.Anzahl; ++n) cboParm[4]->addItem(QString::number(n).rightJustified(3, QChar('0')));
        cboParm[4]->setCurrentIndex(0);
    }

    cboParm[5]->clear();
    // Key k stands at position k, which vatKey depends on.
    for (int k = 0; k <= 8; ++k) cboParm[5]->addItem(QString::number(k) + " - " + rateText(rateOf(k)) + " %", k);
    cboParm[5]->setCurrentIndex(0);

    FIBU_U::CboListFill(QStringLiteral("kststllist"), cboParm[6], 0, 0);
    cboParm[6]->setCurrentIndex(0);

    lblInfo->clear();
    lblInfo->hide();
    // Either the client's own bits or those of the common head switch the note on, bit 0 for MTR
    // and bit 1 for EGT. Within this dialog only the note depends on them.
    const bool rentSimple = group_ == "MTR"
        && (QV_STD::BitTest(qint16(MDT_F::Mdt.ParmBits), 0) || QV_STD::BitTest(MDT_F::MdtHead.OptBits, 0));
    const bool moneySimple = group_ == "EGT"
        && (QV_STD::BitTest(qint16(MDT_F::Mdt.ParmBits), 1) || QV_STD::BitTest(MDT_F::MdtHead.OptBits, 1));
    if (rentSimple || moneySimple) {
        lblInfo->setText(QString::fromUtf8("Buchungsart: Ohne Sollstellung in Fibu!"));
        lblInfo->show();
    }

    lblInfoBel->clear();
    lblCurr->setText(QV_STD::CurrName(QV_STD::WhgModus));
}

// InitData runs at the first showing only, so hiding and showing the dialog again keeps what was
// entered. edited_ is cleared because filling the fields is not typing.
void dlgAdrRe::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    if (firstActivate_) {
        firstActivate_ = false;
        InitData();
    }
    fraData[0]->show();
    fraData[1]->show();
    edited_ = false;
}

void dlgAdrRe::InitData()
{
    // The counter has to be read before NrProposal, which builds the number from it.
    counter_ = RbEntry::CounterRead(group_);
    Rb.BelNr = NrProposal();
    Rb.BelDatum = QV_STD::DateToPackedDate(RBX_U::RbDatum.isEmpty() ? Heute : RBX_U::RbDatum);
    // An address code already in Rb means the opener has prepared the receipt, and the lists
    // follow the record. Otherwise kind and texts start afresh, with the first kind of the group;
    // setup_.kinds must not be empty for that.
    if (!Rb.AdrCode.str().trimmed().isEmpty()) {
        QV_STD::ComboSelText(cboParm[3], Rb.UmsCode.str());
        QV_STD::ComboSelData(cboParm[5], Rb.UStKey);
    } else {
        Rb.BelTyp = qint16(setup_.kinds.front().code);
        Rb.AdrCode = QString();
        Rb.Name = QString();
        Rb.Betreff = QString();
    }
    if (RBX_U::RbLtzMonat > 0) {
        QV_STD::ComboSelData(cboParm[1], RBX_U::RbLtzMonat);
        // RbLtzJahr counts from 1900, so 125 selects "2025".
        QV_STD::ComboSelText(cboParm[2], QString::number(RBX_U::RbLtzJahr + 1900).rightJustified(4, QChar('0')));
    }
    // Previous and next receipt start from the address's last one.
    int forget = 3;
    (void)RBX_U::RbFindByAdr(forget, MDT_F::MdtNr, RBX_U::RbJahr, 0);   // reads nothing
    DataShow();
    fraData[0]->show();
    fraData[1]->show();
    edited_ = false;
    // ready_ comes last: from here on a change in the lists counts as the user's and recalculates
    // the number or the amounts.
    ready_ = true;
}

// ---- numbers, group keys, fields and buffer -------------------------------------------------

RbEntry::NrParts dlgAdrRe::parts() const
{
    RbEntry::NrParts p;
    p.kindText = cboParm[0]->currentText();
    // The first entry stands for no choice and gives 0 for the month. For the year it gives -1,
    // since years count from 1900 and 0 would itself be a year.
    p.month = cboParm[1]->currentIndex() > 0 ? cboParm[1]->currentData().toInt() : 0;
    p.year = cboParm[2]->currentIndex() > 0 ? cboParm[2]->currentData().toInt() : -1;
    // isHidden tells whether the list itself was switched off for the group. isVisible would also
    // be false while the frame around it is still hidden, as it is when InitData asks for the
    // first number.
    p.unit = !cboParm[4]->isHidden() && cboParm[4]->currentIndex() > 0 ? cboParm[4]->currentIndex() : 0;
    return p;
}

QString dlgAdrRe::NrProposal() const { return RbEntry::NrProposal(parts(), counter_); }

// An empty list has position -1, which counts as key 0.
int dlgAdrRe::vatKey() const { return std::max(0, cboParm[5]->currentIndex()); }

void dlgAdrRe::GroupKeys()
{
    // The kind of receipt decides which keys shares 1 and 2 get. Their keys and rates are
    // therefore set anew whenever the kind may have changed, and by each DataVals, so Rb does not
    // keep those of another kind.
    const int r = RbEntry::KindVariant(cboParm[0]->currentIndex());
    for (int i = 1; i <= 2; ++i) {
        const QString key = FBKNN_F::GrpKenner(group_, i, r);
        Rb.GrpKenner[std::size_t(i)] = key;
        Rb.GrpUStKey[std::size_t(i)] = quint8(FBKNN_F::KnnIndex(knnCount_, knn_, key));
        lblGrp[i - 1]->setText(key);
    }
    lblRate[0]->setText(rateText(rateOf(Rb.GrpUStKey[1])) + "%");
    lblRate[1]->setText(rateText(rateOf(Rb.GrpUStKey[2])) + "%");
    lblRate[2]->setText(rateText(rateOf(vatKey())) + "%");
    if (group_ == "KRD") {
        // For KRD the month and year show only with the kind whose variant is 9, so their
        // visibility follows the kind and not just the group set-up.
        for (QWidget* w : std::initializer_list<QWidget*>{cboParm[1], cboParm[2], lblMonat, lblJahr}) w->setVisible(r == 9);
    }
    const QString chosen = cboParm[3]->currentText().trimmed();
    // A blank choice leaves the heading as it was.
    if (!chosen.isEmpty()) lblGrp[2]->setText(chosen);
}

int dlgAdrRe::EditType(int index)
{
    // The code tells TxtEdit how to treat the field: 31 for the date, 22 for the amounts in fields
    // 5 to 10, 0 for the texts.
    if (index == 1) return 31;
    if (index >= 5 && index <= 10) return 22;
    return 0;
}

void dlgAdrRe::DataVals()
{
    // Takes over all that can be typed or chosen. AdrIdx is not among it: only a look-up sets it,
    // so a code just typed still goes with the index found before. GrpBtg[0] is left out too,
    // because its field only shows a computed value.
    Rb.BelNr = txtData[0]->text();
    Rb.BelDatum = QV_STD::DateToPackedDate(txtData[1]->text());
    Rb.AdrCode = txtData[2]->text();
    Rb.Name = txtData[3]->text();
    Rb.Betreff = txtData[4]->text();
    Rb.Netto = QV_STD::AmtParse(txtData[5]->text());
    Rb.USt = QV_STD::AmtParse(txtData[6]->text());
    Rb.Brutto = QV_STD::AmtParse(txtData[7]->text());
    const int kind = std::max(0, cboParm[0]->currentIndex());
    if (kind < int(setup_.kinds.size())) Rb.BelTyp = qint16(setup_.kinds[std::size_t(kind)].code);
    Rb.UmsCode = cboParm[3]->currentText();
    Rb.UStKey = qint16(vatKey());
    // Groups without a unit list keep the unit that the address brought along.
    if (!cboParm[4]->isHidden()) Rb.WhgNr = qint16(std::max(0, cboParm[4]->currentIndex()));
    Rb.GrpBtg[1] = QV_STD::AmtParse(txtData[8]->text());
    Rb.GrpBtg[2] = QV_STD::AmtParse(txtData[9]->text());
    // The typed VAT goes to two places, the VAT of the receipt and slot 15 of the group amounts,
    // and the two must stay equal.
    Rb.GrpBtg[15] = QV_STD::AmtParse(txtData[6]->text());
    Rb.GrpUStKey[0] = quint8(vatKey());
    GroupKeys();
    RBX_U::RbLtzMonat = cboParm[1]->currentIndex() > 0 ? cboParm[1]->currentData().toInt() : 0;
    RBX_U::RbLtzJahr = cboParm[2]->currentIndex() > 0 ? cboParm[2]->currentData().toInt() : 0;
    Rb.KstStl = qint16(cboParm[6]->currentData().toInt());
}

void dlgAdrRe::DataShow()
{
    txtData[0]->setText(rtrim(Rb.BelNr.str()));
    txtData[1]->setText(QV_STD::PackedToText(Rb.BelDatum));
    txtData[2]->setText(rtrim(Rb.AdrCode.str()));
    txtData[3]->setText(rtrim(Rb.Name.str()));
    txtData[4]->setText(rtrim(Rb.Betreff.str()));
    txtData[5]->setText(amount(Rb.Netto));
    txtData[6]->setText(amount(Rb.USt));
    txtData[7]->setText(amount(Rb.Brutto));
    txtData[8]->setText(amount(Rb.GrpBtg[1]));
    txtData[9]->setText(amount(Rb.GrpBtg[2]));
    txtData[10]->setText(amount(Rb.GrpBtg[0]));
    RbEntry::Rates rates = QV_FIL::UstSatz;
    const auto vats = RbEntry::ShareVats(Rb, rates);
    for (int i = 0; i < 3; ++i) txtData[11 + i]->setText(amount(vats[std::size_t(i)]));
    if (!cboParm[4]->isHidden()) {
        // The unit is preselected only if it belongs to the current client and is in the list. A
        // unit 7 of another client would otherwise appear as this client's "007"; it shows as
        // blank.
        const bool own = Rb.WhgMdt == MDT_F::MdtNr && Rb.WhgNr < cboParm[4]->count();
        cboParm[4]->setCurrentIndex(own ? std::max<int>(0, Rb.WhgNr) : 0);
    }
    // Templates are searched by address, so these buttons need one that was found.
    for (int i : {2, 3, 4}) cmdKeys[i]->setEnabled(Rb.AdrIdx >= 1);
    lblRate[0]->setText(rateText(rateOf(Rb.GrpUStKey[1])) + "%");
    lblRate[1]->setText(rateText(rateOf(Rb.GrpUStKey[2])) + "%");
    lblRate[2]->setText(rateText(rateOf(vatKey())) + "%");
    cmdKeys[1]->setEnabled(Bookable());
    lblBelCode->setText("BelegCode " + QString::number(Rb.BelTyp));
}

bool dlgAdrRe::Bookable() const
{
    // A receipt needs a found address and at least one amount that is not zero. The shares are
    // checked too because they can cancel out: 50 and -50 give a total of 0, yet there is
    // something to book.
    if (Rb.AdrIdx == 0) return false;
    if (Rb.Brutto != 0) return true;
    for (double s : Rb.GrpBtg)
        if (s != 0) return true;
    return false;
}

void dlgAdrRe::FieldStep(int step)
{
    // The fields are taken first, so each step works on what is on the screen and not on an older
    // state of Rb.
    DataVals();
    switch (step) {
    case 1:
        // A date outside the booking range puts back the text kept when the field was entered, and
        // the focus returns there. DataShow is left out, since field and buffer already agree
        // again.
        if (FIBU_U::DateOutOfMonth(Rb.BelDatum) != 0) {
            rt::MsgBox(QStringLiteral("Das Datum liegt nicht im Buchungsbereich!"), rt::OkOnly | rt::Exclamation,
                       QStringLiteral("Buchungsdatum"));
            txtData[1]->setText(rt::tag(txtData[1]));
            Rb.BelDatum = QV_STD::DateToPackedDate(txtData[1]->text());
            later(txtData[1]);
            return;
        }
        break;
    case 10:
        // This replaces a number typed by hand with the proposal.
        Rb.BelNr = NrProposal();
        break;
    case 11: {
        RbEntry::Rates rates = QV_FIL::UstSatz;
        RbEntry::Amounts(Rb, rates);
        break;
    }
    case 12:
        // No rates are passed here: VAT typed by hand or taken from a template is not calculated
        // anew from them, as step 11 would do.
        RbEntry::TypedVat(Rb);
        break;
    default: break;
    }
    DataShow();
}

// ---- lists -------------------------------------------------------------------------------

void dlgAdrRe::kindChosen()
{
    periodChosen();
    GroupKeys();
}

void dlgAdrRe::periodChosen()
{
    // The buffer follows the fields, so that a later display shows the new number too.
    Rb.BelNr = NrProposal();
    // Only the number and the kind label are written. Going through DataVals and DataShow would
    // also reformat the fields the user has not finished.
    txtData[0]->setText(rtrim(Rb.BelNr.str()));
    const int kind = std::max(0, cboParm[0]->currentIndex());
    if (kind < int(setup_.kinds.size())) {
        Rb.BelTyp = qint16(setup_.kinds[std::size_t(kind)].code);
        lblBelCode->setText("BelegCode " + QString::number(Rb.BelTyp));
    }
}

void dlgAdrRe::identifierChosen(bool leaving)
{
    // Selecting another VAT key sends that list's own signal, which runs FieldStep(11). If the key
    // stays the same no signal comes, so the group keys and the heading still have to be refreshed
    // below.
    if (cboParm[3]->currentIndex() >= 0) QV_STD::ComboSelData(cboParm[5], cboParm[3]->currentData().toInt());
    if (leaving) FieldStep(11);
    else GroupKeys();
}

// ---- address, template ---------------------------------------------------------------------

void dlgAdrRe::AdrLookup(int sortKey)
{
    DataVals();
    // The search can open a window, and the events around it can lead back here. A call inside a
    // running look-up only refreshes the fields, so two searches never run nested.
    if (busy_) {
        DataShow();
        return;
    }
    busy_ = true;
    QLineEdit* box = txtData[sortKey == 1 ? 3 : 2];
    ADR_F::AdrHead.Grp = group_;
    const int n = ADR_U::AdrSearch(group_, rtrim(box->text()), sortKey, 0);
    if (n < 1) {
        // Without a hit the address is cleared as a whole, index and unit included. An index left
        // standing would let the receipt be booked to the previous address.
        Rb.AdrCode = QString();
        Rb.Name = QString();
        Rb.UmsCode = QString();
        Rb.AdrIdx = Rb.WhgNr = Rb.WhgMdt = 0;
    } else {
        ADR_F::AdrHead.Grp = group_;
        ADR_F::AdrFile(QStringLiteral("get"), n);
        Rb.AdrCode = ADR_F::Adr.Code.str();
        Rb.AdrIdx = qint16(n);
        Rb.Name = (rtrim(ADR_F::Adr.Vorname.str()) + " " + ADR_F::Adr.Name.str()).trimmed();
        Rb.UmsCode = ADR_F::Adr.Kenner.str();
        Rb.WhgNr = ADR_F::AdrVal.Wohnung;
        Rb.WhgMdt = ADR_F::AdrVal.Mandant;
        if (group_ == "MTR") {
            // The warning does not stop the choice: the tenant is taken over, with the client
            // number that belongs to the unit.
            if (Rb.WhgMdt != MDT_F::MdtNr)
                rt::MsgBox(QString::fromUtf8("Der Mieter gehört nicht zum Objekt!"), rt::OkOnly | rt::Exclamation,
                           QStringLiteral("Mietersuche"));
            if (MDT_F::MdtIsWeg(MDT_F::MdtNr) != 0) Rb.UmsCode = QStringLiteral("MSVS");
        }
    }
    // Previous and next receipt start again from this address's last one.
    int forget = 3;
    (void)RBX_U::RbFindByAdr(forget, MDT_F::MdtNr, RBX_U::RbJahr, 0);   // reads nothing
    lblInfoBel->clear();
    // The fields must show the new address before the identifier changes. That change can run over
    // the VAT list into FieldStep(11), whose DataVals would otherwise take the old address out of
    // the fields and back into Rb.
    DataShow();
    QV_STD::ComboSelText(cboParm[3], Rb.UmsCode.str());
    // The identifier PROV moves kinds 0 and 1 on to kind 2; a later kind stays as chosen. The
    // change runs kindChosen, which makes a new number and new group keys.
    if (group_ == "KRD" && Rb.UmsCode.str().trimmed() == "PROV" && cboParm[0]->currentIndex() < 2)
        cboParm[0]->setCurrentIndex(2);
    // The look-up is done, so leaving the field again unchanged starts no second one.
    edited_ = false;
    later(box);
    DataShow();
    busy_ = false;
}

void dlgAdrRe::LastReceipt(int mode)
{
    if (Rb.AdrIdx < 1) return;
    ADR_F::AdrHead.Grp = group_;
    QString info;
    // TakeTemplate changes Rb directly. As in AdrLookup, the fields are filled before the
    // identifier list is touched, so that its handlers do not bring old values back.
    RbEntry::TakeTemplate(mode, MDT_F::MdtNr, RBX_U::RbJahr, Rb.AdrIdx, Rb, info);
    lblInfoBel->setText(info);
    DataShow();
    QV_STD::ComboSelText(cboParm[3], Rb.UmsCode.str());
    FieldStep(12);
    QV_STD::FocusSet(txtData[4]);
}

// ---- focus and keys ----------------------------------------------------------------------------

void dlgAdrRe::later(QWidget* w)
{
    // The focus is set only after the running event has ended, because a focus change still under
    // way would override it. The QPointer covers a control that is gone by then, and the dialog as
    // context drops the call if it is destroyed first.
    QPointer<QWidget> p(w);
    QTimer::singleShot(0, this, [p] {
        if (p) QV_STD::FocusSet(p);
    });
}

void dlgAdrRe::FocusNext()
{
    QWidget* active = QApplication::focusWidget();
    int t = -1;
    for (const auto& [index, w] : tabs_)
        if (w == active) t = index;
    if (t < 0) return;
    // Hidden, disabled and display-only controls are passed over: in a group without periods Enter
    // goes from 0 straight to 3, and from the VAT at 15 to "&Buchen" at 18. The loop ends at the
    // first number without a control.
    for (int k = t + 1;; ++k) {
        QWidget* next = nullptr;
        for (const auto& [index, w] : tabs_)
            if (index == k) next = w;
        if (!next) return;
        if (next->isVisible() && next->isEnabled() && next->focusPolicy() != Qt::NoFocus) {
            QV_STD::FocusSet(next);
            return;
        }
    }
}

bool dlgAdrRe::eventFilter(QObject* watched, QEvent* e)
{
    // A closing dialog takes the focus from its fields, which must no longer start a date check, a
    // look-up or a calculation.
    if (closing_) return rt::Form::eventFilter(watched, e);
    for (int i = 0; i <= 6; ++i) {
        if (watched != cboParm[i]) continue;
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // The unit list has no handler for a change, so Enter is what brings a chosen unit
                // into the number.
                if (ready_ && (i == 0 || i == 4)) FieldStep(10);
                FocusNext();
                return true;
            }
        } else if (e->type() == QEvent::FocusIn && i == 0 && ready_ && !windowSwitch(static_cast<QFocusEvent*>(e))) {
            GroupKeys();
        } else if (e->type() == QEvent::FocusOut && i == 3 && ready_ && !windowSwitch(static_cast<QFocusEvent*>(e))) {
            identifierChosen(true);
        }
        return rt::Form::eventFilter(watched, e);
    }
    for (int i = 0; i <= 13; ++i) {
        if (watched != txtData[i]) continue;
        // A click that brings the focus would put the caret where it hit and drop the
        // selection the focus made: that press is taken here, so that typing replaces
        // the selected text as it does after Tab.
        static const char* const clickFocus = "clickFocus";
        switch (e->type()) {
        case QEvent::FocusIn:
            // Qt moves the focus before it delivers the press, so the flag is set in time for the
            // click that brought the focus. It is used up by that press, and the next click places
            // the caret as usual.
            txtData[i]->setProperty(clickFocus, static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason);
            fieldFocusIn(i, static_cast<QFocusEvent*>(e));
            break;
        case QEvent::FocusOut:
            txtData[i]->setProperty(clickFocus, false);
            fieldFocusOut(i, static_cast<QFocusEvent*>(e));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (txtData[i]->property(clickFocus).toBool()) {
                txtData[i]->setProperty(clickFocus, false);
                return true;
            }
            break;
        case QEvent::KeyPress:
            txtData[i]->setProperty(clickFocus, false);
            if (fieldKey(i, static_cast<QKeyEvent*>(e))) return true;
            break;
        default: break;
        }
        return rt::Form::eventFilter(watched, e);
    }
    return rt::Form::eventFilter(watched, e);
}

void dlgAdrRe::fieldFocusIn(int index, QFocusEvent* e)
{
    if (windowSwitch(e)) return;
    QLineEdit* box = txtData[index];
    if (index == 1) {
        // The day is selected, so that typing replaces it; the text is kept for a refusal.
        const QString text = box->text();
        rt::setTag(box, text);
        box->setCursorPosition(0);
        // In "15.03.25" the first dot is at 2, so "15" is selected; a text without a dot is
        // selected whole.
        const int dot = text.indexOf(QChar('.'));
        box->setSelection(0, dot < 0 ? int(text.size()) : dot);
        return;
    }
    int key = 0;
    QV_Sys::TxtEdit(QStringLiteral("start"), key, EditType(index), maxLen_ = 0, box);
}

void dlgAdrRe::fieldFocusOut(int index, QFocusEvent* e)
{
    // While "&Buchen" runs its frames are disabled, which takes the focus away: the
    // booking checks what the fields held when it was pressed.
    if (windowSwitch(e) || !ready_ || booking_) return;
    int key = 0;
    QV_Sys::TxtEdit(QStringLiteral("exit"), key, EditType(index), maxLen_ = 0, txtData[index]);
    switch (index) {
    case 1: FieldStep(1); break;
    case 2:
        // Only a changed code or name is looked up, so walking through the fields with Tab does
        // not open the search each time.
        if (edited_) AdrLookup(0);
        break;
    case 3:
        if (edited_) AdrLookup(1);
        break;
    case 5: case 8: case 9: FieldStep(11); break;
    case 6: FieldStep(12); break;
    default: break;
    }
}

// True when the key was taken here.
bool dlgAdrRe::fieldKey(int index, QKeyEvent* k)
{
    QLineEdit* box = txtData[index];
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // From net, Enter goes straight to the VAT and passes over the shares. From the VAT it
        // goes to "&Buchen", or back to the address code while nothing can be booked.
        if (index == 5) QV_STD::FocusSet(txtData[6]);
        else if (index == 6) QV_STD::FocusSet(cmdKeys[1]->isEnabled() ? static_cast<QWidget*>(cmdKeys[1]) : txtData[2]);
        else FocusNext();
        return true;
    }
    if (index == 4 && (k->key() == Qt::Key_PageDown || k->key() == Qt::Key_PageUp)) {
        // Page down goes to the previous receipt, page up to the next. The click ends with the
        // focus back in this field, so the keys can be pressed repeatedly to leaf through the
        // receipts.
        QPushButton* b = cmdKeys[k->key() == Qt::Key_PageDown ? 3 : 4];
        if (b->isEnabled()) {
            QV_STD::FocusSet(b);
            b->click();
        }
        return true;
    }
    const QString t = k->text();
    // Keys without a single character, such as the arrows, and combinations with Ctrl or Alt are
    // left to the field, so copy and paste work there.
    if (t.size() != 1 || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    if (index == 5 && t == "b") {
        // The amount typed is a gross amount: brought back to net at the chosen rate.
        const double net = RbEntry::GrossToNet(QV_STD::AmtParse(box->text()), rateOf(vatKey()));
        box->setText(amount(net));
        box->selectAll();
        return true;
    }
    int key = t[0].unicode();
    const int typed = key;
    QV_Sys::TxtEdit(QStringLiteral("key"), key, EditType(index), maxLen_ = 0, box);
    // TxtEdit answers through key: 0 refuses the character, another value replaces it and is
    // inserted here, and an unchanged one is left to the field to type.
    if (key == 0) return true;
    if (key != typed) {
        box->insert(QString(QChar(key)));
        if (index == 2 || (index == 3 && Rb.AdrIdx == 0)) edited_ = true;
        return true;
    }
    return false;
}

// ---- buttons ---------------------------------------------------------------------------------

void dlgAdrRe::cmdKeys_Click(int index)
{
    // A button can be pressed by its letter while a field still has the focus, so the fields are
    // taken here and not only when they are left.
    DataVals();
    QApplication::processEvents();
    switch (index) {
    case 0:
        closing_ = true;
        RetKey = ChrEsc;
        reject();
        return;
    case 1: {
        // An amount beyond the program's bound is not booked; its field takes the focus.
        for (int field : {5, 6, 7, 8, 9}) {
            const QString typed = txtData[field]->text();
            if (!QV_STD::AmtBoundCheck(QV_STD::AmtParse(typed), typed)) {
                txtData[field]->setFocus();
                return;
            }
        }
        // booking_ has to be set before the frames are disabled, since disabling them already
        // sends the focus events it holds back.
        booking_ = true;
        fraData[0]->setEnabled(false);
        fraData[1]->setEnabled(false);
        // Both buttons are off because processEvents below lets clicks through, and a second
        // booking or a cancellation must not start inside this one.
        cmdKeys[0]->setEnabled(false);
        cmdKeys[1]->setEnabled(false);
        QString message;
        RbEntry::Outcome outcome;
        {
            // The block ends the wait cursor before a message is shown.
            rt::HourGlass wait;
            QApplication::processEvents();
            outcome = RbEntry::Book(group_, MDT_F::MdtNr, RBX_U::RbJahr, RBX_U::RbMonat, parts(), counter_, message);
            QApplication::processEvents();
        }
        using O = RbEntry::Outcome;
        booking_ = false;
        if (outcome == O::Booked || outcome == O::Unposted) {
            // An unposted receipt counts as booked all the same: the user gets the message, and
            // the dialog closes with ChrCr.
            if (outcome == O::Unposted) rt::MsgBox(message, rt::OkOnly | rt::Exclamation, Title);
            booked_ = true;
            closing_ = true;
            RetKey = ChrCr;
            accept();
            return;
        }
        rt::MsgBox(message, rt::OkOnly | (outcome == O::DateRefused ? rt::Information : rt::Exclamation), Title);
        // After a refusal the dialog stays open with its entries. "&Buchen" comes back with the
        // next DataShow, which asks Bookable.
        fraData[0]->setEnabled(true);
        fraData[1]->setEnabled(true);
        cmdKeys[0]->setEnabled(true);
        return;
    }
    case 2: LastReceipt(0); break;
    case 3: LastReceipt(2); break;
    case 4: LastReceipt(1); break;
    // The look-up places the focus itself, so the jump to the subject field below is left out.
    case 5: AdrLookup(0); return;
    default: return;
    }
    QV_STD::FocusSet(txtData[4]);
}

void dlgAdrRe::reject()
{
    closing_ = true;
    // Esc ends here without passing through cmdKeys_Click, so RetKey is set here too; after a
    // booking ChrCr must stand.
    if (!booked_) RetKey = ChrEsc;
    rt::Form::reject();
}
