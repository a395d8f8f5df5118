#pragma once
// The address book: one work window for every address group. The opener chooses the
// group (AdrBookTyp, or ADR_F::AdrHead.Grp with AdrBookTyp empty) and the opening mode
// (SubCall: 0 main menu, 1 another window, 2 another window on a given address whose
// number it puts into ADR_F::AdrHead.AktRec), then shows it modeless:
//
//   auto* w = new ADRBOOK("DBT");     // set-up for the group happens here
//   w->show();                        // the first activation opens the book
//
// The window shows one address at a time in the record form, browsed with the scroll
// bar (Alt+Up/Alt+Down, the mouse wheel while the bar has the focus). It works on the
// shared address buffers of ADR_F and keeps its own copy of the header in
// ADR_F::AdrHead while it is open.
//
// An address is changed only inside an entry (DataEdit "start"/"exit", or ListEdit for
// a turnover cell), which holds the record lock of the address from start to end.
//
// Every command (menus, toolbar, buttons, letter keys on the scroll bar) runs through
// MenuCmd(group, item). Commands whose operations this build does not have yet say so
// ("nicht verfügbar") and change nothing; the search dialog it shows itself. Windows it opens through the registry: the
// index reorganisation (Target::dlgDSort, parameter the group code, modal), the import
// (Target::IMPORT, parameter AdrBookTyp, modal) and the person account (Target::ADRKTO,
// parameter the group code, a TAB and the address code, SubCall 1, modal); the pick list
// through ADR_U::AdrLstShow.
#include "ADR_F.h"
#include "Form.h"

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;
namespace rt { class MenuArray; class Grid; }

class ADRBOOK : public rt::Form {
    Q_OBJECT
public:
    // Creates the window for a group ("" keeps the group of ADR_F::AdrHead) and runs
    // its set-up (the window's Load).
    explicit ADRBOOK(const QString& group = QString());
    ~ADRBOOK() override;

    // ---- public members the opener sets -------------------------------------------------
    QString AdrBookTyp;   // group code; emptied at unload
    QString transStr;     // street handed over for "&Adresse übernehmen"
    QString transOrt;     // postcode and town handed over with it

    // ---- window state ------------------------------------------------------------------
    int EditState = 0;            // 0 browsing, 1 address entry, 2 turnover-cell entry
    bool ReorgPending = false;    // the index holds unsorted entries or a sort field changed
    int FirstUnsorted = 0;        // first unsorted index position, 0 all sorted
    QWidget* CallerSaved = nullptr;
    bool Activated = false;
    int HandedRecNo = 0;          // opening mode 2: the address to show
    QString SettingsKey;          // exchange settings file name without ".CFG"
    int FremdKtoPending = 0;
    int SearchPos = 0, SearchField = 0;
    bool LinkBusy = false;
    int OpenMode = 0;             // SubCall as found at load

    // Minimum (and size when opened by another window), twips.
    static constexpr double MinWidth = 11400;
    static constexpr double MinHeight = 8600;

    // ---- controls ----------------------------------------------------------------------
    QWidget* picWindow = nullptr;            // work area
    rt::ControlArray<QGroupBox> fraData;        // 0..8
    QTabWidget* SSTab1 = nullptr;
    QScrollBar* vscData = nullptr;
    QWidget* picCmdBox = nullptr;
    QWidget* picCmdBox2 = nullptr;
    rt::ControlArray<QPushButton> cmdKeys;   // 0..6
    QPushButton* cmdAdrTrans = nullptr;
    QPushButton* cmdKnnInf = nullptr;
    QPushButton* cmdMailto = nullptr;
    QPushButton* cmdWebCall = nullptr;
    rt::ControlArray<QLineEdit> txtData;     // the one-line fields by their numbers
    QPlainTextEdit* txtInfo = nullptr;       // the information field (number 21)
    rt::ControlArray<QComboBox> cboData;     // 0..3
    rt::ControlArray<QCheckBox> chkData;     // 0..3
    rt::ControlArray<QLabel> lblFeld;        // 0..30
    rt::ControlArray<QLabel> lblAgeDat;      // labels of the person data
    rt::ControlArray<rt::Grid> flxG;         // 0: the turnover grid
    QLineEdit* txtEdit = nullptr;            // cell editor of the turnover grid
    rt::StatusBar* stbStatus = nullptr;

    // ---- frame ---------------------------------------------------------------------------
    void InitAdrTyp();
    void KnnListFill();
    void Form_Activate();
    void AdrOpen();
    void AdrClose();
    void StatusText(const QString& text);
    void ListFocus();
    void FormArrange();
    void MenuInit();
    void MenuCmd(int group, int item);
    void Dispatch(int group, int item) override { MenuCmd(group, item); }
    // The toolbar's buttons and drop-down entries by their keys (entry -1: the button).
    void Toolbar_Click(const QString& key, int entry = -1);
    // A character typed on the address scroll bar.
    void HotKey(int keyAscii);
    // Reads ("load"/"l"), writes ("save"/"s") or sets the defaults ("init"/"i") of the
    // exchange settings CMNDLG::ExpFile, ExpDir, ImpFile, ImpDir (file SettingsKey.CFG).
    void Parms(const QString& action);
    QString ParmsPath() const;
    // The three standard addresses of an empty book.
    void StdRecords();
    // A new address at the end of the book, shown as the current one; false when none
    // was created (a full book is told so).
    bool AdrNew();

    // ---- record operations ---------------------------------------------------------------
    // A copy of the current address (master fields and code; everything else empty),
    // shown as the current one.
    void AdrCopy();
    // Mode 1 deletes the current address, mode 0 the marked ones, each after its
    // questions and under the delete rule.
    void AdrDelete(int mode);
    // The delete rule for the address in the buffers.
    bool DelCheck();
    // Rebuilds the header from the file length and, when the user wants it, deletes the
    // index so that it is built anew.
    void AdrRepair();
    // The search by a sort key or in the information and telephone fields.
    void AdrFind();
    // The message that the book holds no further address.
    static void BookFullMsg();
    static inline const QString BookFullText =
        QStringLiteral("Das Adressbuch ist voll: es können keine weiteren Adressen angelegt werden!");
    // The identifier-list editor, shown modally (title, list key); tests put their own in.
    static std::function<void(QWidget* parent, const QString& title, const QString& key)>& KnnEditor();
    rt::MenuArray* mnuSub[5] = {};           // the four menus by their group (1..4)
    static constexpr int HelpContext = 63000;
    // Opens a web address or a mailto link; anything else is refused with a message.
    void ShellCall(const QString& text);
    // The address ShellCall would open for text, "" when it refuses it.
    static QString ShellTarget(const QString& text);
    // Sets the window state with its captions, enabled controls and status text.
    void SetEditState(int state);
    // True while the person-data tab is visible and enabled.
    bool AgexInUse() const;
    // Tabs by their place (0..2): shown and selectable.
    bool TabVisible(int i) const;
    bool TabEnabled(int i) const;

    // ---- prints and book parameters ---------------------------------------------------------
    // The print dialog, then the address list of the marked addresses (kind 1) or the
    // information sheet of the current address (kind 9). With nothing marked the current
    // address becomes the one marked address.
    void PrintStart(int kind);
    // The address list of the marked entries in landscape; the number of lines printed.
    int PrintList();
    // The information sheet of address recNo in portrait.
    void PrintInfo(int recNo);
    // Edits sort fields, current sort order and working year of the book under the lock
    // of the whole address file (dialog dlgParmAdr).
    void AdrParm();

    // ---- record form ---------------------------------------------------------------------
    void AdrShow();
    void DataShow();
    void DataVals();
    void DataSave();
    static int EditTyp(int index);
    void vscData_Change(int value);
    void cmdKeys_Click(int index);

    // ---- entry cycle ---------------------------------------------------------------------
    // "start" locks the current address, reads it again and opens the form for input;
    // "exit" stores it when it changed, unlocks it and shows it again.
    void DataEdit(const QString& action);
    // Looks the text of the external-account field up (kind "adr").
    void FremdKtoCheck(const QString& kind, int index);
    void cmdAdrTrans_Click();
    void lblFeld_Click(int index);
    void cmdMailto_Click();
    void cmdWebCall_Click();
    // True while this window holds the record lock of the current address.
    bool LockHeld = false;
    // The shown address's clearing record read (or the file holds none for it yet): only
    // then is its balance shown or its carried-over balance moved.
    bool VrrReadable = true;
    // The address as the form last showed it (AdrShow) or stored it, and the store of what
    // the user typed over it (after DataVals): under the address's lock, over the address
    // as stored then, only the fields the user changed.
    struct Entry {
        ADR_F::AdrRecord adr;
        ADR_F::AdrValRecord val;
        ADR_F::VrrRecord vrr;
        ADR_F::AdrAgexRecord agex;
    };
    Entry EntryShown;
    void DataStore();
    // Locks the address for a store and reads it as stored now (ADRBOOK_edit.cpp).
    bool EntryLock(int rec, const QString& code);

    // ---- turnover grid and information text ------------------------------------------------
    void ListDef();
    void ListShow();
    void ListEdit(const QString& methode);
    void ListVals();
    // Writes the months the user changed in the grid, under the address's lock for the
    // write only; AdrHead.Changed stays set when it was not stored (told).
    void ListStore();
    void flxG_Click(int row, int col);
    void InfoLoad(int recNo);
    void InfoSave(int recNo);
    static constexpr int InfoMax = 8000;

    // The year of the open clearing-account file (year - 1900).
    int VrrYear = 0;

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    void buildButtons();
    void buildToolbar();
    void wireFields();
    void setTabStops(bool entry);
    bool fieldEvent(QWidget* w, QEvent* e);
    bool editorEvent(QEvent* e);
    void placeEditor();
    void editorToCell();
    bool starting_ = false;
    int editRow_ = 0, editCol_ = 0;          // the cell the editor was placed on
    // Commands that the dispatcher carries out itself.
    void cmdReorg();
    void cmdPickList();
    void cmdImport();
    void cmdExport();
    bool cmdCopy();
    void cmdPersonAccount();
    void cmdKnnList();
    void delRefused();
    void showAtClampedPosition();
    // Says that the command called name is not in this build and puts the focus back.
    void notYet(const QString& name);
    QLineEdit* field(QWidget* parent, int index, const QString& label, int labelIndex, int maxLength);
    void unload();
    bool unloaded_ = false;
    QWidget* leftColumn_ = nullptr;   // holds the frames "Stammdaten" and "Kommunikation"
    // The window's least height (twips): the designed one, or with an open book what
    // shows its whole record form above the button row.
    double leastHeight();
};
