// The table editor: controls, menus, toolbar, layout, the cell editor and the events of
// the window, the grid and the edit box.
#include "QVTBLED.h"

#include "Fit.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "QVWSW.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// Sizes come in as twips and are turned into pixels here. A difference that turns negative in a
// very small window, such as H - 120, ends as a size of 0.
void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(rt::toPx(left), rt::toPx(top), std::max(0, rt::toPx(width)), std::max(0, rt::toPx(height)));
}

// Together with heightOf() this undoes the conversion in place(), so FormArrange() can measure a
// widget and go on calculating in twips.
double widthOf(const QWidget* w) { return rt::toTwips(w->width()); }

// The toolbar's small pictures, drawn here so they look alike on every desktop.
QIcon toolIcon(const QString& key, const QStyle* style)
{
    // These three keys take the desktop style's own icon and return before a pixmap is created;
    // the other keys are drawn below on a 20 by 20 pixel square.
    if (key == "New") return style->standardIcon(QStyle::SP_FileIcon);
    if (key == "Open") return style->standardIcon(QStyle::SP_DialogOpenButton);
    if (key == "Save") return style->standardIcon(QStyle::SP_DialogSaveButton);
    QPixmap pm(20, 20);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    auto lines = [&](int align) {   // four text lines, left, centred or right
        const int widths[] = {14, 9, 14, 7};
        for (int i = 0; i < 4; ++i) {
            const int w = widths[i], x = align == 1 ? 3 : align == 4 ? 10 - w / 2 : 17 - w;
            p.drawLine(x, 4 + i * 4, x + w, 4 + i * 4);
        }
    };
    if (key == "AlignLeft") lines(1);
    else if (key == "AlignCenter") lines(4);
    else if (key == "AlignRight") lines(7);
    else if (key == "Print") {
        p.drawRect(5, 2, 10, 6);
        p.drawRect(2, 8, 16, 7);
        p.drawRect(5, 13, 10, 5);
    } else if (key == "Cut") {
        p.drawEllipse(QPointF(6, 15), 3, 3);
        p.drawEllipse(QPointF(14, 15), 3, 3);
        p.drawLine(8, 13, 15, 2);
        p.drawLine(12, 13, 5, 2);
    } else if (key == "Copy") {
        p.drawRect(3, 3, 9, 11);
        // The white fill wipes out the part of the rear sheet that lies under the front one, so
        // the two outlines read as stacked sheets.
        p.fillRect(8, 7, 9, 11, Qt::white);
        p.drawRect(8, 7, 9, 11);
    } else if (key == "Paste") {
        p.drawRect(4, 4, 12, 14);
        p.fillRect(7, 2, 6, 4, QColor(40, 40, 40));
    } else if (key == "DeleteElement") {
        p.setPen(QPen(QColor(170, 20, 20), 2.5));
        p.drawLine(4, 4, 16, 16);
        p.drawLine(16, 4, 4, 16);
    } else if (key == "DocuParms") {
        p.drawRect(4, 2, 12, 16);
        for (int y = 6; y <= 14; y += 4) p.drawLine(7, y, 13, y);
    } else {
        // Keys without a picture of their own end here: "Sum" gets a sigma, and the rest, "Help"
        // among them, a question mark.
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(15);
        p.setFont(f);
        p.drawText(pm.rect(), Qt::AlignCenter, key == "Sum" ? QString(QChar(0x03A3)) : QStringLiteral("?"));
    }
    return QIcon(pm);
}
double heightOf(const QWidget* w) { return rt::toTwips(w->height()); }

} // namespace

QVTBLED::QVTBLED(QWidget* parent) : rt::Form(parent, rt::Form::WorkWindow), Table(nullptr)
{
    // Closing the window also destroys it, so an instance has to live on the heap and must not be
    // used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle("Tabellen Editor/Quorvane " + QV_Sys::FamilyName());
    // The order matters: PrintTypeFill() fills cboDruck, which buildToolbar() creates, and
    // FormInit() writes into the header boxes made by buildControls().
    buildControls();
    buildMenus();
    buildToolbar();
    Activated = false;
    EditState = 0;
    PrintTypeFill();
    FormInit();
    TableNew();
    if (MainForm && MainForm != this) QV_Sys::FormPlace(this, MainForm, MinWidth, MinHeight, 12);
    else resize(rt::toPx(MinWidth), rt::toPx(MinHeight));
}

QVTBLED::~QVTBLED()
{
    // A window destroyed without closing still lets go of its table file.
    QV_STD::FileClose(TableFileNo);
}

// ---- controls -----------------------------------------------------------------------------

void QVTBLED::buildControls()
{
    QWidget* c = client();
    stbStatus = statusBar();
    stbStatus->setPanelCount(5);
    stbStatus->setPanelWidth(2, 1800);
    stbStatus->setPanelWidth(3, 600);
    stbStatus->setPanelWidth(4, 600);
    stbStatus->setPanelWidth(5, 1000);
    stbStatus->setPanelText(3, QStringLiteral("FEST"));
    stbStatus->setPanelText(4, QStringLiteral("NUM"));

    // The widgets are nested: picDocu holds picPaper, and picPaper holds the header, the grid and
    // the edit box. Positions in FormArrange() and EditBoxPlace() are relative to these parents.
    picDocu = new QWidget(c);
    picDocu->setObjectName(QStringLiteral("picDocu"));
    picDocu->setAutoFillBackground(true);
    // Stays hidden until the first Form_Activate(), which shows it and then lays it out.
    picDocu->setVisible(false);
    picPaper = new QWidget(picDocu);
    picPaper->setObjectName(QStringLiteral("picPaper"));
    picPaper->setAutoFillBackground(true);
    picHeader = new QWidget(picPaper);
    picHeader->setObjectName(QStringLiteral("picHeader"));
    picHeader->setAutoFillBackground(true);
    for (int i = 0; i <= 1; ++i) {
        auto* t = new QPlainTextEdit(picHeader);
        t->setReadOnly(true);
        t->setFrameShape(QFrame::NoFrame);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->setFocusPolicy(Qt::NoFocus);
        txtHeader.set(i, t);
    }
    flxgLst = new rt::Grid(picPaper);
    flxgLst->setObjectName(QStringLiteral("flxgLst"));
    // The constructor could only give Table a null grid; from here on it works on the real one.
    // Code that uses Table has to run after this line.
    Table = TableGrid(flxgLst);
    txtEdit = new QLineEdit(picPaper);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->setFrame(false);
    txtEdit->setMaxLength(1000);
    txtEdit->setVisible(false);
    QV_Sys::TxtEditAttach(txtEdit, 0, &maxLen_);

    // Keys and focus changes arrive at the grid itself, but mouse presses arrive at its viewport,
    // so both are watched. The letter row is a separate view named "fixedRows" with a viewport of
    // its own.
    flxgLst->installEventFilter(this);
    flxgLst->viewport()->installEventFilter(this);
    if (auto* fixed = flxgLst->findChild<QTableView*>(QStringLiteral("fixedRows")))
        fixed->viewport()->installEventFilter(this);
    txtEdit->installEventFilter(this);
    for (QWidget* w : {picDocu, picPaper, picHeader}) w->installEventFilter(this);

    // While a cell is edited, a change of the current cell carries the edit box along. The
    // comparison with editRow_ and editCol_ skips this when the box already belongs to the current
    // cell.
    connect(flxgLst, &rt::Grid::rowColChanged, this, [this] {
        if (EditState == 2 && txtEdit->isVisible() && (flxgLst->row() != editRow_ || flxgLst->col() != editCol_))
            editFollow();
        if (flxgLst->row() >= 0 && flxgLst->col() >= 0)
            flxgLst->scrollTo(flxgLst->model()->index(flxgLst->row(), flxgLst->col()));
        CellStatus();
        PasteEnable();
    });
    connect(flxgLst, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        if (EditState != 2) CellEdit(QStringLiteral("start"));
    });
    // The edit box is a child of picPaper and not of the grid, so it does not scroll with the
    // cells and has to be placed again.
    for (QScrollBar* s : {flxgLst->verticalScrollBar(), flxgLst->horizontalScrollBar()})
        connect(s, &QScrollBar::valueChanged, this, [this] {
            if (EditState == 2 && txtEdit->isVisible()) EditBoxPlace();
        });
    // textEdited reports typing but not setText(), so loading a cell's text into the box does not
    // mark the table as changed.
    connect(txtEdit, &QLineEdit::textEdited, this, [this] {
        if (txtEdit->isVisible()) TableChanged = -1;
    });
    if (QClipboard* cb = QApplication::clipboard()) connect(cb, &QClipboard::dataChanged, this, [this] { PasteEnable(); });
}

void QVTBLED::buildMenus()
{
    // An entry's position, separators included, is its item index. gridKey() dispatches 5 and 6 of
    // the edit menu (insert row, delete rows) and PasteEnable() switches item 2, so moving entries
    // means changing those numbers too.
    struct Item {
        const char* caption;
        const char* shortcut;
    };
    const std::vector<std::pair<const char*, std::vector<Item>>> menus = {
        {"&Datei",
         {{"&Neu", "Ctrl+N"},
          {"Ö&ffnen..", "Ctrl+O"},
          {"&Speichern", "Ctrl+S"},
          {"Speichern &unter...", "Ctrl+U"},
          {"-", nullptr},
          {"Seite ein&richten..", nullptr},
          {"Drucker &einrichten..", nullptr},
          {"&Drucken..", "Ctrl+D"},
          {"-", nullptr},
          {"&Schließen", "Ctrl+E"}}},
        {"&Bearbeiten",
         {{"&Kopieren", "Ctrl+C"},
          {"&Ausschneiden", "Ctrl+X"},
          {"&Einfügen", "Ctrl+V"},
          {"-", nullptr},
          {"Tabellenzeile hinzufügen", nullptr},
          {"Tabellenzeile einfügen", nullptr},
          {"Tabellenzeile(n) löschen", nullptr},
          {"-", nullptr},
          {"Tabellenspalte hinzufügen", nullptr},
          {"Tabellenspalte einfügen", nullptr},
          {"Tabellenspalte(n) löschen", nullptr}}},
        {"&Format", {{"Document&typ", nullptr}, {"&Schriftart..", nullptr}}},
        {"&Hilfe", {{"&Info", nullptr}, {"&Hilfe zum Thema", nullptr}}},
    };
    // Group numbers are counted up from GDatei, so the menus above must stay in the order of the
    // group constants.
    int group = GDatei;
    for (const auto& [title, items] : menus) {
        rt::MenuArray* m = addMenu(QString::fromUtf8(title), group);
        for (int i = 0; i < int(items.size()); ++i) {
            m->setCaption(i, QString::fromUtf8(items[size_t(i)].caption));
            if (items[size_t(i)].shortcut) m->item(i)->setShortcut(QKeySequence(QString::fromLatin1(items[size_t(i)].shortcut)));
        }
        const int g = group;
        connect(m->menu(), &QMenu::aboutToShow, this, [this, g] {
            // A menu ends a running cell edit; the edit menu offers paste only with text.
            if (EditState == 2) CellEdit(QStringLiteral("exit"));
            if (g == GBearbeiten) PasteEnable();
        });
        ++group;
    }
}

void QVTBLED::buildToolbar()
{
    Toolbar1 = toolBar();
    struct Button {
        const char* key;
        const char* tip;
    };
    // The keys serve twice: toolIcon() picks the picture by them, and a click hands them to
    // ToolCmd(). An entry with a null key becomes a separator.
    const Button buttons[] = {
        {"New", "Neu"}, {"Open", "Öffnen"}, {"Save", "Speichern"}, {nullptr, nullptr},
        {"Print", "Drucken"}, {nullptr, nullptr},
        {"Cut", "Ausschneiden"}, {"Copy", "Kopieren"}, {"Paste", "Einfügen"}, {nullptr, nullptr},
        {"AlignLeft", "Links ausrichten"}, {"AlignCenter", "Zentrieren"}, {"AlignRight", "Rechts ausrichten"},
        {nullptr, nullptr},
        {"DeleteElement", "Löschen Spalten/Zeilen"}, {"Sum", "Summe Spalte/Zeile"}, {nullptr, nullptr},
        {"DocuParms", "Formular einrichten"},
    };
    for (const Button& b : buttons) {
        if (!b.key) {
            Toolbar1->addSeparator();
            continue;
        }
        const QString tip = QString::fromUtf8(b.tip);
        const QString key = QString::fromLatin1(b.key);
        Toolbar1->addButton(key, tip, tip, toolIcon(key, style()))->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    cboDruck = new QComboBox(Toolbar1);
    cboDruck->setObjectName(QStringLiteral("cboDruck"));
    cboDruck->setToolTip(QStringLiteral("Wählen Sie das gewünschte Druckformat"));
    cboDruck->setFixedWidth(rt::toPx(2400));
    Toolbar1->addWidget(cboDruck);
    Toolbar1->addSeparator();
    Toolbar1
        ->addDropDown(QStringLiteral("Help"), QStringLiteral("Hilfe"),
                      {QStringLiteral("Info zur Software"), QStringLiteral("Hilfe zum Thema")}, QStringLiteral("Hilfe"),
                      toolIcon(QStringLiteral("Help"), style()))
        ->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(Toolbar1, &rt::ToolBar::buttonClicked, this, [this](const QString& key) { ToolCmd(key); });
    // The drop-down reports an index instead of a key: 0 is the software info, the other entry the
    // help topic.
    connect(Toolbar1, &rt::ToolBar::menuItemClicked, this, [this](const QString&, int index) {
        ToolCmd(index == 0 ? QStringLiteral("HelpInfo") : QStringLiteral("HelpTheme"));
    });
    // A new choice goes straight to setPrintFormat(). Code that sets the index itself blocks the
    // signals of cboDruck first.
    connect(cboDruck, &QComboBox::currentIndexChanged, this, [this](int index) { setPrintFormat(index); });
    cboDruck->installEventFilter(this);
}

// ---- set-up, refresh, layout --------------------------------------------------------------

void QVTBLED::PrintTypeFill()
{
    // Without the blocker, adding the first item would make it current and call setPrintFormat(0),
    // and PrintFormat would be lost before it is used to restore the selection below.
    const QSignalBlocker quiet(cboDruck);
    cboDruck->clear();
    cboDruck->addItem(QStringLiteral("Tabelle ohne Firmenkopf"));
    cboDruck->addItem(QStringLiteral("Tabelle mit Firmenkopf"));
    // Each format shows whole beside the arrow.
    cboDruck->setFixedWidth(std::max(rt::toPx(2400), rt::comboWidthNeeded(cboDruck)));
    cboDruck->setCurrentIndex(PrintFormat);
    // The area behind the paper gets the palette's dark colour, header and paper the colour of
    // text fields. This shows because the three widgets fill their own background.
    QPalette p = picDocu->palette();
    p.setColor(QPalette::Window, palette().color(QPalette::Dark));
    picDocu->setPalette(p);
    QPalette h = picHeader->palette();
    h.setColor(QPalette::Window, palette().color(QPalette::Base));
    picHeader->setPalette(h);
    picPaper->setPalette(h);
    stbStatus->setPanelText(5, QStringLiteral("TABELLE"));
}

void QVTBLED::FormInit()
{
    // The default has to be set before the configuration is loaded; after it, a loaded value would
    // be overwritten. The combo box is brought into line at the end.
    PrintFormat = 0;
    CfgFile(QStringLiteral("load"));
    int a = 0, b = 0, c = 0, month = 0, year = 0;
    // The call fills six values, but just the print option bits are kept; the locals merely take
    // up the rest.
    QVWSW::CfgParm(QStringLiteral("get"), a, b, c, QVWSW::PrnOptBits, month, year);
    const MDT_F::MdtRecord& m = MDT_F::Mdt;
    // Bit 8 decides where the letterhead comes from: if set, name and address of the Mdt record,
    // trimmed on the right, otherwise the lines in SysVar 1 to 5.
    if (QV_STD::BitTest(m.ParmBits, 8)) {
        txtHeader[0]->setPlainText(QV_STD::RTrim(m.Name.str()) + "\n" + QV_STD::RTrim(m.Zusatz.str()));
        txtHeader[1]->setPlainText(QV_STD::RTrim(m.Strasse.str()) + "\n" + QV_STD::RTrim(m.Ort.str()) + "\n-");
    } else {
        txtHeader[0]->setPlainText(QV_Sys::SysVar[1] + "\n" + QV_Sys::SysVar[2]);
        txtHeader[1]->setPlainText(QV_Sys::SysVar[3] + "\n" + QV_Sys::SysVar[4] + "\n" + QV_Sys::SysVar[5]);
    }
    const QSignalBlocker quiet(cboDruck);
    cboDruck->setCurrentIndex(PrintFormat);
}

void QVTBLED::FormRefresh()
{
    setWindowTitle(TableName + " - Tabellen Editor/Quorvane " + QV_Sys::FamilyName());
    // FontSet() comes first, because the font is then read back from the grid and just its size
    // and weight are changed. Grid, paper and edit box end up with the same font.
    QV_PRN::FontSet(flxgLst);
    QFont f = flxgLst->font();
    // Qt accepts point sizes above 0 only, so an unset or negative print size becomes 1.
    f.setPointSize(std::max(1, QV_Sys::PrnFontSize));
    f.setBold(false);
    flxgLst->setFont(f);
    picPaper->setFont(f);
    txtEdit->setFont(f);
    for (int i = 0; i <= 1; ++i) QV_PRN::FontSet(txtHeader[i]);
    // The measuring font must be set before the widths are fitted, or the columns would be sized
    // for the previous font.
    Table.measureFont = picPaper->font();
    Table.ColWidthsFit();
    CellStatus();
    FormArrange();
    ListFocus();
}

void QVTBLED::FormArrange()
{
    // The whole layout is calculated in twips, 1440 to the inch; place() converts at the end.
    // Outer widgets are placed first, since the inner ones are sized from their measured width and
    // height.
    const double W = widthOf(client()), H = heightOf(client());
    place(picDocu, 60, 30, W - 120, H - 120);
    const double L = QV_PRN::ToTwips(QV_Sys::PrnPage[1], QStringLiteral("mm"));
    const double T = QV_PRN::ToTwips(QV_Sys::PrnPage[2], QStringLiteral("mm"));
    // Format 1 makes the header 720 twips, half an inch, higher for the letterhead. With a top
    // margin of 10 mm, about 567 twips, the grid starts at 1287 instead of 567. In format 0 the
    // first header box begins right at the header's lower edge and so lies outside it.
    const double head = PrintFormat == 1 ? T + 720 : T;
    place(picPaper, 0, 0, widthOf(picDocu), heightOf(picDocu));
    const double pw = widthOf(picPaper), ph = heightOf(picPaper);
    place(picHeader, L, 0, pw - L, head);
    place(txtHeader[0], 0, T, widthOf(picHeader), 720);
    place(txtHeader[1], 6048, T + 720 + 240, std::max(0.0, widthOf(picHeader) - 6048), 720);
    // The letterhead of the chosen format shows only the lines it has room for.
    for (int i = 0; i <= 1; ++i) rt::showWhereItFits(txtHeader[i]);
    place(flxgLst, L, head, pw - L, ph - head);
    // The grid may have moved or changed its size, so an open edit box is put back over its cell.
    if (EditState == 2) EditBoxPlace();
}

void QVTBLED::ListFocus()
{
    // While a cell is edited the focus belongs to the edit box, otherwise to the grid. Widgets
    // that should not keep the focus pass it on through here.
    PasteEnable();
    QV_STD::FocusSet(EditState == 2 ? static_cast<QWidget*>(txtEdit) : flxgLst);
}

void QVTBLED::PasteEnable()
{
    const QClipboard* cb = QApplication::clipboard();
    // A clipboard holding something other than text, such as a picture, yields an empty string and
    // leaves paste switched off.
    const bool on = cb && !cb->text().isEmpty();
    if (rt::MenuArray* m = menuArray(GBearbeiten)) m->setEnabled(2, on);
    Toolbar1->setButtonEnabled(QStringLiteral("Paste"), on);
}

void QVTBLED::StatusText(const QString& text)
{
    // The folder as the user knows it: a native path, not its stored form.
    const QString dir = TableDir.isEmpty() ? QString() : QV_STD::FileNative(QV_FIL::PathUnslash(TableDir)) + "/";
    stbStatus->setPanelText(1, dir + " - " + text);
    // Paints the message at once; a normal update would wait until control is back in the event
    // loop, too late for a message shown before long work.
    stbStatus->repaint();
}

void QVTBLED::CellStatus() { stbStatus->setPanelText(2, Table.CellStatusText()); }

void QVTBLED::setPrintFormat(int index)
{
    // An emptied combo box reports index -1, which becomes 0 here. The new layout is needed
    // because the format decides the header's height.
    PrintFormat = std::clamp(index, 0, 1);
    FormArrange();
}

// ---- cell editing -------------------------------------------------------------------------

void QVTBLED::CellEdit(const QString& command)
{
    if (command == "start") {
        // Row 0 holds the column letters and column 0 the row numbers; neither can be edited, nor
        // can anything when there is no current cell.
        if (flxgLst->row() < 1 || flxgLst->col() < 1) return;
        // Takes the grid out of the Tab order during the edit while clicks still reach it; "exit"
        // restores the full policy.
        flxgLst->setFocusPolicy(Qt::ClickFocus);
        EditState = 2;
        stbStatus->setPanelText(5, QStringLiteral("EDIT"));
        txtEdit->setFont(flxgLst->font());
        // Remembers which cell the text belongs to. The grid's current cell can move on before the
        // text is written back.
        editRow_ = flxgLst->row();
        editCol_ = flxgLst->col();
        EditBoxPlace();
        txtEdit->setText(flxgLst->currentText());
        StatusText(QStringLiteral("Dateneingabe"));
        txtEdit->show();
        txtEdit->raise();
        txtEdit->setFocus();
        txtEdit->selectAll();
        return;
    }
    // Ending an edit that is not running does nothing, so callers may ask for it at any time.
    // Ending stores the text; there is no way here to discard it.
    if (command != "exit" || EditState != 2) return;
    if (editRow_ >= 1 && editCol_ >= 1) flxgLst->setText(editRow_, editCol_, txtEdit->text());
    txtEdit->hide();
    // Reset before the grid gets the focus: its FocusIn handler in eventFilter() would otherwise
    // take the edit as still running and schedule editFollow().
    EditState = 0;
    editRow_ = editCol_ = -1;
    stbStatus->setPanelText(5, QStringLiteral("TABELLE"));
    flxgLst->setFocusPolicy(Qt::StrongFocus);
    StatusText(QString());
    flxgLst->setFocus();
}

void QVTBLED::EditBoxPlace()
{
    const QRect r = flxgLst->cellRectIn(picPaper);
    const int h = std::max(txtEdit->sizeHint().height(), 1);
    const int left = r.x() + rt::toPx(24);
    // The box sits at the bottom of the cell, one pixel above its edge. In a cell at y 100 with
    // height 30, a box of 22 starts at 107. If the cell is only 18 high, the result of 95 is
    // raised to 100 and the box is cut to 18.
    const int top = r.y() + r.height() - h - 1;
    txtEdit->setGeometry(left, std::max(r.y(), top), std::max(1, r.width() - rt::toPx(24)), std::min(h, r.height()));
}

void QVTBLED::editFollow()
{
    // The text goes into the cell being left, the box over the new current cell.
    if (editRow_ >= 1 && editCol_ >= 1 && editRow_ < flxgLst->rows() && editCol_ < flxgLst->cols())
        flxgLst->setText(editRow_, editCol_, txtEdit->text());
    // Comes after the old text was stored, since the lines below overwrite both the remembered
    // cell and the contents of the box.
    editRow_ = flxgLst->row();
    editCol_ = flxgLst->col();
    EditBoxPlace();
    txtEdit->setText(flxgLst->currentText());
    txtEdit->show();
    txtEdit->raise();
    txtEdit->setFocus();
    txtEdit->selectAll();
}

void QVTBLED::editMove(TableGrid::Move m)
{
    const int before = flxgLst->rows();
    // If no move was possible the box stays as it is, with its text unsaved but still open.
    if (!Table.MoveKey(m)) return;
    // A move can append a row at the end, and that changes the table even if nothing was typed.
    if (flxgLst->rows() != before) TableChanged = -1;
    editFollow();
    CellStatus();
}

// ---- keys and mouse -----------------------------------------------------------------------

bool QVTBLED::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type t = e->type();
    // A result of true swallows the event; false lets the edit box handle the key itself, as with
    // letters or the left and right arrows.
    if (watched == txtEdit && t == QEvent::KeyPress) return editKey(static_cast<QKeyEvent*>(e));
    if (watched == flxgLst) {
        if (t == QEvent::KeyPress || t == QEvent::KeyRelease)
            return gridKey(static_cast<QKeyEvent*>(e), t == QEvent::KeyPress);
        if (t == QEvent::FocusIn && EditState == 2) {
            // A click into the grid while editing: the box follows to the current cell.
            QTimer::singleShot(0, this, [this] {
                if (EditState == 2) editFollow();
            });
        }
        return false;
    }
    if (t == QEvent::MouseButtonPress && gridMouse(watched, static_cast<QMouseEvent*>(e))) return true;
    if (t == QEvent::FocusIn) {
        if (watched == cboDruck && EditState == 2) CellEdit(QStringLiteral("exit"));
        if (watched == picDocu || watched == picPaper || watched == picHeader) {
            // A focus change to picDocu ends the edit. For picPaper and picHeader the edit goes
            // on, and ListFocus() puts the cursor back into the box.
            if (watched == picDocu && EditState == 2) CellEdit(QStringLiteral("exit"));
            // Deferred so that the current focus change is finished before the focus is moved
            // again.
            QTimer::singleShot(0, this, [this] { ListFocus(); });
        }
    }
    if (watched == cboDruck && t == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // These keys lead from the format list back to the table and go no further, so Escape does
        // not act on the window here.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            ListFocus();
            return true;
        }
    }
    return rt::Form::eventFilter(watched, e);
}

bool QVTBLED::gridKey(QKeyEvent* k, bool press)
{
    const int key = k->key();
    // Reduces the modifiers to Shift, Ctrl and Alt. Keys of the numeric keypad carry an extra flag
    // that would make the comparison with NoModifier fail.
    const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key == Qt::Key_Delete || key == Qt::Key_Insert) {
        // They act when the key is released.
        if (press || k->isAutoRepeat() || EditState == 2) return true;
        if (key == Qt::Key_Delete) {
            // With Ctrl the whole row is meant (items 6 and 5 of the edit menu), without a
            // modifier the marked range. Other combinations do nothing but are still swallowed.
            // Auto-repeated events were dropped above, so holding the key down acts once.
            if (mods == Qt::ControlModifier) Dispatch(GBearbeiten, 6);
            else if (mods == Qt::NoModifier) RangeDelete();
        } else {
            if (mods == Qt::ControlModifier) Dispatch(GBearbeiten, 5);
            else if (mods == Qt::NoModifier) RangeInsert();
        }
        return true;
    }
    if (!press) return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (EditState != 2) CellEdit(QStringLiteral("start"));
        return true;
    // Escape ends a running edit first; without one it closes the window, but only after this key
    // event has been dealt with.
    case Qt::Key_Escape:
        if (EditState == 2) CellEdit(QStringLiteral("exit"));
        else QTimer::singleShot(0, this, [this] { close(); });
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (mods != Qt::AltModifier) return false;
        {
            // Alt with an arrow scrolls by one row and leaves the current cell alone. The top row
            // stays between 1, below the letter row, and the last row.
            const int top = flxgLst->topRow();
            if (key == Qt::Key_Up && top > 1) flxgLst->setTopRow(top - 1);
            if (key == Qt::Key_Down && top < flxgLst->rows() - 1) flxgLst->setTopRow(top + 1);
        }
        return true;
    default:
        return false;
    }
}

bool QVTBLED::editKey(QKeyEvent* k)
{
    const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // Escape stores the text just as Return does.
    case Qt::Key_Escape:
        CellEdit(QStringLiteral("exit"));
        return true;
    case Qt::Key_Tab:
        // Handled here because Qt would otherwise use Tab to move the focus out of the box. Tab
        // with any of the three modifiers goes left, like the Backtab that Qt normally sends for
        // Shift+Tab.
        editMove(mods == Qt::NoModifier ? TableGrid::Move::Right : TableGrid::Move::Left);
        return true;
    case Qt::Key_Backtab:
        editMove(TableGrid::Move::Left);
        return true;
    case Qt::Key_Up:
        if (mods == Qt::NoModifier) editMove(TableGrid::Move::Up);
        return true;
    case Qt::Key_Down:
        // Down with a modifier asks for a move that may append a row; editMove() notices this by
        // the row count.
        editMove(mods == Qt::NoModifier ? TableGrid::Move::Down : TableGrid::Move::DownAppend);
        return true;
    default:
        return false;
    }
}

bool QVTBLED::gridMouse(QObject* watched, QMouseEvent* m)
{
    const QPoint p = m->position().toPoint();
    const bool shift = m->modifiers() & Qt::ShiftModifier;
    if (watched == flxgLst->viewport()) {
        // The right button is swallowed completely. The menu opens once the press has been
        // handled, and during an edit it does not open at all.
        if (m->button() == Qt::RightButton) {
            if (EditState != 2 && m->type() == QEvent::MouseButtonPress) {
                const QPoint at = m->globalPosition().toPoint();
                QTimer::singleShot(0, this, [this, at] {
                    PasteEnable();
                    menuArray(GBearbeiten)->popup(at);
                });
            }
            return true;
        }
        // Both calls return -1 outside the cells, so a click into the empty area fails the tests
        // below and is left to the grid.
        const int r = flxgLst->rowAt(p.y()), c = flxgLst->columnAt(p.x());
        if (m->button() == Qt::LeftButton) {
            PasteEnable();
            if (c == 0 && r >= 1) {
                // The number column marks whole rows.
                const int from = shift ? flxgLst->row() : r;
                // With Shift the marking starts at the current row: current row 3 and a click on 7
                // marks 3 to 7. Without Shift, start and end are both the clicked row. Columns run
                // from 1 to the last, leaving out the numbers.
                flxgLst->setRow(from);
                flxgLst->setCol(1);
                flxgLst->setRowSel(r);
                flxgLst->setColSel(flxgLst->cols() - 1);
                flxgLst->setFocus();
                return true;
            }
        }
        return false;
    }
    auto* fixed = flxgLst->findChild<QTableView*>(QStringLiteral("fixedRows"));
    if (fixed && watched == fixed->viewport() && m->button() == Qt::LeftButton) {
        // The letter row marks whole columns.
        const int c = fixed->columnAt(p.x());
        if (c >= 1) {
            // The same with columns: current column 2 and a Shift click on 5 marks 2 to 5, from
            // row 1 down to the last.
            const int from = shift ? flxgLst->col() : c;
            flxgLst->setRow(1);
            flxgLst->setCol(from);
            flxgLst->setColSel(c);
            flxgLst->setRowSel(flxgLst->rows() - 1);
            flxgLst->setFocus();
        }
        return true;
    }
    return false;
}

// ---- window events ------------------------------------------------------------------------

void QVTBLED::Form_Activate()
{
    // Placing and showing happen at the first activation only; later ones just renew the status
    // text and the focus.
    if (!Activated) {
        if (MainForm && MainForm != this) QV_Sys::FormPlace(this, MainForm, MinWidth, MinHeight, 10);
        picDocu->setVisible(true);
        Activated = true;
        FormArrange();
    }
    StatusText(QStringLiteral("Tabellen Editor"));
    ListFocus();
}

void QVTBLED::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    if (keepMinimumSize(MinWidth, MinHeight)) FormArrange();
}

void QVTBLED::closeEvent(QCloseEvent* e)
{
    // The open cell is stored before SaveAsk(), so that text still in the edit box belongs to what
    // is saved. An answer of 0 keeps the window open, though the edit has ended by then.
    if (EditState == 2) CellEdit(QStringLiteral("exit"));
    if (SaveAsk() == 0) {
        e->ignore();
        return;
    }
    Form_Unload();
    e->accept();
}

void QVTBLED::Form_Unload()
{
    // The flag is set before the work starts, so a second call cannot save the settings or the
    // window position again.
    if (unloaded_) return;
    unloaded_ = true;
    CfgFile(QStringLiteral("save"));
    if (MainForm && MainForm != this) QV_Sys::FormPlace2(this, MainForm, 0, 0, 10);
}
