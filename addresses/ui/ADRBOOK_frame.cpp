// The address book's frame: set-up per group, load and first activation, opening and
// closing the book, window states, status text, focus, layout, closing and the
// shell call of the e-mail and internet buttons.
#include "ADRBOOK.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "ADR_U_combo.h"
#include "Dialogs.h"
#include "FBKNN_F.h"
#include "Globals.h"
#include "IDX_F.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "QV_WinAPI.h"
#include "Windows.h"

#include <QMenuBar>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>

using namespace ADR_F;

// Runs one address book window for one group of addresses, alone or on behalf of a calling window.
// Construction builds the controls, takes the call mode from the shared SubCall and CallerForm and
// sets up the group, but opens no data. The first activation opens the book and shows the current
// record. After that, the edit state decides which controls respond and where the focus goes.
// Closing ends in unload, which writes the header back, closes the files and returns the shared
// call state to the caller.
ADRBOOK::ADRBOOK(const QString& group) : rt::Form(nullptr, rt::Form::WorkWindow), AdrBookTyp(group)
{
    // Qt deletes the window once a close is accepted, so it must live on the heap, and the
    // destructor runs after closeEvent has already called unload.
    setAttribute(Qt::WA_DeleteOnClose);
    buildForm();
    buildButtons();
    buildToolbar();
    client()->installEventFilter(this);

    // Load.
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    // Kept because CallerForm is shared; unload writes this value back.
    CallerSaved = CallerForm;
    // 0 means opened on its own, any other value means called from another window. InitAdrTyp
    // reads OpenMode to hide a button, so it must be set before that call.
    OpenMode = SubCall;
    Activated = false;
    EditState = 0;
    ReorgPending = false;
    FremdKtoPending = 0;
    InitAdrTyp();
    MenuInit();
    SetEditState(0);
    // Toolbar and work area stay hidden until AdrOpen has a record to show; AdrClose hides them
    // again.
    toolBar()->setVisible(false);
    picWindow->setVisible(false);

    if (OpenMode != 0) {
        // Towards the bottom right of the screen, over the calling window's lists.
        const QRect screen = rt::screenArea();
        // x plus width is used because QRect::right() would give one pixel less.
        const double sw = rt::toTwips(screen.x() + screen.width()), sh = rt::toTwips(screen.y() + screen.height());
        rt::moveWindow(this, sw - MinWidth - 120, sh - MinHeight - 520, MinWidth, MinHeight);
        // The caller stays disabled while this window is open, so it takes no input; unload
        // enables it again.
        if (CallerSaved) CallerSaved->setEnabled(false);
    } else {
        rt::moveWindow(this, 0, 0, MinWidth, MinHeight);
        QV_Sys::FormPlace(this, MainForm, 0, 0, 12);
    }
}

ADRBOOK::~ADRBOOK()
{
    // Covers a window destroyed without a close event. After a normal close the flag unloaded_
    // makes this call do nothing.
    unload();
}

// ---- set-up per group -------------------------------------------------------------------

void ADRBOOK::InitAdrTyp()
{
    // The group comes from the constructor argument, then from the header in memory, and falls
    // back to ADR.
    if (AdrBookTyp.trimmed().isEmpty()) AdrBookTyp = AdrHead.Grp.str().trimmed();
    if (AdrBookTyp.isEmpty()) AdrBookTyp = QStringLiteral("ADR");
    // Tab 2 starts out hidden and comes back only for a group whose row names a caption for it, or
    // for family digit 5 further down.
    SSTab1->setTabVisible(2, false);
    SSTab1->setTabEnabled(2, false);
    cmdAdrTrans->setVisible(false);
    // The header's group also forms the name of the sort index, which AdrOpen and AdrClose build
    // as group plus "STM".
    AdrHead.Grp = AdrBookTyp;

    // bit is the position in the client's ParmBits that decides whether the window title names the
    // client. An empty tab2 leaves tab 2 hidden.
    struct GroupRow {
        const char* grp;
        const char* caption;
        const char* key;
        const char* tab2;
        int bit;
    };
    static const GroupRow rows[] = {
        {"ADR", "Adressbuch, allgemein ADR", "ADRBK", "Personendaten", 6},
        {"KRD", "Adressbuch, Allgemein + Lieferanten (KRD)", "ADRBKK", "Er&weitert", 6},
        {"DBT", "Adressbuch Kunden (DBT)", "ADRBKD", "Er&weitert", 5},
        {"MTR", "Adressbuch Mieter (MTR)", "ADRBKM", "Personendaten", 5},
        {"EGT", "Adressbuch Eigentümer WEG (EGT)", "ADRBKE", "Personendaten", 7},
        {"VSA", "Adressbuch Versicherungen (VSA)", "ADRBKVA", "", 5},
    };
    // These defaults hold for a group without a row: a plain caption, the general settings key,
    // and bit -1, which keeps BitTest from being called.
    QString caption = QStringLiteral("Adressbuch ") + AdrBookTyp;
    SettingsKey = QStringLiteral("ADRBK");
    int bit = -1;
    for (const GroupRow& r : rows) {
        if (AdrBookTyp != QLatin1String(r.grp)) continue;
        caption = QString::fromUtf8(r.caption);
        SettingsKey = QString::fromLatin1(r.key);
        bit = r.bit;
        QString tab2 = QString::fromUtf8(r.tab2);
        if (AdrBookTyp == "DBT" && QV_Sys::FamilyName() == "TIRVALE FW") tab2 = QStringLiteral("&VSN-Daten");
        if (!tab2.isEmpty()) {
            SSTab1->setTabText(2, tab2);
            SSTab1->setTabVisible(2, true);
            SSTab1->setTabEnabled(2, true);
        }
    }
    const bool noDunning = AdrBookTyp == "ADR" || AdrBookTyp == "KRD";
    txtData[26]->setVisible(!noDunning);
    lblFeld[25]->setVisible(!noDunning);

    // Example: group DBT with bit 5 set and client number 7 gives "Adressbuch Kunden (DBT) -
    // Mandant: 007", followed by the client's name and the family name.
    if (bit >= 0 && QV_STD::BitTest(MDT_F::Mdt.ParmBits, bit))
        setWindowTitle(caption + QStringLiteral(" - Mandant: ") + QStringLiteral("%1").arg(MDT_F::MdtNr, 3, 10, QChar('0'))
                       + " " + MDT_F::Mdt.Name.str().trimmed() + " - " + QV_Sys::FamilyName());
    else
        setWindowTitle(caption + " - " + QV_Sys::FamilyName());

    ADR_U::ComboFill(QStringLiteral("geschlecht"), cboData[0]);
    ADR_U::ComboFill(QStringLiteral("famstand"), cboData[1]);
    ADR_U::ComboFill(QStringLiteral("berufstand"), cboData[2]);
    for (int i = 0; i <= 2; ++i)
        if (cboData[i]->count() > 0) cboData[i]->setCurrentIndex(0);
    KnnListFill();

    const int digit = QV_Sys::FamilyDigit();
    const int edition = QV_Sys::EditionNo();
    bool unit = false;
    if (digit == 5) {
        // This runs after the group table and overrides it: both tabs are visible but disabled.
        // AgexInUse is then false, so AdrOpen does not open the Agex file.
        SSTab1->setTabVisible(1, true);
        SSTab1->setTabEnabled(1, false);
        SSTab1->setTabVisible(2, true);
        SSTab1->setTabEnabled(2, false);
        unit = edition == 60 || edition == 65;
    } else if (digit == 1) {
        for (int i : {8, 9}) lblFeld[i]->setVisible(false);
        for (int i : {11, 12}) txtData[i]->setVisible(false);
        unit = true;
    }
    lblFeld[10]->setText(unit ? QStringLiteral("Objekt") : QStringLiteral("Mandant"));
    lblFeld[11]->setVisible(unit);
    txtData[20]->setVisible(unit);

    if (OpenMode > 0) cmdKeys[4]->setVisible(false);

    SSTab1->setCurrentIndex(0);
    AdrFile("feld");
    Parms(QStringLiteral("load"));
}

void ADRBOOK::KnnListFill()
{
    // Uses the header's group when AdrBookTyp is empty, as it is after unload.
    const QString g = AdrBookTyp.isEmpty() ? AdrHead.Grp.str() : AdrBookTyp;
    QString list = QStringLiteral("UMSK");
    if (g == "KRD" || g == "ADR") list = QStringLiteral("EINK");
    else if (g == "EGT") list = QStringLiteral("WEGK");
    FBKNN_F::KnnFile(QStringLiteral("load"), list);
    QComboBox* cbo = cboData[3];
    cbo->clear();
    // The blank first entry with value 0 stands for no choice and is selected after filling.
    cbo->addItem(QString(), 0);
    for (const FBKNN_F::KnnRecord& e : FBKNN_F::KnnLst) {
        // Records with a blank key are skipped, so a position in the combo box need not match one
        // in KnnLst; the entry's data carries the UStID instead.
        const QString key = e.Kenner.str().trimmed();
        if (!key.isEmpty()) cbo->addItem(key, int(e.UStID));
    }
    cbo->setCurrentIndex(0);
}

bool ADRBOOK::TabVisible(int i) const { return SSTab1->isTabVisible(i); }
bool ADRBOOK::TabEnabled(int i) const { return SSTab1->isTabEnabled(i); }
// Both tests are needed, because a tab can be visible yet disabled.
bool ADRBOOK::AgexInUse() const { return TabVisible(2) && TabEnabled(2); }

// ---- life of the window ------------------------------------------------------------------

void ADRBOOK::changeEvent(QEvent* e)
{
    rt::Form::changeEvent(e);
    // Qt reports activation changes on gaining and on losing the focus; isActiveWindow lets only
    // the gain through.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void ADRBOOK::Form_Activate()
{
    if (Activated) return;
    // Set before the files are opened, so that another activation during AdrOpen does not open
    // them twice. unload also reads it to know whether there is anything to close.
    Activated = true;
    if (OpenMode == 2) {
        // Must be taken before AdrOpen, which reads the header record anew and would replace the
        // number the caller left in AktRec.
        HandedRecNo = AdrHead.AktRec;
        if (!transOrt.isEmpty() || !transStr.isEmpty()) cmdAdrTrans->setVisible(true);
    }
    if (OpenMode == 0) QV_Sys::FormPlace(this, MainForm, 0, 0, 10);
    AdrOpen();
    vscData->setFocusPolicy(Qt::StrongFocus);
    vscData->setEnabled(true);
    StatusText(QStringLiteral("Datensatz"));
    if (AdrHead.anzd == 0) StatusText(QStringLiteral("Datensatz - keine Daten!"));
    ListFocus();
}

void ADRBOOK::AdrOpen()
{
    ADR_U::AdrLstPos.assign(1, 0);
    ADR_U::AdrLstRec.assign(1, 0);
    ADR_U::AdrLstMax = 0;

    AdrFile("close");
    AdrFile("open");
    // Record 0 is the header; its record count, position and sort key steer everything below.
    AdrFile("get", 0);
    QString master = AdrHead.Grp.str() + "STM";
    IDX_F::IdxFile("create", master, AdrHead.RecMax);
    FirstUnsorted = 0;
    IDX_F::IdxHeader(1, FirstUnsorted);
    // Entries still unsorted from earlier work make closeEvent offer the reorganisation.
    if (FirstUnsorted > 0) ReorgPending = true;

    // Years count from 1900, so 125 stands for 2025; the label below adds the 1900 back.
    VrrYear = MDT_F::Mdt.AktJahr;
    VrrFile("open", VrrYear);
    if (AgexInUse()) AgexFile("open");
    lblFeld[20]->setText(QStringLiteral("VRR-Kontostand (Mandant %1/%2)")
                             .arg(MDT_F::MdtNr, 3, 10, QChar('0'))
                             .arg(VrrYear + 1900, 4, 10, QChar('0')));

    if (OpenMode == 2 && HandedRecNo > 0) {
        // The caller hands over a record number, but aktpos is a place in the current sort order,
        // so the index translates it. If nothing is found, the header's stored position stays.
        const int pos = IDX_F::IdxFindRec(HandedRecNo, AdrHead.aktsm, AdrHead.anzd);
        if (pos > 0) AdrHead.aktpos = qint16(pos);
    }

    vscData->setEnabled(false);
    // The upper limit comes first, so that an empty book still ends at 1: with anzd 0, position 5
    // becomes 0 and then 1.
    if (AdrHead.aktpos > AdrHead.anzd) AdrHead.aktpos = AdrHead.anzd;
    if (AdrHead.aktpos < 1) AdrHead.aktpos = 1;
    {
        // Changing range and value would otherwise send change signals before the grid is set up;
        // AdrShow is called explicitly below.
        const QSignalBlocker block(vscData);
        vscData->setMinimum(1);
        vscData->setMaximum(std::max<int>(1, AdrHead.anzd));
        vscData->setValue(AdrHead.aktpos);
    }
    ListDef();
    AdrShow();
    FormArrange();
    toolBar()->setVisible(true);
    // Must come before leastHeight, which returns just MinHeight while the work area is hidden.
    picWindow->setVisible(true);
    keepMinimumSize(MinWidth, leastHeight());   // grown where the toolbar leaves the form too little
    vscData->setEnabled(true);

    if (AdrHead.anzd == 0) {
        StatusText(QStringLiteral("Anlage Standarddaten"));
        StdRecords();
        AdrShow();
    }
}

// Counterpart of AdrOpen. It needs the header's group for the index name and VrrYear as it was at
// opening.
void ADRBOOK::AdrClose()
{
    VrrFile("close", VrrYear);
    IDX_F::IdxFile("close", AdrHead.Grp.str() + "STM");
    // The window owns only the current position and sort key of the header: they go
    // onto a fresh copy, and "put" 0 writes just those over what other copies stored.
    const qint16 pos = AdrHead.aktpos, sortKey = AdrHead.aktsm;
    AdrFile("get", 0);
    AdrHead.aktpos = pos;
    AdrHead.aktsm = sortKey;
    AdrFile("put", 0);
    AdrFile("close");
    AgexFile("close");
    ADR_U::AdrLstMax = 0;
    Parms(QStringLiteral("save"));
    toolBar()->setVisible(false);
    picWindow->setVisible(false);
}

void ADRBOOK::closeEvent(QCloseEvent* e)
{
    // An open entry blocks closing: ignoring the event keeps the window and what was typed.
    if (EditState != 0) {
        rt::MsgBox(QStringLiteral("Beenden Sie zunächst die Dateneingabe."), rt::OkCancel | rt::Exclamation,
                   QStringLiteral("Hinweis"));
        e->ignore();
        return;
    }
    // Asked before unload, since the reorganisation needs the files that AdrClose closes.
    if (ReorgPending) {
        if (rt::MsgBox(QStringLiteral("Sollen die geänderten Daten reorganisiert (sortiert) werden?"),
                       rt::YesNo | rt::Question, QStringLiteral("Datenänderung"))
            == rt::Answer::Yes)
            MenuCmd(1, 1);
    }
    unload();
    rt::Form::closeEvent(e);
}

void ADRBOOK::unload()
{
    if (unloaded_) return;
    unloaded_ = true;
    // A window that was never activated has opened no files, so there is no header to write back.
    if (Activated) AdrClose();
    AdrBookTyp.clear();
    CallerForm = CallerSaved;
    if (OpenMode != 0) {
        if (CallerSaved) {
            // Enabling comes first because Qt gives no focus to a disabled widget.
            CallerSaved->setEnabled(true);
            CallerSaved->activateWindow();
            CallerSaved->setFocus();
        }
    } else {
        QV_Sys::FormPlace2(this, MainForm, 0, 0, 10);
    }
    // Resets the shared call mode, so the next address book opens on its own unless its caller
    // sets the mode again.
    SubCall = 0;
}

void ADRBOOK::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    if (keepMinimumSize(MinWidth, leastHeight())) FormArrange();
}

// Returns twips, although the parts are summed in pixels. Example at 96 dpi, 15 twips to the
// pixel: form 400, gap 16, button box 40 and surroundings 80 give 536 pixels, or 8040 twips,
// unless MinHeight is larger.
double ADRBOOK::leastHeight()
{
    // Resize events can arrive before the work area is built or shown.
    if (!picWindow || picWindow->isHidden()) return MinHeight;
    const int form = std::max(leftColumn_->y() + leftColumn_->height(), SSTab1->y() + SSTab1->height());
    // Menu bar, toolbar, status bar and the window manager's frame around the work area
    // (by their own heights: the toolbar just shown has not taken its share yet).
    int around = frameGeometry().height() - height();
    for (QWidget* bar : {static_cast<QWidget*>(menuBar()), static_cast<QWidget*>(toolBar()), static_cast<QWidget*>(statusBar())})
        if (!bar->isHidden()) around += bar->sizeHint().height();
    return std::max(MinHeight, rt::toTwips(form + rt::toPx(240) + picCmdBox->height() + around));
}

// ---- states, status, focus, layout -------------------------------------------------------

void ADRBOOK::SetEditState(int state)
{
    EditState = state;
    const bool browse = state == 0;
    cmdKeys[0]->setText(browse ? QStringLiteral("&Schließen") : QStringLiteral("&Abbruch"));
    cmdKeys[1]->setText(browse ? QStringLiteral("&Eingabe") : QStringLiteral("&Ok"));
    // In the turnover-cell entry the buttons 4 to 6 end the entry as "&Ok" does.
    for (int i = 2; i <= 6; ++i) cmdKeys[i]->setEnabled(browse || (state == 2 && i >= 4));
    cmdKnnInf->setEnabled(browse);
    // Returning to browse does not enable these two here; this method only switches them off.
    if (!browse) {
        cmdMailto->setEnabled(false);
        cmdWebCall->setEnabled(false);
    }
    for (int g = 1; g <= 4; ++g)
        if (rt::MenuArray* m = menuArray(g)) m->setMenuEnabled(browse);
    vscData->setEnabled(browse);
    vscData->setFocusPolicy(browse ? Qt::StrongFocus : Qt::NoFocus);
    StatusText(browse ? QStringLiteral("Datensatz") : QStringLiteral("Dateneingabe"));
}

void ADRBOOK::StatusText(const QString& text)
{
    QString t = text;
    // Example: with three marked records "Datensatz" becomes "Datensatz  -  (3 markierte
    // Datensätze)". An empty text stays empty, so it clears the panel.
    if (!t.isEmpty() && ADR_U::AdrLstMax > 0)
        t += QStringLiteral("  -  (") + QString::number(ADR_U::AdrLstMax) + QStringLiteral(" markierte Datensätze)");
    stbStatus->setPanelText(1, t);
    // Paints at once, so the text shows even if long work follows before the event loop runs
    // again.
    stbStatus->repaint();
}

void ADRBOOK::ListFocus()
{
    switch (EditState) {
    case 0: QV_STD::FocusSet(vscData); break;
    case 1: QV_STD::FocusSet(txtInfo); break;
    case 2: QV_STD::FocusSet(txtEdit); break;
    default: break;
    }
}

void ADRBOOK::FormArrange()
{
    const double iw = rt::scaleWidth(client()), ih = rt::scaleHeight(client());
    const double tb = 0;   // the toolbar lies above the client area
    const double sb = 0;   // and so does the status bar below it
    const double boxH = rt::toTwips(picCmdBox->height());
    // The 240 twips are the gap that leastHeight also reckons with; change both together. Example:
    // height 9000 and box 600 leave 8160. The lower limit 0 covers a very small window.
    const double workH = std::max(0.0, ih - sb - boxH - tb - 240);
    picWindow->setGeometry(0, rt::toPx(tb), rt::toPx(iw), rt::toPx(workH));
    leftColumn_->move(leftColumn_->x(), rt::toPx(180));
    SSTab1->move(leftColumn_->x() + leftColumn_->width() + rt::toPx(60), 0);
    vscData->setGeometry(rt::toPx(rt::toTwips(picWindow->width()) - 280 - 120), rt::toPx(120), rt::toPx(280),
                         std::max(1, rt::toPx(workH - 120)));
    const int boxTop = rt::toPx(ih - sb) - picCmdBox2->height();
    // The two boxes sit side by side at the right edge. Example at 96 dpi: width 800, picCmdBox
    // 300 and picCmdBox2 200 wide put them at 492 and 284, with 8 pixels between them and 8 to the
    // edge.
    picCmdBox2->move(rt::toPx(iw) - picCmdBox->width() - picCmdBox2->width() - rt::toPx(240), boxTop);
    picCmdBox->move(rt::toPx(iw) - picCmdBox->width() - rt::toPx(120), boxTop);
}

// ---- shell call ----------------------------------------------------------------------------

QString ADRBOOK::ShellTarget(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return QString();
    if (t.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
        const QString addr = t.mid(7);
        // Excluding "?" and "&" refuses a mailto that carries extra fields such as a subject;
        // excluding commas, semicolons and blanks refuses a list of recipients.
        static const QRegularExpression mail(QStringLiteral("^[^\\s?&/\\\\:;,<>\"]+@[^\\s?&/\\\\:;,<>\"]+$"));
        return mail.match(addr).hasMatch() ? t : QString();
    }
    QString url = t;
    const int colon = t.indexOf(':');
    const int firstDot = t.indexOf('.');
    if (colon >= 0) {
        const QString scheme = t.left(colon).toLower();
        if (scheme != "http" && scheme != "https") return QString();
        if (!t.mid(colon).startsWith(QLatin1String("://"))) return QString();
    } else {
        // A bare host name: no blank, "/" or "\" before its first ".".
        if (firstDot <= 0) return QString();
        const QString head = t.left(firstDot);
        if (head.contains(' ') || head.contains('/') || head.contains('\\')) return QString();
        url = QStringLiteral("http://") + t;
    }
    const QUrl u(url, QUrl::StrictMode);
    // Blanks and backslashes are refused anywhere in the address, not just before the first dot,
    // and a host must be present.
    if (!u.isValid() || u.host().isEmpty() || url.contains(' ') || url.contains('\\')) return QString();
    return url;
}

void ADRBOOK::ShellCall(const QString& text)
{
    const QString target = ShellTarget(text);
    if (target.isEmpty()) {
        rt::MsgBox(QStringLiteral("Die Adresse \"") + text.trimmed()
                       + QStringLiteral("\" kann nicht aufgerufen werden: nur Internetadressen (http, https) und "
                                        "E-Mail-Adressen werden geöffnet."),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Hinweis"));
        return;
    }
    // Passes on the checked target, not the raw field text, which may lack the scheme.
    QV_WinAPI::ShellOpen(this, target, QString());
}
