// Main of the window and shell test executables: Qt runs offscreen, and any dialog that a
// test has not scripted fails that test.
#include "Form.h"
#include "RBX_F_bookmark.h"
#include "TestSupport.h"
#include "Windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QLocale>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings and data locations of tests never touch the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("QV");
    QApplication::setApplicationName("ZephanyTest");
    ::testing::InitGoogleTest(&argc, argv);
    Windows::Install();
    RBX_F::InstallFibuRepairs();
    // Windows are placed as on the screen they were designed for, whatever the offscreen
    // platform's own size is; tests of another screen size set theirs.
    rt::setScreenArea(QRect(0, 0, 1600, 1000));
    rt::setDialogHandler(rt::test::failOnDialog);
    return RUN_ALL_TESTS();
}
