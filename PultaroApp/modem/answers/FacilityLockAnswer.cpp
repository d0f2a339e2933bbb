#include "PultaroApp/modem/answers/FacilityLockAnswer.h"

#include "PultaroApp/modem/answers/AnswerLines.h"

namespace pn::answers {

std::optional<bool> parseFacilityLockStatus(const QString& response) {
    std::optional<bool> locked;
    for (QStringView line : answerLines(response)) {
        const auto value = valueAfterPrefix(line, u"+CLCK");
        if (!value) continue;
        // One line per class: the lock counts as on when any class has it on.
        const auto status = boundedNumber(splitFields(*value).first(), 0, 1);
        if (!status) continue;
        if (*status == 1) return true;
        locked = false;
    }
    return locked;
}

}  // namespace pn::answers
