// Fuzz target of the client table reader: the input is MDTLIB.DAT of the data folder;
// the last chosen client company is looked up and every client record read.
#include "FuzzReader.h"

#include "MDT_F.h"
#include "QV_Sys.h"

namespace {
QString path() { return fuzz::Native(QV_Sys::DataPath + "MDTLIB.DAT"); }
} // namespace

const char* const fuzz::TargetName = "clients";

void fuzz::TargetWrite(Input& in, const QByteArray& data) { in.add(path(), data); }

void fuzz::TargetRead()
{
    MDT_F::MdtLast();
    MDT_F::MdtFile("ot");
    MDT_F::MdtFile("get", 0);
    const int count = qBound(0, int(MDT_F::MdtHead.Anz), MDT_F::MdtMax);
    for (int n = 1; n <= count; ++n) MDT_F::MdtFile("get", n);
    MDT_F::MdtFile("close");
}

QByteArray fuzz::TargetSeed()
{
    MDT_F::MdtLast();
    MDT_F::MdtNew();
    MDT_F::MdtFile("close");
    return ReadFile(path());
}
