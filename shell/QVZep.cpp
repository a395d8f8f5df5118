// The main window: its controls, the start-up, the restart, the due-entries check,
// the layout, the saved position and the shutdown.
#include "QVZep.h"

#include "A_SW.h"
#include "Clock.h"
#include "FIBU_U_month.h"
#include "dlgRunInfo.h"

#include "Dialogs.h"
#include "File.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "Settings.h"
#include "dlgCmnDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QLockFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTime>

namespace {

constexpr int HelpMain = 11005;
constexpr int HelpTermin = 10100;
constexpr double MinWidth = 11400, MinHeight = 8600;     // twips
const QString ReadyText = QString::fromUtf8("Wählen Sie eine Funktion aus dem Menü - F1 zeigt die Hilfe an");

void letEventsRun() { QApplication::processEvents(); }

// The logo pictures of the editions (first: 70..79, second: 50..59 and 90..92, third:
// 60..69), drawn here as the program ships no picture files.
QPixmap logoPicture(const QColor& colour, const QString& line)
{
    QPixmap p(rt::toPx(2340), rt::toPx(1755));
    p.fill(Qt::white);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(colour);
    g.drawEllipse(QRectF(p.width() * 0.1, p.height() * 0.08, p.width() * 0.8, p.height() * 0.6));
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(p.height() / 5);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRectF(0, p.height() * 0.08, p.width(), p.height() * 0.6), Qt::AlignCenter, QStringLiteral("Z"));
    g.setPen(colour.darker(140));
    f.setPixelSize(p.height() / 8);
    g.setFont(f);
    g.drawText(QRectF(0, p.height() * 0.7, p.width(), p.height() * 0.3), Qt::AlignCenter, line);
    return p;
}

} // namespace

QVZep::QVZep() : rt::Form(nullptr, rt::Form::WorkWindow)
{
    dlgCmnDlg::InitCommon();
    buildControls();
    buildMenus();
}

QVZep::~QVZep()
{
    if (MainForm == this) MainForm = nullptr;
    if (CallerForm == this) CallerForm = nullptr;
}

void QVZep::buildControls()
{
    setMinimumSize(rt::toPx(MinWidth) / 2, rt::toPx(MinHeight) / 2);
    QWidget* c = client();

    picProgInfo = new QWidget(c);
    picProgInfo->resize(rt::toPx(2550), rt::toPx(2385));
    picProgInfo->setAutoFillBackground(true);
    picLogo = new QLabel(picProgInfo);
    picLogo->resize(rt::toPx(2340), rt::toPx(1755));
    picLogo->setAutoFillBackground(true);
    picLogo->setStyleSheet("background: white;");
    picLogo->setCursor(Qt::PointingHandCursor);
    picLogo->setToolTip(QStringLiteral("ZEPHANY im Web"));
    picLogo->setScaledContents(true);
    picLogo->installEventFilter(this);
    lblLogo = new QLabel(picProgInfo);
    lblLogo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont lf = lblLogo->font();
    lf.setPointSizeF(9.75);
    lf.setBold(true);
    lblLogo->setFont(lf);

    lblProgInfo = new QLabel(QStringLiteral("ZEPHANY SW "), c);
    QFont pf(QStringLiteral("Eras Light ITC"));
    pf.setPointSize(36);
    pf.setBold(true);
    lblProgInfo->setFont(pf);
    lblProgInfo->setStyleSheet("color: #C0C000;");     // &H0000C0C0& is BGR

    picCmdMenu = new QWidget(c);
    picCmdMenu->setAutoFillBackground(true);
    cmdKeys.onEach([this](QPushButton* b, int i) {
        b->setCursor(Qt::PointingHandCursor);
        b->installEventFilter(this);
        b->setMouseTracking(true);
        connect(b, &QPushButton::clicked, this, [this, i] { KeyClick(i); });
    });
    cmdKeys.set(0, new QPushButton(picCmdMenu));

    picInfoHelp = new QWidget(c);
    picInfoHelp->resize(rt::toPx(2385), rt::toPx(4000));
    txtInfoHelp = new QPlainTextEdit(picInfoHelp);
    txtInfoHelp->setReadOnly(true);
    txtInfoHelp->setStyleSheet("background: #FFFFE1; color: #404040;");
    QFont hf = txtInfoHelp->font();
    hf.setPointSizeF(8.25);
    hf.setBold(true);
    txtInfoHelp->setFont(hf);
    txtInfoHelp->setPlainText(QStringLiteral("Informationen zur Funktion und Hilfe"));

    fraMdtNr = new QGroupBox(QStringLiteral("Mandant"), picInfoHelp);
    fraMdtNr->resize(rt::toPx(1305), rt::toPx(945));
    lblMdtNr = new QLabel(QStringLiteral("001"), fraMdtNr);
    lblMdtNr->setGeometry(rt::toPx(120), rt::toPx(270), rt::toPx(1065), rt::toPx(570));
    QFont mf = lblMdtNr->font();
    mf.setPointSize(24);
    mf.setBold(true);
    lblMdtNr->setFont(mf);
    lblMdtNr->setAlignment(Qt::AlignCenter);
    lblMdtNr->setFrameShape(QFrame::Box);
    lblMdtNr->setStyleSheet("background: black; color: white;");
    lblMdtNr->setCursor(Qt::PointingHandCursor);
    lblMdtNr->installEventFilter(this);
    // Holds the client info; it lies below the frame's visible area.
    txtMdtInfo = new QPlainTextEdit(fraMdtNr);
    txtMdtInfo->setReadOnly(true);
    txtMdtInfo->setFrameShape(QFrame::NoFrame);
    txtMdtInfo->setPlainText(QStringLiteral("Mandant\r\n"));
    txtMdtInfo->setGeometry(0, rt::toPx(1000), rt::toPx(1305), rt::toPx(600));
    txtMdtInfo->setVisible(false);
    txtMdtInfo->installEventFilter(this);

    stbStatus = statusBar();
    stbStatus->setPanelCount(4);     // text, date, weekday, time

    imlSwPics = {logoPicture(QColor(0, 110, 60), "ZEPHANY"), logoPicture(QColor(0, 70, 150), "ZEPHANY"),
                 logoPicture(QColor(150, 60, 0), "ZEPHANY")};

    // Typing M or O anywhere in the window opens the client-company choice.
    bindLetter('M', [this] { KeyMdtChoice('M'); });
    bindLetter('O', [this] { KeyMdtChoice('O'); });
}

bool QVZep::Load()
{
    // 1. Panels hidden until the window is set up.
    picProgInfo->hide();
    picLogo->hide();
    lblLogo->clear();
    lblLogo->hide();
    picCmdMenu->hide();
    picInfoHelp->hide();
    txtInfoHelp->setFrameShape(QFrame::NoFrame);

    // 2.
    MainForm = this;
    CallerForm = this;
    refused_ = false;
    ended_ = false;
    Windows::RestartFlag = false;
    StaMode = 0;
    // 3. Paths relative to the program directory are completed by the file services
    //    themselves (QV_FIL::PathFull), so the current directory is left alone.

    // 4. to 7.
    FormSetup();
    WinFormStateGet();
    menuArray(GSoftware)->setCaption(9, dlgCmnDlg::ManifestExist() ? "Design: &Windows Standard"
                                                                   : "Design: &Windows XP");
    setWindowTitle("ZEPHANY SW " + QV_Sys::ProgTitle);
    lblLogo->setText("ZEPHANY SW" + ChrCr + ChrLf + QV_Sys::EditionName());
    lblLogo->setText(lblLogo->text().replace(ChrCr + ChrLf, "\n"));

    // 8.
    picProgInfo->show();
    picLogo->show();
    lblLogo->show();
    picCmdMenu->show();
    picInfoHelp->show();
    WinFormStatus(QString());
    show();
    FormArrange();
    repaint();
    letEventsRun();
    // The stored size is the outer one; placed before the window had its frame, the
    // window came out larger by it, by as much at each start. Placed again once the frame
    // is known: a window manager gives it a moment after the window is mapped.
    frameAwait();
    if (frameGeometry().size() != size()) WinFormStateGet();

    // 9. One copy per machine.
    if (otherCopyRunning()) {
        rt::MsgBox("Das Programm ist bereits gestartet und in Verwendung!", rt::OkOnly | rt::Critical,
                   "Software Doppelstart!");
        refused_ = true;
        close();
        return false;
    }

    // 10. to 12.
    freedClear();
    statusNote_.clear();
    if (!StartInit()) return false;
    lblMdtNr->setText(QStringLiteral("%1").arg(MDT_F::MdtNr, 3, 10, QChar('0')));
    fraMdtNr->setVisible(true);
    MdtShow();
    // What the log-in freed of copies that are gone stays in the status line until a
    // function starts.
    statusNote_ = freedNote();
    if (!statusNote_.isEmpty()) WinFormStatus(statusNote_);
    FormArrange();
    repaint();
    letEventsRun();
    TermCheck();
    return true;
}

void QVZep::FormSetup()
{
    refused_ = false;
    termDue_ = 0;
    fraMdtNr->hide();
    fraMdtNr->setPalette(picInfoHelp->palette());
    lblProgInfo->setAutoFillBackground(false);
    picCmdMenu->setPalette(picProgInfo->palette());
    setProperty("helpContext", HelpMain);
    lblLogo->setFrameShape(QFrame::NoFrame);

    const int ed = QV_Sys::EditionNo();
    int pic = -1;
    if ((ed >= 50 && ed <= 59) || (ed >= 90 && ed <= 92)) pic = 1;
    else if (ed >= 60 && ed <= 69) pic = 2;
    else if (ed >= 70 && ed <= 79) pic = 0;
    if (pic >= 0) picLogo->setPixmap(imlSwPics[pic]);
    picLogo->resize(picProgInfo->width() - rt::toPx(120), picLogo->height());

    A_SW::KeysDef(*this, KeyTitles, KeyCodes);
    // Menus of other editions are hidden, sibling programs join the Extra menu.
    static const std::map<int, std::vector<int>> hidden = {
        {50, {GMv, GWeg, GAge}},
        {51, {GMv, GWeg, GAge, GVk, GEk}},
        {52, {GMv, GWeg, GAge, GEk, GFibu}},
        {53, {GMv, GWeg, GAge, GVk, GFibu}},
        {60, {GWeg, GAge, GVk, GEk}},
        {65, {GMv, GAge, GVk, GEk}},
        {70, {GMv, GWeg, GVk, GEk}},
        {91, {GMv, GWeg, GAge, GVk, GEk}},
        {92, {GMv, GWeg, GAge, GVk, GEk, GFibu}},
    };
    for (int g = GSoftware; g <= GEk; ++g)
        if (rt::MenuArray* m = menuArray(g)) m->setMenuVisible(true);
    if (auto it = hidden.find(ed); it != hidden.end())
        for (int g : it->second) menuArray(g)->setMenuVisible(false);
    addSiblingEntries();
}

bool QVZep::otherCopyRunning()
{
    if (instanceLock_) return false;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    // One lock per program directory: copies of the same program file exclude each other.
    const QByteArray key =
        QCryptographicHash::hash(QDir(rt::programDir()).absolutePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    auto lock = std::make_unique<QLockFile>(dir + "/" + A_SW::OwnProgramName() + "-" + QString::fromLatin1(key) + ".lock");
    lock->setStaleLockTime(0);      // only a lock of a process that is gone counts as stale
    if (!lock->tryLock(0)) return true;
    instanceLock_ = std::move(lock);
    return false;
}

void QVZep::endAtStart()
{
    dlgRunInfo::unload();
    ended_ = true;
    hide();
    emit ended();
}

bool QVZep::StartInit()
{
    // 1.
    dlgRunInfo* info = dlgRunInfo::instance();
    info->setWindowIcon(windowIcon());
    info->setWindowTitle(QStringLiteral("Start.."));
    info->lblInfo->setText(QStringLiteral("Software wird initialisiert.."));
    info->cmdKeys->setVisible(true);
    info->show();
    info->Refresh();

    // 2.
    RetKey.clear();
    Heute = rt::Today().toString(QStringLiteral("dd.MM.yyyy"));
    UsrSlot = 0;

    // 3.
    // The data directory was chosen by the user when --data names it or the system
    // file holds it; otherwise it is the default beside the program.
    bool chosen = !rt::dataDirOverride().isEmpty();
    if (QV_Sys::SysVarFile("load") == 0) {
        QV_Sys::DataPath = QStringLiteral("DATA");
        QV_Sys::PrnFontName = QStringLiteral("Lucida Console");
        QV_Sys::PrnFontSize = 9;
        // A file that is there but could not be read (damaged, another copy writing
        // it, the user gave up) keeps its letterhead: only a missing file gets the
        // defaults.
        if (QV_Sys::SysVarFile("exist") == 0) QV_Sys::SysVarFile("save");
        // --data wins over the default as it wins over the file.
        if (chosen) QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    } else {
        chosen = true;
    }

    // A default directory that is not there is made only when the user says so: the
    // books may lie in a directory that only the unreadable system file knew.
    if (!chosen && !QV_FIL::PathExists(QV_FIL::PathUnslash(QV_FIL::PathFull(QV_Sys::DataPath)))) {
        const QString crlf = ChrCr + ChrLf;
        const rt::Answer a = rt::MsgBox("Das Datenverzeichnis" + crlf + crlf + QV_FIL::PathFull(QV_Sys::DataPath)
                                            + crlf + crlf + QString::fromUtf8("ist nicht vorhanden. Soll es neu angelegt werden?"),
                                        rt::YesNo | rt::Question, "Datenverzeichnis");
        if (a != rt::Answer::Yes) {
            rt::MsgBox("Software-Start wird abgebrochen!", rt::OkOnly | rt::Exclamation, "Software beenden");
            endAtStart();
            return false;
        }
    }

    // 4. The data directory, or the user's decision what to do without it.
    while (QV_STD::DirEnsure(QV_FIL::PathUnslash(QV_Sys::DataPath)) == 0) {
        const QString crlf = ChrCr + ChrLf;
        const rt::Answer a = rt::MsgBox(
            "Das eingestellte Datenverzeichnis " + crlf + crlf + QV_Sys::DataPath + crlf + crlf
                + " konnte nicht gefunden werden!" + crlf + crlf + "Programm beenden mit 'Abbrechen" + crlf
                + "Zugriffswiederholung mit 'Wiederholen'" + crlf
                + "Mit 'Ignorieren' wird das Standardverzeichnis angelegt" + crlf + crlf
                + QString::fromUtf8("Bitte wählen Sie:"),
            rt::AbortRetryIgnore | rt::Exclamation, "Konflikt Datenverzeichnis");
        if (a == rt::Answer::Retry) continue;
        if (a == rt::Answer::Ignore) {
            QV_Sys::SysVarFile("load");
            QV_Sys::DataPath = QStringLiteral("DATA");
            QV_Sys::SysVarFile("save");
            if (!rt::dataDirOverride().isEmpty()) {
                // A --data directory would stand in for "DATA" again: it is given up here.
                rt::setDataDirOverride(QString());
                QV_Sys::SysVarFile("load");
            }
            continue;
        }
        rt::MsgBox("Software-Start wird abgebrochen!", rt::OkOnly | rt::Exclamation, "Software beenden");
        endAtStart();
        return false;
    }

    // 5. The documents folder.
    QV_STD::DirEnsure(QV_FIL::PathSlash(QV_Sys::DataPath) + "DOCU");

    // 6. Family configuration file with the data mark.
    QString mark;
    QV_Sys::CfgFile("load", mark);
    mark = QStringLiteral("DAT2000");
    QV_Sys::CfgFile("save", mark);

    // 7. Log-in.
    if (UserSession("in") == 0) {
        rt::MsgBox("Login abgebrochen!", rt::OkOnly | rt::Exclamation, "LogIn");
        endAtStart();
        return false;
    }

    // 8. to 10. The last client company, or the first free one. The client companies
    //    that copies now gone still held are free again first.
    UserLock("clear");
    MDT_F::MdtNr = MDT_F::MdtLast();
    UserLock("lock");
    if (MDT_F::MdtNr > 0) MDT_F::MdtFile("get", MDT_F::MdtNr);

    // 11.
    dlgRunInfo::unload();

    // 12. and 13.
    //     Rates that do not read are told: the program starts without them, and what
    //     needs them is refused until they read.
    QVWSW::CfgUst("get");
    if (MDT_F::MdtNr > 0 && MDT_F::Mdt.BuchJahr != 0) QV_FIL::RatesLoadTold(MDT_F::MdtNr, MDT_F::Mdt.BuchJahr);
    return true;
}

void QVZep::Restart()
{
    Windows::RestartFlag = false;
    rt::HourGlass wait;
    freedClear();
    statusNote_.clear();
    releaseLoop(QStringLiteral("Mandantensperre"), [this] { return UserLock("unlock"); });
    releaseLoop(QStringLiteral("Abmeldung"), [this] { return UserSession("out"); });
    // Only the slots of copies that are gone are freed; running copies keep theirs.
    UserLock("clear");
    UserSession("clear");
    if (!StartInit()) return;
    // The panel shows the client company the start chose now.
    MdtShow();
    statusNote_ = freedNote();
    picInfoHelp->repaint();
    showReady();
}

void QVZep::showReady() { WinFormStatus(statusNote_.isEmpty() ? ReadyText : statusNote_); }

void QVZep::TermCheck()
{
    termDue_ = 0;
    if (MDT_F::MdtNr <= 0) return;
    MDT_F::MdtFile("get", MDT_F::MdtNr);
    // The rental editions read their object's units here; this edition has none.
    {
        rt::HourGlass wait;
        if (FIBU_U::MonthDue() == -1) termDue_ = 1;
    }
    if (termDue_ == 0) return;
    const rt::Answer a = rt::MsgBox("Es liegen Termine vor!" + ChrCr + ChrLf + "Sollen die Termine jetzt bearbeitet werden?",
                                    rt::OkCancel | rt::DefaultButton2 | rt::Exclamation | rt::HelpButton,
                                    "Termin Hinweis", HelpTermin);
    if (a != rt::Answer::Ok) return;
    curTitle_ = QStringLiteral("Termine/Sollstellungen");
    FuncStart(QStringLiteral("TERMIN"));
}

void QVZep::FormArrange()
{
    // Twips as the window was designed; the client area is the "inner" size.
    auto px = [](double t) { return rt::toPx(t); };
    const int innerW = client()->width(), innerH = client()->height();
    const int stbH = 0;     // the status bar lies below the client area
    picProgInfo->move(0, 0);
    picLogo->move(px(60), px(60));
    lblLogo->setGeometry(px(60), picLogo->geometry().bottom() + 1 + px(60), picProgInfo->width() - px(120),
                         picProgInfo->height() - picLogo->geometry().bottom() - 1 - px(60));
    lblProgInfo->setGeometry(picProgInfo->width(), 0, std::max(0, innerW - picProgInfo->width()),
                             lblProgInfo->sizeHint().height());
    picCmdMenu->setGeometry(0, picProgInfo->height(), picProgInfo->width(),
                            std::max(0, innerH - stbH - picProgInfo->height()));
    if (picCmdMenu->isVisible() || picCmdMenu->isVisibleTo(this)) {
        std::vector<QPushButton*> shown;
        for (int i = 0; i <= cmdKeys.ubound(); ++i)
            if (QPushButton* b = cmdKeys[i]; b && !b->isHidden()) shown.push_back(b);
        if (!shown.empty()) {
            const int gap = px(45);
            const int h = std::max(1, int(std::lround(double(picCmdMenu->height()) / shown.size())) - gap);
            for (int k = 0; k < int(shown.size()); ++k) {
                shown[k]->setGeometry(px(30), k * (h + gap), picCmdMenu->width() - px(60), h);
                shown[k]->raise();
            }
        }
    }
    picInfoHelp->setGeometry(innerW - picInfoHelp->width(), innerH / 3, picInfoHelp->width(),
                             std::max(0, innerH / 3 * 2 - stbH));
    fraMdtNr->move((picInfoHelp->width() - fraMdtNr->width()) / 2,
                   picInfoHelp->height() - fraMdtNr->height() - px(120));
    int helpH = picInfoHelp->height() - px(240);
    if (!fraMdtNr->isHidden()) helpH -= fraMdtNr->height();
    txtInfoHelp->setGeometry(px(60), px(60), picInfoHelp->width() - px(120), std::max(0, helpH));
}

void QVZep::frameAwait()
{
    // Only an X server has window managers that frame windows after they appear.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    QElapsedTimer waited;
    waited.start();
    while (frameGeometry() == geometry() && waited.elapsed() < 1000) {
        QEventLoop pause;
        QTimer::singleShot(20, &pause, &QEventLoop::quit);
        pause.exec();
    }
}

void QVZep::WinFormStateGet()
{
    const int mode = rt::GetSetting("Settings", "MainWinMode", "0").toInt();
    if (mode == 1) {
        setWindowState(Qt::WindowMinimized);
        return;
    }
    if (mode == 2) {
        setWindowState(Qt::WindowMaximized);
        return;
    }
    setWindowState(Qt::WindowNoState);
    // Stored on another screen, the place is fitted into this one's free area.
    const QRect g = rt::screenArea();
    auto value = [](const char* key, double def) {
        bool ok = false;
        const double v = rt::GetSetting("Settings", key, QString::number(def)).toDouble(&ok);
        return ok ? v : def;
    };
    const double left = value("MainLeft", 60), top = value("MainTop", 60);
    const double width = value("MainWidth", rt::toTwips(g.width()) - 120);
    const double height = value("MainHeight", rt::toTwips(g.height()) - 600);
    rt::moveWindow(this, left, top, std::max(width, MinWidth), std::max(height, MinHeight));
}

void QVZep::WinFormStateSet()
{
    if (isMinimized() || isMaximized()) return;
    const rt::TwipsRect r = rt::windowRect(this);
    auto single = [](double v) { return QString::number(float(v)); };
    rt::SaveSetting("Settings", "MainLeft", single(r.left));
    rt::SaveSetting("Settings", "MainTop", single(r.top));
    rt::SaveSetting("Settings", "MainWidth", single(r.width));
    rt::SaveSetting("Settings", "MainHeight", single(r.height));
}

void QVZep::WinFormStatus(const QString& text)
{
    stbStatus->setPanelText(1, text);
    const QDateTime now = rt::Now();
    const QDate today = now.date();
    stbStatus->setPanelText(2, today.toString(QStringLiteral("dd.MM.yyyy")));
    stbStatus->setPanelText(3, QLocale(QLocale::German).dayName(today.dayOfWeek()));
    stbStatus->setPanelText(4, now.time().toString(QStringLiteral("HH:mm")));
    stbStatus->repaint();
}

void QVZep::Activate()
{
    if (ended_ || refused_ || unloaded_) return;
    showReady();
    MdtShow();
    if (Windows::RestartFlag) {
        Windows::RestartFlag = false;
        Restart();
    }
    if (!SubReturnName.isEmpty()) {
        letEventsRun();
        FuncStart(SubReturnName);
    } else {
        FormArrange();
        repaint();
        letEventsRun();
    }
}

void QVZep::changeEvent(QEvent* e)
{
    rt::Form::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) {
        // After start-up only: the start-up itself shows the window before it is ready.
        if (fraMdtNr->isVisibleTo(this)) Activate();
    }
}

void QVZep::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    const int minW = rt::toPx(MinWidth), minH = rt::toPx(MinHeight);
    if (!isMinimized() && !isMaximized() && (width() < minW || height() < minH)) {
        resize(std::max(width(), minW), std::max(height(), minH));
        return;
    }
    if (isMinimized() || isMaximized()) return;
    FormArrange();
}

bool QVZep::releaseLoop(const QString& what, const std::function<int()>& step)
{
    // Each failed attempt has asked the user (Retry/Cancel); after a few the release is
    // given up and reported, so that the program can still end.
    constexpr int Tries = 3;
    for (int i = 0; i < Tries; ++i)
        if (step() == 1) return true;
    rt::MsgBox(what + " nicht möglich!" + ChrCr + ChrLf + "Die Sperren dieses Arbeitsplatzes bleiben bestehen." + ChrCr
                   + ChrLf + ChrCr + ChrLf + QString::fromUtf8("- Eventuell 'Software › Usersperre auflösen..' nutzen -"),
               rt::OkOnly | rt::Exclamation, QStringLiteral("User"));
    return false;
}

bool QVZep::Unload()
{
    if (unloaded_) return true;
    // Work windows close first, so that they save their state and release their locks.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible() || qobject_cast<dlgRunInfo*>(w)) continue;
        if (!w->close()) return false;
    }
    unloaded_ = true;
    WinFormStateSet();
    if (!refused_ && !ended_ && UsrSlot > 0) {
        WinFormStatus(QStringLiteral("Das Programm wird beendet"));
        releaseLoop(QStringLiteral("Mandantensperre"), [this] { return UserLock("unlock"); });
        releaseLoop(QStringLiteral("Abmeldung"), [this] { return UserSession("out"); });
    }
    dropLiveLock();
    instanceLock_.reset();
    emit ended();
    return true;
}

void QVZep::closeEvent(QCloseEvent* e)
{
    if (!Unload()) {
        e->ignore();
        return;
    }
    e->accept();
}

bool QVZep::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == picLogo && e->type() == QEvent::MouseButtonRelease) {
        SysCmd(QStringLiteral("LOGO"));
        return true;
    }
    if (watched == lblMdtNr && e->type() == QEvent::MouseButtonRelease) {
        curTitle_ = QString::fromUtf8("Mandant auswählen");
        FuncStart(QStringLiteral("MDTWAHL"));
        return true;
    }
    if (watched == txtMdtInfo && e->type() == QEvent::FocusIn) {
        KeysFocusSet();
        return false;
    }
    if (auto* b = qobject_cast<QPushButton*>(watched); b && (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseMove || e->type() == QEvent::Enter)) {
        const int i = cmdKeys.indexOf(b);
        if (i >= 0) FuncInfo(i);
    }
    return rt::Form::eventFilter(watched, e);
}
