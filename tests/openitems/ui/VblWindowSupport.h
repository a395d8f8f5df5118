#pragma once
// The payables window over the evaluation books of VblEvalSupport.h, shown as the user
// meets it, with the steps that print, book or open files watched, and openers that
// stand in for the windows it hands over to.
#include "../VblEvalSupport.h"
#include "FrdProbe.h"

#include "ADRVBL.h"
#include "Globals.h"
#include "Grid.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace vblwin {

// The window with the steps that leave it noted; they do nothing else unless `real`.
class VblProbe : public ADRVBL {
public:
    QStringList log;
    bool real = false;
    int booked = 0;   // what the batch booking reports
    std::string steps() const { return log.join("; ").toStdString(); }

    int ZahlBuchen(int mdt) override
    {
        log << QString("ZahlBuchen %1").arg(mdt);
        return real ? ADRVBL::ZahlBuchen(mdt) : booked;
    }
    int PrintStart(int mode) override
    {
        log << QString("PrintStart %1").arg(mode);
        return real ? ADRVBL::PrintStart(mode) : 0;
    }
    void ImportOpen() override
    {
        log << "ImportOpen";
        if (real) ADRVBL::ImportOpen();
        else CMNDLG::ImpFile.clear();
    }
    void StartAuswertung() override
    {
        log << "StartAuswertung";
        ADRVBL::StartAuswertung();
    }
};

// Client company 1 (current and booking year 2026) with the KRD addresses and book of
// the evaluation tests; the window opened without a caller.
struct VblWindow : vbleval::EvalDir {
    rt::test::Restore<QWidget*> caller{CallerForm, nullptr};
    rt::test::Restore<int> subCall{SubCall, 0};
    QPointer<VblProbe> win;

    explicit VblWindow(const std::vector<vbleval::Receipt>& book = {}) { vbleval::writeBook(book); }
    ~VblWindow() { closeWindow(); }

    VblProbe* open()
    {
        win = new VblProbe;
        win->show();
        win->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(win));
        win->log.clear();
        return win;
    }
    // Closes the window, leaving the key-date input first.
    void closeWindow()
    {
        if (!win) return;
        win->ParmModus = 0;
        win->close();
        delete win.data();
    }
};

} // namespace vblwin
