/*
 * Shows the finished document as a print preview: a grey workspace with the sheets one under the
 * other, scroll bars, and buttons to print or close. Load lays the sheets out through DocuSheets
 * and has to run before the window is shown; showEvent and resizeEvent then call PaperLayout,
 * which places the controls and sets the scroll ranges. Positions and scroll values are twips and
 * become pixels only when widgets are placed or painted. Scrolling moves the whole paper widget
 * inside the workspace, and done() drops the sheets and unloads the document.
 */
#include "QVPRNDOCUWindow.h"

#include "CommonDialogs.h"
#include "Controls.h"
#include "DocuSheets.h"
#include "Globals.h"
#include "PrintDevice.h"
#include "QVPRNDOCU.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "Wheel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {
// Handed to setMinimumSize in the constructor and used again in Load when the window is placed.
constexpr double kMinWidth = 11400, kMinHeight = 8600;   // twips
constexpr double kSheetGap = 120;                          // twips between two sheets
} // namespace

// The paper: the sheets one under the other, each painted as the printer prints it.
class DocuPaper : public QWidget {
public:
    DocuPaper(QVPRNDOCUWindow* win, QWidget* parent) : QWidget(parent), win_(win) {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        const DocuSheets* sheets = win_->sheets_.get();
        // At least one sheet is drawn, so without a layout the preview shows a blank white page.
        const int n = std::max(1, win_->SheetCount());
        const double w = win_->sheetWidth(), h = win_->sheetHeight();
        for (int i = 0; i < n; ++i) {
            const QRect r(0, rt::toPx(win_->SheetTop(i)), rt::toPx(w), rt::toPx(h));
            // Sheets outside the area to be repainted are skipped, which keeps scrolling through a
            // long document cheap.
            if (!r.intersects(e->rect())) continue;
            p.fillRect(r, Qt::white);
            if (!sheets || i >= sheets->count()) continue;
            // Saved and restored for each sheet, so that one sheet's shift and scale do not add up
            // with the next one's.
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.translate(r.topLeft());
            // layout units -> twips -> screen pixels
            const double s = 1440.0 / DocuSheets::kDpi / rt::TwipsPerPixel;
            p.scale(s, s);
            sheets->paint(p, i);
            p.restore();
        }
    }

private:
    QVPRNDOCUWindow* win_;
};

// Only creates and connects the controls. The sheets come with Load, and the workspace, scroll
// bars, button box and information label get their places in PaperLayout.
QVPRNDOCUWindow::QVPRNDOCUWindow(QVPRNDOCU& docu) : rt::Form(nullptr, rt::Form::Dialog), docu_(docu)
{
    // Sizable and maximisable, but no minimise button and no entry of its own in the task bar.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    rt::setSizable(this, true);
    setWindowTitle(QStringLiteral("Document Print"));

    QWidget* c = client();
    picWorkSpace = new QWidget(c);
    picWorkSpace->setAutoFillBackground(true);
    QPalette ws = picWorkSpace->palette();
    ws.setColor(QPalette::Window, QColor(0xAB, 0xAB, 0xAB));   // the application workspace grey
    picWorkSpace->setPalette(ws);
    picPaper = new DocuPaper(this, picWorkSpace);

    vscDocu = new QScrollBar(Qt::Vertical, c);
    vscDocu->setFocusPolicy(Qt::StrongFocus);
    // Lets eventFilter see the Alt+Up and Alt+Down keys before the scroll bar handles them.
    vscDocu->installEventFilter(this);
    rt::hookWheelOnFocus(vscDocu);
    connect(vscDocu, &QScrollBar::valueChanged, this, [this](int v) { scrolled(v); });
    hscDocu = new QScrollBar(Qt::Horizontal, c);
    hscDocu->setFocusPolicy(Qt::NoFocus);
    hscDocu->hide();
    // The paper's left edge rests 120 twips inside the workspace and moves left as the value
    // grows; its vertical position is left to scrolled().
    connect(hscDocu, &QScrollBar::valueChanged, this, [this](int v) { picPaper->move(rt::toPx(120.0 - v), picPaper->y()); });

    picCmdBox = new QWidget(c);
    cmdPrint = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral(" Drucken"), picCmdBox);
    cmdClose = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral(" Abbruch"),
                               picCmdBox);
    // Auto-default buttons in a Qt dialog answer the Enter key, which could start a print job or
    // close the preview unasked.
    cmdPrint->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    // tall enough for the three lines of the printer information beside it
    cmdPrint->setGeometry(0, 12, 110, 28);
    cmdClose->setGeometry(118, 12, 110, 28);
    picCmdBox->resize(232, 52);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    setCancelButton(cmdClose);

    lblInfo = new QLabel(c);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    setMinimumSize(rt::toPx(kMinWidth), rt::toPx(kMinHeight));
}

// Defined here because destroying the sheets_ pointer needs the complete DocuSheets type.
QVPRNDOCUWindow::~QVPRNDOCUWindow() = default;

void QVPRNDOCUWindow::Load()
{
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle(QStringLiteral("Druckvorschau - Quorvane ") + QV_Sys::FamilyName());
    // Cleared for each preview, so that done() discards the printer's open document unless a job
    // has been ended in the meantime.
    docu_.PrintedFlag = false;
    cmdClose->setText(QStringLiteral(" Abbruch"));
    // PrinterInfo separates its three lines with CR LF; the label gets plain line feeds.
    lblInfo->setText(QString(docu_.PrinterInfo).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // Orientation first: the sheets are laid out on the page the printer will print.
    Printer().SetOrientation(docu_.PageOrientation);
    sheets_ = std::make_unique<DocuSheets>(docu_, Printer().printer());
    if (MainForm) {
        QV_Sys::FormPlace(this, MainForm, kMinWidth, kMinHeight, 12);
    } else {
        const rt::TwipsRect r = rt::windowRect(this);
        rt::moveWindow(this, r.left, r.top, std::max(r.width, kMinWidth), std::max(r.height, kMinHeight));
    }
}

int QVPRNDOCUWindow::SheetCount() const
{
    // Zero until Load has run and again after done(); callers that need a page to work with raise
    // it to 1.
    return sheets_ ? sheets_->count() : 0;
}

// A4 by the printer's orientation.
double QVPRNDOCUWindow::sheetWidth() const
{
    return Printer().Orientation() == 2 ? 16840 : 11907;
}

double QVPRNDOCUWindow::sheetHeight() const
{
    return Printer().Orientation() == 2 ? 11907 : 16840;
}

// Twips from the top of the paper, not of the workspace. Portrait sheets are 16840 + 120 = 16960
// apart, so sheet 2, counted from 0, starts at 33920.
int QVPRNDOCUWindow::SheetTop(int sheet) const
{
    return int(std::lround(sheet * (sheetHeight() + kSheetGap)));
}

// Derived from the scroll value alone. In portrait the step is 16960 and half a gap is 60, so a
// value of 16899 still gives sheet 0 and 16900 gives sheet 1. The clamp keeps the result at 0 when
// there are no sheets.
int QVPRNDOCUWindow::VisibleSheet() const
{
    const int n = std::max(1, SheetCount());
    const double step = sheetHeight() + kSheetGap;
    // the sheet that covers the workspace's top edge (or the gap above it)
    const int k = int(std::floor((vscDocu->value() + kSheetGap / 2) / step));
    return std::clamp(k, 0, n - 1);
}

// Works from the outside in: the window size gives the workspace, the workspace decides whether a
// horizontal bar is needed, and only then can the paper and the scroll ranges be set. Each call
// returns to the top of the first sheet.
void QVPRNDOCUWindow::PaperLayout()
{
    const double W = rt::scaleWidth(this), H = rt::scaleHeight(this);
    const double sbW = rt::toTwips(vscDocu->sizeHint().width());
    const double boxW = rt::toTwips(picCmdBox->width()), boxH = rt::toTwips(picCmdBox->height());

    const double wsW = std::max(0.0, W - 2 * 60 - sbW);
    // A sheet wider than the workspace (with its margin either side) scrolls sideways.
    const bool wide = sheetWidth() + 240 > rt::toTwips(rt::toPx(wsW));
    const double hsH = wide ? rt::toTwips(hscDocu->sizeHint().height()) : 0;
    // The 180 is the 60 above the workspace plus 120 between it and the button row. The horizontal
    // bar takes its height from the workspace only when it is shown.
    const double wsH = std::max(0.0, H - boxH - 180 - hsH);
    picWorkSpace->setGeometry(rt::toPx(60), rt::toPx(60), rt::toPx(wsW), rt::toPx(wsH));
    vscDocu->setGeometry(rt::toPx(60 + wsW), rt::toPx(60), rt::toPx(sbW), rt::toPx(wsH));
    hscDocu->setGeometry(rt::toPx(60), rt::toPx(60 + wsH), rt::toPx(wsW), rt::toPx(hsH));
    hscDocu->setVisible(wide);
    picCmdBox->move(rt::toPx(W - boxW - 60), rt::toPx(H - boxH));
    lblInfo->setGeometry(rt::toPx(60), rt::toPx(H - boxH), rt::toPx(std::max(0.0, W - boxW - 240)), rt::toPx(boxH));

    // The paper holds every sheet, one under the other.
    const int n = std::max(1, SheetCount());
    // There is one gap fewer than there are sheets: three portrait sheets make 3 * 16840 + 2 * 120
    // = 50760 twips.
    const double paperW = sheetWidth(), paperH = n * sheetHeight() + (n - 1) * kSheetGap;
    const double innerW = rt::toTwips(picWorkSpace->width()), innerH = rt::toTwips(picWorkSpace->height());
    // Paper that fits is centred; wider paper starts at the 120 margin and is reached by
    // scrolling.
    const double left = paperW >= innerW ? 120 : (innerW - paperW) / 2;
    picPaper->setGeometry(rt::toPx(left), rt::toPx(120), rt::toPx(paperW), rt::toPx(paperH));
    {
        // The 240 is a margin of 120 on either side. For portrait paper in a workspace 9000 wide
        // the range is 3147; at its end the paper runs from -3027 to 8880, leaving 120 free on the
        // right.
        const int sideways = wide ? std::max(0, int(std::lround(paperW + 240 - innerW))) : 0;
        // The paper has just been placed, so the value changes made here must not move it through
        // the valueChanged handler.
        const QSignalBlocker quiet(hscDocu);
        hscDocu->setRange(0, sideways);
        hscDocu->setValue(0);
        hscDocu->setPageStep(std::max(1, int(std::lround(innerW))));
        hscDocu->setSingleStep(std::max(1, int(std::lround(innerW / 20))));
    }

    // A workspace taller than the paper leaves nothing to scroll.
    const int max = std::max(0, int(std::lround(paperH - innerH + 240)));
    const QSignalBlocker quiet(vscDocu);
    vscDocu->setRange(0, max);
    vscDocu->setValue(0);
    // A page step is one sheet with its gap, or the whole range if that is smaller. The lower
    // bound of 1 keeps the step usable when there is nothing to scroll. A full portrait step of
    // 16960 gives a single step of 339.
    vscDocu->setPageStep(std::max(1, int(std::lround(std::min<double>(max, sheetHeight() + kSheetGap)))));
    vscDocu->setSingleStep(std::max(1, int(std::lround(vscDocu->pageStep() / 50.0))));
    vscDocu->setEnabled(max > 0);
    // Called by hand because the blocker above holds back the signal that would normally do it.
    scrolled(0);
}

void QVPRNDOCUWindow::scrolled(int value)
{
    // The value is twips scrolled down from a 120 top margin. At 16960 in portrait the paper's top
    // is at -16840, which puts the second sheet 120 below the workspace edge, just where the first
    // one began.
    picPaper->move(picPaper->x(), rt::toPx(120.0 - value));
}

void QVPRNDOCUWindow::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // Activation: landscape sheets get the whole screen.
    if (docu_.PageOrientation == 2) setWindowState(windowState() | Qt::WindowMaximized);
    // Has to come before the focus is set, since it decides whether the vertical scroll bar is
    // enabled and can take the focus.
    PaperLayout();
    QV_STD::FocusSet(vscDocu->isEnabled() ? static_cast<QWidget*>(vscDocu) : picPaper);
}

void QVPRNDOCUWindow::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    // A minimised window has no useful size to lay out, and PaperLayout would also throw the
    // scroll position back to the top.
    if (isMinimized()) return;
    PaperLayout();
}

bool QVPRNDOCUWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == vscDocu && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool up = k->key() == Qt::Key_Up, down = k->key() == Qt::Key_Down;
        if ((up || down) && (k->modifiers() & Qt::AltModifier)) {
            // One step per key stroke, taken when the key comes up.
            if (e->type() == QEvent::KeyRelease) {
                const int v = vscDocu->value() + (up ? -1 : 1) * vscDocu->singleStep();
                vscDocu->setValue(std::clamp(v, vscDocu->minimum(), vscDocu->maximum()));
            }
            // The press is swallowed along with the release; otherwise the scroll bar could act on
            // the press and move a second time. Arrow keys without Alt go on to the scroll bar as
            // usual.
            return true;
        }
    }
    return rt::Form::eventFilter(watched, e);
}

void QVPRNDOCUWindow::cmdPrint_Click()
{
    docu_.DocuPrint(0);
}

void QVPRNDOCUWindow::AfterPrint()
{
    // Once something has been printed there is nothing left to cancel, so the button offers to
    // close instead. Load puts the first caption back.
    cmdClose->setText(QStringLiteral("&Schließen"));
}

void QVPRNDOCUWindow::cmdClose_Click()
{
    // Makes done() call KillDoc. That does nothing when no document is open, so a job already
    // ended through EndDoc is not touched.
    docu_.PrintedFlag = false;
    close();
}

void QVPRNDOCUWindow::done(int r)
{
    rt::Form::done(r);
    // Unload: a job not printed from here is discarded, then the document goes.
    if (!docu_.PrintedFlag) Printer().KillDoc();
    // The sheets were laid out from the document, so they go before Unload clears it.
    sheets_.reset();
    docu_.Unload();
}
