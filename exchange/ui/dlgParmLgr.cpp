// The product parameters dialog.
#include "dlgParmLgr.h"

#include "FIBU_U_lists.h"
#include "Globals.h"
#include "QV_FIL.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

using namespace LGR_F;

namespace {

// Edits the product header LGR_F::LgrHead in place, with the controls as a second copy of its
// values. The constructor saves the header, builds the controls and fills the lists before
// ParmShow selects the stored values in them. While the user moves about, the event filter runs
// ParmRefresh, which takes the controls into the header and shows them again, so that the sort
// mode list follows the ticked fields. "Ok" takes the controls a last time, and the other key
// restores the saved header.
QRect twips(double left, double top, double width, double height)
{
    return QRect(rt::toPx(left), rt::toPx(top), rt::toPx(width), rt::toPx(height));
}

// An empty list is left alone. Otherwise the index is forced into the list, so a stored 5 in a
// list of three entries selects entry 2, and the next ParmTake writes that 2 to the header.
void select(QComboBox* c, int index)
{
    if (c->count() > 0) c->setCurrentIndex(std::clamp(index, 0, c->count() - 1));
}

} // namespace

dlgParmLgr::dlgParmLgr(QWidget* parent) : rt::Form(parent, rt::Form::Dialog)
{
    setWindowTitle(QStringLiteral("Parameter Produkte"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    QWidget* c = client();
    c->setFixedSize(rt::toPx(7800), rt::toPx(4500));
    // Must come before SortFieldsShow, which can already lower SortAktiv in the header; "Abbruch"
    // has to bring back the value from before that.
    saved_ = LgrHead;

    // The index is the place in cboWahl and lblWahl, not the row on the screen, so the order of
    // display can change without touching ParmShow and ParmTake.
    struct Row { int index; const char* caption; };
    const Row rows[] = {{0, "Nachkommastellen Mengenangaben"}, {5, "Standard EK netto"},
                        {3, "Standard VK netto"},               {4, "Standard-USt A"}};
    double top = 120;
    for (const Row& r : rows) {
        auto* l = new QLabel(QString::fromUtf8(r.caption), c);
        l->setGeometry(twips(120, top + 30, 3600, 255));
        lblWahl.set(r.index, l);
        auto* b = new QComboBox(c);
        b->setGeometry(twips(3780, top, 1500, 315));
        cboWahl.set(r.index, b);
        top += 420;
    }
    fraOptima = new QGroupBox(QStringLiteral("Optimierung Produktbestand"), c);
    fraOptima->setGeometry(twips(120, top, 5160, 700));
    lblWahl.set(2, new QLabel(QString::fromUtf8("für Monate"), fraOptima));
    lblWahl[2]->setGeometry(twips(120, 330, 3400, 255));
    cboWahl.set(2, new QComboBox(fraOptima));
    cboWahl[2]->setGeometry(twips(3660, 300, 1300, 315));

    fraData = new QGroupBox(QStringLiteral("Sortierfelder"), c);
    fraData->setGeometry(twips(5520, 120, 2160, 2100));
    for (int j = 0; j <= 4; ++j) {
        auto* b = new QCheckBox(fraData);
        b->setGeometry(twips(120, 300 + j * 330, 1980, 285));
        b->setEnabled(j >= 2);   // code and name are always sort fields
        b->installEventFilter(this);
        chkFeld.set(j, b);
    }
    lblWahl.set(1, new QLabel(QStringLiteral("Sortiermodus"), c));
    lblWahl[1]->setGeometry(twips(5520, 2300, 2160, 255));
    cboWahl.set(1, new QComboBox(c));
    cboWahl[1]->setGeometry(twips(5520, 2580, 2160, 315));
    cboWahl.onEach([this](QComboBox* b, int) { b->installEventFilter(this); });

    const char* captions[] = {"Abbruch", "Ok"};
    for (int i = 0; i <= 1; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), c);
        b->setGeometry(twips(i == 1 ? 4980 : 6360, 3900, 1320, 420));
        cmdKeys.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    }
    setDefaultButton(cmdKeys[1]);
    setCancelButton(cmdKeys[0]);

    ListsFill();
    SortFieldsShow();
    ParmShow();
    if (QScreen* s = QApplication::primaryScreen()) {
        adjustSize();
        move(s->availableGeometry().center() - rect().center());
    }
}

void dlgParmLgr::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // Gaining the focus passes through eventFilter, so this can already run a first ParmRefresh.
    cboWahl[0]->setFocus();
}

void dlgParmLgr::ListsFill()
{
    FIBU_U::CboListFill("zahlen", cboWahl[0], 0, 2);
    FIBU_U::CboListFill("zahlen", cboWahl[2], 0, 12);
    cboWahl[1]->clear();
    // The stored count is limited before it bounds the reads of SortFeld, so a damaged header
    // yields at most four modes.
    const int modes = std::clamp<int>(LgrHead.SortAnzahl, 0, 4);
    for (int i = 0; i < modes; ++i)
        cboWahl[1]->addItem(LgrSortTitles[std::size_t(std::clamp<int>(LgrHead.SortFeld[std::size_t(i)], 0, 4))]);
    // Gives at least one entry even for a count of zero or less. The captions count from 1, the
    // list index from 0: a stored StdEK of 0 shows as "EK - 1".
    auto levels = [](QComboBox* b, const QString& prefix, int count) {
        b->clear();
        for (int k = 1; k <= std::max(1, count); ++k) b->addItem(prefix + QString::number(k));
    };
    levels(cboWahl[5], "EK - ", LgrHead.EKStufen);
    // PreisStufen counts purchase and sales levels together: 8 levels with 3 for purchase leave
    // "VK - 1" to "VK - 5".
    levels(cboWahl[3], "VK - ", LgrHead.PreisStufen - LgrHead.EKStufen);
    cboWahl[4]->clear();
    // VAT keys start at 1, so key k stands at list index k - 1. A rate of 19 under key 1 reads "1
    // - 19,0 %".
    for (int k = 1; k <= 8; ++k) {
        QString rate = QString::number(QV_FIL::UstSatz[std::size_t(k)], 'f', 1);
        rate.replace(QChar('.'), QChar(','));
        cboWahl[4]->addItem(QString::number(k) + " - " + rate + " %");
    }
}

void dlgParmLgr::SortFieldsShow()
{
    const int modes = std::clamp<int>(LgrHead.SortAnzahl, 0, 4);
    for (int j = 0; j <= 4; ++j) {
        QCheckBox* b = chkFeld[j];
        b->setText(LgrSortTitles[std::size_t(j)]);
        b->setVisible(true);
        bool on = false;
        // Only the first SortAnzahl entries count; later ones may hold leftovers of an earlier
        // choice.
        for (int i = 0; i < modes; ++i) on = on || LgrHead.SortFeld[std::size_t(i)] == j;
        b->setChecked(on);
    }
    cboWahl[1]->clear();
    for (int i = 0; i < modes; ++i)
        cboWahl[1]->addItem(LgrSortTitles[std::size_t(std::clamp<int>(LgrHead.SortFeld[std::size_t(i)], 0, 4))]);
    // With two modes left, a SortAktiv of 3 becomes 1; with none it becomes 0.
    if (LgrHead.SortAktiv > cboWahl[1]->count() - 1) LgrHead.SortAktiv = qint16(std::max(0, cboWahl[1]->count() - 1));
}

void dlgParmLgr::ParmShow()
{
    select(cboWahl[0], LgrHead.NK);
    select(cboWahl[1], LgrHead.SortAktiv);
    select(cboWahl[2], LgrHead.OptMonate);
    select(cboWahl[3], LgrHead.StdVK);
    select(cboWahl[4], LgrHead.StdUSt - 1);
    select(cboWahl[5], LgrHead.StdEK);
}

// Reads the controls back into the header. An empty list reports index -1, which is stored as 0,
// or as key 1 for the VAT.
void dlgParmLgr::ParmTake()
{
    LgrHead.NK = qint16(std::max(0, cboWahl[0]->currentIndex()));
    LgrHead.SortAktiv = qint16(std::max(0, cboWahl[1]->currentIndex()));
    LgrHead.OptMonate = qint16(std::max(0, cboWahl[2]->currentIndex()));
    // The checked fields in field order; at most four sort modes.
    int taken = 0;
    // Ticks on 0, 1 and 3 give SortFeld 0, 1, 3 and a count of 3. With all five ticked, 0 to 3 are
    // taken and box 4 loses its tick, so that the boxes agree with the header.
    for (int j = 0; j <= 4; ++j) {
        if (!chkFeld[j]->isChecked()) continue;
        if (taken < 4) {
            LgrHead.SortFeld[std::size_t(taken)] = qint16(j);
            ++taken;
        } else {
            chkFeld[j]->setChecked(false);
        }
    }
    LgrHead.SortAnzahl = qint16(taken);
    LgrHead.StdVK = qint16(std::max(0, cboWahl[3]->currentIndex()));
    LgrHead.StdUSt = qint16(std::max(0, cboWahl[4]->currentIndex()) + 1);
    LgrHead.StdEK = qint16(std::max(0, cboWahl[5]->currentIndex()));
}

void dlgParmLgr::ParmRefresh()
{
    // A focus change during the rebuild must not start a second pass, which would take half-filled
    // lists into the header.
    if (refreshing_) return;
    refreshing_ = true;
    ParmTake();
    SortFieldsShow();
    // Needed after SortFieldsShow, which refills the sort mode list and so loses its selection;
    // the next ParmTake would otherwise store the wrong mode.
    ParmShow();
    refreshing_ = false;
}

bool dlgParmLgr::eventFilter(QObject* watched, QEvent* e)
{
    // Lists refresh on gaining the focus, boxes on losing it. The event itself is passed on to the
    // base class, so the controls still handle it.
    const bool cbo = cboWahl.indexOf(watched) >= 0 && e->type() == QEvent::FocusIn;
    const bool chk = chkFeld.indexOf(watched) >= 0 && e->type() == QEvent::FocusOut;
    if (cbo || chk) ParmRefresh();
    return rt::Form::eventFilter(watched, e);
}

void dlgParmLgr::cmdKeys_Click(int index)
{
    if (index == 1) {
        // Edits made since the last focus change exist only in the controls until this call.
        ParmTake();
        RetKey = ChrCr;
        retVal = -1;
    } else {
        // The buffer goes back to what the caller gave, whatever was edited meanwhile.
        LgrHead = saved_;
        RetKey = ChrEsc;
        retVal = 0;
    }
    done(retVal == -1 ? 1 : 0);
}
