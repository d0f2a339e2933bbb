/*
 * Maps each status code of the store to a fixed English text, which the caller must not free.
 */
#include "platform/netprefs/NetPrefsStatus.h"

namespace netprefs {

const char* statusText(std::int32_t status) {
    switch (status) {
        case kOK:
            return "success";
        case kFailed:
            return "failed";
        case kInvalidArgument:
            return "invalid argument";
        case kAccessError:
            return "the store's file or folder cannot be read or written";
        case kNoKey:
            return "no such key";
        case kPrefsBusy:
            return "the store is locked by another session";
        case kStale:
            return "the store changed since it was read";
        case kMaxLink:
            return "links loop, or chain or fan out beyond what one lookup may follow";
        case kDamaged:
            return "the store file is damaged and was kept aside";
        // Codes from elsewhere can arrive here as well, so the answer is a text for any number and
        // never null.
        default:
            return "unknown status";
    }
}

}  // namespace netprefs
