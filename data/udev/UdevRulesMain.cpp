// pn-udev-rules TABLE RULES: writes the udev rules for the modems of the
// device table TABLE into the file RULES. Run by the build.

#include <cstdio>

#include "data/udev/UdevRules.h"
#include "platform/atomicfile/AtomicFile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WWANDevices.plist OUTPUT.rules\n", argv[0]);
        return 2;
    }
    plist::ReadResult table = plist::readXmlFile(argv[1]);
    if (!table || !table.value->isDictionary()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], table ? "not a dictionary" : table.error.c_str());
        return 1;
    }
    const atomicfile::Result written =
        atomicfile::replaceFile(argv[2], udevrules::rulesForTable(*table.value->asDictionary()), 0644);
    if (!written) {
        std::fprintf(stderr, "%s\n", written.message.c_str());
        return 1;
    }
    return 0;
}
