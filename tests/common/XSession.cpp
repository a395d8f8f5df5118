#include "XSession.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace rt::test::x {

namespace {

using Clock = std::chrono::steady_clock;
// How long the server and the window manager may take to come up on a busy machine.
constexpr auto StartLimit = std::chrono::seconds(60);
// How long the window manager may take to answer one request before settle() gives up
// on it (a window manager that died; the checks then fail on what they see).
constexpr auto AnswerLimit = std::chrono::seconds(30);

struct Session {
    pid_t server = 0, manager = 0;
    xcb_connection_t* conn = nullptr;
    xcb_window_t root = 0, probe = 0;
    xcb_atom_t request = 0, extents = 0, supporting = 0;
    QString why = QStringLiteral("no X server was started");

    ~Session() { stop(); }
    void stop()
    {
        if (conn) xcb_disconnect(conn);
        conn = nullptr;
        for (pid_t* p : {&manager, &server}) {
            if (*p <= 0) continue;
            kill(*p, SIGTERM);
            waitpid(*p, nullptr, 0);
            *p = 0;
        }
    }
};

Session& session()
{
    static Session s;
    return s;
}

// Starts a program with its output thrown away; it ends with this process. keepFd stays
// open in it (the pipe the server names its display on). Its environment is this
// process's with `extra` ("NAME=value") put over it, built before the fork: the child of
// a process with threads may only call what is safe after fork() until it runs execve().
pid_t spawn(const QString& program, const QStringList& args, int keepFd = -1, const QStringList& extra = {})
{
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& a : args) words.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> vars;
    for (const QString& e : extra) vars.push_back(e.toLocal8Bit());
    for (char** e = environ; *e; ++e) {
        const QByteArray var(*e);
        const QByteArray name = var.left(var.indexOf('=') + 1);
        bool replaced = false;
        for (const QString& x : extra) replaced = replaced || x.toLocal8Bit().startsWith(name);
        if (!replaced) vars.push_back(var);
    }
    std::vector<char*> envp;
    for (QByteArray& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int nul = open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2})
        if (fd != keepFd) dup2(nul, fd);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

bool ended(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == pid; }

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

bool fail(const QString& why)
{
    session().why = why;
    session().stop();
    return false;
}

// Reads the display number the server writes once it listens.
int displayNumber(int fd, pid_t server)
{
    QByteArray got;
    const auto until = Clock::now() + StartLimit;
    while (Clock::now() < until && !got.contains('\n')) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buf[32];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, int(n));
        } else if (ended(server)) {
            break;
        }
    }
    bool ok = false;
    const int n = got.trimmed().toInt(&ok);
    return ok && got.contains('\n') ? n : -1;
}

// One request to the server and its answer: every request sent before it has been done.
void roundTrip(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

// Asks the window manager for the frame of a window it does not manage and waits for its
// answer: it handles the events of the server in order, so every request of the program
// that reached the server before has been handled too.
void askManager()
{
    Session& s = session();
    xcb_client_message_event_t m;
    std::memset(&m, 0, sizeof m);
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = s.probe;
    m.type = s.request;
    xcb_send_event(s.conn, 0, s.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(s.conn);
    const auto until = Clock::now() + AnswerLimit;
    while (Clock::now() < until && !xcb_connection_has_error(s.conn)) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(s.conn)) {
            const bool answer = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
                                && reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == s.extents;
            std::free(e);
            if (answer) return;
        }
        pollfd p{xcb_get_file_descriptor(s.conn), POLLIN, 0};
        poll(&p, 1, 100);
    }
}

// Where the server has a window: inner position on the screen and size.
QRect serverGeometry(xcb_window_t w)
{
    Session& s = session();
    const auto gc = xcb_get_geometry(s.conn, w);
    const auto tc = xcb_translate_coordinates(s.conn, w, s.root, 0, 0);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(s.conn, gc, nullptr);
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(s.conn, tc, nullptr);
    QRect r;
    if (g && t) r = QRect(t->dst_x, t->dst_y, g->width, g->height);
    std::free(g);
    std::free(t);
    return r;
}

} // namespace

QString managerName() { return qEnvironmentVariable("ZEPH_TEST_WM", QStringLiteral("openbox")); }

bool start(QSize screen)
{
    Session& s = session();
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString name = managerName();
    const QString manager = QStandardPaths::findExecutable(name);
    if (server.isEmpty()) return fail(QStringLiteral("Xvfb is not installed (scripts/setup installs it)"));
    if (manager.isEmpty()) return fail(QStringLiteral("%1 is not installed (scripts/setup installs it)").arg(name));
    int fds[2];
    if (pipe(fds) != 0) return fail(QStringLiteral("no pipe for the display number"));
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // -displayfd: the server takes the first free display number and writes it to the pipe.
    s.server = spawn(server,
                     {QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                     fds[1]);
    close(fds[1]);
    const int display = s.server > 0 ? displayNumber(fds[0], s.server) : -1;
    close(fds[0]);
    if (display < 0) return fail(QStringLiteral("Xvfb did not start"));
    const QByteArray screenName = ":" + QByteArray::number(display);
    s.conn = xcb_connect(screenName.constData(), nullptr);
    if (xcb_connection_has_error(s.conn))
        return fail(QStringLiteral("no connection to Xvfb on %1").arg(QString::fromLatin1(screenName)));
    s.root = xcb_setup_roots_iterator(xcb_get_setup(s.conn)).data->root;
    s.request = atom(s.conn, "_NET_REQUEST_FRAME_EXTENTS");
    s.extents = atom(s.conn, "_NET_FRAME_EXTENTS");
    s.supporting = atom(s.conn, "_NET_SUPPORTING_WM_CHECK");
    qputenv("DISPLAY", screenName);
    // The window manager reads no configuration of the user's: the same frames everywhere.
    QStringList args;
    if (name != QLatin1String("icewm")) args << QStringLiteral("--sm-disable");
    s.manager = spawn(manager, args, -1,
                      {QStringLiteral("XDG_CONFIG_HOME=/nonexistent"), QStringLiteral("ICEWM_PRIVCFG=/nonexistent"),
                       QStringLiteral("GSETTINGS_BACKEND=memory")});
    // The manager is ready once it names itself on the root window.
    const auto until = Clock::now() + StartLimit;
    for (bool ready = false; !ready;) {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            s.conn, xcb_get_property(s.conn, 0, s.root, s.supporting, XCB_ATOM_WINDOW, 0, 1), nullptr);
        ready = r && xcb_get_property_value_length(r) > 0;
        std::free(r);
        if (ready) break;
        if (s.manager <= 0 || ended(s.manager)) return fail(QStringLiteral("%1 did not start").arg(name));
        if (Clock::now() > until) return fail(QStringLiteral("%1 did not take the screen").arg(name));
        usleep(20000);
    }
    // A window never shown, whose frame the manager is asked for by settle().
    s.probe = xcb_generate_id(s.conn);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(s.conn, 0, s.probe, s.root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &mask);
    roundTrip(s.conn);
    qputenv("QT_QPA_PLATFORM", "xcb");
    s.why.clear();
    return true;
}

bool running() { return session().conn != nullptr; }

QString whyNot() { return session().why; }

void settle()
{
    auto pump = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!running() || !x11) {
        pump();
        return;
    }
    xcb_connection_t* own = x11->connection();
    // Rounds until two in a row change nothing: each lets the program send what it has to
    // send, has the manager handle it, and lets the program read the answers, which may
    // make it send more (a window put back where it belongs once framed).
    QString last;
    for (int round = 0, quiet = 0; round < 200 && quiet < 2; ++round) {
        pump();
        roundTrip(own);
        askManager();
        roundTrip(own);
        pump();
        QString now;
        bool seen = true;
        for (QWidget* t : QApplication::topLevelWidgets()) {
            if (!t->isVisible() || !t->testAttribute(Qt::WA_WState_Created) || !t->windowHandle()) continue;
            const QRect g = t->geometry();
            const QMargins f = t->windowHandle()->frameMargins();
            // The program has not read every answer of the server yet while its own
            // copy of a place differs from the server's. The server counts device
            // pixels, the program logical ones: with a scale factor the server's are
            // taken to logical ones as Qt takes them (each number divided and rounded).
            const QRect d = serverGeometry(xcb_window_t(t->winId()));
            const qreal k = t->windowHandle()->devicePixelRatio();
            const QRect logical(qRound(d.x() / k), qRound(d.y() / k), qRound(d.width() / k), qRound(d.height() / k));
            seen = seen && logical == g;
            now += QStringLiteral("%1 %2,%3 %4x%5 %6 %7 %8 %9;")
                       .arg(quintptr(t)).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                       .arg(f.left()).arg(f.top()).arg(f.right()).arg(f.bottom());
        }
        quiet = seen && now == last ? quiet + 1 : 0;
        last = now;
        if (!seen) QThread::msleep(2);
    }
}

} // namespace rt::test::x
