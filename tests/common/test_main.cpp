// Main of the window and shell test executables: Qt runs offscreen, and any dialog that a
// test has not scripted fails that test. Built with ZEPH_TEST_UNDER_X, the executable
// runs its windows under an X server with a window manager of its own instead, on a
// screen of ZEPH_TEST_SCREEN (width x height, 1280x1024 when not set); where no server
// can start, it says why and its tests skip.
#include "Form.h"
#include "RBX_F_bookmark.h"
#include "TestSupport.h"
#include "Windows.h"
#ifdef ZEPH_TEST_UNDER_X
#include "XSession.h"
#include <cstring>
#include <iostream>
#endif

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QLocale>

int main(int argc, char** argv)
{
#ifdef ZEPH_TEST_UNDER_X
    const QStringList size = qEnvironmentVariable("ZEPH_TEST_SCREEN", QStringLiteral("1280x1024")).split('x');
    const QSize screen(size.value(0).toInt(), size.value(1).toInt());
    // Listing the tests needs no server.
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    if (!listing && !rt::test::x::start(screen.isValid() ? screen : QSize(1280, 1024)))
        std::cout << "No X server could be started, the window checks are skipped: "
                  << rt::test::x::whyNot().toStdString() << std::endl;
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings and data locations of tests never touch the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("QV");
    QApplication::setApplicationName("ZephanyTest");
    ::testing::InitGoogleTest(&argc, argv);
    Windows::Install();
    RBX_F::InstallFibuRepairs();
#ifndef ZEPH_TEST_UNDER_X
    // Windows are placed as on the screen they were designed for, whatever the offscreen
    // platform's own size is; tests of another screen size set theirs.
    rt::setScreenArea(QRect(0, 0, 1600, 1000));
#endif
    rt::setDialogHandler(rt::test::failOnDialog);
    return RUN_ALL_TESTS();
}
