// Main of the data-tier test executables: no window system and no QApplication; any
// message box that a test has not scripted fails that test.
#include "RBX_F_bookmark.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    // Settings and data locations of tests never touch the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("QV");
    QCoreApplication::setApplicationName("ZephanyTest");
    ::testing::InitGoogleTest(&argc, argv);
    RBX_F::InstallFibuRepairs();
    rt::setDialogHandler(rt::test::failOnDialog);
    return RUN_ALL_TESTS();
}
