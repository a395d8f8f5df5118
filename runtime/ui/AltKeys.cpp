#include "AltKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <map>

namespace rt {

QChar mnemonicOf(const QString& caption)
{
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return QChar();
}

namespace {

QString shown(QString caption)
{
    caption.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption;
}

// One claim of a letter: what acts, how strongly, and whether it can act now.
struct Claim {
    int rank = 0;            // 0 button, 1 label, 2 menu title
    bool usable = false;
    QString text;
    QPointer<QAbstractButton> button;
    QPointer<QWidget> buddy;
    QPointer<QMenuBar> bar;
    QPointer<QAction> menu;
};

std::map<QChar, std::vector<Claim>> claimsOf(const QWidget* window)
{
    std::map<QChar, std::vector<Claim>> claims;
    if (!window) return claims;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->window() != window) continue;
        const QChar c = mnemonicOf(b->text());
        if (c.isNull()) continue;
        Claim k;
        k.rank = 0;
        k.usable = b->isVisible() && b->isEnabled();
        k.text = QStringLiteral("button \"%1\"").arg(shown(b->text()));
        k.button = b;
        claims[c].push_back(k);
    }
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (l->window() != window || !l->buddy()) continue;
        const QChar c = mnemonicOf(l->text());
        if (c.isNull()) continue;
        Claim k;
        k.rank = 1;
        k.usable = l->isVisible() && l->buddy()->isVisible() && l->buddy()->isEnabled();
        k.text = QStringLiteral("label \"%1\"").arg(shown(l->text()));
        k.buddy = l->buddy();
        claims[c].push_back(k);
    }
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        if (bar->window() != window) continue;
        for (QAction* a : bar->actions()) {
            const QChar c = mnemonicOf(a->text());
            if (c.isNull()) continue;
            Claim k;
            k.rank = 2;
            k.usable = bar->isVisible() && a->isVisible() && a->isEnabled();
            k.text = QStringLiteral("menu \"%1\"").arg(shown(a->text()));
            if (!a->isEnabled()) k.text += QStringLiteral(" (disabled)");
            k.bar = bar;
            k.menu = a;
            claims[c].push_back(k);
        }
    }
    return claims;
}

// The usable claim of the strongest rank, or nullptr; *clash when that rank has more.
const Claim* winnerOf(const std::vector<Claim>& claims, bool* clash = nullptr)
{
    const Claim* best = nullptr;
    bool twice = false;
    for (const Claim& k : claims) {
        if (!k.usable) continue;
        if (!best || k.rank < best->rank) {
            best = &k;
            twice = false;
        } else if (k.rank == best->rank) {
            twice = true;
        }
    }
    if (clash) *clash = twice;
    return best;
}

QChar letterOf(const QKeyEvent* k)
{
    const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods != Qt::AltModifier && mods != (Qt::AltModifier | Qt::ShiftModifier)) return QChar();
    if (k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z) return QChar(char16_t(k->key()));
    if (k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9) return QChar(char16_t(k->key()));
    return QChar();
}

void act(const Claim& k)
{
    if (k.button) {
        k.button->setFocus(Qt::ShortcutFocusReason);
        k.button->click();
    } else if (k.buddy) {
        k.buddy->setFocus(Qt::ShortcutFocusReason);
    } else if (k.bar && k.menu) {
        k.bar->setActiveAction(k.menu);
    }
}

// Takes Alt+letter before the shortcut map does whenever the window claims the letter,
// so that the rule, not the order of Qt's ambiguous shortcuts, decides.
class AltKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const QChar c = letterOf(k);
        if (c.isNull()) return false;
        QWidget* window = w->window();
        if (qobject_cast<QMenu*>(window)) return false;
        const auto claims = claimsOf(window);
        const auto it = claims.find(c);
        if (it == claims.end()) return false;
        bool clash = false;
        const Claim* winner = winnerOf(it->second, &clash);
        // Two buttons (or two titles) on one letter: Qt takes turns between them.
        if (clash) return false;
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        if (winner) act(*winner);
        return true;
    }
};

} // namespace

std::vector<AltKey> altKeys(const QWidget* window)
{
    std::vector<AltKey> keys;
    for (const auto& [c, claims] : claimsOf(window)) {
        AltKey key;
        key.letter = c;
        bool clash = false;
        const Claim* winner = winnerOf(claims, &clash);
        key.winner = winner ? winner->text : QStringLiteral("nothing");
        for (const Claim& k : claims) {
            if (&k == winner) continue;
            if (winner && clash && k.usable && k.rank == winner->rank) key.clashes << k.text;
            else key.others << k.text;
        }
        keys.push_back(key);
    }
    return keys;
}

void installAltKeys()
{
    static QPointer<AltKeyFilter> filter;
    if (filter || !qApp) return;
    filter = new AltKeyFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace rt
