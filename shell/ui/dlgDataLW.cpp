// The data-directory dialog.
#include "dlgDataLW.h"

#include "CommonDialogs.h"
#include "Dialogs.h"
#include "Globals.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"

#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

dlgDataLW::dlgDataLW(QWidget* owner) : rt::Form(owner ? owner : MainForm, rt::Form::Dialog)
{
    setWindowTitle(QStringLiteral("Datenverzeichnis"));
    QWidget* c = client();

    auto* lbl = new QLabel(QStringLiteral("Datenverzeichnis:"), c);
    auto* box = new QLineEdit(c);
    box->setObjectName(QStringLiteral("txtData"));
    box->setMinimumWidth(rt::toPx(5400));
    txtData.set(0, box);

    auto* cancel = new QPushButton(QStringLiteral("&Abbrechen"), c);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), c);
    auto* pick = new QPushButton(c);
    pick->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    pick->setToolTip(QString::fromUtf8("Verzeichnis wählen"));
    pick->setAutoDefault(false);
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    cmdKeys.set(0, cancel);
    cmdKeys.set(1, ok);
    cmdKeys.set(2, pick);

    auto* lay = new QGridLayout(c);
    lay->addWidget(lbl, 0, 0, 1, 3);
    lay->addWidget(box, 1, 0, 1, 2);
    lay->addWidget(pick, 1, 2);
    lay->addWidget(ok, 2, 0, Qt::AlignRight);
    lay->addWidget(cancel, 2, 1, 1, 2, Qt::AlignLeft);
    setCancelButton(cancel);
    setFixedSize(sizeHint());

    // Load.
    Tag.clear();
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    // Relative data paths lie below the installation directory ("SYSVAR.PRG" completes
    // them there), so that is this dialog's program folder.
    progFolder_ = rt::storedDir(rt::installDir());
    QV_Sys::TxtEditAttach(box, 0, &maxLen_);
    box->installEventFilter(this);
    ok->installEventFilter(this);
    DataShow();
    DataChanged = 0;
    connect(box, &QLineEdit::textChanged, this, [this] {
        DataChanged = -1;
        checkValid_ = false;
    });

    connect(ok, &QPushButton::clicked, this, [this] { okClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(Rejected); });
    connect(pick, &QPushButton::clicked, this, [this] { FolderChoice(); });
}

QString dlgDataLW::RelativeForm(const QString& path, const QString& folder)
{
    if (!folder.isEmpty() && path.size() > folder.size() && path.startsWith(folder, Qt::CaseInsensitive))
        return path.mid(folder.size());
    return path;
}

QString dlgDataLW::ShownForm(const QString& stored)
{
    QString t = stored;
    t.replace(QChar('\\'), QChar('/'));
    return t;
}

QString dlgDataLW::boxPath() const
{
    // The box shows the path the native way; it is stored with backslashes. A leading
    // "~" is the user's home folder, as a shell would read it.
    QString t = QV_STD::RTrim(txtData[0]->text());
    if (t == QStringLiteral("~") || t.startsWith(QStringLiteral("~/")) || t.startsWith(QStringLiteral("~\\")))
        t = QDir::homePath() + t.mid(1);
    t.replace(QChar('/'), QChar('\\'));
    return t;
}

void dlgDataLW::DataShow()
{
    // The file's path; the running DataPath is not changed.
    const QString running = QV_Sys::DataPath;
    QV_Sys::SysVarFile(QStringLiteral("load"));
    const QString shown = RelativeForm(QV_FIL::PathSlash(QV_Sys::DataPath), progFolder_);
    QV_Sys::DataPath = running;
    // A path shown is never cut; only typing is held to the width the file stores.
    maxLen_ = std::max<int>(QV_Sys::DataPathMax, int(shown.size()));
    txtData[0]->setMaxLength(maxLen_);
    txtData[0]->setText(ShownForm(shown));
}

bool dlgDataLW::NameCheck()
{
    QString name = QV_FIL::PathUnslash(boxPath());
    int flags = 0;
    const bool refused = QV_FIL::DirNameCheck(name, flags) != 0;
    // A refusal after a "\" or ":" with no "*" or "?" lets a full path with other
    // characters of the file system pass.
    checkOk_ = !refused || flags == 2;
    checkValid_ = true;
    if (!checkOk_) {
        rt::MsgBox(QString::fromUtf8("Sonderzeichen dürfen nicht verwendet werden!"), rt::OkOnly | rt::Exclamation,
                   QStringLiteral("Dateiname oder -Pfad"));
        txtData[0]->setFocus();
    }
    return checkOk_;
}

bool dlgDataLW::DataSave()
{
    const QString running = QV_Sys::DataPath;
    QV_Sys::SysVarFile(QStringLiteral("load"));
    QV_Sys::DataPath = RelativeForm(boxPath(), progFolder_);
    const int saved = QV_Sys::SysVarFile(QStringLiteral("save"));
    QV_Sys::DataPath = running;
    return saved == 1;
}

void dlgDataLW::okClick()
{
    // Only a path that passed the check is stored; the check that ran when "&Ok" got
    // the focus counts for this click (its warning was shown then).
    const bool ok = checkValid_ ? checkOk_ : NameCheck();
    checkValid_ = false;
    if (!ok) {
        txtData[0]->setFocus();
        return;
    }
    if (!DataSave()) {     // the file said why; the dialog stays for another path
        txtData[0]->setFocus();
        return;
    }
    if (DataChanged) {
        Tag = QStringLiteral("restart");
        // A data directory given on the command line gives way to the one chosen here,
        // so that the restart works in it.
        rt::setDataDirOverride(QString());
    }
    done(Accepted);
}

void dlgDataLW::FolderChoice()
{
    const QString start = rt::nativePath(QV_FIL::PathUnslash(boxPath()), rt::installDir());
    const rt::DialogReply r = rt::folderDialog(QString::fromUtf8("Datenverzeichnis wählen"), start);
    if (r.answer != rt::Answer::Ok || r.text.isEmpty()) return;
    const QString chosen = QV_FIL::PathSlash(RelativeForm(rt::storedDir(r.text), progFolder_));
    // The folder is shown whole; a path too long for the file is refused when stored.
    maxLen_ = std::max<int>(maxLen_, int(chosen.size()));
    txtData[0]->setMaxLength(maxLen_);
    txtData[0]->setText(ShownForm(chosen));
    DataChanged = -1;
}

bool dlgDataLW::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtData[0] && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdKeys[1]->setFocus();
            return true;
        }
    }
    if (watched == cmdKeys[1] && e->type() == QEvent::FocusIn) NameCheck();
    // Enter on the focused "&Ok" is its click, as after the Enter that brought the focus.
    if (watched == cmdKeys[1] && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdKeys[1]->click();
            return true;
        }
    }
    return rt::Form::eventFilter(watched, e);
}
