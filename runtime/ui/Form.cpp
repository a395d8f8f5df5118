#include "Form.h"
#include "WindowPlace.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QScreen>
#include <QTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstring>
#include <deque>

namespace rt {

// ---- small pieces of Controls.h -------------------------------------------------------

namespace {
int& beeps()
{
    static int n = 0;
    return n;
}
} // namespace

void beep()
{
    ++beeps();
    QApplication::beep();
}

int beepCount() { return beeps(); }

// ---- geometry -------------------------------------------------------------------------

QMargins windowFrame(const QWidget* w)
{
    if (!w->isWindow()) return {};
    // Qt's own copy of the frame (frameGeometry) is brought up to date by move and resize
    // events only: a window the manager frames where it was put gets none, and its copy
    // stays empty. The window system is asked while the window is shown.
    if (w->isVisible() && w->testAttribute(Qt::WA_WState_Created))
        if (const QWindow* h = w->windowHandle()) {
            const QMargins m = h->frameMargins();
            if (!m.isNull()) return m;
        }
    const QRect f = w->frameGeometry(), g = w->geometry();
    if (f == g) return {};
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

namespace {

QMargins& lastFrame();

// The outer position a window was placed at while its frame was not known.
constexpr const char* PlacedAt = "rtPlacedAt";
// The inner rectangle last asked of the window system for a window, until the window
// system has answered that request, with that rectangle or another one. Until then the
// window system may still report where an older request put the window: Qt takes each
// report as the window's geometry, so for a moment the window seems to lie elsewhere or
// have another size.
constexpr const char* Asked = "rtAsked";

// The frame a window's outer size is taken to include: the one it has, or where none is
// known the one it will most likely get. A dialog with a fixed border not shown yet is
// the exception: its size was fitted to its controls and is kept as its inner size.
QMargins expectedFrame(const QWidget* w)
{
    const QMargins known = windowFrame(w);
    if (!known.isNull()) return known;
    if (!w->testAttribute(Qt::WA_WState_Created) && !isSizable(w)) return {};
    return lastFrame();
}

QRect asked(const QWidget* w)
{
    const QVariant a = w->property(Asked);
    return a.isValid() ? a.toRect() : QRect();
}

// Qt's copy of the window's geometry is a report the window system sent before it had
// done the last request: no decision may rest on it, and no request may repeat it.
bool outdated(const QWidget* w)
{
    const QRect a = asked(w);
    return a.isValid() && w->geometry() != a;
}

} // namespace

QRect outerGeometry(const QWidget* w)
{
    if (!w->isWindow()) return w->geometry();
    const QMargins f = expectedFrame(w);
    // Never shown, Qt keeps the outer position as the window's own.
    if (!w->testAttribute(Qt::WA_WState_Created)) return {w->pos(), w->size().grownBy(f)};
    return w->geometry().marginsAdded(f);
}

QRect placedGeometry(const QWidget* w)
{
    // Asked for and not reported back yet, the window is where it was asked to be.
    if (w->isWindow() && outdated(w)) return asked(w).marginsAdded(expectedFrame(w));
    // Shown but not framed yet, the window lies where it was placed: until the window
    // manager has framed it, Qt's copy of its place may be that outer position taken as
    // the inner one.
    const QVariant placed = w->property(PlacedAt);
    if (placed.isValid() && w->isWindow() && w->isVisible() && qobject_cast<const Form*>(w) && windowFrame(w).isNull())
        return {placed.toPoint(), w->size().grownBy(expectedFrame(w))};
    return outerGeometry(w);
}

TwipsRect windowRect(const QWidget* w)
{
    const QRect r = outerGeometry(w);
    return {toTwips(r.x()), toTwips(r.y()), toTwips(r.width()), toTwips(r.height())};
}

namespace {

QRect& areaOverride()
{
    static QRect area;
    return area;
}

// The frame the window manager gives a window, asked of it before any window of the
// program is framed (empty where it does not say).
QMargins estimatedFrame();

struct FrameKnown {
    QMargins last;
    bool estimated = false;
};

FrameKnown& frameKnown()
{
    static FrameKnown k;
    return k;
}

// The frame the window manager gave the last window whose frame was known: a window not
// shown yet will most likely get the same. Before the first, the one the manager says it
// will give: a first window placed without it would come out larger by its frame, and a
// manager that keeps windows on the screen moves and shrinks it in its own way.
QMargins& lastFrame()
{
    FrameKnown& k = frameKnown();
    if (!k.estimated && k.last.isNull()) {
        k.estimated = true;
        k.last = estimatedFrame();
    }
    return k.last;
}

QMargins frameOf(const QWidget* w) { return windowFrame(w); }

// When the window system has answered a request for a window's place and size. Under X
// the window manager takes the request and answers it in its own time: with the
// rectangle asked for or another one of its own (one that keeps the window on the screen
// or clear of a panel), and maybe only after it has answered older requests, whose
// reports arrive first. Behind each request the program asks the manager for the frame
// of a window of its own that is never shown (_NET_REQUEST_FRAME_EXTENTS); the manager
// handles what reaches it in order, so once it has set that window's frame extents it has
// answered the request, and its answer has reached the program before the notice of the
// extents. Where the program runs on no X server, or the manager never answers, the
// request ends when the window system reports the rectangle asked for (Form::noteReport).
class AnswerWatch : public QAbstractNativeEventFilter
{
public:
    static AnswerWatch* get()
    {
        static AnswerWatch* watch = nullptr;
        static bool tried = false;
        if (tried) return watch;
        tried = true;
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c) return nullptr;
        watch = new AnswerWatch(c);
        QCoreApplication::instance()->installNativeEventFilter(watch);
        return watch;
    }

    // After a request for the window's geometry: the window is told once the manager
    // has answered it, unless a later request is still open then.
    void ask(Form* f)
    {
        due_.push_back({f, ++serial_});
        f->setProperty(Due, serial_);
        sendRequest();
    }

    // The frame the manager gives a window of the program: it is asked for the frame of
    // the probe (_NET_REQUEST_FRAME_EXTENTS), where it says it handles such requests, and
    // its answer is read as soon as it is there, for half a second at most.
    QMargins estimate()
    {
        if (!supported(request_)) return {};
        QMargins m;
        if (readExtents(m)) return m;
        // The answer's notice arrives at the filter as any answer's: it takes a turn.
        due_.push_back({nullptr, ++serial_});
        sendRequest();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 500) {
            if (readExtents(m)) return m;
            QThread::msleep(2);
        }
        return {};
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || due_.empty()) return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (p->window != probe_ || p->atom != extents_) return false;
        const auto [form, serial] = due_.front();
        due_.pop_front();
        // Qt hands the reports it has read to the window after this event: the window
        // looks at the answer once they are through.
        if (form && form->property(Due).toULongLong() == serial)
            QTimer::singleShot(0, form, [f = form.data(), serial] {
                if (f->property(Due).toULongLong() == serial) f->requestAnswered();
            });
        return false;
    }

private:
    void sendRequest()
    {
        xcb_client_message_event_t m;
        std::memset(&m, 0, sizeof m);
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = probe_;
        m.type = request_;
        xcb_send_event(conn_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&m));
        xcb_flush(conn_);
    }

    bool readExtents(QMargins& out)
    {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, probe_, extents_, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        const bool got = r && r->format == 32 && xcb_get_property_value_length(r) == 16;
        if (got) {
            const auto* v = static_cast<const quint32*>(xcb_get_property_value(r));
            out = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));   // left, right, top, bottom
        }
        std::free(r);
        return got;
    }

    // Whether the window manager names the message among those it handles.
    bool supported(xcb_atom_t what)
    {
        const xcb_atom_t list = atom("_NET_SUPPORTED");
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, root_, list, XCB_ATOM_ATOM, 0, 4096), nullptr);
        bool found = false;
        if (r && r->format == 32) {
            const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
            for (int i = 0, n = xcb_get_property_value_length(r) / 4; i < n && !found; ++i) found = v[i] == what;
        }
        std::free(r);
        return found;
    }

    static constexpr const char* Due = "rtAnswerDue";

    explicit AnswerWatch(xcb_connection_t* c) : conn_(c)
    {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        request_ = atom("_NET_REQUEST_FRAME_EXTENTS");
        extents_ = atom("_NET_FRAME_EXTENTS");
        probe_ = xcb_generate_id(c);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, 0, probe_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }

    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }

    xcb_connection_t* conn_;
    xcb_window_t root_ = 0, probe_ = 0;
    xcb_atom_t request_ = 0, extents_ = 0;
    quint64 serial_ = 0;
    std::deque<std::pair<QPointer<Form>, quint64>> due_;
};

void noteWhenAnswered(Form* f)
{
    if (AnswerWatch* w = AnswerWatch::get()) w->ask(f);
}

QMargins estimatedFrame()
{
    AnswerWatch* w = AnswerWatch::get();
    return w ? w->estimate() : QMargins();
}

// Puts a window's frame at an outer position, with an inner size, in one request: a move
// alone would repeat Qt's copy of the size, a resize alone its copy of the place, either
// of which may be an outdated report. Qt places a window never shown by its frame; one
// shown before by its inner area, which lies inside the frame it has or will get.
void placeOuter(QWidget* w, QPoint outer, const QMargins& frame, QSize inner)
{
    if (!isSizable(w)) w->setFixedSize(inner);
    if (!w->testAttribute(Qt::WA_WState_Created)) {
        w->move(outer);
        w->resize(inner);
        w->setProperty(Asked, QVariant());
        return;
    }
    const QRect r(outer + QPoint(frame.left(), frame.top()), inner.expandedTo(w->minimumSize()).boundedTo(w->maximumSize()));
    // Noted before the request: Qt sends the window its own move and resize events at once.
    auto* form = qobject_cast<Form*>(w);
    if (form) w->setProperty(Asked, r);
    w->setGeometry(r);
    if (form) noteWhenAnswered(form);
}

} // namespace

QRect screenArea(const QPoint& at)
{
    if (areaOverride().isValid()) return areaOverride();
    const QScreen* s = QGuiApplication::screenAt(at);
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void setScreenArea(const QRect& area) { areaOverride() = area; }

void forgetFrames() { frameKnown() = FrameKnown{}; }

TwipsRect fitToScreen(TwipsRect r, const QMargins& frame)
{
    const QRect a = screenArea(QPoint(toPx(r.left + r.width / 2), toPx(r.top + r.height / 2)));
    if (!a.isValid()) return r;
    const double extraW = toTwips(frame.left() + frame.right()), extraH = toTwips(frame.top() + frame.bottom());
    r.width = std::min(r.width, toTwips(a.width()) - extraW);
    r.height = std::min(r.height, toTwips(a.height()) - extraH);
    const double right = toTwips(a.x() + a.width()) - r.width - extraW;
    const double bottom = toTwips(a.y() + a.height()) - r.height - extraH;
    r.left = std::max(toTwips(a.x()), std::min(r.left, right));
    r.top = std::max(toTwips(a.y()), std::min(r.top, bottom));
    return r;
}

void moveWindow(QWidget* w, double left, double top, double width, double height)
{
    if (!w->isWindow()) {
        w->move(toPx(left), toPx(top));
        if (width < 0 && height < 0) return;
        const int pw = width < 0 ? w->width() : std::max(0, toPx(width));
        const int ph = height < 0 ? w->height() : std::max(0, toPx(height));
        if (!isSizable(w)) w->setFixedSize(pw, ph);
        else w->resize(pw, ph);
        return;
    }
    // Positions and sizes are outer ones, frame included. A window whose frame is not
    // known yet (never shown, or hidden and given back) will most likely get the frame
    // the last framed window got: it is kept free around the window.
    const QMargins known = frameOf(w);
    if (!known.isNull()) lastFrame() = known;
    const QMargins frame = expectedFrame(w);
    const QRect now = placedGeometry(w);
    const TwipsRect outer{toTwips(now.x()), toTwips(now.y()), toTwips(now.width()), toTwips(now.height())};
    const TwipsRect wanted{left, top, width < 0 ? outer.width : width, height < 0 ? outer.height : height};
    // A size given without the frame still gets it around.
    const TwipsRect fitted = fitToScreen(wanted, known.isNull() && frame.isNull() ? lastFrame() : QMargins());
    left = fitted.left;
    top = fitted.top;
    if (width >= 0 || fitted.width < wanted.width) width = fitted.width;
    if (height >= 0 || fitted.height < wanted.height) height = fitted.height;
    // The widget's own size is the inner one: the outer size less the frame.
    const int fw = frame.left() + frame.right(), fh = frame.top() + frame.bottom();
    const QRect in = asked(w).isValid() ? asked(w) : w->geometry();
    const int pw = width < 0 ? in.width() : std::max(0, toPx(width) - fw);
    const int ph = height < 0 ? in.height() : std::max(0, toPx(height) - fh);
    placeOuter(w, QPoint(toPx(left), toPx(top)), frame, QSize(pw, ph));
    // Where the frame was not known, the window manager may still put it elsewhere: the
    // window checks its place once framed (Form::fitOnceFramed).
    w->setProperty(PlacedAt, known.isNull() ? QVariant(QPoint(toPx(left), toPx(top))) : QVariant());
}

double scaleWidth(const QWidget* w)
{
    if (auto* f = qobject_cast<const Form*>(w)) return toTwips(f->client()->width());
    return toTwips(w->width());
}

double scaleHeight(const QWidget* w)
{
    if (auto* f = qobject_cast<const Form*>(w)) return toTwips(f->client()->height());
    return toTwips(w->height());
}

bool isSizable(const QWidget* w) { return !w->property("rtFixedBorder").toBool(); }

void setSizable(QWidget* w, bool sizable)
{
    w->setProperty("rtFixedBorder", !sizable);
    if (sizable) {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        w->setFixedSize(w->size());
    }
}

void fitContent(QWidget* w)
{
    const bool fixed = !isSizable(w);
    if (fixed) {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (QLayout* l = w->layout()) l->activate();
    const QSize need = w->sizeHint().expandedTo(w->minimumSizeHint());
    if (!w->isWindow() || !w->testAttribute(Qt::WA_WState_Created)) {
        if (fixed) w->setFixedSize(need);
        else w->resize(need);
        return;
    }
    // Shown: asked of the window system in one request with its place, as any placement.
    const QMargins frame = expectedFrame(w);
    const QRect at = placedGeometry(w);
    moveWindow(w, toTwips(at.x()), toTwips(at.y()), toTwips(need.width() + frame.left() + frame.right()),
               toTwips(need.height() + frame.top() + frame.bottom()));
}

// ---- menus ----------------------------------------------------------------------------

MenuArray::MenuArray(QMenu* menu, int group, Dispatcher dispatch, QObject* parent)
    : QObject(parent), menu_(menu), group_(group), dispatch_(std::move(dispatch))
{
}

QAction* MenuArray::item(int i) const { return i >= 0 && i < int(items_.size()) ? items_[i] : nullptr; }

QAction* MenuArray::load(int i, const QString& caption)
{
    if (i < 0) return nullptr;
    if (i >= int(items_.size())) items_.resize(i + 1, nullptr);
    if (!items_[i]) {
        auto* a = new QAction(menu_);
        connect(a, &QAction::triggered, this, [this, i] {
            if (dispatch_) dispatch_(group_, i);
        });
        items_[i] = a;
        place(i);
    }
    if (!caption.isNull()) setCaption(i, caption);
    return items_[i];
}

void MenuArray::place(int i)
{
    // Keep the menu in index order whatever order the items are loaded in.
    QAction* before = nullptr;
    for (int k = i + 1; k < int(items_.size()) && !before; ++k) before = items_[k];
    menu_->insertAction(before, items_[i]);
}

void MenuArray::setCaption(int i, const QString& caption)
{
    QAction* a = item(i) ? item(i) : load(i);
    if (!a) return;
    a->setSeparator(caption == "-");
    a->setText(caption == "-" ? QString() : caption);
}

QString MenuArray::caption(int i) const
{
    QAction* a = item(i);
    if (!a) return {};
    return a->isSeparator() ? QStringLiteral("-") : a->text();
}

void MenuArray::setEnabled(int i, bool on)
{
    if (QAction* a = item(i)) a->setEnabled(on);
}

void MenuArray::setVisible(int i, bool on)
{
    if (QAction* a = item(i)) a->setVisible(on);
}

void MenuArray::setChecked(int i, bool on)
{
    if (QAction* a = item(i)) {
        a->setCheckable(true);
        a->setChecked(on);
    }
}

void MenuArray::unloadFrom(int i)
{
    for (int k = int(items_.size()) - 1; k >= std::max(0, i); --k) {
        if (items_[k]) {
            menu_->removeAction(items_[k]);
            items_[k]->deleteLater();
        }
    }
    if (i >= 0 && i < int(items_.size())) items_.resize(i);
}

void MenuArray::setMenuEnabled(bool on) { menu_->menuAction()->setEnabled(on); }
void MenuArray::setMenuVisible(bool on) { menu_->menuAction()->setVisible(on); }

void MenuArray::popup(const QPoint& globalPos) { menu_->exec(globalPos); }

void MenuArray::trigger(int i)
{
    QAction* a = item(i);
    if (a && a->isEnabled() && !a->isSeparator()) a->trigger();
}

// ---- status bar -----------------------------------------------------------------------

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

void StatusBar::setPanelCount(int n)
{
    while (int(panels_.size()) > n) {
        QLabel* l = panels_.back();
        panels_.pop_back();
        removeWidget(l);
        delete l;
    }
    while (int(panels_.size()) < n) {
        auto* l = new QLabel(this);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        addWidget(l, panels_.empty() ? 1 : 0);
        panels_.push_back(l);
    }
    keepPanelsWhole();
}

void StatusBar::setFixedHeight(int h)
{
    asked_ = h;
    keepPanelsWhole();
}

void StatusBar::keepPanelsWhole()
{
    if (asked_ < 0) return;
    // The status line's own size hint holds its panels' lines in their frames and the
    // room it keeps around them.
    QWidget::setFixedHeight(std::max(asked_, QStatusBar::sizeHint().height()));
}

QLabel* StatusBar::panel(int i) const { return i >= 1 && i <= int(panels_.size()) ? panels_[i - 1] : nullptr; }

void StatusBar::setPanelText(int i, const QString& text)
{
    if (i > panelCount()) setPanelCount(i);
    if (QLabel* l = panel(i)) l->setText(text);
}

QString StatusBar::panelText(int i) const { return panel(i) ? panel(i)->text() : QString(); }

void StatusBar::setPanelWidth(int i, double twips)
{
    if (QLabel* l = panel(i)) l->setMinimumWidth(toPx(twips));
}

// ---- toolbar --------------------------------------------------------------------------

ToolBar::ToolBar(QWidget* parent) : QToolBar(parent) { setMovable(false); }

QToolButton* ToolBar::addButton(const QString& key, const QString& text, const QString& toolTip, const QIcon& icon)
{
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(toolTip);
    if (!icon.isNull()) b->setIcon(icon);
    b->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
    connect(b, &QToolButton::clicked, this, [this, key] { emit buttonClicked(key); });
    addWidget(b);
    buttons_[key] = b;
    return b;
}

QToolButton* ToolBar::addDropDown(const QString& key, const QString& text, const QStringList& items,
                                  const QString& toolTip, const QIcon& icon)
{
    QToolButton* b = addButton(key, text, toolTip, icon);
    auto* m = new QMenu(b);
    for (int i = 0; i < items.size(); ++i) {
        QAction* a = m->addAction(items[i]);
        connect(a, &QAction::triggered, this, [this, key, i] { emit menuItemClicked(key, i); });
    }
    b->setMenu(m);
    b->setPopupMode(QToolButton::MenuButtonPopup);
    return b;
}

QToolButton* ToolBar::button(const QString& key) const
{
    auto it = buttons_.find(key);
    return it == buttons_.end() ? nullptr : it->second;
}

void ToolBar::setButtonEnabled(const QString& key, bool on)
{
    if (QToolButton* b = button(key)) b->setEnabled(on);
}

// ---- the window -----------------------------------------------------------------------

Form::Form(QWidget* parent, Kind kind) : QDialog(parent)
{
    if (kind == WorkWindow) {
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                       | Qt::WindowCloseButtonHint);
    } else {
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        setProperty("rtFixedBorder", true);
    }
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    client_ = new QWidget(this);
    layout_->addWidget(client_, 1);
    // Controls are placed by position, so the layout has no size of its own to offer;
    // an empty window would not even be shown. Windows size themselves after this.
    resize(480, 320);
}

QMenuBar* Form::menuBar()
{
    if (!menuBar_) {
        menuBar_ = new QMenuBar(this);
        layout_->setMenuBar(menuBar_);
    }
    return menuBar_;
}

ToolBar* Form::toolBar()
{
    if (!toolBar_) {
        toolBar_ = new ToolBar(this);
        layout_->insertWidget(0, toolBar_);
    }
    return toolBar_;
}

StatusBar* Form::statusBar()
{
    if (!statusBar_) {
        statusBar_ = new StatusBar(this);
        layout_->addWidget(statusBar_);
    }
    return statusBar_;
}

MenuArray* Form::addMenu(const QString& caption, int group)
{
    if (MenuArray* m = menuArray(group)) return m;
    QMenu* menu = menuBar()->addMenu(caption);
    auto* arr = new MenuArray(menu, group, [this](int g, int i) { Dispatch(g, i); }, this);
    menus_[group] = arr;
    return arr;
}

MenuArray* Form::popupMenu(int group)
{
    if (MenuArray* m = menuArray(group)) return m;
    auto* menu = new QMenu(this);
    auto* arr = new MenuArray(menu, group, [this](int g, int i) { Dispatch(g, i); }, this);
    menus_[group] = arr;
    return arr;
}

MenuArray* Form::menuArray(int group) const
{
    auto it = menus_.find(group);
    return it == menus_.end() ? nullptr : it->second;
}

void Form::Dispatch(int, int) {}

void Form::bindLetter(QChar letter, int group, int item)
{
    bindLetter(letter, [this, group, item] { Dispatch(group, item); });
}

void Form::bindLetter(QChar letter, QAbstractButton* button)
{
    bindLetter(letter, [button] {
        if (button && button->isVisible() && button->isEnabled()) button->click();
    });
}

void Form::bindLetter(QChar letter, std::function<void()> action) { letters_[letter.toUpper()] = std::move(action); }

void Form::clearLetters() { letters_.clear(); }

bool Form::hotKey(int keyAscii)
{
    if (keyAscii <= 0 || keyAscii > 0xFFFF) return false;
    auto it = letters_.find(QChar(keyAscii).toUpper());
    if (it == letters_.end()) return false;
    it->second();
    return true;
}

namespace {

// A control that takes typed letters as text: an editable line, text or spin box, or an
// editable combo box. A letter typed there is text, never a window's command.
bool takesText(const QWidget* control)
{
    if (!control) return false;
    if (auto* e = qobject_cast<const QLineEdit*>(control)) return !e->isReadOnly();
    if (auto* c = qobject_cast<const QComboBox*>(control)) return c->isEditable();
    if (auto* t = qobject_cast<const QTextEdit*>(control)) return !t->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(control)) return !t->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(control)) return !s->isReadOnly();
    // The viewport of a text box.
    const QWidget* parent = control->parentWidget();
    if (parent && (qobject_cast<const QTextEdit*>(parent) || qobject_cast<const QPlainTextEdit*>(parent)))
        return takesText(parent);
    return false;
}

// The window's binding of a key typed into `control`, unless the control takes text or
// the key is no plain letter; true when a binding acted (the key is then used up).
bool letterKey(Form* form, const QWidget* control, const QKeyEvent* k)
{
    const QString t = k->text();
    if (t.size() != 1 || !t[0].isLetter() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (takesText(control)) return false;
    return form->hotKey(t[0].unicode());
}

} // namespace

void Form::routeLetters(QWidget* control)
{
    if (control) control->installEventFilter(this);
}

void Form::setDefaultButton(QPushButton* b)
{
    if (default_ && default_ != b) default_->setDefault(false);
    default_ = b;
    if (b) b->setDefault(true);
}

void Form::setCancelButton(QAbstractButton* b) { cancel_ = b; }

int Form::showModal() { return exec(); }

void Form::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Escape presses the cancel button; without one it does nothing (no reject).
        if (cancel_ && cancel_->isVisible() && cancel_->isEnabled()) cancel_->click();
        e->accept();
        return;
    }
    // A letter an editable box passed on (one it refused) is no command either.
    if (letterKey(this, focusWidget(), e)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

namespace {

// A geometry the program set itself (no report of the window system) is the request now.
void ownGeometry(QWidget* w, const QEvent* e)
{
    if (!e->spontaneous() && asked(w).isValid() && w->geometry() != asked(w)) w->setProperty(Asked, QVariant());
}

} // namespace

void Form::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    ownGeometry(this, e);
    fitOnceFramed();
}

void Form::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    ownGeometry(this, e);
    fitOnceFramed();
}

void Form::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The window system's reports of the window's geometry arrive at its QWindow.
    if (QWindow* h = windowHandle()) {
        h->installEventFilter(this);
        reported_ = h->geometry();
    }
    // Each showing (a window given back after a hand-over too) is checked anew, once
    // the window is mapped.
    framedFit_ = false;
    if (activation_ != Activation::NotYet) return;
    activation_ = Activation::First;
    onActivate();
    activation_ = Activation::Done;
}

void Form::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && activation_ == Activation::Done) onActivate();
}

void Form::noteReport(QEvent* e)
{
    if (e->type() == QEvent::Expose) {
        // Mapped: the window manager has framed the window and put it where it lies now.
        QTimer::singleShot(0, this, [this] { fitOnceFramed(); });
        return;
    }
    if (e->type() == QEvent::Move) reported_.moveTopLeft(static_cast<QMoveEvent*>(e)->pos());
    else if (e->type() == QEvent::Resize) reported_.setSize(static_cast<QResizeEvent*>(e)->size());
    else return;
    if (!asked(this).isValid() || reported_ != asked(this)) return;
    // The window system has done the last request: its reports are current again. The
    // widget learns of this report after this filter, and only if it changes anything.
    setProperty(Asked, QVariant());
    QTimer::singleShot(0, this, [this] { fitOnceFramed(); });
}

void Form::requestAnswered()
{
    const QRect a = asked(this);
    if (!a.isValid()) return;
    setProperty(Asked, QVariant());
    // Answered with another rectangle than the one asked for: the window lies there now.
    // Where the widget has taken that report already, its resize handler and the screen
    // fit passed it over as an older report: they look at it now. Where the report is
    // still on its way, the widget takes it as its geometry once it arrives.
    // A manager that gives the same other rectangle again is not asked once more.
    const QRect answer = windowHandle() ? windowHandle()->geometry() : geometry();
    const bool again = property("rtRefusedWith").toRect() == answer;
    setProperty("rtRefusedWith", answer != a ? QVariant(answer) : QVariant());
    if (answer != a && geometry() == answer && !again) {
        QResizeEvent resized(size(), size());
        QCoreApplication::sendEvent(this, &resized);
    }
    fitOnceFramed();
}

void Form::fitOnceFramed()
{
    // Before the window is mapped, Qt's copy of its place is the one asked for, or for a
    // window never shown before even its outer place: there is nothing to check yet.
    const QWindow* h = windowHandle();
    if (framedFit_ || !isVisible() || !h || !h->isExposed() || outdated(this)) return;
    const QMargins frame = frameOf(this);
    if (frame.isNull()) return;
    framedFit_ = true;
    lastFrame() = frame;
    // Qt takes its own copy of the frame (QWidget::frameGeometry) at each report of the
    // window's place or size: a report read before the manager framed the window leaves
    // it without one, until the next report. It is taken again now.
    if (QWidget::frameGeometry() != geometry().marginsAdded(frame) && h->geometry() == geometry()) {
        QMoveEvent again(h->position(), h->position());
        QCoreApplication::sendEvent(windowHandle(), &again);
    }
    // Placed while its frame was unknown: the frame goes where it was meant to be.
    const QVariant placed = property(PlacedAt);
    setProperty(PlacedAt, QVariant());
    if (isMaximized() || isMinimized() || isFullScreen()) return;
    QRect outer = outerGeometry(this);
    const bool moved = placed.isValid() && outer.topLeft() != placed.toPoint();
    if (moved) outer.moveTopLeft(placed.toPoint());
    if (!moved && screenArea(outer.center()).contains(outer)) return;
    // After this event, if the window is still in the same state then; the new place is
    // fitted into the screen area as well.
    QTimer::singleShot(0, this, [this, outer] {
        if (!isVisible() || isMaximized() || isMinimized() || isFullScreen()) return;
        if (outdated(this)) {
            framedFit_ = false;   // checked again once the window system has caught up
            return;
        }
        moveWindow(this, toTwips(outer.x()), toTwips(outer.y()), toTwips(outer.width()), toTwips(outer.height()));
    });
}

bool Form::keepMinimumSize(double minWidth, double minHeight)
{
    if (isMinimized()) return false;
    if (isMaximized()) return true;
    // An outdated report is no size the window should be held at: the size asked for
    // comes next.
    if (outdated(this)) return true;
    const TwipsRect r = windowRect(this);
    const QMargins known = frameOf(this);
    const QMargins frame = known.isNull() ? lastFrame() : QMargins();
    const QRect area = screenArea(outerGeometry(this).center());
    minWidth = std::min(minWidth, toTwips(area.width() - frame.left() - frame.right()));
    minHeight = std::min(minHeight, toTwips(area.height() - frame.top() - frame.bottom()));
    // Half a pixel of tolerance: the minimum in twips need not be a whole pixel count.
    const double slack = TwipsPerPixel / 2.0;
    if (r.width < minWidth - slack || r.height < minHeight - slack) {
        moveWindow(this, r.left, r.top, std::max(r.width, minWidth), std::max(r.height, minHeight));
        return false;
    }
    return true;
}

bool Form::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == windowHandle()) {
        noteReport(e);
        return false;
    }
    if (e->type() == QEvent::KeyPress && watched->isWidgetType()
        && letterKey(this, static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(e)))
        return true;
    return QDialog::eventFilter(watched, e);
}

} // namespace rt
