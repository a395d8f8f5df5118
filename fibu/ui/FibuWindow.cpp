/*
 * Provides window parts that several windows share: a frame's four read-only boxes, a guard for
 * the least window size, and the measuring and breaking of account names. The name functions work
 * together: AccountNameTwips finds the column width from the loaded chart, and AccountNameShown
 * breaks a name to suit such a width. Both use the same line breaking, so measured and shown text
 * agree.
 */
#include "FibuWindow.h"

#include "FIBU_F.h"
#include "Fit.h"
#include "QV_STD.h"

#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace FibuWindow {

void ClientBoxes(QWidget* frame, rt::ControlArray<QLineEdit>& boxes, QObject* filter, const std::array<Place, 4>& at)
{
    for (int i = 0; i <= 3; ++i) {
        auto* t = new QLineEdit(frame);
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::ClickFocus);
        t->installEventFilter(filter);
        t->setGeometry(rt::toPx(at[i].left), rt::toPx(at[i].top), rt::toPx(at[i].width), rt::toPx(at[i].height));
        boxes.set(i, t);
    }
    for (int i : {0, 1, 2}) boxes[i]->setFrame(false);
    boxes[1]->setAlignment(Qt::AlignRight);
    boxes[3]->setAlignment(Qt::AlignCenter);
    boxes[3]->setFont(QFont(QStringLiteral("MS Sans Serif"), 18, QFont::Bold));
    boxes[3]->setStyleSheet(QStringLiteral("color: #80ffff; background: black"));
    // The three digits of the number show whole at the large font.
    boxes[3]->resize(std::max(boxes[3]->width(), QFontMetrics(boxes[3]->font()).horizontalAdvance(QStringLiteral("000")) + 12),
                     boxes[3]->height());
}

bool KeepMinimum(QWidget* w, double minWidth, double minHeight, bool& busy)
{
    if (w->isMinimized() || busy) return false;
    if (w->width() < rt::toPx(minWidth) || w->height() < rt::toPx(minHeight)) {
        // The resize can call the window's resizeEvent at once and so come back here. `busy` turns
        // that inner call away, and the outer one returns true with the final size.
        busy = true;
        w->resize(qMax(w->width(), rt::toPx(minWidth)), qMax(w->height(), rt::toPx(minHeight)));
        busy = false;
    }
    return true;
}

namespace {

// The designation on the two lines that are narrowest at the list's font, broken at a
// blank (which goes) or after a dash (which stays); on one where it has neither.
QString onTwoLines(const QWidget* list, const QString& designation)
{
    QString best = designation;
    double narrowest = rt::titleTwips(list, designation);
    // Starting at 1 and stopping before the last character keeps both lines from being empty.
    for (qsizetype at = 1; at + 1 < designation.size(); ++at) {
        const QChar c = designation[at];
        if (c != QChar(' ') && c != QChar('-')) continue;
        // For "Bank-Konto Nord" the dash gives "Bank-" and "Konto Nord", the blank "Bank-Konto"
        // and "Nord".
        const qsizetype end = c == QChar('-') ? at + 1 : at;
        const QString two = designation.left(end) + QStringLiteral("\r\n") + designation.mid(at + 1);
        const double w = rt::titleTwips(list, two);
        if (w < narrowest) {
            best = two;
            narrowest = w;
        }
    }
    return best;
}

} // namespace

double AccountNameTwips(const QWidget* list, bool twoLines)
{
    double need = 0;
    // Entries count from 1, so the last usable index is size - 1; an empty chart gives -1 and a
    // width of 0.
    const int count = std::min(int(FIBU_F::KplHead.Anz), int(FIBU_F::KplLst.size()) - 1);
    for (int i = 1; i <= count; ++i) {
        const QString d = QV_STD::RTrim(FIBU_F::KplLst[std::size_t(i)].KtoBez.str()).trimmed();
        if (!d.isEmpty()) need = std::max(need, rt::titleTwips(list, twoLines ? onTwoLines(list, d) : d));
    }
    return need;
}

QString AccountNameShown(const QWidget* list, const QString& designation, double twips)
{
    return rt::titleTwips(list, designation) <= twips ? designation : onTwoLines(list, designation);
}

} // namespace FibuWindow
