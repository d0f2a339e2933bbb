/*
 * Maps run statuses to small exit statuses and back, losing detail on the way: a denial leaves as
 * 2 and returns as kToolExitStatus1Err + 1.
 */
#include "sysconfig/PrivExecProtocol.h"

#include "sysconfig/SysconfigStatus.h"

namespace sysconfig {

int PrivExecErrorToVantrelResult(std::int32_t status) {
    switch (status) {
        case kNoErr:
            return 0;
        case kPrivExecAuthorizationDenied:
            return 2;
        case kPrivExecAuthorizationCanceled:
            return 3;
        default:
            break;
    }
    if (status >= kToolExitStatus1Err && status <= kToolExitStatus4Err)
        return status - kToolExitStatus1Err + 1;
    return 4;
}

std::int32_t PrivExecVantrelResultToError(int exitStatus) {
    if (exitStatus == 0) return kNoErr;
    if (exitStatus >= 1 && exitStatus <= 4) return kToolExitStatus1Err + exitStatus - 1;
    // An exit status above 4, or a negative one, is read as the general failure.
    return kToolExitStatus4Err;
}

}  // namespace sysconfig
