// The payables' batch payment booking, without window code.
#include "ADRVBL_eval.h"

#include "RBX_F.h"

// Sets everything but the progress callback, which BookRows adds. The status bits listed here
// include RbDun1, which the receivables' PayRun leaves out.
OfpPay::Run PayablesList::BatchRun(int mdt, const rt::PackedDate& date, const QString& key) const
{
    OfpPay::Run run;
    run.mdt = mdt;
    run.year = OfpJahr;
    run.group = QStringLiteral("KRD");
    run.date = date;
    run.key = key;
    run.clearBits = {RBX_F::RbDun1, RBX_F::RbDebitIssued, RBX_F::RbPayReceived};
    return run;
}

int PayablesList::BookRows(int mdt, const rt::PackedDate& date, const QString& key,
                           const std::vector<OfpPay::Row>& rows, const std::function<void(const QString&)>& progress)
{
    OfpPay::Run run = BatchRun(mdt, date, key);
    run.progress = progress;
    std::vector<int> booked;
    const int n = OfpPay::Book(run, rows, &booked);
    // OfpZahl is keyed by record number, so only booked receipts lose their matched payment; rows
    // not booked keep theirs.
    for (int rec : booked) OfpZahl.erase(rec);
    return n;
}
