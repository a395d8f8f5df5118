#pragma once
// The receivables window with its work steps watched, and openers that stand in for the
// windows it hands over to, for the tests of its commands.
#include "FrdWindowSupport.h"

#include "ADR_F.h"
#include "CMNDLG.h"
#include "Globals.h"
#include "Windows.h"

#include <QEvent>
#include <QStringList>

#include <list>
#include <string>
#include <vector>

namespace frdtest {

// The window with its work steps watched. With `fake` the steps that read or write the
// books only say that they ran; the window's own steps (states, arrangement, focus) run
// either way. A step is noted only when a command runs it, not when another step does.
class FrdProbe : public ADRFRD {
public:
    QStringList log;
    bool fake = false;
    int printResult = 0;        // what the prints and payment runs report
    int booked = 0;             // payments the batch booking books
    QString fileToOpen;         // the file the import "opens"

    void note(const QString& s)
    {
        if (depth_ == 0) log << s;
    }
    std::string steps() const { return log.join("; ").toStdString(); }

    void Parms(const QString& m) override { run("Parms " + m, true, [&] { ADRFRD::Parms(m); }); }
    void StateSet() override { run("StateSet", false, [&] { ADRFRD::StateSet(); }); }
    void FormArrange() override { run("FormArrange", false, [&] { ADRFRD::FormArrange(); }); }
    void ListFocus() override { run("ListFocus", false, [&] { ADRFRD::ListFocus(); }); }
    void InfoShow() override { run("InfoShow", true, [&] { ADRFRD::InfoShow(); }); }
    void ParmShow() override { run("ParmShow", false, [&] { ADRFRD::ParmShow(); }); }
    void ParmInput(const QString& c) override { run("ParmInput " + c, true, [&] { ADRFRD::ParmInput(c); }); }
    void StartAuswertung() override { run("StartAuswertung", true, [&] { ADRFRD::StartAuswertung(); }); }
    void ListOfp() override { run("ListOfp", true, [&] { ADRFRD::ListOfp(); }); }
    void OfpStatus(const QString& c, int row) override
    {
        run(QString("OfpStatus %1 %2").arg(c).arg(row), true, [&] { ADRFRD::OfpStatus(c, row); });
    }
    void ListVrr() override { run("ListVrr", true, [&] { ADRFRD::ListVrr(); }); }
    void OfpMarkByVrr() override { run("OfpMarkByVrr", true, [&] { ADRFRD::OfpMarkByVrr(); }); }
    int PrintMahnungen(int mode) override
    {
        note(QString("PrintMahnungen %1").arg(mode));
        return printResult;
    }
    int ZahlBuchen(int mdt) override
    {
        note(QString("ZahlBuchen %1").arg(mdt));
        return booked;
    }
    void ImportOpen() override
    {
        note("ImportOpen " + CMNDLG::ImpDir + "|" + CMNDLG::ImpFile);
        CMNDLG::ImpFile = fileToOpen;
    }
    void ImportRun() override { note("ImportRun"); }
    void ImportPosDelete() override { note("ImportPosDelete"); }
    void ImportReset() override { run("ImportReset", false, [&] { ADRFRD::ImportReset(); }); }

protected:
    // The window's own reactions to getting active again or resized are not the
    // commands' steps.
    void changeEvent(QEvent* e) override
    {
        ++depth_;
        ADRFRD::changeEvent(e);
        --depth_;
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Resize) return ADRFRD::eventFilter(o, e);
        ++depth_;
        const bool r = ADRFRD::eventFilter(o, e);
        --depth_;
        return r;
    }

private:
    template <class F>
    void run(const QString& what, bool heavy, F f)
    {
        note(what);
        if (fake && heavy) return;
        ++depth_;
        f();
        --depth_;
    }
    int depth_ = 0;
};

// A registry row for the length of a scope; Register gives back the row it replaces.
struct ScopedOpener {
    Windows::Target target;
    Windows::Opener previous;
    ScopedOpener(Windows::Target t, Windows::Opener o) : target(t), previous(Windows::Register(t, std::move(o))) {}
    ~ScopedOpener() { Windows::Register(target, previous); }
};

// What a window opened through the registry was handed.
struct Opened {
    QString name, parameter, caller, adrGrp;
    int subCall = -1, adrRec = -1;
};

// Openers of the windows the commands hand over to, each noting its opening in the
// probe's log (as "open <name>") and what it was handed.
struct Openers {
    FrdProbe*& w;
    std::vector<Opened> opened;
    std::list<ScopedOpener> rows;
    explicit Openers(FrdProbe*& window) : w(window)
    {
        using T = Windows::Target;
        // Each window is noted by its code word.
        const std::pair<T, const char*> windows[] = {{T::dlgParmFrd, "dlgParmFrd"}, {T::ADRKTO, "ADRKTO"},
                                                     {T::dlgAdrVrr, "dlgAdrVrr"}, {T::ADRRB, "ADRRB"},
                                                     {T::ADRBOOK, "ADRBOOK"},     {T::CLEARING, "CLEARING"}};
        for (const auto& [t, code] : windows)
            rows.emplace_back(t, [this, name = QString::fromLatin1(code)](const QString& p) {
                Opened o;
                o.name = name;
                o.parameter = p;
                o.caller = CallerForm == w ? "window" : CallerForm ? CallerForm->objectName() : "";
                o.subCall = SubCall;
                o.adrGrp = ADR_F::AdrHead.Grp.str();
                o.adrRec = ADR_F::AdrHead.AktRec;
                opened.push_back(o);
                if (w) w->note("open " + o.name);
                return QString();
            });
    }
};

// Puts the window into a view state without running any command.
inline void enter(FrdProbe* w, int listModus, int eingabeModus = 0)
{
    w->ListModus = listModus;
    w->EingabeModus = eingabeModus;
    w->StateSet();
    w->log.clear();
}

} // namespace frdtest
