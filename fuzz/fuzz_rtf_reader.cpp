// Fuzz target for the RTF reader (and the writer behind it): any input must read
// without a crash, a hang or a sanitizer report, and what the reader made of RTF must
// come back with the same text when written and read again.
//
// Build (clang with libFuzzer, e.g. Debian clang and libclang-rt-14-dev):
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZEPH_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_rtf_reader
// Run for a minute, starting from the test fixtures:
//   mkdir -p build-fuzz/corpus && cp tests/runtime/data/*.rtf build-fuzz/corpus/
//   QT_QPA_PLATFORM=offscreen build-fuzz/fuzz/fuzz_rtf_reader -max_total_time=60 \
//       -max_len=65536 -dict=fuzz/rtf.dict build-fuzz/corpus
// A crash leaves its input as crash-<hash> in the current folder; run the target with
// that file as its only argument to repeat it.
#include "RichText.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Fonts and formats want an application object; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    rt::readRtf(doc, input);

    // Plain text (input that is no RTF) may hold control characters, which RTF
    // does not carry; what the reader made of RTF must survive the writer whole.
    QTextDocument again;
    rt::readRtf(again, rt::writeRtf(doc));
    if (rt::isRtf(input) && rt::RichText(&doc).text() != rt::RichText(&again).text()) std::abort();
    return 0;
}
