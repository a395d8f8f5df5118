#pragma once
// "Texteditor": the document editor for letters, forms and templates in RTF or plain
// text. The document lies on a sheet of A4 width under a character ruler, with the
// letterhead previewed at its top; it wraps at the paper width less the margins.
//
// Opened from the main menu it is a modeless work window that covers and hides the main
// window; CMNDLG::DocOpenDlg opens it modally as the template editor on the file of
// CMNDLG::TxtEdFile and TxtEdDir (SubCall 1) and reads TxtEdFile, TxtEdDir and TxtEdRet
// back after it closed.
//
// The document file is held open while it is shown (mode "b": other copies may read
// it but not write it); a file whose hold cannot be taken is not shown, the window
// keeps a new, empty document. The settings file is "QVTEXT.CFG" (TextEditCfg.h).
//
// The address frame, the print types and printing plug in here: fraParms, the menu
// "Document-Druck&typ" and PrintType (kept in the settings file).
#include "Form.h"

#include <QString>
#include <QTextEdit>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QToolButton;

#include "AdrMerge.h"
#include "RichText.h"

// The document box: keys of the editor, and the clipboard as rich text.
class QVTEXTBox : public QTextEdit {
    Q_OBJECT
public:
    explicit QVTEXTBox(QWidget* parent = nullptr);
    std::function<bool(QKeyEvent*)> keyHook;        // true: the key is handled
    std::function<void(const QPoint&)> menuHook;    // pop-up menu at a global position

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

class QVTEXT : public rt::Form {
    Q_OBJECT
public:
    explicit QVTEXT(QWidget* parent = nullptr);
    ~QVTEXT() override;

    // Menu groups of Dispatch.
    enum Group { GDatei = 1, GEdit = 2, GFormat = 3, GExtra = 4, GHelp = 5 };
    // Items of the menu "&Datei".
    enum { mnuNew = 0, mnuOpen = 1, mnuSave = 2, mnuSaveAs = 3, mnuSideParm = 5, mnuPrinter = 6,
           mnuPrintShow = 8, mnuPrint = 9, mnuClose = 11 };
    // Items of "&Bearbeiten", "&Format" and "&Hilfe".
    enum { mnuCopy = 0, mnuCut = 1, mnuPaste = 2, mnuAnsiConv = 4, mnuRtfConv = 5 };
    enum { mnuDocuTyp = 0, mnuSchrift = 1 };
    // The print types, the entries of "Document-Druck&typ" (group GDocuTyp).
    enum { GDocuTyp = 6 };
    enum { PrtStandard = 0, PrtForm = 1, PrtSerial = 2, PrtEnvelope = 3, PrtAdrData = 4, PrtAdrDataHead = 5,
           PrtAdrList = 6 };
    // Items of "E&xtra".
    enum { mnuAdrTyp = 0, mnuAdrSM = 1, mnuAdrWahl = 2, mnuAdrListe = 3 };
    enum { mnuHelpInfo = 0, mnuHelpTheme = 1, mnuHelpTed = 2 };

    // ---- the document ------------------------------------------------------------------
    QString DocuName;            // without folder; "Unbenannt.rtf" for a new document
    QString DocuDir;             // stored folder with a trailing backslash
    QString DocuPath;            // DocuDir and DocuName
    QString DocuExt;             // lower case, no point
    QString DocuFilter = QStringLiteral("*.txt");
    int DocuChanged = 0;         // 1: changes not yet saved
    int DocuFileNo = 0;          // file number of the held document, 0 none
    int InsMode = -1;            // -1 insert, 0 overwrite
    int PrintType = 0;           // 0..6, the checked entry of the print types
    int DocuCopies = 0;
    int OptWord = 0;             // PrnOptBits, bit 6 also set when bit 7 is
    int HelpContext = 71100;     // topic of "&Hilfe zum Thema"
    bool templateMode() const { return templateMode_; }

    // ---- controls -----------------------------------------------------------------------
    rt::ToolBar* Toolbar1 = nullptr;
    QComboBox* cboCharSet = nullptr;      // the printer's fonts
    QComboBox* cboCharPoints = nullptr;   // the size list
    QGroupBox* fraParms = nullptr;        // "Adressen Auswahl "
    QComboBox* cboAdrTyp = nullptr;       // address type
    QComboBox* cboAdrSM = nullptr;        // sort mode of the type's book
    QLabel* lblAdrAb = nullptr;
    QLabel* lblAdrBis = nullptr;
    std::array<QLineEdit*, 2> txtAdr{};   // from and to box
    QLabel* lblAdrInfo = nullptr;         // "Markiert: n von m"
    QWidget* picDocu = nullptr;           // grey working area
    QLineEdit* txtLineal = nullptr;       // character ruler
    QWidget* picPaper = nullptr;          // the white sheet
    QWidget* picHeader = nullptr;         // letterhead preview
    std::array<QPlainTextEdit*, 2> txtHeader{};
    QVTEXTBox* rtfDocu = nullptr;
    rt::StatusBar* stbStatus = nullptr;

    // ---- commands -----------------------------------------------------------------------
    void Dispatch(int group, int item) override;
    void ToolbarClick(const QString& key);
    void DocuNew();
    // mode 1 always with the dialog, 0 only when the file is missing or the name empty.
    void DocuOpen(int& mode, QString& name);
    // mode 1 with the file dialog ("Speichern &unter..."); true when written.
    bool DocuSave(int mode);
    // The save question; true when the document may be let go.
    bool SaveAsk();
    void CfgFile(const QString& command);   // "init", "load", "save"
    void TxtRtfConvert(bool TillEnd);
    void AnsiConvert();
    void Copy();
    void Cut();
    void Paste();
    void PasteEnable();
    void FontDialog();
    void SideParms();
    void PrinterSetup();
    // Attribute buttons: "Fett", "Kursiv", "Underline"; alignment "Left", "Center", "Right".
    void ToggleAttribute(const QString& key);
    void SetAlignment(Qt::Alignment a);
    void SetFontName(const QString& name);
    void SetFontSize(const QString& size);

    // ---- address selection (QVTEXT_adr.cpp) -----------------------------------------------
    std::array<AdrMerge::AdrType, 3> AdrTypes = AdrMerge::AdrTypes();
    std::array<AdrMerge::BookInfo, 3> AdrBooks{};   // read once when the window opens
    int AdrTypIdx = 0;
    QString AdrFrom, AdrTo;
    int RangeGuard = 0;
    // "load": the book data of the three types; "make": the range of type t.
    int AdrRangeSelect(const QString& command, int& t);
    void AdrRangeClear();        // the range emptied, from and to ""
    void AdrListShow();          // "Adress&Liste"
    void AdrTypeChosen(int index);
    void AdrSortModeEntered();
    void AdrBoxEnter(int box);   // Enter in a box
    void AdrBoxLeft(int box);    // a box lost the focus
    void PrintTypeChoose(int index);

    // ---- printing (QVTEXT_print.cpp) ---------------------------------------------------------
    void PrintDlg(int preview);                 // 0 print, -1 preview
    void DocuPrintRun(int printType, int preview);
    void StandardPrint(int printType);
    void SerialLetters();
    void EnvelopePrint();
    void AdrDataPrint(int printType);
    void AdrListPrint();

    // ---- display ------------------------------------------------------------------------
    void FormArrange();
    void FormRefresh();
    void HeaderLayout();
    void CursorStatus();
    void StatusText(const QString& text);
    void DocuFocus();
    void PrintTypeCheck();
    void SelectionStatus();   // combos and buttons after a change of the selection
    void Form_Activate();

    static constexpr double MinWidth = 11400, MinHeight = 8600;

protected:
    void onActivate() override { Form_Activate(); }
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    void buildControls();
    void buildMenus();
    void CombosFill();
    void FormInit();
    bool docKey(QKeyEvent* e);
    void newParagraph();                  // Return: a paragraph in the format at the caret
    void boxClear();
    void boxStandardFont();
    void openFile(int mode, QString name, QString dir);
    bool holdTake();
    void holdRelease();
    bool writeBox(const QString& path, bool rtf);
    int letterheadHeight() const;
    rt::CharFormat selectionFormat() const;
    void optWordRead();
    void buildAddressFrame();
    void addressFrameRefresh();
    void arrangeAddressFrame();
    bool addressKey(QObject* watched, QEvent* e);   // true: handled
    void mergeCopy(int fill);                       // one copy of the document merged

    std::unique_ptr<rt::RichText> box_;   // the document box's text, addressed by position
    bool templateMode_ = false;
    bool firstActivated_ = false;
    bool loading_ = false;                // the box is filled by the program, not edited
    bool closed_ = false;
};
