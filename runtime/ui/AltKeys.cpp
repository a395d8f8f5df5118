#include "AltKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <QSet>

#include <functional>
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

// ---- one letter, one action ------------------------------------------------------------

// The caption with its mnemonic on the character at shown position pos.
QString withMnemonicAt(const QString& caption, int pos)
{
    QString out;
    int shownPos = 0;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                if (shownPos++ == pos) out += QLatin1Char('&');
                out += QStringLiteral("&&");
                ++i;
            }
            continue;   // the old mnemonic goes
        }
        if (shownPos++ == pos) out += QLatin1Char('&');
        out += caption[i];
    }
    return out;
}

bool keyLetter(QChar c)
{
    const QChar u = c.toUpper();
    return (u >= QLatin1Char('A') && u <= QLatin1Char('Z')) || (u >= QLatin1Char('0') && u <= QLatin1Char('9'));
}

// One action of a scope (a window, or a menu) and how to change its caption.
struct Action {
    QString caption;
    std::function<void(const QString&)> setCaption;
};

// The position of the first letter of a shown text that no action holds yet, a word's
// first letter before the others; -1 when there is none.
int freeLetter(const QString& text, const QSet<QChar>& used)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < text.size(); ++i) {
            const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
            if ((pass == 0 && !wordStart) || !keyLetter(text[i]) || used.contains(text[i].toUpper())) continue;
            return i;
        }
    }
    return -1;
}

// Each action keeps its letter unless an earlier one holds it; then the letter moves to
// the first free one of its own text, a word's first letter before the others. Without a
// free letter of its own it keeps its letter where the earlier holder can move to a free
// letter of its text instead; else the caption stays as it is.
void giveLetters(const std::vector<Action>& actions)
{
    // Every letter held first, so that one that moves takes none that another holds.
    QSet<QChar> used;
    QHash<QChar, const Action*> holder;
    std::vector<const Action*> moving;
    for (const Action& a : actions) {
        const QChar c = mnemonicOf(a.caption);
        if (c.isNull()) continue;
        if (used.contains(c)) {
            moving.push_back(&a);
        } else {
            used.insert(c);
            holder.insert(c, &a);
        }
    }
    for (const Action* m : moving) {
        const Action& a = *m;
        const QString text = shown(a.caption);
        const int pick = freeLetter(text, used);
        if (pick >= 0) {
            used.insert(text[pick].toUpper());
            holder.insert(text[pick].toUpper(), &a);
            a.setCaption(withMnemonicAt(a.caption, pick));
            continue;
        }
        const QChar own = mnemonicOf(a.caption);
        const Action* h = holder.value(own);
        const QString held = h ? shown(h->caption) : QString();
        const int other = h ? freeLetter(held, used) : -1;
        if (other < 0) continue;
        used.insert(held[other].toUpper());
        holder.insert(held[other].toUpper(), h);
        holder.insert(own, &a);
        h->setCaption(withMnemonicAt(h->caption, other));
    }
}

bool shownIn(const QWidget* w, const QWidget* window) { return w->isVisibleTo(window) || w == window; }

// The window's menu titles first, so that Alt opens a menu whose title holds the letter,
// then its buttons and the labels of its boxes in the order they were made.
void resolveWindow(QWidget* window)
{
    std::vector<Action> actions;
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        if (bar->window() != window || !shownIn(bar, window)) continue;
        for (QAction* a : bar->actions())
            if (a->isVisible() && !a->isSeparator())
                actions.push_back({a->text(), [a](const QString& t) { a->setText(t); }});
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->window() != window || !shownIn(b, window)) continue;
        actions.push_back({b->text(), [b](const QString& t) { b->setText(t); }});
    }
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (l->window() != window || !l->buddy() || !shownIn(l, window)) continue;
        actions.push_back({l->text(), [l](const QString& t) { l->setText(t); }});
    }
    giveLetters(actions);
}

// The entries of a menu, and of the menus below it, each menu on its own.
void resolveMenu(QMenu* menu, int depth = 0)
{
    if (!menu || depth > 8) return;
    std::vector<Action> actions;
    for (QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator()) continue;
        actions.push_back({a->text(), [a](const QString& t) { a->setText(t); }});
        if (a->menu()) resolveMenu(a->menu(), depth + 1);
    }
    giveLetters(actions);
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
        if (e->type() == QEvent::Show) {
            // Letters are given when a window or menu shows, before anyone can press one.
            if (auto* m = qobject_cast<QMenu*>(o)) resolveMenu(m);
            else if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow() && w->windowType() != Qt::ToolTip)
                resolveAltKeys(w);
            return false;
        }
        if (e->type() == QEvent::UpdateRequest) {
            // Before the window is drawn again: a caption set or a control shown since
            // gets its own letter before anyone sees it underlined.
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow() && !qobject_cast<QMenu*>(w)
                                                      && w->windowType() != Qt::ToolTip)
                resolveWindow(w);
            return false;
        }
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const QChar c = letterOf(k);
        if (c.isNull()) return false;
        QWidget* window = w->window();
        if (qobject_cast<QMenu*>(window)) return false;
        // A control shown or renamed since the window showed gets its own letter first.
        if (e->type() == QEvent::ShortcutOverride) resolveWindow(window);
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
            if (winner && k.usable) key.clashes << k.text;
            else key.others << k.text;
        }
        keys.push_back(key);
    }
    return keys;
}

void resolveAltKeys(QWidget* window)
{
    if (!window) return;
    resolveWindow(window);
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        if (bar->window() == window)
            for (QAction* a : bar->actions()) resolveMenu(a->menu());
}

std::vector<QStringList> menuClashes(const QWidget* window)
{
    std::vector<QStringList> out;
    if (!window) return out;
    std::function<void(const QMenu*, const QString&)> scan = [&](const QMenu* menu, const QString& path) {
        std::map<QChar, QStringList> by;
        for (QAction* a : menu->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            const QChar c = mnemonicOf(a->text());
            if (!c.isNull()) by[c] << path + QStringLiteral(" \"") + shown(a->text()) + QLatin1Char('"');
            if (a->menu()) scan(a->menu(), path + QStringLiteral(" > ") + shown(a->text()));
        }
        for (const auto& [c, items] : by)
            if (items.size() > 1) out.push_back(QStringList{QString(c)} + items);
    };
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        if (bar->window() != window) continue;
        for (QAction* a : bar->actions())
            if (a->menu() && a->isVisible())
                scan(a->menu(), QStringLiteral("menu \"") + shown(a->text()) + QLatin1Char('"'));
    }
    return out;
}

void installAltKeys()
{
    static QPointer<AltKeyFilter> filter;
    if (filter || !qApp) return;
    filter = new AltKeyFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace rt
