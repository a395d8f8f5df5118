#pragma once
// A command word a file procedure does not know: the tests' (debug) build stops there
// with the procedure's name and the word, so that a misspelt word fails the test that
// reaches it; a release build answers as the procedure always did.
//
//   EXPECT_UNKNOWN_COMMAND(ADR_F::AdrFile("puts", 1), 1);
#include <gtest/gtest.h>

#include <QtGlobal>

#ifndef QT_NO_DEBUG
#define EXPECT_UNKNOWN_COMMAND(call, release)                     \
    do {                                                          \
        GTEST_FLAG_SET(death_test_style, "threadsafe");           \
        EXPECT_DEATH((void)(call), "unknown command word");       \
    } while (false)
#else
#define EXPECT_UNKNOWN_COMMAND(call, release) EXPECT_EQ((call), (release))
#endif
