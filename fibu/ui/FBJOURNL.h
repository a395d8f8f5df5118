#pragma once
// The journal window: the booking centre of the Fibu. It shows one month journal of the
// current client company and Fibu year page by page, keeps the month's balances and
// booking counts in memory while entries change, and hands over to the other windows
// of the books. While a month is shown it holds the Fibu lock of client company and
// year, so no other copy books into that year.
//
// The window's state (JState) decides what buttons, keys and events do; see the enum.
// The form's Tag carries the same state as a word for readers that know the window only
// as a form.
//
//   auto* w = new FBJOURNL;   w->show();           // opens in the month choice
//   w->MonthChoose("monatexit");                   // takes the month of the combos
//
// Windows that the journal hands over to but that are not built into this program yet
// are answered with the "not available" message; a window joins by its opener in the
// window registry (a modal opener returns when its window closed, a modeless one at
// once).
#include "FIBU_F.h"
#include "Form.h"
#include "Windows.h"

#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace rt {
class Grid;
}

// Balances of the month open in the journal, by account key 0..250: brought into the
// month, and the month's movement (debit positive). Read by the balances table and the
// print.
inline std::array<double, FIBU_F::KplMax + 1> SldVor{};
inline std::array<double, FIBU_F::KplMax + 1> SldMon{};

class FBJOURNL : public rt::Form {
    Q_OBJECT
public:
    explicit FBJOURNL(QWidget* parent = nullptr);
    ~FBJOURNL() override;

    // ---- shared with the other windows -------------------------------------------------
    void WinFormDef();

    // What the program's family and edition make of the receipt buttons, the address
    // books of "E&xtra" and the period list. Buttons named in neither list keep their
    // designed visibility.
    struct Variant {
        QString caption8, caption9, caption13, caption14;   // empty: the designed caption
        // Address group each of the buttons 8, 9, 13, 14 opens, as its caption names it.
        QString group8 = "DBT", group9 = "DBT", group13 = "DBT", group14 = "DBT";
        std::vector<int> shown, hidden;                     // button indices
        std::vector<int> extraShown;                        // items of "E&xtra" (8..11)
        bool months1to12 = false;                           // periods 1..12, else 0..13
    };
    // condo: the client company is a condominium (family 1 only asks).
    static Variant VariantFor(int family, int edition, bool condo);
    void WinFormStatus(const QString& text);

    // Openers of the windows the journal hands over to and fills from its parameters
    // below (the balances table, the Fibu parameters, the identifier lists, the print
    // copies). Any other window comes from the window registry (Windows.h), opened with
    // the journal as CallerForm. The journal has set its state and the parameters below
    // before it calls one; tests may put their own in.
    using Opener = std::function<void(FBJOURNL&)>;
    static std::map<Windows::Target, Opener>& Targets();
    // The journal's prints and exports, run after their dialogs; PersPayment shows the
    // payment dialog of a person booking over the payment prepared in RBX_F::Zb and
    // leaves the answer in RetKey.
    enum class Routine { PrintDataJournal, PrintDataSld, ExportQv, ExportDatev, ExportUni, PersPayment };
    static std::map<Routine, Opener>& Routines();

    // Parameters of the hand-overs, read by the opened windows; the receipt-book group
    // goes into RBX_F::RbHead.Gruppe, the person's group and number into ADR_F::AdrHead.
    struct HandOver {
        QString RbDatum;           // proposed receipt date, dd.mm.yy
        int RbMonat = 0, RbJahr = 0;
        rt::PackedDate ZbDatum;    // proposed payment date
        QString ZbKto;             // payment account identifier, "BANK" by default
        int RbArg = 0;             // result of a payment booking (open-item change)
        double ZbBetrag = 0;       // amount of the payment booked
        QString AdrCode;           // address code of the entry (person account)
        int SubCall = 0;           // 1 opened by the journal, 2 address book on an address
        QString AdrTyp;            // group handed to the receivables window / person account
        QString ImportTyp, ImpFile;
        QString ExpFile, ExpDir;
        int KtbKonto = 0, KtbJahr = 0, KtbVonMonat = 0, KtbBisMonat = 0;
        QString KtbTitel;
        QString KnnTitel, KnnKey;
        QString PrnInfo;
    } Hand;

    // ---- state -----------------------------------------------------------------------
    enum class JState {
        None,          // "": before the first activation, and while closing after the lock
                       // was refused on the way back from a hand-over
        MonthChoice,   // "MONATEDIT": choosing the month; no lock held
        List,          // "BELEG": the month's list
        Entry,         // "EDIT": an entry open in the entry panel
        // Handed over to a modeless window (month saved, lock released); the journal
        // comes back when that window enables it again.
        Receivables,   // "ADRF"
        Liabilities,   // "ADRV"
        AddressBook,   // "ADRB"
        Modal,         // a modal window opened from here works; Tag holds the hand-over's word
    };
    JState State() const { return state_; }
    // The month choice and the entry take typed input; the other states do not.
    bool InputState() const { return state_ == JState::MonthChoice || state_ == JState::Entry; }
    // The word of a state other than Modal, as Tag carries it.
    static QString StateWord(JState s);

    // ---- window variables ------------------------------------------------------------
    std::array<FIBU_F::JrnRecord, 4> JrnEntry{};   // 0 blank, 1 base, 2 working, 3 as stored
    int FirstActivate = 0;
    int EditMode = 0;
    int BuNrOffset = 0;        // entries of the months before the open one
    int FirstVisible = 0;      // entry in grid row 1
    int KeepEntry = 0;         // entry to show again after a hand-over, 0 none
    std::array<QString, 9> VatTexts;   // 1..8: rate of VAT key i + "%"

    // ---- month handling ----------------------------------------------------------------
    void MonthChoose(const QString& step);
    void JrnShow();
    void BalLoad();
    // The month and its balances as the files hold them now, after other copies posted
    // into the month or the year (the debit and clearing runs, receipts and payments
    // booked elsewhere): the list and its entry numbers, the balances brought into the
    // month, the month's movement and the chart's booking counts, with the window's own
    // change not yet saved on top. Reads only and takes no lock. It runs in the list
    // alone: asked for while a command of the window runs, in the entry or under a
    // modal window, it runs when the window is back in its list.
    void MonthRead();
    // The balances alone, read again as MonthRead reads them (for the balances table,
    // which the journal's command shows); true when the files had changed.
    bool BalRead();
    void JrnSave();
    void JrnClose();
    bool JrnReorg();
    void VatTextsBuild();
    static QString VatLabel(double rate);   // a rate as the key texts show it: "19%", "7,5%"

    // ---- commands and messages ---------------------------------------------------------
    // Runs item `item` of menu group `group`: 1 journal, 2 edit, 3 print, 4 receipts and
    // person books (buttons only), 5 extras, any other the help menu.
    void CmdExec(int group, int item);
    void Dispatch(int group, int item) override { CmdExec(group, item); }
    // Shows message code of the table; text is the entry number of the delete questions,
    // about (question 10) names the receipt or payment deleted with the entry.
    void MsgShow(int code, const QString& text, const QString& about = QString());
    static void AcctPairCheck(int per, int an, int& err);
    void cmdKeys_Click(int index);

    // ---- balances and person accounts -------------------------------------------------
    void BalApply(int mode, double& amount, qint16& per, qint16& an);
    // Books the person accounts' steps of the change from JrnEntry[3] to JrnEntry[2]
    // alone; the entry's write books them with the entry (FIBU_F::JrnEntryPut).
    void PersAcctUpdate();

    // ---- list -------------------------------------------------------------------------
    void GridDef();
    void RowFill(int k);
    void ListRefresh();
    void ScrollInit();
    void ScrollChange();
    void ScrollRow();
    void RowSelect();
    void HotKey(int& keyAscii);
    void ListFocus();
    void ButtonsOff();
    void ButtonStates();
    void FormArrange();
    void fitButtonColumns();
    void GridsClear();
    void MenuInit();
    int Rows() const;          // grid rows including the title row
    double TopFrameHeight() const;   // height of the frames above the list (twips)

    // Page rows for an inner window height (twips) with the designed control heights.
    static int GridRowsFor(double scaleHeight, double statusHeight = 270, double cmdboxHeight = 960,
                           double windowHeight = 2025, double frameHeight = 735);

    // ---- entry panel (loading and showing; editing follows) -------------------------
    void EntryLoad();
    void EntryShow();
    void EntryEdit(const QString& step);
    void EntryChange();
    void EntryNew();
    void EntryInsert();
    void EntryDeleteAsk();
    void EntryFinish();
    void JrnSortDate();
    void JrnSearch();

    // ==== entry editing, field checks, booking keys (FBJOURNL_entry/_check/_keys.cpp) ====
    int ContEntry = 0;         // -1: after a new entry is finished the next one starts
    int InsertFlag = 0;        // -1: the entry being edited was inserted
    int AdrCodeTyped = 0;      // -1: the user typed into the address-code field
    int PayPending = 0;        // payment-pending mark, -1 set by the person keys
    int PayPrepared = 0;       // -1: RBX_F::Zb holds the payment prepared for this entry
    int PersMode = 0;          // person-booking mode left by a booking key, 0 none
    int CheckRunning = 0;      // a field check is running
    int LastKey = 0;           // result of the last booking-key expansion of the text check
    void EntryInit();
    // person: the person account follows the entry (a receipt's or payment's entries
    // deleted with it leave that to the cancellation).
    void EntryDelete(bool person = true);
    // "dtm", "txt", "per", "an", "ktox", "btg", "utyp", "uidx", "auto" on the working entry.
    int FieldCheck(const QString& name);
    // Expands a booking key typed in the text field into the working entry (JrnEntry[2])
    // from the base entry (JrnEntry[1]); 0 no key, 1 expanded, 11 receipt key, 12 hkv/bkv.
    int KeyExpand(const QString& text, int cursor);
    // Completes the working entry as a payment of a person; 1 completed, 0 not.
    int PersBooking();
    // Books the payment prepared in RBX_F::Zb into the payment book without a journal
    // line (1 booked): ADR_U::ZbBookNoJournal; tests may put their own in.
    static std::function<int(int mdt)>& PaymentBook();
    // The rental object of a client company: its units' heating- and operating-cost
    // prepayments (units 1..n at index 0..n-1). Empty while the object files are not
    // part of this program; no client company then has an object.
    struct RentalObject {
        bool exists = false;
        std::vector<double> hkv, bkv;
    };
    static std::function<RentalObject(int mdt)>& ObjRead();
    // ==== end of entry editing block ======================================================

    // ---- events -------------------------------------------------------------------------
    void Form_Activate();
    void vscListe_Change();
    void flxgLst_Click(int row);

    // True while this window holds the Fibu lock of MdtNr and FbJahr.
    bool LockHeld() const { return lockHeld_; }
    void setListEnabled(bool on);       // vscListe.Enabled
    bool listEnabled() const { return vscEnabled_; }

    // ---- controls ----------------------------------------------------------------------
    rt::ControlArray<QPushButton> cmdKeys;
    rt::ControlArray<QLineEdit> txtData;
    rt::ControlArray<QLineEdit> txtInfo;
    rt::ControlArray<QGroupBox> fraInfo;
    rt::ControlArray<QFrame> picCmdbox;
    rt::ControlArray<QGroupBox> picWindow;
    rt::ControlArray<QLabel> lblBIdx;
    QComboBox* cboMonat0 = nullptr;     // cboMonat(0)
    QComboBox* cboJahr = nullptr;
    QComboBox* cboKstStl = nullptr;
    QLabel* lblLedraMVW = nullptr;
    QLabel* lblLedraWEG = nullptr;
    rt::Grid* flxgLst = nullptr;
    rt::Grid* flxgSum = nullptr;
    QScrollBar* vscListe = nullptr;

protected:
    void onActivate() override { Form_Activate(); }
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    void buildControls();
    void Form_Unload();
    bool lockTake();
    void lockRelease();
    void BalSave();
    void balWrite();
    void leftEntriesDrop();
    // The balances and booking counts in memory are those the files held at the last
    // load or save (BalKeep notes them); balUnsaved: the window changed them since.
    void BalKeep();
    bool balUnsaved() const;
    // The month's balances and the chart's counts as the files hold them now become
    // those the window's next save adds its change to.
    void balFromFiles();
    // The year's chart on disk holds the accounts and booking counts of the chart in
    // memory; the buffers stay as they are.
    bool chartHoldsCounts();
    // The booking counts of the year's chart file by account key.
    std::map<int, int> chartCounts();
    // The year's posting mark, held for one write of the window (an entry written, put
    // in, taken out, the month ordered) and never while the user types or reads a box:
    // MonthMark takes it before the write, MonthMarkEnd saves the write's movement and
    // counts into the balance file and the chart and lets it go. A copy that ends in
    // between leaves the month to the repair. false when it could not be taken (told),
    // or when the month had changed since the window's last write other than by entries
    // appended behind its own (shown again, told, shownAgain_ set); the command then
    // writes nothing. A new or inserted entry's place that the window wrote for the user
    // to fill goes with it then, under the mark (ownPlaceDrop).
    bool MonthMark();
    void ownPlaceDrop(const QByteArray& now);
    void MonthMarkEnd();
    void monthRead();
    // Entries of the months before the open one, as their journals hold them.
    int entriesBefore();
    // A command of the window runs (its depth), and a read of the month waits for its end.
    int busy_ = 0;
    bool readWaits_ = false;
    // Held while a command runs (a button, a menu item, a key): at its end a read of the
    // month asked for meanwhile runs.
    class Command {
    public:
        explicit Command(FBJOURNL* w) : w_(w) { ++w->busy_; }
        ~Command()
        {
            if (w_) w_->commandEnd();
        }
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;

    private:
        QPointer<FBJOURNL> w_;
    };
    void commandEnd();
    // The balance file and the chart as the balances were last read from them.
    QByteArray sldSeen_, kplSeen_;
    // The entry fields back to the list's; entryLeft leaves an entry whose month was
    // shown again, nothing written.
    void entryControlsBack();
    void entryLeft();
    void setState(JState s, const QString& modalWord = QString());
    bool chartGate(int group, int item);
    void cmdJournal(int item);
    void cmdEdit(int item);
    void cmdPrint(int item);
    void cmdPersonBooks(int item);
    void cmdExtra(int item);
    void cmdHelp(int item);
    bool target(Windows::Target t);
    void handOver(Windows::Target t);
    void modalHandOver(const QString& word, Windows::Target t);
    void modelessHandOver(JState state, Windows::Target t);
    bool personOfEntry();
    void exportRun(int item);
    QString firstOfMonth() const;

    std::unique_ptr<FIBU_F::PostMark> monthMark_;
    QByteArray shown_;   // the month's count and entries as the window last read them
    bool shownAgain_ = false;   // the last MonthMark showed the month again
    // What a month shown again says of the command the user gave: not carried out, to be
    // given again; the entry the user finished was saved and the window went on to the
    // next new one, which was not begun; the new entry the user left empty is gone; what
    // the user typed is offered again at once (Offer), or with the next new entry, the
    // entry that was to offer it not being opened (Offering).
    enum class Again { Repeat, Saved, Left, Offer, Offering };
    Again again_ = Again::Repeat;
    // What the user typed into an entry and that was not written because the month was
    // shown again: the working entry and the fields as typed, and the month it was typed
    // in.
    struct Typed {
        FIBU_F::JrnRecord entry;
        std::array<QString, 8> texts;
        int kst = 0;
        int jahr = 0, per = 0;
    };
    Typed typedNow();
    // Offers a new or inserted entry typed again in the month as it is now: opened filled
    // as typed, to be finished or cancelled (an inserted one behind the entry it followed,
    // found by what it is, at its old number when that is gone; a new one at the end).
    // When no entry opens for it, it is kept for the next new entry (typedKept_).
    void offerAgain(const Typed& t, bool inserted, const FIBU_F::JrnRecord& base, int at);
    // Offers a change typed again on the entry changed, found by what it was; false when
    // the month holds it no longer, or more than once (nothing is offered then).
    bool offerChange(const Typed& t, const FIBU_F::JrnRecord& was, int mode);
    void typedFill(const Typed& t);
    // The entry just opened new or inserted starts filled with what typedKept_ holds (and
    // it is let go).
    void typedOffer();
    std::unique_ptr<Typed> typedKept_;
    // The empty place of a new or inserted entry that the window wrote and the user has
    // not filled yet.
    bool ownPlace_ = false;
    // The window goes back to the list while that place stands (the year's mark was not
    // had to take it out): its note is let go for the next booking to take the place
    // out, and the user is told.
    void placeLeave();
    // The month's balances and the chart's booking counts (by account key) as the files
    // held them at the window's last load or save.
    std::array<double, FIBU_F::KplMax + 1> savedMon_{};
    std::map<int, int> savedCounts_;
    JState state_ = JState::None;
    Variant variant_;                      // this edition's row, set by WinFormDef
    QString variantGroup(int button) const;   // address group of the buttons 8, 9, 13, 14
    bool lockHeld_ = false;
    bool vscEnabled_ = false;
    bool unloaded_ = false;
    int rows_ = 2;
};
