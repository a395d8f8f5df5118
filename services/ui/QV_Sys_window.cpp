// The shared text-box edit helper, window placement and the program information box.
#include "QV_Sys_window.h"

#include "Clock.h"
#include "QV_Sys.h"

#include "Controls.h"
#include "Dialogs.h"
#include "Form.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "WindowPlace.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace QV_Sys {

// ---- Shared text-box edit helper -----------------------------------------------------

namespace {

// The leading number of a text, read leniently so a half-typed entry still has a value:
// blanks skipped, a sign, digits and one decimal point; anything else ends it.
double leadingValue(const QString& text)
{
    QString t = text;
    t.remove(QChar(' '));
    int i = 0;
    QString num;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) num += t[i++];
    bool point = false;
    while (i < t.size() && (t[i].isDigit() || (t[i] == '.' && !point))) {
        if (t[i] == '.') point = true;
        num += t[i++];
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0.0;
}

void editFailure(QLineEdit* box)
{
    rt::MsgBox(QStringLiteral("Eingabefehler"), rt::OkOnly, QStringLiteral("Editor"));
    if (box) box->setText(QString());
}

// Refused value on leaving: the value on entry comes back and the box keeps the focus.
void refuse(QLineEdit* box)
{
    rt::beep();
    box->setText(rt::tag(box));
    QPointer<QLineEdit> p(box);
    QTimer::singleShot(0, box, [p] {
        if (p) p->setFocus();
    });
}

QString decimals(double v, int places)
{
    // German decimal comma, as every number the program shows.
    return QString::number(v, 'f', places).replace(QChar('.'), QChar(','));
}

} // namespace

void TxtEdit(const QString& action, int& keyAscii, int fieldType, int& maxLen, QLineEdit* box)
{
    if (!box) {
        editFailure(nullptr);
        return;
    }
    if (maxLen == 0) maxLen = box->maxLength() > 0 ? box->maxLength() : int(rt::toTwips(box->width()));

    if (action == "start") {
        QPalette p = box->palette();
        p.setColor(QPalette::Base, QColor(255, 255, 255));
        box->setPalette(p);
        const QString text = box->text();
        box->setCursorPosition(0);
        box->setSelection(0, int(QV_STD::RTrim(text).size()));
        rt::setTag(box, text);
        return;
    }

    if (action == "key") {
        if (keyAscii < 32 || keyAscii > 126) return;
        QChar c(keyAscii);
        QString accepted;   // empty: every key
        switch (fieldType) {
        case 1: c = c.toUpper(); break;
        case 2: case 21: case 22: case 220: case 23: case 24: case 25: accepted = QStringLiteral("1234567890.,-"); break;
        case 3: case 310: case 31: case 311:
            if (c == ',') c = '.';
            accepted = QStringLiteral("1234567890.");
            break;
        case 4: case 41:
            if (c == ',' || c == '.' || c == '-') c = ':';
            accepted = QStringLiteral("1234567890:");
            break;
        case 5: case 51: accepted = QStringLiteral("1234567890"); break;
        default: break;
        }
        if (!accepted.isEmpty() && !accepted.contains(c)) {
            rt::beep();
            keyAscii = 0;
            return;
        }
        keyAscii = c.unicode();
        const int pos = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
        if (pos > maxLen - 1) keyAscii = 0;
        return;
    }

    if (action == "change") {
        const int pos = box->cursorPosition();
        const QString text = box->text();
        if (text.size() > maxLen) {
            box->setText(text.left(std::max(0, maxLen)));
            box->setCursorPosition(std::min(pos, int(box->text().size())));
        }
        return;
    }

    if (action != "exit") return;

    switch (fieldType) {
    case 3: case 310: case 31: case 311: {
        int y = 0, m = 0, d = 0;
        const int rc = QV_STD::DateParse(box->text(), y, m, d);
        const bool required = fieldType == 31 || fieldType == 311;
        if (rc == 1 || (required && rc == 2)) refuse(box);
        else box->setText((fieldType == 3 || fieldType == 31) ? QV_STD::DateText(y, m, d) : QV_STD::DateTextLong(y, m, d));
        break;
    }
    case 5: case 51: {
        const double r = std::round(std::fabs(leadingValue(box->text())) - 1900);
        if (r > 32767 || r < -32768) {   // too large for the year test
            editFailure(box);
            break;
        }
        const bool out = fieldType == 5 ? (r < 0 || r > 200) : (r < 50 || r > 149);
        if (out) refuse(box);
        break;
    }
    case 21: {
        const double v = leadingValue(box->text());
        if (std::fabs(v) > 32000) {
            rt::beep();
            // The limit keeps the sign: -40000 becomes -32000, not 32000.
            box->setText(v < 0 ? QStringLiteral("-32000") : QStringLiteral("32000"));
            QPointer<QLineEdit> p(box);
            QTimer::singleShot(0, box, [p] {
                if (p) p->setFocus();
            });
        }
        break;
    }
    case 22: case 220:
        box->setText(QV_STD::AmtFormat(0, fieldType == 22 ? 2 : 0, QV_STD::AmtParse(box->text().trimmed())));
        break;
    case 23: case 24: case 25: {
        QString t = box->text();
        const double v = QV_STD::NumParse(t);
        box->setText(decimals(v, fieldType == 23 ? 2 : fieldType == 24 ? 1 : 3));
        break;
    }
    default: break;
    }
    box->setCursorPosition(0);
}

namespace {

// Routes the events of one box to TxtEdit.
class TxtEditHook : public QObject {
public:
    TxtEditHook(QLineEdit* box, int fieldType, int* maxLen)
        : QObject(box), box_(box), type_(fieldType), maxLen_(maxLen ? maxLen : &ownMax_)
    {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (inChange_ || !box_) return;
            inChange_ = true;
            int key = 0;
            TxtEdit(QStringLiteral("change"), key, type_, *maxLen_, box_);
            inChange_ = false;
        });
    }

    bool eventFilter(QObject* obj, QEvent* e) override
    {
        // A box that is being destroyed (its window closing while it has the focus) still
        // gets its focus-out; it is no line edit any more then, and is left alone.
        auto* box = qobject_cast<QLineEdit*>(obj);
        if (!box || box_.isNull() || box != box_.data()) return false;
        int key = 0;
        switch (e->type()) {
        case QEvent::FocusIn:
            TxtEdit(QStringLiteral("start"), key, type_, *maxLen_, box_);
            // A click that brings the focus would put the caret where it hit and drop
            // the selection: that press is taken here, so the whole text stays
            // selected and typing replaces it, as it does after Tab.
            clickFocus_ = static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason;
            break;
        case QEvent::FocusOut:
            clickFocus_ = false;
            TxtEdit(QStringLiteral("exit"), key, type_, *maxLen_, box_);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (clickFocus_) {
                clickFocus_ = false;
                return true;
            }
            break;
        case QEvent::KeyPress: {
            clickFocus_ = false;
            if (passing_) break;
            auto* k = static_cast<QKeyEvent*>(e);
            const QString t = k->text();
            if (t.size() != 1 || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) break;
            key = t[0].unicode();
            const int typed = key;
            TxtEdit(QStringLiteral("key"), key, type_, *maxLen_, box_);
            if (key == 0) return true;
            if (key != typed) {
                // Replaced character: the box receives the new one in place of the typed.
                const QChar c(key);
                QKeyEvent replaced(QEvent::KeyPress, c.toUpper().unicode(), k->modifiers(), QString(c));
                passing_ = true;
                QCoreApplication::sendEvent(box_, &replaced);
                passing_ = false;
                return true;
            }
            break;
        }
        default: break;
        }
        return false;
    }

private:
    QPointer<QLineEdit> box_;
    int type_;
    int ownMax_ = 0;
    int* maxLen_;
    bool passing_ = false, inChange_ = false, clickFocus_ = false;
};

} // namespace

void TxtEditAttach(QLineEdit* box, int fieldType, int* maxLen)
{
    if (box) new TxtEditHook(box, fieldType, maxLen);
}

// ---- Window placement, mouse-wheel and shell helpers ---------------------------------

namespace {

// Sets a window's outer (frame) rectangle to one taken from the reference window. A
// dialog not shown yet counts its size without a frame: it is taken to get the frame of
// the reference window, so the size given is the size it shows.
void moveOuter(QWidget* win, const QWidget* ref, double left, double top, double width, double height)
{
    if (win->isWindow() && rt::outerGeometry(win).size() == win->size()) {
        const QMargins f = rt::windowFrame(ref);
        width -= rt::toTwips(f.left() + f.right());
        height -= rt::toTwips(f.top() + f.bottom());
    }
    rt::moveWindow(win, left, top, width, height);
}

} // namespace

void FormPlace(QWidget* win, QWidget* parent, double width, double height, qint16& mode)
{
    if (!win || !parent) return;
    const rt::TwipsRect p = rt::windowRect(parent);
    const rt::TwipsRect w = rt::windowRect(win);
    double wd, ht;
    // A size taken from the window itself is kept as it is; only a size given or taken
    // from the parent is an outer size the window must come out at.
    const bool ownSize = !(width > 0 && height > 0) && mode < 10;
    if (width > 0 && height > 0) {
        wd = width;
        ht = height;
        if (mode >= 10) {
            wd = std::max(wd, p.width);
            ht = std::max(ht, p.height);
        }
    } else if (mode < 10) {
        wd = w.width;
        ht = w.height;
    } else {
        wd = p.width;
        ht = p.height;
    }
    if (rt::isSizable(win) && mode >= 10) {
        if (parent->isMaximized()) {
            win->setWindowState((win->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        } else {
            if (win->isMaximized()) win->setWindowState(win->windowState() & ~Qt::WindowMaximized);
            moveOuter(win, parent, p.left, p.top, wd, ht);
        }
    } else {
        const double left = p.left + (p.width - wd) / 2, top = p.top + (p.height - ht) / 2;
        if (ownSize) rt::moveWindow(win, left, top, wd, ht);
        else moveOuter(win, parent, left, top, wd, ht);
    }
    if ((parent->isMinimized() || parent->isMaximized()) && mode < 10) mode = 1;
    if (mode == 0 || mode == 10) parent->hide();
    else if (mode == 1 || mode == 11) parent->setEnabled(false);
}

void FormPlace2(QWidget* win, QWidget* parent, double width, double height, qint16& mode)
{
    if (!win || !parent) return;
    if (parent->isMinimized()) {
        if (mode < 10) mode = 1;
    } else {
        // The window may close before it is framed: its place is the one it was put at.
        const QRect placed = rt::placedGeometry(win);
        const rt::TwipsRect w{rt::toTwips(placed.x()), rt::toTwips(placed.y()), rt::toTwips(placed.width()),
                              rt::toTwips(placed.height())};
        const rt::TwipsRect p = rt::windowRect(parent);
        const double wd = (width > 0 && height > 0) ? width : w.width;
        const double ht = (width > 0 && height > 0) ? height : w.height;
        if (rt::isSizable(parent) && mode >= 10) {
            if (win->isMaximized()) parent->setWindowState(parent->windowState() | Qt::WindowMaximized);
            else if (!parent->isMaximized()) moveOuter(parent, win, w.left, w.top, wd, ht);
        } else {
            rt::moveWindow(parent, w.left + (wd - p.width) / 2, w.top + (ht - p.height) / 2);
        }
    }
    if (mode == 0 || mode == 10) {
        parent->show();
        parent->setEnabled(true);
    } else if (mode == 1 || mode == 11) {
        parent->setEnabled(true);
    }
}

// ---- Program information box ---------------------------------------------------------

QString VersionText(const QDate& fileDate)
{
    const QDate d = fileDate.isValid() ? fileDate : rt::Today();
    return QStringLiteral("%1.%2.%3.%4%5")
        .arg(VerMajor)
        .arg(VerMinor, 2, 10, QChar('0'))
        .arg(VerRevision, 2, 10, QChar('0'))
        .arg(d.year() - 1900, 3, 10, QChar('0'))
        .arg(d.month(), 2, 10, QChar('0'));
}

QString ProgInfoText(const QString& origin)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString version = VersionText(FileDate(QCoreApplication::applicationFilePath()));
    QString t;
    t += QStringLiteral("Software:     \t") + ProductName() + crlf;
    t += QStringLiteral("Version:      \t") + version + QStringLiteral("  -  (") + origin + ")" + crlf;
    t += crlf;
    t += QStringLiteral("Verzeichnisse") + crlf;
    // The directories as the user finds them: with the native separators.
    auto shown = [](QString stored) { return stored.replace(QChar('\\'), QChar('/')); };
    t += QStringLiteral("Software:     \t") + shown(QV_FIL::PathSlash(QV_FIL::PathFull(QString()))) + crlf;
    t += QStringLiteral("Daten:        \t") + shown(QV_FIL::PathFull(DataPath)) + crlf;
    return t;
}

void ProgInfo(int, const QString&, const QString& origin, const QString&, int)
{
    rt::MsgBox(ProgInfoText(origin), rt::OkOnly | rt::Information | rt::HelpButton,
               QStringLiteral("Software Information"), 0);
}

void ProgInfo(const QString& origin, int kind)
{
    ProgInfo(kind, ProductName(), origin,
             QStringLiteral("%1.%2.%3")
                 .arg(VerMajor)
                 .arg(VerMinor, 2, 10, QChar('0'))
                 .arg(VerRevision, 2, 10, QChar('0')));
}

} // namespace QV_Sys
